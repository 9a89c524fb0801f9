// The structure-factor oracles of the tests (tools/make_plover_oracles.py,
// python3-cctbx direct summation) read by case.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace plover_test {

struct Oracle {
  int h, k, l, mult;
  double tth, F;
};

// The rows of case `which` of the oracle file `file` of tests/data.
inline std::vector<Oracle> oracle(const std::string& which, const std::string& file = "sf_oracle.txt") {
  std::ifstream in(std::string(PLOVER_TEST_DATA) + "/" + file);
  std::vector<Oracle> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string c;
    Oracle o{};
    s >> c >> o.h >> o.k >> o.l >> o.mult >> o.tth >> o.F;
    if (c == which) out.push_back(o);
  }
  return out;
}

}  // namespace plover_test
