// A job kept in another member's folder, readable but not writable for the
// user: the program that cannot make its result there says which file and
// the system's reason, and the run ends with status 1.  As root the user is
// a child with another uid (setpriv); otherwise the folder's write
// permission is taken away.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "across_run.h"

namespace {

using namespace across_test;

constexpr unsigned user = 65534;

struct Case {
  const char* exe;
  std::vector<std::pair<std::string, std::string>> files;  // the job folder's
  std::string arg;    // below the job folder
  std::string typed;
  std::string said;   // {job}: the job folder
};

const Case cases[] = {
    {"fennet",
     {{"nacl_fobs.inp", "programs/fennet/tests/data/nacl_fobs.inp"}, {"nacl.fou", "programs/fennet/tests/data/nacl.fou"}},
     "nacl_fobs", "", " => Error opening file {job}/nacl_fobs.fout for writing: Permission denied\n"},
    {"pelkin06", {{"pbso4.dat", "programs/pelkin/tests/data/pbso4.dat"}}, "pbso4.dat", "n\n",
     " ! ERROR OPENING THE {job}/pbso4.ind FILE: Permission denied !\n"},
    {"marlow90", {{"peaks.dat", "programs/marlow/tests/data/pbso4.dat"}}, "peaks.dat", "n\n",
     " ! ERROR OPENING THE {job}/peaks.out FILE: Permission denied !\n"},
    {"ostrum", {{"rutile_half.sat", "programs/ostrum/tests/data/rutile_half.sat"}}, "rutile_half", "\n",
     " => The result file {job}/rutile_half.kup cannot be created: Permission denied!\n"},
};

TEST(UnwritableJobFolder, TheResultRefusedIsNamedWithTheSystemsReason) {
  const bool root = ::geteuid() == 0;
  if (root && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv to start another uid's run";
  const fs::path here = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    const fs::path own = fresh_run_folder();
    // The job folder inside the user's own, theirs to read only.
    const fs::path job = own / "job";
    std::error_code ec;
    fs::permissions(job, fs::perms::owner_all, ec);
    fs::remove_all(job, ec);
    fs::create_directories(job);
    for (const auto& [name, from] : c.files) brtl_test::write_file((job / name).string(), source(from));
    ::chmod(job.c_str(), 0555);
    if (root) {
      ::chmod(here.c_str(), 0755);
      ::chown(own.c_str(), user, user);
      ::chown((own / "home").c_str(), user, user);
      ::chmod((here / "tmp").c_str(), 01777);
    }
    // Named from the user's folder (the test's folder holds points in its
    // name, which the programs take for an extension's).
    Start start{std::string("bin/") + c.exe, {"job/" + c.arg}, c.typed, false, "", {}};
    if (root) start.runner = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    const Outcome o = run_in(own, start, [](const std::string&, const fs::path&) { return true; });
    std::string said = c.said;
    said.replace(said.find("{job}"), 5, "job");
    EXPECT_EQ(o.status, 1) << o.texts.at("<screen>");
    EXPECT_NE(o.texts.at("<screen>").find(said), std::string::npos) << o.texts.at("<screen>");
    ::chmod(job.c_str(), 0755);
  }
}

}  // namespace

namespace {

// A job kept in another member's folder that takes no new file (chmod
// 2755), its files the group's to write (rw-rw-r--): the member's run
// writes its results into the files that stand there, the map too, as a
// member of the group may.  As root only: the member is another uid.
TEST(UnwritableJobFolder, AMapIsWrittenIntoTheFileThatStandsInAFolderThatTakesNoNewFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "the folder's owner and the member are other uids: the test changes them as root only";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv to start another uid's run";
  constexpr unsigned owner = 65533, member = 65534, group = 65534;
  const fs::path here = fs::current_path();
  const fs::path own = fresh_run_folder();
  const fs::path job = own / "job";
  std::error_code ec;
  fs::remove_all(job, ec);
  fs::create_directories(job);
  for (const char* f : {"p1.inp", "p1.fou"})
    brtl_test::write_file((job / f).string(), source(std::string("programs/fennet/tests/data/") + f));
  // The owner's results of an earlier run.
  const std::vector<std::string> outputs{"p1.bin", "p1.fout", "p1.vts", "p1.pdb", "p1.pgrid"};
  for (const std::string& f : outputs) brtl_test::write_file((job / f).string(), "the owner's " + f + "\n");
  for (const auto& e : fs::directory_iterator(job)) {
    ::chown(e.path().c_str(), owner, group);
    ::chmod(e.path().c_str(), 0664);
  }
  ::chown(job.c_str(), owner, group);
  ::chmod(job.c_str(), 02755);
  ::chmod(here.c_str(), 0755);
  ::chown(own.c_str(), member, group);
  ::chown((own / "home").c_str(), member, group);
  ::chmod((here / "tmp").c_str(), 01777);
  Start start{"bin/fennet", {"job/p1"}, "", false, "", {}};
  start.runner = {"/usr/bin/setpriv", "--reuid=" + std::to_string(member), "--regid=" + std::to_string(group),
                  "--clear-groups", "--"};
  const Outcome o = run_in(own, start, [](const std::string&, const fs::path&) { return true; });
  EXPECT_EQ(o.status, 0) << o.texts.at("<screen>");
  EXPECT_EQ(o.texts.at("<screen>").find("rror"), std::string::npos) << o.texts.at("<screen>");
  // Each result written into the owner's file (the map whole: its grid of
  // 8 x 8 x 8 densities at its end), and nothing left beside them.
  for (const std::string& f : outputs) {
    SCOPED_TRACE(f);
    const std::string text = brtl_test::read_file((job / f).string());
    EXPECT_NE(text, "the owner's " + f + "\n");
    struct stat st {};
    ASSERT_EQ(::stat((job / f).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner);
  }
  EXPECT_EQ(brtl_test::read_file((job / "p1.bin").string()).size(),
            brtl_test::read_file(std::string(BRTL_SOURCE_ROOT) + "/programs/fennet/tests/data/p1.bin.golden").size());
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(job)) ++entries;
  EXPECT_EQ(entries, outputs.size() + 2);
  ::chmod(job.c_str(), 0755);
}

}  // namespace
