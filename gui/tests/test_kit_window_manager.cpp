// The kit's windows on an X display with a window manager (openbox) that
// puts its frames round them: the child windows at the kit's place lie
// whole on a 1024 x 768 screen once their frames are known (the frame comes
// after the window is shown), and an editor window closed by the window
// manager's own close asks before typed text is lost.
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "brtl_system.h"
#include "kit_fixture.h"

namespace {

using kit_fixture::Kit;
using kit_fixture::qt_window;
namespace fs = std::filesystem;

// Runs the window system's events until `done` holds or `ms` have passed.
bool events_until(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The window manager's frame as Qt knows it: the widget's, or its window's
// margins as the platform reads them.
bool framed(const QWidget* w) {
  if (!w) return false;
  if (w->frameGeometry().size() != w->geometry().size()) return true;
  const QWindow* h = w->windowHandle();
  return h && !h->frameMargins().isNull();
}

// Runs xdotool with `args` (in a thread of its own, while the window
// system's events are handled here); true where it ended with status 0.
bool xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::future<brtl::sys::RunResult> run =
      std::async(std::launch::async, [argv] { return brtl::sys::run_program(argv, "xdotool.out"); });
  events_until([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
  const brtl::sys::RunResult r = run.get();
  return r.started && r.exit_status == 0;
}

// Each test starts openbox on the display (its settings and cache in the
// test's folder) and ends it; without an X display or openbox it is skipped.
class UnderAWindowManager : public Kit {
 protected:
  void SetUp() override {
    Kit::SetUp();
    if (QApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (the CTest run under xvfb-run)";
    if (brtl::sys::find_program("openbox").empty()) GTEST_SKIP() << "needs openbox, the window manager, on PATH";
    const fs::path home = fs::current_path() / ("wm_" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home.c_str(), 1);
    const brtl::sys::StartResult r = brtl::sys::start_program({"openbox", "--sm-disable"});
    ASSERT_TRUE(r.started) << r.error;
    wm_ = r.pid;
    // The manager is ready once it frames a window.  A window shown before
    // it runs is framed without Qt's knowing it (as on no desktop): a new
    // one is shown each time, each waited for longer than the one before
    // (a busy machine starts the manager, and frames, slowly).
    bool ready = false;
    for (int ms = 250; ms <= 16000 && !ready; ms *= 2) {
      QWidget probe;
      probe.resize(100, 100);
      probe.show();
      ready = events_until([&probe] { return framed(&probe); }, ms);
    }
    ASSERT_TRUE(ready) << "openbox framed no window";
  }
  void TearDown() override {
    Kit::TearDown();
    if (wm_ <= 0) return;
    // The next test's manager starts once this one has gone: two on one
    // display, the new one refuses to start, or the old one leaving takes
    // the frames away from the new test's windows.  (The process layer
    // reaps it: gone once kill finds no process.)
    ::kill(wm_, SIGTERM);
    EXPECT_TRUE(events_until([this] { return ::kill(wm_, 0) != 0; }, 30000)) << "openbox did not end";
  }
  // A main window at the kit's place, once the window manager frames it.
  // (As for a child below, a main window whose frame Qt has not learnt is
  // opened again, up to three times, where the test needs its frame.)
  static QMainWindow* main_window(const kit::MainWindow& spec, bool frame_needed = true) {
    QMainWindow* m = nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) kit::WindowClose();
      kit::WindowOpen(spec);
      m = qt_window(spec.title);
      if (events_until([m] { return framed(m); }, 10000) || !frame_needed) return m;
    }
    ADD_FAILURE() << "openbox put no frame round the main window: " << m->frameGeometry().width() << "x"
                  << m->frameGeometry().height() << " " << m->width() << "x" << m->height() << " " << m->isVisible();
    return m;
  }
  int wm_ = -1;
};

// The Info Window, the editors and the results viewer (the kit's default
// size, half the screen each way, and the text editor's 600 x 400) beside a
// main window at its default place and size, or one that fills the screen:
// each child's frame ends on the screen (it ended 20-40 pixels below it).
TEST_F(UnderAWindowManager, ChildWindowsAreWholeOnTheScreenWithTheirFrames) {
  const QRect screen = QApplication::primaryScreen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1024, 768)) << "the CTest run gives a screen of 1024 x 768";
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    if (filled) main_window({.x = 0, .y = 0, .width = 1000, .height = 700, .title = "Main"});
    else main_window({.title = "Main"});
    for (const auto [w, h] : {std::pair{kit::UseDefault, kit::UseDefault}, std::pair{600, 400}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      // On a busy machine Qt may not learn of a frame the manager put round
      // a window (seen once in some ten loaded runs of the whole suite):
      // such a child is opened again, up to three times; the frame of one
      // Qt knows is the one judged.
      int child = -1;
      QMainWindow* c = nullptr;
      bool child_framed = false;
      for (int attempt = 0; attempt < 3 && !child_framed; ++attempt) {
        if (attempt > 0) kit::WindowCloseChild(child);
        kit::WindowOpenChild(child, {.width = w, .height = h, .title = "Child"});
        c = qt_window("Child");
        ASSERT_NE(c, nullptr);
        child_framed = events_until([c] { return framed(c); }, 10000);
      }
      ASSERT_TRUE(child_framed) << "openbox put no frame round the child";
      // The kit's move, once the frame is known, and the window manager's
      // taking it come over some passes of the events (more on a busy
      // machine): the frame ends on the screen then, and stays there.
      const auto whole = [&] { return screen.contains(c->frameGeometry()); };
      events_until(whole, 10000);
      events_until([] { return false; }, 300);
      const QRect f = c->frameGeometry();
      EXPECT_TRUE(whole()) << f.x() << "," << f.y() << " " << f.width() << "x" << f.height();
      kit::WindowCloseChild(child);
    }
    kit::WindowClose();
  }
}

// An editor window closed by openbox's close (Alt+F4, sent by xdotool): with
// typed text not saved the question comes; Cancel keeps the window with the
// text, No closes it and leaves the file as it was.
TEST_F(UnderAWindowManager, TheWindowManagersCloseOfAnEditorAsks) {
  if (brtl::sys::find_program("xdotool").empty()) GTEST_SKIP() << "needs xdotool to press the keys";
  {
    std::ofstream("t.txt", std::ios::binary) << "a\n";
  }
  main_window({.title = "Main"}, false);
  int h = -1;
  kit::WindowOpenChild(h, {.title = "Editor"});
  kit::WindowSelect(h);
  kit::WEditFile("t.txt", 0, kit::FontFixed);
  kit::WindowSelect(0);
  QMainWindow* e = qt_window("Editor");
  // (The manager takes the window whether or not Qt has learnt its frame
  // yet: the activation below is asked until it holds.)
  events_until([e] { return framed(e); }, 10000);
  kit::test::type_into_editor(h, "b\n");
  int itype = 0;
  kit::WIN_MESSAGE m;
  for (int i = 0; i < 20; ++i) kit::WMessagePeek(itype, m);
  ASSERT_EQ(kit::test::editor_text(h), "a\nb\n");
  const std::string id = std::to_string(e->winId());
  for (const auto answer : {kit::test::Answer::Cancel, kit::test::Answer::No}) {
    kit::test::queue_answer(answer);
    const std::size_t asked = kit::test::box_texts().size();
    // The key goes to the window that has the keyboard: the editor is made
    // active, and the key pressed only once Qt has seen it become so (on a
    // busy machine a key sent at once went to the window before it).
    // (xdotool's activation fails while the manager has not yet given the
    // window its desktop: asked again then, as a user clicks again.)
    // (A busy manager can lose the key, as a user's press can be lost: the
    // close is pressed again, on the editor made active again, only while
    // no question has come.)
    bool question = false;
    for (int press = 0; press < 3 && !question; ++press) {
      bool active = false;
      for (int i = 0; i < 10 && !active; ++i)
        active =
            xdotool({"windowactivate", id}) && events_until([e] { return e->isActiveWindow(); }, 1500 * (i + 1));
      ASSERT_TRUE(active) << "the editor never became active";
      ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+F4"})) << "xdotool could not press the keys";
      question = events_until([&] { return kit::test::box_texts().size() > asked; }, 10000 * (press + 1));
    }
    ASSERT_TRUE(question) << "no question after openbox's close, pressed 3 times";
    events_until([] { return false; }, 300);
    EXPECT_EQ(kit::test::box_texts().back(), "Save the changes to t.txt?");
    if (answer == kit::test::Answer::Cancel) {
      EXPECT_TRUE(kit::WindowHandleOpen(h));
      EXPECT_TRUE(e->isVisible());
      EXPECT_EQ(kit::test::editor_text(h), "a\nb\n");
    }
  }
  events_until([&] { return !kit::WindowHandleOpen(h); }, 10000);
  EXPECT_FALSE(kit::WindowHandleOpen(h));
  std::ifstream in("t.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\n");
}

}  // namespace
