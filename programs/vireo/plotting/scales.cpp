// Y scales and X-space changes of the whole pattern store, in place.

#include <algorithm>
#include <cmath>
#include <string>

#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace calc = vireo::calculations;

namespace {

// Rewrites the Y and X values of the pattern store in place when the plot's scale or abscissa
// changes. For a Y scale, undo brings the values back to linear by the vp::y_ flags, the new
// function is applied, and finish sets flags, legend and extrema. For X, transf_x_space chains the
// one-step calc routines, watches the shared conversion_refused flag, then updates view and
// legend. Nothing here keeps an untouched copy, so the flags and x_space must match what the store
// holds. plot_command turns command numbers into these calls.
enum class Scale { linear, sqrt, log, yq2 };

// Both indices count from 1 and a pattern takes Max_Points slots however few it fills: point 3 of
// pattern 2 is at Max_Points + 2.
std::size_t at(int i, int n) { return static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1); }

template <class F>
void each_point(F f) {
  for (int p = 1; p <= vp::nb_patterns + vp::nb_result_patterns; ++p)
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) f(vp::X[at(i, p)], vp::Y[at(i, p)]);
}

// Inverse of the signed root in sqrt_y_scale: -9 was stored as -3 and comes back as -9.
float signed_square(float y) { return y > 0 ? y * y : -y * y; }

// Applies the inverse of the flagged scale. If the target is already the flagged scale nothing is
// undone, and a scale function would then work on converted values; plot_command therefore tests
// the flag before it calls.
void undo(Scale target) {
  if (vp::y_sqrt && target != Scale::sqrt) {
    each_point([](float, float& y) { y = signed_square(y); });
  } else if (vp::y_log && target != Scale::log) {
    each_point([](float, float& y) { y = std::exp(y); });
  } else if (vp::y_q2 && target != Scale::yq2) {
    // Divides by the X now in the store, which must still be the one y_q2_scale multiplied by: Y =
    // 5 at X = 2 became 20 and returns to 5. At X = 0 the stored 0 is kept, avoiding 0 / 0.
    each_point([](float x, float& y) {
      if (x != 0.0f) y /= x * x;
    });
  }
}

void finish(Scale s, std::string_view option) {
  vp::y_linear = s == Scale::linear, vp::y_sqrt = s == Scale::sqrt, vp::y_log = s == Scale::log, vp::y_q2 = s == Scale::yq2;
  const std::string saved(brtl::trim_right(y_legend_saved));
  switch (s) {
    case Scale::linear: readers::y_legend = y_legend_saved; break;
    case Scale::sqrt: readers::y_legend = "SQRT[" + saved.substr(0, 251) + "]"; break;
    case Scale::log: readers::y_legend = "log[" + saved.substr(0, 252) + "]"; break;
    case Scale::yq2: readers::y_legend = "Y(Q).Q**2"; break;
  }
  // Comes before the extrema, so that any Y it moves is counted in them.
  if (vp::loaded.rietveld_file) calc::position_y3y4();
  get_ymin_ymax();
  if (option.substr(0, 4) == "plot") dessin();
}

}  // namespace

void get_ymin_ymax() {
  calcul_yextrema_range();
  // Covers whole slots, not just the points in use, and stops at the end of Y if the vector is
  // shorter. An empty store leaves the limits alone.
  const std::size_t n = std::min(vp::Y.size(), static_cast<std::size_t>(vp::Max_Points) * vp::Max_Patterns);
  if (n > 0) {
    const auto [lo, hi] = std::minmax_element(vp::Y.begin(), vp::Y.begin() + static_cast<long>(n));
    ymin_all = *lo, ymax_all = *hi;
  }
  y_min_full = ymin_all, y_max_full = ymax_all;
}

void linear_y_scale(std::string_view option) {
  undo(Scale::linear);
  finish(Scale::linear, option);
}

void sqrt_y_scale(std::string_view option) {
  undo(Scale::sqrt);
  each_point([](float, float& y) { y = y > 0 ? std::sqrt(y) : -std::sqrt(std::fabs(y)); });
  finish(Scale::sqrt, option);
}

void log_y_scale(std::string_view option) {
  // ymin_all belongs to the scale now shown, but the signed root and the product with X squared
  // keep the sign, so the test also holds when coming from those. The refusal comes before undo
  // and leaves values and flags untouched.
  if (ymin_all < 0 && !vp::loaded.rietveld_file) {
    const std::string text = " >> At least one point has a negative Y value: LOG(Y) can not be calculated !";
    realwin::message_box(text, "Vireo message: From linear to LOG scale:", 0);
    if (vp::logging) write_log_file(" => " + text);
    return;
  }
  undo(Scale::log);
  // Values up to 1e-5, zero and negative ones included, are stored as 0, since their logarithm is
  // undefined or very large.
  each_point([](float, float& y) { y = y > 1.0e-5f ? std::log(y) : 0.0f; });
  finish(Scale::log, option);
}

void y_q2_scale(std::string_view option) {
  undo(Scale::yq2);
  each_point([](float x, float& y) { y = x * x * y; });
  finish(Scale::yq2, option);
}

// Patterns that are not traced keep their X, while the limits are scaled regardless.
// transf_x_space uses it between sinTheta/lambda and 1/d, which is twice as large: d = 2 gives
// 0.25 and 0.5.
void multiplication_x(float factor) {
  for (int p = 1; p <= vp::nb_patterns + vp::nb_result_patterns; ++p) {
    if (!vp::trace_pattern[p - 1]) continue;
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) vp::X[at(i, p)] *= factor;
  }
  for (int k = 0; k < vp::nb_excluded_regions && k < 100; ++k)
    vp::angle_min_zone_exclue[k] *= factor, vp::angle_max_zone_exclue[k] *= factor;
  vp::plot_xmin *= factor, vp::plot_xmax *= factor;
  vp::data_xmin = vp::plot_xmin_saved = vp::plot_xmin;
  vp::data_xmax = vp::plot_xmax_saved = vp::plot_xmax;
}

namespace {

enum class Space { none, native, q, d, stl, inv_d };

// Compares leading characters, case included; for q and d the first letter is enough. A name that
// fits nothing gives none, which transf_x_space takes as no change, not as an error.
Space space_of(std::string_view name) {
  auto is = [&](std::string_view n, std::size_t k) { return name.substr(0, k) == n.substr(0, k) && name.size() >= std::min(k, n.size()); };
  if (is("2theta", 6) || is("tof", 3) || is("energy", 6)) return Space::native;
  if (is("stl", 3)) return Space::stl;
  if (is("1sd", 3)) return Space::inv_d;
  if (!name.empty() && name[0] == 'q') return Space::q;
  if (!name.empty() && name[0] == 'd') return Space::d;
  return Space::none;
}

// The plotting's view follows the store's X limits.
void view_from_store() {
  x_min_plot = vp::plot_xmin, x_max_plot = vp::plot_xmax;
}

// A CIF profile carries both abscissas of its time-of-flight points: its
// own routines swap them in place of the conversion by coefficients.
bool cif_profile() { return cif_profile_file || readers::cif_loaded; }

// After a swap the X limits are those of the abscissa now shown.
void limits_of_pattern_1() {
  // Both ends are searched for, so the order of the points does not matter. If pattern 1 is empty
  // the limits stay.
  const int n = vp::nombre_de_points[0];
  if (n < 1) return;
  float lo = vp::X[at(1, 1)], hi = lo;
  for (int i = 2; i <= n; ++i) lo = std::min(lo, vp::X[at(i, 1)]), hi = std::max(hi, vp::X[at(i, 1)]);
  vp::plot_xmin = vp::data_xmin = vp::plot_xmin_saved = lo;
  vp::plot_xmax = vp::data_xmax = vp::plot_xmax_saved = hi;
}
void tof_to_d(bool cif) {
  if (!cif) return calc::passage_tof_d();
  readers::passage_tof_d_cif();
  limits_of_pattern_1();
}
void d_to_tof(bool cif) {
  if (!cif) return calc::passage_d_tof();
  readers::passage_d_tof_cif();
  limits_of_pattern_1();
}

// Time of flight reaches Q through d. passage_d_q_q_d serves both directions, so q_to_native takes
// the same two steps in reverse order.
void native_to_q(bool cif) {
  if (data_2theta) calc::passage_2theta_q();
  else if (data_tof) {
    tof_to_d(cif);
    calc::passage_d_q_q_d();
  } else if (data_energy) calc::passage_energy_q();
}

void q_to_native(bool cif) {
  if (data_2theta) calc::passage_q_2theta();
  else if (data_tof) {
    calc::passage_d_q_q_d();
    d_to_tof(cif);
  } else if (data_energy) calc::passage_q_energy();
}

}  // namespace

// Returns false only when a conversion was refused; an unknown or equal space counts as done. 1/d
// is treated as sinTheta/lambda with a factor of 2 at either end, so the routines between need no
// case for it.
bool transf_x_space(std::string_view from, std::string_view to) {
  const Space f = space_of(from), t = space_of(to);
  // The same space on both sides changes nothing (1/d to 1/d included: its
  // values stay 1/d, as the legend says).
  if (f == Space::none || t == Space::none || f == t) return true;
  calc::conversion_refused = false;
  // The view's limits are converted with the values (1/d halved too).
  vp::plot_xmin = x_min_plot, vp::plot_xmax = x_max_plot;
  if (f == Space::inv_d) multiplication_x(0.5f);
  // From 1/d the time of flight comes back through the coefficients.
  const bool cif = cif_profile() && f != Space::inv_d;
  const bool native_known = data_2theta || data_tof || data_energy;
  const Space from_space = f == Space::inv_d ? Space::stl : f;
  // To the target through the routines of one step each.
  switch (t) {
    case Space::native:
      if (!native_known) return true;
      if (from_space == Space::q) q_to_native(cif);
      else if (from_space == Space::d) {
        if (data_2theta) calc::passage_d_2theta();
        else if (data_tof) d_to_tof(cif);
        else calc::passage_energy_d_d_energy();
      } else if (from_space == Space::stl) {
        calc::passage_stl_q();
        q_to_native(cif);
        if (calc::conversion_refused) calc::passage_q_stl();  // back where they were
      }
      break;
    case Space::q:
      if (from_space == Space::native) native_to_q(cif);
      else if (from_space == Space::d) calc::passage_d_q_q_d();
      else if (from_space == Space::stl) calc::passage_stl_q();
      break;
    case Space::d:
      if (from_space == Space::native) {
        if (data_2theta) calc::passage_2theta_d();
        else if (data_tof) tof_to_d(cif);
        else if (data_energy) calc::passage_energy_d_d_energy();
      } else if (from_space == Space::q) calc::passage_d_q_q_d();
      else if (from_space == Space::stl) calc::passage_stl_d_d_stl();
      break;
    case Space::stl:
    case Space::inv_d:
      if (from_space == Space::native) {
        native_to_q(cif);
        // After a refusal the values are not in Q, so the second step must not run.
        if (!calc::conversion_refused) calc::passage_q_stl();
      } else if (from_space == Space::q) calc::passage_q_stl();
      else if (from_space == Space::d) calc::passage_stl_d_d_stl();
      if (t == Space::inv_d && !calc::conversion_refused) multiplication_x(2.0f);
      break;
    default:
      return true;
  }
  // A 1/d start was halved above and is doubled again, 0.25 back to 0.5. Returning before
  // view_from_store leaves x_min_plot and x_max_plot unchanged.
  if (calc::conversion_refused) {
    // The wavelength (0.1 angstrom or less) or the coefficient was refused:
    // the values, the legend and the read-out stay in their space.
    if (f == Space::inv_d) multiplication_x(2.0f);
    // A command file names its line instead.
    if (!vp::command_file_running)
      realwin::message_box(" ! No valid wavelength or coefficient: the X values have not been converted !",
                         "Vireo message:", 0);
    return false;
  }
  view_from_store();
  // The legend of the target space.
  switch (t) {
    case Space::native:
      // from_space is stl for a 1/d start too. From there the native legend also needs wave_ok,
      // coef_ok or a CIF profile, according to the data; otherwise the former legend stays.
      if (data_2theta && (from_space != Space::stl || vp::wave_ok)) readers::x_legend = "2 Theta (deg.)";
      else if (data_tof && (from_space != Space::stl || cif_profile() || vp::coef_ok)) readers::x_legend = "t.o.f. (microsec.)";
      else if (data_energy && (from_space != Space::stl || vp::coef_ok)) readers::x_legend = "Energy (Kev)";
      break;
    case Space::q: readers::x_legend = "Q (\xC3\x85-1)"; break;
    case Space::d: readers::x_legend = "d (\xC3\x85)"; break;
    case Space::stl: readers::x_legend = "sinTheta / lambda (\xC3\x85-1)"; break;
    case Space::inv_d: readers::x_legend = "s=1/d (\xC3\x85-1)"; break;
    default: break;
  }
  return true;
}

}  // namespace vireo::plotting

namespace vireo::plotting {

// Numbers as in vp::x_space; a value outside 2 to 5 means the native abscissa. space_of must
// recognise the names.
const char* space_name(int space) {
  switch (space) {
    case 2: return "q";
    case 3: return "d";
    case 4: return "stl";
    case 5: return "1sd";
    default: return data_tof ? "tof" : data_energy ? "energy" : "2theta";
  }
}

// True means that the number belongs here, even if nothing changed or a conversion was refused.
bool plot_command(int id) {
  switch (id) {
    case 302:
      if (!vp::y_linear) linear_y_scale("plot");
      return true;
    case 303:
      if (!vp::y_log) log_y_scale("plot");
      return true;
    case 304:
      if (!vp::y_sqrt) sqrt_y_scale("plot");
      return true;
    case 305:
      if (!vp::y_q2 && vp::x_space == 2) y_q2_scale("plot");
      return true;
    case 502:
    case 503:
    case 504:
    case 505:
    case 506: {
      // Commands 502 to 506 give spaces 1 to 5: 504 gives 3, which is d.
      const int target = id - 501;
      if (target == vp::x_space) return true;
      // x_space changes only after success, so that it keeps naming what the store holds.
      if (!transf_x_space(space_name(vp::x_space), space_name(target))) return true;
      vp::x_space = target;
      dessin();
      return true;
    }
    case 202:
      new_dialog_box_zoom();
      return true;
    case 207:
    case 208:
      plot_3d_options(id == 207 ? "-" : "+");
      dessin();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo::plotting
