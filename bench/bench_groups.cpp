// Construction of every tabulated setting, by its Hall symbol and by its
// Hermann-Mauguin symbol: one iteration builds all of them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_3D_core.h"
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

namespace {

// The grey group of a space group: every operator with and without time
// reversal.
MAGNETIC_SPACE_GROUP_TYPE grey_group(const std::string& symbol) {
  SPACE_GROUP_TYPE g;
  Set_SpaceGroup(symbol, g);
  MAGNETIC_SPACE_GROUP_TYPE m;
  m.Num_Lattice = 1;
  m.Latt = {Vec3f{0, 0, 0}};
  for (int theta : {1, -1})
    for (int k = 0; k < g.Multiplicity; ++k) {
      const SYM_OPER_TYPE& o = g.SymOp[static_cast<std::size_t>(k)];
      m.SymOp.push_back(o);
      MSYM_OPER_TYPE mo;
      const int d = BRTL_Math_3D::determ_a_i(o.Rot);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mo.Rot[i][j] = theta * d * o.Rot[i][j];
      mo.Time_Reversal = static_cast<float>(theta);
      m.MSymOp.push_back(mo);
    }
  m.Multiplicity = static_cast<int>(m.SymOp.size());
  m.Num_Ops = g.Num_Ops;
  return m;
}

}  // namespace

// Magnetic setting changes to large cells: 32 x 176 operators (P 4/m m m 1'
// in 2a,2b,44c), 32 x 191 (in a,b,191c: one long axis, whose period is the
// determinant) and 96 x 125 (P m -3 m 1' in 5a,5b,5c).
static void BM_Setting_Change_MagGroup_large_cell(benchmark::State& state) {
  static const char* const settings[] = {"2a,2b,44c;0,0,0", "a,b,191c;0,0,0", "5a,5b,5c;0,0,0"};
  const int k = static_cast<int>(state.range(0));
  const MAGNETIC_SPACE_GROUP_TYPE g = grey_group(k == 2 ? "P m -3 m" : "P 4/m m m");
  MAGNETIC_SPACE_GROUP_TYPE n;
  for (auto _ : state) {
    Setting_Change_MagGroup(settings[k], g, n);
    benchmark::DoNotOptimize(n.Multiplicity);
  }
}
BENCHMARK(BM_Setting_Change_MagGroup_large_cell)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
