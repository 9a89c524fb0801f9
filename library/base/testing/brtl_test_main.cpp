// Main of every test program: each test runs in a working folder of its own,
// <program>.d/<Suite>.<Test> below the folder the program was started in, made
// empty before the test starts.  CTest runs the cases of all programs in
// parallel, so two tests that write a file of the same name never meet.
// Two runs of the same test at once (two ctest runs in one build tree) would
// share that folder, one emptying it under the other: a test holds an
// exclusive lock on <folder>.lock while it runs, so that the second waits.
// A test that runs itself again in its own folder (under a memory limit) has
// its run skip the lock that the test holds: BRTL_TEST_FOLDER_HELD names it.
// Every test draws and measures its texts in the fonts the tests choose
// (FONTCONFIG_FILE, made by cmake/brtl.cmake), never in those the machine
// holds besides, and finds no folder of the suite's programs that the
// user's environment names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "brtl_units.h"

namespace {

namespace fs = std::filesystem;

std::string folder_name(std::string s) {
  for (char& c : s)
    if (c == '/' || c == '\\' || c == ':' || c == ' ') c = '_';
  return s;
}

class OwnFolderPerTest : public ::testing::EmptyTestEventListener {
 public:
  OwnFolderPerTest(fs::path base, std::string program)
      : base_(std::move(base)), program_(folder_name(std::move(program))) {}

  void OnTestStart(const ::testing::TestInfo& info) override {
    fs::path dir = base_ / (program_ + ".d") /
                   folder_name(std::string(info.test_suite_name()) + "." + info.name());
    std::error_code ec;
    fs::create_directories(dir.parent_path(), ec);
    const char* held = std::getenv("BRTL_TEST_FOLDER_HELD");
    if (held && dir.string() == held) {
      // the test of the parent process holds it
    } else if ((lock_ = ::open((dir.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) < 0) {
      ADD_FAILURE() << "cannot open the lock of the test folder " << dir << ": " << std::strerror(errno);
    } else {
      // Waited for as long as a run of a test may take (a program that a
      // test left running, a child of a fork, may hold it after the test).
      const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(20);
      int rc = 0;
      while ((rc = ::flock(lock_, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (rc != 0) ADD_FAILURE() << "cannot lock the test folder " << dir << ": " << std::strerror(errno);
      setenv("BRTL_TEST_FOLDER_HELD", dir.c_str(), 1);
    }
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    if (!ec) fs::current_path(dir, ec);
    if (ec) ADD_FAILURE() << "cannot use the test folder " << dir << ": " << ec.message();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // A test that made a write fail on purpose does not fail the program.
    brtl::units::clear_write_fault();
    brtl::units::clear_input_fault();
    brtl::units::forget_inputs();
    std::error_code ec;
    fs::current_path(base_, ec);
    if (lock_ >= 0) {
      ::close(lock_);  // releases the lock
      unsetenv("BRTL_TEST_FOLDER_HELD");
    }
    lock_ = -1;
  }

 private:
  fs::path base_;
  std::string program_;
  int lock_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  bool death_test_child = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--gtest_internal_run_death_test", 0) == 0) death_test_child = true;
  ::testing::InitGoogleTest(&argc, argv);
#ifdef BRTL_TEST_FONTCONFIG
  // The tests' own fonts (cmake/test_fonts.conf.in), for this process and
  // the programs it starts, whatever the machine's fonts and configuration.
  setenv("FONTCONFIG_FILE", BRTL_TEST_FONTCONFIG, 1);
#endif
  // The folders of the suite's programs that a user's environment may name
  // (the suite folder, the older programs' folders, the instrument data):
  // a test names those it runs with, none comes from the machine.
  for (const char* folder : {"ONDREL", "VIREO", "TESSOR", "WINGXDIR", "QNLDATA"}) unsetenv(folder);
  std::error_code ec;
  fs::path base = fs::current_path(ec);
  std::string program = argc > 0 ? fs::path(argv[0]).filename().string() : "test";
  if (death_test_child) {
    // The child of a death test runs one test, named by the filter, with the
    // event listeners silenced: it enters its parent's folder and keeps what
    // is there.
    fs::path dir = base / (folder_name(program) + ".d") / folder_name(GTEST_FLAG_GET(filter));
    fs::create_directories(dir, ec);
    fs::current_path(dir, ec);
  } else {
    ::testing::UnitTest::GetInstance()->listeners().Append(new OwnFolderPerTest(base, program));
  }
  return RUN_ALL_TESTS();
}
