// The lines of an input file for the profile-file readers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace vireo2006 {

// The lines of file `name`, each cut to `width` characters; false with the
// readers' message ("ERROR 00: File not found", "Error open file").
inline bool read_input_lines(const std::string& name, std::size_t width, std::vector<std::string>& lines,
                             std::string& message) {
  std::error_code ec;
  if (const std::string why = brtl::units::input_refusal(name); !why.empty()) {
    message = why;
    return false;
  }
  if (!std::filesystem::is_regular_file(name, ec)) {
    message = "ERROR 00: File not found";
    return false;
  }
  // A file that is no text (a NUL byte, zeros at its end, a line without
  // end) is refused.
  std::string fault;
  const auto text = brtl::units::read_text_file(name, 0, &fault);
  if (!text) {
    message = fault.empty() ? "Error open file" : fault;
    return false;
  }
  lines = brtl::text_lines(*text, width);
  return true;
}

}  // namespace vireo2006
