// Helpers of Pelkin's tests: the program run as a user runs it, fixtures,
// listings with their times masked, and the solution lines of a run.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace pelkin_test {

using brtl_test::read_file;
using brtl_test::RunOutput;
using brtl_test::write_file;

inline std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }
inline void copy_data(const std::string& name) { write_file(name, read_file(data_file(name))); }

inline RunOutput run_pelkin(const std::vector<std::string>& args, const std::string& input = "") {
  return brtl_test::run_with_input(PELKIN_EXE, args, input);
}

// The times of the listing and the console replaced by a fixed text.
inline std::string masked(const std::string& text) {
  return std::regex_replace(text, std::regex("(TIME[^:\\n]*:) *[0-9.*]+ SEC"), "$1 tttttt SEC");
}

struct Cell {
  std::vector<double> p;  // a b c alpha beta gamma
  std::string system;
  double m = 0, f = 0;
};

// The solution lines of a condensed results file (after its seven header lines).
inline std::vector<Cell> solutions(const std::string& ucp) {
  std::vector<Cell> out;
  std::istringstream in(read_file(ucp));
  std::string line;
  for (int i = 0; i < 7 && std::getline(in, line); ++i) {
  }
  while (std::getline(in, line)) {
    if (line.size() < 120) continue;
    Cell c;
    for (int k = 0; k < 3; ++k) c.p.push_back(std::stod(line.substr(8 * k, 8)));
    for (int k = 0; k < 3; ++k) c.p.push_back(std::stod(line.substr(24 + 8 * k, 8)));
    c.system = line.substr(52, 8);
    c.m = std::stod(line.substr(84, 11));
    c.f = std::stod(line.substr(95, 11));
    out.push_back(c);
  }
  return out;
}

}  // namespace pelkin_test
