// Helpers of the calculator's tests: the screen captured in a file, files
// read whole, and the program run as a user runs it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brtl_stop.h"
#include "brtl_test_run.h"
#include "brtl_text.h"
#include "tessor_io_console.h"

namespace tessor_test {

using brtl_test::read_file;
using brtl_test::write_file;

// Screen output of the calculator goes to a temporary file while the object
// lives (an outer capture gets the output again afterwards); text() gives
// what was written so far.
class Screen {
 public:
  Screen() : prev_(tessor::screen_stream()), f_(std::tmpfile()) { tessor::set_screen_stream(f_); }
  ~Screen() {
    tessor::set_screen_stream(prev_ == stdout ? nullptr : prev_);
    std::fclose(f_);
  }
  std::string text() {
    std::fflush(f_);
    long n = std::ftell(f_);
    std::string s(static_cast<std::size_t>(n), '\0');
    std::rewind(f_);
    std::size_t got = std::fread(s.data(), 1, s.size(), f_);
    s.resize(got);
    std::fseek(f_, 0, SEEK_END);
    return s;
  }

 private:
  std::FILE* prev_;
  std::FILE* f_;
};

// Standard input of the calculator read from a text while the object lives.
class Keyboard {
 public:
  explicit Keyboard(const std::string& text) : f_(std::tmpfile()) {
    std::fputs(text.c_str(), f_);
    std::rewind(f_);
    tessor::set_input_stream(f_);
  }
  ~Keyboard() {
    tessor::set_input_stream(nullptr);
    std::fclose(f_);
  }

 private:
  std::FILE* f_;
};

// Stops of the program throw brtl::StopRequested while the object lives.
struct ThrowOnStop {
  brtl::StopHandler old = brtl::set_stop_handler(brtl::throwing_stop_handler);
  ~ThrowOnStop() { brtl::set_stop_handler(old); }
};

// A line as the calculator writes it on the screen (blank lines as three blanks).
inline std::string info_line(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos ? "   \n" : "  " + text + "\n";
}

// The listing that follows a CELL keyword of a cell whose three angles are
// 90 degrees (cubic when the lengths are equal, else orthorhombic) with no
// space group given yet.
inline std::string cell_listing(std::initializer_list<double> v) {
  std::vector<double> c(v);
  char b[64];
  auto num = [&](const char* f, double x) {
    std::snprintf(b, sizeof b, f, x);
    return std::string(b);
  };
  const bool cubic = c[0] == c[1] && c[1] == c[2];
  std::string s = info_line(" ") + info_line("          Crystallographic unit cell ") +
                  info_line("          --------------------------") + info_line(" ") +
                  info_line(std::string("            >>> Crystal system:  ") + (cubic ? "cubic" : "orthorhombic")) +
                  info_line("            >>> Bravais lattice: unknown") + info_line("") +
                  info_line("            >>> Direct cell parameters:  ");
  const char* lab[6] = {"                 .     a = ", "                 .     b = ", "                 .     c = ",
                        "                 .  alfa = ", "                 .  beta = ", "                 . gamma = "};
  for (int i = 0; i < 6; ++i) s += info_line(lab[i] + num("%12.5f", c[static_cast<std::size_t>(i)]) + (i < 3 ? " A" : " deg."));
  const double vol = c[0] * c[1] * c[2];
  s += info_line("") + info_line("                 . unit cell volume : " + num("%15.2f", vol) + " A3") + info_line("") +
       info_line("            >>> Reciprocal cell parameters:  ");
  const char* rl[6] = {"                 .     a* = ", "                 .     b* = ", "                 .     c* = ",
                       "                 .  alfa* = ", "                 .  beta* = ", "                 . gamma* = "};
  for (int i = 0; i < 3; ++i) s += info_line(rl[i] + num("%10.5f", 1.0 / c[static_cast<std::size_t>(i)]) + " (A-1)");
  for (int i = 3; i < 6; ++i) s += info_line(rl[i] + num("%10.5f", 90.0) + " (deg-1)");
  return s + info_line("") + info_line("                 . reciprocal volume = " + num("%10.5f", 1.0 / vol) + " A-3") +
         info_line("");
}

// The summary that follows SPGR P 1.
inline std::string p1_summary() {
  return info_line("") + info_line("          > HM symbol : P 1                 ") + info_line("                 IT # :   1") +
         info_line("              centric : no") + info_line("               chiral : yes") +
         info_line(" general multiplicity :   1") + info_line("") +
         info_line("    Enter SG_INFO [ALL] keyword for more details about selected space group.") + info_line("");
}

// What the structure keywords CELL and SPGR show, with the cell listing and
// the group summary that follow them.
inline std::string shown_cell(std::initializer_list<double> v) {
  std::string s = "   \n    > CELL PARAMETERS: ";
  char b[16];
  for (double x : v) {
    std::snprintf(b, sizeof b, "%12.5f", x);
    s += b;
  }
  return s + "\n" + cell_listing(v);
}
inline std::string shown_spgr(const std::string& g) {
  return "   \n    > SPACE GROUP : " + g + "\n" + (g == "P 1" ? p1_summary() : std::string());
}

// A test run in a folder of its own, named by the prefix and the test, made
// empty first; the current folder is given back afterwards.
struct OwnFolder : ::testing::Test {
  std::filesystem::path old_dir, dir;
  std::string prefix;
  explicit OwnFolder(std::string p) : prefix(std::move(p)) {}
  void SetUp() override {
    old_dir = std::filesystem::current_path();
    dir = old_dir / (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  void TearDown() override { std::filesystem::current_path(old_dir); }
};

// The lines of a text, each without its line end.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

using brtl_test::RunOutput;

// Runs the program with the arguments, standard input read from `input`,
// standard output (and error) kept; the current folder is the test's own.
inline RunOutput run_tessor(const std::vector<std::string>& args, const std::string& input = "") {
  return brtl_test::run_with_input(TESSOR_EXE, args, input);
}

// Each case's message (`c.message`, of its line `c.line`) on the screen of
// a job run as a keyword file named on the command line and through the
// batch menu, followed by its line of the file (the first case on line
// `first`), and on the screen of the job typed at the prompt.
template <class Case, std::size_t N>
void expect_each_told_at_its_line(const Case (&cases)[N], int first, const RunOutput& lines, const RunOutput& batch,
                                  const RunOutput& typed) {
  int n = first;
  for (const auto& c : cases) {
    const std::string where = "     >> in file job.qbf, line " + std::to_string(n++) + "\n";
    for (const auto* r : {&lines, &batch}) {
      const std::size_t at = r->screen.find(c.message);
      ASSERT_NE(at, std::string::npos) << c.line << "\n" << r->screen;
      EXPECT_NE(r->screen.find(where, at), std::string::npos) << c.line << "\n" << r->screen.substr(at, 400);
    }
    EXPECT_NE(typed.screen.find(c.message), std::string::npos) << c.line << "\n" << typed.screen;
  }
}

// Runs the program on the keyword list `list` (";" between keywords, the
// VIREO and TESSOR folders unset) and gives back its log.
inline std::string run_keywords(const std::string& list) {
  unsetenv("VIREO");
  unsetenv("TESSOR");
  auto r = run_tessor({";" + list + ";"});
  EXPECT_EQ(r.status, 0) << list;
  return read_file("tessor.log");
}

#ifdef BRTL_TEST_DATA
// The fixtures of the calculator's tests and those of the library's formats.
inline const std::string test_data = std::string(BRTL_TEST_DATA) + "/";
inline const std::string library_test_data = test_data + "../../../../library/formats/tests/data/";
#endif

// The program of that name on the PATH; empty when there is none.
inline std::string find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string d;
  while (std::getline(dirs, d, ':')) {
    std::filesystem::path p = std::filesystem::path(d.empty() ? "." : d) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return "";
}

// How many times `part` occurs in `text`.
inline int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// Whether the log holds the line written as `text` (the log puts two
// blanks before each line).
inline bool has_log_line(const std::string& log, const std::string& text) {
  return ("\n" + log).find("\n  " + text + "\n") != std::string::npos;
}

}  // namespace tessor_test
