// A file replaced that cannot be written says why, in the system's words,
// for the writer's message; the old file stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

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

}  // namespace
