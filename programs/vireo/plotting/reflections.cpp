// The reflections of the plot: the (hkl) list and the positions list of
// the reflections in view, the two reflection information windows and the
// stepping of the reflection marker from one reflection to the next.
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_draw.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"
#include "shell/macros.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace fmt = brtl::fmt;

namespace {

// Lists reflections and moves a marker along them. The two list functions write the reflections in
// view to a text file, copy the lines to the log if it is on, and read the file back into a
// scrolling window. The stepping functions share step, which finds the next position beyond the
// marker, lists it through list_stepped and redraws the marker as a one-point pattern in the slot
// after the loaded ones. That slot is also the memory of where the stepping stands. Wavelengths
// below the tolerance defined here count as absent.
constexpr float wave_tolerance = 1e-6f;

// The reflection comes first and the pattern second, both from 1, the reverse of the order that
// rd::at takes.
float X(int j, int k) { return vp::X[rd::at(k, j)]; }
float Y(int j, int k) { return vp::Y[rd::at(k, j)]; }
// There is no range check: k must be a valid pattern number from 1.
int points(int k) { return vp::nombre_de_points[static_cast<std::size_t>(k - 1)]; }

// A position without a record yields a default record, so callers can still list its coordinates.
rd::ReflectionRecord record(int j) {
  return j >= 1 && j <= static_cast<int>(rd::H_ref.size()) ? rd::H_ref[static_cast<std::size_t>(j - 1)]
                                                            : rd::ReflectionRecord{};
}
// The propagation-vector text of a reflection (32 blanks for none).
std::string k_text(const rd::ReflectionRecord& r) { return propagation_vector_label(r.k_indicator, r.phase); }
// The fixed width of 24 keeps the columns after the label aligned in bragg.hkl; longer labels are
// cut.
std::string label24(const rd::ReflectionRecord& r) {
  std::string s = r.label.substr(0, 24);
  s.resize(24, ' ');
  return s;
}

bool rietveld_profile() { return rd::prf_loaded || rd::rietan_loaded || rd::jana_loaded || rd::cif_loaded; }

// Both view limits are inclusive. The excluded regions are tested only when the caller asks: the
// lists always do, while step does so only if excluded points are hidden.
bool in_view(int j, int k, bool regions) {
  if (regions && vp::nb_excluded_regions > 0 && calculations::test_zone_exclue(j, k)) return false;
  return X(j, k) >= x_frame_min && X(j, k) <= x_frame_max;
}

// Replaces the previous window and stores the new handle through the reference. The file is opened
// a second time here, so the caller must have finished writing it.
void show_file(int& window, const std::string& title, const std::string& file, float l, float t, float w, float h) {
  close_window(window);
  window = realwin::create_text_window(title, l, t, w, h);
  brtl::units::InputFile in(file);
  for (std::string line; std::getline(in, line);) realwin::write_scroll_line(window, line);
}

void log_line(const std::string& s) {
  if (vp::settings.log_switch) write_log_file(s);
}

std::string hkl_header() {
  if (vp::prf_single_crystal) {
    if (rd::sx_plot_f2calc) return " number   F2obs        F2calc    ( h k l)       phase    kx  ky  kz";
    if (rd::sx_plot_r) return " number   R+/-_obs     R+/-_calc ( h k l)       phase    kx  ky  kz";
    return " number   sinTheta/lambda       F2obs        F2calc    ( h k l)       phase    kx  ky  kz";
  }
  // The names are padded to sixteen visible characters so that the headings after them stay in
  // place whichever one is chosen. The angstrom sign takes two bytes in UTF-8, so byte lengths
  // differ.
  static const char* names[] = {"Bragg position  ", "Q (\xC3\x85-1)         ", "d (\xC3\x85)           ",
                                "sinTheta/lambda ", "1/d (\xC3\x85-1)       "};
  // An x_space outside 1..5 falls back to 1, which keeps the index into names within 0..4.
  const int s = vp::x_space >= 1 && vp::x_space <= 5 ? vp::x_space : 1;
  return std::string(" number  ") + names[s - 1] + "   ( h k l)             phase    kx  ky  kz";
}

// The reflection information window's title for the data.
std::string info_title() {
  static const char* names[] = {"Bragg position  ", "Q (\xC3\x85-1)         ", "d (\xC3\x85)           ",
                                "sinTheta/lambda ", "1/d (\xC3\x85-1)       "};
  const int s = vp::x_space >= 1 && vp::x_space <= 5 ? vp::x_space : 1;
  const std::string base = std::string(" number  ") + names[s - 1] + "   (h k l)       phase";
  // The first matching kind of data decides, and the columns named here must agree with the
  // formats in list_stepped and in the picking code, which write to the same window.
  if (rd::prf_loaded) {
    if (vp::prf_single_crystal) {
      if (rd::sx_plot_f2calc) return " number   F2obs        F2calc    (h k l)       phase    kx  ky  kz";
      if (rd::sx_plot_r) return " number   R+/-_obs     R+/-_calc ( h k l)       phase    kx  ky  kz";
      return " number   sinTheta/lambda       F2obs        F2calc    (h k l)       phase    kx  ky  kz";
    }
    if (vp::prf_gr) return " number  distance r(A)";
    // The wave_id heading is added only for x_space 1, or for a value that fell back to 1.
    return base + "    kx  ky  kz" + (s == 1 ? "     wave_id" : "");
  }
  if (rd::rietan_loaded || rd::jana_loaded || rd::cif_loaded) {
    if (rd::jana_loaded) return base + "     wave_id";
    if (rd::cif_loaded && points(4) > 0) return base + "     F2_obs     F2_calc     F_phase";
    return base;
  }
  if (vp::loaded.wh_plot) return " number  1/d (\xC3\x85-1)          beta_star x1000      (h k l)";
  if (vp::loaded.ss_plot) return " number  beta*/d*2 (\xC3\x85-1)    (beta*/d*)**2        (h k l)";
  return " number    X_position     comment";
}

void append_info(int& window, const std::string& title, const std::string& text) {
  // A handle may outlive its window when the user closes it, hence the existence test. The title
  // is used only on creation, so an open window keeps its old heading even if the kind of data has
  // changed.
  if (window <= 0 || !realwin::window_exists(window)) window = realwin::create_text_window(title, 0.4f, 0.0f, 0.57f, 0.15f);
  realwin::write_scroll_line(window, text);
}

// The reflections pattern of the stepping; 0 when none applies.
int stepping_pattern() {
  // The tests run in order of priority. trace_pattern counts from 0, so index 3 is pattern 4 and
  // index 4 is pattern 5; a pattern that is not drawn is not stepped through.
  if (rietveld_profile() && !vp::prf_single_crystal && vp::trace_pattern[3]) return 4;
  if (vp::prf_single_crystal && rd::prf_loaded) return 1;
  if (vp::qfw_loaded && vp::trace_pattern[4]) return 5;
  if (mic_file) return 1;
  return 0;
}

// The line of reflection j of pattern k as the stepping lists it.
void list_stepped(int j, int k) {
  const rd::ReflectionRecord r = record(j);
  const std::string label(brtl::trim_right(r.label)), kt(brtl::trim_right(k_text(r)));
  // Peaks without stored parameters are listed with zeros. The three values are intensity, width
  // and mixing, in the order fitted_peak_line also reads them.
  if (vp::qfw_loaded && k == 5) {
    const auto& q = j >= 1 && j <= static_cast<int>(rd::Profile_parameter.size())
                        ? rd::Profile_parameter[static_cast<std::size_t>(j - 1)]
                        : std::array<float, 3>{};
    affichage_info_reflexions_qfw(fmt::format_line("(1x,i6,1x,f10.4,3x,f10.2,2f8.4)", {j, X(j, 5), q[0], q[1], q[2]}));
  } else if (mic_file) {
    affichage_info_reflexions(fmt::format_line("(1x,i6,2(1x,f12.4),5x,a)", {j, X(j, 1), Y(j, 1), label}));
  } else if (vp::prf_single_crystal) {
    // An F2 plot has two values for each position, held in patterns k and k + 1, so both are
    // printed.
    if (rd::sx_plot_f2)
      affichage_info_reflexions(fmt::format_line("(1x,i6,3(1x,f12.4),3x,a,1x,i2,4x,a)",
                                                 {j, X(j, k), Y(j, k), Y(j, k + 1), label, r.phase, kt}));
    else
      affichage_info_reflexions(
          fmt::format_line("(1x,i6,2(1x,f12.4),3x,a,1x,i2,4x,a)", {j, X(j, k), Y(j, k), label, r.phase, kt}));
  } else if (rd::cif_loaded) {
    affichage_info_reflexions(fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a,3f10.5)",
                                               {j, X(j, k), label, r.phase, kt, r.f2_obs, r.f2_calc, r.phase_calc}));
  } else {
    affichage_info_reflexions(
        fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a)", {j, X(j, k), label, r.phase, kt}));
  }
}

// Moves the marker to the next (1) or previous (-1) reflection in view. It reads the current
// position from the spare slot, searches pattern k for the nearest index beyond it, lists what it
// finds, and writes the new position back to the slot before drawing it.
void step(int direction) {
  draw_partial = true;
  const int k = stepping_pattern();
  if (k == 0) return;
  const int m = vp::nb_patterns + 1;
  if (m > vp::Max_Patterns) return;  // no spare slot
  const int n = points(k);
  if (n < 1) return;
  // The marker's own position is the starting point. If the slot is empty, a value near the end of
  // the float range stands in, so that outside d space the first reflection in view passes going
  // forward, and the last one going back.
  const double c = points(m) >= 1 ? X(points(m), m) : (direction > 0 ? -3.4e38 : 3.4e38);
  // In double precision: in single precision c + 1e-6 is c itself beyond
  // 8, and the marker would never leave its reflection.
  constexpr double eps = 1e-6;
  // In d space the positions fall as the angle rises.
  const bool reversed = vp::x_space == 3;
  const bool regions = !show_excluded;
  int j = 0;
  // Scanning starts from the end opposite to the direction of travel, so the first index that
  // passes is the nearest one beyond the marker.
  for (int i = direction > 0 ? 1 : n; i >= 1 && i <= n; i += direction) {
    if (!in_view(i, k, regions)) continue;
    const bool up = X(i, k) >= c + eps, down = X(i, k) <= c - eps;
    // Index order and position order agree except in d space, where the comparison flips. With the
    // marker at 20 and reflections at 20, 20 and 25, a forward step skips both at 20 and stops at
    // 25.
    if ((direction > 0) != reversed ? up : down) {
      j = i;
      break;
    }
  }
  // Nothing lies beyond the marker: it goes to the last or first reflection of the pattern, and no
  // line is added to the window.
  if (j == 0) {
    j = direction > 0 ? n : 1;
  } else {
    list_stepped(j, k);
    // Reflections at exactly the same position are listed together, since the next step would skip
    // them. The marker ends on the last of the group.
    if (rietveld_profile())
      while (j + direction >= 1 && j + direction <= n && X(j + direction, k) == X(j, k)) {
        j += direction;
        list_stepped(j, k);
      }
  }
  // The marker: one point in the spare slot.
  vp::nb_result_patterns = 1;
  vp::X[rd::at(m, 1)] = X(j, k);
  vp::Y[rd::at(m, 1)] = Y(j, k);
  vp::nombre_de_points[static_cast<std::size_t>(m - 1)] = 1;
  // The marker takes the wavelength of pattern 1, provided the array reaches slot m.
  if (static_cast<int>(rd::longueur_d_onde.size()) >= m && !rd::longueur_d_onde.empty())
    rd::longueur_d_onde[static_cast<std::size_t>(m - 1)] = rd::longueur_d_onde[0];
  vp::data_file[static_cast<std::size_t>(m - 1)].title = "selected_(hkl)";
  vp::trace_pattern[static_cast<std::size_t>(m - 1)] = true;
  // Patterns 1 to 4 of a profile have their own style table; other patterns use the general one.
  // The marker copies shape and size from whichever applies.
  const bool prf = k <= 4 && (vp::loaded.prf_file || rietveld_profile() || vp::prf_single_crystal) &&
                   k <= static_cast<int>(vp::PRF_pattern.size());
  const vp::PlotStyle& ref = prf ? vp::PRF_pattern[static_cast<std::size_t>(k - 1)] : vp::pattern[static_cast<std::size_t>(k - 1)];
  vp::PlotStyle& st = vp::pattern[static_cast<std::size_t>(m - 1)];
  st.style = 0;
  st.marker = ref.marker, st.size = ref.size;
  if (vp::prf_single_crystal && !rd::sx_plot_f2) st.marker = 5;
  // The marker is red unless the reflections themselves are red; in that case the slot keeps the
  // colour it had, so as not to force red on red.
  if (ref.color != 0xFF) st.color = 0xFF;
  // The style is stored in both tables, so that set_pattern agrees with pattern for this slot.
  vp::set_pattern[static_cast<std::size_t>(m - 1)] = st;
  realwin::restart_autopaint();
  trace_des_points();
  realwin::end_autopaint();
}

}  // namespace

// Writes bragg.hkl afresh and shows it. dessin calls this again while the window is open, so the
// list keeps up with a changed view.
void liste_hkl() {
  const int k = vp::prf_single_crystal ? 1 : 4;
  {
    // The inner block ends the life of the output file before show_file opens the same name for
    // reading.
    brtl::units::OutputFile out("bragg.hkl", std::ios::trunc);
    for (int j = 1; j <= points(k); ++j) {
      if (!in_view(j, k, true)) continue;
      const rd::ReflectionRecord r = record(j);
      const std::string lab = label24(r), kt = k_text(r);
      std::string line;
      if (vp::prf_single_crystal) {
        if (rd::sx_plot_f2calc)
          line = fmt::format_line("(1x,i6,2(1x,f12.4),3x,a,1x,i2,4x,a)", {j, X(j, 1), Y(j, 1), lab, r.phase, kt});
        else if (rd::sx_plot_r)
          line = fmt::format_line("(1x,3(1x,f12.4),3x,a,1x,i2,4x,a)", {X(j, 1), Y(j, 1), Y(j, 2), lab, r.phase, kt});
        else
          line = fmt::format_line("(1x,i6,3(1x,f12.4),3x,a,1x,i2,4x,a)",
                                  {j, X(j, 1), Y(j, 1), Y(j, 2), lab, r.phase, kt});
      } else if (rd::cif_loaded) {
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a,3f10.5)",
                                {j, X(j, k), lab, r.phase, kt, r.f2_obs, r.f2_calc, r.phase_calc});
      } else if (vp::prf_gr) {
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a)", {j, X(j, k), lab});
      } else {
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a)", {j, X(j, k), lab, r.phase, kt});
      }
      // Lines are cut to 128 characters first and trimmed second, so a cut that falls inside
      // padding leaves no trailing blanks.
      line = std::string(brtl::trim_right(line.substr(0, 128)));
      out << line << '\n';
      log_line(line);
    }
  }
  show_file(hkl_window, hkl_header(), "bragg.hkl", 0.4f, 0.05f, 0.57f, 0.35f);
}

void display_liste_reflexions() {
  int shown = 0, first_drawn = 0;
  for (int p = 1; p <= vp::nb_patterns; ++p)
    if (vp::trace_pattern[static_cast<std::size_t>(p - 1)]) {
      ++shown;
      if (first_drawn == 0) first_drawn = p;
    }
  // With a single pattern drawn, the current pattern supplies the wavelength; otherwise the first
  // drawn one does.
  const int wp = shown == 1 ? current_pattern : first_drawn;
  // A pattern number outside the wavelength table gives 0, which selects the short listing of
  // position and intensity.
  float lambda = wp >= 1 && wp <= static_cast<int>(rd::longueur_d_onde.size())
                     ? rd::longueur_d_onde[static_cast<std::size_t>(wp - 1)]
                     : 0.0f;
  const bool refinement = rd::prf_loaded;
  brtl::units::OutputFile out("reflections_positions.lst", std::ios::trunc);
  out.mark_listing();
  if (lambda >= wave_tolerance)
    out << (refinement ? " number  2Theta(deg.)             d(\xC5)           Q(\xC5-1)   sin_Th/l (A-1)        1/d (A-1)        wave"
                       : " number  2Theta(deg.)             d(\xC5)           Q(\xC5-1)   sin_Th/l (A-1)        i/d (A-1)        intensity")
        << '\n';
  else
    out << " number  2Theta(deg.)        intensity\n";
  out << std::string(110, '-') << '\n';
  const char* refused = vp::prf_single_crystal ? "! Option not available with single crystal data !"
                        : rd::rietan_loaded    ? "! Option not available with Rietan2000 data !"
                        : rd::jana_loaded      ? "! Option not available with Jana2000/Jana2006 data !"
                                               : nullptr;
  if (refused) {
    realwin::message_box(refused, "Vireo message:", 0);
    return;
  }
  // The reflections sit in pattern 4 for a refinement, 5 for fitted peaks and 2 for an automatic
  // search. With none of these k is 0 and the loop does not run.
  const int k = refinement ? 4 : vp::qfw_loaded ? 5 : auto_search_on ? 2 : 0;
  for (int j = 1; k > 0 && j <= points(k); ++j) {
    if (!in_view(j, k, true)) continue;
    const float x = X(j, k);
    float intensity = Y(j, k);
    if (vp::qfw_loaded && k == 5 && j <= static_cast<int>(rd::Profile_parameter.size()))
      intensity = rd::Profile_parameter[static_cast<std::size_t>(j - 1)][0];
    // A refinement keeps a wavelength for each reflection, so the one that chose the heading is
    // replaced line by line.
    if (refinement) lambda = record(j).wavelength;
    std::string line;
    if (lambda >= wave_tolerance) {
      // x is 2Theta in degrees, so pi / 360 gives Theta in radians. For x = 60 and a wavelength of
      // 1.54, s is 0.5, d is 1.54, sigma is 0.32468 and q is about 4.08.
      const double s = std::sin(static_cast<double>(x) * std::numbers::pi / 360.0);
      // A reflection at 0 degrees has no finite d: its d-based columns are 0.
      const double d = s != 0.0 ? lambda / (2.0 * s) : 0.0;
      const double sigma = s / lambda, q = 4.0 * std::numbers::pi * sigma;
      line = fmt::format_line("(1x,i3,6(1x,f16.5))",
                              {j, x, d, q, sigma, d != 0.0 ? 1.0 / d : 0.0, refinement ? lambda : intensity});
    } else {
      line = fmt::format_line("(1x,i3,2(1x,f16.5))", {j, x, intensity});
    }
    line = std::string(brtl::trim_right(line));
    out << line << '\n';
    log_line(line);
  }
  // Closing by hand brings write failures to light before success is reported, and completes the
  // file before show_file reads it.
  if (!out.close()) {
    realwin::message_box("! Cannot write the file reflections_positions.lst" +
                             macros::write_reason("reflections_positions.lst") + " !",
                         "Vireo message:", 0);
    return;
  }
  show_file(positions_window, "Reflections positions list:", "reflections_positions.lst", 0.30f, 0.05f, 0.65f, 0.45f);
  realwin::message_box("! Position list is stored in the \"reflections_positions.lst\" file", "Vireo message:", 0);
}

// Both numbers count from 1, and the table is indexed by phase first. Numbers out of range give 32
// blanks, and resize also cuts a longer text, so the result fills a fixed column.
std::string propagation_vector_label(int vector, int phase) {
  std::string t;
  if (vector > 0 && vector <= rd::max_vectors && phase >= 1 && phase <= rd::max_phases)
    t = rd::vecteur_k[static_cast<std::size_t>(phase - 1)][static_cast<std::size_t>(vector - 1)];
  t.resize(32, ' ');
  return t;
}

void affichage_info_reflexions(const std::string& text) { append_info(info_reflexions_window, info_title(), text); }

// Fitted peaks have a window of their own, because their ten columns do not fit the heading of the
// other one.
void affichage_info_reflexions_qfw(const std::string& text) {
  append_info(info_qfw_window,
              " number  Bragg position     Integr_int.     FWHM(\xC2\xB0)        Eta         HG(\xC2\xB0)        HL(\xC2\xB0)     "
              "betaG(\xC2\xB0)     betaL(\xC2\xB0)      beta(\xC2\xB0)",
              text);
}

void affichage_reflexion_suivante() { step(1); }
void affichage_reflexion_precedente() { step(-1); }

}  // namespace vireo::plotting
