// The atom record, the counted atom list and the module error state of
// BRTL_Atom_TypeDef.
//
// Conventions of the whole module:
//  * Atom i of a list (1-based in the documentation) is Atoms[i-1].  The
//    routines address atoms 1 to Atom_Count; the array may be longer than
//    the count, never shorter while the list is in use.
//  * Texts of a declared length are brtl::FString<N> (blank padded).
//  * Tensors are six floats in the order 11, 22, 33, 12, 13, 23.
//  * The routines report failure through their own status arguments.  The
//    error pair is set only where a routine is handed more than its inputs
//    hold (an atom count beyond the array, a record too small for the atoms
//    of a cell, a space group whose operator list is shorter than its
//    counts, a damaged binary block): the routine then does the safe part of
//    its work, or nothing, and says why in err_atom_mess.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Atom_TypeDef {

using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

// One atom of a structure; a plain value record.  Each refined quantity
// carries a standard deviation, a refinement multiplier and a refinement
// code (the number of the refined parameter that drives it, 0 when fixed).
struct ATOM_TYPE {
  brtl::FString<20> Label;
  brtl::FString<2> Chem_Symbol;
  brtl::FString<4> Scat_Symbol;
  brtl::FString<1> Wyckoff_Letter = ".";
  bool Is_Active = true;
  int Atomic_Number = 0;
  int Site_Mult = 0;
  Vec3f Coords{};
  Vec3f Moment_Comps{};  // magnetic moment along the crystal axes (Mx, My, Mz)
  Vec3f Coords_Std{};
  Vec3f Moment_Comps_Std{};
  Vec3f Coords_Mul{};
  Vec3f Moment_Comps_Mul{};
  Vec3i Coords_Code{};
  Vec3i Moment_Comps_Code{};
  float Occ = 0.0f;
  float Occ_Std = 0.0f;
  float Occ_Mul = 0.0f;
  int Occ_Code = 0;
  float Biso = 0.0f;  // isotropic B in A**2
  float Biso_Std = 0.0f;
  float Biso_Mul = 0.0f;
  int Biso_Code = 0;
  brtl::FString<4> Aniso_Kind = "none";     // "u_ij", "b_ij", "beta" or "none"
  brtl::FString<5> Thermal_Kind = "isotr";  // "isotr" or "aniso"
  std::array<float, 6> Aniso{};
  std::array<float, 6> Aniso_Std{};
  float Uequiv = 0.0f;
  std::array<float, 6> Aniso_Mul{};
  std::array<int, 6> Aniso_Code{};
  float Charge = 0.0f;
  float Moment = 0.0f;  // magnitude of the magnetic moment
  // Position of the atom's record in the magnetic form-factor table (0: none).
  int Mag_Form_Index = 0;
  std::array<int, 5> Indices{};  // general-purpose integers of other modules
  int Free_Count = 0;
  std::array<float, 25> Free_Values{};
  std::array<float, 25> Free_Mul{};
  std::array<int, 25> Free_Code{};
  brtl::FString<40> Info = "None";
};

// A counted list of atoms.  Copying the list copies the array.
struct ATOM_LIST_TYPE {
  int Atom_Count = 0;
  std::vector<ATOM_TYPE> Atoms;
};

// Module error pair.
inline bool err_atom = false;
inline brtl::Message err_atom_mess;
void init_err_atom();

// Every field set to its default.
void Init_Atom_Type(ATOM_TYPE& atom);

// The list sized for n atoms at their defaults (Atom_Count = n, also when n
// is negative; the array holds max(n, 0) records).  Status 0, or -1 with
// Atom_Count 0 and no array when the storage cannot be had.
void Allocate_Atom_List(int n, ATOM_LIST_TYPE& list, int* status = nullptr);

// Releases the array; Atom_Count keeps its value.
void Deallocate_Atom_List(ATOM_LIST_TYPE& list);

// dest becomes an independent copy of atoms 1 to Atom_Count of source.  A
// source whose array holds fewer atoms than its count leaves dest empty and
// sets the error pair.
void Clone_Atom_List(const ATOM_LIST_TYPE& source, ATOM_LIST_TYPE& dest);

// Uequiv of every atom from its Aniso and the cell (whatever its kinds say).
void Set_Atom_List_Uequiv(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& list);

// --- helpers shared by the module's routines -------------------------------

// Number of atoms a routine may address: Atom_Count (0 when negative).  When
// the array holds fewer records than the count, returns -1 and sets the
// error pair with a message naming the routine.
int usable_atom_count(const ATOM_LIST_TYPE& list, std::string_view routine);

// Whether a block of `bytes` can be had at all: not more than the physical
// memory of the machine.  Larger requests are refused before they are made,
// so that they fail cleanly instead of being granted and killed later.
bool storage_fits(double bytes);

// Label of image k of an atom: the label without trailing blanks, "_" and k
// written as I<w> (asterisks when k does not fit), cut to 20 characters.
brtl::FString<20> image_label(std::string_view label, int k, int w);

}  // namespace BRTL_Atom_TypeDef
