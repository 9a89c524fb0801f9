// The vector-family stage of Orrery's cell finder on 40 electron-diffraction
// planes with 2000 selected spots (file of tools/make_orrery_bench_spots.py,
// named by ORRERY_BENCH_SPOTS), d_min 0.3 A, 3 degrees.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <fcntl.h>

#include "cellfind.h"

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

}  // namespace
