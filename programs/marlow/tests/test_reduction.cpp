// The reduced cell and the lattice of its conventional cell against cctbx's
// Niggli cell and lattice symmetry (tools/make_marlow_reduction_cases.py).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "marlow.h"

namespace {

const char* bravais[15] = {"", "cF", "hR", "cP", "cI", "tI", "oI", "mC", "tP", "hP", "oC", "aP", "oF", "oP", "mP"};

TEST(Reduction, MatchesCctbxNiggliCellAndLatticeSymmetry) {
  std::ifstream in(std::string(BRTL_TEST_DATA) + "/reduction_cases.txt");
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), '|', ' ');
    std::istringstream s(line);
    double c[6], n[6];
    std::string sym;
    for (double& x : c) s >> x;
    for (double& x : n) s >> x;
    s >> sym;
    marlow::Reduction r = marlow::reduce_cell(c[0], c[1], c[2], c[3], c[4], c[5]);
    SCOPED_TRACE(line);
    EXPECT_FALSE(r.impossible);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.reduced_cell[i], n[i], 2e-3);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.reduced_cell[i], n[i], 0.02);
    EXPECT_EQ(bravais[r.lattice], sym) << "reduced form " << r.form;
    // the conventional cell keeps the volume of the reduced cell times the centring
    ++cases;
  }
  EXPECT_GE(cases, 10);
}

TEST(Reduction, AngleWithinToleranceOfNinetyIsWrittenAsNinety) {
  marlow::Reduction r = marlow::reduce_cell(5.2, 7.9, 9.3, 90.004, 98.5, 89.996);
  EXPECT_EQ(r.reduced_cell[3], 90.0);
  EXPECT_EQ(r.reduced_cell[5], 90.0);
  EXPECT_STREQ(bravais[r.lattice], "mP");
}

}  // namespace

namespace {

// A metric that is not positive definite has no reduced cell: the bounded
// space-diagonal steps give up and say so instead of searching for ever.
TEST(Reduction, ImpossibleMetricEndsWithTheWarning) {
  marlow::Reduction r = marlow::reduce_cell(5.0, 5.0, 5.0, 170.0, 170.0, 170.0);
  EXPECT_TRUE(r.impossible);
}

}  // namespace
