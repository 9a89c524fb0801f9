// Space groups in non-conventional settings: records with real rotations,
// their copy back into SPACE_GROUP_TYPE, the setting change that produces
// them and the text describing a setting change.
//
// Matrices follow the module conventions (records header): element (i, j)
// is m[i-1][j-1].  A transformation matrix "Mat" is read in one of two
// conventions chosen by an optional code: by default row i holds the new
// basis vector i on a, b, c; with the code "it" or "IT" (exactly these two
// spellings in its first two characters) column j holds the new basis
// vector j.  Coordinates transform as x' = P^-1 (x - p), P the matrix whose
// columns are the new basis vectors and p the origin shift.
#pragma once

#include "BRTL_Crystallographic_Symmetry_newcell.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// One operator x' = Rot.x + Tr with a real rotation.
struct NS_SYM_OPER_TYPE {
  Mat3f Rot{};
  Vec3f Tr{};
};

// A space group in an arbitrary basis.  Same layout as SPACE_GROUP_TYPE
// without the hexagonal-axes flag, Wyckoff positions and asymmetric unit;
// Num_Lattice defaults to 1.
struct NS_SPACE_GROUP_TYPE {
  int Number = 0;
  brtl::FString<max_symbol_length + 5> HM_Symbol;  // "From:" and a symbol
  brtl::FString<max_symbol_length + 5> Hall_Symbol;
  brtl::FString<90> Generalized_Hall;
  brtl::FString<12> Crystal_System;
  brtl::FString<5> Laue_Class;
  brtl::FString<5> Point_Group;
  brtl::FString<5> Setting_Choice;
  brtl::FString<90> Setting_Type;
  brtl::FString<1> Lattice_Type;
  brtl::FString<2> Lattice_Symbol;
  int Num_Lattice = 1;
  std::vector<Vec3f> Latt_trans;  // empty: not allocated
  brtl::FString<51> Bravais;
  brtl::FString<80> Centre_Info;
  int Centred = 0;
  Vec3f Centre_Coord{};
  int Num_Ops = 0;
  int Multiplicity = 0;
  int Num_Generators = 0;
  std::vector<NS_SYM_OPER_TYPE> SymOp;
  std::vector<brtl::FString<50>> SymopSymb;  // empty: not allocated
};

// Copies a non-conventional group into a SPACE_GROUP_TYPE when all its
// rotations are integral (elements within 0.005 of an integer and within
// the range of int; rounded halves away from zero).  Otherwise sets err_symm ("No copy was possible
// for SpgN to Spg ") and leaves `spg` in its initial state.  Hexa_Flag is
// set from the copied rotations (is_hexa); Wyckoff and Asym_Unit keep their
// initial values.
void copy_ns_spg_to_spg(const NS_SPACE_GROUP_TYPE& spgn, SPACE_GROUP_TYPE& spg);

// Description of a setting change: "a'=..., b'=..., c'=..." followed, one
// blank further, by " -> Origin: " and the origin shift.  `text` is the
// caller's field (its size is the declared length; the result is cut or
// blank padded to it).
void get_setting_info(const Mat3f& mat, const Vec3f& orig, std::string& text,
                      std::optional<std::string_view> code = std::nullopt);

// Re-expresses `spg` in the basis `mat` (convention `code`) and origin
// `orig`.  `spgn` is reset on entry.  A singular matrix sets err_symm
// ("Inversion Matrix Failed on: Setting_Change_NonConv") and leaves `spgn`
// in its initial state.
void Setting_Change_NonConv(const Mat3f& mat, const Vec3f& orig, const SPACE_GROUP_TYPE& spg,
                            NS_SPACE_GROUP_TYPE& spgn, std::optional<std::string_view> code = std::nullopt);


}  // namespace BRTL_Crystallographic_Symmetry
