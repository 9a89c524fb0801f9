// Buffer files (".buf"): a list of pattern files loaded together with one
// reading format; the writer lists the profiles read from pattern files.
#pragma once

#include <string_view>

namespace vireo2006 {

inline constexpr const char* buffer_filter = "Buffer Data File (*.buf)|*.buf|";

void Save_Buffer_File();
// Blank name: the user chooses the file.
void Load_Buffer_File(std::string_view name);

}  // namespace vireo2006
