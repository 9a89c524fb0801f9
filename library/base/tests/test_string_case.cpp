#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_case.h"

using namespace BRTL_String_Utilities;

TEST(StringCase, CaseCopiesChangeAsciiLettersOnlyAndKeepTheLength) {
  const std::string in = "abz AZ 09,;\xE0\xFF\tq   ";
  EXPECT_EQ(u_case(in), "ABZ AZ 09,;\xE0\xFF\tQ   ");
  EXPECT_EQ(l_case(in), "abz az 09,;\xE0\xFF\tq   ");
  EXPECT_EQ(u_case("").size(), 0u);
}

TEST(StringCase, PackStringDropsBlanksOnly) {
  EXPECT_EQ(pack_string(" a b\tc  d   "), "ab\tcd    ");  // length = trimmed length 9
  EXPECT_EQ(pack_string("     "), "");
  EXPECT_EQ(pack_string("x"), "x");
}

TEST(StringCase, EqualSetsText) {
  const std::vector<std::string> a = {"Fe  ", "O   ", "Fe  "};
  const std::vector<std::string> b = {"O   ", "Fe  ", "Mn  "};
  EXPECT_TRUE(equal_sets_text(a, 3, b, 3));  // multiplicities are not counted
  EXPECT_FALSE(equal_sets_text(b, 3, a, 3));  // Mn missing from a
  EXPECT_TRUE(equal_sets_text(a, 2, b, 2));   // only the first counts are used
  EXPECT_FALSE(equal_sets_text(a, 2, b, 3));
  EXPECT_TRUE(equal_sets_text(a, 0, b, 0));

  // Same contents, different declared element lengths.
  const std::vector<std::string> c = {"O         "};
  const std::vector<std::string> d = {"O                   "};
  EXPECT_FALSE(equal_sets_text(c, 1, d, 1));
  const std::vector<brtl::FString<10>> f10 = {"O"};
  const std::vector<brtl::FString<20>> f20 = {"O"};
  const std::vector<brtl::FString<10>> g10 = {"O   "};
  EXPECT_FALSE(equal_sets_text(f10, 1, f20, 1));
  EXPECT_TRUE(equal_sets_text(f10, 1, g10, 1));
}

TEST(StringCase, CountingAndStripping) {
  EXPECT_EQ(string_count("aaaa", "aa"), 2);  // non-overlapping
  EXPECT_EQ(string_count("a,b,,c   ", ",  "), 3);
  EXPECT_EQ(string_count("abc", "   "), 0);
  EXPECT_EQ(string_count("abc", "x"), 0);

  EXPECT_EQ(strip_string("a/b/c  ", "/"), "a/b  ");  // length = trimmed length 5
  EXPECT_EQ(strip_string("a/b/c  ", "x"), "a/b/c");
  EXPECT_EQ(strip_string("abcabc", "bc "), "abca  ");
}

TEST(StringCase, SeparatorPositionsSkipQuotedSections) {
  std::vector<int> pos(10, -1);
  int n = -1;
  get_separator_pos("a,\"b,c\",d", ',', pos, n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 8);

  get_separator_pos("a,b,\"c,d", ',', pos, n);  // an unclosed quote runs to the end
  ASSERT_EQ(n, 2);
  EXPECT_EQ(pos[1], 4);

  get_separator_pos("a,\"x\"", '"', pos, n);  // only the closing quote is compared
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pos[0], 5);

  get_separator_pos("   ", ',', pos, n);
  EXPECT_EQ(n, 0);

  // A list too short for every separator is filled and not overrun.
  std::vector<int> small(2, -1);
  get_separator_pos("a,b,c,d,e", ',', small, n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(small, (std::vector<int>{2, 4}));
}

TEST(StringCase, SubstringPositionsIncludeOverlaps) {
  std::vector<int> pos(10, -1);
  int n = -1;
  get_substring_positions("aaaa  ", "aa ", pos, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(pos[0], 1);
  EXPECT_EQ(pos[1], 2);
  EXPECT_EQ(pos[2], 3);

  get_substring_positions("abc", "  ", pos, n);  // a blank sub-text matches everywhere
  EXPECT_EQ(n, 3);
  get_substring_positions("abc", "abcd", pos, n);
  EXPECT_EQ(n, 0);
  get_substring_positions("  ", "a", pos, n);
  EXPECT_EQ(n, 0);

  std::vector<int> small(1, -1);
  get_substring_positions("xaxax", "x", small, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(small[0], 1);
}

TEST(StringCase, RformatChoosesDecimalsForTheWidth) {
  struct Case {
    float v;
    int w;
    const char* field;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {5.0f, 10, " 5.0000000"},    // F10.7
      {-5.5f, 10, " -5.500000"},   // F10.6
      {123.4f, 10, " 123.40000"},  // F10.5
      {0.0f, 10, " 0.0000000"},    // F10.7
      {1.0E12f, 10, "0.1000E+13"}, // E10.4
      {9999999.0f, 8, "9999999."},  // largest fixed-point cases: F8.0
      {-999999.0f, 8, "-999999."},
      {std::nanf(""), 8, "     NaN"},
      {inf, 8, "     INF"},
      {-inf, 5, "  INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string r = rformat(c.v, c.w);
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(r, brtl::pad(c.field, 40));
  }
  // The switch to E editing happens exactly past 10**(w-1) - 1 (w-2 when the
  // shifted value is not positive).
  EXPECT_EQ(rformat(999999.0f, 7), brtl::pad("999999.", 40));
  EXPECT_EQ(rformat(999999.125f, 7), brtl::pad("0.1E+07", 40));
  EXPECT_EQ(rformat(-999999.5f, 8), brtl::pad("-0.1E+07", 40));
}
