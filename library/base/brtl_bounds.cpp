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
