// Refinement lines for an atom list: the keyword dispatcher of a block of
// job-file lines, the splitter of FIX and VARY lines into segments, the
// segment reader, the code setter of one atom and the EQUAL reader.
//
// Mode texts are "fix" and "var".  Parameter kinds: 0 code-names on the
// labels, 1 xyz, 2 occ, 3 biso, 4 bani, 5 all, 6 cent, 7 orie, 8 ther.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes {

using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;
using BRTL_IO_Formats::FILE_LIST_TYPE;

// Segments a FIX or VARY line can yield: the text in front of the first
// keyword and one segment per keyword.
inline constexpr int max_code_segments = 9;

// Reads lines first..last (1-based) of the file for the atom list: fix,
// fixed and vary lines through Fix_Vary_Atoms, equal lines through
// Read_Equal_Atoms, afix, dfix and tfix lines through the restraint readers;
// other lines are skipped.  A failing fix or vary segment ends the block.
void Read_Atom_Codes_Line(const FILE_LIST_TYPE& lines, int first, int last, ATOM_LIST_TYPE& atoms,
                          const SPACE_GROUP_TYPE& group);

// Cuts the text into segments at the parameter keywords xyz, occ, biso,
// bani, all, cent, orie and ther, each recognised as a whole word (any case)
// that is not part of a code-name and looked for once; a text in front of
// the first keyword is a segment of its own.  Segments keep the case of the
// text and are left-adjusted, each as long as the entries of `segments`
// (entries are cleared to blanks first; their size() is their length).  n is
// the number of segments; at most max_code_segments arise, and only the
// first segments.size() are stored.
void Get_Code_Keyword(std::string_view text, int& n, std::span<std::string> segments);

// One segment without its keyword: no text means every atom, numbers alone
// mean every atom with those bounds, otherwise labels (optionally with a
// code-name, X_Fe1) each followed by up to four numbers: lower and upper
// bound, step, boundary condition.
void Fix_Vary_Atoms(int kind, std::string_view mode, std::string_view text, ATOM_LIST_TYPE& atoms,
                    const SPACE_GROUP_TYPE& group);

// Fixes or varies the quantities of atom `atom` (1-based) that the kind, or
// with kind 0 the code-name number, names.  Vary makes every named quantity
// without a code a new refinable parameter, positions and anisotropic terms
// only as far as the site symmetry leaves them free; fix releases the
// parameters of the named quantities from every atom.
void Set_Atom_Codes(int kind, std::string_view mode, int atom, int name_number, float lower, float upper,
                    float step, int condition, ATOM_LIST_TYPE& atoms, const SPACE_GROUP_TYPE& group);

// EQUAL line after its keyword: reference name, then names each with an
// optional factor (X_Fe1 X_Fe2 0.5 Y_Fe2).
void Read_Equal_Atoms(std::string_view line, ATOM_LIST_TYPE& atoms);

}  // namespace BRTL_Parameter_Codes
