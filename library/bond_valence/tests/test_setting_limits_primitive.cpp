// similar_SG against cctbx's change of basis, HKL_GEN_LIMITS against cctbx's
// reflection sets and GET_PRIMITIVE_CELL against cctbx's metric.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "BRTL_Reflections_Utilities.h"
#include "bv_test_util.h"

using namespace bv_test;
using namespace BRTL_Crystallographic_Symmetry;
using BRTL_Reflections_Utilities::REFLECT_TYPE;

namespace {

using OpKey = std::tuple<std::array<int, 9>, std::array<int, 3>>;

// Turns an operator into a key that compares exactly. The translation is taken into [0, 1) and
// counted in 144ths, so that eighths, sixths and twelfths are whole numbers and float noise
// disappears: -0.25 becomes 0.75 and then 108.
OpKey key_of(const Mat3i& r, const Vec3f& t) {
  OpKey k;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) std::get<0>(k)[static_cast<std::size_t>(3 * i + j)] = r[i][j];
  for (int i = 0; i < 3; ++i) {
    float x = t[i] - std::floor(t[i]);
    // The remainder folds a value that rounds up to a full cell back to zero: 0.99999 gives 144,
    // which must equal the key of 0.
    int v = static_cast<int>(std::lround(x * 144.0f)) % 144;
    std::get<1>(k)[static_cast<std::size_t>(i)] = v;
  }
  return k;
}

// The set makes the comparison independent of operator order. It also hides duplicates, which is
// why the tests compare Multiplicity separately.
std::set<OpKey> ops_of(const SPACE_GROUP_TYPE& g) {
  std::set<OpKey> s;
  for (int i = 0; i < g.Multiplicity; ++i) s.insert(key_of(g.SymOp[static_cast<std::size_t>(i)].Rot, g.SymOp[static_cast<std::size_t>(i)].Tr));
  return s;
}

}  // namespace

TEST(SimilarSG, TransformedGroupsMatchCctbx) {
  const auto lines = fixture_lines("similar.txt");
  int cases = 0;
  // Each block is a header (Hall symbol, nine matrix numbers, three origin numbers, count n)
  // followed by n operator lines, so i moves by whole blocks inside the body.
  for (std::size_t i = 0; i < lines.size();) {
    const auto f = split(lines[i]);
    ASSERT_EQ(f.size(), 4u) << lines[i];
    const auto m = numbers<float>(f[1]);
    const auto o = numbers<float>(f[2]);
    const int n = std::stoi(f[3]);
    std::set<OpKey> want;
    for (int j = 1; j <= n; ++j) {
      const auto g = split(lines[i + static_cast<std::size_t>(j)]);
      const auto r = numbers<int>(g[0]);
      const auto t = numbers<float>(g[1]);
      Mat3i rr{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) rr[a][b] = r[static_cast<std::size_t>(3 * a + b)];
      want.insert(key_of(rr, {t[0], t[1], t[2]}));
    }
    // The trace must read the header before i is moved on; a block of 4 operators then advances i
    // by 5.
    SCOPED_TRACE(lines[i]);
    i += static_cast<std::size_t>(n) + 1;
    const Mat3f M{{{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}}};
    SPACE_GROUP_TYPE out;
    similar_SG(M, {o[0], o[1], o[2]}, hall_group(f[0]), out);
    EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
    EXPECT_EQ(out.Multiplicity, n);
    EXPECT_EQ(ops_of(out), want);
    ++cases;
  }
  // Fixes the number of blocks, since an empty or shortened fixture would otherwise pass without
  // testing anything.
  EXPECT_EQ(cases, 9);
}

TEST(SimilarSG, IdentityGivesTheSameGroupAndTheSettingText) {
  const SPACE_GROUP_TYPE g = hall_group("-P 2ac 2n");
  SPACE_GROUP_TYPE out;
  similar_SG({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, g, out);
  EXPECT_EQ(ops_of(out), ops_of(g));
  EXPECT_NE(out.Setting_Type.view().find("a'="), std::string::npos);
}

TEST(SimilarSG, CentringOfTheNewCellAndGivenLetters) {
  // P4/mmm on the rows (1,1,0), (-1,1,0), (0,0,1): a C-centred cell.
  const SPACE_GROUP_TYPE p4 = hall_group("-P 4 2");
  // The rows are the new axes a' = a + b, b' = -a + b, c' = c. The determinant is 2, so the cell
  // doubles and the 16 operators of the primitive group become 32 with the centring.
  const Mat3f m{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
  SPACE_GROUP_TYPE out;
  similar_SG(m, {0, 0, 0}, p4, out);
  EXPECT_EQ(out.Lattice_Type.view(), "C");
  EXPECT_EQ(out.Multiplicity, 32);
  // The same matrix as columns ("it"): the transpose, here the inverse
  // rotation sense, still C; "It" counts as the default.
  SPACE_GROUP_TYPE it, It;
  similar_SG(m, {0, 0, 0}, p4, it, "it");
  similar_SG(m, {0, 0, 0}, p4, It, "It");
  // Setting_Type records how the matrix was read, so equal texts show that "It" took the default
  // path and different texts show that "it" did not.
  EXPECT_EQ(It.Setting_Type, out.Setting_Type);
  EXPECT_NE(it.Setting_Type, out.Setting_Type);
  // A lower-case given letter adds no centring generator.
  SPACE_GROUP_TYPE lc;
  similar_SG(m, {0, 0, 0}, p4, lc, std::nullopt, "c");
  // 16 is the group without the centring translation, half of the 32 found above.
  EXPECT_EQ(lc.Multiplicity, 16);
  SPACE_GROUP_TYPE uc;
  similar_SG(m, {0, 0, 0}, p4, uc, std::nullopt, "C");
  EXPECT_EQ(uc.Multiplicity, 32);
}

TEST(SimilarSG, MonoclinicQuarterTranslationLeavesASubgroup) {
  // P2_1/c with the origin moved by (0, 1/8, 0): the screw axis gets a
  // translation component 1/4, which monoclinic bounds refuse.
  const SPACE_GROUP_TYPE g = hall_group("-P 2ybc");
  SPACE_GROUP_TYPE out;
  similar_SG({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0.125f, 0}, g, out);
  EXPECT_FALSE(err_symm) << err_symm_mess.tstr();
  EXPECT_LT(out.Multiplicity, g.Multiplicity);
  // The order of a subgroup divides the order of its group, so of the 4 operators only 2 or 1 can
  // remain.
  EXPECT_EQ(g.Multiplicity % out.Multiplicity, 0);
}

TEST(SimilarSG, AxisFilterOfOrthorhombicRotations) {
  // P222 on the rows (1,1,0), (-1,1,0), (0,0,1): the diagonal two-fold axes
  // become -y,-x,-z and y,x,-z, whose first components mention y; with an
  // orthorhombic code they are dropped, leaving C2 (2 operators, C centring).
  SPACE_GROUP_TYPE out;
  similar_SG({{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, hall_group("P 2 2"), out);
  EXPECT_EQ(out.Lattice_Type.view(), "C");
  EXPECT_EQ(out.Multiplicity, 4);
  // The identity and the two-fold axis along z keep z, while the diagonal axes send it to -z. One
  // surviving diagonal axis would show here as -1. The count of 4 is these two rotations times the
  // two centring points.
  for (int i = 0; i < out.Multiplicity; ++i) EXPECT_EQ(out.SymOp[static_cast<std::size_t>(i)].Rot[2][2], 1);
}

TEST(SimilarSG, SingularMatrixIsRefused) {
  SPACE_GROUP_TYPE out;
  // A value the call has to overwrite, so that the zero checked below proves that out is reset on
  // failure too.
  out.Num_Ops = 7;
  // The second row is twice the first, so the determinant is 0 and no inverse exists.
  similar_SG({{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}, {0, 0, 0}, hall_group("-P 4 2"), out);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.trimmed(), "Inversion Matrix Failed on: similar_SG");
  EXPECT_EQ(out.Num_Ops, 0);
  // The flag is cleared on the next call.
  similar_SG({{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}, hall_group("-P 4 2"), out);
  EXPECT_FALSE(err_symm);
}

TEST(HklGenLimits, UniqueSetsMatchCctbx) {
  const auto lines = fixture_lines("limits.txt");
  int cases = 0;
  for (std::size_t i = 0; i < lines.size();) {
    const auto f = split(lines[i]);
    ASSERT_EQ(f.size(), 4u) << lines[i];
    const auto c = numbers<float>(f[1]);
    const auto s = numbers<float>(f[2]);
    const int n = std::stoi(f[3]);
    const SPACE_GROUP_TYPE g = hall_group(f[0]);
    const CRYSTAL_CELL_TYPE cell = make_cell(c[0], c[1], c[2], c[3], c[4], c[5]);
    std::map<std::array<int, 3>, int> want;
    for (int j = 1; j <= n; ++j) {
      const auto r = split(lines[i + static_cast<std::size_t>(j)]);
      const auto h = numbers<int>(r[0]);
      // The reference may list another member of a family of equivalent reflections, so each index
      // is first brought to this library's own representative; otherwise the maps could differ in
      // their keys alone.
      const Vec3i a = BRTL_Reflections_Utilities::get_hequiv_asu(Vec3i{h[0], h[1], h[2]}, g);
      want[{a[0], a[1], a[2]}] = std::stoi(r[1]);
    }
    SCOPED_TRACE(lines[i]);
    i += static_cast<std::size_t>(n) + 1;
    // Two reference reflections falling on one representative would merge in the map and leave it
    // smaller than n.
    ASSERT_EQ(static_cast<int>(want.size()), n);
    // Must stay larger than any case needs: a full array would cut the list short, and the check
    // after the loop reads the record at index num.
    std::vector<REFLECT_TYPE> ref(20000);
    int num = -1;
    // The limits in either order.
    BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, g, true, s[1], s[0], num, ref);
    std::map<std::array<int, 3>, int> got;
    for (int j = 0; j < num; ++j) {
      const REFLECT_TYPE& r = ref[static_cast<std::size_t>(j)];
      EXPECT_GE(r.Stl, s[0]);
      EXPECT_LE(r.Stl, s[1]);
      // The representative function must leave a generated index unchanged; this is also what
      // makes the keys of got and want comparable.
      EXPECT_EQ(BRTL_Reflections_Utilities::asu_hkl(r.H, g), r.H);
      got[{r.H[0], r.H[1], r.H[2]}] = r.Mult;
    }
    EXPECT_EQ(got, want);
    // The first record after the list must be zero.
    EXPECT_EQ(ref[static_cast<std::size_t>(num)].Mult, 0);
    ++cases;
  }
  EXPECT_EQ(cases, 9);
}

TEST(HklGenLimits, CapacityEmptyRangesAndTriclinicHalves) {
  const SPACE_GROUP_TYPE p1 = hall_group("P 1");
  const CRYSTAL_CELL_TYPE cell = make_cell(5, 6, 7, 85, 95, 100);
  std::vector<REFLECT_TYPE> ref(4000);
  int num = 0;
  BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, p1, true, 0.0f, 0.3f, num, ref);
  ASSERT_GT(num, 10);
  // Of (h,k,0) and (-h,-k,0) only the member in the asymmetric unit enters.
  std::set<std::array<int, 3>> all;
  for (int j = 0; j < num; ++j) {
    const Vec3i& h = ref[static_cast<std::size_t>(j)].H;
    all.insert({h[0], h[1], h[2]});
    if (h[2] == 0) {
      // The index was inserted before this lookup, so whichever member of a pair comes second
      // fails the check, and (0,0,0), being its own opposite, would fail at once.
      EXPECT_EQ(all.count({-h[0], -h[1], 0}), 0u) << h[0] << " " << h[1];
    }
  }
  EXPECT_EQ(static_cast<int>(all.size()), num);
  // A full array stops at its size; a size of 0 gives nothing.
  std::vector<REFLECT_TYPE> small(5);
  BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, p1, true, 0.0f, 0.3f, num, small);
  EXPECT_EQ(num, 5);
  BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, p1, true, 0.0f, 0.3f, num, std::span<REFLECT_TYPE>{});
  EXPECT_EQ(num, 0);
  // A range holding no reflection leaves every record zero.
  for (auto& r : ref) r.Mult = 9;
  // The array still holds the first run's records with Mult set to 9, so the zeros checked below
  // prove that the whole array is cleared and not just its start.
  BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, p1, true, 0.001f, 0.002f, num, ref);
  EXPECT_EQ(num, 0);
  EXPECT_TRUE(std::all_of(ref.begin(), ref.end(), [](const REFLECT_TYPE& r) { return r.Mult == 0 && r.Stl == 0; }));
  // Comparisons with NaN are false, so a NaN limit must end in an empty list and not in an endless
  // or unbounded search.
  BRTL_Reflections_Utilities::HKL_GEN_LIMITS(cell, p1, true, 0.0f, std::nanf(""), num, ref);
  EXPECT_EQ(num, 0);
}

TEST(PrimitiveCell, CellsMatchCctbxMetric) {
  for (const std::string& l : fixture_lines("primitive.txt")) {
    const auto f = split(l);
    ASSERT_EQ(f.size(), 4u);
    const auto c = numbers<float>(f[1]);
    const auto p = numbers<float>(f[2]);
    const CRYSTAL_CELL_TYPE cell = make_cell(c[0], c[1], c[2], c[3], c[4], c[5]);
    // Each centring letter is tried in upper and lower case and must give the same cell.
    for (const std::string& letter : {f[0], std::string(1, static_cast<char>(std::tolower(f[0][0])))}) {
      CRYSTAL_CELL_TYPE prim;
      Mat3f M{};
      BRTL_Crystal_Metrics::GET_PRIMITIVE_CELL(letter, cell, prim, M);
      SCOPED_TRACE(l + " " + letter);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(prim.Cell[i], p[static_cast<std::size_t>(i)], 2e-4);
        EXPECT_NEAR(prim.Ang[i], p[static_cast<std::size_t>(3 + i)], 2e-3);
      }
      // The volume ratio is one over the number of lattice points in the cell, for example 1/4 for
      // F and 1/2 for I.
      EXPECT_NEAR(prim.CellVol / cell.CellVol, std::stof(f[3]), 1e-5);
      if (f[0] == "R") {
        // Compared exactly: the literal is the float nearest to 1/3, so a matrix entry typed with
        // fewer digits would fail.
        EXPECT_EQ(M[0][1], 0.33333334f);
      }
    }
  }
  // F cubic: a/sqrt 2 and 60 degrees; I cubic: c' = a sqrt(3)/2.
  CRYSTAL_CELL_TYPE prim;
  Mat3f M{};
  BRTL_Crystal_Metrics::GET_PRIMITIVE_CELL("F", make_cell(4, 4, 4), prim, M);
  EXPECT_NEAR(prim.Cell[0], 4 / std::sqrt(2.0), 1e-5);
  EXPECT_NEAR(prim.Ang[2], 60.0, 1e-4);
  BRTL_Crystal_Metrics::GET_PRIMITIVE_CELL("I", make_cell(4, 4, 4), prim, M);
  EXPECT_NEAR(prim.Cell[2], 2 * std::sqrt(3.0), 1e-5);
  EXPECT_FLOAT_EQ(prim.Cell[0], 4.0f);
}

TEST(PrimitiveCell, OtherLettersGiveTheCellAndTheIdentity) {
  const CRYSTAL_CELL_TYPE cell = make_cell(3, 4, 5, 91, 92, 93);
  for (const char* l : {"P", "p", " ", "", "Z", "x"}) {
    // Starts from a different cell, and M from zeros, so a call that merely returned without
    // writing its outputs would fail.
    CRYSTAL_CELL_TYPE prim = make_cell(9, 9, 9);
    Mat3f M{};
    BRTL_Crystal_Metrics::GET_PRIMITIVE_CELL(l, cell, prim, M);
    EXPECT_EQ(prim.Cell, cell.Cell) << l;
    EXPECT_EQ(prim.Ang, cell.Ang) << l;
    EXPECT_EQ(M, (Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}})) << l;
  }
}
