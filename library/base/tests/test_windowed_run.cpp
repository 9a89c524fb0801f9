// A run at a program's windows: a save replaces a file the run read and
// closed before, on every road that writes; a file open at that moment is
// still refused.  The rule holds for the rest of the process, so this file
// is a program of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "brtl_test_run.h"
#include "brtl_units.h"
#include "brtl_windowed_run.h"
#include "run_input_roads.h"

namespace u = brtl::units;
using brtl_test::read_file;
using brtl_test::write_file;
using namespace run_input_roads;

// Before the window opens the run keeps the whole rule: the settings read
// at its start would be refused.  From the window's opening on, every
// file read and closed (before it or after it) is replaced by a save, on
// every road, with no fault; a file open at the save is still refused and
// stays whole.
TEST(WindowedRun, ASaveReplacesAFileReadAndClosedButNeverOneOpen) {
  write_file("prog.set", "settings of the user\n");
  ASSERT_TRUE(input_roads[1].read("prog.set"));
  EXPECT_EQ(u::replaces_input("prog.set"), "The output file prog.set would replace the input file prog.set");
  EXPECT_FALSE(u::at_windows());
  u::run_at_windows();
  EXPECT_TRUE(u::at_windows());
  EXPECT_EQ(u::replaces_input("prog.set"), "");
  const std::string opened = "the job opened\n";
  for (const InputRoad& reader : input_roads)
    for (const OutputRoad& writer : output_roads) {
      SCOPED_TRACE(std::string(reader.name) + ", " + writer.name);
      u::clear_write_fault();
      write_file("job.red", opened);
      ASSERT_TRUE(reader.read("job.red"));
      EXPECT_TRUE(writer.write("job.red"));
      EXPECT_NE(read_file("job.red"), opened);
      EXPECT_EQ(u::write_fault_message(), "");

      write_file("open.dat", "a pattern read now\n");
      u::InputFile open(std::string("open.dat"));
      ASSERT_TRUE(open.is_open());
      EXPECT_FALSE(writer.write("open.dat"));
      EXPECT_EQ(read_file("open.dat"), "a pattern read now\n");
      EXPECT_EQ(u::write_fault_message(), "The output file open.dat would replace the input file open.dat");
    }
  u::clear_write_fault();
}

// The data a run computes its outputs from stay inputs at its windows: a
// file its data reader marks (before it opens it, while it is open, or
// once it is closed; before the window opens or after) is refused on every
// road and stays whole.  A file the run wrote itself and reads back as
// data, and one whose program says not_an_input (a job it saves again,
// read through a data reader too; either one first), are replaced.
TEST(WindowedRun, TheDataReadStayInputsButForFilesTheRunKeeps) {
  struct Row {
    const char* name;
    bool refused;
    // Reads the file through `reader` as the run's roads do.
    std::function<void(const std::string&, const InputRoad&)> read;
  };
  const Row rows[] = {
      {"marked before the read", true,
       [](const std::string& f, const InputRoad& r) {
         u::data_input(f);
         ASSERT_TRUE(r.read(f));
       }},
      {"marked while open", true,
       [](const std::string& f, const InputRoad&) {
         u::InputFile in(f);
         ASSERT_TRUE(in.is_open());
         u::data_input(f);
       }},
      {"marked once closed", true,
       [](const std::string& f, const InputRoad& r) {
         ASSERT_TRUE(r.read(f));
         u::data_input(f);
       }},
      {"written by the run, read back as data", false,
       [](const std::string& f, const InputRoad& r) {
         u::OutputFile o(f);
         o << "pattern of the run\n";
         ASSERT_TRUE(o.close());
         ASSERT_TRUE(r.read(f));
         u::data_input(f);
       }},
      {"a job read as data, then kept by its program", false,
       [](const std::string& f, const InputRoad& r) {
         u::data_input(f);
         ASSERT_TRUE(r.read(f));
         u::not_an_input(f);
       }},
      {"a job kept by its program, read as data again", false,
       [](const std::string& f, const InputRoad& r) {
         ASSERT_TRUE(r.read(f));
         u::not_an_input(f);
         u::data_input(f);
         ASSERT_TRUE(r.read(f));
       }},
  };
  // Read before the main window opens.
  write_file("early.dat", "a pattern\n");
  ASSERT_TRUE(input_roads[0].read("early.dat"));
  u::data_input("early.dat");
  u::run_at_windows();
  ASSERT_TRUE(u::at_windows());
  int n = 0;
  for (const OutputRoad& writer : output_roads) {
    SCOPED_TRACE(writer.name);
    u::clear_write_fault();
    EXPECT_FALSE(writer.write("early.dat"));
    EXPECT_EQ(read_file("early.dat"), "a pattern\n");
    EXPECT_EQ(u::write_fault_message(), "The output file early.dat would replace the input file early.dat");
    for (const Row& row : rows)
      for (const InputRoad& reader : input_roads) {
        SCOPED_TRACE(std::string(row.name) + ", " + reader.name);
        const std::string f = "data" + std::to_string(++n) + ".dat";
        write_file(f, "a pattern\n");
        row.read(f, reader);
        const std::string before = read_file(f);
        u::clear_write_fault();
        EXPECT_EQ(writer.write(f), !row.refused);
        if (row.refused) {
          EXPECT_EQ(read_file(f), before);
          EXPECT_EQ(u::write_fault_message(), "The output file " + f + " would replace the input file " + f);
        } else {
          EXPECT_NE(read_file(f), before);
          EXPECT_EQ(u::write_fault_message(), "");
        }
      }
  }
  u::clear_write_fault();
}

// A run that a command file drives keeps the whole rule, also once it has
// built its main window to draw a picture in: an input read and closed is
// refused.  (In a child process: the rule holds for the rest of it.)
TEST(WindowedRun, ACommandFileRunKeepsTheWholeRuleAtAWindow) {
  EXPECT_EXIT(
      {
        u::run_by_command_file();
        u::run_at_windows();
        write_file("nacl.dat", "a pattern\n");
        bool kept = !u::at_windows() && input_roads[2].read("nacl.dat");
        for (const OutputRoad& writer : output_roads) kept = kept && !writer.write("nacl.dat");
        kept = kept && read_file("nacl.dat") == "a pattern\n" &&
               u::write_fault_message() == "The output file nacl.dat would replace the input file nacl.dat";
        u::clear_write_fault();
        std::_Exit(kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
