// The test main's folders: two runs of one test at once (two ctest runs in
// one build tree) each keep the folder to themselves while the test runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "brtl_test_run.h"

namespace {

namespace fs = std::filesystem;

// Run by the test below, twice at once: writes its own mark, lets the other
// run start meanwhile, and finds its mark alone in the folder.
TEST(TestFolders, DISABLED_KeepsItsFolder) {
  const std::string mine = std::to_string(getpid()) + "\n";
  brtl_test::write_file("mark.txt", mine);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_EQ(brtl_test::read_file("mark.txt"), mine);
  int files = 0;
  for (const auto& e : fs::directory_iterator(".")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(TestFolders, TwoRunsOfOneTestAtOnceDoNotShareItsFolder) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  fs::create_directory("runs");
  brtl_test::write_file("stdin.txt", "");
  const fs::path here = fs::current_path();
  const std::string in = (here / "stdin.txt").string();
  int status[2] = {-1, -1};
  std::vector<std::thread> runs;
  // Both start in runs/, as two ctest runs start in the same folder.
  fs::current_path("runs");
  for (int i = 0; i < 2; ++i)
    runs.emplace_back([&, i] {
      status[i] = brtl_test::spawn_and_wait(
          {self.string(), "--gtest_also_run_disabled_tests", "--gtest_filter=TestFolders.DISABLED_KeepsItsFolder"}, in,
          (here / ("run" + std::to_string(i) + ".txt")).string());
    });
  for (auto& t : runs) t.join();
  fs::current_path(here);
  EXPECT_EQ(status[0], 0) << brtl_test::read_file("run0.txt");
  EXPECT_EQ(status[1], 0) << brtl_test::read_file("run1.txt");
}

}  // namespace
