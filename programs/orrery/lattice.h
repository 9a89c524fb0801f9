// Reciprocal-lattice points, spots and intensities: the lattice points of a
// plane and of the whole lattice, the spots of electron-diffraction planes
// and of diffractometer angles, the index ranges and the cell axes.
#pragma once

#include <optional>
#include <string>

#include "state.h"

namespace orrery {

// Nearest integer, halves away from zero (saturating, as brtl::nint).
int nint(float x);

// Scalar product and length of reciprocal vectors with the reciprocal
// metric of a cell.
float scalar_r(const Vec3f& a, const Vec3f& b, const CRYSTAL_CELL_TYPE& cell);
float norm_r(const Vec3f& a, const CRYSTAL_CELL_TYPE& cell);

Vec3f mat_vec(const Mat3f& m, const Vec3f& v);
Mat3f mat_mul(const Mat3f& a, const Mat3f& b);

// M takes reciprocal-lattice coordinates to the Cartesian frame with h1
// along x and h2 in the xy plane; sets spot_size.  False (M untouched) when
// a vector has no length or the two are parallel.
bool Plane_Frame_Matrix(const Vec3f& h1, const Vec3f& h2, const CRYSTAL_CELL_TYPE& cell, Mat3f& m);

// The number of points a generator would make, worked out in floating
// point before anything is allocated.  `fits` holds it against the
// program's one bound (brtl::max_reflection_count); `message` names the
// value that makes it too large: D_MIN when the same road at d_min 1
// angstrom stays within the bound, else the cell or the planes.
struct Count_Estimate {
  double count = 0.0;  // nan when d_min or a length is not a positive number
  float d_min = 0.0f;
  bool cause_is_d_min = false;
  std::string cause;
  bool fits() const;
  std::string message() const;
};
Count_Estimate Estimate_Plane_Count(const Vec3f& u1, const Vec3f& u2, float d_min);
Count_Estimate Estimate_Lattice_Count(float d_min);
Count_Estimate Estimate_Intensity_Count(float d_min);
Count_Estimate Estimate_ED_Count(const std::array<ED_PLANE, 40>& planes, int plane_count, float d_min);

// The lattice points of the plane spanned by u1, u2 down to d_min; on
// failure (false) an error box and input_error, the old lists kept.
bool Generate_Plane_Reflections(const Vec3f& u1, const Vec3f& u2, float d_min);
// The lattice points of the whole lattice and, from the observed
// reflections, the spots; false as above.
bool Generate_Lattice_3D(const std::optional<Mat3f>& rotation = std::nullopt);
void Find_Index_Ranges();
void Set_Reciprocal_Axes();
void Update_Reference_Basis();

// Spots of the active electron-diffraction planes; false (an error box,
// input_error, the old spots kept) when they would be too many.
bool Generate_ED_Spots(std::array<ED_PLANE, 40>& planes, int plane_count, float d_min,
                       const std::optional<Mat3f>& rotation = std::nullopt);
// Spots of the measured angles.
void Angles_To_Spots(const std::optional<Mat3f>& rotation = std::nullopt);

// The calculated intensities of the observed reflections (or a generated
// list) after the reflection file; `last_line_numbers` is the count of
// numbers on the file's last line (-1: no file).  A generated list that
// would be too large is refused with an error box and input_error.
void Calculate_Intensities(int lines_read, int last_line_numbers);

}  // namespace orrery
