// The Osprey detector image (128 vertical cells by 2theta channels) of the
// active numors, written to "osprey.bin", and its vertical integration with
// the correction for the curvature of the Debye-Scherrer cones.

#include <cmath>
#include <ctime>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "haulier.h"

namespace haulier {

namespace {

namespace ID = BRTL_QNL_Instrm_Data;
namespace MG = BRTL_Math_General;

constexpr int ncell = 128;
constexpr int ntube = 128;
constexpr float tube_spacing = 1.25f;

// Efficiency E(c, t) and active flag A(c, t), cell fastest; kept for the run.
std::vector<float> effic(ncell * ntube, 1.0f);
std::vector<bool> act(ncell * ntube, true);

// Cell c and tube t both count from 1, with cells running fastest: ct(1, 1) is 0, ct(128, 1) is
// 127 and ct(1, 2) is 128.
std::size_t ct(int c, int t) { return static_cast<std::size_t>(t - 1) * ncell + static_cast<std::size_t>(c - 1); }

// Larger arrays pass, since the caller reads just the first 128 entries of each dimension.
bool calibration_complete(const CALIBRATION_DETECTOR_TYPE& cal) {
  return cal.Det_Position.size() >= static_cast<std::size_t>(ntube) && cal.Cell_Effic.n1 >= ncell &&
         cal.Cell_Effic.n2 >= ntube && cal.Cell_Active.n1 >= ncell && cal.Cell_Active.n2 >= ntube;
}

}  // namespace

// Puts back efficiency 1 and active for the whole detector, which undoes the tables copied from an
// earlier calibration.
void reset_osprey_tables() {
  std::fill(effic.begin(), effic.end(), 1.0f);
  std::fill(act.begin(), act.end(), true);
}

// Normalises the counts, sorts them into a grid of cell by 2theta channel, writes that grid, then
// integrates it over height into the pattern. Nothing is returned: a failure is set through
// set_instrm_error. The pattern is cleared first and filled after the file is saved, so any error
// leaves it empty.
void Adding_Numors_Osprey_Image(const std::vector<POWDER_NUMOR_TYPE>& numors, int n, const std::vector<bool>& active,
                                const std::array<bool, 128>& excluded, DIFFRACTION_PATTERN_TYPE& pattern,
                                std::optional<float> norm_value, float percent,
                                const CALIBRATION_DETECTOR_TYPE* calibration) {
  pattern = DIFFRACTION_PATTERN_TYPE{};
  const std::clock_t start = std::clock();
  ID::Init_Err_Instrm_Data();
  // The shorter of the two vectors bounds n, so the loop over numors and flags cannot run past
  // either.
  n = std::min<int>(n, static_cast<int>(std::min(numors.size(), active.size())));
  if (n < 1) return ID::set_instrm_error(" Number of Numors in the List is zero!");
  std::vector<int> list;  // indices of the active numors
  for (int m = 0; m < n; ++m)
    if (active[static_cast<std::size_t>(m)]) list.push_back(m);
  if (list.empty()) return ID::set_instrm_error(" Number of active Numors in the List was zero!");
  const POWDER_NUMOR_TYPE& first = numors[static_cast<std::size_t>(list[0])];
  const std::string first_name = ID::numor_text(first.Numor);

  // What the steps below read must be there: the counts of every point,
  // positive monitors, a calibration of the whole detector.
  int maxpts = 0;
  for (int m : list) {
    const POWDER_NUMOR_TYPE& nm = numors[static_cast<std::size_t>(m)];
    const std::string name = ID::numor_text(nm.Numor);
    const int npts = nm.NFrames;
    // Each column of TMC_Ang is one point; row 2 is read below as its monitor and row 4 as its
    // angle.
    if (npts < 1 || nm.Counts.n1 < ncell * ntube || nm.Counts.n2 < npts || nm.TMC_Ang.n1 < 4 || nm.TMC_Ang.n2 < npts)
      return ID::set_instrm_error(" The numor " + name + " does not hold 16384 counts and the angles of each point!");
    // Written as a negated comparison so that a NaN monitor is refused too; the monitor is a
    // divisor later.
    for (int j = 1; j <= npts; ++j)
      if (!(nm.TMC_Ang(2, j) > 0.0f))
        return ID::set_instrm_error(" The monitor of point " + std::to_string(j) + " of the numor " + name +
                                    " is zero or negative!");
    maxpts = std::max(maxpts, npts);
  }
  if (calibration && !calibration_complete(*calibration))
    return ID::set_instrm_error(" The calibration given for the numor " + first_name +
                                " does not hold the 128 x 128 cells of the detector!");
  // The copies outlive the call, so a later call without a calibration works with them until
  // reset_osprey_tables runs.
  if (calibration) {
    for (int t = 1; t <= ntube; ++t)
      for (int c = 1; c <= ncell; ++c) {
        effic[ct(c, t)] = calibration->Cell_Effic(c, t);
        act[ct(c, t)] = calibration->Cell_Active(c, t) != 0;
      }
  }
  // Without a given value, the first point of the first active numor sets the scale: if its
  // monitor is 5000, a point with monitor 5100 is multiplied by 5000/5100, about 0.98.
  const float norm = norm_value ? *norm_value : first.TMC_Ang(2, 1);
  for (int m : list) {
    const POWDER_NUMOR_TYPE& nm = numors[static_cast<std::size_t>(m)];
    // The steps are summed as absolute values, so a scan that turns back counts its full travel.
    // Points at 40.0, 40.4 and 40.8 travel 0.8, which is within the tube spacing of 1.25.
    float span = 0.0f;
    for (int j = 1; j < nm.NFrames; ++j) span += std::fabs(nm.TMC_Ang(4, j + 1) - nm.TMC_Ang(4, j));
    if (nm.NFrames >= 2 && span > tube_spacing)
      return ID::set_instrm_error(" The number of frames and step for each frame are incompatible with this routine!");
  }

  // Image and tube angles of every point of every active numor.
  const std::size_t na = list.size();
  const std::size_t per_point = static_cast<std::size_t>(ncell) * ntube;
  // Sized for the longest numor. A shorter one leaves unused zero slots, which the loops skip by
  // stopping at its own number of points.
  std::vector<float> img(static_cast<std::size_t>(maxpts) * per_point * na, 0.0f);
  std::vector<float> tth(static_cast<std::size_t>(maxpts) * ntube * na, 0.0f);
  auto I = [&](int j, int c, int t, std::size_t a) -> float& {
    return img[((a * static_cast<std::size_t>(maxpts) + static_cast<std::size_t>(j - 1)) * ntube +
                static_cast<std::size_t>(t - 1)) *
                   ncell +
               static_cast<std::size_t>(c - 1)];
  };
  auto T = [&](int j, int t, std::size_t a) -> float& {
    return tth[(a * static_cast<std::size_t>(maxpts) + static_cast<std::size_t>(j - 1)) * ntube +
               static_cast<std::size_t>(t - 1)];
  };
  float tthmax = 0.0f;
  for (std::size_t a = 0; a < na; ++a) {
    const POWDER_NUMOR_TYPE& nm = numors[static_cast<std::size_t>(list[a])];
    for (int j = 1; j <= nm.NFrames; ++j) {
      const float mon = nm.TMC_Ang(2, j);
      const float* cnt = nm.Counts.column(j);
      for (int t = 1; t <= ntube; ++t)
        for (int c = 1; c <= ncell; ++c) {
          // Odd tubes are stored upwards and even tubes downwards. Tube 1 takes counts 1 to 128
          // for cells 1 to 128, while tube 2 takes count 256 for cell 1 and 129 for cell 128.
          const int e = (t % 2 == 1) ? ncell * (t - 1) + c : ncell * (t - 1) + ncell + 1 - c;
          const float eff = effic[ct(c, t)];
          I(j, c, t, a) = eff != 0.0f ? cnt[e - 1] * norm / mon / eff : 0.0f;
        }
      if (calibration) {
        for (int t = 1; t <= ntube; ++t)
          T(j, t, a) = nm.TMC_Ang(4, j) + calibration->Det_Position[static_cast<std::size_t>(t - 1)];
      } else {
        // Here the angle of the point belongs to tube 128, and the others follow downwards, so the
        // loop must start at the high end: with 40.0 for tube 128, tube 127 is at 38.75.
        T(j, ntube, a) = nm.TMC_Ang(4, j);
        for (int t = ntube - 1; t >= 1; --t) T(j, t, a) = T(j, t + 1, a) - tube_spacing;
      }
      for (int t = 1; t <= ntube; ++t) tthmax = std::max(tthmax, T(j, t, a));
    }
  }

  // Channel grid and regridding.
  const int N = ncell * maxpts;
  // The step is a whole number of thousandths of a degree. Three points give N = 384, and a
  // largest angle of 40.8 then gives 40800 / 383 = 106.5, rounded to 107, a step of 0.107.
  int stepm = brtl::nint(1000.0f * tthmax / static_cast<float>(N - 1));
  if (stepm < 1) stepm = 1;  // a grid needs a positive step
  const float step = static_cast<float>(stepm) * 0.001f;
  std::vector<float> x(static_cast<std::size_t>(N));
  // Each edge is computed from integers, so rounding errors do not add up along the grid. The
  // first edge is 0.05.
  for (int i = 1; i <= N; ++i) x[static_cast<std::size_t>(i - 1)] = static_cast<float>(50 + (i - 1) * stepm) * 0.001f;
  std::vector<float> grid(static_cast<std::size_t>(ncell) * N, 0.0f), var(grid.size(), 0.0f);
  std::vector<float> cnt(static_cast<std::size_t>(N), 0.0f);
  auto G = [&](std::vector<float>& g, int c, int i) -> float& {
    return g[static_cast<std::size_t>(i - 1) * ncell + static_cast<std::size_t>(c - 1)];
  };
  for (std::size_t a = 0; a < na; ++a) {
    const int npts = numors[static_cast<std::size_t>(list[a])].NFrames;
    for (int t = 1; t <= ntube; ++t) {
      if (excluded[static_cast<std::size_t>(t - 1)]) continue;
      for (int c = 1; c <= ncell; ++c) {
        if (!act[ct(c, t)]) continue;
        for (int j = 1; j <= npts; ++j) {
          const float tt = T(j, t, a);
          // The channel whose lower edge is at or below the angle (the
          // bisection gives the lower channel when the angle is an edge).
          int i = MG::locate_rb(x, tt);
          // i counts from 1 but x from 0, so x[i] is the lower edge of channel i + 1. The test on
          // N comes first to keep the read inside x.
          if (i < N && x[static_cast<std::size_t>(i)] <= tt) ++i;
          // The first point is its own predecessor; d is then 0 and its intensity is used
          // unchanged.
          const int jp = j == 1 ? 1 : j - 1;
          const float d = tt - T(jp, t, a);
          float v = I(j, c, t, a);
          // For points more than 0.1 apart, the intensity is taken on the straight line through
          // this point and the previous one, at the channel's lower edge. With points at 40.0 and
          // 40.4 and an edge at 40.3, that is the previous intensity plus 0.75 of the difference.
          if (std::fabs(d) > 0.1f)
            v = (x[static_cast<std::size_t>(i - 1)] - T(jp, t, a)) / d * (I(j, c, t, a) - I(jp, c, t, a)) +
                I(jp, c, t, a);
          G(grid, c, i) += v;
          cnt[static_cast<std::size_t>(i - 1)] += 1.0f;
        }
      }
    }
  }
  int nact = 0;
  for (bool b : act) nact += b ? 1 : 0;
  for (int i = 1; i <= N; ++i) {
    float w = cnt[static_cast<std::size_t>(i - 1)];
    if (w == 0.0f) w = 1.0f;
    // Turns the channel's sum into a mean per contribution times the number of active cells. With
    // 16384 active cells, a channel reached by two whole tubes has 256 contributions and f = 64.
    const float f = static_cast<float>(nact) / w;
    for (int c = 1; c <= ncell; ++c) {
      // The summed intensity serves as its own variance and scales with f squared. This must come
      // before the next line, which overwrites the sum.
      G(var, c, i) = G(grid, c, i) * f * f;
      G(grid, c, i) = G(grid, c, i) * f;
    }
  }

  LittleEndianFile out;
  out.put(std::int32_t{ncell});
  out.put(static_cast<std::int32_t>(N));
  for (float g : grid) out.put(static_cast<std::int32_t>(brtl::nint(g)));
  if (!out.save("osprey.bin")) return ID::set_instrm_error(" The file osprey.bin could not be written!");

  BRTL_Diffraction_Patterns::Allocate_Diffraction_Pattern(pattern, N);
  // The last channel is allocated and has its X value, but the integration below stops at N - 1.
  pattern.Npts = N - 1;
  pattern.Radiation_Kind = "neutron";
  pattern.Scattering_Variable = "2theta";
  pattern.Instrument = "Osprey";
  pattern.Title = first.Title.trimmed();
  pattern.X_Min = 0.05f;
  pattern.X_Max = tthmax;
  pattern.Step = step;
  pattern.Constant_Step = true;
  pattern.Monitor = first.TMC_Ang(2, 1);
  pattern.T_Setting = first.Conditions[0];
  pattern.T_Sample = first.Conditions[2];
  pattern.Wavelengths[0] = first.Wave;
  std::copy(x.begin(), x.end(), pattern.X.begin());

  // Half the height of the band in cells, about the middle of the tube: 100 percent gives cells 1
  // to 128, 50 percent gives 33 to 96. The clamp keeps at least cells 64 and 65.
  int h = brtl::nint(percent * 0.64f);
  h = std::clamp(h, 1, 64);
  const int c1 = 65 - h, c2 = 64 + h;
  screen(brtl::fmt::format_line("(a,2i4)", {std::string(" => Vertical Integration between cells: "), c1, c2}));
  std::vector<float> g(ncell + 1);
  for (int c = 1; c <= ncell; ++c) {
    // Height of the cell from the middle of the tube, from -150 to about 150. The cosine of its
    // elevation is 1 at mid-height and about 0.995 at both ends.
    const float z = static_cast<float>(c - 1) * 2.3622048f - 150.0f;
    g[static_cast<std::size_t>(c)] = std::cos(std::atan2(z, 1500.0f));
  }
  std::vector<int> contrib(static_cast<std::size_t>(N), 0);
  for (int i = 1; i <= N - 1; ++i)
    for (int c = c1; c <= c2; ++c) {
      // The scattering angle follows from cos(tt) = cos(elevation) * cos(x). With a step of 0.107,
      // cell 1 of channel 94, at about 10.0 degrees, belongs to 11.5 degrees and goes to channel
      // 108. Above 90 degrees the shift is downwards.
      const float tt = MG::acosd_sp(g[static_cast<std::size_t>(c)] * MG::cosd_sp(x[static_cast<std::size_t>(i - 1)]));
      const int k = brtl::nint((tt - 0.05f) / step) + 1;
      if (k < 1 || k > N - 1) continue;
      const std::size_t kk = static_cast<std::size_t>(k - 1);
      contrib[kk] += 1;
      pattern.Y[kk] += G(grid, c, i);
      pattern.Sigma[kk] += G(var, c, i);
    }
  for (int k = 1; k <= N - 1; ++k) {
    const std::size_t kk = static_cast<std::size_t>(k - 1);
    // Y becomes the mean over the cells that fell in the channel, and Sigma, which holds a
    // variance here, is divided by the square of their number. A divisor of 1 leaves a channel
    // without cells unchanged.
    const float w = contrib[kk] == 0 ? 1.0f : static_cast<float>(contrib[kk]);
    pattern.Y[kk] /= w;
    pattern.Sigma[kk] /= w * w;
  }
  std::copy(contrib.begin(), contrib.end(), pattern.Contributions.begin());
  const double cpu = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  screen(brtl::fmt::format_line("(a,f8.2,a)", {std::string(" => CPU-time for calculating and writing image and diff-pat: "),
                                               static_cast<float>(cpu), std::string(" seconds")}));
}

}  // namespace haulier
