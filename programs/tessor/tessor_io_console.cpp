#include "tessor_io_console.h"

#include <cstring>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"

namespace tessor {

namespace {

std::FILE* screen = nullptr;     // nullptr: standard output
std::FILE* input = nullptr;      // nullptr: standard input
std::FILE* log_file = nullptr;   // the log channel, nullptr when closed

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
  if (!log_file) return true;
  if (!s.empty() && std::fwrite(s.data(), 1, s.size(), log_file) != s.size()) return false;
  if (end && std::fputc('\n', log_file) == EOF) return false;
  if (std::fflush(log_file) != 0) return false;
  return !std::ferror(log_file);
}

[[noreturn]] void log_write_failed() {
  put_screen(" Unable to write in tessor.log file. Please check permissions in the current folder !", true);
  put_screen(" Program will be stopped !", true);
  // The log cannot take more; drop it so that the stop does not retry it.
  std::FILE* f = log_file;
  log_file = nullptr;
  if (f) {
    std::clearerr(f);
    std::fclose(f);
  }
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
  WRITE_INFO("  !! Program will be stopped. !!");
  WRITE_INFO("");
  brtl::stop(1);
}

bool open_log_channel(const std::string& file, bool append) {
  close_log_channel();
  // Raw stdio: a listing the user watches grow is written in place as it
  // goes, which OutputFile does only when appending; put_log checks every
  // write and stops the run with status 1 on a failure.
  log_file = std::fopen(brtl::units::native_path(brtl::trim_right(file)).c_str(), append ? "a" : "w");
  return log_file != nullptr;
}

void close_log_channel() {
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
}

bool log_channel_open() { return log_file != nullptr; }

void open_tessor_log() {
  if (!open_log_channel("tessor.log")) LOG_FILE_OPEN_ERROR();
}

void set_screen_stream(std::FILE* f) { screen = f; }
std::FILE* screen_stream() { return scr(); }
void set_input_stream(std::FILE* f) { input = f; }

}  // namespace tessor
