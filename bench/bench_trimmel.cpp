// Trimmel's merging of equivalent reflections: 357,004 observations of a
// P 21/c cell (20 x 25 x 30 A, beta 100) to d = 0.7 A at 0.71073 A, every
// reflection of the full sphere measured twice, ordered by two-theta and
// merged into 45,109 unique reflections; no listing.  The observations are
// those tools/time_cctbx_merge.py gives cctbx's merge_equivalents (run both
// with tools/bench_trimmel_vs_cctbx.sh).
#include <benchmark/benchmark.h>

#include <cmath>

#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities.h"
#include "trimmel.h"

namespace {

namespace T = TRIMMEL;

// The observation of h in measurement copy c (0 or 1): the same formula as
// the cctbx script.
void observation(int h, int k, int l, int c, float& in, float& sg) {
  const int a = std::abs(h) + std::abs(k) + std::abs(l);
  const int wobble = ((7 * h + 13 * k + 17 * l + 5 * c) % 11 + 11) % 11 - 5;
  in = 1000.0f / static_cast<float>(1 + a) * (1.0f + 0.01f * static_cast<float>(wobble));
  sg = std::sqrt(in) + 1.0f;
}

T::Run_State& prepared() {
  static T::Run_State run;
  static bool done = false;
  if (done) return run;
  done = true;
  T::Reduction_Job& j = run.job;
  BRTL_Crystal_Metrics::set_crystal_cell({20, 25, 30}, {90, 100, 90}, j.cell);
  j.cell_given = j.wave_given = true;
  j.wave = 0.71073f;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", run.spg);
  BRTL_Math_General::set_epsg_sp(0.01f);
  run.quiet = true;
  const float smax = 0.5f / 0.7f;
  T::Reflection_Store& s = run.store;
  for (int h = -29; h <= 29; ++h)
    for (int k = -36; k <= 36; ++k)
      for (int l = -44; l <= 44; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const brtl::Vec3f v{static_cast<float>(h), static_cast<float>(k), static_cast<float>(l)};
        const float st = BRTL_Reflections_Utilities::hs_r(v, j.cell);
        if (st > smax) continue;
        if (BRTL_Reflections_Utilities::hkl_absentr(v, run.spg)) continue;
        for (int c = 0; c < 2; ++c) {
          s.add_one();
          const auto e = static_cast<std::size_t>(s.n++);
          s.h[e] = v;
          observation(h, k, l, c, s.inten[e], s.sigma[e]);
          s.tth[e] = 2.0f * BRTL_Math_General::asind_sp(j.wave * st);
        }
      }
  return run;
}

void BM_Merge357k(benchmark::State& state) {
  T::Run_State& base = prepared();
  T::Run_State run;
  for (auto _ : state) {
    state.PauseTiming();
    run = base;
    state.ResumeTiming();
    T::Order_Reflections(run);
    T::Merge_Reflections(run);
    benchmark::DoNotOptimize(run.groups.G);
  }
  state.counters["observations"] = run.store.n;
  state.counters["unique"] = run.groups.G;
  state.counters["rejected"] = run.rejected;
}
BENCHMARK(BM_Merge357k)->Unit(benchmark::kMillisecond);

}  // namespace
