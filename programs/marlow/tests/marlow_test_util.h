// Helpers of Marlow's tests: the program run in the test's folder with typed
// answers, fixtures copied in, numbers read back from the written files.
#pragma once

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brtl_test_run.h"

namespace marlow_test {

// Every test starts without a suite folder (ONDREL), so that no settings file
// of the machine takes part; a test that needs one sets it.
class WithoutSuiteFolder : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("ONDREL"); }
};

using brtl_test::read_file;
using brtl_test::write_file;

inline std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }
inline void copy_data(const std::string& name, const std::string& as = "") {
  write_file(as.empty() ? name : as, read_file(data_file(name)));
}

// Runs marlow90 under a time limit (a run that never ends fails the test
// instead of hanging it); no suite folder unless the test sets one.
inline brtl_test::RunOutput run_marlow(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> argv{"/usr/bin/timeout", "120", MARLOW90_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return brtl_test::run_argv_with_input(argv, input);
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Dates and times of day replaced by fixed texts.
inline std::string masked(const std::string& text) {
  std::string s = std::regex_replace(text, std::regex("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d"), "dd/mm/yy hh:mm:ss");
  return s;
}

// The numbers of a line after its first occurrence of `key`.
inline std::vector<double> numbers_after(const std::string& text, const std::string& key, int nth = 1) {
  std::size_t p = 0;
  for (int i = 0; i < nth; ++i) {
    p = text.find(key, i == 0 ? 0 : p + 1);
    if (p == std::string::npos) return {};
  }
  std::size_t e = text.find('\n', p);
  std::string l = text.substr(p + key.size(), e - p - key.size());
  std::vector<double> v;
  std::regex num("-?[0-9]+\\.?[0-9]*");
  for (std::sregex_iterator it(l.begin(), l.end(), num), end; it != end; ++it) v.push_back(std::stod(it->str()));
  return v;
}

}  // namespace marlow_test
