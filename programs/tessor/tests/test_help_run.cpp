// The documentation as a user asks for it: HELP, HEADER and NEWS keywords,
// the MAN, CLA and NEWS command-line arguments and their text files, and the
// HTML user's guide.  Screen and files are compared with the expected text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

#include "tessor_keyword_table.h"
#include "tessor_test_util.h"

using tessor_test::read_file;
using tessor_test::run_tessor;
using tessor_test::write_file;
namespace fs = std::filesystem;

namespace {

// What follows the line that echoes the instruction `kw` of a keyword list.
std::string after(const std::string& screen, const std::string& kw) {
  // The newline after the keyword makes the match exact: "NEWS" doesn't find the echo of "NEWS
  // LAST". Instructions are echoed in upper case, so kw must be given that way, and the first echo
  // is the one taken.
  const std::string mark = "   ... TESSOR instruction: " + kw + "\n   \n";
  std::size_t p = screen.find(mark);
  // A missing echo gives a visible text instead of an empty one, because an empty answer is a
  // valid result, as for HELP ZZ*.
  if (p == std::string::npos) return "<no " + kw + ">";
  // The answer ends before the blank line that precedes the next echo, or at the end of the screen
  // for the last instruction.
  std::size_t e = screen.find("   \n   ... TESSOR instruction:", p + mark.size());
  return screen.substr(p + mark.size(), e == std::string::npos ? std::string::npos : e - p - mark.size());
}

bool ends_with(const std::string& s, const std::string& end) {
  // The size test comes first, as the subtraction would wrap round for a text shorter than its
  // ending.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The pattern must have a group, since only group 1 is returned. Matches don't overlap, so a
// newline used up by one can't begin the next.
std::vector<std::string> matches(const std::string& text, const std::string& re) {
  std::vector<std::string> out;
  std::regex r(re);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), r); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

// The entry headings shown by on-line help (after the two blanks of the
// screen).
std::vector<std::string> headings(const std::string& text) {
  // The screen adds two blanks, the group keeps the one or two that belong to the entry, and a
  // line of three blanks must follow. CELL is therefore returned as "  > CELL:".
  return matches(text, R"(\n  ( {1,2}> [A-Za-z0-9_ ]+:?)\n   \n)");
}

TEST(TessorHelpRun, HelpOnOneKeywordAPatternAndUnknownRequests) {
  auto r = run_tessor({";help cell;help difference_calculation;help foo;help x trans dist_+;help zz*;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(after(r.screen, "HELP CELL"),
            "   \n"
            "    > CELL:\n"
            "   \n"
            "      . type:                INPUT keyword\n"
            "      . arguments:           6 reals\n"
            "      . meaning:             unit cell parameters (A, deg.)\n"
            "      . example:             CELL 5.4 5.4 5.4 90. 90. 90.\n"
            "      . remark:              a, b and c alone give angles of 90 deg.\n"
            "      . identical keywords:  CELL, CELL_PARAMETERS\n"
            "   \n");
  // The long synonyms are looked up whole.
  EXPECT_EQ(headings(after(r.screen, "HELP DIFFERENCE_CALCULATION")), std::vector<std::string>{"  > DIFF:"});
  EXPECT_EQ(after(r.screen, "HELP FOO"), "   \n   ... unknown FOO keyword ...\n   \n");
  // Short forms lead to the full entries, in the order of the request: X, TRANS and DIST_+ give
  // EXIT, TRANSLATION and DIST_PLUS, which is not alphabetical.
  EXPECT_EQ(headings(after(r.screen, "HELP X TRANS DIST_+")),
            (std::vector<std::string>{"  > EXIT:", "  > TRANSLATION:", "  > DIST_PLUS:"}));
  // A pattern without a match prints nothing at all, whereas an unknown plain word gets a message.
  EXPECT_EQ(after(r.screen, "HELP ZZ*"), "");

  r = run_tessor({";help *hkl;help h*kl;"});
  std::vector<std::string> want, want_h;
  // The expected names come from the keyword table itself, so a new keyword needs no change here
  // unless its heading differs from its name.
  for (std::string_view n : tessor::KEYWORD_NAMES) {
    // "*hkl" stands for HKL at any place in the name, not just at its end.
    if (n.find("HKL") != std::string_view::npos) want.emplace_back(n);
    // For "h*kl" only the part before the star counts: all names with an H are expected, whether
    // or not KL follows.
    if (n.find('H') != std::string_view::npos) want_h.emplace_back(n);
  }
  auto names = [](const std::vector<std::string>& hs) {
    std::vector<std::string> out;
    for (std::string h : hs) {
      // Cuts "  > CELL:" behind the mark and its blank, leaving "CELL:"; the loop below then takes
      // off the colon and any blanks.
      h = h.substr(h.find('>') + 2);
      while (!h.empty() && (h.back() == ':' || h.back() == ' ')) h.pop_back();
      out.push_back(h);
    }
    return out;
  };
  std::vector<std::string> shown = names(headings(after(r.screen, "HELP *HKL")));
  // EQUIV_HKL and Q_HKL are shown under their headings EQUIV and QHKL.
  std::replace(want.begin(), want.end(), std::string("EQUIV_HKL"), std::string("EQUIV"));
  std::replace(want.begin(), want.end(), std::string("Q_HKL"), std::string("QHKL"));
  // Comparing the vectors also checks the order, which must be that of the table.
  EXPECT_EQ(shown, want);
  // Only the number is compared, so entries whose headings differ from their table names need no
  // mapping.
  EXPECT_EQ(headings(after(r.screen, "HELP H*KL")).size(), want_h.size());
}

TEST(TessorHelpRun, HelpOnAllKeywordsAtThePromptAndTheHeader) {
  auto r = run_tessor({";help;header;"});
  std::string all = after(r.screen, "HELP");
  const std::string head_lines =
      "   \n    >>> LIST OF TESSOR KEYWORDS:\n        -------------------------\n   \n   \n    > ABSENT_HKL:\n   \n";
  EXPECT_EQ(all.substr(0, head_lines.size()), head_lines);
  std::vector<std::string> h = headings(all);
  // The indexes below go up to 169, so the count has to hold before they are used.
  ASSERT_EQ(h.size(), 170u);
  // Entries 40 and 41, counted from one, must be two separate headings standing side by side.
  EXPECT_EQ(h[39], "  > DIST_MULT:");
  EXPECT_EQ(h[40], "  > DIST_PLUS:");
  EXPECT_EQ(h[169], "  > ZUNIT:");
  std::string head = after(r.screen, "HEADER");
  EXPECT_EQ(std::count(head.begin(), head.end(), '\n'), 66);
  EXPECT_EQ(head.substr(0, 8), "   \n   \n");
}

TEST(TessorHelpRun, ManualArgumentWritesTheTextGuideAndGivesTheLogBack) {
  auto r = run_tessor({"man"});
  EXPECT_EQ(r.status, 0);
  const std::string manual = read_file("TESSOR_manual.txt");
  // The manual goes to screen and file alike, so the two texts must be equal to the last
  // character.
  EXPECT_EQ(r.screen, manual);
  EXPECT_NE(manual.find("      Facilities implemented in TESSOR:\n"), std::string::npos);
  EXPECT_EQ(headings(manual).size(), 170u);
  EXPECT_NE(manual.find("   >>> List of TESSOR commands line arguments :\n       ----------------------------------------\n"),
            std::string::npos);
  EXPECT_TRUE(ends_with(manual, "   \n   \n     TESSOR manual stored in TESSOR_manual.txt file. \n   \n"));
  EXPECT_TRUE(fs::exists("tessor.log"));
  // While the manual is written, its text must not reach the log; the log exists afterwards
  // without the keyword list.
  EXPECT_EQ(read_file("tessor.log").find("LIST OF TESSOR KEYWORDS"), std::string::npos);

  // The blocked run needs its own directory: TESSOR_manual.txt already exists as a file here, and
  // a directory of that name could not be created beside it.
  fs::create_directory("blocked");
  fs::current_path("blocked");
  fs::create_directory("TESSOR_manual.txt");
  r = run_tessor({"-help"});
  // An output that cannot be made ends the run with status 1, named once
  // more at the end.
  EXPECT_EQ(r.status, 1);
  const std::string told = "   \n    !! TESSOR_manual.txt file cannot be created !!\n   \n";
  EXPECT_EQ(r.screen, told + " => Error opening file TESSOR_manual.txt for writing: Is a directory\n");
  EXPECT_EQ(read_file("tessor.log"), told);  // the log is kept for the message
  // Going back up lets the next run write its manual again, away from the blocking directory.
  fs::current_path("..");

  // Keywords after the argument limit the manual to their entries and leave out the part on
  // facilities. A long form such as diag_matrix is shown under its heading DIAG.
  r = run_tessor({"/?", "cell", "diag_matrix"});
  EXPECT_EQ(headings(read_file("TESSOR_manual.txt")), (std::vector<std::string>{"  > CELL:", "  > DIAG:"}));
  EXPECT_EQ(read_file("TESSOR_manual.txt").find("Facilities"), std::string::npos);
}

TEST(TessorHelpRun, ArgumentListAndNewsFiles) {
  auto r = run_tessor({"cla"});
  EXPECT_EQ(r.status, 0);
  const std::string cla = read_file("TESSOR_cla.txt");
  EXPECT_EQ(r.screen, cla);
  const std::string list_head =
      "   \n   >>> List of TESSOR commands line arguments :\n       -----------------------------------------\n   \n"
      "     > MAN  :\n";
  // Must hold before the next step, where a find that returned npos would give a meaningless
  // position.
  ASSERT_NE(cla.find(list_head), std::string::npos);
  const std::string closing = "   \n  TESSOR commands line arguments are stored in the TESSOR_cla.txt file.\n   \n";
  // list_head ends with the MAN line; stepping back 13 characters takes in its newline again, so
  // the count of 137 includes that line.
  std::string list = cla.substr(cla.find(list_head) + list_head.size() - 13);
  EXPECT_EQ(list.substr(list.size() - closing.size()), closing);
  // The closing lines are cut off first, so that 137 counts the argument list alone.
  list.resize(list.size() - closing.size());
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 137);

  r = run_tessor({"news"});
  EXPECT_EQ(r.status, 0);
  const std::string news = read_file("TESSOR_news.txt");
  // The news lines go to the file alone; the closing lines to both.
  EXPECT_EQ(r.screen.find("Oct. 19"), std::string::npos);
  EXPECT_NE(news.find("\n     Main new features implemented in TESSOR:\n"), std::string::npos);
  EXPECT_NE(news.find("\n   . Oct. 19 :\n     # PCR files containing single crystal structural data are now read\n"
                      "       correctly.\n"),
            std::string::npos);
  // News lines in the file are indented by three blanks and not by five as on the screen, so
  // news_headings can't be used here. The number of sections is the same.
  EXPECT_EQ(matches(news, R"(\n   (\. [^\n]*:)\n)").size(), 113u);
  const std::string news_closing = "   \n  TESSOR news are stored in the TESSOR_news.txt file.\n   \n";
  EXPECT_TRUE(ends_with(news, "   \n" + news_closing));  // the last blank news line, then the closing
  EXPECT_TRUE(ends_with(r.screen, news_closing));
}

std::vector<std::string> news_headings(const std::string& text) { return matches(text, R"(\n     (\. [^\n]*:)\n)"); }

TEST(TessorHelpRun, NewsSelections) {
  // The order matters: plain "news" follows "news last" and must still list everything, so the
  // earlier choice is not kept.
  auto r = run_tessor({";news last;news;news all;news 2005;news 1999;news 06;news 2007;"});
  const std::string last = after(r.screen, "NEWS LAST");
  const std::string header =
      "   \n       Main new features implemented in TESSOR:\n       (for more details, see the TESSOR manual)\n   \n";
  EXPECT_EQ(last.substr(0, header.size()), header);
  EXPECT_EQ(news_headings(last), (std::vector<std::string>{". Oct. 19 :", ". Sept. 19 :", ". July 19 :", ". June 19 :",
                                                            ". May 19 :", ". April 19 :", ". March 19 :"}));
  EXPECT_TRUE(ends_with(last, "TOLMAN_ANGLE P1 Ni1\n   \n"));  // and the blank line before ". Feb. 19 :"
  EXPECT_EQ(news_headings(after(r.screen, "NEWS")).size(), 113u);
  EXPECT_EQ(news_headings(after(r.screen, "NEWS ALL")).size(), 113u);
  // A year without news gives the header and nothing more.
  EXPECT_EQ(after(r.screen, "NEWS 2005"), header);
  // 1999 is handled differently from 2005: it brings nine sections, not an empty list.
  EXPECT_EQ(news_headings(after(r.screen, "NEWS 1999")).size(), 9u);
  EXPECT_EQ(news_headings(after(r.screen, "NEWS 06")),
            (std::vector<std::string>{". Nov. 06:", ". Oct. 06:", ". Sept. 06:"}));
  EXPECT_EQ(news_headings(after(r.screen, "NEWS 2007")).size(), 6u);
  // Without expert mode no expert item is shown.
  EXPECT_EQ(after(r.screen, "NEWS").find("create_ool"), std::string::npos);
}

TEST(TessorHelpRun, ExpertOnlyNewsWithAndWithoutExpertMode) {
  // The same request stands before and after "expert", so one run shows both listings.
  auto r = run_tessor({";news expert_only;expert;news expert_only;news 2019;news expert;news;"});
  const std::string off = after(r.screen, "NEWS EXPERT_ONLY");
  std::vector<std::string> h = news_headings(off);
  // The headings are the 9 + 9 + 10 of 2019 to 2017 and one of December 2016.
  ASSERT_EQ(h.size(), 29u);
  EXPECT_EQ(h[26], ". March 17 :");
  EXPECT_EQ(h[27], ". Jan. 17 :");
  EXPECT_EQ(h[28], ". Dec. 16 :");
  EXPECT_EQ(off.find("STAR_K"), std::string::npos);
  // after() stops at the first echo, so the second listing is reached by searching behind the line
  // of the EXPERT instruction. "EXPERT\n" can't match EXPERT_ONLY, where an underscore follows.
  std::size_t on_pos = r.screen.find("   ... TESSOR instruction: NEWS EXPERT_ONLY", r.screen.find("EXPERT\n") + 1);
  const std::string on = after(r.screen.substr(on_pos), "NEWS EXPERT_ONLY");
  h = news_headings(on);
  // Expert mode adds three headings at the end, for sections that the ordinary expert-only listing
  // doesn't reach: 29 + 3 = 32.
  ASSERT_EQ(h.size(), 32u);
  EXPECT_EQ(h[29], ". April 13 :");
  EXPECT_EQ(h[30], ". Sept 12 :");
  EXPECT_EQ(h[31], ". July 12 :");
  EXPECT_NE(on.find("create_ool"), std::string::npos);
  // The STAR_K item has two wordings that exclude each other: this one in the expert-only listing,
  // the "former routine" remark in the full one. The last checks of this test look for the
  // reverse.
  EXPECT_NE(on.find("     STAR_K OLD)\n"), std::string::npos);  // the expert-only form of the STAR_K item
  EXPECT_EQ(on.find("In expert mode the former routine"), std::string::npos);
  // An argument that is only an expert word keeps the year of the last NEWS.
  const std::string keep = after(r.screen, "NEWS EXPERT");
  // The NEWS before this one asked for 2019, whose nine sections are listed again.
  EXPECT_EQ(news_headings(keep).size(), 9u);
  const std::string all_expert = after(r.screen.substr(r.screen.find("NEWS EXPERT\n")), "NEWS");
  EXPECT_NE(all_expert.find("In expert mode the former routine"), std::string::npos);
  EXPECT_EQ(all_expert.find("     STAR_K OLD)\n"), std::string::npos);
}

// Every link to an anchor of the guide has its anchor.
void expect_anchors_resolve(const std::string& html) {
  std::set<std::string> names;
  // Names may stand in single or double quotes, and both must be read or good links would be
  // reported as missing.
  for (const std::string& n : matches(html, R"rx(NAME=["']([^"']+)["'])rx")) names.insert(n);
  std::set<std::string> missing;
  // Only targets that start with # are taken, so links to other pages or files are not checked.
  // HREF may be in either case.
  for (const std::string& t : matches(html, R"rx([Hh][Rr][Ee][Ff]=["']#([^"']+)["'])rx"))
    if (!names.count(t)) missing.insert(t);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(TessorHelpRun, HtmlGuide) {
  // The old guide is twice the size allowed below, so leftovers of it would be noticed.
  write_file("tessor.html", std::string(2000000, 'x'));
  // The settings are chosen for their edge cases: a matrix comment with <, > and &, a matrix of
  // nine different numbers that shows the order of printing, and a shortcut name of 25 letters,
  // longer than its column.
  write_file("tessor.ini",
             "[USER TRANSFORMATION MATRICES]\n"
             "mat_1 = 1 0 0 0 1 0 0 0 1 ! identity\n"
             "mat_2 = 1 2 3 4 5 6 7 8 9 ! rows <1 2 3> & co\n"
             "[USER SHORTCUTS]\n"
             "ABCDEFGHIJKLMNOPQRSTUVWXY = cell 1 1 1\n"
             "cc = cell 10 10 10\n");
  auto r = run_tessor({";html;"});
  EXPECT_EQ(after(r.screen, "HTML"),
            "   \n     The TESSOR user's guide (tessor.html) in HTML format has been created.\n   \n");
  const std::string html = read_file("tessor.html");
  ASSERT_LT(html.size(), 1000000u);
  EXPECT_EQ(html.substr(0, 60), "<!-- TESSOR user's guide (HTML file) created by TESSOR.exe\n ");
  EXPECT_EQ(html.substr(html.size() - 16), "</BODY>\n</HTML>\n");
  expect_anchors_resolve(html);
  // The index has as many entries as on-line help has headings.
  EXPECT_EQ(matches(html, R"rx(<li class="item"><span class="item_1"><A HREF="#([A-Z0-9_]+)">)rx").size(), 170u);
  EXPECT_NE(html.find("\n<A NAME=\"REF_DENZO\"></A>\n<span class='title_3'> &gt; REF_DENZO</span> "
                      "<pre style='font-size:14' class='color_grey1'>\n"),
            std::string::npos);
  // Stored texts are escaped: the INSIDE entry holds "<=" and "<".
  EXPECT_NE(html.find("(0 &lt;= x,y,z &lt; 1)"), std::string::npos);
  // The raw form must be absent as well, or one unescaped copy next to a good one would go unseen.
  EXPECT_EQ(html.find("(0 <= x"), std::string::npos);
  EXPECT_NE(html.find("\n<style TYPE='text/css'>\n"), std::string::npos);
  EXPECT_NE(html.find("\n<span class=\"date\"> Feb. 10</span><br>\n"), std::string::npos);
  // User matrices column by column, shortcuts by their first 20 characters.
  EXPECT_NE(html.find("\n    MAT_1" + std::string(24, ' ') + "=     1.  0.  0.    0.  1.  0.    0.  0.  1.   !  identity\n"),
            std::string::npos);
  // The rows 1 2 3, 4 5 6 and 7 8 9 are printed by columns: 1 4 7, then 2 5 8, then 3 6 9. The
  // identity matrix above would look the same either way.
  EXPECT_NE(html.find("\n    MAT_2" + std::string(24, ' ') + "=     1.  4.  7.    2.  5.  8.    3.  6.  9.   !  rows "
                      "&lt;1 2 3&gt; &amp; co\n"),
            std::string::npos);
  // The name is cut after T, its 20th letter, and the short cc is padded to the same width, so the
  // equal signs line up.
  EXPECT_NE(html.find("\n    ABCDEFGHIJKLMNOPQRST = cell 1 1 1\n"), std::string::npos);
  EXPECT_NE(html.find("\n    cc                   = cell 10 10 10\n"), std::string::npos);
}

TEST(TessorHelpRun, HtmlArgumentWritesTheGuideAndStops) {
  // No browser is set up here, yet the guide is written and the run ends with status 0.
  auto r = run_tessor({"html_browse"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists("tessor.html"));
  EXPECT_TRUE(ends_with(r.screen,
                        "   \n     The TESSOR user's guide (tessor.html) in HTML format has been created.\n   \n   \n   \n"));
}

TEST(TessorHelpRun, HtmlBrowseStartsTheConfiguredBrowserOnce) {
  const std::string browser = fs::absolute("browser.sh").string();
  // The script appends, so a second start would leave a second line in opened.txt.
  write_file(browser, "#!/bin/sh\necho \"$1\" >> opened.txt\n");
  fs::permissions(browser, fs::perms::owner_all);
  write_file("tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = " + browser + "\n");
  // "html browse" comes first to show that the plain "html" after it writes the guide without
  // opening it again.
  auto r = run_tessor({";html browse;html;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file("opened.txt"), "tessor.html\n");
}

TEST(TessorHelpRun, TheManualFromTheCommandLineOnlyForTheMaintainer) {
  // The refused run has to come first: once the second has written tessor_manual.tex, its absence
  // could no longer be tested.
  auto r = run_tessor({"MAN_PDF"});
  EXPECT_FALSE(fs::exists("tessor_manual.tex"));
  // The user name in the settings is the only thing that differs for the second run, apart from
  // the other spelling of the argument.
  write_file("tessor.ini", "[USER]\nname = tessor_maintainer\n");
  r = run_tessor({"help_pdf"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists("tessor_manual.tex"));
  EXPECT_TRUE(fs::exists("TSRX_manual_downloads.tex"));
  // The settings file read is named in the last of the three lines.
  EXPECT_TRUE(std::regex_search(r.screen, std::regex(R"(\n    No LATEX to PDF convertor defined in the \S*tessor\.ini setting file !!\n   \n$)")));
}

}  // namespace
