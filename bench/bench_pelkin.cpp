// The whole indexing run of Pelkin on two real line lists (peak maxima of
// the PbSO4 X-ray pattern and of the cimetidine pattern, committed with the
// program's tests): PbSO4 searched from cubic to orthorhombic up to
// 1,500 A^3, cimetidine searched as monoclinic up to 2,000 A^3, each with
// the standard and with the extended (exhaustive) strategy.  The run writes
// its listings into a folder of its own; the console goes to /dev/null.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pelkin.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  const fs::path src = fs::path(BRTL_SOURCE_DIR) / "programs" / "pelkin" / "tests" / "data" / name;
  std::ifstream in(src);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void bench_run(benchmark::State& state, const char* name, bool exhaustive) {
  std::string job = fixture(std::string(name) + ".dat");
  if (job.empty()) {
    state.SkipWithError("the line file is missing");
    return;
  }
  if (exhaustive) {
    // EPS, FOM, N_IMP, ZERO_search, ZERO_refinement, then the option.
    const std::size_t p = job.find("! EPS,FOM");
    const std::size_t start = job.rfind('\n', p) + 1;
    std::istringstream w(job.substr(start, p - start));
    std::string v[7];
    for (auto& x : v) w >> x;
    v[5] = "1";
    job.replace(start, p - start, v[0] + " " + v[1] + " " + v[2] + " " + v[3] + " " + v[4] + " 1 " + v[6] + "    ");
  }
  const fs::path dir = fs::temp_directory_path() / ("bench_pelkin_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  std::ofstream(std::string(name) + ".dat") << job;
  std::string arg = std::string(name) + ".dat";
  char* argv[] = {const_cast<char*>("pelkin06"), arg.data(), nullptr};
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  int status = 0;
  for (auto _ : state) {
    dup2(null, 1);
    status = pelkin::pelkin_main(2, argv);
    std::fflush(stdout);
    dup2(saved, 1);
  }
  close(null);
  close(saved);
  state.counters["solutions"] = pelkin::run_state().sols.n_solutions;
  fs::current_path(here);
  fs::remove_all(dir);
  if (status != 0) state.SkipWithError("the run failed");
}

void BM_pelkin_pbso4_to_orthorhombic_1500(benchmark::State& s) { bench_run(s, "pbso4", false); }
void BM_pelkin_pbso4_to_orthorhombic_1500_exhaustive(benchmark::State& s) { bench_run(s, "pbso4", true); }
void BM_pelkin_cimetidine_monoclinic_2000(benchmark::State& s) { bench_run(s, "cime", false); }
void BM_pelkin_cimetidine_monoclinic_2000_exhaustive(benchmark::State& s) { bench_run(s, "cime", true); }

}  // namespace

BENCHMARK(BM_pelkin_pbso4_to_orthorhombic_1500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pelkin_pbso4_to_orthorhombic_1500_exhaustive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pelkin_cimetidine_monoclinic_2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pelkin_cimetidine_monoclinic_2000_exhaustive)->Unit(benchmark::kMillisecond);
