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
// absence (0 0 1).  The merged intensities are cctbx's weighted means
// (merge_equivalents: 404.7562, 31.3333, 92.5000) and R-internal its R-merge,
// 1.6835 %; the sigmas (the larger of the mean sigma and the spread) and
// R-weighted (1.3742 %) worked out by hand from the eight lines; the
// average intensity 1089 / 3 and the average sigma (20.5 + 3 + 9) / 3.
TEST(CorrectRuns, TrimmelReadmeShelxJob) {
  copy_in({"shelx.red", "shelx.hkl"});
  const RunOutput r = run_trimmel({"shelx"}, "\n");
  expect_clean_run(r, {"shelx.red", "shelx.hkl"});
  EXPECT_NE(r.screen.find("Program finished O.K.!"), std::string::npos) << r.screen;
  const std::string out = read_file("shelx.out");
  struct Figure {
    const char* label;
    const char* written;
  };
  for (const Figure& f : {Figure{" => Number of reflections read               :", "8"},
                          Figure{" => Number of valid independent   reflections:", "3"},
                          Figure{" => Number of obs. with equival.  reflections:", "7"},
                          Figure{" => Number of rejected (absences) reflections:", "1"},
                          Figure{r_internal, "1.68"},
                          Figure{" => R-weighted for equivalent reflections (%):", "1.37"},
                          Figure{" => Average Intensity of reflections         :", "363.00"},
                          Figure{" => Average sigma for equivalent reflections :", "10.83"}}) {
    EXPECT_EQ(brtl_test::word_after(out, f.label), f.written) << f.label << "\n" << out;
    EXPECT_EQ(brtl_test::word_after(r.screen, f.label), f.written) << f.label << "\n" << r.screen;
  }
  // The merged file the user refines from: h k l, <I>, sigma, 1, 2theta
  // (cctbx's 8.2772, 12.9238, 13.6059 at 0.71073 A), in 2theta order.
  EXPECT_EQ(read_file("shelx.int"),
            " SHELX layout\n"
            "(3i4,2F14.4,i5,4f8.2)\n"
            "  0.71073   0   0\n"
            "   1   0   0      404.7562       20.5000    1    8.28    0.00    0.00    0.00\n"
            "   1   1   1       31.3333        3.0000    1   12.92    0.00    0.00    0.00\n"
            "   0   2   0       92.5000        9.0000    1   13.61    0.00    0.00    0.00\n");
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
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(out, r_internal), 100.0 * r_merge)) << out;
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(r.screen, r_internal), 100.0 * r_merge)) << r.screen;
}

}  // namespace
