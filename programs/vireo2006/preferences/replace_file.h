// Writing a small text file of the program safely: the lines go to a new
// file beside the target, which is then renamed over it, so that a failed
// write never leaves a truncated file behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vireo2006 {

// Each line is written followed by a line feed.  False when the file could
// not be written or renamed (the old file is then untouched).
bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines);

}  // namespace vireo2006
