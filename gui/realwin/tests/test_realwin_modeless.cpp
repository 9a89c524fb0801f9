// The modeless windows of the second kit (a text, a button with its
// routine, taken during the timed wait), folder listings by mask and file
// times.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../../tests/kit_fixture.h"
#include "realwin_files.h"
#include "realwin_modeless.h"
#include "realwin_window.h"

namespace {

namespace fs = std::filesystem;
using RealWinModeless = kit_fixture::Kit;

TEST_F(RealWinModeless, WindowsOpenWithoutWaitingAndClose) {
  const int info = realwin::create_message_window("Vireo", "Vireo is reading the data");
  int presses = 0;
  const int stop = realwin::create_button_window("HKLrama", "Stop HKLrama", [&] {
    ++presses;
    return 0;
  });
  EXPECT_NE(info, stop);
  EXPECT_TRUE(realwin::window_exists(info));
  EXPECT_TRUE(realwin::window_exists(stop));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
  // A message window has no button to press.
  EXPECT_FALSE(realwin::press_window_button(info));
  realwin::destroy_window(info);
  EXPECT_FALSE(realwin::window_exists(info));
  EXPECT_TRUE(realwin::window_exists(stop));
  // A press during the wait runs the routine; a command of the main
  // window chosen meanwhile is dropped.
  ASSERT_TRUE(realwin::press_window_button(stop));
  kit::WIN_MESSAGE menu;
  menu.value1 = 101;
  kit::test::post_message(kit::MenuSelect, menu);
  realwin::wait_events(1000);
  EXPECT_EQ(presses, 1);
  int itype = 0;
  kit::WIN_MESSAGE m;
  kit::WMessagePeek(itype, m);
  EXPECT_EQ(itype, kit::NoMessage);
  realwin::wait_events(1000);  // nothing pressed: nothing runs
  EXPECT_EQ(presses, 1);
  realwin::destroy_window(stop);
  EXPECT_FALSE(realwin::window_exists(stop));
  EXPECT_FALSE(realwin::press_window_button(stop));
  realwin::destroy_window(stop);  // closing twice is harmless
}

TEST_F(RealWinModeless, AQueuedPressReachesTheNextWindowOfItsTitle) {
  int presses = 0;
  auto count = [&] {
    ++presses;
    return 0;
  };
  realwin::test::queue_button_press("Stop");
  const int other = realwin::create_button_window("Other", "Go", count);
  const int stop = realwin::create_button_window("Stop", "Stop", count);
  realwin::wait_events(100);
  EXPECT_EQ(presses, 1);
  realwin::destroy_window(stop);
  // Taken once: the next window of that title is not pressed.
  const int again = realwin::create_button_window("Stop", "Stop", count);
  realwin::wait_events(100);
  EXPECT_EQ(presses, 1);
  realwin::destroy_window(again);
  realwin::destroy_window(other);
}

TEST_F(RealWinModeless, AButtonRoutineMayCloseItsWindow) {
  int stop = 0;
  stop = realwin::create_button_window("HKLrama", "Stop HKLrama", [&] {
    realwin::destroy_window(stop);
    return 0;
  });
  ASSERT_TRUE(realwin::press_window_button(stop));
  realwin::wait_events(10);
  EXPECT_FALSE(realwin::window_exists(stop));
}

class RealWinFiles : public kit_fixture::Kit {
 protected:
  void SetUp() override {
    Kit::SetUp();
    home_ = fs::current_path();
    dir_ = home_ / "run_realwin_files";
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(home_);
    Kit::TearDown();
  }
  fs::path home_, dir_;
};

TEST_F(RealWinFiles, ListsTheFilesOfAMask) {
  for (const char* n : {"scan.001", "scan.002", "scan.010", "b.dat", "a.dat", "sub/c.dat"}) std::ofstream(n) << "x\n";
  fs::create_directories("d.dat");  // a folder is no file
  const std::string absolute = (dir_ / "scan.*").string();
  struct Case {
    std::string mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.dat", {"a.dat", "b.dat"}},
      {"  scan.00?  ", {"scan.001", "scan.002"}},
      {"sub/*.dat", {"c.dat"}},
      {absolute, {"scan.001", "scan.002", "scan.010"}},
      {"*.DAT", {"a.dat", "b.dat"}},  // in either case, as the file dialogs filter
      {"gone/*", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<std::string> list{"stale"};
    realwin::get_directory_list(c.mask, list);
    EXPECT_EQ(list, c.names);
  }
}

TEST_F(RealWinFiles, FileTimesChangeWithARewrite) {
  std::ofstream("f.dat") << "one\n";
  realwin::FileTime c1, a1, w1, c2, a2, w2;
  ASSERT_TRUE(realwin::get_file_time("f.dat", c1, a1, w1));
  EXPECT_GT(w1.seconds, 0);
  ASSERT_TRUE(realwin::get_file_time(" f.dat ", c2, a2, w2));
  EXPECT_EQ(w1, w2);
  EXPECT_EQ(c1, c2);
  std::ofstream("f.dat") << "two\n";
  // Seen later than the first write, as a rewrite a moment afterwards is.
  fs::last_write_time("f.dat", fs::last_write_time("f.dat") + std::chrono::seconds(2));
  ASSERT_TRUE(realwin::get_file_time("f.dat", c2, a2, w2));
  EXPECT_NE(w1, w2);
  EXPECT_FALSE(realwin::get_file_time("gone.dat", c2, a2, w2));
  EXPECT_EQ(w2, realwin::FileTime{});
}

}  // namespace
