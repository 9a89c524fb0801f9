// Command files run as a user runs them where no display is (`vireo
// run.cmd` in the folder of the data): the values their keywords take, the
// fit of one peak and the files it writes, the data files read under their
// format codes; the status, what the run says and the files it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

using brtl_test::read_file;
using brtl_test::write_file;

struct VireoRun {
  int status = -1;
  std::string said;  // the standard output and error, then the boxes shown
};

// `vireo run.cmd` on the command file `text`, in the current folder (the
// test's, or a RunFolder of a table's row) with the NaCl pattern beside it.
VireoRun run_vireo(const std::string& text) {
  write_file("nacl01.dat", read_file(std::string(BRTL_TEST_DATA) + "/nacl01.dat"));
  write_file("run.cmd", text);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  brtl_test::home_here();
  std::filesystem::create_directories("vireo_folder");
  setenv("VIREO", std::filesystem::absolute("vireo_folder").c_str(), 1);
  const auto r = brtl_test::run_windowed(VIREO_EXE, {"run.cmd"});
  unsetenv("VIREO");
  VireoRun out{r.status, read_file("stdout.txt")};
  for (const std::string& l : r.transcript)
    if (l.rfind("box ", 0) == 0) out.said += l + "\n";
  return out;
}

// The wavelength of the header and the first row's position and d of a
// fit's result file.
struct FitRow {
  std::string data_file;
  double wave = 0, pos = 0, d = 0;
};
FitRow fit_row(const std::string& rst) {
  FitRow r;
  std::istringstream in(read_file(rst));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("!   data file: ", 0) == 0) r.data_file = l.substr(15);
    if (l.rfind("!    wave (A):", 0) == 0) std::istringstream(l.substr(14)) >> r.wave;
    double sig = 0;
    if (!l.empty() && l[0] != '!' && r.pos == 0) std::istringstream(l) >> r.pos >> sig >> r.d;
  }
  return r;
}

// The fit of a command file names its data file in the result file's
// header, and takes the wavelength of the pattern it fits (WAVE), unless a
// resolution file gives the fit its own: it wrote an empty name and took
// 1.54056 whatever WAVE said (d 2.56551 for the README's example, where
// Bragg's law at 1.5406 gives 2.56558).
TEST(CommandFileFit, TheFitTakesThePatternsWavelengthAndNamesItsFile) {
  const struct {
    const char* name;
    std::string settings, resolution, wave_line;
    double wave;
  } cases[] = {
      {"readme", "", "", "WAVE 1.5406\n", 1.5406},
      {"molybdenum", "", "", "WAVE 0.7093\n", 0.7093},
      {"no_wave", "", "", "", 1.5406},  // the pattern's default wavelength
      {"resolution", "[MY IRF FILE]\n1 res.irf\n\n", "! resolution\nWAVE 1.2000\n0.01 0.01 0.01 0.0 0.0 0.0\n",
       "WAVE 1.5406\n", 1.2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    if (!c.settings.empty()) write_file("vireo.set", c.settings);
    if (!c.resolution.empty()) write_file("res.irf", c.resolution);
    const VireoRun r = run_vireo("FILE nacl01.dat 1\n" + c.wave_line + "FIT_SINGLE_PEAK 34 36\n");
    EXPECT_EQ(r.status, 0) << r.said;
    const FitRow f = fit_row("nacl01_PF.RST");
    EXPECT_EQ(f.data_file, "nacl01.dat");
    EXPECT_NEAR(f.wave, c.wave, 5e-6);
    EXPECT_NEAR(f.pos, 34.9446, 1e-3);
    EXPECT_NEAR(f.d, c.wave / (2.0 * std::sin(f.pos * M_PI / 360.0)), 1e-5);
  }
  brtl_test::RunFolder folder("readme_d");
  ASSERT_EQ(run_vireo("FILE nacl01.dat 1\nWAVE 1.5406\nFIT_SINGLE_PEAK 34 36\n").status, 0);
  EXPECT_NEAR(fit_row("nacl01_PF.RST").d, 2.56558, 6e-6);
}

// A fit the model refuses (a resolution whose width has no root at the
// peak) writes no result; without its box the reason was only in the log,
// and the run ended with status 1 and not a word.  It is said with the
// line.
TEST(CommandFileFit, AFitTheModelRefusesSaysWhyWithItsLine) {
  write_file("vireo.set", "[MY IRF FILE]\n1 res.irf\n\n");
  write_file("res.irf", "! resolution\nWAVE 1.5406\n0.01 -0.01 0.005 0.0 0.0 0.0\n");
  const VireoRun r = run_vireo("FILE nacl01.dat 1\nFIT_SINGLE_PEAK 34 36\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("Negative U tan^2 + V tan + W at the peak"), std::string::npos) << r.said;
  EXPECT_NE(r.said.find("(line 2 of run.cmd)"), std::string::npos) << r.said;
  EXPECT_FALSE(std::filesystem::exists("nacl01_PF.RST"));
}

// A Tawny multi-counter file (code 52): header lines, the counters'
// shifts on line 5, then per set its angle, one count per counter and a
// monitor.
std::string tawny_file(const std::string& bad_set) {
  std::ostringstream o;
  o << "Tawny run 1\nsample  lambda : 1.2251\nline 3\nefficiencies\n";
  for (int k = 1; k <= 20; ++k) o << 0.1 * k << ' ';
  o << "\nalpha\nmonitor\nomega\ntemperature\nowner\n-----\n2Theta_#1 ...\n";
  for (int s = 0; s < 3; ++s) {
    o << 30.0 + 0.1 * s;
    for (int k = 1; k <= 20; ++k) o << ((k % 8 == 0) ? "\n" : " ") << 1000 * s + k;
    o << " 50000\n";
  }
  return o.str() + bad_set;
}

// A count of a Tawny file that does not read ends the read with its line,
// as a Petrel file's does (the box said only "! Problem !").
TEST(CommandFileReads, ATawnyCountThatDoesNotReadIsToldWithItsLine) {
  write_file("run.tawny", tawny_file("30.3 1 2 3 4 5 6 7\n8 9 x 11 12\n"));
  const VireoRun r = run_vireo("FILE run.tawny 52\nSAVE_AS_XY\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.said.find("line 23: Error reading the counts of a set (a value that is no number)"), std::string::npos)
      << r.said;
}

}  // namespace
