// Ferrin started as a user starts it, offscreen, with and without its data
// base.
#include <sys/stat.h>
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

// The data base as a FIFO that nothing feeds: told as what it is in a box,
// status 1, no wait for a writer.
TEST(FerrinProgram, ADataBaseThatIsAFifoIsRefusedWithoutWaiting) {
  fs::create_directories("suite/Databases");
  ASSERT_EQ(::mkfifo("suite/Databases/magnetic_data.txt", 0600), 0);
  setenv("ONDREL", fs::absolute("suite").c_str(), 1);
  const int limit = brtl_test::run_time_limit_seconds;
  brtl_test::run_time_limit_seconds = 60;
  const brtl_test::Windowed_Run r = brtl_test::run_windowed(FERRIN_EXE, {}, {"answer OK"});
  brtl_test::run_time_limit_seconds = limit;
  unsetenv("ONDREL");
  EXPECT_EQ(r.status, 1);
  bool box = false;
  for (const std::string& l : r.transcript)
    box = box || (l.rfind("box ", 0) == 0 && l.find("/Databases/magnetic_data.txt is a FIFO, not a file") != std::string::npos);
  EXPECT_TRUE(box);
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

// The data base file magnetic_data.txt given as a folder, a FIFO no one
// writes into, or a file with a NUL byte: the start is refused with the
// file's name, told as what it is, and status 1; a FIFO is never waited for.
TEST(FerrinProgram, ADataBaseThatIsNoTextFileIsRefusedWithItsName) {
  const brtl_test::RunTimeLimit limit;
  const std::string suite = ferrin_test::install_data_base();
  const std::string data = brtl_test::read_file(suite + "/Databases/magnetic_data.txt");
  const std::string name = suite + "/Databases/magnetic_data.txt";
  setenv("ONDREL", suite.c_str(), 1);
  for (const brtl_test::NotAFile k : brtl_test::not_a_file_kinds) {
    SCOPED_TRACE(brtl_test::kind_name(k));
    ASSERT_TRUE(brtl_test::place_input(k, name, data.substr(0, data.find('\n', 2000) + 1)));
    const brtl_test::Windowed_Run r = brtl_test::run_windowed(FERRIN_EXE, {}, {"answer OK", "answer OK"});
    EXPECT_EQ(r.status, 1);
    std::string boxes;
    for (const std::string& l : r.transcript)
      if (l.rfind("box ", 0) == 0) boxes += l + "\n";
    const bool told = boxes.find("magnetic_data.txt") != std::string::npos &&
                      boxes.find(brtl_test::refusal_words(k)) != std::string::npos;
    EXPECT_TRUE(told) << boxes;
  }
  unsetenv("ONDREL");
}
