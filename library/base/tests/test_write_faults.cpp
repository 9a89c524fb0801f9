// Files that could not be written, and data files that received a number
// that is not finite or a field of asterisks: the unit layer records the
// first fault and the end of the program turns status 0 into 1.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_test_run.h"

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

// Under a file-size limit the new file cannot be written whole: the old
// file of that name stays whole and no part of the new one is left; the
// program that ends with status 0 (a return, std::exit or brtl::stop) ends
// with 1 and names it.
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
    { std::ofstream("big.out") << "the old file\n"; }
    const int status = in_limited_child("err.txt", [&] {
      write_beyond_the_limit(31, "big.out");
      w.end();
    });
    EXPECT_EQ(slurp("big.out"), "the old file\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2)
        << "only big.out and err.txt";
    if (std::string(w.name) == "close checked") {
      EXPECT_EQ(status, 0);
      continue;
    }
    EXPECT_EQ(status, 1);
    const std::string err = slurp("err.txt");
    EXPECT_EQ(err, " => Error writing file big.out: File too large\n");
  }
  // A status that is already non-zero stays as it is, and the file is named.
  const int status = in_limited_child("err.txt", [] {
    write_beyond_the_limit(31, "big.out");
    std::exit(3);
  });
  EXPECT_EQ(status, 3);
  EXPECT_EQ(slurp("err.txt"), " => Error writing file big.out: File too large\n");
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
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  ASSERT_EQ(U::open(32, "full", {U::Status::Old, U::Action::Write}), U::io_ok);
  EXPECT_EQ(U::write_line(32, "buffered"), U::io_ok);  // still in the stream's buffer
  EXPECT_FALSE(U::write_fault());
  EXPECT_EQ(U::close(32), U::io_error);
  ASSERT_TRUE(U::write_fault());
  EXPECT_EQ(U::write_fault_message(), "Error writing file full");
  EXPECT_EQ(U::end_status(0), 1);
  EXPECT_EQ(U::end_status(2), 2);
  // The first fault is kept.
  U::note_write_failure("other.cif", ENOSPC);
  EXPECT_EQ(U::write_fault()->file, "full");
  U::clear_write_fault();
  EXPECT_EQ(U::end_status(0), 0);
  U::note_write_failure("  other.cif ", 0);
  EXPECT_EQ(U::write_fault_message(), "Error writing file other.cif");
}

// A failure a writer outside the unit table records carries the reason
// the failed call gave, its error number or the words the caller holds,
// into the last line of the run and into write_fault_told; without one
// (the call set none) the file's name alone.
TEST_F(WriteFaults, AFailureRecordedOutsideTheUnitsCarriesItsReason) {
  struct Case {
    std::function<void()> note;
    std::string last_line;
  };
  const std::vector<Case> cases = {
      {[] { U::note_write_failure(" out.xys ", ENOSPC); }, " => Error writing file out.xys: No space left on device\n"},
      {[] { U::note_write_failure("out.xys", EFBIG); }, " => Error writing file out.xys: File too large\n"},
      {[] { U::note_write_failure("marlow90.ini", std::string_view(" Is a directory ")); },
       " => Error writing file marlow90.ini: Is a directory\n"},
      {[] { U::note_write_failure("out.xys", 0); }, " => Error writing file out.xys\n"},
      {[] { U::note_write_failure("out.xys", std::string_view()); }, " => Error writing file out.xys\n"},
  };
  for (const Case& c : cases) {
    const int status = in_limited_child("err.txt", [&] {
      c.note();
      std::exit(0);
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(slurp("err.txt"), c.last_line);
  }
  U::note_write_failure("a.set", std::string_view("No space left on device"));
  EXPECT_EQ(U::write_fault_message(), "Error writing file a.set");
  EXPECT_EQ(U::write_fault_told(), "Error writing file a.set: No space left on device");
}

// A program that tells the write fault itself gets the system's reason
// with it (a full device, a file past the size limit), and the end of the
// program does not tell it a second time; an open refused gives its reason.
TEST_F(WriteFaults, AFaultToldByTheProgramCarriesItsReasonAndIsNotToldAgain) {
  if (brtl_test::make_full_device("full")) {
    ASSERT_EQ(U::open(32, "full", {U::Status::Old, U::Action::Write}), U::io_ok);
    EXPECT_EQ(U::write_line(32, "buffered"), U::io_ok);
    EXPECT_EQ(U::close(32), U::io_error);
    EXPECT_EQ(U::write_fault_told(), "Error writing file full: No space left on device");
    EXPECT_EQ(U::write_fault_message(), "Error writing file full");
    U::clear_write_fault();
  }
  const int status = in_limited_child("err.txt", [] {
    write_beyond_the_limit(31, "big.out");
    std::printf("%s\n", U::write_fault_told().c_str());
    std::exit(0);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(slurp("err.txt"), "");
  std::filesystem::create_directory("folder.out");
  EXPECT_NE(U::open(33, "folder.out", {U::Status::Replace, U::Action::Write}), U::io_ok);
  EXPECT_EQ(U::write_fault_told(), "Error opening file folder.out for writing: Is a directory");
  U::clear_write_fault();
  EXPECT_EQ(U::write_fault_told(), "");
}

// A unit closed for removal after a failed write (a file left half
// written is not kept) removes a file, never a device the user named for
// the output.
TEST_F(WriteFaults, AFailedWriteRemovesItsFileButNeverADevice) {
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  ASSERT_EQ(U::open(33, "full", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(33, "lost");
  EXPECT_EQ(U::close(33, true), U::io_error);
  struct stat st {};
  ASSERT_EQ(::lstat("full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(U::open(34, "half.out", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(34, "half");
  U::close(34, true);
  EXPECT_FALSE(std::filesystem::exists("half.out"));
  U::clear_write_fault();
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
    bool data;            // false: opened as a listing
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
      // A non-finite number that fills its field touches the one before.
      {"inf glued to the field before", [=] { return F::format_line("(2F8.4)", {0.008, inf}); }, true,
       "Error writing file d.out, line 2, item 1: a number that is not finite (Infinity)"},
      {"-inf glued to the field before", [=] { return F::format_line("(2F9.6)", {1.540598, -inf}); }, true,
       "Error writing file d.out, line 2, item 1: a number that is not finite (-Infinity)"},
      {"nan glued to the field before", [=] { return F::format_line("(F5.2,F3.0)", {1.0, nan}); }, true,
       "Error writing file d.out, line 2, item 1: a number that is not finite (NaN)"},
      {"a formula holding the letters of NaN", [] { return F::format_line("(A,F6.2)", {"NaNO3", 84.99}); }, true, ""},
      {"printf spelling", [] { return std::string("C1 0.25 -nan 0.5"); }, true,
       "Error writing file d.out, line 2, item 3: a number that is not finite (-nan)"},
      {"listing keeps its asterisks", [] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 12345.0, 0.5}); }, false, ""},
      {"asterisks the formatter did not make", [] { return std::string("# ** a comment **"); }, true, ""},
      {"asterisks written elsewhere first", [] {
         U::write_line(0, F::format_line("(F3.1)", {1e6}));  // a listing line
         return std::string("# ** a comment **");
       }, true, ""},
      // A field of asterisks made for a text that is thrown away does not
      // make the asterisks a writer puts on purpose into a fault.
      {"warning block after a field made elsewhere", [] {
         (void)F::format_line("(I2)", {150});
         return std::string("**** WARNING: the cell is not reduced ****");
       }, true, ""},
      {"two fields that touch", [] { return F::format_line("(A,2F6.2)", {"x", 1e5, 2e5}); }, true,
       "Error writing file d.out, line 2, item 1: a number too wide for its field (************)"},
      {"a flag beside an overflowed field", [] { return "*  " + F::format_line("(F4.1)", {1e5}); }, true,
       "Error writing file d.out, line 2, item 2: a number too wide for its field (****)"},
      {"a good line", [] { return F::format_line("(A,3F8.4)", {"C1", 0.25, 0.5, 0.75}); }, true, ""},
  };
  std::string old = "an old file\n";
  {
    std::ofstream o("d.out");
    o << old;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    U::clear_write_fault();
    U::OpenSpec spec{U::Status::Replace, U::Action::Write};
    spec.listing = !c.data;
    ASSERT_EQ(U::open(33, "d.out", spec), U::io_ok);
    U::write_line(33, "first");
    const std::string line = c.line();
    U::write_line(33, line);
    U::write_line(33, "third");
    // The close says whether the file was written: not when it was refused.
    EXPECT_EQ(U::close(33), c.message.empty() ? U::io_ok : U::io_error);
    EXPECT_EQ(U::write_fault_message(), c.message);
    // A data file holding a line of the fault is not put in place: the old
    // file stays whole.
    EXPECT_EQ(slurp("d.out"), c.message.empty() ? "first\n" + line + "\nthird\n" : old);
    old = slurp("d.out");
  }
  // A unit is a data file unless it is named a listing, also after it was
  // opened; standard output is a listing.
  for (const bool listing : {false, true}) {
    U::clear_write_fault();
    ASSERT_EQ(U::open(33, "e.out", {U::Status::Replace}), U::io_ok);
    if (listing) U::mark_listing_file(33);
    U::write_line(33, F::format_line("(F5.1)", {1e9}));
    U::close(33);
    EXPECT_EQ(U::write_fault_message(),
              listing ? "" : "Error writing file e.out, line 1, item 1: a number too wide for its field (*****)");
  }
  U::clear_write_fault();
  ASSERT_EQ(U::open(33, "e.out", {U::Status::Replace}), U::io_ok);
  U::mark_listing_file(33);
  U::mark_data_file(33);
  U::write_line(33, "nan");
  U::close(33);
  EXPECT_EQ(U::write_fault_message(), "Error writing file e.out, line 1, item 1: a number that is not finite (nan)");
}

// The word that is not finite is found in every column of a data line
// (the guard passes over blocks of the line without an n or i at once),
// and letters n and i inside other words are no fault in any column.
TEST_F(WriteFaults, ANonFiniteWordIsFoundInEveryColumn) {
  for (std::size_t col = 0; col <= 40; ++col) {
    for (const char* word : {"nan", "-Inf", "NaN", "+infinity"}) {
      SCOPED_TRACE("column " + std::to_string(col) + " " + word);
      U::clear_write_fault();
      std::string line;
      int item = 1;
      while (line.size() + 4 <= col) {
        line += "1.0 ";
        ++item;
      }
      line.append(col - line.size(), ' ');
      line += word;
      line += " 2.5 0.125";
      ASSERT_EQ(U::open(33, "c.out", {U::Status::Replace}), U::io_ok);
      U::write_line(33, "NaNO3 Tin 84.99 in 1");
      U::write_line(33, line);
      U::close(33);
      EXPECT_EQ(U::write_fault_message(), "Error writing file c.out, line 2, item " + std::to_string(item) +
                                              ": a number that is not finite (" + word + ")");
    }
    U::clear_write_fault();
    ASSERT_EQ(U::open(33, "c.out", {U::Status::Replace}), U::io_ok);
    U::write_line(33, std::string(col, ' ') + "Tin NaNO3 xnan 1in 2.5");
    U::close(33);
    EXPECT_EQ(U::write_fault_message(), "") << col;
  }
}

// A writer that formats all its lines before it writes the first is judged
// as one that writes each line as it is made: the overflowed field is
// found on the line that holds it, through a unit and a checked stream,
// and asterisks the writer puts on purpose stay unflagged.
TEST_F(WriteFaults, LinesFormattedBeforeTheyAreWrittenAreJudgedOnTheirOwnLine) {
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> lines;
    std::string message;  // with NAME for the file
  };
  const Case cases[] = {
      {"the third line overflows",
       [] {
         std::vector<std::string> L{"a title"};
         for (const auto& r : F::format("(2F10.4,3I6)", {10.0, 80.0, 3, 2, 30})) L.push_back(r);
         for (const auto& r : F::format("(2F12.6,A)", {1.5406, 1e9, "  <=  Lambda1 & Lambda2"})) L.push_back(r);
         for (const auto& r : F::format("(F14.6,4X,I2)", {0.5, 1})) L.push_back(r);
         return L;
       },
       "Error writing file NAME, line 3, item 1: a number too wide for its field (************)"},
      {"records of one format written later, the second overflows",
       [] {
         std::vector<std::string> L{"! header"};
         for (const auto& r : F::format("(F8.2,1X,I3)", {1.0, 1, 2.0, 1000, 3.0, 0})) L.push_back(r);
         return L;
       },
       "Error writing file NAME, line 3, item 2: a number too wide for its field (***)"},
      {"an overflowed record thrown away, asterisks on purpose later",
       [] {
         (void)F::format("(A,F8.3)", {"x", 1e9});
         std::vector<std::string> L{"first"};
         for (const auto& r : F::format("(A,F8.3)", {"x", 1.0})) L.push_back(r);
         L.push_back("******** a warning block ********");
         return L;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto expect = [&](const std::string& name) {
      std::string m = c.message;
      if (const auto at = m.find("NAME"); at != std::string::npos) m.replace(at, 4, name);
      return m;
    };
    U::clear_write_fault();
    const std::vector<std::string> L = c.lines();
    ASSERT_EQ(U::open(33, "ahead.out", {U::Status::Replace, U::Action::Write}), U::io_ok);
    for (const auto& l : L) U::write_line(33, l);
    U::close(33);
    EXPECT_EQ(U::write_fault_message(), expect("ahead.out"));

    U::clear_write_fault();
    const std::vector<std::string> M = c.lines();
    {
      U::OutputFile out("ahead.pik");
      for (const auto& l : M) out << l << '\n';
      out.close();
    }
    EXPECT_EQ(U::write_fault_message(), expect("ahead.pik"));
  }
}

// A program may still write at its end, from a handler it registered or a
// static object's destructor, after the storage of its thread's own objects
// is gone: a record formatted and not written before then, and a record
// formatted then, do not reach freed memory, and a field of asterisks
// written then is still found.
TEST_F(WriteFaults, LinesWrittenAtTheEndOfTheProgramAreJudged) {
  struct Case {
    const char* what;
    void (*at_end)();
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"a clean line", [] { U::write_line(34, " 1 2 3"); }, 0, ""},
      {"a field of asterisks",
       [] {
         const std::string r = F::format_line("(F6.2,1X,F8.3)", {1.0, 1e9});
         U::write_line(34, r);
       },
       1, " => Error writing file end.out, line 1, item 2: a number too wide for its field (********)\n"},
  };
  static const Case* current = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    current = &c;
    const int status = in_limited_child("err.txt", [] {
      if (U::open(34, "end.out", {U::Status::Replace, U::Action::Write}) != U::io_ok) _exit(96);
      (void)F::format_line("(A,F8.3)", {"x", 1e9});  // held, never written
      std::atexit([] {
        current->at_end();
        U::close(34);
      });
      std::exit(0);
    });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(slurp("err.txt"), c.message);
  }
}

// A file replaced whole (a settings file, a job written for another
// program, an export) is judged as an OutputFile is, before anything is
// written: a data file's text with a field of asterisks or a number that is
// not finite is refused (false, the old file whole, nothing left beside it,
// the fault named with its line and item, and a run that would end with 0
// ends with 1); a listing keeps such fields, bytes are not judged.
TEST_F(WriteFaults, AFileReplacedWholeIsJudgedBeforeItIsWritten) {
  namespace fs = std::filesystem;
  namespace S = brtl::sys;
  struct Case {
    const char* what;
    std::string (*text)();
    S::Written as;
    const char* message;  // empty: written
  };
  const Case cases[] = {
      {"a clean job", [] { return " title\n" + F::format_line("(A,F8.5,A)", {"  WAVE=", 1.5406, ","}) + "\n"; },
       S::Written::Data, ""},
      {"a field of asterisks",
       [] { return " title\n" + F::format_line("(A,F5.0,A)", {"  MERIT=", 123456.0, ","}) + "\n  END*\n"; },
       S::Written::Data, "Error writing file rj/r.inp, line 2, item 1: a number too wide for its field (*****)"},
      {"a free field that widens", [] { return F::free_field(123456.0, 5, 0) + "\n"; }, S::Written::Data, ""},
      {"a number that is not finite", [] { return std::string("CELL 5.0 nan 5.0 90 90 90\n"); }, S::Written::Data,
       "Error writing file rj/r.inp, line 1, item 3: a number that is not finite (nan)"},
      {"Infinity on a last line without its end",
       [] { return "1 2\n" + F::format_line("(2F9.3)", {1.0, std::numeric_limits<double>::infinity()}); },
       S::Written::Data, "Error writing file rj/r.inp, line 2, item 2: a number that is not finite (Infinity)"},
      {"a listing", [] { return F::format_line("(A,F5.0)", {" MERIT ABOVE", 123456.0}) + " nan\n"; },
       S::Written::Listing, ""},
      {"bytes", [] { return std::string("\x89PNG\r\n nan inf\n"); }, S::Written::Bytes, ""},
  };
  fs::create_directories("rj");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    U::clear_write_fault();
    brtl_test::write_file("rj/r.inp", "old\n");
    const std::string text = c.text();
    const bool refused = *c.message != 0;
    EXPECT_EQ(S::replace_file("rj/r.inp", text, c.as), !refused);
    EXPECT_EQ(slurp("rj/r.inp"), refused ? "old\n" : text);
    EXPECT_EQ(U::write_fault_message(), refused ? std::string(c.message) : "");
    EXPECT_EQ(U::end_status(0), refused ? 1 : 0);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("rj")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"r.inp"});
  }
}

// Free text copied from the input (a title, a name, a comment) is no
// number: the part of a line a writer gives as text is not judged, on each
// road a data file is written by (a unit, an OutputFile, a text replaced
// whole), while the numbers beside it keep their judgement, with the items
// counted over the whole line, and the fields noted for the line are taken
// by it.
TEST_F(WriteFaults, FreeTextIsNotJudgedAndTheNumbersBesideItAre) {
  namespace S = brtl::sys;
  const double inf = std::numeric_limits<double>::infinity();
  const auto none = [] { return std::string(); };
  struct Case {
    const char* what;
    std::function<std::string()> head;  // formatted just before the line is written
    std::string text;
    std::function<std::string()> tail;
    std::string message;  // with NAME for the file; empty: no fault
  };
  const Case cases[] = {
      {"a line of text alone", [] { return std::string(); }, "inf nan Infinity -NaN +inf", none, ""},
      {"a title after a label", [] { return std::string("TITLE "); }, "Fe at inf K", none, ""},
      {"asterisks in a title", [] { return std::string("! "); }, "**** NaN Infinity test ****", none, ""},
      {"a title after numbers", [] { return F::format_line("(1X,F14.6,1X,F14.6,2X)", {10.0, 0.05}) + "  "; },
       "NaN Infinity test", none, ""},
      {"a number inf before the text", [] { return std::string("1.0 inf "); }, "Fe at inf K", none,
       "Error writing file NAME, line 2, item 2: a number that is not finite (inf)"},
      {"a formatted Infinity before the text", [=] { return F::format_line("(F9.3,1X)", {inf}) + " "; }, "title",
       none, "Error writing file NAME, line 2, item 1: a number that is not finite (Infinity)"},
      {"asterisks before the text", [] { return F::format_line("(A,F5.1)", {"x=", 1e9}) + " "; }, "inf title", none,
       "Error writing file NAME, line 2, item 1: a number too wide for its field (*****)"},
      {"a number nan after the text", [] { return std::string("FILE: "); }, "inf.dat", [] { return std::string(" Wavelengths: 1.5406 nan"); },
       "Error writing file NAME, line 2, item 5: a number that is not finite (nan)"},
      {"asterisks after the text", [] { return std::string("FILE: "); }, "nan.dat",
       [] { return F::format_line("(A,F5.1)", {" Wave:", 1e9}); },
       "Error writing file NAME, line 2, item 3: a number too wide for its field (*****)"},
      // A field noted for the line is taken by it: the asterisks a writer
      // puts on the next line on purpose stay unflagged.
      {"a loose field noted before a text line", [] { return F::edit_f(1e9, 5, 1).substr(0, 0); }, "***** inf", none,
       ""},
  };
  struct Road {
    const char* what;
    const char* file;
    std::function<bool(const std::string& line, std::size_t from, std::size_t to)> write;
  };
  // Each road writes "first", the line, and "***** third": the third line's
  // asterisks are no fault unless a field noted for the second one stayed.
  const Road roads[] = {
      {"unit", "t.dat",
       [](const std::string& line, std::size_t from, std::size_t to) {
         if (U::open(33, "t.dat", {U::Status::Replace, U::Action::Write}) != U::io_ok) return false;
         U::write_line(33, "first");
         if (from == 0 && to == line.size())
           U::write_text_line(33, line);
         else
           U::write_line_with_text(33, line.substr(0, from), line.substr(from, to - from), line.substr(to));
         U::write_line(33, "***** third");
         return U::close(33) == U::io_ok;
       }},
      {"output file", "t.xy",
       [](const std::string& line, std::size_t from, std::size_t to) {
         U::OutputFile out("t.xy");
         out << "first\n" << line.substr(0, from) << U::free_text(line.substr(from, to - from)) << line.substr(to)
             << "\n***** third\n";
         return out.close();
       }},
      {"text replaced whole", "t.inp",
       [](const std::string& line, std::size_t from, std::size_t to) {
         const U::TextPart part[] = {{2, from, to}};
         return S::replace_file("t.inp", "first\n" + line + "\n***** third\n", S::Written::Data, part);
       }},
      // A text made whole with its free parts marked (a job or settings
      // file), written through an OutputFile and replaced whole.
      {"marked text into an output file", "m.xy",
       [](const std::string& line, std::size_t from, std::size_t to) {
         U::MarkedText t;
         t.add("first\n" + line.substr(0, from)).add_text(line.substr(from, to - from)).add(line.substr(to) + "\n***** third\n");
         U::OutputFile out("m.xy");
         out.write_marked(t);
         return out.close();
       }},
      {"marked text replaced whole", "m.inp",
       [](const std::string& line, std::size_t from, std::size_t to) {
         U::MarkedText t;
         t.add("first\n").add(line.substr(0, from)).add_text(line.substr(from, to - from)).add(line.substr(to)).add("\n***** third\n");
         return S::replace_file("m.inp", t.str(), S::Written::Data, t.parts());
       }},
      {"unit, columns of text", "c.dat",
       [](const std::string& line, std::size_t from, std::size_t to) {
         if (U::open(33, "c.dat", {U::Status::Replace, U::Action::Write}) != U::io_ok) return false;
         U::write_line(33, "first");
         const U::TextSpan span[] = {{from, to}};
         U::write_line_with_texts(33, line, span);
         U::write_line(33, "***** third");
         return U::close(33) == U::io_ok;
       }},
  };
  for (const Road& r : roads)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.what) + ": " + c.what);
      U::clear_write_fault();
      std::filesystem::remove(r.file);
      const std::string head = c.head();
      const std::string line = head + c.text + c.tail();
      // Every road says whether the file was written: not when it was refused.
      const bool written = r.write(line, head.size(), head.size() + c.text.size());
      std::string message = c.message;
      if (const auto at = message.find("NAME"); at != std::string::npos) message.replace(at, 4, r.file);
      EXPECT_EQ(written, message.empty());
      EXPECT_EQ(U::write_fault_message(), message);
      // A file with a fault is not put in place; a clean one holds the text.
      EXPECT_EQ(std::filesystem::exists(r.file), message.empty());
      if (message.empty()) {
        EXPECT_EQ(slurp(r.file), "first\n" + line + "\n***** third\n");
      }
    }
  // Written into a stream that is not an OutputFile, the text is as it is.
  std::ostringstream plain;
  plain << "TITLE " << U::free_text("Fe at inf K") << '\n';
  EXPECT_EQ(plain.str(), "TITLE Fe at inf K\n");
}

// An output that cannot be made is a fault of the run as a failed write is;
// the tests of Old and New a caller makes, and reads, are not.  The
// message gives the system's reason (it named the file alone).
TEST_F(WriteFaults, AnOutputThatCannotBeOpenedIsRecorded) {
  namespace fs = std::filesystem;
  fs::create_directories("taken.out");
  fs::create_directories("locked");
  fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  brtl_test::write_file("exists.txt", "x\n");
  struct Case {
    const char* file;
    U::OpenSpec spec;
    const char* message;  // empty: nothing recorded
  };
  const Case cases[] = {
      {"taken.out", {U::Status::Replace, U::Action::Write}, "Error opening file taken.out for writing: Is a directory"},
      {"taken.out", {U::Status::Unknown}, "Error opening file taken.out for writing: Is a directory"},
      {"no-folder/x.out", {U::Status::Replace},
       "Error opening file no-folder/x.out for writing: No such file or directory"},
      {"exists.txt", {U::Status::New, U::Action::Write}, ""},
      {"missing.txt", {U::Status::Old}, ""},
      {"missing.txt", {U::Status::Old, U::Action::Read}, ""},
      {"taken.out", {U::Status::Old, U::Action::Read}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    U::clear_write_fault();
    EXPECT_EQ(U::open(34, c.file, c.spec), U::io_open_failed);
    EXPECT_EQ(U::write_fault_message(), c.message);
  }
  // A folder the process may not write (root may write anywhere).
  U::clear_write_fault();
  if (::geteuid() != 0) {
    EXPECT_EQ(U::open(34, "locked/x.out", {U::Status::Replace, U::Action::Write}), U::io_open_failed);
    EXPECT_EQ(U::write_fault_message(), "Error opening file locked/x.out for writing: Permission denied");
  }
  fs::permissions("locked", fs::perms::owner_all);
  // The run ends with status 1 and the message.
  EXPECT_EQ(in_limited_child("err.txt", [] {
              U::open(34, "taken.out", {U::Status::Replace, U::Action::Write});
              std::exit(0);
            }),
            1);
  EXPECT_EQ(slurp("err.txt"), " => Error opening file taken.out for writing: Is a directory\n");
}

// The checked stream of the writers outside the unit table: its lines are
// judged as a data file's (unless it is a listing), and a failed open,
// write, flush or close is the run's fault.
TEST_F(WriteFaults, AnOutputFileIsCheckedAsAUnitIs) {
  {
    U::OutputFile out("s.xy");
    ASSERT_TRUE(out);
    out << "# 2theta  counts\n" << 10.0 << ' ' << 5 << '\n';
    out << F::format_line("(2F8.3)", {20.0, 1e7}) << '\n';
    // The close says that the text was refused, and so does the stream.
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(out);
    EXPECT_FALSE(out.close());  // asked again
  }
  // A data file holding such a line is not put in place (its close says
  // so): none was there.
  EXPECT_FALSE(std::filesystem::exists("s.xy"));
  EXPECT_EQ(U::write_fault_message(), "Error writing file s.xy, line 3, item 1: a number too wide for its field (********)");

  U::clear_write_fault();
  {
    U::OutputFile out("s.xy");
    out << 1.0 << ' ' << std::numeric_limits<double>::quiet_NaN() << "\n";
  }  // closed by the destructor
  EXPECT_EQ(U::write_fault_message(), "Error writing file s.xy, line 1, item 2: a number that is not finite (nan)");
  EXPECT_FALSE(std::filesystem::exists("s.xy"));
  {
    U::OutputFile out("s.xy");
    out.mark_listing();
    out << 1.0 << " nan\n";
  }

  // A listing keeps them; appending keeps what was there.
  U::clear_write_fault();
  {
    U::OutputFile out("s.xy", std::ios::app);
    out.mark_listing();
    out << F::format_line("(F3.1)", {1e6}) << " nan\n";
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(U::write_fault_message(), "");
  EXPECT_EQ(slurp("s.xy"), "1 nan\n*** nan\n");
  const std::string listed = slurp("s.xy");

  // A text of many blocks given at once, between short writes, arrives whole
  // and in order, each of its lines judged with its own number.
  U::clear_write_fault();
  std::string many;
  for (int i = 1; i <= 30000; ++i) many += (i == 25000 ? "1.0 nan" : std::to_string(i) + " 1.0") + "\n";
  {
    U::OutputFile out("s.xy");
    out << "0 0\n" << many << "30001 ";
    out << "1.0\n";
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(out);
  }
  EXPECT_EQ(U::write_fault_message(), "Error writing file s.xy, line 25001, item 2: a number that is not finite (nan)");
  EXPECT_EQ(slurp("s.xy"), listed);  // the old file stays whole
  U::clear_write_fault();
  many.replace(many.find("1.0 nan"), 7, "25000 1.0");
  {
    U::OutputFile out("s.xy");
    out << "0 0\n" << many << "30001 ";
    out << "1.0\n";
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(slurp("s.xy"), "0 0\n" + many + "30001 1.0\n");
  EXPECT_EQ(U::write_fault_message(), "");

  // A file that cannot be opened.
  std::filesystem::create_directories("folder.xy");
  {
    U::OutputFile out("folder.xy");
    EXPECT_FALSE(out);
    EXPECT_FALSE(out.is_open());
  }
  EXPECT_EQ(U::write_fault_message(), "Error opening file folder.xy for writing: Is a directory");

  // A full device: the write is lost at the flush or the close.
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  U::clear_write_fault();
  {
    U::OutputFile out("full");
    ASSERT_TRUE(out.is_open());
    out << "1.0 2.0\n";
    EXPECT_FALSE(out.close());
    EXPECT_FALSE(out);
  }
  EXPECT_EQ(U::write_fault_message(), "Error writing file full");
  U::clear_write_fault();
  {
    U::OutputFile out("full");
    out << std::string(200000, 'x') << std::flush;  // more than one block
    EXPECT_FALSE(out);
  }
  EXPECT_EQ(U::write_fault_message(), "Error writing file full");
}

namespace {

// The names in the test's folder, sorted.
std::vector<std::string> names_here() {
  std::vector<std::string> v;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

using Names = std::vector<std::string>;

// Runs `body` in a child process that `body` ends itself; gives the
// signal that ended it, or 100 + its exit status.
template <class Body>
int child_end(Body body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(98);
  }
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1;
  return WIFSIGNALED(st) ? WTERMSIG(st) : 100 + WEXITSTATUS(st);
}

}  // namespace

// A data file is written beside its name and takes the old file's place
// when it is closed whole; until then the old file is there as it was.  A
// listing, a file appended to and a device are written in place; a file
// that is read and then written keeps what came before the write.
TEST_F(WriteFaults, ADataFileTakesTheOldOnesPlaceAtClose) {
  brtl_test::write_file("a.cif", "old\n");
  ASSERT_EQ(U::open(40, "a.cif", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(40, "new");
  U::flush(40);
  EXPECT_EQ(slurp("a.cif"), "old\n");
  EXPECT_EQ(names_here().size(), 2u);
  EXPECT_EQ(U::unit_of("a.cif"), 40);
  EXPECT_EQ(U::close(40), U::io_ok);
  EXPECT_EQ(slurp("a.cif"), "new\n");
  EXPECT_EQ(names_here(), Names{"a.cif"});

  // A listing is replaced at close as well; one a user watches grows in
  // place, whether opened as one or marked at once.
  {
    U::OpenSpec spec{U::Status::Replace, U::Action::Write};
    spec.listing = true;
    ASSERT_EQ(U::open(41, "run.sum", spec), U::io_ok);
    U::write_line(41, "summary");
    U::flush(41);
    EXPECT_FALSE(std::filesystem::exists("run.sum"));
    U::close(41);
    EXPECT_EQ(slurp("run.sum"), "summary\n");
    std::filesystem::remove("run.sum");
  }
  for (const bool marked_after : {false, true}) {
    U::OpenSpec spec{U::Status::Replace, U::Action::Write};
    spec.watched = !marked_after;
    ASSERT_EQ(U::open(41, "run.lst", spec), U::io_ok);
    if (marked_after) U::mark_watched_file(41);
    U::write_line(41, "line 1 ********");
    U::flush(41);
    EXPECT_EQ(slurp("run.lst"), "line 1 ********\n");
    U::close(41);
  }
  // Appended to: in place.
  ASSERT_EQ(U::open(42, "a.cif", {U::Status::Unknown, U::Action::Write, U::Form::Formatted, true}), U::io_ok);
  U::write_line(42, "more");
  U::flush(42);
  EXPECT_EQ(slurp("a.cif"), "new\nmore\n");
  U::close(42);
  // Read, then written from there: the copy beside starts with the lines read.
  ASSERT_EQ(U::open(43, "a.cif", {U::Status::Old}), U::io_ok);
  std::string line;
  U::read_line(43, line);
  U::write_line(43, "last");
  U::flush(43);
  EXPECT_EQ(slurp("a.cif"), "new\nmore\n");
  U::close(43);
  EXPECT_EQ(slurp("a.cif"), "new\nlast\n");
  EXPECT_EQ(names_here(), (Names{"a.cif", "run.lst"}));
  // A file opened and never written stays as it was.
  ASSERT_EQ(U::open(44, "a.cif", {U::Status::Unknown, U::Action::Write}), U::io_ok);
  U::close(44);
  EXPECT_EQ(slurp("a.cif"), "new\nlast\n");
  // A change of the working folder before the close changes nothing.
  std::filesystem::create_directory("sub");
  ASSERT_EQ(U::open(46, "b.xy", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(46, "1 2");
  {
    brtl::units::OutputFile out("c.xy");
    out << "3 4\n";
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path("sub");
    EXPECT_EQ(U::close(46), U::io_ok);
    EXPECT_TRUE(out.close());
    std::filesystem::current_path(here);
  }
  EXPECT_EQ(slurp("b.xy"), "1 2\n");
  EXPECT_EQ(slurp("c.xy"), "3 4\n");
  EXPECT_TRUE(std::filesystem::is_empty("sub"));
  std::filesystem::remove("b.xy");
  std::filesystem::remove("c.xy");
  std::filesystem::remove("sub");
  // The mode of the file replaced is kept.
  ::chmod("a.cif", 0640);
  ASSERT_EQ(U::open(45, "a.cif", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(45, "x");
  U::close(45);
  struct stat st {};
  ASSERT_EQ(::stat("a.cif", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(U::write_fault());
}

// On a full device the old file stays whole and nothing of the new one is
// left, through the unit layer and the checked stream alike; a program
// that ends so ends with status 1.
TEST_F(WriteFaults, AFullDiskLeavesTheOldFileWhole) {
  // A small file system is not at hand; a file-size limit fails the
  // writes the same way (EFBIG as ENOSPC).
  brtl_test::write_file("u.hkl", "old unit file\n");
  brtl_test::write_file("o.png", "old picture\n");
  const int status = in_limited_child("err.txt", [] {
    write_beyond_the_limit(31, "u.hkl");
    U::close(31);
    {
      U::OutputFile out("o.png", std::ios::out | std::ios::binary);
      out << std::string(5000, 'p');
    }
    {
      U::OutputFile out("new.png", std::ios::out | std::ios::binary);
      out << std::string(5000, 'p');
    }
    std::exit(0);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(slurp("u.hkl"), "old unit file\n");
  EXPECT_EQ(slurp("o.png"), "old picture\n");
  EXPECT_EQ(names_here(), (Names{"err.txt", "o.png", "u.hkl"}));
  EXPECT_EQ(slurp("err.txt"), " => Error writing file u.hkl: File too large\n");
  // A device named for the output is written into and stays a device.
  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  ASSERT_EQ(U::open(46, "full", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(46, "lost");
  EXPECT_EQ(U::close(46), U::io_error);
  struct stat st {};
  ASSERT_EQ(::lstat("full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(names_here(), (Names{"err.txt", "full", "o.png", "u.hkl"}));
}

// A run stopped by SIGINT, SIGTERM or SIGHUP while it writes leaves the
// previous outputs whole, removes the files it was writing beside them and
// its private temporary folder, and ends by that signal.  A listing the
// user watches keeps what it had.
TEST_F(WriteFaults, ASignalLeavesThePreviousOutputsWhole) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::error_code ec;
    for (const auto& n : names_here()) std::filesystem::remove_all(n, ec);
    brtl_test::write_file("job.vts", "old vts\n");
    brtl_test::write_file("res.txt", "old results\n");
    const int end = child_end([sig] {
      U::open(47, "job.vts", {U::Status::Replace, U::Action::Write});
      U::write_line(47, "half of it");
      U::flush(47);
      U::OutputFile out("res.txt");
      out << "half" << std::flush;
      U::OpenSpec listing{U::Status::Replace, U::Action::Write};
      listing.watched = true;
      U::open(48, "job.fout", listing);
      U::write_line(48, "watched");
      U::flush(48);
      const std::filesystem::path tmp = brtl::sys::unique_temp_file("scratch");
      brtl_test::write_file("tmp-name", tmp.parent_path().string());
      ::raise(sig);
    });
    EXPECT_EQ(end, sig);
    EXPECT_EQ(slurp("job.vts"), "old vts\n");
    EXPECT_EQ(slurp("res.txt"), "old results\n");
    EXPECT_EQ(slurp("job.fout"), "watched\n");
    EXPECT_EQ(names_here(), (Names{"job.fout", "job.vts", "res.txt", "tmp-name"}));
    const std::string tmp = slurp("tmp-name");
    ASSERT_FALSE(tmp.empty());
    EXPECT_FALSE(std::filesystem::exists(tmp));
  }
  // A signal the user ignores stays ignored.
  EXPECT_EQ(child_end([] {
              ::signal(SIGHUP, SIG_IGN);
              U::open(47, "job.vts", {U::Status::Replace, U::Action::Write});
              ::raise(SIGHUP);
              std::exit(0);
            }),
            100);
}

// A settings file that two copies of a program rewrite at once, or that a
// copy stopped by a signal was rewriting, is at every moment one whole text
// (the old one or one copy's, never a mix) and no work file is left beside
// it.
TEST_F(WriteFaults, ASettingsFileRewrittenByTwoCopiesOrAStoppedOneStaysWhole) {
  auto text_of = [](char c, int lines) {
    std::string t;
    for (int i = 0; i < lines; ++i) t += std::string(79, c) + "\n";
    return t;
  };
  const std::string old_text = text_of('o', 2000), a = text_of('a', 3000), b = text_of('b', 4000);
  auto whole = [&](const std::string& t) { return t == old_text || t == a || t == b; };
  auto rewriting = [](const std::string& text, int times) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; times == 0 || i < times; ++i)
        if (!brtl::sys::replace_file("run.set", text)) _exit(1);
      _exit(0);
    }
    return pid;
  };
  brtl_test::write_file("run.set", old_text);
  const pid_t first = rewriting(a, 200), second = rewriting(b, 200);
  int seen = 0, torn = 0, ended = 0;
  std::vector<int> statuses;
  for (; ended < 2; ++seen) {
    if (!whole(slurp("run.set"))) ++torn;
    for (const pid_t pid : {first, second}) {
      int st = 0;
      if (waitpid(pid, &st, WNOHANG) == pid) {
        statuses.push_back(st);
        ++ended;
      }
    }
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(torn, 0);
  for (const int st : statuses) EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const std::string last = slurp("run.set");
  EXPECT_TRUE(last == a || last == b);
  EXPECT_EQ(names_here(), (Names{"run.set"}));
  // Stopped while it rewrites the file without end.
  for (const int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    brtl_test::write_file("run.set", old_text);
    const pid_t pid = rewriting(a, 0);
    ::usleep(30000);
    ::kill(pid, sig);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig);
    const std::string after = slurp("run.set");
    EXPECT_TRUE(after == old_text || after == a) << after.size();
    EXPECT_EQ(names_here(), (Names{"run.set"}));
  }
}

// A run that ends on an error leaves no empty file it made for that run;
// a file it wrote, and an empty one that was there before, stay.
TEST_F(WriteFaults, AFatalEndLeavesNoEmptyFilesOfItsOwn) {
  brtl_test::write_file("old.rej", "");
  const int end = child_end([] {
    U::open(50, "nowave.int", {U::Status::Replace, U::Action::Write});
    U::OpenSpec listing{U::Status::Replace, U::Action::Write};
    listing.listing = true;
    U::open(51, "nowave.out", listing);
    U::open(52, "old.rej", {U::Status::Replace, U::Action::Write});
    U::open(53, "kept.out", listing);
    U::write_line(53, " => no WAVE line");
    brtl::stop(1);
  });
  EXPECT_EQ(end, 101);
  EXPECT_EQ(names_here(), (Names{"kept.out", "old.rej"}));
  // A clean end keeps an empty file.
  EXPECT_EQ(child_end([] {
              U::open(50, "empty.int", {U::Status::Replace, U::Action::Write});
              std::exit(0);
            }),
            100);
  EXPECT_TRUE(std::filesystem::exists("empty.int"));
}

// A run that ends on an error while it writes its data files leaves each
// as it was before the run (or absent), through a unit or an OutputFile;
// a data file it closed before, and its listings, keep what it wrote.
TEST_F(WriteFaults, AFatalEndLeavesTheOldDataFilesWhole) {
  brtl_test::write_file("free.int", "old merged file\n");
  brtl_test::write_file("res.cif", "old cif\n");
  brtl_test::write_file("free.rej", "old rejected\n");
  const int end = child_end([] {
    U::open(54, "free.int", {U::Status::Replace, U::Action::Write});
    U::write_line(54, "head of the new file");
    U::open(55, "new.int", {U::Status::Replace, U::Action::Write});
    U::write_line(55, "head of a new file");
    U::open(56, "done.int", {U::Status::Replace, U::Action::Write});
    U::write_line(56, "whole");
    U::close(56);
    U::OpenSpec listing{U::Status::Replace, U::Action::Write};
    listing.listing = true;
    U::open(57, "free.out", listing);
    U::write_line(57, " => a value refused");
    U::open(58, "free.rej", listing);
    auto* out = new U::OutputFile("res.cif");
    *out << "data_new\n";
    auto* note = new U::OutputFile("res.lst");
    note->mark_listing();
    *note << "listing line\n";
    brtl::stop(1);
  });
  EXPECT_EQ(end, 101);
  EXPECT_EQ(slurp("free.int"), "old merged file\n");
  EXPECT_EQ(slurp("res.cif"), "old cif\n");
  EXPECT_EQ(slurp("done.int"), "whole\n");
  EXPECT_EQ(slurp("free.out"), " => a value refused\n");
  EXPECT_EQ(slurp("res.lst"), "listing line\n");
  // A listing the run left empty does not empty the old one.
  EXPECT_EQ(slurp("free.rej"), "old rejected\n");
  EXPECT_EQ(names_here(), (Names{"done.int", "free.int", "free.out", "free.rej", "res.cif", "res.lst"}));
}

// A unit discarded (a read refused while its copy was written) leaves the
// old file whole, or none when there was none; one written in place keeps
// what was written.
TEST_F(WriteFaults, ADiscardedUnitLeavesTheOldFileWhole) {
  brtl_test::write_file("copy.hkl", "old copy\n");
  std::error_code ec;
  std::filesystem::remove("new.hkl", ec);
  ASSERT_EQ(U::open(60, "copy.hkl", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(60, "part of a new copy");
  ASSERT_EQ(U::open(61, "new.hkl", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(61, "part of a new copy");
  EXPECT_EQ(U::discard(60), U::io_ok);
  EXPECT_EQ(U::discard(61), U::io_ok);
  EXPECT_EQ(slurp("copy.hkl"), "old copy\n");
  EXPECT_FALSE(std::filesystem::exists("new.hkl"));
  EXPECT_EQ(names_here(), (Names{"copy.hkl"}));
  EXPECT_FALSE(U::write_fault());
}

// A data file in a folder that takes no new file (no name left on its
// device) is written into itself: a new text that fits takes the old one's
// place, one that does not (no block left either) gives the old text back,
// as does a run that drops the unit's text.
TEST_F(WriteFaults, AFileWrittenIntoItselfGetsItsOldTextBackWhenTheNewOneIsNotWrittenWhole) {
  brtl_test::SmallFileSystem disk("no-names", 256 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  brtl_test::write_file("no-names/map.bin", "the old map\n");
  brtl_test::write_file("no-names/filler", "");
  ASSERT_TRUE(disk.use_up_names());
  const std::string bytes(20000, 'm');
  ASSERT_EQ(U::open(47, "no-names/map.bin", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(47, bytes);
  EXPECT_EQ(U::close(47), U::io_ok);
  EXPECT_EQ(brtl_test::read_file("no-names/map.bin"), bytes + "\n");
  // Dropped: the old text stays.
  brtl_test::write_file("no-names/map.bin", "the old map\n");
  ASSERT_EQ(U::open(47, "no-names/map.bin", {U::Status::Replace, U::Action::Write}), U::io_ok);
  U::write_line(47, bytes);
  U::discard(47);
  EXPECT_EQ(brtl_test::read_file("no-names/map.bin"), "the old map\n");
  EXPECT_FALSE(U::write_fault());
  // No room for the new text: the filler made before takes every block.
  if (std::FILE* f = std::fopen("no-names/filler", "ab")) {
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  ASSERT_EQ(U::open(47, "no-names/map.bin", {U::Status::Replace, U::Action::Write}), U::io_ok);
  for (int i = 0; i < 40; ++i) U::write_line(47, bytes);
  EXPECT_EQ(U::close(47), U::io_error);
  EXPECT_EQ(brtl_test::read_file("no-names/map.bin"), "the old map\n");
  EXPECT_EQ(U::write_fault_told(), "Error writing file no-names/map.bin: No space left on device");
}
