// Reading a large CIF into a structure: an 11 MB file whose atom loop holds
// 200,000 sites with standard deviations, written in the benchmark's
// temporary folder.  tools/time_gemmi_cif.py writes the same file and times
// an independent reader on it; tools/bench_cif_vs_gemmi.sh runs both and
// gives the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BRTL_IO_Formats.h"

namespace {

namespace fs = std::filesystem;

// The same text as tools/time_gemmi_cif.py.
void write_cif(const std::string& name, int nsites) {
  std::ofstream out(name);
  out << "data_big\n_cell_length_a 41.2346(12)\n_cell_length_b 51.0792(9)\n_cell_length_c 61.2057(15)\n"
         "_cell_angle_alpha 90\n_cell_angle_beta 101.234(3)\n_cell_angle_gamma 90\n"
         "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n";
  static const char* el[4] = {"C", "N", "O", "S"};
  char buf[160];
  for (int i = 0; i < nsites; ++i) {
    // 64-bit products: i * 1299709 overflows an int past i = 1652.
    const long long j = i;
    const int a = static_cast<int>(j * 7919 % 10000), b = static_cast<int>(j * 104729 % 10000),
              c = static_cast<int>(j * 1299709 % 10000);
    std::snprintf(buf, sizeof buf, "%s%d %s 0.%04d(%d) 0.%04d(%d) 0.%04d(%d) 0.%03d(%d) 0.0%02d(%d)\n", el[i % 4], i + 1,
                  el[i % 4], a, 1 + i % 9, b, 1 + i % 7, c, 1 + i % 5, 500 + i % 500, 1 + i % 3, 10 + i % 90,
                  1 + i % 8);
    out << buf;
  }
}

void BM_ReadLargeCif(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_cif_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "big.cif").string();
  write_cif(name, static_cast<int>(state.range(0)));
  state.counters["MB"] = static_cast<double>(fs::file_size(name)) / 1.0e6;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  for (auto _ : state) {
    BRTL_IO_Formats::Read_Structure_File(name, cell, spg, atoms, "CIF");
    if (BRTL_IO_Formats::err_form || atoms.Atom_Count != state.range(0)) state.SkipWithError("not read");
    benchmark::DoNotOptimize(atoms.Atoms.data());
  }
  fs::remove_all(dir);
}
// Also 5,000 and 20,000 sites, to show the time growing linearly; "min" over
// repetitions compares with the best-of-five of tools/time_gemmi_cif.py.
BENCHMARK(BM_ReadLargeCif)
    ->Arg(200000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

// The same read into a new list each time, the previous structure released
// inside the timing (as the peer's loop does): the records' memory is
// fresh on every read.
void BM_ReadLargeCifNewList(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_cifn_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "big.cif").string();
  write_cif(name, static_cast<int>(state.range(0)));
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE kept;
  for (auto _ : state) {
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    BRTL_IO_Formats::Read_Structure_File(name, cell, spg, atoms, "CIF");
    if (BRTL_IO_Formats::err_form || atoms.Atom_Count != state.range(0)) state.SkipWithError("not read");
    kept = std::move(atoms);  // the previous read's list goes here
    benchmark::DoNotOptimize(kept.Atoms.data());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadLargeCifNewList)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

namespace {
// The parts: the file read into lines, and the structure read from them.
void BM_LargeCifParts(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_cifp_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string name = (dir / "big.cif").string();
  write_cif(name, 200000);
  BRTL_IO_Formats::FILE_LIST_TYPE fl;
  BRTL_IO_Formats::File_To_Lines(name, fl);
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      BRTL_IO_Formats::FILE_LIST_TYPE f2;
      BRTL_IO_Formats::File_To_Lines(name, f2);
      benchmark::DoNotOptimize(f2.line.data());
    } else {
      BRTL_IO_Formats::Read_CIF_Structure(fl.line, fl.nlines, cell, spg, atoms);
    }
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_LargeCifParts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace
