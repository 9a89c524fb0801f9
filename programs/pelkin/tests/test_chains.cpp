// Chains of the suite into Pelkin (label correct-runs): the calculator's
// simulated rutile pattern opened in each plotting program, its automatic
// peak search saved as Pelkin's input, and that file indexed.  Every step
// ends with status 0 and no refusal; the lines of the peak file are the
// calculator's reflections and Pelkin finds the CIF's tetragonal cell.
#include <gtest/gtest.h>

#if defined(VIREO_EXE) && defined(VIREO2006_EXE) && defined(TESSOR_EXE)

#include <cmath>
#include <string>
#include <vector>

#include "brtl_chain_runs.h"
#include "pelkin_test_util.h"

namespace {

using namespace pelkin_test;

TEST(CorrectRuns, PelkinIndexesThePlottingProgramsPeakFiles) {
  struct Case {
    const char* program;
    std::string file;  // the peak file the plotting program writes
  };
  for (const Case& c : {Case{"vireo", "TiO2_rutile_pat_x.pkn"}, Case{"vireo-2006", "rutile.pelkin"}}) {
    SCOPED_TRACE(c.program);
    brtl_test::RunFolder folder(c.program);
    const brtl_test::CalculatedPattern p = brtl_test::calculator_pattern(TESSOR_EXE, brtl_test::rutile_cif_source());
    brtl_test::expect_clean_files(p.status, {"TiO2_rutile.cif"}, p.screen);
    // The reflections of the calculated range, as the calculator lists them.
    const std::vector<double> lines = brtl_test::pdpf_two_theta(p.pdpf);
    ASSERT_EQ(lines.size(), 25u);

    auto before = brtl_test::files_here();
    const brtl_test::Windowed_Run w =
        std::string(c.program) == "vireo"
            ? brtl_test::older_vireo_peak_file(VIREO_EXE, p.xy, 1, 411, "set 12=1", 51)  // tetragonal too
            : brtl_test::vireo2006_peak_file(VIREO2006_EXE, p.xy, "", 40098, 150, "set 1373=1.5406", c.file);
    brtl_test::expect_clean_files(w.status, before, read_file("stdout.txt"));
    ASSERT_TRUE(std::filesystem::exists(c.file)) << ::testing::PrintToString(w.transcript);

    // The observed lines of the file: the strongest reflections, each where
    // the calculator put it.
    const std::vector<double> observed = brtl_test::leading_numbers(c.file, 10);
    ASSERT_EQ(observed.size(), 16u) << read_file(c.file);
    for (double x : observed) {
      double nearest = 1e9;
      for (double l : lines) nearest = std::fabs(l - x) < std::fabs(nearest - x) ? l : nearest;
      // The pattern's 0.01 degree step (the search interpolates).
      EXPECT_NEAR(x, nearest, 5e-3);
    }

    before = brtl_test::files_here();
    const RunOutput r = run_pelkin({c.file}, "n\nn\nn\nn\n");
    brtl_test::expect_clean_run(r, before);
    const std::string ucp = std::filesystem::path(c.file).stem().string() + ".ucp";
    const std::vector<Cell> cells = solutions(ucp);
    ASSERT_FALSE(cells.empty()) << read_file(ucp);
    EXPECT_NE(cells[0].system.find("Tetrag"), std::string::npos) << cells[0].system;
    EXPECT_NEAR(cells[0].p[0], brtl_test::rutile_a, 2e-3);
    EXPECT_NEAR(cells[0].p[1], brtl_test::rutile_a, 2e-3);
    EXPECT_NEAR(cells[0].p[2], brtl_test::rutile_c, 2e-3);
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(cells[0].p[static_cast<std::size_t>(k)], 90.0, 1e-3);
  }
}

}  // namespace

#endif
