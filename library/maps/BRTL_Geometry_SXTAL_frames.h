// Frames, rotation matrices, scattering vectors from angles, the B matrix,
// UB matrices from two reflections, and the cell of a UB matrix.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Math_types.h"
#include "brtl_error.h"

namespace BRTL_Geometry_SXTAL {

using brtl::Mat3f;
using brtl::Vec3f;

// Error pair of the module: set only by the twin-law routines, never
// cleared by the module (the caller resets it with init_err_geom).
inline bool Geometry_Error = false;
inline brtl::Message Geometry_Error_Message;
void init_err_geom();

// The angle in [-180, 180]; 180 and -180 stay.
float Normalize_Angle_180(float angle);
// v / |v|, code 0; a vector of squared length <= 0 stays, code -1.
void Normalize_Vector(Vec3f& v, int& ierr);

// Phi(phi) = [[c, s, 0], [-s, c, 0], [0, 0, 1]] (also Omega(omega)).
void Phi_Matrix(float phi, Mat3f& m);
// Chi(chi) = [[c, 0, s], [0, 1, 0], [-s, 0, c]].
void Chi_Matrix(float chi, Mat3f& m);
// Psi(psi) = [[1, 0, 0], [0, c, -s], [0, s, c]].
void Psi_Matrix(float psi, Mat3f& m);

void Z2_From_Z1(const Vec3f& v, float phi, Vec3f& w);
void Z3_From_Z1(const Vec3f& v, float chi, float phi, Vec3f& w);
void Z1_From_Z3(const Vec3f& v, float chi, float phi, Vec3f& w);
void Z3_From_Z4(const Vec3f& v, float omega, Vec3f& w);
void Z4_From_Z1(const Vec3f& v, float omega, float chi, float phi, Vec3f& w);
void Z1_From_Z4(const Vec3f& v, float omega, float chi, float phi, Vec3f& w);
// (sin g cos n, cos g cos n - 1, sin n) / lambda
void Z4_From_Gamma_Nu(float wave, float gamma, float nu, Vec3f& w);
void Z_From_Gamma_Omega_Nu(float wave, float gamma, float omega, float nu, Vec3f& w);
void Z1_From_Gamma_Omega_Chi_Phi(float wave, float gamma, float omega, float chi, float phi, Vec3f& w);
void Z1_From_Gamma_Omega_Nu_Chi_Phi(float wave, float chi, float phi, float gamma, float omega, float nu, Vec3f& w);
void Z1_From_TwoTheta_Omega_Chi_Phi(float wave, float twotheta, float omega, float chi, float phi, Vec3f& w);

// The Busing-Levy B matrix of the cell.
void B_Matrix_From_Cell(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, Mat3f& m);

// Right-handed orthonormal triad (columns a, b, c): a along the first
// vector, b in the plane of both on the side of the second.  Code -1 (M
// unchanged) for a zero or parallel pair.
void Orthonormal_Frame_From_Two_Vectors(Vec3f& a, Vec3f& b, Mat3f& m, int& ierr);

// UB = U.B with U taking the crystal vectors B.h1, B.h2 onto the phi-axis
// vectors u1, u2 (the first exactly in direction).  Code -1 and UB zero when
// either pair is degenerate.
void UB_From_Two_Vector_Pairs(const Mat3f& b, const Vec3f& h1, const Vec3f& h2, const Vec3f& u1, const Vec3f& u2,
                              Mat3f& ub, int& ierr);

// UB from two reflections found in the equatorial plane at chi = phi = 0;
// omega is that of the second.  `mess` keeps its length (blank-padded).
void UB_From_Two_Reflections(float wave, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, const Vec3f& h1,
                             const Vec3f& h2, float omega, Mat3f& ub, bool& ok, std::string& mess);

// UB from one reflection h of the zone [uvw] (zone.Zone_Axis, mounted
// vertical) diffracting at omega.
void UB_From_Reflection_And_Zone(float wave, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                                 BRTL_Crystal_Metrics::ZONE_BASIS_TYPE& zone, const Vec3f& h, float omega, Mat3f& ub,
                                 bool& ok, std::string& mess);

// The direct and reciprocal cells (a, b, c, alpha, beta, gamma) of a UB
// matrix, and with a unit the printed report.
void Write_UB_Cell_Info(const Mat3f& ub, std::optional<int> unit = std::nullopt,
                        std::array<float, 6>* direct = nullptr, std::array<float, 6>* reciprocal = nullptr);

}  // namespace BRTL_Geometry_SXTAL
