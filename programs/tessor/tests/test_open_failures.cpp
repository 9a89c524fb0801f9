// An output the calculator cannot open is told with the program's own line
// and one that names the file and the system's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tessor_test_util.h"

namespace fs = std::filesystem;

namespace {

struct OpenFailures : tessor_test::OwnFolder {
  OpenFailures() : OwnFolder("open_") {}
};

}  // namespace

// A log that cannot be made (a folder of its name; root writes into a
// read-only folder): the line of the other instances, then the file and
// why, and the run ends with status 1.
TEST_F(OpenFailures, ALogThatCannotBeOpenedIsNamedWithItsReason) {
  fs::create_directory("tessor.log");
  const auto r = tessor_test::run_tessor({";CELL 5 6 7 90 90 90;SPGR P 1;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  const std::string part = "  !! Problem opening tessor.log file. Please exit other instances of TESSOR. !!";
  const std::string named = "  !! Error opening file tessor.log for writing: Is a directory !!";
  ASSERT_NE(r.screen.find(part), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(named, r.screen.find(part)), std::string::npos) << r.screen;
}
