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

struct Peak {
  double x[3];
  double density;
};

std::vector<Peak> peaks_of(const std::string& pks) {
  std::vector<Peak> p;
  std::istringstream in(pks);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string label;
    Peak k{};
    double occ = 0;
    if (w >> label >> k.x[0] >> k.x[1] >> k.x[2] >> occ >> k.density && label.rfind("Pk_", 0) == 0) p.push_back(k);
  }
  return p;
}

TEST(CorrectRuns, FennetReadmeNaclMap) {
  copy_data("nacl_fobs.inp");
  copy_data("nacl.fou");
  const RunOutput r = run_fennet({"nacl_fobs"});
  brtl_test::expect_clean_run(r, {"nacl_fobs.inp", "nacl.fou"});
  EXPECT_NE(read_file("nacl_fobs.fout").find("Fennet Program finished OK"), std::string::npos);
  const auto peaks = peaks_of(read_file("nacl_fobs.pks"));
  ASSERT_EQ(peaks.size(), 6u) << read_file("nacl_fobs.pks");
  const std::vector<float> theirs = read_f32(data_file("nacl_fobs.f32"));
  ASSERT_EQ(theirs.size(), 32u * 32u * 32u);
  // Cl (an odd number of coordinates 1/2 in F m -3 m) at the map's highest
  // point, Na at the origin, the first grid point of the map.
  const auto halves = [](const Peak& p) {
    return std::count_if(p.x, p.x + 3, [](double v) { return std::abs(v - 0.5) < 1e-4; });
  };
  const auto on_grid_site = [](const Peak& p) {
    return std::all_of(p.x, p.x + 3, [](double v) { return std::abs(v) < 1e-4 || std::abs(v - 0.5) < 1e-4; });
  };
  EXPECT_TRUE(on_grid_site(peaks[0]) && halves(peaks[0]) % 2 == 1);
  EXPECT_TRUE(on_grid_site(peaks[1]) && halves(peaks[1]) % 2 == 0);
  EXPECT_NEAR(peaks[0].density, *std::max_element(theirs.begin(), theirs.end()), 1e-3);
  EXPECT_NEAR(peaks[1].density, theirs[0], 1e-3);
}

}  // namespace
