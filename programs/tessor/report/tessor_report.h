// The archive CIF of one structure determination.
#pragma once

#include <string>

namespace tessor {

// Merges the input CIF list (the refinement CIF first, then the
// diffractometer CIFs) into tessor_archive.cif (tessor_archive_hkl.cif
// with the reflection files) and ends the program.  The archive is built
// under a temporary name in the current folder and renamed at the end, so a
// run that stops leaves no file under the archive's name.
[[noreturn]] void READ_CIF_AND_CREATE_ARCHIVE();

// The input CIF list of the command line (at most 10 names); options are
// not entries.
void SET_ARCHIVE_INPUT_LIST(int first_arg_index);

// The date, experimenter, proposer and sample identifier of the framed
// header of import.cif in the current folder; each is kept when absent.
void GET_ITEMS_FROM_IMPORT_CIF_HEADER(std::string& date, std::string& experimenter, std::string& proposer,
                                      std::string& sample);
// The facility's sample ID: the first line of vardex_id in the current
// folder, else asked (an answer gets the prefix "19-" it lacks) and kept in
// vardex_id; "19-xxx" at the end of the input.
std::string VARDEX_ID();

// dd/mm/yy or dd/mm/yyyy in long form with the month's name: 15/01/19 and
// 15/01/2019 both give "15 janvier 2019".
void DATE_FORMAT_2(std::string& date);

// The outside package's archive CIF (`archive_CIF_name`) completed into
// archive_tessor.cif (archive_tessor_hkl.cif with the reflections): framed
// header, items of the settings, symmetry, absorption, SQUEEZE, author and
// text blocks, the embedded SHELXL files and the main loops in aligned
// columns.  Written under a temporary name and renamed at the end; ends the
// program.
[[noreturn]] void READ_AND_MODIF_ARCHIVE(int unit);
// Set once the completed archive is in place (for the closing message).
inline bool archive_written = false;

}  // namespace tessor
