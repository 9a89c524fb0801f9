// The calculator's reflection files: loading a 200,000-reflection SHELX
// HKLF 4 file with a cell and a wavelength (FILE), and that load followed by
// the sort on d with its written file (SORT d).  The file is written by
// tools/make_hkl_bench_file.py in the benchmark's temporary folder;
// tools/bench_hkl_vs_cctbx.sh runs this benchmark and times cctbx's reader
// on the same file in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "brtl_system.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"

namespace {

namespace fs = std::filesystem;
using namespace tessor;

struct Setup {
  fs::path dir, file;
  bool ok = false;
  Setup() {
    dir = brtl::sys::private_temp_dir();
    file = dir / "bench200k.hkl";
    std::string script = std::string(BRTL_SOURCE_DIR) + "/tools/make_hkl_bench_file.py";
    auto r = brtl::sys::run_program({"/usr/bin/python3", script, file.string()}, dir / "cell.txt");
    ok = r.started && r.exit_status == 0 && fs::exists(file);
    fs::current_path(dir);
  }
};

Setup& setup() {
  static Setup s;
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
  UNIT_CELL.param = {10.123f, 12.456f, 15.789f};
  UNIT_CELL.angle = {90.0f, 101.5f, 90.0f};
  keyword_CELL = true;
  WAVELENGTH = 0.71073f;
  keyword_WAVE = true;
  HKL_file_name = setup().file.string();
  keyword_FILE = true;
  input_HKL = true;
  hkl_format = "(3I4,2F8.2,I4,6F8.5)";
  nb_sort = nb_shell = 0;
  HKL_data_read = false;
  DEALLOCATE_HKL_ARRAYS();
  ALLOCATE_HKL_ARRAYS();
}

struct Quiet {
  std::FILE* screen = std::fopen("/dev/null", "w");
  Quiet() { set_screen_stream(screen); }
  ~Quiet() {
    set_screen_stream(nullptr);
    std::fclose(screen);
  }
};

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

}  // namespace
