// The pieces of the structural report that need no report files: the scan
// of the archive's loops, the rows of Tables 2 to 7 and the report request
// of the keyword and of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_driver.h"
#include "report_files.h"
#include "report_tables.h"
#include "report_values.h"
#include "tessor_test_util.h"

using tessor_test::write_file;

namespace {

// Runs scan_archive_loop on the a.cif that a test has just written. The scan hands over its finds
// through callbacks, and rows() collects them so that a test can compare them in one step.
struct LoopScanTest : tessor_test::OwnFolder {
  LoopScanTest() : OwnFolder("report_scan_") {}
  // The data names that came with the last row delivered; a scan without rows leaves the earlier
  // ones in place.
  std::vector<std::string> names;
  std::vector<std::string> rows(const std::string& key, bool hbond = false, int* keys = nullptr) {
    std::vector<std::string> out;
    int k = 0;
    // The first callback receives each row with the data names of its loop, the second is called
    // when the key is found. Any outcome other than ok fails the test that called rows().
    EXPECT_EQ(tessor::scan_archive_loop(
                  "a.cif", key, hbond,
                  [&](const std::string& r, const std::vector<std::string>& n) {
                    out.push_back(r);
                    names = n;
                  },
                  [&] { ++k; }),
              tessor::LoopScan::ok);
    if (keys) *keys = k;
    return out;
  }
};

TEST_F(LoopScanTest, FindsEveryLoopOfTheKeyWithoutCaseAndStopsWhereTheLoopEnds) {
  // The loops end in turn at a blank line, at the next "loop_", at a text field and at a comment.
  // The rows numbered 9 and the C8 in the text field stand behind such an end and must not be
  // delivered. The row of C1 is indented and comes back without its blanks.
  write_file("a.cif",
             "data_x\n"
             "loop_\n"
             "_ATOM_SITE_LABEL\n"
             "_atom_site_fract_x\n"
             "   C1 0.1\n"
             "C2 0.2\n"
             "\n"
             "C9 0.9\n"  // after the blank line: no longer in the loop
             "loop_\n"
             " _atom_site_label\n"
             "N1 0.3\n"
             "loop_\n"
             "_other_item\n"
             "x1\n"
             "loop_\n"
             "_atom_site_label\n"
             "O1 0.4\n"
             ";\n"
             "a text field: C8 0.8\n"
             ";\n"
             "O9 0.0\n"
             "loop_\n"
             "_atom_site_label\n"
             "S1 0.5\n"
             "# comment\n"
             "S9 0.0\n");
  int keys = 0;
  EXPECT_EQ(rows("_atom_site_label", false, &keys),
            (std::vector<std::string>{"C1 0.1", "C2 0.2", "N1 0.3", "O1 0.4", "S1 0.5"}));
  // One call for each of the four loops that hold the key; the loop of _other_item does not count.
  EXPECT_EQ(keys, 4);
  // The data names of the loop come with its rows, in lower case, also those before the key.
  write_file("a.cif", "loop_\n_atom_site_type_symbol\n_ATOM_SITE_LABEL\n_atom_site_fract_x\nC C1 0.1\n");
  EXPECT_EQ(rows("_atom_site_label"), (std::vector<std::string>{"C C1 0.1"}));
  EXPECT_EQ(names, (std::vector<std::string>{"_atom_site_type_symbol", "_atom_site_label", "_atom_site_fract_x"}));
}

TEST_F(LoopScanTest, HydrogenBondLoopSkipsCommentLinesAndAnItemOrABlockEndsALoop) {
  // For hydrogen bonds the scan is told to pass over a comment line between rows, where it would
  // otherwise end the loop. A data block and a single item still end it, so neither "O9 H9" is
  // delivered. The last line has no line end.
  write_file("a.cif",
             "loop_\n_geom_hbond_atom_site_label_D\n_geom_hbond_site_symmetry_A\n"
             "O1 H1 N2 0.8 2.0 2.8 170 2_565\n#D-H...A\nO2 H2 N3 0.8 2.1 2.9 165 .\ndata_global\nO9 H9\n"
             "loop_\n_geom_hbond_atom_site_label_D\nO3 H3 N4 0.8 2.2 3.0 160 .\n_refine_special_details x\nO9 H9");
  EXPECT_EQ(rows("_geom_hbond_atom_site_label_D", true),
            (std::vector<std::string>{"O1 H1 N2 0.8 2.0 2.8 170 2_565", "O2 H2 N3 0.8 2.1 2.9 165 .",
                                      "O3 H3 N4 0.8 2.2 3.0 160 ."}));
}

TEST_F(LoopScanTest, ALineWhoseFirstWordCannotBeReadStopsTheScanWithThatLine) {
  // Inside a text field (an embedded file) a line is text, never read.
  write_file("a.cif", "data_x\n_shelx_res_file\n;\n'unclosed quote\n;\nloop_\n_atom_site_label\nC1 0.1\n");
  EXPECT_EQ(rows("_atom_site_label"), (std::vector<std::string>{"C1 0.1"}));
  // The same quote now stands outside a text field, where the first word of a line has to be read.
  write_file("a.cif", "data_x\n'unclosed quote\nloop_\n_atom_site_label\nC1 0.1\n");
  std::string bad;
  int seen = 0;
  EXPECT_EQ(tessor::scan_archive_loop(
                "a.cif", "_atom_site_label", false,
                [&](const std::string&, const std::vector<std::string>&) { ++seen; }, {}, &bad),
            tessor::LoopScan::read_error);
  // The line is handed back whole, for use in a message. The scan stopped there, before the loop,
  // so no row was delivered.
  EXPECT_EQ(bad, "'unclosed quote");
  EXPECT_EQ(seen, 0);
  // A missing archive has a result of its own, so a caller can tell it from one that cannot be
  // read.
  EXPECT_EQ(tessor::scan_archive_loop("missing.cif", "_atom_site_label", false,
                                      [](const std::string&, const std::vector<std::string>&) {}),
            tessor::LoopScan::no_file);
}

TEST_F(LoopScanTest, OwnArchiveIsToldByItsHeaderLineBeforeTheDataBlock) {
  // The mark counts only ahead of the first "data_" line. The second archive has it behind that
  // line and is not taken as our own, and neither is a missing file.
  write_file("a.cif", "#  CIF file created and formatted by TESSOR (ver. x)  #\ndata_a\n");
  write_file("b.cif", "data_b\n# CIF file created and formatted by TESSOR\n");
  EXPECT_TRUE(tessor::written_by_tessor("a.cif"));
  EXPECT_FALSE(tessor::written_by_tessor("b.cif"));
  EXPECT_FALSE(tessor::written_by_tessor("missing.cif"));
}

TEST(ReportRows, AtomRowsOfOtherArchives) {
  // The data names tell atom_row which word of the line belongs to which column. The row is
  // printed in a fixed order: label, x, y, z, occupancy, U(eq) and type.
  const std::vector<std::string> shelxl = {"_atom_site_label", "_atom_site_type_symbol", "_atom_site_fract_x",
                                           "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_u_iso_or_equiv",
                                           "_atom_site_adp_type", "_atom_site_occupancy"};
  // Here the label is the second word and the occupancy the tenth. Going by the usual positions
  // would print the element "C" as the label and the flag "d" as the occupancy.
  const std::vector<std::string> other = {"_atom_site_type_symbol", "_atom_site_label", "_atom_site_fract_x",
                                          "_atom_site_fract_y", "_atom_site_fract_z", "_atom_site_u_iso_or_equiv",
                                          "_atom_site_adp_type", "_atom_site_calc_flag",
                                          "_atom_site_refinement_flags", "_atom_site_occupancy"};
  struct Case {
    const char* line;
    const std::vector<std::string>* names;
    const char* row;
  } cases[] = {
      {"C1 C 0.1234(5) 0.5 0.25 0.0123(4) Uani 1 1 d . . .", &shelxl,
       "     C1      0.1234(5)   0.5         0.25            1           0.0123(4)   Uani"},
      // Columns found by their data names, whatever their order.
      {"C C11C 0.1273(3) 0.1164(2) 0.86156(6) 0.0122(5) Uani d . 1 1 . .", &other,
       "     C11C    0.1273(3)   0.1164(2)   0.86156(6)      1           0.0122(5)   Uani"},
      // Five words: "?" right-aligned in the occupancy, U(eq) and type columns.
      {"Cl1 Cl 0.1 0.2 0.3", &shelxl, "     Cl1     0.1         0.2         0.3              ?         ?         ?"},
      // A long label stays whole.
      {"C12A_long C 0.1 0.2 0.3 0.05 Uiso 0.5 1 calc R", &shelxl,
       "     C12A_long    0.1         0.2         0.3             0.5         0.05        Uiso"},
  };
  for (const Case& c : cases) EXPECT_EQ(tessor::atom_row(c.line, false, *c.names), c.row) << c.line;
}

TEST(ReportRows, AnisoRowsFindTheirColumnsAndKeepTheLabelWhole) {
  // Without data names the words are taken as the label and six values in the order they stand.
  EXPECT_EQ(tessor::aniso_row("C12A 0.01 0.02 0.03 0.004 0.005 0.006", {}),
            "     C12A   0.01           0.02           0.03           0.004          0.005          0.006");
  // The archive gives U22 before U11, and the row puts U11 first again. The four columns the loop
  // does not have are filled with "?".
  EXPECT_EQ(tessor::aniso_row("C123456 0.011(2) 0.022(2)",
                              {"_atom_site_aniso_label", "_atom_site_aniso_u_22", "_atom_site_aniso_u_11"}),
            "     C123456   0.022(2)       0.011(2)       ?              ?              ?              ?");
}

TEST(ReportRows, AngleValues) {
  // Values get at least two decimals. In 109.5(2) the uncertainty is 0.2, so the added zero makes
  // it 109.50(20); leaving it at (2) would claim 0.02. A value with two or more decimals is
  // neither changed nor rounded.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      // The uncertainty stays that of the value's last digit.
      {"109.5(2)", " 109.50(20)"},
      {"109.52(13)", " 109.52(13)"},
      {"109.512(13)", " 109.512(13)"},
      {"-1.5(12)", "  -1.50(120)"},
      {"120", " 120.00"},
      {"119.6", " 119.60"},
      {"?", "      ?"},           // not a number: printed as text
      {"abc(3)", " abc(3)"},
      {"1.2.3", "  1.2.3"},
  };
  for (const Case& c : cases) {
    // angle_value pads its result on the right as well. Those blanks are dropped here, and the
    // comparison covers the text and the blanks before it.
    std::string v = tessor::angle_value(c.in);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    EXPECT_EQ(v, c.out) << c.in;
  }
}

TEST(ReportRows, GeometryRowsKeepLongLabelsAndSuffixesWhole) {
  using tessor::GeomTable;
  // The second list holds the labels with their symmetry suffix, which replace those in the words
  // of the loop: the second atom of a bond, the first and third of an angle and the acceptor of a
  // hydrogen bond.
  EXPECT_EQ(tessor::geometry_row(GeomTable::bonds, {"C1", "C2", "1.523(3)", "."}, {"C2_#12"}),
            "C1   - C2_#12   = 1.523(3)");
  // Labels wider than their columns push the rest of the row to the right instead of being cut.
  EXPECT_EQ(tessor::geometry_row(GeomTable::bonds, {"C1long", "O2", "1.2", "."}, {"O2verylong_#3"}),
            "C1long - O2verylong_#3 = 1.2");
  EXPECT_EQ(tessor::geometry_row(GeomTable::angles, {"C1", "C2", "C3", "109.52(2)", ".", "."}, {"C1", "C3_#1"}),
            "C1       - C2       - C3_#1    =  109.52(2)");
  EXPECT_EQ(tessor::geometry_row(GeomTable::hbonds, {"O1", "H1", "N2", "0.82", "2.01", "2.83(1)", "171", "2"},
                                 {"N2_#1"}),
            "O1   - H1  .... N2_#1          0.82        2.01        2.83(1)     171");
  // Values that fill their columns stay apart.
  const std::vector<std::string> names = {};
  // "-0.27703(16)" has 12 characters, the full width from one column to the next, and a blank must
  // still follow it. With no data names given, the words are taken as label, element, x, y, z, U,
  // type and occupancy.
  EXPECT_EQ(tessor::atom_row("O27 O 0.4581(3) -0.27703(16) 0.83627(4) 0.0177(4) Uani 1", false, names),
            "     O27     0.4581(3)   -0.27703(16) 0.83627(4)      1           0.0177(4)   Uani");
}

// The request is kept in globals. The file name is set to one that no case asks for, so a call
// that leaves it alone can be told from one that sets it.
struct Request : ::testing::Test {
  void SetUp() override { tessor::report_cif_file = "earlier.cif"; }
  // Packs the four flags into one word: H, T and L for the three kinds and "+" for the long
  // report, with "-" where a flag is off. "HT-+" is a long report in HTML and text.
  std::string kinds() {
    return std::string(tessor::report_html ? "H" : "-") + (tessor::report_txt ? "T" : "-") +
           (tessor::report_latex ? "L" : "-") + (tessor::report_long ? "+" : "-");
  }
};

TEST_F(Request, PromptArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* kinds;
    // At the prompt HTML stays on whatever is asked for, and naming TXT or LATEX also makes the
    // report long. A file name and an option may come in either order. Two file names, three
    // words, or a lone name as in the sixth case leave the earlier file name and give the short
    // HTML report.
    const char* file;
  } cases[] = {
      {{}, "H---", "archive.cif"},
      {{"LONG"}, "H--+", "archive.cif"},
      {{"extended"}, "H--+", "archive.cif"},
      {{"TXT"}, "HT-+", "archive.cif"},
      {{"LATEX"}, "H-L+", "archive.cif"},
      {{"no_such_file.cif"}, "H---", "earlier.cif"},
      {{"my.cif", "TXT"}, "HT-+", "my.cif"},
      {{"LATEX", "my.cif"}, "H-L+", "my.cif"},
      {{"a.cif", "b.cif"}, "H---", "earlier.cif"},
      {{"LONG", "TXT", "LATEX"}, "H---", "earlier.cif"},
  };
  for (const Case& c : cases) {
    // The framework calls SetUp once for the whole test, so it is repeated here; otherwise a case
    // would see the file name set by the one before.
    SetUp();
    tessor::set_report_request_prompt(c.args);
    EXPECT_EQ(kinds(), c.kinds) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(tessor::report_cif_file.tstr(), c.file) << (c.args.empty() ? "" : c.args[0]);
  }
}

TEST_F(Request, CommandLineWords) {
  struct Case {
    const char *word, *arg, *kinds, *file;
  } cases[] = {
      {"REPORT", "", "H---", "archive.cif"},
      {"CREATE_REPORT", "x.cif", "H---", "x.cif"},
      {"REPORT_LONG", "", "H--+", "archive.cif"},
      {"REPORT_HTML", "", "H--+", "archive.cif"},
      {"REPORT_TEX", "", "-T-+", "archive.cif"},
      {"REPORT_TXT", "", "-T-+", "archive.cif"},
      {"REPORT_TEXT", "", "-T-+", "archive.cif"},
      {"REPORT_LATEX", "", "--L+", "archive.cif"},
      {"CREATE_REPORT_LATEX", "y.cif", "--L+", "y.cif"},
  };
  // There is no reset between the cases, so each word also has to clear the kinds left on by the
  // one before: REPORT_TEX follows REPORT_HTML and must give "-T-+".
  for (const Case& c : cases) {
    EXPECT_TRUE(tessor::set_report_request_command_line(c.word, c.arg)) << c.word;
    EXPECT_EQ(kinds(), c.kinds) << c.word;
    EXPECT_EQ(tessor::report_cif_file.tstr(), c.file) << c.word;
  }
  // Words are matched whole, so a known word with a letter added is refused.
  EXPECT_FALSE(tessor::set_report_request_command_line("REPORTS", ""));
}

}  // namespace

namespace {

// The image converter is started by argument vector: a picture name with
// blanks, a ";" and parentheses reaches it as one argument.
TEST_F(LoopScanTest, PngCopyForLatexStartsTheConverterByArgumentVector) {
  std::filesystem::create_directories("bin");
  write_file("bin/convert", "#!/bin/sh\nprintf '%s|' \"$@\" > args.txt\ncp \"$5\" \"${6#png:}\"\n");
  std::filesystem::permissions("bin/convert", std::filesystem::perms::owner_all);
  // The value is copied into a string because the pointer from getenv may no longer be valid after
  // setenv.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ((std::filesystem::current_path() / "bin").string() + ":" + old_path).c_str(), 1);
  write_file("my pic;touch hacked (1).gif", "GIF");
  const std::string png = tessor::latex_png_copy("my pic;touch hacked (1).gif");
  // The path is restored before the checks, so that a failing one cannot leave the changed path to
  // other tests.
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(png, "my pic;touch hacked (1).png");
  EXPECT_EQ(tessor_test::read_file("args.txt"),
            "-bordercolor|rgb(255,255,255)|-border|1|./my pic;touch hacked (1).gif|png:./my pic;touch hacked (1).png|");
  // Had the name gone through a shell, the part after ";" would have run as a command and created
  // this file.
  EXPECT_FALSE(std::filesystem::exists("hacked"));
  // A name that begins like an option reaches the converter as a file of the folder.
  write_file("-help.gif", "GIF");
  setenv("PATH", ((std::filesystem::current_path() / "bin").string() + ":" + old_path).c_str(), 1);
  EXPECT_EQ(tessor::latex_png_copy("-help.gif"), "-help.png");
  EXPECT_EQ(tessor_test::read_file("args.txt"), "-bordercolor|rgb(255,255,255)|-border|1|./-help.gif|png:./-help.png|");
  // No converter: no copy, and the caller leaves the picture out.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(tessor::latex_png_copy("other.gif"), "");
  setenv("PATH", old_path.c_str(), 1);
}

}  // namespace
