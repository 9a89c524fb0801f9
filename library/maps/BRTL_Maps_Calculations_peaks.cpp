/*
 * Finds the maxima of a periodic map, refines their positions between grid points and keeps one
 * peak for each set of symmetry images. Search_Peaks scales the map to integers, collects local
 * maxima within the asymmetric unit's box and takes them from the highest band down. Each one
 * passes through Fit_Peak_Position and asym_image, and keep_unique then stores it unless an image
 * of it is already in the table. Add_Unique_Peak applies the same test to one candidate from
 * outside. The table holds one peak per column, x, y, z and value, and N is both the count and the
 * next free column. Map_Statistics works on its own.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "BRTL_Maps_Calculations.h"
#include "brtl_numeric.h"

namespace BRTL_Maps_Calculations {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE;

namespace {

brtl::Vec3f reduced_image(const SYM_OPER_TYPE& op, const brtl::Vec3f& x) {
  brtl::Vec3f y = BRTL_Crystallographic_Symmetry::applyso(op, x);
  for (float& c : y) c = reduce_coordinate(c);
  return y;
}

// The image of x in the asymmetric unit: the first operator whose image lies
// in the box, else the image by the last operator.
brtl::Vec3f asym_image(const SPACE_GROUP_TYPE& grp, const brtl::Vec3f& x) {
  // With no operators the loop does not run and x comes back as given, not reduced.
  brtl::Vec3f y = x;
  // The smaller of the two counts is used, so the loop cannot run past the end of SymOp.
  const int m = std::min<int>(grp.Multiplicity, static_cast<int>(grp.SymOp.size()));
  for (int n = 0; n < m; ++n) {
    y = reduced_image(grp.SymOp[static_cast<std::size_t>(n)], x);
    bool in = true;
    // Only the upper bound has a tolerance: with a limit of 0.5 a rounded 0.500005 still counts as
    // inside. The negated test makes a NaN coordinate count as outside.
    for (int c = 0; c < 3; ++c)
      if (!(grp.Asym_Unit[c][0] <= y[c] && y[c] <= grp.Asym_Unit[c][1] + 0.00001f)) in = false;
    if (in) return y;
  }
  return y;
}

// Shortest distance between two fractional positions over the lattice
// translations: the difference is brought into [-0.5, 0.5] and the 27 cells
// around it are tried (enough for any reduced cell).
float lattice_distance(const brtl::Vec3f& a, const brtl::Vec3f& b, const CRYSTAL_CELL_TYPE& cell) {
  brtl::Vec3f d;
  // Subtracting the nearest integer gives the short way round: 0.95 and 0.05 differ by 0.9, which
  // becomes -0.1.
  for (int c = 0; c < 3; ++c) d[c] = (a[c] - b[c]) - std::round(a[c] - b[c]);
  const brtl::Mat3f& m = cell.Cr_Orth_cel;
  float best = FLT_MAX;
  // In an oblique cell the reduced difference need not be the shortest. With two unit axes at 60
  // degrees, (0.5, 0.5) has length 0.87, but its neighbour (-0.5, 0.5) only 0.5.
  for (int t0 = -1; t0 <= 1; ++t0)
    for (int t1 = -1; t1 <= 1; ++t1)
      for (int t2 = -1; t2 <= 1; ++t2) {
        const float f[3] = {d[0] + static_cast<float>(t0), d[1] + static_cast<float>(t1),
                            d[2] + static_cast<float>(t2)};
        float s = 0.0f;
        for (int r = 0; r < 3; ++r) {
          const float x = m[r][0] * f[0] + m[r][1] * f[1] + m[r][2] * f[2];
          s += x * x;
        }
        // Squares are compared and one root is taken at the end. A NaN never replaces best, so
        // such a pair ends up far apart and not as a duplicate.
        best = std::min(best, s);
      }
  return std::sqrt(best);
}

bool is_duplicate(const brtl::Vec3f& y, const SPACE_GROUP_TYPE& grp, const CRYSTAL_CELL_TYPE& cell, int N,
                  const brtl::MatrixView<float>& table) {
  const int m = std::min<int>(grp.Multiplicity, static_cast<int>(grp.SymOp.size()));
  // Only the first N columns are read. Each stored peak is moved by the operators while y stays
  // fixed.
  for (int p = 0; p < N; ++p) {
    const brtl::Vec3f pk{table(0, p), table(1, p), table(2, p)};
    for (int n = 0; n < m; ++n) {
      const brtl::Vec3f z = reduced_image(grp.SymOp[static_cast<std::size_t>(n)], pk);
      if (lattice_distance(z, y, cell) <= Peak_Distance) return true;
    }
  }
  return false;
}

// Stores y with its value as column N + 1 unless it is a duplicate.
void keep_unique(const brtl::Vec3f& y, float value, const SPACE_GROUP_TYPE& grp, const CRYSTAL_CELL_TYPE& cell,
                 int& N, brtl::MatrixView<float>& table) {
  // The first peak stored wins, so the order of the calls decides which of two equivalent peaks
  // survives. The caller must make sure that column N exists.
  if (N > 0 && is_duplicate(y, grp, cell, N, table)) return;
  table(0, N) = y[0];
  table(1, N) = y[1];
  table(2, N) = y[2];
  table(3, N) = value;
  ++N;
}

// The scan box along one axis: first and last index (the first may be 0 or
// negative and stands for n + index).
void scan_range(int n, float lo, float hi, int& first, int& last) {
  const float fl = static_cast<float>(n) * lo, fh = static_cast<float>(n) * hi;
  // Index 1 is coordinate 0, hence the + 1: for n = 10 and limits 0 to 0.5 the scan runs from 1 to
  // 6. A negative lower limit leaves it out and so starts one grid point earlier.
  first = lo >= 0.0f ? brtl::nint(fl) + 1 : brtl::nint(fl);
  // The cap at n matters for an upper limit of 1: index n + 1 is the same point as index 1.
  last = std::min(brtl::nint(fh) + 1, n);
}

}  // namespace

// Fits a quadratic to the logarithm of the map at the point and its 18 face and edge neighbours,
// then moves to the point where its gradient vanishes. A Gaussian peak has an exactly quadratic
// logarithm.
brtl::Vec3f Fit_Peak_Position(const Map_Array<int>& map, int i, int j, int k) {
  const int na = map.na, nb = map.nb, nc = map.nc;
  auto lam = [&](int a, int b, int c) {
    const int v = map(wrap_index(i + a, na), wrap_index(j + b, nb), wrap_index(k + c, nc));
    // Values below 1 are raised to 1, so the logarithm is defined and gives 0 for them.
    return std::log(static_cast<float>(std::max(1, v)));
  };
  const float c0 = lam(0, 0, 0);
  const float xp = lam(1, 0, 0), xm = lam(-1, 0, 0), yp = lam(0, 1, 0), ym = lam(0, -1, 0), zp = lam(0, 0, 1),
              zm = lam(0, 0, -1);
  const float xpyp = lam(1, 1, 0), xpym = lam(1, -1, 0), xmyp = lam(-1, 1, 0), xmym = lam(-1, -1, 0);
  const float xpzp = lam(1, 0, 1), xpzm = lam(1, 0, -1), xmzp = lam(-1, 0, 1), xmzm = lam(-1, 0, -1);
  const float ypzp = lam(0, 1, 1), ypzm = lam(0, 1, -1), ymzp = lam(0, -1, 1), ymzm = lam(0, -1, -1);
  // Least-squares slope: ten of the points lie at x = +1 or -1, so the sum of x squared is 10.
  const float gx = ((xp + xpyp + xpym + xpzp + xpzm) - (xm + xmyp + xmym + xmzp + xmzm)) / 10.0f;
  const float gy = ((yp + xpyp + xmyp + ypzp + ypzm) - (ym + xpym + xmym + ymzp + ymzm)) / 10.0f;
  const float gz = ((zp + xpzp + xmzp + ypzp + ymzp) - (zm + xpzm + xmzm + ypzm + ymzm)) / 10.0f;
  const float hxy = 0.25f * (xpyp - xpym - xmyp + xmym);
  const float hxz = 0.25f * (xpzp - xpzm - xmzp + xmzm);
  const float hyz = 0.25f * (ypzp - ypzm - ymzp + ymzm);
  // Least-squares second derivative. The weights cancel a constant: for a map of ones they give 2
  // - 10 - 24 + 40 - 8 = 0. For x squared they give 42 / 21 = 2.
  const float hxx = (xp + xm - 10.0f * c0 - 6.0f * (yp + ym + zp + zm) +
                     5.0f * (xpyp + xpym + xmyp + xmym + xpzp + xpzm + xmzp + xmzm) - 2.0f * (ypzp + ypzm + ymzp + ymzm)) /
                    21.0f;
  const float hyy = (yp + ym - 10.0f * c0 - 6.0f * (xp + xm + zp + zm) +
                     5.0f * (xpyp + xpym + xmyp + xmym + ypzp + ypzm + ymzp + ymzm) - 2.0f * (xpzp + xpzm + xmzp + xmzm)) /
                    21.0f;
  const float hzz = (zp + zm - 10.0f * c0 - 6.0f * (xp + xm + yp + ym) +
                     5.0f * (xpzp + xpzm + xmzp + xmzm + ypzp + ypzm + ymzp + ymzm) - 2.0f * (xpyp + xpym + xmyp + xmym)) /
                    21.0f;
  // H d = -g by Cramer's rule
  const brtl::Mat3f H{{{hxx, hxy, hxz}, {hxy, hyy, hyz}, {hxz, hyz, hzz}}};
  const brtl::Vec3f r{-gx, -gy, -gz};
  auto det3 = [](const brtl::Mat3f& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  };
  const float det = det3(H);
  brtl::Vec3f d{0.0f, 0.0f, 0.0f};
  // A singular matrix has no unique solution, so the shift stays zero and the grid point itself is
  // used.
  if (det != 0.0f) {
    for (int c = 0; c < 3; ++c) {
      brtl::Mat3f hc = H;
      for (int r2 = 0; r2 < 3; ++r2) hc[r2][c] = r[r2];
      d[c] = det3(hc) / det;
    }
    // A shift of more than one grid step leaves the fitted neighbourhood. One bad component drops
    // the whole shift: (0.2, -0.1, 1.4) becomes zero on all axes.
    bool good = true;
    for (float v : d)
      if (!std::isfinite(v) || std::fabs(v) > 1.0f) good = false;
    if (!good) d = {0.0f, 0.0f, 0.0f};
  }
  const int n[3] = {na, nb, nc};
  const int idx[3] = {i, j, k};
  brtl::Vec3f x;
  for (int c = 0; c < 3; ++c) {
    const float inv = 1.0f / static_cast<float>(n[c]);
    // With 50 points, index 11 and a shift of 0.3 the coordinate is 0.2 + 0.006 = 0.206.
    x[c] = reduce_coordinate(static_cast<float>(idx[c] - 1) * inv + d[c] * inv);
    // Positions close to either end of the cell become exactly 0: both 0.0008 and 0.9995 do, so
    // rounding cannot put one site at both ends.
    if (std::fabs(x[c]) <= 0.001f || std::fabs(1.0f - x[c]) <= 0.001f) x[c] = 0.0f;
  }
  return x;
}

void Add_Unique_Peak(const std::array<float, 4>& candidate, const SPACE_GROUP_TYPE& grp,
                     const CRYSTAL_CELL_TYPE& cell, int& N, brtl::MatrixView<float> table) {
  if (N < 0) {
    brtl::set_error(err_maps, err_maps_mess, "Add_Unique_Peak: the number of stored peaks is negative");
    return;
  }
  // N equal to the number of columns passes here, because a duplicate must still be dropped
  // quietly when the table is full.
  if (table.rows() < 4 || N > table.cols()) {
    brtl::set_error(err_maps, err_maps_mess, "Add_Unique_Peak: the peak table needs 4 rows and N columns");
    return;
  }
  const brtl::Vec3f y = asym_image(grp, {candidate[0], candidate[1], candidate[2]});
  // Tested before the check for a full table, so only a new peak can raise that error.
  if (N > 0 && is_duplicate(y, grp, cell, N, table)) return;
  if (N >= table.cols()) {
    brtl::set_error(err_maps, err_maps_mess, "Add_Unique_Peak: the peak table is full");
    return;
  }
  keep_unique(y, candidate[3], grp, cell, N, table);
}

void Search_Peaks(const Map_View& rho, const SPACE_GROUP_TYPE& grp, const CRYSTAL_CELL_TYPE& cell, int& N,
                  brtl::MatrixView<float> table, bool absolute) {
  init_err_maps();
  for (int r = 0; r < table.rows(); ++r)
    for (int c = 0; c < table.cols(); ++c) table(r, c) = 0.0f;
  // N comes in as the number of peaks wanted and goes out as the number found. It is set to 0
  // before the early returns, so those report no peaks.
  const int wanted = std::min(N, table.cols());
  N = 0;
  if (table.rows() < 4) {
    brtl::set_error(err_maps, err_maps_mess, "Search_Peaks: the peak table needs at least 4 rows");
    return;
  }
  const std::size_t count = rho.count();
  if (wanted < 1 || count == 0 || rho.data == nullptr || grp.Multiplicity < 1 || grp.SymOp.empty()) return;
  const int na = rho.na, nb = rho.nb, nc = rho.nc;

  // NaN fails both comparisons. If every value is NaN, vmax stays below vmin, which the test
  // further down catches.
  float vmax = -FLT_MAX, vmin = FLT_MAX;
  for (std::size_t q = 0; q < count; ++q) {
    const float v = rho.data[q];
    if (v > vmax) vmax = v;
    if (v < vmin) vmin = v;
  }
  const float top = std::max(vmax, std::fabs(vmin));
  // an all-zero map has no scale, a map without finite values no maximum
  if (!(top > 0.0f) || !std::isfinite(top) || vmax < vmin) return;
  // The largest magnitude becomes 1000: for a map from -2.5 to 4 the factor is 250 and the range
  // is -625 to 1000.
  const float s = 1000.0f / top;

  Map_Array<int> M(na, nb, nc);
#pragma omp parallel for schedule(static)
  for (int k = 1; k <= nc; ++k)
    for (int j = 1; j <= nb; ++j)
      for (int i = 1; i <= na; ++i) {
        int m = brtl::nint(s * rho(i, j, k));
        // With absolute set, deep holes compete with the peaks as maxima of the magnitude.
        if (absolute) m = m < 0 ? -m : m;
        M(i, j, k) = m;
      }

  int f[3], l[3];
  const int n[3] = {na, nb, nc};
  for (int c = 0; c < 3; ++c) scan_range(n[c], grp.Asym_Unit[c][0], grp.Asym_Unit[c][1], f[c], l[c]);

  // Local maxima of the box in grid order with the band in which they first
  // pass the level L = 1000, 990, ..., 0 (a maximum of value v first passes
  // the pass of the largest L < v).  Processing bands from the top, in grid
  // order within a band, is the same as the passes, each of which finds the
  // earlier candidates again only to drop them as duplicates of themselves.
  struct Cand {
    int band, i, j, k;
  };
  std::vector<Cand> cands;
  for (int k = f[2]; k <= l[2]; ++k) {
    const int kk = wrap_index(k, nc);
    for (int j = f[1]; j <= l[1]; ++j) {
      const int jj = wrap_index(j, nb);
      for (int i = f[0]; i <= l[0]; ++i) {
        const int ii = wrap_index(i, na);
        const int v = M(ii, jj, kk);
        if (v <= 0) continue;
        auto at = [&](int a, int b, int c) { return M(wrap_index(ii + a, na), wrap_index(jj + b, nb), wrap_index(kk + c, nc)); };
        // Nine neighbours must be strictly lower and the nine opposite ones may be equal, so of
        // two equal neighbours just one passes. If i = 4 and i = 5 both hold 700, 4 is kept and 5
        // fails. The eight corners of the block are not compared.
        if (!(v > at(-1, 0, 0) && v > at(0, -1, 0) && v > at(-1, -1, 0) && v > at(1, -1, 0) && v > at(0, 0, -1) &&
              v > at(-1, 0, -1) && v > at(1, 0, -1) && v > at(0, -1, -1) && v > at(0, 1, -1)))
          continue;
        if (!(v >= at(1, 0, 0) && v >= at(0, 1, 0) && v >= at(-1, 1, 0) && v >= at(1, 1, 0) && v >= at(0, 0, 1) &&
              v >= at(-1, 0, 1) && v >= at(1, 0, 1) && v >= at(0, -1, 1) && v >= at(0, 1, 1)))
          continue;
        // largest L = 10 m below v
        const int band = (v - 1) / 10;
        // The wrapped indices are stored, so they can index the map directly later. Values 991 to
        // 1000 fall in band 99, and 990 in band 98.
        cands.push_back({band, ii, jj, kk});
      }
    }
  }
  // The sort must be stable to keep grid order within a band. The table is therefore ordered by
  // band, not strictly by height.
  std::stable_sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.band > b.band; });
  for (const Cand& c : cands) {
    const brtl::Vec3f x = Fit_Peak_Position(M, c.i, c.j, c.k);
    const brtl::Vec3f y = asym_image(grp, x);
    // The stored value is the map's own at the grid point, neither scaled nor interpolated; a hole
    // found with absolute set keeps its negative sign.
    keep_unique(y, rho(c.i, c.j, c.k), grp, cell, N, table);
    // As wanted is between 1 and the number of columns, stopping here keeps keep_unique inside the
    // table.
    if (N == wanted) break;
  }
}

void Map_Statistics(const Map_View& rho, float& vmax, float& vmin, float& vmean, float& sigma) {
  init_err_maps();
  const std::size_t count = rho.count();
  // On this return the four results keep the values the caller had in them.
  if (count == 0 || rho.data == nullptr) {
    brtl::set_error(err_maps, err_maps_mess, "Some dimension on Rho is zero");
    return;
  }
  float mx = -FLT_MAX, mn = FLT_MAX;
  for (std::size_t q = 0; q < count; ++q) {
    mx = std::max(mx, rho.data[q]);
    mn = std::min(mn, rho.data[q]);
  }
  float s1 = 0.0f, s2 = 0.0f;
  for (int i = 1; i <= rho.na; ++i)
    for (int j = 1; j <= rho.nb; ++j)
      for (int k = 1; k <= rho.nc; ++k) {
        const float v = rho(i, j, k);
        s1 += v;
        s2 += v * v;
      }
  const float cnt = static_cast<float>(count);
  const float mean = s1 / cnt;
  // Mean of the squares minus the square of the mean: the values 1 and 3 give 5 - 4 = 1.
  const float var = s2 / cnt - mean * mean;
  vmax = mx;
  vmin = mn;
  vmean = mean;
  // Rounding can make the variance of a nearly flat map slightly negative. The threshold keeps
  // that from the root and reports a spread of 0.01 or less as 0.
  sigma = var > 0.0001f ? std::sqrt(var) : 0.0f;
}

}  // namespace BRTL_Maps_Calculations
