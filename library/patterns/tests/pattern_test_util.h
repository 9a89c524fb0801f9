/*
 * Gives the pattern tests their files: writes them in binary mode, so line ends stay as given,
 * reads them back by line, and finds fixtures below BRTL_TEST_DATA.
 */
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns.h"
#include "brtl_units.h"

namespace pattern_test {

inline void write_file(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

inline std::vector<std::string> read_lines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline std::string data_file(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

// Runs a reader on a file opened on a free unit.
template <class F>
void with_unit(const std::string& name, F f) {
  namespace u = brtl::units;
  const int unit = 77;
  // A failed open returns from this helper alone: f is not run, and the calling test continues.
  ASSERT_EQ(u::open(unit, name, {.status = u::Status::Old, .action = u::Action::Read}), u::io_ok);
  f(unit);
  u::close(unit);
}

}  // namespace pattern_test
