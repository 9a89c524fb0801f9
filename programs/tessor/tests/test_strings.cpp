// String utilities: case, substrings, quotes, word counts, answers, colours
// and report markup.
#include <gtest/gtest.h>

#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_strings.h"

using namespace tessor;

namespace {

// Checks the string functions on blank-padded text, since many of them keep the width of the text
// they are given. P pads input and expected text to one width so that the length is compared too,
// and T trims a result where only its content matters. Most tests stand alone, but the markup test
// switches the global report flags and has to clear them again.
std::string P(std::string_view s, std::size_t n = 40) { return brtl::pad(s, n); }
std::string T(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Bytes above 127, such as E9, pass unchanged in both directions.
TEST(TessorStrings, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(U_CASE_STRING("ab1-z\xe9"), "AB1-Z\xe9");
  EXPECT_EQ(L_CASE_STRING("AB1-Z\xc9"), "ab1-z\xc9");
}

TEST(TessorStrings, SignsMultiplesAnswersAndHexadecimal) {
  EXPECT_EQ(SIGN_VALUE(-0.5f), -1.0f);
  // Only a value less than zero gives -1. Negative zero and NaN both fail that comparison and so
  // give 1; a test of the sign bit would change the result for -0.0.
  EXPECT_EQ(SIGN_VALUE(-0.0f), 1.0f);
  EXPECT_EQ(SIGN_VALUE(std::nanf("")), 1.0f);
  EXPECT_EQ(SIGN_VALUE_INT(-3), -1.0f);
  EXPECT_TRUE(IS_MULTIPLE(-6, 3));
  EXPECT_FALSE(IS_MULTIPLE(7, 3));
  for (const char* y : {"1", "Y", "yes"}) EXPECT_TRUE(IS_YES_ANSWER(y)) << y;
  for (const char* y : {"t", "0", ""}) EXPECT_FALSE(IS_YES_ANSWER(y)) << y;
  for (const char* n : {"0", "n", "no"}) EXPECT_TRUE(IS_NO_ANSWER(n)) << n;
  for (const char* n : {"N", "NO", "1"}) EXPECT_FALSE(IS_NO_ANSWER(n)) << n;
  // Both letter cases and trailing blanks are accepted, but a text of blanks alone is no number.
  EXPECT_TRUE(IS_HEXADECIMAL("FF80a0  "));
  EXPECT_FALSE(IS_HEXADECIMAL("F0G1"));
  EXPECT_FALSE(IS_HEXADECIMAL("   "));
}

TEST(TessorStrings, CharacterClasses) {
  struct Case {
    char c;
    bool alpha, numeric;
  } cases[] = {{'a', true, false}, {'Z', true, false}, {'_', true, false}, {'\\', true, false},
               {'/', true, false}, {'7', false, true}, {'-', false, true}, {'.', false, true},
               {' ', false, false}, {'+', false, false}, {'*', false, false}};
  for (const Case& k : cases) {
    // Both flags start as the opposite of what is expected, so the call must write each of them,
    // also when the answer is false.
    bool a = !k.alpha, n = !k.numeric;
    CHECK_CHARACTER_TYPE(k.c, a, n);
    EXPECT_EQ(a, k.alpha) << k.c;
    EXPECT_EQ(n, k.numeric) << k.c;
  }
}

TEST(TessorStrings, RemoveAndBlank) {
  EXPECT_EQ(REMOVE_SUBSTRING(P("a b  c"), " "), P("abc"));
  // An empty pattern acts as a blank. In each case the text closes up and is refilled with blanks
  // at its end.
  EXPECT_EQ(REMOVE_SUBSTRING(P("a b  c"), ""), P("abc"));
  EXPECT_EQ(REMOVE_SUBSTRING(P("'x.cif'"), "'"), P("x.cif"));
  EXPECT_EQ(REMOVE_SUBSTRING(P("aaab"), "aa"), P("ab"));
  EXPECT_EQ(BLANK_IF_CONTAINS(P("file.gif"), ".gif"), P(""));
  EXPECT_EQ(BLANK_IF_CONTAINS(P("file.cif"), ".gif"), P("file.cif"));
}

// If the new text holds the old one, the search goes on after the inserted text, or x to x1 would
// never end. Otherwise it restarts: x+x+x becomes x+x, which matches again and becomes x.
TEST(TessorStrings, ReplaceEndsWhenTheNewTextHoldsTheOld) {
  struct Case {
    const char *text, *old_text, *new_text, *expected;
  } cases[] = {
      {"x,y,z", "x", "x1", "x1,y,z"},          // each original occurrence once
      {"x+x+x", "x+x", "x", "x"},              // the search restarts
      {"a.b.c", ".", "..", "a..b..c"},
      {"aaa", "a", "aa", "aaaaaa"},
      {"-x,-y", "-", "+", "+x,+y"},
      {"1 2", " ", "  ", "1  2"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(REPLACE_STRING_BY(P(k.text), k.old_text, k.new_text), P(k.expected)) << k.text;
  // The text keeps its length.
  EXPECT_EQ(REPLACE_STRING_BY("aaa", "a", "aa"), "aaa");
}

TEST(TessorStrings, ReplaceCharactersEscapesOnce) {
  EXPECT_EQ(REPLACE_CHARACTERS(P("a_b/c_d"), "_", "\\_"), P("a\\_b/c\\_d"));
  // The inserted text holds a backslash itself and is not searched again.
  EXPECT_EQ(REPLACE_CHARACTERS(P("a\\b"), "\\", "\\bs "), P("a\\bs b"));
  EXPECT_EQ(REPLACE_CHARACTERS(P("10&deg; & more"), "&deg;", " deg."), P("10 deg. & more"));
  EXPECT_EQ(REPLACE_CHARACTERS(P(""), "_", "\\_"), P(""));
}

TEST(TessorStrings, QuotesAndFormats) {
  // The width must leave room for the quotes: they go round the trimmed text and the total stays
  // 10.
  std::string s = P("abc", 10);
  QUOTE_STRING(s);
  EXPECT_EQ(s, P("'abc'", 10));
  for (const char* q : {"'abc'", "\"abc\""}) {
    std::string t = P(q, 10);
    QUOTE_STRING(t);
    EXPECT_EQ(t, P(q, 10));
  }
  std::string b = P("", 4);
  QUOTE_STRING(b);
  EXPECT_EQ(b, P("''", 4));

  std::string g = P("x 'in side' y", 20);
  GET_QUOTED_STRING(g);
  EXPECT_EQ(g, P("in side", 20));
  g = P("a \"b c\" d", 20);
  GET_QUOTED_STRING(g);
  EXPECT_EQ(g, P("b c", 20));
  // A lone apostrophe opens no quoted part, so the text stays whole.
  g = P("it's", 20);
  GET_QUOTED_STRING(g);
  EXPECT_EQ(g, P("it's", 20));

  for (const char* f : {"3I4,2F8.2", "(3I4,2F8.2)", "'(3I4,2F8.2)'", "\"3I4,2F8.2\""})
    EXPECT_EQ(CLEAN_FORMAT_STRING(f), P("(3I4,2F8.2)", 32)) << f;
}

TEST(TessorStrings, WordCountsWithDoubleQuotes) {
  struct Case {
    const char* text;
    int n;
  } cases[] = {{"", 0},
               {"   ", 0},
               {"CELL 5 5 5", 4},
               {"  CELL   5  ", 2},
               {"\"my file.cif\" OUT CIF", 3},
               {"TITL \"a long title\" end", 2},
               {"a \"open quote b c", 4}};
  for (const Case& k : cases) EXPECT_EQ(COUNT_WORDS(k.text), k.n) << k.text;
}

TEST(TessorStrings, ColoursFromHexadecimalAndInteger) {
  COLOR_TYPE c;
  bool ok = false;
  CONVERT_COLOR("hexa", "FF8000", c, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(c.red, 255);
  EXPECT_EQ(c.green, 128);
  EXPECT_EQ(c.blue, 0);
  // 255 x 65536 + 128 x 256 + 0 = 16744448.
  EXPECT_EQ(c.value, 16744448);
  EXPECT_EQ(T(c.css), "rgb(255,128,  0)");

  COLOR_TYPE before = c;
  // A refused colour leaves the earlier one in place.
  CONVERT_COLOR("hexa", "F0G1", c, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(c.value, before.value);
  EXPECT_EQ(c.css, before.css);

  // 65793 = 65536 + 256 + 1, one for each component.
  CONVERT_COLOR("int_", "65793", c, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(T(c.css), "rgb(  1,  1,  1)");
  // Larger numbers are limited to 16777215, which is 255 in all three components.
  CONVERT_COLOR("int_", "99999999", c, ok);
  EXPECT_EQ(c.value, 16777215);
  CONVERT_COLOR("int_", "blue", c, ok);
  EXPECT_FALSE(ok);
}

TEST(TessorStrings, MarkupByReportKind) {
  HTML_REPORT = LATEX_REPORT = false;
  EXPECT_EQ(T(FONT_BOLD_MARKUP("a")), "a");
  HTML_REPORT = true;
  EXPECT_EQ(T(FONT_ITALIC_MARKUP("a ")), "<i>a</i>");
  EXPECT_EQ(T(FONT_COURIER_MARKUP("C:\\w")), "<font face=\"courier\">C:\\w</font>");
  // HTML_REPORT is still true here: LaTeX markup wins when both are set.
  LATEX_REPORT = true;
  EXPECT_EQ(T(FONT_ITALIC_MARKUP("a")), "\\textit{a}");
  EXPECT_EQ(FONT_BOLD_MARKUP(std::string(40, 'x')).size(), 32u);
  HTML_REPORT = LATEX_REPORT = false;
}

}  // namespace
