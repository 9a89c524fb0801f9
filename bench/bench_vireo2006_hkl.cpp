// One trackbar move of the plotting program's hkl-generation tool: the
// marks of a triclinic 20 x 25 x 30 A cell (80, 100, 110 degrees) over a
// 2theta window 5..100 degrees at lambda 1.5406 A, about 28,000
// reflections, through HKLGen_Calc_Refl with dialog 156 loaded (offscreen).
// tools/bench_vireo2006_hkl_vs_cctbx.sh times cctbx's miller.build_set for
// the same cell and window in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "hkl_quickview/hkl_gen.h"
#include "kit_dialog.h"

namespace {

using namespace vireo2006;

void setup() {
  static const bool done = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    register_hklgen_dialogs();
    return true;
  }();
  (void)done;
  ProfileStore& s = store();
  s.num_profiles = 1;
  auto& p = s.pattern(1);
  p = DIFFRACTION_PATTERN_TYPE{};
  p.Scattering_Variable = "2theta";
  p.Wavelengths[0] = 1.5406f;
  for (int j = 0; j <= 9500; ++j) {
    p.X.push_back(5.0f + 0.01f * static_cast<float>(j));
    p.Y.push_back(100.0f + static_cast<float>(j % 97));
  }
  p.Npts = static_cast<int>(p.X.size());
  s.present_xspace = "2theta";
  plot().Xwin_Min = 5.0f;
  plot().Xwin_Max = 100.0f;
  HklGenState& h = hklgen();
  h.HKLGen_SpGr = "P 1";
  h.HKLGen_CrystalSys = "Triclinic";
  h.HKLGen_Cell = {20.0f, 25.0f, 30.0f, 80.0f, 100.0f, 110.0f};
  kit::WDialogLoad(dialog_hklgen);
  HKLGen_Put_Cell();
}

void BM_hklgen_triclinic_move(benchmark::State& state) {
  setup();
  bool failed = false;
  std::string message;
  for (auto _ : state) {
    HKLGen_Calc_Refl(failed, message);
    benchmark::DoNotOptimize(lists().HKLGen_Refl.data());
  }
  if (failed) state.SkipWithError(message.c_str());
  state.counters["reflections"] = static_cast<double>(lists().NHKLGen_Lines);
}
BENCHMARK(BM_hklgen_triclinic_move)->Unit(benchmark::kMillisecond);

}  // namespace
