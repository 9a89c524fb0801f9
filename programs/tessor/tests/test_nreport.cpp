// The data-collection report nreport.html, read as the user reads it.
#include <filesystem>

#include <gtest/gtest.h>

#include "nreport.h"
#include "tessor_test_util.h"

namespace {

using namespace tessor;
using tessor_test::has_log_line;
using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

TEST(NreportText, TagsAndEntities) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"<H2>Crystal data</H2>", "*** Crystal data ***"},
      {"<H3>Frames</H3>", " >> Frames"},
      {"<TR><TD>Temperature</TD><TD ALIGN=RIGHT>293&deg;</TD></TR>", "  Temperature  293 deg."},
      {"a &lt; b", "a  <  b"},
      {"<ADDRESS>Nonius</ADDRESS>", ""},
      {"<P>one<BR>two<HR>", "one two"},
      {"<TABLE BORDER><TH ALIGN='LEFT'>h</TH><TH>k</TH></TABLE>", "h  k"},
      {"x&nbsp;y <tt>z</tt> &amp; <A HREF='a'>", "x  y <tt>z</tt> &amp; <A HREF='a'>"},
      {"&deg;&deg;", " deg. deg."},
      // A tab inside a tag is a blank (the tag was listed as written); one
      // of the text is kept.
      {"<TD>Temperature<TD\tALIGN=RIGHT>293&deg;", "  Temperature  293 deg."},
      {"<TABLE\tBORDER><TH\tALIGN='LEFT'>h\tk</TH>", "h\tk"},
  };
  for (const Case& c : cases) {
    const std::string r = HTML_TO_TEXT(c.in);
    EXPECT_EQ(r.size(), 265u);
    EXPECT_EQ(std::string(brtl::trim_right(r)), c.out) << c.in;
  }
  // A line longer than 265 characters is cut.
  EXPECT_EQ(HTML_TO_TEXT(std::string(300, 'a')), std::string(265, 'a'));
}

TEST(NreportRun, ListedAsTextOrOpenedInTheBrowser) {
  unsetenv("TESSOR");
  unsetenv("VIREO");
  auto r = run_tessor({";READ_NREPORT;END;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(has_log_line(read_file("tessor.log"), " >>> nreport.html does not exist !"));

  write_file("nreport.html", "<HTML>\n<H2>Crystal data</H2>\n\n<TD>Temperature<TD ALIGN=RIGHT>293&deg;\n</HTML>\n");
  r = run_tessor({";READ_NREPORT;END;"});
  const std::string log = read_file("tessor.log");
  EXPECT_TRUE(has_log_line(log, "*** Crystal data ***"));
  EXPECT_TRUE(has_log_line(log, "  Temperature  293 deg."));

  // BROWSE opens the browser and lists nothing; without a browser the text
  // is listed.
  const std::string browser = fs::absolute("browser.sh").string();
  write_file(browser, "#!/bin/sh\necho \"$1\" >> opened.txt\n");
  fs::permissions(browser, fs::perms::owner_all);
  write_file("tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = " + browser + "\n");
  r = run_tessor({";READ_NREPORT BROWSE;END;"});
  EXPECT_EQ(read_file("opened.txt"), "nreport.html\n");
  EXPECT_FALSE(has_log_line(read_file("tessor.log"), "*** Crystal data ***"));
  r = run_tessor({";READ_HTML_REPORT;END;"});
  EXPECT_EQ(read_file("opened.txt"), "nreport.html\n");
  EXPECT_TRUE(has_log_line(read_file("tessor.log"), "*** Crystal data ***"));
  fs::remove("tessor.ini");
  r = run_tessor({";READ_NREPORT_HTML browse;END;"});
  EXPECT_TRUE(has_log_line(read_file("tessor.log"), "*** Crystal data ***"));
}

// The listing is the report's text as it stands: a value of a row with a
// character pasted into it ("2<soft hyphen>93", "0.l0" for 0.10) is listed
// as written and said with its line, where it was shown as if it were a
// number.  The name of a row ("O2 flow") is no value, and plain values,
// headings and entities say nothing.
TEST(NreportRun, PastedCharactersInValuesAreSaidWithTheirLine) {
  unsetenv("TESSOR");
  unsetenv("VIREO");
  const struct {
    std::string row, listed, told;  // told: empty for nothing said
  } cases[] = {
      {"<TD>Temperature<TD ALIGN=RIGHT>293&deg;", "  Temperature  293 deg.", ""},
      {"<TD>Crystal size<TD ALIGN=RIGHT>0.10 x 0.20 x 0.30 mm", "  Crystal size  0.10 x 0.20 x 0.30 mm", ""},
      {"<TD>O2 flow<TD ALIGN=RIGHT>1.5 l/min", "  O2 flow  1.5 l/min", ""},
      {"<H3>Frames 1 to 360</H3>", " >> Frames 1 to 360", ""},
      {"<TD>Temperature<TD ALIGN=RIGHT>2\xAD" "93&deg;", "  Temperature  2\xAD" "93 deg.",
       "a pasted character U+00AD (soft hyphen) in the number '2<0xAD>93'"},
      {"<TD>Temperature<TD ALIGN=RIGHT>2\u00AD93&deg;", "  Temperature  2\u00AD93 deg.",
       "a pasted character U+00AD (soft hyphen) in the number '2<U+00AD>93'"},
      {"<TD>Crystal size<TD ALIGN=RIGHT>0.l0 x 0.20 x 0.30 mm", "  Crystal size  0.l0 x 0.20 x 0.30 mm",
       "a letter l for a one in the number '0.l0'"},
      {"<TD>Reflections<TD ALIGN=RIGHT>12\u00AD34", "  Reflections  12\u00AD34",
       "a pasted character U+00AD (soft hyphen) in the number '12<U+00AD>34'"},
      {"<TD>Reflections<TD ALIGN=RIGHT>l234", "  Reflections  l234", "a letter l for a one in the number 'l234'"},
      {"<TD>Dx<TD ALIGN=RIGHT>4O.0 mm", "  Dx  4O.0 mm", "a letter O for a zero in the number '4O.0'"},
      {"<TD>Wavelength<TD ALIGN=RIGHT>0.71073 \u00C5", "  Wavelength  0.71073 \u00C5",
       "a pasted character U+00C5 (letter A with ring) after the number '0.71073'"},
      {"<TD>Theta<TD ALIGN=RIGHT>\u22122.5", "  Theta  \u22122.5",
       "a pasted character U+2212 (minus sign) in the number '\u22122.5'"},
  };
  for (const auto& c : cases) {
    write_file("nreport.html", "<HTML>\n<H2>Crystal data</H2>\n" + c.row + "\n</HTML>\n");
    const auto r = run_tessor({";READ_NREPORT;END;"});
    SCOPED_TRACE(c.row);
    EXPECT_EQ(r.status, 0);
    const std::string log = read_file("tessor.log");
    EXPECT_TRUE(has_log_line(log, c.listed)) << log;
    if (c.told.empty())
      EXPECT_EQ(log.find("nreport.html, line"), std::string::npos) << log;
    else
      EXPECT_TRUE(has_log_line(log, "  ! file nreport.html, line 3: " + c.told +
                                        ", which is not a number as written; the line is listed as it stands"))
          << log;
  }
}

}  // namespace
