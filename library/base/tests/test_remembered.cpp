// A file kept only for the next run is passed over where its folder refuses
// to be written, and nowhere else: on a full disk its failed write is the
// run's fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brtl_read_only_folder.h"
#include "brtl_remembered.h"
#include "brtl_test_run.h"

namespace fs = std::filesystem;
namespace sys = brtl::sys;

namespace {

const char* const what = "the last working folder";

TEST(Remembered, OnlyAFolderThatRefusesToBeWrittenIsPassedOver) {
  struct Case {
    const char* where;
    const char* target;  // in the test's folder
    bool passed;         // the file is passed over, with the folder's reason
  };
  const Case cases[] = {
      {"a folder that can be written", "free/.qxz/a.set", false},
      {"a read-only folder", "ro/a.set", true},
      {"a folder not made in a read-only one", "ro/.qxz/a.set", true},
      {"a folder that stands at the file's name", "free/b.set", false},
      {"a full disk's folder not made", "full/.qxz/a.set", false},
      {"a full disk's folder", "full/there/a.set", false},
  };
  fs::create_directories("free/.qxz");
  fs::create_directories("free/b.set");
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  brtl_test::SmallFileSystem disk("full", 64 * 1024);
  if (!disk.ok()) GTEST_SKIP() << brtl_test::SmallFileSystem::skip_reason;
  fs::create_directories("full/there");
  brtl_test::write_file("full/there/a.set", "/data\n");
  ASSERT_TRUE(disk.use_up_names());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const fs::path target = fs::absolute(c.target);
    const std::string refusal = sys::folder_refusal(target);
    const std::string passed = sys::not_remembered(target, what);
    if (c.passed) {
      EXPECT_FALSE(refusal.empty());
      EXPECT_EQ(passed, target.string() + " cannot be written (" + refusal + "): " + what + " is not remembered");
    } else {
      EXPECT_EQ(refusal, "");
      EXPECT_EQ(passed, "");
    }
  }
  EXPECT_EQ(brtl_test::read_file("full/there/a.set"), "/data\n");
}

// A folder of the command line is the shell's: a relative one is taken in
// the folder the program was started in whatever folder is current (the
// remembered one), an absolute one as it is; a folder that is not there
// changes nothing.
TEST(Remembered, AnArgumentFolderIsTakenInTheStartFolder) {
  const fs::path start = fs::current_path();
  fs::create_directories("a/inner");
  fs::create_directories("b");
  struct Case {
    const char* folder;
    fs::path want;  // the folder given back
    fs::path current;  // the current folder after
  } const cases[] = {
      {"b/", start / "b", start / "b"},
      {"b", start / "b", start / "b"},
      {"./a/../b/", start / "b", start / "b"},
      {"a/inner", start / "a/inner", start / "a/inner"},
      {"missing/", start / "missing", start / "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fs::current_path(start / "a");  // the remembered folder made current
    EXPECT_EQ(sys::enter_argument_folder(c.folder, start), c.want);
    EXPECT_EQ(fs::current_path(), c.current);
  }
  fs::current_path(start / "a");
  EXPECT_EQ(sys::enter_argument_folder((start / "b").string(), start / "a"), start / "b");
  EXPECT_EQ(fs::current_path(), start / "b");
  fs::current_path(start);
}

}  // namespace
