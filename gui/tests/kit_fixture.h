// Fixture of the kit's tests: offscreen, a clean kit per test and kit
// failures thrown as kit::test::Failure.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit.h"
#include "kit_test.h"

namespace kit_fixture {

// The tests need the offscreen platform also when started by hand.
inline const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
  }
  void TearDown() override { kit::test::reset(); }

  // The transcript lines that start with `prefix`.
  static std::vector<std::string> lines_with(const std::string& prefix) {
    std::vector<std::string> r;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
  }

  // The next message other than the repaints and resizes of opened windows
  // (one must be queued).
  static std::pair<int, kit::WIN_MESSAGE> next_message() {
    int itype = 0;
    kit::WIN_MESSAGE m;
    do kit::WMessage(itype, m);
    while (itype == kit::Expose || itype == kit::Resize);
    return {itype, m};
  }
};

// The Qt main window of the kit's window titled `title`.
inline QMainWindow* qt_window(const std::string& title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->windowTitle().toStdString() == title) return mw;
  return nullptr;
}

}  // namespace kit_fixture
