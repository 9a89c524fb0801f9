// The numors that Haulier's tests read, made by the instrument library's
// numor writer.  tools/make_haulier_oracles.py recomputes the expected
// results from these files as the writer leaves them (the test
// Fixtures.NumorsAsWritten puts them all in its folder).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "numor_writer.h"

namespace haulier_test {

namespace nw = numor_writer;

// Merlin: three numors of 10 cells starting at 10 degrees (step 0.2).
inline void write_merlin(const std::filesystem::path& dir) {
  nw::merlin(1001, 10, 1.594f, 10.0f, 1000.0f, 0).save((dir / "001001").string());
  nw::merlin(1002, 10, 1.594f, 10.0f, 2000.0f, 5).save((dir / "001002").string());
  nw::merlin(1003, 10, 1.594f, 10.0f, 4000.0f, 7).save((dir / "001003").string());
}

// Osprey: the whole detector, three points of numor 4001 0.4 degrees apart
// (interpolated to the channel edges) and two of 4002 0.05 apart (taken as
// they are).
inline int osprey_count(int e, int f) { return 100 + (e * 7 + f * 13) % 50; }
inline void write_osprey(const std::filesystem::path& dir) {
  nw::osprey_detector(4001, {40.0f, 40.4f, 40.8f}, {5000.0f, 5100.0f, 4900.0f}, osprey_count, 10.2f)
      .save((dir / "004001").string());
  nw::osprey_detector(4002, {40.1f, 40.15f}, {2500.0f, 2600.0f}, [](int e, int f) { return 2 * osprey_count(e, f); },
                      10.4f)
      .save((dir / "004002").string());
}

// Lanner: a 32 x 32 detector at gamma 40 degrees, omega scanned over three
// frames, the identity as UB, wavelength 1.2.
inline std::vector<float> lanner_header() {
  std::vector<float> h(50, 0.0f);
  h[0] = 0.1f;  // lower h, k, l
  h[1] = 0.2f;
  h[2] = 0.3f;
  h[3] = 5.0f;   // phi
  h[4] = 10.0f;  // chi
  h[5] = 20.0f;  // omega
  h[6] = 40.0f;  // gamma
  h[8] = h[12] = h[16] = 1.0f;  // UB = identity
  h[17] = 1.2f;
  h[21] = 0.15f;  // upper h, k, l
  h[22] = 0.25f;
  h[23] = 0.35f;
  h[45] = 300.0f;
  h[46] = 300.5f;
  h[47] = 301.0f;
  return h;
}
inline int lanner_count(int p, int f) { return (p * 3 + f * 11) % 20 + (p % 7 == 0 ? 0 : 1); }
inline void write_lanner(const std::filesystem::path& dir) {
  nw::sxtal_numor("Lanner", 5001, lanner_header(), 3, 1024, {19.0f, 20.0f, 21.0f}, lanner_count)
      .save((dir / "005001").string());
}

}  // namespace haulier_test
