// Opening files chosen outside the data-file opener: a Rietveld profile
// file as the main window's PRF profile, and a recent-file entry by its
// extension.
#pragma once

#include <string_view>

namespace vireo2006 {

inline constexpr const char* prf_files_title = "Select PRF files to open";
inline constexpr const char* prf_files_filter = "Input PRF File (*.prf)|*.prf;*.qfw|";

// One profile file; a second PRF profile replaces the shown one when the
// user agrees.  Errors are shown in error boxes.
void Open_Prf_File(std::string_view name);

// A recent-file entry: ".buf" to the buffer loader, ".prf" and ".qfw" to
// Open_Prf_File, the pattern extensions of the data-file opener to it
// (extensions compared in lower case); anything else is refused.
void Open_File_By_Extension(std::string_view name);

}  // namespace vireo2006
