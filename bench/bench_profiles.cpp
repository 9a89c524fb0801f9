// Peak profiles over a whole pattern: 10,000 profile points and 1,000
// peaks, each peak evaluated with all its derivatives at the points of its
// window (+-25 FWHM), as a profile refinement does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "BRTL_PowderProfiles_Finger.h"
#include "BRTL_TOF_Profile_Functions.h"

namespace F = BRTL_PowderProfiles_Finger;
namespace T = BRTL_TOF_Profile_Functions;

namespace {

constexpr int n_points = 10000;
constexpr int n_peaks = 1000;

// Positions and windows run in parallel: window[k] belongs to the peak at pos[k], and its indices
// refer to x.
struct Pattern {
  std::vector<float> x, pos;
  std::vector<std::pair<int, int>> window;  // first and one-past-last point of each peak
};

// Needs x0 < x1, since the binary searches rely on ascending x. The callers choose p0 and p1 so
// that no window is cut off by the ends of the grid: with 5 to 150, peaks in 10 to 145 and a half
// window of 2.5, the outermost windows stay inside.
Pattern make_pattern(float x0, float x1, float p0, float p1, float half_window) {
  Pattern p;
  p.x.resize(n_points);
  for (int i = 0; i < n_points; ++i) p.x[i] = x0 + (x1 - x0) * i / (n_points - 1);
  for (int k = 0; k < n_peaks; ++k) {
    // Centres sit in the middle of n_peaks equal intervals: for 10 to 145 the spacing is 0.135 and
    // the first centre is 10.0675.
    const float c = p0 + (p1 - p0) * (k + 0.5f) / n_peaks;
    p.pos.push_back(c);
    // lower_bound and upper_bound together include points lying exactly on either edge. A window
    // of 5.0 on a grid step of 145/9999 = 0.0145 holds about 345 points, so neighbouring windows
    // overlap heavily.
    const int a = static_cast<int>(std::lower_bound(p.x.begin(), p.x.end(), c - half_window) - p.x.begin());
    const int b = static_cast<int>(std::upper_bound(p.x.begin(), p.x.end(), c + half_window) - p.x.begin());
    p.window.emplace_back(a, b);
  }
  return p;
}

// Point and peak pairs in one pass over the pattern; the benchmarks multiply it by the iterations
// to report a rate per profile evaluation.
long evaluations(const Pattern& p) {
  long n = 0;
  for (const auto& w : p.window) n += w.second - w.first;
  return n;
}

}  // namespace

// Asymmetric pseudo-Voigt with derivatives, peak by peak: the per-peak
// quantities are computed once per peak and reused through the cache.
static void BM_prof_val_pattern(benchmark::State& state) {
  // The tables are shared by the whole process, so whichever benchmark runs first fills them,
  // outside the timed loop.
  if (!F::prof_tables_ready) F::init_prof_val();
  const float fwhm = 0.1f;
  const Pattern p = make_pattern(5.0f, 150.0f, 10.0f, 145.0f, 25.0f * fwhm);
  float dt, dg, de, ds, dd, v, acc = 0;
  for (auto _ : state) {
    // Peaks must stay in the outer loop: consecutive calls then share the same peak position,
    // which is what lets the cache be reused.
    for (int k = 0; k < n_peaks; ++k) {
      for (int i = p.window[k].first; i < p.window[k].second; ++i) {
        F::prof_val(0.4f, fwhm, 0.02f, 0.01f, p.x[i], p.pos[k], dt, dg, de, ds, dd, v, true, false);
        // Summing the value and every derivative makes each output used, so the compiler cannot
        // drop part of the work.
        acc += v + dt + dg + de + ds + dd;
      }
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * evaluations(p));
}
BENCHMARK(BM_prof_val_pattern)->Unit(benchmark::kMillisecond);

// The same evaluations with the cache defeated (two peaks alternate at every
// point), to show what the cache saves.
static void BM_prof_val_pattern_no_cache(benchmark::State& state) {
  if (!F::prof_tables_ready) F::init_prof_val();
  const float fwhm = 0.1f;
  const Pattern p = make_pattern(5.0f, 150.0f, 10.0f, 145.0f, 25.0f * fwhm);
  float dt, dg, de, ds, dd, v, acc = 0;
  for (auto _ : state) {
    for (int k = 0; k < n_peaks; ++k) {
      for (int i = p.window[k].first; i < p.window[k].second; ++i) {
        // Odd points take the true position and even points one shifted by 0.001, so the position
        // changes at every step within a window. The shift is 1% of the FWHM, which leaves the
        // evaluated part of the profile almost the same.
        const float t0 = (i & 1) ? p.pos[k] : p.pos[k] + 1e-3f;
        F::prof_val(0.4f, fwhm, 0.02f, 0.01f, p.x[i], t0, dt, dg, de, ds, dd, v, true, false);
        acc += v + dt + dg + de + ds + dd;
      }
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * evaluations(p));
}
BENCHMARK(BM_prof_val_pattern_no_cache)->Unit(benchmark::kMillisecond);

// Whole profiles without derivatives.
static void BM_calc_pseudo_voigt_pattern(benchmark::State& state) {
  if (!F::prof_tables_ready) F::init_prof_val();
  const float fwhm = 0.1f;
  const Pattern p = make_pattern(5.0f, 150.0f, 10.0f, 145.0f, 25.0f * fwhm);
  std::vector<float> y(n_points);
  for (auto _ : state) {
    for (int k = 0; k < n_peaks; ++k) {
      const int a = p.window[k].first, b = p.window[k].second;
      // Both subspans start at a and have length b - a, so each result lands at the index of its
      // x. There is one call per peak, not one per point.
      F::calc_pseudo_voigt(std::span<const float>(p.x).subspan(a, b - a), std::span<float>(y).subspan(a, b - a),
                           p.pos[k], 0.4f, fwhm, 0.02f, 0.01f);
    }
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * evaluations(p));
}
BENCHMARK(BM_calc_pseudo_voigt_pattern)->Unit(benchmark::kMillisecond);

// Time-of-flight pseudo-Voigt with its Lorentzian part and derivatives.
static void BM_tof_jorgensen_vondreele_pattern(benchmark::State& state) {
  // A global switch of the library, set before the loop and cleared at the end so that benchmarks
  // run later in the process do not inherit it.
  T::tof_lorentzian_on = true;
  const float h = 20.0f;
  // The half window is 500 on a grid step of about 2, so each peak covers about 500 points.
  const Pattern p = make_pattern(1000.0f, 21000.0f, 1500.0f, 20500.0f, 25.0f * h);
  T::TOF_DERIVATIVES_TYPE d;
  float v, acc = 0;
  for (auto _ : state) {
    for (int k = 0; k < n_peaks; ++k) {
      for (int i = p.window[k].first; i < p.window[k].second; ++i) {
        // The routine takes the distance from the peak, not the two positions.
        T::tof_jorgensen_vondreele(p.x[i] - p.pos[k], 0.2f, 0.03f, h, 0.4f, v, &d);
        acc += v + d.dt + d.alfa + d.beta + d.gamma + d.eta;
      }
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * evaluations(p));
  T::tof_lorentzian_on = false;
}
BENCHMARK(BM_tof_jorgensen_vondreele_pattern)->Unit(benchmark::kMillisecond);

// The Gaussian part alone.
static void BM_tof_jorgensen_pattern(benchmark::State& state) {
  // Variance of a Gaussian whose FWHM is h: the factor is 1/(8 ln 2), so h = 20 gives s2 = 72.13,
  // a sigma of about 8.5. The windows are still built from h and thus match those of the
  // Lorentzian run.
  const float h = 20.0f, s2 = 0.18033688f * h * h;
  const Pattern p = make_pattern(1000.0f, 21000.0f, 1500.0f, 20500.0f, 25.0f * h);
  T::TOF_DERIVATIVES_TYPE d;
  float v, acc = 0;
  for (auto _ : state) {
    for (int k = 0; k < n_peaks; ++k) {
      for (int i = p.window[k].first; i < p.window[k].second; ++i) {
        T::tof_jorgensen(p.x[i] - p.pos[k], 0.2f, 0.03f, s2, v, &d);
        // eta is not added here, since this call takes no mixing parameter.
        acc += v + d.dt + d.alfa + d.beta + d.gamma;
      }
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * evaluations(p));
}
BENCHMARK(BM_tof_jorgensen_pattern)->Unit(benchmark::kMillisecond);
