// The atoms of a whole cell with their neighbour arrays, generation of the
// atoms of the primitive or conventional cell from an atom list, conversion
// between the record and an atom list, and species-pair codes of distances.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Atom_TypeDef {

// n is the capacity in atoms, nn the capacity in neighbours per atom (both
// set by Allocate_Atoms_Cell).  The neighbour matrices have one row per atom
// and one column per neighbour: Neighbour_Index(i-1, k-1) is neighbour k of
// atom i.  An empty array is an absent one.
struct ATOMS_CELL_TYPE {
  int Cell_Count = 0;
  std::vector<brtl::FString<20>> Cell_Labels;   // n
  std::vector<Vec3f> Cell_Coords;               // n
  std::vector<float> Cell_Charges;              // n
  std::vector<float> Cell_Moments;              // n
  std::vector<std::array<float, 10>> Cell_Values;  // n blocks of ten values
  std::vector<int> Coordination;                // n
  brtl::Matrix<int> Neighbour_Index;            // n x nn
  brtl::Matrix<float> Neighbour_Dist;           // n x nn, in A
  brtl::Matrix<Vec3f> Neighbour_Trans;          // n x nn lattice translations
  int Distinct_Count = 0;
  std::vector<float> Distinct_Dist;             // nn * n
  std::vector<brtl::FString<20>> Distinct_Pair; // nn * n species-pair codes
};

// Neighbour capacity per atom for n*m atoms and the distance dmax:
// nint(0.74048 (dmax/1.1)**3) in single precision, at least n*m.
int atoms_cell_neighbour_capacity(int n, int m, float dmax);

// Sizes (arrays not held yet) and clears every array; Cell_Count = n*m.
// Arrays the record already holds keep their sizes.  Distinct_Count is not
// changed.  Without storage the program stops.
void Allocate_Atoms_Cell(int n, int m, float dmax, ATOMS_CELL_TYPE& ac);

// Releases every array; the two counts keep their values.
void Deallocate_Atoms_Cell(ATOMS_CELL_TYPE& ac);

// Distinct positions of every atom of the list (inactive atoms included) in
// the primitive cell (operators of the reduced set, images the same when
// they differ by a lattice translation of the group's lattice) or, with
// conventional, in the conventional cell (all operators, images the same
// when they differ by a whole-cell translation).  Site_Mult of each atom is
// set to its number of images; a listing goes to the unit when print is
// true.  The record must have room for the images (Allocate_Atoms_Cell with
// m = Multiplicity); when it has not, filling stops at its capacity, the
// atoms stored so far are kept and the error pair says so.
void Fill_Atoms_Cell(int unit, bool print, bool conventional,
                     const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG, ATOM_LIST_TYPE& list,
                     ATOMS_CELL_TYPE& ac);

// The record's atoms written into the list's existing array (first ten free
// values from the block of ten values).  A list array or record shorter
// than Cell_Count leaves the list unchanged and sets the error pair.
void Atoms_Cell_To_Atom_List(const ATOMS_CELL_TYPE& ac, ATOM_LIST_TYPE& list);

// The list's atoms written into the record's existing arrays (the block of
// ten values from the first ten free values).  Arrays shorter than the
// list leave the record unchanged and set the error pair.
void Atom_List_To_Atoms_Cell(const ATOM_LIST_TYPE& list, ATOMS_CELL_TYPE& ac);

// Eight-character code of the species of two labels (the part before the
// first "_", four characters each).
brtl::FString<8> Get_Species_Pair(std::string_view label1, std::string_view label2);

// The labels' species are the pair of the code (at least 8 characters), in
// either order; false when a label holds no "_".
bool Match_Species_Pair(std::string_view label1, std::string_view label2, std::string_view code);

// Number of operators the cell routines apply: Num_Ops (doubled for a centre
// at the origin) or, conventional, Multiplicity.  -1 (error pair set) when
// the group's operator list holds fewer operators.
int cell_operator_count(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG, bool conventional,
                        std::string_view routine);

}  // namespace BRTL_Atom_TypeDef
