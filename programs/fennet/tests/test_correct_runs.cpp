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
#include "nacl_map_peaks.h"

namespace {

using namespace fennet_test;

TEST(CorrectRuns, FennetReadmeNaclMap) {
  copy_data("nacl_fobs.inp");
  copy_data("nacl.fou");
  const RunOutput r = run_fennet({"nacl_fobs"});
  brtl_test::expect_clean_run(r, {"nacl_fobs.inp", "nacl.fou"});
  const std::string fout = read_file("nacl_fobs.fout");
  EXPECT_NE(fout.find("Fennet Program finished OK"), std::string::npos);
  const auto peaks = nacl_map::peaks_of(read_file("nacl_fobs.pks"));
  ASSERT_EQ(peaks.size(), 6u) << read_file("nacl_fobs.pks");
  const std::vector<float> theirs = read_f32(data_file("nacl_fobs.f32"));
  ASSERT_EQ(theirs.size(), 32u * 32u * 32u);
  nacl_map::expect_first_two_peaks(peaks, theirs);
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
