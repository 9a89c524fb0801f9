// Plover started as a user starts it, offscreen: it opens its window with
// the job commands greyed and ends cleanly when its input ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "brtl_kit_test_util.h"

TEST(PloverProgram, OpensItsWindowAndEnds) {
  const brtl_test::Windowed_Run r = brtl_test::run_windowed(PLOVER_EXE, {});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.transcript.empty());
  EXPECT_EQ(r.transcript[0].rfind("open window=0 title=\"Powder Pattern Calculator\"", 0), 0u) << r.transcript[0];
  EXPECT_NE(std::find(r.transcript.begin(), r.transcript.end(), "menu window=0 id=40009 enabled=0"), r.transcript.end());
}
