// Chains of the suite into Vireo-2006 (label correct-runs): the patterns
// the other programs write (the calculator's PRF and XY files of rutile,
// Plover's README example, Haulier's sum of two Merlin numors in each of
// its layouts) opened as a user opens them, offscreen with queued answers
// (the file on the command line with the format dialog's choice where its
// extension names none, a PRF file from "Open Rietveld/Profile file"),
// and exported as an XYS file (40209).  Every run ends with status 0 and
// no refusal, and the exported points are those of the file read, as many
// and within the written digits.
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

WrittenPattern calculated(bool prf) {
  const auto p = brtl_test::calculator_pattern(TESSOR_EXE, brtl_test::rutile_cif_source());
  brtl_test::expect_clean_files(p.status, {"TiO2_rutile.cif"}, p.screen);
  return prf ? WrittenPattern{p.prf, brtl_test::prf_profile(p.prf)} : WrittenPattern{p.xy, brtl_test::xy_points(p.xy)};
}

TEST(CorrectRuns, Vireo2006ReadsThePatternsOfTheSuite) {
  struct Case {
    const char* name;
    std::function<WrittenPattern()> write;  // the writing program's run
    const char* format;  // the format dialog's button, "" when none asks; "prf" the profile files' item
  };
  const Case cases[] = {
      {"calculator-prf", [] { return calculated(true); }, "prf"},
      {"calculator-xy", [] { return calculated(false); }, ""},
      {"plover", [] { return brtl_test::plover_pattern(PLOVER_EXE); }, "1002"},  // Free Format
      {"haulier-fmt0", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[0]; }, "1010"},  // XYSIGMA
      {"haulier-fmt1", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[1]; }, ""},
      {"haulier-fmt2", [] { return brtl_test::haulier_patterns(HAULIER_EXE)[2]; }, "1005"},  // Inst. 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brtl_test::RunFolder folder(c.name);
    const WrittenPattern p = c.write();
    ASSERT_GT(p.points.size(), 5u) << p.file;
    unsetenv("ONDREL");
    brtl_test::home_here();
    const std::string out = (std::filesystem::current_path() / "out.xys").string();
    const std::string format = c.format;
    std::vector<std::string> args{p.file}, queue{"answer OK"};  // no preferences file yet
    if (format == "prf") {
      args.clear();
      queue.push_back("command 40016");
      queue.push_back("answer file " + std::filesystem::absolute(p.file).string());
    } else if (!format.empty()) {
      queue.push_back("answer dialog 104 set " + format + "=1 press 1");
    }
    for (const char* l : {"command 40209", "answer dialog 183 press 1"}) queue.push_back(l);  // the whole range
    queue.push_back("answer file " + out);
    queue.push_back("command 40005");
    const auto before = brtl_test::files_here();
    const auto r = brtl_test::run_windowed(VIREO2006_EXE, args, queue);
    brtl_test::expect_clean_files(r.status, before, read_file("stdout.txt"));
    ASSERT_TRUE(std::filesystem::exists(out)) << ::testing::PrintToString(r.transcript);
    brtl_test::expect_same_points(out, p.points);
  }
}

}  // namespace

#endif
