// Maps and peaks of rutile and NaCl against cctbx: the structure factors,
// the fft_map of the observed and Patterson syntheses and the atom sites
// come from tools/make_fennet_fixtures.py.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry.h"
#include "fennet_test_util.h"

using namespace fennet_test;

namespace {

// The name is the stem of the structure's fixture files. The symbol serves the peak test alone,
// which builds the symmetry operators from it; the runs take their group from the control file.
struct Job {
  std::string name, symbol;
};

const Job jobs[] = {{"rutile", "P 42/m n m"}, {"nacl", "F m -3 m"}};

// Largest difference between the program's map and cctbx's, relative to
// cctbx's largest value.
double relative_difference(const std::vector<float>& ours, const std::vector<float>& theirs) {
  // Indexes both maps by the length of ours, so the caller must assert equal sizes first. A
  // reference map of zeros would divide by zero, and the result then fails the caller's EXPECT_LT.
  double big = 0, diff = 0;
  for (float x : theirs) big = std::max(big, std::fabs(static_cast<double>(x)));
  for (std::size_t i = 0; i < ours.size(); ++i) diff = std::max(diff, std::fabs(double(ours[i]) - double(theirs[i])));
  return diff / big;
}

std::vector<std::array<float, 3>> peaks_of(const std::string& pks) {
  std::vector<std::array<float, 3>> p;
  std::istringstream in(read_file(pks));
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::string label;
    std::array<float, 3> x{};
    // Heading lines drop out here, either because three numbers do not follow the first word or
    // because that word does not begin with Pk_.
    if (w >> label >> x[0] >> x[1] >> x[2] && label.rfind("Pk_", 0) == 0) p.push_back(x);
  }
  return p;
}

// Smallest distance (largest component, fractions of the cell) between a
// symmetry image of the site and the peak.
float site_distance(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& g, const std::array<float, 3>& site,
                    const std::array<float, 3>& peak) {
  // Above any distance found below, since a wrapped component is at most 0.5.
  float best = 1.0f;
  for (int j = 0; j < g.Multiplicity; ++j) {
    const auto& op = g.SymOp[static_cast<std::size_t>(j)];
    float worst = 0.0f;
    for (int r = 0; r < 3; ++r) {
      float y = op.Tr[r];
      for (int c = 0; c < 3; ++c) y += static_cast<float>(op.Rot[r][c]) * site[c];
      const float d = y - peak[r];
      // Taking off the nearest whole number ignores cell translations: an image at 1.00 and a peak
      // at 0.01 give d = 0.99, which wraps to -0.01, a distance of 0.01.
      worst = std::max(worst, std::fabs(d - std::round(d)));
    }
    // One operator has to bring all three components close; the best components of different
    // operators are not mixed.
    best = std::min(best, worst);
  }
  return best;
}

}  // namespace

TEST(FennetOracle, ObservedAndPattersonMapsEqualCctbxAtEveryGridPoint) {
  for (const auto& j : jobs) {
    copy_data(j.name + ".fou");
    for (const std::string kind : {"fobs", "patt"}) {
      const std::string job = j.name + "_" + kind;
      copy_data(job + ".inp");
      const RunOutput run = run_fennet({job});
      ASSERT_EQ(run.status, 0) << job << "\n" << run.screen << read_file(job + ".fout");
      const Binary_Map m = read_binary_map(job + ".bin");
      const std::vector<float> theirs = read_f32(data_file(job + ".f32"));
      ASSERT_EQ(m.rho.size(), theirs.size()) << job;
      EXPECT_LT(relative_difference(m.rho, theirs), 1e-4) << job;
      EXPECT_EQ(m.fourier_type, kind == "fobs" ? 1 : 4);
    }
  }
}

TEST(FennetOracle, PeakSearchFindsEveryAtomSite) {
  for (const auto& j : jobs) {
    copy_data(j.name + ".fou");
    copy_data(j.name + "_fobs.inp");
    ASSERT_EQ(run_fennet({j.name + "_fobs"}).status, 0) << j.name;
    const auto peaks = peaks_of(j.name + "_fobs.pks");
    ASSERT_FALSE(peaks.empty());
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE g;
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup(j.symbol, g);
    std::istringstream sites(read_file(data_file(j.name + "_sites.txt")));
    int nsites = 0;
    for (std::string label; sites >> label;) {
      std::array<float, 3> x{};
      sites >> x[0] >> x[1] >> x[2];
      ++nsites;
      float best = 1.0f;
      // Peaks that lie on no site do not fail the test; each site only needs one peak near some
      // image of it.
      for (const auto& p : peaks) best = std::min(best, site_distance(g, x, p));
      EXPECT_LE(best, 0.01f) << j.name << " " << label;
    }
    // Without this count an empty sites file would pass with nothing compared.
    EXPECT_EQ(nsites, 2);
  }
}
