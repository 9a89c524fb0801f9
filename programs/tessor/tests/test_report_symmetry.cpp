// Site-symmetry codes of the geometry tables and their legend.
#include <gtest/gtest.h>

#include "report_files.h"
#include "report_symmetry.h"
#include "report_values.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace {

using namespace tessor;
using tessor_test::lines_of;
using tessor_test::read_file;

TEST(ReportSymmetry, CodesNumberedInOrderOfFirstAppearance) {
  // Codes get their number when they first appear: 2_565 is 1, 3_655 is 2 and 1_455 is 3. The
  // third row has trailing blanks and must still count as 2_565.
  const std::vector<std::string> rows = {"2_565", "3_655", "2_565  ", "1_455", "3_655"};
  std::vector<std::string> codes;
  std::vector<int> numbers(10, 0);
  for (const std::string& c : rows) {
    codes.push_back(c);
    // The row is counted from 1 and its code is already in the list when the call is made. The
    // number goes into the entry of that row, so numbers must be at least as long as the table.
    number_symm_code(static_cast<int>(codes.size()), codes, c, numbers);
  }
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.begin() + 5), (std::vector<int>{1, 2, 1, 3, 2}));
  EXPECT_EQ(symm_code_suffix(3), "_#3");
  EXPECT_EQ(symm_code_suffix(42), "_#42");
  EXPECT_EQ(symm_code_suffix(123), "_#123");
}

TEST(ReportSymmetry, DecodeCodes) {
  struct Case {
    const char* code;
    bool ok;
    int op;
    std::array<int, 3> t;
  };
  // The operator's number stands before "_", and each of the three digits after it is a cell shift
  // plus 5: "12_159" gives operator 12 with shifts -4, 0 and 4. A "." is the identity, and a
  // number alone has no shift. An unreadable code gives operator 0 and zero shifts.
  const Case cases[] = {
      {"2_565", true, 2, {0, 1, 0}}, {"12_159", true, 12, {-4, 0, 4}}, {".", true, 1, {0, 0, 0}},
      {"4", true, 4, {0, 0, 0}},     {"x_555", false, 0, {0, 0, 0}},  {"2_56", false, 0, {0, 0, 0}},
      {"2_5a5", false, 0, {0, 0, 0}}, {"2_5555", false, 0, {0, 0, 0}}, {"abc", false, 0, {0, 0, 0}},
      {"0", false, 0, {0, 0, 0}},    {"", false, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    tessor_test::Screen screen;
    // Start values that no case expects, so a result the function forgot to set would show.
    int op = -1;
    std::array<int, 3> t{9, 9, 9};
    EXPECT_EQ(decode_symm_code(c.code, op, t), c.ok) << c.code;
    EXPECT_EQ(op, c.op) << c.code;
    EXPECT_EQ(t, c.t) << c.code;
    // One message for an unreadable code, none for a good one.
    const std::string shown = screen.text();
    EXPECT_EQ(shown.find("cannot be read") != std::string::npos, !c.ok) << c.code;
  }
}

// Writes the legend into real report files of all three kinds and compares what follows each head.
struct ReportLegend : tessor_test::OwnFolder {
  ReportLegend() : OwnFolder("report_legend_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    report_html = report_txt = report_latex = true;
    // Without the header block each head ends with a known line, which after() looks for.
    Report_header = false;
    report_cif_file = "archive.cif";
    // The third entry is no real operator; its "<" and "_" show which kinds escape the text.
    report_symm_op = {"x, y, z", "-x+1/2,y+1/2,-z+1/2", "x<y,z,a_b"};
    ASSERT_TRUE(create_report_header());
  }
  void TearDown() override {
    close_report_files();
    // The operators are global and are emptied for the tests that follow.
    report_symm_op.clear();
    OwnFolder::TearDown();
  }
  // The lines written after the head (after the last line that ends it).
  static std::vector<std::string> after(const std::string& file, const std::string& last_head_line) {
    const std::vector<std::string> l = lines_of(read_file(file));
    // The search runs backwards, since a line such as "!" may occur several times in a head. If
    // the line is missing, i ends at 0 and the whole file is returned.
    std::size_t i = l.size();
    while (i > 0 && l[i - 1] != last_head_line) --i;
    return std::vector<std::string>(l.begin() + static_cast<long>(i), l.end());
  }
};

TEST_F(ReportLegend, LinesOfEachKind) {
  // A hundred entries bring in a number of three digits. Operators count from 1, so ops[0] = 2
  // selects the second text of report_symm_op.
  std::vector<int> ops(100, 1);
  std::vector<std::array<int, 3>> trans(100, {0, 0, 0});
  ops[0] = 2;
  trans[0] = {0, 1, 0};
  ops[1] = 3;
  trans[1] = {-1, 0, 4};
  write_symm_transformations(100, ops, trans);
  close_report_files();
  const std::vector<std::string> t = after("archive_structural_report.txt", "!");
  // Three head lines and one line for each of the 100 codes.
  ASSERT_EQ(t.size(), 103u);
  EXPECT_EQ(t[0], "");
  EXPECT_EQ(t[1], "     Symmetry transformations used to generate equivalent atoms:");
  EXPECT_EQ(t[3], std::string(10, ' ') + " #1   -x+1/2,y+1/2,-z+1/2       T = [ 0,  1,  0]");
  EXPECT_EQ(t[4], std::string(10, ' ') + " #2   x<y,z,a_b                 T = [-1,  0,  4]");
  // The wider number takes up blanks of its own column, so the operators still start below each
  // other.
  EXPECT_EQ(t[102], std::string(10, ' ') + " #100  x, y, z                   T = [ 0,  0,  0]");

  const std::vector<std::string> h = after("archive_structural_report.html", "<hr>");
  EXPECT_EQ(h[1], "<p class='retrait_st'>Symmetry transformations used to generate equivalent atoms:</p>");
  EXPECT_EQ(h[2], "<pre style='font-size:14' class='color_grey1'>");
  // The blanks after the operator are as many as in the text report although "&lt;" is longer, so
  // the columns line up once the page is shown.
  EXPECT_EQ(h[4], std::string(15, ' ') + " #2   x&lt;y,z,a_b                 T = [-1,  0,  4]");
  EXPECT_EQ(h.back(), "</pre>");

  const std::vector<std::string> l = after("archive_structural_report.ltx", "\\rule{\\linewidth}{0.5pt}");
  EXPECT_EQ(l[1], " Symmetry transformations used to generate equivalent atoms:");
  EXPECT_EQ(l[3], "\\begin{verbatim}");
  // The verbatim environment prints its text as it stands, so nothing is escaped here.
  EXPECT_EQ(l[5], std::string(5, ' ') + " #2   x<y,z,a_b                 T = [-1,  0,  4]");
  EXPECT_EQ(l.back(), "\\end{verbatim}");
}

TEST_F(ReportLegend, NoCodeWritesTheHeadsOnly) {
  write_symm_transformations(0, {}, {});
  close_report_files();
  EXPECT_EQ(after("archive_structural_report.txt", "!").size(), 3u);
  EXPECT_EQ(after("archive_structural_report.html", "<hr>").back(), "</pre>");
  const std::vector<std::string> l = after("archive_structural_report.ltx", "\\rule{\\linewidth}{0.5pt}");
  // In LinesOfEachKind \begin{verbatim} is the fourth line after the head. Three lines therefore
  // mean that no verbatim block is opened when there is no code.
  EXPECT_EQ(l.size(), 3u);
}

}  // namespace
