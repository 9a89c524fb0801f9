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
#include "../../fennet/tests/nacl_map_peaks.h"

namespace {

namespace fs = std::filesystem;
using brtl_test::read_file;

const std::string fennet_data = std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/";

// The README's job and its reflections in the test's folder, the real
// fennet first on PATH, HOME the folder's home/.
void readme_job_here() {
  for (const char* f : {"nacl_fobs.inp", "nacl.fou"}) fs::copy_file(fennet_data + f, f);
  const char* path = std::getenv("PATH");
  setenv("PATH", (std::string(FENNET_DIR) + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  unsetenv("ONDREL");
  brtl_test::home_here();
}

TEST(CorrectRuns, GavotteReadmeNaclMap) {
  readme_job_here();
  const auto r = brtl_test::run_windowed(GAVOTTE_EXE, {"nacl_fobs.inp"});
  brtl_test::expect_clean_files(r.status, {"nacl_fobs.inp", "nacl.fou", "kit_queue.txt"});
  EXPECT_NE(read_file("kit_transcript.txt").find("command argv=[\"fennet\", \"nacl_fobs.inp\"]"), std::string::npos);
  const auto peaks = nacl_map::peaks_of(read_file("nacl_fobs.pks"));
  ASSERT_GE(peaks.size(), 2u) << read_file("nacl_fobs.pks");
  const std::string b = read_file(fennet_data + "nacl_fobs.f32");
  std::vector<float> theirs(b.size() / 4);
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[4 * i + k])) << (8 * k);
    theirs[i] = std::bit_cast<float>(u);
  }
  ASSERT_EQ(theirs.size(), 32u * 32u * 32u);
  nacl_map::expect_first_two_peaks(peaks, theirs);
}

// The README's run, its control file then saved over itself from the map
// window (the map's group on its Spgr line) and run again: fennet takes
// the saved job and the second run is as clean as the first.
TEST(CorrectRuns, GavotteControlFileSavedAfterItsMapRunsAgain) {
  readme_job_here();
  const std::string job = fs::absolute("nacl_fobs.inp").string();
  // (the map window left by its frame, then Save of the main window)
  const auto first = brtl_test::run_windowed(GAVOTTE_EXE, {"nacl_fobs.inp"}, {"close 0", "command 40027", "answer file " + job});
  EXPECT_EQ(first.status, 0);
  const std::string saved = read_file("nacl_fobs.inp");
  EXPECT_NE(saved.find("\n Spgr F m -3 m"), std::string::npos) << saved;
  fs::remove("kit_queue.txt");
  const auto again = brtl_test::run_windowed(GAVOTTE_EXE, {"nacl_fobs.inp"});
  brtl_test::expect_clean_files(again.status, {"nacl_fobs.inp", "nacl.fou", "kit_queue.txt"});
  const auto peaks = nacl_map::peaks_of(read_file("nacl_fobs.pks"));
  EXPECT_GE(peaks.size(), 2u) << read_file("nacl_fobs.pks");
}

}  // namespace
