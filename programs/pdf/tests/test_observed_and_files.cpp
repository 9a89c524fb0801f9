// Observed G(r) readers (PDFGUI, XYSIGMA, plain table) and the result
// writers' edge cases.
#include "brtl_format.h"
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

std::string points(int n, float r0, float dr, int columns) {
  std::string s;
  for (int k = 0; k < n; ++k) {
    const float r = r0 + dr * k;
    s += brtl::fmt::format_line("(f8.3,f10.4)", {r, 1.0f + 0.5f * k});
    if (columns == 3) s += brtl::fmt::format_line("(f8.4)", {0.01f});
    if (columns == 4) s += brtl::fmt::format_line("(2f8.4)", {0.0f, 0.02f});
    s += "\n";
  }
  return s;
}

pdf::PDF_PATTERN_TYPE pattern_of(const std::string& file, float xmin, float step, float xmax) {
  pdf::PDF_PATTERN_TYPE p;
  p.Filename = file;
  p.Xmin = xmin;
  p.Step = step;
  p.Xmax = xmax;
  return p;
}

TEST_F(PdfTest, PdfguiFiles) {
  struct Case {
    std::string header;
    int columns;
    float sigma0;
  };
  // "#### start data" from column 1 is two columns; one column later, four.
  const std::vector<Case> cases = {{"title\n#### start data\n", 2, 0.0f}, {"title\n ##### start data\n", 4, 0.02f}};
  for (const auto& c : cases) {
    // 90 points after the marker and no trailing lines: every one is read.
    write("obs.gr", c.header + points(90, 0.5f, 0.1f, c.columns));
    auto p = pattern_of("obs.gr", 1.0f, 0.1f, 5.0f);
    bool ok = false;
    pdf::Read_GR_Data(p, p.Xmin, p.Xmax, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(p.Npts, 41);  // 1.0 .. 5.0
    EXPECT_FLOAT_EQ(p.X.front(), 1.0f);
    EXPECT_FLOAT_EQ(p.Xmax, 5.0f);
    EXPECT_NEAR(p.Step, 0.1f, 1e-6);  // (Xmax - Xmin) / (n - 1)
    EXPECT_FLOAT_EQ(p.Ymin, 1.0f + 0.5f * 5);
    if (c.columns == 4) EXPECT_FLOAT_EQ(p.Sigma[0], 0.02f);
    else EXPECT_GT(p.Sigma[0], 0.0f);
  }
  // Two-column sigmas from the range of G: 1, 2, 3 give 0.001, 0.051, 0.101.
  write("obs.gr", "#### start data\n0.1 1\n0.2 2\n0.3 3\n");
  auto p = pattern_of("obs.gr", 0.0f, 0.1f, 1.0f);
  bool ok = false;
  pdf::Read_GR_Data(p, p.Xmin, p.Xmax, ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(p.Sigma[0], 0.001f, 1e-6);
  EXPECT_NEAR(p.Sigma[2], 0.101f, 1e-6);
  EXPECT_NEAR(p.Step, 0.1f, 1e-6);
  // Refused: points not equally spaced, fewer than two points.
  for (const std::string& body : {std::string("#### start data\n0.1 1\n0.2 2\n0.35 3\n"),
                                  std::string("#### start data\n0.1 1\n")}) {
    write("obs.gr", body);
    auto q = pattern_of("obs.gr", 0.0f, 0.1f, 1.0f);
    pdf::Read_GR_Data(q, q.Xmin, q.Xmax, ok);
    EXPECT_FALSE(ok) << body;
  }
  auto q = pattern_of("no_such_file.gr", 0.0f, 0.1f, 1.0f);
  EXPECT_THROW(pdf::Read_GR_Data(q, q.Xmin, q.Xmax, ok), brtl::StopRequested);
}

TEST_F(PdfTest, XysigmaFiles) {
  // 40 points on the job's grid; the last line is not a point.
  write("obs.xy", "# header\n" + points(40, 1.0f, 0.05f, 3) + "end of data\n");
  auto p = pattern_of("obs.xy", 1.0f, 0.05f, 2.95f);
  bool ok = false;
  pdf::Read_GR_Xysigma(p, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(p.Npts, 40);
  EXPECT_FLOAT_EQ(p.X.back(), 1.0f + 0.05f * 39);
  EXPECT_FLOAT_EQ(p.Step, 0.05f);
  EXPECT_FLOAT_EQ(p.Sigma[39], 0.01f);
  // The grid is the points' own: their first r in the job's range and their
  // spacing, whatever the job's step.
  auto own = pattern_of("obs.xy", 1.02f, 0.02f, 3.0f);
  pdf::Read_GR_Xysigma(own, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(own.Npts, 39);
  EXPECT_FLOAT_EQ(own.Xmin, 1.05f);
  EXPECT_NEAR(own.Step, 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(own.Xmax, 1.0f + 0.05f * 39);
  // Points not equally spaced are refused, and too short a file.
  write("gap.xy", "# header\n" + points(20, 1.0f, 0.05f, 3) + points(20, 2.05f, 0.05f, 3));
  auto gap = pattern_of("gap.xy", 1.0f, 0.05f, 3.0f);
  pdf::Read_GR_Xysigma(gap, ok);
  EXPECT_FALSE(ok);
  write("short.xy", points(30, 1.0f, 0.05f, 3));
  auto s = pattern_of("short.xy", 1.0f, 0.05f, 3.0f);
  pdf::Read_GR_Xysigma(s, ok);
  EXPECT_FALSE(ok);
  write("short.xy", points(31, 1.0f, 0.05f, 3));
  pdf::Read_GR_Xysigma(s, ok);
  EXPECT_TRUE(ok);
}

// A point with a word glued to one of its numbers is refused: it does not
// end the points there, which dropped those after it without a word.
TEST_F(PdfTest, APointThatCannotBeReadIsRefusedNotTheEndOfThePoints) {
  auto glued = [](std::string text, int line) {
    std::size_t at = 0;
    for (int k = 1; k < line; ++k) at = text.find('\n', at) + 1;
    const std::size_t end = text.find_first_of(" \n", text.find_first_not_of(' ', text.find(' ', at)));
    return text.insert(end, "abc");
  };
  bool ok = true;
  write("obs.xy", glued("# header\n" + points(40, 1.0f, 0.05f, 3), 18));
  auto p = pattern_of("obs.xy", 1.0f, 0.05f, 2.95f);
  pdf::Read_GR_Xysigma(p, ok);
  EXPECT_FALSE(ok);
  write("obs.gr", glued("title\n#### start data\n" + points(90, 0.5f, 0.1f, 2), 20));
  auto q = pattern_of("obs.gr", 1.0f, 0.1f, 5.0f);
  ok = true;
  pdf::Read_GR_Data(q, q.Xmin, q.Xmax, ok);
  EXPECT_FALSE(ok);
}

TEST_F(PdfTest, PlainTables) {
  write("t.dat", "! comment\nr g s\n   1.0    2.0     3.0\n1.1 2.1 3.1\n\n");
  std::vector<float> t;
  std::array<int, 2> dims{};
  bool ok = false;
  pdf::Read_GR_Formatted("t.dat", t, std::nullopt, std::nullopt, dims, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(dims, (std::array<int, 2>{2, 3}));
  EXPECT_EQ(t, (std::vector<float>{1.0f, 2.0f, 3.0f, 1.1f, 2.1f, 3.1f}));
  write("t.dat", "# nothing\n");
  pdf::Read_GR_Formatted("t.dat", t, std::nullopt, std::nullopt, dims, &ok);
  EXPECT_FALSE(ok);
  // A row with a number that has a word glued to it is refused with its
  // line: as the first row it was passed over, as a shorter first row it
  // cut every row to its columns; a comment after the numbers stays.
  for (const std::string rows : {"1.0abc 2.0 3.0\n1.1 2.1 3.1\n", "1.0 2.0 3.0abc\n1.1 2.1 3.1\n"}) {
    write("g.dat", "r g s\n" + rows + "1.2 2.2 3.2\n");
    pdf::Read_GR_Formatted("g.dat", t, std::nullopt, std::nullopt, dims, &ok);
    EXPECT_FALSE(ok) << rows;
    EXPECT_TRUE(t.empty());
  }
  // A first number with a letter for a digit begins with a letter: the row
  // was passed over as a text line, and the fit started at the next point.
  for (const std::string row : {"l.0 2.0 3.0", "O.5 2.0 3.0"}) {
    write("g.dat", "r g s\n" + row + "\n1.1 2.1 3.1\n1.2 2.2 3.2\n");
    testing::internal::CaptureStdout();
    pdf::Read_GR_Formatted("g.dat", t, std::nullopt, std::nullopt, dims, &ok);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok) << row;
    EXPECT_TRUE(t.empty()) << row;
    EXPECT_NE(said.find("The file g.dat holds a point that cannot be read: file g.dat, line 2: a letter"),
              std::string::npos)
        << said;
  }
  write("c.dat", "1.0 2.0 3.0 ! first\n1.1 2.1 3.1\n");
  pdf::Read_GR_Formatted("c.dat", t, std::nullopt, std::nullopt, dims, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(dims, (std::array<int, 2>{2, 3}));
}

TEST_F(PdfTest, WriterEdges) {
  write("ni.qbf", "TITLE t\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
  ASSERT_TRUE(read_job("ni"));
  pdf::PDF_PATTERN_TYPE p;
  p.Filename = "obs.gr";
  pdf::Write_Calc_GR(p, "empty.xys");
  EXPECT_EQ(read("empty.xys"),
            "XYDATA\nTITLE Calculated PDF(r) for ''\nScattering variable: Distance\n# R           Gcalc(R)\n"
            "NPOINTS:      0\nLegend_X    Distance\nLegend_Y      G(R)\n");
  pdf::Allocate_PDF_Pattern(p, 1);
  p.X[0] = 1.23456f;
  p.Ycalc[0] = -0.123456f;
  pdf::Write_Calc_GR(p, "one.xys");
  EXPECT_NE(read("one.xys").find("\n       1.234    -0.123456     0.000000\n"), std::string::npos);
  for (const auto& [given, file] : std::vector<std::pair<std::string, std::string>>{
           {"a.prf", "a.prf"}, {"b.prf.old", "b.prf.old"}, {"c", "c.prf"}}) {
    pdf::Write_GR_Prf(p, given);
    EXPECT_EQ(read(file).rfind("Title: Observed-Calculated PDF(r) for obs.gr\n", 0), 0u) << file;
  }
  EXPECT_THROW(pdf::Write_GR_Prf(p, "no_such_folder/x"), brtl::StopRequested);
}

}  // namespace
