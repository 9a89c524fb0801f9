// Clean runs of real data (label correct-runs): the README's first run,
// `gavotte nacl_fobs.inp` with the real fennet on PATH, offscreen in the
// kit's test mode: status 0, no refusal in the transcript, the screen or
// the files, fennet started on the job, and the map's two highest peaks
// those of cctbx's map of the fennet tests (nacl_fobs.f32): Cl at its
// highest point, Na at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;
using brtl_test::read_file;

const std::string fennet_data = std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/";

TEST(CorrectRuns, GavotteReadmeNaclMap) {
  for (const char* f : {"nacl_fobs.inp", "nacl.fou"}) fs::copy_file(fennet_data + f, f);
  const char* path = std::getenv("PATH");
  setenv("PATH", (std::string(FENNET_DIR) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  unsetenv("ONDREL");
  brtl_test::home_here();
  const auto r = brtl_test::run_windowed(GAVOTTE_EXE, {"nacl_fobs.inp"});
  brtl_test::expect_clean_files(r.status, {"nacl_fobs.inp", "nacl.fou", "kit_queue.txt"});
  EXPECT_NE(read_file("kit_transcript.txt").find("command argv=[\"fennet\", \"nacl_fobs.inp\"]"), std::string::npos);
  // The peaks as written: label, x, y, z, occupancy, density.
  std::vector<std::vector<std::string>> peaks;
  std::istringstream pks(read_file("nacl_fobs.pks"));
  for (std::string line; std::getline(pks, line);) {
    std::istringstream w(line);
    std::vector<std::string> p(6);
    if (w >> p[0] >> p[1] >> p[2] >> p[3] >> p[4] >> p[5] && p[0].rfind("Pk_", 0) == 0) peaks.push_back(p);
  }
  ASSERT_GE(peaks.size(), 2u) << read_file("nacl_fobs.pks");
  const std::string b = read_file(fennet_data + "nacl_fobs.f32");
  std::vector<float> theirs(b.size() / 4);
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[4 * i + k])) << (8 * k);
    theirs[i] = std::bit_cast<float>(u);
  }
  ASSERT_EQ(theirs.size(), 32u * 32u * 32u);
  // Cl at (0 0 1/2), Na at the origin, each 4 of the 192 positions of
  // F m -3 m (0.0208, by hand), their densities cctbx's there.
  EXPECT_EQ(std::vector<std::string>(peaks[0].begin(), peaks[0].end() - 1),
            (std::vector<std::string>{"Pk_1", "0.0000", "0.0000", "0.5000", "0.0208"}));
  EXPECT_EQ(std::vector<std::string>(peaks[1].begin(), peaks[1].end() - 1),
            (std::vector<std::string>{"Pk_2", "0.0000", "0.0000", "0.0000", "0.0208"}));
  EXPECT_TRUE(brtl_test::written_as(peaks[0][5], *std::max_element(theirs.begin(), theirs.end())));
  EXPECT_TRUE(brtl_test::written_as(peaks[1][5], theirs[0]));
}

}  // namespace
