// Marram started as a user starts it, offscreen, with a file of another
// folder as its argument: its window opens and it ends cleanly.
#include <gtest/gtest.h>

#include <filesystem>

#include "brtl_kit_test_util.h"

namespace fs = std::filesystem;

TEST(MarramProgram, OpensItsWindowAndEnds) {
  fs::create_directories("work");
  const brtl_test::Windowed_Run r = brtl_test::run_windowed(MARRAM_EXE, {fs::absolute("work/job.qbf").string()});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.transcript.empty());
  EXPECT_EQ(r.transcript[0].rfind("open window=0 title=\"Programs for Crystallographic Calculations\"", 0), 0u)
      << r.transcript[0];
}
