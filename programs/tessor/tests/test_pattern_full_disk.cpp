// GEN_HKL ... PAT with the XY or the PRF of the pattern on a full device (a
// private node of the kernel's full device in the test's folder): the file
// not in place is named with the system's reason, no line says the pattern
// was created, the file that is in place stays, and the run ends with
// status 1.  A PRF value too wide for its field keeps the box of the scale
// factor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tessor_test_util.h"

namespace {

namespace fs = std::filesystem;

struct PatternFullDisk : tessor_test::OwnFolder {
  PatternFullDisk() : OwnFolder("patfull_") {}
};

const std::string job = "CELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nATOM Na1 Na 0 0 0 0 1\nATOM Cl1 Cl 0.5 0.5 0.5 0 1\n"
                        "WAVE 1.54059\nGEN_HKL 2THETA_MIN=25 2THETA_MAX=35 PAT_NOPLOT\n";

TEST_F(PatternFullDisk, TheFileNotInPlaceIsNamedWithItsReasonAndNoPatternIsSaidCreated) {
  unsetenv("VIREO");
  struct Case {
    const char* full;   // the file on the full device
    const char* other;  // the file of the pattern in place
  };
  for (const Case c : {Case{"tessor_pat_x.xy", "tessor_pat_x.prf"}, Case{"tessor_pat_x.prf", "tessor_pat_x.xy"}}) {
    SCOPED_TRACE(c.full);
    fs::remove(c.full);
    fs::remove(c.other);
    if (!brtl_test::make_full_device(c.full)) GTEST_SKIP() << "no device node can be made here";
    tessor_test::write_file("job.qbf", job);
    const auto r = tessor_test::run_tessor({"job.qbf"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find(std::string("!! ") + c.full + " file cannot be written: No space left on device !!"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("pattern has been created"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("decrease the scale factor value"), std::string::npos) << r.screen;
    // The other file is whole: the PRF with its reflection lines, the XY
    // with its points.
    const std::string other = tessor_test::read_file(c.other);
    EXPECT_GT(tessor_test::lines_of(other).size(), 100u) << other;
    fs::remove(c.full);
  }
}

// A PRF whose indices do not fit their field is a value too wide: the
// box of the scale factor, and no line of the pattern created.
TEST_F(PatternFullDisk, AValueTooWideForTheFieldKeepsTheScaleFactorBox) {
  unsetenv("VIREO");
  tessor_test::write_file("job.qbf", "CELL 5.64 10000 5.64 90 90 90\nSPGR P 1\nATOM Na1 Na 0 0 0 0 1\nWAVE 1.54059\n"
                                     "GEN_HKL 2THETA_MIN=10 2THETA_MAX=12 PAT_NOPLOT\n");
  const auto r = tessor_test::run_tessor({"job.qbf"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("Problem of writing format in PRF file; decrease the scale factor value"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("pattern has been created"), std::string::npos) << r.screen;
}

}  // namespace
