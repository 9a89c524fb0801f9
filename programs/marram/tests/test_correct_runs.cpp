// Clean runs of real data (label correct-runs): the README's start on
// Orrery's NaCl job, offscreen in the kit's test mode: status 0 and no
// refusal in the transcript, the screen or the files; the window of the
// six buttons opens, and a press and release on each button's image (the
// queue's mouse lines, where the README's layout puts the images) starts
// its program in the job's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

// The drawing area of the launcher's window, from the transcript's line of
// its opening.
bool window_size(const std::vector<std::string>& transcript, int& w, int& h) {
  const std::regex open(R"(^open window=0 title="Programs for Crystallographic Calculations" size=(\d+)x(\d+)$)");
  for (const auto& l : transcript) {
    std::smatch m;
    if (std::regex_match(l, m, open)) {
      w = std::stoi(m[1].str());
      h = std::stoi(m[2].str());
      return true;
    }
  }
  return false;
}

std::string masked(std::string text, const std::string& what, const std::string& mark) {
  for (std::size_t p; (p = text.find(what)) != std::string::npos;) text.replace(p, what.size(), mark);
  return text;
}

TEST(CorrectRuns, MarramReadmeStart) {
  fs::create_directories("job");
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "programs/orrery/tests/data/nacl.qbf", "job/nacl.qbf",
                fs::copy_options::overwrite_existing);
  fs::remove("started.txt");
  brtl_test::home_here();
  brtl_test::Stand_Ins programs{{"Gadwall", "orrery", "plover", "tessor", "tessorcon", "ferrin", "xterm"}};
  const auto first = brtl_test::run_windowed(MARRAM_EXE, {"job/nacl.qbf"});
  brtl_test::expect_clean_files(first.status, {"job/nacl.qbf", "kit_queue.txt"});
  int w = 0, h = 0;
  ASSERT_TRUE(window_size(first.transcript, w, h)) << brtl_test::read_file("kit_transcript.txt");
  EXPECT_TRUE(programs.lines(0).empty());  // nothing starts by itself

  // The six 48-pixel images: two columns at a tenth and six tenths of the
  // width, rows from a quarter of the height 80 pixels apart.  Each is
  // pressed near its middle and released there.
  std::vector<std::string> queue;
  for (int n = 1; n <= 6; ++n) {
    const int x = static_cast<int>(std::lround(0.1 * w)) + (n % 2 == 0 ? static_cast<int>(std::lround(0.5 * w)) : 0);
    const int y = static_cast<int>(std::lround(0.25 * h)) + 80 * ((n - 1) / 2);
    const std::string at = std::to_string(x + 24) + " " + std::to_string(y + 24);
    queue.push_back("mouse down 1 " + at);
    queue.push_back("mouse up 1 " + at);
  }
  const auto r = brtl_test::run_windowed(MARRAM_EXE, {"job/nacl.qbf"}, queue);
  brtl_test::expect_clean_files(r.status, {"job/nacl.qbf", "kit_queue.txt"});
  // The programs run side by side: their records come in any order.
  std::vector<std::string> started = programs.lines(6);
  std::sort(started.begin(), started.end());
  std::string seen;
  for (const auto& l : started) seen += l + "\n";
  for (const auto& l : r.transcript)
    if (l.rfind("command ", 0) == 0 || l.rfind("box ", 0) == 0) seen += l + "\n";
  seen = masked(masked(seen, fs::absolute("job").string(), "<job>"), fs::absolute("bin").string(), "<bin>");
  EXPECT_EQ(seen, brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/readme_start.golden"));
}

}  // namespace
