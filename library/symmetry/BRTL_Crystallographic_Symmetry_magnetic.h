// Magnetic space-group records, magnetic operator texts and symbols, and the
// magnetic space-group listing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Action of an operator on a magnetic moment: Rot = time reversal x det(R)
// x R for the operator's rotation R; Time_Reversal is +1 or -1.
struct MSYM_OPER_TYPE {
  Mat3i Rot{};
  float Time_Reversal = 1.0f;
};

// Magnetic space group.  Latt[0] is the null translation; ALatt holds the
// anti-centring translations (combined with time reversal).  The default
// value is the initial state of the record (texts blank, numbers zero,
// lists empty).
struct MAGNETIC_SPACE_GROUP_TYPE {
  int Sh_Number = 0;
  brtl::FString<15> BNS_Number;
  brtl::FString<15> OG_Number;
  brtl::FString<34> BNS_Symbol;
  brtl::FString<34> OG_Symbol;
  brtl::FString<34> MPG_Symbol;
  int MagType = 0;
  int Parent_Num = 0;
  brtl::FString<20> Parent_Symbol;
  bool Standard_Setting = false;  // set by the magnetic CIF reader
  bool mcif = false;              // operator symbols in magnetic-CIF form
  bool m_cell = true;             // the cell of the group is its magnetic cell
  bool m_constr = false;          // set by the magnetic CIF reader
  brtl::FString<80> Trn_To_Parent;
  brtl::FString<80> Trn_From_Parent;
  brtl::FString<80> Trn_To_Standard;
  brtl::FString<80> Trn_From_Standard;
  brtl::FString<12> Crystal_System;
  brtl::FString<3> Lattice_Type;
  brtl::FString<4> Lattice_Symbol;
  int Num_Lattice = 0;
  int Num_ALattice = 0;
  std::vector<Vec3f> Latt;
  std::vector<Vec3f> ALatt;
  brtl::FString<80> Centre_Info;
  int Centred = 0;  // 0 acentric, 1 centre off the origin (Centre_Coord), 2 centre at the origin
  Vec3f Centre_Coord{};
  int Num_Ops = 0;
  int Multiplicity = 0;
  int Num_Generators = 0;
  int n_wyck = 0;  // kept by the readers
  int n_kv = 0;     // propagation vectors given by a magnetic CIF file
  int num_irreps = 0;  // irreducible representations named by a magnetic CIF file
  std::vector<int> irrep_dim;
  std::vector<int> small_irrep_dim;
  std::vector<int> irrep_modes_number;
  std::vector<brtl::FString<15>> irrep_id;
  std::vector<brtl::FString<20>> irrep_direction;
  std::vector<brtl::FString<20>> irrep_action;
  std::vector<brtl::FString<15>> kv_label;  // n_kv labels and vectors
  std::vector<Vec3f> kv;
  std::vector<brtl::FString<40>> SymopSymb;
  std::vector<SYM_OPER_TYPE> SymOp;
  std::vector<brtl::FString<40>> MSymopSymb;
  std::vector<MSYM_OPER_TYPE> MSymOp;
};

// Reads a moment-operator text "[msym |dsym ]m1,m2,m3,k" in u, v, w into the
// matrix acting on the moment and the final integer k (0 when k is not an
// integer).  With check true a singular matrix is an error.  Clears and sets
// err_symm.
void read_msymm(std::string_view text, Mat3i& rot, int& ival, std::optional<bool> check = std::nullopt);

// Text of one magnetic operator.  Without mcif: "(x,-y,z;u,-v,w)"; with mcif
// present (its value is not read): "x,-y,z mx,-my,mz +1".  time_reversal,
// when given, receives +1 when mrot = det(rot) rot, else -1.  The symbol is
// cut or blank padded to its size.
void get_shubnikov_operator_symbol(const Mat3i& rot, const Mat3i& mrot, const Vec3f& tr, std::string& symbol,
                                   std::optional<bool> mcif = std::nullopt, int* time_reversal = nullptr);

// Listing of a magnetic space group on `unit` (6 when absent); all
// Multiplicity operators when full is present and true, else the first
// Num_Ops.
void write_magnetic_space_group(const MAGNETIC_SPACE_GROUP_TYPE& M, std::optional<int> unit = std::nullopt,
                                std::optional<bool> full = std::nullopt);

// Resets the identification part of a record before a reader fills it
// (numbers, symbols, transformations and flags; lattice, operators and
// MPG_Symbol are kept).  mcif becomes true.
void init_magnetic_space_group_type(MAGNETIC_SPACE_GROUP_TYPE& M);

}  // namespace BRTL_Crystallographic_Symmetry
