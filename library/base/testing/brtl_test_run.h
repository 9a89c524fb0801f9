// Tests that drive a program as a user does: the program started from an
// argument vector in the current folder (the test's own), its standard
// input read from a file holding the typed text, its standard output and
// error kept in a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace brtl_test {

struct RunOutput {
  int status = -1;  // exit status, 128 + signal number after a signal
  std::string screen;
};

// argv[0] is the program's path.  The typed text goes to `input_file`, the
// screen to `screen_file`; both files stay in the folder.
inline RunOutput run_with_input(std::vector<std::string> argv, const std::string& input,
                                const std::string& input_file = "stdin.txt",
                                const std::string& screen_file = "stdout.txt") {
  { std::ofstream(input_file, std::ios::binary) << input; }
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, screen_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  RunOutput r;
  if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  std::ifstream f(screen_file, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  r.screen = s.str();
  return r;
}

}  // namespace brtl_test
