// The range line of a free-format file, read back by the library's reader
// with the counts after it: the count written, every point within a tenth
// of a step of the writer's.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "BRTL_Diffraction_Patterns_files.h"
#include "BRTL_Diffraction_Patterns_range.h"
#include "pattern_test_util.h"

using namespace BRTL_Diffraction_Patterns;

namespace {

TEST(FreeRangeLine, FilesOfFineStepsReadBackOnTheirGrid) {
  struct Case {
    float first, step;
    int n;
    int decimals;  // the fewest that hold the grid
  };
  // 0.05 keeps f14.6; the others are the steps of high-resolution scans
  // that six decimals cut (0.003342 for 0.0033423: refused or shifted).
  const Case cases[] = {{10.0f, 0.05f, 2920, 6},
                        {5.0f, 0.0033423f, 9000, 7},
                        {5.0f, 0.0083556f, 12000, 7},
                        {10.0f, 47.996f / 11989.0f, 11990, 8},
                        {10.0f, 27.998f / 13989.0f, 13990, 8},
                        {10.0f, 33.33f / 11100.0f, 11101, 7},
                        {10.0f, 44.995f / 8989.0f, 8990, 7},
                        {1000.0f, 5.0f, 4001, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const Free_Range_Line r = Format_Free_Range_Line(c.first, c.step, c.n);
    ASSERT_FALSE(r.text.empty()) << r.why;
    EXPECT_EQ(r.decimals, c.decimals) << r.text;
    std::ostringstream file;
    file << r.text << "  a title\n";
    for (int k = 0; k < c.n; ++k) file << (k % 97) << (k % 10 == 9 ? "\n" : " ");
    pattern_test::write_file("p.dat", file.str() + "\n");
    DIFFRACTION_PATTERN_TYPE p;
    Read_Pattern_File("p.dat", p, "FreeFormat");
    ASSERT_FALSE(err_diffpatt) << err_diffpatt_mess.str();
    ASSERT_EQ(p.Npts, c.n) << r.text;
    for (int k = 0; k < c.n; ++k)
      ASSERT_NEAR(p.X[static_cast<std::size_t>(k)], c.first + static_cast<float>(k) * c.step, 0.1 * c.step)
          << k << " " << r.text;
    EXPECT_EQ(p.Y.back(), static_cast<float>((c.n - 1) % 97));
    // The abscissa the line declares for each point, where a writer
    // interpolates its count, is where the reader puts it (within two units
    // of single precision).
    for (int k = 0; k < c.n; ++k) {
      const float at = r.x(k), unit = std::nextafter(std::fabs(at), INFINITY) - std::fabs(at);
      ASSERT_NEAR(p.X[static_cast<std::size_t>(k)], at, 2.0f * unit) << k << " " << r.text;
    }
    // The last x written is where the reader puts the last point.
    EXPECT_NEAR(p.X.back(), r.last, 0.01 * c.step);
  }
  // Six decimals: the layout of 1x,f14.6.
  EXPECT_EQ(Format_Free_Range_Line(10.0f, 0.05f, 2920).text, "      10.000000       0.050000     155.950000");
}

TEST(FreeRangeLine, AStepBelowSinglePrecisionHasNoLine) {
  // At 150 single precision holds 1.5e-5: points a step of 1e-5 apart fall
  // on one value.
  const Free_Range_Line r = Format_Free_Range_Line(150.0f, 1.0e-5f, 2000);
  EXPECT_TRUE(r.text.empty());
  EXPECT_EQ(r.why, "the step 1e-05 is below what single precision holds at 150 (points 2 and 3 fall on one value)");
  EXPECT_FALSE(Format_Free_Range_Line(10.0f, 0.0f, 20).why.empty());
  EXPECT_FALSE(Format_Free_Range_Line(10.0f, 0.1f, 0).why.empty());
}

}  // namespace
