// CH (complex Hermitian eigenproblem) and CG_QR of the eigen-solvers module
// against LAPACK's zheevd and zgeev in the same run.  Run with
// OMP_NUM_THREADS=1 for the one-thread comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <random>
#include <vector>

#include "BRTL_EISPACK.h"

using cplx = std::complex<double>;

extern "C" {
// Times the module's complex Hermitian and general eigenproblem routines beside the LAPACK ones on
// identical matrices. The module takes real and imaginary parts in separate arrays, while LAPACK
// takes interleaved complex numbers, so random_matrix() makes the parts and joined() combines them
// for the LAPACK side before timing starts. The LAPACK benchmarks query their workspace once and
// reuse it in the loop, and sizes() gives all four the same arguments.
void zheevd_(const char* jobz, const char* uplo, const int* n, cplx* a, const int* lda, double* w, cplx* work,
             const int* lwork, double* rwork, const int* lrwork, int* iwork, const int* liwork, int* info);
void zgeev_(const char* jobvl, const char* jobvr, const int* n, cplx* a, const int* lda, cplx* w, cplx* vl,
            const int* ldvl, cplx* vr, const int* ldvr, cplx* work, const int* lwork, double* rwork, int* info);
}

namespace {

// Real and imaginary parts of a random Hermitian (or general) matrix.
void random_matrix(int n, bool hermitian, std::vector<double>& re, std::vector<double>& im) {
  // The generator restarts on every call, so the two benchmarks of a pair work on the same matrix.
  std::mt19937 g(2468);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  re.assign(static_cast<std::size_t>(n) * n, 0.0);
  im.assign(re.size(), 0.0);
  // All real parts are drawn before any imaginary part; changing the order would change the
  // matrix.
  for (auto& x : re) x = u(g);
  for (auto& x : im) x = u(g);
  if (!hermitian) return;
  for (int j = 0; j < n; ++j) {
    // A Hermitian matrix equals its own conjugate transpose, so its diagonal must be real.
    im[j * n + j] = 0.0;
    for (int i = j + 1; i < n; ++i) {
      // The opposite element gets the conjugate: with n = 3, j = 0, i = 1, re[3] = re[1] and im[3]
      // = -im[1].
      re[i * n + j] = re[j * n + i];
      im[i * n + j] = -im[j * n + i];
    }
  }
}

std::vector<cplx> joined(const std::vector<double>& re, const std::vector<double>& im) {
  std::vector<cplx> a(re.size());
  // im is read up to the length of re, so the two must be equally long.
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = {re[k], im[k]};
  return a;
}

void BM_CH(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  std::vector<double> r0, i0;
  random_matrix(n, true, r0, i0);
  std::vector<double> ar, ai, w(n), zr(r0.size()), zi(r0.size());
  for (auto _ : state) {
    // Both parts are restored on each pass, inside the timing, as BM_zheevd restores its matrix.
    ar = r0;
    ai = i0;
    int ierr = 0;
    BRTL_EISPACK::CH(n, ar.data(), ai.data(), w.data(), vectors, zr.data(), zi.data(), ierr);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_zheevd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  std::vector<double> r0, i0;
  random_matrix(n, true, r0, i0);
  const auto a0 = joined(r0, i0);
  std::vector<cplx> a = a0;
  std::vector<double> w(n);
  const char* jobz = vectors ? "V" : "N";
  int lwork = -1, lrwork = -1, liwork = -1, info = 0, iw = 0;
  cplx wq = 0;
  double rq = 0;
  // With all three lengths at -1 this call only reports sizes: the complex one in the real part of
  // wq, the others in rq and iw.
  zheevd_(jobz, "L", &n, a.data(), &n, w.data(), &wq, &lwork, &rq, &lrwork, &iw, &liwork, &info);
  lwork = static_cast<int>(wq.real());
  lrwork = static_cast<int>(rq);
  liwork = iw;
  std::vector<cplx> work(std::max(1, lwork));
  std::vector<double> rwork(std::max(1, lrwork));
  std::vector<int> iwork(std::max(1, liwork));
  for (auto _ : state) {
    // zheevd destroys its input, and leaves the eigenvectors there when jobz is "V", so a second
    // pass without this copy would solve another matrix.
    a = a0;
    zheevd_(jobz, "L", &n, a.data(), &n, w.data(), work.data(), &lwork, rwork.data(), &lrwork, iwork.data(),
            &liwork, &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void BM_CG_QR(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  std::vector<double> r0, i0;
  random_matrix(n, false, r0, i0);
  // Eigenvalues of a general matrix are complex, hence wr and wi where BM_CH needs one real array.
  std::vector<double> ar, ai, wr(n), wi(n), zr(r0.size()), zi(r0.size());
  for (auto _ : state) {
    ar = r0;
    ai = i0;
    int ierr = 0;
    BRTL_EISPACK::CG_QR(n, ar.data(), ai.data(), wr.data(), wi.data(), vectors, zr.data(), zi.data(), ierr);
    benchmark::DoNotOptimize(wr.data());
  }
}

void BM_zgeev(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool vectors = state.range(1) != 0;
  std::vector<double> r0, i0;
  random_matrix(n, false, r0, i0);
  const auto a0 = joined(r0, i0);
  // Left vectors are not requested, so vl is never referenced and one element is enough.
  std::vector<cplx> a = a0, w(n), vr(a0.size()), vl(1);
  const char* jobvr = vectors ? "V" : "N";
  // LAPACK still checks the leading dimension of vl, which must be at least 1.
  const int one = 1;
  int lwork = -1, info = 0;
  cplx wq = 0;
  // zgeev needs 2 * n reals; this length is fixed and not part of the query below.
  std::vector<double> rwork(2 * n);
  zgeev_("N", jobvr, &n, a.data(), &n, w.data(), vl.data(), &one, vr.data(), &n, &wq, &lwork, rwork.data(), &info);
  lwork = static_cast<int>(wq.real());
  std::vector<cplx> work(std::max(1, lwork));
  for (auto _ : state) {
    // zgeev overwrites the matrix, so each pass starts from a0.
    a = a0;
    zgeev_("N", jobvr, &n, a.data(), &n, w.data(), vl.data(), &one, vr.data(), &n, work.data(), &lwork,
           rwork.data(), &info);
    benchmark::DoNotOptimize(w.data());
  }
}

void sizes(benchmark::internal::Benchmark* b) {
  // Four runs: orders 100 and 200 without vectors, then with them.
  for (int v : {0, 1})
    for (int n : {100, 200}) b->Args({n, v});
  b->ArgNames({"n", "vectors"})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_CH)->Apply(sizes);
BENCHMARK(BM_zheevd)->Apply(sizes);
BENCHMARK(BM_CG_QR)->Apply(sizes);
BENCHMARK(BM_zgeev)->Apply(sizes);
