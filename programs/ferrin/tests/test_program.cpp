// Ferrin started as a user starts it, offscreen, with and without its data
// base.
#include <gtest/gtest.h>

#include <filesystem>

#include "brtl_kit_test_util.h"
#include "ferrin_test_util.h"

namespace fs = std::filesystem;

TEST(FerrinProgram, OpensWithItsDataBaseAndEndsWithoutIt) {
  setenv("ONDREL", ferrin_test::install_data_base().c_str(), 1);
  brtl_test::Windowed_Run r = brtl_test::run_windowed(FERRIN_EXE, {});
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.transcript.empty());
  EXPECT_EQ(r.transcript[0].rfind("open window=0 title=\"Magnetic Symmetry Calculator\"", 0), 0u) << r.transcript[0];

  setenv("ONDREL", fs::absolute("nowhere").c_str(), 1);
  r = brtl_test::run_windowed(FERRIN_EXE, {}, {"answer OK"});
  EXPECT_EQ(r.status, 1);
  bool box = false;
  for (const std::string& l : r.transcript) box = box || l.find("Error opening the data base") != std::string::npos;
  EXPECT_TRUE(box);
  unsetenv("ONDREL");
}
