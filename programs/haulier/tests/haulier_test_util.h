// Helpers of Haulier's tests: the program run as a user runs it (arguments,
// typed input), files read whole, CPU times masked, the committed numors.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "brtl_test_run.h"

namespace haulier_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& name, const std::string& text) {
  if (name.has_parent_path()) fs::create_directories(name.parent_path());
  std::ofstream out(name, std::ios::binary);
  out << text;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::stringstream s(text);
  std::string l;
  while (std::getline(s, l)) v.push_back(l);
  return v;
}

// Seconds of CPU time differ from run to run.
inline std::string masked(const std::string& text) {
  static const std::regex cpu("(CPU-time[^:]*: ) *[0-9.]+ seconds");
  return std::regex_replace(text, cpu, "$1<cpu> seconds");
}

struct RunOutput {
  int status = -1;
  std::string screen;
};

// A folder put first on PATH for the runs: it holds "7z", a stand-in of the
// archiver that expands the last argument with gzip to standard output (the
// form the library's command "7z e -y -so <file>" asks for).
inline std::string archiver_folder() {
  const fs::path d = fs::absolute("bin");
  if (!fs::exists(d / "7z")) {
    write_file(d / "7z", "#!/bin/sh\nfor last; do :; done\nexec gzip -dc \"$last\"\n");
    fs::permissions(d / "7z", fs::perms::owner_all);
  }
  return d.string();
}

// Runs Haulier in the current folder with the arguments, standard input
// read from `input`; standard output and error are kept.
inline RunOutput run_haulier(const std::vector<std::string>& args, const std::string& input = "") {
  write_file("stdin.txt", input);
  std::vector<std::string> argv{HAULIER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
  const char* path = std::getenv("PATH");
  env.push_back("PATH=" + archiver_folder() + ":" + (path ? path : "/usr/bin:/bin"));
  RunOutput r;
  r.status = brtl_test::spawn_and_wait(argv, "stdin.txt", "stdout.txt", env);
  fs::remove("stdin.txt");
  r.screen = read_file("stdout.txt");
  fs::remove("stdout.txt");
  return r;
}

// The names of the files below a folder (relative, sorted).
inline std::vector<std::string> files_below(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) v.push_back(fs::relative(e.path(), dir).string());
  std::sort(v.begin(), v.end());
  return v;
}

inline std::string golden(const std::string& name) { return read_file(fs::path(BRTL_TEST_DATA) / name); }

}  // namespace haulier_test
