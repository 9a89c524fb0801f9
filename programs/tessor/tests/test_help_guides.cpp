// The forms of the news lines, the HTML style block, expert help and the two
// menus, and the LaTeX manual: its escape, its links and the PDF step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "brtl_units.h"
#include "help/tessor_help.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
using tessor_test::read_file;
using tessor_test::write_file;
namespace fs = std::filesystem;
namespace u = brtl::units;

namespace {

// Tests here assign program-wide settings such as NEWS_YEAR, Expert_mode, BROWSER and PDFLATEX
// directly and don't put them back. TESSOR_INIT therefore runs on both sides of a test, so that
// one test's settings can't reach the next.
struct TessorGuides : ::testing::Test {
  // The menu test depends on this member: it expects a stop of the program to arrive as a
  // brtl::StopRequested exception, not as the end of the test process.
  tessor_test::ThrowOnStop stop;
  void SetUp() override { TESSOR_INIT(); }
  // A failed ASSERT leaves the test body at once, before its own close calls, but TearDown still
  // runs. Closing both units here lets the next test open them again.
  void TearDown() override {
    u::close(NEWS_HTML_UNIT);
    u::close(LATEX_CHAPTER_UNIT);
    TESSOR_INIT();
  }
};

using tessor_test::lines_of;

// Compares whole lines, blanks included, so a line with anything before or after the wanted text
// is not counted.
int count_lines(const std::string& text, const std::string& line) {
  std::vector<std::string> l = lines_of(text);
  return static_cast<int>(std::count(l.begin(), l.end(), line));
}

TEST_F(TessorGuides, NewsLineFormsByKind) {
  ASSERT_EQ(u::open(NEWS_HTML_UNIT, "n.html", {u::Status::Replace, u::Action::Write}), u::io_ok);
  ASSERT_EQ(u::open(LATEX_CHAPTER_UNIT, "n.tex", {u::Status::Replace, u::Action::Write}), u::io_ok);
  // Five calls, but only three "Feb. 10" lines are expected in n.html and none in n.tex. Letter
  // case and a trailing blank don't matter, while a leading blank or the shortened "htm" selects
  // no output. The heading loses its first dot and last colon: ". Feb. 10:" gives " Feb. 10".
  for (const char* k : {"HTML", "Html", "html ", " html", "htm"}) WRITE_TESSOR_NEWS_LINE(k, ". Feb. 10:");
  // Item text gains three blanks in front (two before the # become five), loses its trailing
  // blanks and has <, > and & escaped.
  WRITE_TESSOR_NEWS_LINE("html", "  # item <a> & b   ");
  // The shortest heading: its single dot is taken off and nothing is left, so the date span is
  // empty but still written.
  WRITE_TESSOR_NEWS_LINE("html", ".");
  // A LaTeX heading has to close the verbatim block, print its keyword and open a new block,
  // because \keyword would be shown literally inside verbatim. Only the colon goes, so the blank
  // before it stays in " Oct. 19 ".
  WRITE_TESSOR_NEWS_LINE("LaTeX", ". Oct. 19 :");
  // This text lands inside verbatim, where <, & and > need no escape. It keeps its four leading
  // blanks and loses the trailing ones; the all-blank line after it becomes an empty line.
  WRITE_TESSOR_NEWS_LINE("latex", "    continued <&>  ");
  WRITE_TESSOR_NEWS_LINE("latex", "   ");
  // Both units are closed before the files are read back, so that all the written lines are in
  // them.
  u::close(NEWS_HTML_UNIT);
  u::close(LATEX_CHAPTER_UNIT);
  EXPECT_EQ(read_file("n.html"),
            "<span class=\"date\"> Feb. 10</span><br>\n<span class=\"date\"> Feb. 10</span><br>\n"
            "<span class=\"date\"> Feb. 10</span><br>\n     # item &lt;a&gt; &amp; b\n<span class=\"date\"></span><br>\n");
  EXPECT_EQ(read_file("n.tex"), "\\end{verbatim}\n\\keyword{ Oct. 19 }\n\\begin{verbatim}\n    continued <&>\n\n");
  // An unknown output kind must print nothing, not even the header. The screen then holds just the
  // last line, with the five-blank screen margin in front of its own two blanks.
  tessor_test::Screen screen;
  WRITE_TESSOR_NEWS("nothing");
  WRITE_TESSOR_NEWS_LINE("screen", "  # x");
  EXPECT_EQ(screen.text(), "       # x\n");
}

TEST_F(TessorGuides, SectionsOfEachYear) {
  // The 14 years from 2019 to 2006 add up to 113 sections, the same as "all ", so a new section
  // changes its year and both "all" rows. Two digits are enough for a year ("18"). 2005 has no
  // section. Case is ignored for "all" but not for "last": only the upper-case form selects the
  // seven latest sections.
  const std::vector<std::pair<const char*, int>> years = {
      {"2019", 9}, {"18", 9}, {"2017", 10}, {"2016", 11}, {"2015", 10}, {"2014", 9}, {"2013", 9}, {"2012", 9},
      {"2011", 9}, {"2010", 9}, {"2009", 5},  {"2008", 5}, {"2007", 6},  {"2006", 3}, {"2005", 0}, {"all ", 113},
      {"ALL ", 113}, {"LAST", 7}, {"last", 0}};
  for (auto [y, n] : years) {
    NEWS_YEAR = y;
    tessor_test::Screen screen;
    WRITE_TESSOR_NEWS("screen");
    int headings = 0;
    // rfind with position 0 can only match at the start of the line, so this is a prefix test; its
    // true or false result is added as 1 or 0.
    for (const std::string& l : lines_of(screen.text())) headings += l.rfind("     . ", 0) == 0;
    EXPECT_EQ(headings, n) << y;
  }
}

TEST_F(TessorGuides, ExpertModeAddsFifteenItemsAndTheStarKRemark) {
  auto news = [] {
    tessor_test::Screen screen;
    WRITE_TESSOR_NEWS("screen");
    return lines_of(screen.text());
  };
  const std::vector<std::string> plain = news();
  Expert_mode = true;
  const std::vector<std::string> expert = news();
  // Expert mode adds 62 lines of expert items and a remark of two lines on STAR_K, 64 in all. The
  // sizes must be right before the walk below has a meaning.
  ASSERT_EQ(expert.size(), plain.size() + 62 + 2);
  // The plain listing is the expert one without the added lines, in order.
  std::size_t i = 0, items = 0;
  // i points at the next plain line still to be found. A line equal to it moves i on, and any
  // other line counts as added. If i reaches the end, the plain lines all occur in the expert
  // listing in their own order.
  for (const std::string& l : expert) {
    if (i < plain.size() && l == plain[i]) {
      ++i;
    } else if (l.rfind("       # ", 0) == 0) {
      // Only lines that open an item are counted here. Continuation lines and the STAR_K remark
      // show up in the total of 64 alone, which is why 15 is so much smaller.
      ++items;
    }
  }
  EXPECT_EQ(i, plain.size());
  EXPECT_EQ(items, 15u);
}

// The news listing on the screen (each line after five blanks), cut into
// sections: the heading and the number of item lines (first and continuation
// lines) of each.
struct NewsCount {
  // The full listing, header and blank lines included, for tests that compare line by line.
  std::vector<std::string> lines;
  // A vector keeps the order of printing, which the expert-only test needs when it asks for the
  // last heading.
  std::vector<std::pair<std::string, int>> sections;
  int items = 0;
};

NewsCount count_news() {
  tessor_test::Screen screen;
  WRITE_TESSOR_NEWS("screen");
  NewsCount c;
  c.lines = lines_of(screen.text());
  for (const std::string& l : c.lines) {
    // The screen puts five blanks before the news text. A heading therefore starts with five
    // blanks and a dot, an item with 5 + 2 = 7 blanks and #, and a continuation with 5 + 4 = 9
    // blanks. The two header lines have seven blanks and no #, so they are not counted, nor are
    // lines of blanks only.
    if (l.rfind("     . ", 0) == 0) {
      c.sections.push_back({l.substr(5), 0});
    } else if ((l.rfind("       # ", 0) == 0 || l.rfind("         ", 0) == 0) &&
               l.find_first_not_of(' ') != std::string::npos) {
      EXPECT_FALSE(c.sections.empty()) << l;
      // EXPECT_FALSE reports an item before the first heading but lets the loop go on, so this
      // check is needed: back() on an empty vector is undefined.
      if (!c.sections.empty()) ++c.sections.back().second;
      ++c.items;
    }
  }
  return c;
}

TEST_F(TessorGuides, NewsSectionsAndItemLinesOfEachYear) {
  struct Year {
    const char* year;
    int sections, items;
  };
  // The item lines of the 14 years add up to 338, the figure of "all ". A news line added to one
  // year has to be added to that row and to the total.
  const std::vector<Year> years = {{"2019", 9, 35}, {"2018", 9, 28}, {"2017", 10, 48}, {"2016", 11, 39},
                                   {"2015", 10, 23}, {"2014", 9, 20}, {"2013", 9, 22}, {"2012", 9, 23},
                                   {"2011", 9, 31}, {"2010", 9, 26}, {"2009", 5, 15}, {"2008", 5, 10},
                                   {"2007", 6, 11}, {"2006", 3, 7},  {"all ", 113, 338}};
  for (const Year& y : years) {
    NEWS_YEAR = y.year;
    NewsCount c = count_news();
    EXPECT_EQ(static_cast<int>(c.sections.size()), y.sections) << y.year;
    EXPECT_EQ(c.items, y.items) << y.year;
    for (const auto& [heading, n] : c.sections) EXPECT_GT(n, 0) << heading;
  }
  // Every item line keeps the forms: "  # " opens an item, four blanks go on.
  NEWS_YEAR = "all ";
  Expert_mode = true;
  const std::vector<std::string> lines = count_news().lines;
  // Without this check an empty listing would skip the loop below and pass.
  ASSERT_GT(lines.size(), 4u);
  for (std::size_t i = 4; i < lines.size(); ++i) {  // past the four header lines
    const std::string& l = lines[i];
    // News text may be up to 110 characters long; the other five are the screen margin.
    EXPECT_LE(l.size(), 5u + 110u) << l;
    const bool blank = l.find_first_not_of(' ') == std::string::npos;
    if (!blank && l.rfind("     . ", 0) != 0 && l.rfind("       # ", 0) != 0 && l.rfind("         ", 0) != 0)
      ADD_FAILURE() << "line of no known form: " << l;
  }
}

TEST_F(TessorGuides, NewsExpertItemsBySection) {
  // The plain listing is taken first, while Expert_mode still has its value from SetUp.
  const NewsCount plain = count_news();
  Expert_mode = true;
  const NewsCount expert = count_news();
  // The lines that expert mode adds, by the section they stand in.
  std::map<std::string, int> added;
  std::string section;
  std::size_t i = 0;
  for (const std::string& l : expert.lines) {
    // The section changes before the comparison, so an added line is booked under the heading that
    // stands above it, and an added heading would be booked under itself.
    if (l.rfind("     . ", 0) == 0) section = l.substr(5);
    if (i < plain.lines.size() && l == plain.lines[i]) ++i;
    else ++added[section];
  }
  EXPECT_EQ(i, plain.lines.size());
  // These counts add up to 64, that is the 62 expert lines and the two-line remark. Sections left
  // out of the map must gain nothing, since operator[] would create an entry for them.
  const std::map<std::string, int> expected = {
      {". Sept. 19 :", 9}, {". April 19 :", 4}, {". Feb. 19 :", 5}, {". Dec. 17 :", 1},  {". Oct. 17 :", 2},
      {". Sept. 17 :", 3}, {". June 17 :", 3},  {". Jan. 17 :", 5 + 2},  // and the two-line STAR_K remark
      {". Dec. 16 :", 3},  {". Nov. 16 :", 2},  {". April 13 :", 5}, {". Sept 12 :", 12}, {". July 12 :", 8}};
  EXPECT_EQ(added, expected);
  EXPECT_EQ(expert.items - plain.items, 62 + 2);

  // The expert-only listing: the ordinary items down to ". March 17 :" alone,
  // then with expert mode the 62 expert lines and the three-line STAR_K form.
  NEWS_EXPERT_ONLY = true;
  Expert_mode = false;
  const NewsCount only = count_news();
  // Item lines of 2019, 2018 and 2017 less five: 35 + 28 + 48 - 5 = 106.
  EXPECT_EQ(only.items, 35 + 28 + 48 - 5);
  // Headings go further than the ordinary items: this one belongs to 2016, though no item line of
  // that year is in the sum above.
  EXPECT_EQ(only.sections.back().first, ". Dec. 16 :");
  Expert_mode = true;
  // The STAR_K text has three lines in this listing against two in the full one, hence 106 + 62 +
  // 3 = 171.
  EXPECT_EQ(count_news().items, only.items + 62 + 3);
}

TEST_F(TessorGuides, StyleBlockFromTheUserFileOrBuiltIn) {
  // Replace starts a new out.html at each call, so the returned text comes from that call alone.
  auto css = [](const char* kind) {
    u::open(NEWS_HTML_UNIT, "out.html", {u::Status::Replace, u::Action::Write});
    write_HTML_css(NEWS_HTML_UNIT, kind);
    u::close(NEWS_HTML_UNIT);
    return read_file("out.html");
  };
  const std::string builtin = css("tessor");
  std::vector<std::string> l = lines_of(builtin);
  ASSERT_EQ(l.size(), 40u);
  // The lengths pin the built-in block line by line without repeating its text; the 25th line is
  // empty. An edit of the style rules has to be followed here.
  const std::size_t lengths[40] = {23, 156, 126, 145, 117, 144, 45, 116, 157, 159, 159, 81, 42, 81,
                                   63, 63,  35,  30,  57,  86,  36, 32,  32,  121, 0,   8,  10, 20,
                                   27, 36,  11,  20,  27,  36,  9,  26,  27,  23,  36,  8};
  for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(l[i].size(), lengths[i]) << i + 1;
  // Trailing blanks of the built-in lines are kept, unlike those of a user file, which are cut
  // below.
  EXPECT_EQ(l[5].substr(l[5].size() - 3), "   ");
  EXPECT_EQ(css("report"), builtin);

  // Lines are dropped by how they begin: the first rule goes with the comment in front of it, and
  // the "* { margin:0; }" rule goes because a leading star counts as comment text. Blank lines go
  // too. What stays keeps its indent and loses its trailing blanks.
  write_file("user.css",
             "<style>\n"
             "   /* comment */ .a { color:red; }\n"
             "  * { margin:0; }\n"
             "\n"
             "     \n"
             "   .b { color:blue; }   \n"
             "</style>\n");
  write_file("only_comments.css", "/* a */\n  * b\n\n");
  // The name exists on disk but can't be read as a file, so a test of mere existence would not be
  // enough to choose the user's rules.
  fs::create_directory("folder.css");
  TESSOR_css = "user.css";
  TESSOR_report_css = "only_comments.css";
  EXPECT_EQ(css("tessor"), "<style>\n   .b { color:blue; }\n</style>\n");
  // A readable file whose lines are all dropped gives an empty result; the built-in rules don't
  // step in.
  EXPECT_EQ(css("report"), "");
  // A style setting that names no readable file gives the built-in rules.
  for (const char* name : {"folder.css", "missing.css", ""}) {
    TESSOR_css = name;
    EXPECT_EQ(css("tessor"), builtin) << name;
  }
}

TEST_F(TessorGuides, ExpertList) {
  tessor_test::Screen screen;
  EXPERT_HELP();
  std::vector<std::string> l = lines_of(screen.text());
  ASSERT_EQ(l.size(), 26u);
  EXPECT_EQ(l[1], "   > List of specific keywords (for experts only) :");
  EXPECT_EQ(l[3], "    . ABIN               :          adapt .INS file for squeezed data refinement with SHELX2014");
  EXPECT_EQ(l[18], "    . WC                 =          WRITE_CELL");
  EXPECT_EQ(l[20], "   > List of expert options in tessor.ini");
  EXPECT_EQ(l[23], "    . debug_level_2 =               1/0");
  EXPECT_EQ(std::count(l.begin(), l.end(), std::string("   ")), 5);
}

TEST_F(TessorGuides, MenusTakeTheirAnswersAndEndWithTheInput) {
  // With no browser defined, opening a file prints a message, and counting the message tells how
  // often a file would have been opened.
  BROWSER = "?";
  {
    // Answers are cut to four characters: "1     2" becomes "1   " and means 1, while 1234 names
    // no tutorial. Enter takes the default 1, and 0 leaves, so the prompt appears four times and
    // the browser message twice.
    tessor_test::Keyboard keys("\n12345\n1     2\n0\n");
    tessor_test::Screen screen;
    TESSOR_HOWTOS();
    std::string s = screen.text();
    EXPECT_NE(s.find("       1. What is Tessor?\n"), std::string::npos);
    // Enter and "1     2" open the first tutorial; "12345" is cut to 1234.
    EXPECT_EQ(count_lines(s, "      Please define a browser in the  setting file !!"),
              2);
    EXPECT_EQ(count_lines(s, "      Enter your choice [def=1] : "), 4);
  }
  {
    // At the end of the input the menu returns.
    tessor_test::Keyboard keys("5\n");
    tessor_test::Screen screen;
    TESSOR_QBF_FILES();
    EXPECT_NE(screen.text().find("\n       Example #5: Simulation of a X-ray diffraction pattern for Si (particles size=100A)\n"),
              std::string::npos);
  }
  {
    // A positive number only shows the example, a negative one shows it and also opens its file.
    // The final x must return quietly, unlike xx in the other menu.
    tessor_test::Keyboard keys("1\n-1\n10\nx\n");
    tessor_test::Screen screen;
    TESSOR_QBF_FILES();
    std::string s = screen.text();
    const std::string ex1 = "   \n       Example #1: Calculation of internal R factor from hkl data included in a import.cif file\n"
                            "   \n  FILE import.cif\n  SEARCH_GROUP get\n  RINT\n   \n";
    // Searching again from first + 1 finds the second copy, which shows that -1 printed the same
    // text as 1.
    std::size_t first = s.find(ex1);
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(s.find(ex1, first + 1), std::string::npos);  // 1 and -1 show the same lines
    EXPECT_EQ(count_lines(s, "      Please define a browser in the  setting file !!"),
              1);  // only -1 opens the file
    EXPECT_NE(s.find("\n      Example #10: X-ray absorption coefficient calculation"), std::string::npos);
  }
  {
    // "xx" stops the whole program instead of just leaving the menu.
    tessor_test::Keyboard keys("xx\n");
    tessor_test::Screen screen;
    EXPECT_THROW(TESSOR_HOWTOS(), brtl::StopRequested);
  }
}

TEST_F(TessorGuides, LatexEscapeOfALine) {
  // A backslash becomes "\bs " with a blank that ends the command name. TESSOR becomes \tsrx,
  // followed by a blank inside the line and by ~ at its end. "a_\" checks that the backslash put
  // before the underscore is not escaped a second time.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"d:\\progs", "d:\\bs progs"},
      {"DATA_ATOMIC_DENSITY", "DATA\\_ATOMIC\\_DENSITY"},
      {"menu #1", "menu \\#1"},
      {"run TESSOR, or TESSOR", "run \\tsrx , or \\tsrx~"},
      {"REPORT/REPORT_LONG", "REPORT/REPORT\\_LONG"},
      {"a_\\", "a\\_\\bs "},
      {"plain", "plain"},
  };
  for (auto [in, want] : cases) {
    // CREATE_LTX_LINE changes its argument in place, so it works on a copy and the failure message
    // can still show the input.
    std::string l = in;
    CREATE_LTX_LINE(l);
    EXPECT_EQ(l, want) << in;
  }
}

// Every \hyperlink of the files has its \hypertarget.
void expect_links_paired(const std::string& text) {
  std::set<std::string> targets, links;
  // The name runs to the first closing brace and is compared as written, so links and targets must
  // be spelled alike, case included.
  std::regex t(R"(\\hypertarget\{([^}]*)\})"), l(R"(\\hyperlink\{([^}]*)\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), t); it != std::sregex_iterator(); ++it)
    targets.insert((*it)[1]);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), l); it != std::sregex_iterator(); ++it)
    links.insert((*it)[1]);
  std::set<std::string> missing;
  for (const std::string& k : links)
    if (!targets.count(k)) missing.insert(k);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
  // The lower limit keeps a text with few or no targets, and so no missing ones, from passing.
  EXPECT_GE(targets.size(), 179u);
}

const char* const chapter_files[] = {"TSRX_introduction.tex",     "TSRX_manual_list_KW.tex",      "TSRX_manual_KW_details.tex",
                                     "TSRX_manual_list_CMD_arg.tex", "TSRX_manual_list_news.tex", "TSRX_manual_ini.tex",
                                     "TSRX_manual_QBF_examples.tex", "TSRX_manual_howtos.tex",    "TSRX_manual_downloads.tex"};

TEST_F(TessorGuides, ManualFilesWithoutPdflatex) {
  // The old file is much longer than the new chapter. If it were overwritten from the start
  // without being cut, its tail would remain and the size check below would fail.
  write_file("TSRX_manual_howtos.tex", std::string(100000, '%'));
  tessor_test::Screen screen;
  CREATE_TESSOR_PDF();
  // Without a converter the run ends in this message, but the .tex files are still written and
  // checked below.
  EXPECT_EQ(screen.text(), "   \n    No LATEX to PDF convertor defined in the tessor.ini setting file !!\n   \n");
  const std::string main = read_file("tessor_manual.tex");
  // Links lead from one file to another, so they can only be paired over the joined text of the
  // main file and its chapters.
  std::string all = main;
  for (const char* f : chapter_files) {
    ASSERT_TRUE(fs::exists(f)) << f;
    all += read_file(f);
  }
  expect_links_paired(all);
  EXPECT_LT(fs::file_size("TSRX_manual_howtos.tex"), 5000u);
  EXPECT_NE(main.find("\n\\item \\hyperlink{How to's ... (from command line)}{How to's ... (from command line)} \n"),
            std::string::npos);
  EXPECT_NE(main.find("\n\\newpage\n\\hypertarget{What's new ?}{}\n\\input{TSRX_manual_list_news}\n\n"), std::string::npos);
  EXPECT_EQ(main.substr(main.size() - 18), "\n\n\n\\end{document}\n");
  EXPECT_NE(main.find("\\documentclass[11pt , a4paper]{article}\n"), std::string::npos);
  const std::string list = read_file("TSRX_manual_list_KW.tex");
  // Anchor names leave out the underscore that the visible text shows escaped: ABSENT_HKL links to
  // ABSENTHKL.
  EXPECT_NE(list.find("\n\\item \\hyperlink{ABSENTHKL}{ABSENT\\_HKL}\n"), std::string::npos);
  const std::string details = read_file("TSRX_manual_KW_details.tex");
  EXPECT_NE(details.find("\\hypertarget{DATAATOMICDENSITY}{}\n\\item \\keyword{DATA\\_ATOMIC\\_DENSITY}\n"
                         "\\begin{verbatim}\n . type:               OUTPUT keyword\n"),
            std::string::npos);
  const std::string cla = read_file("TSRX_manual_list_CMD_arg.tex");
  for (const char* k : {"MAN", "REPORT/REPORT\\_LONG", "DEBUG", "SOLVE\\_TO\\_INS/CREATE\\_INS"})
    EXPECT_NE(cla.find(std::string("\n\\item \\keyword{") + k + "}\n"), std::string::npos) << k;
  const std::string intro = read_file("TSRX_introduction.tex");
  EXPECT_NE(intro.find("\n\\item .QBF\n"), std::string::npos);
  EXPECT_NE(intro.find("\n\\item ...\n\\end{itemize}\n\\vspace{0.5cm}\n"), std::string::npos);
  EXPECT_NE(intro.find("\\hspace*{1.0cm} \\dos{d:\\bs > tessor man}\\\\\n\\\\\n"), std::string::npos);
  EXPECT_NE(intro.find("\\href{http://ondrel-suite.example.org/vireo/}{Vireo}"), std::string::npos);
  EXPECT_NE(intro.find("To run \\tsrx , define the environment variable named \\tsrx~\n"), std::string::npos);
  EXPECT_NE(read_file("TSRX_manual_list_news.tex").find("\n\\end{verbatim}\n\\keyword{ Sept. 06}\n\\begin{verbatim}\n"),
            std::string::npos);
  EXPECT_NE(read_file("TSRX_manual_downloads.tex").find("Save trees and paper!"), std::string::npos);

  // A second build in the same run gives the same files.
  std::string first = all;
  // Building twice in one process shows up anything the first build leaves behind, such as files
  // added to instead of replaced. The chapters are joined in the same order as before, or the
  // texts would not compare.
  tessor_test::Screen again;
  CREATE_TESSOR_PDF();
  std::string second = read_file("tessor_manual.tex");
  for (const char* f : chapter_files) second += read_file(f);
  EXPECT_EQ(first, second);
}

// A stand-in for pdflatex: records its arguments, and makes the PDF (status
// 0) or fails (status 1).
std::string fake_latex(const std::string& name, bool makes_pdf) {
  std::string path = fs::absolute(name).string();
  // Arguments are appended, one to a line, to a file named after the script, so the number of
  // lines also tells how many times it ran.
  write_file(path, std::string("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n") +
                       (makes_pdf ? "echo pdf > tessor_manual.pdf\nexit 0\n" : "exit 1\n"));
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST_F(TessorGuides, PdfStepChecksPdflatexAndOpensOnlyAMadePdf) {
  // The viewer stand-in on the PATH records that it was asked to open the PDF.
  fs::create_directory("bin");
  write_file("bin/xdg-open", "#!/bin/sh\necho \"$1\" > opened.txt\n");
  fs::permissions("bin/xdg-open", fs::perms::owner_all);
  // getenv may return null, from which a std::string must not be built.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The directory goes in front of the old PATH so that this xdg-open is found before one of the
  // system; the old value is put back once the PDF steps are done.
  setenv("PATH", (fs::absolute("bin").string() + ":" + old_path).c_str(), 1);

  PDFLATEX = fake_latex("bad latex", false);
  // The file name contains a blank, so the setting carries quotes round the path.
  PDFLATEX = "\"" + PDFLATEX.tstr() + "\"";
  PDFLATEX_exist = true;
  write_file("tessor_manual.pdf", "old");
  {
    tessor_test::Screen screen;
    CREATE_TESSOR_PDF();
    EXPECT_EQ(screen.text(), "   \n    !! pdflatex could not make tessor_manual.pdf: see the tessor_manual.log file !!\n   \n");
  }
  // Three arguments mean a single run: after a failure the second pass is not tried.
  EXPECT_EQ(read_file("bad latex.args"), "-interaction=nonstopmode\n-halt-on-error\ntessor_manual.tex\n");
  EXPECT_FALSE(fs::exists("opened.txt"));
  EXPECT_FALSE(fs::exists("tessor_manual.pdf"));  // the old PDF is not taken for a new one

  PDFLATEX = fake_latex("good_latex", true);
  {
    tessor_test::Screen screen;
    CREATE_TESSOR_PDF();
    EXPECT_EQ(screen.text(), "   \n   LATEX pdf : tessor_manual.pdf\n");
  }
  setenv("PATH", old_path.c_str(), 1);
  // Three arguments to a run, so six lines stand for two passes, which LaTeX commonly needs to
  // settle its references.
  EXPECT_EQ(lines_of(read_file("good_latex.args")).size(), 6u);  // two runs
  EXPECT_EQ(read_file("opened.txt"), "tessor_manual.pdf\n");
}

TEST_F(TessorGuides, GuideFilesThatCannotBeCreatedAreReported) {
  // A directory under the name of an output file makes opening it for writing fail, whatever the
  // user's rights.
  fs::create_directory("tessor.html");
  fs::create_directory("TSRX_manual_ini.tex");
  tessor_test::Screen screen;
  create_TESSOR_HTML();
  CREATE_TESSOR_PDF();
  std::string s = screen.text();
  EXPECT_NE(s.find("    !! The tessor.html file cannot be created !!\n"), std::string::npos);
  EXPECT_NE(s.find("    !! The TSRX_manual_ini.tex file cannot be created !!\n"), std::string::npos);
  EXPECT_EQ(s.find("has been created"), std::string::npos);
  EXPECT_TRUE(fs::exists("TSRX_manual_howtos.tex"));  // the other chapters are written
}

}  // namespace
