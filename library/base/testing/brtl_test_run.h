// Helpers of the tests that drive a program as a user does: files read and
// written whole, and a program started from an argument vector in the
// current folder (the test's own), its standard input read from a file
// holding the typed text, its standard output and error kept in a file.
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

}  // namespace brtl_test
