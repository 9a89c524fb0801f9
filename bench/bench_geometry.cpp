// Neighbour search of a 2,000-atom cell (30 A cube, P 1, random sites)
// within 3.5 A.  tools/time_gemmi_neighbour_search.py times gemmi's
// NeighborSearch on the same sites (the same splitmix64 sequence).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Geometry_Calc.h"

namespace {

using namespace BRTL_Geometry_Calc;

// Times three neighbour calculations of the geometry module on the same set of pseudo-random
// sites. Each benchmark builds its own Setup, whose coordinates come from splitmix64 with a fixed
// seed, and the results land in the module's shared Neighbour_Table. pairs() sums that table after
// the loop, so the counter describes the last pass.
std::uint64_t splitmix64(std::uint64_t& s) {
  s += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = s;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

struct Setup {
  CRYSTAL_CELL_TYPE cell;
  SPACE_GROUP_TYPE spg;
  ATOM_LIST_TYPE atoms;
  Setup() {
    BRTL_Crystal_Metrics::set_crystal_cell({30, 30, 30}, {90, 90, 90}, cell);
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", spg);
    BRTL_Atom_TypeDef::Allocate_Atom_List(2000, atoms);
    std::uint64_t s = 2024;
    for (int i = 0; i < 2000; ++i) {
      atoms.Atoms[i].Label = "C" + std::to_string(i + 1);
      // The top 53 bits times 2^-53 give a double fraction in [0, 1). One draw per coordinate,
      // atom by atom: another order would place the sites differently.
      for (auto& x : atoms.Atoms[i].Coords)
        x = static_cast<float>(static_cast<double>(splitmix64(s) >> 11) * (1.0 / 9007199254740992.0));
    }
  }
};

long long pairs() {
  long long n = 0;
  for (int c : Neighbour_Table.Neigh_Num) n += c;
  return n;
}

void BM_Calc_Dist_Angle_2000(benchmark::State& st) {
  // Static, so the atoms are built once even when the library calls this function several times to
  // settle its iteration count.
  static Setup s;
  for (auto _ : st) {
    Calc_Dist_Angle(3.5f, 0.0f, s.cell, s.spg, s.atoms);
    benchmark::DoNotOptimize(Neighbour_Table.Neigh_Num.data());
  }
  st.counters["pairs"] = static_cast<double>(pairs());
}
BENCHMARK(BM_Calc_Dist_Angle_2000)->Unit(benchmark::kMillisecond);

void BM_Fill_Neighbour_Table_2000(benchmark::State& st) {
  static Setup s;
  int mx = 0;
  // The table is allocated before the loop, so the timing covers the filling alone.
  Allocate_Neighbour_Table(2000, 1, 3.5f, mx);
  for (auto _ : st) {
    Fill_Neighbour_Table(mx, 3.5f, s.cell, s.spg, s.atoms);
    benchmark::DoNotOptimize(Neighbour_Table.Neigh_Num.data());
  }
  st.counters["pairs"] = static_cast<double>(pairs());
}
BENCHMARK(BM_Fill_Neighbour_Table_2000)->Unit(benchmark::kMillisecond);

void BM_Calc_Dist_Angle_Sigma_2000(benchmark::State& st) {
  static Setup s;
  for (auto _ : st) {
    Calc_Dist_Angle_Sigma(3.5f, 0.0f, s.cell, s.spg, s.atoms);
    benchmark::DoNotOptimize(Neighbour_Table.Neigh_Num.data());
  }
  st.counters["pairs"] = static_cast<double>(pairs());
}
BENCHMARK(BM_Calc_Dist_Angle_Sigma_2000)->Unit(benchmark::kMillisecond);

}  // namespace
