// Tests that drive a program as a user does: the program started from an
// argument vector (no shell), standard input read from a file, standard
// output and error written to a file, waited for.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace brtl_test {

// Runs argv[0] with the arguments argv[1..] and the environment `env`
// (this process's when empty); returns its exit status (128 + the signal
// number when it was killed, -1 when it could not be started).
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

}  // namespace brtl_test
