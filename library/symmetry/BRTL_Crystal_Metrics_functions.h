// Stand-alone metric functions on lengths, angles and 3x3 matrices, and
// Cartesian components of direct and reciprocal vectors.  None of them
// touches the module error pair.
#pragma once

#include <array>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"

namespace BRTL_Crystal_Metrics {

// What the metrics of a cell take of its angles (alpha, beta, gamma in
// degrees), formed in double precision without the cancellation of cosines
// near 1 that loses a thin cell (angles below a degree) in rounding: with s
// the half sum of the angles,
//   radicand = 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma
//            = 4 sin s sin(s - alpha) sin(s - beta) sin(s - gamma)
// (the square of the volume of the cell of unit edges; not positive for
// angles that close no cell), and
//   cos_products[0] = cos beta cos gamma - cos alpha
//                   = sin(s - beta) sin(s - gamma) - sin s sin(s - alpha)
// (sin beta sin gamma cos alpha*), and so on round the angles.
struct CellAngleTerms {
  double radicand = 0.0;
  std::array<double, 3> cos_products{};
};
CellAngleTerms cell_angle_terms(const Vec3f& ang);

// a b c sqrt(1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta
// cos gamma), no absolute value under the root (not a number for angles that
// describe no cell).
float volume_from_cell(const Vec3f& a, const Vec3f& ang);
// The volume of the cell as given (its lengths and angles as the decimals
// they were read from, brtl::as_given), worked out in double precision: in
// single precision the last places of the lengths moved a volume of seven
// digits by one unit (179.3393 for the 179.33935 of an edge of 5.6393).
// With `absolute_factor` the angle factor under the root is taken whole
// (as the cell record does), otherwise angles of no cell give NaN.
double cell_volume_given(const Vec3f& a, const Vec3f& ang, bool absolute_factor);

// Reciprocal lengths and angles, direct and reciprocal volume, as
// set_crystal_cell computes them.
void recip(const Vec3f& a, const Vec3f& ang, Vec3f& ar, Vec3f& angr, float& vol, float& volr);

// Direct metric tensor.
Mat3f metrics(const Vec3f& a, const Vec3f& ang);

// Standard deviation of the volume from the record's Cell_Std and Ang_Std.
float cell_volume_sigma(const CRYSTAL_CELL_TYPE& cell);

// Volume and its standard deviation from lengths, angles and their
// standard deviations (angles in degrees).
void volume_sigma_from_cell(const Vec3f& a, const Vec3f& ang, const Vec3f& sa, const Vec3f& sang, float& vol,
                            float& svol);

// Cartesian components of v.  Codes (whole text, trailing blanks ignored):
// "d"/"D" fractional along a, b, c; "r"/"R" along a*, b*, c*; "bl"/"BL" along
// a*, b*, c* in the Busing-Levy frame; "bld"/"BLD" fractional in the
// Busing-Levy frame.  Any other code gives the zero vector.
Vec3f cart_vector(std::string_view code, const Vec3f& v, const CRYSTAL_CELL_TYPE& cell);
// The same divided by its length when that is above zero.
Vec3f cart_u_vector(std::string_view code, const Vec3f& v, const CRYSTAL_CELL_TYPE& cell);

// Rotation by `ang` degrees about `axis` (crystal components when a cell is
// given, Cartesian otherwise); a zero axis means z.
Mat3f rot_matrix(const Vec3f& axis, float ang, const CRYSTAL_CELL_TYPE* cell = nullptr);

// transpose(A) . (transpose(B) . B) . A
Mat3f transformed_metrics(const Mat3f& a, const Mat3f& b);
// B . inverse(A); the identity when A is singular.
Mat3f deform_matrix(const Mat3f& a, const Mat3f& b);

// (a, b, c, alpha, beta, gamma) of a metric tensor; the volume
// sqrt(|det G|) when `vol` is given.
void cell_from_metrics(const Mat3f& g, std::array<float, 6>& cellp, float* vol = nullptr);

}  // namespace BRTL_Crystal_Metrics
