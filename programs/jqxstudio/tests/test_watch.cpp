// Continuous re-reading: only changed files are read, at most every 200 ms,
// and a file that is gone keeps the scene.
#include <filesystem>

#include "jqx_test_util.h"
#include "jqx_watch.h"

namespace jqx {
namespace {

using clock = std::chrono::steady_clock;

TEST(ContinuousReading, ReadsOnlyChangedFilesAtMostEvery200ms) {
  test::fresh();
  test::write_file("live.qod", "ATOM A Fe 0.1 0.1 0.1\n");
  File_Watch w{"live.qod"};
  clock::time_point t0 = clock::now();
  EXPECT_TRUE(Continuous_Pass(w, t0));
  EXPECT_EQ(model().atoms.size(), 1u);
  EXPECT_FALSE(Continuous_Pass(w, t0 + std::chrono::milliseconds(300)));  // unchanged

  test::write_file("live.qod", "ATOM A Fe 0.1 0.1 0.1\nATOM B O 0.2 0.2 0.2\n");
  EXPECT_FALSE(Continuous_Pass(w, t0 + std::chrono::milliseconds(400)));  // too soon after the last look
  EXPECT_TRUE(Continuous_Pass(w, t0 + std::chrono::milliseconds(600)));
  EXPECT_EQ(model().atoms.size(), 2u);

  std::filesystem::remove("live.qod");
  EXPECT_FALSE(Continuous_Pass(w, t0 + std::chrono::milliseconds(900)));
  EXPECT_EQ(model().atoms.size(), 2u);  // the old scene stays
  EXPECT_EQ(Group().HM_Symbol, "P 1");
}

}  // namespace
}  // namespace jqx
