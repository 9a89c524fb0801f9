// Full runs of the trial-and-error indexing program on the PbSO4 and the
// cimetidine jobs, in a private folder, screen output discarded.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_system.h"
#include "marlow.h"

namespace {

namespace fs = std::filesystem;

void full_run(benchmark::State& state, const char* name) {
  fs::path dir = fs::path(brtl::sys::private_temp_dir()) / (std::string("marlow_") + name);
  fs::create_directories(dir);
  // Overwriting is needed because the library may call a benchmark function several times while it
  // settles the iteration count.
  fs::copy_file(fs::path(BRTL_SOURCE_DIR) / "programs/marlow/tests/data" / name, dir / name, fs::copy_options::overwrite_existing);
  {
    // The inner block closes the stream, so the settings are on disk before the program runs.
    std::ofstream ini(dir / "marlow90.ini");
    ini << "create_PCR_input_file=n\ncreate_CRY_input_file=y\n";
  }
  fs::path old = fs::current_path();
  // The job is passed by its bare name, so it resolves only from this folder. The working
  // directory belongs to the whole process and is put back at the end.
  fs::current_path(dir);
  int saved = dup(1);
  int null = open("/dev/null", O_WRONLY);
  std::string arg0 = "marlow90", arg1 = name;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  for (auto _ : state) {
    // Redirects the descriptor itself and restores it after each run, so the benchmark's own
    // report still reaches the screen.
    dup2(null, 1);
    int rc = marlow::marlow_main(2, argv);
    dup2(saved, 1);
    benchmark::DoNotOptimize(rc);
  }
  close(null);
  close(saved);
  fs::current_path(old);
}

void BM_MarlowPbSO4(benchmark::State& state) { full_run(state, "pbso4.dat"); }
void BM_MarlowCimetidine(benchmark::State& state) { full_run(state, "cimetidine.dat"); }

BENCHMARK(BM_MarlowPbSO4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarlowCimetidine)->Unit(benchmark::kMillisecond);

}  // namespace
