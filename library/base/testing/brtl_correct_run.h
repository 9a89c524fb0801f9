// Helpers of the tests of the label correct-runs (suite CorrectRuns): a
// clean run of real data through a program ends with status 0, and neither
// its screen nor a file it wrote holds a line that the sweep's judge takes
// for a refusal (the words of tools/sweep/refusal_words.txt, judged by
// tools/sweep/refusal_lines.py, so that both read the same table the same
// way).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "brtl_test_run.h"

namespace brtl_test {

// Every regular file below the current folder (the test's own), as paths
// relative to it, in order, except the files named in `inputs` (the data
// the test put there) and the typed text of the run (stdin.txt).
inline std::vector<std::string> files_of_run(const std::vector<std::string>& inputs) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tec;
    if (!it->is_regular_file(tec)) continue;
    const std::string name = it->path().lexically_relative(".").generic_string();
    if (name == "stdin.txt" || std::find(inputs.begin(), inputs.end(), name) != inputs.end()) continue;
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The lines of the files that the sweep's judge takes for refusals, as
// "file:line: text" lines ("" when there are none); a text saying so when
// the judge cannot be started or cannot read a file.
inline std::string refusal_lines(const std::vector<std::string>& files) {
  if (files.empty()) return "";
  std::vector<std::string> argv{"/usr/bin/python3", std::string(BRTL_SOURCE_ROOT) + "/tools/sweep/refusal_lines.py"};
  argv.insert(argv.end(), files.begin(), files.end());
  const std::string in = "refusal_lines.in", out = "refusal_lines.out";
  write_file(in, "");
  const int status = spawn_and_wait(argv, in, out);
  std::string said = read_file(out);
  std::error_code ec;
  std::filesystem::remove(in, ec);
  std::filesystem::remove(out, ec);
  if (status == 0) return "";
  if (status == 1 && !said.empty()) return said;
  return "the refusal judge (" + argv[1] + ") ended with status " + std::to_string(status) + ":\n" + said;
}

// A run checked as a clean run: status 0, and no refusal in any file the
// run left in the folder (every file but the inputs).
inline void expect_clean_files(int status, const std::vector<std::string>& inputs, const std::string& screen = "") {
  EXPECT_EQ(status, 0) << screen;
  EXPECT_EQ(refusal_lines(files_of_run(inputs)), "") << "screen:\n" << screen;
}

// The same, and no refusal on the screen (kept as run.screen).  `Run` is
// RunOutput or a program's own outcome with the same status and screen.
template <class Run>
void expect_clean_run(const Run& r, const std::vector<std::string>& inputs) {
  write_file("run.screen", r.screen);
  expect_clean_files(r.status, inputs, r.screen);
}

// HOME set to the folder home/ of the test's folder (made here), so that
// the settings a program keeps below HOME are the run's files; for the
// windowed programs, run by run_windowed of gui/testing/brtl_kit_test_util.h
// (its transcript, kit_transcript.txt, and its screen, stdout.txt, are
// files of the run; its queue, kit_queue.txt, an input).
inline void home_here() {
  std::error_code ec;
  std::filesystem::create_directories("home", ec);
  setenv("HOME", (std::filesystem::current_path(ec) / "home").c_str(), 1);
}

// A folder of its own for one run of a table of runs: made empty and
// entered, left again at the end of the scope.
class RunFolder {
 public:
  explicit RunFolder(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    back_ = fs::current_path(ec);
    fs::remove_all(name, ec);
    fs::create_directories(name, ec);
    if (!ec) fs::current_path(name, ec);
    if (ec) ADD_FAILURE() << "cannot use the run folder " << name << ": " << ec.message();
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::current_path(back_, ec);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

 private:
  std::filesystem::path back_;
};

// The number that follows the first `label` in `text`, NaN when there is
// none.
inline double number_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  const char* from = text.c_str() + at + label.size();
  char* end = nullptr;
  const double v = std::strtod(from, &end);
  return end == from ? std::nan("") : v;
}

// The word (up to the next blank or line end) that follows the first `label`
// in `text`, leading blanks skipped; "" when there is no such label.
inline std::string word_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return "";
  std::istringstream in(text.substr(at + label.size(), 256));
  std::string w;
  in >> w;
  return w;
}

// A number as the program wrote it for its user is `value` (an independent
// figure, or one checked by hand) to its last written digit: the written
// word reads whole as a number and lies within half a unit of that digit.
inline ::testing::AssertionResult written_as(const std::string& word, double value) {
  double got = 0, unit = 0;
  if (!printed_number(word, got, unit)) return ::testing::AssertionFailure() << "[" << word << "] is not a number";
  // A tie (a value half-way, as a float's exact value can be) rounds either
  // way: the word read back as a double may lie a rounding error past it.
  if (std::fabs(got - value) <= 0.5 * unit * (1.0 + 1e-9) + 8.0 * DBL_EPSILON * std::fabs(value))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "written [" << word << "], the value is " << value
                                       << " (more than half a unit of the last digit, " << unit << ", away)";
}

}  // namespace brtl_test
