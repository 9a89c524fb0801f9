// 3-D mathematics: Cartesian, cylindrical and spherical coordinates, mean
// point and sphere centre of point sets, volume of a convex polyhedron.
//
// Cylindrical coordinates are (rho, phi, z), spherical (r, theta, phi) with
// theta from +z and phi from +x towards +y.  The optional mode is a text
// whose first character "D" or "d" selects degrees; anything else, or no
// mode, radians.  Point sets are 3 x N views (brtl::MatrixView): column j
// holds point j, pts(k-1, j-1) its coordinate k; the first N columns are
// used and must exist.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_3D {

using AngleMode = std::optional<std::string_view>;

brtl::Vec3d get_cart_from_cylin_dp(double rho, double phi, double z, AngleMode mode = std::nullopt);
brtl::Vec3f get_cart_from_cylin_sp(float rho, float phi, float z, AngleMode mode = std::nullopt);
inline brtl::Vec3d get_cart_from_cylin(double rho, double phi, double z, AngleMode mode = std::nullopt) {
  return get_cart_from_cylin_dp(rho, phi, z, mode);
}
inline brtl::Vec3f get_cart_from_cylin(float rho, float phi, float z, AngleMode mode = std::nullopt) {
  return get_cart_from_cylin_sp(rho, phi, z, mode);
}

// phi = 0 when both |x| and |y| are within eps_math3d.
void get_cylindr_coord_dp(const brtl::Vec3d& xo, double& rho, double& phi, double& z,
                          AngleMode mode = std::nullopt);
void get_cylindr_coord_sp(const brtl::Vec3f& xo, float& rho, float& phi, float& z,
                          AngleMode mode = std::nullopt);
inline void get_cylindr_coord(const brtl::Vec3d& xo, double& rho, double& phi, double& z,
                              AngleMode mode = std::nullopt) {
  get_cylindr_coord_dp(xo, rho, phi, z, mode);
}
inline void get_cylindr_coord(const brtl::Vec3f& xo, float& rho, float& phi, float& z,
                              AngleMode mode = std::nullopt) {
  get_cylindr_coord_sp(xo, rho, phi, z, mode);
}

brtl::Vec3d get_cart_from_spher_dp(double r, double theta, double phi, AngleMode mode = std::nullopt);
brtl::Vec3f get_cart_from_spher_sp(float r, float theta, float phi, AngleMode mode = std::nullopt);
inline brtl::Vec3d get_cart_from_spher(double r, double theta, double phi, AngleMode mode = std::nullopt) {
  return get_cart_from_spher_dp(r, theta, phi, mode);
}
inline brtl::Vec3f get_cart_from_spher(float r, float theta, float phi, AngleMode mode = std::nullopt) {
  return get_cart_from_spher_sp(r, theta, phi, mode);
}

// r = 0 gives theta = phi = 0; a point on the z axis gives phi = 0.
void get_spheric_coord_dp(const brtl::Vec3d& xo, double& r, double& theta, double& phi,
                          AngleMode mode = std::nullopt);
void get_spheric_coord_sp(const brtl::Vec3f& xo, float& r, float& theta, float& phi,
                          AngleMode mode = std::nullopt);
inline void get_spheric_coord(const brtl::Vec3d& xo, double& r, double& theta, double& phi,
                              AngleMode mode = std::nullopt) {
  get_spheric_coord_dp(xo, r, theta, phi, mode);
}
inline void get_spheric_coord(const brtl::Vec3f& xo, float& r, float& theta, float& phi,
                              AngleMode mode = std::nullopt) {
  get_spheric_coord_sp(xo, r, theta, phi, mode);
}

// Mean of the first n points; with sigmas (3 x N), the mean absolute sigma
// into *sigma_centre (when given; set to zero first).  Clears the error pair;
// n < 1 fails with the centre at zero.
void get_baricentre(int n, brtl::MatrixView<const float> points, brtl::Vec3f& centre,
                    std::optional<brtl::MatrixView<const float>> sigmas = std::nullopt,
                    brtl::Vec3f* sigma_centre = nullptr);

// Centre of the sphere through the points (circumcentre of three points,
// least-squares centre of more) and their mean point.  Clears the error
// pair; failures leave both outputs at zero.
void get_centroid_coord(int n, brtl::MatrixView<const float> points, brtl::Vec3f& centre,
                        brtl::Vec3f& baricentre);

// Volume of the convex polyhedron of the first n vertices containing the
// inner point.  Clears the error pair; n <= 3 fails and gives 0.
float polyhedron_volume(int n, brtl::MatrixView<const float> vertices, const brtl::Vec3f& inner);

}  // namespace BRTL_Math_3D
