/*
 * Checks how a value is written with its standard deviation in brackets, as in 1.2346(12), and how
 * the columns of a numeric format are counted. The value texts go through one helper that hands
 * SetNum_Std a text of fixed length and reads back the result. Failures are reported in the shared
 * pair err_string and err_string_mess, which the fixture resets before each test because a
 * successful SetNum_Std leaves it as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "BRTL_String_Utilities_sigma.h"

using namespace BRTL_String_Utilities;

namespace {
struct Sigma : ::testing::Test {
  void SetUp() override { init_err_string(); }
};

std::string value_sigma(float v, float s, std::size_t len = 20) {
  // Filled with x, so that a position neither written nor blanked shows in the result.
  std::string t(len, 'x');
  SetNum_Std(v, s, t);
  EXPECT_EQ(t.size(), len);
  return std::string(brtl::trim_right(t));
}
}  // namespace

TEST_F(Sigma, ValueSigmaTexts) {
  struct Case {
    float v, s;
    const char* text;
  };
  // The sigma sets the decimals of the value: 0.0195 rounds to 20 units of the third decimal, so
  // 1.0 becomes 1.000(20). A value that is not negative has a blank in the place of its sign.
  const Case cases[] = {
      {1.23456f, 0.0012f, " 1.2346(12)"},
      {-3.7f, 0.15f, "-3.70(15)"},
      {12.3456f, 2.5f, " 12(3)"},  // i = 0: the point is dropped
      {12.3456f, 25.0f, " 12(25)"},
      {1.0f, 0.0195f, " 1.000(20)"},
      // The scaling runs in single precision.
      {0.5f, 0.02f, " 0.500(20)"},
      {1.0f, 0.0025f, " 1.000(2)"},
      {123456.7f, 0.005f, " *********(5)"},  // too large for f9.3
      {0.0012345f, 0.0000012f, " 0.0012345(12)"},
      {1234567.0f, 25000.0f, " 1234567(25000)"},
      // Zero sigma: the value alone as rformat writes it with width 8.
      {5.0f, 0.0f, " 5.00000"},
      {-5.0f, 0.0f, "-5.0000"},  // F8.4
      {std::nanf(""), 0.0f, " NaN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value_sigma(c.v, c.s), c.text);
    EXPECT_FALSE(err_string);
  }
}

TEST_F(Sigma, ShortOutputTextsCutTheSigmaDigits) {
  std::string t(8, ' ');
  SetNum_Std(1.23456f, 0.0012f, t);
  EXPECT_EQ(t, " 1.2346(");
  EXPECT_EQ(value_sigma(1.23456f, 0.0012f, 10), " 1.2346(12");  // the shift drops ")"
  // Two characters are left after "-1.2346(": one sigma digit is lost and the bracket stays, so
  // the 1 shown stands for 12.
  EXPECT_EQ(value_sigma(-1.23456f, 0.0012f, 10), "-1.2346(1)");

  // Texts too short even for the value and its "(" are cut, never overrun.
  EXPECT_EQ(value_sigma(-1.23456f, 0.0012f, 7), "-1.2346");
  EXPECT_EQ(value_sigma(1.23456f, 0.0012f, 5), " 1.23");
  std::string empty;
  SetNum_Std(1.0f, 0.1f, empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(Sigma, BadSigmasFailWithABlankText) {
  struct Case {
    float s;
    const char* message;
  };
  const char* nonfinite =
      "A standard deviation that is not a finite number was passed on SetNum_Std procedure!";
  const Case cases[] = {
      {-0.1f, "A negative standard deviation was passed on SetNum_Std procedure!"},
      {std::nanf(""), nonfinite},
      {std::numeric_limits<float>::infinity(), nonfinite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Without this reset the flag of the case before would satisfy the check below.
    init_err_string();
    std::string t(12, 'x');
    SetNum_Std(1.0f, c.s, t);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess.tstr(), c.message);
    EXPECT_EQ(t, std::string(12, ' '));
  }
  // A successful call does not clear the pair.
  std::string t(12, ' ');
  SetNum_Std(1.0f, 0.1f, t);
  EXPECT_TRUE(err_string);
}

TEST_F(Sigma, HugeSigmaDigitsAreWrittenInFull) {
  EXPECT_EQ(value_sigma(1.0f, 3.0E10f, 30), " 1(30000001024)");
}

TEST_F(Sigma, ColumnsOfNumericFormats) {
  struct Case {
    const char* fmt;
    int ncol;
  };
  // Repeat count times width, summed over the fields: 3F10.4, 2X and I5 give 30 + 2 + 5 = 37.
  const Case good[] = {
      {"(3F10.4,2X,I5)", 37}, {"(f8.3, 1x, i4)", 13}, {"( 2e12.4 , g10.3 )", 34},
      {"(I5,X)", 5},          {"(I5,Fx.2)", 5},  // an unreadable width adds 0
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.fmt);
    init_err_string();
    int n = -1;
    NumCol_from_NumFmt(c.fmt, n);
    EXPECT_EQ(n, c.ncol);
    EXPECT_FALSE(err_string);
  }
  // One field that is not numeric spoils the whole format: (I5,A3) gives 0, not 5.
  const char* bad[] = {"(A10)", "(2(F8.3))", "(X)", "()", "(I5,A3)", "(2000000000I2000000000)"};
  for (const char* f : bad) {
    SCOPED_TRACE(f);
    init_err_string();
    int n = -1;
    NumCol_from_NumFmt(f, n);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess.tstr(), "Illegal format string passed to subroutine:  NumCol_from_NumFmt");
  }
}
