// Symmetry-operator and space-group records of BRTL_Crystallographic_Symmetry,
// the module error state and the module-level working data shared by the
// space-group builders.
//
// Conventions of the whole module:
//  * A 3x3 matrix is std::array<std::array<T,3>,3> (BRTL_Math_types.h); element (i, j) (row i,
//    column j, 1-based in the documentation) is m[i-1][j-1].  Row i of a
//    rotation gives output coordinate i: x'_i = sum_j Rot[i-1][j-1] * x_j.
//  * A 3-vector is std::array<T,3>.
//  * Lists of operators ("3 x 3 x N" rotation arrays, "3 x N" translation
//    arrays) are spans of matrices and of vectors; their size is the capacity
//    N that the routines check before writing.
//  * Texts of a declared length are brtl::FString<N> (blank padded).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Crystallographic_Symmetry {

using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

inline constexpr Mat3i identity_rot{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A fixed-length text whose characters are all zero (not blanks): the
// initial value of the Wyckoff texts.
template <std::size_t N>
brtl::FString<N> zero_text() {
  brtl::FString<N> t;
  for (std::size_t i = 0; i < N; ++i) t[i] = '\0';
  return t;
}

template <std::size_t N, std::size_t K>
std::array<brtl::FString<N>, K> zero_texts() {
  std::array<brtl::FString<N>, K> a;
  for (auto& t : a) t = zero_text<N>();
  return a;
}

// One operator x' = Rot.x + Tr, fractional coordinates.
struct SYM_OPER_TYPE {
  Mat3i Rot{};
  Vec3f Tr{};
};

struct WYCKOFF_ORBIT_TYPE {
  int Multiplicity = 0;
  brtl::FString<6> Site = zero_text<6>();
  int Num_Points = 0;
  brtl::FString<40> Representative = zero_text<40>();
  std::array<brtl::FString<40>, 48> Orbit = zero_texts<40, 48>();
};

struct WYCKOFF_TYPE {
  int Num_Orbits = 0;
  std::array<WYCKOFF_ORBIT_TYPE, 26> Orbit{};
};

// The longest space-group symbol read (Hermann-Mauguin or Hall, with its
// setting suffix or origin shift, "-I 4bd 2 (x+1/2,y+1/4,z+1/8)"): the
// record holds each whole, so no road cuts one after it was read.
inline constexpr std::size_t max_symbol_length = 40;

// The space-group record.  Asym_Unit[i][0] is the lower and Asym_Unit[i][1]
// the upper limit of coordinate i+1.  Latt_trans holds Num_Lattice vectors,
// the first one null.  Copying the record copies the owned lists.
struct SPACE_GROUP_TYPE {
  int Number = 0;
  brtl::FString<max_symbol_length> HM_Symbol;
  brtl::FString<max_symbol_length> Hall_Symbol;
  brtl::FString<90> Generalized_Hall;
  brtl::FString<12> Crystal_System;
  brtl::FString<5> Laue_Class;
  brtl::FString<5> Point_Group;
  brtl::FString<5> Setting_Choice;
  brtl::FString<90> Setting_Type;
  bool Hexa_Flag = false;
  brtl::FString<1> Lattice_Type;
  brtl::FString<2> Lattice_Symbol;
  int Num_Lattice = 0;
  std::vector<Vec3f> Latt_trans;
  brtl::FString<51> Bravais;
  brtl::FString<80> Centre_Info;
  int Centred = 0;
  Vec3f Centre_Coord{};
  int Num_Ops = 0;
  int Multiplicity = 0;
  int Num_Generators = 0;
  std::vector<SYM_OPER_TYPE> SymOp;
  std::vector<brtl::FString<50>> SymopSymb;
  WYCKOFF_TYPE Wyckoff{};
  std::array<std::array<float, 2>, 3> Asym_Unit{{{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}};
};

// Lattice descriptions, entries 1-8 for P, A, B, C, I, R, F, Z (index 0-7).
inline constexpr std::array<std::string_view, 8> Lattice_Table{
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+"};

// Centrosymmetry descriptions, chosen by Centred + 1 (index Centred).
inline constexpr std::array<std::string_view, 3> Centro_Table{
    "Centric (-1 not at origin)", "Acentric", "Centric (-1 at origin)"};

// Crystal systems, codes 1-7 (index code-1).
inline constexpr std::array<std::string_view, 7> Crystal_System_Table{
    "Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal", "Cubic"};

// Module error pair.
inline bool err_symm = false;
inline brtl::Message err_symm_mess;
void init_err_symm();

// Copy of Hexa_Flag of the group last built by Set_SpaceGroup.
inline bool hexa_symm = false;

// Capacities of the module's working storage.
inline constexpr int max_lattice_points = 192;  // lattice working set (origin included)
inline constexpr int max_gen_table = 24;         // operator table of the group builders

// Lattice working set: the lattice of the group being built, filled by
// latsym.  Trans[0] is the origin; Trans[1 .. Count-1] are the centring
// translations.  Slots beyond Count keep what an earlier call left there.
struct LATTICE_WORKING_SET {
  int Number = 0;                 // 1 P, 2 A, 3 B, 4 C, 5 I, 6 R, 7 F, 8 Z
  char Letter = ' ';              // the letter last examined by latsym
  int Count = 0;                  // lattice points per cell, origin included
  std::array<Vec3f, max_lattice_points> Trans{};
};
inline LATTICE_WORKING_SET lattice_ws;

}  // namespace BRTL_Crystallographic_Symmetry
