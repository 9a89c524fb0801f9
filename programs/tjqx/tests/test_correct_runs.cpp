// Clean runs of real data (label correct-runs): the README's start on
// Orrery's NaCl job with the build's programs folder as ONDREL, offscreen
// in the kit's test mode: status 0 and no refusal in the transcript, the
// screen or the files; the toolbar opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(CorrectRuns, TjqxReadmeStart) {
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "programs/orrery/tests/data/nacl.qbf", "nacl.qbf");
  setenv("ONDREL", (fs::path(TJQX_EXE).parent_path().parent_path().string() + "/").c_str(), 1);
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(TJQX_EXE, {"nacl.qbf"});
  brtl_test::expect_clean_files(r.status, {"nacl.qbf", "kit_queue.txt"});
  const std::string shown = brtl_test::read_file("kit_transcript.txt");
  EXPECT_NE(shown.find("open window=0 title=\"Ondrel Suite ToolBar\""), std::string::npos);
  // the job taken from the command line: its code and type in the status bar
  EXPECT_NE(shown.find("status window=0 part=4 text=\"nacl\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("status window=0 part=6 text=\"qbf\""), std::string::npos) << shown;
}

}  // namespace
