// The executable started as the suite starts it, with the kit's queue file
// of answers and its transcript file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so a missing transcript shows up as a failed
// search in the test.
std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Binary, OpensTheArgumentWithTheFormatAnsweredAndEndsWhenTheQueueRunsOut) {
  fs::create_directories("home");
  {
    // The block closes the stream, so the answers are on disk before the program starts.
    std::ofstream q("queue.txt");
    q << "answer OK\n"                                  // no preferences file yet
      << "answer dialog 104 set 1002=1 press 1\n";      // free format
  }
  // The child process inherits these settings. Absolute paths hold whatever folder it works in,
  // and a HOME of its own keeps the user's preferences out of the run.
  setenv("HOME", fs::absolute("home").c_str(), 1);
  unsetenv("ONDREL");
  setenv("BRTL_KIT_QUEUE", fs::absolute("queue.txt").c_str(), 1);
  setenv("BRTL_KIT_TRANSCRIPT", fs::absolute("transcript.txt").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string pattern = std::string(BRTL_TEST_DATA) + "/cime.dat";
  const auto out = brtl_test::run_with_input(VIREO2006_EXE, {pattern}, "");
  EXPECT_EQ(out.status, 0);
  const std::string t = read_file("transcript.txt");
  EXPECT_NE(t.find("status window=0 part=5 text=\"single\""), std::string::npos) << t.substr(0, 2000);
  EXPECT_NE(t.find("title=\"Loading preferences file\""), std::string::npos);
  EXPECT_NE(t.find("menutext window=0 id=40038 text=\"1. " + pattern + "\""), std::string::npos);
  // The list of recent files has five lines, the newest first, with "-" for each unused place.
  EXPECT_EQ(read_file("vireo.mlf"), pattern + "\n-\n-\n-\n-\n");
  EXPECT_TRUE(fs::exists("home/.qxz/vireo.dir"));
}

}  // namespace
