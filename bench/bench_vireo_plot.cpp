// One redraw of the plotting program's window with 15 patterns of 50,000
// points and markers, offscreen, and the replay of the recorded picture
// at 1200 x 800.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "draw.h"
#include "exports/exports.h"
#include "exports/plot_view.h"
#include "readers/results.h"
#include "kit.h"
#include "kit_test.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace {

namespace vp = vireo::vireo_params;

void setup() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kit::test::set_screen_size(1200, 800);
  std::vector<realwin::MenuItem> menu;
  realwin::create_main_window("Vireo", menu, {}, {}, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr);
  vp::Max_Patterns = 16;
  vp::Max_Points = 50000;
  vp::allocate_arrays();
  vireo::readers::ensure_arrays();
  vp::pattern_count = 15;
  vp::global_success = true;
  for (int p = 1; p <= 15; ++p) {
    vp::nombre_de_points[p - 1] = 50000;
    vp::pattern[p - 1] = {0x10 * p, 1, 1.0f, 1, 1};
    for (int i = 0; i < 50000; ++i) {
      const float x = 5.0f + 0.0024f * static_cast<float>(i);
      vp::X[static_cast<std::size_t>(p - 1) * 50000 + i] = x;
      vp::Y[static_cast<std::size_t>(p - 1) * 50000 + i] = 100.0f * p + 1000.0f * std::exp(-0.5f * (x - 60) * (x - 60));
    }
  }
}

void BM_dessin_15x50000(benchmark::State& state) {
  setup();
  for (auto _ : state) vireo::plotting::dessin();
}
BENCHMARK(BM_dessin_15x50000)->Unit(benchmark::kMillisecond);

void BM_replay_15x50000(benchmark::State& state) {
  setup();
  vireo::plotting::dessin();
  const draw::List& list = draw::list_of_window(0);
  for (auto _ : state) benchmark::DoNotOptimize(draw::render_image(list, 1200, 800));
}
BENCHMARK(BM_replay_15x50000)->Unit(benchmark::kMillisecond);

// The PostScript picture of one pattern of 4,001 points, as the export of
// the window and of a command file writes it: with each marker kind and
// with error bars.
void BM_postscript_4001(benchmark::State& state) {
  setup();
  vp::pattern_count = 1;
  vp::nombre_de_points[0] = 4001;
  // The settings' style is the one a curve is drawn in (the pattern's own
  // only once the user chose it).
  const vp::PlotStyle kept = vp::set_pattern[0];
  vp::pattern[0] = vp::set_pattern[0] = {0xFF, static_cast<int>(state.range(0)), 1.0f, 1, 1};
  for (int i = 0; i < 4001; ++i) {
    const float x = 10.0f + 0.01f * static_cast<float>(i);
    vp::X[static_cast<std::size_t>(i)] = x;
    vp::Y[static_cast<std::size_t>(i)] = 100.0f + 1000.0f * std::exp(-(x - 30) * (x - 30) / 0.5f);
  }
  vp::error_bars = state.range(1) != 0;
  vireo::plotting::zoom_on = false;
  vireo::plotting::dessin();
  const std::string file = "/tmp/bench_vireo_plot_" + std::to_string(getpid()) + ".eps";
  std::string message;
  for (auto _ : state)
    if (!vireo::exports::write_postscript_file(file, message)) state.SkipWithError(message.c_str());
  // The picture holds a line for each point.
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) < 4001 * 24) state.SkipWithError("the points are not in the picture");
  std::remove(file.c_str());
  vp::set_pattern[0] = kept;
  vp::error_bars = false;
  vp::pattern_count = 15;
  for (int p = 2; p <= 15; ++p) vp::nombre_de_points[p - 1] = 50000;
  vp::nombre_de_points[0] = 50000;
}
BENCHMARK(BM_postscript_4001)->Args({0, 0})->Args({1, 0})->Args({4, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

// A profile of 4,001 points (observed, calculated, difference) and 4,001
// labelled reflections: the labels stand over the curves.
void BM_postscript_profile_4001(benchmark::State& state) {
  setup();
  namespace rd = vireo::readers;
  namespace ex = vireo::exports;
  const int n = 4001;
  vp::pattern_count = 4;
  for (int p = 1; p <= 4; ++p) {
    vp::nombre_de_points[p - 1] = n;
    vp::trace_pattern[p - 1] = true;
  }
  rd::H_ref.assign(n, {});
  for (int i = 0; i < n; ++i) {
    const float x = 10.0f + 0.01f * static_cast<float>(i);
    const float y = 100.0f + 1000.0f * std::exp(-(x - 30) * (x - 30) / 0.5f);
    for (int p = 0; p < 3; ++p) vp::X[static_cast<std::size_t>(p) * 50000 + i] = x;
    vp::Y[static_cast<std::size_t>(i)] = y + 5.0f;
    vp::Y[50000 + static_cast<std::size_t>(i)] = y;
    vp::Y[100000 + static_cast<std::size_t>(i)] = 5.0f - 200.0f;
    vp::X[150000 + static_cast<std::size_t>(i)] = x;
    vp::Y[150000 + static_cast<std::size_t>(i)] = -300.0f;
    rd::H_ref[static_cast<std::size_t>(i)].label = "(" + std::to_string(i % 7) + " 1 0)";
    rd::H_ref[static_cast<std::size_t>(i)].phase = 1;
  }
  rd::prf_loaded = true;
  vp::loaded.prf_file = vp::loaded.rietveld_file = true;
  ex::indices_labels_shown = true;
  vireo::plotting::zoom_on = false;
  vireo::plotting::dessin();
  const std::string file = "/tmp/bench_vireo_profile_" + std::to_string(getpid()) + ".eps";
  std::string message;
  for (auto _ : state)
    if (!ex::write_postscript_file(file, message)) state.SkipWithError(message.c_str());
  std::remove(file.c_str());
}
BENCHMARK(BM_postscript_profile_4001)->Unit(benchmark::kMillisecond);

}  // namespace
