// The settings file as the running program reads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tessor_test_util.h"

using namespace tessor_test;
namespace fs = std::filesystem;

namespace {

const fs::path data_dir = BRTL_TEST_DATA;

// The process environment for the program started by a test.
class Environment {
 public:
  Environment() {
    unsetenv("TESSOR");
    unsetenv("VIREO");
  }
  ~Environment() {
    unsetenv("TESSOR");
    unsetenv("VIREO");
  }
  void set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }
};

TEST(SettingsRun, SettingsShapeTheRun) {
  Environment env;
  // The file is found in the folder named by TESSOR; its shortcut replaces
  // the typed line and its expert mode records the command line.
  fs::create_directories("settings");
  fs::copy_file(data_dir / "run.ini", "settings/tessor.ini");
  env.set("TESSOR", (fs::current_path() / "settings").string() + "/");
  RunOutput r = run_tessor({}, "ab\n");
  EXPECT_EQ(r.status, 0);
  std::string log = read_file("tessor.log");
  EXPECT_NE(log.find(">> Input command: CELL 5 6 7 90 90 90"), std::string::npos) << log;
  EXPECT_NE(read_file("tessor_cmd.log").find("TESSOR"), std::string::npos);
}

// The expert mode's record of command lines is appended to, as it stands;
// a record that cannot be written (a folder of its name) is the run's write
// fault, told by name with status 1.
TEST(SettingsRun, CommandRecordIsAppendedToAndAFailedOneIsTheRunsFault) {
  Environment env;
  fs::create_directories("settings");
  fs::copy_file(data_dir / "run.ini", "settings/tessor.ini");
  env.set("TESSOR", (fs::current_path() / "settings").string() + "/");
  write_file("tessor_cmd.log", "earlier line\n");
  RunOutput r = run_tessor({}, "ab\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string cmd = read_file("tessor_cmd.log");
  EXPECT_EQ(cmd.rfind("earlier line\n", 0), 0u) << cmd;
  EXPECT_NE(cmd.find("TESSOR", 13), std::string::npos) << cmd;
  fs::remove("tessor_cmd.log");
  fs::create_directories("tessor_cmd.log");
  r = run_tessor({}, "ab\n");
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("tessor_cmd.log"), std::string::npos) << r.screen;
}

TEST(SettingsRun, MissingSettingsFileIsToldAndTheRunGoesOn) {
  Environment env;
  fs::create_directories("empty");
  std::string folder = (fs::current_path() / "empty").string();
  env.set("TESSOR", folder);
  RunOutput r = run_tessor({}, "");
  EXPECT_EQ(r.status, 0);
  // Both readings of the start-up tell it, each with a pause that the end of
  // the input does not hold up.
  std::string told = "   \n  !! " + folder +
                     "/tessor.ini does not exist. Default values will be used !!\n   \n   \n"
                     "   Press <Enter> key to continue.\n";
  EXPECT_EQ(r.screen.substr(0, 2 * told.size()), told + told) << r.screen;
  EXPECT_NE(r.screen.find("All TESSOR results are stored in TESSOR.log file."), std::string::npos) << r.screen;
  EXPECT_FALSE(fs::exists("tessor_cmd.log"));
}

}  // namespace
