#include "kit_core.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include <malloc.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include "brtl_threads.h"
#include "brtl_windowed_run.h"
#include "draw.h"
#include "draw_qt.h"
#include "kit_internal.h"
#include "kit_sanitizer.h"

namespace kit::detail {

namespace {

// The offscreen platform warns about every editor it lays out; in test mode
// that one warning is dropped so that failures stand out.
QtMessageHandler g_previous_handler = nullptr;
void test_message_handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (msg.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (g_previous_handler) g_previous_handler(type, ctx, msg);
}

// The end of a program that cannot have the threads that draw its windows,
// before any is open: its message on standard error and status 1.  Nothing
// of Qt is taken down (the pool would wait at exit for a thread that never
// started).
[[noreturn]] void end_without_drawing_threads(int had, int wanted) {
  std::string limit;
  rlimit as{};
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
    limit = " (the address space is limited to " + std::to_string(as.rlim_cur >> 10) + " KB, \"ulimit -v\")";
  std::fprintf(stderr,
               "%s: not enough memory to start the threads that draw its windows: %d of %d could be had%s; the "
               "program cannot start.\n",
               program_invocation_short_name, had, wanted, limit.c_str());
  std::fflush(stderr);
  std::fflush(stdout);
  std::_Exit(1);
}

// Qt's raster engine shares the lines of a large fill (and its image
// conversions their rows) among the threads of the global pool and waits
// for every share.  A pool thread that cannot be created (under "ulimit
// -v" each thread needs its stack, and the first block it takes an
// allocator arena of 64 MB) never runs its share: the drawing waited for it
// forever, and so did the pool at exit.  So the pool's threads are all
// started here, before any window is drawn, and kept for the run: none is
// created later, when the program's data may have taken the memory.  Under
// a limit of the address space the pool has a single thread (the shares
// are drawn in turn, as one thread draws them), and that thread must leave
// room for another; where none can be had the program ends with its
// message.
void start_drawing_threads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setExpiryTimeout(-1);
  rlimit as{};
  const bool limited = getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY;
  const int wanted = limited ? 1 : std::max(pool->maxThreadCount(), 1);
  const int can = brtl::threads_that_start(limited ? 2 : wanted);
  const int n = limited ? can - 1 : can;
  if (n < 1) end_without_drawing_threads(0, wanted);
  pool->setMaxThreadCount(n);
  // n tasks that wait for each other: each holds a thread of its own until
  // all have started.
  struct Meeting {
    QSemaphore arrived, go;
  };
  const auto meet = std::make_shared<Meeting>();
  for (int k = 0; k < n; ++k)
    pool->start([meet] {
      meet->arrived.release();
      meet->go.acquire();
    });
  const bool all = meet->arrived.tryAcquire(n, 60000);
  if (!all) end_without_drawing_threads(meet->arrived.available(), n);
  meet->go.release(n);
}

}  // namespace

State& state() {
  static State s;
  return s;
}

void ensure_started() {
  if (QApplication::instance()) return;
  // Qt keeps references to argc and argv for the life of the application.
  static int argc = 1;
  static char name[] = "brtl";
  static char* argv[] = {name, nullptr};
  // Under a limit of the address space every thread takes its blocks from
  // the one main heap.  Otherwise the allocator opens a further arena (64 MB
  // of address space) for a thread that finds the heap's lock taken, more
  // often the busier the machine is, and near the limit that arena decided
  // between a program that starts and one that aborts drawing its tool bar.
  rlimit as{};
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) mallopt(M_ARENA_MAX, 1);
  auto* app = new QApplication(argc, argv);
  start_drawing_threads();
  draw::qt::restore_c_locale();
  app->setQuitOnLastWindowClosed(false);
  // Tests run offscreen; a test that must see what a real display draws
  // (its fonts, its resolution) runs on an X server with
  // BRTL_KIT_TEST_DISPLAY=1, in the same test mode.
  const char* on_display = std::getenv("BRTL_KIT_TEST_DISPLAY");
  state().test_mode = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                      (on_display && std::string_view(on_display) == "1");
  if (state().test_mode) g_previous_handler = qInstallMessageHandler(test_message_handler);
  reset_disabled();
  if (state().test_mode) test::use_environment_queue();
}

// Presses are delivered from the start (a program that handles a press
// needs no switch for it); releases, moves, field changes and timer expiries
// come only once a program asks for them.
void reset_disabled() {
  state().disabled = {MouseButUp, MouseMove, FieldChanged, TimerExpired};
}

void pump(bool wait) {
  // What the programs wrote since the last pass shows before any event
  // (a paint, a key typed into an editor) is handled.
  for (auto& [handle, w] : state().windows)
    if (w) w->show_unshown_text();
  if (wait) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QCoreApplication::processEvents();
  // Windows closed by the user are deleted here: no Qt event loop runs that
  // would do it otherwise.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  state().last_pump = std::chrono::steady_clock::now();
}

void pump_now_and_then() {
  if (std::chrono::steady_clock::now() - state().last_pump >= std::chrono::milliseconds(40)) pump(false);
}

// Handles events for `milliseconds` or until `done`.  The timer is started
// anew for the time left at each pass: a timer may fire a little early, and
// a wait for events after it would last until the next event.
template <class Done>
void pump_for(int milliseconds, Done done) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (qint64 left = milliseconds; left > 0 && !done(); left = milliseconds - clock.elapsed()) {
    wake.start(static_cast<int>(left));
    pump(true);
  }
}

void post(int itype, const WIN_MESSAGE& msg) {
  State& s = state();
  // The commands of an editor window's own File menu and tool bar are the
  // kit's, carried out in that window; the program never sees them.
  if (itype == MenuSelect && editor_command(msg.win, msg.value1)) return;
  if (s.disabled.count(itype)) {
    // A release whose press is still queued (both came in one burst of
    // window events) is kept for the switch that the press brings.
    if (itype == MouseButUp) {
      bool press_queued = false;
      for (const auto& [t, m] : s.queue) press_queued |= t == MouseButDown && m.win == msg.win;
      if (press_queued) s.held_release.emplace(itype, msg);
    }
    return;
  }
  if (itype == MouseButDown) s.held_release.reset();
  s.queue.emplace_back(itype, msg);
}

std::pair<int, WIN_MESSAGE> pop_message() {
  State& s = state();
  std::pair<int, WIN_MESSAGE> m = s.queue.front();
  s.queue.pop_front();
  s.last_taken_press = m.first == MouseButDown;
  // The program went on past the press without asking for its release.
  if (!s.last_taken_press) s.held_release.reset();
  return m;
}

bool next_user_action() {
  State& s = state();
  while (s.queue.empty() && !s.user_actions.empty()) {
    auto [itype, msg, at_pixel, text] = s.user_actions.front();
    s.user_actions.pop_front();
    if (itype == DialogActionType) {
      perform_dialog_action();
      continue;
    }
    if (itype == CloseActionType) {
      if (KitWindow* w = window(msg.win)) w->close();
      continue;
    }
    if (itype == TypeActionType) {
      type_into(msg.win, text);
      continue;
    }
    if (itype == KeysActionType) {
      press_keys_in(msg.win, text);
      continue;
    }
    // A press, release or move at a pixel of the drawing area carries the
    // world units of the window's picture as it is now, as in a window.
    if (at_pixel)
      draw::window_pixels_to_units(msg.win, static_cast<float>(msg.x), static_cast<float>(msg.y), msg.world_x,
                                   msg.world_y);
    post(itype, msg);
  }
  return !s.queue.empty();
}

KitWindow* window(int handle) {
  auto& w = state().windows;
  auto it = w.find(handle);
  if (it == w.end()) return nullptr;
  if (it->second.isNull()) {
    w.erase(it);
    return nullptr;
  }
  return it->second.data();
}

// Only a test reads the transcript: outside test mode nothing is kept, so
// that a long session (status texts on every pointer move, every line of
// an editor) does not grow without end.
void record(test::Entry e) {
  if (state().test_mode) state().transcript.push_back(std::move(e));
}

void user_closed(KitWindow* w) {
  State& s = state();
  auto it = s.windows.find(w->handle());
  if (it == s.windows.end() || it->second.data() != w) return;
  s.windows.erase(it);
  if (w->handle() != 0) s.frame_closed.insert(w->handle());
  if (s.current == w->handle()) s.current = 0;
  test::Entry e;
  e.kind = test::Entry::Kind::WindowClosed;
  e.window = w->handle();
  e.title = w->title();
  e.by_user = true;
  record(std::move(e));
  WIN_MESSAGE m;
  m.win = w->handle();
  post(CloseRequest, m);
}

namespace {

QRect screen_room() {
  const State& s = state();
  if (s.screen_width > 0 && s.screen_height > 0) return QRect(0, 0, s.screen_width, s.screen_height);
  const QScreen* sc = QGuiApplication::primaryScreen();
  return sc ? sc->availableGeometry() : QRect();
}

void fit_on_screen(QWidget* w) {
  const QRect room = screen_room();
  if (!room.isValid()) return;
  // The frame is known once the window system shows it; before, a title
  // bar's height is kept free.
  QSize frame = w->frameGeometry().size() - w->size();
  if (!w->isVisible() || frame.height() <= 0) frame = QSize(std::max(0, frame.width()), 32);
  const QSize most(std::max(100, room.width() - frame.width()), std::max(100, room.height() - frame.height()));
  if (w->width() > most.width() || w->height() > most.height()) w->resize(w->size().boundedTo(most));
  const QRect f(w->pos(), w->size() + frame);
  const int x = std::clamp(f.x(), room.left(), std::max(room.left(), room.right() + 1 - f.width()));
  const int y = std::clamp(f.y(), room.top(), std::max(room.top(), room.bottom() + 1 - f.height()));
  if (x != f.x() || y != f.y()) w->move(x, y);
}

class HeldOnScreen : public QObject {
 public:
  explicit HeldOnScreen(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::Resize) && !busy_) {
      auto* w = static_cast<QWidget*>(o);
      busy_ = true;
      fit_on_screen(w);
      busy_ = false;
      // Once shown, the dialog's own placing has been done and its frame is
      // known: held again then.
      if (e->type() == QEvent::Show) QTimer::singleShot(0, w, [w] { fit_on_screen(w); });
    }
    return false;
  }

 private:
  bool busy_ = false;
};

}  // namespace

void hold_on_screen(QWidget* dialog) {
  if (!dialog) return;
  fit_on_screen(dialog);
  new HeldOnScreen(dialog);
}

int screen_size(bool height) {
  ensure_started();
  State& s = state();
  int over = height ? s.screen_height : s.screen_width;
  if (over > 0) return over;
  QScreen* sc = QGuiApplication::primaryScreen();
  if (!sc) return 0;
  return height ? sc->geometry().height() : sc->geometry().width();
}

namespace {

std::string trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

void place(KitWindow* w, int x, int y, int width, int height) {
  w->resize(width, height);
  if (x != UseDefault && y != UseDefault) w->move(x, y);
}

// The place of a child window that the program leaves to the kit: right of
// the main window, else below it, where the screen has room for the whole
// child; else the screen's bottom-right corner, so that it never lies over
// the whole main window.  Nothing changes without a shown main window.
void beside_main_window(int width, int height, int& x, int& y) {
  KitWindow* m = window(0);
  if (!m || !m->isVisible()) return;
  const QRect f = m->frameGeometry();
  const int sw = screen_size(false), sh = screen_size(true);
  if (sw <= 0 || sh <= 0) return;
  // The child's frame is taken as thick as the main window's.
  const int fw = std::max(0, f.width() - m->width()), fh = std::max(0, f.height() - m->height());
  // A place is that of the child's frame (as move() takes it): the frame
  // ends on the screen.
  if (f.right() + 1 + fw + width <= sw) {
    x = f.right() + 1;
    y = std::clamp(f.top(), 0, std::max(0, sh - height - fh));
  } else if (f.bottom() + 1 + fh + height <= sh) {
    x = std::clamp(f.left(), 0, std::max(0, sw - width - fw));
    y = f.bottom() + 1;
  } else {
    x = std::max(0, sw - width - fw);
    y = std::max(0, sh - height - fh);
  }
}

// A window the program placed (the main window or a child) is moved, when
// its frame would run past the right or bottom edge of the screen, as far
// as that frame needs to end on it (not past the left and top edges).
// The window moved, when its frame as it stands runs past the right or
// bottom edge of the screen, as far as that frame needs to end on it (not
// past the left and top edges).
void move_frame_onto_screen(KitWindow* w) {
  const QRect frame = w->frameGeometry();
  const int over_x = frame.x() + frame.width() - screen_size(false);
  const int over_y = frame.y() + frame.height() - screen_size(true);
  const int dx = over_x > 0 ? std::min(over_x, std::max(0, frame.x())) : 0;
  const int dy = over_y > 0 ? std::min(over_y, std::max(0, frame.y())) : 0;
  if (dx > 0 || dy > 0) w->move(w->x() - dx, w->y() - dy);
}

void keep_frame_on_screen(KitWindow* w) {
  const int handle = w->handle();
  for (int i = 0; i < 3; ++i) pump(false);
  // (A close through the frame taken by those events ends it.)
  if (window(handle) != w) return;
  move_frame_onto_screen(w);
  // The window system takes the new place (and reports the frame as it
  // stands) over a few passes of its events.
  for (int i = 0; i < 3; ++i) pump(false);
}

void opened(KitWindow* w) {
  w->show();
  pump(false);
  // No window opens larger than the screen, frame included.
  w->fit_screen(true);
  test::Entry e;
  e.kind = test::Entry::Kind::WindowOpened;
  e.window = w->handle();
  e.title = w->title();
  e.width = w->width();
  e.height = w->height();
  record(std::move(e));
}

void closed_by_program(int handle) {
  KitWindow* w = window(handle);
  if (!w) return;
  // The program closes the window: text typed into it is saved first when
  // the user says so.
  editor_may_close(w, false);
  w = window(handle);
  if (!w) return;
  State& s = state();
  test::Entry e;
  e.kind = test::Entry::Kind::WindowClosed;
  e.window = handle;
  e.title = w->title();
  s.windows.erase(handle);
  if (s.current == handle) s.current = 0;
  w->closing_by_program = true;
  w->close();
  delete w;
  record(std::move(e));
  pump(false);
}

}  // namespace

void keep_on_screen(int handle) {
  // The window as it stands (the caller let its events run): moved only when
  // its frame runs past the screen, without running any more of them.
  if (KitWindow* w = window(handle)) move_frame_onto_screen(w);
}

}  // namespace kit::detail

namespace kit {

using namespace detail;

void WInitialise() { ensure_started(); }

bool WInitialised() { return QApplication::instance() != nullptr; }

bool WTestMode() {
  ensure_started();
  return state().test_mode;
}

void WMessage(int& itype, WIN_MESSAGE& msg) {
  ensure_started();
  State& s = state();
  pump(false);
  while (s.queue.empty()) {
    if (s.test_mode && next_user_action()) break;
    if (s.test_mode) {
      test::fail("message call with no message queued");
      itype = NoMessage;
      msg = WIN_MESSAGE{};
      return;
    }
    pump(true);
  }
  std::tie(itype, msg) = pop_message();
}

namespace {
void take(int& itype, WIN_MESSAGE& msg) {
  State& s = state();
  if (s.test_mode) next_user_action();
  if (s.queue.empty()) {
    itype = NoMessage;
    msg = WIN_MESSAGE{};
    return;
  }
  std::tie(itype, msg) = pop_message();
}
}  // namespace

void WMessagePeek(int& itype, WIN_MESSAGE& msg) {
  ensure_started();
  pump(false);
  take(itype, msg);
}

bool WCloseRequested(int handle) {
  ensure_started();
  pump(false);
  for (const auto& [itype, m] : state().queue)
    if (itype == CloseRequest && m.win == handle) return true;
  return false;
}

void WMessageWait(int milliseconds, int& itype, WIN_MESSAGE& msg) {
  ensure_started();
  State& s = state();
  pump(false);
  if (!s.test_mode) pump_for(milliseconds, [&s] { return !s.queue.empty(); });
  take(itype, msg);
}

void WTimedWait(int milliseconds) {
  ensure_started();
  pump(false);
  if (!state().test_mode) pump_for(milliseconds, [] { return false; });
}

void WMessageEnable(int itype, bool on) {
  ensure_started();
  State& s = state();
  if (on) {
    s.disabled.erase(itype);
    // The release of the press just taken, if it came before this switch.
    if (itype == MouseButUp && s.held_release && s.last_taken_press) s.queue.push_front(*s.held_release);
    if (itype == MouseButUp) s.held_release.reset();
  } else {
    s.disabled.insert(itype);
  }
}

void WindowOpen(const MainWindow& spec) {
  ensure_started();
  // The user works at the window from here: a save replaces the file it
  // names, also one the run read before (the library's guard keeps only
  // the inputs open at that moment and the data the run read).
  brtl::units::run_at_windows();
  if (KitWindow* w = window(0)) {
    w->setWindowTitle(draw::qt::text(trimmed(spec.title)));
    return;
  }
  int width = spec.width > 0 ? spec.width : screen_size(false) * 2 / 3;
  int height = spec.height > 0 ? spec.height : screen_size(true) * 2 / 3;
  auto* w = new KitWindow(0, trimmed(spec.title));
  state().windows[0] = w;
  place(w, spec.x, spec.y, width, height);
  state().current = 0;
  if (spec.dialog) attach_dialog(w, spec.dialog);
  opened(w);
  if (spec.x != UseDefault && spec.y != UseDefault) keep_frame_on_screen(w);
}

void WindowTitle(std::string_view title) {
  ensure_started();
  if (KitWindow* w = window(state().current)) w->setWindowTitle(draw::qt::text(trimmed(title)));
}

std::string WindowGetTitle(int handle) {
  ensure_started();
  if (KitWindow* w = window(handle)) return draw::qt::bytes(w->windowTitle());
  return {};
}

void WindowClose() {
  ensure_started();
  // The run ends with its main window: the editors still open with text
  // not saved ask first.
  std::vector<int> open;
  for (const auto& [h, w] : state().windows)
    if (w) open.push_back(h);
  for (int h : open)
    if (KitWindow* w = window(h); w && h != 0) editor_may_close(w, false);
  closed_by_program(0);
}

void WindowOpenChild(int& handle, const ChildWindow& spec) {
  ensure_started();
  State& s = state();
  if (s.refused_windows > 0) {  // the platform made no window
    --s.refused_windows;
    handle = -1;
    return;
  }
  int h = 1;
  while (window(h) || s.frame_closed.count(h)) ++h;
  int width = spec.width > 0 ? spec.width : screen_size(false) / 2;
  int height = spec.height > 0 ? spec.height : screen_size(true) / 2;
  auto* w = new KitWindow(h, trimmed(spec.title));
  s.windows[h] = w;
  int x = spec.x, y = spec.y;
  if (x == UseDefault && y == UseDefault) beside_main_window(width, height, x, y);
  place(w, x, y, width, height);
  s.current = h;
  handle = h;
  if (spec.dialog) attach_dialog_pane(w, spec.dialog);
  opened(w);
  // Whole on the screen wherever it was put, once its frame is known.
  keep_frame_on_screen(w);
}

void WindowCloseChild(int handle) {
  ensure_started();
  if (handle == 0) return;
  state().frame_closed.erase(handle);
  closed_by_program(handle);
}

bool WindowHandleOpen(int handle) {
  ensure_started();
  pump(false);  // a close through the frame may still be pending
  return window(handle) != nullptr;
}


void WindowSelect(int handle) {
  ensure_started();
  state().current = handle;
}

int WindowCurrent() {
  ensure_started();
  return state().current;
}

int WInfoScreen(int item) {
  if (item == ScreenWidth) return screen_size(false);
  if (item == ScreenHeight) return screen_size(true);
  return 0;
}

int WInfoDialog(int item) {
  ensure_started();
  if (item == ExitButtonCommon) return state().exit_button;
  if (item == 3) return state().modal_exit_id;  // ExitButton of kit_dialog.h
  return 0;
}

}  // namespace kit

#if BRTL_KIT_ASAN
// Under the leak checker: the font configuration library that Qt loads keeps
// caches for the life of the process, and so does the message-bus library
// that Qt's X11 platform opens; they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif
