/*
 * Checks the life of a pattern record: its defaults, what allocation sets and zeroes, how bad
 * sizes are reported through the shared err_diffpatt state, and which arrays survive trimming for
 * a given kind. Each test builds its own record, but the error state is global, so it is reset
 * before each failing call.
 */
#include <gtest/gtest.h>

#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;

TEST(PatternRecord, DefaultsAndAllocation) {
  DIFFRACTION_PATTERN_TYPE p;
  EXPECT_TRUE(p.Sigma_Is_Variance);
  EXPECT_FALSE(p.Use_Y || p.X_Allocated || p.Constant_Step);
  Allocate_Diffraction_Pattern(p, 1);
  ASSERT_EQ(p.X.size(), 1u);
  EXPECT_EQ(p.Point_Status[0], 1);
  EXPECT_EQ(p.Y[0], 0.0f);
  EXPECT_EQ(p.Contributions[0], 0);
  EXPECT_TRUE(p.X_Allocated && p.Y_Allocated && p.Calc_Allocated && p.Background_Allocated && p.Sigma_Allocated &&
              p.Status_Allocated);
  EXPECT_TRUE(p.Use_Y && p.Use_Calc && p.Use_Background && p.Use_Sigma);
  // Filling 1000 points with 5 and then shrinking to 10 shows that reallocation clears kept
  // elements too: Y[9] must read 0, not 5.
  Allocate_Diffraction_Pattern(p, 1000);
  p.Y.assign(1000, 5.0f);
  Allocate_Diffraction_Pattern(p, 10);
  ASSERT_EQ(p.Y.size(), 10u);
  EXPECT_EQ(p.Y[9], 0.0f);
  p.Y[3] = 7;
  Allocate_Diffraction_Pattern(p);  // re-uses Npts and zeroes
  EXPECT_EQ(p.Y.size(), 10u);
  EXPECT_EQ(p.Y[3], 0.0f);
  init_err_diffpatt();
  // After this failure Npts is 0 while Y still holds 10 elements, so Npts and the array sizes can
  // disagree.
  Allocate_Diffraction_Pattern(p, 0);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(err_diffpatt_mess.trimmed(), " Attempt to allocate Diffraction_Pattern with 0-dimension");
  EXPECT_EQ(p.Npts, 0);
  EXPECT_EQ(p.Y.size(), 10u);  // arrays as they were
  // Without this reset, the flag left by the zero-size call would satisfy the next check.
  init_err_diffpatt();
  Allocate_Diffraction_Pattern(p, max_pattern_points + 1);
  EXPECT_TRUE(err_diffpatt);
  EXPECT_EQ(p.Y.size(), 10u);
}

TEST(PatternRecord, Trimming) {
  struct Case {
    const char* kind;
    bool sigma, calc, bkg, status;
  };
  // Lower case and a trailing blank are accepted, but RIETVELD keeps all four optional arrays
  // where RIETV drops status, so a longer word is not matched by its prefix.
  for (Case c : {Case{"DATA", false, false, false, false}, Case{"datas", true, false, false, false},
                 Case{"DATA ", false, false, false, false}, Case{"RIETV", true, true, true, false},
                 Case{"GRAPH", true, false, false, true}, Case{"RIETVELD", true, true, true, true}}) {
    DIFFRACTION_PATTERN_TYPE p;
    Allocate_Diffraction_Pattern(p, 5);
    // Nonzero markers show that trimming leaves X and Y contents intact.
    p.X[2] = 3;
    p.Y[2] = 4;
    Trim_Pattern_Arrays(p, c.kind);
    EXPECT_EQ(p.Sigma_Allocated, c.sigma) << c.kind;
    EXPECT_EQ(p.Use_Sigma, c.sigma) << c.kind;
    EXPECT_EQ(!p.Sigma.empty(), c.sigma) << c.kind;
    EXPECT_EQ(p.Calc_Allocated, c.calc) << c.kind;
    EXPECT_EQ(p.Background_Allocated, c.bkg) << c.kind;
    EXPECT_EQ(p.Status_Allocated, c.status) << c.kind;
    EXPECT_EQ(p.X[2], 3.0f);
    EXPECT_EQ(p.Y[2], 4.0f);
  }
}
