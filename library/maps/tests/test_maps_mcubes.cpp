// Marching cubes: the case table against the cut edges of every
// configuration, the walk and its box, the two forms, the point limit, and
// the distinct vertices against scikit-image's Lorensen method.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "brtl_numeric.h"
#include "maps_test_util.h"

using namespace maps_test;

namespace {

// Builds small maps whose surface is known by hand, from corner bits or from a reference fixture,
// runs the marching cubes walk on them and compares the points it writes. mesh() fills the output
// tables with sentinels, -7 for counts and -99 for points, so an untouched entry can be told from
// a written one. cut_edges() derives the expected edges from corner bits alone, without
// Cube_Cases, and so serves as an independent check of both the table and the one-cube walks. The
// error flag is shared state, so tests that read it call init_err_maps() before the walk.
constexpr int Corner_Of_Edge[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                       {7, 6}, {4, 7}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};

// An edge is cut when the bits of its two corners differ, so a configuration and its complement
// give the same set. Edges are numbered from 1 as in Cube_Cases, hence e + 1. Configuration 1 sets
// only corner 0, and the pairs {0,1}, {0,3} and {0,4} give edges 1, 4 and 9.
std::set<int> cut_edges(int c) {
  std::set<int> s;
  for (int e = 0; e < 12; ++e)
    if (((c >> Corner_Of_Edge[e][0]) & 1) != ((c >> Corner_Of_Edge[e][1]) & 1)) s.insert(e + 1);
  return s;
}

// Output of one walk: npoints has one count per level, and points holds x, y, z as cell fractions
// with the group type in the fourth place.
struct Mesh {
  std::vector<int> npoints;
  std::vector<std::array<float, 4>> points;
  // The points of all levels lie one after another in a single table, so this sum is also the
  // index of the first entry the walk left alone.
  int total() const {
    int t = 0;
    for (int n : npoints) t += n;
    return t;
  }
};

// The grid is taken from the map's own dimensions and the level count from the list, so these
// cannot disagree here. A null limits or step leaves the walk its defaults. The capacity is passed
// on only as the size of the points table.
Mesh mesh(const Map_Array<float>& m, std::vector<float> levels, std::string_view mode,
          const std::array<float, 6>* limits = nullptr, const brtl::Vec3i* step = nullptr,
          std::size_t capacity = Max_Points) {
  Mesh r;
  r.npoints.assign(levels.size(), -7);
  r.points.assign(capacity, {-99.0f, -99.0f, -99.0f, -99.0f});
  Iso_Surface_Mesh(m, {m.na, m.nb, m.nc}, static_cast<int>(levels.size()), levels, mode, r.npoints, r.points, limits,
                   step);
  return r;
}

// A 4x4x4 map and a walk of one cube: with limits 0.5 on every axis and
// steps 3 the walk holds the single cube at (1,1,1) whose corners are the
// indices 1 and 4 of each axis; its corners get configuration c.
Map_Array<float> cube_map(int c) {
  Map_Array<float> m(4, 4, 4, 0.0f);
  constexpr int off[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Bit q of c belongs to corner q, and an offset of 1 becomes 3 grid steps. Configuration 4 sets
  // bit 2, corner (1,1,0), which is m(4,4,1).
  for (int q = 0; q < 8; ++q)
    if ((c >> q) & 1) m(1 + 3 * off[q][0], 1 + 3 * off[q][1], 1 + 3 * off[q][2]) = 1.0f;
  return m;
}

// Level 0.5 lies halfway between the corner values 0 and 1, so interpolated vertices fall on edge
// midpoints.
Mesh one_cube(int c, std::string_view mode) {
  static const std::array<float, 6> box{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  static const brtl::Vec3i step{3, 3, 3};
  return mesh(cube_map(c), {0.5f}, mode, &box, &step);
}

}  // namespace

TEST(MarchingCubesTable, EveryRowCutsExactlyTheEdgesOfItsConfiguration) {
  // Cube_Cases is read directly below, without a walk before it, so the table has to be set up
  // first.
  Set_Cube_Cases();
  int types[7] = {0, 0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 256; ++c) {
    const CUBE_CASE_TYPE& row = Cube_Cases[static_cast<std::size_t>(c)];
    const int s = Cube_Group_Points[static_cast<std::size_t>(row.Group_Type)];
    // A row stores its groups back to back: the first N_Groups times points-per-group entries are
    // edge numbers and the rest must be 0.
    const int n = row.N_Groups * s;
    ASSERT_LE(n, 12) << c;
    std::set<int> got;
    for (int q = 0; q < 12; ++q) {
      if (q < n) {
        ASSERT_GE(row.Edges[q], 1) << c;
        got.insert(row.Edges[q]);
      } else {
        EXPECT_EQ(row.Edges[q], 0) << c;
      }
    }
    // The set drops edges shared between groups, so only the choice of edges is compared, not how
    // often or in which order they appear.
    EXPECT_EQ(got, cut_edges(c)) << "row " << c;
    // Rows 1 to 127 use the mixed group types and are tallied by type, while rows from 128 up hold
    // plain triangles. Row 0 cuts nothing and is left out, so the six tallies below add up to 127.
    if (c < 128) {
      if (c > 0) ++types[row.Group_Type];
    } else {
      EXPECT_TRUE(row.Group_Type == 1 || (c == 255 && row.Group_Type == 0)) << c;
      EXPECT_LE(row.N_Groups, 4);
      // In the upper half the three edges of a triangle are stored in ascending order.
      for (int g = 0; g < row.N_Groups; ++g)
        EXPECT_TRUE(row.Edges[3 * g] < row.Edges[3 * g + 1] && row.Edges[3 * g + 1] < row.Edges[3 * g + 2]) << c;
    }
  }
  EXPECT_EQ(types[1], 45);
  EXPECT_EQ(types[2], 18);
  EXPECT_EQ(types[3], 45);
  EXPECT_EQ(types[4], 12);
  EXPECT_EQ(types[5], 4);
  EXPECT_EQ(types[6], 3);
  EXPECT_EQ(Cube_Cases[0].N_Groups, 0);
  EXPECT_EQ(Cube_Cases[255].N_Groups, 0);
  // Edge 12 joins corners 2 and 6, (1,1,0) and (1,1,1), so its midpoint is (1,1,0.5). A number
  // past 12 gives zeros.
  EXPECT_EQ(Cube_Edge_Midpoint(12), (std::array<float, 3>{1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(Cube_Edge_Midpoint(11), (std::array<float, 3>{0.0f, 1.0f, 0.5f}));
  EXPECT_EQ(Cube_Edge_Midpoint(13), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST(MarchingCubes, SingleCubeConfigurationsAndForms) {
  struct Case {
    int config;
    const char* mode;
    int points;
    float type;
  };
  // Triangles are chosen by a leading "TR" or "tr"; mixed case, a blank, a single letter or an
  // empty mode gives the grouped form. Configuration 3 shows the difference: one group of 4 points
  // against two triangles with 6. Rows from 128 up are triangles in both forms.
  const Case cases[] = {{1, "TT", 3, 1.0f},  {254, "TT", 3, 1.0f}, {254, "TR", 3, 1.0f}, {1, "tr", 3, 1.0f},
                        {3, "TT", 4, 2.0f},  {3, "tr", 6, 1.0f},   {3, "Tr", 4, 2.0f},   {3, "tR", 4, 2.0f},
                        {3, " ", 4, 2.0f},   {3, "T", 4, 2.0f},    {3, "", 4, 2.0f},     {3, "TRIANGLES", 6, 1.0f},
                        {23, "TR", 12, 1.0f}, {23, "TT", 12, 1.0f}, {27, "TT", 8, 5.0f},  {27, "TR", 12, 1.0f},
                        {31, "tt", 7, 6.0f},  {31, "tr", 9, 1.0f},  {7, "TT", 7, 3.0f},   {30, "TT", 10, 4.0f},
                        {0, "TR", 0, 0.0f},   {255, "TT", 0, 0.0f}};
  for (const Case& c : cases) {
    const Mesh r = one_cube(c.config, c.mode);
    ASSERT_EQ(r.total(), c.points) << c.config << " " << c.mode;
    std::set<std::tuple<float, float, float>> verts;
    for (int p = 0; p < r.total(); ++p) {
      const auto& q = r.points[static_cast<std::size_t>(p)];
      EXPECT_EQ(q[3], c.type) << c.config << " " << c.mode;
      verts.insert({q[0], q[1], q[2]});
    }
    // every vertex is the midpoint of a cut edge, every cut edge is used
    std::set<std::tuple<float, float, float>> want;
    if (c.points > 0)
      for (int e : cut_edges(c.config)) {
        const auto mp = Cube_Edge_Midpoint(e);
        // The cube spans 3 of 4 grid steps, so a unit-cube coordinate scales by 0.75: a midpoint
        // at 0.5 lands at 0.375. These products are exact in float, which allows the set
        // comparison without a tolerance.
        want.insert({mp[0] * 0.75f, mp[1] * 0.75f, mp[2] * 0.75f});
      }
    EXPECT_EQ(verts, want) << c.config << " " << c.mode;
    // The entry just after the last counted point still holds the sentinel.
    EXPECT_EQ(r.points[static_cast<std::size_t>(c.points)][0], -99.0f);
  }
  // corner 0 alone, steps 1: the triangle of edges 1, 4, 9 in grid order
  const Mesh r = one_cube(1, "TT");
  EXPECT_EQ(r.points[0], (std::array<float, 4>{0.375f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(r.points[1], (std::array<float, 4>{0.0f, 0.375f, 0.0f, 1.0f}));
  EXPECT_EQ(r.points[2], (std::array<float, 4>{0.0f, 0.0f, 0.375f, 1.0f}));
  // configuration 23: the four triangles 3 4 12, 4 5 8, 5 10 12, 4 5 12
  const Mesh h = one_cube(23, "TT");
  const auto mp = [](int e) {
    const auto v = Cube_Edge_Midpoint(e);
    return std::array<float, 4>{v[0] * 0.75f, v[1] * 0.75f, v[2] * 0.75f, 1.0f};
  };
  // 23 sets corners 0, 1, 2 and 4, which cuts the six edges 3, 4, 5, 8, 10 and 12. Twelve points
  // are written because triangles repeat shared edges, and here their order is checked as well.
  const int edges23[12] = {3, 4, 12, 4, 5, 8, 5, 10, 12, 4, 5, 12};
  for (int p = 0; p < 12; ++p) EXPECT_EQ(h.points[static_cast<std::size_t>(p)], mp(edges23[p])) << p;
}

TEST(MarchingCubes, EqualValueIsInsideAndNaNOutside) {
  Map_Array<float> m = cube_map(0);
  m(1, 1, 1) = 0.5f;  // equal to the level: inside
  static const std::array<float, 6> box{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
  static const brtl::Vec3i step{3, 3, 3};
  EXPECT_EQ(mesh(m, {0.5f}, "TT", &box, &step).total(), 3);
  // The other seven corners are 0, so a NaN counted as inside would again give the 3 points of the
  // case above.
  m(1, 1, 1) = std::nanf("");
  EXPECT_EQ(mesh(m, {0.5f}, "TT", &box, &step).total(), 0);
  // all corners NaN: configuration 0, nothing written
  for (float& v : m.v) v = std::nanf("");
  EXPECT_EQ(mesh(m, {0.5f}, "TR", &box, &step).total(), 0);
}

TEST(MarchingCubes, WalkCoversTheBoxAndWrapsPeriodically) {
  // random 0/1 map, 10^3: cubes from -1 to 11 on every axis
  unsigned s = 12345;
  // The unsigned product wraps by definition, so the sequence is the same on each platform with
  // 32-bit unsigned. Bit 16 is used because the low bits of such a generator repeat after short
  // periods.
  auto rnd = [&]() { s = s * 1103515245u + 12345u; return (s >> 16) & 1u; };
  Map_Array<float> m = make_map(10, 10, 10, [&](int, int, int) { return static_cast<float>(rnd()); });
  const Mesh r = mesh(m, {0.5f}, "TT");
  ASSERT_GT(r.total(), 0);
  // The start values lie outside the expected range, so the first point replaces them.
  float lo[3] = {9, 9, 9}, hi[3] = {-9, -9, -9};
  for (int p = 0; p < r.total(); ++p)
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], r.points[static_cast<std::size_t>(p)][c]);
      hi[c] = std::max(hi[c], r.points[static_cast<std::size_t>(p)][c]);
    }
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(lo[c], -0.2f, 1e-6f);  // the cube at -1 starts at -0.2
    EXPECT_NEAR(hi[c], 1.1f, 1e-6f);   // the cube at 11 reaches 1.1
  }
  // the same box given with the limits reversed
  const std::array<float, 6> a{0.5f, 0.25f, 0.1f, 0.9f, 0.0f, 0.3f}, b{0.25f, 0.5f, 0.9f, 0.1f, 0.3f, 0.0f};
  const Mesh ra = mesh(m, {0.5f}, "TR", &a), rb = mesh(m, {0.5f}, "TR", &b);
  ASSERT_EQ(ra.total(), rb.total());
  EXPECT_TRUE(std::equal(ra.points.begin(), ra.points.begin() + ra.total(), rb.points.begin()));
  // two levels: level 1 first, then level 2, the sum written
  const Mesh two = mesh(m, {0.5f, 2.0f}, "TT");
  EXPECT_EQ(two.npoints[0], r.total());
  EXPECT_EQ(two.npoints[1], 0);
  // NLevels < 1: NPoints untouched
  std::vector<int> np{-7};
  std::vector<std::array<float, 4>> pts(4);
  Iso_Surface_Mesh(m, {10, 10, 10}, 0, {}, "TT", np, pts);
  EXPECT_EQ(np[0], -7);
}

TEST(MarchingCubes, CubeAtTheCellFaceReadsBothEdgePlanes) {
  // planes nx and 1 along a: a wall at i = 1 only; cubes at i = 0 and i = 1
  // (reading planes n,1 and 1,2) both cut it
  Map_Array<float> m = make_map(6, 6, 6, [](int i, int, int) { return i == 1 ? 1.0f : 0.0f; });
  const Mesh r = mesh(m, {0.5f}, "TT");
  // The map varies only along a, so vertices sit only on edges along a and each wall gives a
  // single x. The set also sorts them, matching the ascending order of want.
  std::set<float> xs;
  for (int p = 0; p < r.total(); ++p) xs.insert(r.points[static_cast<std::size_t>(p)][0]);
  // walls at x = -1/12 (cube i = 0), 1/12 (i = 1), 11/12 (i = 6), 13/12 (i = 7)
  std::set<float> want{-0.5f / 6.0f, 0.5f / 6.0f, 5.0f / 6.0f + 0.5f / 6.0f, 1.0f + 0.5f / 6.0f};
  // This has to stop the test on a mismatch, since the loop below advances it once per x and would
  // otherwise run past the end of want.
  ASSERT_EQ(xs.size(), want.size());
  auto it = want.begin();
  for (float x : xs) EXPECT_NEAR(x, *it++, 1e-6f);
}

TEST(MarchingCubes, PointLimitIsReportedAndNeverOverrun) {
  // the groups of an unlimited walk, then the same walk into smaller tables:
  // the groups that fit are kept in order, the others left out
  unsigned s = 777;
  auto rnd = [&]() { s = s * 1103515245u + 12345u; return ((s >> 16) % 3u) == 0 ? 1.0f : 0.0f; };
  Map_Array<float> m = make_map(7, 6, 5, [&](int, int, int) { return rnd(); });
  const Mesh full = mesh(m, {0.5f}, "TT");
  ASSERT_LT(full.total(), 20000);
  std::vector<int> sizes;
  // The type in the fourth place of a group's first point gives the group's length, and p jumps by
  // that length to the next group.
  for (int p = 0; p < full.total();) {
    const int t = static_cast<int>(full.points[static_cast<std::size_t>(p)][3]);
    sizes.push_back(Cube_Group_Points[static_cast<std::size_t>(t)]);
    p += sizes.back();
  }
  for (int cap : {5, 6, 50, 101, 333, 1000}) {
    init_err_maps();
    const Mesh r = mesh(m, {0.5f}, "TT", nullptr, nullptr, static_cast<std::size_t>(cap));
    std::vector<std::array<float, 4>> want;
    int ntr = 0, last_missing = 0, q = 0;
    for (int sz : sizes) {
      // Groups are kept whole, and a smaller one may still fit after a larger one was left out.
      // With 5 places and 2 used, a group of 4 is skipped but a following group of 3 fills the
      // table.
      if (ntr + sz <= cap) {
        for (int t = 0; t < sz; ++t) want.push_back(full.points[static_cast<std::size_t>(q + t)]);
        ntr += sz;
      } else {
        // Overwritten each time, because the message is expected to name the last group left out,
        // not the first.
        last_missing = sz;
      }
      // q moves on for skipped groups too; otherwise later groups would be copied from the wrong
      // place in full.
      q += sz;
    }
    ASSERT_EQ(r.total(), ntr) << cap;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), r.points.begin())) << cap;
    EXPECT_TRUE(err_maps);
    EXPECT_EQ(err_maps_mess.tstr(), "The number of points (ntr+" + std::to_string(last_missing) +
                                        ") is higher than Max_Points: " + std::to_string(cap) + "!");
  }
}

TEST(MarchingCubes, FullTableStopsAtMaxPoints) {
  unsigned s = 99;
  auto rnd = [&]() { s = s * 1103515245u + 12345u; return static_cast<float>((s >> 16) & 1u); };
  Map_Array<float> m = make_map(48, 48, 48, [&](int, int, int) { return rnd(); });
  init_err_maps();
  Mesh r;
  r.npoints.assign(2, 0);
  // The 16 extra entries show that the limit is Max_Points even when the table passed in is
  // longer.
  r.points.assign(Max_Points + 16, {-99.0f, -99.0f, -99.0f, -99.0f});
  const std::vector<float> lv{0.5f, 0.25f};
  Iso_Surface_Mesh(m, {48, 48, 48}, 2, lv, "TR", r.npoints, r.points);
  EXPECT_TRUE(err_maps);
  EXPECT_EQ(err_maps_mess.tstr(), "The number of points (ntr+3) is higher than Max_Points: 500000!");
  // triangles fill the table to the last multiple of 3
  EXPECT_EQ(r.total(), Max_Points - Max_Points % 3);
  EXPECT_EQ(r.npoints[0] + r.npoints[1], r.total());
  for (std::size_t p = Max_Points; p < r.points.size(); ++p) EXPECT_EQ(r.points[p][0], -99.0f);
}

TEST(MarchingCubes, RefusesBadGridStepsAndShortTables) {
  Map_Array<float> m(4, 4, 4, 1.0f);
  std::vector<int> np(1, -7);
  std::vector<std::array<float, 4>> pts(10);
  const std::vector<float> lv{0.5f};
  const brtl::Vec3i zero_step{1, 0, 1};
  struct Case {
    brtl::Vec3i grid;
    const brtl::Vec3i* step;
  };
  // In turn: a zero grid dimension, a grid with more c planes than the map's 4, and a zero step
  // along b. The count must keep its sentinel in each case.
  for (const Case& c : {Case{{0, 4, 4}, nullptr}, Case{{4, 4, 5}, nullptr}, Case{{4, 4, 4}, &zero_step}}) {
    init_err_maps();
    Iso_Surface_Mesh(m, c.grid, 1, lv, "TT", np, pts, nullptr, c.step);
    EXPECT_TRUE(err_maps);
    EXPECT_EQ(np[0], -7);
  }
  init_err_maps();
  // Two levels need two counts, but np has room for one.
  Iso_Surface_Mesh(m, {4, 4, 4}, 2, std::vector<float>{0.5f, 0.6f}, "TT", np, pts);
  EXPECT_TRUE(err_maps);
}

TEST(MarchingCubes, DistinctVerticesMatchLorensen) {
  const auto lines = fixture_lines("mcubes_cases.txt");
  // A single cursor runs through the whole fixture: the case count, then per case a header, one
  // line of 0/1 characters in the order of m.v, and nv vertex lines.
  std::size_t at = 0;
  const int ncase = std::stoi(lines[at++]);
  for (int c = 0; c < ncase; ++c) {
    std::istringstream h(lines[at++]);
    int nx, ny, nz, nv;
    h >> nx >> ny >> nz >> nv;
    const std::string& bits = lines[at++];
    Map_Array<float> m(nx, ny, nz);
    for (std::size_t q = 0; q < m.v.size(); ++q) m.v[q] = bits[q] == '1' ? 1.0f : 0.0f;
    std::set<std::array<int, 3>> want;
    for (int v = 0; v < nv; ++v) {
      std::istringstream l(lines[at++]);
      std::array<int, 3> p;
      l >> p[0] >> p[1] >> p[2];
      want.insert(p);
    }
    // Both modes are held to one reference set, since they group the same vertices differently.
    for (const char* mode : {"TT", "TR"}) {
      const Mesh r = mesh(m, {0.5f}, mode);
      std::set<std::array<int, 3>> got;
      const int n[3] = {nx, ny, nz};
      // the cell itself: the cubes beyond it repeat periodic images
      for (int p = 0; p < r.total(); ++p) {
        std::array<int, 3> g;
        bool inside = true;
        for (int a = 0; a < 3; ++a) {
          // Vertices are compared as whole half-steps: node i sits at 2(i - 1) and a midpoint at
          // an odd number. With n = 10, x = 0.05 gives 1, halfway between the first two nodes.
          g[a] = brtl::nint(r.points[static_cast<std::size_t>(p)][a] * 2.0f * static_cast<float>(n[a]));
          // The last node of the cell is at 2(n - 1); anything beyond lies between it and the
          // periodic image of the first.
          if (g[a] < 0 || g[a] > 2 * (n[a] - 1)) inside = false;
        }
        if (inside) got.insert(g);
      }
      EXPECT_EQ(got, want) << "case " << c << " " << mode;
    }
  }
}
