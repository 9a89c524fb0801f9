// The repeating timer of WMessageTimer: its messages, its restart and stop,
// and the switch of TimerExpired.
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;

int next_type(kit::WIN_MESSAGE& m) {
  int t = kit::NoMessage;
  kit::WMessagePeek(t, m);
  return t;
}

TEST_F(Kit, TimerTicksWhileRunningAndSwitchedOn) {
  kit::WIN_MESSAGE m;
  EXPECT_FALSE(kit::test::tick_timer(1));  // no timer yet
  kit::WMessageTimer(250, 1);
  EXPECT_EQ(kit::test::timer_interval(1), 250);
  // TimerExpired is off at start: the tick is dropped.
  EXPECT_TRUE(kit::test::tick_timer(1));
  EXPECT_EQ(next_type(m), kit::NoMessage);
  kit::WMessageEnable(kit::TimerExpired, true);
  ASSERT_TRUE(kit::test::tick_timer(1));
  ASSERT_EQ(next_type(m), kit::TimerExpired);
  EXPECT_EQ(m.value1, 1);
  EXPECT_EQ(m.win, 0);
  // A second timer keeps its own id; a new interval restarts the first.
  kit::WMessageTimer(40, 7);
  kit::WMessageTimer(100, 1);
  EXPECT_EQ(kit::test::timer_interval(1), 100);
  ASSERT_TRUE(kit::test::tick_timer(7));
  ASSERT_EQ(next_type(m), kit::TimerExpired);
  EXPECT_EQ(m.value1, 7);
  // Interval 0 stops it.
  kit::WMessageTimer(0, 1);
  EXPECT_EQ(kit::test::timer_interval(1), 0);
  EXPECT_FALSE(kit::test::tick_timer(1));
  EXPECT_EQ(next_type(m), kit::NoMessage);
  // The kit's reset stops the rest.
  kit::test::reset();
  EXPECT_EQ(kit::test::timer_interval(7), 0);
}

}  // namespace
