// The QBF crystal-structure reader: cell, space group, atoms and, on
// request, the job description of one phase of a QBF text.
//
// A text may hold several phases, each opened by a line that begins with
// "phase_" (any case) and running to the next such line (included); the
// lines before the first one belong to no phase.  The space group comes from
// a "spgr", "spaceg" or "shub" line, else from "gen" lines (generators),
// else from "symm" lines (the complete operator list).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Capacities of the reader: phases of a text (the phase table holds the
// start lines of 21 phase blocks, of which 20 can be read) and gen/symm lines.
inline constexpr int max_qbf_phases = 20;
inline constexpr int max_qbf_operators = 192;

namespace detail {

// The line range first..last of phase `phase` (1 when absent) among lines
// 1..nlines: from its "phase_" line (line 1 for the first phase when the
// text has none) to the start of the next phase block, or to nlines.  A
// phase number outside 1..20 sets " Phase number <p> out of range: a QBF
// file is read by phases 1 to 20" and gives false; so does a keyword or atom
// line of the range with a tab in a word (tab_refusal, BRTL_IO_Formats_lines.h).
bool qbf_phase_block(std::span<const std::string> lines, int nlines, std::optional<int> phase, int& first, int& last);

// Reads the ATOM lines of first..last into atoms, sized to the lines found.
// False when there are none, the reader failed or it kept no atom.
bool read_qbf_atom_block(std::span<const std::string> lines, int first, int last,
                         BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);

}  // namespace detail

// Reads phase `phase` (1 when absent) of lines 1..nlines.  The outputs are
// reset first (cell only when read).  Occupancies are site-weighted; a line
// "OCC_TYPE 0" says that the file's are chemical (1 for a full site), and
// they are multiplied by the site multiplicity over the general one ("OCC_TYPE
// 1" states the site-weighted kind; another value fails with its line).
// Occupancies below 1.0E-5 become the site multiplicity over the general
// multiplicity; U_ij and B_ij terms are
// turned into betas.  Failures: " Bad Cell Parameters...", " Problems
// reading the Space Group symbol/number", the message of the last ATOM line
// when it is bad, " Phase number <p> out of range: a QBF file is read by
// phases 1 to 20", " Too many gen/symm lines: at most 192".  The error state
// is not cleared on entry; a space group built from gen or symm lines
// leaves it clear.
void Read_QBF_Structure(std::span<const std::string> lines, int nlines, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                        std::optional<std::string_view> frame = std::nullopt, std::optional<int> phase = std::nullopt,
                        JOB_INFO_TYPE* job = nullptr);

}  // namespace BRTL_IO_Formats
