/*
 * Pins down the degree-based trigonometric functions, some of them to the last bit, and the
 * settable tolerances and error pair of BRTL_Math_General.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BRTL_Math_General_core.h"

using namespace BRTL_Math_General;

TEST(DegreeTrig, DirectFunctionsInDoubleThenRounded) {
  // The angle is converted in double, leaving 6.1E-17; a single-precision conversion would leave
  // an error near 4.4E-8.
  EXPECT_FLOAT_EQ(cosd_sp(90.0f), 6.1232343E-17f);
  EXPECT_FLOAT_EQ(sind_sp(180.0f), 1.2246469E-16f);
  EXPECT_EQ(cosd_sp(60.0f), 0.5f);
  EXPECT_EQ(cosd_dp(60.0), 0.5000000000000001);
  EXPECT_EQ(cosd(60.0f), 0.5f);  // family name picks the member by type
}

TEST(DegreeTrig, InverseFunctionsAndRanges) {
  // Arguments just outside [-1, 1], as rounding can produce, are clamped to the end of the range
  // instead of giving NaN. A NaN argument still comes back as NaN.
  EXPECT_EQ(acosd_sp(1.0000001f), 0.0f);
  EXPECT_EQ(acosd_sp(-1.0000001f), 180.0f);
  EXPECT_EQ(acosd_sp(1.0f), 0.0f);
  EXPECT_EQ(acosd_sp(-1.0f), 180.0f);
  EXPECT_EQ(asind_dp(1.5), 90.0);
  EXPECT_EQ(asind_dp(-1.5), -90.0);
  EXPECT_EQ(acosd_sp(0.5f), 60.0f);
  EXPECT_EQ(acosd_dp(0.5), 60.00000000000001);
  EXPECT_EQ(asind_dp(0.5), 30.000000000000004);
  EXPECT_EQ(atan2d_sp(1.0f, -1.0f), 135.0f);
  EXPECT_TRUE(std::isnan(acosd_dp(std::nan(""))));
}

TEST(MathGeneralState, TolerancesAndErrorPair) {
  set_epsg_dp(1.0E-8);
  set_epsg_sp(3.0f);
  set_epsg_default();
  EXPECT_EQ(epss_val(), 1.0E-5f);
  EXPECT_EQ(ep_ss_val(), 1.0E-8);
  set_epsg_dp(1.0E-12);
  init_err_mathgen();
  EXPECT_FALSE(err_mathgen);
  brtl::set_error(err_mathgen, err_mathgen_mess, std::string(160, 'm'));
  EXPECT_EQ(err_mathgen_mess.trimmed(), std::string(160, 'm'));
  init_err_mathgen();
  // A repeated clear must be harmless.
  init_err_mathgen();
  EXPECT_FALSE(err_mathgen);
  EXPECT_TRUE(err_mathgen_mess.blank());
}
