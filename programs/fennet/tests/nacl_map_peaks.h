// The peak lines of the README's NaCl map (nacl_fobs.pks), which Fennet
// writes and Gavotte's run of Fennet writes alike, checked as written against
// cctbx's map of the same structure factors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"

namespace nacl_map {

// The peak lines of a .pks file, as written: label, x, y, z, occupancy,
// density.
inline std::vector<std::vector<std::string>> peaks_of(const std::string& pks) {
  std::vector<std::vector<std::string>> p;
  std::istringstream in(pks);
  for (std::string line; std::getline(in, line);) {
    std::istringstream w(line);
    std::vector<std::string> k(6);
    if (w >> k[0] >> k[1] >> k[2] >> k[3] >> k[4] >> k[5] && k[0].rfind("Pk_", 0) == 0) p.push_back(k);
  }
  return p;
}

// Cl at the map's highest point (0 0 1/2), Na at the origin, the first grid
// point of the map; each site 4 of the 192 of the general position of
// F m -3 m (0.0208, by hand), its density cctbx's there (`theirs`, the map
// on its 32 x 32 x 32 grid).
inline void expect_first_two_peaks(const std::vector<std::vector<std::string>>& peaks,
                                   const std::vector<float>& theirs) {
  ASSERT_GE(peaks.size(), 2u);
  ASSERT_FALSE(theirs.empty());
  EXPECT_EQ(std::vector<std::string>(peaks[0].begin(), peaks[0].end() - 1),
            (std::vector<std::string>{"Pk_1", "0.0000", "0.0000", "0.5000", "0.0208"}));
  EXPECT_EQ(std::vector<std::string>(peaks[1].begin(), peaks[1].end() - 1),
            (std::vector<std::string>{"Pk_2", "0.0000", "0.0000", "0.0000", "0.0208"}));
  EXPECT_TRUE(brtl_test::written_as(peaks[0][5], *std::max_element(theirs.begin(), theirs.end())));
  EXPECT_TRUE(brtl_test::written_as(peaks[1][5], theirs[0]));
}

}  // namespace nacl_map
