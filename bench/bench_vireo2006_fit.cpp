// The constant-wavelength peak fit of the plotting program on a problem of
// 40 pseudo-Voigt peaks over 4,000 points (2theta 10..89.98, step 0.02):
// 86 free parameters (the 40 positions and 40 intensities, U, V, W, Eta0
// and two background heights), analytic derivatives, from positions 0.01
// degrees off and intensities 10% high.  The whole run is timed: listing,
// .pik file and Info Window lines included (offscreen, in a folder of its
// own).  tools/bench_vireo2006_fit_vs_scipy.sh times scipy's MINPACK lm
// with a numerical Jacobian on the same problem in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "calculations/peak_fit_cw.h"
#include "calculations/peak_fit_models.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "kit_test.h"

namespace {

using namespace vireo2006;

constexpr int n_peaks = 40;
constexpr int n_points = 4000;

float peak_position(int k) { return 12.0f + 1.9f * static_cast<float>(k); }
float peak_intensity(int k) { return 500.0f + 20.0f * static_cast<float>(k); }

// The job at the given positions and intensities (offsets applied).
void set_job(float dpos, float iscale) {
  Fit_Job = {};
  Fit_Settings = {};
  Fit_Vector = {};
  Fit_Job.X_Init = 9.99f;
  Fit_Job.X_Fin = 90.0f;
  Fit_Job.Nbac = 2;
  Fit_Job.Npeak = n_peaks;
  Fit_Job.Lambda1 = 1.5406f;
  Fit_Settings.Max_Cycles = 200;
  auto& bp = lists().Background_Points;
  bp.np = 2;
  bp.x[0] = Fit_Job.X_Init;
  bp.x[1] = Fit_Job.X_Fin;
  auto& v = Fit_Vector;
  v.N_Params = 11 + 4 * n_peaks;
  auto set = [&](int k, float value, int code) {
    v.Value[static_cast<std::size_t>(k - 1)] = value;
    v.Code[static_cast<std::size_t>(k - 1)] = static_cast<std::int16_t>(code);
  };
  set(4, 0.01f, 1);
  set(5, -0.005f, 1);
  set(6, 0.01f, 1);
  set(8, 0.4f, 1);
  set(10, 100.0f, 1);
  set(11, 80.0f, 1);
  for (int k = 0; k < n_peaks; ++k) {
    lists().Picked_Peaks.peaks[static_cast<std::size_t>(k)].Active = 1;
    set(12 + 4 * k, peak_position(k) + dpos, 1);
    set(13 + 4 * k, peak_intensity(k) * iscale, 1);
  }
}

DIFFRACTION_PATTERN_TYPE make_pattern() {
  set_job(0.0f, 1.0f);
  DIFFRACTION_PATTERN_TYPE p;
  for (int i = 0; i < n_points; ++i) {
    const float x = 10.0f + 0.02f * static_cast<float>(i);
    float y = 0.0f;
    CW_Profile_Point(i + 1, x, y, Fit_Vector);
    y += 0.5f * std::sqrt(y) * std::sin(12.9898f * static_cast<float>(i));
    p.X.push_back(x);
    p.Y.push_back(y);
    p.Sigma.push_back(y);
  }
  p.Npts = n_points;
  p.Y_Calc.assign(n_points, 0.0f);
  p.Title = "40 peaks";
  p.Scattering_Variable = "2theta";
  return p;
}

void BM_cw_fit_40_peaks(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const auto folder = std::filesystem::temp_directory_path() / ("bench_vireo2006_fit." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const DIFFRACTION_PATTERN_TYPE base = make_pattern();
  float chi2_seen = 0.0f;
  for (auto _ : state) {
    state.PauseTiming();
    DIFFRACTION_PATTERN_TYPE p = base;
    set_job(0.01f, 1.1f);
    kit::test::reset();
    for (int q = 0; q < 4; ++q) kit::test::queue_answer(kit::test::Answer::OK);
    Best_Chi2_CW = 1.0e30f;
    state.ResumeTiming();
    int status = 0;
    Run_CW_Fit("bench.dat", p, status);
    benchmark::DoNotOptimize(p.Y_Calc.data());
    chi2_seen = Best_Chi2_CW;
    if (status != 0) state.SkipWithError("the fit was refused");
  }
  state.counters["chi2"] = chi2_seen;
  state.counters["converged"] = Fit_Settings.Converged ? 1 : 0;
  std::filesystem::current_path(start);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_cw_fit_40_peaks)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
