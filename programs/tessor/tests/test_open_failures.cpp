// An output the calculator cannot open is told with the program's own line
// and one that names the file and the system's reason; an output that
// cannot be written whole is never announced as created.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "brtl_test_run.h"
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

// Files written on a full disk: the reflection copy of FILE ... FREE (it
// was announced as created, then named at the end without the cause) and
// the files of a structural report (each was announced). No line says a
// file was created, an old file stays, and the run ends with the first file
// and the system's reason on its last line, status 1.
TEST_F(OpenFailures, FilesOnAFullDiskAreNotAnnounced) {
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> files;  // written on the disk, told as not written
  } cases[] = {
      {"reflection copy", ";FILE disk/f.hkl FREE;", {"disk/f_SX.hkl"}},
      {"structural report", ";REPORT disk/archive.cif TXT;",
       {"disk/archive_structural_report.html", "disk/archive_structural_report.txt"}},
  };
  fs::create_directories("settings");
  tessor_test::write_file("settings/tessor.ini", "[EXTERNAL APPLICATIONS]\nbrowser = \npdflatex = \n");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brtl_test::SmallFileSystem disk("disk", 1024 * 1024);
    if (!disk.ok()) {
      unsetenv("TESSOR");
      GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
    }
    tessor_test::write_file("disk/f.hkl", "1 0 0 100.5 2.1\n0 1 0 20.25 1.5\n1 1 1 5 0.5\n");
    tessor_test::write_file(
        "disk/archive.cif",
        tessor_test::read_file(std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/cu3182sup1.cif"));
    for (const std::string& f : c.files) tessor_test::write_file(f, "old file\n");
    disk.fill("filler");
    const auto r = tessor_test::run_tessor({c.job});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_EQ(r.screen.find("has been created"), std::string::npos) << r.screen;
    for (const std::string& f : c.files) {
      EXPECT_NE(r.screen.find("     !! " + f + " file cannot be written !\n"), std::string::npos) << r.screen;
      EXPECT_EQ(tessor_test::read_file(f), "old file\n");
    }
    EXPECT_TRUE(r.screen.ends_with(" => Error writing file " + c.files[0] + ": No space left on device\n")) << r.screen;
  }
  unsetenv("TESSOR");
}

// Writers one after the other, the first failing on a number too wide for
// its field (a coordinate of 10^7 A): each file that is not put in place is
// told as not written and none of them is announced as created (the XYZ
// and the PDB files were both, and neither was there); a later writer that
// succeeds is announced.
TEST_F(OpenFailures, EachWriterIsAnnouncedOnlyOnceItsFileIsInPlace) {
  const auto r = tessor_test::run_tessor(
      {";CELL 10000 10000 10000 90 90 90;SPGR P 1;ATOM C1 C 999 0 0;CREATE_XYZ;CREATE_PDB;CREATE_INS FILE=C.INS;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  for (const char* name : {"tessor_cart_A.xyz", "tessor_cart_A.pdb"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(r.screen.find(std::string(name) + " file has been created"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("     !! " + std::string(name) + " file cannot be written !\n"), std::string::npos)
        << r.screen;
  }
  EXPECT_TRUE(fs::exists("C.INS"));
  EXPECT_NE(r.screen.find("C.INS"), std::string::npos) << r.screen;
  EXPECT_TRUE(r.screen.ends_with(
      " => Error writing file tessor_cart_A.xyz, line 3, item 2: a number too wide for its field (************)\n"))
      << r.screen;
}
