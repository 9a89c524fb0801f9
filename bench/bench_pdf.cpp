// One G(r) of the PDF module: 100 atoms in a P 1 cube of 10 A (Biso 0.5,
// positions from a fixed rule), r from 0.1 to 30 A by 0.01 A: about 4.4
// million pairs, each a Gaussian on its window of the grid.
// tools/time_numpy_pdf.py times a windowed numpy sum of the same pairs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BRTL_PDF_Calc.h"

namespace {

namespace pdf = BRTL_PDF_Calc;

// Positions of the 100 atoms: the same rule as tools/time_numpy_pdf.py.
double coordinate(int n) {
  unsigned long long s = 2463534242ull + 7919ull * static_cast<unsigned long long>(n);
  s = (s * 6364136223846793005ull + 1442695040888963407ull) >> 11;
  return static_cast<double>(s % 1000000ull) / 1000000.0;
}

void set_up_job() {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_pdf_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string job = (dir / "p1cube").string();
  {
    std::ofstream f(job + ".qbf");
    f << "PATTERN_1\nRADIATION X\nPDF_RANGE 0.1 0.01 30.0\nPHASE_1 1.0\nTITLE P1 cube\n"
         "cell 10 10 10 90 90 90\nspgr P 1\n";
    for (int a = 0; a < 100; ++a) {
      f << "atom C" << a + 1 << " C " << coordinate(3 * a) << " " << coordinate(3 * a + 1) << " "
        << coordinate(3 * a + 2) << " 0.5 1.0\n";
    }
  }
  std::ofstream quiet("/dev/null");
  pdf::Reset_PDF_State();
  bool ok = false;
  pdf::Read_PDF_Job(job, "QBF", ok);
  std::filesystem::remove_all(dir);
  if (!ok) return;
  pdf::Set_Radiation();
  auto& p = pdf::PDF_Patterns[0];
  const int n = 2991;
  pdf::Allocate_PDF_Pattern(p, n);
  for (int i = 0; i < n; ++i) p.X[i] = p.Xmin + static_cast<float>(i) * p.Step;
}

void BM_PDF_Gr_100_atoms(benchmark::State& state) {
  set_up_job();
  auto& p = pdf::PDF_Patterns[0];
  for (auto _ : state) {
    pdf::Calculate_PDF(1, 1, p);
    benchmark::DoNotOptimize(p.Ycalc.data());
  }
  state.counters["pairs"] = pdf::Num_Calc_Pairs;
}
BENCHMARK(BM_PDF_Gr_100_atoms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
