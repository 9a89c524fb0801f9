/*
 * Multiplies and compares symmetry operators, compares whole groups, and classifies symbols and
 * single characters. Products are formed exactly in the integer rotation and in floating point in
 * the translation, which is why the comparisons use a tolerance for translations and strict
 * equality for rotations. Symbol lookups turn a table position into a number, with a few positions
 * sharing one number.
 */
#include "BRTL_Crystallographic_Symmetry_algebra.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_String_Utilities_case.h"

namespace BRTL_Crystallographic_Symmetry {

// Translations are compared as they stand, without reduction into the cell: 0 and 1 count as
// different.
bool equal_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::fabs(a.Tr[i] - b.Tr[i]) > 0.0002f) return false;
  return a.Rot == b.Rot;
}

bool equiv_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b, std::string_view lattice) {
  const Vec3f d{a.Tr[0] - b.Tr[0], a.Tr[1] - b.Tr[1], a.Tr[2] - b.Tr[2]};
  if (!lattice_trans(d, lattice)) return false;
  return a.Rot == b.Rot;
}

SYM_OPER_TYPE product_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b) {
  SYM_OPER_TYPE c;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      int s = 0;
      for (int k = 0; k < 3; ++k) s += a.Rot[i][k] * b.Rot[k][j];
      c.Rot[i][j] = s;
    }
  // The translation of the product is a.Rot . b.Tr + a.Tr. If a maps x to -x + 0.5 and b shifts x
  // by 0.25, the result is -0.25 + 0.5 = 0.25.
  c.Tr = applyso(a, b.Tr);
  return c;
}

SYM_OPER_TYPE sym_prod(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b, std::optional<bool> reduce) {
  SYM_OPER_TYPE c = product_symop(a, b);
  // Reduction lets equal_symop and is_new_op recognise a product that differs from a known
  // operator by whole cells.
  if (!reduce.has_value() || *reduce) c.Tr = BRTL_Math_General::modulo_lat(c.Tr);
  return c;
}

bool is_new_op(const SYM_OPER_TYPE& op, int n, std::span<const SYM_OPER_TYPE> list) {
  for (int i = 0; i < n && static_cast<std::size_t>(i) < list.size(); ++i)
    if (equal_symop(op, list[static_cast<std::size_t>(i)])) return false;
  return true;
}

bool spgr_equal(const SPACE_GROUP_TYPE& a, const SPACE_GROUP_TYPE& b) {
  if (a.Multiplicity == 0 || b.Multiplicity == 0 || a.Multiplicity != b.Multiplicity) return false;
  const std::size_t n = static_cast<std::size_t>(a.Multiplicity);
  // Multiplicity is stored apart from the symbol list, so the list length is checked before n
  // entries are read.
  if (a.SymopSymb.size() < n || b.SymopSymb.size() < n) return false;
  std::vector<std::string> la, lb;
  for (std::size_t i = 0; i < n; ++i) {
    la.push_back(a.SymopSymb[i].str());
    lb.push_back(b.SymopSymb[i].str());
  }
  // The comparison is on text, so two groups match when their operators are also written the same
  // way.
  return BRTL_String_Utilities::equal_sets_text(la, a.Multiplicity, lb, b.Multiplicity);
}

namespace {
// The argument without leading blanks as a 5-character text.
std::string five(std::string_view s) { return brtl::pad(brtl::trim(s), 5); }
}  // namespace

int get_laue_num(std::string_view laue) {
  const std::string s = five(laue);
  if (s.size() > 5) return 0;
  for (std::size_t i = 0; i < Laue_Class_Names.size(); ++i) {
    if (Laue_Class_Names[i].view() == s) {
      const int k = static_cast<int>(i) + 1;
      // Table entries 15 and 16 share the numbers of entries 13 and 14, so the result is not
      // always the table position.
      if (k == 15) return 13;
      if (k == 16) return 14;
      return k;
    }
  }
  return 0;
}

int get_pointgroup_num(std::string_view pg) {
  const std::string s = five(pg);
  for (std::size_t i = 0; i < Point_Group_Names.size(); ++i) {
    if (Point_Group_Names[i].view() == s) {
      const int k = static_cast<int>(i) + 1;
      // Entries 40 and 41 likewise return the numbers 36 and 39.
      if (k == 40) return 36;
      if (k == 41) return 39;
      return k;
    }
  }
  // Extra symbol accepted after the table search; its trailing blank comes from the padding to
  // five characters.
  if (s == "-3m1 ") return 23;
  return 0;
}

namespace {
// The character of a one-character text (trailing blanks allowed), or 0.
char single(std::string_view c) {
  const std::string_view t = brtl::trim_right(c);
  if (t.size() == 1) return t[0];
  if (t.empty() && !c.empty()) return ' ';
  return '\0';
}
}  // namespace

bool is_axis(std::string_view c) {
  const char ch = single(c);
  return ch >= '1' && ch <= '6';
}
bool is_plane(std::string_view c) {
  const char ch = single(c);
  // Upper case is required here, unlike in is_xyz.
  return ch == 'A' || ch == 'B' || ch == 'C' || ch == 'D' || ch == 'M' || ch == 'N';
}
bool is_xyz(std::string_view c) {
  const char ch = single(c);
  return ch == 'x' || ch == 'X' || ch == 'y' || ch == 'Y' || ch == 'z' || ch == 'Z';
}
bool is_digit(std::string_view c) {
  return std::string_view("0123456789").find(c) != std::string_view::npos;
}

bool is_hexa(int n, std::span<const Mat3i> rot) {
  // Starts at the second rotation, so entry 0 is not examined. A threefold axis (-y, x-y, z) has
  // the second column (-1, -1, 0) with sum 2 and gives true; a fourfold axis (-y, x, z) has sums
  // of 1 and does not.
  for (int k = 1; k < n && static_cast<std::size_t>(k) < rot.size(); ++k) {
    const Mat3i& r = rot[static_cast<std::size_t>(k)];
    const int c1 = std::abs(r[0][0]) + std::abs(r[1][0]) + std::abs(r[2][0]);
    const int c2 = std::abs(r[0][1]) + std::abs(r[1][1]) + std::abs(r[2][1]);
    if (c1 > 1 || c2 > 1) return true;
  }
  return false;
}

}  // namespace BRTL_Crystallographic_Symmetry
