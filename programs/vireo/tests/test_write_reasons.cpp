// Files the program cannot write, told in their boxes with the system's
// reason: the settings, the hkl list, the normalised multi-scan file, a
// saved microstructure plot, a plot file and the last plot kept at exit,
// each into a folder that refuses writing.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brtl_read_only_folder.h"
#include "brtl_units.h"
#include "calculations/calculations.h"
#include "calculations/hkl.h"
#include "readers/microstructure.h"
#include "readers/pgf_files.h"
#include "readers/readers.h"
#include "shell/shell.h"
#include "vireo_fixture.h"

namespace {

using kit::test::Answer;
namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace calc = vireo::calculations;
namespace mic = vireo::readers::microstructure;
namespace fs = std::filesystem;

// Clears the reader, microstructure and hkl flags on top of the store, since they are globals that
// outlive a test and would steer the saves below.
class WriteReasons : public vireo_test::ReaderStore {
 protected:
  void SetUp() override {
    // The base set-up comes first: it resets vp::settings as a whole and sets Max_Patterns, so the
    // settings made below would be lost, and the size of trace_pattern wrong, if it ran later.
    ReaderStore::SetUp();
    vp::trace_pattern.assign(static_cast<std::size_t>(vp::Max_Patterns), false);
    rd::several_scans = rd::legend_fixed = false;
    vp::settings.data_cps = false;
    vp::settings.data_cps_given = true;
    vp::error_bars = false;
    mic::wh_kind = mic::ss_kind = mic::hkl = false;
    calc::hkl_init_done = false;
  }
};

// Two UXD scans of three points, of 1 s and 2 s a step (the normalisation
// needs several).
std::string two_scans() {
  std::string t;
  // Both scans hold the counts 10, 40 and 0 and differ in start and step time. t is still empty
  // while the first scan's text is built, so the ";" that parts the scans follows that one only.
  for (const char* scan : {"_START = 10\n_STEPSIZE = 0.5\n_STEPTIME = 1\n", "_START = 20\n_STEPSIZE = 0.5\n_STEPTIME = 2\n"})
    t += std::string("_DRIVE = COUPLED\n_DATEMEASURED = 12-Mar-2004 10:00\n_SAMPLE= Corundum\n") + scan +
         "_WL1 = 1.5406\n_WL2 = 1.5444\n_WLRATIO = 0.5\n_COUNTS\n10\n40\n0\n" + (t.empty() ? ";\n" : "");
  return t;
}

TEST_F(WriteReasons, AFileIntoAReadOnlyFolderSaysTheSystemsReason) {
  const fs::path ro = dir_ / "ro";
  // The input scan is handed over here because nothing can be added once the folder refuses
  // writing. Where such a folder cannot be made, the test is skipped.
  brtl_test::ReadOnlyFolder folder(ro, {{"two.uxd", two_scans()}});
  if (!folder.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  // This input goes into the test's own folder, which stays writable.
  write("a.whp", "0.25 12.3 1 1 0\n0.5 14.1 2 0 0\n");
  // Kept because the last row points the program folder at the read-only one.
  const std::string vireo_folder = vp::vireo_folder;
  struct Row {
    const char* what;
    std::string file;  // named in the box
    std::function<void()> save;
  };
  // Each save queues its dialogs, file names and box answers before the command that uses them up.
  // The rows run in this order on one shared store.
  const std::vector<Row> rows = {
      {"settings", (ro / "vireo.set").string(),
       [&] {
         vp::settings_file = (ro / "vireo.set").string();
         kit::test::queue_dialog(29900, {}, 2);
         kit::test::queue_answer(Answer::OK);
         vireo::save_vireo_setup();
       }},
      {"hkl list", "gen_hkl.out",
       [&] {
         // The list is written under a bare name, so the current folder decides where it goes; the
         // guard puts the former folder back when the lambda ends.
         vireo_test::InFolder in(ro);
         kit::test::queue_dialog(29900,
                                 {{2, "Al"}, {4, "4.05"}, {6, "4.05"}, {8, "4.05"}, {10, "90"}, {12, "90"},
                                  {14, "90"}, {16, "1.540598"}, {18, "0"}, {20, "90"}, {22, "225"}},
                                 23);
         kit::test::queue_answer(Answer::OK);
         calc::hkl_generation();
       }},
      {"normalised scans", (ro / "two_INSTRM10.dat").string(),
       [&] {
         // A failed ASSERT here leaves only the lambda; the checks in the loop still run.
         ASSERT_TRUE(read_file((ro / "two.uxd").string(), 56));
         kit::test::queue_answer(Answer::OK);
         rd::constant_time_normalization("");
       }},
      {"microstructure plot", (ro / "out.whp").string(),
       [&] {
         // The plot must be read in before it can be saved, so a.whp is queued for the first
         // command and out.whp for the second.
         kit::test::queue_file(path("a.whp"));
         vireo::rw_control(106);
         kit::test::queue_file((ro / "out.whp").string());
         kit::test::queue_answer(Answer::OK);
         vireo::rw_control(511);
       }},
      {"plot file", (ro / "t.pgf").string(),
       [&] {
         vireo_test::put_pattern(1, {100000, 100005}, {10, 20});
         kit::test::queue_file((ro / "t.pgf").string());
         kit::test::queue_answer(Answer::OK);
         vireo::rw_control(126);
       }},
      {"last plot in the program folder", (ro / "last.pgf").string(),
       [&] {
         vireo_test::put_pattern(1, {100000, 100005}, {10, 20});
         vp::vireo_folder = ro.string();
         kit::test::queue_answer(Answer::OK);
         rd::save_as_pgf("last");
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The transcript and the kept write fault are cleared for each row, so that the box and the
    // reason found belong to this save and not to the one before.
    kit::test::clear_transcript();
    brtl::units::clear_write_fault();
    r.save();
    const auto b = lines_with("box ");
    // Stops here when no box was shown, as back() on an empty vector is undefined.
    ASSERT_FALSE(b.empty());
    EXPECT_NE(b.back().find(r.file), std::string::npos) << b.back();
    // This is the system's text for EROFS; a refusal by permissions would read differently. Only
    // the last box of the row is looked at.
    EXPECT_NE(b.back().find("Read-only file system"), std::string::npos) << b.back();
    EXPECT_FALSE(fs::exists(r.file));
  }
  vp::vireo_folder = vireo_folder;
  brtl::units::clear_write_fault();
}

}  // namespace
