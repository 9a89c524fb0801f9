// A group's project folder: `chgrp grp shared; chmod 3775 shared`, two
// members of the group, each with `umask 002` and a HOME of their own.
// Member A runs each program's README example there, then member B runs it
// again over A's files, which B may write (the group's) but may not rename
// over (the sticky bit): B's run ends as A's did, with the same screen and
// the same files.  Each member first types the top README's copy line of
// the settings files in the folder, from a suite folder whose files are the
// install's (rw-r--r--).  The plotter Plover starts is a recording
// stand-in first on the members' PATH, so that no child of a run writes in
// the shared folder after it.  The members are children with other uids
// (setpriv), so the test runs as root only.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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

std::vector<std::string> as_member(unsigned uid) {
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(group), "--clear-groups",
          "--"};
}

// The folder of the stand-ins for the programs a row starts and does not
// wait for (Plover's plotter): each run appends its arguments to
// started.txt in the test's folder.
fs::path stand_ins() {
  const fs::path folder = fs::absolute("stand-ins"), record = fs::absolute("started.txt");
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  std::ofstream(folder / "vireo-2006") << "#!/bin/sh\nl=\"$(basename \"$0\")|\"; for a in \"$@\"; do l=\"$l[$a]\"; done;"
                                          " printf '%s\\n' \"$l\" >> '"
                                       << record.string() << "'\n";
  ::chmod((folder / "vireo-2006").c_str(), 0755);
  brtl_test::write_file(record.string(), "");
  ::chmod(record.c_str(), 0666);
  return folder;
}

// The lines the stand-ins wrote, after waiting (up to five seconds) until
// there are at least n: they run on their own.
std::vector<std::string> started_lines(std::size_t n) {
  std::vector<std::string> out;
  for (int i = 0; i < 500; ++i) {
    out = lines_of(brtl_test::read_file(fs::absolute("started.txt").string()));
    if (out.size() >= n) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return out;
}

// The settings files as the install holds them (rw-r--r--, root's): the
// suite folder of the README's copy line.
fs::path installed_settings() {
  const fs::path suite = fs::absolute("suite");
  fs::create_directories(suite);
  ::chmod(suite.c_str(), 0755);
  for (const char* f : {"programs/marlow/first_settings/marlow90.ini", "programs/pelkin/first_settings/pelkin04.ini"}) {
    const fs::path to = suite / fs::path(f).filename();
    brtl_test::write_file(to.string(), brtl_test::read_file(std::string(BRTL_BUILD_ROOT) + "/" + f));
    ::chmod(to.c_str(), 0644);
  }
  return suite;
}

// The top README's line that copies the settings files of the suite folder
// into the working folder, as a member types it.
std::string readme_copy_line() {
  for (const std::string& l : lines_of(brtl_test::read_file(std::string(BRTL_SOURCE_ROOT) + "/README.md")))
    if (l.find("cp ") != std::string::npos && l.find("$ONDREL/marlow90.ini") != std::string::npos)
      return l.substr(0, l.find('#'));
  return {};
}

// The member `uid` types the copy line in `folder`; its exit status.
int type_copy_line(const fs::path& folder, unsigned uid, const fs::path& suite) {
  std::vector<std::string> argv = as_member(uid);
  argv.insert(argv.end(), {"/bin/sh", "-c", "cd \"$1\" && " + readme_copy_line(), "sh", folder.string()});
  brtl_test::write_file("typed-copy.txt", "");
  return brtl_test::spawn_and_wait(argv, "typed-copy.txt", "copy-screen.txt",
                                   with_own_environment({"ONDREL=" + suite.string() + "/", "PATH=/usr/bin:/bin"}));
}

// The row run by `uid` in the shared folder `folder`; the suite is the
// build's (build/bin first on PATH and ONDREL), the stand-ins before it.
Outcome run_as(const Row& r, const fs::path& folder, unsigned uid, const std::string& who) {
  const fs::path bin = fs::path(BRTL_BUILD_ROOT) / "bin";
  const fs::path home = own_folder("home_" + who, uid), xdg = own_folder("xdg_" + who, uid);
  const char* path = std::getenv("PATH");
  Start start{"", {}, r.typed, r.windowed, with_run(r.queue, folder.string()),
              {"HOME=" + home.string(), "ONDREL=" + bin.string() + "/",
               "PATH=" + fs::absolute("stand-ins").string() + ":" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
               "XDG_RUNTIME_DIR=" + xdg.string()}};
  start.runner = as_member(uid);
  for (const std::string& a : r.argv) start.args.push_back(with_run(a, folder.string()));
  for (const std::string& e : r.env) start.env.push_back(with_run(e, folder.string()));
  start.exe = fs::relative(bin / r.exe, BRTL_BUILD_ROOT).string();
  Outcome o = run_in(folder, start, [&](const std::string& name, const fs::path&) {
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
  stand_ins();
  const fs::path suite = installed_settings();
  ASSERT_NE(readme_copy_line(), "");
  // The settings files come from the copy line.
  for (const auto& [name, from] : r.files) {
    if (name == "marlow90.ini" || name == "pelkin04.ini") continue;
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
  const int copied_a = type_copy_line(folder, member_a, suite);
  const std::string copy_screen_a = brtl_test::read_file("copy-screen.txt");
  const Outcome a = run_as(r, folder, member_a, "a");
  const int copied_b = type_copy_line(folder, member_b, suite);
  const std::string copy_screen_b = brtl_test::read_file("copy-screen.txt");
  const Outcome b = run_as(r, folder, member_b, "b");
  ::umask(kept);
  ASSERT_EQ(copied_a, 0) << copy_screen_a;
  EXPECT_EQ(copied_b, 0) << copy_screen_b;
  ASSERT_EQ(a.status, 0) << a.texts.at("<screen>");
  EXPECT_EQ(b.status, 0) << b.texts.at("<screen>");
  // The program the row starts ran for each member, as the stand-in.
  if (!r.started.empty()) EXPECT_EQ(started_lines(2).size(), 2u);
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

// A member's settings copy the group may not write (made rw-r--r--, as a
// copy that kept the install's mode is): the second member's Marlow passes
// it over with a warning that names it with the system's reason, its
// results all written and its status 0; Pelkin ends with its error report
// on the settings file, status 1, once its results are written.  The
// first member's file stays as it was.
TEST(SettingsCopies, ASettingsFileTheMemberMayNotWriteIsPassedOverWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "the two members are other uids: the test changes them as root only";
  if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv to start a member's run with";
  struct Case {
    const char* id;
    const char* ini;
    int status;
    const char* said;
  };
  const Case cases[] = {
      {"marlow90", "marlow90.ini", 0,
       " => Warning: marlow90.ini cannot be written (Permission denied): this run's set-up is not remembered\n"},
      {"pelkin06", "pelkin04.ini", 1, " ! ERROR OPENING THE pelkin04.ini FILE: Permission denied !\n"},
  };
  const fs::path here = fs::current_path();
  ::chmod(here.c_str(), 01777);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Row* row = nullptr;
    for (const Row& r : across_test::readme::rows)
      if (std::string(r.id) == c.id) row = &r;
    ASSERT_NE(row, nullptr);
    const fs::path folder = fresh_run_folder();
    ::chmod((here / "tmp").c_str(), 01777);
    stand_ins();
    for (const auto& [name, from] : row->files) brtl_test::write_file((folder / name).string(), source(from));
    const fs::path suite = installed_settings();
    const std::string first = brtl_test::read_file((suite / c.ini).string());
    brtl_test::write_file((folder / c.ini).string(), first);
    for (const auto& e : fs::directory_iterator(folder)) {
      ::chown(e.path().c_str(), 0, group);
      ::chmod(e.path().c_str(), e.is_directory() ? 03775 : 0664);
    }
    ::chown((folder / c.ini).c_str(), member_a, group);
    ::chmod((folder / c.ini).c_str(), 0644);
    ::chown(folder.c_str(), 0, group);
    ::chmod(folder.c_str(), 03775);
    const mode_t kept = ::umask(002);
    const Outcome b = run_as(*row, folder, member_b, "b");
    ::umask(kept);
    const std::string& screen = b.texts.at("<screen>");
    EXPECT_EQ(b.status, c.status) << screen;
    EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
    EXPECT_EQ(screen.find("its results are not all written"), std::string::npos) << screen;
    EXPECT_EQ(brtl_test::read_file((folder / c.ini).string()), first);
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
