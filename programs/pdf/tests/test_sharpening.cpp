// Distance sharpening: which pairs, the factor, the report.
#include "BRTL_Parameter_Codes_state.h"
#include "pdf_test_util.h"

using namespace pdf_test;

namespace {

// One phase in a cubic 10 A cell without symmetry, its two atoms 0.2 apart along a: the pair lies
// 2.0 A apart inside the cell and 8.0 A apart through a lattice translation, both below the
// range's end of 9.
const std::string pair_job =
    "PDF_RANGE 1 0.01 9\nPHASE_1 1\nSHARPF 0.5\nMODEL_SHARPF factor all_dist list\n"
    "cell 10 10 10 90 90 90\nspgr P 1\natom A C 0 0 0 0.5 1\natom B C 0.2 0 0 0.5 1\n";

TEST_F(PdfTest, SharpenedPairsInsideTheCell) {
  write("job.qbf", pair_job);
  calc_job("job");  // the flags are never built: nothing is sharpened
  const float plain = pdf::Pairs_PDF[1].Fwhm[0];
  struct Case {
    int mode;
    float ratio;
  };
  // SHARPF 0.5 halves the width in mode 3; mode 4 leaves this pair at its plain width, hence the
  // ratio 1.
  for (const auto& c : std::vector<Case>{{3, 0.5f}, {4, 1.0f}}) {
    // Calculated afresh for each mode, so that a case does not start from the widths of the one
    // before.
    calc_job("job");
    std::array<int, pdf::Max_Phases + 1> modes{};
    modes[1] = c.mode;
    pdf::Set_Sharpening_Factors(modes, "job", true);
    auto& p = pdf::PDF_Patterns[0];
    pdf::Calculate_PDF(1, 1, p);
    EXPECT_FLOAT_EQ(pdf::Pairs_PDF[1].Rij[0], 2.0f);
    EXPECT_NEAR(pdf::Pairs_PDF[1].Fwhm[0], c.ratio * plain, 1e-6) << c.mode;
    // Through a lattice translation the same kind is never sharpened.
    EXPECT_NEAR(pdf::Pairs_PDF[1].Fwhm[1], plain, 1e-6) << c.mode;
  }
  // The heading stands once after two calls, so each call starts the report anew.
  EXPECT_EQ(read("job_dist_sharp.out"),
            " DISTANCES TO WHICH A SHARPENING FACTOR IS APPLIED\n"
            " ==================================================\n");  // mode 4 writes no block
}

TEST_F(PdfTest, RestrainedAndIntraDistances) {
  write("job.qbf", pair_job);
  calc_job("job");
  pdf::Sharpen_Model[1] = "EXPONENT";
  auto& rest = BRTL_Parameter_Codes::Distance_Restraints;
  rest.assign(2, {});
  // Both restraints name the same pair, calculated at 2.0: an observed 2.1 is near enough to
  // select it, 5.0 is not.
  rest[0].Obs = 2.1f;
  rest[0].Atoms = {1, 2};
  rest[1].Obs = 5.0f;  // too far from 2.0
  rest[1].Atoms = {1, 2};
  pdf::Num_Dist_Restraints[1] = 2;
  std::array<int, pdf::Max_Phases + 1> modes{};
  modes[1] = 1;
  pdf::Set_Sharpening_Factors(modes, "job", true);
  EXPECT_TRUE(pdf::Sharp_Pair(1, 1, 2));
  EXPECT_FALSE(pdf::Sharp_Pair(1, 2, 1));  // the reversed pair is not a restraint's
  std::string rep = read("job_dist_sharp.out");
  EXPECT_NE(rep.find("Mode  :Restr_Dist\nModel :EXPONENT  \n"), std::string::npos) << rep;
  // The exponential model with SHARPF 0.5 at 2.0 A gives 1 - exp(-0.5 * 2.0) = 0.63212.
  EXPECT_NE(rep.find("       1       1       1       2       1       2        A           B             2.1000    "
                     "2.0000  Sharpening Factor:   0.63212\n"),
            std::string::npos)
      << rep;
  // Mode 2 flags the same pair, again in one order only, but its report line has no restraint
  // columns.
  modes[1] = 2;
  pdf::Set_Sharpening_Factors(modes, "job", true);
  EXPECT_TRUE(pdf::Sharp_Pair(1, 1, 2));
  EXPECT_FALSE(pdf::Sharp_Pair(1, 2, 1));
  rep = read("job_dist_sharp.out");
  EXPECT_NE(rep.find("       1       1       2       A           B             2.0000    2.0000  Sharpening Factor:"
                     "    0.6321\n"),
            std::string::npos)
      << rep;
  // The restraint list is global and outlives the test, so it is emptied here.
  rest.clear();
}

}  // namespace
