// G(r) from the per-kind pair records, the Gaussian tables, and the sine
// transform of scattering data, on the module's calculation context.
#include <algorithm>
#include <cmath>

#include "BRTL_Math_General_predicates.h"
#include "BRTL_PDF_Calc.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "pdf_internal.h"

namespace BRTL_PDF_Calc {

namespace fmt = brtl::fmt;
using namespace detail;

// Both indices count from 1. The routines below work on these Calc_ variables and take no pattern
// or phase argument, so the context has to be loaded before they run.
void Load_Calc_Context(int pattern_index, int phase_index) {
  Calc_Pattern = PDF_Patterns[pattern_index - 1];
  Calc_Scattering = pair_scattering(pattern_index, phase_index);
  Calc_Phase = PDF_Phases[phase_index - 1];
  Calc_Atoms = Phase_Atoms[phase_index - 1];
  Calc_Supcel_Atoms = Supcel_Atoms[phase_index - 1];
  Calc_Cell = Phase_Cell[phase_index - 1];
}

// Update_PDF_From_Pairs takes the four numbers apart in this order and uses the last one as a
// factor of the weight, so the order must change in both places together.
std::array<int, 4> Unpack_Pair_Key(const PAIR_KEY& key) { return {key.j, key.i, key.t, key.kind}; }

std::vector<std::array<int, 4>> Unpack_Pair_Keys(const std::vector<PAIR_KEY>& keys) {
  std::vector<std::array<int, 4>> out(keys.size());
  for (std::size_t p = 0; p < keys.size(); ++p) out[p] = Unpack_Pair_Key(keys[p]);
  return out;
}

// Empties the four arrays alone; counts and limits such as Npts, Xmin and Step keep their values.
void Deallocate_PDF_Pattern(PDF_PATTERN_TYPE& pattern) {
  pattern.Y.clear();
  pattern.Ycalc.clear();
  pattern.X.clear();
  pattern.Sigma.clear();
}

std::vector<float> Gaussian_Profile(const std::vector<float>& x, float H) { return PDF_Pair_Helper(x, H); }

// For each atom pair, the sum of both displacement tensors is scaled by the reciprocal cell
// lengths and turned into T = G B G. Update_PDF_From_Pairs then gets the squared width along a
// pair as u T u, with u the cell components of the distance divided by its length.
void Pair_Displacement_Tensors(const ATOM_LIST_TYPE& atoms, const CRYSTAL_CELL_TYPE& cell, PAIR_SCATTERING_TYPE& sc) {
  const auto& G = cell.GD;
  const float s[3] = {cell.RCell[0], cell.RCell[1], cell.RCell[2]};
  for (int i = 1; i <= atoms.Atom_Count; ++i)
    for (int j = i; j <= atoms.Atom_Count; ++j) {
      const auto& a = atoms.Atoms[i - 1].Aniso;
      const auto& b = atoms.Atoms[j - 1].Aniso;
      const float u[6] = {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3], a[4] + b[4], a[5] + b[5]};
      // The six values are in the order 11, 22, 33, 12, 13, 23; Work is filled in the same order
      // below, and the reader of Work counts on it.
      const float U[3][3] = {{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}};
      float B[3][3], GB[3][3], T[3][3];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) B[r][c] = U[r][c] * s[r] * s[c];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) GB[r][c] = G[r][0] * B[0][c] + G[r][1] * B[1][c] + G[r][2] * B[2][c];
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) T[r][c] = GB[r][0] * G[0][c] + GB[r][1] * G[1][c] + GB[r][2] * G[2][c];
      // Kinds count from 1; a pair whose kind lies outside Work is left out.
      const int k = sc.kind(i, j);
      if (k >= 1 && k <= static_cast<int>(sc.Work.size()))
        sc.Work[k - 1] = {T[0][0], T[1][1], T[2][2], T[0][1], T[0][2], T[1][2]};
    }
}

// Rebuilds Ycalc from the stored pair records, without searching for pairs again. Gaussians are
// summed in double in C, then each point is normalised, has the average density term taken off,
// and is scaled and damped. The cut at Qmax comes last, on the finished curve.
void Update_PDF_From_Pairs() {
  const float t0 = cpu_seconds();
  auto& p = Calc_Pattern;
  std::vector<double> C(p.Ycalc.size(), 0.0);
  const int n = static_cast<int>(C.size());
  const auto& M = Calc_Cell.Cr_Orth_cel;
  const auto& ph = Calc_Phase;
  // A missing or zero repeat counts as 1, since these numbers are divisors below.
  const std::array<int, 3> sc = {std::max(ph.Supcel[0], 1), std::max(ph.Supcel[1], 1), std::max(ph.Supcel[2], 1)};
  const int nk = std::min(ph.Num_Pair_Kinds, static_cast<int>(Pairs_PDF.size()));
  for (int k = 1; k <= nk; ++k) {
    const auto& rec = Pairs_PDF[k - 1];
    for (int g = 0; g < rec.N_Dist; ++g) {
      const auto [j, i, t, m] = Unpack_Pair_Key(rec.Key[g]);
      if (j < 1 || j > Calc_Supcel_Atoms.Atom_Count || i < 1 || i > Calc_Atoms.Atom_Count || t < 1 ||
          t > Num_Translations || k > static_cast<int>(Calc_Scattering.Amp.size()))
        continue;  // a key of another phase or cell
      const double W = m * static_cast<double>(Calc_Scattering.Amp[k - 1]);
      const auto& xj = Calc_Supcel_Atoms.Atoms[j - 1].Coords;
      const auto& xi = Calc_Atoms.Atoms[i - 1].Coords;
      double d[3], v2 = 0;
      // Atom j is given in fractions of the supercell and atom i in fractions of the single cell,
      // so xi is divided by the repeat: 0.5 in a cell repeated twice is 0.25 of the supercell.
      for (int c = 0; c < 3; ++c) d[c] = Cell_Translations[3 * (t - 1) + c] + xj[c] - xi[c] / sc[c];
      for (int r = 0; r < 3; ++r) {
        const double v = M[r][0] * d[0] + M[r][1] * d[1] + M[r][2] * d[2];
        v2 += v * v;
      }
      const double r = std::sqrt(v2);
      // Written so that a NaN is skipped as well; the divisions by r below need a positive
      // distance.
      if (!(r > 0.0)) continue;
      const double u[3] = {d[0] / r, d[1] / r, d[2] / r};
      const auto& T = Calc_Scattering.Work[k - 1];
      // The three mixed terms count twice because the tensor is symmetric and one half of it is
      // stored.
      const double s2 = T[0] * u[0] * u[0] + T[1] * u[1] * u[1] + T[2] * u[2] * u[2] +
                        2.0 * (T[3] * u[0] * u[1] + T[4] * u[0] * u[2] + T[5] * u[1] * u[2]);
      const double w = 1.0 - ph.Delta1 / r - ph.Delta2 / (r * r) + static_cast<double>(p.Qbroad) * p.Qbroad * r * r;
      if (!(s2 * w > 0.0)) continue;  // no width: the distance is left out, as in the pair sum
      // The factor turns a standard deviation into a full width at half maximum; Sratio then
      // changes it for distances up to Rcut.
      double H = std::sqrt(s2 * w) * 2.35482;
      if (r <= ph.Rcut) H *= ph.Sratio;
      // Beyond 2.12 H a Gaussian is below 4e-6 of its height, so the sum stops there. With r = 3,
      // Xmin = 1, Step = 0.01 and H = 0.1, points 180 to 222 are touched. Both limits count from 1
      // and are clipped to the grid.
      const int lo = std::max(brtl::nint((r - p.Xmin - 2.12 * H) / p.Step + 1.0), 1);
      const int hi = std::min(brtl::nint((r - p.Xmin + 2.12 * H) / p.Step + 1.0), n);
      for (int q = lo; q <= hi; ++q) {
        const double x = p.X[q - 1] - r;
        // The factor 0.93943727 / H gives the Gaussian unit area, and the exponent makes it one
        // half at x = H / 2; the two constants belong to a width H given at half maximum.
        C[q - 1] += W * (0.93943727 / H) * std::exp(-2.7725887 * x * x / (H * H));
      }
    }
  }
  // Atoms per single cell: the supercell count divided by the number of cells in it.
  const double natoms = static_cast<double>(Calc_Supcel_Atoms.Atom_Count) / (sc[0] * sc[1] * sc[2]);
  for (int q = 0; q < n; ++q) {
    const double r = p.X[q];
    double c = 0.0;
    // A point at r = 0 and an empty atom list both give 0, as the normalisation would divide by
    // zero.
    if (r != 0.0 && natoms > 0.0) c = C[q] / natoms / r - 12.566370614359172 * ph.Number_Density * r;
    c *= p.Scale;
    if (p.Qdamp > 0.0f) c *= std::exp(-(p.Qdamp * r) * (p.Qdamp * r) / 2.0);
    p.Ycalc[q] = static_cast<float>(c);
  }
  if (p.Qmax_Cut) qmax_terminate(p.Ycalc, p.Npts, p.Qmax, p.Step);
  print_cpu_time(" => CPU-time used to update PDF: ", cpu_seconds() - t0);
}

// Adds to Ycalc and does not clear it, so the caller decides what the sum starts from. The inner
// arrays of r, H and mult run over the groups of kind k, of which the first ngroups[k] are used.
void Calculate_All_Gaussians(const std::vector<std::vector<float>>& r, const std::vector<std::vector<float>>& H,
                             const std::vector<float>& amp, const std::vector<std::vector<int>>& mult,
                             const std::vector<int>& ngroups) {
  const float t0 = cpu_seconds();
  auto& p = Calc_Pattern;
  const int n = std::min(p.Npts, static_cast<int>(std::min(p.X.size(), p.Ycalc.size())));
  if (n < 1) return;
  const std::span<const float> X(p.X.data(), n);
  for (std::size_t k = 0; k < r.size(); ++k) {
    for (int g = 0; g < ngroups[k]; ++g) {
      const float rg = r[k][g], Hg = H[k][g];
      if (!(Hg > 0.0f)) continue;
      // The window reaches five widths to each side. The clamp keeps both ends valid as 1-based
      // points when it passes an end of the grid.
      const int lo = std::clamp(BRTL_Math_General::locate_r(X, n, rg - 5.0f * Hg), 1, n);
      const int hi = std::clamp(BRTL_Math_General::locate_r(X, n, rg + 5.0f * Hg), 1, n);
      const float a = static_cast<float>(mult[k][g]) * amp[k] * (0.93943727f / Hg);
      for (int q = lo; q <= hi; ++q) {
        const float x = X[q - 1] - rg;
        p.Ycalc[q - 1] += a * std::exp(-2.7725887f * x * x / (Hg * Hg));
      }
    }
  }
  if (Calc_Phase.Debug) {
    float f = 1;
    const float t = cpu_seconds() - t0;
    const std::string unit = Format_Elapsed_Time(t, f);
    fmt::write(6, "(a,g0,a)", {" => CPU-time used to calculate all gaussians: ", t * f, unit});
  }
}

// The index of a runs fastest: {1, 2} and {3, 4} give {3, 6, 4, 8}.
std::vector<float> Outer_Product(const std::vector<float>& a, const std::vector<float>& b) {
  std::vector<float> out(a.size() * b.size());
  for (std::size_t j = 0; j < b.size(); ++j)
    for (std::size_t i = 0; i < a.size(); ++i) out[j * a.size() + i] = a[i] * b[j];
  return out;
}

namespace {

// The sine sum streamed over the table, one r at a time: no table of n x N
// products is held.
void sine_transform(const std::vector<float>& Q, const std::vector<float>& F) {
  const float t0 = cpu_seconds();
  fmt::write(6, "(a)", {" => Fourier transforming the data... please be patient!"});
  auto& p = Calc_Pattern;
  const int n = static_cast<int>(Q.size());
  const int N = p.Npts;
  if (n < 2 || N < 1 || static_cast<int>(p.X.size()) < N) {
    p.Y.assign(std::max(N, 0), 0.0f);  // fewer than two rows: no step, no transform
    print_cpu_time(" => CPU-time used to calculate FT: ", cpu_seconds() - t0);
    return;
  }
  // A cut that was asked for without a usable Qmax takes the last Q of the data.
  if (p.Qmax_Cut && p.Qmax < 0.1f) p.Qmax = Q[n - 1];
  // The step of the first two rows serves the whole sum, so the table must be evenly spaced in Q.
  const double dq = Q[1] - Q[0];
  std::vector<double> weight(n);
  // These products do not depend on r, so they are made once and not for each of the N grid
  // points.
  for (int i = 0; i < n; ++i) weight[i] = static_cast<double>(Q[i]) * dq * F[i];
  const double two_pi = 2.0 * 3.14159265358979323846;
  p.Y.assign(N, 0.0f);
  for (int k = 0; k < N; ++k) {
    const double r = p.X[k];
    double R = 0;
    // With the modification on, each term is damped by a function of Q R, where R depends on r.
    // Far from r0 the exponential vanishes and R is 2 pi over the last Q; near r0 it is reduced by
    // the fraction c.
    if (p.Modif_On) {
      const double c = p.Modif[0], w = p.Modif[1], r0 = p.Modif[2];
      R = (1.0 - c * std::exp(-2.7725887 * (r - r0) * (r - r0) / w)) * (two_pi / Q[n - 1]);
    }
    double s = 0;
    for (int i = 0; i < n; ++i) {
      double m = 1.0;
      if (p.Modif_On) {
        const double x = Q[i] * R;
        // 3 (sin x - x cos x) / x^3, whose limit at x = 0 is 1
        m = std::abs(x) < 1.0e-3 ? 1.0 - x * x / 10.0 : 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
      }
      s += weight[i] * std::sin(Q[i] * r) * m;
    }
    p.Y[k] = static_cast<float>(2.0 / 3.14159265358979323846 * s);
  }
  print_cpu_time(" => CPU-time used to calculate FT: ", cpu_seconds() - t0);
}

// The table is stored row by row, with Q in the first column and F in the second. With fewer than
// two columns both come back empty, and sine_transform then sets Y to zeros.
void table_columns(const std::vector<float>& table, int rows, int columns, std::vector<float>& Q,
                   std::vector<float>& F) {
  Q.clear();
  F.clear();
  if (columns < 2) return;
  for (int i = 0; i < rows; ++i) {
    Q.push_back(table[static_cast<std::size_t>(i) * columns]);
    F.push_back(table[static_cast<std::size_t>(i) * columns + 1]);
  }
}

}  // namespace

void Sine_Transform_To_GR(const std::vector<float>& table, int rows, int columns) {
  std::vector<float> Q, F;
  table_columns(table, rows, columns, Q, F);
  sine_transform(Q, F);
}

void Sine_Transform_To_GR_Direct(const std::vector<float>& table, int rows, int columns) {
  Sine_Transform_To_GR(table, rows, columns);
}

}  // namespace BRTL_PDF_Calc
