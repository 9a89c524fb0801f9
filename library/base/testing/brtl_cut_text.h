// Texts of the tests of files cut short: counts that tell their points
// apart, written so many records a line in the columns of a layout.
#pragma once

#include <cstdio>
#include <string>

namespace brtl_test {

// The count of point i from 0: 1000 + 37 i (the last of 20 is 1703, the one
// before it 1666), so that a count cut inside its digits reads as another.
constexpr int count_of(int i) { return 1000 + 37 * i; }

// `n` points of `per_line` records a line, each record written by `record`
// (a callable of the point's index giving its text).
template <class Record>
std::string lines_of(int n, int per_line, Record record) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    t += record(i);
    if ((i + 1) % per_line == 0 || i + 1 == n) t += "\n";
  }
  return t;
}

// The values written by a printf format (a record's columns).
template <class... Values>
std::string printed(const char* format, Values... values) {
  char f[128];
  std::snprintf(f, sizeof f, format, values...);
  return f;
}

}  // namespace brtl_test
