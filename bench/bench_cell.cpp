// Cell construction and Niggli reduction.
#include <benchmark/benchmark.h>

#include <array>

#include "BRTL_Crystal_Metrics.h"

using namespace BRTL_Crystal_Metrics;

static void BM_set_crystal_cell(benchmark::State& state) {
  CRYSTAL_CELL_TYPE c;
  const Vec3f len{5.1f, 6.3f, 7.7f}, ang{78, 95, 111};
  for (auto _ : state) {
    set_crystal_cell(len, ang, c);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_set_crystal_cell);

// A cell several steps away from its reduced form.
static void BM_niggli_cell_abc(benchmark::State& state) {
  const std::array<float, 6> given{11.353335f, 12.775609f, 5.441366f, 91.791556f, 77.179054f, 25.189431f};
  CRYSTAL_CELL_TYPE red;
  for (auto _ : state) {
    std::array<float, 6> p = given;
    niggli_cell_abc(p, nullptr, &red);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_niggli_cell_abc);

// The reduction of `given` with the basis change, which searches the small
// integer matrices.
static void reduce_with_transformation(benchmark::State& state, const std::array<float, 6>& given) {
  CRYSTAL_CELL_TYPE red;
  Mat3f t;
  for (auto _ : state) {
    std::array<float, 6> p = given;
    niggli_cell_abc(p, nullptr, &red, &t);
    benchmark::DoNotOptimize(t);
  }
}

static void BM_niggli_cell_abc_transformation(benchmark::State& state) {
  reduce_with_transformation(state, {7.071068f, 7.071068f, 5.0f, 90.0f, 135.0f, 120.0f});
}
BENCHMARK(BM_niggli_cell_abc_transformation)->Unit(benchmark::kMicrosecond);

// An oblique cell several steps from its reduced form, with the basis change.
static void BM_niggli_cell_abc_transformation_oblique(benchmark::State& state) {
  reduce_with_transformation(state, {11.353335f, 12.775609f, 5.441366f, 91.791556f, 77.179054f, 25.189431f});
}
BENCHMARK(BM_niggli_cell_abc_transformation_oblique)->Unit(benchmark::kMicrosecond);

// Two close edges: the first matrix within the tolerance gives the cell with
// the two exchanged, and the closest one is looked for.
static void BM_niggli_cell_abc_transformation_close_edges(benchmark::State& state) {
  reduce_with_transformation(state, {19.045746f, 36.344413f, 30.927004f, 101.859384f, 51.987818f, 58.396694f});
}
BENCHMARK(BM_niggli_cell_abc_transformation_close_edges)->Unit(benchmark::kMicrosecond);

// Cells below 1 A (the oblique and close-edge cells above shrunk sixteen
// and thirty-two times), with the basis change.
static void BM_niggli_cell_abc_transformation_small(benchmark::State& state) {
  const float f = state.range(0) == 0 ? 1.0f / 16 : 1.0f / 32;
  const std::array<float, 6> oblique{11.353335f, 12.775609f, 5.441366f, 91.791556f, 77.179054f, 25.189431f};
  const std::array<float, 6> close{19.045746f, 36.344413f, 30.927004f, 101.859384f, 51.987818f, 58.396694f};
  std::array<float, 6> given = state.range(1) == 0 ? oblique : close;
  for (int i = 0; i < 3; ++i) given[i] *= f;
  reduce_with_transformation(state, given);
}
BENCHMARK(BM_niggli_cell_abc_transformation_small)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// The search between two unrelated cells: no matrix matches, so every
// candidate is visited.
static void BM_get_transfm_matrix_no_match(benchmark::State& state) {
  CRYSTAL_CELL_TYPE a, b;
  set_crystal_cell({5.1f, 6.3f, 7.7f}, {78, 95, 111}, a);
  set_crystal_cell({9.2f, 4.4f, 13.1f}, {90, 101, 90}, b);
  Mat3f t;
  bool ok = false;
  for (auto _ : state) {
    get_transfm_matrix(a, b, t, ok);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_get_transfm_matrix_no_match)->Unit(benchmark::kMicrosecond);
