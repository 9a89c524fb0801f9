// The scene file named on the command line.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "brtl_kit_test_util.h"
#include "jqxstudio.h"

namespace {

std::string arg(std::string a) {
  std::vector<char*> v{const_cast<char*>("jqx_studio"), a.data()};
  return jqxstudio::Scene_File_Argument(2, v.data());
}

TEST(Arguments, SceneFileName) {
  struct Case {
    const char* given;
    const char* name;
  } cases[] = {
      {"fe", "fe.qod"},
      {"fe.qod", "fe.qod"},
      {"FE.QBF", "FE.QBF"},
      {"\"my scene.qod\"", "my scene.qod"},
      {"\"my scene\"  ", "my scene.qod"},
      {"a.qod.bak", "a.qod.bak"},  // .QOD anywhere in it
      {"scene.cif", "scene.cif.qod"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(arg(c.given), c.name) << c.given;
  char prog[] = "jqx_studio";
  char* none[] = {prog};
  EXPECT_EQ(jqxstudio::Scene_File_Argument(1, none), "");
}

// A scene named on the command line that is a FIFO (nothing feeds it), a
// folder or a link that loops, of either kind (.qod, .qbf): said as what it
// is in a box, never waited on.
TEST(Arguments, ASceneThatIsNoFileIsToldAsWhatItIs) {
  ASSERT_EQ(::mkfifo("pipe.qod", 0600), 0);
  ASSERT_EQ(::mkfifo("pipe.qbf", 0600), 0);
  std::filesystem::create_directory("folder.qbf");
  std::filesystem::create_symlink("loop.qod", "loop.qod");
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const std::pair<const char*, const char*> cases[] = {
      {"pipe.qod", " is a FIFO, not a file"},
      {"pipe.qbf", " is a FIFO, not a file"},
      {"folder.qbf", " is a folder, not a file"},
      {"loop.qod", " is a link that loops"},
  };
  for (const auto& [name, what] : cases) {
    SCOPED_TRACE(name);
    const auto r = brtl_test::run_windowed(JQXSTUDIO_EXE, {name}, {"answer OK", "command 40007"});
    EXPECT_EQ(r.status, 0);
    const std::string box = std::string("text=\"The file ") + name + what + "\"";
    bool told = false;
    for (const std::string& l : r.transcript) told = told || (l.rfind("box ", 0) == 0 && l.find(box) != std::string::npos);
    EXPECT_TRUE(told);
  }
  brtl_test::run_time_limit_seconds = limit;
}

}  // namespace
