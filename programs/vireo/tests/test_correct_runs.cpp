// Clean runs of real data (label correct-runs): the README's command file
// on the real NaCl pattern, run as a user starts it where no display is
// (`vireo run.cmd`), ends with status 0 and no refusal on the screen or in
// the files; the fitted peak lies at the highest count of its range and
// its d follows from Bragg's law at the listed wavelength, as in the
// command-file tests.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

using brtl_test::read_file;

TEST(CorrectRuns, VireoReadmeCommandFile) {
  brtl_test::write_file("nacl01.dat", read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
  brtl_test::write_file("run.cmd",
                        "! NaCl: read, search and fit one peak, export\nFILE nacl01.dat 1\nWAVE 1.5406\n"
                        "FIT_SINGLE_PEAK 34 36\nSAVE_AS_XY\nEPS\n");
  // No display: the command file runs without a window.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(VIREO_EXE, {"run.cmd"});
  brtl_test::expect_clean_files(r.status, {"nacl01.dat", "run.cmd", "kit_queue.txt"});
  for (const char* f : {"nacl01_dat.XY", "nacl01.EPS", "nacl01_PF.RST"})
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  double top_x = 0, top_y = -1;
  {
    std::ifstream in("nacl01.dat");
    for (double x, y; in >> x >> y;)
      if (x >= 34.0 && x <= 36.0 && y > top_y) top_x = x, top_y = y;
  }
  ASSERT_GT(top_y, 0);
  double wave = 0, pos = 0, sig = 0, d = 0;
  std::istringstream rst(read_file("nacl01_PF.RST"));
  for (std::string l; std::getline(rst, l);) {
    if (l.rfind("!    wave (A):", 0) == 0) std::istringstream(l.substr(14)) >> wave;
    if (!l.empty() && l[0] != '!') std::istringstream(l) >> pos >> sig >> d;
  }
  ASSERT_GT(wave, 1.5);
  EXPECT_NEAR(pos, top_x, 0.05);
  EXPECT_NEAR(d, wave / (2.0 * std::sin(pos * M_PI / 360.0)), 1e-4);
}

// The calculator's simulated pattern (its PRF file, a tab before each
// value) read as the calculator writes it, on both roads a user takes: a
// command file's FILE line and the file named on the command line.  The
// profile and the reflections read are those of the file, and every
// reflection lies where Bragg's law puts it for the CIF's cell.
TEST(CorrectRuns, VireoReadsTheCalculatorsPrf) {
  brtl_test::write_file("TiO2_rutile.cif",
                        read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/vireo2006/tests/data/TiO2_rutile.cif"));
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("VIREO");  // the calculator starts no plotting program
  brtl_test::home_here();
  brtl_test::write_file("stdin.txt", "");
  ASSERT_EQ(brtl_test::spawn_and_wait(
                {TESSOR_EXE, ";READ_CIF TiO2_rutile.cif;WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=100 PAT_PLOT;"},
                "stdin.txt", "tessor.screen"),
            0)
      << read_file("tessor.screen");
  const std::string prf = "TiO2_rutile_pat_x.PRF";
  // The file's own rows: the profile lines, then the reflection lines.
  std::vector<std::pair<double, double>> profile;
  struct Reflection {
    double pos;
    int h, k, l;
  };
  std::vector<Reflection> reflections;
  {
    std::istringstream in(read_file(prf));
    std::string l;
    for (int i = 0; i < 4; ++i) std::getline(in, l);
    while (std::getline(in, l)) {
      ASSERT_NE(l.find('\t'), std::string::npos) << l;  // the layout this test is about
      if (const auto open = l.find('('); open != std::string::npos) {
        Reflection r{};
        std::istringstream(l) >> r.pos;
        std::istringstream(l.substr(open + 1)) >> r.h >> r.k >> r.l;
        reflections.push_back(r);
      } else {
        double x = 0, y = 0;
        std::istringstream(l) >> x >> y;
        profile.emplace_back(x, y);
      }
    }
  }
  ASSERT_EQ(profile.size(), 9000u);
  ASSERT_EQ(reflections.size(), 25u);

  // The command file: the reflections (the last slot of the family) exported.
  brtl_test::write_file("run.cmd", "FILE " + prf + " 101\nSAVE_AS_XY\n");
  const auto r = brtl_test::run_windowed(VIREO_EXE, {"run.cmd"});
  brtl_test::expect_clean_files(
      r.status, {"TiO2_rutile.cif", "run.cmd", "kit_queue.txt", prf, "TiO2_rutile_pat_x.XY", "tessor.log",
                 "tessor.screen"},
      read_file("stdout.txt"));
  std::vector<double> exported;
  {
    std::istringstream in(read_file("TiO2_rutile_pat_x_PRF.XY"));
    for (std::string l; std::getline(in, l);)
      if (!l.empty() && l[0] != '!') exported.push_back(std::stod(l));
  }
  ASSERT_EQ(exported.size(), reflections.size());
  const double a = 4.593, c = 2.959, lambda = 1.5406;  // the CIF's cell
  for (std::size_t j = 0; j < reflections.size(); ++j) {
    const Reflection& f = reflections[j];
    SCOPED_TRACE(j);
    EXPECT_NEAR(exported[j], f.pos, 5e-5);
    const double d = 1.0 / std::sqrt((f.h * f.h + f.k * f.k) / (a * a) + f.l * f.l / (c * c));
    EXPECT_NEAR(f.pos, 360.0 / M_PI * std::asin(lambda / (2.0 * d)), 2e-3);
  }

  // The file named on the command line opens in the window (then Exit).
  std::filesystem::remove("TiO2_rutile_pat_x_PRF.XY");
  const auto w = brtl_test::run_windowed(VIREO_EXE, {prf}, {"command 16385", "answer Yes"});
  brtl_test::expect_clean_files(
      w.status, {"TiO2_rutile.cif", "run.cmd", "kit_queue.txt", prf, "TiO2_rutile_pat_x.XY", "tessor.log",
                 "tessor.screen"},
      read_file("stdout.txt"));
  bool opened = false;
  for (const std::string& l : w.transcript) opened = opened || l.find("open window=") != std::string::npos;
  EXPECT_TRUE(opened) << ::testing::PrintToString(w.transcript);
}

}  // namespace
