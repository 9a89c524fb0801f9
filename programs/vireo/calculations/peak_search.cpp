// The automatic search of background points and peaks on the derivatives
// of a cubic spline through the points on screen, resampled at half their
// mean step, and the start of the constant-wavelength fit it prepares.
#include "calculations/peak_search.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_write_reason.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/math_utils.h"
#include "brtl_units.h"

namespace vireo::calculations {

using namespace detail;
namespace fmt = brtl::fmt;
namespace pl = vireo::plotting;

namespace {

constexpr const char* procedure_title = "Vireo message: Automatic peaks search procedure:";
constexpr const char* results_title = "Vireo message: Automatic peaks search results:";
// Above this count the peaks are still listed, written and drawn, but automatic_search skips
// prepare_search_fit and disables command 612.
constexpr int max_fit_peaks = 100;
constexpr int max_fit_background = 100;

// 1-based views of the search's 0-based lists.
float& P(int k) { return pl::position_pic[static_cast<std::size_t>(k - 1)]; }
float& I(int k) { return pl::intensite_pic[static_cast<std::size_t>(k - 1)]; }
float& B(int k) { return pl::background_pic[static_cast<std::size_t>(k - 1)]; }
float& BX(int k) { return pl::background_X[static_cast<std::size_t>(k - 1)]; }
float& BY(int k) { return pl::background_Y[static_cast<std::size_t>(k - 1)]; }

// Empties all five lists together, because the helpers size them separately: add_peak grows only
// positions and intensities, and background_pic gets its length later in bruit_de_fond_pic.
void clear_lists() {
  pl::position_pic.clear();
  pl::intensite_pic.clear();
  pl::background_pic.clear();
  pl::background_X.clear();
  pl::background_Y.clear();
}

// A peak added at the end of the lists (they grow with the peaks found).
void add_peak(int& npk, float x, float y) {
  ++npk;
  pl::position_pic.resize(static_cast<std::size_t>(npk));
  pl::intensite_pic.resize(static_cast<std::size_t>(npk));
  P(npk) = x, I(npk) = y;
}

// The peaks kept packed to the front, order unchanged.
void pack(int& npk, const std::vector<bool>& keep) {
  // m never exceeds k, so the copy never overwrites an entry still to be read. keep is indexed
  // from 1 and needs npk + 1 elements, and background_pic must already hold npk values. With keep
  // true for 1 and 3 of three peaks, entry 3 moves to 2 and the lists shrink to two.
  int m = 0;
  for (int k = 1; k <= npk; ++k)
    if (keep[static_cast<std::size_t>(k)]) {
      ++m;
      P(m) = P(k), I(m) = I(k), B(m) = B(k);
    }
  npk = m;
  pl::position_pic.resize(static_cast<std::size_t>(npk));
  pl::intensite_pic.resize(static_cast<std::size_t>(npk));
  pl::background_pic.resize(static_cast<std::size_t>(npk));
}

void not_enough_points() {
  // The title depends on auto_search_on, so callers must clear that flag only after this call.
  box("! Not enough data points to determine correctly background points !\n"
      "   ==> Increase number of data points or change the background threshold",
      std::string("Vireo message: ") + (pl::auto_search_on ? "Peak search procedure:" : "Background points search procedure"));
  log(" => ! Not enough data points to determine correctly background points !");
}

// " (REASON)" of the output `file` that could not be made or written, in
// the system's words ("Read-only file system"), where it is known.
std::string reason(const char* file) {
  const std::string why = brtl::units::write_failure_reason(file);
  return why.empty() ? std::string() : " (" + why + ")";
}

void fail_file(const std::string& text) {
  // Ends the whole command: both mode flags are dropped, so neither search stays marked as
  // running. It returns void, which lets automatic_search leave with "return fail_file(...)".
  box(text, procedure_title);
  log(" => " + text);
  pl::auto_search_on = false;
  background_search_on = false;
}

// A new counted pattern after the last one.
bool add_pattern(const std::vector<float>& xs, const std::vector<float>& ys, std::string_view title, int marker,
                 float size, int style) {
  // xs and ys are 0-based here, while x(i, p) and y(i, p) count from 1. Both limits are tested
  // before nb_patterns changes, so a refusal leaves the existing patterns untouched.
  const int n = static_cast<int>(xs.size());
  const int p = vp::nb_patterns + 1;
  if (p > vp::Max_Patterns || n > vp::Max_Points) {
    box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !", "Vireo message:");
    return false;
  }
  vp::nb_patterns = p;
  for (int i = 1; i <= n; ++i) x(i, p) = xs[static_cast<std::size_t>(i - 1)], y(i, p) = ys[static_cast<std::size_t>(i - 1)];
  vp::nombre_de_points[p - 1] = n;
  vp::data_file[p - 1].code = 1;
  vp::data_file[p - 1].title = brtl::pad(title, 256);
  vp::trace_pattern[p - 1] = true;
  vp::PlotStyle& st = vp::set_pattern[p - 1];
  st.color = 128 * 256, st.marker = marker, st.size = size, st.style = style;
  vp::pattern[p - 1] = st;
  return true;
}

// The result can be larger than nb_patterns, for instance 1 when no pattern is loaded, so the
// caller compares it with nb_patterns before reading the number of points.
int search_pattern() {
  if (vp::loaded.prf_file) return 3;
  const int p = readers::current_pattern;
  return p >= 1 && p <= vp::nb_patterns ? p : 1;
}

}  // namespace

// Reads the peak and background lists through P, I, B, BX and BY, so they must still be filled.
// The whole start state is reset first, so anything the caller adds to it, such as the pattern
// number, has to be set afterwards.
void prepare_search_fit(float ang_init, float ang_fin, int nbg, int npk) {
  SearchFitStart& f = search_fit_start;
  f = {};
  f.ang_init = ang_init, f.ang_fin = ang_fin;
  // The fit's background points: the first and the last, or the lowest of
  // each group of five (the remainder left out), at most 100.
  std::vector<int> chosen;
  if (nbg <= 10) {
    chosen = {1, nbg};
  } else {
    // With nbg = 23 there are four groups, points 1-5 up to 16-20, and points 21 to 23 are not
    // used. From 500 points on, the cap of 100 stops the loop.
    for (int g = 0; g < nbg / 5 && static_cast<int>(chosen.size()) < max_fit_background; ++g) {
      int best = 5 * g + 1;
      for (int j = 5 * g + 2; j <= 5 * g + 5; ++j)
        if (BY(j) < BY(best)) best = j;
      chosen.push_back(best);
    }
  }
  f.nbac = static_cast<int>(chosen.size());
  // Cells 1 to 9 hold the global values, the background starts at 10, and four cells per peak
  // follow. With nbac = 2 and three peaks the size is 24: background at 10 and 11, peaks starting
  // at 12, 16 and 20.
  f.vs_pv.assign(static_cast<std::size_t>(10 + f.nbac + 4 * npk), 0.0f);
  f.vs_code.assign(f.vs_pv.size(), 0);
  for (int b = 0; b < f.nbac; ++b) {
    f.bac_pos.push_back(BX(chosen[static_cast<std::size_t>(b)]));
    f.vs_pv[static_cast<std::size_t>(10 + b)] = BY(chosen[static_cast<std::size_t>(b)]);
  }
  // Listed from cell 1, so cells 4, 5 and 6 start at 0.2, -0.1 and 0.2 and cell 8 at 0.1. Cell 1
  // is replaced below when a doublet is chosen.
  const float globals[9] = {0, 0, 0, 0.2f, -0.1f, 0.2f, 0, 0.1f, 0};
  for (int i = 1; i <= 9; ++i) f.vs_pv[static_cast<std::size_t>(i)] = globals[i - 1];
  for (int k = 1; k <= npk; ++k) {
    const std::size_t j = static_cast<std::size_t>(f.nbac + 10 + 4 * (k - 1));
    f.vs_pv[j] = P(k);
    // The height is taken above the interpolated background, because the background has its own
    // cells. It is the only cell of the peak whose code is set to 1; the last two cells of the
    // four stay 0.
    f.vs_pv[j + 1] = I(k) - B(k);
    f.vs_code[j + 1] = 1;
  }
  f.nb_peaks_fit = npk;
  // Value 1 means a single wavelength. Values 2 to 5 pick a pair in the order of the array, so 3
  // gives ka_mo; other values are clamped into that range. search_doublets indexes its ratios the
  // same way, so both tables must keep the same order.
  if (doublet_search == 1) {
    f.jobt = 2, f.rla = 1.0f;
  } else {
    const std::array<float, 2>* pairs[] = {&ka_cu, &ka_mo, &ka_co, &ka_fe};
    const auto& w = *pairs[std::clamp(doublet_search, 2, 5) - 2];
    f.vs_pv[1] = 0.5f, f.jobt = 1, f.lambda1 = w[0], f.lambda2 = w[1], f.rla = w[1] / w[0];
  }
  f.cont = 0, f.inte = 0;
  f.prepared = true;
}

// X and Y are 1-based with n points; D1 is the first derivative on the grid of half steps, with nd
// values. nb enters as the number of slices to try and leaves as the number of background points
// kept.
void recherche_du_bruit_de_fond(const std::vector<float>& X, const std::vector<float>& Y, int n,
                                const std::vector<float>& D1, int nd, int& nb) {
  // The largest change of the derivative across two grid steps sets the scale: a candidate is kept
  // only if the derivative varies around it by less than the chosen fraction of this change.
  float vmax = 0;
  for (int i = 2; i <= nd - 1; ++i) vmax = std::max(vmax, std::fabs(D1[static_cast<std::size_t>(i - 1)] - D1[static_cast<std::size_t>(i + 1)]));
  const float flat = vmax * vp::settings.background_threshold;
  const int slices = nb;
  pl::background_X.clear();
  pl::background_Y.clear();
  // The scan runs from point 2 to n - 1 so that a candidate has a neighbour on both sides for the
  // three-point mean below.
  int j0 = 2, j_min = 0;
  for (int k = 1; k <= slices; ++k) {
    // Slices have equal width in X, not equal numbers of points: from 10 to 50 with four slices
    // the limits are 20, 30, 40 and 50. A point lying on a limit belongs to the next slice.
    const float x_lim = X[1] + (1.0f / static_cast<float>(slices)) * (X[static_cast<std::size_t>(n)] - X[1]) * static_cast<float>(k);
    float y_min = 0;
    bool first = true, any = false;
    int j = j0;
    for (; j <= n - 1; ++j) {
      if (X[static_cast<std::size_t>(j)] >= x_lim) break;
      if (first || Y[static_cast<std::size_t>(j)] < y_min) {
        y_min = Y[static_cast<std::size_t>(j)], j_min = j, first = false;
      }
      any = true;
    }
    // The next slice resumes where this one stopped, which requires X in increasing order.
    j0 = j;
    // A slice without points of its own gives no candidate (the previous
    // slice's point would be stored twice).
    if (!any || j_min < 2 || 2 * j_min > nd) continue;
    // Point j of the data sits at index 2j - 1 of the half-step grid when the points are evenly
    // spaced. For j_min = 10 the values read are D1[18], D1[19] and D1[20], centred on the
    // candidate.
    const float a = D1[static_cast<std::size_t>(2 * j_min - 2)], b = D1[static_cast<std::size_t>(2 * j_min - 1)],
                c = D1[static_cast<std::size_t>(2 * j_min)];
    if (std::max({a, b, c}) - std::min({a, b, c}) < flat) {
      // The position is that of the lowest point, but the value is the mean of it and its two
      // neighbours, which lessens the bias from picking a minimum in noisy data.
      pl::background_X.push_back(X[static_cast<std::size_t>(j_min)]);
      pl::background_Y.push_back((Y[static_cast<std::size_t>(j_min - 1)] + Y[static_cast<std::size_t>(j_min)] +
                                  Y[static_cast<std::size_t>(j_min + 1)]) *
                                 0.33333334f);
    }
  }
  // The caller tests the count again and stops, as the spline under the peaks needs at least two
  // points.
  nb = static_cast<int>(pl::background_X.size());
  if (nb < 2) not_enough_points();
}

// Three passes fill the lists: sign changes of the first derivative for resolved maxima, then
// shoulders on falling flanks, then shoulders on rising flanks. The shoulders are appended out of
// order, hence the final sort, which search_doublets relies on when it compares neighbours.
void new_recherche_de_pics(const std::vector<float>& X, const std::vector<float>& Y, const std::vector<float>& D1,
                           const std::vector<float>& D2, int n, int& npk, int nbg) {
  auto x = [&](int i) { return X[static_cast<std::size_t>(i)]; };
  auto y = [&](int i) { return Y[static_cast<std::size_t>(i)]; };
  auto d1 = [&](int i) { return D1[static_cast<std::size_t>(i)]; };
  auto d2 = [&](int i) { return D2[static_cast<std::size_t>(i)]; };
  npk = 0;
  pl::position_pic.clear();
  pl::intensite_pic.clear();
  std::vector<std::pair<int, float>> crossings;
  float smax = 0;
  for (int i = 2; i <= n - 2; ++i) {
    if (!(d1(i) > 0 && d1(i + 1) < 0)) continue;
    // l climbs to the derivative's maximum on the rising flank and r descends to its minimum on
    // the falling flank. Their difference, the swing, measures how steep the peak is.
    int l = i;
    while (l - 1 >= 2 && d1(l - 1) > d1(l)) --l;
    int r = i + 1;
    while (r + 1 <= n - 1 && d1(r + 1) < d1(r)) ++r;
    const float swing = d1(l) - d1(r);
    crossings.emplace_back(i, swing);
    smax = std::max(smax, swing);
  }
  // A second loop is needed because the threshold is relative to the largest swing of all. With a
  // threshold of 0.1 and smax = 50, only swings above 5 are kept.
  for (const auto& [i, swing] : crossings) {
    if (!(swing > vp::settings.peak_threshold * smax)) continue;
    // Linear interpolation of the zero of the derivative. With d1 = 3 at x = 10.0 and -1 at 10.1,
    // x0 = 10.0 + 3 * 0.1 / 4 = 10.075. The divisor cannot be zero, since the two values have
    // opposite signs.
    const float x0 = x(i) - d1(i) * (x(i + 1) - x(i)) / (d1(i + 1) - d1(i));
    const float y0 = y(i) + (y(i + 1) - y(i)) * (x0 - x(i)) / (x(i + 1) - x(i));
    add_peak(npk, x0, y0);
  }
  // Noise is the widest spread of the derivative over seven samples around any background point,
  // where no peak is expected. j is the first sample beyond the point, kept at least three samples
  // from either end.
  float noise = 0;
  for (int b = 1; b <= nbg; ++b) {
    int j = n - 3;
    for (int t = 4; t <= n - 3; ++t)
      if (x(t) > BX(b)) {
        j = t;
        break;
      }
    if (j - 3 < 1) continue;
    float lo = d1(j - 3), hi = lo;
    for (int t = j - 3; t <= j + 3; ++t) lo = std::min(lo, d1(t)), hi = std::max(hi, d1(t));
    noise = std::max(noise, hi - lo);
  }
  const float limit = vp::settings.shoulder_threshold * noise;
  // On a falling flank the derivative stays negative, so a shoulder shows only as a local maximum
  // of it: three rising steps before i and three falling steps after.
  for (int i = 4; i <= n - 3; ++i) {
    if (!(d1(i) < 0 && d1(i - 3) < d1(i - 2) && d1(i - 2) < d1(i - 1) && d1(i - 1) < d1(i) && d1(i) > d1(i + 1) &&
          d1(i + 1) > d1(i + 2) && d1(i + 2) > d1(i + 3)))
      continue;
    // e follows the derivative down to its next minimum. The depth between i and e must exceed the
    // noise limit, otherwise the bump is taken as ripple.
    int e = i;
    while (e + 1 <= n - 2 && !(d1(e + 1) > d1(e))) ++e;
    if (!(std::fabs(d1(e) - d1(i)) > limit)) continue;
    // The shoulder is placed where the second derivative reaches its next minimum, the point of
    // strongest downward curvature. This is a grid sample, without interpolation.
    int m = i;
    while (m + 1 <= n - 2 && !(d2(m + 1) > d2(m))) ++m;
    add_peak(npk, x(m), y(m));
  }
  // Mirror of the previous pass for rising flanks: the derivative is positive with a local minimum
  // at i, and both walks go to the left.
  for (int i = 4; i <= n - 3; ++i) {
    if (!(d1(i) > 0 && d1(i - 3) > d1(i - 2) && d1(i - 2) > d1(i - 1) && d1(i - 1) > d1(i) && d1(i) < d1(i + 1) &&
          d1(i + 1) < d1(i + 2) && d1(i + 2) < d1(i + 3)))
      continue;
    int e = i;
    while (e - 1 >= 3 && !(d1(e - 1) < d1(e))) --e;
    if (!(std::fabs(d1(e) - d1(i)) > limit)) continue;
    int m = i;
    while (m - 1 >= 3 && !(d2(m - 1) > d2(m))) --m;
    add_peak(npk, x(m), y(m));
  }
  // By increasing position, the values following.
  for (int a = 1; a < npk; ++a)
    for (int b = a + 1; b <= npk; ++b)
      if (P(b) < P(a)) std::swap(P(a), P(b)), std::swap(I(a), I(b));
}

// Interpolates the background under each peak with a spline through the background points, which
// must number at least two.
void bruit_de_fond_pic(int npk, int nbg) {
  pl::background_pic.assign(static_cast<std::size_t>(npk), 0.0f);
  std::vector<float> y2(static_cast<std::size_t>(nbg));
  math::derivee_seconde(pl::background_X.data(), pl::background_Y.data(), nbg, y2.data());
  for (int k = 1; k <= npk; ++k) {
    // A peak at or before the first background point gets -1 as a marker, which verif_intensite
    // treats as a negative background and rejects.
    if (P(k) <= BX(1)) {
      B(k) = -1.0f;
      continue;
    }
    float v = 0;
    math::splint(pl::background_X.data(), pl::background_Y.data(), nbg, y2.data(), P(k), v);
    B(k) = v;
  }
}

// Peaks start as rejected and are kept only if they pass the tests. X and Y must carry the same
// vertical offset as B, because the level is proportional to B.
void verif_intensite(const std::vector<float>& X, const std::vector<float>& Y, int n, int& npk) {
  std::vector<bool> keep(static_cast<std::size_t>(npk + 1), false);
  for (int k = 1; k <= npk; ++k) {
    if (B(k) < 0) {
      // The window is created at the first rejected peak and reused afterwards, unless it has been
      // closed in the meantime.
      if (pl::results_window <= 0 || !realwin::window_exists(pl::results_window)) {
        pl::results_window = realwin::create_text_window("Automatic peaks search results:", 0.6f, 0.05f, 0.4f, 0.3f);
        realwin::write_scroll_line(pl::results_window, " ");
      }
      realwin::write_scroll_line(pl::results_window,
                                 fmt::format_line("(a,f15.5,a)", {"  X= ", P(k), " :   >> negative background value !"}));
      continue;
    }
    int j = n - 1;
    for (int t = 4; t <= n - 2; ++t)
      if (X[static_cast<std::size_t>(t)] > P(k)) {
        j = t;
        break;
      }
    // m is the last sample not beyond the peak in the usual case. All five samples from m - 2 to m
    // + 2 must exceed the level: with a threshold of 0.1 and a background of 200, each must be
    // above 220, so a lone spike fails.
    const int m = j - 1;
    const float level = (vp::settings.peak_threshold + 1.0f) * B(k);
    bool ok = m - 2 >= 1 && m + 2 <= n;
    for (int t = m - 2; ok && t <= m + 2; ++t) ok = Y[static_cast<std::size_t>(t)] > level;
    keep[static_cast<std::size_t>(k)] = ok;
  }
  pack(npk, keep);
}

// Removes the second line of a wavelength doublet. At equal spacing d, Bragg's law makes the ratio
// of the sines of theta equal to the ratio of the wavelengths.
void search_doublets(int& npk) {
  static const float ratios[] = {1.0025f, 1.006f, 1.0022f, 1.0022f};
  const float r = ratios[std::clamp(doublet_search, 2, 5) - 2];
  // Positions are 2theta in degrees, so pi / 360 halves the angle and converts it to radians at
  // once.
  const float rad = 3.14159265f / 360.0f;
  std::vector<bool> keep(static_cast<std::size_t>(npk + 1), true);
  for (int k = 2; k <= npk; ++k) {
    // Peaks at 40.0 and 40.1 give a sine ratio of about 1.0024, close to 1.0025; with net heights
    // of 1000 and 480 the height ratio is 0.48, so the second is dropped. The comparison is with
    // the preceding peak of the unpacked list, even if that one was itself dropped.
    const float sr = std::sin(P(k) * rad) / std::sin(P(k - 1) * rad);
    const float ir = (I(k) - B(k)) / (I(k - 1) - B(k - 1));
    if (std::fabs(sr - r) < 0.005f && std::fabs(ir - 0.5f) < 0.2f) keep[static_cast<std::size_t>(k)] = false;
  }
  pack(npk, keep);
}

// Runs the chain: points on screen, resampling, derivatives, background, then peaks unless only
// the background was requested. The steps share the plotting lists, so their order matters.
void automatic_search() {
  clear_lists();
  search_fit_start.prepared = false;
  const int p = search_pattern();
  const bool prf = vp::loaded.prf_file;
  // Element 0 is a filler so that the points count from 1; the spline routines therefore receive
  // data() + 1.
  std::vector<float> xdom{0}, ydom{0};
  const int np = p <= vp::nb_patterns ? vp::nombre_de_points[p - 1] : 0;
  for (int i = 1; i <= np; ++i)
    if (x(i, p) >= pl::x_grad_first && x(i, p) <= pl::x_grad_last) xdom.push_back(x(i, p)), ydom.push_back(y(i, p));
  const int ndom = static_cast<int>(xdom.size()) - 1;
  // The resampling and the tests of the neighbours need three points.
  if (ndom < 3) {
    not_enough_points();
    pl::auto_search_on = false;
    return;
  }
  // With a prf file the searched curve is raised by this offset, since the later tests reject a
  // negative background and compare heights with multiples of it. The offset is subtracted again
  // in the files and in the peak lists.
  prf_search_offset = 0;
  if (prf) {
    float level = 0;
    bool first = true;
    for (int i = 1; i <= vp::nombre_de_points[0]; ++i) {
      const bool excluded = vp::nb_excluded_regions != 0 && !pl::show_excluded && test_zone_exclue(i, 1);
      if (excluded) continue;
      if (first || y(i, 1) < level) level = y(i, 1), first = false;
    }
    prf_search_offset = level + pl::difference_shift;
    for (int i = 1; i <= ndom; ++i) ydom[static_cast<std::size_t>(i)] += prf_search_offset;
  }
  // The number of slices is the square root of the number of points: 2500 points give 50 slices.
  int nbg = static_cast<int>(std::sqrt(static_cast<float>(ndom)));
  // The splines and the slice scan need increasing positions, so each pair is sorted by x, with x
  // and y kept together.
  if (vp::x_space == 3) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 1; i <= ndom; ++i) pts.emplace_back(xdom[static_cast<std::size_t>(i)], ydom[static_cast<std::size_t>(i)]);
    std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 1; i <= ndom; ++i) std::tie(xdom[static_cast<std::size_t>(i)], ydom[static_cast<std::size_t>(i)]) = pts[static_cast<std::size_t>(i - 1)];
  }
  // Resampling at half the mean step.
  std::vector<float> y2(static_cast<std::size_t>(2 * ndom + 1), 0.0f);
  math::derivee_seconde(xdom.data() + 1, ydom.data() + 1, ndom, y2.data() + 1);
  // For 101 points from 10 to 20 the step is 0.05 and the grid has 201 points, every second one
  // falling on a data point if these are evenly spaced.
  search_step = 0.5f * (xdom[static_cast<std::size_t>(ndom)] - xdom[1]) / static_cast<float>(ndom - 1);
  const int n_inter = 2 * ndom - 1;
  std::vector<float> xi(static_cast<std::size_t>(n_inter + 1), 0.0f), yi(xi.size(), 0.0f);
  for (int k = 1; k <= n_inter - 1; ++k) {
    xi[static_cast<std::size_t>(k)] = xdom[1] + static_cast<float>(k - 1) * search_step;
    math::splint(xdom.data() + 1, ydom.data() + 1, ndom, y2.data() + 1, xi[static_cast<std::size_t>(k)],
                 yi[static_cast<std::size_t>(k)]);
  }
  // The last grid point is copied from the data instead of computed, so rounding cannot carry it
  // past the end of the spline.
  xi[static_cast<std::size_t>(n_inter)] = xdom[static_cast<std::size_t>(ndom)];
  yi[static_cast<std::size_t>(n_inter)] = ydom[static_cast<std::size_t>(ndom)];
  std::fill(y2.begin(), y2.end(), 0.0f);
  math::derivee_seconde(xi.data() + 1, yi.data() + 1, n_inter, y2.data() + 1);
  const int n = n_inter - 1;
  std::vector<float> y1(static_cast<std::size_t>(n + 1), 0.0f);
  math::derivee_premiere(xi.data() + 1, yi.data() + 1, n, y1.data() + 1, y2.data() + 1);
  math::smoothing_proc(y1.data() + 1, n, smoothing_iterations);

  // nbg changes meaning here, from slices requested to points found. Below two the message has
  // already been shown, so only the state is cleaned up.
  recherche_du_bruit_de_fond(xdom, ydom, ndom, y1, n, nbg);
  if (nbg < 2) {
    pl::background_X.clear();
    pl::background_Y.clear();
    pl::auto_search_on = false;
    return;
  }
  const std::string file_name = std::string(brtl::trim(vp::data_file[p - 1].name));
  {
    brtl::units::OutputFile out("background.xy", std::ios::trunc);
    if (!out) return fail_file(" Problem opening the 'background.xy' file" + reason("background.xy") +
                                  ": please check file properties.");
    out << "! Data file: " << brtl::units::free_text(file_name) << '\n';  // a file's name: free text
    out << "! Format:    " << fmt::format_line("(i4)", {vp::data_file[p - 1].code}) << '\n';
    if (!out) return fail_file(" Problem writing in the 'background.xy' file" + reason("background.xy") +
                                  ": please check file properties !");
    out << "! position      background_value\n";
    for (int k = 1; k <= nbg; ++k) out << fmt::format_line("(2f15.5)", {BX(k), BY(k) - prf_search_offset}) << '\n';
  }
  pl::write_background_window(nbg);

  // In background-only mode the points found become a new pattern and the peak search is not run.
  if (background_search_on) {
    vp::nb_result_patterns = 0;
    vp::calculation_result = false;
    add_pattern(pl::background_X, pl::background_Y, "background", 5, 3.0f, 1);
    return;
  }

  // The second derivative is smoothed only now, because the background search does not use it; the
  // shoulder passes do.
  math::smoothing_proc(y2.data() + 1, n, smoothing_iterations);
  int npk = 0;
  new_recherche_de_pics(xi, yi, y1, y2, n, npk, nbg);
  if (npk > 0) {
    bruit_de_fond_pic(npk, nbg);
    if (prf)
      verif_intensite(xdom, ydom, ndom, npk);
    else
      verif_intensite(xi, yi, n, npk);
    if (doublet_search != 1) search_doublets(npk);
  }
  if (npk > 0) {
    {
      brtl::units::OutputFile out("peak.aps", std::ios::trunc);
      if (!out) {
        pl::background_X.clear(), pl::background_Y.clear();
        return fail_file(" Problem opening the 'peak.aps' file" + reason("peak.aps") +
                         ": please check the file properties.");
      }
      out << "! " << brtl::units::free_text(brtl::trim(vp::data_file[p - 1].title)) << '\n';  // the title: free text
      if (!out) {
        pl::background_X.clear(), pl::background_Y.clear();
        return fail_file(" Problem writing in the 'peak.aps' file" + reason("peak.aps") +
                         ". Please check the file properties !");
      }
      out << "! peak_position   peak_intensity   background\n";
      // The offset is removed in the written values only. The lists are corrected just after, so
      // doing that first would subtract it twice.
      for (int k = 1; k <= npk; ++k)
        out << fmt::format_line("(3f15.5)", {P(k), I(k) - prf_search_offset, B(k) - prf_search_offset}) << '\n';
    }
    if (prf)
      for (int k = 1; k <= npk; ++k) I(k) -= prf_search_offset, B(k) -= prf_search_offset;
    vp::nb_result_patterns = 0;
    vp::calculation_result = false;
    if (add_pattern(pl::position_pic, pl::intensite_pic, "peaks.aps", 1, 0.0f, 4))
      vp::data_file[vp::nb_patterns - 1].name =
          (std::string(brtl::trim(vp::working_folder)) + "peak.aps").substr(0, 256);
    pl::write_peaks_window(npk);
    box(fmt::format_line("(i3,a)", {npk, " peaks have been found"}), results_title);
    // search_fit_start.prepared was set to false at the start, so with too many peaks it stays
    // false.
    if (npk > max_fit_peaks) {
      box("! Number of peaks is greater than 100: automatic fit will not be allowed !", "Vireo Warning !");
      set_item_state(612, realwin::item_greyed);
      realwin::update_toolbar_item(612, realwin::button_hidden);
    } else {
      // This must come before the background lists are cleared below, and the pattern number after
      // it, because the call resets the whole structure.
      prepare_search_fit(xdom[1], xdom[static_cast<std::size_t>(ndom)], nbg, npk);
      search_fit_start.pattern = p;
    }
  } else {
    box(" ! No peak detected !", results_title);
    vp::nb_result_patterns = 0;
    pl::auto_search_on = false;
    pl::close_window(pl::results_window);
  }
  pl::background_X.clear();
  pl::background_Y.clear();
  pl::nb_selected_points = npk;
}

}  // namespace vireo::calculations
