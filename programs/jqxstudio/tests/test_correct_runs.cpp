// Clean runs of real data (label correct-runs): the README's start on a
// scene file of the tests (`jqx_studio nacl.qod`), offscreen in the kit's
// test mode, ended by Exit (40007): status 0 and no refusal in the
// transcript, the screen or the files; the window opens on the scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

TEST(CorrectRuns, JqxStudioReadmeScene) {
  std::filesystem::copy_file(std::string(BRTL_TEST_DATA) + "/nacl.qod", "nacl.qod");
  unsetenv("ONDREL");
  brtl_test::home_here();
  // the scene opened, saved as another file (Save As), then Exit: the values read are those written
  const std::string saved = (std::filesystem::current_path() / "saved.qod").string();
  const auto r = brtl_test::run_windowed(JQXSTUDIO_EXE, {"nacl.qod"},
                                         {"answer OK", "command 40005", "file " + saved, "command 40007"});
  brtl_test::expect_clean_files(r.status, {"nacl.qod", "kit_queue.txt"});
  EXPECT_NE(brtl_test::read_file("kit_transcript.txt").find("open window=0 title=\"JqxStudio Ver-2.0\""),
            std::string::npos);
  // The job's values as nacl.qod gives them, each to its digits: the cell,
  // the group, the atoms and the bond range (the words before the scene's
  // own colours and radii).
  std::string job;
  {
    std::istringstream in(brtl_test::read_file("saved.qod"));
    for (std::string l; std::getline(in, l);) {
      std::istringstream w(l);
      std::string word, kept;
      w >> word;
      if (word != "CELL" && word != "SPACEG" && word != "ATOM" && word != "BOND") continue;
      kept = word;
      while (w >> word && word != "COLOR" && word != "RADIUS") kept += " " + word;
      job += kept + "\n";
    }
  }
  EXPECT_EQ(job,
            "CELL 5.6393 5.6393 5.6393 90.0000 90.0000 90.0000\n"
            "SPACEG F m -3 m\n"
            "ATOM NA1 Na 0.00000 0.00000 0.00000\n"
            "ATOM CL2 Cl 0.00000 0.50000 0.00000\n"
            "BOND NA1 CL2 2.500 3.000\n")
      << brtl_test::read_file("saved.qod");
}

}  // namespace
