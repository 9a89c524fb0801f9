// Construction of every tabulated setting, by its Hall symbol and by its
// Hermann-Mauguin symbol: one iteration builds all of them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Symmetry_Tables.h"

using namespace BRTL_Crystallographic_Symmetry;
namespace T = BRTL_Symmetry_Tables;

namespace {

std::vector<std::string> table_symbols(bool hall) {
  T::set_spgr_info();
  std::vector<std::string> s;
  for (const auto& e : T::Spgr_Info) s.push_back(hall ? e.Symbol_Hall.tstr() : e.Symbol_HM.tstr());
  return s;
}

void build_all(benchmark::State& state, bool hall) {
  const std::vector<std::string> symbols = table_symbols(hall);
  const char* mode = hall ? "HAL" : "HMS";
  SPACE_GROUP_TYPE g;
  long ops = 0;
  for (auto _ : state) {
    for (const std::string& s : symbols) {
      Set_SpaceGroup(s, g, std::nullopt, std::nullopt, mode);
      ops += g.Multiplicity;
      benchmark::DoNotOptimize(g);
    }
  }
  state.counters["groups"] = static_cast<double>(symbols.size());
  // Time per group (shown with its unit prefix, for example "85u" for 85 us).
  state.counters["per_group"] = benchmark::Counter(static_cast<double>(symbols.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  benchmark::DoNotOptimize(ops);
}

}  // namespace

static void BM_Set_SpaceGroup_all_settings_by_Hall(benchmark::State& state) { build_all(state, true); }
BENCHMARK(BM_Set_SpaceGroup_all_settings_by_Hall)->Unit(benchmark::kMillisecond);

static void BM_Set_SpaceGroup_all_settings_by_HM(benchmark::State& state) { build_all(state, false); }
BENCHMARK(BM_Set_SpaceGroup_all_settings_by_HM)->Unit(benchmark::kMillisecond);
