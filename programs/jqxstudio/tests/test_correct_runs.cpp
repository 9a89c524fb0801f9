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
  const std::string scene = brtl_test::read_file("saved.qod");
  for (const char* item : {"SPACEG F m -3 m", "BOND NA1       CL2"}) EXPECT_NE(scene.find(item), std::string::npos) << item;
  std::istringstream in(scene.substr(scene.find("CELL")));
  std::string word;
  double cell[6] = {};
  in >> word;
  for (double& v : cell) in >> v;
  const double want[6] = {5.6393, 5.6393, 5.6393, 90, 90, 90};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell[i], want[i], 1e-4) << scene;
}

}  // namespace
