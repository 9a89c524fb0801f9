/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, on sample texts
 * and then byte by byte. Input with no counterpart on the other side must turn into a replacement:
 * U+FFFD towards UTF-8, a question mark or a chosen character towards bytes. Cutting UTF-8 text to
 * a byte limit must not split a character.
 */
#include <gtest/gtest.h>

#include <string>

#include "brtl_codepage.h"

namespace {

using namespace brtl::cp1252;

TEST(CodePage, SignsOfTheAxisLabelsBothWays) {
  struct Case {
    const char* bytes;  // Windows-1252
    const char* utf8;
  } cases[] = {
      {"d-spacing (\xC5)", "d-spacing (\u00C5)"},
      {"TOF (\xB5sec)", "TOF (\u00B5sec)"},
      {"Q (\xC5-1)", "Q (\u00C5-1)"},
      {"\x80 \x85 \x93quoted\x94 \x96", "\u20AC \u2026 \u201Cquoted\u201D \u2013"},
      {"\x8A\x9A\x8C\x9C\x9F", "\u0160\u0161\u0152\u0153\u0178"},
      {"plain ascii 0123", "plain ascii 0123"},
      {"\xFF\xE9", "\u00FF\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(to_utf8(c.bytes), c.utf8);
    EXPECT_EQ(from_utf8(c.utf8), c.bytes);
    EXPECT_TRUE(is_utf8(c.utf8));
  }
}

TEST(CodePage, WhatTheCodePageCannotHold) {
  // Undefined bytes decode to the replacement character.
  EXPECT_EQ(to_utf8("a\x81z"), "a\uFFFDz");
  // Characters without a byte, and broken sequences, become the replacement.
  EXPECT_EQ(from_utf8("\u03B8 = 2\u03B8"), "? = 2?");
  EXPECT_EQ(from_utf8("\u03B8", '*'), "*");
  EXPECT_EQ(from_utf8("x\xC5y"), "x?y");           // a lone Latin-1 byte
  // Each byte of a broken sequence is replaced on its own, so two bytes give two marks, while the
  // well-formed four-byte character below gives only one.
  EXPECT_EQ(from_utf8("\xE2\x82"), "??");          // cut short
  EXPECT_EQ(from_utf8("\xC0\xAF"), "??");          // overlong slash
  EXPECT_EQ(from_utf8("\xED\xA0\x80"), "???");     // a surrogate
  EXPECT_EQ(from_utf8("\U0001F600!"), "?!");       // outside the basic plane
  EXPECT_FALSE(is_utf8("d-spacing (\xC5)"));
  EXPECT_FALSE(is_utf8("\xC0\xAF"));
  EXPECT_TRUE(is_utf8("\uFFFD"));
  EXPECT_TRUE(is_utf8(""));
}

TEST(CodePage, CutKeepsWholeCharacters) {
  EXPECT_EQ(cut_utf8("d (\u00C5)", 4), "d (");   // the sign takes bytes 4 and 5
  EXPECT_EQ(cut_utf8("d (\u00C5)", 5), "d (\u00C5");
  // Each sign takes three bytes, so a limit of 5 holds one and leaves two bytes unused.
  EXPECT_EQ(cut_utf8("\u20AC\u20AC", 5), "\u20AC");
  EXPECT_EQ(cut_utf8("abc", 10), "abc");
  EXPECT_EQ(cut_utf8("abc", 0), "");
}

TEST(CodePage, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const std::string u = to_utf8(one);
    ASSERT_TRUE(is_utf8(u)) << b;
    // Undefined bytes share the code 0xFFFD, which leads back to no byte, so the round trip is
    // skipped for them.
    if (code_of(static_cast<unsigned char>(b)) == 0xFFFD) {
      EXPECT_EQ(byte_of(0xFFFD), -1);
      continue;
    }
    EXPECT_EQ(from_utf8(u), one) << b;
    EXPECT_EQ(byte_of(code_of(static_cast<unsigned char>(b))), b);
  }
}

}  // namespace
