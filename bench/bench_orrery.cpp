// Also: Orrery opening the rock-salt job of its tests (cell 5.6393 A, d_min
// 1.2 A) and the same job with the a edge made 5000 A, as a user opens it
// (offscreen, the file chosen from the kit's queue): the time of the whole
// run per lattice point of the plane it draws (counter per_point, seconds),
// which at the long edge must stay within twice that of the job's cell.
//
// The vector-family stage of Orrery's cell finder on 40 electron-diffraction
// planes with 2000 selected spots (file of tools/make_orrery_bench_spots.py,
// named by ORRERY_BENCH_SPOTS), d_min 0.3 A, 3 degrees.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <fcntl.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "BRTL_Crystal_Metrics_cell.h"
#include "brtl_system.h"
#include "cellfind.h"
#include "lattice.h"
#include "state.h"

namespace {

orrery::SpotList load() {
  orrery::SpotList s;
  const char* file = std::getenv("ORRERY_BENCH_SPOTS");
  if (!file) return s;
  std::ifstream in(file);
  std::vector<orrery::SpotRow> rows;
  float x = 0, y = 0, z = 0;
  while (in >> x >> y >> z) rows.push_back({x, y, z, 0.0f, 0.0f});
  s.allocate(static_cast<int>(rows.size()));
  s.spot_count = static_cast<int>(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    s.spot_xyz[i] = rows[i];
    s.spot_selected[i] = 1;
  }
  return s;
}

void BM_VectorFamilies(benchmark::State& state) {
  const orrery::SpotList spots = load();
  if (spots.spot_count == 0) {
    state.SkipWithError("ORRERY_BENCH_SPOTS names no spot file");
    return;
  }
  // The stage reports on standard output; keep it off the benchmark's table.
  std::fflush(stdout);
  const int saved = ::dup(1);
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) ::dup2(null, 1);
  std::size_t kept = 0;
  for (auto _ : state) {
    auto fam = orrery::Vector_Families(spots, 0.3f, 3.0f);
    kept = fam.size();
    benchmark::DoNotOptimize(fam.data());
  }
  std::fflush(stdout);
  if (saved >= 0) ::dup2(saved, 1);
  if (saved >= 0) ::close(saved);
  if (null >= 0) ::close(null);
  state.counters["spots"] = spots.spot_count;
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_VectorFamilies)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_Orrery_Open(benchmark::State& state) {
  namespace fs = std::filesystem;
  const float a = state.range(0) != 0 ? 5000.0f : 5.6393f;
  const fs::path dir = brtl::sys::private_temp_dir() / ("orrery_open_" + std::to_string(state.range(0)));
  std::error_code ec;
  fs::create_directories(dir / "w", ec);
  std::string job = read_all(fs::path(BRTL_SOURCE_DIR) / "programs/orrery/tests/data/nacl.qbf");
  const auto at = job.find("cell 5.6393");
  if (at == std::string::npos) {
    state.SkipWithError("the job of the tests has another cell line");
    return;
  }
  if (state.range(0) != 0) job.replace(at, 11, "cell 5000");
  if (!brtl::sys::replace_file(dir / "w" / "nacl.qbf", job) ||
      !brtl::sys::replace_file(dir / "queue.txt",
                               "command 40007\nfile " + (dir / "w" / "nacl.qbf").string() + "\nanswer OK\n")) {
    state.SkipWithError("cannot write the job");
    return;
  }
  // The points of the plane drawn on opening (the c axis, layer 0).
  auto& S = orrery::S();
  BRTL_Crystal_Metrics::set_crystal_cell({a, 5.6393f, 5.6393f}, {90, 90, 90}, S.cells[0]);
  if (!orrery::Generate_Plane_Reflections({1, 0, 0}, {0, 1, 0}, 1.2f)) {
    state.SkipWithError("the plane is refused");
    return;
  }
  const double points = S.lattice_reflections.NRef;
  ::setenv("BRTL_KIT_QUEUE", (dir / "queue.txt").c_str(), 1);
  ::setenv("BRTL_KIT_TRANSCRIPT", (dir / "transcript.txt").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::setenv("HOME", dir.c_str(), 1);
  for (auto _ : state) {
    const auto r = brtl::sys::run_program({ORRERY_PROGRAM, "w/"}, dir / "screen.txt", dir);
    if (!r.started || r.exit_status != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["points"] = points;
  state.counters["per_point"] =
      benchmark::Counter(points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Orrery_Open)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
