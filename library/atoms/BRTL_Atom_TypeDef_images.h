// Symmetry images of atom lists: the distinct images of every atom in the
// cell, the equivalent positions of every atom with their Cartesian
// coordinates, and the merging of density-map peaks with the atoms.
//
// Two images are the same position when they differ by a lattice
// translation: in the primitive cell (reduced operator set) any translation
// of the group's lattice, centring vectors included; in the conventional
// cell (all operators) a whole-cell translation.  Coordinates 0.99999 and 0
// are thus one position, and a peak across a cell face from an atom lies on
// it.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Atom_TypeDef {

// The distinct positions of one atom.
struct ATOM_EQUIV_TYPE {
  int Equiv_Count = 0;
  brtl::FString<2> Chem_Symbol;
  std::vector<brtl::FString<20>> Equiv_Labels;
  std::vector<Vec3f> Equiv_Coords;  // in [0, 1)
};

struct ATOM_EQUIV_LIST_TYPE {
  int Equiv_Atom_Count = 0;
  std::vector<ATOM_EQUIV_TYPE> Equiv_Atoms;
};

// C = the distinct images of the active atoms of A, in the primitive cell or,
// with conventional, in the conventional cell.  The first image of an atom
// keeps its label and fields; images that fall on a kept position add their
// occupancy to it.  Images are the same within the comparison tolerance of
// the base library (equal_vector_r) per component, modulo the lattice.
void Extend_Atom_List_To_Cell(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG,
                              const ATOM_LIST_TYPE& A, ATOM_LIST_TYPE& C, bool conventional);

// Equivalent positions in the conventional cell of every atom of the list
// (inactive atoms included); a listing on the unit when it is given.  Two
// positions are one when the sum of the absolute differences of their
// coordinates, modulo whole-cell translations, is below 0.002.
void Set_Atom_Equiv_List(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG,
                         const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, const ATOM_LIST_TYPE& list,
                         ATOM_EQUIV_LIST_TYPE& equiv, std::optional<int> unit = std::nullopt);

// M = the atoms of A followed by the peaks that lie on no atom.  peaks holds
// x, y, z and height of each of the np peaks (at least 4*np values).  A peak
// lies on an atom when one of its symmetry images is within 0.25 A of it
// (nearest lattice translation).
void Merge_Atoms_And_Peaks(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, const ATOM_LIST_TYPE& A, int np,
                           std::span<const float> peaks,
                           const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& SpG, ATOM_LIST_TYPE& M);

}  // namespace BRTL_Atom_TypeDef
