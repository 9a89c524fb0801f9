// Helpers of the data base tests: the shipped data base behind a suite folder
// of the test's own, and the tables as integer matrices.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "BRTL_Magnetic_Group_Database.h"
#include "brtl_env.h"

namespace magtest {

namespace M = BRTL_Magnetic_Group_Database;
using Mat = std::array<std::array<long, 3>, 3>;
using Vec = std::array<long, 3>;

// A suite folder "suite" in the current folder whose Databases folder holds
// the shipped data base (linked); ONDREL names it.
inline std::string use_shipped_data(const std::string& folder = "suite") {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(folder) / "Databases");
  std::error_code ec;
  fs::create_symlink(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt",
                     fs::path(folder) / "Databases" / "magnetic_data.txt", ec);
  const std::string abs = fs::absolute(folder).string();
  brtl::env::set_override("ONDREL", abs);
  return abs;
}

// Writes `text` as the data base of suite folder `folder`; ONDREL names it.
inline void use_data_text(const std::string& text, const std::string& folder = "suite") {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(folder) / "Databases");
  FILE* f = std::fopen((fs::path(folder) / "Databases" / "magnetic_data.txt").c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  brtl::env::set_override("ONDREL", fs::absolute(folder).string());
}

inline bool hex_family(int g) { return M::bns_number_parts(1, g) >= 143 && M::bns_number_parts(1, g) <= 194; }

inline Mat point_matrix(int g, int k) {
  Mat m{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      m[i - 1][j - 1] = hex_family(g) ? M::hex_op_matrix(i, j, k) : M::nonhex_op_matrix(i, j, k);
  return m;
}

inline Mat mul(const Mat& a, const Mat& b) {
  Mat c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

inline Vec mul(const Mat& a, const Vec& v) {
  Vec r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}

inline long det(const Mat& a) {
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// A fraction num/den in 24ths; den must divide 24.
inline long in24(long num, long den) { return num * (24 / den); }

inline Vec mod24(Vec v) {
  for (long& x : v) x = ((x % 24) + 24) % 24;
  return v;
}

}  // namespace magtest
