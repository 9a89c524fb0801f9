/*
 * Combines the active numors of a list into one powder pattern, by one of two routes. For MERLIN
 * and PEREGRINE the counts, monitors and times are summed cell by cell and the sum becomes the
 * pattern; for HARRIER and KESTREL each bank or detector of a numor becomes a splined table, and
 * the tables are averaged on a common even grid. Add_Active_Numors picks the route from the
 * instrument of the first active numor. The entry points reset their result and the shared error
 * state before they check the input, so callers must test that state afterwards. Sigma carries
 * variances, not standard deviations.
 */
#include "BRTL_QNL_Instrm_Data_adding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_Math_General_spline.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_numeric.h"

namespace BRTL_QNL_Instrm_Data {

namespace {

constexpr float huge_real = std::numeric_limits<float>::max();

// One (2theta, intensity) table with its spline second derivatives.
struct Table {
  // x, y and cell run in parallel, one entry per point. After finish() x rises and d2 has the same
  // length; value() may be called only then, and only on a table that holds points.
  std::vector<float> x, y, d2;
  std::vector<int> cell;  // cell (Harrier) of each point
  float xmin = 0.0f, xmax = 0.0f;
  float weight = 0.0f;    // Kestrel: one weight for the whole table
  // Must run once all points are in and before value() or the limits are used. An empty table
  // keeps its zero limits, so users have to test x.empty() before they trust xmin and xmax.
  void finish() {
    if (x.empty()) return;
    // The spline needs rising angles. All three arrays are turned together so that each intensity
    // and cell number stays with its angle.
    if (x.size() >= 2 && x.front() > x.back()) {  // a scan toward decreasing angles
      std::reverse(x.begin(), x.end());
      std::reverse(y.begin(), y.end());
      std::reverse(cell.begin(), cell.end());
    }
    xmin = *std::min_element(x.begin(), x.end());
    xmax = *std::max_element(x.begin(), x.end());
    d2.assign(x.size(), 0.0f);
    if (x.size() >= 2) BRTL_Math_General::second_derivative(x, y, static_cast<int>(x.size()), d2);
  }
  float value(float x0) const {
    if (x.size() == 1) return y[0];  // a single point: its own value
    float r = 0.0f;
    BRTL_Math_General::splint(x, y, d2, static_cast<int>(x.size()), x0, r);
    return r;
  }
};

// Checks the list and fills act with the positions of the active numors, counted from 1, so every
// use as an index subtracts 1. With flags {false, true, true} and N = 3, act becomes {2, 3}.
// Entries beyond N are ignored even if they are active. With need_active false an empty act is
// accepted and left to the caller to handle.
bool check_list(int N, const std::vector<bool>& Active, const std::vector<POWDER_NUMOR_TYPE>& Numors,
                std::vector<int>& act, bool need_active = true) {
  if (N < 1) {
    set_instrm_error(" Number of Numors in the List was zero!");
    return false;
  }
  if (static_cast<int>(Active.size()) < N || static_cast<int>(Numors.size()) < N) {
    set_instrm_error(" The list of numors or of active flags is shorter than the number of numors given");
    return false;
  }
  act.clear();
  for (int k = 1; k <= N; ++k)
    if (Active[static_cast<std::size_t>(k - 1)]) act.push_back(k);
  if (need_active && act.empty()) {
    set_instrm_error(" Number of active Numors in the List was zero!");
    return false;
  }
  return true;
}

std::string title_of(const POWDER_NUMOR_TYPE& n) {
  return n.Title.tstr() + ", Instr: " + n.Instrument.tstr() + ", Header:" + n.Header.tstr();
}

// A number right-aligned in seven characters, or seven asterisks when it does not fit. The limits
// differ because the minus sign takes one place: -999999 and 9999999 both fill the field exactly.
std::string i7(int v) {
  if (v < -999999 || v > 9999999) return "*******";
  char b[16];
  std::snprintf(b, sizeof b, "%7d", v);
  return b;
}

// Fills the header fields shared by the Harrier and Kestrel patterns. Conditions, wavelength and
// title come from the first active numor alone; only the counting time passed in is a total over
// the list.
void header_common(DIFFRACTION_PATTERN_TYPE& P, const POWDER_NUMOR_TYPE& first, const char* inst, float F,
                   float time, float step) {
  P.Radiation_Kind = "neutrons_cw";
  P.Scattering_Variable = "2theta";
  P.Instrument = inst;
  P.Monitor = F;
  P.Counting_Time = time;
  P.Step = step;
  P.Title = title_of(first);
  P.T_Setting = first.Conditions[0];
  P.T_Sample = first.Conditions[2];
  P.Wavelengths[0] = first.Wave;
}

// Regridding of the tables onto X_Min + (i - 1) step; contrib(t, x) says
// whether table t may contribute at x and gives the weight.
template <class Contrib>
void regrid(DIFFRACTION_PATTERN_TYPE& P, const std::vector<Table>& tabs, float xmin, float xmax, float step,
            Contrib contrib) {
  P.X_Min = xmin;
  P.X_Max = xmax;
  // Rounding can put the last grid point past xmax. From 10 to 10.32 in steps of 0.125 the
  // quotient 2.56 rounds to 3, giving four points, the last at 10.375; no table reaches it, so it
  // stays without contributions. step must not be zero.
  std::int32_t npts = brtl::nint((xmax - xmin) / step) + 1;
  P.Npts = npts;
  BRTL_Diffraction_Patterns::Allocate_Diffraction_Pattern(P, &npts);
  // Starting values that any real intensity replaces. They remain in the pattern if the allocation
  // fails and the function returns before the loop.
  P.Y_Min = huge_real;
  P.Y_Max = -huge_real;
  if (BRTL_Diffraction_Patterns::err_diffpatt || static_cast<std::int32_t>(P.X.size()) < npts) return;
  for (int i = 1; i <= npts; ++i) {
    const float x = xmin + static_cast<float>(i - 1) * step;
    float S = 0.0f, V = 0.0f;
    int n = 0;
    for (std::size_t t = 0; t < tabs.size(); ++t) {
      const Table& tb = tabs[t];
      // Keeps each spline inside its measured range, so nothing is extrapolated; contrib is asked
      // only about tables that cover x.
      if (tb.x.empty() || x < tb.xmin || x > tb.xmax) continue;
      float w = 0.0f;
      if (!contrib(t, x, w)) continue;
      float y = tb.value(x);
      S += y;
      // y is a count already multiplied by its scale w, so w * y is the count times w squared, the
      // variance of the scaled value.
      V += w * y;
      ++n;
    }
    const std::size_t k = static_cast<std::size_t>(i - 1);
    P.X[k] = x;
    if (n > 0) {
      P.Y[k] = S / static_cast<float>(n);
      // The variance of a mean of n values is the sum of their variances over n squared. Two
      // tables giving 100 and 120 with w = 0.5 yield Y = 110, V = 110 and Sigma = 110 / 4 = 27.5.
      P.Sigma[k] = std::fabs(V) / static_cast<float>(n * n);
      P.Contributions[k] = n;
    } else {
      // A point no table reaches is told from a measured zero by Contributions = 0. Its zero
      // intensity still enters Y_Min and Y_Max, and its Sigma of 1 avoids a zero variance.
      P.Y[k] = 0.0f;
      P.Sigma[k] = 1.0f;
      P.Contributions[k] = 0;
    }
    P.Y_Min = std::min(P.Y_Min, P.Y[k]);
    P.Y_Max = std::max(P.Y_Max, P.Y[k]);
  }
}

}  // namespace

void Adding_Numors_Harrier_DiffPattern(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                       const std::vector<bool>& Active, DIFFRACTION_PATTERN_TYPE& Pattern,
                                       std::optional<float> Norm_Value, std::optional<int> Bank,
                                       const CALIBRATION_DETECTOR_TYPE* Cal) {
  Pattern = DIFFRACTION_PATTERN_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<int> act;
  if (!check_list(N, Active, Numors, act)) return;
  // All active numors are checked before any work, since the later loop over them may run in
  // parallel and cannot return from inside.
  for (int k : act) {
    const auto& nm = Numors[static_cast<std::size_t>(k - 1)];
    if (nm.Counts.n1 < 64 || nm.Counts.n2 < 9 || !nm.TMC_Ang.contains(3, 1)) {
      return set_instrm_error(" Harrier numor " + numor_text(nm.Numor) + " does not hold 64 x 9 counts");
    }
  }
  if (Cal && (static_cast<int>(Cal->Det_Position.size()) < 9 || Cal->Cell_Effic.n1 < 64 || Cal->Cell_Effic.n2 < 9 ||
              Cal->Cell_Active.n1 < 64 || Cal->Cell_Active.n2 < 9))
    return set_instrm_error(" The calibration does not fit the Harrier detector (9 banks of 64 cells)");
  const auto& first = Numors[static_cast<std::size_t>(act[0] - 1)];
  const float F = Norm_Value.value_or(first.Monitor);
  float time = 0.0f;
  for (int k : act) time += Numors[static_cast<std::size_t>(k - 1)].Time;

  // Without a calibration every cell counts. With one, a cell of zero efficiency is treated as
  // inactive, because its count would be divided by that efficiency.
  auto active_cell = [&](int c, int b) {
    return !Cal || (Cal->Cell_Active(c, b) != 0 && Cal->Cell_Effic(c, b) != 0.0f);
  };
  const int na = static_cast<int>(act.size());
  std::vector<Table> tabs(static_cast<std::size_t>(na) * 9);
  // Holds the angles of all 64 cells of each table, inactive ones included. The tables drop
  // inactive cells, so a position in them no longer gives the cell number; this array does.
  std::vector<float> full(static_cast<std::size_t>(na) * 9 * 64);  // uncompacted angles
  float xmin = 1.0e10f, xmax = -huge_real;
// (in parallel only for lists long enough to pay for the threads)
#pragma omp parallel for schedule(static) reduction(min : xmin) reduction(max : xmax) if (na >= 64)
  for (int ia = 0; ia < na; ++ia) {
    // Each pass writes only its own nine tables and its own stretch of full, so threads share
    // nothing but the limits, which the reductions merge.
    const auto& nm = Numors[static_cast<std::size_t>(act[static_cast<std::size_t>(ia)] - 1)];
    const float a = nm.TMC_Ang(3, 1);
    const float scale = F / nm.Monitor;
    for (int b = 1; b <= 9; ++b) {
      Table& t = tabs[static_cast<std::size_t>(ia * 9 + b - 1)];
      const float p = Cal ? Cal->Det_Position[static_cast<std::size_t>(b - 1)] : 0.0f;
      for (int c = 1; c <= 64; ++c) {
        // Banks start 15 degrees apart and cells lie 0.125 apart. With a = 10 and no calibration,
        // cell 9 of bank 3 is at 10 + 30 + 1 = 41. A bank spans 7.875 degrees, so the gap up to
        // the next bank is filled only by numors measured at other starting angles.
        float tt = a + 15.0f * static_cast<float>(b - 1) + p + 0.125f * static_cast<float>(c - 1);
        full[static_cast<std::size_t>((ia * 9 + b - 1) * 64 + c - 1)] = tt;
        if (!active_cell(c, b)) continue;
        float y = nm.Counts(c, b) * scale;
        if (Cal) y /= std::fabs(Cal->Cell_Effic(c, b));
        t.x.push_back(tt);
        t.y.push_back(y);
        t.cell.push_back(c);
        xmin = std::min(xmin, tt);
        xmax = std::max(xmax, tt);
      }
    }
  }
  for (auto& t : tabs) t.finish();
  header_common(Pattern, first, "Harrier", F, time, 0.125f);
  // The table index is taken apart again as numor (t / 9) and bank (t % 9 + 1), which relies on
  // the order in which tabs was filled. Bank filters only here, so the grid still spans all banks
  // and points outside the chosen one stay empty.
  regrid(Pattern, tabs, xmin, xmax, 0.125f, [&](std::size_t t, float x, float& w) {
    const int ia = static_cast<int>(t / 9), b = static_cast<int>(t % 9) + 1;
    if (Bank && *Bank != b) return false;
    const float* ang = &full[t * 64];
    int j = BRTL_Math_General::locate_r(std::span<const float>(ang, 64), 64, x);
    const auto& nm = Numors[static_cast<std::size_t>(act[static_cast<std::size_t>(ia)] - 1)];
    w = F / nm.Monitor;
    if (Cal) {
      // The spline runs smoothly across cells left out of the table. This test stops it from
      // supplying invented intensity where the cell at x is inactive.
      if (!active_cell(j, b)) return false;
      w /= std::fabs(Cal->Cell_Effic(j, b));
    }
    return true;
  });
  Pattern.Title = title_of(first);
}

// Makes one table per detector and numor, with a point for each frame, and averages them on a grid
// whose step is that of the first active numor's scan. In TMC_Ang, row 2 is used as the monitor of
// a frame and row 3 as its angle.
void Adding_Numors_Kestrel_DiffPattern(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                       const std::vector<bool>& Active, DIFFRACTION_PATTERN_TYPE& Pattern,
                                       std::optional<float> Norm_Value, const CALIBRATION_DETECTOR_TYPE* Cal) {
  Pattern = DIFFRACTION_PATTERN_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<int> act;
  if (!check_list(N, Active, Numors, act)) return;
  const int D = Numors[0].NPixels;
  for (int k : act) {
    const auto& nm = Numors[static_cast<std::size_t>(k - 1)];
    if (D < 1 || nm.Counts.n1 < D || nm.Counts.n2 < nm.NFrames || nm.TMC_Ang.n1 < 3 || nm.TMC_Ang.n2 < nm.NFrames)
      return set_instrm_error(" Kestrel numor " + numor_text(nm.Numor) +
                              " does not hold the counts and angles of its frames for " + std::to_string(D) +
                              " detectors");
  }
  const auto& first = Numors[static_cast<std::size_t>(act[0] - 1)];
  // The grid step comes from the first two angles of this numor and later divides the angular
  // range, so it must exist and differ from zero. A scan toward lower angles is fine, as its
  // absolute value is taken.
  if (first.NFrames < 2 || first.TMC_Ang(3, 2) == first.TMC_Ang(3, 1))
    return set_instrm_error(" The first active Kestrel numor needs two scan points and a non-zero step");
  if (Cal && (static_cast<int>(Cal->Det_Position.size()) < D || Cal->Cell_Effic.n1 < 1 || Cal->Cell_Effic.n2 < D ||
              Cal->Cell_Active.n1 < 1 || Cal->Cell_Active.n2 < D))
    return set_instrm_error(" The calibration does not fit the " + std::to_string(D) + " Kestrel detectors");
  const float F = Norm_Value.value_or(first.TMC_Ang(2, 1));
  float time = 0.0f;
  for (int k : act) time += Numors[static_cast<std::size_t>(k - 1)].Time;
  const float step = std::fabs(first.TMC_Ang(3, 2) - first.TMC_Ang(3, 1));

  const int na = static_cast<int>(act.size());
  std::vector<Table> tabs;
  std::vector<int> tab_det;
  float xmin = 1.0e10f, xmax = -huge_real;
  for (int ia = 0; ia < na; ++ia) {
    const auto& nm = Numors[static_cast<std::size_t>(act[static_cast<std::size_t>(ia)] - 1)];
    // An active numor other than the first may have no frames. Its tables are then empty, and both
    // the limits and the regridding pass over them.
    const int nf = std::max(nm.NFrames, 0);
    Array2<float> tt, yy;
    tt.allocate(nf, D);
    yy.allocate(nf, D);
    for (int f = 1; f <= nf; ++f) {
      const float a = nm.TMC_Ang(3, f);
      // Without a calibration the detectors lie 6 degrees apart toward lower angles: with a = 150,
      // detector 4 is at 132. With one, the offsets of detectors 2 to D are added to the angle of
      // detector 1, which already includes its own offset.
      tt(f, 1) = Cal ? a + Cal->Det_Position[0] : a;
      for (int d = 2; d <= D; ++d)
        tt(f, d) = Cal ? tt(f, 1) + Cal->Det_Position[static_cast<std::size_t>(d - 1)] : tt(f, d - 1) - 6.0f;
      // Counts are stored in the opposite detector order to the angles: with D = 25, d = 1 reads
      // row 25. The efficiencies are read with the same reversal.
      for (int d = 1; d <= D; ++d) yy(f, d) = nm.Counts(D + 1 - d, f);
    }
    if (Cal) {
#pragma omp parallel for schedule(static) if (static_cast<long long>(nf) * D >= 65536)
      for (int f = 1; f <= nf; ++f) {
        const float m = nm.TMC_Ang(2, f);
        for (int d = 1; d <= D; ++d) {
          const float e = Cal->Cell_Effic(1, D + 1 - d);
          // Each frame is scaled by its own monitor. A zero monitor or efficiency gives 0 instead
          // of a division by zero.
          yy(f, d) = (e != 0.0f && m != 0.0f) ? yy(f, d) * F / (e * m) : 0.0f;
        }
      }
    }
    for (int d = 1; d <= D; ++d) {
      if (Cal && (Cal->Cell_Active(1, d) == 0 || Cal->Cell_Effic(1, D + 1 - d) == 0.0f)) continue;
      Table t;
      for (int f = 1; f <= nf; ++f) {
        t.x.push_back(tt(f, d));
        t.y.push_back(yy(f, d));
      }
      // Skipped detectors leave no table, so the position in tabs does not tell the detector.
      // Detector number and weight therefore travel with the table, and the regridding reads the
      // weight from there.
      t.cell.assign(t.x.size(), d);
      t.weight = Cal ? 1.0f / std::fabs(Cal->Cell_Effic(1, D + 1 - d)) : 1.0f;
      t.finish();
      if (!t.x.empty()) {
        xmin = std::min(xmin, t.xmin);
        xmax = std::max(xmax, t.xmax);
      }
      tabs.push_back(std::move(t));
    }
  }
  header_common(Pattern, first, "Kestrel", F, time, step);
  regrid(Pattern, tabs, xmin, xmax, step, [&](std::size_t t, float, float& w) {
    w = tabs[t].weight;
    return true;
  });
  Pattern.Title = title_of(first);
}

// Adds the first column of counts over the active numors, each count divided by its cell's
// efficiency when Cal is given. Everything but counts, monitor and time is copied from the first
// active numor, which is why the others must agree with it in wavelength and starting angle.
void Sum_Active_Numors_Calibrated(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N,
                                  const std::vector<bool>& Active, POWDER_NUMOR_TYPE& Sum,
                                  const CALIBRATION_DETECTOR_TYPE* Cal) {
  Init_Powder_Numor(Sum);
  Init_Err_Instrm_Data();
  std::vector<int> act;
  if (!check_list(N, Active, Numors, act, false)) return;
  if (act.empty()) return set_instrm_error(" Number of active Numors in the List was zero!");
  const auto& first = Numors[static_cast<std::size_t>(act[0] - 1)];
  // Each numor is compared with the first active one, not with its neighbour, so small differences
  // cannot build up along the list. A wavelength of 2.40 against 2.52 is refused, 2.45 is
  // accepted.
  for (int k : act) {
    if (std::fabs(Numors[static_cast<std::size_t>(k - 1)].Wave - first.Wave) > 0.1f)
      return set_instrm_error("Impossible to add the numors selected. Not all Numors have the same Wavelength!");
  }
  for (int k : act) {
    if (std::fabs(Numors[static_cast<std::size_t>(k - 1)].Scan[0] - first.Scan[0]) > 0.1f)
      return set_instrm_error("Impossible to add the numors selected. Not all Numors have the same initial Angle!");
  }
  const int np = first.NPixels;
  for (int k : act) {
    const auto& nm = Numors[static_cast<std::size_t>(k - 1)];
    if (np > 0 && (nm.Counts.n1 < np || nm.Counts.n2 < 1))
      return set_instrm_error(" Numor " + numor_text(nm.Numor) + " does not hold the " + std::to_string(np) +
                              " cells of the first active numor");
  }
  if (Cal && np > 0 && (Cal->Cell_Effic.n1 < 1 || Cal->Cell_Effic.n2 < np))
    return set_instrm_error(" The calibration does not hold the efficiencies of " + std::to_string(np) + " cells");
  // The copy brings the header and the shape of the counts; counts, monitor and time are then
  // zeroed, because the loop below adds the first numor again.
  Sum = first;
  Sum.Counts.allocate(Sum.Counts.n1, Sum.Counts.n2, 0.0f);
  Sum.Monitor = 0.0f;
  Sum.Time = 0.0f;
  for (int k : act) {
    const auto& nm = Numors[static_cast<std::size_t>(k - 1)];
    Sum.Monitor += nm.Monitor;
    Sum.Time += nm.Time;
    for (int c = 1; c <= np; ++c) {
      float v = nm.Counts(c, 1);
      if (Cal) {
        const float e = Cal->Cell_Effic(1, c);
        // A cell without efficiency adds nothing, whatever it counted.
        v = e != 0.0f ? v / e : 0.0f;
      }
      Sum.Counts(c, 1) += v;
    }
  }
}

void Sum_Active_Numors(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N, const std::vector<bool>& Active,
                       POWDER_NUMOR_TYPE& Sum) {
  Sum_Active_Numors_Calibrated(Numors, N, Active, Sum, nullptr);
}

// Lays out one numor, usually a sum, as a pattern with one point per cell and no regridding.
// Cal_Angles takes both the angles and the cell order from the calibration; Cal_Order takes only
// the order and keeps evenly spaced angles.
void Pattern_From_Summed_Numor(const POWDER_NUMOR_TYPE& Numor, DIFFRACTION_PATTERN_TYPE& P,
                               std::optional<float> Norm_Value, const CALIBRATION_DETECTOR_TYPE* Cal, bool Cal_Angles,
                               bool Cal_Order) {
  P = DIFFRACTION_PATTERN_TYPE{};
  Init_Err_Instrm_Data();
  const int np = Numor.NPixels;
  const float s0 = Numor.Scan[0], ds = Numor.Scan[1];
  P.Title = title_of(Numor);
  P.Radiation_Kind = "neutrons_cw";
  P.Scattering_Variable = "2theta";
  P.Instrument = Numor.Instrument.view();
  P.Monitor = Numor.Monitor;
  P.Counting_Time = Numor.Time;
  P.X_Min = s0;
  P.X_Max = s0;
  P.Step = ds;
  P.T_Setting = Numor.Conditions[0];
  P.T_Sample = Numor.Conditions[2];
  P.Wavelengths[0] = Numor.Wave;
  P.Y_Min = huge_real;
  P.Y_Max = -huge_real;
  const bool by_angles = Cal && Cal_Angles, by_order = Cal && (Cal_Angles || Cal_Order);
  if (np > 0 && (Numor.Counts.n1 < np || Numor.Counts.n2 < 1))
    return set_instrm_error(" Numor " + numor_text(Numor.Numor) + " does not hold its " + std::to_string(np) + " cells");
  if (by_order) {
    // Cell_Order is shared state outside the arguments and must be filled before a calibrated
    // order is asked for. Its entries count from 1 and are checked here, since they index both the
    // counts and the detector positions below.
    if (static_cast<int>(Cell_Order.size()) < np)
      return set_instrm_error(" The cell order of the calibration holds fewer than " + std::to_string(np) + " cells");
    for (int i = 0; i < np; ++i) {
      int c = Cell_Order[static_cast<std::size_t>(i)];
      if (c < 1 || c > np || (by_angles && c > static_cast<int>(Cal->Det_Position.size())))
        return set_instrm_error(" The cell order of the calibration does not fit the numor's cells");
    }
  }
  P.Npts = np;
  std::int32_t npts = np;
  BRTL_Diffraction_Patterns::Allocate_Diffraction_Pattern(P, &npts);
  if (np < 1 || BRTL_Diffraction_Patterns::err_diffpatt) return;
  for (int i = 1; i <= np; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const int c = by_order ? Cell_Order[k] : i;
    // Even spacing uses the place in the pattern, not the cell: with s0 = 5 and ds = 0.05, point
    // 11 is at 5.5 whichever cell Cell_Order puts there.
    P.X[k] = by_angles ? Cal->Det_Position[static_cast<std::size_t>(c - 1)] + s0 : s0 + static_cast<float>(i - 1) * ds;
    P.Y[k] = Numor.Counts(c, 1);
    // The variance of a count; a cell that counted below zero (one the
    // instrument marks) has that of its magnitude, as in an added pattern.
    P.Sigma[k] = std::fabs(P.Y[k]);
    P.Contributions[k] = 1;
  }
  P.X_Max = P.X[static_cast<std::size_t>(np - 1)];
  float scale = 1.0f;
  // Without Norm_Value the counts stay as they are. A negative value asks for a counting time, any
  // other for a monitor. With -60, a time of 300 and a monitor of 10000, the scale is 0.2 and
  // Norm_Monitor 2000; a count of 50 becomes 10 with variance 50 * 0.04 = 2.
  if (!Norm_Value) {
    P.Norm_Monitor = Numor.Monitor;
  } else if (*Norm_Value < 0.0f) {
    scale = std::fabs(*Norm_Value) / Numor.Time;
    P.Norm_Monitor = Numor.Monitor * scale;
  } else {
    scale = *Norm_Value / Numor.Monitor;
    P.Norm_Monitor = *Norm_Value;
  }
  if (Norm_Value) {
    for (int i = 0; i < np; ++i) {
      P.Y[static_cast<std::size_t>(i)] *= scale;
      P.Sigma[static_cast<std::size_t>(i)] *= scale * scale;
    }
  }
  // Runs after the scaling so that the limits belong to the final intensities.
  for (int i = 0; i < np; ++i) {
    P.Y_Min = std::min(P.Y_Min, P.Y[static_cast<std::size_t>(i)]);
    P.Y_Max = std::max(P.Y_Max, P.Y[static_cast<std::size_t>(i)]);
  }
}

// Chooses the way of adding from the first active numor's instrument name, compared without regard
// to case or outer blanks. The other numors' names are not compared with it. Bank matters only for
// HARRIER, Cal_Angles and Cal_Order only for MERLIN and PEREGRINE.
void Add_Active_Numors(const std::vector<POWDER_NUMOR_TYPE>& Numors, int N, const std::vector<bool>& Active,
                       DIFFRACTION_PATTERN_TYPE& Pattern, std::optional<float> Norm_Value, std::optional<int> Bank,
                       const CALIBRATION_DETECTOR_TYPE* Calibration, bool Cal_Angles, bool Cal_Order) {
  Pattern = DIFFRACTION_PATTERN_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<int> act;
  if (!check_list(N, Active, Numors, act)) return;
  const auto& first = Numors[static_cast<std::size_t>(act[0] - 1)];
  std::string inst(brtl::trim(first.Instrument.view()));
  if (inst.empty()) return set_instrm_error(" The Instrument name for the first active numor was empty!");
  inst = BRTL_String_Utilities::u_case(inst);
  if (inst == "MERLIN" || inst == "PEREGRINE") {
    POWDER_NUMOR_TYPE sum;
    if (Calibration) Sum_Active_Numors_Calibrated(Numors, N, Active, sum, Calibration);
    else Sum_Active_Numors(Numors, N, Active, sum);
    // A failed sum must not be laid out: the next call clears the error state and the message
    // would be lost.
    if (!err_instrm) {
      if (Calibration) Pattern_From_Summed_Numor(sum, Pattern, Norm_Value, Calibration, Cal_Angles, !Cal_Angles && Cal_Order);
      else Pattern_From_Summed_Numor(sum, Pattern, Norm_Value);
    }
  } else if (inst == "KESTREL") {
    Adding_Numors_Kestrel_DiffPattern(Numors, N, Active, Pattern, Norm_Value, Calibration);
  } else if (inst == "HARRIER") {
    Adding_Numors_Harrier_DiffPattern(Numors, N, Active, Pattern, Norm_Value, Bank, Calibration);
  }
  // The range names the first and last active numors in list order, which need not be the lowest
  // and highest numbers.
  const int n1 = first.Numor, n2 = Numors[static_cast<std::size_t>(act.back() - 1)].Numor;
  std::string range = " Numors added from " + i7(n1) + " to " + i7(n2);
  Pattern.Title = Pattern.Title.tstr() + " " + std::string(brtl::trim_right(range));
}

}  // namespace BRTL_QNL_Instrm_Data
