// The free-format patterns against an independent reader's values
// (tests/data/xylib_free_format.txt, see tools/make_pattern_xylib_fixtures.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;

// A "file" line loads the named pattern into p; the point lines after it are checked against that
// pattern until the next "file" line.
TEST(IndependentReader, FreeFormatFilesGiveTheSamePoints) {
  std::ifstream in(pattern_test::data_file("xylib_free_format.txt"));
  ASSERT_TRUE(in.good());
  DIFFRACTION_PATTERN_TYPE p;
  int files = 0, points = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream w(line);
    if (line.rfind("file ", 0) == 0) {
      std::string tag, name;
      int n = 0;
      w >> tag >> name >> n;
      Read_Pattern_File(pattern_test::data_file(name), p);
      ASSERT_FALSE(err_diffpatt) << name << ": " << err_diffpatt_mess.trimmed();
      EXPECT_EQ(p.Npts, n) << name;
      ++files;
      continue;
    }
    int i = 0;
    double x = 0, y = 0;
    w >> i >> x >> y;
    // Indices count from 1. A line that does not parse leaves i at 0 and stops here, before X[i -
    // 1] is reached.
    ASSERT_GE(i, 1);
    ASSERT_LE(i, p.Npts);
    EXPECT_NEAR(p.X[i - 1], x, 1e-4) << i;
    EXPECT_EQ(p.Y[i - 1], static_cast<float>(y)) << i;
    ++points;
  }
  // The totals keep a truncated or empty fixture from passing unnoticed.
  EXPECT_EQ(files, 3);
  EXPECT_GT(points, 1600);
}
