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

TEST(CorrectRuns, GtrimmelRunsTrimmelOnItsJob) {
  fs::copy_file(std::string(TRIMMEL_DATA) + "/jobs/shelx.hkl", "shelx.hkl");
  brtl_test::write_file("job.red", "TITLE SHELX layout\nINPFIL shelx.hkl\nOUTFIL shelx\nCELL 5 6 7 90 100 90\n"
                                   "WAVE 0.71073\nSPGR P 21/c\nHKL_T 0\n");
  const char* path = std::getenv("PATH");
  setenv("PATH", (fs::path(TRIMMEL_EXE).parent_path().string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  unsetenv("ONDREL");
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(GTRIMMEL_EXE, {"job.red"}, {"command 40008"});
  brtl_test::expect_clean_files(r.status, {"shelx.hkl", "job.red", "kit_queue.txt"});
  const std::string t = read_file("kit_transcript.txt");
  EXPECT_NE(t.find("command argv=[\"trimmel\", \"job\"]"), std::string::npos) << t;
  EXPECT_NE(t.find("open window=1 title=\"Trimmel Text Editor\""), std::string::npos) << t;
  EXPECT_NEAR(brtl_test::number_after(read_file("shelx.out"), " => R-internal for equivalent reflections (%):"), 1.68,
              0.005);
}

}  // namespace
