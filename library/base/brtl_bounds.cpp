#include "brtl_bounds.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "brtl_format.h"
#include "brtl_text.h"

namespace brtl {

bool count_within(double estimate, double limit) { return bounds::within(estimate, 0.0, limit); }

double lattice_points_within(double inv_d, double cell_volume) {
  if (!std::isfinite(inv_d) || !std::isfinite(cell_volume) || inv_d < 0.0 || cell_volume < 0.0)
    return std::numeric_limits<double>::quiet_NaN();
  return 4.0 * 3.14159265358979323846 / 3.0 * inv_d * inv_d * inv_d * cell_volume;
}

std::string too_many_reflections(double estimate, std::string_view cause, double limit) {
  const std::string about =
      std::isfinite(estimate) ? "about " + std::string(trim(fmt::format_line("(ES10.2)", {estimate}))) : std::string("no bound");
  return "Too many reflections: " + about + " for " + std::string(cause) + " (at most " +
         fmt::format_line("(I0)", {static_cast<long long>(limit)}) + ")";
}

std::string short_number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

std::string cell_cause(const std::array<float, 3>& lengths, const std::array<float, 3>& angles) {
  std::string t = "the cell";
  for (float v : lengths) t += " " + short_number(v);
  for (float v : angles) t += " " + short_number(v);
  return t;
}

}  // namespace brtl

namespace brtl::bounds {

double angle_determinant(double alpha, double beta, double gamma) {
  const double r = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(alpha * r), cb = std::cos(beta * r), cg = std::cos(gamma * r);
  return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
}

bool angles_close_cell(double alpha, double beta, double gamma) {
  if (!angle_ok(alpha) || !angle_ok(beta) || !angle_ok(gamma)) return false;
  return angle_determinant(alpha, beta, gamma) > 1.0e-10;
}

std::string cell_fault(const std::array<double, 3>& edges, const std::array<double, 3>& angles, double max_edge) {
  for (double a : edges)
    if (!cell_edge_ok(a, max_edge))
      return "cell edge " + short_number(a) + " is not a length between " + short_number(min_cell_edge) + " and " +
             short_number(max_edge) + " A";
  for (double g : angles)
    if (!angle_ok(g)) return "cell angle " + short_number(g) + " is not between 0 and 180 degrees";
  if (!angles_close_cell(angles[0], angles[1], angles[2]))
    return "cell angles " + short_number(angles[0]) + " " + short_number(angles[1]) + " " + short_number(angles[2]) +
           " do not close a cell";
  return {};
}

std::string wavelength_fault(double lambda) {
  if (wavelength_ok(lambda)) return {};
  return "wavelength " + short_number(lambda) + " is not 0 or between " + short_number(min_wavelength) + " and " +
         short_number(max_wavelength) + " A";
}

}  // namespace brtl::bounds
