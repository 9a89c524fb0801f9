// What the tests of the visualiser share: a clean program in the test's own
// folder with copies of the inputs, the main window and the loop run on
// posted messages, and readers of the display list.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_env.h"
#include "draw.h"
#include "kit.h"
#include "kit_test.h"
#include "shell.h"
#include "state.h"

namespace orrery_test {

namespace fs = std::filesystem;

inline const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

inline std::string data(const std::string& name) { return std::string(BRTL_TEST_DATA) + "/" + name; }

inline std::vector<std::string> lines_of(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> r;
  std::string l;
  while (std::getline(in, l)) r.push_back(l);
  return r;
}

inline std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One figure of a display-list dump with the colour it is drawn in.
struct Figure {
  std::string kind;
  std::vector<float> v;
  int colour = -1;
  std::string text;
};
inline std::vector<Figure> figures(const draw::List& list) {
  std::vector<Figure> out;
  int colour = -1;
  for (const std::string& line : draw::dump_lines(list)) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    if (kind == "colour") {
      std::string rgb;
      in >> rgb;
      int r = 0, g = 0, b = 0;
      std::sscanf(rgb.c_str(), "%d,%d,%d", &r, &g, &b);
      colour = draw::rgb(r, g, b);
      continue;
    }
    Figure f;
    f.kind = kind;
    f.colour = colour;
    if (kind == "text") {
      float x = 0, y = 0;
      in >> x >> y;
      f.v = {x, y};
      std::getline(in, f.text);
      const auto q1 = f.text.find('"'), q2 = f.text.rfind('"');
      if (q1 != std::string::npos && q2 > q1) f.text = f.text.substr(q1 + 1, q2 - q1 - 1);
    } else {
      float x = 0;
      while (in >> x) f.v.push_back(x);
    }
    out.push_back(f);
  }
  return out;
}
inline std::vector<Figure> of_kind(const std::vector<Figure>& all, const std::string& kind) {
  std::vector<Figure> r;
  for (const Figure& f : all)
    if (f.kind == kind) r.push_back(f);
  return r;
}

class OrreryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::test::reset();
    draw::reset();
    kit::test::set_failure_hook(kit::test::throwing_failure_hook);
    brtl::env::clear_overrides();
    home_ = fs::current_path() / "home";
    fs::create_directories(home_);
    brtl::env::set_override("HOME", home_.string());
    for (const auto& e : fs::directory_iterator(BRTL_TEST_DATA))
      if (e.is_regular_file())
        fs::copy_file(e.path(), fs::current_path() / e.path().filename(), fs::copy_options::overwrite_existing);
    orrery::S() = orrery::State{};
  }
  void TearDown() override {
    if (kit::WindowHandleOpen(0)) kit::WindowClose();
    brtl::env::clear_overrides();
    kit::test::reset();
  }

  static void command(int id) {
    kit::WIN_MESSAGE m;
    m.value1 = id;
    kit::test::post_message(kit::MenuSelect, m);
  }
  // The Open command answered with a file of the test's folder ("" cancels).
  static void open(const std::string& name) {
    kit::test::queue_file(name.empty() ? std::string() : (fs::current_path() / name).string());
    command(orrery::CmdOpen);
  }
  static void mouse(int type, int button, int keys, int x, int y, float wx = 0, float wy = 0) {
    kit::WIN_MESSAGE m;
    m.value1 = button;
    m.value2 = keys;
    m.x = x;
    m.y = y;
    m.world_x = wx;
    m.world_y = wy;
    // The user acts while the loop runs, when the program has the mouse
    // messages reported; queued ahead here, so a release or move is
    // switched on for the post.  A press passes the kit's filter as it is.
    if (type != kit::MouseButDown) kit::WMessageEnable(type, true);
    kit::test::post_message(type, m);
  }
  // The user changes a field of a modeless dialog (the kit then reports
  // it); queued ahead of the run, while the open dialog has them reported.
  static void field_changed(int dialog, int field) {
    kit::WIN_MESSAGE m;
    m.win = dialog;
    m.value1 = m.value2 = field;
    kit::WMessageEnable(kit::FieldChanged, true);
    kit::test::post_message(kit::FieldChanged, m);
  }
  // Opens the main window, runs the loop on the posted messages and an
  // Exit; the window stays open for the checks.
  // The first run starts the loop from the reset state; later runs go on
  // from the state the earlier ones left.
  void run() {
    command(orrery::CmdExit);
    if (!started_) {
      orrery::Register_Resources();
      orrery::Open_Main_Window();
      orrery::Message_Loop();
      started_ = true;
    } else {
      orrery::Dispatch_Messages();
    }
  }

  // Showing a toolbar row resizes the drawing area; the kit reports that
  // once the loop has run.  A second run takes those reports, so that the
  // picture's scale is the final one before a test aims the mouse.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      draw::select_window(0);
      const int w = draw::target_width(), h = draw::target_height();
      run();
      draw::select_window(0);
      if (draw::target_width() == w && draw::target_height() == h) break;
    }
  }

  // Opens the electron-diffraction input of a cell-finder fixture (its
  // .qbf, .ed and .niggli, where there is one, copied into the test's folder) and runs the
  // determination from the menu; returns the screen of the determination.
  std::string determine(const std::string& name) {
    for (const char* ext : {".qbf", ".ed", ".niggli"})
      if (fs::exists(data("cellfind/" + name + ext)))
        fs::copy_file(data("cellfind/" + name + ext), name + ext, fs::copy_options::overwrite_existing);
    testing::internal::CaptureStdout();
    open(name + ".qbf");
    run();
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    command(orrery::CmdDetermineCell);
    run();
    return testing::internal::GetCapturedStdout();
  }

  static std::vector<std::string> boxes() {
    std::vector<std::string> r;
    for (const auto& e : kit::test::transcript())
      if (e.kind == kit::test::Entry::Kind::Box) r.push_back(e.text);
    return r;
  }
  static int state(int id, int kind) { return kit::test::menu_state(0, id, kind); }

  fs::path home_;
  bool started_ = false;
};

}  // namespace orrery_test
