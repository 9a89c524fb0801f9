/*
 * Checks input files, takes job, project and structure names out of paths and settings, and writes
 * progress and timing to the screen. Functions that open or test a named file pass the name
 * through resolve_file_name first. Results come back through reference parameters that hold a
 * fallback such as "?", "job" or 0 when nothing is found, so callers test those values instead of
 * catching an error. GET_FILE_SIZE also supplies a step in the form WRITE_PROGRESS_COUNT takes,
 * which spaces the marks by file size.
 */
#include "tessor_files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_strings.h"
#include "tessor_structure.h"

namespace fs = std::filesystem;

namespace tessor {

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

std::size_t last_sep(std::string_view s) {
  // The index runs one above the character it tests, so the unsigned counter stops at 0 without
  // wrapping round.
  for (std::size_t i = s.size(); i > 0; --i)
    if (is_sep(s[i - 1])) return i - 1;
  return std::string_view::npos;
}

}  // namespace

// Only a regular file, or a link leading to one, counts as existing; file system errors land in ec
// and read as absent. A message appears only when mode begins with "out".
void TEST_FILE_EXIST(std::string_view file, bool& exists, std::string_view mode) {
  std::string_view name = brtl::trim_right(file);
  std::error_code ec;
  exists = !name.empty() && fs::is_regular_file(fs::path(resolve_file_name(name)), ec);
  if (exists || mode.substr(0, 3) != "out") return;
  bool gif = name.find(".gif") != std::string_view::npos;
  if (!gif) WRITE_INFO("");
  // A folder, a FIFO or a link that loops or dangles is told as what it is.
  const std::string why = name.empty() ? std::string() : brtl::units::input_refusal(resolve_file_name(name));
  WRITE_INFO(why.empty() ? concat({" >>> ", name, " does not exist !"}) : " >>> " + why + " !");
  if (!gif) WRITE_INFO("");
}

// At the keyboard a missing file only produces the message, so the user can try again. From any
// other keyword source the fault is also recorded, once trimmed and once as displayed, before
// INPUT_MISSING_NOTED is called.
bool NAMED_INPUT_FOUND(std::string_view file) {
  bool exists = false;
  TEST_FILE_EXIST(file, exists, "out");
  if (exists || keyword_source == KeywordSource::keyboard) return exists;
  const std::string_view name = brtl::trim_right(file);
  const std::string why = name.empty() ? std::string() : brtl::units::input_refusal(resolve_file_name(name));
  const std::string told = why.empty() ? concat({" >>> ", name, " does not exist !"}) : " >>> " + why + " !";
  brtl::units::note_input_fault(brtl::trim(told));
  brtl::units::note_input_fault_told(told);
  INPUT_MISSING_NOTED();
  return false;
}

void GET_CURRENT_FOLDER(std::string& folder) {
  std::error_code ec;
  fs::path p = fs::current_path(ec);
  folder = ec ? "?" : p.string();
}

// Takes the file name's text before its first underscore: "C:\data\ab12_0m.hkl" gives "ab12". A
// path with no separator, or no underscore after the last one, leaves "job".
void GET_JOB_FROM_FILE_NAME(std::string_view path, std::string& job) {
  job = "job";
  std::size_t p = last_sep(path);
  if (p == std::string_view::npos) return;
  std::size_t q = path.find('_', p + 1);
  if (q == std::string_view::npos) return;
  job = std::string(path.substr(p + 1, q - p - 1));
}

// Cuts folders off the end and reads the name then standing last. "D:\proj\op\s1" gives op after
// one cut and proj after two; a final "work" folder adds one cut, so "D:\proj\op\s1\work" gives
// the same pair.
void TEST_WORK_FOLDER(std::string_view path, std::string& op, std::string& project) {
  op.assign(1, '?');
  project.assign(1, '?');
  std::string copy(brtl::trim_right(path));
  std::size_t p = last_sep(copy);
  std::string last = p == std::string::npos ? copy : copy.substr(p + 1);
  bool work = last == "work";
  int cuts = work ? 3 : 2;
  int op_after = work ? 2 : 1;
  // Results are gathered in locals so that a path too short for all the cuts leaves both outputs
  // at "?", never just one of them filled.
  std::string o = "?", pr = "?";
  for (int c = 1; c <= cuts; ++c) {
    std::size_t s = last_sep(copy);
    if (s == std::string::npos) return;  // both stay "?"
    copy.erase(s);
    std::size_t t = last_sep(copy);
    // A name with no separator before it, such as a drive or the start of a relative path, is
    // reported as "?".
    std::string taken = t == std::string::npos ? "?" : copy.substr(t + 1);
    if (c == op_after) o = taken;
    if (c == cuts) pr = taken;
  }
  op = o;
  project = pr;
}

void READ_WINGX_INI(std::string& name, std::string& folder) {
  name.assign(1, '?');
  folder.assign(1, '?');
  std::string dir(brtl::trim(brtl::env::get("WINGXDIR").value_or("")));
  if (dir.empty()) {
    WRITE_INFO("");
    WRITE_INFO("  !! WinGX not installed !!");
    WRITE_INFO("");
    return;
  }
  if (is_sep(dir.back())) dir.pop_back();
  std::string file = dir + "\\wingx.ini";
  brtl::units::InputFile in(resolve_file_name(file));
  if (!in) {
    WRITE_INFO("");
    WRITE_INFO("Error opening the " + file + " WinGX setting file !!");
    WRITE_INFO("");
    return;
  }
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the line feed, so the carriage return of a Windows text file has to go
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 256) line.resize(256);
    line = std::string(brtl::trim(line));
    if (line.find("StructureDirectory=") != std::string::npos) {
      folder = std::string(brtl::trim_right(line.substr(line.find('=') + 1)));
    } else if (line.find("StructureName=") != std::string::npos) {
      name = std::string(brtl::trim_right(line.substr(line.find('=') + 1)).substr(0, 32));
      // Reading ends at the structure name, so a StructureDirectory line is used only if it stands
      // before it.
      break;
    }
  }
}

std::string date_time_text(const std::tm& t) {
  // tm counts months from 0 and years from 1900, hence the additions: tm_mon 2 and tm_year 124
  // print as 03 and 2024.
  return brtl::fmt::format_line("(i2.2,a,i2.2,a,i4,a,i2.2,a,i2.2,a,i2.2)",
                                {t.tm_mday, "-", t.tm_mon + 1, "-", t.tm_year + 1900, " at ", t.tm_hour, ":",
                                 t.tm_min, ":", t.tm_sec});
}

void DATE_TIME_STRING(std::string& text) {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  text = date_time_text(t);
}

int progress_step(long long size) {
  if (size < 1000000LL) return 100;
  if (size < 10000000LL) return 250;
  if (size < 100000000LL) return 500;
  if (size < 1000000000LL) return 1000;
  return 5000;
}

// When the size cannot be read it becomes 0, and the step is then the smallest, 100.
void GET_FILE_SIZE(std::string_view file, long long& size, int& step) {
  std::error_code ec;
  auto n = fs::file_size(fs::path(resolve_file_name(file)), ec);
  size = ec ? 0 : static_cast<long long>(n);
  step = progress_step(size);
}

// Expects count to start at 1, which opens the line. With step 100, mark1 is written at 100, mark2
// at 200 and so on alternately; at 10000, the hundredth mark, the line is ended and a new one
// opened.
void WRITE_PROGRESS_COUNT(char mark1, char mark2, int count, int step) {
  if (count == 1) {
    WRITE_INFO_NO_ADVANCE("");
    return;
  }
  // Keeps the remainders below from dividing by zero.
  if (step < 1) step = 1;
  if (count % step != 0) return;
  std::string mark(1, count % (2 * step) == 0 ? mark2 : mark1);
  if (count % (100 * step) == 0) {
    WRITE_INFO_ADVANCE(mark);
    WRITE_INFO_NO_ADVANCE("");
  } else {
    WRITE_INFO_NO_ADVANCE(mark);
  }
}

void WRITE_READ_ERROR_LINE(std::string_view line) {
  WRITE_INFO_ADVANCE(" ");
  WRITE_INFO_ADVANCE(concat({"   >> Error reading file at line: ", brtl::trim_right(line), " !"}));
  WRITE_INFO_ADVANCE(" ");
}

void WRITE_COUNTER_IN_PLACE(int n) {
  std::FILE* f = screen_stream();
  // The escape sequence moves the cursor up one line and the carriage return to its start; the
  // fixed width of nine lets a shorter number cover a longer one.
  std::string s = "\x1b[1A\r" + brtl::fmt::format_line("(i9)", {n});
  std::fwrite(s.data(), 1, s.size(), f);
  std::fflush(f);
}

void WAIT_SECONDS(float seconds) {
  using clock = std::chrono::system_clock;
  std::time_t now = clock::to_time_t(clock::now());
  std::tm t{};
  localtime_r(&now, &t);
  // Seconds since local midnight: 01:02:03 gives 3723.
  double t0 = t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
  std::string s = " time_0: " + brtl::fmt::format_line("(g0)", {t0}) + "\n";
  std::FILE* f = screen_stream();
  std::fwrite(s.data(), 1, s.size(), f);
  // Flushed before the sleep, otherwise the text could stay in the buffer until the wait is over.
  std::fflush(f);
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace tessor
