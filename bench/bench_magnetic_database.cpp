// The magnetic data base: the first load of the tables from the text file
// and from the binary cache, a repeated read of the same file (reused in the
// process), and looking up every group by its BNS symbol the way a group
// builder does (allocate, read, look up, release) for all 1651 groups, and
// building the whole magnetic group record by BNS symbol for all 1651 groups
// (the data base released after each call, or kept loaded between calls).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_maggroup.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "brtl_env.h"

namespace M = BRTL_Magnetic_Group_Database;
namespace fs = std::filesystem;

namespace {

// Two suite folders holding the shipped data base: alternating between them
// makes every read a first load.
std::string suite(int k) {
  const fs::path data = fs::path(__FILE__).parent_path().parent_path() / "data" / "magnetic_data.txt";
  const fs::path dir = fs::temp_directory_path() / ("brtl_bench_magdata_" + std::to_string(k));
  fs::create_directories(dir / "Databases");
  std::error_code ec;
  fs::copy_file(data, dir / "Databases" / "magnetic_data.txt", fs::copy_options::overwrite_existing, ec);
  return dir.string();
}

void BM_FirstLoadText(benchmark::State& state) {
  const std::string a = suite(1), b = suite(2);
  int k = 0;
  for (auto _ : state) {
    brtl::env::set_override("ONDREL", (k++ % 2) ? a : b);
    M::Read_Magnetic_Data();
    if (M::err_magdata) state.SkipWithError(M::err_magdata_mess.tstr().c_str());
  }
  state.counters["table_MB"] = static_cast<double>(M::mag_tables_bytes()) / (1 << 20);
}
BENCHMARK(BM_FirstLoadText)->Unit(benchmark::kMillisecond);

void BM_FirstLoadCache(benchmark::State& state) {
  brtl::env::set_override("ONDREL", suite(1));
  M::Read_Magnetic_Data();
  const fs::path here = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / "brtl_bench_magdata_cache";
  fs::create_directories(dir);
  fs::current_path(dir);
  if (!M::Write_Magnetic_Binary()) state.SkipWithError("cache not written");
  brtl::env::set_override("ONDREL", std::nullopt);
  for (auto _ : state) {
    M::Dealloc_Magnetic_Data();
    if (!M::Read_Magnetic_Binary()) state.SkipWithError("cache refused");
  }
  state.counters["table_MB"] = static_cast<double>(M::mag_tables_bytes()) / (1 << 20);
  fs::current_path(here);
}
BENCHMARK(BM_FirstLoadCache)->Unit(benchmark::kMillisecond);

void BM_ReadAgainSameFile(benchmark::State& state) {
  brtl::env::set_override("ONDREL", suite(1));
  M::Read_Magnetic_Data();
  for (auto _ : state) {
    M::Alloc_Magnetic_Data();
    M::Read_Magnetic_Data();
    M::Dealloc_Magnetic_Data();
  }
}
BENCHMARK(BM_ReadAgainSameFile)->Unit(benchmark::kMicrosecond);

void BM_LookupAllByBnsSymbol(benchmark::State& state) {
  brtl::env::set_override("ONDREL", suite(1));
  M::Read_Magnetic_Data();
  std::vector<std::string> symbols;
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) symbols.push_back(M::bns_symbol(g).tstr());
  long found = 0;
  for (auto _ : state) {
    for (const std::string& s : symbols) {
      M::Alloc_Magnetic_Data();
      M::Read_Magnetic_Data();
      for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g)
        if (M::bns_symbol(g) == s) {
          found += M::op_count(g);
          break;
        }
      M::Dealloc_Magnetic_Data();
    }
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_LookupAllByBnsSymbol)->Unit(benchmark::kMillisecond);

// Arg 0: every call loads and releases the data base (the builder's default);
// arg 1: the data base is kept loaded between calls.
void BM_BuildAllGroupsByBnsSymbol(benchmark::State& state) {
  brtl::env::set_override("ONDREL", suite(1));
  M::Read_Magnetic_Data();
  std::vector<std::string> symbols;
  for (int g = 1; g <= M::MAG_GROUP_COUNT; ++g) symbols.push_back(M::bns_symbol(g).tstr());
  const std::optional<bool> keep = state.range(0) ? std::optional<bool>(true) : std::nullopt;
  BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE mgp;
  long ops = 0;
  for (auto _ : state) {
    for (const std::string& s : symbols) {
      BRTL_IO_Formats::Set_Magnetic_Group_From_BNS(s, "", mgp, std::nullopt, std::nullopt, keep);
      if (BRTL_IO_Formats::err_form) state.SkipWithError(BRTL_IO_Formats::err_form_mess.tstr().c_str());
      ops += mgp.Multiplicity;
    }
  }
  benchmark::DoNotOptimize(ops);
  state.counters["groups_per_s"] =
      benchmark::Counter(static_cast<double>(symbols.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  M::Dealloc_Magnetic_Data();
}
BENCHMARK(BM_BuildAllGroupsByBnsSymbol)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
