// Levenberg-Marquardt fit of a sum of six Gaussian peaks on a linear
// background (20 parameters) to 10,000 observations, with analytic and with
// forward-difference derivatives.  The same problem is timed for the
// scientific-Python implementation by tools/bench_lsq_scipy.py.  The counters
// nfev and njev count the model calls of one fit, the driver's own first
// call included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ.h"

namespace {

using namespace BRTL_Optimization_LSQ;

constexpr int n_obs = 10000;
constexpr int n_peaks = 6;
// 3 x 6 + 2 = 20: the peaks take the indices 0 to 17, the background 18 and 19. The model and both
// Jacobians depend on this order.
constexpr int n_par = 3 * n_peaks + 2;

// exp(-a) for a >= 0, without the library's slow underflow path: beyond the
// argument where exp gives 0 in T anyway, 0 is returned directly (same
// values).
template <class T>
T gauss(T a) {
  // Half the smallest float is about exp(-103.97) and half the smallest double about exp(-745.1),
  // so from these limits on the exponential rounds to 0. A NaN fails the comparison and passes
  // through exp unchanged.
  constexpr T cut = sizeof(T) == 4 ? T(104) : T(746);
  return a > cut ? T(0) : std::exp(-a);
}

// Parameters: (height, centre, width) per peak, then background a + b x.
template <class T>
T model_value(T x, std::span<const T> p) {
  T y = p[3 * n_peaks] + p[3 * n_peaks + 1] * x;
  for (int k = 0; k < n_peaks; ++k) {
    // The width must not be 0. Its sign has no effect on the value, since u enters squared.
    const T u = (x - p[3 * k + 1]) / p[3 * k + 2];
    y += p[3 * k] * gauss(T(0.5) * u * u);
  }
  return y;
}

// Observations with known parameters. The centres lie at 10, 25, ... 85 inside the x range 0 to
// 99.99, and the fit starts 10 too low in height, 0.4 off in centre and 0.2 too wide, with a flat
// background of 4.
struct Problem {
  std::vector<float> x, y;
  std::vector<float> truth, start;
  Problem() {
    for (int k = 0; k < n_peaks; ++k) {
      truth.insert(truth.end(), {100.0f + 20.0f * k, 10.0f + 15.0f * k, 1.0f + 0.3f * k});
      start.insert(start.end(), {90.0f + 20.0f * k, 10.4f + 15.0f * k, 1.2f + 0.3f * k});
    }
    truth.insert(truth.end(), {5.0f, 0.02f});
    start.insert(start.end(), {4.0f, 0.0f});
    for (int i = 0; i < n_obs; ++i) {
      const float xi = 0.01f * static_cast<float>(i);
      x.push_back(xi);
      // The sine stands in for noise of at most 0.5: it is repeatable and keeps the residuals from
      // vanishing at the solution. The explicit <float> is needed because T cannot be deduced from
      // a vector passed as a span.
      y.push_back(model_value<float>(xi, truth) + 0.5f * std::sin(12.9898f * static_cast<float>(i)));
    }
  }
  // Observed minus calculated. The Jacobian differentiates this difference, hence its minus signs;
  // changing the sign here alone would turn the fit the wrong way.
  void residuals(std::span<const float> p, std::span<float> f) const {
    for (int i = 0; i < n_obs; ++i) f[i] = y[i] - model_value<float>(x[i], p);
  }
  // One row per observation, one column per parameter. With h = 100, c = 10, s = 1 and x = 11, u
  // is 1 and e is 0.6065, so the three entries are -0.6065, -60.65 and -60.65.
  void jacobian(std::span<const float> p, brtl::MatrixView<float> j) const {
    for (int i = 0; i < n_obs; ++i) {
      for (int k = 0; k < n_peaks; ++k) {
        const float h = p[3 * k], c = p[3 * k + 1], s = p[3 * k + 2];
        const float u = (x[i] - c) / s;
        const float e = gauss(0.5f * u * u);
        j(i, 3 * k) = -e;
        j(i, 3 * k + 1) = -h * e * u / s;
        j(i, 3 * k + 2) = -h * e * u * u / s;
      }
      j(i, 3 * n_peaks) = -1.0f;
      j(i, 3 * n_peaks + 1) = -x[i];
    }
  }
};

const Problem& problem() {
  static const Problem p;
  return p;
}

void BM_LM_DERV_gauss20(benchmark::State& state) {
  const Problem& p = problem();
  int nfev = 0, njev = 0;
  // The driver asks through iflag: 1 for residuals, 2 for the Jacobian. Other values leave the
  // arrays and counters untouched.
  LmderModel<float> model = [&](int, int, std::span<const float> x, std::span<float> f, brtl::MatrixView<float> j,
                                int& iflag) {
    if (iflag == 1) {
      ++nfev;
      p.residuals(x, f);
    }
    if (iflag == 2) {
      ++njev;
      p.jacobian(x, j);
    }
  };
  float chi2 = 0.0f;
  for (auto _ : state) {
    LSQ_CONTROL_TYPE c;
    c.N_Free = n_par;
    c.Tolerance = 1.0e-5f;
    c.Max_Cycles = 2000;
    // The fit refines x in place, so each iteration needs its own copy of the start values;
    // otherwise the second fit would begin at the solution.
    std::vector<float> x = p.start, sx(n_par);
    std::string text(256, ' ');
    // Reset per fit, so the counters shown belong to the last fit and do not grow with the number
    // of iterations.
    nfev = njev = 0;
    LM_DERV(model, n_obs, c, x, sx, chi2, true, text);
    benchmark::DoNotOptimize(x.data());
    // A fit that has not converged is reported as an error with the driver's message, not as a
    // timing.
    if (!c.Converged) state.SkipWithError(text.c_str());
  }
  state.counters["chi2"] = chi2;
  state.counters["nfev"] = nfev;
  state.counters["njev"] = njev;
}
BENCHMARK(BM_LM_DERV_gauss20)->Unit(benchmark::kMillisecond);

void BM_LM_DIFV_gauss20(benchmark::State& state) {
  const Problem& p = problem();
  int nfev = 0;
  // There is no Jacobian request here: the driver forms derivatives from further residual calls,
  // one per free parameter, so nfev includes 20 for each derivative pass.
  LmdifModel<float> model = [&](int, int, std::span<const float> x, std::span<float> f, int& iflag) {
    if (iflag != 0) {
      ++nfev;
      p.residuals(x, f);
    }
  };
  float chi2 = 0.0f;
  for (auto _ : state) {
    LSQ_CONTROL_TYPE c;
    c.N_Free = n_par;
    c.Tolerance = 1.0e-5f;
    c.Max_Cycles = 4000;
    std::vector<float> x = p.start, sx(n_par);
    std::string text(256, ' ');
    nfev = 0;
    LM_DIFV(model, n_obs, c, x, sx, chi2, text);
    benchmark::DoNotOptimize(x.data());
    if (!c.Converged) state.SkipWithError(text.c_str());
  }
  state.counters["chi2"] = chi2;
  state.counters["nfev"] = nfev;
}
BENCHMARK(BM_LM_DIFV_gauss20)->Unit(benchmark::kMillisecond);

// The double instance of the core on the same problem (analytic Jacobian).
void BM_lmder_dp_gauss20(benchmark::State& state) {
  const Problem& p = problem();
  // The float observations are widened, not recomputed, so both precisions fit the same data while
  // the model is evaluated in double.
  std::vector<double> xd(p.x.begin(), p.x.end()), yd(p.y.begin(), p.y.end());
  LmderModel<double> model = [&](int m, int, std::span<const double> q, std::span<double> f,
                                 brtl::MatrixView<double> j, int& iflag) {
    if (iflag == 1)
      for (int i = 0; i < m; ++i) f[i] = yd[i] - model_value<double>(xd[i], q);
    if (iflag == 2)
      for (int i = 0; i < m; ++i) {
        for (int k = 0; k < n_peaks; ++k) {
          const double h = q[3 * k], c = q[3 * k + 1], s = q[3 * k + 2];
          const double u = (xd[i] - c) / s;
          const double e = gauss(0.5 * u * u);
          j(i, 3 * k) = -e;
          j(i, 3 * k + 1) = -h * e * u / s;
          j(i, 3 * k + 2) = -h * e * u * u / s;
        }
        j(i, 3 * n_peaks) = -1.0;
        j(i, 3 * n_peaks + 1) = -xd[i];
      }
  };
  int nfev = 0, njev = 0, info = 0;
  for (auto _ : state) {
    // Parameters, residuals, Jacobian and pivots are created anew for each fit, and their
    // allocation is part of the time.
    std::vector<double> q(p.start.begin(), p.start.end()), f(n_obs);
    brtl::Matrix<double> fjac(n_obs, n_par);
    std::vector<int> ipvt(n_par);
    // In MINPACK's argument order: ftol and xtol near the square root of the double epsilon, gtol
    // 0, at most 100 x 21 = 2100 calls, internal scaling (mode 1), step factor 100 and no progress
    // calls (nprint 0).
    lmder(model, n_obs, n_par, q, f, fjac, 1.49012e-8, 1.49012e-8, 0.0, 100 * (n_par + 1), 1, 100.0, 0, info,
          nfev, njev, ipvt);
    benchmark::DoNotOptimize(q.data());
  }
  state.counters["nfev"] = nfev;
  state.counters["njev"] = njev;
  // How the fit ended is shown as a counter; this benchmark does not turn a failed fit into an
  // error.
  state.counters["info"] = info;
}
BENCHMARK(BM_lmder_dp_gauss20)->Unit(benchmark::kMillisecond);

}  // namespace
