// Readers of the oracle files that several tests of the calculator compare
// with: what independent readers (gemmi, cctbx) took from real files.
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tessor_test_util.h"

namespace tessor_test {

// The independent reader's cell, group and sites of one block
// (tools/make_format_structure_fixtures.py).
struct GemmiBlock {
  std::array<double, 6> cell{};
  int number = 0, order = 0;
  std::vector<std::vector<std::string>> sites;  // label type x y z occ uiso aniso U11..U23
};

// The first block of each file of the oracle file, by file name.
inline std::map<std::string, GemmiBlock> gemmi_blocks(const std::string& oracle_file) {
  std::map<std::string, GemmiBlock> m;
  std::istringstream in(read_file(oracle_file));
  std::string l, cur;
  while (std::getline(in, l)) {
    std::istringstream w(l);
    std::string k;
    w >> k;
    if (k == "block") {
      std::string f, idx;
      w >> f >> idx;
      cur = idx == "1" ? f : "";
    } else if (cur.empty()) {
      continue;
    } else if (k == "cell") {
      for (double& c : m[cur].cell) w >> c;
    } else if (k == "group") {
      w >> m[cur].number >> m[cur].order;
    } else if (k == "site") {
      std::vector<std::string> s;
      std::string x;
      while (w >> x) s.push_back(x);
      m[cur].sites.push_back(s);
    }
  }
  return m;
}

// cctbx's reading of SHELX files (tools/make_tessor_shelx_fixtures.py):
// cell, group, content and atoms of each file, by file name.
struct OracleAtom {
  std::string label, element;
  float x, y, z, occ, ueq;
};
struct Oracle {
  std::array<float, 6> cell{};
  int group = 0;
  std::string hm, sfac, unit;
  std::vector<OracleAtom> atoms;
};

inline std::map<std::string, Oracle> shelx_oracle(const std::string& oracle_file) {
  std::map<std::string, Oracle> m;
  std::istringstream in(read_file(oracle_file));
  std::string line, file;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    w >> tag;
    if (tag == "file") w >> file;
    Oracle& o = m[file];
    if (tag == "cell") for (float& c : o.cell) w >> c;
    if (tag == "group") w >> o.group >> o.hm;
    if (tag == "sfac") std::getline(w, o.sfac);
    if (tag == "unit") std::getline(w, o.unit);
    if (tag == "atom") {
      OracleAtom a;
      w >> a.label >> a.element >> a.x >> a.y >> a.z >> a.occ >> a.ueq;
      o.atoms.push_back(a);
    }
  }
  return m;
}

}  // namespace tessor_test
