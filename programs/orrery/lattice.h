// Reciprocal-lattice points, spots and intensities: the lattice points of a
// plane and of the whole lattice, the spots of electron-diffraction planes
// and of diffractometer angles, the index ranges and the cell axes.
#pragma once

#include <optional>

#include "state.h"

namespace orrery {

// Nearest integer, halves away from zero.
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

// The lattice points of the plane spanned by u1, u2 down to d_min; on
// failure an error box and input_error.
void Generate_Plane_Reflections(const Vec3f& u1, const Vec3f& u2, float d_min);
// The lattice points of the whole lattice and, from the observed
// reflections, the spots.
void Generate_Lattice_3D(const std::optional<Mat3f>& rotation = std::nullopt);
void Find_Index_Ranges();
void Set_Reciprocal_Axes();
void Update_Reference_Basis();

// Spots of the active electron-diffraction planes.
void Generate_ED_Spots(std::array<ED_PLANE, 40>& planes, int plane_count, float d_min,
                       const std::optional<Mat3f>& rotation = std::nullopt);
// Spots of the measured angles.
void Angles_To_Spots(const std::optional<Mat3f>& rotation = std::nullopt);

// The calculated intensities of the observed reflections (or a generated
// list) after the reflection file; `last_line_numbers` is the count of
// numbers on the file's last line (-1: no file).
void Calculate_Intensities(int lines_read, int last_line_numbers);

}  // namespace orrery
