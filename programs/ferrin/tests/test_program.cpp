// Ferrin started as a user starts it, offscreen, with and without its data
// base.
#include <unistd.h>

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

// The data base followed by zeros the system does not store (a file
// extended without being written), more of them than the machine could
// hold: the start tells the file and its line in a box and ends with
// status 1, without holding or reading the zeros.
TEST(FerrinProgram, ZerosAfterTheDataBaseAreToldWithoutReadingThem) {
  const std::string suite = ferrin_test::install_data_base();
  const std::string base = "suite/Databases/magnetic_data.txt";
  const auto size = fs::file_size(base);
  ASSERT_EQ(::truncate(base.c_str(), static_cast<off_t>(size + (std::uintmax_t{1} << 40))), 0);
  setenv("ONDREL", suite.c_str(), 1);
  const brtl_test::Windowed_Run r = brtl_test::run_windowed(FERRIN_EXE, {}, {"answer OK"});
  unsetenv("ONDREL");
  EXPECT_EQ(r.status, 1);
  int told = 0;
  for (const std::string& l : r.transcript)
    told += l.find("Error reading file " + suite + "/Databases/magnetic_data.txt, line ") != std::string::npos;
  EXPECT_EQ(told, 1);
}
