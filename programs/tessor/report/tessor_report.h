// The archive CIF of one structure determination.
#pragma once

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

}  // namespace tessor
