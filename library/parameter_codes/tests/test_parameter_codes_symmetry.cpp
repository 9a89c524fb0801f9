// Site-symmetry restrictions of position and displacement codes: every
// Wyckoff position of the 230 reference settings and of some other settings
// against cctbx's site constraints (tests/data/site_constraints_cctbx.txt,
// made by tools/make_site_constraint_fixture.py), and the examples of hand.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "codes_test_util.h"

using namespace codestest;
namespace S = BRTL_Crystallographic_Symmetry;

namespace {

using Vec = std::vector<double>;

// Counts independent rows by elimination on its own copy of them. For (1, -1, 0) and (2, -2, 0)
// the larger row becomes the pivot, the other is reduced to zeros, and the rank is 1.
int rank_of(std::vector<Vec> rows) {
  int rank = 0;
  const std::size_t n = rows.empty() ? 0 : rows[0].size();
  for (std::size_t c = 0; c < n && rank < static_cast<int>(rows.size()); ++c) {
    // Rows above index rank already hold the pivots of earlier columns, so the search starts below
    // them. Taking the largest entry keeps rounding errors small.
    std::size_t best = rank;
    for (std::size_t r = rank; r < rows.size(); ++r)
      if (std::fabs(rows[r][c]) > std::fabs(rows[best][c])) best = r;
    // The multipliers are floats, so a remainder below 1e-6 counts as zero. The column then gives
    // no pivot and the rank does not grow.
    if (std::fabs(rows[best][c]) < 1e-6) continue;
    std::swap(rows[best], rows[rank]);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (static_cast<int>(r) == rank) continue;
      const double f = rows[r][c] / rows[rank][c];
      for (std::size_t k = 0; k < n; ++k) rows[r][k] -= f * rows[rank][k];
    }
    ++rank;
  }
  return rank;
}

// Vectors are separated by semicolons and their components by blanks: "1 -1 0; 0 0 1" gives two
// vectors. A part without numbers gives none, so a site with no free direction has an empty basis.
std::vector<Vec> parse_basis(const std::string& text) {
  std::vector<Vec> b;
  std::stringstream all(text);
  std::string part;
  while (std::getline(all, part, ';')) {
    std::stringstream ps(part);
    Vec v;
    double d;
    while (ps >> d) v.push_back(d);
    if (!v.empty()) b.push_back(v);
  }
  return b;
}

// The shifts the codes allow: one vector per distinct code, holding the
// multipliers of the quantities that carry it.
template <std::size_t N>
std::vector<Vec> code_basis(const std::array<int, N>& codes, const std::array<float, N>& mult) {
  std::map<int, Vec> by_code;
  for (std::size_t k = 0; k < N; ++k)
    if (codes[k] > 0) {
      // Codes {1, 1, 3} with multipliers {1, 2, 1} give the vectors (1, 2, 0) and (0, 0, 1): one
      // shift moves x and y together, the other moves z alone.
      auto& v = by_code[codes[k]];
      v.resize(N, 0.0);
      v[k] = mult[k];
    }
  std::vector<Vec> b;
  for (auto& [c, v] : by_code) b.push_back(v);
  return b;
}

// Same subspace, and exactly one code per free direction.
::testing::AssertionResult same_space(const std::vector<Vec>& mine, const std::vector<Vec>& ref) {
  // Two sets span the same space exactly when stacking them adds no rank to either one. Comparing
  // the vectors themselves would fail for equal spaces written in different bases.
  std::vector<Vec> both = mine;
  both.insert(both.end(), ref.begin(), ref.end());
  const int rm = rank_of(mine), rr = rank_of(ref), rb = rank_of(both);
  // The number of codes is compared as well, because a code whose multipliers are all zero adds a
  // parameter but no rank, and the ranks alone would not show it.
  if (static_cast<int>(mine.size()) == rr && rm == rr && rb == rr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mine.size() << " codes of rank " << rm << ", cctbx " << rr
                                       << " free, together " << rb;
}

// One line of the fixture: the Hall symbol, the number of operators of the group, a point on the
// site, the site's multiplicity, and the free directions of its position and of its six
// displacement terms.
struct Site {
  std::string hall;
  int order = 0;
  brtl::Vec3f x{};
  int mult = 0;
  std::vector<Vec> coord, adp;
};

std::vector<Site> read_fixture() {
  std::ifstream f(std::string(BRTL_TEST_DATA) + "/site_constraints_cctbx.txt");
  std::vector<Site> sites;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> col;
    std::stringstream ls(line);
    std::string c;
    while (std::getline(ls, c, '|')) col.push_back(std::string(brtl::trim(c)));
    // A line without exactly six columns is passed over silently, and a file that does not open
    // gives an empty list. The fixed number of sites in the test below is what reveals either.
    if (col.size() != 6) continue;
    Site s;
    s.hall = col[0];
    s.order = std::stoi(col[1]);
    std::stringstream xs(col[2]);
    xs >> s.x[0] >> s.x[1] >> s.x[2];
    s.mult = std::stoi(col[3]);
    s.coord = parse_basis(col[4]);
    s.adp = parse_basis(col[5]);
    sites.push_back(s);
  }
  return sites;
}

TEST(SiteRestrictions, EveryWyckoffPositionAgreesWithCctbx) {
  const auto sites = read_fixture();
  ASSERT_EQ(sites.size(), 1844u);
  std::string last;
  S::SPACE_GROUP_TYPE g;
  int bad = 0;
  bool shifted = false;
  for (const auto& s : sites) {
    // The group is rebuilt only when the symbol changes, so neighbouring sites of one setting
    // share it.
    if (s.hall != last) {
      S::init_err_symm();
      S::Set_SpaceGroup(s.hall, g, std::nullopt, std::nullopt, "HAL");
      ASSERT_FALSE(S::err_symm) << s.hall << ": " << S::err_symm_mess.tstr();
      ASSERT_EQ(g.Multiplicity, s.order) << s.hall;
      last = s.hall;
    }
    int order = 0;
    // No crystallographic point group has more than 48 operations, so 48 entries hold any
    // stabilizer.
    std::array<int, 48> ptr{};
    std::array<brtl::Vec3f, 48> atr{};
    S::get_stabilizerc(s.x, g, order, ptr, atr);
    // The operators that keep a site times the number of its equivalent points give the order of
    // the group: in F m -3 m, 48 times 4 is 192. A mismatch means that the point does not lie on
    // the position listed, and comparing its restrictions would be pointless.
    ASSERT_EQ(order * s.mult, s.order) << s.hall << " at " << s.x[0] << " " << s.x[1] << " " << s.x[2];

    // The restrictions see the same site one cell further on.
    const brtl::Vec3f xs = shifted ? brtl::Vec3f{s.x[0] + 1.0f, s.x[1], s.x[2] - 1.0f} : s.x;
    // Every second site is moved by (1, 0, -1). A lattice translation leaves the site symmetry
    // unchanged, so the same reference basis must still fit.
    shifted = !shifted;
    int count = 0;
    brtl::Vec3i codes{};
    // A code of 0 with a multiplier other than 0 asks for the quantity to be refined, so here all
    // three coordinates are asked for.
    brtl::Vec3f mult{1.0f, 1.0f, 1.0f};
    P::Restrict_Codes_By_Stabilizer(xs, g, count, codes, mult);
    const auto cr = same_space(code_basis(codes, mult), s.coord);
    EXPECT_TRUE(cr) << s.hall << " xyz at " << s.x[0] << " " << s.x[1] << " " << s.x[2];

    count = 0;
    // Set anew for every site, because the call overwrites tied and fixed terms with the values
    // the symmetry allows.
    std::array<float, 6> betas{0.011f, 0.012f, 0.013f, 0.004f, 0.003f, 0.002f};
    std::array<int, 6> bcodes{};
    std::array<float, 6> bmult{1, 1, 1, 1, 1, 1};
    P::Restrict_Betas_By_Stabilizer(xs, betas, g, count, bcodes, bmult);
    const auto br = same_space(code_basis(bcodes, bmult), s.adp);
    EXPECT_TRUE(br) << s.hall << " betas at " << s.x[0] << " " << s.x[1] << " " << s.x[2];
    // New numbers are consecutive: 1..count, each one used.
    std::vector<int> used(bcodes.begin(), bcodes.end());
    // The check for consecutive codes goes by the module's own count, so the local count is lent
    // to it and the old value put back afterwards.
    const int saved = P::Num_Refinable;
    P::Num_Refinable = count;
    EXPECT_TRUE(codes_dense(used)) << s.hall;
    P::Num_Refinable = saved;
    if (!cr || !br) ++bad;
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace

namespace {

S::SPACE_GROUP_TYPE group(const std::string& symbol, const char* mode = nullptr) {
  S::SPACE_GROUP_TYPE g;
  S::init_err_symm();
  if (mode) S::Set_SpaceGroup(symbol, g, std::nullopt, std::nullopt, std::string_view(mode));
  else S::Set_SpaceGroup(symbol, g);
  // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_FALSE(S::err_symm) << symbol;
  return g;
}

struct CoordCase {
  const char* group;
  const char* mode;
  brtl::Vec3f x;
  brtl::Vec3i codes;
  brtl::Vec3f mult;
};

TEST(SiteRestrictions, CoordinateTiesOfHand) {
  // A tied coordinate takes the code of the one it follows, and its multiplier holds the ratio.
  // The coordinates are numbered before the ties are applied, so z in {1, 1, 3} keeps its 3
  // although no coordinate carries 2 any more.
  const CoordCase cases[] = {
      {"P 1", nullptr, {0.1f, 0.2f, 0.3f}, {1, 2, 3}, {1, 1, 1}},
      {"P -1", nullptr, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0, 0, 0}},
      {"P m -3 m", nullptr, {0.2f, 0.2f, 0.2f}, {1, 1, 1}, {1, 1, 1}},
      {"P m -3 m", nullptr, {0.3f, 0.1f, 0.1f}, {1, 2, 2}, {1, 1, 1}},  // 2 free, not 3
      {"P 4/m m m", nullptr, {0.82105f, 0.17895f, 0.5f}, {1, 1, 0}, {1, -1, 0}},  // y = -x
      {"P -6 m 2", nullptr, {0.1111f, 0.05555f, 0.5f}, {1, 1, 0}, {1, 0.5f, 0}},  // y = x/2
      {"P 6/m m m", nullptr, {0.15f, 0.3f, 0.2f}, {1, 1, 3}, {1, 2, 1}},          // y = 2x
      {"P 6/m m m", nullptr, {0.0f, 0.0f, 0.3f}, {0, 0, 3}, {0, 0, 1}},
      {"C 1 2/c 1", nullptr, {0.0f, 0.3f, 0.25f}, {0, 2, 0}, {0, 1, 0}},
      {"F m -3 m", nullptr, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, {0, 0, 0}},
      {"-P 3* 2", "HAL", {0.5f, 1.0f, 0.0f}, {0, 0, 0}, {0, 0, 0}},  // (1/2, 0, 0) one cell on
      {"-P 3* 2", "HAL", {0.3f, 0.3f, 0.3f}, {1, 1, 1}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    const auto g = group(c.group, c.mode);
    int count = 0;
    brtl::Vec3i codes{};
    brtl::Vec3f mult{1, 1, 1};
    P::Restrict_Codes_By_Stabilizer(c.x, g, count, codes, mult);
    EXPECT_EQ(codes, c.codes) << c.group << " " << c.x[0] << " " << c.x[1] << " " << c.x[2];
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(mult[k], c.mult[k]) << c.group << " coordinate " << k + 1;
    EXPECT_EQ(count, 3);  // every coordinate asked for was numbered first
  }
}

TEST(SiteRestrictions, CoordinateCodesAlreadySetAndUnaskedOnes) {
  const auto g = group("P m -3 m");
  // y and z follow x on (x, x, x); x is not refined: nothing is numbered.
  int count = 4;
  brtl::Vec3i codes{0, 0, 0};
  brtl::Vec3f mult{0, 1, 0};
  P::Restrict_Codes_By_Stabilizer({0.2f, 0.2f, 0.2f}, g, count, codes, mult);
  // The y coordinate was asked for and took number 5 before its tie to the unrefined x released
  // it. The count keeps that step although all codes end at 0.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(codes, (brtl::Vec3i{0, 0, 0}));
  EXPECT_EQ(mult, (brtl::Vec3f{0, 0, 0}));
  // x already refined by parameter 2 with factor 0.5 (an EQUAL relation).
  count = 4;
  codes = {2, 0, 0};
  mult = {0.5f, 1, 0};
  P::Restrict_Codes_By_Stabilizer({0.2f, 0.2f, 0.2f}, g, count, codes, mult);
  // The ratio on (x, x, x) is 1, so y and z take over both the code of x and its factor: 0.5 times
  // 1.
  EXPECT_EQ(codes, (brtl::Vec3i{2, 2, 2}));
  EXPECT_EQ(mult, (brtl::Vec3f{0.5f, 0.5f, 0.5f}));
  // A general position keeps its codes.
  const auto p1 = group("P 1");
  count = 7;
  codes = {5, 0, 0};
  mult = {1, 0, 1};
  P::Restrict_Codes_By_Stabilizer({0.1f, 0.2f, 0.3f}, p1, count, codes, mult);
  // x keeps the code it came with, y has multiplier 0 and is not asked for, and z takes the next
  // number after 7.
  EXPECT_EQ(codes, (brtl::Vec3i{5, 0, 8}));
  EXPECT_EQ(count, 8);
}

struct BetaCase {
  const char* group;
  brtl::Vec3f x;
  std::array<int, 6> codes;
  std::array<float, 6> mult;
};

TEST(SiteRestrictions, DisplacementPatternsOfHand) {
  // The letters beside the cases stand for the six terms in the order 11, 22, 33, 12, 13, 23: a
  // repeated letter is a tie and 0 a fixed term. With the count starting at 4, the first free term
  // gets code 5.
  const BetaCase cases[] = {
      {"P 1", {0.1f, 0.2f, 0.3f}, {5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1}},
      {"P -1", {0, 0, 0}, {5, 6, 7, 8, 9, 10}, {1, 1, 1, 1, 1, 1}},
      {"F m -3 m", {0, 0, 0}, {5, 5, 5, 0, 0, 0}, {1, 1, 1, 0, 0, 0}},                 // aaa000
      {"P m -3 m", {0.2f, 0.2f, 0.2f}, {5, 5, 5, 6, 6, 6}, {1, 1, 1, 1, 1, 1}},         // aaaddd
      {"C 1 2/c 1", {0, 0.3f, 0.25f}, {5, 6, 7, 0, 8, 0}, {1, 1, 1, 0, 1, 0}},          // abc0e0
      {"P 6/m m m", {0, 0, 0.3f}, {5, 5, 6, 5, 0, 0}, {1, 1, 1, 0.5f, 0, 0}},           // aaca00
      {"P 4/m m m", {0.82105f, 0.17895f, 0.5f}, {5, 5, 6, 7, 0, 0}, {1, 1, 1, 1, 0, 0}},  // aacd00
  };
  for (const auto& c : cases) {
    const auto g = group(c.group);
    int count = 4;
    std::array<float, 6> b{0.010f, 0.020f, 0.030f, 0.004f, 0.005f, 0.006f};
    std::array<int, 6> codes{};
    std::array<float, 6> mult{1, 1, 1, 1, 1, 1};
    P::Restrict_Betas_By_Stabilizer(c.x, b, g, count, codes, mult);
    EXPECT_EQ(codes, c.codes) << c.group;
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(mult[k], c.mult[k]) << c.group << " term " << k + 1;
    // Unlike the coordinates, these terms use up a number only when they stay free, so the count
    // ends at the highest code in use.
    EXPECT_EQ(count, *std::max_element(c.codes.begin(), c.codes.end())) << c.group;  // no gaps
  }
  // Values: tied terms copy their leader, fixed ones become 0.
  const auto g = group("P 6/m m m");
  int count = 0;
  std::array<float, 6> b{0.010f, 0.020f, 0.030f, 0.004f, 0.005f, 0.006f};
  std::array<int, 6> codes{};
  std::array<float, 6> mult{1, 1, 1, 1, 1, 1};
  P::Restrict_Betas_By_Stabilizer({0, 0, 0.3f}, b, g, count, codes, mult);
  // The second term gives up 0.020 for the 0.010 of the first, the fourth becomes half of the
  // first, 0.005 in place of 0.004, and the last two are fixed at 0.
  EXPECT_EQ(b, (std::array<float, 6>{0.010f, 0.010f, 0.030f, 0.005f, 0.0f, 0.0f}));
  // Only the terms asked for are numbered; a term tied to an unrefined one
  // stays fixed.
  count = 2;
  codes = {};
  mult = {0, 1, 1, 0, 0, 0};
  P::Restrict_Betas_By_Stabilizer({0, 0, 0.3f}, b, g, count, codes, mult);
  // The second term was asked for, but it follows the first, which was not, so it stays at 0 and
  // uses up no number. The third is free by itself and takes 3, the next after the count of 2.
  EXPECT_EQ(codes, (std::array<int, 6>{0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(mult, (std::array<float, 6>{0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(count, 3);
}

}  // namespace
