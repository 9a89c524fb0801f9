// Reading the irreps data base: pir_data_read on the full-size synthetic file
// of tools/make_pir_bench_file.py (9,000,000 matrix values), reading the
// text, parsing it and coding every value.  The folder comes from
// PIR_BENCH_FOLDER (tools/bench_pir_vs_numpy.sh sets it and runs numpy's
// parse of the same file beside it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "pir/pir_data.h"

namespace {

void BM_pir_data_read(benchmark::State& state) {
  const char* folder = std::getenv("PIR_BENCH_FOLDER");
  if (!folder) {
    state.SkipWithError("PIR_BENCH_FOLDER is not set (see tools/bench_pir_vs_numpy.sh)");
    return;
  }
  for (auto _ : state) {
    pir_data::pir_data_read(folder);
    if (pir_data::err_pir) {
      state.SkipWithError(pir_data::err_pir_mess.c_str());
      return;
    }
    benchmark::DoNotOptimize(pir_data::tables().n_matcodes);
  }
  state.counters["values"] = pir_data::tables().n_matcodes;
  state.counters["values/s"] =
      benchmark::Counter(static_cast<double>(pir_data::tables().n_matcodes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_pir_data_read)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
