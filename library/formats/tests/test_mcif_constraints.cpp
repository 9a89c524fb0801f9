// Symmetry constraints of magnetic moments: sites of chosen stabilisers,
// the site of a published structure, the listing and the vector form.
#include <gtest/gtest.h>

#include "formats_test_util.h"

using namespace formats_test;

namespace {

namespace CS = BRTL_Crystallographic_Symmetry;
using brtl::Mat3i;
using brtl::Vec3f;

Mat3i diag(int a, int b, int c) { return {{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

// Operators 1: identity; 2: two-fold along c; 3: the same with time
// inversion; 4: inversion; 5: time inversion; 6: exchange of x and y;
// 7: the two-fold along [210] of hexagonal axes.
CS::MAGNETIC_SPACE_GROUP_TYPE group_of_parts(int type = 3) {
  // Operators count from one in the order they are pushed here, and the stabilisers of the cases
  // refer to them by that number. The seven do not form a group together; each case takes the
  // identity and one partner, so averaging over the two already gives the allowed moment.
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  const Mat3i swap_xy{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
  // This matrix sends (x, y, z) to (x, x-y, -z), so a vector stays put only when x = 2y and z = 0,
  // which is the source of the ratio 2 in the hexagonal case.
  const Mat3i two_210{{{1, 0, 0}, {1, -1, 0}, {0, 0, -1}}};
  // Each pair holds the matrix for positions and the matrix for moments. Inversion leaves an axial
  // moment as it is, hence its unit matrix, while the primed two-fold turns diag(-1,-1,1) into
  // diag(1,1,-1).
  const std::vector<std::pair<Mat3i, Mat3i>> ops = {
      {diag(1, 1, 1), diag(1, 1, 1)},    {diag(-1, -1, 1), diag(-1, -1, 1)}, {diag(-1, -1, 1), diag(1, 1, -1)},
      {diag(-1, -1, -1), diag(1, 1, 1)}, {diag(1, 1, 1), diag(-1, -1, -1)},  {swap_xy, swap_xy},
      {two_210, two_210}};
  g.Multiplicity = static_cast<int>(ops.size());
  g.MagType = type;
  for (const auto& [r, m] : ops) {
    g.SymOp.push_back({r, {0, 0, 0}});
    // The time sign stays +1 in each entry, since the moment matrix already contains any reversal.
    g.MSymOp.push_back({m, 1.0f});
    g.SymopSymb.emplace_back("op");
    g.MSymopSymb.emplace_back("mop");
  }
  return g;
}

// A code is ten times the parameter number plus the multiplier. With p = 4 the first new parameter
// is number 5, so 10*p+11 = 51 reads as parameter 5 times 1, and 10*p+12 = 52 as parameter 5 times
// 2.
struct Case {
  const char* what;
  std::vector<int> stabiliser;
  Vec3f moment;
  Vec3f want_moment;
  Vec3f want_codes;  // with p = 4
  int want_ncode;
};

}  // namespace

TEST(MagneticMomentConstraints, SitesOfChosenStabilisers) {
  const CS::MAGNETIC_SPACE_GROUP_TYPE g = group_of_parts();
  constexpr int p = 4;
  // The expected moment is the mean of the given one and its image. Exchange of x and y: (3,1,2)
  // and (1,3,2) give (2,2,2), x and y sharing code 51 while z takes 61. Hexagonal axis: (4,0,0)
  // goes to (4,4,0), mean (4,2,0). Equal or zero components must not tie or drop a parameter,
  // because the codes follow from the operators alone.
  const std::vector<Case> cases = {
      {"inversion only: three free parameters", {1, 4}, {2, 0, 0}, {2, 0, 0}, {10 * p + 11, 10 * p + 21, 10 * p + 31}, p + 3},
      {"two-fold along c", {1, 2}, {2, 2, 5}, {0, 0, 5}, {0, 0, 10 * p + 11}, p + 1},
      {"two-fold along c, zero moment: the code still names the parameter", {1, 2}, {0, 0, 0}, {0, 0, 0},
       {0, 0, 10 * p + 11}, p + 1},
      {"primed two-fold: the a-b plane, equal components stay free", {1, 3}, {1, 1, 0}, {1, 1, 0},
       {10 * p + 11, 10 * p + 21, 0}, p + 2},
      {"primed two-fold, opposite components", {1, 3}, {1, -1, 0}, {1, -1, 0}, {10 * p + 11, 10 * p + 21, 0}, p + 2},
      {"primed two-fold, general moment", {1, 3}, {1, 2, 5}, {1, 2, 0}, {10 * p + 11, 10 * p + 21, 0}, p + 2},
      {"primed two-fold, zero moment", {1, 3}, {0, 0, 0}, {0, 0, 0}, {10 * p + 11, 10 * p + 21, 0}, p + 2},
      {"time inversion: no moment", {1, 5}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, p},
      {"x and y exchanged: tied by the site", {1, 6}, {3, 1, 2}, {2, 2, 2}, {10 * p + 11, 10 * p + 11, 10 * p + 21}, p + 2},
      {"hexagonal [210] axis: ratio 2", {1, 7}, {4, 0, 0}, {4, 2, 0}, {10 * p + 12, 10 * p + 11, 0}, p + 1},
  };
  const std::vector<Vec3f> atr(8, Vec3f{0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The codes enter nonzero because zeros would mean that nothing is refined; the result
    // replaces them.
    Vec3f m = c.moment, codes{1, 2, 3};
    int ncode = p;
    init_err_form();
    // The position lies on no symmetry element of the two-folds, yet their constraints are
    // expected: the stabiliser passed in decides, not the coordinates.
    Get_Magnetic_Moment_Constraints({0.1f, 0.2f, 0.3f}, m, g, ncode, codes, static_cast<int>(c.stabiliser.size()),
                                    std::span<const int>(c.stabiliser), std::span<const Vec3f>(atr));
    ASSERT_FALSE(err_form);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(m[i], c.want_moment[i], 1e-5f) << i;
      EXPECT_NEAR(codes[i], c.want_codes[i], 1e-4f) << i;
    }
    EXPECT_EQ(ncode, c.want_ncode);
  }

  // Nothing refined: nothing changes.
  Vec3f m{1, 2, 3}, codes{0, 0, 0};
  int ncode = 4;
  const std::vector<int> st{1, 2};
  // The two-fold would cut (1,2,3) down to (0,0,3), so an unchanged moment shows that zero codes
  // skip the projection too.
  Get_Magnetic_Moment_Constraints({0, 0, 0}, m, g, ncode, codes, 2, std::span<const int>(st), std::span<const Vec3f>(atr));
  EXPECT_EQ(m, (Vec3f{1, 2, 3}));
  EXPECT_EQ(codes, (Vec3f{0, 0, 0}));
  EXPECT_EQ(ncode, 4);

  // A grey group carries no moment.
  const CS::MAGNETIC_SPACE_GROUP_TYPE grey = group_of_parts(2);
  m = {1, 2, 3};
  codes = {1, 1, 1};
  // With operators 1 and 2 a group of type 3 would keep the z component; only the type 2 of this
  // group makes the whole moment vanish, and no parameter number is used up.
  Get_Magnetic_Moment_Constraints({0, 0, 0}, m, grey, ncode, codes, 2, std::span<const int>(st), std::span<const Vec3f>(atr));
  EXPECT_EQ(m, (Vec3f{0, 0, 0}));
  EXPECT_EQ(ncode, 4);

  // A stabiliser given larger than its lists, or naming an operator the
  // group does not hold, is refused.
  const std::vector<int> bad{1, 9};
  m = {1, 2, 3};
  codes = {1, 1, 1};
  // The declared order 3 exceeds the two entries of the list.
  Get_Magnetic_Moment_Constraints({0, 0, 0}, m, g, ncode, codes, 3, std::span<const int>(st), std::span<const Vec3f>(atr));
  EXPECT_TRUE(err_form);
  // Without this reset the error of the first refusal would satisfy the next check by itself.
  init_err_form();
  Get_Magnetic_Moment_Constraints({0, 0, 0}, m, g, ncode, codes, 2, std::span<const int>(bad), std::span<const Vec3f>(atr));
  EXPECT_TRUE(err_form);
  EXPECT_EQ(m, (Vec3f{1, 2, 3}));
  init_err_form();
}

TEST(MagneticMomentConstraints, ComputedStabiliserAndListing) {
  // MnF2 (P4_2'/mnm'): the Mn site at the origin carries a moment along c
  // only; a general position is free.
  write_file("mnf2.mcif", {"data_m", "loop_", "_space_group_symop_magn_operation.id",
                           "_space_group_symop_magn_operation.xyz", "1 x,y,z,+1", "2 y+1/2,-x+1/2,z+1/2,-1",
                           "3 -x,-y,z,+1", "4 -y+1/2,x+1/2,z+1/2,-1", "5 y,x,-z,-1", "6 -y,-x,-z,-1", "7 -y,-x,z,-1",
                           "8 -y+1/2,x+1/2,-z+1/2,-1", "9 x,y,-z,+1", "10 y,x,z,-1", "11 -x,-y,-z,+1",
                           "12 y+1/2,-x+1/2,-z+1/2,-1", "13 x+1/2,-y+1/2,z+1/2,+1", "14 -x+1/2,y+1/2,-z+1/2,+1",
                           "15 -x+1/2,y+1/2,z+1/2,+1", "16 x+1/2,-y+1/2,-z+1/2,+1"});
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  CS::MAGNETIC_SPACE_GROUP_TYPE g;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  Read_MCIF_File("mnf2.mcif", cell, g, atoms);
  ASSERT_FALSE(err_form) << err_form_mess.tstr();

  // The two-fold 3 reverses x and y of a moment at the origin, so 1 and 2 must vanish while 4.6
  // along c survives.
  Vec3f m{1, 2, 4.6f}, codes{1, 1, 1};
  int ncode = 0;
  const auto lines = captured([&](int unit) {
    // With the three stabiliser arguments absent the routine works the stabiliser out from the
    // position. The eight operators without a translation fix the origin, which is the order
    // printed in the listing.
    Get_Magnetic_Moment_Constraints({0, 0, 0}, m, g, ncode, codes, std::nullopt, std::nullopt, std::nullopt, unit);
  });
  EXPECT_NEAR(m[0], 0.0f, 1e-6f);
  EXPECT_NEAR(m[1], 0.0f, 1e-6f);
  EXPECT_NEAR(m[2], 4.6f, 1e-5f);
  // Counting starts from 0 here, so the single parameter is number 1 and its code 10*1+1 = 11.
  EXPECT_EQ(codes, (Vec3f{0, 0, 11}));
  EXPECT_EQ(ncode, 1);
  // This guard keeps the indexing below and the step back of six lines inside the listing.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " => Calculation of symmetry constraints for magnetic moments ");
  EXPECT_EQ(lines[2], " => Stabilizer without identity, order:  8");
  EXPECT_EQ(lines[3].substr(0, 20), "     Operator  1:  x");
  EXPECT_EQ(lines[3].substr(54, 8), "mx,my,mz");
  EXPECT_EQ(lines[3].substr(74), "  1.0000  0.0000  0.0000  0.0000  1.0000  0.0000  0.0000  0.0000  1.0000");
  // The summary is taken from the end, so these checks do not depend on how many operator lines
  // precede it.
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail[0], " Number of free parameters:    1");
  EXPECT_EQ(tail[1], " Multipliers:       0.000000      0.000000      1.000000");
  EXPECT_EQ(tail[2], " String with free parameters: ( 0, 0, a )");
  EXPECT_EQ(tail[3], " Resulting integer codes:      0     0     1");
  EXPECT_EQ(tail[4], " Final codes:       0.000000      0.000000     11.000000");
  EXPECT_EQ(tail[5], " Constrained Moment:       0.000000      0.000000      4.600000");

  m = {1, 2, 3};
  codes = {1, 1, 1};
  // Starting from 4 the three free components become parameters 5, 6 and 7, giving the codes 51,
  // 61 and 71 and a final counter of 7.
  ncode = 4;
  const auto general = captured([&](int unit) {
    Get_Magnetic_Moment_Constraints({0.1f, 0.2f, 0.3f}, m, g, ncode, codes, std::nullopt, std::nullopt, std::nullopt, unit);
  });
  EXPECT_EQ(codes, (Vec3f{51, 61, 71}));
  EXPECT_EQ(ncode, 7);
  EXPECT_EQ(m, (Vec3f{1, 2, 3}));
  ASSERT_EQ(general.size(), 8u);
  EXPECT_EQ(general[3], " General position, no constraints in moment ");
  EXPECT_EQ(general[4], " String with free parameters: ( a, b, c )");
  EXPECT_EQ(general[5], " Resulting integer codes:      5     6     7");
}

// The writing form gives the same constraint and codes as the plain one; it
// lists the steps on its unit, and without a unit it writes nothing.
TEST(MagneticMomentConstraints, WritingFormListsOnItsUnitOnly) {
  const CS::MAGNETIC_SPACE_GROUP_TYPE g = group_of_parts();
  for (const Vec3f& x : {Vec3f{0, 0, 0}, Vec3f{0.1f, 0.2f, 0.3f}}) {
    // Both calls overwrite their moment, codes and counter, so each works on its own copy of the
    // same input.
    Vec3f m0{1, 2, 3}, c0{1, 2, 3}, m1 = m0, c1 = c0;
    int n0 = 1, n1 = 1;
    const auto plain = captured([&](int unit) {
      Get_Magnetic_Moment_Constraints(x, m0, g, n0, c0, std::nullopt, std::nullopt, std::nullopt, unit);
    });
    const auto written = captured([&](int unit) { Write_Magnetic_Moment_Constraints(x, m1, g, n1, c1, unit); });
    EXPECT_EQ(m0, m1);
    EXPECT_EQ(c0, c1);
    EXPECT_EQ(n0, n1);
    EXPECT_EQ(plain, written);
    EXPECT_GE(written.size(), 5u);
    Vec3f m2{1, 2, 3}, c2{1, 2, 3};
    int n2 = 1;
    // The unit offered by the capture is ignored on purpose: anything caught here would have been
    // written without being asked for.
    const auto silent = captured([&](int) { Write_Magnetic_Moment_Constraints(x, m2, g, n2, c2); });
    EXPECT_TRUE(silent.empty());
    EXPECT_EQ(m2, m1);
    EXPECT_EQ(c2, c1);
  }
}

TEST(MagneticMomentConstraints, VectorForm) {
  // The projector of the exchange of x and y over four components, the
  // fourth fixed: (a, a, b, 0).
  std::vector<double> proj = {0.5, 0.5, 0, 0, 0.5, 0.5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  const std::vector<float> v = {3, 1, 2, 7};
  int nfree = 0;
  std::vector<float> mult(4), out(4);
  // The length of each string on entry sets the width of its symbol, so two blanks come back as "a
  // " with a trailing blank.
  std::vector<std::string> sym(4, std::string(2, ' '));
  Get_Vector_Constraints(4, v, proj, nfree, mult, sym, out);
  EXPECT_EQ(nfree, 2);
  EXPECT_EQ(sym, (std::vector<std::string>{"a ", "a ", "b ", "0 "}));
  EXPECT_EQ(mult, (std::vector<float>{1, 1, 1, 0}));
  // The values of v at the parameters' own components.
  EXPECT_EQ(out, (std::vector<float>{3, 3, 2, 0}));

  // One free parameter: the eigenvector with its smallest component +1.
  proj = {0.8, 0.4, 0.4, 0.2};
  // The matrix projects onto the direction (2, 1), and (4, 2) already lies along it, so the vector
  // must come back unchanged with multipliers 2 and 1.
  const std::vector<float> w = {4, 2};
  std::vector<float> m2(2), o2(2);
  std::vector<std::string> s2(2, " ");
  Get_Vector_Constraints(2, w, proj, nfree, m2, s2, o2);
  EXPECT_EQ(nfree, 1);
  EXPECT_NEAR(m2[0], 2.0f, 1e-5f);
  EXPECT_NEAR(m2[1], 1.0f, 1e-5f);
  EXPECT_EQ(s2, (std::vector<std::string>{"a", "a"}));
  EXPECT_NEAR(o2[0], 4.0f, 1e-5f);
  EXPECT_NEAR(o2[1], 2.0f, 1e-5f);
  // Symbols of no declared length receive the symbol whole.
  proj = {0.8, 0.4, 0.4, 0.2};
  // Empty strings set no width, so the symbol determines the length instead of being cut to
  // nothing.
  std::vector<std::string> s0(2);
  Get_Vector_Constraints(2, w, proj, nfree, m2, s0, o2);
  EXPECT_EQ(s0, (std::vector<std::string>{"a", "a"}));
}
