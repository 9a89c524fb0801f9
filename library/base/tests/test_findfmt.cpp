#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_findfmt.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace su = BRTL_String_Utilities;
namespace u = brtl::units;

namespace {

std::vector<std::string> report_lines() {
  std::vector<std::string> r;
  for (int i = 0; i < su::findfmt_report.line_count; ++i) r.push_back(su::findfmt_report.lines[static_cast<std::size_t>(i)].tstr());
  return r;
}

// FindFMT on a given line (unit 0); returns the format text without trailing blanks.
std::string find(const std::string& line, const char* fields, std::size_t fmt_len = 80) {
  su::init_findfmt();
  std::string aline = line, fmt(fmt_len, ' ');
  su::FindFMT(0, aline, fields, fmt);
  return std::string(brtl::trim_right(fmt));
}

}  // namespace

TEST(FindFmtReport, CaretLinesAndCodes) {
  su::init_findfmt();
  su::findfmt_code = 10;
  su::findfmt_err("12 ab", 3);
  EXPECT_EQ(report_lines(), (std::vector<std::string>{" FindFMT: separator missing !", " '12 ab'", " --^"}));
  su::findfmt_err("12 ab", 1);
  EXPECT_EQ(su::findfmt_report.lines[2].tstr(), "   ^----");
  su::findfmt_err("12 ab", 0);
  EXPECT_EQ(su::findfmt_report.line_count, 2);

  su::findfmt_code = -129;
  su::findfmt_err("x", 0);
  EXPECT_EQ(su::findfmt_report.lines[0].tstr(), " FindFMT: data line QUOVANT read error nber:  29");
  su::findfmt_code = 13;
  su::findfmt_err("x", 0);
  EXPECT_EQ(su::findfmt_report.lines[0].tstr(), " FMT decode error number:13");
  su::findfmt_code = 150;  // does not fit its two characters: written in full
  su::findfmt_err("x", 0);
  EXPECT_EQ(su::findfmt_report.lines[0].tstr(), " FMT decode error number:150");

  for (int code : {0, -1}) {
    su::init_findfmt();
    su::findfmt_code = code;
    su::findfmt_err("12 ab", 3);
    EXPECT_EQ(su::findfmt_report.line_count, 0);
  }

  // A long line is shown without quotes; the caret stands under position nc.
  su::findfmt_code = 7;
  std::string long_line(140, 'x');
  su::findfmt_err(long_line, 5);
  EXPECT_EQ(su::findfmt_report.lines[1].tstr(), " " + std::string(131, 'x'));
  EXPECT_EQ(su::findfmt_report.lines[2].tstr(), " ----^");

  su::init_findfmt(10);
  su::inc_linenum(1);
  su::inc_linenum(1);
  EXPECT_EQ(su::findfmt_line, 12);
  EXPECT_EQ(su::findfmt_message(3), "FindFMT: integer field found real !");
  EXPECT_EQ(su::findfmt_message(12), "FindFMT: incomplete number !");
}

TEST(FindFmt, BuiltFormats) {
  struct R { std::string line; const char* fields; const char* fmt; };
  const R cases[] = {
      {"  12  3.5 -1e-2", "IFF", "(i4,f5.0,f6.0)"},
      {"Fe1  26", "5I", "(a3,i4)"},
      {"Fe1 1.5 2.5 3 4.5", "5ffif", "(a3,f4.0,f4.0,i2,f4.0)"},
      {"Fe1 1.5 2.5 3 4.5", "5FFIF", "(a3,f4.0,f4.0,i2,f4.0)"},
      {"5 2.5", "IFI", "(i1,f4.0,i1)"},          // fewer values than fields
      {"5", "I3F", "(i1,tr1,a3,f1.0)"},
      {"1 2 3", "I", "(i1)"},                    // more values than fields
      {"ab", "11", "(a1,a1)"},
      {"1.5E+3 2.0d-4", "FF", "(f6.0,f7.0)"},
      {"1.5+3", "FF", "(f3.0,f2.0)"},
      {"12-5", "II", "(i2,i2)"},
      {"--5", "I", "(i3)"},
      {"H   Zr123456789012 7", "1EI", "(a1,tr3,a14,i2)"},
      {"a\t5", "1I", "(a1,i2)"},                 // the tab becomes a blank in the line
      {std::string(104, ' ') + "7", "I", "(i105)"},
  };
  for (const R& c : cases) {
    EXPECT_EQ(find(c.line, c.fields), c.fmt) << c.line << " / " << c.fields;
    EXPECT_EQ(su::findfmt_code, 0) << c.line;
  }
  // The format reads the line positionally.
  std::string lab(3, ' ');
  int n = 0;
  ASSERT_EQ(brtl::fmt::read("Fe1  26", find("Fe1  26", "5I"), {lab, n}), brtl::fmt::read_ok);
  EXPECT_EQ(lab, "Fe1");
  EXPECT_EQ(n, 26);
  std::string aline = "a\t5", fmt(20, ' ');
  su::FindFMT(0, aline, "1I", fmt);
  EXPECT_EQ(aline, "a 5");
}

TEST(FindFmt, ErrorCodesAndReports) {
  struct R { const char* line; const char* fields; int code; };
  const R cases[] = {
      {"1", " ", 1},       {"1.5", "I", 3},        {"1..5", "F", 4},   {"1.5ee3", "F", 4},
      {"1.5e+-3", "F", 4}, {"e5", "I", 5},          {"1", "X", 6},      {"1a", "I", 7},
      {"1 2x", "II", 7},   {"\tab", "2", 8},        {"ABCDE X", "33", 10}, {"ab12", "2I", 10},
      {"e5", "F", 11},     {"-e5", "F", 11},        {"1.5+e", "FF", 11}, {"- 5", "I", 12},
      {"5 2", "IX", 6},    {"5", "IX", 6},
  };
  for (const R& c : cases) {
    find(c.line, c.fields);
    EXPECT_EQ(su::findfmt_code, c.code) << c.line << " / " << c.fields;
    EXPECT_GE(su::findfmt_report.line_count, 3) << c.line;
  }
  // The whole report of a separator fault after a three-character label.
  find("ABCDE X", "33");
  EXPECT_EQ(report_lines(), (std::vector<std::string>{" FindFMT: separator missing !", " 'ABCDE X'", " ---^",
                                                     " => Please check your input file at line:      1 !"}));
  // A numeric first field on a line starting with a tab: code 8 without a report.
  find("\t5", "I");
  EXPECT_EQ(su::findfmt_code, 8);
  EXPECT_EQ(su::findfmt_report.line_count, 0);
  // Format text too short: code 9, the format left as built so far.
  std::string f = find("1 2", "II", 5);
  EXPECT_EQ(su::findfmt_code, 9);
  EXPECT_EQ(f, "(i1,i");
}

TEST(FindFmt, ReadsFromUnitSkippingComments) {
  const char* file = "findfmt.dat";
  ASSERT_EQ(u::open(40, file, {u::Status::Replace}), u::io_ok);
  u::write_lines(40, {"! comment", "", "# other", "   1 2.5 # note", "2 3.5 # x"});
  u::close(40);
  ASSERT_EQ(u::open(40, file, {u::Status::Old}), u::io_ok);
  ASSERT_EQ(u::open(41, "findfmt.echo", {u::Status::Replace}), u::io_ok);
  su::init_findfmt();
  std::string aline(40, ' '), fmt(40, ' ');
  su::FindFMT(40, aline, "IFF", fmt, 41, true);  // comment switch: "# note" cut off
  EXPECT_EQ(su::findfmt_code, 0);
  EXPECT_EQ(su::findfmt_line, 4);
  EXPECT_EQ(brtl::trim_right(aline), "1 2.5");
  EXPECT_EQ(brtl::trim_right(fmt), "(i1,f4.0,f1.0)");
  su::FindFMT(40, aline, "IFF", fmt);  // no switch: "#" is not a number
  EXPECT_EQ(su::findfmt_code, 7);
  EXPECT_EQ(su::findfmt_line, 5);
  EXPECT_EQ(su::findfmt_report.lines[3].tstr(), " => Please check your input file at line:      5 !");
  su::init_findfmt();
  su::FindFMT(40, aline, "IFF", fmt);
  EXPECT_EQ(su::findfmt_code, -1);
  EXPECT_EQ(report_lines(), (std::vector<std::string>{" => Non FATAL End of file !,  logical unit:   40"}));
  u::close(40, true);
  u::rewind(41);
  std::string echo;
  ASSERT_EQ(u::read_line(41, echo), u::io_ok);
  EXPECT_EQ(echo, "! comment");
  u::close(41, true);
}

TEST(FindFmt, EmptyFormatTextGrows) {
  // An empty std::string receives the whole format, of any length; the
  // result reads the line.
  su::init_findfmt();
  std::string aline = "Fe1  26  3.5 -1e-2", fmt;
  su::FindFMT(0, aline, "5ifF", fmt);
  EXPECT_EQ(su::findfmt_code, 0);
  EXPECT_EQ(fmt, "(a3,i4,f5.0,f6.0)");
  std::string lab(3, ' ');
  int n = 0;
  float x = 0, y = 0;
  EXPECT_EQ(brtl::fmt::read(aline, fmt, {lab, n, x, y}), brtl::fmt::read_ok);
  EXPECT_EQ(n, 26);
  EXPECT_FLOAT_EQ(y, -0.01f);
  // Missing trailing fields and one field alone.
  aline = "7";
  fmt.clear();
  su::FindFMT(0, aline, "iif3", fmt);
  EXPECT_EQ(su::findfmt_code, 0);
  EXPECT_EQ(fmt, "(i1,i1,f1.0,tr1,a3)");
  aline = "12";
  fmt.clear();
  su::FindFMT(0, aline, "i", fmt);
  EXPECT_EQ(fmt, "(i2)");
  // A text of a declared length still runs out (code 9) and keeps its length.
  aline = "Fe1  26  3.5";
  fmt.assign(6, ' ');
  su::FindFMT(0, aline, "5ff", fmt);
  EXPECT_EQ(su::findfmt_code, 9);
  EXPECT_EQ(fmt.size(), 6u);
}
