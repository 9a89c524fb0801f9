// Reflection generation in boxes and unique lists sorted by
// sin(theta)/lambda; completeness of the unique lists against cctbx.
#include <cmath>
#include <map>
#include <set>

#include "refl_test_util.h"

using namespace refl_test;

namespace {

Vec3i N(int h, int k, int l) { return {h, k, l}; }

// One fixture line: Hall symbol, six cell parameters, upper limit of sin(theta)/lambda, and the
// expected list lengths with and without Friedel's law.
struct CompletenessCase {
  std::string hall;
  std::array<float, 6> cell{};
  float smax = 0;
  int n_friedel = 0, n_anomalous = 0;
};

std::vector<CompletenessCase> read_completeness() {
  std::vector<CompletenessCase> out;
  for (const std::string& l : fixture_lines("completeness.txt")) {
    std::vector<std::string> f;
    std::stringstream ss(l);
    // The bars separate the five fields; blanks cannot, since they occur inside the Hall symbol
    // and between the cell parameters.
    for (std::string t; std::getline(ss, t, '|');) f.push_back(t);
    EXPECT_EQ(f.size(), 5u) << l;
    CompletenessCase c;
    c.hall = f[0];
    std::istringstream cs(f[1]);
    for (float& v : c.cell) cs >> v;
    c.smax = std::stof(f[2]);
    c.n_friedel = std::stoi(f[3]);
    c.n_anomalous = std::stoi(f[4]);
    out.push_back(c);
  }
  return out;
}

// Every non-absent index of the sphere must have exactly one equivalent in
// the list; returns the number of indices of the sphere.
int check_cover(const std::vector<Vec3i>& list, const SPACE_GROUP_TYPE& g, const CRYSTAL_CELL_TYPE& cell,
                float smax, bool friedel, const std::string& what) {
  // Maps each equivalent to the position of the listed reflection that claimed it first.
  std::map<Vec3i, int> owner;
  int dup = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    int mul = 0;
    std::vector<Vec3i> eq;
    hkl_equiv_list(list[i], g, friedel, mul, eq);
    EXPECT_EQ(mul, hkl_mult(list[i], g, friedel)) << what;
    // Only the first mul elements count, as the list may be longer than the number of distinct
    // equivalents.
    for (int j = 0; j < mul; ++j) {
      // emplace leaves an existing owner in place, so a clash shows as an owner other than i. At
      // most three clashes are reported for each call.
      auto [it, fresh] = owner.emplace(eq[static_cast<std::size_t>(j)], static_cast<int>(i));
      if (!fresh && it->second != static_cast<int>(i) && dup++ < 3)
        ADD_FAILURE() << what << ": two listed reflections share the equivalent " << it->first[0] << ","
                      << it->first[1] << "," << it->first[2];
    }
  }
  int sphere = 0, lost = 0;
  // 1/a* <= a: this box holds the whole sphere.
  Vec3i m{};
  // An index is at most 2 * a * smax in size along its axis. For a = 5 and smax = 0.5 that is 5,
  // and the added 1 makes 6, which also covers a product that rounding leaves just below a whole
  // number.
  for (int i = 0; i < 3; ++i) m[i] = static_cast<int>(2 * cell.Cell[i] * smax) + 1;
  for (int h = -m[0]; h <= m[0]; ++h)
    for (int k = -m[1]; k <= m[1]; ++k)
      for (int l = -m[2]; l <= m[2]; ++l) {
        const Vec3i x{h, k, l};
        // The origin and the absent indices belong to no list, so they are neither counted nor
        // looked up.
        if (x == N(0, 0, 0) || hs(x, cell) > smax || hkl_absent(x, g)) continue;
        ++sphere;
        if (!owner.count(x) && lost++ < 3)
          ADD_FAILURE() << what << ": " << h << "," << k << "," << l << " has no equivalent in the list";
      }
  // The caller compares this count with the sum of the listed multiplicities.
  return sphere;
}

}  // namespace

TEST(ReflectionGeneration, MaxNumRef) {
  // A sphere of radius 2 * 0.5 = 1 holds about 4/3 * pi * 100 = 419 lattice points for this
  // volume, and 439 lies some five per cent above that. A last argument of 4 halves the result and
  // 0 doubles it; a third argument equal to the first leaves only 20.
  EXPECT_EQ(get_maxnumref(0.5f, 100.0f), 439);
  EXPECT_EQ(get_maxnumref(0.5f, 100.0f, std::nullopt, 4), 219);
  EXPECT_EQ(get_maxnumref(0.5f, 100.0f, 0.5f), 20);
  EXPECT_EQ(get_maxnumref(0.5f, 100.0f, std::nullopt, 0), 878);
}

TEST(ReflectionGeneration, HklGenUniqueInLoopOrder) {
  const CRYSTAL_CELL_TYPE cub = make_cell(5, 5, 5);
  const SPACE_GROUP_TYPE g221 = symbol_group("P m -3 m");
  std::vector<REFLECT_TYPE> a(500), b(500);
  int na = 0, nb = 0;
  // The two calls differ only in the order of the limits, and the lists must be identical element
  // by element.
  hkl_gen(cub, g221, true, 0.0f, 0.5f, na, a);
  hkl_gen(cub, g221, true, 0.5f, 0.0f, nb, b);
  ASSERT_EQ(na, nb);
  ASSERT_GT(na, 10);
  for (int i = 0; i < na; ++i) {
    const Vec3i& h = a[static_cast<std::size_t>(i)].H;
    EXPECT_EQ(h, b[static_cast<std::size_t>(i)].H);
    // The region of m-3m in the form of an inequality, so each orbit can appear once only.
    EXPECT_TRUE(h[0] >= h[1] && h[1] >= h[2] && h[2] >= 0);
    EXPECT_EQ(a[static_cast<std::size_t>(i)].Kind, 0);
  }
  EXPECT_EQ(a[0].H, N(1, 0, 0));
  EXPECT_EQ(a[0].Mult, 6);
  EXPECT_EQ(a[static_cast<std::size_t>(na)].H, N(0, 0, 0));  // reset beyond the count

  const SPACE_GROUP_TYPE g2 = symbol_group("P -1");
  hkl_gen(cub, g2, true, 0.0f, 0.3f, na, a);
  bool has100 = false;
  for (int i = 0; i < na; ++i) {
    // (1,0,0) and (-1,0,0) are a Friedel pair, so the unique list must hold the first and never
    // the second.
    EXPECT_NE(a[static_cast<std::size_t>(i)].H, N(-1, 0, 0));
    has100 = has100 || a[static_cast<std::size_t>(i)].H == N(1, 0, 0);
  }
  EXPECT_TRUE(has100);

  std::vector<REFLECT_TYPE> small(5);
  // A full array ends the generation: the count equals the capacity and nothing is written past
  // the end.
  hkl_gen(cub, g2, true, 0.0f, 0.3f, na, small);
  EXPECT_EQ(na, 5);
}

TEST(ReflectionGeneration, SingleCrystalBoxes) {
  const CRYSTAL_CELL_TYPE cell = make_cell(5, 6, 7);
  const SPACE_GROUP_TYPE p1 = symbol_group("P 1");
  const Index_Limits box{N(-1, -1, -1), N(1, 1, 1)};
  std::vector<REFLECT_TYPE> r(40);
  int n = 0;
  hkl_gen_sxtal_reflection(cell, p1, 0.0f, 10.0f, n, r, nullptr, &box);
  // 3 * 3 * 3 indices less the origin. The upper limit of 10 is far beyond every index of this
  // box, so it removes none.
  ASSERT_EQ(n, 26);
  EXPECT_EQ(r[0].H, N(-1, -1, -1));
  // The second element shows the default loop order: l runs fastest and h slowest.
  EXPECT_EQ(r[1].H, N(-1, -1, 0));
  EXPECT_EQ(r[25].H, N(1, 1, 1));
  for (int i = 0; i < n; ++i) EXPECT_EQ(r[static_cast<std::size_t>(i)].Mult, 1);
  // With this order h runs fastest, so the second element is (0,-1,-1).
  const Vec3i ord{1, 2, 3};
  hkl_gen_sxtal_reflection(cell, p1, 0.0f, 10.0f, n, r, &ord, &box);
  EXPECT_EQ(r[1].H, N(0, -1, -1));
  const Vec3i bad{1, 1, 3};  // not a permutation: the default order
  hkl_gen_sxtal_reflection(cell, p1, 0.0f, 10.0f, n, r, &bad, &box);
  EXPECT_EQ(r[1].H, N(-1, -1, 0));
  std::vector<REFLECT_TYPE> five(5);
  hkl_gen_sxtal_reflection(cell, p1, 0.0f, 10.0f, n, five, nullptr, &box);
  EXPECT_EQ(n, 5);
  // The lower h limit is above the upper one, so the box holds no index.
  const Index_Limits empty{N(1, 0, 0), N(0, 1, 1)};
  hkl_gen_sxtal_reflection(cell, p1, 0.0f, 10.0f, n, r, nullptr, &empty);
  EXPECT_EQ(n, 0);

  // The list variant: every non-absent reflection of the shell, fields zero.
  const SPACE_GROUP_TYPE c2m = symbol_group("C 1 2/m 1");
  REFLECTION_LIST_TYPE lst;
  hkl_gen_sxtal_list(cell, c2m, 0.1f, 0.3f, n, lst);
  ASSERT_EQ(lst.NRef, n);
  ASSERT_EQ(lst.Ref.size(), static_cast<std::size_t>(n));
  // An independent count by brute force. With the longest axis 7 and the limit 0.3 no index
  // exceeds 2 * 7 * 0.3 = 4.2, so a box of 6 is wide enough. C centring keeps even h+k; the
  // comparison with 0 also works for negative sums.
  int expect = 0;
  for (int h = -6; h <= 6; ++h)
    for (int k = -6; k <= 6; ++k)
      for (int l = -6; l <= 6; ++l) {
        const float s = hs(N(h, k, l), cell);
        if (s >= 0.1f && s <= 0.3f && (h + k) % 2 == 0) ++expect;
      }
  EXPECT_EQ(n, expect);
  for (const REFLECTION_TYPE& x : lst.Ref) {
    EXPECT_EQ((x.H[0] + x.H[1]) % 2, 0);
    EXPECT_EQ(x.Mult, hkl_mult(x.H, c2m));
    EXPECT_EQ(x.Fobs, 0.0f);
    EXPECT_EQ(x.Aux3, 0.0f);
  }
}

TEST(ReflectionGeneration, UniqueListsSortedBySinThetaOverLambda) {
  const CRYSTAL_CELL_TYPE cub = make_cell(4, 4, 4);
  const SPACE_GROUP_TYPE g221 = symbol_group("P m -3 m");
  std::vector<REFLECT_TYPE> r(20);
  int n = 0;
  bool complete = false;
  // With a = 4, (1,0,0) lies at 1/8 = 0.125 and (1,1,0) at 0.177, while (1,1,1) at 0.217 is beyond
  // the limit: two reflections remain.
  hkl_uni_reflect(cub, g221, true, 0.0f, 0.2f, "s", n, r, std::nullopt, &complete);
  ASSERT_EQ(n, 2);
  EXPECT_TRUE(complete);
  EXPECT_EQ(r[0].H, N(1, 0, 0));
  EXPECT_EQ(r[0].Mult, 6);
  EXPECT_FLOAT_EQ(r[0].Stl, 0.125f);
  EXPECT_EQ(r[1].H, N(1, 1, 0));
  EXPECT_EQ(r[1].Mult, 12);
  EXPECT_NEAR(r[1].Stl, 0.1768f, 1e-4);

  // Limits in d-spacing, either order; the three containers agree.
  const CRYSTAL_CELL_TYPE cell = make_cell(6.1f, 7.3f, 8.2f, 90, 101, 90);
  const SPACE_GROUP_TYPE p21c = symbol_group("P 1 21/c 1");
  std::vector<REFLECT_TYPE> s1(2000), s2(2000);
  std::vector<REFLECTION_TYPE> s3(2000);
  int n1 = 0, n2 = 0, n3 = 0;
  hkl_uni(cell, p21c, true, 0.25f, 0.5f, "s", n1, std::span<REFLECT_TYPE>(s1));
  // In mode "r" the limits are d-spacings, with sin(theta)/lambda = 1/(2d): 2.0 gives 0.25 and 1.0
  // gives 0.5, the same shell as the call before.
  hkl_uni(cell, p21c, true, 2.0f, 1.0f, "r", n2, std::span<REFLECT_TYPE>(s2));
  // The mode letter works in either case, and the limits may come in descending order.
  hkl_uni(cell, p21c, true, 0.5f, 0.25f, "S", n3, std::span<REFLECTION_TYPE>(s3));
  REFLECTION_LIST_TYPE lst;
  hkl_uni(cell, p21c, true, 0.25f, 0.5f, "s", 2000, lst);
  ASSERT_GT(n1, 100);
  ASSERT_EQ(n1, n2);
  ASSERT_EQ(n1, n3);
  ASSERT_EQ(lst.NRef, n1);
  for (int i = 0; i < n1; ++i) {
    const auto u = static_cast<std::size_t>(i);
    EXPECT_EQ(s1[u].H, s2[u].H);
    EXPECT_EQ(s1[u].H, s3[u].H);
    EXPECT_EQ(s1[u].H, lst.Ref[u].H);
    EXPECT_EQ(s1[u].Mult, lst.Ref[u].Mult);
    if (i > 0) {
      // Reflections of equal length are allowed to follow each other, so the order is not strict.
      EXPECT_LE(s1[u - 1].Stl, s1[u].Stl);
    }
    EXPECT_GE(s1[u].Stl, 0.25f);
    EXPECT_LE(s1[u].Stl, 0.5f);
  }

  // Loop order, h slowest.
  hkl_uni_reflect(cell, p21c, true, 0.0f, 0.3f, "s", n1, s1, true);
  for (int i = 1; i < n1; ++i) EXPECT_LE(s1[static_cast<std::size_t>(i - 1)].H[0], s1[static_cast<std::size_t>(i)].H[0]);

  // Capacity 0 and one qualifying reflection.
  std::span<REFLECT_TYPE> none;
  // Preset to true, so that the check below passes only if the routine itself clears the flag.
  complete = true;
  hkl_uni_reflect(cub, g221, true, 0.0f, 0.2f, "s", n, none, std::nullopt, &complete);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(complete);
  // Two reflections qualify (see the start of this test) but there is room for one, so the list is
  // filled and reported as incomplete.
  hkl_uni_refllist(cub, g221, true, 0.0f, 0.2f, "s", 1, lst, std::nullopt, &complete);
  EXPECT_EQ(lst.NRef, 1);
  EXPECT_FALSE(complete);

  // Group 2: (-1,0,0) is never listed, (1,0,0) is.
  const SPACE_GROUP_TYPE p_1 = symbol_group("P -1");
  hkl_uni_reflect(cub, p_1, true, 0.0f, 0.2f, "s", n, r);
  std::set<Vec3i> got;
  for (int i = 0; i < n; ++i) got.insert(r[static_cast<std::size_t>(i)].H);
  EXPECT_TRUE(got.count(N(1, 0, 0)));
  EXPECT_FALSE(got.count(N(-1, 0, 0)));

  // A limit that is not a number generates nothing instead of looping.
  complete = true;
  hkl_uni_reflect(cub, g221, true, 0.0f, 0.0f, "r", n, r, std::nullopt, &complete);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(complete);
  hkl_gen(cub, g221, true, 0.0f, std::nanf(""), n, r);
  EXPECT_EQ(n, 0);
}

TEST(ReflectionGeneration, MonoclinicAxisLetterOtherThanABC) {
  // The asymmetric unit takes such a setting as axis b; the loops must too.
  const CRYSTAL_CELL_TYPE cell = make_cell(6.1f, 7.3f, 8.2f, 90, 101, 90);
  SPACE_GROUP_TYPE g = symbol_group("P 1 21/c 1");
  std::vector<REFLECT_TYPE> a(3000), b(3000);
  int na = 0, nb = 0;
  hkl_uni_reflect(cell, g, true, 0.0f, 0.5f, "s", na, a);
  g.Setting_Choice = "x1";
  hkl_uni_reflect(cell, g, true, 0.0f, 0.5f, "s", nb, b);
  ASSERT_EQ(na, nb);
  for (int i = 0; i < na; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)].H, b[static_cast<std::size_t>(i)].H);
  // hkl_gen returns its list in loop order, not sorted by length, so only the counts are
  // comparable.
  hkl_gen(cell, g, true, 0.0f, 0.5f, nb, b);
  EXPECT_EQ(na, nb);
}

TEST(ReflectionGeneration, GroupsWithoutANumberUseTheRegionOfTheirLaueClass) {
  // The same group without its number: the Laue class picks the region and
  // the loops, and the list is the same (the -31m region has l < 0 too).
  for (const char* sym : {"P -3 1 m", "P 1 21/c 1", "P m m m", "P 4/m", "P -3", "P 6/m m m", "P m -3"}) {
    const SPACE_GROUP_TYPE g = symbol_group(sym);
    SPACE_GROUP_TYPE u = g;
    // Everything else in the copy, operators and Laue class included, stays equal, so a difference
    // between the lists can only come from the choice of region or loops.
    u.Number = 0;
    // The cell has to suit the axes of the group: gamma = 120 for trigonal and hexagonal groups, a
    // beta other than 90 for monoclinic ones. Both lists are made with the same cell.
    const CRYSTAL_CELL_TYPE cell =
        g.Crystal_System.tstr() == "Trigonal" || g.Crystal_System.tstr() == "Hexagonal"
            ? make_cell(6.1f, 6.1f, 8.2f, 90, 90, 120)
            : make_cell(6.1f, g.Crystal_System.tstr() == "Monoclinic" ? 7.3f : 6.1f, 8.2f, 90,
                        g.Crystal_System.tstr() == "Monoclinic" ? 101.0f : 90.0f, 90);
    std::vector<REFLECT_TYPE> a(3000), b(3000), c(3000);
    int na = 0, nb = 0, nc = 0;
    hkl_uni_reflect(cell, g, true, 0.0f, 0.45f, "s", na, a);
    hkl_uni_reflect(cell, u, true, 0.0f, 0.45f, "s", nb, b);
    ASSERT_EQ(na, nb) << sym;
    for (int i = 0; i < na; ++i) EXPECT_EQ(a[static_cast<std::size_t>(i)].H, b[static_cast<std::size_t>(i)].H) << sym;
    hkl_gen(cell, u, true, 0.0f, 0.45f, nc, c);
    EXPECT_EQ(nc, na) << sym;
  }
}

TEST(ReflectionGeneration, CompletenessOfUniqueListsAgainstCctbx) {
  const std::vector<CompletenessCase> cases = read_completeness();
  ASSERT_GE(cases.size(), 30u);
  // The division gives 0 for a stride below 3, and a step of 0 would never end the loop; the
  // maximum keeps it at 1 or more.
  for (std::size_t ci = 0; ci < cases.size(); ci += static_cast<std::size_t>(std::max(1, sweep_stride() / 3))) {
    const CompletenessCase& c = cases[ci];
    const SPACE_GROUP_TYPE g = hall_group(c.hall);
    ASSERT_GE(g.Number, 1) << c.hall;
    const CRYSTAL_CELL_TYPE cell = make_cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
    for (bool friedel : {true, false}) {
      const std::string what = c.hall + (friedel ? " (Friedel)" : " (no Friedel)");
      REFLECTION_LIST_TYPE lst;
      bool complete = false;
      hkl_uni_refllist(cell, g, friedel, 0.0f, c.smax, "s", 100000, lst, std::nullopt, &complete);
      // Confirms that the capacity of 100000 did not cut the list, without which the counts below
      // would mean nothing.
      EXPECT_TRUE(complete);
      EXPECT_EQ(lst.NRef, friedel ? c.n_friedel : c.n_anomalous) << what;
      std::vector<Vec3i> hl;
      int summult = 0;
      for (const REFLECTION_TYPE& r : lst.Ref) {
        hl.push_back(r.H);
        summult += r.Mult;
        EXPECT_FALSE(hkl_absent(r.H, g)) << what;
      }
      const int sphere = check_cover(hl, g, cell, c.smax, friedel, what);
      // Together with check_cover this closes the balance: every index of the sphere belongs to
      // one listed reflection and is counted once. For m-3m with a = 4 up to 0.2 the sum would be
      // 6 + 12 = 18.
      EXPECT_EQ(summult, sphere) << what;
      if (friedel) {
        // Ten spare elements let a list that is too long show up as a wrong count, which an exact
        // capacity would hide.
        std::vector<REFLECT_TYPE> gen(static_cast<std::size_t>(c.n_friedel) + 10);
        int ng = 0;
        hkl_gen(cell, g, true, 0.0f, c.smax, ng, gen);
        EXPECT_EQ(ng, c.n_friedel) << what;
      }
    }
  }
}
