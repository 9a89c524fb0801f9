// Fennet's density synthesis: one coefficient per reflection, spread over
// its symmetry equivalents onto half of the reciprocal grid, one 3-D FFT.

#include <cmath>
#include <complex>
#include <new>
#include <numbers>
#include <string>
#include <vector>

#include "BRTL_FFT_grid.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_Maps_Calculations.h"
#include "BRTL_Math_General_core.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "fennet.h"

namespace fennet {

namespace M = BRTL_IO_Messages;
namespace G = BRTL_Math_General;

namespace {

// Types 4 and 5 are built from squared amplitudes with a zero imaginary part, so Calculate_Density
// gives their equivalents no translation phase.
bool is_patterson() { return job.Fourier_Type == 4 || job.Fourier_Type == 5; }

// Whether the transform takes the grid and the map fits in memory limits.
bool grid_accepted() {
  // The product of three axes of up to 2^20 reaches 2^60, which needs the 64-bit type.
  long long points = 1;
  for (int n : job.Grid) {
    // A power of two has a single bit set, so n & (n - 1) is 0 for 64 but 32 for 48, which is
    // refused.
    if (n < 8 || n > max_grid_axis || (n & (n - 1)) != 0) return false;
    points *= n;
  }
  return points <= max_grid_points;
}

}  // namespace

void warn_large_grid(const std::array<int, 3>& grid) {
  const long long points = static_cast<long long>(grid[0]) * grid[1] * grid[2];
  // A 256 x 256 x 256 grid comes to 268 million bytes and stays silent; 512 x 256 x 256 comes to
  // 537 million and warns.
  if (16 * points <= warn_file_bytes) return;
  auto gb = [](long long bytes) {
    return std::string(brtl::trim(brtl::fmt::format_line("(f10.1)", {static_cast<double>(bytes) / 1.0e9})));
  };
  M::Show_Info_Message("Warning: a grid of " + std::to_string(points) + " points; the map, the .bin and .pgrid files take about " +
                           gb(4 * points) + " GB each, the .vts file about " + gb(16 * points) + " GB",
                       listing_unit());
}

int Wrap_Index(int a, int n) {
  if (a >= 0 && a < n) return a;
  if (a >= n) return a % n;
  // The remainder of a negative number is zero or negative in C++, so the value is shifted by one
  // before and by n - 1 after. With n = 8, -1 gives 7, -8 gives 0 and -9 gives 7; a plain a % n +
  // n would turn -8 into 8, one past the end.
  return (a + 1) % n + n - 1;
}

// Leaves the real part of each coefficient in Aux2 and the imaginary part in Aux3, which
// Calculate_Density reads. Every stored reflection is treated, also those the resolution and sigma
// limits drop later.
void Set_Coefficients() {
  for (auto& r : job.Reflections.Ref) {
    const float w = r.Aux1;
    const float c = G::cosd_sp(r.Phase), s = G::sind_sp(r.Phase);
    switch (job.Fourier_Type) {
      case 1:
        r.Aux2 = w * r.Fobs * c;
        r.Aux3 = w * r.Fobs * s;
        break;
      case 2:
        r.Aux2 = w * r.Fcalc * c;
        r.Aux3 = w * r.Fcalc * s;
        break;
      case 3:
        r.Aux2 = (r.Fobs - r.Fcalc) * c;
        r.Aux3 = (r.Fobs - r.Fcalc) * s;
        break;
      case 4:
        r.Aux2 = r.Fobs * r.Fobs;
        r.Aux3 = 0.0f;
        break;
      case 5:
        r.Aux2 = r.Fcalc * r.Fcalc;
        r.Aux3 = 0.0f;
        break;
      // Any other type takes A and B as stored and needs neither amplitude nor phase.
      default:
        r.Aux2 = r.FReal;
        r.Aux3 = r.FImag;
        break;
    }
  }
}

// Needs the grid, cell, space group and reflections of the earlier steps. The grid is checked
// before anything is divided by it or allocated from it.
void Calculate_Density() {
  job.Err_Flag = false;
  const int na = job.Grid[0], nb = job.Grid[1], nc = job.Grid[2];
  if (!grid_accepted()) {
    return step_error("Grid dimensions beyond the limits of the FFT (powers of two from 8 to 1048576, at most "
                "1073741824 points): " +
                std::to_string(na) + " x " + std::to_string(nb) + " x " + std::to_string(nc));
  }
  warn_large_grid(job.Grid);
  job.Limits = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
  job.Steps = {1.0f / static_cast<float>(na), 1.0f / static_cast<float>(nb), 1.0f / static_cast<float>(nc)};
  job.Nref_Used = 0;
  job.Ncoef = 0;
  Set_Coefficients();
  const std::size_t npts = static_cast<std::size_t>(na) * static_cast<std::size_t>(nb) * static_cast<std::size_t>(nc);
  job.RHO.clear();
  try {
    job.RHO.assign(npts, 0.0f);
  } catch (const std::bad_alloc&) {
    job.RHO = {};
    return step_error("Allocating memory for RHO array");
  }
  std::vector<std::complex<float>> work;
  try {
    work.assign(npts, std::complex<float>(0.0f, 0.0f));
  } catch (const std::bad_alloc&) {
    // RHO still holds its zeros here; run_chain sees Err_Flag, empties it and bars the exports.
    return step_error("Allocating memory for Re[RHO]");
  }
  const double vol = job.Cell.CellVol;
  const auto& Rs = job.Reflections;
  const auto& ops = job.SpG.SymOp;
  const int nops = std::min<int>(job.SpG.Multiplicity, static_cast<int>(ops.size()));
  // A Patterson map has the symmetry of the point group: the intensities of
  // equivalent reflections carry no phase shift of the translations.
  const bool shift = !is_patterson();
  float c0 = 0.0f;
  for (int n = 0; n < Rs.NRef; ++n) {
    const auto& r = Rs.Ref[static_cast<std::size_t>(n)];
    // Both resolution limits are inclusive. With a cut of 2 and a sigma of 3, an amplitude of 5.9
    // is left out and 6 is kept.
    if (r.Stl < Rs.Smin || r.Stl > Rs.Smax || r.Fobs < Rs.Sigma_Cut * r.SFobs) continue;
    ++job.Nref_Used;
    // The mean level from F000, the same at each pass; it stays zero when no reflection is
    // accepted.
    c0 = static_cast<float>(job.F000 / vol);
    const std::complex<double> coef(r.Aux2 / vol, r.Aux3 / vol);
    for (int j = 0; j < nops; ++j) {
      const auto& op = ops[static_cast<std::size_t>(j)];
      std::array<int, 3> hp{};
      // The index row multiplies the rotation from the left: (1 2 0) with the diagonal -1, 1, -1
      // becomes (-1 2 0).
      for (int m = 0; m < 3; ++m)
        hp[m] = r.H[0] * op.Rot[0][m] + r.H[1] * op.Rot[1][m] + r.H[2] * op.Rot[2][m];
      std::complex<double> c = coef;
      if (shift) {
        // From F(hR) = F(h) exp(-2 pi i h.t): for (1 2 0) and t = (1/2 1/2 1/2) psi is -3 pi, so
        // the coefficient changes sign.
        const double psi = -2.0 * std::numbers::pi *
                           (r.H[0] * static_cast<double>(op.Tr[0]) + r.H[1] * static_cast<double>(op.Tr[1]) +
                            r.H[2] * static_cast<double>(op.Tr[2]));
        c *= std::complex<double>(std::cos(psi), std::sin(psi));
      }
      // Keeps one of each Friedel pair: l > 0, then h > 0 at l = 0, then k at h = l = 0. The mate
      // has the conjugate value, so (-1 2 0) is stored as (1 -2 0). Placing both would count the
      // pair twice, since the sum is doubled below.
      if (hp[2] < 0 || (hp[2] == 0 && hp[0] < 0) || (hp[2] == 0 && hp[0] == 0 && hp[1] < 0)) {
        for (int& x : hp) x = -x;
        c = std::conj(c);
      }
      // First index fastest, as in RHO. On an 8 x 8 x 8 grid (1 -2 0) wraps to (1 6 0), element 1
      // + 8 * 6 = 49.
      const std::size_t at = static_cast<std::size_t>(Wrap_Index(hp[0], na)) +
                             static_cast<std::size_t>(na) *
                                 (static_cast<std::size_t>(Wrap_Index(hp[1], nb)) +
                                  static_cast<std::size_t>(nb) * static_cast<std::size_t>(Wrap_Index(hp[2], nc)));
      // Assigned, not added: several operators can carry a reflection onto the same index, and it
      // must count once.
      work[at] = std::complex<float>(static_cast<float>(c.real()), static_cast<float>(c.imag()));
      // Counts placements, so it can exceed the number of distinct grid points filled.
      ++job.Ncoef;
    }
  }
  int status = 0;
  // Works in place: the coefficients in work are replaced by the sums read below.
  BRTL_FFT::HFFT(BRTL_FFT::grid_view(work.data(), na, nb, nc), -1, status);
  // Only one of each Friedel pair was placed: the real density is twice the
  // real part of the half sum (no reflection (0 0 0) is ever stored).
  const float twice_n = 2.0f * static_cast<float>(npts);
  const float scale = job.Scale;
  float* rho = job.RHO.data();
  const std::complex<float>* w = work.data();
#pragma omp parallel for schedule(static)
  // c0 stays outside the doubling because (0 0 0) is its own Friedel mate, but the scale applies
  // to it too. Each pass writes only its own point, so the threads need no order.
  for (long long p = 0; p < static_cast<long long>(npts); ++p) rho[p] = (twice_n * w[p].real() + c0) * scale;
  work = {};
  BRTL_Maps_Calculations::Map_Statistics(BRTL_Maps_Calculations::Map_View(job.RHO.data(), na, nb, nc), job.Rho_Max,
                                         job.Rho_Min, job.Rho_Ave, job.Rho_Sigma);
  // Sums beyond single precision leave no map to report.
  if (!std::isfinite(job.Rho_Max) || !std::isfinite(job.Rho_Min) || !std::isfinite(job.Rho_Ave) ||
      !std::isfinite(job.Rho_Sigma)) {
    // An empty RHO is how the later steps know there is no map.
    job.RHO.clear();
    step_error("The density is beyond the range of single precision: the amplitudes or the scale are too large");
  }
}

}  // namespace fennet
