// Print and test utilities of the eigen-solvers: vectors and matrices under
// a title on the standard output, uniform pseudo-random matrices, the
// identity, and a date-time stamp.
#pragma once

#include <string>
#include <string_view>

#include "BRTL_EISPACK_frame.h"

namespace BRTL_EISPACK {

// Titles are printed without their trailing blanks.
void PRINT_INT_VECTOR(int n, const int* a, std::string_view title);
void PRINT_REAL_VECTOR(int n, const double* x, std::string_view title);
void PRINT_VECTOR_PAIR(int n, const double* x, const double* y, std::string_view title);
// The m x n matrix a (leading dimension m) in blocks of five columns.
void PRINT_MATRIX(int m, int n, const double* a, std::string_view title);
void PRINT_SUBMATRIX(int m, int n, const double* a, int row1, int col1, int row2, int col2,
                     std::string_view title);

// Fills the m x n matrix r column by column with uniform numbers in (0, 1)
// (Park-Miller generator); seed is updated.
void RANDOM_MATRIX(int m, int n, int& seed, double* r);
// The n x n identity.
void SET_IDENTITY(int n, double* a);

// One line with the local date and time, e.g. "19 December 2026   3:07:09.004 PM".
void TIMESTAMP();
// The line TIMESTAMP writes for a given clock reading.
std::string timestamp_line(int year, int month, int day, int hour, int minute, int second, int msec);

}  // namespace BRTL_EISPACK
