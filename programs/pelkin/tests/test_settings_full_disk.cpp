// Pelkin's settings file on a full disk: the user's settings stay whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pelkin_test_util.h"

using namespace pelkin_test;
namespace fs = std::filesystem;

// The settings file of the suite's folder (no pelkin04.ini in the working
// folder) lies on a disk that is full: the run ends with status 1 and the
// 225 bytes of settings stay as they were (they were left at 0 bytes).
TEST(PelkinSettings, AFullDiskLeavesTheSettingsWhole) {
  brtl_test::SmallFileSystem disk("suite", 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  const std::string ini =
      "! Setting file for PELKIN04 (Linux/Windows console)\n \n[ONDREL]\ncreate_PCR_input_file=n\n \n[CRYSFIRE]\n"
      "create_CRY_input_file=n\n\n[EXPO]\ncreate_expo_input_file=n\n!space_group=P 21 21 21\n!structure=struct\n"
      "!cell_content=C4 H9 O6 N1\n";
  write_file("suite/pelkin04.ini", ini);
  copy_data("rutile.dat");
  disk.fill("filler");
  setenv("ONDREL", fs::absolute("suite").string().c_str(), 1);
  const RunOutput run = run_pelkin({"rutile.dat"});
  unsetenv("ONDREL");
  EXPECT_EQ(run.status, 1) << run.screen;
  EXPECT_EQ(read_file("suite/pelkin04.ini"), ini);
  EXPECT_NE(run.screen.find("pelkin04.ini"), std::string::npos) << run.screen;
  int files = 0;
  for (const auto& e : fs::directory_iterator("suite")) files += e.path().filename().string().starts_with("pelkin04") ? 1 : 0;
  EXPECT_EQ(files, 1);
}
