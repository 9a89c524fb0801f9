// Chains of the suite into Marlow (label correct-runs): the calculator's
// simulated rutile pattern opened in each plotting program, its automatic
// peak search saved as Marlow's input, and that file indexed.  Every step
// ends with status 0 and no refusal; the lines of the peak file are the
// calculator's reflections and Marlow finds the CIF's tetragonal cell.
#include <gtest/gtest.h>

#if defined(VIREO_EXE) && defined(VIREO2006_EXE) && defined(TESSOR_EXE)

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_chain_runs.h"
#include "marlow_test_util.h"

namespace {

using namespace marlow_test;

TEST(CorrectRuns, MarlowIndexesThePlottingProgramsPeakFiles) {
  struct Case {
    const char* program;
    std::string file;  // the peak file the plotting program writes
  };
  for (const Case& c : {Case{"vireo", "TiO2_rutile_pat_x.inp"}, Case{"vireo-2006", "rutile.inp"}}) {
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
            ? brtl_test::older_vireo_peak_file(VIREO_EXE, p.xy, 1, 412, "", 22)
            : brtl_test::vireo2006_peak_file(VIREO2006_EXE, p.xy, "", 40191, 168, "set 1611=1.5406", c.file);
    brtl_test::expect_clean_files(w.status, before, read_file("stdout.txt"));
    ASSERT_TRUE(std::filesystem::exists(c.file)) << ::testing::PrintToString(w.transcript);

    // The observed lines of the file: the strongest reflections, each where
    // the calculator put it.
    const std::vector<double> observed = brtl_test::leading_numbers(c.file, 4);
    ASSERT_EQ(observed.size(), 16u) << read_file(c.file);
    for (double x : observed) {
      double nearest = 1e9;
      for (double l : lines) nearest = std::fabs(l - x) < std::fabs(nearest - x) ? l : nearest;
      // The pattern's 0.01 degree step (the search interpolates).
      EXPECT_NEAR(x, nearest, 5e-3);
    }

    before = brtl_test::files_here();
    const brtl_test::RunOutput r = run_marlow({c.file}, "n\nn\nn\n");
    brtl_test::expect_clean_run(r, before);
    EXPECT_NE(r.screen.find(" => Normal end of MARLOW90"), std::string::npos) << r.screen;
    // The cell of the best solution: the last six numbers of the summary's
    // first line.
    const std::string sum = std::filesystem::path(c.file).stem().string() + "_marlow_cell.sum";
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
