// Reading a numor of 1,000 frames of 64 x 64 pixels (the frame blocks of an
// Osprey numor, 4,096,000 counts) and adding 20 Harrier numors into one
// pattern.  The numors are written by the test-side numor writer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BRTL_QNL_Instrm_Data.h"
#include "../library/instruments/tests/numor_writer.h"
#include "brtl_system.h"

namespace {

using namespace BRTL_QNL_Instrm_Data;

// The lambda runs on the first call only, so the large file is written once per process. The
// caller asks for the path before its loop, which keeps the writing out of the time.
const std::string& big_numor() {
  static std::string path = [] {
    std::string p = brtl::sys::unique_temp_file("osprey_bench").string();
    numor_writer::osprey(1, 1000, 64 * 64).save(p);
    return p;
  }();
  return path;
}

void BM_ReadNumor1000Frames64x64(benchmark::State& state) {
  const std::string& p = big_numor();
  // One record is reused for all iterations, so later reads go into a record that has already been
  // filled.
  POWDER_NUMOR_TYPE n;
  for (auto _ : state) {
    Read_Powder_Numor(p, "Osprey", n);
    benchmark::DoNotOptimize(n.Counts.v.data());
  }
  // Tested once after the loop, so the check costs no measured time. The frame count catches a
  // read that ends without the error flag but with another number of frames.
  if (err_instrm || n.NFrames != 1000) state.SkipWithError(err_instrm_mess.tstr().c_str());
  // One item is one detector count: 1000 x 4096 = 4,096,000 per iteration.
  state.SetItemsProcessed(state.iterations() * 1000LL * 4096LL);
}
BENCHMARK(BM_ReadNumor1000Frames64x64)->Unit(benchmark::kMillisecond);

// Writing and reading the files is preparation, and only the summation is timed. The numors differ
// slightly, so they are not copies of one another: k = 19 passes 1019, 10.19, 5019 and 1.95 to the
// writer.
void BM_AddHarrierNumors20(benchmark::State& state) {
  std::vector<POWDER_NUMOR_TYPE> v(20);
  for (int k = 0; k < 20; ++k) {
    std::string p = brtl::sys::unique_temp_file("harrier_bench").string();
    numor_writer::harrier(1000 + k, 10.0f + 0.01f * static_cast<float>(k), 5000.0f + static_cast<float>(k),
                          1.0f + 0.05f * static_cast<float>(k))
        .save(p);
    Read_Powder_Numor(p, "Harrier", v[static_cast<std::size_t>(k)]);
  }
  // One flag per numor, all set, so none of the 20 is left out of the sum.
  std::vector<bool> active(20, true);
  DIFFRACTION_PATTERN_TYPE pat;
  for (auto _ : state) {
    Add_Active_Numors(v, 20, active, pat);
    benchmark::DoNotOptimize(pat.Y.data());
  }
  // An empty pattern counts as a failure even when no error was flagged.
  if (err_instrm || pat.Npts < 1) state.SkipWithError(err_instrm_mess.tstr().c_str());
}
BENCHMARK(BM_AddHarrierNumors20)->Unit(benchmark::kMicrosecond);

// The same measurement on the Merlin layout, where only the numor number and the last writer
// argument change with k.
void BM_AddMerlinNumors20(benchmark::State& state) {
  std::vector<POWDER_NUMOR_TYPE> v(20);
  for (int k = 0; k < 20; ++k) {
    std::string p = brtl::sys::unique_temp_file("merlin_bench").string();
    numor_writer::merlin(200000 + k, 1600, 1.5f, 10.0f, 2000.0f, k).save(p);
    Read_Powder_Numor(p, "Merlin", v[static_cast<std::size_t>(k)]);
  }
  std::vector<bool> active(20, true);
  DIFFRACTION_PATTERN_TYPE pat;
  for (auto _ : state) {
    Add_Active_Numors(v, 20, active, pat);
    benchmark::DoNotOptimize(pat.Y.data());
  }
  if (err_instrm || pat.Npts < 1) state.SkipWithError(err_instrm_mess.tstr().c_str());
}
BENCHMARK(BM_AddMerlinNumors20)->Unit(benchmark::kMicrosecond);

}  // namespace
