// Clean runs of real data (label correct-runs): the NaCl job of the tests
// opened with File > Open (40007) as the README says, offscreen in the
// kit's test mode: status 0, no refusal in the transcript, the screen or
// the files, and the cell and group of the job in the status bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(CorrectRuns, OrreryOpensTheNaclJob) {
  fs::create_directories("w");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/nacl.qbf", "w/nacl.qbf");
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(
      ORRERY_EXE, {"w/"}, {"command 40007", "file " + (fs::current_path() / "w/nacl.qbf").string(), "answer OK"});
  brtl_test::expect_clean_files(r.status, {"w/nacl.qbf", "kit_queue.txt"});
  const std::string t = brtl_test::read_file("kit_transcript.txt");
  EXPECT_NE(t.find("status window=0 part=2 text=\"      5.6393      5.6393      5.6393   90.00   90.00   90.00\""),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("status window=0 part=4 text=\"F m -3 m\""), std::string::npos);
  // The settings the run keeps: the folder of the job opened.
  EXPECT_EQ(brtl_test::read_file("home/.qxz/orreq.set"),
            "! Last Working Directory \n  LastDirectory = " + (fs::current_path() / "w").string() + "\n   \n");
}

}  // namespace
