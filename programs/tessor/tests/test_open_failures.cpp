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

// An output that cannot be made (a folder of its name; root writes into a
// read-only folder or over a read-only file): the program's own line, then
// the file and why, and the run ends with status 1 (the log's own case is
// TessorProgram.ALogThatCannotBeOpenedStopsTheProgram).
TEST_F(OpenFailures, AnOutputThatCannotBeOpenedIsNamedWithItsReason) {
  fs::create_directory("tessor.ins");
  const auto r =
      tessor_test::run_tessor({";CELL 5 6 7 90 90 90;SPGR P 1;WAVE 1.5406;ATOM C1 C 0.1 0.2 0.3;CREATE_INS;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("     !! tessor.ins file cannot be created !\n"
                          "     !! Error opening file tessor.ins for writing: Is a directory !\n"),
            std::string::npos)
      << r.screen;
}
