// Reciprocal asymmetric units: the published edge cases, one member of
// every orbit of each Laue class, get_hequiv_asu and the listing write_asu.
#include <set>

#include "refl_test_util.h"

using namespace refl_test;

namespace {

// The parentheses of the call keep the commas together; a bare braced list would be split into
// several arguments by the EXPECT macros.
Vec3i N(int h, int k, int l) { return {h, k, l}; }

// Orbit of h under the group's rotations and the inversion (Friedel's law).
std::set<Vec3i> laue_orbit(const Vec3i& h, const SPACE_GROUP_TYPE& g) {
  // Images that coincide collapse in the set, so a special index such as (0,0,l) yields a small
  // orbit. The negative of every image goes in as well, which gives groups without an inversion
  // the same Friedel pairs as centrosymmetric ones.
  std::set<Vec3i> o;
  for (int i = 0; i < g.Multiplicity; ++i) {
    const Vec3i k = hr_i(h, g.SymOp[static_cast<std::size_t>(i)]);
    o.insert(k);
    o.insert({-k[0], -k[1], -k[2]});
  }
  return o;
}

// The Hall symbol builds the group; the second text only labels failure messages.
struct LaueCase {
  const char* hall;
  const char* what;
};

// One centrosymmetric group of every Laue class and monoclinic unique axis,
// and groups whose number picks the region although their operators differ.
const LaueCase laue_cases[] = {
    {"-P 1", "-1"},        {"-P 2y", "2/m b"},   {"-P 2", "2/m c"},     {"-P 2x", "2/m a"},
    {"-C 2yc", "2/m b C"}, {"-B 2", "2/m c B"},  {"-B 2xb", "2/m a B"},  {"-P 2 2", "mmm"},
    {"-P 4", "4/m"},       {"-P 4 2", "4/mmm"},  {"-P 3", "-3"},        {"-R 3", "-3 R hex"},
    {"-P 3 2\"", "-3m1"},  {"-P 3 2", "-31m"},   {"-R 3 2\"", "-3m R"}, {"-P 6", "6/m"},
    {"-P 6 2", "6/mmm"},   {"-P 2 2 3", "m-3"},  {"-P 4 2 3", "m-3m"},  {"P 31 2c (0 0 1)", "312"},
    {"P 2 2 3", "23"},     {"P 3 2", "312 p"},   {"P 2c", "2 c"},       {"P 2x", "2 a"},        {"-P 3*", "-3 rhombohedral axes"},
    {"-P 3* 2", "-3m rhombohedral axes"}, {"P 3* -2n", "3m rhombohedral axes"}};

}  // namespace

TEST(AsuHkl, EveryOrbitHasExactlyOneMember) {
  for (const LaueCase& c : laue_cases) {
    const SPACE_GROUP_TYPE g = hall_group(c.hall);
    // Takes in whole orbits, including members outside the box: on hexagonal axes (7,7,0) has the
    // image (7,-14,0). A later index of a finished orbit is then skipped.
    std::set<Vec3i> seen;
    int failures = 0;
    for (int h = -7; h <= 7; ++h)
      for (int k = -7; k <= 7; ++k)
        for (int l = -7; l <= 7; ++l) {
          const Vec3i x{h, k, l};
          // asu_hkl answers (0,0,0) for an index outside the region, so the origin itself could
          // not be told from a refusal.
          if (x == Vec3i{0, 0, 0} || seen.count(x)) continue;
          const std::set<Vec3i> o = laue_orbit(x, g);
          int members = 0;
          Vec3i rep{};
          for (const Vec3i& y : o) {
            seen.insert(y);
            const Vec3i r = asu_hkl(y, g);
            // A non-zero answer may be the Friedel mate of y instead of y itself, but it must stay
            // within the orbit.
            if (r != Vec3i{0, 0, 0}) {
              EXPECT_TRUE(o.count(r)) << c.what;
            }
            // Only an index returned unchanged is a member. In P 1, (-1,-2,-3) comes back as
            // (1,2,3), so of that pair just (1,2,3) counts.
            if (r == y) {
              ++members;
              rep = y;
            }
          }
          // The counter is shared with the check below, so a group with a wrong region reports
          // about five failures and not one for each orbit.
          if (members != 1 && failures++ < 5)
            ADD_FAILURE() << c.what << " (" << c.hall << "): orbit of " << h << "," << k << "," << l << " has "
                          << members << " members in the asymmetric unit";
          // Without exactly one member there is no defined representative to compare
          // get_hequiv_asu with.
          if (members == 1)
            for (const Vec3i& y : o)
              if (failures < 5 && get_hequiv_asu(y, g) != rep) {
                ++failures;
                ADD_FAILURE() << c.what << ": get_hequiv_asu of " << y[0] << "," << y[1] << "," << y[2];
              }
        }
  }
}

TEST(AsuHkl, PublishedCases) {
  const SPACE_GROUP_TYPE p1 = symbol_group("P 1");
  EXPECT_EQ(asu_hkl(N(-1, -2, -3), p1), N(1, 2, 3));
  EXPECT_EQ(asu_hkl(N(1, -2, 0), p1), N(1, -2, 0));

  SPACE_GROUP_TYPE g14 = symbol_group("P 1 21/c 1");
  ASSERT_EQ(g14.Number, 14);
  // Only the setting text changes here; the operators stay as built. Both spellings must select
  // the axis b region, so a leading minus sign makes no difference.
  for (const char* sc : {"b1", "-b1"}) {
    g14.Setting_Choice = sc;
    EXPECT_EQ(asu_hkl(N(1, -1, 0), g14), N(0, 0, 0)) << sc;
    EXPECT_EQ(asu_hkl(N(-1, 1, 0), g14), N(0, 0, 0)) << sc;
    EXPECT_EQ(asu_hkl(N(1, 1, 0), g14), N(1, 1, 0)) << sc;
    EXPECT_EQ(asu_hkl(N(-2, 0, 0), g14), N(2, 0, 0)) << sc;
  }
  // With axis c the twofold axis and the inversion relate (-2,0,1) to (2,0,1), up to the sign of
  // l, and the region keeps the one with positive h.
  g14.Setting_Choice = "c1";
  EXPECT_EQ(asu_hkl(N(-2, 0, 1), g14), N(0, 0, 0));
  EXPECT_EQ(asu_hkl(N(2, 0, 1), g14), N(2, 0, 1));

  const SPACE_GROUP_TYPE g75 = symbol_group("P 4");
  // The fourfold axis turns (1,0,1) into (0,1,1), so one of the two has to be refused.
  EXPECT_EQ(asu_hkl(N(0, 1, 1), g75), N(0, 1, 1));
  EXPECT_EQ(asu_hkl(N(1, 0, 1), g75), N(0, 0, 0));

  const SPACE_GROUP_TYPE g147 = symbol_group("P -3");
  EXPECT_EQ(asu_hkl(N(2, -1, 1), g147), N(2, -1, 1));
  EXPECT_EQ(asu_hkl(N(1, -1, 1), g147), N(0, 0, 0));
  EXPECT_EQ(asu_hkl(N(0, 0, 2), g147), N(0, 0, 2));
  EXPECT_EQ(asu_hkl(N(0, 1, 0), g147), N(0, 0, 0));

  const SPACE_GROUP_TYPE g162 = symbol_group("P -3 1 m");
  // Both indices have l = -1, yet only the one with h = k is kept: the bound on l depends on h and
  // k in this region.
  EXPECT_EQ(asu_hkl(N(1, 0, -1), g162), N(0, 0, 0));
  EXPECT_EQ(asu_hkl(N(1, 1, -1), g162), N(1, 1, -1));

  const SPACE_GROUP_TYPE g221 = symbol_group("P m -3 m");
  EXPECT_EQ(asu_hkl(N(3, 2, 1), g221), N(3, 2, 1));
  EXPECT_EQ(asu_hkl(N(2, 3, 1), g221), N(0, 0, 0));
  EXPECT_EQ(get_hequiv_asu(N(-1, 0, 0), g221), N(1, 0, 0));

  // A bare group with no operators set. With number 0 the region has to come from the Laue class
  // text.
  SPACE_GROUP_TYPE odd;
  odd.Number = 0;
  odd.Laue_Class = "-3m1";
  for (const Vec3i& h : {N(1, 0, 0), N(1, 1, 1), N(2, -1, 3)}) EXPECT_EQ(asu_hkl(h, odd), N(0, 0, 0));
  odd.Laue_Class = "-31m";  // the class the symmetry module gives a 312-type group without a number
  EXPECT_EQ(asu_hkl(N(1, 1, -1), odd), N(1, 1, -1));
}

TEST(AsuHkl, MendedRegions) {
  // Axis a: (h,k,0) and (h,-k,0) are one orbit; the (0,k,l) orbits with
  // k*l < 0 keep a member.
  EXPECT_EQ(asu_hkl_monoclinic(N(1, 2, 0), "a"), N(1, 2, 0));
  EXPECT_EQ(asu_hkl_monoclinic(N(1, -2, 0), "a"), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_monoclinic(N(0, -1, 1), "a"), N(0, -1, 1));
  // The index itself is outside, but its Friedel mate (0,-1,1) is inside and is returned in its
  // place.
  EXPECT_EQ(asu_hkl_monoclinic(N(0, 1, -1), "a"), N(0, -1, 1));
  // -3m: (h,h,l) and (h,h,-l) are one orbit, and so are (2,1,-1) and (1,2,1).
  EXPECT_EQ(asu_hkl_trigonal(N(1, 1, 2), "-3m"), N(1, 1, 2));
  EXPECT_EQ(asu_hkl_trigonal(N(1, 1, -2), "-3m"), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_trigonal(N(1, 2, 1), "-3m"), N(1, 2, 1));
  EXPECT_EQ(asu_hkl_trigonal(N(2, 1, -1), "-3m"), N(0, 0, 0));
  // The operation (h,k,l) to (k,h,-l) joins (2,1,0) and (1,2,0) when l = 0, so here the member
  // with h > k is kept, although (1,2,1) is a member for l = 1.
  EXPECT_EQ(asu_hkl_trigonal(N(2, 1, 0), "-3m"), N(2, 1, 0));
  EXPECT_EQ(asu_hkl_trigonal(N(1, 2, 0), "-3m"), N(0, 0, 0));
}

TEST(AsuHkl, TextArguments) {
  EXPECT_EQ(asu_hkl_monoclinic(N(1, -1, 1)), N(0, 0, 0));
  // Leading blanks and letter case are ignored, and a blank text falls back to the default axis,
  // while an unknown letter yields (0,0,0).
  EXPECT_EQ(asu_hkl_monoclinic(N(1, 0, 1), "  B"), N(1, 0, 1));
  EXPECT_EQ(asu_hkl_monoclinic(N(1, 0, 1), " "), N(1, 0, 1));
  EXPECT_EQ(asu_hkl_monoclinic(N(1, 0, 1), "d"), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_tetragonal(N(2, 1, 1), " 4/MMM"), N(2, 1, 1));
  // An empty class and a class of another crystal system are both refused with (0,0,0).
  EXPECT_EQ(asu_hkl_tetragonal(N(2, 1, 1), ""), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_tetragonal(N(2, 1, 1), "6/mmm"), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_hexagonal(N(2, 1, 1), "6/MMM"), N(2, 1, 1));
  EXPECT_EQ(asu_hkl_cubic(N(2, 1, 0), "M-3M"), N(2, 1, 0));
  EXPECT_EQ(asu_hkl_cubic(N(2, 1, 0), "m-3m1"), N(2, 1, 0));  // kept in 4 characters
  EXPECT_EQ(asu_hkl_cubic(N(2, 1, 0), "m3m"), N(0, 0, 0));
  EXPECT_EQ(asu_hkl_orthorhombic(N(-1, -2, -3)), N(1, 2, 3));
  EXPECT_EQ(asu_hkl_triclinic(N(0, 0, 0)), N(0, 0, 0));
}
