// The suite installed once for a group: `cmake --install` into a folder of
// the test's own, made read-only, and the README example of each of the 22
// programs run from it (PATH and ONDREL naming its bin folder, as the top
// README's line does) by a user in a folder of their own: the same status,
// the same screen and the same files as the run from the build folder
// (build/bin), value for value.  The windowed programs run offscreen with
// the kit's queued answers, ending with their Exit where they have one.
// Each row runs twice from the build folder (what differs between those
// two runs, a date or a time, is not compared) and once from the install.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "across_run.h"
#include "brtl_read_only_folder.h"
#include "readme_rows.h"

namespace {

using namespace across_test;
using across_test::readme::Row;
using across_test::readme::rows;

std::string with_run(std::string s, const std::string& run) {
  for (std::size_t p; (p = s.find("{run}")) != std::string::npos;) s.replace(p, 5, run);
  return s;
}

// Every name below `folder` with its size and time of change: what a run
// changed there shows.
std::map<std::string, std::string> listing_of(const fs::path& folder) {
  std::map<std::string, std::string> l;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    l[fs::relative(it->path(), folder, ec).string()] =
        std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  }
  return l;
}

// Whether a process still holds `file` open (a program that the run
// started without waiting, whose screen is the run's).
bool held_open(const fs::path& file) {
  std::error_code ec;
  for (const auto& proc : fs::directory_iterator("/proc", ec)) {
    std::error_code fd_ec;
    for (const auto& fd : fs::directory_iterator(proc.path() / "fd", fd_ec))
      if (std::error_code l; fs::read_symlink(fd.path(), l) == file) return true;
  }
  return false;
}

// The row run with `suite` (a folder holding the programs and Databases/)
// as the suite folder and first on PATH; the texts with the suite's folder
// written <suite>.
Outcome run(const Row& r, const fs::path& suite) {
  const fs::path folder = fresh_run_folder();
  for (const auto& [name, from] : r.files) {
    fs::create_directories((folder / name).parent_path());
    brtl_test::write_file((folder / name).string(), source(from));
  }
  // Qt's folder of its own (it says on the screen when there is none, and a
  // plotter started in the background says it at any time).
  const fs::path xdg = fs::absolute("xdg");
  fs::create_directories(xdg);
  fs::permissions(xdg, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  Start start{"", {}, r.typed, r.windowed, with_run(r.queue, folder.string()),
              {"ONDREL=" + suite.string() + "/", "PATH=" + suite.string() + ":" + (path ? path : "/usr/bin:/bin"),
               "XDG_RUNTIME_DIR=" + xdg.string()}};
  for (const std::string& a : r.argv) start.args.push_back(with_run(a, folder.string()));
  for (const std::string& e : r.env) start.env.push_back(with_run(e, folder.string()));
  // The program of the suite folder itself, as its bare name on PATH finds it.
  start.exe = fs::relative(suite / r.exe, BRTL_BUILD_ROOT).string();
  std::map<std::string, std::string> given;
  for (const auto& [name, from] : r.files) given[name] = source(from);
  Outcome o = run_in(folder, start, [&](const std::string& name, const fs::path& p) {
    for (const std::string& s : r.started)
      if (name.rfind(s, 0) == 0) return false;
    return !given.contains(name) || given[name] != brtl_test::read_file(p.string());
  });
  // The programs it started end before the next run makes the folder anew
  // (within half a minute); what they wrote then is not compared.
  if (!r.started.empty())
    for (int k = 0; k < 300 && held_open(fs::absolute("screen.txt")); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& [name, text] : o.texts)
    for (std::size_t at; (at = text.find(suite.string())) != std::string::npos;) text.replace(at, suite.string().size(), "<suite>");
  return o;
}

class CorrectRuns : public ::testing::TestWithParam<Row> {};

TEST_P(CorrectRuns, ReadmeExampleFromAnInstalledReadOnlySuite) {
  const Row& r = GetParam();
  const fs::path build_bin = fs::path(BRTL_BUILD_ROOT) / "bin";
  // The install, made read-only once it is in place: the 22 programs (some
  // 70 MB, several times that in the sanitizer build) and the data base,
  // on a file system of their size and some room.
  std::uintmax_t bytes = std::uintmax_t{64} << 20;
  for (const auto& e : fs::recursive_directory_iterator(build_bin, fs::directory_options::follow_directory_symlink))
    if (std::error_code ec; e.is_regular_file(ec)) bytes += fs::file_size(e.path(), ec) + 4096;
  // The sanitizer build's shared libraries go into <prefix>/lib.  The run
  // folders of the tests, which other tests fill and empty meanwhile, are
  // passed over.
  std::error_code walk;
  for (fs::recursive_directory_iterator it(BRTL_BUILD_ROOT, fs::directory_options::skip_permission_denied, walk), end;
       !walk && it != end; it.increment(walk)) {
    const fs::path name = it->path().filename();
    if (name == "testrun" || name == "Testing") {
      it.disable_recursion_pending();
      continue;
    }
    if (std::error_code ec; it->path().extension() == ".so" && it->is_regular_file(ec))
      bytes += fs::file_size(it->path(), ec) + 4096;
  }
  std::string installed;
  brtl_test::ReadOnlyFolder suite("suite", {}, bytes + bytes / 4, [&](const fs::path& prefix) {
    brtl_test::write_file("install.txt", "");
    const int status = brtl_test::spawn_and_wait(
        {BRTL_CMAKE_COMMAND, "--install", BRTL_BUILD_ROOT, "--prefix", prefix.string()}, "install.txt",
        "install.log", {});
    installed = brtl_test::read_file("install.log");
    return status == 0;
  });
  if (!suite.ok() && installed.empty()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  ASSERT_TRUE(suite.ok()) << installed;
  const fs::path bin = fs::absolute("suite/bin");
  ASSERT_TRUE(fs::is_regular_file(bin / r.exe)) << installed;
  ASSERT_TRUE(fs::is_regular_file(bin / "Databases/magnetic_data.txt")) << installed;

  const std::map<std::string, std::string> build_before = listing_of(build_bin);
  const Outcome plain = run(r, build_bin);
  const Outcome again = run(r, build_bin);
  EXPECT_EQ(listing_of(build_bin), build_before) << "a run from the build folder wrote in its suite folder";
  const Outcome from_install = run(r, bin);
  EXPECT_EQ(plain.status, 0) << plain.texts.at("<screen>");
  if (r.writes) {
    expect_same_status_and_files(plain, from_install, r.windowed);
  } else {
    EXPECT_EQ(from_install.status, plain.status) << from_install.texts.at("<screen>");
    EXPECT_EQ(from_install.texts.size(), plain.texts.size());
  }
  expect_same_stable_lines(plain, again, from_install);
}

INSTANTIATE_TEST_SUITE_P(Programs, CorrectRuns, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& i) {
                           std::string n = i.param.id;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
