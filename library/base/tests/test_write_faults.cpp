// Files that could not be written, and data files that received a number
// that is not finite or a field of asterisks: the unit layer records the
// first fault and the end of the program turns status 0 into 1.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_units.h"

namespace U = brtl::units;
namespace F = brtl::fmt;

namespace {

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process under a file-size limit of 2048 bytes with
// SIGXFSZ ignored (so that a write past it fails with EFBIG), its standard
// error in `err_file`; the child ends as `body` ends it.  Gives the exit
// status, -1 when the child did not exit.
template <class Body>
int in_limited_child(const std::string& err_file, Body body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{2048, 2048};
    setrlimit(RLIMIT_FSIZE, &rl);
    if (std::FILE* e = std::freopen(err_file.c_str(), "w", stderr); !e) _exit(97);
    body();
    _exit(98);  // body must end the process
  }
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

void write_beyond_the_limit(int lun, const char* name) {
  if (U::open(lun, name, {U::Status::Replace, U::Action::Write}) != U::io_ok) _exit(96);
  const std::string line(79, 'x');
  for (int i = 0; i < 200; ++i) U::write_line(lun, line);
}

struct WriteFaults : ::testing::Test {
  void SetUp() override { U::clear_write_fault(); }
  void TearDown() override { U::clear_write_fault(); }
};

}  // namespace

// Under a file-size limit the file is cut; the program that ends with
// status 0 (a return, std::exit or brtl::stop) ends with 1 and names it.
TEST_F(WriteFaults, AFileSizeLimitIsFoundAndTheStatusIsNotZero) {
  struct Way {
    const char* name;
    void (*end)();
  };
  const Way ways[] = {
      {"exit", [] { std::exit(0); }},
      {"stop", [] { brtl::stop(0); }},
      {"close checked", [] {
         // The caller that closes the unit learns it there too.
         _exit(U::close(31) == U::io_error && U::write_fault() && U::write_fault()->file == "big.out" ? 0 : 5);
       }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    std::filesystem::remove("big.out");
    const int status = in_limited_child("err.txt", [&] {
      write_beyond_the_limit(31, "big.out");
      w.end();
    });
    EXPECT_LE(std::filesystem::file_size("big.out"), 2048u);
    if (std::string(w.name) == "close checked") {
      EXPECT_EQ(status, 0);
      continue;
    }
    EXPECT_EQ(status, 1);
    const std::string err = slurp("err.txt");
    EXPECT_EQ(err, " => Error writing file big.out\n");
  }
  // A status that is already non-zero stays as it is, and the file is named.
  const int status = in_limited_child("err.txt", [] {
    write_beyond_the_limit(31, "big.out");
    std::exit(3);
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(slurp("err.txt"), " => Error writing file big.out\n");
  // Within the limit nothing is told.
  EXPECT_EQ(in_limited_child("err.txt", [] {
              U::open(31, "small.out", {U::Status::Replace, U::Action::Write});
              U::write_line(31, "a few bytes");
              std::exit(0);
            }),
            0);
  EXPECT_EQ(slurp("err.txt"), "");
}

TEST_F(WriteFaults, AFullDeviceFailsTheFlushAndTheClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ASSERT_EQ(U::open(32, "/dev/full", {U::Status::Old, U::Action::Write}), U::io_ok);
  EXPECT_EQ(U::write_line(32, "buffered"), U::io_ok);  // still in the stream's buffer
  EXPECT_FALSE(U::write_fault());
  EXPECT_EQ(U::close(32), U::io_error);
  ASSERT_TRUE(U::write_fault());
  EXPECT_EQ(U::write_fault_message(), "Error writing file /dev/full");
  EXPECT_EQ(U::end_status(0), 1);
  EXPECT_EQ(U::end_status(2), 2);
  // The first fault is kept.
  U::note_write_failure("other.cif");
  EXPECT_EQ(U::write_fault()->file, "/dev/full");
  U::clear_write_fault();
  EXPECT_EQ(U::end_status(0), 0);
  U::note_write_failure("  other.cif ");
  EXPECT_EQ(U::write_fault_message(), "Error writing file other.cif");
}

// A data file keeps what was written, but a number that is not finite or a
// field of asterisks is recorded with its line and item (the blank-separated
// word, which a field of asterisks may share with its neighbour); a listing
// keeps its asterisks without a word.
TEST_F(WriteFaults, BadNumbersInADataFileAreRecordedWithLineAndItem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<std::string()> line;  // the second line of the file, formatted just before it is written
    bool data;
    std::string message;  // empty: no fault
  };
  const Case cases[] = {
      {"asterisks", [] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 12345.0, 0.5}); }, true,
       "Error writing file d.out, line 2, item 2: a number too wide for its field (********)"},
      {"nan", [=] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 0.5, nan}); }, true,
       "Error writing file d.out, line 2, item 4: a number that is not finite (NaN)"},
      {"inf in e form", [=] { return F::format_line("(A,E12.4)", {"x", -inf}); }, true,
       "Error writing file d.out, line 2, item 2: a number that is not finite (-Infinity)"},
      {"integer too wide", [] { return F::format_line("(3I4)", {1, 123456, 3}); }, true,
       "Error writing file d.out, line 2, item 1: a number too wide for its field (****)"},
      {"record builder", [] { return std::string(F::Record().a("O1").f(1.0e6, 7, 3).str()); }, true,
       "Error writing file d.out, line 2, item 1: a number too wide for its field (*******)"},
      {"printf spelling", [] { return std::string("C1 0.25 -nan 0.5"); }, true,
       "Error writing file d.out, line 2, item 3: a number that is not finite (-nan)"},
      {"listing keeps its asterisks", [] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 12345.0, 0.5}); }, false, ""},
      {"asterisks the formatter did not make", [] { return std::string("# ** a comment **"); }, true, ""},
      {"asterisks written elsewhere first", [] {
         U::write_line(0, F::format_line("(F3.1)", {1e6}));  // a listing line
         return std::string("# ** a comment **");
       }, true, ""},
      {"a good line", [] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 0.5, 0.75}); }, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    U::clear_write_fault();
    U::OpenSpec spec{U::Status::Replace, U::Action::Write};
    spec.data = c.data;
    ASSERT_EQ(U::open(33, "d.out", spec), U::io_ok);
    U::write_line(33, "first");
    const std::string line = c.line();
    U::write_line(33, line);
    U::write_line(33, "third");
    EXPECT_EQ(U::close(33), U::io_ok);
    EXPECT_EQ(U::write_fault_message(), c.message);
    EXPECT_EQ(slurp("d.out"), "first\n" + line + "\nthird\n");
  }
  // A unit flagged after it was opened.
  U::clear_write_fault();
  ASSERT_EQ(U::open(33, "e.out", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::mark_data_file(33);
  U::write_line(33, F::format_line("(F5.1)", {1e9}));
  U::close(33);
  EXPECT_EQ(U::write_fault_message(), "Error writing file e.out, line 1, item 1: a number too wide for its field (*****)");
}
