// Helpers of the Trimmel tests: the program run as a user runs it, in the
// test's own folder, with typed input from a file; fixtures and golden
// texts from tests/data.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace trimmel_test {

namespace fs = std::filesystem;

inline const fs::path data_dir{BRTL_TEST_DATA};

inline std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

// Copies fixtures of tests/data/jobs (or tests/data) into the test folder.
inline void copy_in(const std::vector<std::string>& names, const std::string& sub = "jobs") {
  for (const auto& n : names) fs::copy_file(data_dir / sub / n, n, fs::copy_options::overwrite_existing);
}

using brtl_test::RunOutput;

// The program with the arguments, in the test folder; the typed text and
// the screen files are removed afterwards.
inline RunOutput run_trimmel(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> argv{TRIMMEL_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  RunOutput r = brtl_test::run_argv_with_input(argv, input, "stdin.txt", "screen.txt");
  fs::remove("stdin.txt");
  fs::remove("screen.txt");
  return r;
}

// The file written by the run against tests/data/golden/<golden>.  With
// TRIMMEL_WRITE_GOLDEN set in the environment the golden text is written
// instead (to be read and checked by hand before it is committed).
inline void expect_golden(const std::string& text, const std::string& golden) {
  const fs::path g = data_dir / "golden" / golden;
  if (std::getenv("TRIMMEL_WRITE_GOLDEN") != nullptr) {
    fs::create_directories(g.parent_path());
    write_file(g, text);
    return;
  }
  ASSERT_TRUE(fs::exists(g)) << g;
  const auto want = lines_of(read_file(g));
  const auto got = lines_of(text);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "<missing>";
    const std::string o = i < got.size() ? got[i] : "<missing>";
    ASSERT_EQ(o, w) << golden << " line " << i + 1;
  }
}

}  // namespace trimmel_test
