// Structure files by kind: the module's main entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_IO_Formats_job.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Reads a structure file of the kind `mode` (its first three characters,
// any case: "cif", "pcr", "shx"; anything else, blank or absent, is QBF)
// into cell, spg and atoms.  The lines are taken from file_list when it holds
// any (the file is then not opened), else read from the file; an empty
// file_list given is filled with the file's lines.  Lines are held as 132
// characters; a CIF file read here is held at the length of its longest
// line (256 when it comes in or goes out through file_list).  Only a QBF file fills job.  Failures: "The
// file <name> contains nothing", and those of the reader of the kind
// (Read_CIF_Structure, Read_PCR_Structure, Read_SHX_Structure,
// Read_QBF_Structure).
void Read_Structure_File(std::string_view filename, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                         BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                         std::optional<std::string_view> mode = std::nullopt, std::optional<int> phase = std::nullopt,
                         JOB_INFO_TYPE* job = nullptr, FILE_LIST_TYPE* file_list = nullptr,
                         std::optional<std::string_view> frame = std::nullopt);

// Reads a magnetic structure file into cell, mgp and atoms (with moments).
// The lines are taken as Read_Structure_File takes them (and an empty
// file_list given is filled); then the kind `mode` (first three
// characters, any case) chooses the reader: "cif" is a magnetic CIF file,
// read by its name by Read_MCIF_File (the lines, phase, frame and job are
// not used); anything else, "pcr" and "shx" included, is read as a QBF
// magnetic structure (Read_QBF_Magnetic_Structure with frame, phase and
// job).  job, atoms and mgp are reset and err_form cleared on entry.
// Failures: "The file <name> contains nothing" (outputs at their reset
// values), and those of the reader of the kind.
void Read_Magnetic_Structure_File(std::string_view filename, BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                                  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                  BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                                  std::optional<std::string_view> mode = std::nullopt,
                                  std::optional<int> phase = std::nullopt, JOB_INFO_TYPE* job = nullptr,
                                  FILE_LIST_TYPE* file_list = nullptr,
                                  std::optional<std::string_view> frame = std::nullopt);

namespace detail {

// The lines of a structure file for the readers by kind: from file_list
// when it holds any, else from the file (an empty file_list given is
// filled).  CIF lines are held whole, the others at 132 characters.  False
// with "The file <name> contains nothing" in err_form for a missing or
// empty file.
bool structure_lines(std::string_view filename, bool cif, FILE_LIST_TYPE* file_list, std::vector<std::string>& lines);

}  // namespace detail

}  // namespace BRTL_IO_Formats
