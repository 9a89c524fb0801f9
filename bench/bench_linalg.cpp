// Timings of the general singular value decomposition and the symmetric
// eigen-solver on dense matrices.
#include <benchmark/benchmark.h>

#include <vector>

#include "BRTL_Math_General_eigen.h"
#include "BRTL_Math_General_svd.h"

namespace {

// Deterministic pseudo-random entries in [-1, 1).
template <class T>
brtl::Matrix<T> filled(int rows, int cols, bool symmetric) {
  brtl::Matrix<T> m(rows, cols);
  // The fixed start value gives the same matrix on every call and run. The unsigned product wraps
  // by definition, which the generator relies on.
  unsigned s = 2024u;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) {
      s = s * 1664525u + 1013904223u;
      // Drops the low 8 bits and keeps 24, which a float holds exactly: 0 gives -1, 0x800000 gives
      // 0 and 0xffffff gives just under 1. The float and double matrices therefore have equal
      // entries.
      m(i, j) = static_cast<T>((s >> 8) & 0xffffff) / static_cast<T>(0x800000) - T(1);
    }
  // Copies the lower triangle onto the upper one. It must follow the complete fill, or later draws
  // would overwrite the mirrored values.
  if (symmetric)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < i; ++j) m(j, i) = m(i, j);
  return m;
}

void BM_SVDcmp_dp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const brtl::Matrix<double> a0 = filled<double>(n, n, false);
  brtl::Matrix<double> v(n, n);
  std::vector<double> w(static_cast<std::size_t>(n));
  for (auto _ : state) {
    // A fresh copy for each iteration, so that every decomposition starts from the same matrix
    // even if the routine uses its argument as work space. The copy is included in the time.
    brtl::Matrix<double> a = a0;
    BRTL_Math_General::SVDcmp_dp(a, w, v);
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_SVDcmp_dp)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The single-precision counterpart, on the same numbers as the double run of equal order.
void BM_SVDcmp_sp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const brtl::Matrix<float> a0 = filled<float>(n, n, false);
  brtl::Matrix<float> v(n, n);
  std::vector<float> w(static_cast<std::size_t>(n));
  for (auto _ : state) {
    brtl::Matrix<float> a = a0;
    BRTL_Math_General::SVDcmp_sp(a, w, v);
    benchmark::DoNotOptimize(w.data());
  }
}
BENCHMARK(BM_SVDcmp_sp)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Diagonalize_SYMM(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // The second argument selects the overload: 0 asks for eigenvalues only, 1 for eigenvectors in v
  // as well.
  const bool vectors = state.range(1) != 0;
  const brtl::Matrix<float> a = filled<float>(n, n, true);
  brtl::Matrix<float> v(n, n);
  std::vector<float> d(static_cast<std::size_t>(n));
  // The input is const here, so no copy per iteration is needed.
  for (auto _ : state) {
    if (vectors)
      BRTL_Math_General::Diagonalize_SYMM(a, n, d, v);
    else
      BRTL_Math_General::Diagonalize_SYMM(a, n, d);
    benchmark::DoNotOptimize(d.data());
  }
}
BENCHMARK(BM_Diagonalize_SYMM)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
