// Console build of the messages module: plain lines beginning " => " on
// standard output, or on the caller's unit when one is given.

#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_IO_Messages_console.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_IO_Messages {

namespace {

namespace U = brtl::units;

// First character of the last line read by the waits; never looked at.
char answer = ' ';

void wait_for_enter() {
  std::string line;
  if (U::read_line(U::stdin_unit, line) == U::io_ok && !line.empty()) answer = line[0];
}

std::string joined(std::string_view head, std::string_view text) {
  std::string s(head);
  s += text;
  return s;
}

}  // namespace

void Show_Info_Message(std::string_view text, std::optional<int> iunit) {
  U::write_line(iunit.value_or(U::stdout_unit), joined(" => ", text));
}

void Show_Error_Message(std::string_view text, std::optional<int> iunit,
                        std::optional<std::string_view> routine, std::optional<bool> fatal) {
  const int u = iunit.value_or(U::stdout_unit);
  if (routine) U::write_line(u, joined(" => Error in Subroutine: ", brtl::trim_right(*routine)));
  U::write_line(u, joined(" => Message Error: ", brtl::trim_right(text)));
  if (fatal && *fatal) {
    U::write_line(u, " => Fatal error: the program stops here.");
    U::write_line(U::stdout_unit, "");
    U::write_line(U::stdout_unit, " => Press <enter> to finish ");
    U::flush(U::stdout_unit);
    wait_for_enter();
    // A fatal error is not a normal end of the run.
    brtl::stop(1);
  }
}

void Write_Info_Text(std::string_view text) {
  const std::string_view t = brtl::trim_right(text);
  if (t.empty()) {
    U::write_line(U::stdout_unit, "  ");
  } else if (t[0] == '=' || (t.size() > 1 && t[1] == '=')) {
    U::write_line(U::stdout_unit, t);
  } else {
    U::write_line(U::stdout_unit, joined(" =>", t));
  }
}

void Pause_Message(std::optional<std::string_view> text) {
  U::write_line(U::stdout_unit, " ");
  if (text) U::write_text(U::stdout_unit, *text);
  U::flush(U::stdout_unit);
  wait_for_enter();
}

void Write_Text_Line(std::string_view text) { U::write_line(U::stdout_unit, brtl::trim_right(text)); }

}  // namespace BRTL_IO_Messages
