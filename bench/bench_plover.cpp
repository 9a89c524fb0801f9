// The powder-pattern calculator's calculation: the SrTiO3 template expanded
// into a supercell of 4 x 4 x 4 cells without displacements (320 atoms in
// P 1, neutrons, 1 to 140 degrees by 0.05), from the reflections to the two
// files.  tools/bench_plover_vs_cctbx.sh sets it beside python3-cctbx's
// direct summation of the same structure factors.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "brtl_system.h"
#include "plover.h"

namespace {

void BM_PloverSupercellPattern(benchmark::State& st) {
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  fs::current_path(brtl::sys::private_temp_dir());
  plover::job = plover::Powder_Job{};
  plover::Set_Default_Job();
  plover::job.code = "bench";
  plover::write_template_lines("bench.qbf", "bench.dat");
  plover::job.job_file = "bench.qbf";
  plover::Read_Job_File();
  plover::job.pattern_file = "bench.dat";
  plover::job.supercell = true;
  plover::job.n1 = plover::job.n2 = plover::job.n3 = 4;
  plover::job.box = 0.0f;
  plover::supercell_seed = 1u;
  for (auto _ : st) {
    plover::Job_Status = 0;
    plover::Calculate_Pattern();
    benchmark::DoNotOptimize(plover::work.pattern.Y_Calc.data());
  }
  st.counters["reflections"] = plover::work.reflections.NRef;
  st.counters["atoms"] = plover::work.atoms.Atom_Count;
  fs::current_path(old);
}
BENCHMARK(BM_PloverSupercellPattern)->Unit(benchmark::kMillisecond);

}  // namespace
