// The grid transform and the mixed-radix transform beside FFTW (single
// precision, one thread) on the same data in the same run.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <random>
#include <vector>

#include "BRTL_FFT.h"

namespace {

std::vector<std::complex<float>> data(std::size_t n) {
  std::mt19937 g(1);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<std::complex<float>> v(n);
  for (auto& z : v) z = {u(g), u(g)};
  return v;
}

void BM_HFFT(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  auto x = data(std::size_t(n) * n * n);
  int status = 0;
  for (auto _ : st) {
    BRTL_FFT::HFFT(BRTL_FFT::grid_view(x.data(), n, n, n), -1, status);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_HFFT)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

void fftw3d(benchmark::State& st, unsigned flags) {
  const int n = static_cast<int>(st.range(0));
  auto x = data(std::size_t(n) * n * n);
  fftwf_plan p = fftwf_plan_dft_3d(n, n, n, reinterpret_cast<fftwf_complex*>(x.data()),
                                   reinterpret_cast<fftwf_complex*>(x.data()), FFTW_FORWARD, flags);
  auto fresh = data(std::size_t(n) * n * n);  // planning may overwrite the array
  std::copy(fresh.begin(), fresh.end(), x.begin());
  for (auto _ : st) {
    fftwf_execute(p);
    benchmark::DoNotOptimize(x.data());
  }
  fftwf_destroy_plan(p);
}
void BM_FFTW3D_Estimate(benchmark::State& st) { fftw3d(st, FFTW_ESTIMATE); }
void BM_FFTW3D_Measure(benchmark::State& st) { fftw3d(st, FFTW_MEASURE); }
BENCHMARK(BM_FFTW3D_Estimate)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FFTW3D_Measure)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_MixedRadix(benchmark::State& st) {
  auto x = data(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) {
    auto y = BRTL_FFT::FFT(x);
    benchmark::DoNotOptimize(y.data());
  }
}
BENCHMARK(BM_MixedRadix)->Arg(4096)->Arg(4000)->Arg(4001)->Arg(4099)->Arg(8191)->Unit(benchmark::kMicrosecond);

// The mixed-radix transform of a whole n^3 grid in place (all three
// dimensions), beside BM_FFTW3D_Estimate on the same grid.
void BM_MixedRadix3D(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  auto x = data(std::size_t(n) * n * n);
  const int shape[3] = {n, n, n};
  for (auto _ : st) {
    BRTL_FFT::FFT_In_Place(x, shape);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_MixedRadix3D)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

// One dimension d of the n^3 grid alone (scaled, so that the values keep
// their size from one repetition to the next), to see which of the three
// takes the time of BM_MixedRadix3D.
void BM_GridDimension(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0)), d = static_cast<int>(st.range(1));
  auto x = data(std::size_t(n) * n * n);
  const int shape[3] = {n, n, n}, dim[1] = {d};
  for (auto _ : st) {
    BRTL_FFT::FFT_In_Place(x, shape, dim);
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_GridDimension)->Args({128, 1})->Args({128, 2})->Args({128, 3})->Unit(benchmark::kMillisecond);

void BM_FFTW1D_Estimate(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  auto x = data(n);
  std::vector<std::complex<float>> y(n);
  fftwf_plan p = fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(x.data()),
                                   reinterpret_cast<fftwf_complex*>(y.data()), FFTW_FORWARD, FFTW_ESTIMATE);
  for (auto _ : st) {
    fftwf_execute(p);
    benchmark::DoNotOptimize(y.data());
  }
  fftwf_destroy_plan(p);
}
BENCHMARK(BM_FFTW1D_Estimate)->Arg(4096)->Arg(4000)->Arg(4001)->Arg(4099)->Arg(8191)->Unit(benchmark::kMicrosecond);

}  // namespace
