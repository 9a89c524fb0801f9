// Multiplicities, orbits, sub-orbits and stabilisers of positions.
#include <algorithm>
#include <gtest/gtest.h>

#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_General_core.h"

using namespace BRTL_Crystallographic_Symmetry;

namespace {
// Goes through the route that Set_SpaceGroup picks without a mode. EXPECT does not end the test,
// so after a failed build the caller goes on with whatever record came back.
SPACE_GROUP_TYPE group(const char* s) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(s, g);
  EXPECT_FALSE(err_symm) << s;
  return g;
}
}  // namespace

TEST(Multiplicity, SitesOfSeveralGroups) {
  struct Case {
    const char* group;
    Vec3f x;
    int mult;
  };
  const Case cases[] = {
      {"P 1", {0.1f, 0.2f, 0.3f}, 1},        {"P -1", {0, 0, 0}, 1},
      {"P -1", {0.1f, 0.2f, 0.3f}, 2},       {"P n m a", {0.1f, 0.25f, 0.3f}, 4},
      {"P n m a", {0.1f, 0.2f, 0.3f}, 8},    {"F m -3 m", {0, 0, 0}, 4},
      {"F m -3 m", {0.25f, 0.25f, 0.25f}, 8}, {"C 1 2/m 1", {0, 0.3f, 0}, 4},
      {"P 63/m m c", {1.0f / 3, 2.0f / 3, 0.25f}, 2},
  };
  // Read once before the loop, so each pass compares with the tolerance in force before the first
  // call and a change left behind by any earlier case shows too.
  const float eps = BRTL_Math_General::epss_val();
  for (const auto& c : cases) {
    const auto g = group(c.group);
    EXPECT_EQ(get_multip_pos_crys(c.x, g), c.mult) << c.group;
    // The site occupancy is the multiplicity of the site over that of the group: for x,1/4,z in P
    // n m a it is 4 / 8 = 0.5.
    EXPECT_FLOAT_EQ(get_occ_site(c.x, g), static_cast<float>(c.mult) / static_cast<float>(g.Multiplicity)) << c.group;
    EXPECT_EQ(BRTL_Math_General::epss_val(), eps);  // tolerance restored
  }
}

TEST(Orbit, CentringEquivalenceAndOrder) {
  const auto g = group("C 1 2/m 1");
  // Sized for a general position, which has the longest orbit: 8 points in C 1 2/m 1.
  std::vector<Vec3f> orb(static_cast<std::size_t>(g.Multiplicity));
  std::vector<int> ptr(orb.size());
  int n = 0;
  const Vec3f x{1.2f, 0.1f, 0.3f};
  get_orbit(x, g, n, orb, ptr);
  EXPECT_EQ(n, 8);
  // The first point is the input as given, so its x stays 1.2; for that reason the range check
  // below starts at the second point.
  EXPECT_EQ(orb[0], x);  // unreduced
  EXPECT_EQ(ptr[0], 1);
  for (int j = 1; j < n; ++j)
    for (float c : orb[static_cast<std::size_t>(j)]) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LT(c, 1.0f);
    }
  // The C centring doubles the orbit. Without the centring copies 8 / 2 = 4 points remain, and
  // their pointers stay among the first four operators, those listed before the copies.
  get_orbit(x, g, n, orb, ptr, false);  // presence counts, not the value
  EXPECT_EQ(n, 4);
  for (int j = 1; j < n; ++j) EXPECT_LE(ptr[static_cast<std::size_t>(j)], 4);
  // The last argument moves the range to [-0.5, 0.5), and here the first point is reduced as well:
  // 0.7 becomes -0.3 and 0.9 becomes -0.1. The loop can therefore start at 0.
  get_orbit(Vec3f{0.1f, 0.7f, 0.9f}, g, n, orb, std::nullopt, true, true);
  for (int j = 0; j < n; ++j)
    for (float c : orb[static_cast<std::size_t>(j)]) {
      EXPECT_GE(c, -0.5f);
      EXPECT_LT(c, 0.5f);
    }
  // A short output list is never overrun.
  std::vector<Vec3f> small(3);
  get_orbit(x, g, n, small);
  EXPECT_EQ(n, 3);
}

TEST(Orbit, SubOrbitsOfASubgroup) {
  const auto g = group("P 1 2/m 1");
  std::vector<Vec3f> orb(4);
  std::vector<int> ind(4);
  int n = 0;
  // Subgroup {1, 2}: the orbit of a general position splits in two.
  const std::vector<int> sub{1, 2, 0, 4};
  // The 0 ends the subgroup's list, so the 4 behind it must not count. The four points then carry
  // the number of their sub-orbit in ind, two in each.
  get_suborbits(Vec3f{0.1f, 0.2f, 0.3f}, g, sub, n, orb, ind);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(ind, (std::vector<int>{1, 1, 2, 2}));
}

TEST(Stabilizer, InversionCentres) {
  const auto g = group("P -1");
  std::vector<int> ptr(8);
  std::vector<Vec3f> atr(8);
  int order = 0;
  // ptr receives operator numbers counted from 1, atr the lattice translation that brings the
  // image back to the point. At the origin the inversion needs none.
  get_stabilizerc(Vec3f{0, 0, 0}, g, order, ptr, atr);
  EXPECT_EQ(order, 2);
  EXPECT_EQ(ptr[0], 1);
  EXPECT_EQ(ptr[1], 2);
  EXPECT_EQ(atr[1], (Vec3f{0, 0, 0}));
  get_stabilizerc(Vec3f{0.5f, 0, 0}, g, order, ptr, atr);
  EXPECT_EQ(order, 2);
  // The inversion sends 0.5 to -0.5, and the translation 1 brings it back: -0.5 + 1 = 0.5.
  EXPECT_EQ(atr[1], (Vec3f{1, 0, 0}));
  get_stabilizerc(Vec3f{0.5003f, 0, 0}, g, order, ptr, atr);  // misses by 0.0006
  EXPECT_EQ(order, 1);
}

// A point outside the cell has the site symmetry of its image in the cell,
// even where an element needs a translation of 2 or more.
TEST(Stabilizer, PointsOutsideTheCell) {
  // The shift is a whole lattice translation, so x and x + shift are the same site of the crystal.
  struct Case {
    const char* symbol;
    Vec3f x, shift;
  };
  const Case cases[] = {
      {"R -3 m:R", {0.5f, 0.0f, 0.0f}, {0, 1, 0}},
      {"P m m m", {0.5f, 0.0f, 0.5f}, {-2, 3, 1}},
      {"P 6/m m m", {1.0f / 3, 2.0f / 3, 0.5f}, {1, 1, -1}},
      {"F m -3 m", {0.25f, 0.25f, 0.25f}, {4, -3, 2}},
  };
  for (const auto& c : cases) {
    const auto g = group(c.symbol);
    // 48 is the order of m-3m, the largest crystallographic point group, so no site symmetry needs
    // more room.
    std::vector<int> p0(48), p1(48);
    std::vector<Vec3f> a0(48), a1(48);
    int n0 = 0, n1 = 0;
    get_stabilizerc(c.x, g, n0, p0, a0);
    const Vec3f y{c.x[0] + c.shift[0], c.x[1] + c.shift[1], c.x[2] + c.shift[2]};
    get_stabilizerc(y, g, n1, p1, a1);
    EXPECT_GT(n0, 1) << c.symbol;
    EXPECT_EQ(n1, n0) << c.symbol;
    std::vector<int> s0(p0.begin(), p0.begin() + n0), s1(p1.begin(), p1.begin() + n1);
    // The translations that restore a point change with the shift, and the elements are listed by
    // translation. The same operators can thus come in another order and are compared sorted.
    std::sort(s0.begin(), s0.end());
    std::sort(s1.begin(), s1.end());
    EXPECT_EQ(s1, s0) << c.symbol;
    // Every element maps the point onto itself with its translation.
    for (int k = 1; k < n1; ++k) {
      const Vec3f z = applyso(g.SymOp[static_cast<std::size_t>(p1[k] - 1)], y);
      for (int m = 0; m < 3; ++m) EXPECT_NEAR(z[m] + a1[k][m], y[m], 1e-4) << c.symbol << " element " << k;
    }
  }
  // Within a translation the operators come in their order, translations
  // with the first component slowest.
  const auto g = group("P m m m");
  std::vector<int> p(48);
  std::vector<Vec3f> a(48);
  int n = 0;
  // All eight operators of P m m m keep this point. A reversed component needs the translation 1,
  // an unreversed one 0, which gives 2 x 2 x 2 different translations.
  get_stabilizerc(Vec3f{0.5f, 0.5f, 0.5f}, g, n, p, a);
  ASSERT_EQ(n, 8);
  // The comparison starts behind the first entry, the identity. Arrays compare element by element,
  // which is the order with the first component slowest.
  for (int k = 2; k < n; ++k) {
    const bool ordered = a[k - 1] < a[k] || (a[k - 1] == a[k] && p[k - 1] < p[k]);
    EXPECT_TRUE(ordered) << k;
  }
}

TEST(MagneticOrbits, MomentsAndTolerance) {
  // A record filled by hand with just the identity and the inversion; in MSymOp the inversion also
  // carries a time reversal of -1.
  MAGNETIC_SPACE_GROUP_TYPE M;
  M.Lattice_Type = "P";
  M.Num_Lattice = 1;
  M.Multiplicity = 2;
  M.Num_Ops = 2;
  SYM_OPER_TYPE a, b;
  a.Rot = identity_rot;
  b.Rot = Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  M.SymOp = {a, b};
  MSYM_OPER_TYPE ma, mb;
  ma.Rot = identity_rot;
  mb.Rot = Mat3i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  mb.Time_Reversal = -1;
  M.MSymOp = {ma, mb};
  std::vector<Vec3f> orb(2), mom(2);
  std::vector<int> ptr(2);
  int n = 0;
  get_morbit_mom(Vec3f{0.1f, 0.2f, 0.3f}, Vec3f{1, 2, 3}, M, n, orb, mom, ptr);
  ASSERT_EQ(n, 2);
  // The matrix -1 or the time reversal alone turns (1, 2, 3) into this moment; applying both would
  // give (1, 2, 3) back.
  EXPECT_EQ(mom[1], (Vec3f{-1, -2, -3}));
  EXPECT_EQ(ptr[1], 2);
  get_morbit_pos(Vec3f{0, 0, 0}, M, n, orb);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(get_multip_pos_mag(Vec3f{0.1f, 0.2f, 0.3f}, M), 2);
  // A site missed by a summed deviation of 0.0008 is accepted by the
  // magnetic stabiliser only.
  std::vector<int> sp(4);
  std::vector<Vec3f> sa(4);
  int order = 0;
  get_stabilizerm(Vec3f{0.0004f, 0, 0}, M, order, sp, sa);
  EXPECT_EQ(order, 2);
  SPACE_GROUP_TYPE g;
  // The same two operators go into a crystallographic record, so the differing orders, 2 and 1,
  // come from the tolerance and not from the group.
  g.Multiplicity = 2;
  g.SymOp = M.SymOp;
  get_stabilizerc(Vec3f{0.0004f, 0, 0}, g, order, sp, sa);
  EXPECT_EQ(order, 1);
}
