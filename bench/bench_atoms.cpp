// Atoms of the whole cell: a 200-atom asymmetric unit in a cubic F group
// expanded to the conventional and the primitive cell, and the images
// merged back onto the atoms as map peaks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"

using namespace BRTL_Atom_TypeDef;
namespace S = BRTL_Crystallographic_Symmetry;
namespace CM = BRTL_Crystal_Metrics;

namespace {

S::SPACE_GROUP_TYPE fd3m() {
  S::SPACE_GROUP_TYPE g;
  S::Set_SpaceGroup("F d -3 m", g);
  return g;
}

// 180 atoms on general positions and 20 on special ones (x,x,x and x,0,0
// lines), so that coinciding images are merged too.
ATOM_LIST_TYPE asymmetric_unit() {
  ATOM_LIST_TYPE l;
  Allocate_Atom_List(200, l);
  unsigned seed = 2024;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) & 0xffffff) / 16777216.0f;
  };
  for (int i = 0; i < 200; ++i) {
    ATOM_TYPE& a = l.Atoms[static_cast<std::size_t>(i)];
    a.Label = "A" + std::to_string(i + 1);
    a.Occ = 1.0f;
    const float x = rnd() * 0.5f;
    if (i % 10 == 0)
      a.Coords = {x, x, x};
    else if (i % 10 == 5)
      a.Coords = {x, 0.0f, 0.0f};
    else
      a.Coords = {x, rnd(), rnd()};
  }
  return l;
}

void BM_extend_F_cubic_conventional(benchmark::State& state) {
  const auto g = fd3m();
  const auto a = asymmetric_unit();
  ATOM_LIST_TYPE c;
  for (auto _ : state) {
    Extend_Atom_List_To_Cell(g, a, c, true);
    benchmark::DoNotOptimize(c.Atom_Count);
  }
  state.counters["atoms_in_cell"] = c.Atom_Count;
}
BENCHMARK(BM_extend_F_cubic_conventional)->Unit(benchmark::kMillisecond);

void BM_extend_F_cubic_primitive(benchmark::State& state) {
  const auto g = fd3m();
  const auto a = asymmetric_unit();
  ATOM_LIST_TYPE c;
  for (auto _ : state) {
    Extend_Atom_List_To_Cell(g, a, c, false);
    benchmark::DoNotOptimize(c.Atom_Count);
  }
  state.counters["atoms_in_cell"] = c.Atom_Count;
}
BENCHMARK(BM_extend_F_cubic_primitive)->Unit(benchmark::kMillisecond);

// The first state.range(0) images of the conventional cell given back as
// peaks: every one of them lies on an atom; one peak per atom becomes its
// mark, the others are listed as peaks with their site multiplicity.
void BM_merge_cell_images_as_peaks(benchmark::State& state) {
  const auto g = fd3m();
  CM::CRYSTAL_CELL_TYPE cell;
  CM::set_crystal_cell({20.0f, 20.0f, 20.0f}, {90.0f, 90.0f, 90.0f}, cell);
  const auto a = asymmetric_unit();
  ATOM_LIST_TYPE c, m;
  Extend_Atom_List_To_Cell(g, a, c, true);
  std::vector<float> peaks;
  const int np = std::min<int>(c.Atom_Count, static_cast<int>(state.range(0)));
  for (int i = 0; i < np; ++i) {
    const auto& x = c.Atoms[static_cast<std::size_t>(i)].Coords;
    peaks.insert(peaks.end(), {x[0], x[1], x[2], 1.0f});
  }
  for (auto _ : state) {
    Merge_Atoms_And_Peaks(cell, a, np, peaks, g, m);
    benchmark::DoNotOptimize(m.Atom_Count);
  }
  state.counters["peaks"] = np;
  state.counters["merged"] = m.Atom_Count;
}
BENCHMARK(BM_merge_cell_images_as_peaks)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_fill_atoms_cell_conventional(benchmark::State& state) {
  const auto g = fd3m();
  auto a = asymmetric_unit();
  // Room for the atoms only: the neighbour arrays of Allocate_Atoms_Cell
  // would grow with the square of the 38400 atoms.
  ATOMS_CELL_TYPE ac;
  const std::size_t n = static_cast<std::size_t>(a.Atom_Count) * static_cast<std::size_t>(g.Multiplicity);
  ac.Cell_Labels.resize(n);
  ac.Cell_Coords.resize(n);
  ac.Cell_Charges.resize(n);
  ac.Cell_Moments.resize(n);
  for (auto _ : state) {
    Fill_Atoms_Cell(6, false, true, g, a, ac);
    benchmark::DoNotOptimize(ac.Cell_Count);
  }
  state.counters["atoms_in_cell"] = ac.Cell_Count;
}
BENCHMARK(BM_fill_atoms_cell_conventional)->Unit(benchmark::kMillisecond);

}  // namespace
