// The calculator's catalogue of the 230 space groups (LIST_SG without
// arguments): every group built from its number, filtered and listed; the
// lines go to a scratch screen.  tools/bench_list_sg_vs_cctbx.sh sets it
// beside cctbx building the 230 groups with order, centric flag and point
// group.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "tessor_calculations.h"
#include "tessor_io_console.h"
#include "tessor_state.h"

namespace {

void list_all_groups(benchmark::State& state) {
  std::FILE* sink = std::tmpfile();
  tessor::set_screen_stream(sink);
  tessor::TESSOR_INIT();
  tessor::ON_SCREEN = tessor::SHOW_DETAILS = true;
  tessor::list_sg_system.fill(true);
  tessor::list_sg_lattice.fill(true);
  tessor::list_sg_laue.fill(true);
  for (auto _ : state) {
    std::rewind(sink);
    tessor::list_space_groups();
  }
  tessor::set_screen_stream(nullptr);
  std::fclose(sink);
  state.counters["groups"] = 230;
}
BENCHMARK(list_all_groups)->Unit(benchmark::kMillisecond);

}  // namespace
