// The numbered list of transformation matrices.
#include "brtl_format.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// One row of the table. The nine numbers give the new axes in terms of the old ones, one new axis
// to a row: in #4 the first row, 0 1 0, makes the new a the old b.
struct BuiltinMatrix {
  const char* text;
  const char* lattice;  // ".." when the lattice is kept
  float m[9];           // row by row
};

// 2/3 and 1/3 as the nearest single-precision values.
constexpr float t2 = 2.0f / 3.0f;
// Kept to full float precision so that #8 and #9 undo each other: the first row of #8 times the
// first column of #9 is t2 + t1 = 1.
constexpr float t1 = 1.0f / 3.0f;

// The number in each label is typed by hand and has to agree with the row's place, since the place
// is what picks the matrix. Several rows come as a pair, a change and its inverse, such as #16 and
// #17; change both together.
const BuiltinMatrix builtin[BUILTIN_MATRIX_COUNT] = {
    {" #1: a b c  ==>  a  b  c", "..", {1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {" #2: a b c  ==> -a -b -c", "..", {-1, 0, 0, 0, -1, 0, 0, 0, -1}},
    {" #3: a b c  ==>  a -c  b", "..", {1, 0, 0, 0, 0, -1, 0, 1, 0}},
    {" #4: a b c  ==>  b  a -c", "..", {0, 1, 0, 1, 0, 0, 0, 0, -1}},
    {" #5: a b c  ==> -c  b  a", "..", {0, 0, -1, 0, 1, 0, 1, 0, 0}},
    {" #6: a b c  ==>  b  c  a", "..", {0, 1, 0, 0, 0, 1, 1, 0, 0}},
    {" #7: a b c  ==>  c  a  b", "..", {0, 0, 1, 1, 0, 0, 0, 1, 0}},
    {" #8: P      ==>  R", "R ", {1, -1, 0, 0, 1, -1, 1, 1, 1}},
    {" #9: R      ==>  P", "P ", {t2, t1, t1, -t1, t1, t1, -t1, -t2, t1}},
    {"#10: R_reverse  ==>  R_obverse", "R ", {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
    {"#11: R_obverse  ==>  R_reverse", "R ", {-1, 0, 0, 0, -1, 0, 0, 0, 1}},
    {"#12: P      ==>  A", "A ", {-1, 0, 0, 0, -1, 1, 0, 1, 1}},
    {"#13: A      ==>  P", "P ", {-1, 0, 0, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f}},
    {"#14: P      ==>  B", "B ", {-1, 0, 1, 0, -1, 0, 1, 0, 1}},
    {"#15: B      ==>  P", "P ", {-0.5f, 0, 0.5f, 0, -1, 0, 0.5f, 0, 0.5f}},
    {"#16: P      ==>  C", "C ", {1, 1, 0, 1, -1, 0, 0, 0, -1}},
    {"#17: C      ==>  P", "P ", {0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0, 0, -1}},
    {"#18: P      ==>  F    (ex : rhomb. ==> cubic F)", "F ", {-1, 1, 1, 1, -1, 1, 1, 1, -1}},
    {"#19: F      ==>  P    (ex : cubic F ==> rhomb.)", "P ", {0, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0}},
    {"#20: P      ==>  I    (ex : rhomb.  ==> cubic I)", "I ", {0, 1, 1, 1, 0, 1, 1, 1, 0}},
    {"#21: I      ==>  P    (ex : cubic I ==> rhomb.)", "P ",
     {-0.5f, 0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f}},
    {"#22: a b c  ==> -a-b    a  c  (hexa. setting)", "..", {-1, -1, 0, 1, 0, 0, 0, 0, 1}},
    {"#23: a b c  ==>    b -a-b  c  (hexa. setting)", "..", {0, 1, 0, -1, -1, 0, 0, 0, 1}},
    {"#24: a b c  ==>   -a  a+b -c  (hexa. setting)", "..", {-1, 0, 0, 1, 1, 0, 0, 0, -1}},
    {"#25: a b c  ==>   -b   -a -c  (hexa. setting)", "..", {0, -1, 0, -1, 0, 0, 0, 0, -1}},
    {"#26: a b c  ==>  a+b   -b -c  (hexa. setting)", "..", {1, 1, 0, 0, -1, 0, 0, 0, -1}},
    {"#27: a b c  ==> -a-c    b   a   (mono. setting)", "..", {-1, 0, -1, 0, 1, 0, 1, 0, 0}},
    {"#28: a b c  ==>    c    b  -a-c (mono. setting)", "..", {0, 0, 1, 0, 1, 0, -1, 0, -1}},
    {"#29: a b c  ==>   -a   -b   a+c (mono. setting)", "..", {-1, 0, 0, 0, -1, 0, 1, 0, 1}},
    {"#30: a b c  ==>   -c   -b  -a   (mono. setting)", "..", {0, 0, -1, 0, -1, 0, -1, 0, 0}},
    {"#31: a b c  ==>  a+c   -b  -c   (mono. setting)", "..", {1, 0, 1, 0, -1, 0, 0, 0, -1}},
    {"#32: a b c  ==>    c   -b   a   (mono. setting)", "..", {0, 0, 1, 0, -1, 0, 1, 0, 0}},
    {"#33: a b c  ==>    a   -b  -a-c (mono. setting)", "..", {1, 0, 0, 0, -1, 0, -1, 0, -1}},
    {"#34: a b c  ==> -a-c   -b   c   (mono. setting)", "..", {-1, 0, -1, 0, -1, 0, 0, 0, 1}},
    {"#35: F      ==>  R    (ex : cubic F ==> hexa R)", "R ", {-0.5f, 0.5f, 0, 0, -0.5f, 0.5f, 1, 1, 1}},
    {"#36: R      ==>  F    (ex : hexa  R ==> cubic F)", "F ",
     {-1.33333f, -0.66667f, 0.33333f, 0.66667f, -0.66667f, 0.33333f, 0.66667f, 1.33333f, 0.33333f}},
};

Mat3f identity() { return Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

}  // namespace

// Fills the shared TRANSF_MATRIX arrays, built-in matrices first and user matrices after them.
// Calling it again sets the user matrices back to identity, so it has to run before one of them is
// read in.
void DEF_TRANSFORMATION_MATRIX() {
  for (int n = 1; n <= BUILTIN_MATRIX_COUNT; ++n) {
    // The shared arrays are filled from 1 and slot 0 is left alone, while the table counts from 0:
    // matrix #8 comes from builtin[7].
    const BuiltinMatrix& b = builtin[n - 1];
    auto idx = static_cast<std::size_t>(n);
    TRANSF_MATRIX_text[idx] = b.text;
    TRANSF_MATRIX_lattice[idx] = b.lattice;
    // The nine numbers are flat: row 1, column 2 is m[5], which in #3 is -1, the -c of its second
    // axis.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        TRANSF_MATRIX[idx][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = b.m[3 * i + j];
  }
  // The user entries keep the lattice: their lattice code stays blank.
  for (int N = 1; N <= MAX_USER_MATRICES; ++N) {
    // With 36 built-in matrices the first user matrix is labelled "#37: user matrix #1". The i1
    // field holds a single digit, so MAX_USER_MATRICES has to stay below 10.
    TRANSF_MATRIX_text[static_cast<std::size_t>(BUILTIN_MATRIX_COUNT + N)] =
        brtl::fmt::format_line("('#',i2.2,': user matrix #',i1)", {BUILTIN_MATRIX_COUNT + N, N});
    USER_MATRIX_name[static_cast<std::size_t>(N)] = brtl::fmt::format_line("('#u',i2,': user matrix #',i1)", {N, N});
    // Identity leaves a cell as it is, so a user matrix that has not been defined changes nothing
    // when applied.
    USER_MATRIX(N) = identity();
  }
}

}  // namespace tessor
