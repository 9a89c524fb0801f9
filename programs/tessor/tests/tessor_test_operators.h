// Helpers of the tests that compare the structure a run writes with an
// independent tool's: symmetry operators as texts, as integer keys (the
// rotation and the translation in 24ths), the operators of a CIF and of a
// SHELX file, and the atoms' sites of a SHELX file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "tessor_test_util.h"

namespace tessor_test_ops {

namespace fs = std::filesystem;

using M3 = std::array<std::array<double, 3>, 3>;

// An operator as integers: the rotation and the translation in 24ths,
// reduced into [0, 24).
using Key = std::array<int, 12>;

struct Op {
  M3 r{};
  std::array<double, 3> t{};
};

// "x,y,z", "-x+1/2,y+1/2,-z+1/2", "x-y,2x+y,1/4+z": each component a sum
// of signed terms, a coordinate letter with its coefficient or a fraction.
inline bool parse_op(std::string text, Op& op) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\''; }), text.end());
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string p; std::getline(in, p, ',');) parts.push_back(p);
  if (parts.size() != 3) return false;
  op = {};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& s = parts[i];
    std::size_t k = 0;
    while (k < s.size()) {
      double sign = 1;
      if (s[k] == '+' || s[k] == '-') sign = s[k++] == '-' ? -1 : 1;
      if (k < s.size() && s[k] >= 'x' && s[k] <= 'z') {
        op.r[i][static_cast<std::size_t>(s[k] - 'x')] += sign;
        ++k;
        continue;
      }
      std::size_t e = k;
      while (e < s.size() && (std::isdigit(static_cast<unsigned char>(s[e])) || s[e] == '/' || s[e] == '.')) ++e;
      if (e == k) return false;
      const std::string f = s.substr(k, e - k);
      const std::size_t slash = f.find('/');
      const double v = slash == std::string::npos ? std::stod(f) : std::stod(f.substr(0, slash)) / std::stod(f.substr(slash + 1));
      k = e;
      if (k < s.size() && s[k] == '*') ++k;
      if (k < s.size() && s[k] >= 'x' && s[k] <= 'z') {  // a coefficient: "2x"
        op.r[i][static_cast<std::size_t>(s[k] - 'x')] += sign * v;
        ++k;
      } else {
        op.t[i] += sign * v;
      }
    }
  }
  return true;
}

inline Key key_of(const Op& op) {
  Key k{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) k[4 * i + j] = static_cast<int>(std::lround(op.r[i][j]));
    k[4 * i + 3] = static_cast<int>(((std::lround(op.t[i] * 24) % 24) + 24) % 24);
  }
  return k;
}

inline std::set<Key> keys(const std::vector<std::string>& ops) {
  std::set<Key> out;
  for (const std::string& t : ops) {
    Op o;
    EXPECT_TRUE(parse_op(t, o)) << t;
    out.insert(key_of(o));
  }
  return out;
}

// The operator loop of a CIF (either data name), without its ids.
inline std::vector<std::string> cif_operators(const std::string& text) {
  std::vector<std::string> ops;
  bool in = false;
  for (std::string l : tessor_test::lines_of(text)) {
    const std::string t(brtl::trim(l));
    if (t.find("_symop_operation_xyz") != std::string::npos || t.find("_equiv_pos_as_xyz") != std::string::npos) {
      in = true;
      continue;
    }
    if (!in) continue;
    if (t.empty() || t[0] == '_' || t.rfind("loop_", 0) == 0 || t[0] == '#') {
      if (!ops.empty()) break;
      continue;  // the loop's further names before its values
    }
    std::string op = t;
    const std::size_t b = op.find_first_of(" \t");
    if (b != std::string::npos && op.substr(0, b).find_first_not_of("0123456789") == std::string::npos) op = op.substr(b + 1);
    ops.push_back(op);
  }
  return ops;
}

// The operators of a SHELX file: the identity and its SYMM lines, for a
// positive LATT their inversions, and the centring of |LATT| added.
inline std::vector<Op> shelx_operators(const std::string& text, int& latt) {
  std::vector<Op> ops(1);
  ops[0].r = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  latt = 0;
  for (const std::string& l : tessor_test::lines_of(text)) {
    if (l.rfind("LATT", 0) == 0) latt = std::atoi(l.substr(4).c_str());
    if (l.rfind("SYMM", 0) != 0) continue;
    Op o;
    EXPECT_TRUE(parse_op(std::string(brtl::trim(l.substr(4))), o)) << l;
    ops.push_back(o);
  }
  if (latt > 0) {
    const std::size_t n = ops.size();
    for (std::size_t i = 0; i < n; ++i) {
      Op o = ops[i];
      for (auto& row : o.r)
        for (double& v : row) v = -v;
      for (double& v : o.t) v = -v;
      ops.push_back(o);
    }
  }
  const double h = 0.5, t1 = 1.0 / 3, t2 = 2.0 / 3;
  const std::vector<std::vector<std::array<double, 3>>> centring{
      {}, {}, {{h, h, h}}, {{t2, t1, t1}, {t1, t2, t2}}, {{0, h, h}, {h, 0, h}, {h, h, 0}},
      {{0, h, h}}, {{h, 0, h}}, {{h, h, 0}}};
  const std::size_t c = static_cast<std::size_t>(std::abs(latt));
  EXPECT_LT(c, centring.size()) << latt;
  if (c >= centring.size()) return ops;
  const std::size_t n = ops.size();
  for (const auto& v : centring[c])
    for (std::size_t i = 0; i < n; ++i) {
      Op o = ops[i];
      for (std::size_t k = 0; k < 3; ++k) o.t[k] += v[k];
      ops.push_back(o);
    }
  return ops;
}

inline std::set<Key> keys(const std::vector<Op>& ops) {
  std::set<Key> out;
  for (const Op& o : ops) out.insert(key_of(o));
  return out;
}

// The current folder while the object lives.
struct InFolder {
  fs::path back = fs::current_path();
  explicit InFolder(const fs::path& p) { fs::current_path(p); }
  ~InFolder() { fs::current_path(back); }
};

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The atoms of a SHELX file: label, x y z of each line whose second word
// is a scattering-type number.
inline std::map<std::string, std::array<double, 3>> shelx_sites(const std::string& text) {
  std::map<std::string, std::array<double, 3>> atoms;
  for (const std::string& l : tessor_test::lines_of(text)) {
    std::istringstream w(l);
    std::string label, sfac;
    std::array<double, 3> x{};
    if (!(w >> label >> sfac) || sfac.find_first_not_of("0123456789") != std::string::npos) continue;
    if (w >> x[0] >> x[1] >> x[2]) atoms[upper(label)] = x;
  }
  return atoms;
}

// Equal modulo a lattice translation, within the decimals written.
inline void expect_same_sites(const std::map<std::string, std::array<double, 3>>& got,
                       const std::map<std::string, std::array<double, 3>>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (const auto& [label, x] : want) {
    ASSERT_TRUE(got.count(label)) << what << " " << label;
    for (std::size_t i = 0; i < 3; ++i) {
      const double d = got.at(label)[i] - x[i];
      EXPECT_NEAR(d - std::round(d), 0.0, 2e-5) << what << " " << label << " [" << i << "]";
    }
  }
}

}  // namespace tessor_test_ops
