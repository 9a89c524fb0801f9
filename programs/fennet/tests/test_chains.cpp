// Trimmel's merged reflections read by Fennet (label correct-runs): the
// real data set of Trimmel's tests (thpp.hkl, P 1 21/n 1) merged as its
// correct run merges it, and the merged file (a title, its format line,
// the wavelength line, then h k l, intensity, sigma ...) named on the
// `file fou` line of a Patterson job of that cell and group.  Both runs end
// with status 0 and no refusal; Fennet uses every reflection Trimmel kept
// (its header lines none), and the map's highest peak is the origin's.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "fennet_test_util.h"

namespace {

using namespace fennet_test;

TEST(CorrectRuns, FennetReadsTrimmelsMergedFile) {
  write_file("thpp.hkl", read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/trimmel/tests/data/thpp.hkl"));
  const std::string cell = "6.9196 14.5749 9.7248 90 90.637 90";
  write_file("thpp.red", " thpp\nINPFILthpp.hkl\nOUTFILthpp\nCELL " + cell + "\nWAVE 0.71073\nSPGR P 1 21/n 1\nHKL_T 0\n");
  const RunOutput t = brtl_test::run_with_input(TRIMMEL_EXE, {"thpp"}, "\n");
  brtl_test::expect_clean_run(t, {"thpp.hkl", "thpp.red"});
  const double kept =
      brtl_test::number_after(read_file("thpp.out"), " => Number of valid independent   reflections:");
  ASSERT_GT(kept, 1000) << read_file("thpp.out");

  write_file("patt.inp", "titl thpp, Patterson of the merged intensities\ncell " + cell +
                             "\nspgr P 1 21/n 1\nfour patt fosq\nform h k l fo\nfile fou thpp.int\nscan 5\nend\n");
  const RunOutput f = run_fennet({"patt.inp"});
  brtl_test::expect_clean_run(f, {"thpp.hkl", "thpp.red", "thpp.out", "thpp.int", "thpp.rej", "patt.inp"});
  EXPECT_EQ(brtl_test::number_after(read_file("patt.fout"), "Reflections used:"), kept) << read_file("patt.fout");
  // The peaks: the origin first, then no peak as high.
  std::istringstream pks(read_file("patt.pks"));
  std::vector<std::vector<double>> peaks;
  for (std::string l; std::getline(pks, l);) {
    std::istringstream w(l);
    std::string label;
    std::vector<double> v(5);
    if (w >> label && label.rfind("Pk_", 0) == 0 && w >> v[0] >> v[1] >> v[2] >> v[3] >> v[4]) peaks.push_back(v);
  }
  ASSERT_EQ(peaks.size(), 5u) << read_file("patt.pks");
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fmod(peaks[0][static_cast<std::size_t>(k)] + 1.0, 1.0), 0.0, 1e-4);
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(std::fabs(peaks[i][4]), peaks[0][4]);
}

}  // namespace
