// Pattern utilities: peak width, averaging, background estimation,
// noisy-point correction, backgrounds from points and polynomials.
#include "BRTL_Diffraction_Patterns_utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Math_General_spline.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_error.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {

void fail(std::string_view text) { brtl::set_error(err_diffpatt, err_diffpatt_mess, text); }

// Points 1..Npts that the arrays really hold.
int points(const DIFFRACTION_PATTERN_TYPE& p) {
  // Takes the shortest of Npts, X and Y, and never less than 0, so loops bounded by it can index
  // both arrays even when Npts disagrees with them.
  return std::max(0, std::min<int>(p.Npts, static_cast<int>(std::min(p.X.size(), p.Y.size()))));
}

}  // namespace

// Walks outward from the point at x0 to the first point below half height on either side, then
// places each crossing by linear interpolation. Failure returns -1 with the error pair set.
float Measure_Peak_FWHM(const DIFFRACTION_PATTERN_TYPE& pattern, float x0, float y_peak, float y_back,
                        std::optional<float> half_range) {
  init_err_diffpatt();
  const int np = points(pattern);
  if (np < 2) {
    fail("The index for X(i1) <= x < X(i1+1) was zero!");
    return -1.0f;
  }
  const auto& X = pattern.X;
  const auto& Y = pattern.Y;
  // Half height is measured from the background: a peak of 1100 on a background of 100 gives 600,
  // not 550.
  const float h = (y_peak - y_back) * 0.5f + y_back;
  const float d = X[1] - X[0];
  // The search range becomes a number of points through the first step of the pattern, so it is
  // exact only for even steps: 0.5 at a step of 0.02 is 25 points to each side.
  const int c = std::max(0, brtl::nint(half_range.value_or(0.5f) / d));
  const int p = BRTL_Math_General::locate_r(X, np, x0);
  if (p < 1 || p > np) {
    fail("The index for X(i1) <= x < X(i1+1) was zero!");
    return -1.0f;
  }
  // 1-based access.
  auto x = [&](int i) { return X[i - 1]; };
  auto y = [&](int i) { return Y[i - 1]; };
  int i = p - 1;
  for (int k = p; k >= std::max(1, p - c); --k) {
    if (y(k) < h) {
      i = k;
      break;
    }
  }
  int j = p;
  // Limiting c to np first keeps p + c from overflowing when the range is very wide.
  for (int k = p; k <= std::min(np, p + static_cast<int>(std::min<long>(c, np))); ++k) {
    if (y(k) < h) {
      j = k;
      break;
    }
  }
  // A crossing that needs a point outside the pattern cannot be measured.
  if (i < 1 || i + 1 > np || j < 2 || j > np) {
    fail(" The half-height crossing of the peak lies beyond the end of the pattern");
    return -1.0f;
  }
  // With (10.00, 400) and (10.02, 800) around h = 600 the crossing is at 10.01. Once the walk has
  // passed a point, y(i) < h <= y(i + 1), so the divisor is not zero.
  const float xl = x(i) + (x(i + 1) - x(i)) * (h - y(i)) / (y(i + 1) - y(i));
  const float xr = x(j - 1) + (x(j) - x(j - 1)) * (h - y(j - 1)) / (y(j) - y(j - 1));
  return xr - xl;
}

// Lays a grid from the smallest X_Min to the largest X_Max with the smallest Step, interpolates
// each selected pattern on it by cubic spline, scales the values to a common maximum and averages
// them.
void Average_Patterns_On_Grid(std::span<const DIFFRACTION_PATTERN_TYPE> patterns, int n,
                              std::span<const bool> selected, DIFFRACTION_PATTERN_TYPE& new_pattern,
                              std::optional<float> y_ref) {
  init_err_diffpatt();
  // The result is emptied before the inputs are read, so it must not be one of the patterns being
  // averaged. A failure later on leaves it empty.
  new_pattern = DIFFRACTION_PATTERN_TYPE{};
  n = std::max(0, std::min({n, static_cast<int>(patterns.size()), static_cast<int>(selected.size())}));
  float xmin = std::numeric_limits<float>::max(), xmax = -std::numeric_limits<float>::max();
  float step = std::numeric_limits<float>::max(), ymax = -std::numeric_limits<float>::max();
  int npmax = 0;
  bool any = false;
  for (int j = 0; j < n; ++j) {
    if (!selected[j]) continue;
    const auto& p = patterns[j];
    any = true;
    xmin = std::min(xmin, p.X_Min);
    xmax = std::max(xmax, p.X_Max);
    npmax = std::max<int>(npmax, points(p));
    step = std::min(step, p.Step);
    ymax = std::max(ymax, p.Y_Max);
  }
  if (!any || npmax < 1) {
    fail("Number of Points in the new Pattern was zero!");
    return;
  }
  if (std::fabs(step) <= 0.00001f) {
    fail("Step size in the new Pattern was close to zero!");
    return;
  }
  // The spline derivatives depend on the pattern alone, so they are computed once here and used
  // for every grid point.
  std::vector<std::vector<float>> d2(n);
  for (int j = 0; j < n; ++j) {
    if (!selected[j]) continue;
    const int np = points(patterns[j]);
    d2[j].assign(std::max(np, 1), 0.0f);
    if (np >= 2) BRTL_Math_General::second_derivative(patterns[j].X, patterns[j].Y, np, d2[j]);
  }
  const double span_pts = std::round(static_cast<double>(xmax - xmin) / step) + 1.0;
  // The count is kept as a double until it has been checked, since the cast to int32 would be
  // undefined for a value out of range. The negated comparison also turns away NaN. A span from 10
  // to 100 with step 0.02 gives 4501 points.
  if (!(span_pts >= 1.0) || span_pts > max_pattern_points) {
    fail(" Attempt to allocate Diffraction_Pattern with too many points");
    return;
  }
  DIFFRACTION_PATTERN_TYPE out;
  Allocate_Diffraction_Pattern(out, static_cast<std::int32_t>(span_pts));
  if (err_diffpatt) return;
  const float ref = y_ref.value_or(ymax);
  for (int m = 1; m <= out.Npts; ++m) {
    // Computed from the index instead of adding step repeatedly, so rounding errors do not pile up
    // along the grid.
    const float x = xmin + (m - 1) * step;
    out.X[m - 1] = x;
    float sy = 0.0f, ss = 0.0f;
    int count = 0;
    for (int j = 0; j < n; ++j) {
      if (!selected[j]) continue;
      const auto& p = patterns[j];
      const int np = points(p);
      if (np < 2) continue;
      const int k = BRTL_Math_General::locate_r(p.X, np, x);
      // Index 0 means the pattern has no interval for this x; it then stays out of both the sum
      // and the divisor.
      if (k == 0) continue;
      ++count;
      float v = 0.0f;
      BRTL_Math_General::splint(p.X, p.Y, d2[j], np, x, v);
      // Y_Max comes from the record, so it must be up to date for each input. With ref 1000, a
      // pattern whose maximum is 500 is doubled.
      sy += ref / p.Y_Max * v;
      if (static_cast<int>(p.Sigma.size()) >= k) ss += p.Sigma[k - 1];
    }
    if (count == 0) {
      // A grid point no pattern reaches gets count 0 with Sigma 1; Contributions 0 tells it from a
      // measured zero.
      out.Y[m - 1] = 0.0f;
      out.Sigma[m - 1] = 1.0f;
      out.Contributions[m - 1] = 0;
    } else {
      out.Y[m - 1] = sy / count;
      // The variance of a mean is the sum of the variances over count squared: 100 and 140 from
      // two patterns give 240 / 4 = 60.
      out.Sigma[m - 1] = std::fabs(ss) / static_cast<float>(count * count);
      out.Contributions[m - 1] = count;
    }
  }
  out.Monitor = ref;
  out.X_Min = xmin;
  out.X_Max = xmax;
  out.Step = step;
  set_y_limits(out);
  new_pattern = std::move(out);
}

// Smooths the counts repeatedly and lets no point rise above its observed count, so peaks wear
// down to the level around them. More passes or a wider window flatten broader peaks. Points
// outside the range get background 0.
void Estimate_Background(DIFFRACTION_PATTERN_TYPE& pattern, int n_iter, int half_width, std::optional<float> x_low,
                         std::optional<float> x_high) {
  init_err_diffpatt();
  const int np = points(pattern);
  if (np < 1) {
    fail("No Pattern points are defined");
    return;
  }
  if (half_width < 1) {
    fail(" The half-width of the averaging window must be at least one point");
    return;
  }
  const auto& X = pattern.X;
  const auto& Y = pattern.Y;
  const float xl = x_low.value_or(pattern.X_Min), xh = x_high.value_or(pattern.X_Max);
  int t = 0;
  for (int i = 0; i < np; ++i)
    if (X[i] >= xl && X[i] <= xh) ++t;
  if (t < 1) {
    fail("No background points was determined into the range");
    return;
  }
  int i1 = 1, i2 = np;
  // The clamp turns an index of 0, for a limit before the first point, into a usable 1-based
  // index.
  if (std::fabs(xl - pattern.X_Min) > 0.0001f) i1 = std::clamp(BRTL_Math_General::locate_r(X, np, xl), 1, np);
  if (std::fabs(xh - pattern.X_Max) > 0.0001f) i2 = std::clamp(BRTL_Math_General::locate_r(X, np, xh), 1, np);
  if (i1 == i2) {
    fail("Lower and Upper index for Xmin and Xmax are the same");
    return;
  }
  const int imin = std::min(i1, i2), imax = std::max(i1, i2);
  // t sizes the work arrays while imin and imax steer what is copied into them, so the two must
  // describe the same points.
  if (imax - imin + 1 != t) {
    fail("Error in total numbers of points into the defined range");
    return;
  }
  const int N = half_width;
  // 1-based work arrays of t + 2N elements.
  std::vector<float> A(t + 2 * N + 1), B(t + 2 * N + 1);
  // N copies of the first and the last count pad the ends, so the window of every point is
  // complete.
  for (int l = 1; l <= N; ++l) A[l] = Y[imin - 1];
  for (int l = 1; l <= t; ++l) A[N + l] = Y[imin + l - 2];
  for (int l = N + t + 1; l <= t + 2 * N; ++l) A[l] = Y[imax - 1];
  double sum = 0.0;
  float ymin = Y[imin - 1];
  for (int i = imin; i <= imax; ++i) {
    sum += Y[i - 1];
    ymin = std::min(ymin, Y[i - 1]);
  }
  const float mean = static_cast<float>(sum / t);
  // Peaks are cut to this level before the first pass. With mean 120 and minimum 100 it is 120 + 2
  // * 20 = 160.
  const float level = mean + 2.0f * (mean - ymin);
  for (int l = 1; l <= t + 2 * N; ++l) A[l] = std::min(A[l], level);
  for (int it = 0; it < n_iter; ++it) {
    std::fill(B.begin(), B.end(), 0.0f);
    for (int l = 1; l <= t; ++l) {
      float s = 0.0f;
      // The window runs over 2N + 1 elements centred on N + l, and its centre is left out, hence
      // the divisor 2N. With N = 1, a count of 300 between 100 and 110 becomes 105. Reading A and
      // writing B keeps the result independent of the order of the points.
      for (int q = l; q <= l + 2 * N; ++q)
        if (q != N + l) s += A[q];
      B[N + l] = std::min(s / (2.0f * N), Y[imin + l - 2]);
    }
    // The padding must follow the new edge values, or the next pass would average in the old ones.
    for (int l = 1; l <= N; ++l) B[l] = B[N + 1];
    for (int l = N + t + 1; l <= t + 2 * N; ++l) B[l] = B[N + t];
    // After the swap A holds the latest pass, which is what gets stored; with n_iter 0 that is the
    // cut pattern itself.
    std::swap(A, B);
  }
  pattern.Background.assign(std::max<std::size_t>(pattern.Background.size(), np), 0.0f);
  std::fill(pattern.Background.begin(), pattern.Background.end(), 0.0f);
  for (int l = 1; l <= t; ++l) pattern.Background[imin + l - 2] = A[N + l];
}

// Replaces isolated spikes by the mean of their two neighbours and counts them in n_noisy, with an
// optional report of each one. Only Y is changed; Sigma, Y_Min and Y_Max keep their values.
void Correct_Noisy_Points(DIFFRACTION_PATTERN_TYPE& pattern, int& n_noisy, const std::string* report_file) {
  init_err_diffpatt();
  n_noisy = 0;
  const int np = points(pattern);
  if (np < 1) {
    fail("No Pattern points are defined");
    return;
  }
  namespace U = brtl::units;
  int lun = -1;
  if (report_file) {
    BRTL_String_Utilities::get_logunit(lun);
    // The report is opened before any count is touched, so a failure here leaves the pattern as it
    // was.
    if (lun < 0 || U::open(lun, *report_file, {.status = U::Status::Replace, .action = U::Action::Write, .listing = true}) !=
                       U::io_ok) {
      fail(" Error opening the file: " + *report_file);
      return;
    }
    std::vector<std::string> head = {" => Analysis of Noisy points of Pattern " + std::string(pattern.Title.str()),
                                     "",
                                     "",
                                     " => A Noisy point means the following:",
                                     "",
                                     "        NoMono .and. Iosci = .true. ",
                                     "",
                                     " where:",
                                     "",
                                     "     ci2 : counts at          left-left position",
                                     "     ci1 : counts at               left position",
                                     "     cc  : counts at            current position",
                                     "     cd1 : counts at              right position",
                                     "     cd2 : counts at              right position",
                                     "     sc  : 8.0*sqrt((ci1+ci2+cd1+cd2)/4.0)",
                                     "     dif1: cc -2.0*ci1+ci2",
                                     "     dif2: cc -2.0*cd1+cd2",
                                     "    Iosci: .not.(dif1 < sc .or. dif2 < sc)",
                                     "   NoMono: Non monotonic ci2,ci1,cc,cd1,cd2",
                                     "  cc(new): 0.5*(ci1+cd1)",
                                     ""};
    U::write_lines(lun, head);
  }
  // Corrections go into this copy and are seen by the points after them, so a spike already
  // removed does not weigh on the test of its right-hand neighbours.
  std::vector<float> W(pattern.Y.begin(), pattern.Y.begin() + np);
  auto i6 = [](float v) { return brtl::fmt::edit_i(brtl::nint(v), 6); };
  // Two points are needed on each side, so the first two and last two are never tested, and a
  // pattern of fewer than five points is left alone.
  for (int j = 3; j <= np - 2; ++j) {
    const float ci2 = W[j - 3], ci1 = W[j - 2], cc = W[j - 1], cd1 = W[j], cd2 = W[j + 1];
    if (ci2 <= 0 || ci1 <= 0 || cc <= 0 || cd1 <= 0 || cd2 <= 0) continue;
    const bool up = ci2 < ci1 && ci1 < cc && cc < cd1 && cd1 < cd2;
    const bool down = ci2 > ci1 && ci1 > cc && cc > cd1 && cd1 > cd2;
    // Five counts that rise or fall steadily are the flank of a peak, however steep, and are kept.
    if (up || down) continue;
    const float sc = 8.0f * std::sqrt((ci1 + ci2 + cd1 + cd2) / 4.0f);
    const float dif1 = cc - 2.0f * ci1 + ci2;
    const float dif2 = cc - 2.0f * cd1 + cd2;
    // The point must stand out from the straight lines through the pairs on both sides. With all
    // four neighbours at 100, sc is 80 and both differences are cc - 100, so a count of 180 or
    // more is replaced by 100.
    if (dif1 < sc || dif2 < sc) continue;
    const float nv = 0.5f * (ci1 + cd1);
    if (lun >= 0) {
      U::write_line(lun, "   Counts-left: " + i6(ci2) + i6(ci1) + " Counts: " + i6(cc) + " (" + i6(nv) + ")" +
                             " Counts-right: " + i6(cd1) + i6(cd2));
    }
    W[j - 1] = nv;
    ++n_noisy;
  }
  if (lun >= 0) {
    U::write_line(lun, "");
    if (n_noisy == 0) {
      U::write_line(lun, " => No noisy points were found for this Pattern!");
    } else if (n_noisy == 1) {
      U::write_line(lun, " => Only one noisy point was found for this Pattern!");
    } else {
      U::write_line(lun, " => A " + brtl::fmt::edit_i(n_noisy, 3) + " noisy points were found for this Pattern!");
    }
    U::close(lun);
  }
  std::copy(W.begin(), W.end(), pattern.Y.begin());
}

// Draws straight lines between the given positions, holding b(1) before the first and the last
// value up to X_Max. The positions and X must both ascend, because the search below only moves
// forward.
void Set_Background_Linear(DIFFRACTION_PATTERN_TYPE& pattern, std::span<const float> b, std::span<const float> x,
                           int n) {
  init_err_diffpatt();
  const int np = points(pattern);
  if (n < 1 || static_cast<int>(b.size()) < n || static_cast<int>(x.size()) < n) {
    fail(" The background points are fewer than their stated number");
    return;
  }
  if (np < 1 || static_cast<int>(pattern.Background.size()) < np) {
    fail(" The Background array is not allocated for the pattern points");
    return;
  }
  // 1-based private copies with room for the end point.
  std::vector<float> bx(n + 2), by(n + 2);
  for (int i = 1; i <= n; ++i) {
    bx[i] = x[i - 1];
    by[i] = b[i - 1];
  }
  const auto& X = pattern.X;
  auto& Bk = pattern.Background;
  int k = 1;
  if (bx[1] >= pattern.X_Min) {
    if (pattern.Constant_Step && pattern.Step != 0.0f) {
      // Adding 1.5 gives the nearest 1-based point after truncation: 10.1 with X_Min 10 and step
      // 0.02 gives 6.5, so point 6. Comparing with np as a double avoids casting a value too large
      // for an int.
      const double kk = (bx[1] - pattern.X_Min) / pattern.Step + 1.5;
      k = kk >= np ? np : static_cast<int>(kk);
    } else {
      k = BRTL_Math_General::locate_r(X, np, bx[1]);
    }
    k = std::clamp(k, 1, np);
    for (int i = 1; i <= k; ++i) Bk[i - 1] = by[1];
  }
  int nb = n;
  if (bx[n] <= pattern.X_Max) {
    // An extra position at X_Max with the last value makes the background flat beyond the last
    // point given.
    bx[n + 1] = pattern.X_Max;
    by[n + 1] = by[n];
    nb = n + 1;
  }
  int j0 = 2;
  for (int i = k; i <= np; ++i) {
    const float xi = X[i - 1];
    if (xi < bx[1]) continue;  // below the first position: b(1), filled above
    int j = j0;
    while (j <= nb && !(bx[j] > xi)) ++j;
    if (j > nb) continue;  // no background position above: keep the value
    // The next point lies further right, so its search can resume here instead of at the start.
    j0 = j;
    const float dx = bx[j] - bx[j - 1];
    // Positions closer than 1e-4 count as the same: slope 0 replaces a division by nearly zero,
    // and the left value is used.
    const float s = std::fabs(dx) > 1e-4f ? (by[j] - by[j - 1]) / dx : 0.0f;
    // Between (10, 100) and (20, 140), x = 15 gives 100 + 5 * 4 = 120.
    Bk[i - 1] = by[j - 1] + (xi - bx[j - 1]) * s;
  }
}

// Evaluates a polynomial in x / x0 - 1, so c(1) is the background at x0 itself. The old background
// is replaced by zeros first, also when x0 is refused; with no coefficients it stays zero and no
// error is set.
void SET_BACKGROUND_POLY(DIFFRACTION_PATTERN_TYPE& pattern, float x0, std::span<const float> c, int n) {
  init_err_diffpatt();
  const int np = std::max(0, pattern.Npts);
  pattern.Background.assign(np, 0.0f);
  n = std::min(n, static_cast<int>(c.size()));
  if (n <= 0) return;
  if (x0 == 0.0f) {
    fail(" The reference position of the polynomial background is zero");
    return;
  }
  // The raw pointers below carry no sizes, so nx has to respect both Background, np long, and X,
  // which may be shorter.
  const int nx = std::min(np, static_cast<int>(pattern.X.size()));
  float* bk = pattern.Background.data();
  const float* xs = pattern.X.data();
  const float* cs = c.data();
#pragma omp parallel for schedule(static)
  // Every pass writes only its own bk[i] and keeps t, s and pw local, which is what allows the
  // passes to run in parallel.
  for (int i = 0; i < nx; ++i) {
    const float t = xs[i] / x0 - 1.0f;
    float s = 0.0f, pw = 1.0f;
    // pw carries the running power of t. With x0 = 40, x = 60 and coefficients 100, 20, 8, t is
    // 0.5 and the sum is 100 + 10 + 2 = 112.
    for (int j = 0; j < n; ++j) {
      s += cs[j] * pw;
      pw *= t;
    }
    bk[i] = s;
  }
}

}  // namespace BRTL_Diffraction_Patterns
