// Site-symmetry constraints of second-rank tensors.
#include "atom_test_util.h"

#include <set>

using namespace atom_test;

namespace {

struct Result {
  std::array<float, 6> values;
  std::array<int, 6> codes;
  std::array<float, 6> mults;
  int count;
};

Result constrain(const S::SPACE_GROUP_TYPE& g, Vec3f x, std::array<float, 6> v = {1, 2, 3, 4, 5, 6},
                 int count = 0, std::array<int, 6> codes = {}, std::array<float, 6> mults = {1, 1, 1, 1, 1, 1}) {
  Set_Site_Tensor_Constraints(x, v, g, count, codes, mults);
  return {v, codes, mults, count};
}

int independent(const Result& r) {
  std::set<int> s;
  for (int c : r.codes)
    if (c != 0) s.insert(c);
  return static_cast<int>(s.size());
}

}  // namespace

TEST(SiteConstraints, GeneralPositionLeavesAllFree) {
  const auto g = group("P 21/c");
  const auto r = constrain(g, {0.1f, 0.2f, 0.3f}, {1, 2, 3, 4, 5, 6}, 0, {0, 7, 0, 0, 0, 0});
  EXPECT_EQ(r.values, (std::array<float, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.mults, (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 7, 2, 3, 4, 5}));  // new numbers only where none was
  EXPECT_EQ(r.count, 5);
}

TEST(SiteConstraints, MonoclinicMirrorCubicSiteAndNegativeTies) {
  // A mirror perpendicular to b: abc0e0.
  auto r = constrain(group("P 1 2/m 1"), {0.1f, 0.5f, 0.3f});
  EXPECT_EQ(r.values, (std::array<float, 6>{1, 2, 3, 0, 5, 0}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 2, 3, 0, 5, 0}));
  EXPECT_EQ(r.mults, (std::array<float, 6>{1, 1, 1, 0, 1, 0}));
  // Cubic m-3m site: aaa000.
  r = constrain(group("F m -3 m"), {0, 0, 0});
  EXPECT_EQ(r.values, (std::array<float, 6>{1, 1, 1, 0, 0, 0}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
  // x,x,x in P 2 3 (3-fold along [111]): aaaddd with equal ties.
  r = constrain(group("P 2 3"), {0.1f, 0.1f, 0.1f});
  EXPECT_EQ(r.values, (std::array<float, 6>{1, 1, 1, 4, 4, 4}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 1, 1, 4, 4, 4}));
  // x,-x,x: a 3-fold along [1-11]: the ties carry signs, codes stay.
  r = constrain(group("P 2 3"), {0.1f, 0.9f, 0.1f});
  EXPECT_EQ(independent(r), 2);
  EXPECT_EQ(r.codes[4], r.codes[3]);
  EXPECT_EQ(r.codes[5], r.codes[3]);
  EXPECT_EQ(r.values[4] * r.mults[4], r.values[3] * r.mults[4] * r.mults[4]);
  // Hexagonal 3-fold: U11 = U22, U12 = U11/2.
  r = constrain(group("P 63/m m c"), {1.0f / 3, 2.0f / 3, 0.25f});
  EXPECT_EQ(r.values, (std::array<float, 6>{1, 1, 3, 0.5f, 0, 0}));
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 1, 3, 1, 0, 0}));
  EXPECT_EQ(r.mults[3], 0.5f);
}

TEST(SiteConstraints, NegativeMultiplierKeepsItsCode) {
  // A 2-fold along [110] in a tetragonal group: U11 = U22, U13 = -U23 (case 26).
  const auto g = group("P 4 2 2");
  const auto r = constrain(g, {0.2f, 0.2f, 0.5f}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(r.codes[1], r.codes[0]);
  EXPECT_EQ(r.mults[5], -1.0f);
  EXPECT_EQ(r.codes[5], r.codes[4]);
  EXPECT_NE(r.codes[5], 0);
  EXPECT_EQ(r.values[5], -r.values[4]);
}

TEST(SiteConstraints, ParameterNumbersAndFixedComponents) {
  const auto g = group("F m -3 m");
  // All numbers are handed out before the constraint removes components.
  auto r = constrain(g, {0, 0, 0}, {1, 2, 3, 4, 5, 6}, 10);
  EXPECT_EQ(r.count, 16);
  for (int c : r.codes) EXPECT_TRUE(c == 0 || (c >= 11 && c <= 16));
  EXPECT_EQ(independent(r), 1);
  // A component with multiplier 0 and code 0 gets no number and stays fixed.
  r = constrain(group("P 1"), {0.1f, 0.2f, 0.3f}, {1, 2, 3, 4, 5, 6}, 0, {}, {1, 0, 1, 1, 1, 1});
  EXPECT_EQ(r.codes[1], 0);
  EXPECT_EQ(r.count, 5);
  // ... unless a tie copies a code into it.
  r = constrain(g, {0, 0, 0}, {1, 2, 3, 4, 5, 6}, 0, {}, {1, 0, 0, 0, 0, 0});
  EXPECT_EQ(r.codes, (std::array<int, 6>{1, 1, 1, 0, 0, 0}));
}

TEST(SiteConstraints, GivenStabiliserAndReport) {
  const auto g = group("P m m m");
  std::array<float, 6> v{1, 2, 3, 4, 5, 6};
  std::array<int, 6> c{};
  std::array<float, 6> m{1, 1, 1, 1, 1, 1};
  int count = 0;
  // The identity and the 2-fold along z as the stabiliser, whatever the
  // position says.
  int two_z = 0;
  for (int j = 1; j <= g.Multiplicity; ++j)
    if (g.SymOp[static_cast<std::size_t>(j - 1)].Rot == Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}) two_z = j;
  ASSERT_GT(two_z, 1);
  const std::vector<int> ops{1, two_z};
  const auto lines = captured([&](int u) {
    Set_Site_Tensor_Constraints({0.1f, 0.2f, 0.3f}, v, g, count, c, m, 2, std::span<const int>(ops), u);
  });
  EXPECT_EQ(c, (std::array<int, 6>{1, 2, 3, 4, 0, 0}));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "     Codes on TensVal       :      1    2    3    4    0    0");
  EXPECT_EQ(lines[1], "     Codes and multipliers:  a b c d 0 0   1.000  1.000  1.000  1.000  0.000  0.000");
  EXPECT_EQ(lines[2], "     Tensor_TOT matrix:  ");
  EXPECT_EQ(lines[3], "                           34.0000     14.0000      0.0000");
  // Operator numbers outside the group change nothing.
  init_err_atom();
  const std::vector<int> bad{1, 99};
  v = {1, 2, 3, 4, 5, 6};
  c = {};
  count = 0;
  Set_Site_Tensor_Constraints({0, 0, 0}, v, g, count, c, m, 2, std::span<const int>(bad));
  EXPECT_TRUE(err_atom);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(c, (std::array<int, 6>{}));
  init_err_atom();
}

// Every Wyckoff position of the 230 standard settings: the free components
// left by the constraint are the independent displacement parameters of the
// site in the published tables.
TEST(SiteConstraints, AllWyckoffPositionsOfTheStandardSettings) {
  const auto rows = fixture("site_adp_constraints.txt");
  ASSERT_GT(rows.size(), 1700u);
  std::string last;
  S::SPACE_GROUP_TYPE g;
  int checked = 0;
  std::set<int> numbers;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    ASSERT_EQ(r.size(), 6u);
    numbers.insert(std::stoi(r[0]));
    if (i % static_cast<std::size_t>(sweep_stride) != 0) continue;
    if (r[1] != last) {
      g = group(r[1], "HAL");
      last = r[1];
    }
    const auto res = constrain(g, point(r[4]));
    EXPECT_EQ(independent(res), std::stoi(r[5])) << "group " << r[0] << " (" << r[1] << ") position " << r[2];
    ++checked;
  }
  EXPECT_EQ(numbers.size(), 230u);
  EXPECT_GT(checked, 200);
}
