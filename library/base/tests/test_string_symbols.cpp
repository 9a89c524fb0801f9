/*
 * Checks the conversions between numbers and crystallographic style symbols in both directions:
 * single fractions, translation triples, linear expressions such as x-y, whole 3x3 matrices, and a
 * matrix joined with an origin shift. The larger readers are tested on top of the smaller ones,
 * and the message of a failed part turns up inside the message of get_transf. Results depend on
 * two pieces of shared state, the error pair and the tolerance set by set_epsg_sp, so the fixture
 * sets both before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_symbols.h"

using namespace BRTL_String_Utilities;
using brtl::Mat3f;
using brtl::Vec3f;

namespace {
struct Symbols : ::testing::Test {
  void SetUp() override {
    init_err_string();
    BRTL_Math_General::set_epsg_sp(1.0E-5f);
  }
  // The tolerance outlives the test, so it is set again here for whatever runs next in the same
  // process.
  void TearDown() override { BRTL_Math_General::set_epsg_sp(1.0E-5f); }
};

std::string mess() { return err_string_mess.tstr(); }

std::string frac1(float v) {
  std::string t;
  get_fraction_1dig(v, t);
  return t;
}
std::string frac2(float v) {
  std::string t;
  get_fraction_2dig(v, t);
  return t;
}

// A mismatch is reported with row and column counted from 1.
void expect_matrix(const Mat3f& m, const Mat3f& want) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(m[i][j], want[i][j]) << "element " << i + 1 << "," << j + 1;
}
}  // namespace

TEST_F(Symbols, FractionTexts) {
  struct Case {
    float v;
    const char* one;
    const char* two;
  };
  // A value within the tolerance of an integer or a fraction is written as that, otherwise as a
  // decimal: 0.3333333 is +1/3 but 0.33 is not. The one-digit form takes 1/9 but not 1/10, and the
  // two-digit form takes 1/24 but not 1/25. Zero has no sign.
  const Case cases[] = {
      {0.5f, "+1/2", "+1/2"},
      {-0.25f, "-1/4", "-1/4"},
      {1.0f, "+1", "+1"},
      {0.0f, "0", "0"},
      {-2.0f, "-2", "-2"},
      {1.5f, "+3/2", "+3/2"},  // improper fractions too
      {0.3333333f, "+1/3", "+1/3"},
      {0.33f, "+0.330", "+0.3300"},  // outside the tolerance of 1/3
      {2.000004f, "+2", "+2"},
      {-1.0f / 9.0f, "-1/9", "-1/9"},
      {0.1f, "+0.100", "+1/10"},
      {-0.1f, "-0.1000", "-1/10"},
      {1.0f / 12.0f, "+0.083", "+1/12"},
      {0.55f, "+0.550", "+11/20"},
      {23.0f / 24.0f, "+0.958", "+23/24"},
      {-1.0f / 24.0f, "-0.0417", "-1/24"},
      {0.04f, "+0.040", "+0.0400"},  // 1/25 is out of range
      {0.1234f, "+0.123", "+0.1234"},
      {100.0f, "+**", "+100"},  // integer field overflow
      {-100.0f, "***", "-100"},
      {std::nanf(""), "NaN", "NaN"},  // never shown as the integer 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.one);
    EXPECT_EQ(frac1(c.v), c.one);
    EXPECT_EQ(frac2(c.v), c.two);
  }
}

TEST_F(Symbols, TranslationTriples) {
  // The triples drop the plus sign that a single fraction carries, so +1/2 becomes 1/2, while a
  // minus sign stays.
  EXPECT_EQ(frac_trans_1dig({0.5f, 0.0f, -0.25f}), "(1/2,0,-1/4)");
  EXPECT_EQ(frac_trans_2dig({0.5f, 0.0f, -0.25f}), "(1/2,0,-1/4)");
  EXPECT_EQ(frac_trans_1dig({1.0f / 12.0f, 0.0f, 0.0f}), "(0.083,0,0)");
  EXPECT_EQ(frac_trans_2dig({1.0f / 12.0f, 0.0f, 0.0f}), "(1/12,0,0)");
  EXPECT_EQ(frac_trans_1dig({0.0f, 0.0f, 0.0f}), "(0,0,0)");
  EXPECT_EQ(frac_trans_1dig({-0.5f, 1.0f / 3.0f, 0.75f}), "(-1/2,1/3,3/4)");
  EXPECT_EQ(frac_trans_2dig({2.0f, 0.1234f, -0.1234f}), "(2,0.1234,-0.1234)");
}

TEST_F(Symbols, ReadFract) {
  struct Case {
    const char* text;
    float value;
  };
  // A lone sign or a blank text reads as one with that sign, which is the coefficient meant when a
  // symbol such as -x gives no number.
  const Case cases[] = {{"-", -1.0f}, {"+", 1.0f},    {"   ", 1.0f},    {"-1/4", -0.25f},
                        {"0.75", 0.75f}, {"3/2", 1.5f}, {" 1 / 2 ", 0.5f}, {"2.5e-1", 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float v = -99.0f;
    read_fract(c.text, v);
    EXPECT_FLOAT_EQ(v, c.value);
    EXPECT_FALSE(err_string);
  }
  float v = 0.0f;
  // A zero denominator is not reported as an error: the result is infinity and the flag stays
  // clear.
  read_fract("1/0", v);
  EXPECT_TRUE(std::isinf(v));
  EXPECT_FALSE(err_string);

  const struct {
    const char* text;
    const char* message;
  } bad[] = {{"a/2", " The provided symbol is illegal: a"},
             {"1/b", " The provided symbol is illegal: b"},
             {"q", " The provided symbol is illegal: q"}};
  for (const auto& c : bad) {
    SCOPED_TRACE(c.text);
    init_err_string();
    // Not zero beforehand, so the zero checked below must come from the failed call itself.
    v = 5.0f;
    read_fract(c.text, v);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(mess(), c.message);
  }
}

TEST_F(Symbols, LinearExpressions) {
  struct Case {
    const char* expr;
    Vec3f v;
  };
  // The result holds the coefficients of the three letters, and a constant term is dropped: -x+1/2
  // gives only -1 for x. A divisor may follow the letter, so 3x/2 is 3 / 2 = 1.5, and 1/2x is half
  // of x. Letters are matched by case, so X counts as no letter and leaves zeros.
  const Case cases[] = {
      {"-x+1/2", {-1, 0, 0}}, {"x-y", {1, -1, 0}},     {"2x", {2, 0, 0}},
      {"x/2", {0.5f, 0, 0}},  {"-x/2", {-0.5f, 0, 0}}, {"3x/2", {1.5f, 0, 0}},
      {"1/2x", {0.5f, 0, 0}}, {"z+1/4", {0, 0, 1}},     {"-y+x", {1, -1, 0}},
      {"X", {0, 0, 0}},       {"x - y + z", {1, -1, 1}}, {"-x+y-z", {-1, 1, -1}},
      {"-x-y+z-1", {0, 0, 0}},  // four signs: zero, no error
      {"", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    init_err_string();
    // Filled with 9 to show that the components without a letter are set to zero too.
    Vec3f v = {9, 9, 9};
    get_num_string(c.expr, v, "xyz");
    EXPECT_FALSE(err_string) << mess();
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[k], c.v[k]);
  }
  Vec3f v{};
  // The position in the letters given decides the component: b is the second of abc.
  get_num_string("a-b", v, "abc");
  EXPECT_FLOAT_EQ(v[1], -1.0f);
}

TEST_F(Symbols, LinearExpressionErrors) {
  Vec3f v{};
  get_num_string("x+x", v, "xyz");
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), " The provided symbol is illegal: x+x");
  // A failed call can leave part of its result behind, so the vector means nothing until
  // err_string has been looked at.
  EXPECT_FLOAT_EQ(v[0], 1.0f);  // found before the repeat

  // Four terms cannot be read: refused instead of read partially.
  init_err_string();
  get_num_string("x+y+z+1", v, "xyz");
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), " The provided symbol is illegal: x+y+z+1");

  // A successful call leaves an earlier error in place.
  get_num_string("y", v, "xyz");
  EXPECT_TRUE(err_string);
}

TEST_F(Symbols, SymbolToMatrix) {
  Mat3f m{};
  // Each part between commas is a row, and the letters are its columns: y in the first part puts 1
  // in row 1, column 2.
  get_mat_from_symb("y,x,-z", m, "xyz");
  expect_matrix(m, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}});
  get_mat_from_symb("x,y", m, "xyz");  // one comma: the middle row is empty
  expect_matrix(m, {{{1, 0, 0}, {0, 0, 0}, {0, 1, 0}}});
  get_mat_from_symb("-x+y+1/2, -x , z+3/4", m, "xyz");  // translations ignored
  expect_matrix(m, {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}});
  EXPECT_FALSE(err_string);

  err_string = true;  // cleared on entry
  get_mat_from_symb("x,y,z", m, "xyz");
  EXPECT_FALSE(err_string);
  // A letter repeated within one row fails the whole call.
  get_mat_from_symb("x,y+y,z", m, "xyz");
  EXPECT_TRUE(err_string);
}

TEST_F(Symbols, MatrixToSymbol) {
  struct Case {
    Mat3f m;
    const char* letters;
    const char* symb;
  };
  // A coefficient of one is left out and a denominator follows the letter, so 1.5 and -0.75 give
  // 3x/2-3y/4. A decimal stays in front of its letter. Elements within the tolerance of zero are
  // skipped, as -1.0E-7 is, and a row of zeros leaves an empty part.
  const Case cases[] = {
      {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "xyz", "x,y,z"},
      {{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}, "abc", "a-b,a+b,c"},
      {{{{1, 0, -1}, {0, 1, 0}, {0, 0, 2}}}, "xyz", "x-z,y,2z"},
      {{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, "xyz", ",y,z"},
      {{{{1, -1.0E-7f, 1}, {0, -1, 0}, {0, 0, 1}}}, "xyz", "x+z,-y,z"},
      {{{{0.5f, -0.25f, 0}, {1.5f, -0.75f, 0}, {11.0f / 12.0f, 0, -2}}}, "xyz",
       "x/2-y/4,3x/2-3y/4,11x/12-2z"},
      {{{{0.1234f, -0.1234f, 0}, {0, -0.5f, 0}, {0, 0, 1}}}, "xyz", "0.1234x-0.1234y,-y/2,z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symb);
    // Old contents must be replaced, not added to.
    std::string s = "junk";
    get_symb_from_mat(c.m, s, c.letters);
    EXPECT_EQ(s, c.symb);
  }
}

TEST_F(Symbols, SymbolRoundTripForTwoDigitFractions) {
  // Integers and fractions with denominators up to 24 only: another value would be written as a
  // rounded decimal and might not come back within the 1.0E-6 allowed below.
  const float vals[] = {0, 1, -1, 2, -3, 0.5f, -0.5f, 1.5f, 1.0f / 3, -2.0f / 3, 0.25f, -0.75f, 11.0f / 12, -5.0f / 24};
  const int n = static_cast<int>(std::size(vals));
  for (int t = 0; t < 40; ++t) {
    Mat3f m;
    // The index mixes the values over the elements. For t = 0 the first row takes indices 0, 3 and
    // 6, which are 0, 2 and -0.5, so its symbol is 2b-c/2. The pattern repeats after 14 values of
    // t.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] = vals[(t * 7 + i * 5 + j * 3 + i * j * t) % n];
    std::string s;
    get_symb_from_mat(m, s, "abc");
    Mat3f back{};
    get_mat_from_symb(s, back, "abc");
    SCOPED_TRACE(s);
    EXPECT_FALSE(err_string) << mess();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(back[i][j], m[i][j], 1.0E-6f);
  }
}

TEST_F(Symbols, SettingChanges) {
  Mat3f m{};
  Vec3f o = {9, 9, 9};
  // The brackets around the setting are optional. The part with letters gives the matrix rows and
  // the other part gives three origin fractions.
  get_transf("(a-b,a+b,c;1/2,0,0)", m, o);
  EXPECT_FALSE(err_string) << mess();
  expect_matrix(m, {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}});
  EXPECT_FLOAT_EQ(o[0], 0.5f);
  EXPECT_FLOAT_EQ(o[1], 0.0f);
  EXPECT_FLOAT_EQ(o[2], 0.0f);

  get_transf("A,B,C;0,0,0", m, o);  // lower-cased
  EXPECT_FALSE(err_string);
  expect_matrix(m, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});

  get_transf("1/4, 0, -1/4 ; b,c,a", m, o);  // origin part first
  EXPECT_FALSE(err_string) << mess();
  expect_matrix(m, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}});
  EXPECT_FLOAT_EQ(o[0], 0.25f);
  EXPECT_FLOAT_EQ(o[2], -0.25f);

  // The last argument gives the three letters followed by the separator. The calls above, without
  // it, use a, b, c and a semicolon.
  get_transf("x-y,x+y,z|0,0,1/2", m, o, "xyz|");
  EXPECT_FALSE(err_string) << mess();
  expect_matrix(m, {{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}});
  EXPECT_FLOAT_EQ(o[2], 0.5f);
}

TEST_F(Symbols, SettingChangeErrors) {
  Mat3f m{};
  Vec3f o = {7, 7, 7};
  get_transf("a,b,c", m, o);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), " No appropriate separator (;) is present in the input string:a,b,c");
  // Without a separator the origin is left as it was.
  EXPECT_FLOAT_EQ(o[0], 7.0f);

  get_transf("A,B,C;0,0", m, o);
  // The flag may still be set from the call above, so the message is what shows this failure.
  EXPECT_EQ(mess(), " Bad origin setting...: 0,0");
  EXPECT_FLOAT_EQ(o[0], 7.0f);  // untouched
  // The matrix part has been stored although the call failed on the origin, so the two outputs
  // need not belong together after an error.
  expect_matrix(m, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});

  get_transf("a,b,c;1/2,x,0", m, o);
  EXPECT_TRUE(err_string);
  // The message of the fraction that failed is kept in the middle, followed by the whole origin
  // text. It is compared character for character.
  EXPECT_EQ(mess(), " Bad origing setting...:  The provided symbol is illegal: x :: 1/2,x,0");

  get_transf("a+a,b,c;0,0,0", m, o);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), " Bad matrix setting...:  The provided symbol is illegal: a+a");
}
