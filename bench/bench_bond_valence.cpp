// Bond-valence maps of a 500-atom oxide cell (a 5 x 5 x 4 supercell of
// cubic SrTiO3, a = 3.905 A, 19.5 x 19.5 x 15.6 A) on a 0.1 A grid
// (195 x 195 x 156 points), strontium as the test ion, cut-off 8 A.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_system.h"

namespace {

using namespace BRTL_BVS_Energy_Calc;

// Times a bond-valence energy map and a bond-valence sum map on the same generated crystal.
// supercell() fills the cell, the space group and the atom list; each benchmark then loads its
// parameter table into that list, and an InTemp object moves the process to a scratch folder
// before the map is made. Failures are read from the module's err_conf flag after the loop.
struct Perovskite {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  ATOMS_CONF_LIST_TYPE conf;
  int n[3] = {195, 195, 156};
};

Perovskite supercell() {
  Perovskite p;
  const int m[3] = {5, 5, 4};
  const float a = 3.905f;
  BRTL_Crystal_Metrics::set_crystal_cell({a * m[0], a * m[1], a * m[2]}, {90, 90, 90}, p.cell);
  // P 1 adds no symmetry copies, so the loops below must list every atom of the big cell.
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 1", p.spg);
  struct Base {
    const char* el;
    float q;
    float x, y, z;
  };
  const Base base[5] = {{"Sr", 2, 0, 0, 0},        {"Ti", 4, 0.5f, 0.5f, 0.5f}, {"O", -2, 0.5f, 0.5f, 0},
                        {"O", -2, 0.5f, 0, 0.5f},  {"O", -2, 0, 0.5f, 0.5f}};
  // 5 atoms in each of 5 * 5 * 4 = 100 blocks: 500 entries, exactly what the loops write.
  Allocate_Atoms_Conf_List(5 * m[0] * m[1] * m[2], p.conf);
  std::size_t n = 0;
  for (int i = 0; i < m[0]; ++i)
    for (int j = 0; j < m[1]; ++j)
      for (int k = 0; k < m[2]; ++k)
        for (const Base& b : base) {
          auto& at = p.conf.Atom[n++];
          // n has already moved on here, so the labels count from 1: Sr1, Ti2, O3.
          at.Label = std::string(b.el) + std::to_string(n);
          at.Chem_Symbol = b.el;
          at.Scat_Symbol = b.el;
          at.Charge = b.q;
          at.Site_Mult = 1;
          at.Occ = 1;
          // Fractions of the big cell: i = 4 with b.x = 0.5 gives 4.5 / 5 = 0.9.
          at.Coords = {(i + b.x) / m[0], (j + b.y) / m[1], (k + b.z) / m[2]};
        }
  SPECIES_ON_LIST(p.conf);
  return p;
}

// Runs in a private folder: the maps write their grid files.
struct InTemp {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::path dir = brtl::sys::private_temp_dir() / "bench_bvs";
  InTemp() {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
  ~InTemp() {
    // Step out first: the folder to be deleted is still the working directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
  }
};

void BM_Make_BVEL_Map(benchmark::State& st) {
  Perovskite p = supercell();
  Set_Table_BVEL_Params(p.conf);
  InTemp tmp;
  float vol = 0, emin = 0;
  int npix = 0;
  for (auto _ : st) {
    Make_BVEL_Map(p.conf, p.spg, p.cell, "srtio3", p.n[0], p.n[1], p.n[2], "SR+2", 8.0f, 0.5f, &vol, &emin, &npix);
    benchmark::DoNotOptimize(emin);
  }
  if (err_conf) st.SkipWithError(err_conf_mess.tstr().c_str());
  st.counters["points"] = static_cast<double>(p.n[0]) * p.n[1] * p.n[2];
  st.counters["emin"] = emin;
  st.counters["npix"] = npix;
}
// One pass only, so the counters describe that single map.
BENCHMARK(BM_Make_BVEL_Map)->Unit(benchmark::kSecond)->Iterations(1);

void BM_Make_BVS_Map(benchmark::State& st) {
  Perovskite p = supercell();
  SET_TABLE_D0_B(p.conf);
  InTemp tmp;
  for (auto _ : st) Make_BVS_Map(p.conf, p.spg, p.cell, "srtio3", p.n[0], p.n[1], p.n[2], "SR+2", 8.0f, 0.2f);
  if (err_conf) st.SkipWithError(err_conf_mess.tstr().c_str());
  st.counters["points"] = static_cast<double>(p.n[0]) * p.n[1] * p.n[2];
}
BENCHMARK(BM_Make_BVS_Map)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
