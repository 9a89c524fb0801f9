// Reading a 50,000-point three-column X,Y,sigma file, and an XRDML file of
// five scans of 10,000 counts, through the plotting program's reading
// driver.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

#include "readers/readers.h"
#include "shell/vireo_params.h"

namespace {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

std::filesystem::path make_file() {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_vireo_read_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "xys.dat";
  std::ofstream out(file);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> y(10.0, 5000.0);
  char line[96];
  for (int i = 0; i < 50000; ++i) {
    const double v = y(gen);
    std::snprintf(line, sizeof line, "%10.4f %12.3f %10.4f\n", 5.0 + 0.002 * i, v, std::sqrt(v));
    out << line;
  }
  return file;
}

void BM_lecture_fichier_xys(benchmark::State& state) {
  const auto file = make_file();
  vp::Max_Patterns = 4;
  vp::Max_Points = 60000;
  vp::allocate_arrays();
  rd::ensure_arrays();
  // Read as from the command line: no waiting box, the reading alone.
  vp::command_line_mode = true;
  for (auto _ : state) {
    vp::pattern_count = 0;
    rd::nb_files = 0;
    vp::data_file_name = file.string();
    vp::format_code = 1;
    rd::lecture_fichier();
    if (!rd::read_ok || vp::nombre_de_points[0] != 50000) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(vp::Y.data());
  }
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_lecture_fichier_xys)->Unit(benchmark::kMillisecond);

// Five scans of 10,000 counts, one line of counts each (as the
// diffractometer software writes them).
std::filesystem::path make_xrdml() {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_vireo_xrdml_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "scans.xrdml";
  std::ofstream out(file);
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> y(10, 50000);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xrdMeasurements>\n <xrdMeasurement>\n"
         "  <usedWavelength intended=\"K-Alpha\">\n   <kAlpha1 unit=\"Angstrom\">1.5405980</kAlpha1>\n"
         "   <kAlpha2 unit=\"Angstrom\">1.5444260</kAlpha2>\n   <ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>\n"
         "  </usedWavelength>\n";
  for (int k = 0; k < 5; ++k) {
    out << "  <scan>\n   <dataPoints>\n    <positions axis=\"2Theta\" unit=\"deg\">\n     <startPosition>"
        << 10 + 20 * k << "</startPosition>\n     <endPosition>" << 10 + 20 * k + 19.998
        << "</endPosition>\n    </positions>\n    <commonCountingTime unit=\"seconds\">1.0</commonCountingTime>\n"
           "    <intensities unit=\"counts\">";
    for (int i = 0; i < 10000; ++i) out << (i ? " " : "") << y(gen);
    out << "</intensities>\n   </dataPoints>\n  </scan>\n";
  }
  out << " </xrdMeasurement>\n</xrdMeasurements>\n";
  return file;
}

void BM_lecture_fichier_xrdml_scans(benchmark::State& state) {
  const auto file = make_xrdml();
  vp::Max_Patterns = 8;
  vp::Max_Points = 20000;
  vp::allocate_arrays();
  rd::ensure_arrays();
  vp::command_line_mode = true;
  for (auto _ : state) {
    vp::pattern_count = 0;
    rd::nb_files = 0;
    vp::data_file_name = file.string();
    vp::format_code = 58;
    rd::lecture_fichier();
    if (!rd::read_ok || vp::pattern_count != 5 || vp::nombre_de_points[4] != 10000) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(vp::Y.data());
  }
  vp::command_line_mode = false;
  std::filesystem::remove_all(file.parent_path());
}
BENCHMARK(BM_lecture_fichier_xrdml_scans)->Unit(benchmark::kMillisecond);

// A file of 10,000 points read in a fresh store of each size: Max_Points
// as the settings give it (15,000 by default, 2,000,000 for the largest
// patterns), the store allocated as the start-up allocates it, then the
// file read; what the user waits for on opening the file.
void BM_read_10000_points_store(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("bench_vireo_store_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "p.dat";
  {
    std::ofstream out(file);
    char line[64];
    for (int i = 0; i < 10000; ++i) {
      std::snprintf(line, sizeof line, "%10.4f %12.3f\n", 5.0 + 0.01 * i, 100.0 + (i % 97));
      out << line;
    }
  }
  vp::command_line_mode = true;
  for (auto _ : state) {
    vp::Max_Patterns = 15;
    vp::Max_Points = static_cast<int>(state.range(0));
    vp::allocate_arrays();
    rd::ensure_arrays();
    vp::pattern_count = 0;
    rd::nb_files = 0;
    vp::data_file_name = file.string();
    vp::format_code = 1;
    rd::lecture_fichier();
    if (!rd::read_ok || vp::nombre_de_points[0] != 10000) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(vp::Y.data());
  }
  vp::command_line_mode = false;
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_read_10000_points_store)->Arg(15000)->Arg(2000000)->Unit(benchmark::kMillisecond);

// The store's share alone: the allocation of the start-up and the first
// touch of what a 10,000-point pattern writes, without the file.
void BM_store_of_10000_points(benchmark::State& state) {
  for (auto _ : state) {
    vp::Max_Patterns = 15;
    vp::Max_Points = static_cast<int>(state.range(0));
    vp::allocate_arrays();
    rd::ensure_arrays();
    for (int i = 1; i <= 10000; ++i) vp::X[rd::at(1, i)] = vp::Y[rd::at(1, i)] = rd::sigY[rd::at(1, i)] = 1.0f;
    benchmark::DoNotOptimize(vp::Y.data());
  }
}
BENCHMARK(BM_store_of_10000_points)->Arg(15000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
