// CONN ALL on 500 sites in P 21/c (cell 20 x 25 x 30 A, beta 100, dmax 3):
// the neighbour search of the listing alone, and the whole action with its
// listing, distributions and report (screen to /dev/null).  The sites come
// from the generator that tools/bench_conn_cctbx.py repeats for cctbx's pair
// generator; tools/bench_conn_vs_cctbx.sh runs both in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BRTL_Geometry_Calc.h"
#include "bench_tessor_hkl_job.h"
#include "brtl_text.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"

namespace {

using namespace tessor;

void line(const std::string& text) {
  const std::string l = brtl::pad(U_CASE_STRING(text), 256);
  unknown_keyword = not_library_keyword = false;
  IDENTIFICATION_QBF_KEYWORDS(l);
  if (not_library_keyword) IDENTIFICATION_KEYWORDS(l);
  std::string k;
  read_free_text(l, 32, k);
  RUN_KEYWORD_INTERACTIVE(brtl::trim(k));
}

// 500 sites of a linear congruential generator, 5 decimals each.
void structure() {
  TESSOR_INIT();
  line("CELL 20 25 30 90 100 90");
  line("SPGR P 1 21/c 1");
  std::uint64_t s = 20261219;
  auto next = [&s]() {
    s = (s * 1103515245u + 12345u) % 2147483648u;
    return static_cast<double>(s) / 2147483648.0;
  };
  for (int i = 1; i <= 500; ++i) {
    char buf[96];
    const double x = next(), y = next(), z = next();
    std::snprintf(buf, sizeof buf, "ATOM C%d C %.5f %.5f %.5f", i, x, y, z);
    line(buf);
  }
}

void BM_conn_all_neighbour_search(benchmark::State& state) {
  tessor_bench::Quiet q;
  structure();
  CREATE_CELL_OBJECT();
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  BRTL_Atom_TypeDef::Allocate_Atom_List(nb_atoms, atoms);
  for (int i = 0; i < nb_atoms; ++i) {
    atoms.Atoms[static_cast<std::size_t>(i)].Label = atom_label[static_cast<std::size_t>(i + 1)].tstr();
    atoms.Atoms[static_cast<std::size_t>(i)].Coords = atom_coord[static_cast<std::size_t>(i + 1)];
  }
  long neighbours = 0;
  for (auto _ : state) {
    BRTL_Geometry_Calc::Calc_Dist_Angle_Sigma(3.0f, 0.0f, CRYSTAL_CELL, SPG, atoms);
    neighbours = 0;
    for (int n : BRTL_Geometry_Calc::Neighbour_Table.Neigh_Num) neighbours += n;
    benchmark::DoNotOptimize(neighbours);
  }
  // each pair is in the table of both its atoms (one counter name for
  // both benchmarks: the CSV report needs it)
  state.counters["pairs"] = static_cast<double>(neighbours) / 2.0;
}
BENCHMARK(BM_conn_all_neighbour_search)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_conn_all_action(benchmark::State& state) {
  tessor_bench::Quiet q;
  structure();
  line("CONN ALL MAX=3.0");
  long lines = 0;
  for (auto _ : state) {
    CALCUL_CONNECTIVITY_ATOM();
    lines = 0;
    for (int n : BRTL_Geometry_Calc::Neighbour_Table.Neigh_Num) lines += n;
  }
  state.counters["pairs"] = static_cast<double>(lines) / 2.0;
}
BENCHMARK(BM_conn_all_action)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
