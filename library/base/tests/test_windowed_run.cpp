// A run at a program's windows: a save replaces a file the run read and
// closed before, on every road that writes; a file open at that moment is
// still refused.  The rule holds for the rest of the process, so this file
// is a program of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"

namespace u = brtl::units;
namespace sys = brtl::sys;
using brtl_test::read_file;
using brtl_test::write_file;

namespace {

struct Road {
  const char* name;
  std::function<bool(const std::string&)> run;
};

// Each road that writes a file, given its name.
const Road writers[] = {
    {"unit", [](const std::string& f) {
       if (u::open(20, f, {u::Status::Replace, u::Action::Write}) != u::io_ok) return false;
       u::write_line(20, "saved");
       return u::close(20) == u::io_ok;
     }},
    {"OutputFile", [](const std::string& f) {
       u::OutputFile o(f);
       o << "saved\n";
       return o.close();
     }},
    {"replace_file", [](const std::string& f) { return sys::replace_file(f, "saved\n"); }},
    {"copy_file", [](const std::string& f) {
       write_file("other.txt", "saved\n");
       return sys::copy_file("other.txt", f);
     }},
    {"commit_replacement", [](const std::string& f) {
       const std::filesystem::path work = sys::unique_file_in(".", "w");
       write_file(work.string(), "saved\n");
       return sys::commit_replacement(work, f);
     }},
};

// Each road that reads a file; true when it was read.
const Road readers[] = {
    {"unit", [](const std::string& f) {
       const bool ok = u::open(21, f, {u::Status::Old, u::Action::Read}) == u::io_ok;
       u::close(21);
       return ok;
     }},
    {"InputFile", [](const std::string& f) { return u::InputFile(f).is_open(); }},
    {"read_text_file", [](const std::string& f) { return u::read_text_file(f).has_value(); }},
};

}  // namespace

// Before the window opens the run keeps the whole rule: the settings read
// at its start would be refused.  From the window's opening on, every
// file read and closed (before it or after it) is replaced by a save, on
// every road, with no fault; a file open at the save is still refused and
// stays whole.
TEST(WindowedRun, ASaveReplacesAFileReadAndClosedButNeverOneOpen) {
  write_file("prog.set", "settings of the user\n");
  ASSERT_TRUE(readers[1].run("prog.set"));
  EXPECT_EQ(u::replaces_input("prog.set"), "The output file prog.set would replace the input file prog.set");
  EXPECT_FALSE(u::at_windows());
  u::run_at_windows();
  EXPECT_TRUE(u::at_windows());
  EXPECT_EQ(u::replaces_input("prog.set"), "");
  for (const Road& reader : readers)
    for (const Road& writer : writers) {
      SCOPED_TRACE(std::string(reader.name) + ", " + writer.name);
      u::clear_write_fault();
      write_file("job.red", "the job opened\n");
      ASSERT_TRUE(reader.run("job.red"));
      EXPECT_TRUE(writer.run("job.red"));
      EXPECT_EQ(read_file("job.red"), "saved\n");
      EXPECT_EQ(u::write_fault_message(), "");

      write_file("open.dat", "a pattern read now\n");
      u::InputFile open(std::string("open.dat"));
      ASSERT_TRUE(open.is_open());
      EXPECT_FALSE(writer.run("open.dat"));
      EXPECT_EQ(read_file("open.dat"), "a pattern read now\n");
      EXPECT_EQ(u::write_fault_message(), "The output file open.dat would replace the input file open.dat");
    }
  u::clear_write_fault();
}
