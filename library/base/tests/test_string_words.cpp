#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BRTL_String_Utilities_words.h"

using namespace BRTL_String_Utilities;

namespace {
struct Words : ::testing::Test {
  void SetUp() override { init_err_string(); }
};

std::string mess() { return err_string_mess.tstr(); }
}  // namespace

TEST_F(Words, CutstRemovesTheFirstWordAndReportsLengths) {
  std::string line = "  alpha  beta gamma";
  int rest = -1, wlen = -1;
  std::string word = "junk";
  cutst(line, &rest, &word, &wlen);
  EXPECT_EQ(line, brtl::pad("beta gamma", 19));  // declared length kept
  EXPECT_EQ(word, "alpha");
  EXPECT_EQ(wlen, 5);
  EXPECT_EQ(rest, 10);

  std::string one = "x";
  cutst(one, &rest, &word, &wlen);
  EXPECT_EQ(one, " ");
  EXPECT_EQ(word, "x");
  EXPECT_EQ(wlen, 1);
  EXPECT_EQ(rest, 0);

  std::string full = "abcdef";
  cutst(full, &rest, &word, &wlen);
  EXPECT_EQ(full, "      ");
  EXPECT_EQ(word, "abcdef");
  EXPECT_EQ(wlen, 6);

  std::string blank = "    ";
  word = "junk";
  rest = wlen = 7;
  cutst(blank, &rest, &word, &wlen);
  EXPECT_EQ(word, "");
  EXPECT_EQ(rest, 0);
  EXPECT_EQ(wlen, 0);

  // cutst never touches the error pair.
  err_string = true;
  std::string l2 = "a b";
  cutst(l2);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(l2, "b  ");
}

TEST_F(Words, GetwordKeepsQuotedWordsWhole) {
  std::vector<std::string> w(5);
  int n = -1;
  getword("a \"b c\" d", w, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(w[0], "a");
  EXPECT_EQ(w[1], "b c");
  EXPECT_EQ(w[2], "d");
  EXPECT_FALSE(err_string);

  getword("\"ab\"cd", w, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(w[0], "ab");
  EXPECT_EQ(w[1], "cd");

  getword("\"  lead\" x", w, n);  // leading blanks of a quoted word stay
  ASSERT_EQ(n, 2);
  EXPECT_EQ(w[0], "  lead");

  // An empty quoted word ends the list.
  getword("a \"\" d", w, n);
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(err_string);
}

TEST_F(Words, GetwordFailures) {
  std::vector<std::string> w(2);
  int n = -1;
  getword("\"never closed", w, n);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), "Non balanced quotes!");
  EXPECT_EQ(n, 0);

  getword("a b c d", w, n);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(mess(), "Dimension of DIRE exceeded");
  EXPECT_EQ(n, 3);  // one above the capacity
  EXPECT_EQ(w[0], "a");
  EXPECT_EQ(w[1], "b");

  getword("x", w, n);  // cleared on entry
  EXPECT_FALSE(err_string);
  EXPECT_TRUE(err_string_mess.blank());
}

TEST_F(Words, GetnumReadsValuesAndIntegerParts) {
  struct Case {
    const char* line;
    std::vector<float> v;
    std::vector<int> iv;
  };
  const Case cases[] = {
      {"1 2.5 -3e2", {1.0f, 2.5f, -300.0f}, {1, 2, -3}},
      {"1.0E+02", {100.0f}, {1}},
      {"1.5E2 12.7 -0.5", {150.0f, 12.7f, -0.5f}, {1, 12, 0}},
      {"1.2.3", {1.23f}, {1}},
      {"1E", {1.0f}, {1}},
      {".5 5. -.5E1", {0.5f, 5.0f, -5.0f}, {0, 5, 0}},
      {"2.5e-3", {0.0025f}, {2}},
      {"2147483647 -2147483648", {2147483647.0f, -2147483648.0f}, {2147483647, -2147483647 - 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> v(5, 9.0f);
    std::vector<int> iv(5, 9);
    int n = -1;
    GETNUM(c.line, v, iv, n);
    EXPECT_FALSE(err_string) << mess();
    ASSERT_EQ(n, static_cast<int>(c.v.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(v[i], c.v[i]);
      EXPECT_EQ(iv[i], c.iv[i]);
    }
    for (int i = n; i < 5; ++i) {  // the rest is zeroed
      EXPECT_EQ(v[i], 0.0f);
      EXPECT_EQ(iv[i], 0);
    }
  }
}

// Each value is the float nearest to its decimal digits (the compiler's
// literal), to the last bit: summed digit by digit in single precision
// "33.9443" was listed back as 33.94431, "999.99" less 10 as 989.99005, and
// a grid of 10^4 steps of "0.0083556" lost a unit of its 4th decimal.
TEST_F(Words, GetnumGivesTheNearestFloat) {
  const std::pair<const char*, float> cases[] = {
      {"33.9443", 33.9443f},    {"999.99", 999.99f},       {"0.0083556", 0.0083556f}, {"-0.0123", -0.0123f},
      {"10.0013", 10.0013f},    {"5.6393", 5.6393f},       {"0.59524", 0.59524f},     {"123456.789", 123456.789f},
      {"1.2345678E-7", 1.2345678e-7f}, {"-2.5E+12", -2.5e12f}, {"0.000001", 1e-6f},  {"3.4028234E38", 3.4028234e38f},
  };
  for (const auto& [word, want] : cases) {
    std::vector<float> v(1);
    std::vector<int> iv(1);
    int n = -1;
    GETNUM(word, v, iv, n);
    EXPECT_FALSE(err_string) << word << " " << mess();
    ASSERT_EQ(n, 1) << word;
    EXPECT_EQ(v[0], want) << word;
  }
}

TEST_F(Words, GetnumFailures) {
  const std::string not_number = "The variable cannot be computed as a number in GETNUM ";
  const std::string limits = "Limits of digit variable exceeded in GETNUM";
  struct Case {
    const char* line;
    std::string message;
    int count;  // numbers kept from earlier words
  };
  const Case cases[] = {
      {"+5", not_number, 0},
      // A word without a digit before its exponent is no number (it was
      // read as 0, a value in the place of one left out).
      {"-", not_number, 0},
      {"2 -", not_number, 1},
      {".", not_number, 0},
      {"-.", not_number, 0},
      {"E5", not_number, 0},
      {"1 -E2", not_number, 1},
      {"E", not_number, 0},
      {"1,2", not_number, 0},
      {"1.0D0", not_number, 0},
      {"1\t2", not_number, 0},  // the tab stays inside the word
      {"7 1-2", limits, 1},
      {"1E2.5", limits, 0},
      {"1E2E3", limits, 0},
      // Integer parts and exponents beyond 32 bits are refused, not wrapped.
      {"3 2147483648", limits, 1},
      {"-2147483649", limits, 0},
      {"12345678901234567890.5", limits, 0},
      {"1E99999999999", limits, 0},
      // A value the float cannot hold is not a number read.
      {"3.5E38", limits, 0},
      {"2 1E39", limits, 1},
      {"-1E39", limits, 0},
      {"1E309", limits, 0},
      {"0E99", limits, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> v(4);
    std::vector<int> iv(4);
    int n = -1;
    GETNUM(c.line, v, iv, n);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess.view(), brtl::pad(c.message, 150));
    EXPECT_EQ(n, c.count);
  }
}

TEST_F(Words, GetnumKeepsTheLargestAndSmallestFloats) {
  std::vector<float> v(3);
  std::vector<int> iv(3);
  int n = -1;
  GETNUM("3.4E38 -3.4E38 1E-50", v, iv, n);
  EXPECT_FALSE(err_string) << mess();
  ASSERT_EQ(n, 3);
  EXPECT_FLOAT_EQ(v[0], 3.4e38f);
  EXPECT_FLOAT_EQ(v[1], -3.4e38f);
  EXPECT_EQ(v[2], 0.0f);  // underflow stays the arithmetic's zero
}

TEST_F(Words, GetnumStopsAtTheArrayCapacity) {
  std::vector<float> v(2, 9.0f);
  std::vector<int> iv(3, 9);  // the smaller array decides
  int n = -1;
  GETNUM("1 2 3 4", v, iv, n);
  EXPECT_TRUE(err_string);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(iv, (std::vector<int>{1, 2, 0}));

  GETNUM("5 6", v, iv, n);  // exactly full is fine, and the pair is cleared
  EXPECT_FALSE(err_string);
  EXPECT_EQ(n, 2);
}

TEST_F(Words, GetnumStdReadsSigmasInUnitsOfTheLastDecimal) {
  struct Case {
    const char* line;
    std::vector<float> v, s;
  };
  const Case cases[] = {
      {"1.234(5) 12(3) 7.5", {1.234f, 12.0f, 7.5f}, {0.005f, 3.0f, 0.0f}},
      {"0.51(12)", {0.51f}, {0.12f}},
      {"1.5(3)E2", {1.5f}, {0.3f}},
      {"  ! only a comment", {}, {}},
      {"2.0 # note", {2.0f}, {0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> v(4, 9.0f), s(4, 9.0f);
    int n = -1;
    getnum_std(c.line, v, s, n);
    EXPECT_FALSE(err_string) << mess();
    ASSERT_EQ(n, static_cast<int>(c.v.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(v[i], c.v[i]);
      EXPECT_FLOAT_EQ(s[i], c.s[i]);
    }
  }
}

TEST_F(Words, GetnumStdFailures) {
  struct Case {
    const char* line;
    const char* message;
    int count;
  };
  const Case cases[] = {
      {"   ", "Blank line", 0},
      {"1 1.5(3", "Wrong format using Standard values", 1},
      {"3)", "Wrong format using Standard values", 0},
      {"1)2(", "Wrong format using Standard values", 0},
      {"(3)", "Bad format", 0},
      {"abc", "Bad format", 0},
      {"1.5(x)", "Bad format", 1},  // the value is already stored
      {"4 # 5 ! 6", "Bad format", 1},  // "!" is looked for first: "#" is a word
      {"1 2 3 4 5", "Too many numbers for the arrays in getnum_std", 4},
      {"1E39", "Bad format", 0},
      {"2 -3.5E38(2)", "Bad format", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<float> v(4), s(4);
    int n = -1;
    getnum_std(c.line, v, s, n);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(mess(), c.message);
    EXPECT_EQ(n, c.count);
  }
  std::vector<float> v(4), s(4);
  int n = 0;
  getnum_std("1.5(x)", v, s, n);
  EXPECT_FLOAT_EQ(v[0], 1.5f);
  EXPECT_EQ(s[0], 0.0f);
}

// Why a GETNUM reader refuses a line: the first word it cannot read, named
// with the rule it breaks; the error pair of an earlier failure stays.
TEST_F(Words, NumberRefusalNamesTheWordAndTheRule) {
  struct Case {
    const char* text;
    const char* why;
  };
  for (const Case& c : {
           Case{"1 2.5 -3e2", ""},
           Case{"1.5 1.0D0 2", "'1.0D0' is not a number here: its exponent letter is E (1.0E0)"},
           Case{"1.5d-02", "'1.5d-02' is not a number here: its exponent letter is E (1.5E-02)"},
           Case{"4,5930 4.5930", "'4,5930' is not a number here: a comma neither separates numbers nor marks decimals"},
           Case{"1\t2 3", "a tab in '1<TAB>2' (a tab does not separate words here)"},
           Case{"5 abc", "'abc' is not a number"},
           Case{"D5", "'D5' is not a number"},
           Case{"1 2,3 4D0", "'2,3' is not a number here: a comma neither separates numbers nor marks decimals"},
       }) {
    SCOPED_TRACE(c.text);
    float v[2] = {};
    int iv[2] = {}, n = 0;
    GETNUM("x", v, iv, n);
    ASSERT_TRUE(err_string);
    EXPECT_EQ(number_refusal(c.text), c.why);
    EXPECT_TRUE(err_string);
    EXPECT_EQ(err_string_mess.trimmed(), "The variable cannot be computed as a number in GETNUM");
  }
}

TEST_F(Words, InPlaceCaseChangesAsciiLettersOnly) {
  std::string t = "Cell a=5.2 \xE9z  ";
  ucase(t);
  EXPECT_EQ(t, "CELL A=5.2 \xE9Z  ");
  lcase(t);
  EXPECT_EQ(t, "cell a=5.2 \xE9z  ");
}

TEST_F(Words, FreeFormReaders) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case reals[] = {
      {"  0.75", true, 0.75f}, {"-1", true, -1.0f}, {"1.5e1", true, 15.0f},
      {"2d-1", true, 0.2f},    {".5 7", true, 0.5f}, {"3, 4", true, 3.0f},
      {"1.0+2", true, 100.0f}, {"", false, 0},       {"a", false, 0},
      {"1x", false, 0},        {"-", false, 0},      {"1e", false, 0},
      // A decimal comma: the first item is a part of one number (3 of 3,4
      // was taken); items a comma separates in a list stay values.
      {"3,4", false, 0},       {" -0,25 1", false, 0}, {"3,4,5", true, 3.0f},
      {"3.5,4", true, 3.5f},
  };
  for (const auto& c : reals) {
    SCOPED_TRACE(c.text);
    float v = -99.0f;
    EXPECT_EQ(detail::read_free_real(c.text, v), c.ok);
    if (c.ok) { EXPECT_FLOAT_EQ(v, c.value); }
  }
  int i = 0;
  EXPECT_TRUE(detail::read_free_int(" 10 ", i));
  EXPECT_EQ(i, 10);
  EXPECT_FALSE(detail::read_free_int("1.5", i));
  EXPECT_FALSE(detail::read_free_int("99999999999", i));
  EXPECT_FALSE(detail::read_free_int("  ", i));
  EXPECT_FALSE(detail::read_free_int("10,5", i));
  EXPECT_TRUE(detail::read_free_int("10,5,6", i));
}
