// The refined job file: block passes, value lines, code-line filters, the
// fit block, and a file that reads back as the same job.
#include <functional>

#include "BRTL_PDF_Calc_text.h"
#include "pdf_test_util.h"
#include "quenby_refine.h"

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
                                         {20.0f, " 20.00"}, {0.0001f, "  0.0001"}, {1234.5f, "       1234.50"},
                                         {100.0f, "        100.00"}, {999.5f, "        999.50"},
                                         {150.125f, "        150.125"}})
    EXPECT_EQ(pdf::Range_Value_Text(c.v), c.text) << c.v;
}

// An rmax of 100 A or more filled the narrow field and ran into the step
// before it ("0.01100.00"), so that the refined job could not be read again.
TEST_F(PdfTest, RefinedJobWithALongRangeReadsBack) {
  write("job.qbf", "PATTERN_1 1\nPDF_RANGE 1 0.01 100\nPATTERN_2 1\nPDF_RANGE 100 0.005 150.125\nPHASE_1 1\n"
                   "cell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
  ASSERT_TRUE(read_job("job"));
  pdf::Write_Refined_QBF("new.qbf");
  const auto l = lines_of(read("new.qbf"));
  EXPECT_TRUE(has(l, "PDF_RANGE    1.00  0.01        100.00")) << read("new.qbf");
  std::filesystem::copy_file("new.qbf", "back.qbf");
  ASSERT_TRUE(read_job("back")) << read("new.qbf");
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Xmin, 1.0f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Step, 0.01f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[0].Xmax, 100.0f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[1].Xmin, 100.0f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[1].Step, 0.005f);
  EXPECT_FLOAT_EQ(pdf::PDF_Patterns[1].Xmax, 150.125f);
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

// The texts the job's lines copy from the user (a comment, the names of the
// observed, pairs and restraints files, a viewer's command, the code of the
// job) are text: a job whose texts read like numbers that are not finite
// ("Fe at inf K NaN") gives its refined job and its viewer file with them,
// the file in place and no fault of the run (each ended the run with status 1
// and left no file); a value that is not finite beside them is still a fault.
TEST_F(PdfTest, TextsOfTheJobOfNonFiniteWordsAreWrittenAsText) {
  write("restraints at inf K.txt", "! no restraint\n");
  struct Case {
    const char* what;
    std::string pattern_line, phase_line;  // a line of the pattern block and of the phase block
    std::function<void()> write;
    std::string file, line;  // a line of the file written
    bool numbers = true;     // the file holds values of the job
  };
  const auto refined = [] { pdf::Write_Refined_QBF("new.qbf", std::nullopt); };
  const Case cases[] = {
      {"a comment", "# Fe at inf K NaN", "", refined, "new.qbf", "# Fe at inf K NaN"},
      {"a comment of the phase", "", "# Ni at inf K", refined, "new.qbf", "# Ni at inf K"},
      {"the observed pattern's file", "PDFGETFILE Fe at inf K.gr", "", refined, "new.qbf", "PDFGETFILE Fe at inf K.gr"},
      {"the pairs' file", "", "PAIRFILE pairs at NaN K.dat", refined, "new.qbf", "PAIRFILE pairs at NaN K.dat"},
      {"the restraints' file", "", "RESTR_FILE restraints at inf K.txt", refined, "new.qbf",
       "RESTR_FILE restraints at inf K.txt"},
      {"a viewer's command", "", "QOD_CMD TITLE Ni at inf K", refined, "new.qbf", "QOD_CMD TITLE Ni at inf K"},
      {"the viewer file's structure, named after the job", "", "", [] { Quenby::Write_Vesta_File("Fe at inf K"); },
       "Fe at inf K.vesta", "Fe at inf K.cif", false},
  };
  for (const bool bad_value : {false, true}) {
    for (const Case& c : cases) {
      if (bad_value && !c.numbers) continue;
      SCOPED_TRACE(std::string(c.what) + (bad_value ? ", a value that is not finite" : ""));
      write("job.qbf", "PATTERN_1 1\nTITLE first\nSCALE_FACTOR 0.9\n" + c.pattern_line +
                           "\nPDF_RANGE 0.5 0.025 10.0\nPHASE_1 1\nTITLE nickel\n" + c.phase_line +
                           "\ncell 3.52 3.52 3.52 90 90 90\nspgr F m -3 m\natom Ni Ni 0 0 0 0.5 1\n");
      ASSERT_TRUE(read_job("job"));
      // The log is a listing, as the programs' own.
      brtl::units::mark_listing_file(pdf::Log_Unit);
      brtl::units::clear_write_fault();
      std::filesystem::remove(c.file);
      if (bad_value) pdf::PDF_Patterns[0].Scale = pdf::Phase_Cell[0].Cell[0] = std::nanf("");
      c.write();
      if (bad_value) {
        EXPECT_NE(brtl::units::write_fault_message().find("not finite"), std::string::npos)
            << brtl::units::write_fault_message();
        brtl::units::clear_write_fault();
        continue;
      }
      EXPECT_EQ(brtl::units::write_fault_message(), "");
      EXPECT_TRUE(std::filesystem::exists(c.file));
      if (!std::filesystem::exists(c.file)) continue;
      EXPECT_TRUE(has(lines_of(read(c.file)), c.line)) << c.line << "\n" << read(c.file);
    }
  }
}

}  // namespace
