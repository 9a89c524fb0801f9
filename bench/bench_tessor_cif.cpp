// The calculator's CIF item reading: a 6.6 MB SHELXL result CIF whose text
// field holds 200,000 reflection lines (tools/make_cif_bench_file.py, in the
// benchmark's temporary folder) read once into memory and searched for the
// 60 experiment, data-collection and refinement items the structure reader
// takes over.  tools/bench_cif_items_vs_gemmi.sh runs this benchmark and
// times gemmi's reading and lookup of the same items in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_tessor_hkl_job.h"
#include "brtl_system.h"
#include "tessor_cif.h"
#include "tessor_state.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
  fs::path file;
  std::vector<std::string> items;
  bool ok = false;
  Setup() {
    const fs::path dir = brtl::sys::private_temp_dir();
    file = dir / "bench_items.cif";
    const std::string script = std::string(BRTL_SOURCE_DIR) + "/tools/make_cif_bench_file.py";
    auto r = brtl::sys::run_program({"/usr/bin/python3", script, file.string()}, dir / "make.txt");
    ok = r.started && r.exit_status == 0 && fs::exists(file);
    // The looked-up names: the item lines before the text field.
    std::ifstream in(file);
    std::string l;
    while (std::getline(in, l) && l != "_shelx_hkl_file")
      if (!l.empty() && l[0] == '_') items.push_back(l.substr(0, l.find(' ')));
  }
};

void BM_cif_items_6_6MB(benchmark::State& state) {
  static Setup s;
  if (!s.ok || s.items.size() != 60) {
    state.SkipWithError("benchmark file not written");
    return;
  }
  for (auto _ : state) {
    tessor::CIF_TEXT t;
    tessor::LOAD_CIF_TEXT(s.file.string(), t);
    int found_items = 0;
    std::string v;
    for (const std::string& name : s.items) {
      bool found = false;
      tessor::GET_CHAMP_VALUE(t, name, v, found);
      found_items += found;
    }
    if (found_items != 60) state.SkipWithError("items missing");
    benchmark::DoNotOptimize(found_items);
  }
}
BENCHMARK(BM_cif_items_6_6MB)->Unit(benchmark::kMillisecond);

// The same file read as the archive builder reads a structure CIF: the
// descriptive, data-collection and refinement items, the hydrogen treatment
// from the atom-site loop and the absolute-structure text.
void BM_cif_archive_items_6_6MB(benchmark::State& state) {
  static Setup s;
  if (!s.ok) {
    state.SkipWithError("benchmark file not written");
    return;
  }
  tessor_bench::Quiet quiet;
  tessor::TESSOR_INIT();
  tessor::create_archive = true;
  for (auto _ : state) {
    tessor::CIF_parameter = {};
    tessor::CIF_TEXT t;
    tessor::LOAD_CIF_TEXT(s.file.string(), t);
    tessor::READ_CIF_INPUT_FILE_OWN(t);
    if (tessor::CIF_parameter.refine_ls_R_factor_gt.trimmed() == "?") state.SkipWithError("items missing");
    benchmark::DoNotOptimize(tessor::CIF_parameter);
  }
  tessor::create_archive = false;
}
BENCHMARK(BM_cif_archive_items_6_6MB)->Unit(benchmark::kMillisecond);

}  // namespace
