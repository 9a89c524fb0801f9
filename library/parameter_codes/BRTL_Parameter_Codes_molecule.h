// Refinement codes of molecules: the FIX, VARY and EQUAL lines of one
// molecule, the removal of a parameter from a molecule and the EQUAL
// relations of a molecular crystal.
//
// Code-name numbers are places in Atom_Code_Names: 1-3 the atom's internal
// coordinates, 4 its Biso, 5 its occupancy, 6-12 anisotropic terms (free
// atoms only), 13-15 the centre, 16-18 the orientation angles, 19-21 the
// thermal tensors (no effect on these lines).  Keys of FIX/VARY groups: 0
// none, 1 xyz, 2 occ, 3 biso, 4 bani, 5 all, 6 cent, 7 orie, 8 ther.
#pragma once

#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Molecular_Crystals.h"

namespace BRTL_Parameter_Codes {

// Lines first..last of `file` for one molecule.  Failures through err_codes.
void Read_Molecule_Codes_Line(const BRTL_IO_Formats::FILE_LIST_TYPE& file, int first, int last,
                              BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule,
                              const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group);

// One keyword group of a FIX ("fix") or VARY ("var") line, without its keyword.
void Read_Molecule_Code_Group(int key, std::string_view mode, std::string_view text,
                              BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule,
                              const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group);

// One FIX or VARY selection on atom `atom` (1-based) of the molecule or on
// the molecule as a whole.
void Fix_Or_Vary_Molecule_Parameter(int key, std::string_view mode, int atom, int code_name, float lower,
                                    float upper, float step, int condition,
                                    BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule,
                                    const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group);

// Releases refinable parameter n from every quantity of the molecule that
// holds it (code and multiplier 0), lowers the molecule's higher codes,
// removes the parameter from the vectors and renumbers every registered
// object.  An n outside 1 to Num_Refinable, or one that no quantity of the
// molecule holds, changes nothing.
void Drop_Code_Molecule(int n, BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule);

// The rest of an EQUAL line (132 characters) for one molecule: the same
// relations as Read_Equal_Molecule, which it calls.
void Read_Molecule_Equal_Relation(std::string_view text, BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule);

// The rest of an EQUAL line for a molecular crystal: free atoms, atoms of
// molecules, and the centre and orientation of one molecule (label with
// "MOL" and its number) or of all of them ("MOL" alone).
void Read_Equal_Relation(std::string_view text, BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& crystal);

}  // namespace BRTL_Parameter_Codes
