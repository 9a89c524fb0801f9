// MATRIX with an axis permutation on a 1,000,000-reflection SHELX HKLF 4
// file: the transformed file written, read back and sorted as the job's
// reflection file.  The file is written by tools/make_hkl_bench_file.py in
// the benchmark's temporary folder; tools/bench_transf_vs_numpy.sh runs this
// benchmark and numpy's read, transform and write of the same file in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "brtl_system.h"
#include "tessor_command_state.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_transf.h"
#include "bench_tessor_hkl_job.h"

namespace {

namespace fs = std::filesystem;
using namespace tessor;

using tessor_bench::Quiet;

tessor_bench::HklBenchFile& setup() {
  static tessor_bench::HklBenchFile s("bench1m.hkl", "1000000");
  return s;
}

void load() {
  DEF_TRANSFORMATION_MATRIX();
  TESSOR_INIT();
  tessor_bench::prepare_hkl_job(setup().file);
  READ_AND_SORT_HKL("sort", "out");
  current_matrix = TRANSF_MATRIX[6];  // b, c, a
  CHECK_MATRICE(current_matrix);
}

void BM_matrix_permutation_1m(benchmark::State& state) {
  if (!setup().ok) {
    state.SkipWithError("the reflection file could not be made");
    return;
  }
  Quiet q;
  for (auto _ : state) {
    state.PauseTiming();
    load();
    state.ResumeTiming();
    TRANSF_HKL_FILE();
    benchmark::DoNotOptimize(n_ref);
  }
  state.counters["reflections"] = n_ref;
}
BENCHMARK(BM_matrix_permutation_1m)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
