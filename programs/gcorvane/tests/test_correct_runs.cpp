// Clean runs of real data (label correct-runs): the README's start on the
// sample job with the tests' data base of irreps as the suite's, offscreen
// in the kit's test mode: status 0 and no refusal in the transcript, the
// screen or the files; the window opens on the job.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(CorrectRuns, GcorvaneReadmeStart) {
  fs::create_directories("ondrel/Databases");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/PIR_data.txt", "ondrel/Databases/PIR_data.txt");
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/fe.smb", "fe.smb");
  setenv("ONDREL", (fs::current_path() / "ondrel").c_str(), 1);
  brtl_test::home_here();
  // the job opened, then saved as another file: the values read are those written
  const auto r = brtl_test::run_windowed(GCORVANE_EXE, {"fe.smb"},
                                         {"command 40009", "file " + (fs::current_path() / "out.smb").string()});
  brtl_test::expect_clean_files(r.status, {"ondrel/Databases/PIR_data.txt", "fe.smb", "kit_queue.txt"});
  EXPECT_NE(brtl_test::read_file("kit_transcript.txt").find("open window=0 title=\"Corvane Gui Interface\""),
            std::string::npos);
  // The job's own values, each as fe.smb gives it, and the output switch
  // the window's form holds.
  EXPECT_EQ(brtl_test::read_file("out.smb"),
            "TITLE iron\nSHORT_OUTPUT\nSPGR  P 21/c\nKVEC   0.5000  0.0000 -0.2500 Y \nBASIR AXIAL\n"
            "ATOM Fe_1 Fe_1  0.10000  0.20000  0.30000\n");
}

}  // namespace
