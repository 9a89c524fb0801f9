// Chains of the suite into Pelkin (label correct-runs): the calculator's
// simulated rutile pattern opened in each plotting program, its automatic
// peak search saved as Pelkin's input, and that file indexed.  Every step
// ends with status 0 and no refusal; the lines of the peak file are the
// calculator's reflections and Pelkin finds the CIF's tetragonal cell.
#include <gtest/gtest.h>

#if defined(VIREO_EXE) && defined(VIREO2006_EXE) && defined(TESSOR_EXE)

#include <string>
#include <vector>

#include "brtl_chain_runs.h"
#include "pelkin_test_util.h"

namespace {

using namespace pelkin_test;

TEST(CorrectRuns, PelkinIndexesThePlottingProgramsPeakFiles) {
  // The older Vireo (tetragonal cells searched too) and Vireo-2006 (the
  // wavelength typed: an XY file names none).
  struct Case {
    const char* program;
    std::string exe;
    brtl_test::PeakFileRoad road;
  };
  for (const Case& c : {Case{"vireo", VIREO_EXE, {true, "TiO2_rutile_pat_x.pkn", 411, 0, "set 12=1", 51, 10}},
                        Case{"vireo-2006", VIREO2006_EXE, {false, "rutile.pelkin", 40098, 150, "set 1373=1.5406", 0, 10}}}) {
    SCOPED_TRACE(c.program);
    brtl_test::RunFolder folder(c.program);
    ASSERT_NO_FATAL_FAILURE(brtl_test::calculated_peak_file(TESSOR_EXE, c.exe, c.road));

    const auto before = brtl_test::files_here();
    const RunOutput r = run_pelkin({c.road.file}, "n\nn\nn\nn\n");
    brtl_test::expect_clean_run(r, before);
    const std::string ucp = std::filesystem::path(c.road.file).stem().string() + ".ucp";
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
