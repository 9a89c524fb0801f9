// Helpers of the magnetic group tests: the shipped magnetic data base behind
// a suite folder of the test's own, and operator sets of magnetic groups.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "BRTL_IO_Formats.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "brtl_env.h"

namespace maggroup_test {

namespace CS = BRTL_Crystallographic_Symmetry;
namespace DB = BRTL_Magnetic_Group_Database;

// A suite folder in the current folder whose Databases folder links the
// shipped data base; ONDREL names it.
inline void use_shipped_data(const std::string& folder = "suite") {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(folder) / "Databases");
  std::error_code ec;
  fs::create_symlink(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt",
                     fs::path(folder) / "Databases" / "magnetic_data.txt", ec);
  brtl::env::set_override("ONDREL", fs::absolute(folder).string());
}

// An operator with its translation in 24ths reduced into [0, 24), and its
// time inversion (+1, -1, or 0 where it is not compared).
struct Op {
  brtl::Mat3i W{};
  std::array<int, 3> w{};
  int t = 0;
  auto key() const { return std::tie(W, w, t); }
  bool operator<(const Op& o) const { return key() < o.key(); }
  bool operator==(const Op& o) const { return key() == o.key(); }
};

inline int mod24(long x) { return static_cast<int>(((x % 24) + 24) % 24); }

inline std::array<int, 3> in24(const brtl::Vec3f& v) {
  std::array<int, 3> r{};
  for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(i)] = mod24(std::lround(24.0 * v[static_cast<std::size_t>(i)]));
  return r;
}

inline brtl::Mat3i mul(const brtl::Mat3i& a, const brtl::Mat3i& b) {
  brtl::Mat3i c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

inline int det(const brtl::Mat3i& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

inline brtl::Mat3i scaled(brtl::Mat3i a, int f) {
  for (auto& r : a)
    for (int& x : r) x *= f;
  return a;
}

// The operators of a group; with_time false leaves the time inversion out.
inline std::set<Op> op_set(const CS::MAGNETIC_SPACE_GROUP_TYPE& g, bool with_time = true) {
  std::set<Op> s;
  for (int k = 0; k < g.Multiplicity; ++k) {
    const auto& o = g.SymOp[static_cast<std::size_t>(k)];
    s.insert({o.Rot, in24(o.Tr), with_time ? static_cast<int>(g.MSymOp[static_cast<std::size_t>(k)].Time_Reversal) : 0});
  }
  return s;
}

// Every product of two operators of `s` lies in `s` (translations mod 1).
inline bool closed(const std::set<Op>& s) {
  for (const Op& a : s)
    for (const Op& b : s) {
      Op c;
      c.W = mul(a.W, b.W);
      for (int i = 0; i < 3; ++i) {
        long v = a.w[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) v += static_cast<long>(a.W[i][k]) * b.w[static_cast<std::size_t>(k)];
        c.w[static_cast<std::size_t>(i)] = mod24(v);
      }
      c.t = a.t * b.t;
      if (!s.count(c)) return false;
    }
  return true;
}

}  // namespace maggroup_test
