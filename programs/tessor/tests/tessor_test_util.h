// Helpers of the calculator's tests: the screen captured in a file, files
// read whole, and the program run as a user runs it.
#pragma once

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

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

// What the structure keywords CELL and SPGR show.
inline std::string shown_cell(std::initializer_list<double> v) {
  std::string s = "   \n    > CELL PARAMETERS: ";
  char b[16];
  for (double x : v) {
    std::snprintf(b, sizeof b, "%12.5f", x);
    s += b;
  }
  return s + "\n";
}
inline std::string shown_spgr(const std::string& g) { return "   \n    > SPACE GROUP : " + g + "\n"; }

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

}  // namespace tessor_test
