#include "tessor_io_console.h"

#include <cstring>
#include <string>

#include "BRTL_String_Utilities_files.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace tessor {

namespace {

std::FILE* screen = nullptr;     // nullptr: standard output
std::FILE* input = nullptr;      // nullptr: standard input
int input_lines = 0;             // the lines of the input read so far
int log_unit = 0;                // the log channel's unit, 0 when closed
std::string log_pending;         // the start of a line not ended yet
// The log the user watches grow as the run goes: written in place.  The
// other files of the channel (the manual, the lists of keywords and
// arguments) are listings written beside their names and put in place
// when the channel is closed.
constexpr std::string_view log_name = "tessor.log";

std::FILE* scr() { return screen ? screen : stdout; }

void put_screen(std::string_view s, bool end) {
  std::FILE* f = scr();
  // A refused file's fault told on the screen is not told again at the end
  // of the run.
  brtl::units::note_input_fault_told(s);
  if (!s.empty()) std::fwrite(s.data(), 1, s.size(), f);
  if (end) std::fputc('\n', f);
  std::fflush(f);
}

// Writes to the log; true when the write succeeded (or the log is not open,
// as before its first opening, when lines only reach the screen).
bool put_log(std::string_view s, bool end) {
  namespace u = brtl::units;
  if (log_unit == 0) return true;
  // Closed with the other units at the very end of the program.
  if (!u::is_connected(log_unit)) {
    log_unit = 0;
    return true;
  }
  // A text that does not end its line waits for the rest of the line: each
  // line reaches the file in one write, whole, where another run writes
  // the same log.
  if (!end) {
    log_pending += s;
    return true;
  }
  const std::string line = log_pending + std::string(s);
  log_pending.clear();
  if (u::write_line(log_unit, line) != u::io_ok) return false;
  // Flushed at every line (an empty text flushes the line just written).
  return u::write_text(log_unit, std::string_view()) == u::io_ok;
}

[[noreturn]] void log_write_failed() {
  put_screen(" Unable to write in tessor.log file. Please check permissions in the current folder !", true);
  put_screen(" Program will be stopped !", true);
  // The log cannot take more; drop it so that the stop does not retry it.
  close_log_channel();
  brtl::stop(1);
}

bool blank(std::string_view t) { return brtl::len_trim(t) == 0; }

void both(std::string_view scr_text, std::string_view log_text, bool end) {
  put_screen(scr_text, end);
  if (!put_log(log_text, end)) log_write_failed();
}

}  // namespace

void WRITE_INFO(std::string_view text) {
  if (blank(text)) {
    both("   ", "   ", true);
    return;
  }
  std::string s = "  ";
  s += text;
  both(s, s, true);
}

void WRITE_INFO_NO_ADVANCE(std::string_view text) {
  if (blank(text)) {
    both("          ", "          ", false);
    return;
  }
  both(text, text, false);
}

void WRITE_INFO_ADVANCE(std::string_view text) {
  if (blank(text)) {
    both(" ", " ", true);
    return;
  }
  both(text, text, true);
}

void WRITE_INFO_ADJUSTL(std::string_view text) {
  if (blank(text)) {
    both(" ", " ", true);
    return;
  }
  std::string s = "  ";
  s += text;
  both(s, text, true);
}

void WRITE_TRIMMED_INFO(std::string_view text) {
  if (blank(text)) {
    put_screen("  ", true);
    put_log("", true);
    return;
  }
  std::string_view t = brtl::trim_right(text);
  put_screen(t, true);
  put_log(t, true);
}

void WRITE_LOG_LINE(std::string_view text) {
  if (!put_log(text, true)) log_write_failed();
}

namespace {

// One line of the standard input read as the library reads a text file:
// typed text never holds a NUL byte (UTF-16 text, a binary file given as
// the input), and such an input is refused, told with its cause, and the
// run ends with status 1 rather than taking each line for a keyword.
bool standard_input_line(std::string& buf) {
  const int rc = brtl::units::read_line(brtl::units::stdin_unit, buf);
  if (rc == brtl::units::io_not_text) {
    const std::string told = " => " + brtl::units::read_fault(brtl::units::stdin_unit) + " !";
    WRITE_INFO("");
    WRITE_INFO(told);
    WRITE_INFO("");
    brtl::stop(1);
  }
  return rc == brtl::units::io_ok;
}

// A line of the input: the standard input through the library, a job file
// given as the input stream by characters.
bool input_line(std::FILE* f, std::string& buf, std::size_t keep) {
  if (f == stdin) {
    if (!standard_input_line(buf)) return false;
    ++input_lines;
    if (buf.size() > keep) buf.resize(keep);
    return true;
  }
  // A line ends at a LF, a CR LF pair or a CR alone, as the library's.
  int c;
  bool got = false;
  buf.clear();
  while ((c = std::fgetc(f)) != EOF) {
    got = true;
    if (c == '\n') break;
    if (c == '\r') {
      if ((c = std::fgetc(f)) != '\n' && c != EOF) std::ungetc(c, f);
      break;
    }
    if (buf.size() < keep) buf.push_back(static_cast<char>(c));
  }
  if (got) ++input_lines;
  return got;
}

}  // namespace

bool READ_INPUT_LINE(std::string& line) {
  std::FILE* f = input ? input : stdin;
  for (;;) {
    std::string buf;
    const bool got = input_line(f, buf, 257);
    if (!got) {
      line.assign(256, ' ');
      return false;
    }
    if (!buf.empty() && buf.back() == '\r') buf.pop_back();
    if (buf.size() > 256) buf.resize(256);
    if (!blank(buf)) {
      line = brtl::pad(buf, 256);
      return true;
    }
  }
}

bool read_console_line(std::string* line) {
  std::FILE* f = input ? input : stdin;
  std::string buf;
  const bool got = input_line(f, buf, 1024);
  if (!buf.empty() && buf.back() == '\r') buf.pop_back();
  if (line) *line = buf;
  return got;
}

void LOG_FILE_OPEN_ERROR() {
  WRITE_INFO("");
  WRITE_INFO("  !! Problem opening tessor.log file. Please exit other instances of TESSOR. !!");
  // The file that could not be opened, and the system's reason.
  if (const std::string why = brtl::units::last_open_failure(); !why.empty()) WRITE_INFO("  !! " + why + " !!");
  WRITE_INFO("  !! Program will be stopped. !!");
  WRITE_INFO("");
  brtl::stop(1);
}

bool open_log_channel(const std::string& file, bool append) {
  close_log_channel();
  // put_log checks every write and stops the run with status 1 on a failure.
  namespace u = brtl::units;
  const std::string name(brtl::trim_right(file));
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  if (unit <= 0) return false;
  // The log a user watches grow does not cut an old one of its name until
  // the run's first keyword has opened its files (inputs_named, below):
  // a file of the run's that is that log is refused whole.
  // Two runs in one folder write the same log: each replaces it as it
  // starts, and every line goes to the file's end, so that neither leaves
  // NUL bytes where the other cut it.
  u::OpenSpec spec{.status = append ? u::Status::Unknown : u::Status::Replace, .action = u::Action::Write,
                   .append = append, .listing = true, .watched = name == log_name,
                   .inputs_follow = name == log_name, .at_end = name == log_name};
  if (u::open(unit, name, spec) != u::io_ok) return false;
  log_unit = unit;
  return true;
}

void close_log_channel() {
  // The start of a line never ended is kept.
  if (log_unit != 0 && !log_pending.empty() && brtl::units::is_connected(log_unit))
    brtl::units::write_text(log_unit, log_pending);
  log_pending.clear();
  if (log_unit != 0) brtl::units::close(log_unit);
  log_unit = 0;
}

bool log_channel_open() { return log_unit != 0; }

void open_tessor_log() {
  if (!open_log_channel(std::string(log_name))) LOG_FILE_OPEN_ERROR();
}

void set_screen_stream(std::FILE* f) { screen = f; }
std::FILE* screen_stream() { return scr(); }
void set_input_stream(std::FILE* f) {
  input = f;
  input_lines = 0;
}
int input_lines_read() { return input_lines; }

}  // namespace tessor
