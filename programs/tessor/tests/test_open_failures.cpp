// An output the calculator cannot open is told with the program's own line
// and one that names the file and the system's reason.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_test_signal.h"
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

// A structure read from a file and written under the name it came from is
// refused (the file was read and closed long before): the file stays whole,
// the CIF writer's line is followed by the file it would replace, and the
// run ends with status 1, whether the keywords are typed or given as a
// list.  A file the run wrote itself and read back is written again.
TEST_F(OpenFailures, AStructureIsNeverWrittenOverTheFileItWasReadFrom) {
  const std::string cif =
      tessor_test::read_file(std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/cod_NaCl.cif");
  ASSERT_FALSE(cif.empty());
  struct Case {
    const char* road;
    std::vector<std::string> args;
    std::string typed;
  };
  const Case cases[] = {
      {"typed at the prompt", {}, "READ_CIF nacl.cif\nCONN\nCREATE_CIF nacl\nQUIT\n0\n"},
      {"keyword list", {";READ_CIF nacl.cif;CONN;CREATE_CIF nacl;"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    tessor_test::write_file("nacl.cif", cif);
    const auto r = tessor_test::run_tessor(c.args, c.typed);
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_EQ(tessor_test::read_file("nacl.cif"), cif);
    EXPECT_NE(r.screen.find("    ! The CIF file nacl.cif cannot be created !\n"
                            "    ! The output file nacl.cif would replace the input file nacl.cif !\n"),
              std::string::npos)
        << r.screen;
  }
  const auto own = tessor_test::run_tessor({";READ_CIF nacl.cif;CREATE_CIF out;READ_CIF out.cif;CREATE_CIF out;"});
  EXPECT_EQ(own.status, 0) << own.screen;
  EXPECT_EQ(own.screen.find("would replace"), std::string::npos) << own.screen;
  EXPECT_EQ(tessor_test::read_file("nacl.cif"), cif);
}

// The log is opened at the start: an old one of its name is not cut until
// the run's first keyword has opened its files.  A run stopped at the menu,
// before it has read anything, leaves the old log whole and nothing beside
// it; a keyword file named as the log is refused and stays whole (it was
// cut to the log's title and read so, its keywords lost).
TEST_F(OpenFailures, TheLogCutsNoOldFileBeforeTheRunsFilesAreOpen) {
  const std::string old = "the log of the run before\n";
  for (const int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sig);
    tessor_test::write_file("tessor.log", old);
    EXPECT_EQ(brtl_test::signal_when({TESSOR_EXE}, "", sig,
                                     [&] {
                                       return tessor_test::read_file("tessor.log") != old ||
                                              brtl_test::file_beginning_with("tessor_log-");
                                     }),
              sig);
    EXPECT_EQ(tessor_test::read_file("tessor.log"), old);
    EXPECT_FALSE(brtl_test::file_beginning_with("tessor_log-"));
  }
  const std::string keywords = "CELL 5 6 7 90 90 90\nSPGR P 1\nCREATE_CIF out\n";
  tessor_test::write_file("tessor.log", keywords);
  const auto r = tessor_test::run_tessor({"tessor.log"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_EQ(tessor_test::read_file("tessor.log"), keywords);
  EXPECT_NE(r.screen.find("The output file tessor.log would replace the input file tessor.log"), std::string::npos)
      << r.screen;
  EXPECT_FALSE(fs::exists("out.cif"));
  EXPECT_FALSE(brtl_test::file_beginning_with("tessor_log-"));
}
