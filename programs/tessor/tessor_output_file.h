// One output file of the writers on a free unit: lines written without
// trailing blanks and echoed on request; a failure to create or write it
// (a line or the close that puts it in place) is told by name and keeps the
// "has been created" line away.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "BRTL_String_Utilities_files.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"
#include "tessor_io_console.h"

namespace tessor {

// The lines of a file that cannot be created; one that could not be opened
// is named after them with the system's reason.
inline void tell_not_created(const std::string& name, bool opened) {
  WRITE_INFO("");
  WRITE_INFO("   !! " + name + " file cannot be created !");
  if (const std::string why = brtl::units::last_open_failure(); !opened && !why.empty()) WRITE_INFO("   !! " + why + " !");
  WRITE_INFO("");
}

// The line of a file written that is not in place (a write or its close
// failed, a line held a number too wide for its field): the old file, or
// none, stays.
inline void tell_not_written(const std::string& name) {
  WRITE_INFO("");
  WRITE_INFO("   !! " + name + " file cannot be written !");
  WRITE_INFO("");
}

// Closes a stream the writers fill themselves: true when the file is in
// place, else told by name.  Its "has been created" line comes only then.
inline bool closed_in_place(brtl::units::OutputFile& out, const std::string& name) {
  if (out.close()) return true;
  tell_not_written(name);
  return false;
}

// The same for a unit of the table (a closed or unconnected unit is none).
inline bool unit_closed_in_place(int unit, const std::string& name) {
  if (brtl::units::close(unit) == brtl::units::io_ok) return true;
  tell_not_written(name);
  return false;
}

class OutputFile {
 public:
  OutputFile(std::string name, bool echo) : name_(std::move(name)), echo_(echo) {
    BRTL_String_Utilities::get_logunit(unit_);
    ok_ = brtl::units::open(unit_, name_, {brtl::units::Status::Replace, brtl::units::Action::Write}) ==
          brtl::units::io_ok;
    opened_ = ok_;
    if (!ok_) tell_not_created(name_, false);
  }
  ~OutputFile() {
    if (open_) brtl::units::close(unit_);
  }
  bool ok() const { return ok_; }
  void line(std::string_view text, bool echo = true) { raw_line(std::string(brtl::trim_right(text)), echo); }
  // A line written as it stands, trailing blanks included.
  void raw_line(const std::string& t, bool echo = true) {
    if (ok_ && brtl::units::write_line(unit_, t) != brtl::units::io_ok) ok_ = false;
    if (echo_ && echo) WRITE_INFO(t);
  }
  // A line head + text + tail whose text (a title, a label, a name from
  // the user's input) is free text, not judged as a number; written
  // without trailing blanks.
  void text_line(std::string_view head, std::string_view text, std::string_view tail = {}, bool echo = true) {
    std::string t = std::string(head) + std::string(text) + std::string(tail);
    t.resize(brtl::trim_right(t).size());
    const std::size_t to = std::min(t.size(), head.size() + text.size());
    const std::size_t from = std::min(head.size(), to);
    if (ok_ &&
        brtl::units::write_line_with_text(unit_, t.substr(0, from), t.substr(from, to - from), t.substr(to)) !=
            brtl::units::io_ok)
      ok_ = false;
    if (echo_ && echo) WRITE_INFO(t);
  }
  // The same written as it stands, trailing blanks included.
  void raw_text_line(std::string_view head, std::string_view text, bool echo = true) {
    if (ok_ && brtl::units::write_line_with_text(unit_, head, text) != brtl::units::io_ok) ok_ = false;
    if (echo_ && echo) WRITE_INFO(std::string(head) + std::string(text));
  }
  // Closes the file; false (with the message) when a line could not be
  // written or the file not put in place.
  bool finish() {
    bool good = ok_;
    if (open_ && brtl::units::close(unit_) != brtl::units::io_ok) good = false;
    open_ = false;
    if (opened_ && !good) tell_not_written(name_);
    return good;
  }

 private:
  std::string name_;
  bool echo_;
  int unit_ = 0;
  bool ok_ = false;
  bool opened_ = false;  // the open succeeded (a failed one is told by the constructor)
  bool open_ = true;
};

}  // namespace tessor
