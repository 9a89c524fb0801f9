// Trimmel's merging of equivalent reflections, beside cctbx's
// merge_equivalents on the same observations (tools/time_cctbx_merge.py; run
// both with tools/bench_trimmel_vs_cctbx.sh):
//  * BM_Merge357k: 357,004 observations of a P 21/c cell (20 x 25 x 30 A,
//    beta 100) to d = 0.7 A at 0.71073 A, every reflection of the full sphere
//    measured twice, ordered by two-theta and merged into 45,109 unique
//    reflections; no listing.
//  * BM_ThppMerge: the merge step of a real data set, the 14,205
//    reflections of thpp.hkl (P 21/n) as the program's reader stores them,
//    ordered and merged; no listing.
//  * BM_ThppWholeRun: the whole run of the program on that file as a user
//    starts it (control file, reading, listing, merged and rejected files).
//    Each run replaces the files of the one before it.
//  * BM_ThppNewFilesRun: the same run with the previous run's outputs
//    removed before it, untimed: the time the system takes to free the old
//    files (on a disk mounted with "discard", a wait on the device inside
//    each rename) is left out.
//  * BM_ReadThpp, BM_ReadSphere: the reading step alone of each file;
//    BM_ListingThpp: the ordering and merging with the listing, written
//    into the null device (named apart from the cases of
//    tools/bench_trimmel_vs_cctbx.sh, whose filters do not take them).
//  * BM_SphereWholeRun: the whole run on the 357,004 observations of
//    BM_Merge357k written as a free-format file (every value with the digits
//    that give back the same single-precision number); its listing has
//    33 MB.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "trimmel.h"

namespace {

namespace T = TRIMMEL;

// The observation of h in measurement copy c (0 or 1): the same formula as
// the cctbx script.
void observation(int h, int k, int l, int c, float& in, float& sg) {
  const int a = std::abs(h) + std::abs(k) + std::abs(l);
  const int wobble = ((7 * h + 13 * k + 17 * l + 5 * c) % 11 + 11) % 11 - 5;
  in = 1000.0f / static_cast<float>(1 + a) * (1.0f + 0.01f * static_cast<float>(wobble));
  sg = std::sqrt(in) + 1.0f;
}

// The job of a benchmark run: the cell, 0.71073 A, the space group, no
// progress lines.
void set_job(T::Run_State& run, const brtl::Vec3f& axes, const brtl::Vec3f& angles, const char* group) {
  T::Reduction_Job& j = run.job;
  BRTL_Crystal_Metrics::set_crystal_cell(axes, angles, j.cell);
  j.cell_given = j.wave_given = true;
  j.wave = 0.71073f;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(group, run.spg);
  BRTL_Math_General::set_epsg_sp(0.01f);
  run.quiet = true;
}

T::Run_State& prepared() {
  static T::Run_State run;
  static bool done = false;
  if (done) return run;
  done = true;
  set_job(run, {20, 25, 30}, {90, 100, 90}, "P 1 21/c 1");
  const T::Reduction_Job& j = run.job;
  const float smax = 0.5f / 0.7f;
  T::Reflection_Store& s = run.store;
  for (int h = -29; h <= 29; ++h)
    for (int k = -36; k <= 36; ++k)
      for (int l = -44; l <= 44; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const brtl::Vec3f v{static_cast<float>(h), static_cast<float>(k), static_cast<float>(l)};
        const float st = BRTL_Reflections_Utilities::hs_r(v, j.cell);
        if (st > smax) continue;
        if (BRTL_Reflections_Utilities::hkl_absentr(v, run.spg)) continue;
        for (int c = 0; c < 2; ++c) {
          s.add_one();
          const auto e = static_cast<std::size_t>(s.n++);
          s.h[e] = v;
          observation(h, k, l, c, s.inten[e], s.sigma[e]);
          s.tth[e] = 2.0f * BRTL_Math_General::asind_sp(j.wave * st);
        }
      }
  return run;
}

// The merge step (ordering and merging, no listing) of a fresh copy of the
// reflections read, timed over and over.
void merge_steps(benchmark::State& state, const T::Run_State& base) {
  T::Run_State run;
  for (auto _ : state) {
    state.PauseTiming();
    run = base;
    state.ResumeTiming();
    T::Order_Reflections(run);
    T::Merge_Reflections(run);
    benchmark::DoNotOptimize(run.groups.G);
  }
  state.counters["observations"] = run.store.n;
  state.counters["unique"] = run.groups.G;
  state.counters["rejected"] = run.rejected;
}

void BM_Merge357k(benchmark::State& state) { merge_steps(state, prepared()); }
BENCHMARK(BM_Merge357k)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

const fs::path thpp_file = fs::path(BRTL_SOURCE_DIR) / "programs/trimmel/tests/data/thpp.hkl";
const char* const thpp_keywords = "CELL 6.9196 14.5749 9.7248 90 90.637 90\nWAVE 0.71073\nSPGR P 1 21/n 1\nHKL_T 0\n";

// The reflections of thpp.hkl as the type-0 reader stores them (read once).
T::Run_State& thpp_read() {
  static T::Run_State run;
  static bool done = false;
  if (done) return run;
  done = true;
  set_job(run, {6.9196f, 14.5749f, 9.7248f}, {90, 90.637f, 90}, "P 1 21/n 1");
  run.job.hkl_type = 0;
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  if (brtl::units::open(unit, thpp_file.string(), {brtl::units::Status::Old, brtl::units::Action::Read}) == 0) {
    T::Read_Reflections(run, unit);
    brtl::units::close(unit);
  }
  return run;
}

// The reading step of `file` as the program reads it, into a fresh store
// of the given job, once an iteration.
void read_step(benchmark::State& state, const fs::path& file, const brtl::Vec3f& cell,
               const brtl::Vec3f& angles, const char* group, int hkl_type) {
  T::Run_State run;
  for (auto _ : state) {
    state.PauseTiming();
    run = T::Run_State{};
    set_job(run, cell, angles, group);
    run.job.hkl_type = hkl_type;
    int unit = 0;
    BRTL_String_Utilities::get_logunit(unit);
    state.ResumeTiming();
    if (brtl::units::open(unit, file.string(), {brtl::units::Status::Old, brtl::units::Action::Read}) != 0) {
      state.SkipWithError((file.filename().string() + " not read").c_str());
      break;
    }
    T::Read_Reflections(run, unit);
    brtl::units::close(unit);
  }
  // A label, not a counter (the CSV report wants the same counters in every case).
  state.SetLabel(std::to_string(run.store.n) + " observations");
}

// The reading step alone: thpp.hkl opened and read as the program reads it,
// into a fresh store (formatted fields of every line, two-theta).
void BM_ReadThpp(benchmark::State& state) {
  read_step(state, thpp_file, {6.9196f, 14.5749f, 9.7248f}, {90, 90.637f, 90}, "P 1 21/n 1", 0);
}
BENCHMARK(BM_ReadThpp)->Unit(benchmark::kMillisecond);

// The merge step with its listing, written into the null device: the
// editing of a line for every reflection and two for every group, without
// the disk.
void BM_ListingThpp(benchmark::State& state) {
  const T::Run_State& base = thpp_read();
  if (base.store.n == 0) {
    state.SkipWithError("thpp.hkl not read");
    return;
  }
  T::Run_State run;
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  if (brtl::units::open(unit, "/dev/null", {brtl::units::Status::Unknown, brtl::units::Action::Write}) != 0) {
    state.SkipWithError("/dev/null not opened");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    run = base;
    run.lst = unit;
    state.ResumeTiming();
    T::Order_Reflections(run);
    T::Merge_Reflections(run);
    benchmark::DoNotOptimize(run.groups.G);
  }
  brtl::units::close(unit);
}
BENCHMARK(BM_ListingThpp)->Unit(benchmark::kMillisecond);

void BM_ThppMerge(benchmark::State& state) {
  const T::Run_State& base = thpp_read();
  if (base.store.n == 0) {
    state.SkipWithError("thpp.hkl not read");
    return;
  }
  merge_steps(state, base);
}
BENCHMARK(BM_ThppMerge)->Unit(benchmark::kMillisecond);

// One run of the program in `dir` on the job `code`, timed as the user meets it.
void whole_runs(benchmark::State& state, const fs::path& dir, const std::string& code,
                bool new_files = false) {
  std::error_code ec;
  for (auto _ : state) {
    // The screen goes to a file of the harness (a user has it on a terminal):
    // it is removed untimed, so that emptying it does not wait on the disk.
    state.PauseTiming();
    fs::remove(dir / "screen.txt", ec);
    if (new_files) {
      for (const char* ext : {".out", ".int", ".rej"}) fs::remove(dir / (code + ext), ec);
    }
    state.ResumeTiming();
    const auto r = brtl::sys::run_program({TRIMMEL_PROGRAM, code}, dir / "screen.txt", dir);
    if (!r.started || r.exit_status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  // A label, not a counter: the CSV report wants the same counters in every case.
  state.SetLabel("listing of " + std::to_string(fs::file_size(dir / (code + ".out"), ec)) + " bytes");
}

void thpp_runs(benchmark::State& state, const char* folder, bool new_files) {
  const fs::path dir = brtl::sys::private_temp_dir() / folder;
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::copy_file(thpp_file, dir / "thpp.hkl", fs::copy_options::overwrite_existing, ec);
  if (!brtl::sys::replace_file(dir / "thpp.red", std::string(" thpp\nINPFILthpp.hkl\nOUTFILthpp\n") + thpp_keywords)) {
    state.SkipWithError("cannot write the control file");
    return;
  }
  whole_runs(state, dir, "thpp", new_files);
}
void BM_ThppWholeRun(benchmark::State& state) { thpp_runs(state, "thpp_run", false); }
BENCHMARK(BM_ThppWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_ThppNewFilesRun(benchmark::State& state) { thpp_runs(state, "thpp_new_files", true); }
BENCHMARK(BM_ThppNewFilesRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The observations of BM_Merge357k as a free-format reflection file.
std::string sphere_text() {
  const T::Reflection_Store& s = prepared().store;
  std::string text;
  char line[128];
  for (std::size_t e = 0; e < static_cast<std::size_t>(s.n); ++e) {
    const int len = std::snprintf(line, sizeof line, "%d %d %d %.9g %.9g\n", static_cast<int>(s.h[e][0]),
                                  static_cast<int>(s.h[e][1]), static_cast<int>(s.h[e][2]),
                                  static_cast<double>(s.inten[e]), static_cast<double>(s.sigma[e]));
    text.append(line, static_cast<std::size_t>(len));
  }
  return text;
}

// The reading step of the free-format file of BM_SphereWholeRun.
void BM_ReadSphere(benchmark::State& state) {
  const fs::path dir = brtl::sys::private_temp_dir() / "sphere_read";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!brtl::sys::replace_file(dir / "sphere.hkl", sphere_text())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  read_step(state, dir / "sphere.hkl", {20, 25, 30}, {90, 100, 90}, "P 1 21/c 1", 1);
}
BENCHMARK(BM_ReadSphere)->Unit(benchmark::kMillisecond);

void BM_SphereWholeRun(benchmark::State& state) {
  const fs::path dir = brtl::sys::private_temp_dir() / "sphere_run";
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string text = sphere_text();
  if (!brtl::sys::replace_file(dir / "sphere.hkl", text) ||
      !brtl::sys::replace_file(dir / "sphere.red",
                               " sphere\nINPFILsphere.hkl\nOUTFILsphere\nCELL 20 25 30 90 100 90\nWAVE 0.71073\n"
                               "SPGR P 1 21/c 1\nHKL_T 1\n")) {
    state.SkipWithError("cannot write the job");
    return;
  }
  whole_runs(state, dir, "sphere");
}
BENCHMARK(BM_SphereWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
