// The PDF module's own text and number-text routines.
#include <gtest/gtest.h>

#include "BRTL_PDF_Calc_text.h"
#include "pdf_test_util.h"

namespace {

namespace pdf = BRTL_PDF_Calc;

// Pads with blanks, or cuts, to L characters: the routines under test change a text in place and
// keep its length, so expected values need the same padding.
std::string fixed(std::string s, std::size_t L) {
  s.resize(L, ' ');
  return s;
}

TEST(PdfText, CleaningShiftingInsertingDeleting) {
  struct Case {
    void (*f)(std::string&);
    std::string in, out;
  };
  // A tab counts as a blank and runs of blanks shrink to one, while another control character
  // vanishes without leaving a gap ("x\x01y" gives "xy"). Of two backslashes the second survives;
  // a lone one at the end is dropped.
  const std::vector<Case> cases = {
      {pdf::Compact_Text, "\ta  b", "a b"},
      {pdf::Compact_Text, "  x\x01y \t z ", "xy z"},
      {pdf::Remove_Blanks, " a b\tc ", "abc"},
      {pdf::Keep_Letters, "Fe2+ O3-", "FeO"},
      {pdf::Remove_Escapes, "a\\\\b\\", "a\\b"},
  };
  for (const auto& c : cases) {
    std::string t = fixed(c.in, 12);
    c.f(t);
    EXPECT_EQ(t, fixed(c.out, 12)) << c.in;
  }
  std::string t = "abcd";
  // A negative shift moves left, a positive one right; characters pushed over an end are lost and
  // blanks fill in.
  pdf::Shift_Text(t, -2);
  EXPECT_EQ(t, "cd  ");
  pdf::Shift_Text(t, 1);
  EXPECT_EQ(t, " cd ");
  pdf::Shift_Text(t, 4);
  EXPECT_EQ(t, "    ");
  t = "abcdef";
  // Positions count from 1 and trailing blanks of the inserted text are ignored: "XY" goes in at
  // 3, "cd" moves up to 5, and "ef" falls off the end.
  pdf::Insert_Text(t, "XY  ", 3);
  EXPECT_EQ(t, "abXYcd");
  pdf::Insert_Text(t, "Q", 7);  // past the end: unchanged
  EXPECT_EQ(t, "abXYcd");
  t = "aabb";
  // Taking out the inner "ab" joins the outer letters into a new "ab", which must go too.
  pdf::Delete_All_Occurrences(t, "ab");
  EXPECT_EQ(t, "    ");
  t = "a b c";
  pdf::Delete_All_Occurrences(t, " ");  // a blank word returns at once
  EXPECT_EQ(t, "a b c");
  pdf::Delete_All_Occurrences(t, "");
  EXPECT_EQ(t, "a b c");
  pdf::Delete_First_Occurrence(t, "b");
  EXPECT_EQ(t, "a  c ");
}

TEST(PdfText, CaseQuotesDelimitersAndWords) {
  EXPECT_EQ(pdf::Upper_Case_Unquoted("fix 'abc' x  "), "FIX 'abc' X");
  // A quote that is never closed protects everything up to the end of the text.
  EXPECT_EQ(pdf::Upper_Case_Unquoted("a 'bc"), "A 'bc");
  EXPECT_EQ(pdf::Lower_Case_Unquoted("AB \"CD\" E"), "ab \"CD\" e");
  int m = -1;
  // Positions count from 1, and the search direction follows the delimiter found there: the
  // opening one at 1 leads forward to 7, the closing one at 5 back to 3.
  pdf::Find_Matching_Delimiter("(a(b)c)", 1, m);
  EXPECT_EQ(m, 7);
  pdf::Find_Matching_Delimiter("(a(b)c)", 5, m);
  EXPECT_EQ(m, 3);
  // Without a partner the result keeps the value it came in with.
  m = -1;
  pdf::Find_Matching_Delimiter("a)", 2, m);
  EXPECT_EQ(m, -1);
  struct Split {
    std::string delims, word, sep, rest;
  };
  // When the blank is one delimiter among others, blanks around "=" are absorbed and "=" is
  // reported as the separator; when it is the only one, the split falls at the first blank and "="
  // stays in the rest.
  for (const auto& c : std::vector<Split>{{"=", "key", "=", "value"}, {" =", "key", "=", "value"},
                                          {" ", "key", " ", "= value"}}) {
    std::string text = fixed("key = value", 20), word(10, '?'), sep(1, '?');
    pdf::Split_At_Delimiter(text, c.delims, word, &sep);
    EXPECT_EQ(word, fixed(c.word, 10)) << c.delims;
    EXPECT_EQ(sep, c.sep) << c.delims;
    EXPECT_EQ(text, fixed(c.rest, 20)) << c.delims;
  }
  std::string text = fixed("  one", 8), word(6, '?');
  // With no delimiter present the whole text, left-adjusted, becomes the word and the text is left
  // blank.
  pdf::Split_At_Delimiter(text, ",", word);
  EXPECT_EQ(word, fixed("one", 6));
  EXPECT_EQ(text, std::string(8, ' '));
  pdf::Split_At_Delimiter(text, ",", word);  // blank text: the word stays
  EXPECT_EQ(word, fixed("one", 6));
}

TEST(PdfText, DataLines) {
  // The blank line and the comment line must be skipped, and the trailing comment and the indent
  // taken off the data line.
  pdf_test::write("lines.txt", "\n  ! comment\n  cell 1 2 3  ! trailing\nlast\n");
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec sp;
  sp.status = brtl::units::Status::Old;
  ASSERT_EQ(brtl::units::open(lun, "lines.txt", sp), 0);
  std::string line(20, ' ');
  int st = 0;
  pdf::Read_Data_Line(lun, line, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(line, fixed("cell 1 2 3", 20));
  pdf::Read_Data_Line(lun, line, st);
  EXPECT_EQ(line, fixed("last", 20));
  // The end of the file shows only in the status, so callers must test it before using the line.
  pdf::Read_Data_Line(lun, line, st);
  EXPECT_NE(st, 0);
  brtl::units::close(lun);
}

TEST(PdfNumbers, TextToNumber) {
  double d = -1;
  int st = 0;
  // An exponent without digits fails with status 3, and a failed conversion leaves the number
  // untouched.
  pdf::Text_To_Number_R8("1.5e", d, st);
  EXPECT_EQ(st, 3);
  EXPECT_EQ(d, -1);
  pdf::Text_To_Number_R8("1.5e3", d, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(d, 1500);
  pdf::Text_To_Number_R8("   ", d, st);
  EXPECT_NE(st, 0);
  EXPECT_EQ(d, 1500);
  struct I4 {
    const char* text;
    int status;
    std::int32_t value;
  };
  // Halves round away from zero. 3e9 exceeds the 32-bit limit of 2147483647, so it gives status 15
  // and the 7 set beforehand stays. A status of -99 in this table stands for any nonzero one.
  for (const auto& c : std::vector<I4>{{"2.5", 0, 3}, {"-2.5", 0, -3}, {"3e9", 15, 7}, {"x", -99, 7}}) {
    std::int32_t v = 7;
    pdf::Text_To_Number_I4(c.text, v, st);
    if (c.status == -99) EXPECT_NE(st, 0) << c.text;
    else EXPECT_EQ(st, c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  float f = 0;
  // The largest single-precision value is about 3.4e38, so 1e39 overflows while 1e38 still fits.
  pdf::Text_To_Number_R4("1e39", f, st);
  EXPECT_EQ(st, 15);
  pdf::Text_To_Number_R4("1e38", f, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f, 1e38f);
  std::int64_t l = 0;
  pdf::Text_To_Number_I8("-4.5e10", l, st);
  EXPECT_EQ(l, -45000000000LL);
}

TEST(PdfNumbers, NumberToTextAndNameValue) {
  std::string t(10, '?');
  // The descriptor yields a field of eight characters, "   2.500"; the result is left-adjusted in
  // the text and padded.
  pdf::Number_To_Text_R8(2.5, t, "f8.3");
  EXPECT_EQ(t, fixed("2.500", 10));
  pdf::Number_To_Text_I4(42, t, "i6");
  EXPECT_EQ(t, fixed("42", 10));
  pdf::Number_To_Text_R4(2.5f, t, "f8.3,(");  // a malformed descriptor never runs
  EXPECT_EQ(t, std::string(10, '*'));
  struct Z {
    const char* in;
    const char* out;
  };
  // One zero stays after the decimal point, an exponent is kept and closed up to the digits, and a
  // text without a point is left alone, so 100 does not become 1.
  for (const auto& c : std::vector<Z>{{"12.340", "12.34"}, {"5.000", "5.0"}, {"1.000E-05", "1.0E-05"},
                                      {"100", "100"}, {"0", "0"}, {"0.1000E+03", "0.1E+03"}}) {
    std::string s = fixed(c.in, 12);
    pdf::Trim_Trailing_Zeros(s);
    EXPECT_EQ(s, fixed(c.out, 12)) << c.in;
  }
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec sp;
  sp.status = brtl::units::Status::Replace;
  ASSERT_EQ(brtl::units::open(lun, "nv.txt", sp), 0);
  // The name loses its trailing blanks, and the real value its padding and trailing zeros: 1.2500
  // is written as 1.25.
  pdf::Write_Name_Value_R4(lun, "scale  ", 1.25f, "f10.4");
  pdf::Write_Name_Value_I4(lun, "n", 100, "i5");
  brtl::units::close(lun);
  EXPECT_EQ(pdf_test::read("nv.txt"), " scale = 1.25\n n = 100\n");
}

}  // namespace
