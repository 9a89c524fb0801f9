// The calculator's reflection files: loading a 200,000-reflection SHELX
// HKLF 4 file with a cell and a wavelength (FILE), and that load followed by
// the sort on d with its written file (SORT d); the internal agreement of
// the loaded file in P 1 21/n 1 with its theta sort (RINT), and the
// Laue-class search over the 14 classes (SEARCH_SYMM ALL), and the
// space-group search over the monoclinic settings (SEARCH_SPGR MONO);
// tools/time_cctbx_rint.py and tools/time_cctbx_absences.py time cctbx on
// the same file.  The file is written by
// tools/make_hkl_bench_file.py in the benchmark's temporary folder;
// tools/bench_hkl_vs_cctbx.sh runs this benchmark and times cctbx's reader
// on the same file in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_system.h"
#include "search_hkl.h"
#include "search_spgr.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "bench_tessor_hkl_job.h"

namespace {

namespace fs = std::filesystem;
using namespace tessor;

using tessor_bench::Quiet;

tessor_bench::HklBenchFile& setup() {
  static tessor_bench::HklBenchFile s("bench200k.hkl", "");
  return s;
}

// The job state of FILE bench200k.hkl after CELL and WAVE.
void prepare() {
  static bool init = false;
  if (!init) {
    DEF_TRANSFORMATION_MATRIX();
    TESSOR_INIT();
    init = true;
  }
  tessor_bench::prepare_hkl_job(setup().file);
  WAVELENGTH = 0.71073f;
  keyword_WAVE = true;
}


void BM_load_200k(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  for (auto _ : state) {
    prepare();
    READ_AND_SORT_HKL("sort", "out");
    benchmark::DoNotOptimize(n_ref);
  }
  state.counters["reflections"] = n_ref;
}
BENCHMARK(BM_load_200k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_load_and_sort_d_200k(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  std::FILE* answers = std::tmpfile();
  for (auto _ : state) {
    prepare();
    READ_AND_SORT_HKL("sort", "out");
    std::fputs("0 0\n", answers);
    std::rewind(answers);
    set_input_stream(answers);
    nb_sort = 1;
    sort_type[1] = "d";
    READ_AND_SORT_HKL("sort", "out");
    set_input_stream(nullptr);
    benchmark::DoNotOptimize(n_ref_kept);
  }
  std::fclose(answers);
  state.counters["reflections"] = n_ref_kept;
}
BENCHMARK(BM_load_and_sort_d_200k)->Unit(benchmark::kMillisecond)->UseRealTime();

// RINT on the loaded file, the theta sort included (the order of the file
// is put back before each run).
// The loaded file in P 1 21/n 1, ready for the agreement.
void prepare_rint() {
  prepare();
  READ_AND_SORT_HKL("sort", "out");
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/n 1", space_group);
  bad_rint_criteria = 100.0f;
}

void BM_rint_200k(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  prepare_rint();
  std::vector<int> h0(static_cast<std::size_t>(n_ref)), k0(h0), l0(h0);
  std::vector<float> F0(h0.size()), s0(h0.size()), t0(h0.size());
  for (int i = 1; i <= n_ref; ++i) {
    std::size_t j = static_cast<std::size_t>(i - 1);
    h0[j] = h(i), k0[j] = k(i), l0[j] = l(i), F0[j] = F2(i), s0[j] = sig_F2(i), t0[j] = Theta_hkl(i);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 1; i <= n_ref; ++i) {
      std::size_t j = static_cast<std::size_t>(i - 1);
      h(i) = h0[j], k(i) = k0[j], l(i) = l0[j], F2(i) = F0[j], sig_F2(i) = s0[j], Theta_hkl(i) = t0[j];
    }
    hkl_sorted_theta = false;
    state.ResumeTiming();
    CALCUL_GLOBAL_RINT("", "out", "");
    benchmark::DoNotOptimize(Rint);
  }
  state.counters["reflections"] = n_ref;
  state.counters["Rint"] = Rint;
}
BENCHMARK(BM_rint_200k)->Unit(benchmark::kMillisecond)->UseRealTime();

// SEARCH_SYMM ALL: 14 agreements without the theta window (the store is
// sorted by the first).
void BM_search_symm_all_200k(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  for (auto _ : state) {
    state.PauseTiming();
    prepare_rint();
    crystal_system = "Monoclinic";
    search_symm_all = true;
    state.ResumeTiming();
    SEARCH_SYMM_SYMMETRY();
    benchmark::DoNotOptimize(Rint);
  }
  state.counters["reflections"] = n_ref;
}
void BM_search_spgr_mono_200k(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  prepare_rint();
  crystal_system_code = "MONO";
  search_all = true;
  search_centred_allowed = true;
  search_only_centred = search_only_centric = search_only_acentric = search_only_mono = false;
  for (auto _ : state) {
    SEARCH_SPGR("out");
    benchmark::DoNotOptimize(HKL_good(1));
  }
  state.counters["reflections"] = n_ref;
}
BENCHMARK(BM_search_spgr_mono_200k)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_search_symm_all_200k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
