// An output never replaces an input of its run, and a copy is put in place
// only when it is whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>

#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "run_input_roads.h"

namespace u = brtl::units;
namespace sys = brtl::sys;
using brtl_test::read_file;
using brtl_test::write_file;
using namespace run_input_roads;

namespace {

const std::string kept = "reflections of the user\n1 0 0 10.0\n";

// The road refuses to write `out` over the input r.hkl (as given or through
// a link), which stays whole, and both the fault and the check name it.
void expect_refused_over_input(const OutputRoad& road, const std::string& out) {
  u::clear_write_fault();
  EXPECT_FALSE(road.write(out));
  EXPECT_EQ(read_file("r.hkl"), kept);
  const std::string said = "The output file " + out + " would replace the input file r.hkl";
  EXPECT_EQ(u::write_fault_message(), said);
  EXPECT_EQ(u::replaces_input(out), said);
}

// A watched listing opened before the run names its other inputs.
int open_listing(int unit, const std::string& name) {
  return u::open(unit, name,
                 {.status = u::Status::Replace, .action = u::Action::Write, .listing = true, .watched = true,
                  .inputs_follow = true});
}

}  // namespace

// With an input open, every road that writes refuses its file, named as
// given or through a link, and leaves it whole; another file is written.
TEST(RunInputs, OutputOverAnOpenInputIsRefused) {
  write_file("r.hkl", kept);
  std::filesystem::create_symlink("r.hkl", "link.hkl");
  for (const char* reader : {"unit", "InputFile"}) {
    u::InputFile in;
    if (std::string(reader) == "unit")
      ASSERT_EQ(u::open(22, "r.hkl", {u::Status::Old, u::Action::Read}), u::io_ok);
    else
      ASSERT_TRUE(in.open(std::string("r.hkl")));
    for (const OutputRoad& road : output_roads)
      for (const std::string out : {"r.hkl", "link.hkl"}) {
        SCOPED_TRACE(std::string(reader) + ", " + road.name + ", " + out);
        expect_refused_over_input(road, out);
        u::clear_write_fault();
        EXPECT_TRUE(road.write("elsewhere.txt"));
        EXPECT_EQ(u::write_fault_message(), "");
      }
    u::close(22);
    in.close();
  }
}

// An input read and closed stays one for the rest of the run: every road
// that writes refuses it, named as given or through a link, before anything
// is written (a structure read, then written under the name it came from).
TEST(RunInputs, AnInputReadAndClosedStaysOneForTheRun) {
  std::filesystem::create_symlink("r.hkl", "link.hkl");
  for (const InputRoad& reader : input_roads)
    for (const OutputRoad& road : output_roads)
      for (const std::string out : {"r.hkl", "link.hkl"}) {
        SCOPED_TRACE(std::string(reader.name) + ", " + road.name + ", " + out);
        u::forget_inputs();
        write_file("r.hkl", kept);
        ASSERT_TRUE(reader.read("r.hkl"));
        expect_refused_over_input(road, out);
      }
  u::clear_write_fault();
}

// A file the run wrote is its own only while its name leads to it: once it
// is replaced or removed, its inode may be given to a file the user makes
// next, which read is an input like any other (it was taken as the run's
// own and replaced).
TEST(RunInputs, AnInputOnTheInodeOfAFileTheRunWroteStaysOne) {
  for (const InputRoad& reader : input_roads)
    for (const OutputRoad& road : output_roads) {
      SCOPED_TRACE(std::string(reader.name) + ", " + road.name);
      u::forget_inputs();
      for (int i = 0; i < 4; ++i) ASSERT_TRUE(road.write("own" + std::to_string(i) + ".txt"));
      for (int i = 0; i < 4; ++i) std::filesystem::remove("own" + std::to_string(i) + ".txt");
      write_file("r.hkl", kept);
      ASSERT_TRUE(reader.read("r.hkl"));
      expect_refused_over_input(road, "r.hkl");
      std::filesystem::remove("r.hkl");
    }
  u::clear_write_fault();
}

// What the run may write over all the same: a file its reader says is no
// input (settings read at the start and saved at the end, a job brought up
// to date), one the run wrote itself and read back, and a name whose input
// has gone since it was read (its inode may be another file's now).
TEST(RunInputs, OwnFilesSettingsAndGoneInputsAreWritten) {
  for (const InputRoad& reader : input_roads)
    for (const OutputRoad& road : output_roads) {
      SCOPED_TRACE(std::string(reader.name) + ", " + road.name);
      u::forget_inputs();
      u::clear_write_fault();
      write_file("prog.ini", "settings of the user\n");
      ASSERT_TRUE(reader.read("prog.ini"));
      u::not_an_input("prog.ini");
      EXPECT_EQ(u::replaces_input("prog.ini"), "");
      EXPECT_TRUE(road.write("prog.ini"));

      ASSERT_TRUE(road.write("own.cif"));
      ASSERT_TRUE(reader.read("own.cif"));
      EXPECT_EQ(u::replaces_input("own.cif"), "");
      EXPECT_TRUE(road.write("own.cif"));

      write_file("gone.hkl", kept);
      ASSERT_TRUE(reader.read("gone.hkl"));
      std::filesystem::remove("gone.hkl");
      write_file("later.hkl", "made by another program\n");
      EXPECT_TRUE(road.write("later.hkl"));
      std::filesystem::remove("later.hkl");
      EXPECT_EQ(u::write_fault_message(), "");
    }
  // Said while the file is still open, it holds from its close.
  u::forget_inputs();
  write_file("prog.ini", "settings of the user\n");
  u::InputFile in(std::string("prog.ini"));
  ASSERT_TRUE(in.is_open());
  u::not_an_input("prog.ini");
  EXPECT_NE(u::replaces_input("prog.ini"), "");
  in.close();
  EXPECT_EQ(u::replaces_input("prog.ini"), "");
}

// A listing opened before its run names the other inputs leaves an
// existing file of its name whole until they are named: an input that is
// that file is refused and the listing given up (the reflections stay).
TEST(RunInputs, InputUnderAListingOpenedFirstIsRefused) {
  for (const InputRoad& road : input_roads) {
    SCOPED_TRACE(road.name);
    write_file("r.hkl", kept);
    u::clear_input_fault();
    ASSERT_EQ(open_listing(23, "r.hkl"), u::io_ok);
    u::write_line(23, " banner of the listing");
    u::flush(23);
    EXPECT_EQ(read_file("r.hkl"), kept);
    EXPECT_EQ(u::replaced_by_output("r.hkl"), "The output file r.hkl would replace the input file r.hkl");
    EXPECT_FALSE(road.read("r.hkl"));
    EXPECT_EQ(u::input_fault_message(), "The output file r.hkl would replace the input file r.hkl");
    u::inputs_named();
    u::write_line(23, " end");
    EXPECT_EQ(u::close(23), u::io_error);  // given up: no file written
    EXPECT_EQ(read_file("r.hkl"), kept);
    u::clear_input_fault();
  }
  u::clear_write_fault();
}

// Once the inputs are named the listing is written in place (a user
// watches it grow), what was written before kept; until then the old file
// is what a reader sees.  It is the old file itself that is written: a
// reader holding it open (tail -f) sees the run's lines.
TEST(RunInputs, ListingGoesInPlaceWhenTheInputsAreNamed) {
  write_file("job.fout", "old listing\n");
  write_file("r.hkl", kept);
  std::ifstream watched("job.fout", std::ios::binary);
  ASSERT_TRUE(watched);
  ASSERT_EQ(open_listing(24, "job.fout"), u::io_ok);
  u::write_line(24, "banner");
  u::flush(24);
  EXPECT_EQ(read_file("job.fout"), "old listing\n");
  ASSERT_TRUE(input_roads[0].read("r.hkl"));
  u::inputs_named();
  EXPECT_EQ(read_file("job.fout"), "banner\n");
  u::write_line(24, "map");
  u::flush(24);
  EXPECT_EQ(read_file("job.fout"), "banner\nmap\n");
  EXPECT_EQ(u::close(24), u::io_ok);
  EXPECT_EQ(read_file("job.fout"), "banner\nmap\n");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(watched), std::istreambuf_iterator<char>()), "banner\nmap\n");
  EXPECT_EQ(u::write_fault_message(), "");
  EXPECT_EQ(u::input_fault_message(), "");
}

// A copy onto a full disk leaves the old file whole and nothing beside it,
// and says the system's reason; one that fits replaces it.
TEST(RunInputs, CopyOntoAFullDiskKeepsTheOldFile) {
  brtl_test::SmallFileSystem disk("disk", 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  write_file("disk/job.pcr", "the user's job\n");
  write_file("big.new", std::string(200 * 1024, 'n'));
  write_file("small.new", "refined job\n");
  disk.fill("filler");
  std::string why;
  EXPECT_FALSE(sys::copy_file("big.new", "disk/job.pcr", &why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_EQ(read_file("disk/job.pcr"), "the user's job\n");
  std::filesystem::remove("disk/filler");
  std::filesystem::remove("disk/filler-tail");
  EXPECT_TRUE(sys::copy_file("small.new", "disk/job.pcr", &why)) << why;
  EXPECT_EQ(read_file("disk/job.pcr"), "refined job\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator("disk")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);
}
