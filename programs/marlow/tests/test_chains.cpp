// Chains of the suite into Marlow (label correct-runs): the calculator's
// simulated rutile pattern opened in each plotting program, its automatic
// peak search saved as Marlow's input, and that file indexed.  Every step
// ends with status 0 and no refusal; the lines of the peak file are the
// calculator's reflections and Marlow finds the CIF's tetragonal cell.
#include <gtest/gtest.h>

#if defined(VIREO_EXE) && defined(VIREO2006_EXE) && defined(TESSOR_EXE)

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_chain_runs.h"
#include "marlow_test_util.h"

namespace {

using namespace marlow_test;

TEST(CorrectRuns, MarlowIndexesThePlottingProgramsPeakFiles) {
  // The older Vireo and Vireo-2006 (the wavelength typed: an XY file names
  // none).
  struct Case {
    const char* program;
    std::string exe;
    brtl_test::PeakFileRoad road;
  };
  for (const Case& c : {Case{"vireo", VIREO_EXE, {true, "TiO2_rutile_pat_x.inp", 412, 0, "", 22, 4}},
                        Case{"vireo-2006", VIREO2006_EXE, {false, "rutile.inp", 40191, 168, "set 1611=1.5406", 0, 4}}}) {
    SCOPED_TRACE(c.program);
    brtl_test::RunFolder folder(c.program);
    ASSERT_NO_FATAL_FAILURE(brtl_test::calculated_peak_file(TESSOR_EXE, c.exe, c.road));

    const auto before = brtl_test::files_here();
    const brtl_test::RunOutput r = run_marlow({c.road.file}, "n\nn\nn\n");
    brtl_test::expect_clean_run(r, before);
    EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
    // The cell of the best solution: the last six numbers of the summary's
    // first line.
    const std::string sum = std::filesystem::path(c.road.file).stem().string() + "_marlow_cell.sum";
    const std::vector<std::string> l = lines_of(read_file(sum));
    ASSERT_FALSE(l.empty()) << sum;
    std::vector<double> v;
    std::istringstream words(l[0]);
    for (std::string w; words >> w;) {
      char* end = nullptr;
      const double d = std::strtod(w.c_str(), &end);
      if (end != w.c_str() && *end == 0) v.push_back(d);
    }
    ASSERT_GE(v.size(), 6u) << l[0];
    const std::vector<double> cell(v.end() - 6, v.end());
    EXPECT_NEAR(cell[0], brtl_test::rutile_a, 2e-3) << l[0];
    EXPECT_NEAR(cell[1], brtl_test::rutile_a, 2e-3) << l[0];
    EXPECT_NEAR(cell[2], brtl_test::rutile_c, 2e-3) << l[0];
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(cell[static_cast<std::size_t>(k)], 90.0, 1e-3) << l[0];
  }
}

}  // namespace

#endif
