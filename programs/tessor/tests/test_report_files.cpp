// The report files and their heads, the LaTeX preamble with its logos, the
// closing lines, and the running-text writers.
#include <filesystem>

#include <gtest/gtest.h>

#include "brtl_env.h"
#include "brtl_units.h"
#include "help/tessor_help.h"
#include "report_files.h"
#include "report_values.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace {

using namespace tessor;
using tessor_test::lines_of;
using tessor_test::read_file;
using tessor_test::write_file;
namespace fs = std::filesystem;

// The report writers take their settings from globals, so each test starts from the values set
// here and changes the few it is about. The tests then drive the writers, close the units so that
// the text is on disk, and compare the files line by line. The names used are relative, so the
// files land in the current folder, which is left to OwnFolder.
struct ReportFiles : tessor_test::OwnFolder {
  ReportFiles() : OwnFolder("report_files_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    // With the three kinds off, a test gets just the files whose flags it turns on itself.
    report_html = report_txt = report_latex = false;
    report_cif_file = "archive.cif";
    Report_header = true;
    // The heads print the initials with the first name first, followed by the team in brackets.
    USER_name = "doe";
    USER_first_name = "jane";
    USER_team = "X-ray lab";
    // Version and author are printed together in the HTML head as "Version : Oct. 2019 [the
    // maintainer]". The web address and the e-mail address are needed by latex_end.
    TESSOR_version = "Oct. 2019";
    TESSOR_author = "the maintainer";
    TESSOR_web = "ondrel-suite.example.org/tessor";
    TESSOR_author_email = "tessor@example.org";
    TESSOR_report_css = "";
    Report_logo_1 = "";
    Report_logo_2 = "";
    latex_cmb = latex_sans_serif = latex_title1_text_center = false;
    // The result must not depend on a TESSOR variable of the machine that runs the tests.
    // LogosCopiedAndRemovedSafely puts a folder of its own here, and the logos are then taken from
    // its img subfolder.
    brtl::env::set_override("TESSOR", std::nullopt);
    CIF_parameter = {};
  }
  // This also runs when an ASSERT has left a test early, so units may still be open here. After a
  // normal end they are already closed, which means that close_report_files has to bear a second
  // call. The base part comes last because the files and logo copies lie in the folder it looks
  // after.
  void TearDown() override {
    close_report_files();
    remove_logo_copies();
    brtl::env::clear_overrides();
    OwnFolder::TearDown();
  }
  // Finds the first line equal to s as a whole; a line that merely contains s does not count.
  // Without a match the result is npos, and npos + 1 wraps round to 0, so test for npos before
  // reading a neighbouring line.
  static std::size_t index(const std::vector<std::string>& l, const std::string& s) {
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == s) return i;
    return std::string::npos;
  }
};

TEST_F(ReportFiles, NamesCutAtTheLastDot) {
  report_html = report_txt = report_latex = true;
  // Two dots in the name show that just the last extension is cut: "my.archive.cif" gives the stem
  // "my.archive", to which "_structural_report" and the extension of each kind are added.
  report_cif_file = "my.archive.cif";
  ASSERT_TRUE(create_report_header());
  close_report_files();
  EXPECT_EQ(report_html_file.tstr(), "my.archive_structural_report.html");
  EXPECT_EQ(report_txt_file.tstr(), "my.archive_structural_report.txt");
  EXPECT_EQ(report_latex_file.tstr(), "my.archive_structural_report.ltx");
  EXPECT_EQ(report_pdf_file.tstr(), "my.archive_structural_report.pdf");
  for (const char* f : {"my.archive_structural_report.html", "my.archive_structural_report.txt",
                        "my.archive_structural_report.ltx"})
    EXPECT_TRUE(fs::exists(f)) << f;
  // The PDF name is derived together with the other three, but create_report_header creates no
  // file for it.
  EXPECT_FALSE(fs::exists("my.archive_structural_report.pdf"));
}

// The three heads with the user's initials; the HTML and LaTeX markup each
// in its own file, the archive name escaped in both.
TEST_F(ReportFiles, HeadsOfTheThreeKinds) {
  report_html = report_txt = report_latex = true;
  // The name holds one character that both markups must change and one that matters to LaTeX
  // alone. HTML turns "&" into "&amp;" and keeps "_", LaTeX puts a backslash before both, and the
  // text report prints the name as it is.
  report_cif_file = "a_b&c.cif";
  ASSERT_TRUE(create_report_header());
  close_report_files();
  const std::vector<std::string> h = lines_of(read_file("a_b&c_structural_report.html"));
  // An ASSERT and not an EXPECT, since the fixed positions read below would lie outside a shorter
  // vector.
  ASSERT_GT(h.size(), 20u);
  // The opening lines are checked by position, so a line added to or taken from this block moves
  // all the numbers up to h[10]. From the title on, lines are found by their text.
  EXPECT_EQ(h[0], "<!-- Structural report (HTML file) created by TESSOR.exe");
  EXPECT_EQ(h[1], "      Starting CIF file : a_b&amp;c.cif");
  EXPECT_EQ(h[4], "     Version : Oct. 2019 [the maintainer]");
  EXPECT_EQ(h[6], "     Default css style");
  EXPECT_EQ(h[9], "<HEAD>");
  EXPECT_EQ(h[10], "<style TYPE='text/css'>");
  EXPECT_NE(index(h, "<TITLE>Structural report [X-ray lab]</TITLE>"), std::string::npos);
  const std::size_t body =
      index(h, "<BODY BGCOLOR='#FFFFFF' style='font-family:Times new roman; font-size:14; line-height:150%'>");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(h[body + 1], "<hr>");
  // Date and working directory change from run to run, so only the fixed beginning of these lines
  // is compared.
  EXPECT_TRUE(h[body + 2].starts_with("<p class=\"header\">HTML report created by J.D. [X-ray lab]  -   Date: "));
  EXPECT_TRUE(h[body + 3].starts_with("Working directory: <font face=\"courier\">"));
  EXPECT_EQ(h[body + 4], "Input CIF file   : a_b&amp;c.cif<br>");
  EXPECT_EQ(h.back(), "</p class='header'>");

  const std::vector<std::string> t = lines_of(read_file("a_b&c_structural_report.txt"));
  // The text head has 15 lines here and 7 when Report_header is off, so the block with user, date
  // and file takes eight.
  ASSERT_EQ(t.size(), 15u);
  // One "!" and 99 dashes make a rule of 100 columns, the width that the LaTeX comment lines have
  // too.
  EXPECT_EQ(t[0], "!" + std::string(99, '-'));
  EXPECT_EQ(t[2], "!   d:\\>TESSOR report_TXT a_b&c.cif");
  EXPECT_TRUE(t[7].starts_with("! Date: "));
  EXPECT_EQ(t[10], "! Input CIF file   : a_b&c.cif");

  const std::vector<std::string> l = lines_of(read_file("a_b&c_structural_report.ltx"));
  const std::size_t doc = index(l, "\\begin{document}");
  ASSERT_NE(doc, std::string::npos);
  // The line with the file name serves as the anchor: the creation line and the working directory
  // stand just before it, and the rule that ends the head two lines after it.
  const std::size_t head = index(l, "\\header{Input CIF file : a\\_b\\&c.cif} \\\\");
  ASSERT_NE(head, std::string::npos);
  EXPECT_TRUE(l[head - 2].starts_with("\\header{\\LaTeX report created by J.D. [X-ray lab]  -   Date: "));
  EXPECT_TRUE(l[head - 1].starts_with("\\header{Working directory: \\texttt{"));
  EXPECT_EQ(l[head + 2], "\\rule{\\linewidth}{0.5pt}");
}

TEST_F(ReportFiles, HeadWithoutHeaderOrUser) {
  report_html = report_txt = report_latex = true;
  // Without the header block each file stops at a known line: "<hr>" in HTML, the \rule line in
  // LaTeX. Other tests turn the block off for this reason and take what follows that line as the
  // text of the writer they check.
  Report_header = false;
  ASSERT_TRUE(create_report_header());
  close_report_files();
  const std::vector<std::string> h = lines_of(read_file("archive_structural_report.html"));
  EXPECT_EQ(h.back(), "<hr>");
  EXPECT_EQ(lines_of(read_file("archive_structural_report.txt")).size(), 7u);
  const std::vector<std::string> l = lines_of(read_file("archive_structural_report.ltx"));
  EXPECT_EQ(l.back(), "\\rule{\\linewidth}{0.5pt}");

  Report_header = true;
  // A "?" as user name stands for an unknown user, and the header line then begins with the date,
  // without initials or team. The archive name is unchanged, so this head replaces the HTML file
  // of the first part.
  USER_name = "?";
  report_txt = report_latex = false;
  ASSERT_TRUE(create_report_header());
  close_report_files();
  const std::vector<std::string> h2 = lines_of(read_file("archive_structural_report.html"));
  const std::size_t hr = index(h2, "<hr>");
  ASSERT_NE(hr, std::string::npos);
  EXPECT_TRUE(h2[hr + 1].starts_with(" <p class=\"header\"> Date: "));
}

TEST_F(ReportFiles, UncreatableFileIsRefused) {
  tessor_test::Screen screen;
  report_html = report_latex = true;
  // The folder does not exist, so opening the HTML file fails. The call must then return false and
  // show a message with the full name of the file, which screen collects.
  report_cif_file = "no_such_folder/archive.cif";
  EXPECT_FALSE(create_report_header());
  // After the refusal the unit must not stay connected, or a later writer could take it for an
  // open report.
  EXPECT_FALSE(brtl::units::is_connected(REPORT_HTML_UNIT));
  EXPECT_NE(screen.text().find("no_such_folder/archive_structural_report.html file cannot be created"),
            std::string::npos);
}

TEST_F(ReportFiles, CommentLines) {
  // The unit is opened directly and not through create_report_header, so that the file holds the
  // three comment lines and nothing else. An open that succeeds returns 0.
  ASSERT_EQ(brtl::units::open(report_latex_unit(), "c.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write}),
            0);
  write_latex_comment_line("    Starting CIF file : x");
  center_latex_comment_line("The structural report (LATEX file) created by TESSOR.exe");
  // 120 characters do not fit into a line of 100 columns. The line grows to 124 instead: the text,
  // and a percent sign with a blank at either end.
  write_latex_comment_line(std::string(120, 'n'));
  brtl::units::close(report_latex_unit());
  const std::vector<std::string> l = lines_of(read_file("c.ltx"));
  ASSERT_EQ(l.size(), 3u);
  // The text has 25 characters with its own leading blanks, which are kept. With "% " before it,
  // 72 blanks of padding and the closing "%", that makes 2 + 25 + 72 + 1 = 100.
  EXPECT_EQ(l[0], "%     Starting CIF file : x" + std::string(72, ' ') + "%");
  EXPECT_EQ(l[0].size(), 100u);
  // A text of 56 characters: (100 - 56) / 2 - 1 blanks before it.
  EXPECT_EQ(l[1], "%" + std::string(21, ' ') + "The structural report (LATEX file) created by TESSOR.exe" +
                      std::string(21, ' ') + "%");
  // A long text is kept whole.
  EXPECT_EQ(l[2], "% " + std::string(120, 'n') + " %");
}

// The preamble of each kind and its switches.
TEST_F(ReportFiles, PreambleKindsAndSwitches) {
  // Writes the preamble of one kind into a fresh p.ltx and returns its lines. Replace drops the
  // text of the call before, and the unit is closed before reading so that all of the text has
  // reached the file.
  auto preamble = [](std::string_view kind) {
    brtl::units::open(report_latex_unit(), "p.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write});
    latex_preambule(kind);
    brtl::units::close(report_latex_unit());
    return lines_of(read_file("p.ltx"));
  };
  // The same colour in three notations: 0.800, 0.812 and 0.886 of 255 are 204, 207 and 226, or cc,
  // cf and e2 in hexadecimal. The first goes into \definecolor, the other two into the LaTeX
  // comment behind it, so the three have to be kept in step.
  latex_title_back_color.latex = "{rgb}{0.800,   0.812,   0.886}";
  latex_title_back_color.css = "rgb(204,207,226)";
  latex_title_back_color.hexa = "cccfe2";
  std::vector<std::string> r = preamble("report");
  EXPECT_EQ(r[0], std::string(100, '%'));
  EXPECT_NE(r[1].find("Structural report (LATEX file) created by TESSOR.exe"), std::string::npos);
  // The line with a single blank separates the comment block at the top from \documentclass.
  EXPECT_EQ(r[11], " ");
  EXPECT_EQ(r[12], "\\documentclass[11pt , a4paper]{article}");
  // The expected line is in Latin-1, where \xE0 and \xE7 are one byte each. The literal is split
  // after \xE7 because a hexadecimal escape takes every hexadecimal digit that follows, and would
  // swallow the "a" of "aise".
  EXPECT_NE(index(r, "\\usepackage[francais,english]{babel} % adaptation de LaTeX \xE0 la langue fran\xE7" "aise"),
            std::string::npos);
  // With the switches off and the kind "report", none of the lines tested for below in the
  // "notice" preamble may appear.
  EXPECT_EQ(index(r, "\\pagestyle{fancy}"), std::string::npos);
  EXPECT_EQ(index(r, "\\centering{"), std::string::npos);
  EXPECT_EQ(index(r, "\\usepackage[T1]{fontenc}  %"), std::string::npos);
  EXPECT_NE(index(r, "\\definecolor{title_back} {rgb}{0.800,   0.812,   0.886}% rgb(204,207,226)#cccfe2"),
            std::string::npos);
  EXPECT_TRUE(r.back().empty());
  EXPECT_TRUE(r[r.size() - 2].starts_with("\\fancyfoot[R]{"));

  // The second run changes the kind and turns the three switches on. The kind gives the title in
  // the comment block; sans serif shows as \familydefault set to \sfdefault, and centred titles as
  // a \centering group.
  latex_cmb = latex_sans_serif = latex_title1_text_center = true;
  std::vector<std::string> g = preamble("notice");
  EXPECT_NE(g[1].find("TESSOR user's guide (LATEX file) created by TESSOR.exe"), std::string::npos);
  const std::size_t doc = index(g, "\\begin{document}");
  ASSERT_NE(doc, std::string::npos);
  // These three lines must follow \begin{document} directly and in this order.
  EXPECT_EQ(g[doc + 1], "\\pagestyle{fancy}");
  EXPECT_TRUE(g[doc + 2].starts_with("\\chead{"));
  EXPECT_TRUE(g[doc + 3].starts_with("\\renewcommand*\\familydefault{\\sfdefault}"));
  EXPECT_NE(index(g, "\\usepackage[T1]{fontenc}  %"), std::string::npos);
  const std::size_t c = index(g, "\\centering{");
  ASSERT_NE(c, std::string::npos);
  // "#1" is the argument of the LaTeX macro being defined, here the text of the title. The line
  // has to stand between the opening and the closing brace of the \centering group, so the three
  // lines belong together.
  EXPECT_EQ(g[c + 1], "\\textcolor{title1_text}{\\hspace{0.0cm}#1}");
  EXPECT_EQ(g[c + 2], "}");
}

// Logos come from the calculator's folder; a user's file of the same name
// is neither replaced nor removed, and only this run's copies are removed.
TEST_F(ReportFiles, LogosCopiedAndRemovedSafely) {
  fs::create_directories("calc/img");
  write_file("calc/img/logo1.png", "logo one");
  write_file("calc/img/logo2.png", "logo two");
  // The three files differ in content, so that reading one back tells whether it is a copy or the
  // user's own file.
  write_file("logo2.png", "the user's own file");
  brtl::env::set_override("TESSOR", (fs::current_path() / "calc").string());
  Report_logo_1 = "logo1.png";
  Report_logo_2 = "logo2.png";
  brtl::units::open(report_latex_unit(), "p.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write});
  latex_preambule("report");
  brtl::units::close(report_latex_unit());
  std::vector<std::string> l = lines_of(read_file("p.ltx"));
  const std::size_t fig = index(l, "\\begin{figure}[h]");
  ASSERT_NE(fig, std::string::npos);
  // Both logos are included by their bare names, as LaTeX finds them in the working folder. For
  // logo2.png that is the file which was there before.
  EXPECT_EQ(l[fig + 1], " \\includegraphics[height=30.pt]{logo1.png}  \\includegraphics[height=30.pt]{logo2.png}");
  EXPECT_EQ(l[fig + 2], "\\end{figure}");
  EXPECT_EQ(read_file("logo1.png"), "logo one");
  EXPECT_EQ(read_file("logo2.png"), "the user's own file");
  // Only logo1.png was copied, so it alone is on the list. remove_logo_copies goes by this list
  // and not by the logo names, which is what spares the user's logo2.png.
  ASSERT_EQ(logo_copies().size(), 1u);
  remove_logo_copies();
  EXPECT_FALSE(fs::exists("logo1.png"));
  EXPECT_EQ(read_file("logo2.png"), "the user's own file");

  // One logo only.
  Report_logo_1 = "missing.png";
  // With the user's file gone, logo2.png is now copied from the calculator's folder. The other
  // name has no file there, so it gets no \includegraphics, and the figure is still written for
  // the logo that is left.
  fs::remove("logo2.png");
  brtl::units::open(report_latex_unit(), "p.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write});
  latex_preambule("report");
  brtl::units::close(report_latex_unit());
  l = lines_of(read_file("p.ltx"));
  EXPECT_EQ(l[index(l, "\\begin{figure}[h]") + 1], " \\includegraphics[height=30.pt]{logo2.png}");
}

TEST_F(ReportFiles, ClosingLines) {
  brtl::units::open(report_latex_unit(), "e.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write});
  brtl::units::open(LATEX_CHAPTER_UNIT, "g.ltx", {brtl::units::Status::Replace, brtl::units::Action::Write});
  // The case of the kind matters: "report" writes its closing lines to the report's unit and
  // "Report" writes others to LATEX_CHAPTER_UNIT. Both units are open, so a text sent to the wrong
  // one would change the two line counts.
  latex_end("report");
  latex_end("Report");
  brtl::units::close(report_latex_unit());
  brtl::units::close(LATEX_CHAPTER_UNIT);
  const std::vector<std::string> e = lines_of(read_file("e.ltx"));
  ASSERT_EQ(e.size(), 5u);
  // latex_end puts the protocol before the address in TESSOR_web, which is why that variable holds
  // the address without it. The footnote opened here runs on and is closed at the end of the next
  // line.
  EXPECT_EQ(e[1], "\\footnote{\\noindent \\textcolor{gris50}{This structural report has been created through "
                  "\\href{http://ondrel-suite.example.org/tessor}{TESSOR} (Oct. 2019).");
  EXPECT_EQ(e[2], "Please report bugs and problems to \\href{mailto:tessor@example.org?subject=TESSOR structural "
                  "report}{tessor@example.org}.}}");
  EXPECT_EQ(e[4], "\\end{document}");
  const std::vector<std::string> g = lines_of(read_file("g.ltx"));
  ASSERT_EQ(g.size(), 5u);
  // This ending stops with the note on printing, whereas the one for "report" goes on to
  // \end{document}.
  EXPECT_EQ(g[4], "\\noindent \\textcolor{vert_trees}{Save trees and paper! Please do not print this document.}}");
}

// The free cell parameters by crystal system, the line left open for the
// caller's next text.
TEST_F(ReportFiles, CellParametersByCrystalSystem) {
  // In the expected texts "|" marks the end of a line, so they fix where the lines are broken as
  // well as what they say.
  struct Case {
    const char* system;
    const char* html;
    const char* latex;
  };
  // \xC5 and \xB0 are the Latin-1 bytes of the angstrom and degree signs. The system name is
  // matched without regard to case, as "Monoclinic" shows, and only the parameters left free are
  // printed: a, b, c and beta for that system, a alone for "cubic", with the volume after them.
  const Case cases[] = {
      {"Monoclinic", "<i>a</i> = 5.1(1), <i>b</i> = 6.2, <i>c</i> = 7.3 \xC5, <i>&beta;</i> = 95.5 \xB0,|"
                     "<i>V</i> = 230(2) \xC5<sup>3</sup>.NEXT|",
       "\\textit{a} = 5.1(1), \\textit{b} = 6.2, \\textit{c} = 7.3 \\AA, \\textit{$\\beta~$}= 95.5 \\degre,|"
       "\\textit{V} = 230(2) \\AA$^3$, NEXT|"},
      {"cubic", "<i>a</i> = 5.1(1) \xC5,|<i>V</i> = 230(2) \xC5<sup>3</sup>.NEXT|",
       "\\textit{a} = 5.1(1) \\AA, \\textit{V} = 230(2) \\AA$^3$, NEXT|"},
      {"rhombohedral", "<i>V</i> = 230(2) \xC5<sup>3</sup>.NEXT|", "\\textit{V} = 230(2) \\AA$^3$, NEXT|"},
      {"rhomboedral", "<i>a</i> = 5.1(1) \xC5, <i>&alpha;</i> = 88 \xB0, <i>V</i> = 230(2) \xC5<sup>3</sup>.NEXT|",
       "\\textit{a} = 5.1(1) \\AA, \\textit{$\\alpha; $}= 88 \\degre,|\\textit{V} = 230(2) \\AA$^3$, NEXT|"},
  };
  for (const Case& c : cases) {
    // Each case gets the same cell values, alpha and beta included. Any difference between the
    // outputs therefore comes from the crystal system alone.
    write_file("archive.cif", std::string("_symmetry_cell_setting ") + c.system +
                                  "\n_cell_length_a 5.1(1)\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
                                  "_cell_angle_alpha 88\n_cell_angle_beta 95.5\n_cell_volume 230(2)\n");
    // The archive is read before the writers run, because report_cell_parameters receives only the
    // kind of report and not the values.
    get_CIF_parameter();
    report_html = report_latex = true;
    Report_header = false;
    ASSERT_TRUE(create_report_header());
    report_cell_parameters("HTML");
    report_cell_parameters("LATEX");
    // "NEXT" directly behind the volume, on the same line, shows that the cell text did not end
    // its line.
    write_report_line("HTML", "NEXT");
    write_report_line("LATEX", "NEXT");
    close_report_files();
    // Joins the lines from the given position on, with a "|" after each, to match the form of the
    // expected texts.
    auto tail = [](const std::string& file, std::size_t from) {
      std::string s;
      const std::vector<std::string> l = lines_of(read_file(file));
      for (std::size_t i = from; i < l.size(); ++i) s += l[i] + "|";
      return s;
    };
    const std::vector<std::string> h = lines_of(read_file("archive_structural_report.html"));
    EXPECT_EQ(tail("archive_structural_report.html", index(h, "<hr>") + 1), c.html) << c.system;
    const std::vector<std::string> l = lines_of(read_file("archive_structural_report.ltx"));
    EXPECT_EQ(tail("archive_structural_report.ltx", index(l, "\\rule{\\linewidth}{0.5pt}") + 1), c.latex) << c.system;
  }
}

// The benchtop paragraph: values escaped, the transmission ratio, the LaTeX
// symbol and formula markup; another device writes nothing.
TEST_F(ReportFiles, BenchtopParagraph) {
  // The name of the data block, without "data_", becomes the name of the sample. It holds "&" and
  // the colour holds tags, so both need the escape of the report kind.
  write_file("archive.cif",
             "data_s&1\n_symmetry_cell_setting orthorhombic\n_symmetry_space_group_name_H-M 'P 21 21 21'\n"
             "_chemical_formula_moiety 'C17 H18 N4 O4, H2 O'\n_exptl_absorpt_correction_T_min 0.9793\n"
             "_exptl_absorpt_correction_T_max 0.9906\n_exptl_crystal_colour <b>red</b>\n");
  get_CIF_parameter();
  report_html = report_latex = true;
  Report_header = false;
  ASSERT_TRUE(create_report_header());
  report_crystal_study("APEX");
  const std::size_t before = lines_of(read_file("archive_structural_report.html")).size();
  // The device name selects the text, and the paragraph searched for below is that of "X2S".
  report_crystal_study("X2S");
  close_report_files();
  // The file is taken as one string because the phrases looked for run up to the end of a line and
  // include it.
  const std::string h = read_file("archive_structural_report.html");
  EXPECT_GT(lines_of(h).size(), before);
  EXPECT_NE(h.find("A &lt;b&gt;red&lt;/b&gt; crystal of s&amp;1 with the dimensions of\n"), std::string::npos);
  // 0.9793 / 0.9906 = 0.9886, printed as a percentage with one decimal: 98.9.
  EXPECT_NE(h.find("The ratio of minimum apparent transmission is  98.9 :100."), std::string::npos);
  EXPECT_NE(h.find("for the fomula unit C17 H18 N4 O4, H2 O."), std::string::npos);
  const std::string l = read_file("archive_structural_report.ltx");
  // Each "21" of the symbol becomes a 2 with the subscript 1. The second "$" opens a formula for Z
  // that is closed at the start of a later line, as the next check shows.
  EXPECT_NE(l.find("determined the space goup to be $P 2\\sb{1} 2\\sb{1} 2\\sb{1}$ with $Z =\n"), std::string::npos);
  // In the LaTeX formula the comma between the two moieties becomes \cdot, while the HTML sentence
  // above keeps the formula as the archive has it.
  EXPECT_NE(l.find("$ for the fomula unit $C_{17}H_{18}N_{4}O_{4}\\cdot H_{2}O$.\\\\\n"), std::string::npos);
  // "<" and ">" pass unchanged into LaTeX, where only the "&" of the sample name is escaped here.
  EXPECT_NE(l.find("A <b>red</b> crystal of s\\&1"), std::string::npos);
  EXPECT_NE(l.find("\\end{enumerate}"), std::string::npos);
}

}  // namespace
