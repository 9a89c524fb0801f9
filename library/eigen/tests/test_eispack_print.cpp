/*
 * Pins down the text layout of the printing routines, column by column, and checks the random
 * matrix, identity and timestamp helpers. Each printing call runs inside capture, which turns
 * standard output into a list of lines that the tests compare by index. Blank header lines
 * therefore count, and a changed heading shifts every index after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_EISPACK.h"

using namespace BRTL_EISPACK;

namespace {

// Runs f with stdout redirected and splits the text at newlines, keeping empty lines: "a\n\nb\n"
// gives "a", "" and "b". The flush pushes out text still buffered by C stdio before the capture
// ends.
std::vector<std::string> capture(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < out.size()) {
    const std::size_t nl = out.find('\n', pos);
    lines.push_back(out.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

}  // namespace

TEST(EispackPrint, Vectors) {
  const int a[2] = {42, -7};
  // Trailing blanks of a title are trimmed. The five lines are blank, title, blank and two rows.
  auto l = capture([&] { PRINT_INT_VECTOR(2, a, "Ints   "); });
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], " ");
  EXPECT_EQ(l[1], "Ints");
  EXPECT_EQ(l[2], " ");
  EXPECT_EQ(l[3], "         1:            42");
  // Index in 10 columns, a colon, then the value in 14.
  EXPECT_EQ(l[3].size(), 25u);
  l = capture([&] { PRINT_INT_VECTOR(1, a, "   "); });
  // An all-blank title drops the title and the blank after it, leaving one blank line and one row.
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], " ");

  const double x[1] = {0.5};
  l = capture([&] { PRINT_REAL_VECTOR(1, x, "   "); });
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[3], "         1    0.50000000    ");
  EXPECT_EQ(l[3].size(), 28u);

  const double px[2] = {1, 2}, py[2] = {3, -4};
  l = capture([&] { PRINT_VECTOR_PAIR(2, px, py, "P"); });
  ASSERT_EQ(l.size(), 5u);
  // When all values in both vectors are whole, the table is printed as integers.
  EXPECT_EQ(l[3], "       1       1       3");
  EXPECT_EQ(l[4], "       2       2      -4");
  const double py2[2] = {3, -4.5};
  l = capture([&] { PRINT_VECTOR_PAIR(2, px, py2, "P"); });
  // The format is chosen for the whole table: the single -4.5 in row 2 gives row 1 decimals too.
  EXPECT_EQ(l[3], "       1      1.000000      3.000000");
  const double gx[2] = {1000000.0, 2}, gy[2] = {3, 0.5};
  l = capture([&] { PRINT_VECTOR_PAIR(2, gx, gy, "P"); });
  // Once a fraction rules out integers, the magnitude 1000000 moves the table to the general
  // format, with an exponent where needed.
  EXPECT_EQ(l[3], "       1  0.100000E+07   3.00000    ");
  l = capture([&] { PRINT_VECTOR_PAIR(0, gx, gy, "P"); });
  EXPECT_EQ(l.size(), 3u);
}

TEST(EispackPrint, Matrices) {
  const double id[4] = {1, 0, 0, 1};
  auto l = capture([&] { PRINT_MATRIX(2, 2, id, "Identity  "); });
  // Three title lines, three header lines and two rows.
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "Identity");
  EXPECT_EQ(l[2], "");
  EXPECT_EQ(l[3], "  Col          1             2      ");
  EXPECT_EQ(l[4], "  Row");
  EXPECT_EQ(l[5], "");
  EXPECT_EQ(l[6], "    1       1.            0.      ");
  EXPECT_EQ(l[7], "    2       0.            1.      ");
  // Seven columns: two blocks, the second with columns 6 and 7.
  std::vector<double> a(7, 0.25);
  // The added 0.5 keeps the value from being whole, so it takes the exponent form instead of the
  // short form with a bare point, such as "1.".
  a[6] = 1.0e7 + 0.5;
  l = capture([&] { PRINT_MATRIX(1, 7, a.data(), "T"); });
  // Three title lines, then a block of three headers and one row, a blank separator, and a second
  // block of four: 3 + 4 + 1 + 4 = 12.
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[7], "");
  EXPECT_EQ(l[8], "  Col          6             7      ");
  EXPECT_EQ(l[11], "    1   0.250000      0.100000E+08");
  // Empty row range: headers only; empty column range: title only.
  l = capture([&] { PRINT_SUBMATRIX(2, 2, id, 2, 1, 1, 2, "S"); });
  // The bounds come as first row, first column, last row, last column, so 2, 1, 1, 2 asks for rows
  // 2 to 1, which is empty.
  EXPECT_EQ(l.size(), 6u);
  l = capture([&] { PRINT_SUBMATRIX(2, 2, id, 1, 3, 2, 2, "S"); });
  EXPECT_EQ(l.size(), 2u);
}

TEST(EispackPrint, RandomIdentityTimestamp) {
  int seed = 1;
  double r[2];
  RANDOM_MATRIX(1, 2, seed, r);
  // Each draw multiplies the seed by 16807 modulo 2^31 - 1 and divides by that modulus: 16807 /
  // 2147483647 = 7.826e-06, then 16807 * 16807 = 282475249 gives 0.1315. The seed is updated in
  // place, so later calls continue the sequence.
  EXPECT_NEAR(r[0], 7.826369259e-06, 1e-15);
  EXPECT_NEAR(r[1], 0.1315377881, 1e-10);
  EXPECT_EQ(seed, 282475249);
  seed = 1;
  RANDOM_MATRIX(1, 1, seed, r);
  EXPECT_EQ(seed, 16807);
  int zero = 0;
  RANDOM_MATRIX(1, 2, zero, r);
  // Zero is a fixed point of the multiplication, so the seed and the values stay 0.
  EXPECT_EQ(zero, 0);
  EXPECT_EQ(r[0], 0.0);
  int keep = 5;
  RANDOM_MATRIX(0, 3, keep, r);
  // An empty matrix draws nothing and must not advance the seed.
  EXPECT_EQ(keep, 5);
  double m[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  SET_IDENTITY(3, m);
  // In a 3 by 3 array stored by columns the diagonal sits at 0, 4 and 8, a step of n + 1.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], (i % 4 == 0) ? 1.0 : 0.0);

  // "Noon" needs minutes and seconds of zero as well; one second later the suffix is PM. Hour 0
  // stays 0 in the morning, and 15 becomes 3 PM.
  EXPECT_EQ(timestamp_line(2026, 12, 19, 12, 0, 0, 0), "19 December 2026  12:00:00.000 Noon");
  EXPECT_EQ(timestamp_line(2026, 12, 19, 12, 0, 1, 0), "19 December 2026  12:00:01.000 PM");
  EXPECT_EQ(timestamp_line(2026, 1, 5, 0, 30, 0, 0), " 5 January 2026   0:30:00.000 AM");
  EXPECT_EQ(timestamp_line(2026, 5, 1, 15, 7, 9, 4), " 1 May 2026   3:07:09.004 PM");
  auto l = capture([] { TIMESTAMP(); });
  ASSERT_EQ(l.size(), 1u);
  // The text depends on the clock, so only the line count and a minimum length can be checked.
  EXPECT_GE(l[0].size(), 25u);
}
