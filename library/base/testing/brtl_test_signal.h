// A program stopped by a signal in the middle of its run, as a user stops
// it with Ctrl-C, a kill or a closed terminal.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace brtl_test {

// Whether the folder holds a file whose name begins with `prefix` (a file
// that a program writes beside its output: "pellow_results_txt-" for
// pellow_results.txt).
inline bool file_beginning_with(const std::string& prefix, const std::filesystem::path& folder = ".") {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// Runs argv[0] with the arguments argv[1..], `typed` on a standard input
// that stays open after it (the program waits for more), standard output
// and error to /dev/null; once `ready()` holds (asked every 5 ms, for at
// most 20 s) sends it `sig`.  Gives the signal that ended the program, or
// 100 + its exit status when it ended otherwise, -1 when it could not be
// run.
inline int signal_when(const std::vector<std::string>& argv, const std::string& typed, int sig,
                       const std::function<bool()>& ready) {
  int in[2];
  if (::pipe(in) != 0) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child starts with the default action of the signal whatever the
  // test program does with it.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  ::close(in[0]);
  if (rc != 0) {
    ::close(in[1]);
    return -1;
  }
  if (!typed.empty() && ::write(in[1], typed.data(), typed.size()) < 0) { /* the program may have ended */ }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int st = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() < until) {
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      ended = true;
      break;
    }
    if (ready()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!ended) {
    ::kill(pid, sig);
    ::waitpid(pid, &st, 0);
  }
  ::close(in[1]);
  return WIFSIGNALED(st) ? WTERMSIG(st) : 100 + WEXITSTATUS(st);
}

}  // namespace brtl_test
