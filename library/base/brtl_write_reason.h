// The reason a file could not be written, for a box that names the file in
// the program's own words ("Cannot write the QBF file x.qbf") and adds why.
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "brtl_text.h"
#include "brtl_units.h"

namespace brtl::units {

// Why the output `file` (named as the writer named it) could not be made
// or written: the refusal of an output over an input of the run, whole
// ("The output file a.dat would replace the input file a.dat"); the
// system's words of the run's write fault on that file ("No space left on
// device"); the system's words of the last output that could not be
// opened when it is that file ("Permission denied"); the line and item of a
// text refused ("line 3, item 1: a number that is not finite (nan)"). Empty when none of
// them is known.
inline std::string write_failure_reason(std::string_view file) {
  const std::string name(brtl::trim(file));
  if (const std::optional<WriteFault> f = write_fault(); f && f->file == name) {
    if (!f->why.empty()) return f->why;
    if (!f->open && f->line == 0 && f->err != 0) return std::strerror(f->err);
    // A text refused: where and what ("line 3, item 1: a number too wide
    // for its field (********)").
    if (!f->open && f->line > 0) {
      const std::string m = write_fault_message();
      const std::string head = "Error writing file " + name + ", ";
      if (m.starts_with(head)) return m.substr(head.size());
    }
  }
  const std::string told = last_open_failure();
  const std::string head = "Error opening file " + name + " for writing: ";
  if (told.starts_with(head)) return told.substr(head.size());
  return {};
}

}  // namespace brtl::units
