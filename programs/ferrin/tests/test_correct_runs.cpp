// Clean runs of real data (label correct-runs): the README's start, with
// the repository's data base as the suite's, offscreen in the kit's test
// mode: status 0 and no refusal in the transcript, the screen or the files;
// the window opens on the data base read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(CorrectRuns, FerrinReadmeStart) {
  fs::create_directories("ondrel/Databases");
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt", "ondrel/Databases/magnetic_data.txt");
  setenv("ONDREL", (fs::current_path() / "ondrel/").c_str(), 1);
  brtl_test::home_here();
  // "Write into File: Pellow.txt" ticked, then the full information on group 6 of the data base
  const auto r = brtl_test::run_windowed(FERRIN_EXE, {}, {"dialog 102 set 1027=1", "dialog 102 set 1011=6 press 1002"});
  brtl_test::expect_clean_files(r.status, {"ondrel/Databases/magnetic_data.txt", "kit_queue.txt"});
  EXPECT_NE(brtl_test::read_file("kit_transcript.txt").find("open window=0 title=\"Magnetic Symmetry Calculator\""),
            std::string::npos);
  // BNS 2.6, P-1' (OG 2.3.6), the whole listing (data/readme_group_6.txt,
  // checked by hand against the group): the identity and the primed
  // inversion, the three lattice translations, the nine Wyckoff positions
  // of P-1, the general one with the moment reversed, the eight centres of
  // inversion 1a-1h with no moment (the primed inversion reverses it).
  EXPECT_EQ(brtl_test::read_file("Pellow.txt"), brtl_test::read_file(std::string(BRTL_TEST_DATA) + "/readme_group_6.txt"));
}

}  // namespace
