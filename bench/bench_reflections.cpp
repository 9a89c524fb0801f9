// Unique reflection list of a large cell: P 21/c, 40 x 50 x 60 A^3, up to
// sin(theta)/lambda 0.7 (about 340,000 reflections), sorted, with
// multiplicities.  tools/time_cctbx_unique_set.py times the same problem.
#include <benchmark/benchmark.h>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Reflections_Utilities.h"

using namespace BRTL_Reflections_Utilities;

static void BM_hkl_uni_refllist_P21c(benchmark::State& state) {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystal_Metrics::set_crystal_cell({40, 50, 60}, {90, 90, 90}, cell);
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1 21/c 1", g);
  const int cap = get_maxnumref(0.7f, cell.CellVol, std::nullopt, g.Multiplicity);
  REFLECTION_LIST_TYPE lst;
  for (auto _ : state) {
    hkl_uni_refllist(cell, g, true, 0.0f, 0.7f, "s", cap, lst);
    benchmark::DoNotOptimize(lst.Ref.data());
  }
  state.counters["reflections"] = lst.NRef;
}
BENCHMARK(BM_hkl_uni_refllist_P21c)->Unit(benchmark::kMillisecond);
