// General mathematics: reduction of fractional coordinates into the cell,
// lengths and scalar products under a metric tensor, traces, triangular
// parts, the direction angle of a point and the median of a list.
//
// Vectors are std::span, matrices brtl::MatrixView / brtl::Matrix
// (BRTL_Math_types.h; element (i, j) is m(i-1, j-1)).  No routine here
// reports an error.
#pragma once

#include <cmath>
#include <complex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "BRTL_Math_General_core.h"
#include "BRTL_Math_types.h"

namespace BRTL_Math_General {

// Each element: y = u + 10 in single precision, minus its integer part
// (truncated).  Results lie in [0, 1) for u >= -10 and in (-1, 0] below.
namespace detail {
inline float reduce_lat(float u) {
  const float y = u + 10.0f;
  return y - std::trunc(y);
}
}  // namespace detail
std::vector<float> modulo_lat(std::span<const float> u);
// Inline: the symmetry routines call it for every operator and position.
inline brtl::Vec3f modulo_lat(const brtl::Vec3f& u) {
  return {detail::reduce_lat(u[0]), detail::reduce_lat(u[1]), detail::reduce_lat(u[2])};
}

// sqrt(x . (G x)) and x . (G y) in single precision, G accumulated column
// by column.  G must be n x n (n = size of x): otherwise, and for x and y of
// different sizes, the result is 1.1754944E-38.
float norm_i(std::span<const int> x, brtl::MatrixView<const float> g);
float norm_r(std::span<const float> x, brtl::MatrixView<const float> g);
float scalar_i(std::span<const int> x, std::span<const int> y, brtl::MatrixView<const float> g);
float scalar_r(std::span<const float> x, std::span<const float> y, brtl::MatrixView<const float> g);
inline float norm(std::span<const int> x, brtl::MatrixView<const float> g) { return norm_i(x, g); }
inline float norm(std::span<const float> x, brtl::MatrixView<const float> g) { return norm_r(x, g); }
inline float scalar(std::span<const int> x, std::span<const int> y, brtl::MatrixView<const float> g) {
  return scalar_i(x, y, g);
}
inline float scalar(std::span<const float> x, std::span<const float> y, brtl::MatrixView<const float> g) {
  return scalar_r(x, y, g);
}

// Sum of a(k, k), k = 1 .. min(rows, cols); 0 for an empty matrix.
int trace_i(brtl::MatrixView<const int> a);
float trace_r(brtl::MatrixView<const float> a);
std::complex<float> trace_c(brtl::MatrixView<const std::complex<float>> a);
inline int trace(brtl::MatrixView<const int> a) { return trace_i(a); }
inline float trace(brtl::MatrixView<const float> a) { return trace_r(a); }
inline std::complex<float> trace(brtl::MatrixView<const std::complex<float>> a) { return trace_c(a); }

// n x n matrix holding the lower (upper) triangle of a's leading
// m x m block, m = min(n, rows, cols); zeros elsewhere.
brtl::Matrix<int> lower_triangular_i(brtl::MatrixView<const int> a, int n);
brtl::Matrix<float> lower_triangular_r(brtl::MatrixView<const float> a, int n);
brtl::Matrix<int> upper_triangular_i(brtl::MatrixView<const int> a, int n);
brtl::Matrix<float> upper_triangular_r(brtl::MatrixView<const float> a, int n);
inline brtl::Matrix<int> lower_triangular(brtl::MatrixView<const int> a, int n) { return lower_triangular_i(a, n); }
inline brtl::Matrix<float> lower_triangular(brtl::MatrixView<const float> a, int n) { return lower_triangular_r(a, n); }
inline brtl::Matrix<int> upper_triangular(brtl::MatrixView<const int> a, int n) { return upper_triangular_i(a, n); }
inline brtl::Matrix<float> upper_triangular(brtl::MatrixView<const float> a, int n) { return upper_triangular_r(a, n); }

// Direction angle of the point (x, y) in (-pi, pi]; 0 when both |x| and |y|
// are below 1.0E-5.  When deg is present (whatever its text) the angle is
// in degrees.
void rtan_dp(double y, double x, double& angle, std::optional<std::string_view> deg = std::nullopt);
void rtan_sp(float y, float x, float& angle, std::optional<std::string_view> deg = std::nullopt);
inline void rtan(double y, double x, double& angle, std::optional<std::string_view> deg = std::nullopt) {
  rtan_dp(y, x, angle, deg);
}
inline void rtan(float y, float x, float& angle, std::optional<std::string_view> deg = std::nullopt) {
  rtan_sp(y, x, angle, deg);
}

// Median of x(1..n) by partial partitioning (x is reordered); 0 for n < 1.
void am_median(std::span<float> x, int n, float& median);

}  // namespace BRTL_Math_General
