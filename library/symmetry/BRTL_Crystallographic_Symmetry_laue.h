// Laue classes, point groups, rotation classification and the model operator
// tables of "P m -3 m" and "P 6/m m m".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Laue-class names, numbers 1-16 (index number-1), 5 characters, blank padded.
extern const std::array<brtl::FString<5>, 16> Laue_Class_Names;
// Point-group names, numbers 1-41 (index number-1).
extern const std::array<brtl::FString<5>, 41> Point_Group_Names;

// One row of a model operator table.
struct Model_Operator {
  std::string_view Text;     // operator text ("( x, y, z)", 10 or 14 characters)
  std::string_view Element;  // element name, 14 characters
  std::string_view Kovalev;  // Kovalev symbol, 3 characters
  std::string_view Moment;   // operator on a magnetic moment, 19 characters
};

// "P m -3 m" (48 rows) and "P 6/m m m" (24 rows); row k is operator k+1.
extern const std::array<Model_Operator, 48> Model_Cubic;
extern const std::array<Model_Operator, 24> Model_Hexa;
// Proper model rotations 1-36 (index k-1): 1-24 cubic, 25-36 hexagonal
// operators 1-12.
extern const std::array<Mat3i, 36> Model_Rotations;

// Laue-class symbol of number 1-16 into `text` (cut or padded to its size);
// other numbers leave the text alone and set the error.
void get_laue_str(int num, std::string& text);
// Point-group symbol of number 1-41.
void get_pointgroup_str(int num, std::string& text);

template <std::size_t N>
void get_laue_str(int num, brtl::FString<N>& text) {
  std::string t = text.str();
  get_laue_str(num, t);
  text = t;
}
template <std::size_t N>
void get_pointgroup_str(int num, brtl::FString<N>& text) {
  std::string t = text.str();
  get_pointgroup_str(num, t);
  text = t;
}

// Order of a rotation with the sign of its determinant (1, 2, 3, 4, 6;
// -1, -2, -3, -4, -6), 0 when the matrix is none of these.
int axes_rotation(const Mat3i& r);

// Index of r among the model rotations i1..i2: +k for rotation k, -k for
// minus rotation k, 0 (error set) when nothing matches.
void searchop(const Mat3i& r, int i1, int i2, int& isl);

// Laue class and point group of the reduced operator set of a space group.
void get_laue_pg(const SPACE_GROUP_TYPE& sg, std::string& laue, std::string& point_group);
template <std::size_t N, std::size_t M>
void get_laue_pg(const SPACE_GROUP_TYPE& sg, brtl::FString<N>& laue, brtl::FString<M>& point_group) {
  std::string l(N, ' '), p(M, ' ');
  get_laue_pg(sg, l, p);
  laue = l;
  point_group = p;
}

}  // namespace BRTL_Crystallographic_Symmetry
