// Chains of the suite into the older Vireo (label correct-runs): the
// patterns the other programs write (the calculator's XY file of rutile,
// Plover's README example, Haulier's sum of two Merlin numors in each of
// its layouts) read from a command file's FILE line with their format code
// and exported again (SAVE_AS_XY), as a user runs it where no display is.
// Every run ends with status 0 and no refusal, and the exported points are
// those of the file read, as many and within the written digits.
#include <gtest/gtest.h>

#if defined(TESSOR_EXE) && defined(PLOVER_EXE) && defined(HAULIER_EXE)

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brtl_chain_runs.h"

namespace {

using brtl_test::read_file;
using brtl_test::WrittenPattern;

TEST(CorrectRuns, VireoReadsThePatternsOfTheSuite) {
  struct Case {
    const char* name;
    std::function<WrittenPattern()> write;  // the writing program's run
    int code;                               // Vireo's format of the file
  };
  const Case cases[] = {
      {"calculator-xy",
       [] {
         const auto p = brtl_test::calculator_pattern(TESSOR_EXE, brtl_test::rutile_cif_source());
         brtl_test::expect_clean_files(p.status, {"TiO2_rutile.cif"}, p.screen);
         return WrittenPattern{p.xy, brtl_test::xy_points(p.xy)};
       },
       1},
      {"plover", [] { return brtl_test::plover_pattern(PLOVER_EXE); }, 2},
      {"haulier-fmt0", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[0]; }, 1},
      {"haulier-fmt1", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[1]; }, 1},
      {"haulier-fmt2", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[2]; }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const WrittenPattern p = c.write();
    ASSERT_GT(p.points.size(), 5u) << p.file;
    brtl_test::write_file("run.cmd", "FILE " + p.file + " " + std::to_string(c.code) + "\nSAVE_AS_XY\n");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("VIREO");
    unsetenv("ONDREL");
    const auto before = brtl_test::files_here();
    const auto r = brtl_test::run_windowed(VIREO_EXE, {"run.cmd"});
    brtl_test::expect_clean_files(r.status, before, read_file("stdout.txt"));
    // <name>_<extension>.XY beside the file read.
    const std::filesystem::path f(p.file);
    const std::string exported = f.stem().string() + "_" + f.extension().string().substr(1) + ".XY";
    ASSERT_TRUE(std::filesystem::exists(exported)) << read_file("stdout.txt");
    brtl_test::expect_same_points(exported, p.points);
  }
}

}  // namespace

#endif
