#include "BRTL_Parameter_Codes_symmetry.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "brtl_numeric.h"

namespace BRTL_Parameter_Codes {

namespace {

// Stabiliser of the point: the operator numbers that map x onto itself
// (identity first) and their lattice translations.  Module work areas.
constexpr int max_stabilizer = 48;
int stab_order = 0;
std::array<int, max_stabilizer> stab_ops{};
std::array<brtl::Vec3f, max_stabilizer> stab_trans{};

void find_stabilizer(const brtl::Vec3f& x, const SPACE_GROUP_TYPE& group, bool given,
                     std::optional<int> order, std::optional<std::span<const int>> operators) {
  if (given) {
    stab_order = std::clamp(*order, 0, max_stabilizer);
    stab_order = std::min(stab_order, static_cast<int>(operators->size()));
    for (int j = 0; j < stab_order; ++j) stab_ops[j] = (*operators)[j];
  } else {
    // The site symmetry does not change with a lattice translation; the
    // stabiliser search is given the point in the cell, since it misses
    // elements for some points outside it ((1/2, 1, 0) in R -3 m, rhombohedral
    // axes).
    brtl::Vec3f xc = x;
    for (float& c : xc) c -= std::floor(c);
    for (float& c : xc)
      if (c >= 1.0f) c = 0.0f;
    BRTL_Crystallographic_Symmetry::get_stabilizerc(xc, group, stab_order, stab_ops, stab_trans);
    stab_order = std::clamp(stab_order, 0, max_stabilizer);
  }
  // Only operators the group holds take part.
  const int nops = static_cast<int>(group.SymOp.size());
  int n = 0;
  for (int j = 0; j < stab_order; ++j)
    if (stab_ops[j] >= 1 && stab_ops[j] <= nops) stab_ops[n++] = stab_ops[j];
  stab_order = n;
}

const brtl::Mat3i& rotation_of(const SPACE_GROUP_TYPE& group, int j) {
  return group.SymOp[static_cast<std::size_t>(stab_ops[j] - 1)].Rot;
}

// Ties of the coordinates from the null space of R - I over the stabiliser.
// dep[k] < 0: coordinate k is free; dep[k] == 3: fixed; otherwise coordinate
// k follows coordinate dep[k] (a free one, with a lower index) with factor
// fac[k].  A coordinate that the null space makes a combination of two free
// ones cannot be written with one code; it is left free (never happens in a
// crystallographic group: the relations are y = +-x, 2x, x/2 and the like).
struct CoordTies {
  std::array<int, 3> dep{-1, -1, -1};
  std::array<double, 3> fac{1.0, 1.0, 1.0};
};

CoordTies coordinate_ties(const SPACE_GROUP_TYPE& group) {
  // Rows of R - I with the columns in reverse order (z, y, x), reduced to
  // echelon form: the pivots then fall on the later coordinates, so that the
  // earliest coordinates stay the free ones (x of x,x,z; x of 2x,x,0).
  double a[3][3] = {};
  int rank = 0;
  auto add_row = [&](const double (&row)[3]) {
    double r[3] = {row[0], row[1], row[2]};
    for (int i = 0; i < rank; ++i) {
      int p = 0;
      while (p < 3 && std::fabs(a[i][p]) < 1e-9) ++p;
      if (p < 3 && std::fabs(r[p]) > 1e-9) {
        const double f = r[p] / a[i][p];
        for (int c = 0; c < 3; ++c) r[c] -= f * a[i][c];
      }
    }
    int p = 0;
    while (p < 3 && std::fabs(r[p]) < 1e-9) ++p;
    if (p == 3 || rank == 3) return;
    for (int c = 0; c < 3; ++c) a[rank][c] = r[c];
    ++rank;
  };
  for (int j = 1; j < stab_order; ++j) {
    const auto& R = rotation_of(group, j);
    for (int i = 0; i < 3; ++i) {
      double row[3];
      for (int c = 0; c < 3; ++c) row[c] = R[i][2 - c] - (i == 2 - c ? 1.0 : 0.0);
      add_row(row);
    }
  }
  // Reduced echelon form: sort rows by pivot, normalise, clear above.
  int piv[3] = {3, 3, 3};
  for (int i = 0; i < rank; ++i) {
    int p = 0;
    while (p < 3 && std::fabs(a[i][p]) < 1e-9) ++p;
    piv[i] = p;
  }
  for (int i = 0; i < rank; ++i)
    for (int k = i + 1; k < rank; ++k)
      if (piv[k] < piv[i]) {
        std::swap(piv[i], piv[k]);
        for (int c = 0; c < 3; ++c) std::swap(a[i][c], a[k][c]);
      }
  for (int i = 0; i < rank; ++i) {
    const double d = a[i][piv[i]];
    for (int c = 0; c < 3; ++c) a[i][c] /= d;
    for (int k = 0; k < rank; ++k) {
      if (k == i) continue;
      const double f = a[k][piv[i]];
      for (int c = 0; c < 3; ++c) a[k][c] -= f * a[i][c];
    }
  }
  CoordTies t;
  for (int i = 0; i < rank; ++i) {
    const int kd = 2 - piv[i];  // the dependent coordinate
    int nfree = 0, kf = -1;
    double f = 0.0;
    for (int c = piv[i] + 1; c < 3; ++c)
      if (std::fabs(a[i][c]) > 1e-9) {
        ++nfree;
        kf = 2 - c;
        f = -a[i][c];
      }
    if (nfree == 0) {
      t.dep[kd] = 3;
      t.fac[kd] = 0.0;
    } else if (nfree == 1) {
      t.dep[kd] = kf;
      t.fac[kd] = f;
    }
  }
  return t;
}

}  // namespace

void Restrict_Codes_By_Stabilizer(const brtl::Vec3f& x, const SPACE_GROUP_TYPE& group, int& count,
                                  brtl::Vec3i& codes, brtl::Vec3f& multipliers, std::optional<int> order,
                                  std::optional<std::span<const int>> operators,
                                  std::optional<std::span<const brtl::Vec3f>> translations) {
  find_stabilizer(x, group, order && operators && translations, order, operators);
  for (int k = 0; k < 3; ++k)
    if (codes[k] <= 0 && std::fabs(multipliers[k]) > 0.001f) codes[k] = ++count;
  if (stab_order >= 2) {
    const CoordTies t = coordinate_ties(group);
    for (int k = 0; k < 3; ++k) {
      if (t.dep[k] == 3) {
        codes[k] = 0;
        multipliers[k] = 0.0f;
      } else if (t.dep[k] >= 0) {
        const int f = t.dep[k];
        codes[k] = codes[f];
        multipliers[k] = static_cast<float>(t.fac[k] * multipliers[f]);
      }
    }
  }
  for (int k = 0; k < 3; ++k)
    if (std::fabs(multipliers[k]) < 0.001f) {
      codes[k] = 0;
      multipliers[k] = 0.0f;
    }
}

namespace {

// Site patterns of the anisotropic terms: per term the term it follows
// (itself when free, -1 when fixed at 0) and the factor of the tie.
struct BetaPattern {
  std::array<int, 6> lead;
  std::array<float, 6> fac;
};

constexpr int F = -1;
constexpr BetaPattern pat(std::array<int, 6> lead, std::array<float, 6> fac = {1, 1, 1, 1, 1, 1}) {
  return {lead, fac};
}

BetaPattern beta_pattern(const std::array<int, 6>& t) {
  const int t11 = t[0], t22 = t[1], t33 = t[2], t12 = t[3], t13 = t[4], t23 = t[5];
  auto h = [](int v) { return v / 2; };  // toward zero
  if (t11 == t22 && t22 == t33) {
    if (t12 == 0 && t13 == 0 && t23 == 0) return pat({0, 0, 0, F, F, F});
    if (t12 == t13 && t13 == t23) return pat({0, 0, 0, 3, 3, 3});
    if (t13 == -t12 && t23 == -t12) return pat({0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, -1, -1});
    if (t13 == -t12 && t23 == t12) return pat({0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, -1, 1});
    if (t13 == t12 && t23 == -t12) return pat({0, 0, 0, 3, 3, 3}, {1, 1, 1, 1, 1, -1});
  } else if (t11 == t22) {
    if (t12 == 0 && t13 == 0 && t23 == 0) return pat({0, 0, 2, F, F, F});
    if (t13 == t23 && t13 != 0) return pat({0, 0, 2, 3, 4, 4});
    if (t13 == 0 && t23 == 0 && t12 == h(t11)) return pat({0, 0, 2, 0, F, F}, {1, 1, 1, 0.5f, 1, 1});
    if (t13 == 0 && t23 == 0) return pat({0, 0, 2, 3, F, F});
    if (t23 == -t13) return pat({0, 0, 2, 3, 4, 4}, {1, 1, 1, 1, 1, -1});
  } else if (t11 == t33) {
    if (t23 == t12 && t12 != 0) return pat({0, 1, 0, 3, 4, 3});
    if (t23 == 0 && t12 == 0 && t13 != 0) return pat({0, 1, 0, F, 4, F});
    if (t12 == 0 && t13 == 0 && t23 == 0) return pat({0, 1, 0, F, F, F});
    if (t23 == -t12) return pat({0, 1, 0, 3, 4, 3}, {1, 1, 1, 1, 1, -1});
  } else if (t22 == t33) {
    if (t13 == t12 && t12 != 0) return pat({0, 1, 1, 3, 3, 5});
    if (t13 == 0 && t12 == 0 && t23 != 0) return pat({0, 1, 1, F, F, 5});
    if (t12 == 0 && t13 == 0 && t23 == 0) return pat({0, 1, 1, F, F, F});
    if (t13 == -t12) return pat({0, 1, 1, 3, 3, 5}, {1, 1, 1, 1, -1, 1});
  } else {
    if (t12 == 0 && t13 == 0 && t23 != 0) return pat({0, 1, 2, F, F, 5});
    if (t12 == 0 && t13 == 0 && t23 == 0) return pat({0, 1, 2, F, F, F});
    if (t12 == 0 && t23 == 0) return pat({0, 1, 2, F, 4, F});
    if (t13 == 0 && t23 == 0 && t12 == h(t11)) return pat({0, 1, 2, 0, F, F}, {1, 1, 1, 0.5f, 1, 1});
    if (t13 == 0 && t23 == 0 && t12 == h(t22)) return pat({0, 1, 2, 1, F, F}, {1, 1, 1, 0.5f, 1, 1});
    if (t13 == 0 && t23 == 0) return pat({0, 1, 2, 3, F, F});
    if (t12 == h(t11) && t13 == 0) return pat({0, 1, 2, 0, F, 5}, {1, 1, 1, 0.5f, 1, 1});
    if (t12 == h(t22) && t23 == 0) return pat({0, 1, 2, 1, 4, F}, {1, 1, 1, 0.5f, 1, 1});
    if (t12 == h(t22) && t13 == h(t23)) return pat({0, 1, 2, 1, 5, 5}, {1, 1, 1, 0.5f, 0.5f, 1});
    if (t12 == h(t11) && t23 == h(t13)) return pat({0, 1, 2, 0, 4, 4}, {1, 1, 1, 0.5f, 1, 0.5f});
  }
  return pat({0, 1, 2, 3, 4, 5});
}

}  // namespace

void Restrict_Betas_By_Stabilizer(const brtl::Vec3f& x, std::array<float, 6>& betas,
                                  const SPACE_GROUP_TYPE& group, int& count, std::array<int, 6>& codes,
                                  std::array<float, 6>& multipliers, std::optional<int> order,
                                  std::optional<std::span<const int>> operators) {
  find_stabilizer(x, group, order && operators, order, operators);
  // The test tensor summed over the stabiliser, R T R^T for each element.
  static constexpr double T[3][3] = {{17, 7, 3}, {7, 13, 5}, {3, 5, 11}};
  double tot[3][3] = {};
  for (int j = 0; j < std::max(stab_order, 1); ++j) {
    brtl::Mat3i R{};
    if (stab_order >= 1) R = rotation_of(group, j);
    else R = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double s = 0.0;
        for (int p = 0; p < 3; ++p)
          for (int q = 0; q < 3; ++q) s += R[a][p] * T[p][q] * R[b][q];
        tot[a][b] += s;
      }
  }
  auto round = [](double v) { return static_cast<int>(std::lround(1000.0 * v)); };
  const std::array<int, 6> t{round(tot[0][0]), round(tot[1][1]), round(tot[2][2]),
                             round(tot[0][1]), round(tot[0][2]), round(tot[1][2])};
  const BetaPattern p = beta_pattern(t);

  // Free terms first: new numbers for those without a code that are asked
  // for, consecutively; then the tied and fixed terms.
  for (int k = 0; k < 6; ++k) {
    if (p.lead[k] != k) continue;
    if (codes[k] < 1 && std::fabs(multipliers[k]) > 0.01f) {
      codes[k] = ++count;
      multipliers[k] = 1.0f;
    }
  }
  for (int k = 0; k < 6; ++k) {
    const int l = p.lead[k];
    if (l == k) continue;
    if (l < 0) {
      betas[k] = 0.0f;
      codes[k] = 0;
      multipliers[k] = 0.0f;
    } else {
      betas[k] = p.fac[k] * betas[l];
      codes[k] = codes[l];
      multipliers[k] = p.fac[k] * multipliers[l];
    }
  }
  for (int k = 0; k < 6; ++k)
    if (codes[k] < 1 || std::fabs(multipliers[k]) < 0.01f) {
      codes[k] = 0;
      multipliers[k] = 0.0f;
    }
}

}  // namespace BRTL_Parameter_Codes
