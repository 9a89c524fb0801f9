// The reciprocal-space grid of the plotting program's 2D-detector mode for
// a numor of 100 frames of a 256 x 256 detector (6.5 million pixels), an
// omega scan over 10 degrees at gamma 40 degrees, through Build_Recip_Grid.
// tools/bench_vireo2006_grid_vs_numpy.sh times the numpy build of the same
// scan (tools/det2d_grid_numpy.py) in the same run.
#include <benchmark/benchmark.h>

#include <sstream>

#include "BRTL_Geometry_SXTAL_detector.h"
#include "BRTL_QNL_Instrm_Data.h"
#include "detector2d/det2d_state.h"
#include "detector2d/recip_grid.h"

namespace {

using namespace vireo2006;
namespace qnl = BRTL_QNL_Instrm_Data;

void setup() {
  constexpr int nx = 256, ny = 256, nf = 100;
  Det2DState& s = det2d();
  s = Det2DState{};
  s.SX_Numors.resize(1);
  auto& n = s.SX_Numors[0];
  qnl::Init_SXTAL_Numor(n, 7, nx * ny, nf);
  n.Numor = 1;
  n.Scan_Type = "omega";
  n.Angles = {5.0f, 10.0f, 20.0f, 40.0f, 0.0f};
  n.Wave = 1.2f;
  n.NFrames = nf;
  for (int f = 1; f <= nf; ++f) {
    n.TMC_Ang(4, f) = 15.0f + 0.1f * static_cast<float>(f);
    float* c = n.Counts.column(f);
    for (int p = 1; p <= nx * ny; ++p) c[p - 1] = static_cast<float>((p * 7 + f * 13) % 50);
  }
  s.Current_Numor_Index = 1;
  s.N_Loaded_Numors = 1;
  const brtl::Mat3f ub{{{0.2f, 0.01f, 0}, {0, 0.25f, 0.02f}, {0.01f, 0, 0.3f}}};
  qnl::Set_Orientation_UB(1.2f, ub);
  BRTL_Geometry_SXTAL::Set_Detector_Geometry(488.0f, 1.0f, 1.0f, nx, ny, 2);
}

void BM_Build_Recip_Grid(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    std::ostringstream report;
    benchmark::DoNotOptimize(Build_Recip_Grid(report));
  }
  state.counters["cells"] = static_cast<double>(det2d().Grid_Counts.size());
}
BENCHMARK(BM_Build_Recip_Grid)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
