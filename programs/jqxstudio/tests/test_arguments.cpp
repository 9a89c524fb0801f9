// The scene file named on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
