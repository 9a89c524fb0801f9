// A group's project folder: `chgrp grp shared; chmod 3775 shared`, two
// members of the group, each with `umask 002` and a HOME of their own.
// Member A runs each program's README example there, then member B runs it
// again over A's files, which B may write (the group's) but may not rename
// over (the sticky bit): B's run ends as A's did, with the same screen and
// the same files.  The members are children with other uids (setpriv), so
// the test runs as root only.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "across_run.h"
#include "readme_rows.h"

namespace {

using namespace across_test;
using across_test::readme::Row;

constexpr unsigned group = 65534;
constexpr unsigned member_a = 65533, member_b = 65534;

std::string with_run(std::string s, const std::string& run) {
  for (std::size_t p; (p = s.find("{run}")) != std::string::npos;) s.replace(p, 5, run);
  return s;
}

// A folder of the member's own (their HOME, their XDG_RUNTIME_DIR).
fs::path own_folder(const std::string& name, unsigned uid) {
  const fs::path f = fs::absolute(name);
  fs::create_directories(f);
  ::chown(f.c_str(), uid, group);
  ::chmod(f.c_str(), 0700);
  return f;
}

// The row run by `uid` in the shared folder `folder`; the suite is the
// build's (build/bin first on PATH and ONDREL).
Outcome run_as(const Row& r, const fs::path& folder, unsigned uid, const std::string& who) {
  const fs::path bin = fs::path(BRTL_BUILD_ROOT) / "bin";
  const fs::path home = own_folder("home_" + who, uid), xdg = own_folder("xdg_" + who, uid);
  const char* path = std::getenv("PATH");
  Start start{"", {}, r.typed, r.windowed, with_run(r.queue, folder.string()),
              {"HOME=" + home.string(), "ONDREL=" + bin.string() + "/",
               "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"), "XDG_RUNTIME_DIR=" + xdg.string()}};
  start.runner = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(group), "--clear-groups",
                  "--"};
  for (const std::string& a : r.argv) start.args.push_back(with_run(a, folder.string()));
  for (const std::string& e : r.env) start.env.push_back(with_run(e, folder.string()));
  start.exe = fs::relative(bin / r.exe, BRTL_BUILD_ROOT).string();
  Outcome o = run_in(folder, start, [&](const std::string& name, const fs::path&) {
    for (const std::string& s : r.started)
      if (name.rfind(s, 0) == 0) return false;
    for (const auto& [given, from] : r.files)
      if (given == name) return false;
    return true;
  });
  for (auto& [name, text] : o.texts)
    for (const fs::path& p : {home, xdg})
      for (std::size_t at; (at = text.find(p.string())) != std::string::npos;) text.replace(at, p.string().size(), "<own>");
  return o;
}

class CorrectRuns : public ::testing::TestWithParam<Row> {};

TEST_P(CorrectRuns, ReadmeExampleAsTheSecondMemberInAStickySharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two members are other uids: the test changes them as root only";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv to start a member's run with";
  const Row& r = GetParam();
  const fs::path here = fs::current_path();
  // The test's folder holds the typed input, the queue and the transcript
  // the members' programs write.
  ::chmod(here.c_str(), 01777);
  const fs::path folder = fresh_run_folder();
  ::chmod((here / "tmp").c_str(), 01777);
  for (const auto& [name, from] : r.files) {
    fs::create_directories((folder / name).parent_path());
    brtl_test::write_file((folder / name).string(), source(from));
  }
  // The shared folder and those of the example, the group's.
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    ::chown(it->path().c_str(), 0, group);
    ::chmod(it->path().c_str(), it->is_directory() ? 03775 : 0664);
  }
  ::chown(folder.c_str(), 0, group);
  ::chmod(folder.c_str(), 03775);
  const mode_t kept = ::umask(002);
  const Outcome a = run_as(r, folder, member_a, "a");
  const Outcome b = run_as(r, folder, member_b, "b");
  ::umask(kept);
  ASSERT_EQ(a.status, 0) << a.texts.at("<screen>");
  EXPECT_EQ(b.status, 0) << b.texts.at("<screen>");
  std::vector<std::string> names_a, names_b;
  for (const auto& [name, text] : a.texts) names_a.push_back(name);
  for (const auto& [name, text] : b.texts) names_b.push_back(name);
  EXPECT_EQ(names_b, names_a);
  // A's files, written again by B: the same lines (dates and times aside).
  for (const auto& [name, text] : a.texts) {
    SCOPED_TRACE(name);
    const auto o = b.texts.find(name);
    if (o == b.texts.end()) continue;
    if (name == "<transcript>") {
      // B's window may differ from A's (the recent files it finds, the
      // question before it writes over A's export); no box tells a failure.
      for (const std::string& l : lines_of(o->second))
        if (l.rfind("box ", 0) == 0) {
          EXPECT_EQ(l.find("rror"), std::string::npos) << l;
          EXPECT_EQ(l.find("cannot"), std::string::npos) << l;
          EXPECT_EQ(l.find("not permitted"), std::string::npos) << l;
        }
      continue;
    }
    // A file the program appends to (a fit's results): B's run adds its own.
    if (o->second.size() > text.size() && o->second.compare(0, text.size(), text) == 0) continue;
    const std::vector<std::string> p = lines_of(text), q = lines_of(o->second);
    ASSERT_EQ(q.size(), p.size()) << "B's:\n" << o->second << "\nA's:\n" << text;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (!timed(p[k]) && !timed(q[k]) && p[k] != q[k]) {
        // Made anew each run (a pattern with noise, a random seed): only a
        // line that tells a failure counts.
        EXPECT_EQ(q[k].find("rror"), std::string::npos) << "line " << k + 1 << ": " << q[k];
        EXPECT_EQ(q[k].find("not permitted"), std::string::npos) << "line " << k + 1 << ": " << q[k];
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, CorrectRuns, ::testing::ValuesIn(across_test::readme::rows),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           std::string n = i.param.id;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
