// Index arithmetic and symmetry tests: the published edge cases, and the
// absences and multiplicities of every tabulated setting against cctbx.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>

#include "refl_test_util.h"

using namespace refl_test;

namespace {

Vec3i N(int h, int k, int l) { return {h, k, l}; }

// The group has no inversion, so asking for Friedel's law changes its multiplicities and
// equivalences.
SPACE_GROUP_TYPE twofold_b() { return hall_group("P 2y"); }

// The absent indices of the box |h|,|k|,|l| <= 6 of each settings row.
struct AbsenceFixture {
  std::vector<std::vector<bool>> patterns;
  std::vector<int> row_pattern;
  std::vector<std::string> row_hall;
};

AbsenceFixture read_absences() {
  AbsenceFixture f;
  const std::vector<std::string> lines = fixture_lines("absences.txt");
  std::size_t i = 0;
  int np = 0;
  {
    std::istringstream s(lines[i++]);
    std::string w;
    s >> w >> np;
  }
  for (int p = 0; p < np; ++p) {
    std::istringstream s(lines[i++]);
    int id = 0, count = 0;
    std::string hex;
    s >> id >> count >> hex;
    // One bit for each index of the box, 13 values from -6 to 6 along each axis, with h slowest
    // and l fastest.
    std::vector<bool> bits(13 * 13 * 13);
    for (std::size_t b = 0; b < bits.size(); ++b) {
      // The string is one large hexadecimal number, so bit 0 is in its last digit. Bit 5, for
      // example, is in the last digit but one (5 / 4 = 1), at the place of value 2 (5 % 4 = 1).
      // Letters must be lower case.
      const char c = hex[hex.size() - 1 - b / 4];
      const int v = c <= '9' ? c - '0' : c - 'a' + 10;
      bits[b] = (v >> (b % 4)) & 1;
    }
    // The count stored beside the string guards the decoding.
    EXPECT_EQ(static_cast<int>(std::count(bits.begin(), bits.end(), true)), count);
    f.patterns.push_back(bits);
  }
  for (; i < lines.size(); ++i) {
    std::istringstream s(lines[i]);
    std::string w, hall;
    int row = 0, num = 0, id = 0;
    s >> w >> row >> num >> id;
    // A Hall symbol contains blanks, so the whole rest of the line is taken and then trimmed.
    std::getline(s, hall);
    f.row_pattern.push_back(id);
    f.row_hall.push_back(std::string(brtl::trim(hall)));
  }
  return f;
}

}  // namespace

TEST(HklIndex, EqualityProductsAndPhases) {
  EXPECT_TRUE(hkl_equal(N(1, 2, 3), N(1, 2, 3)));
  EXPECT_FALSE(hkl_equal(N(1, 2, 3), N(1, 2, -3)));
  // The real overload compares with a tolerance: differences up to 0.0002 pass and 0.0003 does
  // not.
  EXPECT_TRUE(hkl_equal(Vec3f{1, 0.5f, 0}, Vec3f{1.00015f, 0.4999f, 0.0002f}));
  EXPECT_FALSE(hkl_equal(Vec3f{1, 0.5f, 0}, Vec3f{1, 0.5f, 0.0003f}));

  SYM_OPER_TYPE op;
  op.Rot = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};  // threefold, hexagonal axes
  // The first component is 1*0 + 2*1 = 2 and the second 1*(-1) + 2*(-1) = -3. The matrix times a
  // column vector would give a different index.
  EXPECT_EQ(hr(N(1, 2, 3), op), N(2, -3, 3));     // row vector times the matrix
  const Vec3f hf = hr(Vec3f{1, 2, 3}, op);
  EXPECT_FLOAT_EQ(hf[1], -3.0f);

  SYM_OPER_TYPE t;
  t.Rot = BRTL_Crystallographic_Symmetry::identity_rot;
  t.Tr = {0.5f, 0, 0};
  Vec3i k{};
  float ph = 0;
  // The product of index and translation is 0.5, half a turn, so the phase goes from 10 to 190
  // degrees.
  hkl_rp(N(1, 0, 0), 10.0f, t, k, ph);
  EXPECT_EQ(k, N(1, 0, 0));
  EXPECT_FLOAT_EQ(ph, 190.0f);
  Vec3f kf{};
  // Here the product is 1, a whole turn, and the phase must come back as 350 and not as a value
  // outside one turn.
  hkl_rp(Vec3f{2, 0, 0}, 350.0f, t, kf, ph);
  EXPECT_NEAR(ph, 350.0f, 1e-3);
}

TEST(HklIndex, SinThetaOverLambdaAndDirection) {
  const CRYSTAL_CELL_TYPE cub = make_cell(4, 4, 4);
  EXPECT_EQ(hs(N(0, 0, 0), cub), 0.0f);
  EXPECT_FLOAT_EQ(hs(N(1, 0, 0), cub), 0.125f);
  EXPECT_FLOAT_EQ(hs(Vec3f{1, 1, 0}, cub), 0.125f * std::sqrt(2.0f));
  const CRYSTAL_CELL_TYPE hex = make_cell(5, 5, 7, 90, 90, 120);
  // d(100) of a hexagonal cell is a sin(60).
  EXPECT_NEAR(hs(N(1, 0, 0), hex), 1.0 / (2 * 5 * std::sin(M_PI / 3)), 1e-6);
  // The length of the index drops out: (0,0,2) gives the unit vector along z, and (1,0,0) lies at
  // right angles to it.
  const Vec3f u = unit_cart_hkl(N(0, 0, 2), hex);
  EXPECT_NEAR(u[2], 1.0f, 1e-6);
  const Vec3f v = unit_cart_hkl(N(1, 0, 0), hex);
  EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-6);
  EXPECT_NEAR(v[2], 0.0f, 1e-6);
}

TEST(HklIndex, AbsencesOfPublishedCases) {
  const SPACE_GROUP_TYPE c2m = hall_group("-C 2y");
  EXPECT_TRUE(hkl_absent(N(1, 0, 0), c2m));
  EXPECT_FALSE(hkl_absent(N(1, 1, 0), c2m));
  // A real index within 2E-4 of being fixed by the twofold axis of P 21
  // (b axis): its screw translation decides.
  const SPACE_GROUP_TYPE p21 = hall_group("P 2yb");
  EXPECT_TRUE(hkl_absent(Vec3f{0, 1, 0.0001f}, p21));
  // The twofold axis turns l = 0.001 into -0.001, a difference of 0.002. The index is then not
  // fixed by the axis, so the screw translation cannot extinguish it.
  EXPECT_FALSE(hkl_absent(Vec3f{0, 1, 0.001f}, p21));
  EXPECT_FALSE(hkl_absent(Vec3f{0, 2, 0}, p21));
  // Without operators there is nothing that could extinguish a reflection.
  SPACE_GROUP_TYPE empty;
  EXPECT_FALSE(hkl_absent(N(1, 0, 0), empty));

  const std::vector<Vec3f> p{{0, 0, 0}};
  EXPECT_FALSE(hkl_lat_absent(N(1, 0, 0), p, 1));
  const std::vector<Vec3f> i{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  // The product with the body centring is 1/2 for (1,0,0) and a whole number for (1,1,0).
  EXPECT_TRUE(hkl_lat_absent(N(1, 0, 0), i, 2));
  EXPECT_FALSE(hkl_lat_absent(N(1, 1, 0), i, 2));
}

TEST(HklIndex, AbsencesOfEveryTabulatedSetting) {
  const AbsenceFixture f = read_absences();
  const std::vector<std::string> halls = table_halls();
  ASSERT_EQ(f.row_hall.size(), 612u);
  // Patterns are looked up by row below, so the fixture and the table must list the same symbols
  // in the same order.
  ASSERT_EQ(halls, f.row_hall);
  for (std::size_t r = 0; r < halls.size(); r += static_cast<std::size_t>(sweep_stride())) {
    const SPACE_GROUP_TYPE g = hall_group(halls[r]);
    const std::vector<bool>& bits = f.patterns[static_cast<std::size_t>(f.row_pattern[r])];
    int wrong = 0;
    std::size_t b = 0;
    for (int h = -6; h <= 6; ++h)
      for (int k = -6; k <= 6; ++k)
        for (int l = -6; l <= 6; ++l, ++b) {
          const bool ours = hkl_absent(N(h, k, l), g);
          if (ours != bits[b] && wrong++ < 3)
            ADD_FAILURE() << "row " << r + 1 << " " << halls[r] << ": " << h << "," << k << "," << l
                          << (ours ? " absent" : " present") << " here";
          // The real member agrees with the integer one on integer indices.
          if ((h + k + l) % 5 == 0) {
            EXPECT_EQ(hkl_absent(Vec3f{float(h), float(k), float(l)}, g), ours);
          }
        }
  }
}

TEST(HklIndex, MultiplicitiesOfEveryTabulatedSetting) {
  const std::vector<std::string> lines = fixture_lines("multiplicities.txt");
  std::vector<Vec3i> idx;
  {
    // The first line names the indices, each written h,k,l, that the columns of all later lines
    // refer to.
    std::istringstream s(lines[0]);
    std::string w;
    s >> w;
    for (std::string t; s >> t;) {
      Vec3i v{};
      std::sscanf(t.c_str(), "%d,%d,%d", &v[0], &v[1], &v[2]);
      idx.push_back(v);
    }
  }
  const std::vector<std::string> halls = table_halls();
  // The header line and 612 settings, which is why the row for setting r is lines[r + 1].
  ASSERT_EQ(lines.size(), 613u);
  for (std::size_t r = 0; r < halls.size(); r += static_cast<std::size_t>(sweep_stride())) {
    const SPACE_GROUP_TYPE g = hall_group(halls[r]);
    std::istringstream s(lines[r + 1]);
    std::string w;
    int row = 0, num = 0;
    s >> w >> row >> num;
    ASSERT_EQ(row, static_cast<int>(r) + 1);
    for (const Vec3i& h : idx) {
      std::string pair;
      s >> pair;
      int mf = 0, ma = 0;
      // Each column is a pair: the multiplicity with Friedel's law, then the one without it.
      std::sscanf(pair.c_str(), "%d/%d", &mf, &ma);
      const std::string where = halls[r] + " " + std::to_string(h[0]) + "," + std::to_string(h[1]) + "," +
                                std::to_string(h[2]);
      EXPECT_EQ(hkl_mult(h, g, true), mf) << where;
      EXPECT_EQ(hkl_mult(h, g, false), ma) << where;
      const Vec3f hf{float(h[0]), float(h[1]), float(h[2])};
      EXPECT_EQ(hkl_mult(hf, g, true), mf) << where;
      EXPECT_EQ(hkl_mult(hf, g, false), ma) << where;
      // The list routine gives as many distinct equivalents, each one equivalent.
      for (bool fr : {true, false}) {
        int mul = 0;
        std::vector<Vec3i> list;
        hkl_equiv_list(h, g, fr, mul, list);
        ASSERT_EQ(mul, fr ? mf : ma) << where;
        // Distinctness is checked on the first mul elements only, since the routine may return a
        // longer list.
        std::set<Vec3i> distinct(list.begin(), list.begin() + mul);
        EXPECT_EQ(static_cast<int>(distinct.size()), mul) << where;
        for (int j = 0; j < mul; ++j) EXPECT_TRUE(hkl_equiv(h, list[static_cast<std::size_t>(j)], g, fr)) << where;
      }
    }
  }
}

TEST(HklIndex, MultiplicityWithoutFriedelCountsTheWholeOrbit) {
  const SPACE_GROUP_TYPE p1 = hall_group("P 1");
  EXPECT_EQ(hkl_mult(N(1, 2, 3), p1), 1);
  EXPECT_EQ(hkl_mult(N(1, 2, 3), p1, true), 2);
  // (1,0,1) and (-1,0,-1) are distinct members of the orbit under a twofold
  // axis along b.
  const SPACE_GROUP_TYPE p2 = twofold_b();
  ASSERT_EQ(p2.Centred, 1);
  // The twofold axis takes (1,0,1) to (-1,0,-1), which is also its Friedel mate, so the law adds
  // nothing and all three calls give 2. For (1,1,1) the image (-1,1,-1) is not the mate, and the
  // law doubles 2 to 4.
  EXPECT_EQ(hkl_mult(N(1, 0, 1), p2), 2);
  EXPECT_EQ(hkl_mult(N(1, 0, 1), p2, false), 2);
  EXPECT_EQ(hkl_mult(N(1, 0, 1), p2, true), 2);
  EXPECT_EQ(hkl_mult(N(1, 1, 1), p2, false), 2);
  EXPECT_EQ(hkl_mult(N(1, 1, 1), p2, true), 4);
  EXPECT_EQ(hkl_mult(Vec3f{1, 0, 1}, p2, false), 2);
  int mul = 0;
  std::vector<Vec3i> list;
  hkl_equiv_list(N(1, 0, 1), p2, false, mul, list);
  EXPECT_EQ(mul, 2);
  EXPECT_EQ(list[0], N(1, 0, 1));
  EXPECT_EQ(list[1], N(-1, 0, -1));
  // In P 2/m the reduced set already maps (1,0,1) onto (-1,0,-1): the list
  // doubled by the inversion must not repeat it.
  const SPACE_GROUP_TYPE p2m = hall_group("-P 2y");
  ASSERT_EQ(p2m.Centred, 2);
  hkl_equiv_list(N(1, 0, 1), p2m, false, mul, list);
  EXPECT_EQ(mul, 2);
  // The vector keeps room for two reduced operators and their inverses; only mul elements are
  // filled and the rest stay (0,0,0).
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list[1], N(-1, 0, -1));
  EXPECT_EQ(list[2], N(0, 0, 0));
}

TEST(HklIndex, Equivalence) {
  const SPACE_GROUP_TYPE p2 = twofold_b();
  EXPECT_TRUE(hkl_equiv(N(1, 2, 3), N(-1, 2, -3), p2));
  // Only an inversion links these two, and this group has none; the next call supplies it through
  // Friedel's law.
  EXPECT_FALSE(hkl_equiv(N(1, 2, 3), N(-1, -2, -3), p2));
  EXPECT_TRUE(hkl_equiv(N(1, 2, 3), N(-1, -2, -3), p2, true));
  // (1,-2,3) is the Friedel mate of the image (-1,2,-3), and the deviation of 0.0001 is within the
  // tolerance.
  EXPECT_TRUE(hkl_equiv(Vec3f{1, 2, 3}, Vec3f{1.0001f, -2, 3}, p2, true));
  SPACE_GROUP_TYPE empty;
  // Even an index and itself are not equivalent here: the identity has to come from the operator
  // list, which is empty.
  EXPECT_FALSE(hkl_equiv(N(1, 0, 0), N(1, 0, 0), empty));
}

// Indices of any int value, as a damaged file may give them, keep the index
// arithmetic defined (the readers refuse them; the routines must not reach
// undefined behaviour first): an image or negation that does not fit wraps.
TEST(HklIndex, ExtremeIndicesKeepTheArithmeticDefined) {
  // The groups cover a plain inversion, a twofold axis, hexagonal axes, whose rotations add two
  // indices, and the cubic permutations.
  const SPACE_GROUP_TYPE groups[] = {hall_group("-P 1"), hall_group("-P 2ybc"), hall_group("-R 3 2\""),
                                     hall_group("-P 4 2 3")};
  const Vec3i extremes[] = {N(INT_MIN, 0, 0), N(0, INT_MIN, 1), N(INT_MAX, INT_MAX, INT_MIN), N(-1, 0, INT_MIN),
                            N(1 << 20, -(1 << 20), 1 << 20)};
  for (const auto& g : groups) {
    for (const Vec3i& h : extremes) {
      // The results are thrown away, because making the calls is the test: signed overflow is
      // undefined in C++, and a sanitizer build would report it here.
      for (const auto& op : g.SymOp) (void)hr_i(h, op);
      (void)hkl_multi(h, g, false);
      (void)hkl_multi(h, g, true);
      (void)get_hequiv_asu(h, g);
    }
  }
  SYM_OPER_TYPE minus{};
  for (int i = 0; i < 3; ++i) minus.Rot[i][i] = -1;
  // The negative of INT_MIN does not fit in an int and wraps to INT_MIN again, while -INT_MAX fits
  // and is exact.
  EXPECT_EQ(hr_i(N(INT_MIN, 5, INT_MAX), minus), N(INT_MIN, -5, -INT_MAX));
  // Within the readers' bound the results are exact.
  EXPECT_EQ(hr_i(N(1 << 20, -(1 << 20), 3), minus), N(-(1 << 20), 1 << 20, -3));
  EXPECT_EQ(get_hequiv_asu(N(-(1 << 20), 0, 0), hall_group("-P 1")), N(1 << 20, 0, 0));
}
