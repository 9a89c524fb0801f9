#include "kit_timer.h"

#include <QTimer>
#include <map>
#include <memory>

#include "kit_internal.h"

namespace kit {

namespace {

struct Running {
  std::unique_ptr<QTimer> timer;  // real mode only
  long long due = 0;              // test mode: virtual time of the next expiry
  int period = 0;
  bool repeat = false;
};

struct Timers {
  std::map<int, Running> running;
  int next = 1;
  long long now = 0;  // test mode's virtual clock, milliseconds
};

Timers& timers() {
  static Timers t;
  return t;
}

void expired(int number) {
  WIN_MESSAGE m;
  m.value1 = number;
  detail::post(TimerExpired, m);
}

}  // namespace

int WTimerStart(int milliseconds, bool repeat) {
  detail::ensure_started();
  Timers& t = timers();
  const int number = t.next++;
  Running r;
  r.period = milliseconds > 0 ? milliseconds : 0;
  r.repeat = repeat;
  r.due = t.now + r.period;
  if (!detail::state().test_mode) {
    r.timer = std::make_unique<QTimer>();
    r.timer->setSingleShot(!repeat);
    r.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(r.timer.get(), &QTimer::timeout, [number, repeat] {
      expired(number);
      if (repeat) return;
      // A timer is not deleted inside its own signal: Qt deletes it later.
      auto& running = timers().running;
      if (auto it = running.find(number); it != running.end()) {
        it->second.timer.release()->deleteLater();
        running.erase(it);
      }
    });
    r.timer->start(r.period);
  }
  t.running.emplace(number, std::move(r));
  WMessageEnable(TimerExpired, true);
  return number;
}

void WTimerStop(int timer) {
  auto& running = timers().running;
  auto it = running.find(timer);
  if (it == running.end()) return;
  if (it->second.timer) it->second.timer->stop();
  running.erase(it);
}

bool WTimerRunning(int timer) { return timers().running.count(timer) != 0; }

namespace detail {

bool expire_next_timer() {
  Timers& t = timers();
  if (t.running.empty()) return false;
  auto first = t.running.begin();
  for (auto it = t.running.begin(); it != t.running.end(); ++it)
    if (it->second.due < first->second.due) first = it;
  const int number = first->first;
  t.now = std::max(t.now, first->second.due);
  if (first->second.repeat)
    first->second.due = t.now + std::max(first->second.period, 1);
  else
    t.running.erase(first);
  expired(number);
  return !state().queue.empty();
}

void reset_timers() { timers().running.clear(); }

}  // namespace detail

}  // namespace kit
