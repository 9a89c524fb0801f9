// Clean runs of real data (label correct-runs): the README's first job, the
// observed map of NaCl from cctbx's structure factors, ends with status 0
// and no refusal on the screen or in the files, and its two highest peaks
// are the two sites with the densities of cctbx's map (nacl_fobs.f32).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "fennet_test_util.h"

namespace {

using namespace fennet_test;

// The peak lines of a .pks file, as written: label, x, y, z, occupancy,
// density.
std::vector<std::vector<std::string>> peaks_of(const std::string& pks) {
  std::vector<std::vector<std::string>> p;
  std::istringstream in(pks);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<std::string> k(6);
    if (w >> k[0] >> k[1] >> k[2] >> k[3] >> k[4] >> k[5] && k[0].rfind("Pk_", 0) == 0) p.push_back(k);
  }
  return p;
}

TEST(CorrectRuns, FennetReadmeNaclMap) {
  copy_data("nacl_fobs.inp");
  copy_data("nacl.fou");
  const RunOutput r = run_fennet({"nacl_fobs"});
  brtl_test::expect_clean_run(r, {"nacl_fobs.inp", "nacl.fou"});
  const std::string fout = read_file("nacl_fobs.fout");
  EXPECT_NE(fout.find("Fennet Program finished OK"), std::string::npos);
  const auto peaks = peaks_of(read_file("nacl_fobs.pks"));
  ASSERT_EQ(peaks.size(), 6u) << read_file("nacl_fobs.pks");
  const std::vector<float> theirs = read_f32(data_file("nacl_fobs.f32"));
  ASSERT_EQ(theirs.size(), 32u * 32u * 32u);
  // Cl at the map's highest point (0 0 1/2), Na at the origin, the first
  // grid point of the map; each site 4 of the 192 of the general position
  // of F m -3 m (0.0208, by hand), its density cctbx's there.
  EXPECT_EQ(std::vector<std::string>(peaks[0].begin(), peaks[0].end() - 1),
            (std::vector<std::string>{"Pk_1", "0.0000", "0.0000", "0.5000", "0.0208"}));
  EXPECT_EQ(std::vector<std::string>(peaks[1].begin(), peaks[1].end() - 1),
            (std::vector<std::string>{"Pk_2", "0.0000", "0.0000", "0.0000", "0.0208"}));
  EXPECT_TRUE(brtl_test::written_as(peaks[0][5], *std::max_element(theirs.begin(), theirs.end())));
  EXPECT_TRUE(brtl_test::written_as(peaks[1][5], theirs[0]));
  // The map's figures in the listing: cctbx's extremes, the mean and the
  // spread of its points.
  double sum = 0, squares = 0;
  for (float v : theirs) sum += v, squares += static_cast<double>(v) * v;
  const double mean = sum / static_cast<double>(theirs.size());
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(fout, "Density Max:"),
                                    *std::max_element(theirs.begin(), theirs.end())))
      << fout;
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(fout, "Density Min:"),
                                    *std::min_element(theirs.begin(), theirs.end())));
  // The mean of a map without F000 is zero: written "0.000", without the
  // sign of a residue of the sum.
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(fout, "Average Den:"), mean));
  EXPECT_EQ(brtl_test::word_after(fout, "Average Den:"), "0.000");
  EXPECT_TRUE(brtl_test::written_as(brtl_test::word_after(fout, "Sigma Den:"),
                                    std::sqrt(squares / static_cast<double>(theirs.size()) - mean * mean)));
}

}  // namespace
