// Test helpers of the formats module: files written from lines, captured
// unit output and line arrays of a declared length.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BRTL_IO_Formats.h"
#include "brtl_units.h"

namespace formats_test {

using namespace BRTL_IO_Formats;

inline void write_file(const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream out(name);
  for (const auto& l : lines) out << l << '\n';
}

// Lines padded to a declared length (132, as the structure readers hold them).
inline std::vector<std::string> text(const std::vector<std::string>& lines, std::size_t len = 132) {
  std::vector<std::string> r;
  for (const auto& l : lines) r.push_back(brtl::pad(l, len));
  return r;
}

// The lines a routine writes on a unit.
template <class F>
std::vector<std::string> captured(F f, int unit = 31) {
  const std::string name = "captured_" + std::to_string(unit) + ".txt";
  EXPECT_EQ(brtl::units::open(unit, name, {brtl::units::Status::Replace}), 0);
  f(unit);
  brtl::units::close(unit);
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

inline std::string msg() { return err_form_mess.tstr(); }

}  // namespace formats_test
