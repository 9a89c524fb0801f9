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

}  // namespace
