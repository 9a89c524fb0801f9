#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "brtl_env.h"
#include "brtl_read_only_folder.h"
#include "brtl_system.h"
#include "brtl_test_run.h"

namespace fs = std::filesystem;
namespace s = brtl::sys;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TEST(SystemLayer, EnvironmentOverrides) {
  brtl::env::clear_overrides();
  EXPECT_TRUE(brtl::env::get("PATH").has_value());
  brtl::env::set_override("PATH", std::nullopt);
  EXPECT_FALSE(brtl::env::get("PATH").has_value());
  brtl::env::set_override("BRTL_NO_SUCH_VARIABLE", std::string("a b"));
  EXPECT_EQ(brtl::env::get("BRTL_NO_SUCH_VARIABLE").value(), "a b");
  brtl::env::clear_overrides();
  EXPECT_TRUE(brtl::env::get("PATH").has_value());
  EXPECT_FALSE(brtl::env::get("BRTL_NO_SUCH_VARIABLE").has_value());
}

TEST(SystemLayer, ClockYear) {
  s::set_clock_year(2013);
  EXPECT_EQ(s::current_year(), 2013);
  s::set_clock_year(std::nullopt);
  EXPECT_GE(s::current_year(), 2024);
}

TEST(SystemLayer, PrivateFolderAndUniqueFiles) {
  fs::path d = s::private_temp_dir();
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(s::private_temp_dir(), d);
  fs::path a = s::unique_temp_file("merlin_000005");
  fs::path b = s::unique_temp_file("merlin_000005");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), d);
  EXPECT_EQ(a.filename().string().rfind("merlin_000005-", 0), 0u);
  // characters that could leave the folder are replaced
  fs::path c = s::unique_temp_file("../x y");
  EXPECT_EQ(c.parent_path(), d);
  EXPECT_EQ(c.filename().string().rfind("___x_y-", 0), 0u);
}

// The private folder where TMPDIR names a folder that refuses it (read-only)
// or names none: the system's /tmp, as where TMPDIR is not set.  Where no
// folder can be made at all (/tmp read-only too, in a mount namespace of
// the child's own), none is given and the refusal names each folder tried
// with the system's reason.  Each case in a child of its own, whose first
// call makes the folder.
TEST(SystemLayer, PrivateFolderFallsBackFromATemporaryFolderThatRefusesIt) {
  brtl_test::ReadOnlyFolder read_only("ro");
  if (!read_only.ok()) GTEST_SKIP() << brtl_test::ReadOnlyFolder::skip_reason;
  const std::string ro = fs::absolute("ro").string();
  struct Case {
    const char* what;
    std::string tmpdir;
    bool no_tmp;  // /tmp read-only too
    std::string parent, refusal;
  };
  const Case cases[] = {
      {"TMPDIR read-only", ro, false, "/tmp", ""},
      {"TMPDIR missing", fs::absolute("missing").string(), false, "/tmp", ""},
      {"no temporary folder at all", ro, true, "",
       "No temporary folder can be made in " + ro + " (Read-only file system), nor in /tmp (Read-only file system)"},
  };
  bool no_namespace = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
      if (c.no_tmp && !brtl_test::read_only_tmp_in_child()) ::_exit(3);
      const fs::path d = s::private_temp_dir();
      const std::string out = (d.empty() ? std::string() : d.parent_path().string()) + "\n" + s::temp_dir_refusal();
      if (::write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) ::_exit(4);
      if (!d.empty()) fs::remove(d);
      ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (c.no_tmp && WIFEXITED(status) && WEXITSTATUS(status) == 3) {
      no_namespace = true;
      continue;
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(got, c.parent + "\n" + c.refusal);
  }
  if (no_namespace) GTEST_SKIP() << "no mount namespace can be made here: the case without any temporary folder is not run";
}

// A stop signal taken by another thread of the run just as the private
// folder is made (the first entry of the run, as a decompression's folder
// is): the handler knows the folder, removes it and ends the run by the
// signal.  The folder was made before its entry, which installs the
// handler: the signal ended the run by its default action and left it.
pthread_t g_signal_taker;
TEST(SystemLayer, AStopTakenByAnotherThreadAsThePrivateFolderIsMadeRemovesIt) {
  const fs::path tmp = fs::current_path() / "tmp";
  fs::create_directories(tmp);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The folder of this process (made by an earlier test, or now) is
    // gone: the next one is made in tmp.
    setenv("TMPDIR", tmp.c_str(), 1);
    std::error_code ec;
    if (const fs::path earlier = s::private_temp_dir(); !earlier.empty()) fs::remove_all(earlier, ec);
    // This thread never takes a stop signal; the other one does.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::atomic<bool> ready{false};
    std::thread taker([&ready] {
      sigset_t none;
      sigemptyset(&none);
      pthread_sigmask(SIG_SETMASK, &none, nullptr);
      ready = true;
      for (;;) ::pause();
    });
    g_signal_taker = taker.native_handle();
    while (!ready) std::this_thread::yield();
    s::set_private_dir_made_hook([](const fs::path&) {
      ::pthread_kill(g_signal_taker, SIGINT);
      for (;;) ::pause();
    });
    s::private_temp_dir();
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  std::string left;
  for (const auto& e : fs::directory_iterator(tmp)) left += e.path().filename().string() + " ";
  EXPECT_EQ(left, "");
}

TEST(SystemLayer, RunProgramWithArgumentVector) {
  // a word with shell characters reaches the program as one argument
  auto r = s::run_program({"printf", "%s|", "a b", "$(x); rm -rf y", "\"q\""}, "out.txt");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(slurp("out.txt"), "a b|$(x); rm -rf y|\"q\"|");
  // the file is truncated on a second run
  r = s::run_program({"printf", "x"}, "out.txt");
  EXPECT_EQ(slurp("out.txt"), "x");
  // exit status
  r = s::run_program({"sh", "-c", "exit 3"}, "out.txt");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exit_status, 3);
  // a program that does not exist
  r = s::run_program({"brtl-no-such-program-here"}, "out.txt");
  EXPECT_TRUE(!r.started || r.exit_status == 127);
  r = s::run_program({}, "out.txt");
  EXPECT_FALSE(r.started);
}

// A working folder for a waited run: the program runs there; a folder
// that does not exist starts nothing.
TEST(SystemLayer, RunProgramInAWorkingFolder) {
  std::filesystem::create_directory("work");
  auto r = s::run_program({"pwd"}, "out.txt", "work");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(std::filesystem::path(slurp("out.txt").substr(0, slurp("out.txt").size() - 1)).filename(), "work");
  r = s::run_program({"pwd"}, "out.txt", "no-such-folder");
  EXPECT_FALSE(r.started);
  EXPECT_NE(r.error.find("no-such-folder"), std::string::npos);
}

// Program words from settings files may come upper-cased: a program of
// the search path is found whatever the case, and so are the folders and
// name of a program given with its path.
TEST(SystemLayer, ProgramsAreFoundWhateverTheCaseOfTheirName) {
  fs::create_directories("bin dir");
  {
    std::ofstream f("bin dir/MyTool");
    f << "#!/bin/sh\necho ran $1\n";
  }
  fs::permissions("bin dir/MyTool", fs::perms::owner_all);
  brtl::env::set_override("PATH", (fs::current_path() / "bin dir").string() + ":/usr/bin:/bin");
  for (const std::string& word : std::vector<std::string>{"MYTOOL", "mytool", "MyTool", (fs::current_path() / "BIN DIR" / "MYTOOL").string()}) {
    SCOPED_TRACE(word);
    auto r = s::run_program({word, "x y"}, "out.txt");
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(slurp("out.txt"), "ran x y\n");
  }
  // A word of the search path as written is started as before.
  auto r = s::run_program({"printf", "ok"}, "out.txt");
  EXPECT_EQ(slurp("out.txt"), "ok");
  // find_program finds what the start finds, and nothing else.
  const fs::path tool = fs::current_path() / "bin dir" / "MyTool";
  EXPECT_EQ(s::find_program("mytool"), tool);
  EXPECT_EQ(s::find_program("MyTool"), tool);
  EXPECT_EQ(s::find_program(tool.string()), tool);
  EXPECT_TRUE(s::find_program("no_such_tool_here").empty());
  { std::ofstream("bin dir/plain") << "text\n"; }  // not executable
  EXPECT_TRUE(s::find_program("plain").empty());
  EXPECT_TRUE(s::find_program("").empty());
  brtl::env::clear_overrides();
}

// The start without waiting returns while the program runs; its status
// comes once it has ended, and only once.
TEST(SystemLayer, StartProgramWithoutWaiting) {
  std::filesystem::create_directory("work");
  // The program waits until the test lets it go, so that it surely runs on
  // after the start returned.
  auto r = s::start_program({"sh", "-c", "while [ ! -e go ]; do sleep 0.01; done; pwd > where; exit 4"}, "work");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_GT(r.pid, 0);
  EXPECT_FALSE(s::program_status(r.pid).has_value());
  { std::ofstream("work/go") << ""; }
  std::optional<int> status;
  for (int i = 0; i < 1000 && !(status = s::program_status(r.pid)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 4);
  EXPECT_EQ(s::program_status(r.pid), -1);  // reported already
  EXPECT_EQ(std::filesystem::path(slurp("work/where").substr(0, slurp("work/where").size() - 1)).filename(), "work");
  // Arguments are words, not a command line.
  r = s::start_program({"touch", "a b; touch c"});
  ASSERT_TRUE(r.started);
  while (!s::program_status(r.pid)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(std::filesystem::exists("a b; touch c"));
  EXPECT_FALSE(std::filesystem::exists("c"));
  // What cannot start.
  EXPECT_FALSE(s::start_program({"brtl-no-such-program-here"}).started);
  EXPECT_FALSE(s::start_program({"true"}, "no-such-folder").started);
  EXPECT_FALSE(s::start_program({}).started);
}

TEST(SystemLayer, Paths) {
  EXPECT_EQ(s::with_separator("abc"), std::string("abc") + s::path_separator);
  EXPECT_EQ(s::with_separator("abc/  "), "abc/");
  EXPECT_EQ(s::with_separator("   "), "");
  EXPECT_EQ(s::to_path("a\\B\\c  ").string(), "a/B/c");
}

// A point in a folder's name starts no extension ("v1.2/plot" became
// "v1.jpg", beside the folder, in a picture export).
TEST(SystemLayer, AnExtensionIsThatOfTheLastPartOfAName) {
  const struct {
    const char* name;
    const char* with_png;
  } cases[] = {
      {"plot", "plot.png"},         {"plot.jpg", "plot.png"},       {"/d/v1.2/plot", "/d/v1.2/plot.png"},
      {"/d/v1.2/plot.x", "/d/v1.2/plot.png"}, {"d\\v1.2\\plot", "d\\v1.2\\plot.png"}, {"a.b.c  ", "a.b.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(s::with_extension(c.name, "png"), c.with_png) << c.name;
  EXPECT_EQ(s::extension_point("/d/v1.2/plot"), std::string::npos);
  EXPECT_EQ(s::extension_point("/d/v1.2/plot.jpg"), 12u);
  EXPECT_EQ(s::extension_point("../job/x"), std::string::npos);
  EXPECT_EQ(s::extension_point("../.hidden"), 3u);
}

TEST(SystemLayer, AStemIsTheNameBeforeItsLastPoint) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {{"NaCl_2.5GPa.dat", "NaCl_2.5GPa"}, {"s.100K.sat", "s.100K"}, {"job.qbf", "job"}, {"job", "job"},
               {"RUN1.RED ", "RUN1"},             {"my.d/plot", "my.d/plot"}, {"my.d/p.v2.x", "my.d/p.v2"},
               {"a\\b.c\\x", "a\\b.c\\x"},       {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(s::name_stem(c.name), c.stem) << c.name;
}

TEST(SystemLayer, TheLastPartOfANameBeginsAfterItsLastSeparator) {
  const struct {
    const char* name;
    std::size_t start;
  } cases[] = {{"x.sat", 0}, {"../job/x", 7}, {"my.data v2/x.sat", 11}, {"a\\b.c\\x", 6}, {"dir/", 4}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(s::name_part_start(c.name), c.start) << c.name;
}

TEST(SystemLayer, CommandWordsKeepQuotedPathsWhole) {
  using brtl::sys::command_words;
  using W = std::vector<std::string>;
  EXPECT_EQ(command_words("\"/opt/My Browser/run\" --new-window  -x  "), (W{"/opt/My Browser/run", "--new-window", "-x"}));
  EXPECT_EQ(command_words("xterm -geometry 140 -bg black -fg green -e"),
            (W{"xterm", "-geometry", "140", "-bg", "black", "-fg", "green", "-e"}));
  EXPECT_EQ(command_words("a\"b c\"d e"), (W{"ab cd", "e"}));
  EXPECT_EQ(command_words("\"\""), (W{""}));
  EXPECT_TRUE(command_words("   ").empty());
  EXPECT_TRUE(command_words("").empty());
}

TEST(SystemLayer, ShellQuotedWordsAreSingleQuotedWithTheirOwnQuotesEscaped) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "''"},
      {"my run", "'my run'"},
      {"it's", "'it'\\''s'"},
      {"q\"uote", "'q\"uote'"},
      {"\"a$(touch X)b\"", "'\"a$(touch X)b\"'"},
      {"''", "''\\'''\\'''"},
  };
  for (const auto& [word, quoted] : cases) EXPECT_EQ(brtl::sys::shell_quoted(word), quoted) << word;
}

TEST(SystemLayer, SuiteProgramWordsNameTheBuiltExecutables) {
  const std::pair<const char*, const char*> cases[] = {
      {"Haulier", "haulier"},         {"Quenby", "quenby"},       {"Wpelkin06", "pelkin06"},
      {"wpelkin06.exe", "pelkin06"},  {"WMARLOW90", "marlow90"},  {"Jqx_studio", "jqx_studio"},
      {"wjqx2k", "wjqx2k"},           {"Gavotte.EXE  ", "gavotte"}, {"/opt/Suite/WPelkin06", "/opt/Suite/pelkin06"},
      {"w", "w"},                     {"", ""}};
  for (const auto& [word, exe] : cases) EXPECT_EQ(brtl::sys::suite_program_name(word), exe) << word;
}

TEST(SystemLayer, ReplaceFileWritesBesideAndRenames) {
  namespace fs = std::filesystem;
  fs::create_directories("rf");
  {
    std::ofstream("rf/a.set") << "old\n";
  }
  ASSERT_TRUE(brtl::sys::replace_file("rf/a.set", "new line\n"));
  std::ifstream in("rf/a.set");
  std::string l;
  std::getline(in, l);
  EXPECT_EQ(l, "new line");
  int files = 0;
  for (const auto& e : fs::directory_iterator("rf")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);  // no work file left behind
  // A folder that does not exist: false, nothing made.
  EXPECT_FALSE(brtl::sys::replace_file("rf/none/b.set", "x"));
  EXPECT_FALSE(fs::exists("rf/none"));
}

// A replacement whose close fails (the data may never reach the disk, as a
// file system that reports a full disk at the close does) is a failed
// write: false, the old file whole, no work file left.  The fault injector
// fails every close in a second run of this test.
TEST(SystemLayer, ReplaceFileWithAFailedCloseIsAFailedWrite) {
  namespace fs = std::filesystem;
  // The second run works in a folder of its own: it is given the file.
  if (const char* file = std::getenv("BRTL_TEST_CLOSE_FAILS")) std::_Exit(brtl::sys::replace_file(file, "new\n") ? 0 : 3);
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "the injector's preload cannot come before the sanitizer";
  const fs::path fiu = brtl::sys::find_program("fiu-run");
  if (fiu.empty()) GTEST_SKIP() << "fiu-run (fiu-utils) is not installed";
  fs::create_directories("rc");
  std::ofstream("rc/a.set") << "old\n";
  std::ofstream("rc.stdin");
  setenv("BRTL_TEST_CLOSE_FAILS", fs::absolute("rc/a.set").c_str(), 1);
  const int status = brtl_test::spawn_and_wait(
      {fiu.string(), "-x", "-f", "", "-c", "enable name=posix/io/oc/close,failinfo=28", "-c",
       "enable name=posix/stdio/oc/fclose,failinfo=28", fs::read_symlink("/proc/self/exe").string(),
       "--gtest_filter=SystemLayer.ReplaceFileWithAFailedCloseIsAFailedWrite"},
      "rc.stdin", "rc.out");
  unsetenv("BRTL_TEST_CLOSE_FAILS");
  EXPECT_EQ(status, 3) << slurp("rc.out");
  EXPECT_EQ(slurp("rc/a.set"), "old\n");
  int files = 0;
  for (const auto& e : fs::directory_iterator("rc")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// What is about to be replaced decides how: a link is followed and the file
// it leads to replaced (the link stays), a device or FIFO is written into
// and never renamed over, a folder is refused; no work file is left.
TEST(SystemLayer, ReplaceFileNeverRenamesOverADevice) {
  namespace fs = std::filesystem;
  fs::create_directories("rd");
  std::ofstream("rd/real.xy") << "old\n";
  fs::create_symlink("real.xy", "rd/link.xy");
  ASSERT_TRUE(brtl::sys::replace_file("rd/link.xy", "new\n"));
  EXPECT_TRUE(fs::is_symlink("rd/link.xy"));
  EXPECT_EQ(slurp("rd/real.xy"), "new\n");

  fs::create_directories("rd/folder.xy");
  EXPECT_EQ(brtl::sys::output_kind("rd/folder.xy"), brtl::sys::OutputKind::Refused);
  EXPECT_FALSE(brtl::sys::replace_file("rd/folder.xy", "x"));
  EXPECT_TRUE(fs::is_directory("rd/folder.xy"));

  // A FIFO: its reader gets the text.
  ASSERT_EQ(::mkfifo("rd/pipe", 0600), 0);
  std::string got;
  std::thread reader([&] { got = slurp("rd/pipe"); });
  EXPECT_TRUE(brtl::sys::replace_file("rd/pipe", "through the pipe\n"));
  reader.join();
  EXPECT_EQ(got, "through the pipe\n");
  EXPECT_TRUE(fs::is_fifo("rd/pipe"));

  auto only = [](const char* folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(only("rd"), (std::vector<std::string>{"folder.xy", "link.xy", "pipe", "real.xy"}));

  // A full device, and a link to it: the write fails and the device stays.
  fs::create_directories("rdev");
  if (!brtl_test::make_full_device("rdev/full")) GTEST_SKIP() << "no device node can be made here";
  fs::create_symlink("full", "rdev/full.png");
  for (const char* target : {"rdev/full", "rdev/full.png"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(brtl::sys::output_kind(target), brtl::sys::OutputKind::Direct);
    EXPECT_FALSE(brtl::sys::replace_file(target, "picture"));
    const fs::path work = brtl::sys::unique_file_in("rdev", "work");
    std::ofstream(work) << "bytes";
    EXPECT_FALSE(brtl::sys::commit_replacement(work, target));
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(fs::is_character_file("rdev/full"));
    EXPECT_TRUE(fs::is_symlink("rdev/full.png"));
  }
  EXPECT_EQ(only("rdev"), (std::vector<std::string>{"full", "full.png"}));
}

// Only a regular file of its own is removed: a link (to a file or to a
// device), a device, a FIFO and a folder given as an output's name stay.
TEST(SystemLayer, RemoveRegularFileRemovesNothingElse) {
  fs::create_directories("rm/folder");
  std::ofstream("rm/file.xy") << "x";
  std::ofstream("rm/kept.xy") << "y";
  fs::create_symlink("kept.xy", "rm/link.xy");
  ASSERT_EQ(::mkfifo("rm/pipe", 0600), 0);
  EXPECT_TRUE(brtl::sys::remove_regular_file("rm/file.xy"));
  for (const char* name : {"rm/link.xy", "rm/pipe", "rm/folder", "rm/missing"})
    EXPECT_FALSE(brtl::sys::remove_regular_file(name)) << name;
  EXPECT_FALSE(fs::exists("rm/file.xy"));
  EXPECT_TRUE(fs::is_symlink("rm/link.xy"));
  EXPECT_TRUE(fs::is_fifo("rm/pipe"));
  EXPECT_TRUE(fs::is_directory("rm/folder"));
  if (!brtl_test::make_full_device("rm/full")) GTEST_SKIP() << "no device node can be made here";
  EXPECT_FALSE(brtl::sys::remove_regular_file("rm/full"));
  EXPECT_TRUE(fs::is_character_file("rm/full"));
}

// A written file gets the mode of an ordinary new file, whatever umask the
// user runs under; the private temporary file stays the owner's alone.
TEST(SystemLayer, ReplaceFileGivesTheUmaskMode) {
  namespace fs = std::filesystem;
  fs::create_directories("rf_mode");
  const struct {
    mode_t umask_value;
    fs::perms want;
  } cases[] = {{022, fs::perms(0644)}, {002, fs::perms(0664)}, {077, fs::perms(0600)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.umask_value);
    fs::remove("rf_mode/new.xy");
    const mode_t kept = ::umask(c.umask_value);
    const bool ok = brtl::sys::replace_file("rf_mode/new.xy", "1 2\n");
    const fs::path beside = brtl::sys::unique_file_in("rf_mode", "work");
    ::umask(kept);
    ASSERT_TRUE(ok);
    EXPECT_EQ(fs::status("rf_mode/new.xy").permissions() & fs::perms::all, c.want);
    ASSERT_FALSE(beside.empty());
    EXPECT_EQ(fs::status(beside).permissions() & fs::perms::all, c.want);
    fs::remove(beside);
  }
  const fs::path temp = brtl::sys::unique_temp_file("private");
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(fs::status(temp).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(temp);
}
namespace {

TEST(SystemNames, ResolveIgnoringCaseWithAnExactMatchFirst) {
  const fs::path dir = s::private_temp_dir() / "resolve";
  fs::create_directories(dir / "Data" / "Sub");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  std::ofstream("Data/Sub/Job1.qbf") << "x";
  std::ofstream("Data/x.cif") << "x";
  std::ofstream("Data/X.CIF") << "X";
  EXPECT_EQ(s::resolve_file_name("DATA/SUB/JOB1.QBF"), "Data/Sub/Job1.qbf");
  EXPECT_EQ(s::resolve_file_name("data\\sub\\job1.qbf   "), "Data/Sub/Job1.qbf");
  EXPECT_EQ(s::resolve_file_name("Data/X.CIF"), "Data/X.CIF");  // exact match kept
  EXPECT_EQ(s::resolve_file_name("DATA/x.Cif"), "Data/X.CIF");  // first in name order
  EXPECT_EQ(s::resolve_file_name("DATA/none.cif"), "DATA/none.cif");
  EXPECT_EQ(s::resolve_file_name(fs::absolute("DATA/SUB/job1.QBF").string()),
            fs::absolute("Data/Sub/Job1.qbf").string());
  EXPECT_EQ(s::resolve_file_name("   "), "");
  fs::current_path(old);
  fs::remove_all(dir);
}

// A job named as users name it: the name with the extension added (in
// either case of the extension, never of the rest), else the name itself
// where it ends in the extension, else nothing.
TEST(SystemNames, JobFileNamedWithOrWithoutItsExtension) {
  const fs::path dir = s::private_temp_dir() / "job-named";
  fs::remove_all(dir);
  fs::create_directories(dir / "my.data v2");
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  for (const char* f : {"NaCl_2.5GPa.red", "RUN1.RED", "my job.red", "both.red", "both.RED", "plain.Red", "x.red",
                        "x.red.red", "my.data v2/job.red", "sample.red", "sample.v2.red", "Upper.red"})
    std::ofstream(f) << "x";
  fs::create_directories("folder.red");
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"NaCl_2.5GPa", "NaCl_2.5GPa.red"},
      {"NaCl_2.5GPa.red", "NaCl_2.5GPa.red"},
      {"RUN1", "RUN1.RED"},
      {"RUN1.RED", "RUN1.RED"},
      {"RUN1.red", ""},  // a name given with its extension is the file's own
      {"my job", "my job.red"},
      {"both", "both.red"},  // the extension as given first
      {"plain", "plain.Red"},
      {"x.red", "x.red.red"},  // the name with the extension added comes first
      {"my.data v2/job", "my.data v2/job.red"},
      {"sample.v2", "sample.v2.red"},
      {"upper", ""},  // the stem keeps its case
      {"folder", ""},  // a folder is no job
      {"NaCl_2", ""},
      {"sample.dat", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(s::job_file_named(c.name, "red"), c.found) << c.name;
  fs::current_path(old);
  fs::remove_all(dir);
}

}  // namespace

// A file read whole comes back byte for byte, large (its storage asked for
// large pages) or empty; a folder is no file.  The advice on a block keeps
// its contents, whatever its alignment and size.
TEST(SystemLayer, ReadFileWholeAndLargePageAdvice) {
  fs::create_directories("whole");
  std::string big(9u << 20, ' ');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 24);
  {
    std::ofstream("whole/big.bin", std::ios::binary) << big;
    std::ofstream("whole/empty.bin", std::ios::binary);
  }
  const auto got = s::read_file("whole/big.bin");
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(*got == big);
  const auto empty = s::read_file("whole/empty.bin");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(s::read_file("whole").has_value());
  EXPECT_FALSE(s::read_file("whole/none.bin").has_value());

  for (std::size_t offset : {0u, 1u, 4095u}) {
    for (std::size_t size : {0u, 1u, 2u << 20, (6u << 20) + 3u}) {
      std::vector<char> block(size + offset + 1, 'a');
      s::advise_large_pages(block.data() + offset, size);
      for (std::size_t i = 0; i < block.size(); i += 4096) ASSERT_EQ(block[i], 'a');
      EXPECT_EQ(block.back(), 'a');
    }
  }
  s::advise_large_pages(nullptr, 1u << 30);
}

// A program started without waiting is reaped as soon as it ends, while
// the caller asks nothing (a launcher that never asks left one zombie per
// start); its status is kept for the caller that does ask.
TEST(SystemStart, AnEndedProgramIsReapedBeforeItsStatusIsAsked) {
  const brtl::sys::StartResult r = brtl::sys::start_program({"sh", "-c", "exit 3"});
  ASSERT_TRUE(r.started);
  const std::filesystem::path proc = "/proc/" + std::to_string(r.pid);
  for (int i = 0; i < 200 && std::filesystem::exists(proc); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(proc)) << "still a process entry (a zombie) after 2 s";
  EXPECT_EQ(brtl::sys::program_status(r.pid), 3);
  EXPECT_EQ(brtl::sys::program_status(r.pid), -1);  // reported already
}

// A program's standard error read by the caller: the program never waits on
// a full pipe (a megabyte written while the caller only waits for its
// status), its last lines are kept from the start of a line within the
// bound, all of it still reaches the caller's own standard error, and a
// program it left running with the pipe open does not hold the caller.
TEST(SystemStart, TheStandardErrorOfAProgramIsReadAsItComesAndItsEndKept) {
  struct Case {
    const char* name;
    std::string script;
    int status;
    std::string kept;        // the text kept (its end, with a long one)
    std::size_t passed_on;   // bytes that reach the caller's standard error
  };
  const std::string megabyte = "i=0; while [ $i -lt 20000 ]; do echo "
                               "'0123456789012345678901234567890123456789012345678 line' >&2; i=$((i+1)); done; ";
  const std::vector<Case> cases = {
      {"a reason and a status", "echo ' => Error opening file job.fout for writing' >&2; exit 1", 1,
       " => Error opening file job.fout for writing\n", 44},
      {"nothing written", "echo out >/dev/null; exit 3", 3, "", 0},
      {"a megabyte, then the reason", megabyte + "echo 'the reason' >&2; exit 2", 2, "line\nthe reason\n",
       20000 * 55 + 11},
      {"a program left running with the pipe", "sleep 5 & echo left >&2; exit 4", 4, "left\n", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caller's standard error is a file of the test's for the while.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    const auto start = std::chrono::steady_clock::now();
    s::ErrorCapture errors;
    const s::StartResult r = s::start_program({"sh", "-c", c.script}, {}, errors);
    std::optional<int> status;
    while (r.started && !(status = s::program_status(r.pid))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string kept = errors.finish();
    const auto took = std::chrono::steady_clock::now() - start;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(kept.ends_with(c.kept)) << kept.substr(kept.size() > 200 ? kept.size() - 200 : 0);
    if (c.kept.empty()) EXPECT_EQ(kept, "");
    EXPECT_LE(kept.size(), 16384u);
    EXPECT_TRUE(kept.empty() || kept.starts_with("0123") || kept == c.kept) << kept.substr(0, 80);
    EXPECT_EQ(fs::file_size("stderr.txt"), c.passed_on);
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_EQ(errors.finish(), kept);  // a second finish gives the same text
  }
  // A program that cannot start gives nothing.
  s::ErrorCapture errors;
  EXPECT_FALSE(s::start_program({"brtl-no-such-program-here"}, {}, errors).started);
  EXPECT_EQ(errors.finish(), "");
}

// What a caller quotes of a program's words: its last line that is not
// blank, without the "=>" mark of the suite's messages.
TEST(SystemStart, TheLastMessageOfAProgramIsItsLastLineWithoutItsMark) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" => Error opening file fe.out for writing\n", "Error opening file fe.out for writing"},
      {"first\n => the reason\r\n  \n\t\n", "the reason"},
      {" ==> Error:    2 (3)File (replace): fe.out", "==> Error:    2 (3)File (replace): fe.out"},
      {"a reason\n =>\n", "a reason"},
      {"no line end", "no line end"},
      {"", ""},
      {" \n=>\n\n", ""},
  };
  for (const auto& [text, said] : cases) EXPECT_EQ(s::last_message(text), said) << text;
}

// xterm where PATH (the test's own) holds it, the system's terminal where
// it does not.
TEST(SystemStart, TheTerminalPrefixEndsInItsExecuteOption) {
  std::filesystem::create_directories("with_xterm");
  std::filesystem::create_directories("without_xterm");
  std::ofstream("with_xterm/xterm") << "#!/bin/sh\n";
  std::filesystem::permissions("with_xterm/xterm", std::filesystem::perms::owner_all);
  const std::pair<const char*, std::vector<std::string>> roads[] = {
      {"with_xterm", {"xterm", "-e"}},
      {"without_xterm", {"x-terminal-emulator", "-e"}},
  };
  for (const auto& [folder, prefix] : roads) {
    brtl::env::set_override("PATH", (std::filesystem::current_path() / folder).string());
    EXPECT_EQ(brtl::sys::terminal_prefix(), prefix) << folder;
  }
  brtl::env::clear_override("PATH");
}
