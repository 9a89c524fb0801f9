// Timers: their messages come after the ones queued, the one due first
// first; one-shot timers end, periodic ones go on until stopped.
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;

class Timer : public Kit {};

TEST_F(Timer, ExpiriesComeInTheOrderTheyAreDueAfterQueuedMessages) {
  const int slow = kit::WTimerStart(1000, true);
  const int fast = kit::WTimerStart(300, false);
  ASSERT_GT(slow, 0);
  ASSERT_NE(slow, fast);
  kit::WIN_MESSAGE button;
  button.win = 7;
  button.value1 = 2;
  kit::test::post_message(kit::PushButton, button);
  // The queued button first, then the expiries by their virtual times:
  // 300 (one shot), 1000, 2000, 3000.
  auto m = next_message();
  EXPECT_EQ(m.first, kit::PushButton);
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    m = next_message();
    ASSERT_EQ(m.first, kit::TimerExpired);
    EXPECT_EQ(m.second.win, 0);
    order.push_back(m.second.value1);
  }
  EXPECT_EQ(order, (std::vector<int>{fast, slow, slow, slow}));
  EXPECT_FALSE(kit::WTimerRunning(fast));
  EXPECT_TRUE(kit::WTimerRunning(slow));
  kit::WTimerStop(slow);
  kit::WTimerStop(slow);  // stopping twice is harmless
  EXPECT_FALSE(kit::WTimerRunning(slow));
  // No timer left: an empty queue is the usual failure again.
  EXPECT_THROW(next_message(), kit::test::Failure);
}

TEST_F(Timer, ResetStopsEveryTimer) {
  const int t = kit::WTimerStart(10, true);
  kit::test::reset();
  kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  EXPECT_FALSE(kit::WTimerRunning(t));
  int itype = 0;
  kit::WIN_MESSAGE m;
  kit::WMessagePeek(itype, m);
  EXPECT_EQ(itype, kit::NoMessage);
}

}  // namespace
