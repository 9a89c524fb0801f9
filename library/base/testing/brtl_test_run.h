// Helpers of the tests that drive a program as a user does: files read and
// written whole, and a program started from an argument vector in the
// current folder (the test's own), its standard input read from a file
// holding the typed text, its standard output and error kept in a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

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

struct RunOutput {
  int status = -1;  // exit status, 128 + signal number after a signal
  std::string screen;
};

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
  if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), env.empty() ? environ : cenv.data()) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  return status;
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

// Runs `body` in a child process (a fork of this one) whose address space
// may grow by at most `headroom` bytes past what this process uses now, as
// a machine short of memory; returns the child's exit status: what `body`
// returned, 125 when an exception left it (an uncaught std::bad_alloc would
// have ended the program), 128 + the signal number when it was killed, -1
// when no child could be made.  The caller skips
// the test when `address_sanitizer` is true.
inline int run_with_memory_headroom(std::size_t headroom, const std::function<int()>& body) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    rlimit lim{};
    lim.rlim_cur = lim.rlim_max = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(126);
    int r = 125;
    try {
      r = body();
    } catch (...) {  // what would have ended the program; the child must not go on with the tests
    }
    std::fflush(nullptr);
    _exit(r);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

}  // namespace brtl_test
