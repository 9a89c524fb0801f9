// Clean runs of real data (label correct-runs): the README's first example,
// `vireo-2006 xray.dat`, run offscreen in the kit's test mode with the
// free-format answer of the format dialog, and its pattern exported as an
// XYS file (40209), ends with status 0 and no refusal in the transcript,
// the screen or the files; the exported points are those of the data file
// (patterns.oracle: 6001 points from 10 to 160 degrees, counts 67 to
// 15702).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  // The data file as read: the start, step and end, then the counts.
  std::vector<double> counts;
  double start = 0, step = 0, end = 0;
  {
    std::istringstream in(read_file("xray.dat"));
    std::string head;
    std::getline(in, head);
    std::istringstream(head) >> start >> step >> end;
    for (double c; in >> c;) counts.push_back(c);
  }
  ASSERT_EQ(static_cast<double>(counts.size()), n);
  // Every exported point as written: 2theta = start + k step, the count,
  // its square root as the sigma (the pattern holds it in single
  // precision: the float nearest the root, 11.6189 for the 11.61895004 of
  // 135).
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(read_file("out.xys"));
  for (std::string l; std::getline(in, l);) {
    std::istringstream w(l);
    std::vector<std::string> row(3);
    if (l.empty() || l[0] == '!' || l.rfind("TITLE", 0) == 0 || !(w >> row[0] >> row[1] >> row[2])) continue;
    rows.push_back(row);
  }
  ASSERT_EQ(rows.size(), counts.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(brtl_test::written_as(rows[k][0], start + static_cast<double>(k) * step));
    EXPECT_TRUE(brtl_test::written_as(rows[k][1], counts[k]));
    EXPECT_TRUE(brtl_test::written_as(rows[k][2], static_cast<float>(std::sqrt(counts[k]))));
  }
  EXPECT_TRUE(brtl_test::written_as(rows.front()[0], x0));
  EXPECT_TRUE(brtl_test::written_as(rows.back()[0], x1));
  EXPECT_EQ(*std::min_element(counts.begin(), counts.end()), y0);
  EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), y1);
}

}  // namespace
