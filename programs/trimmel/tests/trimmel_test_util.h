// Helpers of the Trimmel tests: the program run as a user runs it, in the
// test's own folder, with typed input from a file; fixtures and golden
// texts from tests/data.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace trimmel_test {

namespace fs = std::filesystem;

inline const fs::path data_dir{BRTL_TEST_DATA};

inline std::string read_file(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary);
  f << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream s(text);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

// Copies fixtures of tests/data/jobs (or tests/data) into the test folder.
inline void copy_in(const std::vector<std::string>& names, const std::string& sub = "jobs") {
  for (const auto& n : names) fs::copy_file(data_dir / sub / n, n, fs::copy_options::overwrite_existing);
}

struct RunOutput {
  int status = -1;
  std::string screen;
};

inline RunOutput run_trimmel(const std::vector<std::string>& args, const std::string& input = "") {
  write_file("stdin.txt", input);
  std::vector<std::string> argv{TRIMMEL_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "stdin.txt", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "screen.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  RunOutput r;
  if (posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), environ) == 0) {
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }
  posix_spawn_file_actions_destroy(&fa);
  fs::remove("stdin.txt");
  r.screen = read_file("screen.txt");
  fs::remove("screen.txt");
  return r;
}

// The file written by the run against tests/data/golden/<golden>.  With
// TRIMMEL_WRITE_GOLDEN set in the environment the golden text is written
// instead (to be read and checked by hand before it is committed).
inline void expect_golden(const std::string& text, const std::string& golden) {
  const fs::path g = data_dir / "golden" / golden;
  if (std::getenv("TRIMMEL_WRITE_GOLDEN") != nullptr) {
    fs::create_directories(g.parent_path());
    write_file(g, text);
    return;
  }
  ASSERT_TRUE(fs::exists(g)) << g;
  const auto want = lines_of(read_file(g));
  const auto got = lines_of(text);
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "<missing>";
    const std::string o = i < got.size() ? got[i] : "<missing>";
    ASSERT_EQ(o, w) << golden << " line " << i + 1;
  }
}

}  // namespace trimmel_test
