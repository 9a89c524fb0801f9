// The refined job file: block passes, value lines, code-line filters, the
// fit block, and a file that reads back as the same job.
#include "BRTL_PDF_Calc_text.h"
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

bool has(const std::vector<std::string>& l, const std::string& s) {
  return std::find(l.begin(), l.end(), s) != l.end();
}

const std::string job =
    "PATTERN_1 1\nTITLE first\nPDF_RANGE 0.5 0.025 10.0\nSCALE_FACTOR 0.9(1)\nQMAX 20\n"
    "GVARY scalef delta1 qdamp\nJUST_CALC\n! a comment\n# kept\nPATTERN_2 3\nPDF_RANGE 1 0.004 5\n"
    "GFIX model_sharpf sharpf cell\nPHASE_1 1\nTITLE nickel\nDELTAS 0.5(1) 0.2\nSUPCEL 1 1 1 n\n"
    "GVARY scalef delta1 qdamp\nunknown_key 5\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\n"
    "atom Ni Ni 0 0 0 0.5 1\n";

TEST_F(PdfTest, RefinedJobLinesAndReadBack) {
  write("job.qbf", job);
  ASSERT_TRUE(read_job("job"));
  pdf::Write_Refined_QBF("new.qbf", 1.5f);
  const auto l = lines_of(read("new.qbf"));
  ASSERT_GT(l.size(), 5u);
  EXPECT_EQ(l[0], "! Automatic qbf file with refined parameters");
  EXPECT_EQ(l[1].rfind("! Created on ", 0), 0u);
  EXPECT_EQ(l[2], "! => Current Chi2:   1.5000    ");
  for (const char* s : {"PATTERN_01    0.25", "PATTERN_02    0.75", "TITLE  first", "SCALE_FACTOR    0.90(10)",
                        "QMAX   20.000000", "gvary scalef qdamp", "gvary delta1", "JUST_CALC", "# kept",
                        "DELTAS   0.50(10)   0.20000", "SUPCEL 1 1 1 n", "! Fit info block", "unknown_key 5",
                        "PHASE_01   1.00000"})
    EXPECT_TRUE(has(l, s)) << s;
  // Two decimals where they give the step back, more where they do not.
  EXPECT_TRUE(has(l, "PDF_RANGE    0.50  0.025 10.00")) << read("new.qbf");
  EXPECT_TRUE(has(l, "PDF_RANGE    1.00  0.004  5.00")) << read("new.qbf");
  EXPECT_FALSE(has(l, "gfix"));
  EXPECT_FALSE(has(l, "! a comment"));
  // The written job reads back with the same grids and values.
  std::filesystem::copy_file("new.qbf", "back.qbf");
  ASSERT_TRUE(read_job("back"));
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Step, 0.025f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[1].Step, 0.004f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Scale, 0.9f);
  EXPECT_FLOAT_EQ(pdf::PDF_Phases[0].Delta1, 0.5f);
  EXPECT_EQ(pdf::Phase_Atoms[0].Atom_Count, 1);
}

// A code line names parameters of both kinds of block: the names it holds
// of the other kind go to the block of that kind with the same number, where
// the code reader completes them alike, and are not lost (nor left as bare
// "_01").  Pattern 2's phase names addressed no phase (there is one) and go.
TEST_F(PdfTest, RefinedJobKeepsEveryNameOfTheCodeLines) {
  write("job.qbf", job);
  ASSERT_TRUE(read_job("job"));
  pdf::Write_Refined_QBF("new.qbf", std::nullopt);
  const auto l = lines_of(read("new.qbf"));
  const auto at = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
  const auto phases = at("! Phases info block");
  const auto fit = at("! Fit info block");
  struct Case {
    const char* line;
    bool in_pattern_block;
  };
  for (const auto& c : std::vector<Case>{{"gvary scalef qdamp", true},
                                         {"gvary scalef_01 qdamp_01", true},
                                         {"gvary delta1", false},
                                         {"gvary delta1_01", false}}) {
    const auto n = at(c.line);
    ASSERT_LT(n, static_cast<long>(l.size())) << c.line << "\n" << read("new.qbf");
    EXPECT_EQ(n < phases, c.in_pattern_block) << c.line;
    EXPECT_LT(n, fit) << c.line;
  }
  for (const auto& s : l) EXPECT_EQ(s.find(" _0"), std::string::npos) << s;
  for (const auto& s : l)
    if (s.rfind("gvary", 0) == 0 || s.rfind("gfix", 0) == 0) EXPECT_EQ(s.find("_02"), std::string::npos) << s;
}

TEST(RefinedJob, RangeValueTexts) {
  struct Case {
    float v;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{0.01f, "  0.01"}, {0.025f, "  0.025"}, {0.004f, "  0.004"},
                                         {20.0f, " 20.00"}, {0.0001f, "  0.0001"}, {1234.5f, "       1234.50"}})
    EXPECT_EQ(pdf::Range_Value_Text(c.v), c.text) << c.v;
}

TEST_F(PdfTest, RefinedJobWithoutSigmas) {
  write("job.qbf", "NO_WRITE_SIGMA\nSCALE_FACTOR 0.9(1)\nPHASE_1 1(1)\nSPHSIZE 5 30(2)\n"
                   "cell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
  ASSERT_TRUE(read_job("job"));
  pdf::Write_Refined_QBF("new.qbf");
  const auto l = lines_of(read("new.qbf"));
  EXPECT_EQ(l[2], "");  // no chi2 line
  for (const char* s : {"NO_WRITE_SIGMA", "SCALE_FACTOR      0.90000", "PHASE_01       1.00000",
                        "SPHSIZE     5    30.00000"})
    EXPECT_TRUE(has(l, s)) << s << "\n" << read("new.qbf");
  EXPECT_THROW(pdf::Write_Refined_QBF("no_such_folder/new.qbf"), brtl::StopRequested);
}

}  // namespace
