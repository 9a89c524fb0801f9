// The integrated intensity between two picked limits above a straight
// background, the crystallinity rate of a polymer from picked background
// points, and the least-squares line of a microstructure plot.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/scans.h"
#include "realwin_draw.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "brtl_units.h"

namespace vireo::calculations {

using namespace detail;
namespace fmt = brtl::fmt;
namespace pl = vireo::plotting;

namespace {

// The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in order;
// with no pattern loaded the result is still 1, so callers index the first slot.
int integration_pattern() { return std::clamp(pl::current_pattern, 1, std::max(vp::nb_patterns, 1)); }

// Reads the readers' own pattern number, not plotting's. An out-of-range number falls back to 1
// rather than to the nearest pattern: with 3 patterns, 5 gives 1 here but 3 in
// integration_pattern.
int current() {
  const int p = readers::current_pattern;
  return p >= 1 && p <= vp::nb_patterns ? p : 1;
}

void show(int window, const std::string& text) {
  realwin::write_scroll_line(window, text);
  log(text);
}

// The area between the curve and the background line, over the plot.
void fill_area(int c, int i1, int i2, float l1, float slope) {
  // The outline runs along the data from i1 to i2, then back along the straight background from i2
  // to i1. Running the second loop forwards would make the polygon cross itself.
  std::vector<float> px, py;
  auto put = [&](float xv, float yv) {
    float a = 0, b = 0;
    pl::get_coord_pixel("X", xv, a);
    pl::get_coord_pixel("Y", yv, b);
    px.push_back(a), py.push_back(b);
  };
  for (int i = i1; i <= i2; ++i) put(x(i, c), y(i, c));
  for (int i = i2; i >= i1; --i) put(x(i, c), l1 + slope * (x(i, c) - x(i1, c)));
  realwin::restart_autopaint();
  realwin::new_pen(0xFF);
  realwin::new_brush(0xFF);
  realwin::draw_polygon(px, py);
  realwin::end_autopaint();
}

}  // namespace

// The limits are 1-based point numbers in either order; the swap changes the caller's variables.
// The hook set in register_calculation_hooks passes its own copies, so plotting's numbers stay as
// they were.
void calcul_integration(int& i1, int& i2) {
  // The slot just after the last pattern holds the picked limits as its points 1 and 2, whose
  // ordinates give the background heights. With fewer than two points there, the function returns
  // silently.
  const int c = integration_pattern(), limits = vp::nb_patterns + 1;
  if (i2 < i1) std::swap(i1, i2);
  const float x1 = x(i1, c), x2 = x(i2, c);
  const char* title = "Vireo message:";
  if (vp::nombre_de_points[limits - 1] < 2) return;
  // Limits at the same abscissa leave no interval to integrate.
  if (!(x2 > x1)) {
    box(" ! Integration limits at the same position: nothing to integrate !", title);
    log(" => ! Integration limits at the same position: nothing to integrate !");
    return;
  }
  const float l1 = y(1, limits), l2 = y(2, limits);
  // The check above guarantees x2 > x1, so this cannot divide by zero. With l1 = 10 at x1 = 30 and
  // l2 = 20 at x2 = 32 the slope is 5, and bg(31) gives 15.
  const float slope = (l2 - l1) / (x2 - x1);
  auto bg = [&](float t) { return l1 + slope * (t - x1); };
  float total = 0, positive = 0, negative = 0, sigma = 0;
  // Standard deviations of the current pattern when each pattern keeps
  // its own, else of the readers' column 1.
  const int sc = sigma_columns() ? c : 1;
  const float v1 = s(i1, sc) * s(i1, sc), v2 = s(i2, sc) * s(i2, sc);
  const float sx1 = x(i1, sc), sx2 = x(i2, sc);
  // The background's variance is interpolated linearly between the variances at the two limits: 4
  // and 16 give 10 halfway. Should the abscissas in column sc coincide, v1 is used throughout,
  // which avoids a zero divisor.
  auto variance = [&](float t) { return sx2 != sx1 ? v1 + (v2 - v1) * (t - sx1) / (sx2 - sx1) : v1; };
  // Trapezoidal rule on data minus background, starting at i1 + 1 because a strip needs its left
  // neighbour. For h = 0.1, intensities 100 and 120 and background 10 and 12, the strip is 0.1 *
  // (110 - 11) = 9.9. A strip goes whole into the positive or negative sum by its net sign, even
  // if the curve crosses the background inside it.
  for (int i = i1 + 1; i <= i2; ++i) {
    const float h = x(i, c) - x(i - 1, c);
    const float p = h * ((y(i - 1, c) + y(i, c)) / 2.0f - (bg(x(i - 1, c)) + bg(x(i, c))) / 2.0f);
    total += p;
    (p >= 0 ? positive : negative) += p;
    // A strip's deviation is h/2 times the root of four variances, two from the data and two from
    // the background. With h = 0.2 and four variances of 100 it is 0.1 * 20 = 2.
    if (pik_format)
      sigma += (h / 2.0f) * std::sqrt(s(i - 1, sc) * s(i - 1, sc) + s(i, sc) * s(i, sc) +
                                      variance(x(i - 1, sc)) + variance(x(i, sc)));
  }
  // ymax starts from the first intensity rather than 0, so a range of purely negative values still
  // finds its maximum. It is taken from the raw data, background included, while the centroid sums
  // use net intensities.
  float num = 0, den = 0, ymax = y(i1, c);
  for (int i = i1; i <= i2; ++i) {
    num += (y(i, c) - bg(x(i, c))) * x(i, c);
    den += y(i, c) - bg(x(i, c));
    ymax = std::max(ymax, y(i, c));
  }
  // No net signal or a zero maximum leave these undefined (said so; 0 in
  // the results file).
  const bool has_centroid = den != 0.0f, has_breadth = ymax != 0.0f;
  // The centroid weights points by net intensity, not by step width: net values 1, 2, 1 at 10, 11,
  // 12 give 44 / 4 = 11.
  const float centroid = has_centroid ? num / den : 0.0f;
  const float breadth = has_breadth ? total / ymax : 0.0f;
  fill_area(c, i1, i2, l1, slope);

  // The previous results window is closed first, so repeated integrations do not pile up windows.
  pl::close_window(integration_window);
  integration_window = realwin::create_text_window(std::string(brtl::trim(vp::data_file[c - 1].name)), 0.6f, 0.05f,
                                                   0.35f, 0.3f);
  const int w = integration_window;
  auto value = [](const char* label, float v, const char* f) { return fmt::format_line(f, {label, v}); };
  show(w, " ");
  show(w, " INTEGRATION:");
  show(w, " ");
  show(w, value("   . low limit            = ", x1, "(a,f12.4)"));
  show(w, value("   . up limit             = ", x2, "(a,f12.4)"));
  show(w, value("   . left background      = ", y(i1, c), "(a,f12.4)"));
  show(w, value("   . right background     = ", y(i2, c), "(a,f12.4)"));
  show(w, value("   . integrated intensity = ", total, "(a,f12.2)"));
  if (pik_format) show(w, value("                        +/-", sigma, "(a,f12.2)"));
  show(w, value("   . positive part        = ", positive, "(a,f12.2)"));
  show(w, value("   . negative part        = ", negative, "(a,f12.2)"));
  show(w, " ");
  show(w, has_centroid ? value("   . Centroid position    = ", centroid, "(a,f12.2)")
                       : std::string("   . Centroid position    = undefined (no net signal)"));
  show(w, " ");
  show(w, value("   . Max. of intensity    = ", ymax, "(a,f12.2)"));
  show(w, " ");
  show(w, has_breadth ? value("   . Estimated integral breath = ", breadth, "(a,f8.4)")
                      : std::string("   . Estimated integral breath = undefined (maximum 0)"));
  // Append mode adds one row per integration and keeps the earlier ones.
  if (integration_results_open) {
    brtl::units::OutputFile out(integration_results_file, std::ios::app);
    out.mark_listing();  // a table of results
    out << fmt::format_line("(5f10.2,3f15.2)", {x1, x2, centroid, y(i1, c), y(i2, c), total, positive, negative})
        << '\n';
  }
}

void crystallinity_procedure() {
  // The flag is raised before picking starts and stays up until crystallinity_rate lowers it at
  // its end.
  pl::crystallinity_on = true;
  start_background_picking();
}

void crystallinity_rate() {
  const auto& bx = pl::background_X;
  const auto& by = pl::background_Y;
  // Taking the shorter length keeps the indexing below inside both lists.
  const int nb = static_cast<int>(std::min(bx.size(), by.size()));
  float bg_sum = 0, data_sum = 0;
  if (nb >= 2 && vp::nb_patterns >= 1)
    for (int i = 1; i <= vp::nombre_de_points[0]; ++i) {
      const float t = x(i, 1);
      // The first and last picked points are taken as the ends of the range, so the picked
      // abscissas must be in ascending order.
      if (t < bx[0] || t > bx[nb - 1]) continue;
      for (int k = 0; k + 1 < nb; ++k)
        if (bx[k] < t && t < bx[k + 1]) {
          // Background interpolated inside the enclosing segment: points (20, 100) and (30, 200)
          // give 150 at t = 25. Both sums grow together, so they cover the same data points; the
          // strict comparisons leave out a data point lying exactly on a picked abscissa.
          bg_sum += by[k] + (by[k + 1] - by[k]) * (t - bx[k]) / (bx[k + 1] - bx[k]);
          data_sum += y(i, 1);
          break;
        }
    }
  std::string text;
  // The rate is a fraction from plain sums over points: background 300 against data 1000 gives
  // 0.70. A zero data sum is also what remains when fewer than two points were picked or no
  // pattern is loaded.
  if (data_sum != 0.0f)
    text = fmt::format_line("(a,f6.2)", {" > Estimated crystallinity rate of polymer: ", 1.0f - bg_sum / data_sum});
  else
    text = " > Estimated crystallinity rate of polymer: not calculated (no data between the background points) !";
  box(text, "Vireo message:");
  log(text);
  if (pl::bg_points_window > 0 && realwin::window_exists(pl::bg_points_window)) {
    realwin::write_scroll_line(pl::bg_points_window, " ");
    realwin::write_scroll_line(pl::bg_points_window, text);
  }
  pl::crystallinity_on = false;
  pl::dessin();
}

// Unweighted least squares over the selected points. Both vectors must hold at least n values. On
// false the three outputs are 0, because they are cleared first and set after the last check.
bool line_fit(const std::vector<float>& xs, const std::vector<float>& ys, int n, float& intercept, float& slope,
              float& chi2) {
  intercept = slope = chi2 = 0;
  // Points beyond the end of fit_point count as selected, so an empty list fits everything.
  auto used = [&](int i) { return i < static_cast<int>(fit_point.size()) ? fit_point[i] != 0 : true; };
  double S = 0, Sx = 0, Sy = 0;
  for (int i = 0; i < n; ++i)
    if (used(i)) S += 1, Sx += xs[i], Sy += ys[i];
  if (S == 0) return false;
  const double xm = Sx / S;
  double st2 = 0, b = 0;
  for (int i = 0; i < n; ++i)
    if (used(i)) {
      // Centring on the mean makes the t values sum to zero, so the slope is sum(t*y) / sum(t*t).
      // For (0,1), (1,3), (2,5): xm = 1, st2 = 2, b = 4, slope 2, intercept (9 - 3 * 2) / 3 = 1.
      const double t = xs[i] - xm;
      st2 += t * t, b += t * ys[i];
    }
  // All points at one abscissa: no slope can be had.
  if (st2 == 0) return false;
  slope = static_cast<float>(b / st2);
  intercept = static_cast<float>((Sy - Sx * slope) / S);
  for (int i = 0; i < n; ++i)
    if (used(i)) {
      // chi2 is the plain sum of squared residuals, neither weighted nor divided by the number of
      // points.
      const float r = ys[i] - intercept - slope * xs[i];
      chi2 += r * r;
    }
  return true;
}

void affichage_info_linear_fit(float intercept, float slope, float chi2) {
  // A window that is still open is reused, so successive fits are listed one below the other.
  if (linear_fit_window <= 0 || !realwin::window_exists(linear_fit_window))
    linear_fit_window = realwin::create_text_window(" ", 0.2f, 0.0f, 0.6f, 0.3f);
  const int w = linear_fit_window;
  const int c = current();
  for (const char* l : {" ", " Microstructural data: linear fit", " --------------------------------", " "}) show(w, l);
  show(w, "    Data file: " + std::string(brtl::trim(vp::data_file[c - 1].name)));
  show(w, " ");
  show(w, "      y = a.x + b");
  show(w, " ");
  show(w, fmt::format_line("(a,f10.5)", {"      a = ", slope}));
  show(w, fmt::format_line("(a,f10.5)", {"      b = ", intercept}));
  show(w, " ");
  show(w, fmt::format_line("(a,f10.6)", {"   Chi2 = ", chi2}));
  show(w, " ");
  if (ass_plot) {
    show(w, "    Apparent size and apparent strains are calculated from the Halder-Wagner approximation:");
    show(w, "    beta_f_star**2 = beta_f_star/app_size + 0.25*(app_strain*d_star)**2");
    show(w, " ");
    // The threshold keeps zero and negative slopes out of the division; a slope of 0.5 gives
    // 2000.00. The intercept has the same limit ahead of its square root: it equals 0.25 *
    // strain**2, hence 2.sqrt(b), so 4 gives 4.
    show(w, slope >= 1e-6f ? fmt::format_line("(a,f8.2)", {" ===> Apparent size (A) = 1000./a   : ", 1000.0f / slope})
                           : std::string(" ===> Apparent size is not calculated: no size broadening"));
    show(w, intercept >= 1e-6f ? fmt::format_line("(a,f8.2,a)", {" ===> Apparent strain   = 2.sqrt(b) : ",
                                                                 2.0f * std::sqrt(intercept), " E-04"})
                               : std::string(" ===> Apparent strain   = 2.sqrt(b) : not calculated !"));
    show(w, " ");
  }
}

void linear_fit() {
  if (vp::nb_patterns == 0) return;
  // Must be set before affichage_info_linear_fit, which reads it to decide whether to print size
  // and strain.
  ass_plot = readers::microstructure::ss_kind;
  const int c = current(), n = vp::nombre_de_points[c - 1];
  if (fit_all_points_dialog_box())
    fit_point.assign(static_cast<std::size_t>(n), 1);
  else
    fit_points_dialog_box();
  std::vector<float> xx(static_cast<std::size_t>(n)), yy(xx.size());
  for (int i = 1; i <= n; ++i) xx[i - 1] = x(i, c), yy[i - 1] = y(i, c);
  float intercept = 0, slope = 0, chi2 = 0;
  if (!line_fit(xx, yy, n, intercept, slope, chi2)) {
    box(" ! Linear fit: at least two points at different X must be selected !", "Vireo message:");
    log(" => ! Linear fit: at least two points at different X must be selected !");
    return;
  }
  affichage_info_linear_fit(intercept, slope, chi2);
  // The values have already been displayed, so a lack of room loses just the plotted line.
  if (!room_for_result("Vireo message:")) return;
  const int R = result_slot();
  std::vector<float> lx(xx);
  // Abscissa 0 is added so the drawn line reaches the ordinate axis, where its intercept can be
  // read. This is why the result has n + 1 points.
  lx.push_back(0.0f);
  std::vector<int> order(lx.size());
  BRTL_Math_General::sort_r(lx, static_cast<int>(lx.size()), order);
  for (std::size_t k = 0; k < lx.size(); ++k) {
    // order holds 1-based positions, hence the - 1. Taking the abscissas in sorted order keeps the
    // line from doubling back when the data are unsorted.
    const float t = lx[static_cast<std::size_t>(order[k] - 1)];
    x(static_cast<int>(k) + 1, R) = t;
    y(static_cast<int>(k) + 1, R) = intercept + slope * t;
  }
  set_result(n + 1, "linear fit");
  vp::PlotStyle& st = vp::pattern[R - 1];
  st.color = 0xFF, st.marker = vp::set_pattern[3].marker, st.size = 0.0f, st.style = 1;
  // The pen width is copied before the data pattern's style is replaced by its MIC_pattern entry
  // below.
  st.pen_width = vp::pattern[c - 1].pen_width;
  vp::trace_pattern[R - 1] = true;
  linear_fit_shown = true;
  vp::pattern[c - 1] = vp::MIC_pattern[c - 1];
  // The drawing range is widened to the result slot, otherwise the new line could fall outside it.
  pl::pat_first = 1, pl::pat_last = R, pl::pat_step = 1;
  realwin::restart_autopaint();
  pl::trace_des_points();
  realwin::end_autopaint();
}

void register_calculation_hooks() {
  // Plotting reaches these calculations through callbacks, so this has to run before it can call
  // them.
  pl::calcul_integration = [](int a, int b) { calcul_integration(a, b); };
  pl::crystallinity_rate = [] { crystallinity_rate(); };
}

}  // namespace vireo::calculations
