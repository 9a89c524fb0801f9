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
  // The fitted peak: one pseudo-Voigt on a straight background over the 51
  // points of 34 to 36 degrees, weights 1/y.  scipy's least_squares on the
  // same model gives 34.9445769, 2390.1636, FWHM 0.3565787, eta 0.2189458,
  // and unscaled standard deviations (the square roots of the inverse
  // curvature matrix) 0.000730, 20.42, 0.001904, 0.020755; the values
  // written are the program's, which stops when chi2 changes by less than
  // 1e-6 of itself, one or two units of the sixth decimal short of scipy's
  // minimum.  d of the written position by Bragg's law at 1.54060 A.
  double top_x = 0, top_y = -1;
  {
    std::ifstream in("nacl01.dat");
    for (double x, y; in >> x >> y;)
      if (x >= 34.0 && x <= 36.0 && y > top_y) top_x = x, top_y = y;
  }
  ASSERT_GT(top_y, 0);
  std::vector<std::string> rows;
  std::istringstream rst(read_file("nacl01_PF.RST"));
  for (std::string l; std::getline(rst, l);)
    if (!l.empty() && l[0] != '!') rows.push_back(l);
  EXPECT_NE(read_file("nacl01_PF.RST").find("\n!    wave (A):      1.54060     1.54439     0.50000\n"), std::string::npos);
  ASSERT_EQ(rows.size(), 1u) << read_file("nacl01_PF.RST");
  EXPECT_EQ(rows[0],
            "   34.944576    0.000730     2.56558     2390.17       20.42     0.356578    0.001904    0.218944    0.020755");
  EXPECT_NEAR(34.944576, top_x, 0.05);
  std::istringstream row(rows[0]);
  std::string pos, sig, d;
  row >> pos >> sig >> d;
  EXPECT_TRUE(brtl_test::written_as(d, 1.54060 / (2.0 * std::sin(std::stod(pos) * M_PI / 360.0))));
  // The pattern exported as it was read: every point, to the digits written.
  std::vector<std::pair<std::string, std::string>> read_in, exported;
  {
    std::istringstream in(read_file("nacl01.dat"));
    for (std::string x, y; in >> x >> y;) read_in.emplace_back(x, y);
    std::istringstream out(read_file("nacl01_dat.XY"));
    for (std::string l; std::getline(out, l);) {
      std::istringstream w(l);
      std::string x, y;
      if (!l.empty() && l[0] != '!' && w >> x >> y) exported.emplace_back(x, y);
    }
  }
  ASSERT_EQ(exported.size(), read_in.size());
  ASSERT_EQ(read_in.size(), 840u);
  for (std::size_t i = 0; i < read_in.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(brtl_test::written_as(exported[i].first, std::stod(read_in[i].first)));
    EXPECT_TRUE(brtl_test::written_as(exported[i].second, std::stod(read_in[i].second)));
  }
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
    std::string written;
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
        std::istringstream(l) >> r.written;
        r.pos = std::stod(r.written);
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
  std::vector<std::string> exported;
  {
    std::istringstream in(read_file("TiO2_rutile_pat_x_PRF.XY"));
    for (std::string l; std::getline(in, l);) {
      std::istringstream w(l);
      std::string x;
      if (!l.empty() && l[0] != '!' && w >> x) exported.push_back(x);
    }
  }
  ASSERT_EQ(exported.size(), reflections.size());
  // The CIF's cell; the PRF's wavelength (the typed 1.5406 locked to the
  // Cu K-alpha1 line), on its second line.
  const double a = 4.593, c = 2.959;
  double lambda = 0;
  {
    std::istringstream in(read_file(prf));
    std::string l;
    std::getline(in, l);
    std::getline(in, l);
    int kind = 0, points = 0;
    std::istringstream(l) >> kind >> points >> lambda;
  }
  ASSERT_EQ(lambda, 1.54059);
  for (std::size_t j = 0; j < reflections.size(); ++j) {
    const Reflection& f = reflections[j];
    SCOPED_TRACE(j);
    EXPECT_TRUE(brtl_test::written_as(exported[j], f.pos));
    const double d = 1.0 / std::sqrt((f.h * f.h + f.k * f.k) / (a * a) + f.l * f.l / (c * c));
    EXPECT_TRUE(brtl_test::written_as(f.written, 360.0 / M_PI * std::asin(lambda / (2.0 * d))));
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
