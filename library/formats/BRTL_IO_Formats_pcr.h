// PCR control files of the refinement program: the phase reader, and the
// phase locators of CIF and PCR files.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Phases of a PCR file that the reader can read (its phase table holds 21
// line positions).
inline constexpr int max_pcr_phases = 20;

// Reads phase `phase` (1 when absent) of lines 1..nlines: the cell line after
// the "alpha ... gamma" header, the symbol before "<--Space", the atom count
// after "!Nat" and the atoms after the "!Atom ... Typ" header (x, y, z,
// Biso, occupancy as written; eighth number 2: betas from two lines below).
// Failures: " No Phase information was found in this PCR file. Please, check
// it! ", " Locating Phases failed in this PCR. Please, check it!", " =>
// Problems reading Cell Parameters on PCR file ", " => Problems reading Space
// group on PCR file ", " => Phase <p> out of range: a PCR file is read by
// phases 1 to 20", " => Number of atoms <n> larger than the <m> lines of the
// phase".  The error state is not cleared on entry.
void Read_PCR_Structure(std::span<const std::string> lines, int nlines, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                        BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                        std::optional<std::string_view> frame = std::nullopt, std::optional<int> phase = std::nullopt);

// Phase locators of a file given by name: the number of phases, their names
// and line ranges (first, last; 1-based).  Each clears the error state
// first.  A CIF phase is a data block ("data_", any case; data_global is
// none) named by the rest of its line; a PCR phase is a "Data for PHASE"
// section named by its first line.  Failures: "No lines were read for
// <name> !!", the PCR reader's messages on the phase count and starts, "No
// extension was found in the name of the file!", "Extension for this file
// not valid!", " => The file <name> holds more phases than the <k> entries of
// the arrays" (the entries found are filled).
void Locate_CIF_Phases(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                       std::span<std::array<int, 2>> phase_ranges);
void Locate_PCR_Phases(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                       std::span<std::array<int, 2>> phase_ranges);
// By the extension: "CIF" or "PCR" (first three characters after the last
// ".", any case).
void Locate_Phases_File(std::string_view filename, int& nphases, std::span<std::string> phase_names,
                        std::span<std::array<int, 2>> phase_ranges);

}  // namespace BRTL_IO_Formats
