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

}  // namespace
