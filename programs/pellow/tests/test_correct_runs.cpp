// Clean runs of real data (label correct-runs): the README's run, lookups
// of three groups in the shipped data base by the Litvin number, the BNS
// label and the OG symbol, with status 0 and no refusal on the screen or in
// pellow_results.txt; each group found at its position in the data base
// file (the positions of the lookup tests).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "brtl_correct_run.h"

namespace {

namespace fs = std::filesystem;
using brtl_test::read_file;

TEST(CorrectRuns, PellowReadmeLookups) {
  fs::create_directories("suite/Databases");
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "data" / "magnetic_data.txt", "suite/Databases/magnetic_data.txt");
  setenv("ONDREL", fs::absolute("suite").c_str(), 1);
  // notation; then for each lookup its option, its answer, a blank setting
  // and Enter; 0 ends.
  const std::string typed = "1\n1\n1651\n\n\n5\n45.237\n\n\n2\nP_2c6'/mmm'\n\n\n0\n";
  const auto r = brtl_test::run_with_input(PELLOW_EXE, {}, typed);
  brtl_test::expect_clean_run(r, {"suite/Databases/magnetic_data.txt"});
  // Litvin 1651, BNS 45.237 and OG P_2c6'/mmm' at their positions in the
  // data base (1651, 335, 1502), on the screen and in the results file.
  const std::string results = read_file("pellow_results.txt");
  std::size_t on_screen = 0, in_results = 0;
  for (const char* heading : {" Group Ordering Number (BNS): 1651", " Group Ordering Number (BNS):  335",
                              " Group Ordering Number (BNS): 1502"}) {
    on_screen = r.screen.find(heading, on_screen);
    in_results = results.find(heading, in_results);
    EXPECT_NE(on_screen, std::string::npos) << heading;
    EXPECT_NE(in_results, std::string::npos) << heading;
  }
  // Each group's symbols, its numbers of operators, translations and
  // Wyckoff positions and each position's count and multiplicity with its
  // letter (data/readme_lookups_summary.txt), checked by hand: Ia-3d (48
  // operations, I-centred, 16a 16b 24c 24d 32e 48f 48g 96h), Iba2 (4, 4a
  // 4b 8c) and the BNS setting of P_c6_3/mmc on the cell of P6/mmm doubled
  // along c (48 operations, the 18 positions of P6/mmm, each multiplicity
  // doubled); the count of a position is its multiplicity over the centring
  // translations.
  std::string summary;
  {
    std::istringstream in(results);
    for (std::string l; std::getline(in, l);)
      for (const char* key : {"Group Ordering", "Symbols", "Number of", "Wyckoff site", "Group type"})
        if (l.find(key) != std::string::npos) {
          summary += l + "\n";
          break;
        }
  }
  EXPECT_EQ(summary, read_file(std::string(BRTL_TEST_DATA) + "/readme_lookups_summary.txt"));
}

}  // namespace
