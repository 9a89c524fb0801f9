// Zone basis on arguments outside its domain: refused with the cell
// module's message instead of overflowing or searching without end.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "cell_test_util.h"

using namespace cell_test;

// Every refusal must leave the same traces: ok false, the error flag with its message, the
// requested axis stored and the start vectors in both basis slots.
TEST(ZoneBasisDomain, RefusesLimitsLengthsAndIndicesOutsideIt) {
  const CRYSTAL_CELL_TYPE cubic = make_cell({4, 4, 4}, {90, 90, 90});
  struct Case {
    float d;
    Vec3i uvw;
    float length;  // replaces a (0: the cell as built)
    const char* message;
  };
  const char* bad_d = " get_basis_from_uvw: the limit d must be a positive number";
  const char* bad_len = " get_basis_from_uvw: the cell lengths must be positive numbers";
  const char* bad_uvw = " get_basis_from_uvw: zone-axis indices are limited to 1000 in magnitude";
  const float inf = std::numeric_limits<float>::infinity();
  // The second case breaks two rules at once and expects the message about d, so the limit is
  // checked before the indices. NAN fails every comparison, and the minimum int has no positive
  // counterpart, so neither may slip through a plain range test.
  for (const Case& c : {Case{-0.0f, {0, 0, 1}, 0, bad_d}, Case{0.0f, {0, 0, 100000}, 0, bad_d},
                        Case{-1.0f, {1, 1, 0}, 0, bad_d}, Case{NAN, {0, 0, 1}, 0, bad_d}, Case{inf, {0, 0, 1}, 0, bad_d},
                        Case{1.0f, {0, 0, 1}, -4.0f, bad_len}, Case{1.0f, {0, 0, 1}, -1.0e30f, bad_len},
                        Case{1.0f, {0, 0, 1}, NAN, bad_len}, Case{1.0f, {805306368, 0, 1}, 0, bad_uvw},
                        Case{1.0f, {0, std::numeric_limits<int>::min(), 1}, 0, bad_uvw},
                        Case{1.0f, {0, 0, 100000}, 0, bad_uvw}}) {
    for (bool direct : {false, true}) {
      CRYSTAL_CELL_TYPE cell = cubic;
      // Only the length is overwritten, after the cell was built, so the rest of the record stays
      // valid. NAN also passes this test, because it compares unequal to 0.
      if (c.length != 0.0f) cell.Cell[0] = c.length;
      init_err_crys();
      ZONE_BASIS_TYPE z;
      // Starting from true shows that the call itself sets the status to false.
      bool ok = true;
      if (direct) get_basis_from_uvw(c.d, c.uvw, cell, z, ok, "D");
      else get_basis_from_uvw(c.d, c.uvw, cell, z, ok);
      EXPECT_FALSE(ok) << c.message;
      EXPECT_TRUE(err_crys);
      EXPECT_EQ(err_crys_mess.tstr(), c.message) << c.d;
      EXPECT_EQ(z.Zone_Axis, c.uvw);
      EXPECT_EQ(z.Basis_1, (Vec3i{71, 121, 113}));
      EXPECT_EQ(z.Basis_2, (Vec3i{117, 91, -111}));
    }
  }
  // The largest indices and a tiny limit stay a bounded search.
  init_err_crys();
  ZONE_BASIS_TYPE z;
  bool ok = false;
  // No lattice vector is as short as 1e-30, so the search must come to its end by itself; only the
  // absence of an error is checked.
  get_basis_from_uvw(1.0e-30f, {0, 0, max_zone_index}, cubic, z, ok, "D");
  EXPECT_FALSE(err_crys);
  // Without a mode text the limit applies to reciprocal lengths: a* = 1/4 lies within 0.5,
  // although a = 4 would not.
  get_basis_from_uvw(0.5f, {0, 0, max_zone_index}, cubic, z, ok);
  EXPECT_FALSE(err_crys);
  EXPECT_TRUE(ok);
  EXPECT_EQ(z.Basis_1, (Vec3i{1, 0, 0}));
  EXPECT_EQ(z.Basis_2, (Vec3i{0, 1, 0}));
}
