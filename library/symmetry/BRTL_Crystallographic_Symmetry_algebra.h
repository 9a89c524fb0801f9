// Operator algebra and small tests on operators, groups and symbol characters.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Rot.v + Tr, not reduced into the cell (inline: the orbit and
// multiplicity routines apply every operator to every position).
inline Vec3f applyso(const SYM_OPER_TYPE& op, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) {
    float s = 0.0f;
    for (int j = 0; j < 3; ++j) s += static_cast<float>(op.Rot[i][j]) * v[static_cast<std::size_t>(j)];
    r[static_cast<std::size_t>(i)] = s + op.Tr[static_cast<std::size_t>(i)];
  }
  return r;
}
// Equal rotations and translations within 0.0002 per component.
bool equal_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b);
// Equal rotations and translations differing by a lattice translation.
bool equiv_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b, std::string_view lattice);
// a.b (first b, then a), translation not reduced.
SYM_OPER_TYPE product_symop(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b);
// a.b with the translation reduced into [0,1) unless `reduce` is given false.
SYM_OPER_TYPE sym_prod(const SYM_OPER_TYPE& a, const SYM_OPER_TYPE& b, std::optional<bool> reduce = std::nullopt);
// False when op equals (equal_symop) one of the first n entries of list.
bool is_new_op(const SYM_OPER_TYPE& op, int n, std::span<const SYM_OPER_TYPE> list);
// Same operator texts (order ignored); false when a multiplicity is 0 or
// the multiplicities differ.
bool spgr_equal(const SPACE_GROUP_TYPE& a, const SPACE_GROUP_TYPE& b);
// Number of a Laue-class symbol (1-16), 0 when unknown.
int get_laue_num(std::string_view laue);
// Number of a point-group symbol (1-41), 0 when unknown.
int get_pointgroup_num(std::string_view pg);
bool is_axis(std::string_view c);
bool is_plane(std::string_view c);
bool is_xyz(std::string_view c);
bool is_digit(std::string_view c);
// True when one of the rotations 2..n has a first or second column whose
// absolute values sum to more than 1 (hexagonal axes).
bool is_hexa(int n, std::span<const Mat3i> rot);

}  // namespace BRTL_Crystallographic_Symmetry
