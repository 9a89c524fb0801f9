// RS (symmetric eigenproblem) and SVD of the eigen-solvers module against
// LAPACK's dsyevd and dgesdd in the same run.  Run with OMP_NUM_THREADS=1 for
// the one-thread comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "BRTL_EISPACK.h"

extern "C" {
// Times the module's symmetric eigenproblem and singular value routines beside the LAPACK ones on
// identical matrices. The generators use fixed seeds, so both members of a pair get the same input
// for a given n. The LAPACK benchmarks first ask for their workspace sizes outside the timed loop,
// then solve repeatedly with the buffers allocated once. sizes() gives all four benchmarks the
// same arguments: the order n and a flag for computing vectors.
void dsyevd_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda, double* w,
             double* work, const int* lwork, int* iwork, const int* liwork, int* info);
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s, double* u,
             const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* iwork,
             int* info);
}

namespace {

std::vector<double> random_symmetric(int n) {
  std::mt19937 g(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  // Draws the triangle i >= j and mirrors each value: with n = 3, j = 0, i = 2 sets a[2] and a[6].
  // The diagonal is written twice with the same value.
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) a[j * n + i] = a[i * n + j] = u(g);
  return a;
}

std::vector<double> random_general(int n) {
  std::mt19937 g(54321);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (auto& x : a) x = u(g);
  return a;
}

void BM_RS(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  const auto a0 = random_symmetric(n);
  std::vector<double> a(a0.size()), w(n), z(a0.size());
  for (auto _ : state) {
    // The copy is inside the timing here and in BM_dsyevd, so both carry the same cost.
    a = a0;
    int ierr = 0;
    BRTL_EISPACK::RS(n, a.data(), w.data(), vectors, z.data(), ierr);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_dsyevd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  const auto a0 = random_symmetric(n);
  std::vector<double> a(a0.size()), w(n);
  const char* jobz = vectors ? "V" : "N";
  int lwork = -1, liwork = -1, info = 0, iw = 0;
  double wq = 0;
  a = a0;
  // Lengths of -1 make this a workspace query: nothing is solved, and the best sizes come back in
  // wq and iw.
  dsyevd_(jobz, "L", &n, a.data(), &n, w.data(), &wq, &lwork, &iw, &liwork, &info);
  lwork = static_cast<int>(wq);
  liwork = iw;
  std::vector<double> work(lwork);
  std::vector<int> iwork(std::max(1, liwork));
  for (auto _ : state) {
    // dsyevd overwrites the matrix, with the eigenvectors when jobz is "V", so each pass needs a
    // new copy.
    a = a0;
    dsyevd_(jobz, "L", &n, a.data(), &n, w.data(), work.data(), &lwork, iwork.data(), &liwork, &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_SVD(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  const auto a0 = random_general(n);
  std::vector<double> u(a0.size()), v(a0.size()), w(n);
  for (auto _ : state) {
    int ierr = 0;
    // The input is the const a0 itself, so no copy is timed, unlike in BM_dgesdd.
    BRTL_EISPACK::SVD(n, n, a0.data(), w.data(), vectors, u.data(), vectors, v.data(), ierr);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_dgesdd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  const auto a0 = random_general(n);
  std::vector<double> a(a0.size()), u(a0.size()), vt(a0.size()), s(n);
  // dgesdd requires 8 * min(m, n) integers and has no size query for them.
  std::vector<int> iwork(8 * n);
  // "S" gives the leading min(m, n) singular vectors, which is all n of them for a square matrix.
  const char* jobz = vectors ? "S" : "N";
  int lwork = -1, info = 0;
  double wq = 0;
  a = a0;
  dgesdd_(jobz, &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &wq, &lwork, iwork.data(), &info);
  lwork = static_cast<int>(wq);
  std::vector<double> work(lwork);
  for (auto _ : state) {
    a = a0;
    dgesdd_(jobz, &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork,
            iwork.data(), &info);
    benchmark::DoNotOptimize(s.data());
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  // Six runs: 100, 200 and 500 without vectors, then the same orders with them.
  for (int v : {0, 1})
    for (int n : {100, 200, 500}) b->Args({n, v});
  b->ArgNames({"n", "vectors"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RS)->Apply(sizes);
BENCHMARK(BM_dsyevd)->Apply(sizes);
BENCHMARK(BM_SVD)->Apply(sizes);
BENCHMARK(BM_dgesdd)->Apply(sizes);
