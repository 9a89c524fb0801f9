// Line-counting input for the instrument pattern readers (internal to the
// module): every line read from the unit is counted, so that a message can
// name the line at which a file was cut short or could not be read.
#pragma once

#include <string>
#include <string_view>

#include "BRTL_Diffraction_Patterns_text.h"
#include "brtl_bounds.h"
#include "brtl_unended_line.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns::text {

class Lines {
 public:
  explicit Lines(int unit) : unit_(unit) {}
  // The next line (any length); false at the end of the file or on an error.
  bool next(std::string& line) {
    if (brtl::units::read_line(unit_, line) != brtl::units::io_ok) {
      ended_ = true;
      return false;
    }
    ++count_;
    return true;
  }
  // The next line that holds more than blanks.
  bool next_nonblank(std::string& line) {
    while (next(line))
      if (!right_trim(line).empty()) return true;
    return false;
  }
  // Steps back over the line last read.
  void back() {
    if (count_ > 0 && brtl::units::backspace(unit_) == brtl::units::io_ok) --count_;
  }
  void rewind() {
    brtl::units::rewind(unit_);
    count_ = 0;
    ended_ = false;
  }
  // Number of the line last read (0 before the first).
  int count() const { return count_; }
  int unit() const { return unit_; }
  bool ended() const { return ended_; }
  // The line last read is the file's last, without its line end.
  bool unended() const { return brtl::units::last_line_unended(unit_); }

  // The message followed by where it happened: "(the file ends after line
  // N)" when the last read met the end of the file, else "(line N)".
  std::string where(std::string_view mess) const {
    std::string m(mess);
    if (ended_)
      m += " (the file ends after line " + std::to_string(count_) + ")";
    else
      m += " (line " + std::to_string(count_) + ")";
    return m;
  }
  void fail(std::string_view mess) const { text::fail(where(tab_.empty() ? mess : std::string_view(tab_))); }

  // A line read by column (the first `columns` columns) that holds a tab
  // among its fields: a tab written for blanks moves every field after it,
  // so the line would read from other columns.  True for such a line (a tab
  // after the last field moves nothing), and the next fail() tells the tab,
  // "PREFIX: a tab in '12<TAB>5' (a tab does not separate words here), the
  // fields are read by column (line N)", in place of its own message.
  bool column_tab(std::string_view line, std::size_t columns,
                  std::string_view prefix = " Error in Intensity file") {
    const std::string_view w = brtl::bounds::column_tab(line, columns);
    if (w.empty()) return false;
    tab_ = std::string(prefix) + ": " + brtl::bounds::tab_in_word(w) + ", the fields are read by column";
    return true;
  }

 private:
  int unit_;
  std::string tab_;
  int count_ = 0;
  bool ended_ = false;
};

}  // namespace BRTL_Diffraction_Patterns::text
