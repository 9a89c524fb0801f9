// Helpers of the tests that drive a program as a user does: files read and
// written whole, and a program started from an argument vector in the
// current folder (the test's own), its standard input read from a file
// holding the typed text, its standard output and error kept in a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_units.h"

extern char** environ;

namespace brtl_test {

inline std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary);
  out << text;
}

// The printed value of a word that reads whole as a decimal number (with or
// without an exponent) and one unit of its last printed digit; false for any
// other word.
inline bool printed_number(const std::string& w, double& value, double& unit) {
  if (w.empty() || w.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(w.c_str(), &end);
  if (end != w.c_str() + w.size() || !std::isfinite(value)) return false;
  const std::size_t e = w.find_first_of("eE");
  const std::string mantissa = w.substr(0, e);
  const std::size_t dot = mantissa.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(w.c_str() + e + 1);
  unit = std::pow(10.0, exponent - decimals);
  return true;
}

// How far a printed number of a recorded line may move: given the words of
// the recorded line, the position of the number among them, its value and
// one unit of its last printed digit, the largest difference allowed.
using NumberAllowance = std::function<double(const std::vector<std::string>& words, std::size_t word, double value,
                                             double unit)>;

// The first line where a written text differs from a recorded one by more
// than a number's allowance ("" where none does): the lines are split into
// words at blanks; two numbers printed with the same number of digits may
// differ by their allowance (by default one unit of the last printed digit),
// every other word must be equal.  For results whose last digits move when
// the arithmetic is reordered.
inline std::string difference_beyond_last_digit(const std::string& got, const std::string& want,
                                                const NumberAllowance& allowance = {}) {
  std::istringstream g(got), w(want);
  std::string a, b;
  for (int n = 1;; ++n) {
    const bool more_g = static_cast<bool>(std::getline(g, a)), more_w = static_cast<bool>(std::getline(w, b));
    if (!more_g && !more_w) return "";
    bool same = more_g && more_w;
    if (same && a != b) {
      std::istringstream la(a), lb(b);
      std::vector<std::string> xs, ys;
      for (std::string x; la >> x;) xs.push_back(x);
      for (std::string y; lb >> y;) ys.push_back(y);
      same = xs.size() == ys.size();
      for (std::size_t q = 0; same && q < xs.size(); ++q) {
        if (xs[q] == ys[q]) continue;
        double vx, ux, vy, uy;
        same = printed_number(xs[q], vx, ux) && printed_number(ys[q], vy, uy) && ux == uy &&
               std::fabs(vx - vy) <= (allowance ? allowance(ys, q, vy, uy) : uy) * (1.0 + 1e-9);
      }
    }
    if (!same)
      return "line " + std::to_string(n) + ":\n  got  [" + (more_g ? a : "<end>") + "]\n  want [" +
             (more_w ? b : "<end>") + "]";
  }
}

// The text with its line n (counted from 1) replaced by `line`, as a file
// damaged or mistyped on one line; unchanged when it has fewer lines.
inline std::string with_line(const std::string& text, int n, const std::string& line) {
  std::size_t from = 0;
  for (int k = 1; k < n && from != std::string::npos; ++k) {
    from = text.find('\n', from);
    if (from != std::string::npos) ++from;
  }
  if (from == std::string::npos || from >= text.size()) return text;
  const std::size_t to = text.find('\n', from);
  return text.substr(0, from) + line + (to == std::string::npos ? std::string() : text.substr(to));
}

struct RunOutput {
  int status = -1;  // exit status, 128 + signal number after a signal
  std::string screen;
};

// A program that has not ended after this many seconds is killed
// (SIGKILL, a status of 128 + 9): a run that waits for ever (a FIFO opened
// for reading, a device read without end) fails its test instead of
// hanging it.  A test that expects such a wait sets a shorter limit.
inline int run_time_limit_seconds = 300;

// The inputs that the system can hand a program where it expects a file of
// text: a folder, a FIFO that no one writes into, a file with a NUL byte
// after `text` (the first line of its own).  `place_input` makes one at
// `name` (false when it cannot); `refusal_words` is what the library's
// refusal of it says after the name ("The file NAME is a folder, not a
// file", "Error reading file NAME, line N: a NUL byte (not a text file)").
enum class NotAFile { folder, fifo, nul };
inline const NotAFile not_a_file_kinds[] = {NotAFile::folder, NotAFile::fifo, NotAFile::nul};
inline const char* kind_name(NotAFile k) {
  return k == NotAFile::folder ? "folder" : k == NotAFile::fifo ? "FIFO" : "NUL byte";
}
inline bool place_input(NotAFile k, const std::string& name, const std::string& text = "data\n") {
  std::error_code ec;
  std::filesystem::remove_all(name, ec);
  if (k == NotAFile::folder) return std::filesystem::create_directory(name, ec);
  if (k == NotAFile::fifo) return ::mkfifo(name.c_str(), 0600) == 0;
  std::ofstream(name, std::ios::binary) << text << std::string("x\0y\n", 4);
  return std::filesystem::is_regular_file(name, ec);
}
inline std::string refusal_words(NotAFile k) {
  return k == NotAFile::folder ? " is a folder, not a file" : k == NotAFile::fifo ? " is a FIFO, not a file"
                                                                                  : ": a NUL byte (not a text file)";
}
// Sets run_time_limit_seconds for its lifetime (60 s for a run given a
// FIFO, which would wait for ever).
struct RunTimeLimit {
  int kept = run_time_limit_seconds;
  explicit RunTimeLimit(int seconds = 60) { run_time_limit_seconds = seconds; }
  ~RunTimeLimit() { run_time_limit_seconds = kept; }
  RunTimeLimit(const RunTimeLimit&) = delete;
  RunTimeLimit& operator=(const RunTimeLimit&) = delete;
};

// Waits for the program `pid` within run_time_limit_seconds; its status as
// spawn_and_wait gives it.
inline int wait_within_limit(pid_t pid) {
  int st = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(run_time_limit_seconds);
  for (int pause_us = 200;; pause_us = std::min(pause_us * 2, 20000)) {
    const pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) break;
    if (r < 0) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      break;
    }
    usleep(static_cast<useconds_t>(pause_us));
  }
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Runs argv[0] with the arguments argv[1..] and the environment `env`
// (this process's when empty), standard input read from `stdin_file`,
// standard output and error written to `stdout_file`; returns its exit
// status (128 + the signal number when it was killed, -1 when it could not
// be started).
inline int spawn_and_wait(std::vector<std::string> argv, const std::string& stdin_file,
                          const std::string& stdout_file, std::vector<std::string> env = {}) {
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::vector<char*> cenv;
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, stdin_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), env.empty() ? environ : cenv.data()) == 0)
    status = wait_within_limit(pid);
  posix_spawn_file_actions_destroy(&fa);
  return status;
}

// This process's environment with the locale of a German user, whose
// decimal mark is a comma (printf writes "1,50", strtod stops at the point
// of "1.5"), made in `folder` by localedef from the system's locale sources;
// empty when it cannot be made there (no sources or no localedef).
inline std::vector<std::string> decimal_comma_environment(const std::string& folder) {
  namespace fs = std::filesystem;
  const std::string tool = "/usr/bin/localedef";
  std::error_code ec;
  if (!fs::exists(tool, ec) || !fs::exists("/usr/share/i18n/locales/de_DE", ec)) return {};
  fs::create_directories(folder, ec);
  const std::string where = fs::absolute(folder, ec).string();
  write_file(where + "/localedef.in", "");
  if (spawn_and_wait({tool, "-i", "de_DE", "-f", "UTF-8", where + "/de_DE.UTF-8"}, where + "/localedef.in",
                     where + "/localedef.out") != 0)
    return {};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("LC_", 0) == 0 || v.rfind("LANG", 0) == 0 || v.rfind("LOCPATH=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("LOCPATH=" + where);
  env.push_back("LC_ALL=de_DE.UTF-8");
  return env;
}

// argv[0] is the program's path.  The typed text goes to `input_file`, the
// screen to `screen_file`; both files stay in the folder.
inline RunOutput run_argv_with_input(std::vector<std::string> argv, const std::string& input,
                                     const std::string& input_file = "stdin.txt",
                                     const std::string& screen_file = "stdout.txt") {
  write_file(input_file, input);
  RunOutput r;
  r.status = spawn_and_wait(std::move(argv), input_file, screen_file);
  r.screen = read_file(screen_file);
  return r;
}

// Runs the program `exe` with the arguments, standard input read from
// `input` (kept in stdin.txt), standard output and error kept (stdout.txt).
inline RunOutput run_with_input(const std::string& exe, const std::vector<std::string>& args,
                                const std::string& input = "") {
  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_argv_with_input(std::move(argv), input);
}

// Runs argv (argv[0] the program's path) in a child that `prepare` sets up
// first (a limit on its address space, a mount namespace of its own): its
// standard input /dev/null, its screen (output and error) kept in
// `screen_file`.  The status as spawn_and_wait gives it (128 + the signal
// after one); `unprepared` when `prepare` returned false, -1 when no child
// could be made.
inline RunOutput run_prepared(const std::vector<std::string>& argv, const std::function<bool()>& prepare,
                              int unprepared = 125, const std::string& screen_file = "stdout.txt") {
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return {-1, {}};
  if (pid == 0) {
    if (!prepare()) ::_exit(unprepared);
    const int in = ::open("/dev/null", O_RDONLY), out = ::open(screen_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(126);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  RunOutput r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  if (r.status != unprepared) r.screen = read_file(screen_file);
  return r;
}

// Whether the address sanitizer is built in: it reserves its shadow memory
// at start, so a limit on the address space cannot be set under it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool address_sanitizer = true;
#else
inline constexpr bool address_sanitizer = false;
#endif
#else
inline constexpr bool address_sanitizer = false;
#endif

// A test run again in a fresh process of the test program, where the work
// is done on a machine short of memory.  The test calls
// `rerun_under_memory_limit` when `in_memory_limited_run()` is false and
// checks that it returns 0; the run again (where it is true) prepares its
// files, calls `limit_memory_growth` right before the work and checks as
// usual, in the same test folder, which it makes anew.  The result is the
// run's exit status (1 when a check failed), 128 + the signal number when
// it was killed (an uncaught std::bad_alloc aborts), -1 when it could not
// be started, -2 when it did not reach the limit.  The caller skips the test
// when `address_sanitizer` is true.  A fresh process (not a fork of this
// one) keeps the run clear of the locks that other threads of this process
// hold.
inline bool in_memory_limited_run() { return std::getenv("BRTL_TEST_MEMORY_LIMITED_RUN") != nullptr; }

inline constexpr const char* memory_limit_mark = "memory-limit-reached";

// From now on the address space of this process may grow by at most
// `headroom` bytes; leaves the mark that the parent looks for.
inline bool limit_memory_growth(std::size_t headroom) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit lim{};
  lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  if (pages <= 0 || setrlimit(RLIMIT_AS, &lim) != 0) return false;
  write_file(memory_limit_mark, "limited\n");
  return true;
}

inline int rerun_under_memory_limit() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string exe(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (!info || n <= 0) return -1;
  exe.resize(static_cast<std::size_t>(n));
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::vector<char*> argv{exe.data(), filter.data(), nullptr};
  std::string mark = "BRTL_TEST_MEMORY_LIMITED_RUN=1";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(mark.data());
  env.push_back(nullptr);
  std::string folder(4096, '\0');
  if (!getcwd(folder.data(), folder.size())) return -1;
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only calls that are safe after a fork: the run starts in the folder
    // the test program started in (two levels up), as its main expects.
    if (chdir("../..") != 0) _exit(126);
    execve(argv[0], argv.data(), env.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  const int status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  // The run made the folder anew: enter the new one.
  if (chdir(folder.c_str()) != 0) return -1;
  if (status == 0 && read_file(memory_limit_mark).empty()) return -2;
  return status;
}

// Runs argv[0] with the arguments argv[1..] as on a full disk: every file it
// writes is limited to `bytes` (RLIMIT_FSIZE) and SIGXFSZ is ignored, so that
// a write past the limit fails (EFBIG) and the program must notice it.  The
// typed text is read from stdin.txt (written before the limit); standard
// output and error go to /dev/null, which no limit concerns.  Returns the
// exit status as spawn_and_wait does.
// Runs `body` in this process as on a full disk: every file written is
// limited to `bytes` (RLIMIT_FSIZE) and SIGXFSZ is ignored, so that a write
// past the limit fails (EFBIG); the limit and the signal's action are put
// back after.  False when the limit cannot be set (body not run).
template <class Body>
bool under_file_size_limit(rlim_t bytes, Body body) {
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = bytes;
#ifdef _OPENMP
  // The run time of parallel regions of the sanitizer build registers itself
  // at its first region in a file of shared memory, which the limit would
  // cut (a bus error at its first write): it starts here, before the limit.
#pragma omp parallel num_threads(1)
  {
  }
#endif
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
  if (limited) {
    body();
    setrlimit(RLIMIT_FSIZE, &old);
  }
  std::signal(SIGXFSZ, old_handler);
  return limited;
}

inline int status_under_file_size_limit(std::vector<std::string> argv, const std::string& input, rlim_t bytes) {
  write_file("stdin.txt", input);
  int status = -1;
  under_file_size_limit(bytes, [&] { status = spawn_and_wait(std::move(argv), "stdin.txt", "/dev/null"); });
  return status;
}

// A device node of the kernel's full device (character device 1:7: every
// write fails with "no space left") made at `path`, in the test's own
// folder, so that a test of a full disk never writes on the machine's own
// device files.  False (the caller skips) where mknod is not permitted or
// the folder's file system does not open devices.
inline bool make_full_device(const std::string& path) {
  ::unlink(path.c_str());
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    ::unlink(path.c_str());
    return false;
  }
  ::close(fd);
  return true;
}

// The line the end of the program writes on standard error for the write
// fault this process recorded (" => Error writing file NAME: No space left
// on device\n", as brtl::units::end_status writes it), empty when the end
// gives status 0; the fault is forgotten after.  For an in-process test of
// what a run that failed to write ends with.
inline std::string end_of_run_line() {
  testing::internal::CaptureStderr();
  const int status = brtl::units::end_status(0);
  std::string line = testing::internal::GetCapturedStderr();
  brtl::units::clear_write_fault();
  return status != 0 ? line : std::string();
}

// A file system of `bytes` (a tmpfs: the smallest holds a few pages)
// mounted on a folder of that name made in the test's folder, so that a
// test of a full disk fills a real one: a copy made by sendfile, which the
// fault injector does not reach, meets "no space left" there.  Unmounted
// when it goes.  ok() is false where it cannot be mounted (no privilege to
// mount): the test skips with skip_reason.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, std::size_t bytes) {
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    path_ = std::filesystem::absolute(folder, ec).string();
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    ok_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallFileSystem() {
    if (ok_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool ok() const { return ok_; }
  static constexpr const char* skip_reason = "no small file system can be mounted here (mounting needs root)";
  // Fills what is left with the file `name` in it.
  void fill(const std::string& name) const {
    std::FILE* f = std::fopen((path_ + "/" + name).c_str(), "wb");
    if (!f) return;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
    // A last byte at a time fills a partly used page too.
    f = std::fopen((path_ + "/" + name + "-tail").c_str(), "wb");
    if (!f) return;
    while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  // Leaves no name to be made: the file system takes no new file or folder
  // (each needs an inode, and none is left), while the files there can
  // still be written in place.  False where the remount is refused.
  bool use_up_names() const {
    struct statvfs st {};
    if (!ok_ || ::statvfs(path_.c_str(), &st) != 0) return false;
    const std::string options = "nr_inodes=" + std::to_string(st.f_files - st.f_ffree);
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }

 private:
  std::string path_;
  bool ok_ = false;
};

// The first refusal or error text of a correct run's screen or files (a
// read, open or write error, a value out of its range or that is no
// number): empty when there is none.  refusal_in_folder looks through the
// screen and every file of the folder and names the file.
inline std::string refusal_in(const std::string& text) {
  static const std::regex refusal(
      "(ERROR|Error|error) (READING|OPENING|WRITING|reading|opening|writing)|\\*\\*ERROR\\*\\*|"
      "OUT OF ITS RANGE|NOT A NUMBER|not a number|is no number|not finite|refused");
  std::smatch m;
  return std::regex_search(text, m, refusal) ? m.str(0) : std::string();
}
inline std::string refusal_in_folder(const std::string& screen, const std::string& folder = ".") {
  if (const std::string r = refusal_in(screen); !r.empty()) return "the screen: " + r;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file(ec))
      if (const std::string r = refusal_in(read_file(e.path().string())); !r.empty())
        return e.path().filename().string() + ": " + r;
  return {};
}

}  // namespace brtl_test
