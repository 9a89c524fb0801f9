// Structure factors of 100,000 reflections for 100 atoms with anisotropic
// displacements in P 21/c (cell 20 x 25 x 30 A, beta 100, d_min 0.52 A),
// X-rays.  tools/time_cctbx_structure_factors.py builds the same structure
// and reflections and times a direct summation on one thread.
//   BM_sf_full/T       table set-up and Structure_Factors on T threads
//   BM_sf_sums/T       Structure_Factors alone (tables ready)
//   BM_sf_first/T      table set-up and Structure_Factors once, as a program
//                      computes them: run it alone in a fresh process
//                      (tools/bench_sf_cold.sh), where the tables' storage is
//                      new to the process
//   BM_sf_modify_all/T MODIFY_SF, coordinates of all 100 atoms (parallel loop)
//   BM_sf_operator_sums the operator sums alone (the kernel), one thread
//   BM_shape_first/T   not the library: a plain loop of the first calculation's
//                      shape (see its comment), run alone in a fresh process
//                      as BM_sf_first is
// ns_per_term: wall time per term of the sums, a term being one reflection,
// atom and operator of the group (100,000 x 100 x 4); setup_ms (BM_sf_full,
// BM_sf_first): the table set-up's part of the wall time, per iteration.
#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_threads.h"

namespace SF = BRTL_Structure_Factors;

namespace {

struct Problem {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  SF::SPACE_GROUP_TYPE group;
  SF::ATOM_LIST_TYPE atoms;
  SF::REFLECTION_LIST_TYPE refl;
};

// The generator and the rules below are repeated in the timing script.
unsigned long long lcg_state = 12345;
double next_uniform() {
  lcg_state = (lcg_state * 6364136223846793005ULL + 1442695040888963407ULL) & 0xFFFFFFFFFFFFFFFFULL;
  return static_cast<double>(lcg_state >> 11) / 9007199254740992.0;
}

const Problem& problem() {
  static Problem p = [] {
    Problem q;
    BRTL_Crystal_Metrics::set_crystal_cell({20, 25, 30}, {90, 100, 90}, q.cell);
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", q.group);
    const char* els[4] = {"Fe", "Si", "O", "C"};
    lcg_state = 12345;
    for (int k = 0; k < 100; ++k) {
      SF::ATOM_TYPE a;
      a.Chem_Symbol = els[k % 4];
      a.Scat_Symbol = els[k % 4];
      for (int j = 0; j < 3; ++j) a.Coords[j] = static_cast<float>(next_uniform());
      a.Occ = 1.0f;
      a.Thermal_Kind = "aniso";
      const float f = static_cast<float>(0.5 + next_uniform());
      a.Aniso = {0.0010f * f, 0.0007f * f, 0.0005f * f, 0.0001f * f, 0.0002f * f, -0.00005f * f};
      q.atoms.Atoms.push_back(a);
    }
    q.atoms.Atom_Count = 100;
    // Unique set of 2/m: h >= 0, k >= 0, l >= 0 when h = 0; loop order h, k, l.
    const float dmin = 0.52f, smax = 0.5f / dmin;
    for (int h = 0; h <= 40 && q.refl.NRef < 100000; ++h)
      for (int k = 0; k <= 50 && q.refl.NRef < 100000; ++k)
        for (int l = -60; l <= 60 && q.refl.NRef < 100000; ++l) {
          if (h == 0 && l < 0) continue;
          if (h == 0 && k == 0 && l == 0) continue;
          const SF::Vec3i hh{h, k, l};
          float s2 = 0.0f;
          for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s2 += hh[i] * q.cell.GR[i][j] * hh[j];
          const float s = 0.5f * std::sqrt(s2);
          if (s > smax) continue;
          SF::REFLECTION_TYPE r;
          r.H = hh;
          r.Stl = s;
          q.refl.Ref.push_back(r);
          ++q.refl.NRef;
        }
    return q;
  }();
  return p;
}

double terms(const Problem& p) {
  return static_cast<double>(p.refl.NRef) * p.atoms.Atom_Count * p.group.Multiplicity;
}

// Runs body once per iteration and records the wall time per term.
template <class Body>
void timed(benchmark::State& state, const Problem& p, Body body) {
  double seconds = 0.0;
  long faults = 0;
  for (auto _ : state) {
    rusage u0{}, u1{};
    getrusage(RUSAGE_SELF, &u0);
    const auto t0 = std::chrono::steady_clock::now();
    body();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    getrusage(RUSAGE_SELF, &u1);
    faults += u1.ru_minflt - u0.ru_minflt;
  }
  state.counters["page_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
  state.counters["ns_per_term"] = 1e9 * seconds / (terms(p) * static_cast<double>(state.iterations()));
}

void BM_sf_full(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const Problem& p = problem();
  auto refl = p.refl;
  double setup_s = 0.0;
  timed(state, p, [&] {
    const auto t0 = std::chrono::steady_clock::now();
    SF::Init_Form_Factor_Tables(refl, p.atoms, p.group, "XRA", 1.5406f);
    setup_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    SF::Structure_Factors(p.atoms, p.group, refl, "XRA", 1.5406f);
    benchmark::DoNotOptimize(refl.Ref.data());
  });
  state.counters["setup_ms"] = 1e3 * setup_s / static_cast<double>(state.iterations());
  state.counters["reflections"] = refl.NRef;
  state.counters["threads"] = static_cast<double>(state.range(0));
}

// BM_sf_full run for one iteration only (see its registration): the first
// set-up of the process allocates the tables, and its first touch of their
// pages is part of what a program waits for.  The problem is built (and its
// pages touched) before the clock starts.
//
// A diagnostic of the processors rather than of the calculation: with
// BRTL_BENCH_WAKE_MS=M in the environment, the thread team first spins for M
// milliseconds (untimed), so that the calculation starts on cores that were
// just busy instead of idle (tools/bench_sf_cold.sh, its fourth argument).
void BM_sf_first(benchmark::State& state) {
  if (const char* wake = std::getenv("BRTL_BENCH_WAKE_MS")) {
    const double ms = std::strtod(wake, nullptr);
    if (ms > 0.0 && ms <= 10000.0) {
      omp_set_num_threads(static_cast<int>(state.range(0)));
#pragma omp parallel
      {
        const auto t0 = std::chrono::steady_clock::now();
        double x = 1.0;
        while (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() < ms)
          for (int i = 0; i < 1000; ++i) x = x * 1.0000001 + 1e-9;
        benchmark::DoNotOptimize(x);
      }
    }
  }
  BM_sf_full(state);
}

// What this machine gives the first calculation's shape, without the
// library: in a fresh process, one region copies the reflections' indices
// and sin(theta)/lambda into pages new to the process (chunks, each thread's
// own share first), and a second sums a cosine and a sine polynomial over
// the 100 atoms under the four operators of P 21/c and again under the
// first two (so that one thread takes about as long as BM_sf_first's), per
// reflection, in dynamic blocks.  No table, no placement of the threads,
// nothing kept.  Its speed-up against one thread, in the same rounds as the
// calculation's (tools/bench_sf_cold.sh, sixth argument), is what this
// machine gives a calculation of this shape.
//
// The polynomials of BM_shape_first over the atoms of one operator, on the
// processor's widest road (as the library's kernel is chosen).  The
// sanitizer build does not vectorise it, and need not say so.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wpass-failed"
#endif
[[gnu::target_clones("avx512f", "avx2", "default")]] void shape_sums(
    int nat, float h, float k, float l, const float* x, const float* y, const float* z, float& sa, float& sb) {
  float a = 0.0f, b = 0.0f;
#pragma omp simd reduction(+ : a, b)
  for (int j = 0; j < nat; ++j) {
    float t = h * x[j] + k * y[j] + l * z[j];
    t -= (t + 12582912.0f) - 12582912.0f;  // to one turn, |t| <= 1/2
    const float q = t * t;
    a += 1.0f + q * (-19.739f + q * (64.939f + q * (-85.456f + q * 60.244f)));
    b += t * (6.2832f + q * (-41.341f + q * (81.605f + q * (-76.706f + q * 42.05f))));
  }
  sa += a;
  sb += b;
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void BM_shape_first(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const Problem& p = problem();
  const int n = p.refl.NRef, nat = p.atoms.Atom_Count;
  std::vector<float> xs[4][3];
  for (int o = 0; o < 4; ++o)
    for (int c = 0; c < 3; ++c) xs[o][c].resize(static_cast<std::size_t>(nat));
  for (int j = 0; j < nat; ++j) {
    const float x = p.atoms.Atoms[j].Coords[0], y = p.atoms.Atoms[j].Coords[1], z = p.atoms.Atoms[j].Coords[2];
    const float g[4][3] = {{x, y, z}, {-x, y + 0.5f, 0.5f - z}, {-x, -y, -z}, {x, 0.5f - y, z + 0.5f}};
    for (int o = 0; o < 4; ++o)
      for (int c = 0; c < 3; ++c) xs[o][c][static_cast<std::size_t>(j)] = g[o][c];
  }
  std::vector<float> a(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n));
  const std::size_t bytes = static_cast<std::size_t>(n) * 16;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
      state.SkipWithError("no memory");
      return;
    }
    int* kh = static_cast<int*>(m);
    float* ks = reinterpret_cast<float*>(kh + 3 * static_cast<std::size_t>(n));
    brtl::share_first_chunks chunks(n, 1024, omp_get_max_threads());
#pragma omp parallel
    {
      int lo = 0, hi = 0;
      while (chunks.next(omp_get_thread_num(), lo, hi))
        for (int i = lo; i < hi; ++i) {
          const auto& r = p.refl.Ref[static_cast<std::size_t>(i)];
          for (int c = 0; c < 3; ++c) kh[3 * static_cast<std::size_t>(i) + c] = r.H[c];
          ks[i] = r.Stl;
        }
    }
#pragma omp parallel for schedule(dynamic, 256)
    for (int i = 0; i < n; ++i) {
      const std::size_t i3 = 3 * static_cast<std::size_t>(i);
      const float h = static_cast<float>(kh[i3]), k = static_cast<float>(kh[i3 + 1]), l = static_cast<float>(kh[i3 + 2]);
      float sa = 0.0f, sb = 0.0f;
      for (int sum = 0; sum < 6; ++sum) {
        const int o = sum % 4;
        shape_sums(nat, h, k, l, xs[o][0].data(), xs[o][1].data(), xs[o][2].data(), sa, sb);
      }
      a[static_cast<std::size_t>(i)] = sa * ks[i];
      b[static_cast<std::size_t>(i)] = sb;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    munmap(m, bytes);
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["ns_per_term"] = 1e9 * seconds / (terms(p) * static_cast<double>(state.iterations()));
  state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_sf_sums(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const Problem& p = problem();
  auto refl = p.refl;
  SF::Init_Form_Factor_Tables(refl, p.atoms, p.group, "XRA", 1.5406f);
  timed(state, p, [&] {
    SF::Structure_Factors(p.atoms, p.group, refl, "XRA", 1.5406f);
    benchmark::DoNotOptimize(refl.Ref.data());
  });
  state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_sf_modify_all(benchmark::State& state) {
  omp_set_num_threads(static_cast<int>(state.range(0)));
  const Problem& p = problem();
  auto refl = p.refl;
  SF::Init_Form_Factor_Tables(refl, p.atoms, p.group, "XRA", 1.5406f);
  SF::Structure_Factors(p.atoms, p.group, refl, "XRA", 1.5406f);
  std::vector<int> all(100);
  std::iota(all.begin(), all.end(), 1);
  timed(state, p, [&] {
    SF::MODIFY_SF(refl, p.atoms, p.group, all, 100, "CO", "XRA");
    benchmark::DoNotOptimize(refl.Ref.data());
  });
  state.counters["threads"] = static_cast<double>(state.range(0));
}

void BM_sf_operator_sums(benchmark::State& state) {
  const Problem& p = problem();
  auto refl = p.refl;
  SF::Init_Form_Factor_Tables(refl, p.atoms, p.group, "XRA", 1.5406f);
  SF::settle_tables(true, true, true);  // HR and HTR are read below
  const int n = p.atoms.Atom_Count, nops = SF::tab_nops;
  std::vector<float> x1(n), x2(n), x3(n), w(n, 1.0f), ajh(n), bjh(n);
  std::array<std::vector<float>, 6> b;
  std::array<const float*, 6> bp{};
  for (int j = 0; j < 6; ++j) {
    b[j].resize(n);
    for (int k = 0; k < n; ++k) b[j][k] = p.atoms.Atoms[k].Aniso[j];
    bp[j] = b[j].data();
  }
  for (int k = 0; k < n; ++k) {
    x1[k] = p.atoms.Atoms[k].Coords[0];
    x2[k] = p.atoms.Atoms[k].Coords[1];
    x3[k] = p.atoms.Atoms[k].Coords[2];
  }
  const bool sines = p.group.Centred != 2;
  timed(state, p, [&] {
    for (int i = 0; i < refl.NRef; ++i) {
      const std::size_t o = static_cast<std::size_t>(i) * nops;
      SF::operator_sums(n, x1.data(), x2.data(), x3.data(), bp.data(), w.data(), SF::HR.data() + o,
                        SF::HTR.data() + o, nops, sines, ajh.data(), bjh.data());
    }
    benchmark::DoNotOptimize(ajh.data());
  });
}

}  // namespace

BENCHMARK(BM_sf_full)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sf_first)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shape_first)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sf_sums)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sf_modify_all)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_sf_operator_sums)->Unit(benchmark::kMillisecond)->UseRealTime();
