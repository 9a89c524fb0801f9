// The calculator's simulated powder pattern, the whole GEN_HKL run: 2theta
// from 2 to 60 degrees with PAT, Cu K-alpha1, step 0.01, for 100 atoms (Fe,
// Si, O, C in turn, isotropic B) in P 21/c, cell 20 x 25 x 30 A, beta 100:
// reflection generation, structure factors, Lp, the profile sum, counting
// noise and the XY and PRF files (written in a folder of the benchmark's
// own; the scale is lowered so that the counts fit the PRF columns).  tools/time_pymatgen_pattern.py times pymatgen's peak list of the
// same structure; tools/bench_tessor_pattern_vs_pymatgen.sh runs both.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "brtl_system.h"
#include "tessor_io_console.h"
#include "tessor_sfcalc.h"
#include "tessor_state.h"

namespace {

// The generator and the rules below are repeated in the timing script.
unsigned long long lcg_state = 12345;
double next_uniform() {
  lcg_state = (lcg_state * 6364136223846793005ULL + 1442695040888963407ULL) & 0xFFFFFFFFFFFFFFFFULL;
  return static_cast<double>(lcg_state >> 11) / 9007199254740992.0;
}

void set_job() {
  using namespace tessor;
  TESSOR_INIT();
  CELL_PARAM.param = {20.0f, 25.0f, 30.0f};
  CELL_PARAM.angle = {90.0f, 100.0f, 90.0f};
  CELL_PARAM.volume = 0.0f;
  CELL_KNOWN = SPGR_KNOWN = WAVE_KNOWN = true;
  SPACE_GROUP_SYMBOL = "P 1 21/c 1";
  WAVELENGTH = 1.54059f;
  const char* els[4] = {"FE", "SI", "O", "C"};
  lcg_state = 12345;
  ATOM_COUNT = 100;
  for (int k = 1; k <= 100; ++k) {
    ATOM_LABEL[k] = std::string(els[(k - 1) % 4]) + std::to_string(k);
    ATOM_SYMBOL[k] = els[(k - 1) % 4];
    for (int j = 0; j < 3; ++j) ATOM_COORD[k][j] = static_cast<float>(next_uniform());
    ATOM_BISO[k] = static_cast<float>(0.5 + next_uniform());
    ATOM_OCC_PERC[k] = ATOM_OCC[k] = 1.0f;
  }
  HKL_RANGE_KIND.fill(false);
  HKL_RANGE_KIND[RANGE_2THETA] = true;
  HKL_RANGE_MIN = 2.0f;
  HKL_RANGE_MAX = 60.0f;
  HKL_PAT = true;
  PLOT_PRF = false;
  // A scale that keeps the counts of this large cell within the PRF columns.
  X_pattern_scale = 1.0e-5f;
}

void BM_gen_hkl_pattern(benchmark::State& state) {
  const auto dir = brtl::sys::private_temp_dir() / "bench_tessor_pattern";
  std::filesystem::create_directories(dir);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::FILE* sink = std::fopen("screen.txt", "w");
  tessor::set_screen_stream(sink);
  set_job();
  for (auto _ : state) tessor::GENERATE_HKL();
  tessor::set_screen_stream(nullptr);
  std::fclose(sink);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_gen_hkl_pattern)->Unit(benchmark::kMillisecond);

}  // namespace
