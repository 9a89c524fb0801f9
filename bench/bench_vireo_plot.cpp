// One redraw of the plotting program's window with 15 patterns of 50,000
// points and markers, offscreen, and the replay of the recorded picture
// at 1200 x 800.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "draw.h"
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

}  // namespace
