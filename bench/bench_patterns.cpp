// Reading a 1,000,000-point pattern in the free format and as three
// columns (XYSigma), blank- and tab-separated; tools/time_numpy_loadtxt.py
// times numpy.loadtxt on the same three-column files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "BRTL_Diffraction_Patterns.h"

namespace {

namespace fs = std::filesystem;
// Must agree with the header line of big.dat: 1.0 + 999,999 x 0.0001 = 100.9999. Both readers also
// compare Npts with it.
constexpr int kPoints = 1000000;

// The static initialiser runs once per process, on the first call, and writes all three files;
// later calls just return the path. Callers call it before their timing loop, so the writing is
// not timed.
fs::path folder() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "brtl_bench_patterns";
    fs::create_directories(d);
    std::mt19937 g(3);
    std::uniform_int_distribution<int> counts(100, 99999);
    {
      std::ofstream f(d / "big.dat");
      f << "  1.0000  0.0001  100.9999  benchmark pattern\n";
      // Ten counts to a line; as kPoints is a multiple of 10, the last line is also closed by a
      // newline.
      for (int i = 0; i < kPoints; ++i) f << ' ' << counts(g) << ((i + 1) % 10 == 0 ? "\n" : "");
    }
    // The same points blank- and tab-separated.
    auto three_columns = [&](const char* name, const char* format) {
      // A fresh generator with the same seed in each call gives both column files the same
      // intensities, so that they differ only in layout.
      std::mt19937 gy(5);
      std::ofstream f(d / name);
      f << "benchmark pattern\n";
      char line[96];
      for (int i = 0; i < kPoints; ++i) {
        double y = counts(gy);
        // x is computed from i rather than summed up, so no rounding error builds up over the
        // million steps.
        std::snprintf(line, sizeof line, format, 1.0 + 1e-4 * i, y, std::sqrt(y));
        f << line;
      }
    };
    three_columns("big.xy", "%12.5f %14.3f %10.3f\n");
    three_columns("big_tabs.xy", "%.5f\t%.3f\t%.3f\n");
    return d;
  }();
  return dir;
}

void BM_ReadFreeFormat(benchmark::State& st) {
  const std::string name = (folder() / "big.dat").string();
  for (auto _ : st) {
    // Declared inside the loop, so each iteration starts from an empty pattern and its storage is
    // part of the time.
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(name, p);
    if (BRTL_Diffraction_Patterns::err_diffpatt || p.Npts != kPoints) st.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.Y.data());
  }
}
BENCHMARK(BM_ReadFreeFormat)->Unit(benchmark::kMillisecond);

void read_xysigma(benchmark::State& st, const char* file) {
  const std::string name = (folder() / file).string();
  for (auto _ : st) {
    BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE p;
    BRTL_Diffraction_Patterns::Read_Pattern_File(name, p, "XYSIGMA");
    if (BRTL_Diffraction_Patterns::err_diffpatt || p.Npts != kPoints) st.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.Y.data());
  }
}
void BM_ReadXYSigma(benchmark::State& st) { read_xysigma(st, "big.xy"); }
void BM_ReadXYSigmaTabs(benchmark::State& st) { read_xysigma(st, "big_tabs.xy"); }
BENCHMARK(BM_ReadXYSigma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXYSigmaTabs)->Unit(benchmark::kMillisecond);

}  // namespace
