// Marching cubes over a 128^3 map and the peak search over a 64^3 map of
// Gaussian peaks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Maps_Calculations.h"

namespace {

using namespace BRTL_Maps_Calculations;

// A smooth map: a ball of radius 0.3 cell with a rippled surface, whose
// surface at level 0.3 fits the point table.
Map_Array<float> wave_map(int n) {
  Map_Array<float> m(n, n, n);
  const double t = 2 * M_PI / n;
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        // Indices start at 1 and the ball sits at mid-cell: for n = 128, i = 1 gives -0.5, i = 65
        // gives 0 and i = 128 stops one step short of 0.5, which is the next cell's first point.
        const double x = (i - 1.0) / n - 0.5, y = (j - 1.0) / n - 0.5, z = (k - 1.0) / n - 0.5;
        // Without the ripple the value is 0.3 at radius 0.3. The ripple shifts the surface by up
        // to 0.02, and its whole numbers of periods let the map continue across the cell faces.
        m(i, j, k) = static_cast<float>(0.6 - std::sqrt(x * x + y * y + z * z) +
                                        0.02 * std::sin(5 * t * i) * std::cos(3 * t * j));
      }
  return m;
}

void BM_Iso_Surface_Mesh(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const Map_Array<float> m = wave_map(n);
  // Room for the largest allowed surface, allocated once outside the timed loop.
  std::vector<std::array<float, 4>> pts(Max_Points);
  std::vector<int> np(1);
  const std::vector<float> lv{0.3f};
  for (auto _ : st) {
    Iso_Surface_Mesh(m, {n, n, n}, 1, lv, st.range(1) ? "TR" : "TT", np, pts);
    benchmark::DoNotOptimize(pts.data());
  }
  st.counters["points"] = np[0];
  // Counts n + 3 cubes along each axis, which is 131 cubed = 2,248,091 per iteration for n = 128.
  st.counters["cubes/s"] = benchmark::Counter(static_cast<double>(n + 3) * (n + 3) * (n + 3),
                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Iso_Surface_Mesh)->Args({128, 0})->Args({128, 1})->Unit(benchmark::kMillisecond);

// The second argument changes only the space group handed to the search; the map is identical in
// both cases.
void BM_Search_Peaks(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({10.0f, 11.0f, 12.0f}, {90.0f, 95.0f, 90.0f}, cell);
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(st.range(1) ? "P 21/c" : "P 1", g);
  // 60 Gaussian atoms at random places
  std::mt19937 r(3);
  std::uniform_real_distribution<double> u(0, 1), h(2, 10);
  std::vector<std::array<double, 4>> at(60);
  // Braced values are evaluated left to right, so with the fixed seed the draws always go x, y, z,
  // height.
  for (auto& a : at) a = {u(r), u(r), u(r), h(r)};
  Map_Array<float> m(n, n, n);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        double s = 0;
        for (const auto& a : at) {
          double d[3] = {(i - 1.0) / n - a[0], (j - 1.0) / n - a[1], (k - 1.0) / n - a[2]};
          double r2 = 0;
          for (int c = 0; c < 3; ++c) {
            // Takes the nearest periodic image: a difference of 0.8 becomes -0.2, so a peak near a
            // face continues on the opposite side.
            d[c] -= std::round(d[c]);
            // One length, 10.5, serves all three axes: an offset of 0.1 along one gives 1.1025,
            // and the peak falls to about 0.11 of its height.
            r2 += std::pow(d[c] * 10.5, 2);
          }
          s += a[3] * std::exp(-r2 / 0.5);
        }
        m(i, j, k) = static_cast<float>(s);
      }
  brtl::Matrix<float> t(5, 100);
  int found = 0;
  for (auto _ : st) {
    // N goes in as the table's capacity of 100 columns and is read back as the number found, so it
    // must be set again before each search.
    int N = 100;
    Search_Peaks(m, g, cell, N, t, true);
    found = N;
    benchmark::DoNotOptimize(t.elems.data());
  }
  st.counters["peaks"] = found;
}
BENCHMARK(BM_Search_Peaks)->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMillisecond);

}  // namespace
