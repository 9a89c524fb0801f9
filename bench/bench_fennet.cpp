// The density synthesis of the Fourier maps program: 45,109 unique
// reflections of a P 21/c cell (20 x 25 x 30 A, beta 100) to d_min 0.7 A,
// amplitudes and phases from a fixed rule, spread over the four operators
// onto a 128 x 128 x 128 grid and transformed.  tools/time_cctbx_fft_map.py
// times cctbx's fft_map on the same reflections and gridding.

#include <benchmark/benchmark.h>

#include <cmath>

#include "BRTL_Reflections_Utilities.h"
#include "fennet.h"

namespace {

void set_up_job() {
  using namespace fennet;
  Set_Defaults();
  BRTL_Crystal_Metrics::set_crystal_cell({20.0f, 25.0f, 30.0f}, {90.0f, 100.0f, 90.0f}, job.Cell);
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", job.SpG);
  job.Fourier_Type = 1;
  job.Grid = {128, 128, 128};
  // The unique set of 2/m: k >= 0, and l > 0 or l = 0 with h >= 0; the
  // absences of 21 (0k0, k odd) and c (h0l, l odd) left out.
  const float smax = 0.5f / 0.7f;
  auto& R = job.Reflections;
  int i = 0;
  for (int h = -29; h <= 29; ++h)
    for (int k = 0; k <= 36; ++k)
      for (int l = -43; l <= 43; ++l) {
        if (l < 0 || (l == 0 && h < 0) || (h == 0 && k == 0 && l == 0)) continue;
        if (h == 0 && l == 0 && k % 2 != 0) continue;
        if (k == 0 && l % 2 != 0) continue;
        const float s = BRTL_Reflections_Utilities::hs_i({h, k, l}, job.Cell);
        if (s > smax) continue;
        BRTL_Reflections_Utilities::REFLECTION_TYPE r;
        r.H = {h, k, l};
        r.Stl = s;
        r.Fobs = 10.0f + static_cast<float>(37 * i % 101);
        r.Phase = std::fmod(53.0f * static_cast<float>(i), 360.0f);
        r.Aux1 = 1.0f;
        R.Ref.push_back(r);
        ++i;
      }
  R.NRef = static_cast<int>(R.Ref.size());
  R.Smin = 0.0f;
  R.Smax = smax;
}

void BM_Fennet_Synthesis_P21c_128(benchmark::State& state) {
  set_up_job();
  for (auto _ : state) {
    fennet::Calculate_Density();
    benchmark::DoNotOptimize(fennet::job.RHO.data());
  }
  state.counters["reflections"] = fennet::job.Reflections.NRef;
  state.counters["used"] = fennet::job.Nref_Used;
  state.counters["rho_max"] = fennet::job.Rho_Max;
}
BENCHMARK(BM_Fennet_Synthesis_P21c_128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
