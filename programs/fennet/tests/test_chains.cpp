// Trimmel's merged reflections read by Fennet (label correct-runs): the
// real data set of Trimmel's tests (thpp.hkl, P 1 21/n 1) merged as its
// correct run merges it, and the merged file (a title, its format line,
// the wavelength line, then h k l, intensity, sigma ...) named on the
// `file fou` line of a Patterson job of that cell and group.  Both runs end
// with status 0 and no refusal; Fennet uses every reflection Trimmel kept
// (its header lines none), and the map's highest peak is the origin's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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
  // The peaks: the origin first, then no peak as high.  The origin of the
  // Patterson of the intensities (no F000, over the volume) is the sum of
  // I^2 over the reflections of P 1 that the merged ones stand for (h k l,
  // -h k -l and their Friedel mates), over V: 76375.2832 as cctbx sums it
  // (expand_to_p1, generate_bijvoet_mates); the map is single precision,
  // so the value written is the float nearest that.
  std::istringstream pks(read_file("patt.pks"));
  std::vector<std::vector<std::string>> peaks;
  for (std::string l; std::getline(pks, l);) {
    std::istringstream w(l);
    std::vector<std::string> v(6);
    if (w >> v[0] && v[0].rfind("Pk_", 0) == 0 && w >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) peaks.push_back(v);
  }
  ASSERT_EQ(peaks.size(), 5u) << read_file("patt.pks");
  // The origin, 2 of the 4 positions of P 1 21/n 1 (0.5000).
  EXPECT_EQ(std::vector<std::string>(peaks[0].begin(), peaks[0].end() - 1),
            (std::vector<std::string>{"Pk_1", "0.0000", "0.0000", "0.0000", "0.5000"}));
  double sum = 0;
  {
    std::istringstream in(read_file("thpp.int"));
    std::string l;
    for (int i = 0; i < 3; ++i) std::getline(in, l);
    for (int h, k, m; std::getline(in, l);) {
      double i_obs = 0;
      if (!(std::istringstream(l) >> h >> k >> m >> i_obs)) continue;
      std::vector<std::array<int, 3>> p1{{h, k, m}, {-h, k, -m}, {-h, -k, -m}, {h, -k, m}};
      std::sort(p1.begin(), p1.end());
      sum += static_cast<double>(std::unique(p1.begin(), p1.end()) - p1.begin()) * i_obs * i_obs;
    }
  }
  const double d2r = M_PI / 180.0, beta = 90.637 * d2r;
  const double volume = 6.9196 * 14.5749 * 9.7248 * std::sin(beta);
  const float origin = static_cast<float>(sum / volume);
  EXPECT_TRUE(brtl_test::written_as(peaks[0][5], origin)) << sum / volume;
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(read_file("patt.fout"), "Density Max:"), origin));
  for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_LT(std::fabs(std::stod(peaks[i][5])), std::stod(peaks[0][5]));
}

}  // namespace
