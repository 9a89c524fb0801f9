// The modeless windows of the second kit: each is a kit dialog of its own
// number, shown modeless.

#include "realwin_modeless.h"

#include <map>
#include <string>

#include "kit.h"
#include "kit_test.h"
#include "realwin_internal.h"
#include "realwin_window.h"

namespace realwin {

namespace {

// Dialog numbers of the modeless windows; the number is the handle.
constexpr int first_modeless = 29910;
constexpr int last_modeless = 29989;
constexpr int button_field = 1;
// The kit timer of the timed wait.
constexpr int wait_timer = 29990;

struct Modeless {
  ButtonProc proc;  // empty: a message window
};

// Titles of the button windows to be pressed when opened (test mode).
std::map<std::string, int>& queued_presses() {
  static std::map<std::string, int> q;
  return q;
}

std::map<int, Modeless>& windows() {
  static std::map<int, Modeless> w;
  return w;
}

int free_number() {
  auto& w = windows();
  // Forget the windows the user closed (hidden by the kit).
  for (auto it = w.begin(); it != w.end();) {
    if (!kit::WDialogShown(it->first)) {
      if (kit::WDialogLoaded(it->first)) kit::WDialogUnload(it->first);
      it = w.erase(it);
    } else {
      ++it;
    }
  }
  for (int n = first_modeless; n <= last_modeless; ++n)
    if (!w.count(n)) return n;
  // Every number in use: the oldest window gives its number up.
  const int n = w.begin()->first;
  detail::close_modeless(n);
  return n;
}

int open(std::string_view title, kit::Field field, ButtonProc proc) {
  const int number = free_number();
  kit::DialogResource d;
  d.id = number;
  d.title = std::string(title);
  field.id = button_field;
  d.fields.push_back(std::move(field));
  const int selected = kit::WDialogSelected();
  kit::WDialogRegister(d);
  kit::WDialogLoad(number);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  if (selected != 0 && selected != number && kit::WDialogLoaded(selected)) kit::WDialogSelect(selected);
  windows()[number] = Modeless{std::move(proc)};
  return number;
}

// Runs the routine of a pressed button; true when the message was one.
bool take_button(int itype, const kit::WIN_MESSAGE& m) {
  if (itype != kit::PushButton) return false;
  auto it = windows().find(m.win);
  if (it == windows().end() || m.value1 != button_field || !it->second.proc) return false;
  const ButtonProc proc = it->second.proc;  // the routine may close its window
  proc();
  return true;
}

}  // namespace

namespace detail {

bool is_modeless(int handle) {
  return windows().count(handle) != 0 && kit::WDialogShown(handle);
}

void close_modeless(int handle) {
  auto& w = windows();
  if (!w.count(handle)) return;
  const int selected = kit::WDialogSelected();
  if (kit::WDialogLoaded(handle)) {
    kit::WDialogSelect(handle);
    kit::WDialogHide();
    kit::WDialogUnload(handle);
  }
  if (selected != 0 && selected != handle && kit::WDialogLoaded(selected)) kit::WDialogSelect(selected);
  w.erase(handle);
}

}  // namespace detail

int create_message_window(std::string_view title, std::string_view text) {
  kit::Field f;
  f.kind = kit::FieldKind::Label;
  f.text = std::string(text);
  return open(title, std::move(f), {});
}

int create_button_window(std::string_view title, std::string_view button, ButtonProc proc) {
  kit::Field f;
  f.kind = kit::FieldKind::PushButton;
  f.text = std::string(button);
  const int handle = open(title, std::move(f), std::move(proc));
  auto& q = queued_presses();
  if (auto it = q.find(std::string(title)); it != q.end() && kit::WTestMode()) {
    if (--it->second == 0) q.erase(it);
    press_window_button(handle);
  }
  return handle;
}

bool press_window_button(int handle) {
  auto it = windows().find(handle);
  if (it == windows().end() || !it->second.proc) return false;
  return kit::test::press_button(handle, button_field);
}

void wait_events(int milliseconds) {
  if (kit::WTestMode()) {
    // Nothing waits: what the user did before the call is taken as it would
    // be during the wait.
    for (;;) {
      int itype = 0;
      kit::WIN_MESSAGE m;
      kit::WMessagePeek(itype, m);
      if (itype == kit::NoMessage) return;
      if (itype == kit::Expose && m.win == 0) detail::repaint_main();
      take_button(itype, m);
    }
  }
  kit::WMessageEnable(kit::TimerExpired, true);
  kit::WMessageTimer(milliseconds, wait_timer);
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::TimerExpired && m.value1 == wait_timer) break;
    if (itype == kit::Expose && m.win == 0) detail::repaint_main();
    take_button(itype, m);
  }
  kit::WMessageTimer(0, wait_timer);
}

namespace test {
void queue_button_press(std::string_view title) { ++queued_presses()[std::string(title)]; }
}  // namespace test

}  // namespace realwin
