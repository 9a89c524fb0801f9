// Consistency of the symmetry tables with the groups their Hall symbols make:
// operator sets of every settings row come from the fixture
// tests/data/spgr_golden.txt (generated from published tables).
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Symmetry_Tables.h"

namespace st = BRTL_Symmetry_Tables;

namespace {

// An affine map in 24ths: rot (integer coefficients) and translation t / 24.
struct Op {
  // r[i][j] is the coefficient of coordinate j in component i, so "x-y,x,z" has the first row
  // 1,-1,0.
  std::array<std::array<int, 3>, 3> r{};
  std::array<int, 3> t{};
  // Gives std::set an order, rotation first and translation second. Two operators that differ by a
  // lattice translation count as different here, so translations must be reduced to 0 to 23 before
  // they are compared.
  bool operator<(const Op& o) const { return std::tie(r, t) < std::tie(o.r, o.t); }
  bool operator==(const Op& o) const { return r == o.r && t == o.t; }
};

// The % operator keeps the sign of its left operand, so -5 % 24 is -5. Adding 24 and reducing
// again gives 19.
int mod24(int v) { return ((v % 24) + 24) % 24; }

// Triplet reader for the forms of the tables: "x+1/2,-y,z", "x-y", "2x", "-x+y+z-15/8".
Op parse(const std::string& text) {
  // All coefficients start at 0 and the terms are added up, so their order within a component is
  // free. The text must hold no blanks and exactly three components.
  Op op;
  std::stringstream ss(text);
  std::string comp;
  int i = 0;
  while (std::getline(ss, comp, ',')) {
    std::size_t k = 0;
    while (k < comp.size()) {
      int sign = 1;
      if (comp[k] == '+' || comp[k] == '-') sign = comp[k++] == '-' ? -1 : 1;
      // The value -1 means that no digits were read. It lets "x" count as 1 while "2x" counts as 2
      // and a plain "0" stays 0.
      int num = -1, den = 1;
      if (k < comp.size() && isdigit(static_cast<unsigned char>(comp[k]))) {
        num = 0;
        while (k < comp.size() && isdigit(static_cast<unsigned char>(comp[k]))) num = num * 10 + (comp[k++] - '0');
        if (k < comp.size() && comp[k] == '/') {
          ++k;
          den = 0;
          while (k < comp.size() && isdigit(static_cast<unsigned char>(comp[k]))) den = den * 10 + (comp[k++] - '0');
        }
      }
      if (k < comp.size() && (comp[k] == 'x' || comp[k] == 'y' || comp[k] == 'z')) {
        op.r[static_cast<std::size_t>(i)][static_cast<std::size_t>(comp[k] - 'x')] += sign * (num < 0 ? 1 : num);
        ++k;
      } else {
        // The product is formed before the division, so fractions whose denominator divides 24
        // stay exact: 1/3 gives 8 and -15/8 gives -15 * 24 / 8 = -45. The result is not reduced to
        // one cell here.
        op.t[static_cast<std::size_t>(i)] += sign * num * 24 / den;
      }
    }
    ++i;
  }
  EXPECT_EQ(i, 3) << text;
  return op;
}

Op mul(const Op& a, const Op& b) {  // a after b
  Op c;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c.r[i][j] += a.r[i][k] * b.r[k][j];
    // The translation is that of a plus the rotation of a applied to that of b. For
    // "-x,y+1/2,-z+1/2" applied twice: (0,12,12) + (0,12,-12) = (0,24,0), which reduces to 0, and
    // the rotation becomes the identity.
    int t = a.t[i];
    for (int k = 0; k < 3; ++k) t += a.r[i][k] * b.t[k];
    c.t[i] = mod24(t);
  }
  return c;
}

struct GoldRow {
  int number = 0;
  std::vector<Op> ops;
};

const std::vector<GoldRow>& golden() {
  static const std::vector<GoldRow> rows = [] {
    // One entry more than there are rows, so that the 1-based row number is the index. Entry 0
    // stands for no row.
    std::vector<GoldRow> v(613);
    std::ifstream in(std::string(BRTL_TEST_DATA) + "/spgr_golden.txt");
    std::string line;
    int cur = 0;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      if (line.rfind("row ", 0) == 0) {
        int order = 0;
        // The header holds row, group number and operator count. The chain relies on the left
        // operand of >> being evaluated first, so that v[cur] uses the row just read. The count is
        // read but not kept.
        std::stringstream(line.substr(4)) >> cur >> v[static_cast<std::size_t>(cur)].number >> order;
        continue;
      }
      v[static_cast<std::size_t>(cur)].ops.push_back(parse(line));
    }
    return v;
  }();
  return rows;
}

int det(const std::array<std::array<int, 3>, 3>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Rank of a list of integer rows (3 columns), by fraction-free elimination.
int rank(std::vector<std::array<long, 3>> m) {
  int r = 0;
  for (int c = 0; c < 3 && r < static_cast<int>(m.size()); ++c) {
    int p = -1;
    for (int i = r; i < static_cast<int>(m.size()); ++i)
      if (m[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] != 0) { p = i; break; }
    // A column without a pivot is skipped and r stays, so the next column is tried from the same
    // row.
    if (p < 0) continue;
    std::swap(m[static_cast<std::size_t>(r)], m[static_cast<std::size_t>(p)]);
    for (int i = 0; i < static_cast<int>(m.size()); ++i) {
      if (i == r) continue;
      // Both factors are copied before the loop changes the row. Multiplying instead of dividing
      // keeps integers: with pivot row (2,1,0), the row (1,0,0) becomes 1*2 - 2*1 = 0, 0*2 - 1*1 =
      // -1, 0.
      long f = m[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)], g = m[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      for (int k = 0; k < 3; ++k)
        m[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] =
            m[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] * g - m[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] * f;
    }
    ++r;
  }
  return r;
}

// Number of distinct rotation parts for each Point_Group_Code from 1 to 39. Entry 0 is a filler,
// so the code can be the index: code 39 gives 48.
constexpr std::array<int, 40> pg_order = {0, 1, 2, 2, 2, 4, 4, 4, 4, 4, 8, 4, 4, 8, 8, 8, 8, 8, 16, 3, 6,
                                          6, 6, 12, 6, 6, 12, 6, 6, 12, 12, 12, 12, 12, 24, 12, 24, 24, 24, 48};
bool centric_pg(int c) {
  // Each of these codes closes one of the ranges in laue_of_pg, because the group with the
  // inversion comes last in its Laue class. The two functions must change together.
  for (int v : {2, 5, 10, 13, 18, 20, 23, 26, 29, 34, 36, 39})
    if (c == v) return true;
  return false;
}
int laue_of_pg(int c, bool rhomb) {
  if (c <= 2) return 1;
  if (c <= 5) return 2;
  if (c <= 10) return 3;
  if (c <= 13) return 4;
  if (c <= 18) return 5;
  // Rhombohedral axes have Laue codes of their own for the trigonal classes: point group code 20
  // gives 8 on hexagonal axes and 6 on rhombohedral ones, code 23 gives 9 or 7.
  if (c <= 20) return rhomb ? 6 : 8;
  if (c <= 23) return rhomb ? 7 : 9;
  if (c <= 26) return 10;
  if (c <= 29) return 11;
  if (c <= 34) return 12;
  if (c <= 36) return 13;
  return 14;
}

bool has_rotation(const GoldRow& g, std::array<std::array<int, 3>, 3> m, bool or_negated) {
  for (const auto& op : g.ops) {
    if (op.r == m) return true;
    if (or_negated) {
      // The negated matrix of a two-fold axis is the mirror plane at right angles to it. With
      // or_negated set, a class that has only such mirrors along a direction is found as well.
      auto n = m;
      for (auto& rr : n)
        for (auto& v : rr) v = -v;
      if (op.r == n) return true;
    }
  }
  return false;
}

}  // namespace

TEST(SettingsAgainstGroups, NumberOrderAndClassCodes) {
  st::set_spgr_info();
  const auto& gold = golden();
  using M = std::array<std::array<int, 3>, 3>;
  // Each matrix is a two-fold rotation, named by its axis. On hexagonal axes two_a_hex is
  // x-y,-y,-z, which keeps (1,0,0) fixed, and two_110_hex is -y,-x,-z, which keeps (1,-1,0) fixed.
  const M two_x{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, two_y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
      two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, two_a_hex{{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}},
      two_110_hex{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
  for (int i = 1; i <= 612; ++i) {
    const auto& r = st::Spgr_Info[static_cast<std::size_t>(i - 1)];
    const auto& g = gold[static_cast<std::size_t>(i)];
    ASSERT_EQ(g.number, r.Group_Number) << i;
    std::set<M> rots;
    int ncentring = 0;
    bool inversion = false;
    for (const auto& op : g.ops) {
      rots.insert(op.r);
      // An operator with the identity as rotation is a pure translation. The identity itself
      // counts too, so a primitive cell gives 1 and an F cell 4.
      if (op.r == M{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) ++ncentring;
      if (op.r == M{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}) inversion = true;
      // A determinant of 1 or -1 means that the operator keeps the cell volume, as a symmetry
      // operation must.
      EXPECT_EQ(std::abs(det(op.r)), 1);
    }
    const int pc = r.Point_Group_Code;
    std::string hm = r.Symbol_HM.tstr();
    const bool rhomb = hm.size() > 2 && hm.substr(hm.size() - 2) == ":R";
    EXPECT_EQ(static_cast<int>(rots.size()), pg_order[static_cast<std::size_t>(pc)]) << i << " " << hm;
    // Each rotation part must occur once with every centring translation. A lost or doubled
    // operator in the fixture breaks this product.
    EXPECT_EQ(static_cast<int>(g.ops.size()), static_cast<int>(rots.size()) * ncentring) << i;
    EXPECT_EQ(inversion, centric_pg(pc)) << i << " " << hm;
    EXPECT_EQ(r.Laue_Code, laue_of_pg(pc, rhomb)) << i << " " << hm;
    // Orientation of the classes that the position of a symbol element tells apart.
    // Rows 457 and 463 keep codes that depart from their groups' orientation.
    if (i != 457 && i != 463) {
      // Codes 7, 8 and 9 have the same order and Laue code, so the checks above cannot tell them
      // apart. They differ in whether the two-fold axis runs along z, y or x.
      if (pc == 7) { EXPECT_TRUE(has_rotation(g, two_z, false)) << hm; }
      if (pc == 8) { EXPECT_TRUE(has_rotation(g, two_y, false)) << hm; }
      if (pc == 9) { EXPECT_TRUE(has_rotation(g, two_x, false)) << hm; }
      if (pc == 16) { EXPECT_TRUE(has_rotation(g, two_x, false)) << hm; }
      if (pc == 17) { EXPECT_FALSE(has_rotation(g, two_x, false)) << hm; }
    }
    // Skipped for rhombohedral rows because two_a_hex is written for hexagonal axes. The negated
    // form counts too, since a class may have only the mirror at right angles to a.
    if (!rhomb && (pc == 21 || pc == 22 || pc == 23)) { EXPECT_TRUE(has_rotation(g, two_a_hex, true)) << hm; }
    if (pc >= 24 && pc <= 26) { EXPECT_TRUE(has_rotation(g, two_110_hex, true)) << hm; }
    // Codes 32 and 33 are told apart by a true two-fold axis along a, so here the negated matrix
    // must not count.
    if (pc == 32) { EXPECT_TRUE(has_rotation(g, two_a_hex, false)) << hm; }
    if (pc == 33) { EXPECT_FALSE(has_rotation(g, two_a_hex, false)) << hm; }
  }
  // The 48 rotation parts times 2 centring translations give 96, and the F cell below has 48 * 4 =
  // 192. Index 611 is the last golden row, 612 having been given to index 612 itself.
  EXPECT_EQ(static_cast<int>(gold[611].ops.size()), 96);  // "I A -3 D"
  EXPECT_EQ(static_cast<int>(gold[604].ops.size()), 192);  // "F D -3 M"
}

// Every box holds an image of every point of the 1/48 grid of the cell,
// boundaries included (exact integer arithmetic in 48ths).
TEST(SettingsAgainstGroups, AsymmetricUnitBoxesCoverTheCell) {
  st::set_spgr_info();
  const auto& gold = golden();
  constexpr int N = 48;
  for (int i = 1; i <= 612; ++i) {
    const auto& r = st::Spgr_Info[static_cast<std::size_t>(i - 1)];
    std::array<int, 3> lo{}, width{};
    for (int k = 0; k < 3; ++k) {
      // Limits are stored in 24ths and the grid runs in 48ths, hence the factor 2. The finer grid
      // also tests points halfway between two possible limits.
      lo[static_cast<std::size_t>(k)] = 2 * r.Asu_Limits[static_cast<std::size_t>(k)];
      width[static_cast<std::size_t>(k)] = 2 * (r.Asu_Limits[static_cast<std::size_t>(k + 3)] - r.Asu_Limits[static_cast<std::size_t>(k)]);
    }
    const auto& ops = gold[static_cast<std::size_t>(i)].ops;
    int missing = 0;
    // The outer loops stop as soon as one point is missing, so a bad row reports one point and not
    // thousands.
    for (int a = 0; a < N && missing == 0; ++a)
      for (int b = 0; b < N && missing == 0; ++b)
        for (int c = 0; c < N; ++c) {
          const int p[3] = {a, b, c};
          bool in = false;
          for (const auto& op : ops) {
            bool all = true;
            for (int k = 0; k < 3 && all; ++k) {
              // The point is already in 48ths, while the translation is in 24ths and has to be
              // doubled.
              int v = op.r[k][0] * p[0] + op.r[k][1] * p[1] + op.r[k][2] * p[2] + 2 * op.t[k];
              // Measures the distance from the lower bound modulo the cell, so lattice
              // translations need no loop of their own. With lo = -12 and v = 40 the distance is
              // 52 mod 48 = 4. A box as wide as the cell accepts any value, and <= takes in the
              // upper boundary.
              all = (((v - lo[static_cast<std::size_t>(k)]) % N) + N) % N <= width[static_cast<std::size_t>(k)];
            }
            if (all) { in = true; break; }
          }
          if (!in) {
            ++missing;
            ADD_FAILURE() << "row " << i << " " << r.Symbol_HM << ": no image of (" << a << "," << b << "," << c << ")/48";
            break;
          }
        }
  }
  // The worked example: (0.3, 0.6, 0.7) in "P 1 21/C 1" goes to (0.7, 0.1, 0.8).
  const auto& r125 = st::Spgr_Info[124];
  // Applies -x,y+1/2,-z+1/2 and then shifts by whole cells, by 1, -1 and 1, to bring the image
  // into the box.
  const double x = 1 - 0.3, y = 0.6 + 0.5 - 1, z = -0.7 + 0.5 + 1;
  EXPECT_TRUE(x >= r125.Asu_Limits[0] / 24.0 && x <= r125.Asu_Limits[3] / 24.0);
  EXPECT_TRUE(y >= r125.Asu_Limits[1] / 24.0 && y <= r125.Asu_Limits[4] / 24.0);
  EXPECT_TRUE(z >= r125.Asu_Limits[2] / 24.0 && z <= r125.Asu_Limits[5] / 24.0);
}

// The generators of each standard setting generate its group.
TEST(GeneratorsAgainstGroups, EveryEntryGeneratesTheStandardSetting) {
  st::set_spgr_info();
  st::set_it_gen();
  const auto& gold = golden();
  for (int n = 1; n <= 230; ++n) {
    int i = 1;
    while (st::Spgr_Info[static_cast<std::size_t>(i - 1)].Group_Number != n) ++i;
    // Where the first row of a group is the ":1" setting, the generators belong to the row after
    // it. For number 48 this moves from row 283 to row 284.
    if (st::Spgr_Info[static_cast<std::size_t>(i - 1)].Symbol_HM.tstr().find(':') != std::string::npos) ++i;
    // Index 12 is the first character after the 10-column key, the colon and the blank.
    std::string list(st::IT_Generators[static_cast<std::size_t>(n - 1)].trimmed().substr(12));
    std::vector<Op> gens;
    std::stringstream ss(list);
    std::string item;
    while (std::getline(ss, item, ';')) gens.push_back(parse(std::string(brtl::trim(item))));
    // Builds the group from the identity by multiplying with the generators until nothing new
    // appears. Inverses need no extra step: modulo lattice translations the group is finite, so
    // the inverse of a generator is one of its powers.
    std::set<Op> group{parse("x,y,z")};
    std::vector<Op> todo(group.begin(), group.end());
    while (!todo.empty()) {
      Op a = todo.back();
      todo.pop_back();
      for (const auto& g : gens) {
        Op c = mul(g, a);
        // insert() reports true only for an operator not seen before, so each one is queued once
        // and the loop ends when the set is closed.
        if (group.insert(c).second) todo.push_back(c);
      }
      // No space group has more than 192 operators per cell, the size of "F D -3 M", so wrong
      // generators stop the test here.
      ASSERT_LE(group.size(), 192u) << n;
    }
    // The sets are compared as they stand. The fixture must therefore give its translations within
    // 0 to 23/24, as mul() does.
    std::set<Op> want(gold[static_cast<std::size_t>(i)].ops.begin(), gold[static_cast<std::size_t>(i)].ops.end());
    EXPECT_EQ(group, want) << n << " " << st::IT_Generators[static_cast<std::size_t>(n - 1)].trimmed();
    // The centrosymmetric entries end with the inversion.
    if (want.count(parse("-x,-y,-z"))) { EXPECT_EQ(list.substr(list.size() - 8), "-x,-y,-z") << n; }
  }
}

namespace {

// A Wyckoff text: point set {P * (x,y,z) + c}, with c in 24ths.
struct Site {
  // The columns of f.r are the directions in which the parameters move the point, and f.t is the
  // point with all parameters zero. A dim of 0 is a fixed point, 1 a line and 2 a plane.
  Op f;
  int dim = 0;
};

Site site(const std::string& text) {
  Site s;
  s.f = parse(text);
  std::vector<std::array<long, 3>> cols;
  // Takes columns, not rows, because a parameter acts through its column: "x,2x,1/4" has the one
  // non-zero column (1,2,0) and so dimension 1.
  for (int j = 0; j < 3; ++j) cols.push_back({s.f.r[0][j], s.f.r[1][j], s.f.r[2][j]});
  s.dim = rank(cols);
  return s;
}

// Operators that fix every point of the site (modulo lattice translations).
std::vector<Op> stabiliser(const std::vector<Op>& ops, const Site& s) {
  std::vector<Op> stab;
  for (const auto& g : ops) {
    // The text is treated as a map from parameters to points, so g fixes the whole site when g
    // after f is the same map as f. For the mirror x,y,-z and "x,y,1/2" the last translation is
    // -12, which reduces to 12, and the maps agree.
    Op gf = mul(g, s.f);
    Op sf = s.f;
    // parse() leaves translations unreduced while mul() reduces them, so the site's own must be
    // reduced before the comparison.
    for (auto& v : sf.t) v = mod24(v);
    if (gf.r == sf.r && gf.t == sf.t) stab.push_back(g);
  }
  return stab;
}

// Does a point q (24ths) lie on the site, modulo lattice translations?
// Parameters are read back from the components that carry them (x from the
// first, y from the second, z from the third).
bool on_site(const Site& s, const std::array<int, 3>& q) {
  std::array<int, 3> par{};
  for (int m = 0; m < 3; ++m) {
    int coef = s.f.r[m][m];
    bool used = false;
    for (int k = 0; k < 3; ++k) used = used || s.f.r[k][m] != 0;
    // Since coef is its own inverse, multiplying replaces the division. For the site "x,2x,1/4"
    // and q = (3,6,6) the parameter x is 3, and the loop below finds 3, 6 and 6 again; q = (3,7,6)
    // fails in the second component.
    par[m] = used ? coef * (q[m] - s.f.t[m]) : 0;  // coef is +1 or -1 for a used parameter
  }
  for (int k = 0; k < 3; ++k) {
    int v = s.f.t[k];
    for (int m = 0; m < 3; ++m) v += s.f.r[k][m] * par[m];
    if (mod24(v - q[k]) != 0) return false;
  }
  return true;
}

bool same_position(const std::vector<Op>& ops, const Site& a, const Site& b) {
  // Operators keep the dimension, so a line can never be carried into a point or a plane.
  if (a.dim != b.dim) return false;
  for (const auto& g : ops) {
    Op ga = mul(g, a.f);
    // Direction spaces must agree.
    std::vector<std::array<long, 3>> both;
    for (int j = 0; j < 3; ++j) {
      both.push_back({ga.r[0][j], ga.r[1][j], ga.r[2][j]});
      both.push_back({b.f.r[0][j], b.f.r[1][j], b.f.r[2][j]});
    }
    // The directions of both sites together must span no more than those of b alone. "x,0,0" and
    // "0,y,0" give rank 2 instead of 1, so that operator is passed over.
    if (rank(both) != b.dim) continue;
    // With equal direction spaces one common point is enough. Only b is read back through its
    // parameters, so b must be a text with each parameter in its own component, while a may have
    // any form.
    if (on_site(b, ga.t)) return true;
  }
  return false;
}

}  // namespace

TEST(WyckoffAgainstGroups, TextsAreDistinctSpecialPositionsInLetterOrder) {
  st::set_spgr_info();
  st::set_wyckoff_info();
  const auto& gold = golden();
  // These sets list every spelling allowed for each component. A table text in a new form fails
  // until it is added here.
  const std::set<std::string> consts = {"0", "1/8", "1/6", "1/4", "1/3", "3/8", "1/2", "5/8", "2/3", "3/4", "5/6", "7/8"};
  const std::set<std::string> f1 = {"x", "-x"}, f2 = {"y", "x", "-x", "2x", "x+1/2", "x+1/4", "-x+1/2"},
                              f3 = {"z", "x", "y", "-y", "y+1/4", "y+1/2", "-y+1/4", "-y+1/2"};
  for (const auto& w : st::Wyckoff_Info) {
    int i = 1;
    while (!(st::Spgr_Info[static_cast<std::size_t>(i - 1)].Symbol_HM == w.Symbol_HM)) ++i;
    const auto& ops = gold[static_cast<std::size_t>(i)].ops;
    std::vector<Site> sites;
    int last_mult = 0;
    for (int j = 0; j < w.Num_Orbits; ++j) {
      std::string text = w.Representatives[static_cast<std::size_t>(j)].tstr();
      // Form of the text.
      std::vector<std::string> c;
      std::stringstream ss(text);
      std::string item;
      while (std::getline(ss, item, ',')) c.push_back(item);
      ASSERT_EQ(c.size(), 3u) << text;
      EXPECT_TRUE(consts.count(c[0]) || f1.count(c[0])) << w.Symbol_HM << " " << text;
      EXPECT_TRUE(consts.count(c[1]) || f2.count(c[1])) << w.Symbol_HM << " " << text;
      EXPECT_TRUE(consts.count(c[2]) || f3.count(c[2])) << w.Symbol_HM << " " << text;
      // y and z must stand alone in their own components and x, perhaps negated, in the first.
      // on_site() depends on this when it reads the parameters back.
      if (text.find('y') != std::string::npos) { EXPECT_EQ(c[1], "y") << text; }
      if (text.find('z') != std::string::npos) { EXPECT_EQ(c[2], "z") << text; }
      if (text.find('x') != std::string::npos) { EXPECT_TRUE(f1.count(c[0])) << text; }
      Site s = site(text);
      auto stab = stabiliser(ops, s);
      // The identity always fixes the site, so a special position needs at least one operator
      // more.
      EXPECT_GE(stab.size(), 2u) << w.Symbol_HM << " " << text;
      // The site-symmetry group fixes exactly the text's point, line or plane.
      std::vector<std::array<long, 3>> rows;
      for (const auto& g : stab)
        for (int k = 0; k < 3; ++k)
          rows.push_back({g.r[k][0] - (k == 0), g.r[k][1] - (k == 1), g.r[k][2] - (k == 2)});
      EXPECT_EQ(3 - rank(rows), s.dim) << w.Symbol_HM << " " << text;
      // The number of equivalent points is the group order divided by the number of operators that
      // fix one of them: 192 operators with 48 fixing the site give 4. The max() avoids a division
      // by zero, as the check above does not stop the test.
      int mult = static_cast<int>(ops.size() / std::max<std::size_t>(stab.size(), 1));
      EXPECT_GE(mult, last_mult) << w.Symbol_HM << " " << text;
      last_mult = mult;
      // No two letters of a row may name the same position, so each new text is compared with all
      // those before it.
      for (std::size_t k = 0; k < sites.size(); ++k)
        EXPECT_FALSE(same_position(ops, sites[k], s)) << w.Symbol_HM << " entries " << k + 1 << " and " << j + 1;
      sites.push_back(s);
    }
  }
}

TEST(WyckoffAgainstGroups, MultiplicitiesOfExampleRows) {
  st::set_spgr_info();
  st::set_wyckoff_info();
  const auto& gold = golden();
  auto mults = [&](const std::string& key) {
    std::vector<int> m;
    int i = 1;
    while (!(st::Spgr_Info[static_cast<std::size_t>(i - 1)].Symbol_HM == key)) ++i;
    for (const auto& w : st::Wyckoff_Info)
      if (w.Symbol_HM == key)
        for (int j = 0; j < w.Num_Orbits; ++j) {
          auto stab = stabiliser(gold[static_cast<std::size_t>(i)].ops, site(w.Representatives[static_cast<std::size_t>(j)].tstr()));
          m.push_back(static_cast<int>(gold[static_cast<std::size_t>(i)].ops.size() / stab.size()));
        }
    return m;
  };
  EXPECT_EQ(mults("F M -3 M"), (std::vector<int>{4, 4, 8, 24, 24, 32, 48, 48, 48, 96, 96}));
  EXPECT_EQ(mults("I A -3 D"), (std::vector<int>{16, 16, 24, 24, 32, 48, 48}));
  // On hexagonal axes the centring triples the cell: 9 operators with 3 fixing the axis give 3. On
  // rhombohedral axes 3 operators give 1.
  EXPECT_EQ(mults("R 3"), (std::vector<int>{3}));
  EXPECT_EQ(mults("R 3:R"), (std::vector<int>{1}));
  EXPECT_EQ(mults("C C C A")[0], 4);
  EXPECT_EQ(mults("C C C A")[1], 4);
}

// Two rows of one group carry the same letters: the change of origin, of
// axes or of cell that carries one setting into the other takes entry j of
// the first row into the position of entry j of the second.  For monoclinic
// cell choices 2 and 3 the published letters correspond under the maps of
// the published tables (which for some groups are not the cell-choice change
// of the other groups).
TEST(WyckoffAgainstGroups, PairedSettingsCarryTheSameLetters) {
  st::set_spgr_info();
  st::set_wyckoff_info();
  const auto& gold = golden();
  struct Pair {
    std::string from, to, map;  // map: coordinates in "to" as functions of those in "from"
  };
  const std::string orig_nnn = "x+1/4,y+1/4,z+1/4", hex_to_rh = "x+z,-x+y+z,-y+z", cell2 = "-z,y,x-z",
                    cell3 = "-x+z,y,-x";
  const std::vector<Pair> pairs = {
      {"P N N N:1", "P N N N", orig_nnn},     {"P 4/N N C:1", "P 4/N N C", orig_nnn},
      {"P B A N:1", "P B A N", "x+1/4,y+1/4,z"}, {"F D -3 M:1", "F D -3 M", "x-1/8,y-1/8,z-1/8"},
      {"R 3", "R 3:R", hex_to_rh},            {"R -3", "R -3:R", hex_to_rh},
      {"R 3 2", "R 3 2:R", hex_to_rh},        {"R 3 M", "R 3 M:R", hex_to_rh},
      {"R 3 C", "R 3 C:R", hex_to_rh},        {"R -3 M", "R -3 M:R", hex_to_rh},
      {"R -3 C", "R -3 C:R", hex_to_rh},      {"C 2", "A 2", cell2},
      {"C 2", "I 2", cell3},                  {"C M", "A M", cell2},
      {"C M", "I M", cell3},                  {"C 2/M", "A 2/M", "z,y,-x"},
      {"C 2/M", "I 2/M", "x,y,x+z"},          {"P 2/C", "P 2/N", cell2},
      {"P 2/C", "P 2/A", cell3},              {"P 21/C", "P 21/N", "x-z,y,z"},
      {"P 21/C", "P 21/A", "z,y,-x"},         {"C 2/C", "A 2/N", "z,y,-x+z"},
      {"C 2/C", "I 2/A", cell3},
  };
  auto wyckoff_row = [](const std::string& key) -> const st::WYCKOFF_INFO_TYPE* {
    // Returns a pointer into the table, which holds only until the table is released.
    for (const auto& w : st::Wyckoff_Info)
      if (w.Symbol_HM == key) return &w;
    return nullptr;
  };
  auto settings_row = [](const std::string& key) {
    int i = 1;
    while (i <= 612 && !(st::Spgr_Info[static_cast<std::size_t>(i - 1)].Symbol_HM == key)) ++i;
    return i;
  };
  for (const auto& p : pairs) {
    const auto* a = wyckoff_row(p.from);
    const auto* b = wyckoff_row(p.to);
    ASSERT_TRUE(a != nullptr && b != nullptr) << p.from << " / " << p.to;
    ASSERT_EQ(a->Num_Orbits, b->Num_Orbits) << p.from;
    // The image is already in the coordinates of the second setting, so the operators of that
    // setting must be used.
    const auto& ops = gold[static_cast<std::size_t>(settings_row(p.to))].ops;
    const Op map = parse(p.map);
    for (int j = 0; j < a->Num_Orbits; ++j) {
      Site image = site(a->Representatives[static_cast<std::size_t>(j)].tstr());
      // Applying the map after the text gives the same site in the new coordinates: "0,0,0" under
      // "x+1/4,y+1/4,z+1/4" becomes 1/4,1/4,1/4. The change of axes can be undone, so dim stays
      // valid.
      image.f = mul(map, image.f);
      const Site target = site(b->Representatives[static_cast<std::size_t>(j)].tstr());
      // The order of the arguments matters. The image may mix its parameters between components,
      // so it goes first, and the table text, whose parameters can be read back, goes second.
      EXPECT_TRUE(same_position(ops, image, target))
          << p.from << " entry " << j + 1 << " " << a->Representatives[static_cast<std::size_t>(j)].tstr() << " vs "
          << p.to << " " << b->Representatives[static_cast<std::size_t>(j)].tstr();
    }
  }
}

// Letters and positions of every row against the published tables as cctbx
// gives them (tests/data/wyckoff_letters.txt, from tools/make_wyckoff_letters.py):
// entry j of a row lies in the position of letter j, with that position's
// multiplicity.  Where spglib gives a position another letter (written
// "cctbx/spglib" in the fixture), either letter is accepted.
TEST(WyckoffAgainstGroups, LettersAndPositionsAsPublished) {
  st::set_spgr_info();
  st::set_wyckoff_info();
  const auto& gold = golden();
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/wyckoff_letters.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0, positions = 0, either = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::stringstream ls(line);
    std::string item;
    while (std::getline(ls, item, '|')) f.push_back(item);
    // A row without special positions ends in '|', and getline gives no piece for the empty field
    // after it.
    if (f.size() == 3) f.push_back("");
    ASSERT_EQ(f.size(), 4u) << line;
    const std::string& key = f[0];
    const int row = std::stoi(f[1]);
    ++rows;
    SCOPED_TRACE(key);
    // Ties the row number in the fixture to the symbol, since that number also selects the
    // operators below. Rows shifted in the table stop the test here.
    ASSERT_EQ(st::Spgr_Info[static_cast<std::size_t>(row - 1)].Symbol_HM, key);
    EXPECT_EQ(st::Spgr_Info[static_cast<std::size_t>(row - 1)].Symbol_Hall, f[2]);
    const st::WYCKOFF_INFO_TYPE* w = nullptr;
    for (const auto& e : st::Wyckoff_Info)
      if (e.Symbol_HM == key) { w = &e; break; }
    ASSERT_NE(w, nullptr);
    struct Pos {
      char letter, other;
      int mult;
      Site site;
    };
    std::vector<Pos> pub;
    std::stringstream ps(f[3]);
    while (std::getline(ps, item, ';')) {
      std::stringstream is(item);
      std::string l, rep;
      int m = 0;
      is >> l >> m >> rep;
      ASSERT_TRUE(l.size() == 1 || (l.size() == 3 && l[1] == '/')) << item;
      // Without a second letter, other repeats the first, so the comparison below needs no special
      // case. An item such as "c/d 2 0,1/2,z" gives the letters c and d and multiplicity 2.
      pub.push_back({l[0], l.size() == 3 ? l[2] : l[0], m, site(rep)});
    }
    ASSERT_EQ(w->Num_Orbits, static_cast<int>(pub.size()));
    const auto& ops = gold[static_cast<std::size_t>(row)].ops;
    for (int j = 0; j < w->Num_Orbits; ++j) {
      const std::string text = w->Representatives[static_cast<std::size_t>(j)].tstr();
      // The table stores no letters: the position in the list stands for them, 0 for a up to 25
      // for z.
      const char letter = static_cast<char>('a' + j);
      const Site s = site(text);
      const Pos* hit = nullptr;
      for (const auto& p : pub)
        if (same_position(ops, s, p.site)) hit = &p;
      ASSERT_NE(hit, nullptr) << text << " is no published position";
      EXPECT_TRUE(hit->letter == letter || hit->other == letter)
          << text << " has letter " << hit->letter << " (or " << hit->other << "), the table " << letter;
      // Adds 1 where the table's letter is not the first one in the fixture, that is, where only
      // the letter after the slash can match.
      either += hit->letter != letter;
      EXPECT_EQ(static_cast<int>(ops.size() / stabiliser(ops, s).size()), hit->mult) << text;
      ++positions;
    }
  }
  EXPECT_EQ(rows, 273);
  EXPECT_EQ(positions, 1783);
  // The positions where the table follows spglib rather than cctbx.
  EXPECT_EQ(either, 6);
}
