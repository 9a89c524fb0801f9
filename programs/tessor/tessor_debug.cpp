/*
 * Writes the debug trace line by line to one unit, which OPEN_DEBUG_FILE connects and
 * CLOSE_DEBUG_FILE releases. The WRITE_ functions shape their text and hand it to one helper,
 * which drops the line while the unit is not connected, so callers need not test for an open file.
 */
#include "tessor_debug.h"

#include <string>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_io_console.h"
#include "tessor_command_state.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {
void put(const std::string& line) {
  if (brtl::units::is_connected(DEBUG_unit)) brtl::units::write_line(DEBUG_unit, line);
}
}  // namespace

void OPEN_DEBUG_FILE() {
  namespace u = brtl::units;
  // A call while the file is open keeps its lines and only adds another header.
  if (!u::is_connected(DEBUG_unit)) {
    // A trace the user watches grow: written in place.
    int st = u::open(DEBUG_unit, "tessor_debug.txt",
                     {.status = u::Status::Replace, .action = u::Action::Write, .listing = true, .watched = true});
    if (st != u::io_ok) {
      WRITE_INFO("");
      WRITE_INFO("  !! Problem opening tessor_debug.txt file !!");
      WRITE_INFO("");
      // With the flag off, code that tests it, such as CIF_DEFAULT_VALUES, skips its trace for the
      // rest of the run.
      DEBUG_mode = false;
      u::close(DEBUG_unit);
      return;
    }
  }
  const std::string stars = concat({" ", std::string(75, '*')});
  put(" ");
  put(stars);
  put(concat({"      TESSOR_debug.txt file (TESSOR version : ", brtl::trim_right(TESSOR_version.view()), ")"}));
  if (DEBUG_level_3)
    put("           . debug level : 3");
  else if (DEBUG_level_2)
    put("           . debug level : 2");
  else if (DEBUG_level_1)
    put("           . debug level : 1");
  put(stars);
  put(" ");
}

void WRITE_DEBUG_LINE(std::string_view line) { put(std::string(line)); }

void CLOSE_DEBUG_FILE() { brtl::units::close(DEBUG_unit); }

void WRITE_DEBUG_PROC(std::string_view label, std::string_view value) {
  std::string_view t = brtl::trim_right(label);
  if (t.empty()) {
    put("");
  } else if (t.front() == '!') {
    put(concat({" ", t}));
  } else if (t.front() == '-') {
    put(concat({" ", std::string(60, '-')}));
  } else {
    std::string line = concat({" ", label});
    // The colon falls in column 34 for a short label without trailing blanks: "EDITOR" gets 26
    // blanks after it. A longer label pushes the colon right.
    if (t.size() < 32) line += std::string(32 - t.size(), ' ');
    line += ": ";
    line += brtl::trim(value);
    put(line);
  }
}

void WRITE_DEBUG_PROC_LEVEL(int level, std::string_view name) {
  std::string_view t = brtl::trim_right(name);
  if (t.empty()) return;
  // Levels other than 2 and 3 write nothing.
  if (level == 2)
    put(" . debug_level 2 :  routine = " + U_CASE_STRING(t));
  else if (level == 3)
    put("         level 3 :  ..." + L_CASE_STRING(t));
}

}  // namespace tessor
