// The settings files of Marlow and Pelkin in an install: `cmake --install`
// puts them in <folder>/bin as the programs write them at their first run,
// so that the READMEs' line for a read-only suite (`cp $ONDREL/marlow90.ini
// .`) gives the README example all its results; an empty copy turns the
// Crysfire flag off, and the run says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "across_run.h"

namespace {

using namespace across_test;

const char* const marlow_first =
    "! Setting file for MARLOW90 (Linux/Windows console)\n"
    " \n"
    "[ONDREL]\n"
    "create_PCR_input_file=y\n"
    " \n"
    "[CRYSFIRE]\n"
    "create_CRY_input_file=y\n"
    "[EXPO]\n"
    "create_expo_input_file=n\n"
    "!space_group=P 21 21 21\n"
    "!structure=struct\n"
    "!cell_content=C4 H9 O6 N1\n";

const char* const pelkin_first =
    "! Setting file for PELKIN04 (Linux/Windows console)\n"
    " \n"
    "[ONDREL]\n"
    "create_PCR_input_file=y\n"
    " \n"
    "[CRYSFIRE]\n"
    "create_CRY_input_file=y\n"
    "\n"
    "[EXPO]\n"
    "create_expo_input_file=n\n"
    "!space_group=P 21 21 21\n"
    "!structure=struct\n"
    "!cell_content=C4 H9 O6 N1\n";

struct Example {
  const char* exe;
  const char* ini;
  const char* first;  // the file as the first run writes it
  const char* data;   // the README's pattern, below the source root
  const char* input;  // its name in the user's folder
  std::vector<std::string> crysfire;  // the files the Crysfire flag asks for
};

const Example examples[] = {
    {"marlow90", "marlow90.ini", marlow_first, "programs/marlow/tests/data/pbso4.dat", "peaks.dat",
     {"peaks_marlow.cry", "peaks_marlow_cell.sum"}},
    {"pelkin06", "pelkin04.ini", pelkin_first, "programs/pelkin/tests/data/pbso4.dat", "pbso4.dat",
     {"pbso4_1.cry", "pbso4_pelkin_cell.sum"}},
};

// The suite installed into the test's folder (suite/bin).
class InstalledSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    brtl_test::write_file("install.txt", "");
    installed_ = brtl_test::spawn_and_wait({BRTL_CMAKE_COMMAND, "--install", BRTL_BUILD_ROOT, "--prefix",
                                            fs::absolute("suite").string()},
                                           "install.txt", "install.log", {}) == 0;
    log_ = brtl_test::read_file("install.log");
  }
  bool installed_ = false;
  std::string log_;
};

// The README example in a folder of its own with `ini` (the installed copy
// or an empty file), the install's bin folder as ONDREL.
Outcome run_example(const Example& e, const std::string& ini) {
  const fs::path bin = fs::absolute("suite/bin");
  const fs::path folder = fresh_run_folder();
  brtl_test::write_file((folder / e.input).string(), source(e.data));
  brtl_test::write_file((folder / e.ini).string(), ini);
  Start start{fs::relative(bin / e.exe, BRTL_BUILD_ROOT).string(), {e.input}, "n\n", false, "",
              {"ONDREL=" + bin.string() + "/"}};
  return run_in(folder, start, [](const std::string&, const fs::path&) { return true; });
}

TEST_F(InstalledSettings, TheInstallHoldsTheFilesTheFirstRunWrites) {
  ASSERT_TRUE(installed_) << log_;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.ini);
    EXPECT_EQ(brtl_test::read_file(fs::absolute("suite/bin/" + std::string(e.ini)).string()), e.first);
  }
}

TEST_F(InstalledSettings, ACopyOfTheInstalledFileGivesTheCrysfireFiles) {
  ASSERT_TRUE(installed_) << log_;
  for (const Example& e : examples) {
    SCOPED_TRACE(e.exe);
    const Outcome copied = run_example(e, brtl_test::read_file(fs::absolute("suite/bin/" + std::string(e.ini)).string()));
    EXPECT_EQ(copied.status, 0) << copied.texts.at("<screen>");
    for (const std::string& f : e.crysfire) EXPECT_TRUE(copied.texts.contains(f)) << f;
    EXPECT_EQ(copied.texts.at("<screen>").find("No Crysfire files"), std::string::npos);
    // An empty file turns the flag off: the files are left out, and the
    // screen says which flag did it.
    const Outcome empty = run_example(e, "");
    EXPECT_EQ(empty.status, 0) << empty.texts.at("<screen>");
    for (const std::string& f : e.crysfire) EXPECT_FALSE(empty.texts.contains(f)) << f;
    EXPECT_NE(empty.texts.at("<screen>").find(" => No Crysfire files: create_CRY_input_file is off in " +
                                              std::string(e.ini) + "\n"),
              std::string::npos)
        << empty.texts.at("<screen>");
  }
}

}  // namespace
