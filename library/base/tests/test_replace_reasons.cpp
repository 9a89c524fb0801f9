// A file replaced that cannot be written says why, in the system's words,
// for the writer's message; the old file stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brtl_format.h"
#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"

namespace fs = std::filesystem;
namespace sys = brtl::sys;
using brtl_test::read_file;
using brtl_test::write_file;

namespace {

TEST(ReplaceFile, AFailedWriteSaysTheSystemsReason) {
  enum class Disk { no_name_left, no_block_left };
  for (const Disk full : {Disk::no_name_left, Disk::no_block_left}) {
    SCOPED_TRACE(full == Disk::no_name_left ? "no name left" : "no block left");
    brtl_test::SmallFileSystem disk("full", 64 * 1024);
    if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
    write_file("full/a.set", "old\n");
    if (full == Disk::no_name_left) ASSERT_TRUE(disk.use_up_names());
    else disk.fill("filler");
    std::string why = "left from before";
    EXPECT_FALSE(sys::replace_file("full/a.set", std::string(8192, 'n') + "\n", sys::Written::Data, {}, &why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(read_file("full/a.set"), "old\n");
    brtl::units::clear_write_fault();
  }
  fs::create_directories("folder.set");
  std::string why;
  EXPECT_FALSE(sys::replace_file("folder.set", "new\n", sys::Written::Data, {}, &why));
  EXPECT_EQ(why, "Is a directory");
  brtl::units::clear_write_fault();
  // A name under a file: the lookup's own reason (it said "No such device
  // or address").
  write_file("plain", "a file\n");
  EXPECT_FALSE(sys::replace_file("plain/a.set", "new\n", sys::Written::Data, {}, &why));
  EXPECT_EQ(why, "Not a directory");
  brtl::units::clear_write_fault();
  {
    brtl_test::ReadOnlyFolder read_only("ro", {{"a.set", "old\n"}});
    if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
    EXPECT_FALSE(sys::replace_file("ro/a.set", "new\n", sys::Written::Data, {}, &why));
    EXPECT_TRUE(why == "Read-only file system" || why == "Permission denied") << why;
    EXPECT_EQ(read_file("ro/a.set"), "old\n");
  }
  brtl::units::clear_write_fault();
  EXPECT_TRUE(sys::replace_file("b.set", "new\n", sys::Written::Data, {}, &why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(read_file("b.set"), "new\n");
}

// The reason of a failed write told apart from the box's own words: the
// system's for a failed open and for a failed write of that file, the
// refusal of an output over an input whole; none for another file's fault.
TEST(WriteFailureReason, TheReasonOfThatFileAlone) {
  {
    // A text refused: its line and item.
    brtl::units::OutputFile out("wide.xy");
    out << "1.0 2.0\n" << brtl::fmt::format_line("(2F8.3)", {20.0, 1e7}) << '\n';
    EXPECT_FALSE(out.close());
    EXPECT_EQ(brtl::units::write_failure_reason("wide.xy"), "line 2, item 1: a number too wide for its field (********)");
    EXPECT_EQ(brtl::units::write_failure_reason("other.xy"), "");
    brtl::units::clear_write_fault();
  }
  {
    brtl_test::ReadOnlyFolder read_only("ro");
    if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
    brtl::units::OutputFile out("ro/a.txt");
    EXPECT_FALSE(out);
    EXPECT_EQ(brtl::units::write_failure_reason("ro/a.txt"), "Read-only file system");
    EXPECT_EQ(brtl::units::write_failure_reason("ro/b.txt"), "");
  }
  brtl::units::clear_write_fault();
  const std::string full = (fs::current_path() / "full").string();
  if (brtl_test::make_full_device(full)) {
    brtl::units::OutputFile out(full);
    out << "text\n";
    EXPECT_FALSE(out.close());
    EXPECT_EQ(brtl::units::write_failure_reason(full), "No space left on device");
    brtl::units::clear_write_fault();
  }
  write_file("in.txt", "input\n");
  brtl::units::InputFile in("in.txt");
  ASSERT_TRUE(in);
  std::string why;
  EXPECT_FALSE(sys::replace_file("in.txt", "new\n", sys::Written::Data, {}, &why));
  EXPECT_EQ(brtl::units::write_failure_reason("in.txt"), why);
  EXPECT_NE(why.find("would replace the input file"), std::string::npos) << why;
  brtl::units::clear_write_fault();
}

}  // namespace
