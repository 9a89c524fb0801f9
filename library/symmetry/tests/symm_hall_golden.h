// Test helper: the reference fixture symm_hall_golden.txt (one line per
// tabulated setting: row | Hall symbol | order | lattice letter | centre code
// | operators as 9 rotation elements and 3 translations in 24ths, ";"
// separated), and operator keys in the same form.
#pragma once

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_numeric.h"

namespace symm_test {

using Key = std::array<int, 12>;  // 9 rotation elements, translation in 24ths

inline Key key(const BRTL_Crystallographic_Symmetry::Mat3i& r, const BRTL_Crystallographic_Symmetry::Vec3f& t) {
  Key k{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) k[static_cast<std::size_t>(3 * i + j)] = r[i][j];
  for (int i = 0; i < 3; ++i)
    k[static_cast<std::size_t>(9 + i)] = brtl::imodulo(brtl::nint(24.0f * t[static_cast<std::size_t>(i)]), 24);
  return k;
}

inline Key key(const BRTL_Crystallographic_Symmetry::SYM_OPER_TYPE& o) { return key(o.Rot, o.Tr); }

struct Golden {
  int row = 0;
  std::string hall;
  int order = 0;
  char lattice = ' ';
  int centre = 0;
  std::set<Key> ops;
};

inline std::vector<Golden> load_golden() {
  std::vector<Golden> g;
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/symm_hall_golden.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string part; std::getline(ss, part, '|');) f.push_back(part);
    Golden r;
    r.row = std::stoi(f[0]);
    r.hall = f[1];
    r.order = std::stoi(f[2]);
    r.lattice = f[3][0];
    r.centre = std::stoi(f[4]);
    std::stringstream os(f[5]);
    for (std::string op; std::getline(os, op, ';');) {
      std::stringstream vs(op);
      Key k{};
      for (int& v : k) vs >> v;
      r.ops.insert(k);
    }
    g.push_back(r);
  }
  return g;
}

}  // namespace symm_test
