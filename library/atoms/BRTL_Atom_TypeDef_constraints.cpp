/*
 * Works out which components of a symmetric tensor are equal, proportional or zero at a site, and
 * imposes that on values, codes and multipliers. A fixed test tensor is summed over the operators
 * that leave the site in place; relations between the elements of the sum show what the symmetry
 * demands. choose turns them into a Constraint, whose ties and pattern Set_Site_Tensor_Constraints
 * then applies. The steps depend on their order: numbers are handed out first, ties copy them, and
 * codes of vanishing components are cleared last.
 */
#include "BRTL_Atom_TypeDef_constraints.h"

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Atom_TypeDef {

namespace S = BRTL_Crystallographic_Symmetry;

namespace {

// One constraint of the table: pattern, multipliers of components 4 to 6,
// and up to four ties "component j takes factor f times component k".
struct Tie {
  // Component numbers are 1-based in the order 11, 22, 33, 12, 13, 23. In the table no tie reads a
  // component that another tie sets, so the ties of one entry can be applied in any sequence.
  int j, k;
  float f;
};
// Components 1 to 3 need no entry because their multiplier is always 1. In the pattern, equal
// letters share one parameter and "0" marks a component that must vanish. Where a component is
// tied, its multiplier equals the tie's factor.
struct Constraint {
  const char* pattern;
  float m4, m5, m6;
  std::vector<Tie> ties;
};

// The constraint of a symmetrised tensor t = (t11, t22, t33, t12, t13, t23),
// first case that holds in the order of the table (x/2 truncates toward 0).
Constraint choose(const std::array<int, 6>& t) {
  // Branches first on which diagonal elements agree, then on the off-diagonal ones. Cases with
  // zeros stand before those with equalities, because 0 == 0 and 0 == -0 would satisfy the latter
  // as well. A combination not in the table falls back to free_all, which ties nothing.
  const int t11 = t[0], t22 = t[1], t33 = t[2], t12 = t[3], t13 = t[4], t23 = t[5];
  const Constraint free_all{"abcdef", 1, 1, 1, {}};
  if (t11 != t22) {
    if (t11 == t33) {
      if (t23 == t12 && t12 == 0 && t13 == 0) return {"aba000", 0, 0, 0, {{3, 1, 1}}};
      if (t23 == t12 && t12 == 0) return {"aba0e0", 0, 1, 0, {{3, 1, 1}}};
      if (t23 == t12) return {"abaded", 1, 1, 1, {{3, 1, 1}, {6, 4, 1}}};
      if (t23 == -t12) return {"abaded", 1, 1, -1, {{3, 1, 1}, {6, 4, -1}}};
      return free_all;
    }
    if (t22 == t33) {
      if (t13 == t12 && t12 == 0 && t23 == 0) return {"abb000", 0, 0, 0, {{3, 2, 1}}};
      if (t13 == t12 && t12 == 0) return {"abb00f", 0, 0, 1, {{3, 2, 1}}};
      if (t13 == t12) return {"abbddf", 1, 1, 1, {{3, 2, 1}, {5, 4, 1}}};
      if (t13 == -t12) return {"abbddf", 1, -1, 1, {{3, 2, 1}, {5, 4, -1}}};
      return free_all;
    }
    if (t13 == 0 && t12 == 0 && t23 == 0) return {"abc000", 0, 0, 0, {}};
    if (t13 == 0 && t12 == 0) return {"abc00f", 0, 0, 1, {}};
    if (t13 == 0 && t23 == 0) {
      if (t12 == t11 / 2) return {"abca00", 0.5f, 0, 0, {{4, 1, 0.5f}}};
      if (t12 == t22 / 2) return {"abcb00", 0.5f, 0, 0, {{4, 2, 0.5f}}};
      // A twofold axis along z ends here: the sum is (34, 26, 22, 14, 0, 0) in thousands, and 14
      // is half of neither 34 nor 26, so component 12 stays free.
      return {"abcd00", 1, 0, 0, {}};
    }
    if (t12 == 0 && t23 == 0) return {"abc0e0", 0, 1, 0, {}};
    // The operator x, x-y, -z gives (34, 29, 22, 17, 0, 7) in thousands. Here 17 is half of 34, so
    // component 12 follows 11 with factor 0.5 while 23 remains free.
    if (t12 == t11 / 2 && t13 == 0) return {"abca0f", 0.5f, 0, 1, {{4, 1, 0.5f}}};
    if (t12 == t22 / 2 && t23 == 0) return {"abcbe0", 0.5f, 1, 0, {{4, 2, 0.5f}}};
    if (t12 == t22 / 2 && t13 == t23 / 2) return {"abcbff", 0.5f, 0.5f, 1, {{4, 2, 0.5f}, {5, 6, 0.5f}}};
    if (t12 == t11 / 2 && t23 == t13 / 2) return {"abcaee", 0.5f, 1, 0.5f, {{4, 1, 0.5f}, {6, 5, 0.5f}}};
    return free_all;
  }
  if (t11 != t33) {
    if (t12 == 0 && t13 == 0 && t23 == 0) return {"aac000", 0, 0, 0, {{2, 1, 1}}};
    if (t13 == 0 && t23 == 0) {
      // A threefold axis along z on hexagonal axes gives (46, 46, 33, 23, 0, 0) in thousands, so
      // 22 equals 11 and 12 is half of 11.
      if (t12 == t11 / 2) return {"aaca00", 0.5f, 0, 0, {{2, 1, 1}, {4, 1, 0.5f}}};
      return {"aacd00", 1, 0, 0, {{2, 1, 1}}};
    }
    if (t13 == t23) return {"aacdee", 1, 1, 1, {{2, 1, 1}, {6, 5, 1}}};
    if (t13 == -t23) return {"aacdee", 1, 1, -1, {{2, 1, 1}, {6, 5, -1}}};
    return free_all;
  }
  if (t12 == 0 && t13 == 0 && t23 == 0) return {"aaa000", 0, 0, 0, {{2, 1, 1}, {3, 1, 1}}};
  // A threefold axis along the cube diagonal gives 41 for each diagonal element and 15 for each
  // other one, in thousands, and lands here. The next three cases are the same relation with
  // differing signs.
  if (t12 == t13 && t13 == t23) return {"aaaddd", 1, 1, 1, {{2, 1, 1}, {3, 1, 1}, {5, 4, 1}, {6, 4, 1}}};
  if (t12 == t13 && t23 == -t12) return {"aaaddd", 1, 1, -1, {{2, 1, 1}, {3, 1, 1}, {5, 4, 1}, {6, 4, -1}}};
  if (t13 == t23 && t23 == -t12) return {"aaaddd", 1, -1, -1, {{2, 1, 1}, {3, 1, 1}, {5, 4, -1}, {6, 4, -1}}};
  if (t13 == -t12 && t23 == t12) return {"aaaddd", 1, -1, 1, {{2, 1, 1}, {3, 1, 1}, {5, 4, -1}, {6, 4, 1}}};
  return free_all;
}

}  // namespace

void Set_Site_Tensor_Constraints(const Vec3f& position, std::array<float, 6>& values, const S::SPACE_GROUP_TYPE& SpG,
                                 int& parameter_count, std::array<int, 6>& codes, std::array<float, 6>& multipliers,
                                 std::optional<int> order, std::optional<std::span<const int>> ops,
                                 std::optional<int> unit) {
  // The stabiliser, checked before anything is changed.
  std::vector<int> stab;
  const int nops_group = std::min<int>(SpG.Multiplicity, static_cast<int>(SpG.SymOp.size()));
  // The caller's list counts only when both arguments are present; with just one of them the
  // stabiliser is searched from the position.
  if (order && ops) {
    if (*order < 1 || static_cast<std::size_t>(*order) > ops->size()) {
      brtl::set_error(err_atom, err_atom_mess,
                      "Set_Site_Tensor_Constraints: the stabiliser order " + std::to_string(*order) +
                          " does not match its list of " + std::to_string(ops->size()) + " operators");
      return;
    }
    for (int i = 0; i < *order; ++i) {
      const int op = (*ops)[static_cast<std::size_t>(i)];
      if (op < 1 || op > nops_group) {
        brtl::set_error(err_atom, err_atom_mess,
                        "Set_Site_Tensor_Constraints: operator number " + std::to_string(op) +
                            " is not in the space group");
        return;
      }
      stab.push_back(op);
    }
  } else {
    // 48 is the highest order of a crystallographic point group, so it bounds the stabiliser. At
    // least one entry is kept, standing for the identity.
    int n = 1;
    std::vector<int> ptr(48, 0);
    std::vector<Vec3f> atr(48);
    S::get_stabilizerc(position, SpG, n, ptr, atr);
    stab.assign(ptr.begin(), ptr.begin() + std::max(1, std::min(n, 48)));
  }

  // 1. New parameter numbers.
  for (std::size_t i = 0; i < 6; ++i)
    if (codes[i] < 1 && std::fabs(multipliers[i]) > 0.01f) codes[i] = ++parameter_count;

  // 3. Symmetrised test tensor.
  const Mat3f T0{{{17, 7, 3}, {7, 13, 5}, {3, 5, 11}}};
  Mat3f T = T0;
  // Starts at the second operator because T already holds the identity's share. Each pass adds R
  // T0 R^T, always from T0 and not from the running sum.
  for (std::size_t s = 1; s < stab.size(); ++s) {
    const auto& R = SpG.SymOp[static_cast<std::size_t>(stab[s] - 1)].Rot;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        float v = 0.0f;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l)
            v += static_cast<float>(R[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]) *
                 T0[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)] *
                 static_cast<float>(R[static_cast<std::size_t>(j)][static_cast<std::size_t>(l)]);
        T[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] += v;
      }
  }
  // Rounding to integers lets choose compare exactly. The factor 1000 keeps halves whole: 23
  // becomes 23000, exactly 46000 / 2.
  const std::array<int, 6> t{brtl::nint(1000.0f * T[0][0]), brtl::nint(1000.0f * T[1][1]),
                             brtl::nint(1000.0f * T[2][2]), brtl::nint(1000.0f * T[0][1]),
                             brtl::nint(1000.0f * T[0][2]), brtl::nint(1000.0f * T[1][2])};

  // 4. The constraint of the site.
  const Constraint c = choose(t);
  multipliers = {1.0f, 1.0f, 1.0f, c.m4, c.m5, c.m6};
  // The tied component takes both the code and the scaled value of its source, which keeps the
  // starting values consistent with the constraint.
  for (const Tie& tie : c.ties) {
    const std::size_t j = static_cast<std::size_t>(tie.j - 1), k = static_cast<std::size_t>(tie.k - 1);
    codes[j] = codes[k];
    values[j] = tie.f * values[k];
  }
  const std::string pattern = c.pattern;
  for (std::size_t i = 0; i < 6; ++i)
    if (pattern[i] == '0') values[i] = 0.0f;

  // 5. Final codes.
  for (std::size_t i = 0; i < 6; ++i)
    if (pattern[i] == '0' || std::fabs(multipliers[i]) < 0.01f) codes[i] = 0;

  // 6. Report.
  if (unit) {
    brtl::fmt::write(*unit, "(a,6i5)",
                     {"     Codes on TensVal       :  ", codes[0], codes[1], codes[2], codes[3], codes[4], codes[5]});
    std::string letters;
    for (char ch : pattern) {
      letters += ch;
      letters += ' ';
    }
    brtl::fmt::write(*unit, "(a,6f7.3)",
                     {"     Codes and multipliers:  " + letters, multipliers[0], multipliers[1], multipliers[2],
                      multipliers[3], multipliers[4], multipliers[5]});
    // This is the plain sum over the stabiliser, neither scaled by 1000 nor divided by its order.
    brtl::fmt::write(*unit, "(a)", {"     Tensor_TOT matrix:  "});
    for (std::size_t r = 0; r < 3; ++r)
      brtl::fmt::write(*unit, "(a,3f12.4)", {std::string(22, ' '), T[r][0], T[r][1], T[r][2]});
  }
}

}  // namespace BRTL_Atom_TypeDef
