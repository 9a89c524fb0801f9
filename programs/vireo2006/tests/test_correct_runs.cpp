// Clean runs of real data (label correct-runs): the README's first example,
// `vireo-2006 xray.dat`, run offscreen in the kit's test mode with the
// free-format answer of the format dialog, and its pattern exported as an
// XYS file (40209), ends with status 0 and no refusal in the transcript,
// the screen or the files; the exported points are those of the data file
// (patterns.oracle: 6001 points from 10 to 160 degrees, counts 67 to
// 15702).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

using brtl_test::read_file;

TEST(CorrectRuns, Vireo2006ReadmePatternExported) {
  brtl_test::write_file("xray.dat", read_file(std::string(BRTL_TEST_DATA) + "/xray.dat"));
  unsetenv("ONDREL");
  const std::string out = (std::filesystem::current_path() / "out.xys").string();
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(VIREO2006_EXE, {"xray.dat"},
                                         {"answer OK",                             // no preferences file yet
                                          "answer dialog 104 set 1002=1 press 1",  // free format
                                          "command 40209", "answer dialog 183 press 1",  // export, whole range
                                          "answer file " + out});
  brtl_test::expect_clean_files(r.status, {"xray.dat", "kit_queue.txt"});
  // The oracle's line of xray.dat: points, first and last x, least and
  // greatest count.
  std::istringstream oracle(read_file(std::string(BRTL_TEST_DATA) + "/patterns.oracle"));
  std::string name;
  double n = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ASSERT_TRUE(static_cast<bool>(oracle >> name >> n >> x0 >> x1 >> y0 >> y1));
  ASSERT_EQ(name, "xray.dat");
  std::vector<double> xs, ys;
  std::istringstream in(read_file("out.xys"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    double x = 0, y = 0;
    if (l.empty() || l[0] == '!' || !(w >> x >> y)) continue;
    xs.push_back(x);
    ys.push_back(y);
  }
  ASSERT_EQ(static_cast<double>(xs.size()), n);
  EXPECT_NEAR(xs.front(), x0, 1e-3);
  EXPECT_NEAR(xs.back(), x1, 1e-3);
  EXPECT_NEAR(*std::min_element(ys.begin(), ys.end()), y0, 1e-3);
  EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()), y1, 1e-3);
}

}  // namespace
