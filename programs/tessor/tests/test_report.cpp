// The structural report run as a user runs it: REPORT at the prompt and the
// report words of the command line on a supplementary archive (its tables
// checked against gemmi's reading of the same loops and against golden
// texts with the dates masked), the HTML page read by Python's html.parser,
// and hand-made archives for the edge cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"
#include "tessor_test_util.h"

namespace fs = std::filesystem;
using namespace tessor_test;

namespace {

const std::string report_dir = test_data + "report/";
const std::string& lib_data = library_test_data;
const std::string tools_dir = test_data + "../../../../tools/";

struct Report : tessor_test::OwnFolder {
  Report() : OwnFolder("report_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    unsetenv("VIREO");
    unsetenv("TESSOR");
    settings();
  }
  void settings(const std::string& extra = "") {
    write_file("tessor.ini",
               "[EXTERNAL APPLICATIONS]\nbrowser = \npdflatex = \n[USER]\nname = Doe\nfirst_name = jane\nteam = "
               "XRD\n[ARCHIVE_AND_REPORT]\nreport_header = 1\n" +
                   extra);
  }
};

// The report with the lines that change from run to run masked: the date,
// the working folder.
std::string masked(const std::string& text) {
  std::string out;
  for (const std::string& l : lines_of(text)) {
    std::string m = l;
    std::size_t d = m.find("Date: ");
    if (d != std::string::npos) m = m.substr(0, d) + "Date: <date>";
    std::size_t w = m.find("Working directory");
    if (w != std::string::npos) m = m.substr(0, w) + "Working directory: <folder>";
    out += m + "\n";
  }
  return out;
}

// Compares with a golden file; a missing golden is written (once, by hand)
// so that it can be checked and committed.
void expect_golden(const std::string& got, const std::string& golden) {
  if (!fs::exists(golden) && std::getenv("BRTL_WRITE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << got;
  }
  const std::string want = read_file(golden);
  EXPECT_EQ(got, want) << "golden " << golden;
}

// The rows of gemmi's reading of the archive's loops, by table.
std::map<std::string, std::vector<std::vector<std::string>>> oracle(const std::string& file) {
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  for (const std::string& l : lines_of(read_file(file))) {
    std::istringstream in(l);
    std::string table, w;
    in >> table;
    std::vector<std::string> words;
    while (in >> w) words.push_back(w);
    out[table].push_back(words);
  }
  return out;
}

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  std::string s;
  while (in >> s) w.push_back(s);
  return w;
}

// The lines of `text` between the line holding `from` and the next line
// holding `to` (both excluded).
std::vector<std::string> section(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines_of(text)) {
    if (!in) {
      in = l.find(from) != std::string::npos;
      continue;
    }
    if (l.find(to) != std::string::npos) break;
    out.push_back(l);
  }
  return out;
}

// The HTML page read by Python's html.parser: balanced, and each text found
// as character data.
std::string html_check(const std::string& page, const std::vector<std::string>& texts = {}) {
  std::vector<std::string> args = {tools_dir + "check_report_html.py", page};
  args.insert(args.end(), texts.begin(), texts.end());
  auto r = brtl_test::run_with_input("/usr/bin/python3", args, "");
  return r.screen;
}

TEST_F(Report, TextReportOfTheSupplementaryArchive) {
  fs::copy_file(lib_data + "cu3182sup1.cif", "archive.cif");
  auto r = run_tessor({"REPORT_TXT"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("    >>> archive_structural_report.txt file has been created."), std::string::npos)
      << r.screen;
  // The text kind alone: no browser, no picture, no HTML or LaTeX file.
  EXPECT_EQ(r.screen.find("Browser is not"), std::string::npos);
  EXPECT_EQ(r.screen.find("ortep"), std::string::npos);
  EXPECT_FALSE(fs::exists("archive_structural_report.html"));
  EXPECT_FALSE(fs::exists("archive_structural_report.ltx"));
  const std::string report = read_file("archive_structural_report.txt");
  ASSERT_FALSE(report.empty());
  // Latin-1: the Angstrom and degree signs are single bytes.
  EXPECT_NE(report.find("Table 4: Bond lengths [\xC5] for "), std::string::npos);
  EXPECT_NE(report.find(" \xB0, beta = "), std::string::npos);
  expect_golden(masked(report), report_dir + "cu3182sup1_report.txt");

  // Every table row holds the values gemmi reads from the same loop.
  auto want = oracle(report_dir + "cu3182sup1_gemmi.txt");
  auto rows_of = [&](const std::string& from, const std::string& to) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& l : section(report, from, to)) {
      // Rows stand 10 blanks in; the title lines of a table 11.
      if (l.size() <= 10 || l.compare(0, 10, std::string(10, ' ')) != 0 || l[10] == ' ') continue;
      auto w = words_of(l);
      if (w.empty() || w[0].find("---") == 0 || w[0] == "Atom" || w[0] == "Donor") continue;
      out.push_back(w);
    }
    return out;
  };
  const auto atoms = rows_of("Table 2:", "Table 3:");
  ASSERT_EQ(atoms.size(), want["atom"].size());
  for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_EQ(atoms[i], want["atom"][i]) << i;
  const auto aniso = rows_of("Table 3:", "Table 4:");
  ASSERT_EQ(aniso.size(), want["aniso"].size());
  for (std::size_t i = 0; i < aniso.size(); ++i) EXPECT_EQ(aniso[i], want["aniso"][i]) << i;
  // Bonds: label 1, "-", label 2 with its suffix, "=", the distance.
  const auto bonds = rows_of("Table 4:", "Table 5:");
  ASSERT_EQ(bonds.size(), want["bond"].size());
  for (std::size_t i = 0; i < bonds.size(); ++i) {
    const auto& w = want["bond"][i];
    ASSERT_EQ(bonds[i].size(), 5u) << i;
    EXPECT_EQ(bonds[i][0], w[0]);
    EXPECT_EQ(bonds[i][2].substr(0, w[1].size()), w[1]);
    EXPECT_EQ(bonds[i][2].size() > w[1].size(), w[3] != ".") << bonds[i][2];
    EXPECT_EQ(bonds[i][4], w[2]);
  }
  // Hydrogen bonds: the four distances and the angle as read.
  const auto hb = rows_of("Table 7:", "Symmetry transformations");
  ASSERT_EQ(hb.size(), want["hbond"].size());
  for (std::size_t i = 0; i < hb.size(); ++i) {
    const auto& w = want["hbond"][i];
    ASSERT_EQ(hb[i].size(), 8u) << i;
    EXPECT_EQ(std::vector<std::string>(hb[i].begin() + 4, hb[i].end()),
              std::vector<std::string>(w.begin() + 3, w.begin() + 7));
  }
}

TEST_F(Report, HtmlReportAtThePromptIsBalancedAndMatchesItsGolden) {
  fs::copy_file(lib_data + "cu3182sup1.cif", "archive.cif");
  auto r = run_tessor({";REPORT;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string page = read_file("archive_structural_report.html");
  ASSERT_FALSE(page.empty()) << r.screen;
  EXPECT_FALSE(fs::exists("archive_structural_report.txt"));
  EXPECT_NE(r.screen.find("    >>> archive_structural_report.html file has been created."), std::string::npos);
  EXPECT_NE(r.screen.find("  Browser is not (or not well) defined in the"), std::string::npos);
  EXPECT_NE(r.screen.find("    . No ortep.gif file in the current folder !!"), std::string::npos);
  // The short Table 1: unique reflections and parameters instead of the long rows.
  EXPECT_NE(page.find("          Unique reflections                     "), std::string::npos);
  EXPECT_EQ(page.find("Data / restraints / parameters"), std::string::npos);
  EXPECT_EQ(html_check("archive_structural_report.html"), "balanced\n");
  expect_golden(masked(page), report_dir + "cu3182sup1_report.html");
}

TEST_F(Report, ImmaArchiveWithSymmetryCodesAndTheLongForm) {
  fs::copy_file(report_dir + "imma.cif", "imma.cif");
  auto r = run_tessor({";REPORT imma.cif TXT;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(fs::exists("imma_structural_report.html")) << r.screen;
  const std::string text = read_file("imma_structural_report.txt");
  // The long Table 1 and the legend of the symmetry codes.
  EXPECT_NE(text.find("          Data / restraints / parameters"), std::string::npos);
  EXPECT_NE(text.find("     Symmetry transformations used to generate equivalent atoms:"), std::string::npos);
  EXPECT_NE(text.find("_#1 "), std::string::npos);
  EXPECT_EQ(html_check("imma_structural_report.html"), "balanced\n");
  expect_golden(masked(text), report_dir + "imma_report.txt");
}

// A hand-made archive: upper-case loop names, "?" values, an atom of five
// words, a value holding markup, symmetry codes (one unreadable), angle
// values that are not numbers.
const std::string edge_archive =
    "data_edge_1\n"
    "_chemical_formula_sum 'C2 H4 O'\n"
    "_chemical_formula_weight '<b>44.05</b>'\n"
    "_exptl_crystal_colour 'red & blue'\n"
    "_cell_length_a ?\n"
    "loop_\n"
    "_SYMMETRY_EQUIV_POS_AS_XYZ\n"
    "'x, y, z'\n"
    "'-x, -y, -z'\n"
    "\n"
    "loop_\n"
    "_ATOM_SITE_LABEL\n"
    "_ATOM_SITE_TYPE_SYMBOL\n"
    "_ATOM_SITE_FRACT_X\n"
    "_ATOM_SITE_FRACT_Y\n"
    "_ATOM_SITE_FRACT_Z\n"
    "C1_long_label C 0.1 0.2 0.3\n"
    "O1 O 0.5 0.5 0.5\n"
    "\n"
    "loop_\n"
    "_geom_bond_atom_site_label_1\n"
    "_geom_bond_atom_site_label_2\n"
    "_geom_bond_distance\n"
    "_geom_bond_site_symmetry_2\n"
    "C1_long_label O1 1.43(2) 2_565\n"
    "O1 C1_long_label 1.43(2) 2_565\n"
    "O1 O1 2.9 x_y\n"
    "O1 O1 3.1 x_y\n"
    "\n"
    "loop_\n"
    "_geom_angle_atom_site_label_1\n"
    "_geom_angle_atom_site_label_2\n"
    "_geom_angle_atom_site_label_3\n"
    "_geom_angle\n"
    "_geom_angle_site_symmetry_1\n"
    "_geom_angle_site_symmetry_3\n"
    "O1 C1_long_label O1 ? . 2\n"
    "O1 C1_long_label O1 109.5(2) . .\n";

TEST_F(Report, EdgeArchiveKeepsLabelsWholeEscapesValuesAndPrintsTextAngles) {
  write_file("edge.cif", edge_archive);
  auto r = run_tessor({";REPORT edge.cif TXT;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string text = read_file("edge_structural_report.txt");
  ASSERT_FALSE(text.empty()) << r.screen;
  const auto v = lines_of(text);
  auto has = [&](const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); };
  // Upper-case loop names are found; a five-word atom prints "?" columns.
  EXPECT_TRUE(has("          C1_long_label    0.1         0.2         0.3              ?         ?         ?")) << text;
  // The same code twice: one number; the unreadable code: no suffix, one message.
  EXPECT_TRUE(has("          C1_long_label - O1_#1    = 1.43(2)")) << text;
  EXPECT_TRUE(has("          O1   - C1_long_label_#1 = 1.43(2)")) << text;
  EXPECT_TRUE(has("          O1   - O1       = 2.9")) << text;
  const std::string told = "  >> Symmetry code x_y cannot be read: the atom is listed without it.";
  ASSERT_NE(r.screen.find(told), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find(told, r.screen.find(told) + 1), std::string::npos) << "told twice";
  // An angle that is no number is printed as it stands.
  EXPECT_TRUE(has("          O1       - C1_long_label - O1_#1    =       ?")) << text;
  EXPECT_TRUE(has("          O1       - C1_long_label - O1       =  109.50(20)")) << text;
  // The legend: operator 2 of the archive with the translation of 2_565.
  EXPECT_TRUE(has("           #1   -x, -y, -z                T = [ 0,  1,  0]")) << text;
  // The value holding markup is text in the HTML page.
  const std::string page = read_file("edge_structural_report.html");
  EXPECT_NE(page.find("&lt;b&gt;44.05&lt;/b&gt;"), std::string::npos);
  EXPECT_NE(page.find("red &amp; blue"), std::string::npos);
  EXPECT_EQ(html_check("edge_structural_report.html", {"<b>44.05</b>", "red & blue"}), "balanced\n");
}

TEST_F(Report, BadArchiveLineStopsTheReportNotTheProgram) {
  write_file("bad.cif",
             "data_bad\n_cell_length_a 5.0\nloop_\n_atom_site_label\n_atom_site_type_symbol\nC1 C 0.1 0.2 0.3\n"
             "\n'broken line\n");
  auto r = run_tessor({";REPORT bad.cif;VER;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find(" !! Error reading archive.CIF file !! ('broken line)"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("file has been created"), std::string::npos) << r.screen;
  const std::string page = read_file("bad_structural_report.html");
  EXPECT_EQ(page.find("</HTML>"), std::string::npos);
  EXPECT_NE(page.find("Structural data"), std::string::npos);
  // The program went on with the next keyword.
  EXPECT_NE(r.screen.find("VER"), std::string::npos);
}

TEST_F(Report, SecondReportOfTheRunShowsTheSecondArchive) {
  fs::copy_file(lib_data + "cu3182sup1.cif", "first.cif");
  write_file("second.cif", "data_second\n_cell_length_a 5.0\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n");
  auto r = run_tessor({";REPORT first.cif TXT;REPORT second.cif TXT;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string second = read_file("second_structural_report.txt");
  EXPECT_NE(second.find("Crystal system, space group            Triclinic, P -1"), std::string::npos) << second;
  EXPECT_EQ(second.find("P 21 21 21"), std::string::npos);
  EXPECT_EQ(second.find("7.2057(3)"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(Report, LogosAreCopiedNeverOverAUsersFileAndTheBrowserIsStarted) {
  fs::create_directories("suite/img");
  write_file("suite/img/logo_a.png", "logo a");
  write_file("suite/img/logo_b.png", "logo b");
  write_file("logo_b.png", "the user's own file");
  settings("report_logo_1 = logo_a.png\nreport_logo_2 = logo_b.png\n");
  // A "browser" that notes its argument.
  write_file("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" > browsed.txt\n");
  fs::permissions("browser.sh", fs::perms::owner_all);
  write_file("tessor.ini", read_file("tessor.ini") + "[EXTERNAL APPLICATIONS]\nbrowser = " +
                               (fs::current_path() / "browser.sh").string() + "\n");
  fs::copy_file(lib_data + "cu3182sup1.cif", "archive.cif");
  setenv("TESSOR", (fs::current_path() / "suite").c_str(), 1);
  auto r = run_tessor({";REPORT;"});
  unsetenv("TESSOR");
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(read_file("logo_a.png"), "logo a");
  EXPECT_EQ(read_file("logo_b.png"), "the user's own file");
  const std::string page = read_file("archive_structural_report.html");
  EXPECT_NE(page.find("<p class='retrait_1'><img width=100 src='logo_a.png'>&nbsp;&nbsp;<img width=100 "
                      "src='logo_b.png'></p>\n<br><br>\n"),
            std::string::npos);
  EXPECT_EQ(html_check("archive_structural_report.html"), "balanced\n");
  EXPECT_NE(r.screen.find("    Please wait. Your browser will be launched to display the HTML report."),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(read_file("browsed.txt"), "archive_structural_report.html\n");
}

TEST_F(Report, FailedPdflatexIsReportedWithItsLogAndAFailureStatus) {
  settings();
  write_file("tessor.ini", read_file("tessor.ini") + "[EXTERNAL APPLICATIONS]\npdflatex = /bin/false\n");
  fs::copy_file(lib_data + "cu3182sup1.cif", "archive.cif");
  auto r = run_tessor({"REPORT_LATEX"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_TRUE(fs::exists("archive_structural_report.ltx"));
  EXPECT_NE(r.screen.find("  !! pdflatex could not make archive_structural_report.pdf: see the "
                          "archive_structural_report.log file !!"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("LATEX pdf :"), std::string::npos);
  // Without pdflatex in the settings: its line, and the LaTeX file all the same.
  settings();
  r = run_tessor({"REPORT_LATEX"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("  No LATEX to PDF convertor defined in the "), std::string::npos) << r.screen;
}

}  // namespace

namespace {

TEST_F(Report, OrtepDrawingIsShownInTheTitleBlockAndAsTheStructurePicture) {
  fs::copy_file(lib_data + "cu3182sup1.cif", "archive.cif");
  write_file("ortep.gif", "GIF89a");
  auto r = run_tessor({";REPORT;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("    . ortep.gif file (ORTEP drawing) has been embedded into the report."), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("No ortep.gif file"), std::string::npos);
  const std::string page = read_file("archive_structural_report.html");
  EXPECT_NE(page.find("<center>&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<img height=250 src=\"ortep.gif\">&nbsp;&nbsp;</center>"),
            std::string::npos);
  EXPECT_NE(page.find("<p class='title_2'>&nbsp;&nbsp;Structure visualisation</p>\n"
                      "<center><img width=600 src=\"ortep.gif\"></center>\n"),
            std::string::npos);
  EXPECT_EQ(html_check("archive_structural_report.html"), "balanced\n");
  // The text kind has no pictures.
  r = run_tessor({"REPORT_TXT"});
  EXPECT_EQ(r.screen.find("ortep"), std::string::npos) << r.screen;
}

}  // namespace

namespace {

TEST_F(Report, ExperimentalParagraphOfAFundedInstrumentWithWingxAndSqueeze) {
  settings();
  write_file("tessor.ini", read_file("tessor.ini") +
                               "[DEVICE]\ndiffractometer = D8V_MO\n[STRUCTURE PROGRAMS]\nstructure_solution_name = shelxt\n");
  std::string cif = read_file(lib_data + "cu3182sup1.cif");
  const std::size_t p = cif.find("_computing_structure_refinement");
  cif = cif.substr(0, p) + "_computing_structure_refinement 'SHELXL-2014/7 (Sheldrick, 2014)'\n" +
        cif.substr(cif.find('\n', cif.find('\n', p) + 1) + 1);
  write_file("archive.cif", "#  CIF produced by WinGX routine CIF_UPDATE\n" + cif + "_platon_squeeze_void_nr 1\n");
  auto r = run_tessor({"REPORT_HTML"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string page = read_file("archive_structural_report.html");
  for (const char* want : {
           "&nbsp;D8 VENTURE Bruker AXS diffractometer\nequipped with a (CMOS) PHOTON 100 detector, [*],&nbsp;\n"
           "Mo-<i>K&alpha;</i> radiation (<i>&lambda;</i> = 0.71073 \xC5, multilayer monochromator),\n",
           "The structure was solved by dual-space algorithm using the <i>SHELXT</i> program [1],\n",
           "(<i>SHELXL</i>) [2] with the aid of the <i>WINGX</i> [3] program.\n",
           "<i>PLATON</i> SQUEEZE procedure [4] and then taken into account in the final <i>SHELXL-2014</i> "
           "least-squares refinement.\n",
           "[3] &nbsp; Farrugia, L. J., <i>J. Appl. Cryst.</i> <b>2012</b>, <i>45</i>, 849-854<br>\n"
           "[4] &nbsp; Spek, A. L., <i>Acta Cryst.</i> <b>2015</b>, <i>C71</i>, 9-18<br>\n<br><span class=\"founds\">[*] ",
       })
    EXPECT_NE(page.find(want), std::string::npos) << want;
  // The quoted device type writes no device line of its own.
  EXPECT_EQ(page.find("'D8 VENTURE"), std::string::npos);
  EXPECT_EQ(html_check("archive_structural_report.html"), "balanced\n");
}

// An archive written by this program: its atom table has the own head and
// its labels stay whole.
TEST_F(Report, ArchiveOfThisProgramIsToldAndCopiedWithWholeLabels) {
  write_file("archive.cif",
             "#  CIF file created and formatted by TESSOR (ver. x)  #\n"
             "data_own\n"
             "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
             "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n_atom_site_occupancy\n"
             "C1A_long C  0.1234(5)  0.2345(6) -0.3456(7) 0.0123(4) Uani 1\n"
             "O2       O -0.5       0.5        0.5       0.02     Uiso 0.5\n");
  auto r = run_tessor({"REPORT_TXT"});
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string text = read_file("archive_structural_report.txt");
  const auto v = lines_of(text);
  auto has = [&](const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); };
  EXPECT_TRUE(has("          Atom     x            y            z               occ.        U(eq)       adp")) << text;
  EXPECT_TRUE(has("     " + std::string(85, '-')));
  EXPECT_TRUE(has("          C1A_long    0.1234(5)    0.2345(6)    -0.3456(7)       1           0.0123(4)   Uani"))
      << text;
  EXPECT_TRUE(has("          O2      -0.5         0.5          0.5              0.5         0.02        Uiso"))
      << text;
}

}  // namespace
