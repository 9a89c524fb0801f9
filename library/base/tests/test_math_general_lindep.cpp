/*
 * Checks whether a vector is reported as linearly dependent on the vectors held in a matrix, for
 * float, int and complex data. The length of a decides how b is read: equal to mb, the rows are
 * the vectors; equal to nb, the columns are. The answer comes back through info, and bad
 * dimensions through the shared error pair.
 */
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "BRTL_Math_General_lindep.h"

using namespace BRTL_Math_General;
using brtl::Matrix;
using cf = std::complex<float>;

namespace {

// Runs the float case with the whole of a and returns info. It does not clear the error flag
// beforehand, so the check relies on the flag being down once the call returns.
bool dep_r(const std::vector<float>& a, const Matrix<float>& b, int nb, int mb) {
  bool info = false;
  Linear_Dependent(a, static_cast<int>(a.size()), b, nb, mb, info);
  EXPECT_FALSE(err_mathgen) << err_mathgen_mess;
  return info;
}

}  // namespace

TEST(LinearDependence, RealRowAndColumnCases) {
  const Matrix<float> rows{{1, 0, 0}, {0, 1, 0}};
  EXPECT_FALSE(dep_r({0, 0, 1}, rows, 2, 3));
  EXPECT_TRUE(dep_r({1, 1, 0}, rows, 2, 3));
  const Matrix<float> col{{1}, {2}, {3}};
  EXPECT_TRUE(dep_r({2, 4, 6}, col, 3, 1));
  EXPECT_FALSE(dep_r({1, 0, 0}, col, 3, 1));
  // Rows dependent among themselves: dependent whatever a is.
  EXPECT_TRUE(dep_r({0, 0, 1}, Matrix<float>{{1, 0, 0}, {2, 0, 0}}, 2, 3));
  // Square b: always dependent, no decomposition.
  EXPECT_TRUE(dep_r({1, 0}, Matrix<float>{{0, 0}, {0, 0}}, 2, 2));
}

TEST(LinearDependence, NoVectorsInBUsesTheAbsoluteTolerance) {
  const Matrix<float> none(0, 3);
  EXPECT_FALSE(dep_r({2e-6f, 0, 0}, none, 0, 3));
  EXPECT_TRUE(dep_r({1e-7f, 0, 0}, none, 0, 3));
  const Matrix<cf> nonec(0, 2);
  bool info = false;
  // The large vector has its size in the imaginary part, so a tolerance test on real parts alone
  // would call it zero.
  const std::vector<cf> small{cf(1e-7f, 0), cf(0, 0)}, big{cf(0, 3e-6f), cf(0, 0)};
  Linear_Dependent(small, 2, nonec, 0, 2, info);
  EXPECT_TRUE(info);
  Linear_Dependent(big, 2, nonec, 0, 2, info);
  EXPECT_FALSE(info);
}

TEST(LinearDependence, IntegerAndComplexMembers) {
  bool info = false;
  const Matrix<int> bi{{2, 4}};
  // The factor here is 0.5, so dependence must not be limited to whole multiples. For (1, 3) the
  // determinant 2*3 - 4*1 = 2 is not zero.
  Linear_Dependent(std::vector<int>{1, 2}, 2, bi, 1, 2, info);
  EXPECT_TRUE(info);
  Linear_Dependent(std::vector<int>{1, 3}, 2, bi, 1, 2, info);
  EXPECT_FALSE(info);

  const Matrix<cf> bc{{cf(1, 0), cf(0, 1)}};
  Linear_Dependent(std::vector<cf>{cf(0, 1), cf(-1, 0)}, 2, bc, 1, 2, info);  // i * (1, i)
  EXPECT_TRUE(info);
  // This is the conjugate of the row (1, i). It is independent of it, but code that conjugated b
  // by mistake would report dependence.
  Linear_Dependent(std::vector<cf>{cf(1, 0), cf(0, -1)}, 2, bc, 1, 2, info);
  EXPECT_FALSE(info);
  // Column case: the column (1, i, 0) and a = (i, -1, 0) = i * column.
  const Matrix<cf> cc{{cf(1, 0)}, {cf(0, 1)}, {cf(0, 0)}};
  Linear_Dependent(std::vector<cf>{cf(0, 1), cf(-1, 0), cf(0, 0)}, 3, cc, 3, 1, info);
  EXPECT_TRUE(info);
  Linear_Dependent(std::vector<cf>{cf(0, 1), cf(1, 0), cf(0, 0)}, 3, cc, 3, 1, info);
  EXPECT_FALSE(info);
  EXPECT_FALSE(err_mathgen);
}

TEST(LinearDependence, OnlyTheLeadingBlockAndNaElementsCount) {
  // b is 3 x 4 but only its leading 2 x 3 block is used; a has a tail.
  const Matrix<float> b{{1, 0, 0, 9}, {0, 1, 0, 9}, {1, 1, 1, 9}};
  bool info = true;
  // With the third row let in, (1,1,1) - (1,0,0) - (0,1,0) = (0,0,1) would make a dependent and
  // turn info true.
  Linear_Dependent(std::vector<float>{0, 0, 1, 5}, 3, b, 2, 3, info);
  EXPECT_FALSE(info);
}

TEST(LinearDependence, Errors) {
  bool info = false;
  const Matrix<float> b(3, 4);
  // A length of 2 matches neither the 3 rows nor the 4 columns, so b can be read in neither way;
  // info is set to true along with the error.
  Linear_DependentR(std::vector<float>{1, 2}, 2, b, 3, 4, info);
  EXPECT_TRUE(info);
  EXPECT_TRUE(err_mathgen);
  EXPECT_EQ(err_mathgen_mess, " Linear_DependentR: input dimension of vector incompatible with matrix");
  info = false;
  // Here the sizes asked for exceed the storage: 3 rows are claimed and the matrix has 2. The
  // complex call below claims 3 elements of a 2-element vector.
  Linear_DependentI(std::vector<int>{1, 2, 3}, 3, Matrix<int>(2, 3), 3, 3, info);
  EXPECT_TRUE(info);
  EXPECT_EQ(err_mathgen_mess, " Linear_DependentI: Error in dimension of input matrix or vector");
  Linear_DependentC(std::vector<cf>(2), 3, Matrix<cf>(3, 3), 2, 3, info);
  EXPECT_EQ(err_mathgen_mess, " Linear_DependentC: Error in dimension of input matrix or vector");
  Linear_DependentC(std::vector<cf>(2), 2, Matrix<cf>(3, 4), 3, 4, info);
  EXPECT_EQ(err_mathgen_mess, " Linear_DependentC: input dimension of vector incompatible with matrix");
}
