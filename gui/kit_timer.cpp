// The repeating timers of WMessageTimer.
#include <QTimer>
#include <map>
#include <memory>

#include "kit_core.h"
#include "kit_internal.h"
#include "kit_test.h"

namespace kit {

namespace detail {

namespace {

// An entry in the map means the timer runs; erasing the entry destroys the QTimer and so stops it.
struct Timer {
  int interval = 0;
  std::unique_ptr<QTimer> qt;  // none in test mode
};

std::map<int, Timer>& timers() {
  static std::map<int, Timer> t;
  return t;
}

void expired(int id) {
  WIN_MESSAGE m;
  m.win = 0;
  m.value1 = id;
  post(TimerExpired, m);
}

}  // namespace

void stop_timers() { timers().clear(); }

}  // namespace detail

void WMessageTimer(int milliseconds, int id) {
  using namespace detail;
  ensure_started();
  // Zero or less stops the timer; an id that has no entry changes nothing.
  if (milliseconds <= 0) {
    timers().erase(id);
    return;
  }
  Timer& t = timers()[id];
  t.interval = milliseconds;
  // Test mode records just the interval; tick_timer then delivers the expiry by hand.
  if (state().test_mode) return;
  // A restart keeps the existing QTimer, so its timeout stays connected once and posts one message
  // per period.
  if (!t.qt) {
    t.qt = std::make_unique<QTimer>();
    QObject::connect(t.qt.get(), &QTimer::timeout, [id] { expired(id); });
  }
  t.qt->start(milliseconds);
}

namespace test {

bool tick_timer(int id) {
  detail::ensure_started();
  if (!detail::timers().count(id)) return false;
  detail::expired(id);
  return true;
}

int timer_interval(int id) {
  auto it = detail::timers().find(id);
  return it == detail::timers().end() ? 0 : it->second.interval;
}

}  // namespace test

}  // namespace kit
