// The group of a propagation vector k: the little group G_k (operators
// leaving k invariant modulo the reciprocal lattice of the centring), the
// star of k, the co-set decomposition of the group over G_k, and whether -k
// is equivalent to k or lies in the star.
//
// Vectors are row vectors of reciprocal-lattice components; an operator acts
// on k through k.Rot (BRTL_Reflections_Utilities::hr_r).  Operators are
// named by their 1-based position in the parent group's SymOp list.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry.h"

namespace BRTL_Propagation_Vectors {

using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using brtl::Vec3f;

inline constexpr int max_op_list = 192;
inline constexpr int max_arms = 48;

// Entry e (1-based) of Op_List is Op_List[e-1]: entries 1 .. Num_Little_Ops
// are the operators of G_k in increasing order (entry 1 the identity); after
// an extended build the next entries hold the operators carrying k onto the
// arm equivalent to -k; entry 193-a holds the representative of arm a.
// Coset_Ops[row-1][arm-1]: column a lists the operators carrying k onto arm
// a, row 1 the representative, then the others in increasing order (column
// 1: the operators of G_k from row 2 on; its row 1 stays 0).
// Star_Arms[a-1] is arm a (arm 1 = k), not reduced to any range.
struct GROUP_K_TYPE {
  SPACE_GROUP_TYPE Parent_Group{};
  int Num_Little_Ops = 0;
  bool Minus_K_Equivalent = false;
  bool Minus_K_In_Star = false;
  std::array<int, max_op_list> Op_List{};
  std::array<std::array<int, max_arms>, max_arms> Coset_Ops{};
  int Num_Arms = 0;
  std::array<Vec3f, max_arms> Star_Arms{};
};

// h - k is a vector of the reciprocal lattice of the lattice type named by
// the first character of `lattice` (P, A, B, C, I, F, R, either case; any
// other character: false).  Components must lie within epss_val of integers.
bool Reciprocal_Lattice_Equal(const Vec3f& h, const Vec3f& k, std::string_view lattice);

// k and -k are equivalent: 2k is a reciprocal-lattice vector.
bool Is_Minus_K_Equivalent(const Vec3f& k, std::string_view lattice);

// Fills `gk` for k in `spg` (a fully built group).  `extended`: append to
// Op_List the operators carrying k onto the arm equivalent to -k when -k is
// in the star but not equivalent to k.
void Build_K_Group(const Vec3f& k, const SPACE_GROUP_TYPE& spg, GROUP_K_TYPE& gk, bool extended = false);

// h2 = h1.R for an operator R of G_k (within 2E-4, not modulo the lattice);
// with `friedel` true, a parent whose Centred is not 2 and -k equivalent to
// k, h2 = -h1.R counts as well.
bool Equivalent_K_Vectors(const Vec3f& h1, const Vec3f& h2, const GROUP_K_TYPE& gk,
                          std::optional<bool> friedel = std::nullopt);

// G_k as a space group built from generators (Set_SpaceGroup, mode "GEN");
// errors through the symmetry module's error pair.
void Build_Little_Group(const GROUP_K_TYPE& gk, SPACE_GROUP_TYPE& little, bool extended = false);

// The report of the record on unit `lun`.
void Write_K_Group_Info(const GROUP_K_TYPE& gk, int lun = 6);

}  // namespace BRTL_Propagation_Vectors
