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
