// Refinement lines for a molecular crystal (free atoms and rigid molecules):
// the dispatcher of a block of job-file lines, the segment reader and the
// code setter.
//
// Atom numbers run over the free atoms, then the atoms of molecule 1, of
// molecule 2, ...  The molecule selector of a line: -1 the free atoms, 0 all
// molecules, m molecule m.
#pragma once

#include <string_view>

#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes {

using BRTL_IO_Formats::FILE_LIST_TYPE;

// Lines first..last: "fix"/"fixed"/"vary" <selector word> <segments>, and
// "equal" lines (Read_Equal_Relation).
void Read_MolCrys_Codes_Line(const FILE_LIST_TYPE& file, int first, int last, MOLECULAR_CRYSTAL_TYPE& crystal);

// One segment for the atoms the selector chooses; a selector beyond the
// crystal's molecules is refused.
void Fix_Vary_MolCrys(int kind, std::string_view mode, std::string_view segment, MOLECULAR_CRYSTAL_TYPE& crystal,
                      int selector);

void Set_MolCrys_Codes(int kind, std::string_view mode, int atom, int name_number, float lower, float upper,
                       float step, int condition, MOLECULAR_CRYSTAL_TYPE& crystal, int selector);

// EQUAL relations of one molecule (the text after the keyword): names are
// code-names followed by an atom label of the molecule (X_C1, Occ_C2) or,
// for the centre and orientation (Xc_, Theta_ ...), followed by any text.
void Read_Equal_Molecule(std::string_view line, MOLECULE_TYPE& molecule);

// EQUAL relations of a molecular crystal (the text after the keyword); built
// with the molecule relations of the module.
void Read_Equal_Relation(std::string_view line, MOLECULAR_CRYSTAL_TYPE& crystal);

}  // namespace BRTL_Parameter_Codes
