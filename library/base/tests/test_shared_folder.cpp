// A group's shared folder with the sticky bit: a member may write a file
// another member made there (the group may write it) but not rename over
// it.  The replacement is then written into the file, its old text put
// back when the new one does not fit; a file the member may not write is
// refused with the file's own reason.  The member is a child of the test
// with another uid, so the test runs as root only.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_units.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t owner_a = 65533;  // the member who made the file
constexpr uid_t member_b = 65534;  // the member who replaces it

struct Replaced {
  bool ok = false;
  std::string why;
};

// replace_file(target, text) run by member B in a child: its result and reason.
Replaced replace_as_member_b(const fs::path& target, const std::string& text) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) return {false, "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_ends[0]);
    if (::setgid(member_b) != 0 || ::setuid(member_b) != 0) ::_exit(3);
    std::string why;
    const bool ok = brtl::sys::replace_file(target, text, brtl::sys::Written::Listing, {}, &why);
    const std::string said = (ok ? "1" : "0") + why;
    if (::write(pipe_ends[1], said.data(), said.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string said;
  char block[512];
  for (ssize_t n; (n = ::read(pipe_ends[0], block, sizeof block)) > 0;) said.append(block, static_cast<std::size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || said.empty()) return {false, "the child failed"};
  return {said[0] == '1', said.substr(1)};
}

// The folder `folder` made a shared one with the sticky bit, holding
// `name` of member A with `text` and `mode`.
fs::path shared_file(const fs::path& folder, const std::string& name, const std::string& text, mode_t mode) {
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 01777);
  const fs::path file = fs::absolute(folder / name);
  brtl_test::write_file(file.string(), text);
  ::chown(file.c_str(), owner_a, member_b);  // the group B is a member of
  ::chmod(file.c_str(), mode);
  return file;
}

std::size_t entries(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

class StickySharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "another member's run needs another uid: the test changes it as root only";
  }
};

TEST_F(StickySharedFolder, AnotherMembersFileIsWrittenIntoWhereTheMemberMayWriteIt) {
  const fs::path file = shared_file("shared", "out.txt", "old text\n", 0664);
  const Replaced r = replace_as_member_b(file, "the new text\n");
  EXPECT_TRUE(r.ok) << r.why;
  EXPECT_EQ(brtl_test::read_file(file.string()), "the new text\n");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner_a);  // the same file, not a new one of B's
  EXPECT_EQ(entries("shared"), 1u) << "a work file was left";
}

TEST_F(StickySharedFolder, AFileTheMemberMayNotWriteIsRefusedWithItsOwnReason) {
  const fs::path file = shared_file("shared", "out.txt", "old text\n", 0644);
  const Replaced r = replace_as_member_b(file, "the new text\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.why, "Permission denied");
  EXPECT_EQ(brtl_test::read_file(file.string()), "old text\n");
  EXPECT_EQ(entries("shared"), 1u) << "a work file was left";
}

TEST_F(StickySharedFolder, ANewTextThatDoesNotFitLeavesTheOldText) {
  // 16 pages: the work file of 10 fits beside the old one, but once the
  // old text is cut away the new one has 6 pages left to go into.
  fs::create_directories("small");
  if (::mount("tmpfs", fs::absolute("small").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=65536,mode=01777") != 0)
    GTEST_SKIP() << "no small file system can be mounted here";
  const fs::path file = shared_file("small", "out.txt", "old text\n", 0666);
  const Replaced r = replace_as_member_b(file, std::string(40000, 'x') + "\n");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.why, "No space left on device");
  EXPECT_EQ(brtl_test::read_file(file.string()), "old text\n");
  EXPECT_EQ(entries("small"), 1u) << "a work file was left";
  ::umount2(fs::absolute("small").c_str(), MNT_DETACH);
}

}  // namespace
