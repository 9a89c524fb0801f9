// The propagation-vector search on its default grid: 200 divisions per axis
// (201^3 points) over k = 0..1, after the special vectors, for the
// 20-satellite job of Ostrum's tests (rutile cell, k = (0.135, 0, 0.27),
// 2theta list, no output).  The input file is read as the program reads it;
// only the search is timed.

#include <benchmark/benchmark.h>

#include <string>

#include "brtl_units.h"
#include "ostrum.h"

namespace {

void BM_OstrumDefaultGrid20Satellites(benchmark::State& state) {
  namespace U = brtl::units;
  const std::string job = std::string(BRTL_BENCH_SOURCE_ROOT) + "/programs/ostrum/tests/data/bench_20.sat";
  const int out = 90;
  U::open(out, "", {.status = U::Status::Scratch, .action = U::Action::Write});
  ostrum::Search_Setup setup;
  bool stopped = false;
  if (!ostrum::read_input_file(job, out, setup, stopped)) {
    state.SkipWithError("bench_20.sat cannot be read");
    return;
  }
  for (auto _ : state) {
    const ostrum::Search_Result r = ostrum::search_k_vectors(setup, out);
    benchmark::DoNotOptimize(r.accepted);
  }
  U::close(out);
}
BENCHMARK(BM_OstrumDefaultGrid20Satellites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
