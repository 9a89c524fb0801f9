/*
 * Finds background points, peaks and satellites in the visible part of the first profile and hands
 * them to the shared point lists. The commands at the end go through one runner, which asks for
 * the thresholds in a dialog, calls the search engine and turns its error state into a message.
 * The engine works on a spline grid twice as fine as the data, reads features from the smoothed
 * derivatives, and writes a result file before it fills its result. Thresholds and the last
 * failure live in one shared object, so a dialog opens with the values last accepted.
 */
#include "calculations/peak_search.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

#include "BRTL_Math_General_spline.h"
#include "brtl_format.h"
#include "graphics/plot_state.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "brtl_units.h"

namespace vireo2006 {

// One instance for the whole run; the engine clears the error fields at its start and keeps the
// thresholds.
SearchPoints& search_points() {
  static SearchPoints s;
  return s;
}

// Compares each place with all later ones and swaps at once, so the work grows with the square of
// n. Values 3, 1, 2 become 1, 3, 2 in the first pass and 1, 2, 3 in the second. Every column given
// must hold at least n elements.
void Sort_Points_Ascending(std::span<float> values, std::span<float> column2, int n,
                           std::optional<std::span<float>> column3) {
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j) {
      const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
      if (values[a] > values[b]) {
        std::swap(values[a], values[b]);
        std::swap(column2[a], column2[b]);
        if (column3) std::swap((*column3)[a], (*column3)[b]);
      }
    }
}

namespace {

namespace mg = BRTL_Math_General;

// A real array indexed from 1.
struct Arr {
  std::vector<float> v;
  // A negative n gives an empty array; converted unchecked it would become a huge size.
  explicit Arr(int n = 0) : v(static_cast<std::size_t>(std::max(n, 0)), 0.0f) {}
  // The index is not checked: i must lie in 1..n. Library calls take the vector v itself, which
  // counts from 0.
  float& operator()(int i) { return v[static_cast<std::size_t>(i - 1)]; }
  float operator()(int i) const { return v[static_cast<std::size_t>(i - 1)]; }
};

struct Candidate {
  float position, intensity, background;
};

// Only records the failure; the caller has to leave the search itself.
void fail(const char* message) {
  SearchPoints& s = search_points();
  s.search_error = true;
  s.search_message = message;
}

std::string value_line(std::initializer_list<float> values) {
  std::string l;
  for (float v : values) l += brtl::fmt::edit_f(v, 15, 5);
  return l;
}

// Writes a result file: the two header lines, the column line and the
// points; false with the search's error set when it cannot be written.
bool write_result(const char* name, const DIFFRACTION_PATTERN_TYPE& pattern, std::string_view format_name,
                  const char* columns, const std::vector<std::string>& lines, const char* open_message,
                  const char* write_message) {
  brtl::units::OutputFile out(name, std::ios::trunc);
  if (!out) {
    fail(open_message);
    return false;
  }
  out << "! Data file: " << brtl::units::free_text(pattern.File_Name.trimmed()) << '\n';  // free text
  out << "! Format:    " << brtl::trim_right(format_name) << '\n';
  // Output is buffered, so a full disk may show only at the flush; the state is therefore tested
  // after it.
  out.flush();
  if (!out) {
    fail(write_message);
    return false;
  }
  out << columns << '\n';
  for (const auto& l : lines) out << l << '\n';
  out.flush();
  if (!out) {
    fail(write_message);
    return false;
  }
  return true;
}

}  // namespace

void automatic_search(const DIFFRACTION_PATTERN_TYPE& pattern, float xmin, float xmax, std::string_view mode,
                      SEARCH_RESULT_TYPE& result, std::string_view format_name) {
  SearchPoints& sp = search_points();
  sp.search_error = false;
  sp.search_message.clear();
  // The peak command passes a single blank, which trims to nothing and so selects neither special
  // mode.
  const bool background_mode = brtl::trim(mode) == "background";
  const bool satellites = brtl::trim(mode) == "satellites";
  const int npts = std::min({pattern.Npts, static_cast<int>(pattern.X.size()), static_cast<int>(pattern.Y.size())});
  // Satellites are read from Y_Calc and Background at the same index as Y, so both must cover all
  // npts points.
  if (satellites && (static_cast<int>(pattern.Y_Calc.size()) < npts || static_cast<int>(pattern.Background.size()) < npts ||
                     npts < 1)) {
    fail(no_calculated_message);
    return;
  }

  // Step 1: the points in view.
  auto px = [&](int i) { return pattern.X[static_cast<std::size_t>(i - 1)]; };
  int b = 1;
  if (npts >= 1 && px(1) < xmin) {
    for (int i = 1; i <= npts; ++i)
      if (px(i) >= xmin) {
        b = i;
        break;
      }
  }
  // Counts the run of points from b up to xmax; x is taken to be ascending, since the count stops
  // at the first larger value.
  int n = 0;
  while (b + n <= npts && px(b + n) <= xmax) ++n;
  if (n < 4) {
    fail(too_few_points_message);
    return;
  }
  Arr xdom(n), ydom(n);
  for (int t = 1; t <= n; ++t) {
    // b and t both count from 1: with b = 5, t = 1 gives index 4, the fifth point.
    const auto i = static_cast<std::size_t>(b + t - 2);
    xdom(t) = pattern.X[i];
    // Taking off the calculated profile but putting the background back leaves the unexplained
    // intensity standing on its background. Observed 120, calculated 100 and background 20 give
    // 40; with 150 calculated the sum is -10 and becomes 0.
    ydom(t) = satellites ? std::max(0.0f, pattern.Y[i] - pattern.Y_Calc[i] + pattern.Background[i]) : pattern.Y[i];
  }

  // Step 2: the half-step spline grid.
  const int g = 2 * n - 1, v = 2 * n - 2;
  Arr y2(n), xg(g), yg(g);
  mg::second_derivative(xdom.v, ydom.v, n, y2.v);
  const float h = (xdom(n) - xdom(1)) / static_cast<float>(n - 1) * 0.5f;
  for (int k = 1; k <= g - 1; ++k) {
    xg(k) = xdom(1) + static_cast<float>(k - 1) * h;
    mg::splint(xdom.v, ydom.v, y2.v, n, xg(k), yg(k));
  }
  // The last point is copied, not interpolated, so the grid ends exactly on the data.
  xg(g) = xdom(n), yg(g) = ydom(n);

  // Step 3: derivatives.
  Arr s(g), d(v);
  mg::second_derivative(xg.v, yg.v, g, s.v);
  mg::first_derivative(xg.v, yg.v, v, s.v, d.v);
  mg::smoothingvec(d.v, v, sp.iterations);

  // Step 4: background points where the derivative is flat.
  float dmax = -1.0e30f;
  // The largest change of slope over two grid steps is the scale against which flatness is judged
  // below.
  for (int k = 1; k <= v - 2; ++k) dmax = std::max(dmax, std::fabs(d(k) - d(k + 2)));
  // The view is cut into about sqrt(n) equal intervals, each giving at most one background point:
  // 400 points allow 20.
  const int nb = static_cast<int>(std::sqrt(static_cast<float>(n)));
  std::vector<float> bx, by;
  int cursor = 2;
  for (int j = 1; j <= nb; ++j) {
    const float bj = xdom(1) + static_cast<float>(j) * (xdom(n) - xdom(1)) / static_cast<float>(nb);
    int best = 0, t = cursor;
    // Looks for the lowest point of the interval. Starting at 2 and stopping at n - 1 keeps both
    // neighbours of the chosen point inside the data, as the average below needs.
    for (; t <= n - 1 && xdom(t) < bj; ++t)
      if (best == 0 || ydom(t) < ydom(best)) best = t;
    if (t <= n - 1) cursor = t;
    if (best == 0) continue;
    // Slopes around data point best, which is grid point 2 * best - 1: for best = 5 these are
    // d(8), d(9) and d(10). With best between 2 and n - 1 the indices stay within 2..v.
    const float a1 = d(2 * best - 2), a2 = d(2 * best - 1), a3 = d(2 * best);
    const float spread = std::max({a1, a2, a3}) - std::min({a1, a2, a3});
    // A low point on a steep flank has a large spread and is refused; with a threshold of 0.05 the
    // spread must be below 5% of dmax.
    if (dmax * sp.bkg_threshold > spread) {
      bx.push_back(xdom(best));
      by.push_back((ydom(best - 1) + ydom(best) + ydom(best + 1)) / 3.0f);
    }
  }
  if (bx.size() < 2) {
    fail(too_few_background_message);
    return;
  }
  const int nbg = static_cast<int>(bx.size());

  if (background_mode) {
    std::vector<std::string> lines;
    for (int i = 0; i < nbg; ++i) lines.push_back(value_line({bx[static_cast<std::size_t>(i)], by[static_cast<std::size_t>(i)]}));
    if (!write_result("background.xy", pattern, format_name, "! position      background_value", lines,
                      " Problem opening the 'background.xy' file",
                      " Problem writing in the 'background.xy' file: please check file properties ! "))
      return;
    // The result is filled only once the file is written, so a failed write leaves the caller's
    // result unchanged.
    result.num_points = nbg;
    result.position = bx;
    result.intensity = by;
    return;
  }

  // Step 6: peaks at the zero crossings of the derivative, then shoulders.
  mg::smoothingvec(s.v, v, sp.iterations);
  std::vector<Candidate> list;
  // Candidates beyond n are dropped without a message.
  const auto capacity = static_cast<std::size_t>(n);
  auto add = [&](float x, float y) {
    if (list.size() < capacity) list.push_back({x, y, 0.0f});
  };
  std::vector<std::pair<int, float>> crossings;
  float amax = -1.0e30f;
  for (int k = 2; k <= v - 2; ++k) {
    // A maximum of the curve: the slope turns from positive to negative. The walks to both sides
    // find the steepest rise and the steepest fall, and their difference measures the peak. Slopes
    // 2, 5, 1, -3, -4, -1 cross after the 1 and give 5 - (-4) = 9.
    if (!(d(k) > 0.0f && d(k + 1) < 0.0f)) continue;
    int j = k;
    while (j > 2 && d(j - 1) > d(j)) --j;
    const float left = d(j);
    j = k + 1;
    while (j + 1 <= v - 1 && d(j) > d(j + 1)) ++j;
    const float swing = left - d(j);
    crossings.emplace_back(k, swing);
    amax = std::max(amax, swing);
  }
  for (const auto& [k, swing] : crossings) {
    // The threshold is relative to the strongest peak, so this test needs amax from the complete
    // first pass.
    if (!(amax * sp.peak_threshold < swing)) continue;
    // Straight-line zero of the slope: slopes 1 and -3 at x = 10.00 and 10.02 give 10.005. The
    // divisor cannot be 0, because the two slopes have opposite signs.
    const float xp = xg(k) - d(k) * (xg(k + 1) - xg(k)) / (d(k + 1) - d(k));
    const float yp = yg(k) + (yg(k + 1) - yg(k)) * (xp - xg(k)) / (xg(k + 1) - xg(k));
    add(xp, yp);
  }
  float noise = 0.0f;
  bool noise_set = false;
  for (int i = 0; i < nbg; ++i) {
    // c is the first grid point past the background point, kept so that c - 3 and, through the min
    // below, c + 3 stay inside d. The spread of d over that window is taken as noise, and the
    // largest one counts.
    int c = 4;
    if (v - 3 >= 4) {
      c = v - 3;
      for (int k = 4; k <= v - 3; ++k)
        if (xg(k) > bx[static_cast<std::size_t>(i)]) {
          c = k;
          break;
        }
    }
    float lo = d(c - 3), hi = d(c - 3);
    for (int k = c - 3; k <= std::min(c + 3, v); ++k) lo = std::min(lo, d(k)), hi = std::max(hi, d(k));
    noise = noise_set ? std::max(noise, hi - lo) : hi - lo;
    noise_set = true;
  }
  const float shoulder_level = noise * sp.shoulder_threshold;
  for (int k = 4; k <= v - 3; ++k) {
    // A shoulder on the falling side: the slope stays negative but climbs for three steps to a
    // local maximum and then falls for three.
    if (!(d(k) < 0.0f && d(k - 3) < d(k - 2) && d(k - 2) < d(k - 1) && d(k - 1) < d(k) && d(k) > d(k + 1) &&
          d(k + 1) > d(k + 2) && d(k + 2) > d(k + 3)))
      continue;
    // Follows the slope down to its next minimum; the drop from k to there must exceed the noise
    // level, or the bump is ignored.
    int c = k;
    while (c <= v - 3 && !(d(c + 1) > d(c))) ++c;
    if (!(std::fabs(d(c) - d(k)) > shoulder_level)) continue;
    // The shoulder is placed where the second derivative reaches its next minimum, the most
    // strongly curved point of the hump.
    c = k;
    while (c <= v - 3 && !(s(c + 1) > s(c))) ++c;
    add(xg(c), yg(c));
  }
  for (int k = 4; k <= v - 3; ++k) {
    // The mirror image on the rising side: a local minimum of a positive slope, followed to the
    // left instead of the right.
    if (!(d(k) > 0.0f && d(k - 3) > d(k - 2) && d(k - 2) > d(k - 1) && d(k - 1) > d(k) && d(k) < d(k + 1) &&
          d(k + 1) < d(k + 2) && d(k + 2) < d(k + 3)))
      continue;
    int c = k;
    while (c > 3 && !(d(c) > d(c - 1))) --c;
    if (!(std::fabs(d(c) - d(k)) > shoulder_level)) continue;
    c = k;
    while (c > 3 && !(s(c - 1) > s(c))) --c;
    add(xg(c), yg(c));
  }
  // Crossings and the two kinds of shoulder were appended in turn; the partner test in step 9
  // needs neighbours in order of position.
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (list[i].position > list[j].position) std::swap(list[i], list[j]);
  if (list.empty()) {
    fail(no_peak_message);
    return;
  }

  // Step 7: the background under each peak.
  std::vector<float> b2(bx.size());
  mg::second_derivative(bx, by, nbg, b2);
  for (auto& c : list) {
    // -1 marks a peak that does not lie beyond the first background point; step 8 drops it with
    // any other negative background.
    if (c.position > bx[0]) mg::splint(bx, by, b2, nbg, c.position, c.background);
    else c.background = -1.0f;
  }

  // Step 8: the peak must stand above the background on the grid.
  std::vector<Candidate> kept;
  for (const auto& c : list) {
    if (c.background < 0.0f) continue;
    // at is the first grid point past the peak. Its range of 4 to v - 1 keeps the five points
    // tested, at - 3 to at + 1, inside the grid. With a background of 200 and a threshold of 0.02
    // each of them must exceed 204.
    int at = 4;
    if (v - 2 >= 4) {
      at = v - 1;
      for (int k = 4; k <= v - 1; ++k)
        if (xg(k) > c.position) {
          at = k;
          break;
        }
    }
    const float level = c.background * (1.0f + sp.peak_threshold);
    bool above = true;
    for (int k = at - 3; k <= at + 1; ++k) above = above && yg(k) > level;
    if (above) kept.push_back(c);
  }

  // Step 9: K-alpha-2 partners.
  if (sp.peak_type >= 2 && sp.peak_type <= 4) {
    // By Bragg's law, at a fixed lattice spacing sin(theta) is proportional to the wavelength, so
    // the partner's sine is r times the main one. Positions are 2-theta in degrees, hence the 0.5.
    const float r = sp.peak_type == 2 ? 1.0025f : sp.peak_type == 3 ? 1.006f : 1.0022f;
    constexpr double rad = 3.14159265358979323846 / 180.0;
    std::vector<bool> drop(kept.size(), false);
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
      const auto& p = kept[i];
      const auto& q = kept[i + 1];
      const float sp1 = static_cast<float>(std::sin(0.5 * p.position * rad));
      const float net = p.intensity - p.background;
      if (sp1 == 0.0f || net == 0.0f) continue;
      const float ratio = static_cast<float>(std::sin(0.5 * q.position * rad)) / sp1;
      // The partner must also have about half the net height. For Cu and a peak at 40 degrees with
      // net 1000, one at 40.10 with net 480 has a height ratio of 0.48 and is dropped.
      if (std::fabs(ratio - r) < 0.005f && std::fabs((q.intensity - q.background) / net - 0.5f) < 0.2f)
        drop[i + 1] = true;
    }
    std::vector<Candidate> packed;
    for (std::size_t i = 0; i < kept.size(); ++i)
      if (!drop[i]) packed.push_back(kept[i]);
    kept = std::move(packed);
  }

  // Step 10.
  result = SEARCH_RESULT_TYPE{};
  // No peak left is not an error here: the result is empty, no file is written, and the calling
  // command clears its peak list.
  if (kept.empty()) return;
  std::vector<std::string> lines;
  for (const auto& c : kept) lines.push_back(value_line({c.position, c.intensity, c.background}));
  if (!write_result("peak.aps", pattern, format_name, "! peak_position   peak_intensity   background", lines,
                    " Problem opening the 'peak.aps' file: please check the file properties. ",
                    " Problem writing in the 'peak.aps' file: please check file properties ! "))
    return;
  result.num_points = static_cast<int>(kept.size());
  for (const auto& c : kept) {
    result.position.push_back(c.position);
    result.intensity.push_back(c.intensity);
    result.background.push_back(c.background);
  }
}

namespace {

using K = kit::FieldKind;

// Dialog 148 (peaks) or 149 (background); false on any exit but OK.
bool ask_search(bool peaks) {
  SearchPoints& sp = search_points();
  const int id = peaks ? dialog_peak_search : dialog_background_search;
  kit::WDialogLoad(id);
  if (peaks) {
    kit::WDialogPutReal(1356, sp.peak_threshold);
    kit::WDialogPutReal(1357, sp.shoulder_threshold);
    // Types 1 to 4 map to buttons 1020 to 1023; any other value shows single peaks.
    kit::WDialogPutRadioButton(sp.peak_type >= 1 && sp.peak_type <= 4 ? 1019 + sp.peak_type : 1020);
  }
  kit::WDialogPutReal(1358, sp.bkg_threshold);
  kit::WDialogPutInteger(1359, sp.iterations);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  // Values are read back only after OK, so Cancel leaves the shared thresholds as they were.
  if (ok) {
    if (peaks) {
      kit::WDialogGetReal(1356, sp.peak_threshold);
      kit::WDialogGetReal(1357, sp.shoulder_threshold);
      kit::WDialogGetRadioButton(1020, sp.peak_type);
    }
    kit::WDialogGetReal(1358, sp.bkg_threshold);
    kit::WDialogGetInteger(1359, sp.iterations);
  }
  kit::WDialogUnload(id);
  return ok;
}

// Runs the search on profile 1 over the view; false with the message.
bool run_search(std::string_view mode, SEARCH_RESULT_TYPE& r, int& status, std::string& message) {
  // status stays -1 on every early exit; the calling command sets 0 after it has stored the
  // points.
  status = -1;
  message.clear();
  if (store().num_profiles < 1) {
    message = no_peak_message;
    return false;
  }
  if (!ask_search(mode != "background")) {
    message = "Cancelled";
    return false;
  }
  if (mode == " ") lists().radiation_choice = search_points().peak_type;
  const PlotState& p = plot();
  automatic_search(store().pattern(1), p.Xwin_Min, p.Xwin_Max, mode, r, store().info(1).file_format.trimmed());
  if (search_points().search_error) {
    message = search_points().search_message;
    return false;
  }
  // The commands copy the points into the shared lists without a check of their own, so the limit
  // is applied here. The result file has been written by then.
  if (r.num_points > MAX_POINT_LIST) {
    message = mode == "background" ? "Max num. points for background" : "Maximum number of peaks reached!";
    return false;
  }
  return true;
}

// The peaks found become the plot's peaks: the marks of the picked peaks
// and the peak list that the plot draws and the peak files write.
void set_peaks(const std::vector<Candidate>& peaks) {
  PeakLists& l = lists();
  const int n = static_cast<int>(peaks.size());
  // Entries past n keep old contents; the counts set after the loop put them out of use. n must
  // not exceed MAX_POINT_LIST, which run_search ensures.
  for (int i = 0; i < n; ++i) {
    const auto& c = peaks[static_cast<std::size_t>(i)];
    l.Peak_Marks[static_cast<std::size_t>(i)] = {c.position, c.intensity, c.background};
    l.peak_list.x[static_cast<std::size_t>(i)] = c.position;
    l.peak_list.y[static_cast<std::size_t>(i)] = c.intensity;
    l.peak_list.w[static_cast<std::size_t>(i)] = 0.0f;
  }
  l.Picked_Peaks.count = n;
  l.peak_list.np = n;
  l.Peaks_Auto_Found = true;
}

}  // namespace

void Auto_Peak_Detection(int& status, std::string& message) {
  SEARCH_RESULT_TYPE r;
  if (!run_search(" ", r, status, message)) return;
  const float step = store().pattern(1).Step;
  std::vector<Candidate> kept;
  float last = 0.0f;
  for (int i = 0; i < r.num_points; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Keeps a peak only if it lies more than three steps from the last one kept. With a step of
    // 0.02, peaks at 20.00, 20.05 and 20.07 leave 20.00 and 20.07. The file peak.aps holds the
    // list before this thinning.
    if (std::fabs(r.position[k] - last) > 3.0f * step) {
      kept.push_back({r.position[k], r.intensity[k], r.background[k]});
      last = r.position[k];
    }
  }
  set_peaks(kept);
  status = 0;
}

void Auto_Satellite_Detection(int& status, std::string& message) {
  SEARCH_RESULT_TYPE r;
  if (!run_search("satellites", r, status, message)) return;
  std::vector<Candidate> all;
  for (int i = 0; i < r.num_points; ++i) {
    const auto k = static_cast<std::size_t>(i);
    all.push_back({r.position[k], r.intensity[k], r.background[k]});
  }
  // Satellites may lie close together and go in without the spacing test of the peak command.
  set_peaks(all);
  status = 0;
}

void Auto_Background_Detection(int& status, std::string& message) {
  SEARCH_RESULT_TYPE r;
  if (!run_search("background", r, status, message)) return;
  PKB_TYPE& b = lists().Background_Points;
  for (int i = 0; i < r.num_points; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // In background mode the result's intensity is the background height, averaged over three data
    // points.
    b.x[k] = r.position[k], b.y[k] = r.intensity[k], b.w[k] = 0.0f;
  }
  b.np = r.num_points;
  status = 0;
}

// The field numbers must agree with those that ask_search puts and gets; both dialogs share the
// iteration field, limited to 0..100.
void register_search_dialogs() {
  kit::DialogResource pk{dialog_peak_search, "Peaks detection condition", 0, 0, {}};
  kit::Field it = field(1359, K::Spin, ": Iterations");
  it.min = 0;
  it.max = 100;
  pk.fields = {field(1356, K::Real, ": peak_threshold"),
               field(1357, K::Real, ": shoulder_threshold"),
               field(1358, K::Real, ": bkg_threshold"),
               it,
               field(1001, K::Group, "Peak type"),
               field(1020, K::Radio, "Single peaks", 1020),
               field(1021, K::Radio, "doublets: (Cu-Ka)", 1020),
               field(1022, K::Radio, "doublets: (Mo-Ka)", 1020),
               field(1023, K::Radio, "doublets: (Co-Ka)", 1020),
               field(1, K::PushButton, "OK"),
               field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(pk);
  kit::DialogResource bg{dialog_background_search, "Background detect condition", 0, 0, {}};
  bg.fields = {field(1358, K::Real, ": bkg_threshold"), it, field(1, K::PushButton, "OK"),
               field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(bg);
}

}  // namespace vireo2006
