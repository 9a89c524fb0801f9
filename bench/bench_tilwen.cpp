// Tilwen's propagation-vector search run as a user runs it (offscreen, the
// window's Enter from the kit's queue): the satellites of k = (0.13, 0, 0)
// on BaTiO3 of the tests, at the job's cell (a = 3.9905 A) and with the
// a edge made 1000 A, which gives some 250 times the parent reflections.
// The counter per_reflection (seconds) is the time of one run per parent
// reflection the listing gives ("Total number of generated parent
// reflections"); at the long edge it must stay within twice that of the
// job's cell.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "brtl_system.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_Tilwen_K_Search(benchmark::State& state) {
  const fs::path dir = brtl::sys::private_temp_dir() / ("tilwen_" + std::to_string(state.range(0)));
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::string job = read_all(fs::path(BRTL_SOURCE_DIR) / "programs/tilwen/tests/data/bto_k013.sat");
  const std::string cell = "3.9905 3.9905 4.0412";
  const auto at = job.find(cell);
  if (at == std::string::npos) {
    state.SkipWithError("the job of the tests has another cell line");
    return;
  }
  if (state.range(0) != 0) job.replace(at, 6, "1000.0");
  if (!brtl::sys::replace_file(dir / "bto.sat", job) || !brtl::sys::replace_file(dir / "queue.txt", "line \n")) {
    state.SkipWithError("cannot write the job");
    return;
  }
  ::setenv("BRTL_KIT_QUEUE", (dir / "queue.txt").c_str(), 1);
  ::setenv("BRTL_KIT_TRANSCRIPT", (dir / "transcript.txt").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::unsetenv("ONDREL");
  for (auto _ : state) {
    const auto r = brtl::sys::run_program({TILWEN_PROGRAM, "bto"}, dir / "screen.txt", dir);
    if (!r.started || r.exit_status != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  const std::string sup = read_all(dir / "bto.sup");
  const std::string key = "Total number of generated parent reflections:";
  const auto p = sup.find(key);
  const double n = p == std::string::npos ? 0.0 : std::atof(sup.c_str() + p + key.size());
  state.counters["reflections"] = n;
  state.counters["per_reflection"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Tilwen_K_Search)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
