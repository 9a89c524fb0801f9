// A large pattern in the plotting program, offscreen: a three-column .xy of
// 1,000,000 points (2theta 5..85, ten peaks on a background, a few counts
// of noise) opened through the program's file opener and drawn as a
// single-pattern plot (BM_OpenAndDraw), and the zoom to a tenth of the x
// range redrawn from the whole pattern (BM_ZoomTenth).  The counter
// peak_rss_mb is the peak resident size of the process in MB after the
// iterations.  Targets: open and draw within 1 s, a zoom within 0.1 s,
// 200 MB resident.  BM_StartFromCommandLine is the whole start of the
// program with the file as its argument (settings, window, open, first
// picture, the window system's size reports, exit); its counter
// picture_builds is the number of pictures built per start (one).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "data_io/data_files.h"
#include "data_io/profile_store.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit.h"
#include "kit_test.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "shell/menu_states.h"
#include "graphics/graph2d.h"
#include "vireo2006.h"
#include "brtl_env.h"
// The pattern file is the one of the large-pattern test.
#include "../programs/vireo2006/tests/synthetic_pattern.h"

namespace {

using namespace vireo2006;
namespace fs = std::filesystem;

constexpr int n_points = 1000000;

// The pattern file, written once into a folder of this process.
// BRTL_BENCH_VIREO_LARGE_FILE names another file of 1,000,000 points to
// use instead (tools/bench_vireo2006_start_vs_numpy.sh times numpy on it).
const std::string& pattern_file() {
  static const std::string path = []() -> std::string {
    if (const char* given = std::getenv("BRTL_BENCH_VIREO_LARGE_FILE"); given && *given) return given;
    const fs::path dir = fs::temp_directory_path() / ("brtl_bench_large_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "large.xy";
    if (!vireo_test::write_synthetic_pattern(file.string(), n_points)) std::abort();
    std::atexit([] { fs::remove_all(fs::path(pattern_file()).parent_path()); });
    return file.string();
  }();
  return path;
}

// A fresh program state with the root window open at 1200 x 800.
void fresh_program() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kit::test::reset();
  menu::reset();
  init_configure();
  Set_Default_Preferences();
  Empty_Store();
  plot() = PlotState{};
  kit::WindowOpen({.width = 1200, .height = 800, .title = "Vireo-2006"});
}

double peak_rss_mb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// The file opened through the program's opener into a fresh program, the
// plot built and the window painted as the program's loop lets it; the
// fresh program is not timed.
void open_and_draw(benchmark::State& st, const std::string& file, int n) {
  st.PauseTiming();
  fresh_program();
  st.ResumeTiming();
  Set_Plot_Mode_None();
  Open_Data_Files(file);
  Plot_ReMake();
  QApplication::processEvents();
  if (store().num_profiles != 1 || store().pattern(1).Npts != n) st.SkipWithError("pattern not read");
}

void BM_OpenAndDraw(benchmark::State& st) {
  const std::string& file = pattern_file();
  for (auto _ : st) open_and_draw(st, file, n_points);
  st.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_OpenAndDraw)->Unit(benchmark::kMillisecond)->Iterations(3);

// A two-column .xy (x, y) of 10^5, 10^6 or 10^7 points opened and drawn as
// BM_OpenAndDraw does; the counter ns_per_point shows the cost linear in the
// points.  BRTL_BENCH_VIREO_TWO_COLUMN_FILE names the file of that many
// points to use (tools/bench_vireo2006_open_vs_numpy.sh times numpy on it),
// else one is written per size into a folder of this process.
const std::string& two_column_file(int n) {
  static std::map<int, std::string> files;
  if (const char* given = std::getenv("BRTL_BENCH_VIREO_TWO_COLUMN_FILE"); given && *given) return files[n] = given;
  std::string& path = files[n];
  if (path.empty()) {
    static const fs::path dir = [] {
      const fs::path d = fs::temp_directory_path() / ("brtl_bench_two_" + std::to_string(getpid()));
      fs::create_directories(d);
      std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("brtl_bench_two_" + std::to_string(getpid()))); });
      return d;
    }();
    path = (dir / ("two_" + std::to_string(n) + ".xy")).string();
    if (!vireo_test::write_synthetic_pattern(path, n, 2)) std::abort();
  }
  return path;
}

void BM_OpenAndDrawTwoColumns(benchmark::State& st) {
  const int n = static_cast<int>(st.range(0));
  const std::string& file = two_column_file(n);
  // What the program does once, before any file (its fonts and its first
  // picture, as its window shows at the start), done on a pattern of ten
  // points first: the times are those of the file.
  {
    const fs::path dir = fs::temp_directory_path() / ("brtl_bench_warm_" + std::to_string(getpid()));
    fs::create_directories(dir);
    if (!vireo_test::write_synthetic_pattern((dir / "ten.xy").string(), 10, 2)) std::abort();
    fresh_program();
    Set_Plot_Mode_None();
    Open_Data_Files((dir / "ten.xy").string());
    Plot_ReMake();
    QApplication::processEvents();
    fs::remove_all(dir);
  }
  for (auto _ : st) open_and_draw(st, file, n);
  st.counters["ns_per_point"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(st.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  st.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_OpenAndDrawTwoColumns)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ZoomTenth(benchmark::State& st) {
  fresh_program();
  Set_Plot_Mode_None();
  Open_Data_Files(pattern_file());
  Plot_ReMake();
  PlotState& p = plot();
  const float lo = p.Xdata_Min, span = p.Xdata_Max - p.Xdata_Min;
  int i = 0;
  for (auto _ : st) {
    // From the whole pattern to a tenth of it, a little further on each
    // time, so that no zoom finds the picture of an earlier one.
    st.PauseTiming();
    p.Xwin_Min = p.Xdata_Min, p.Xwin_Max = p.Xdata_Max;
    Plot_Refresh();
    st.ResumeTiming();
    const float from = 0.45f + 0.01f * static_cast<float>(i++);
    p.Xwin_Min = lo + from * span;
    p.Xwin_Max = lo + (from + 0.1f) * span;
    Plot_Refresh();
  }
  st.counters["peak_rss_mb"] = peak_rss_mb();
}
void BM_StartFromCommandLine(benchmark::State& st) {
  const std::string& file = pattern_file();
  const fs::path home = fs::temp_directory_path() / ("brtl_bench_home_" + std::to_string(getpid()));
  fs::create_directories(home);
  brtl::env::set_override("HOME", home.string());
  long builds = 0;
  for (auto _ : st) {
    st.PauseTiming();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kit::test::reset();
    // The box about the missing preferences file, then the size reports of
    // a new window and the exit.
    kit::test::queue_answer(kit::test::Answer::OK);
    for (int i = 0; i < 9; ++i) kit::test::post_message(kit::Resize, {.win = 0});
    kit::test::post_message(kit::Expose, {.win = 0});
    kit::test::post_message(kit::MenuSelect, {.win = 0, .value1 = 40005});
    std::string prog = "vireo-2006", arg = file;
    char* argv[] = {prog.data(), arg.data(), nullptr};
    const long before = graph2d_builds();
    st.ResumeTiming();
    vireo2006_main(2, argv);
    st.PauseTiming();
    builds += graph2d_builds() - before;
    if (store().num_profiles != 1 || store().pattern(1).Npts != n_points) st.SkipWithError("pattern not read");
    st.ResumeTiming();
  }
  brtl::env::clear_overrides();
  fs::remove_all(home);
  st.counters["picture_builds"] = static_cast<double>(builds) / static_cast<double>(st.iterations());
  st.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(BM_StartFromCommandLine)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_ZoomTenth)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
