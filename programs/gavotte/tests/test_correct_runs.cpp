// Clean runs of real data (label correct-runs): the README's first run,
// `gavotte nacl_fobs.inp` with the real fennet on PATH, offscreen in the
// kit's test mode: status 0, no refusal in the transcript, the screen or
// the files, fennet started on the job, and the map's two highest peaks
// those of cctbx's map of the fennet tests (nacl_fobs.f32): Cl at its
// highest point, Na at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

namespace {

// The peaks of a .pks file (its Pk_ lines) and the count of reflections a
// listing says it used.
std::string peak_lines(const std::string& pks) {
  std::istringstream in(pks);
  std::string out;
  for (std::string l; std::getline(in, l);)
    if (l.find("Pk_") != std::string::npos) out += l + "\n";
  return out;
}
std::string reflections_used(const std::string& listing) {
  const std::size_t at = listing.find("Reflections used:");
  return at == std::string::npos ? std::string() : listing.substr(at, listing.find('\n', at) - at);
}

}  // namespace

// The README's job with groups of every kind of symbol (one of the tables,
// Hall symbols that no table names, with and without an origin shift),
// started as `gavotte job.inp`, saved from the main window after its map
// and run again by the real fennet: the saved job gives its group back and
// reads every reflection the first run read (the data's limits rounded
// outward), so that the second map has the first one's peaks.
TEST(CorrectRuns, AJobSavedAfterItsMapRunsToTheSameMap) {
  readme_job_here();
  const std::string readme = read_file("nacl_fobs.inp");
  for (const char* symbol : {"F m -3 m", "-P 2ybc (0 0 3)", "P 4y -2z", "P 2 2 2 (1 0 0)"}) {
    SCOPED_TRACE(symbol);
    std::string job = readme;
    job.replace(job.find("spgr F m -3 m"), 13, std::string("spgr ") + symbol);
    brtl_test::write_file("sh.inp", job);
    const auto first = brtl_test::run_windowed(GAVOTTE_EXE, {"sh.inp"},
                                               {"close 0", "command 40027", "answer file " + fs::absolute("sh2.inp").string()});
    ASSERT_EQ(first.status, 0);
    const std::string saved = read_file("sh2.inp");
    std::string want = std::string("\n Spgr ") + symbol;
    std::string upper_saved = saved;
    for (char& c : upper_saved) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : want) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(upper_saved.find(want), std::string::npos) << saved;
    EXPECT_NE(saved.find("Reflec Srange     0.1535    0.9834"), std::string::npos) << saved;
    const auto again = brtl_test::run_windowed(GAVOTTE_EXE, {"sh2.inp"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(reflections_used(read_file("sh2.fout")), reflections_used(read_file("sh.fout")));
    EXPECT_EQ(reflections_used(read_file("sh.fout")), "Reflections used:       58");
    EXPECT_EQ(peak_lines(read_file("sh2.pks")), peak_lines(read_file("sh.pks")));
    EXPECT_FALSE(peak_lines(read_file("sh.pks")).empty());
  }
}
