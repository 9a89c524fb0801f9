// gtrimmel's window closed as a window manager closes it (WM_DELETE_WINDOW
// from another X client) while Run waits for Trimmel: the close is seen
// during the wait, so that the program ends when Trimmel ends, without the
// listing.  Only on an X server (the CTest test
// gtrimmel_close_during_run_under_xvfb); offscreen it is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "gtrimmel.h"
#include "kit.h"
#include "testing/program_test_util.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A Trimmel that says it started and waits until the test lets it go on,
// then writes a listing as the real one does.  The bound only ends a test
// that went wrong.
constexpr const char* waiting_trimmel = R"(#!/bin/sh
: > started
i=0
while [ ! -e go ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done
printf 'listing\n' > "$1.out"
echo "Trimmel has ended"
)";

bool wait_for(const fs::path& file, std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!fs::exists(file))
    if (std::chrono::steady_clock::now() > end) return false;
    else std::this_thread::sleep_for(20ms);
  return true;
}

// The close a window manager sends, from a connection of its own (at the
// end: the X headers define words that Qt and gtest use).
bool send_close(unsigned long window);

// What reaches the program's windows: the closes of the main window and
// whether the listing's window was shown.
class Watch : public QObject {
 public:
  explicit Watch(QWidget* main) : main_(main) { QCoreApplication::instance()->installEventFilter(this); }
  ~Watch() override { QCoreApplication::instance()->removeEventFilter(this); }
  std::atomic<int> closes{0};
  std::atomic<bool> listing_shown{false};

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Close && o == main_) ++closes;
    if (e->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow() && w->windowTitle() == "Trimmel Text Editor")
        listing_shown = true;
    return false;
  }

 private:
  QWidget* main_;
};

TEST(GtrimmelRealWindow, AWindowClosedDuringTheRunEndsTheProgramWhenTrimmelEnds) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) != "xcb" || !std::getenv("DISPLAY") || std::getenv("BRTL_KIT_TEST_DISPLAY"))
    GTEST_SKIP() << "a real window on an X server only";
  const fs::path here = fs::current_path();
  fs::create_directories("bin");
  std::ofstream("bin/trimmel") << waiting_trimmel;
  fs::permissions("bin/trimmel", fs::perms::owner_all);
  ::setenv("PATH", ((here / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.red", "fe.red");
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "fe.hkl", "fe.hkl");

  program_test::Args args("gtrimmel", {"fe.red"});
  ASSERT_TRUE(gtrimmel::gtrimmel_start(args.argc(), args.argv()));
  QWidget* main = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "GUI Trimmel Program") main = w;
  ASSERT_NE(main, nullptr);
  const unsigned long xid = main->winId();
  const auto watch = std::make_unique<Watch>(main);

  // A program that does not end is ended here, with the reason.
  std::atomic<bool> ended{false};
  std::thread watchdog([&ended] {
    for (int i = 0; i < 900 && !ended; ++i) std::this_thread::sleep_for(100ms);
    if (!ended) {
      std::fprintf(stderr, "gtrimmel still runs 90 s after Run: the close during the run was lost\n");
      std::fflush(stderr);
      std::_Exit(1);
    }
  });
  // The user: Run, then the window's close twice while Trimmel runs; each
  // close must reach the window before Trimmel is let go.
  std::atomic<bool> closes_seen_during_run{true};
  std::thread user([&] {
    if (!wait_for("started", 60s)) return;
    for (int n = 1; n <= 2; ++n) {
      send_close(xid);
      const auto end = std::chrono::steady_clock::now() + 20s;
      while (watch->closes < n && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
      if (watch->closes < n) closes_seen_during_run = false;
    }
    std::ofstream("go") << "";
  });
  kit::test::post_message(kit::MenuSelect, {.win = 0, .value1 = 40008});
  const bool closed = gtrimmel::gtrimmel_loop();
  ended = true;
  user.join();
  watchdog.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(fs::exists("started"));
  EXPECT_TRUE(closes_seen_during_run);
  EXPECT_FALSE(watch->listing_shown);
  EXPECT_TRUE(fs::exists("fe.out"));  // Trimmel's run was whole
  kit::WindowClose();
}

}  // namespace

#include <X11/Xlib.h>

namespace {

bool send_close(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XSync(d, False);
  XCloseDisplay(d);
  return sent;
}

}  // namespace
