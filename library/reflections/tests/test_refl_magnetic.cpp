// Reflections of magnetic space groups.
#include <algorithm>
#include <cmath>
#include <map>

#include "refl_test_util.h"

using namespace refl_test;
using BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE;

namespace {

// Checks the index tests and the reflection generator of magnetic space groups on small groups put
// together by hand. mgroup turns a list of operators and two lists of lattice translations into a
// group record. The tests hand that record either to the absence, equivalence and multiplicity
// functions directly or to hkl_gen_shub, and then examine Kind, Mult and Stl in the list it fills.
// Expected values follow from the translation phases, from orbit sizes or from a brute-force
// count.
Vec3i N(int h, int k, int l) { return {h, k, l}; }

constexpr Mat3i I3 = BRTL_Crystallographic_Symmetry::identity_rot;

// The moment matrix is kept apart from the rotation so that an operator can reverse the moments
// while leaving the indices alone, as {I3, t, neg(I3)} does.
struct MOp {
  Mat3i rot;
  Vec3f tr;
  Mat3i mrot;
};

Mat3i neg(const Mat3i& m) {
  Mat3i r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = -m[i][j];
  return r;
}

// SymOp and MSymOp stay parallel: entry i of both belongs to the same operator. Num_Ops and
// Multiplicity both become the length of ops, and the lattice translations are not multiplied in,
// so a caller that lists centred copies must lower Num_Ops itself.
MAGNETIC_SPACE_GROUP_TYPE mgroup(int type, const std::vector<MOp>& ops, const std::vector<Vec3f>& latt = {{0, 0, 0}},
                                 const std::vector<Vec3f>& alatt = {}) {
  MAGNETIC_SPACE_GROUP_TYPE g;
  g.MagType = type;
  for (const MOp& o : ops) {
    g.SymOp.push_back({o.rot, o.tr});
    g.MSymOp.push_back({o.mrot, 1.0f});
  }
  g.Num_Ops = g.Multiplicity = static_cast<int>(ops.size());
  g.Latt = latt;
  g.Num_Lattice = static_cast<int>(latt.size());
  g.ALatt = alatt;
  g.Num_ALattice = static_cast<int>(alatt.size());
  return g;
}

// Determinant +1, so the same matrix serves for the moments. It takes (1,2,3) to (-1,-2,3).
const Mat3i two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

}  // namespace

TEST(MagneticReflections, IndexTests) {
  // 21 along c, the moment rotation of a proper twofold axis.
  const MAGNETIC_SPACE_GROUP_TYPE p21 = mgroup(1, {{I3, {}, I3}, {two_z, {0, 0, 0.5f}, two_z}});
  // The screw axis maps (0,0,l) onto itself with phase l/2: half a turn at l = 1 cancels, a full
  // turn at l = 2 does not. (1,0,1) moves to (-1,0,1), so the condition does not touch it.
  EXPECT_TRUE(hkl_absent_sh(N(0, 0, 1), p21));
  EXPECT_FALSE(hkl_absent_sh(N(0, 0, 2), p21));
  EXPECT_FALSE(hkl_absent_sh(N(1, 0, 1), p21));
  EXPECT_FALSE(hkl_absent_sh(N(1, 0, 0), MAGNETIC_SPACE_GROUP_TYPE{}));
  EXPECT_TRUE(hkl_equiv_sh(N(1, 2, 3), N(-1, -2, 3), p21));
  EXPECT_TRUE(hkl_equiv_sh(N(1, 2, 3), N(1, 2, -3), p21));  // the +- test
  EXPECT_FALSE(hkl_equiv_sh(N(1, 2, 3), N(2, 1, 3), p21));
  // The orbit is (1,2,3), (-1,-2,3) and their negatives, hence 4. (0,0,3) lies on the axis and
  // keeps only its +- pair.
  EXPECT_EQ(hkl_mult_sh(N(1, 2, 3), p21), 4);
  EXPECT_EQ(hkl_mult_sh(N(0, 0, 3), p21), 2);
  EXPECT_EQ(hkl_mult_sh(N(1, 2, 3), MAGNETIC_SPACE_GROUP_TYPE{}), 2);

  // A translation combined with time reversal, listed as an operator:
  // magnetic intensity only with l odd.
  const MAGNETIC_SPACE_GROUP_TYPE anti = mgroup(1, {{I3, {}, I3}, {I3, {0, 0, 0.5f}, neg(I3)}});
  // With l odd the half translation gives a factor -1, which neg(I3) turns back to +1, so the two
  // operators add. With l = 2 the factor is +1 and they cancel.
  EXPECT_FALSE(mhkl_absent(N(0, 0, 1), anti));
  EXPECT_FALSE(mhkl_absent(N(2, 1, 3), anti));
  EXPECT_TRUE(mhkl_absent(N(2, 1, 2), anti));
  MAGNETIC_SPACE_GROUP_TYPE none = anti;
  // With no operators to sum, types 1 and 3 report absence even for (2,1,3), which was present
  // above.
  none.Multiplicity = 0;
  EXPECT_TRUE(mhkl_absent(N(2, 1, 3), none));
  none.MagType = 3;
  EXPECT_TRUE(mhkl_absent(N(2, 1, 3), none));
  none.MagType = 7;
  EXPECT_FALSE(mhkl_absent(N(2, 1, 3), none));

  // In a grey group each operator also occurs with time reversal, so the moments cancel at every
  // reflection.
  const MAGNETIC_SPACE_GROUP_TYPE grey = mgroup(2, {{I3, {}, I3}});
  EXPECT_TRUE(mhkl_absent(N(1, 0, 0), grey));

  // Here the anti-translation sits in ALatt instead of the operator list, with the same rule of l
  // odd. Type 4 with an empty ALatt counts as absent.
  const MAGNETIC_SPACE_GROUP_TYPE t4 = mgroup(4, {{I3, {}, I3}}, {{0, 0, 0}}, {{0, 0, 0.5f}});
  EXPECT_FALSE(mhkl_absent(N(1, 0, 1), t4));
  EXPECT_TRUE(mhkl_absent(N(1, 0, 2), t4));
  EXPECT_TRUE(mhkl_absent(N(1, 0, 1), mgroup(4, {{I3, {}, I3}})));
}

TEST(MagneticReflections, GreyGroupListsNuclearReflectionsOnly) {
  const CRYSTAL_CELL_TYPE cell = make_cell(4, 5, 6);
  const MAGNETIC_SPACE_GROUP_TYPE g = mgroup(2, {{I3, {}, I3}, {two_z, {0, 0, 0.5f}, two_z}});
  std::vector<REFLECT_TYPE> r;
  int n = 0;
  hkl_gen_shub(cell, g, 0.35f, n, r);
  ASSERT_EQ(r.size(), static_cast<std::size_t>(n));
  ASSERT_GT(n, 10);
  for (const REFLECT_TYPE& x : r) {
    EXPECT_EQ(x.Kind, 0);
    EXPECT_FALSE(x.H[0] == 0 && x.H[1] == 0 && x.H[2] % 2 != 0);
    EXPECT_GE(x.H[0], 0);
  }
  for (int i = 1; i < n; ++i) EXPECT_LE(r[static_cast<std::size_t>(i - 1)].Stl, r[static_cast<std::size_t>(i)].Stl);
  // The smallest possible value in this cell is 1/(2*6) = 0.083, above the limit. The filled r is
  // passed again to show that old entries are dropped.
  hkl_gen_shub(cell, g, 0.05f, n, r);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(r.empty());
}

TEST(MagneticReflections, AntiTranslationAlongC) {
  const CRYSTAL_CELL_TYPE cell = make_cell(4, 5, 6);
  const MAGNETIC_SPACE_GROUP_TYPE g =
      mgroup(4, {{I3, {}, I3}, {two_z, {0, 0, 0.5f}, two_z}}, {{0, 0, 0}}, {{0, 0, 0.5f}});
  std::vector<REFLECT_TYPE> r;
  int n = 0;
  hkl_gen_shub(cell, g, 0.4f, n, r);
  std::map<Vec3i, int> kind;
  // Kind 0 is nuclear only, 1 magnetic only and 2 both. The screw axis removes (0,0,1) from the
  // nuclear set, while (1,0,1) stays in both.
  for (const REFLECT_TYPE& x : r) kind[x.H] = x.Kind;
  EXPECT_EQ(kind.at(N(0, 0, 1)), 1);  // nuclear-absent, magnetic
  EXPECT_EQ(kind.at(N(0, 0, 2)), 0);
  EXPECT_EQ(kind.at(N(1, 0, 1)), 2);
  EXPECT_EQ(kind.at(N(1, 0, 0)), 0);
  for (const REFLECT_TYPE& x : r) EXPECT_EQ(x.Kind == 0, x.H[2] % 2 == 0);
}

TEST(MagneticReflections, GroupsOfEqualSinThetaOverLambda) {
  const CRYSTAL_CELL_TYPE cub = make_cell(5, 5, 5);
  const SPACE_GROUP_TYPE m3m = symbol_group("P m -3 m");
  MAGNETIC_SPACE_GROUP_TYPE g;
  g.MagType = 1;
  g.SymOp = m3m.SymOp;
  // The moment matrices are placeholders that keep MSymOp as long as SymOp; only orbits and
  // multiplicities are examined with this group.
  for (std::size_t i = 0; i < g.SymOp.size(); ++i) g.MSymOp.push_back({I3, 1.0f});
  g.Num_Ops = m3m.Num_Ops;
  g.Multiplicity = m3m.Multiplicity;
  g.Latt = {{0, 0, 0}};
  g.Num_Lattice = 1;
  std::vector<REFLECT_TYPE> r;
  int n = 0;
  hkl_gen_shub(cub, g, 0.31f, n, r);
  // (3,0,0) and (2,2,1) share sin(theta)/lambda but not an orbit: two
  // entries at 0.3, one of each orbit.
  std::vector<int> at03;
  for (const REFLECT_TYPE& x : r)
    if (std::fabs(x.Stl - 0.3f) < 1e-6f) at03.push_back(x.Mult);
  // Both entries have the same Stl, so the test does not rely on their order.
  std::sort(at03.begin(), at03.end());
  EXPECT_EQ(at03, (std::vector<int>{6, 24}));
  std::map<Vec3i, int> mult;
  for (const REFLECT_TYPE& x : r) mult[x.H] = x.Mult;
  ASSERT_EQ(mult.count(N(1, 1, 1)), 1u);  // three positive components win
  EXPECT_EQ(mult.at(N(1, 1, 1)), 8);
  EXPECT_EQ(mult.count(N(1, 1, -1)), 0u);
  int total = 0;
  for (const REFLECT_TYPE& x : r) total += x.Mult;
  // In a primitive lattice without absences, each index triple in the sphere belongs to exactly
  // one orbit, so the multiplicities must add up to this count. The limit 0.31 means a length of
  // at most 3.1, so indices up to 4 are enough.
  int sphere = 0;
  for (int h = -4; h <= 4; ++h)
    for (int k = -4; k <= 4; ++k)
      for (int l = -4; l <= 4; ++l)
        if ((h || k || l) && hs(N(h, k, l), cub) <= 0.31f) ++sphere;
  EXPECT_EQ(total, sphere);

  // Friedel mates in one group, shown with a non-negative first index.
  const MAGNETIC_SPACE_GROUP_TYPE p1 = mgroup(1, {{I3, {}, I3}});
  hkl_gen_shub(cub, p1, 0.15f, n, r);
  std::map<Vec3i, int> k1;
  for (const REFLECT_TYPE& x : r) k1[x.H] = x.Mult;
  EXPECT_EQ(k1.count(N(1, -1, 0)), 1u);
  EXPECT_EQ(k1.count(N(-1, 1, 0)), 0u);
  // The limit allows h*h + k*k + l*l up to 2.25, which gives 6 + 12 = 18 triples, or 9 pairs.
  EXPECT_EQ(n, 9);  // (100) (010) (001) (110) (1-10) (101) (10-1) (011) (01-1)
}

TEST(MagneticReflections, FaceCentredLattice) {
  // Step 2 removes what the first centring vector extinguishes; the nuclear
  // test removes the rest.
  const CRYSTAL_CELL_TYPE cub = make_cell(6, 6, 6);
  std::vector<MOp> ops;
  const std::vector<Vec3f> latt{{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
  for (const Vec3f& t : latt) ops.push_back({I3, t, I3});
  MAGNETIC_SPACE_GROUP_TYPE g = mgroup(1, ops, latt);
  // The four entries are one operator repeated with each centring translation, so Multiplicity
  // stays 4 while Num_Ops counts the operator once.
  g.Num_Ops = 1;
  std::vector<REFLECT_TYPE> r;
  int n = 0;
  hkl_gen_shub(cub, g, 0.3f, n, r);
  ASSERT_GT(n, 0);
  for (const REFLECT_TYPE& x : r) {
    // The bit test also gives 1 for negative odd indices, where % 2 would give -1. A sum of 0 or 3
    // means unmixed parity. (1,0,0) passes the first centring vector, since k + l = 0, and falls
    // only to the later ones.
    const int p = (x.H[0] & 1) + (x.H[1] & 1) + (x.H[2] & 1);
    EXPECT_TRUE(p == 0 || p == 3) << x.H[0] << x.H[1] << x.H[2];
  }
}
