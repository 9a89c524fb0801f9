// Clean runs of real data (label correct-runs): a job in gtrimmel's own
// layout on the reflections of Trimmel's README job, opened from the
// command line and run (40008) with the real Trimmel on PATH, offscreen in
// the kit's test mode: status 0, no refusal in the transcript, the screen
// or the files, the listing shown, and Trimmel's figures (README: R-internal
// 1.68 %).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;
using brtl_test::read_file;

// The suite's Trimmel first on PATH, no suite folder, HOME the test's own.
void trimmel_on_path() {
  const char* path = std::getenv("PATH");
  setenv("PATH", (fs::path(TRIMMEL_EXE).parent_path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  unsetenv("ONDREL");
  brtl_test::home_here();
}

TEST(CorrectRuns, GtrimmelRunsTrimmelOnItsJob) {
  fs::copy_file(std::string(TRIMMEL_DATA) + "/jobs/shelx.hkl", "shelx.hkl");
  brtl_test::write_file("job.red", "TITLE SHELX layout\nINPFIL shelx.hkl\nOUTFIL shelx\nCELL 5 6 7 90 100 90\n"
                                   "WAVE 0.71073\nSPGR P 21/c\nHKL_T 0\n");
  trimmel_on_path();
  const auto r = brtl_test::run_windowed(GTRIMMEL_EXE, {"job.red"}, {"command 40008"});
  brtl_test::expect_clean_files(r.status, {"shelx.hkl", "job.red", "kit_queue.txt"});
  const std::string t = read_file("kit_transcript.txt");
  EXPECT_NE(t.find("command argv=[\"trimmel\", \"job\"]"), std::string::npos) << t;
  EXPECT_NE(t.find("open window=1 title=\"Trimmel Text Editor\""), std::string::npos) << t;
  // Trimmel's figures of the job: R-internal cctbx's R-merge of the eight
  // reflections (1.6835 %), and the merged file (cctbx's weighted means;
  // the sigmas the larger of the mean sigma and the spread, by hand).
  EXPECT_TRUE(brtl_test::written_as(
      brtl_test::word_after(read_file("shelx.out"), " => R-internal for equivalent reflections (%):"), 1.6835));
  EXPECT_EQ(read_file("shelx.int"),
            "TITLE SHELX layout\n"  // line 1 of the job, whole
            "(3i4,2F14.4,i5,4f8.2)\n"
            "  0.71073   0   0\n"
            "   1   0   0      404.7562       20.5000    1    8.28    0.00    0.00    0.00\n"
            "   1   1   1       31.3333        3.0000    1   12.92    0.00    0.00    0.00\n"
            "   0   2   0       92.5000        9.0000    1   13.61    0.00    0.00    0.00\n");
}

// The README's example: its job run as the README gives it, and the count
// of reflections the README names is the count Trimmel reads (it named
// twelve, the file's lines; Trimmel reads 10).
TEST(CorrectRuns, GtrimmelReadmeExample) {
  for (const char* f : {"fe.red", "fe.hkl"}) fs::copy_file(std::string(GTRIMMEL_DATA) + "/" + f, f);
  trimmel_on_path();
  const auto r = brtl_test::run_windowed(GTRIMMEL_EXE, {"fe.red"}, {"command 40008"});
  brtl_test::expect_clean_files(r.status, {"fe.red", "fe.hkl", "kit_queue.txt"});
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(read_file("fe.out"), " => Number of reflections read:"), 10));
  EXPECT_NE(read_file(std::string(GTRIMMEL_DATA) + "/../../README.md").find("(10 reflections read of its twelve lines"),
            std::string::npos);
}

}  // namespace
