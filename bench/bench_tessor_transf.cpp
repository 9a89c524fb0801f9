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

namespace {

namespace fs = std::filesystem;
using namespace tessor;

struct Setup {
  fs::path dir, file;
  bool ok = false;
  Setup() {
    dir = brtl::sys::private_temp_dir();
    file = dir / "bench1m.hkl";
    std::string script = std::string(BRTL_SOURCE_DIR) + "/tools/make_hkl_bench_file.py";
    auto r = brtl::sys::run_program({"/usr/bin/python3", script, file.string(), "1000000"}, dir / "cell.txt");
    ok = r.started && r.exit_status == 0 && fs::exists(file);
    fs::current_path(dir);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

struct Quiet {
  std::FILE* screen = std::fopen("/dev/null", "w");
  Quiet() { set_screen_stream(screen); }
  ~Quiet() {
    set_screen_stream(nullptr);
    std::fclose(screen);
  }
};

void load() {
  DEF_TRANSFORMATION_MATRIX();
  TESSOR_INIT();
  UNIT_CELL.param = {10.123f, 12.456f, 15.789f};
  UNIT_CELL.angle = {90.0f, 101.5f, 90.0f};
  keyword_CELL = true;
  HKL_file_name = setup().file.string();
  keyword_FILE = true;
  input_HKL = true;
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  nb_sort = nb_shell = 0;
  HKL_data_read = false;
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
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
