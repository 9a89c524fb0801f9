// The centroid of the highest peak in the frame, the wavelength change of
// a 2theta pattern and the normalisation of the displayed patterns.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "readers/scans.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "brtl_units.h"

namespace vireo::calculations {

using namespace detail;

namespace {

// Colours are packed as red + 256 * green + 65536 * blue, so full green is 256 * 255 = 65280.
constexpr int red = 255, green = 256 * 255, black = 0;
float kept_xmax = 0.0f;  // the maximum's position of the previous call

// Unlike the function of this name in the filtering code, this one also accepts the result slot,
// so a calculated curve can be measured. 0 means no usable pattern; callers test it before they
// index with p - 1.
int current() {
  const int p = readers::current_pattern;
  return p >= 1 && p <= vp::pattern_count + nb_result_patterns() ? p : 0;
}

// The number takes ten columns whatever its decimals, which keeps the values of the results window
// aligned.
std::string field(const char* text, float value, int decimals) {
  return text + brtl::fmt::format_line("(f10." + std::to_string(decimals) + ")", {value});
}

}  // namespace

// The points inside the frame are taken, a straight background is drawn through the means of the
// first three and last three of them, and the centroid is the mean position weighted by the net
// intensities. When too few points or no net intensity are found, the result comes back with `ok`
// false and the previous results window is left alone.
CentroidResult calcul_centroide() {
  CentroidResult res;
  const int p = current();
  if (p == 0) return res;
  const int n = vp::nombre_de_points[p - 1];
  int a = 0, b = 0;
  // Only the first and last index inside the frame are kept. The later loops run over everything
  // from a to b without testing the frame again, so they rely on X being ordered.
  for (int j = 1; j <= n; ++j)
    if (x(j, p) >= frame_xmin && x(j, p) <= frame_xmax) {
      if (a == 0) a = j;
      b = j;
    }
  // The end means read a to a + 2 and b - 2 to b, so fewer than three points would reach outside
  // the frame. With exactly three, both means use the same points and the background is flat.
  if (a == 0 || b - a + 1 < 3) {
    box("! At least 3 points are needed in the frame for the centroid !", "Vireo message:");
    log(" => WARNING: too few points in the frame for the centroid");
    log(" ");
    return res;
  }
  float imax = 1e-9f, xm = kept_xmax;
  // The comparison is strict, so of several equal maxima the first one gives the position.
  for (int j = a; j <= b; ++j)
    if (y(j, p) > imax) {
      imax = y(j, p);
      xm = x(j, p);
    }
  kept_xmax = xm;
  const float third = 0.33333334f;
  const float nl = (y(a, p) + y(a + 1, p) + y(a + 2, p)) * third;
  const float pr = (y(b - 2, p) + y(b - 1, p) + y(b, p)) * third;
  // Slope and intercept of the line through (x(a), nl) and (x(b), pr). With means of 10 at X = 20
  // and 14 at X = 22, e = -4 / -2 = 2 and f = 10 - 40 = -30, so the background at 21 is 12.
  const float e = (nl - pr) / (x(a, p) - x(b, p));
  const float f = nl - x(a, p) * e;
  auto bg = [&](float v) { return f + e * v; };
  const float bgm = bg(xm);
  // Net intensities, indexed from the first frame point: point j is d[j - a]. Points below the
  // background line stay negative and count with that sign in the sums.
  std::vector<float> d(static_cast<std::size_t>(b - a + 1));
  double h = 0.0, hx = 0.0;
  for (int j = a; j <= b; ++j) {
    d[j - a] = y(j, p) - bg(x(j, p));
    h += d[j - a];
    hx += static_cast<double>(d[j - a]) * x(j, p);
  }
  // h divides both the centroid and the second moment. The negated comparison also catches NaN,
  // for which every ordinary comparison is false.
  if (!(std::fabs(h) > 0.0) || !std::isfinite(h)) {
    box("! No net intensity above the background in the frame !", "Vireo message:");
    log(" => WARNING: no net intensity above the background for the centroid");
    log(" ");
    return res;
  }
  const float c = static_cast<float>(hx / h);
  // In this X space the stored points run from high to low X, so the search for the first point at
  // or past the centroid has to compare the other way round.
  const bool d_space = vp::x_space_code == 3;
  float ic = 0.0f;
  for (int j = a + 1; j <= b; ++j)
    if (d_space ? x(j, p) <= c : x(j, p) >= c) {
      const float x0 = x(j - 1, p), x1 = x(j, p), d0 = d[j - 1 - a], d1 = d[j - a];
      // Net intensity at the centroid, interpolated between its two neighbours: with 100 at 20.0
      // and 140 at 20.2, a centroid of 20.05 gives 110. Two points at the same X would divide by
      // zero, so the second value is taken as it stands.
      ic = x1 == x0 ? d1 : d0 + (c - x0) * (d1 - d0) / (x1 - x0);
      break;
    }
  float sum = 0.0f;
  double moment = 0.0;
  for (int j = a; j <= b; ++j) {
    // The integrated value is a plain sum of the measured intensities lying above the line, with
    // the background included and no step width, so it depends on the point spacing. The second
    // moment uses the net values instead.
    if (y(j, p) > bg(x(j, p))) sum += y(j, p);
    moment += static_cast<double>(x(j, p) - c) * (x(j, p) - c) * d[j - a];
  }
  // The width a Gaussian of the same variance would have: 2 sqrt(2 ln 2) is about 2.355, so a
  // variance of 0.01 gives 0.2355. Negative net values can turn the ratio negative, and the
  // absolute value keeps the root real.
  const float fwhm = static_cast<float>(2.0 * std::sqrt(2.0 * std::log(2.0)) * std::sqrt(std::fabs(moment / h)));
  res.ok = true;
  res.centroid = c;
  res.intensity = ic;
  res.integrated = sum;
  res.fwhm = fwhm;
  res.xmax = xm;
  res.imax = imax;
  res.background = bgm;
  // The green mark joins the maximum to the background; the red ones are the background line, the
  // net height at the centroid and a bar of the estimated width at half that height.
  res.marks = {{xm, imax, xm, bgm, green},
               {x(a, p), nl, x(b, p), pr, red},
               {c, bg(c), c, bg(c) + ic, red},
               {c - fwhm / 2, bg(c) + 0.5f * ic, c + fwhm / 2, bg(c) + 0.5f * ic, red}};
  res.lines = {"",
               "=> CENTROID:",
               field("   . position             = ", c, 4),
               field("   . intensity            = ", ic, 0),
               field("   . integrated intensity = ", sum, 0),
               field("   . estimated FWHM       = ", fwhm, 4),
               "",
               "=> MAX. INTENSITY:",
               field("   . position   = ", xm, 4),
               field("   . intensity  = ", imax, 0),
               field("   . background = ", bgm, 0),
               field("   . Int. - BG  = ", imax - bgm, 0)};
  if (realwin::window_exists(centroid_window)) realwin::destroy_window(centroid_window);
  centroid_window = realwin::create_text_window(brtl::trim_right(vp::data_file[p - 1].name), 0.5f, 0.0f, 0.5f, 0.3f);
  for (const auto& l : res.lines) {
    realwin::write_scroll_line(centroid_window, l);
    log(l);
  }
  return res;
}

namespace {

// The wavelength dialog of the X-space conversions, with its answer in
// dialog_ok.
bool ask_wavelength(int n) {
  select_longueurdonde(n);
  // The conversions' dialog answers through `wave_ok`; the copy lets the command handler decide on
  // a redraw from `dialog_ok` alone.
  dialog_ok = vp::wave_ok;
  return dialog_ok;
}

}  // namespace

// The recalculated curve becomes a loaded pattern of its own and is also written to a file.
// `dialog_ok` stays true even when that file cannot be written, because the pattern is in the
// store by then and has to be drawn.
void change_wave_length() {
  ensure_state();
  const int p = current();
  dialog_ok = false;
  if (p == 0) return;
  // A wavelength below 0.1 counts as unknown and is asked for first, since it divides below.
  if (readers::longueur_d_onde[p - 1] < 0.1f) {
    if (!ask_wavelength(p)) return;
  }
  // One more slot than the new pattern needs is kept free for a result curve. With Max_Patterns =
  // 10, a count of 8 is accepted (new pattern 9, result slot 10) and a count of 9 is refused.
  if (vp::pattern_count >= vp::Max_Patterns - 1) {
    dialog_ok = false;
    box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !", "Vireo message:");
    log(" => WARNING: too many patterns for the new wavelength pattern");
    log(" ");
    return;
  }
  const int q = vp::pattern_count + 1;
  // The wavelength is stored for slot q before `pattern_count` is raised, so a cancelled dialog
  // leaves the number of patterns unchanged.
  if (!ask_wavelength(q)) return;
  // The new pattern replaces any result curve.
  set_result_flag(false);
  vp::pattern_count = q;
  const float lold = readers::longueur_d_onde[p - 1], lnew = readers::longueur_d_onde[q - 1];
  const std::string path(brtl::trim(vp::data_file[p - 1].name));
  // Beside the data file: its name without the extension; a dot in a folder
  // name is no extension, and a name without one keeps its whole path.
  const auto sep = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  const bool has_ext = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  const std::string out = std::string(brtl::trim(has_ext ? path.substr(0, dot) : path)) + ".NWL";
  brtl::units::OutputFile f(out, std::ios::trunc);
  auto wave_line = [](const char* text, float w) {
    return text + brtl::fmt::format_line("(f10.5)", {w}) + " \xC5";
  };
  f << "! Powder Diffraction Pattern calculated from : " << brtl::units::free_text(path) << "\n"  // free text
    << wave_line("! Old wavelength: ", lold) << "\n"
    << wave_line("! New wavelength: ", lnew) << "\n";
  const double pi = 3.141592653589793;
  int k = 0;
  for (int j = 1; j <= vp::nombre_de_points[p - 1]; ++j) {
    // Half of 2theta, in radians: the last factor is 1/360.
    const double theta = x(j, p) * pi * 0.002777777777777778;
    // The d spacing of a point does not change, so sin(theta) scales with lnew / lold. For 2theta
    // = 60 and wavelengths 1.0 and 1.5, s = 0.5 * 1.5 = 0.75 and the new 2theta is about 97.18.
    const float s = static_cast<float>(std::sin(theta) * (1.0 / lold) * lnew);
    // A point whose d spacing cannot be reached at the new wavelength is dropped, as is a NaN.
    // That is why k counts the kept points separately from j.
    if (!(s * s < 1.0f)) continue;
    const float tt = static_cast<float>(2.0 * std::atan(s / std::sqrt(1.0 - static_cast<double>(s) * s)) * 180.0 *
                                        0.3183098861837907);
    f << brtl::fmt::format_line("(2f15.5)", {tt, y(j, p)}) << "\n";
    ++k;
    x(k, q) = tt;
    y(k, q) = y(j, p);
  }
  vp::nombre_de_points[q - 1] = k;
  vp::data_file[q - 1].title = "new_wave_length";
  vp::data_file[q - 1].name = out;
  vp::data_file[q - 1].code = 1;
  // The loop copies no sigmas, so the flag must not survive from an earlier use of the slot.
  readers::sigma[q - 1] = false;
  if (q <= static_cast<int>(vp::trace_pattern.size())) vp::trace_pattern[q - 1] = true;
  readers::nb_files = vp::pattern_count;
  // Closing comes before the test so that an error met while flushing the last buffer is noticed
  // too.
  f.close();
  if (!f) {
    box("! Cannot write the file " + out + macros::write_reason(out) + " !", "Vireo message:");
    log(" => WARNING: cannot write " + out);
    log(" ");
    return;
  }
  box(std::string(brtl::trim_right(out + " has been created ")), "Vireo message:");
}

// The scan stops at the first point beyond `plot_xmax`, so it relies on ascending X. -999 means
// that no point lay in the range; the normalisation tests for exactly that value.
float get_ymax_zoom(int n) {
  float ymax = -999.0f;
  for (int j = 1; j <= vp::nombre_de_points[n - 1]; ++j) {
    if (x(j, n) < vp::plot_xmin) continue;
    if (x(j, n) > vp::plot_xmax) break;
    if (y(j, n) > ymax) ymax = y(j, n);
  }
  return ymax;
}

void calcul_extrema() {
  float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
  for (int n = 1; n <= vp::pattern_count + nb_result_patterns(); ++n) {
    if (!displayed(n)) continue;
    for (int j = 1; j <= vp::nombre_de_points[n - 1]; ++j) {
      lo = std::min(lo, y(j, n));
      hi = std::max(hi, y(j, n));
    }
  }
  // With no displayed point, lo is still above hi and the current limits are kept.
  if (lo <= hi) {
    plot_ymin = lo;
    plot_ymax = hi;
  }
}

void data_normalization() {
  ensure_state();
  float rate = 100.0f;
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Enter normalization rate [100]:");
  realwin::set_dialog_item(items, 11, macros::transf_variable_text_formate(rate));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  dialog_ok = false;
  const char* title =
      zoom_active ? "Normalization towards Ymax in zoom range" : "Normalization towards Ymax in the whole pattern";
  if (realwin::dialog_box(title, items) == 1) {
    std::string t(brtl::trim(items[1].text));
    if (t.empty()) t = "1.";
    // Text that is no number leaves before any pattern is scaled, with `dialog_ok` false and the
    // plot limits untouched.
    if (!BRTL_String_Utilities::detail::read_free_real(t, rate)) return;
    if (rate < 1e-6f) rate = 100.0f;
    int skipped = 0;
    for (int n = 1; n <= vp::pattern_count + nb_result_patterns(); ++n) {
      const int np = vp::nombre_de_points[n - 1];
      if (!displayed(n) || np < 1) continue;
      float ymax = -3.4028235e38f;
      if (zoom_active)
        ymax = get_ymax_zoom(n);
      else
        for (int j = 1; j <= np; ++j) ymax = std::max(ymax, y(j, n));
      // A pattern without a positive maximum (or without a point in the
      // zoomed range) has no factor that brings it to the rate.
      if (!(ymax > 1e-6f) || (zoom_active && ymax == -999.0f)) {
        ++skipped;
        continue;
      }
      const float factor = rate / ymax;
      // Sigmas take the same factor as the intensities, which keeps the relative errors. With a
      // rate of 100 and a maximum of 2500 the factor is 0.04, so an intensity of 500 with sigma 50
      // becomes 20 with sigma 2.
      const bool sig = readers::sigma[n - 1] && sigma_columns();
      for (int j = 1; j <= np; ++j) {
        y(j, n) *= factor;
        if (sig) s(j, n) *= factor;
      }
    }
    if (skipped > 0) {
      box("! " + std::to_string(skipped) + " pattern(s) without a positive maximum left unchanged !",
          "Vireo message:");
      log(" => WARNING: patterns without a positive maximum left unchanged");
      log(" ");
    }
    log("           ===> normalization_rate: " + brtl::fmt::format_line("(f10.4)", {rate}));
    dialog_ok = true;
  }
  // Reached after Cancel as well as OK. The limits are references to the plot window's own
  // variables, so the assignments act on the plot directly.
  calcul_extrema();
  plot_ymin_saved = plot_ymin;
  plot_ymax_saved = plot_ymax;
}

}  // namespace vireo::calculations
