// Clean runs of real data (label correct-runs): the README's first job and
// the real data set of the tests reduced with status 0, no refusal on the
// screen or in the files, and the figures of the oracles.
#include <gtest/gtest.h>

#include <string>

#include "brtl_correct_run.h"
#include "trimmel_test_util.h"

namespace {

using namespace trimmel_test;
using brtl_test::expect_clean_run;
using brtl_test::number_after;

const char* const r_internal = " => R-internal for equivalent reflections (%):";

// The README's first run: eight reflections of P 21/c, 3 independent, 1
// absence, R-internal 1.68 %.
TEST(CorrectRuns, TrimmelReadmeShelxJob) {
  copy_in({"shelx.red", "shelx.hkl"});
  const RunOutput r = run_trimmel({"shelx"}, "\n");
  expect_clean_run(r, {"shelx.red", "shelx.hkl"});
  EXPECT_NE(r.screen.find("Program finished O.K.!"), std::string::npos) << r.screen;
  const std::string out = read_file("shelx.out");
  EXPECT_EQ(number_after(out, " => Number of valid independent   reflections:"), 3) << out;
  EXPECT_EQ(number_after(out, " => Number of rejected (absences) reflections:"), 1) << out;
  EXPECT_NEAR(number_after(out, r_internal), 1.68, 0.005) << out;
}

// thpp.hkl (14,205 reflections, P 1 21/n 1): the counts and the R-internal
// (cctbx's R-merge, 0.054209) of merge_oracle_thpp.txt.
TEST(CorrectRuns, TrimmelThpp) {
  copy_in({"thpp.hkl"}, "");
  write_file("thpp.red",
             " thpp\nINPFILthpp.hkl\nOUTFILthpp\nCELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\n"
             "SPGR P 1 21/n 1\nHKL_T 0\n");
  const RunOutput r = run_trimmel({"thpp"}, "\n");
  expect_clean_run(r, {"thpp.hkl", "thpp.red"});
  int unique = 0, absent = 0;
  double r_merge = 0;
  std::istringstream oracle(read_file(data_dir / "merge_oracle_thpp.txt"));
  ASSERT_TRUE(static_cast<bool>(oracle >> unique >> absent >> r_merge));
  const std::string out = read_file("thpp.out");
  EXPECT_EQ(number_after(out, " => Number of valid independent   reflections:"), unique);
  EXPECT_EQ(number_after(out, " => Number of rejected (absences) reflections:"), absent);
  EXPECT_NEAR(number_after(out, r_internal), 100.0 * r_merge, 0.0051);
}

}  // namespace
