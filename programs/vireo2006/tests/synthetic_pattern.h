// A synthetic powder pattern written as a three-column .xy (x, y, sigma),
// or a two-column one (x, y), with a title line: 2theta from 5 to 85 over n points, ten peaks on a
// sloping background and a deterministic noise of a few counts.  Shared by
// the large-pattern test and benchmark.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace vireo_test {

inline bool write_synthetic_pattern(const std::string& file, int n, int columns = 3) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "Large synthetic pattern\n");
  unsigned seed = 12345;
  for (int i = 0; i < n; ++i) {
    const double x = 5.0 + 80.0 * i / n;
    double y = 200.0 - 1.2 * x;
    for (int k = 0; k < 10; ++k) {
      const double c = 10.0 + 7.3 * k, w = 0.05 + 0.01 * k;
      y += (3000.0 - 200.0 * k) * std::exp(-0.5 * (x - c) * (x - c) / (w * w));
    }
    seed = seed * 1103515245u + 12345u;
    y += static_cast<double>((seed >> 16) % 41) - 20.0;
    if (columns == 2)
      std::fprintf(f, "%.6f %.3f\n", x, y);
    else
      std::fprintf(f, "%.6f %.3f %.3f\n", x, y, std::sqrt(std::fabs(y)));
  }
  return std::fclose(f) == 0;
}

}  // namespace vireo_test
