// Runs tools/cif_check.py on a written file: the file is parsed by an
// independent CIF reader (gemmi) and its values come back as a table.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it hands the child the environment of the test.
extern char** environ;

namespace cif_check {

// The outcome of one check: ok stays false until the checker has exited with 0, and error is
// filled on the other paths.
struct Parsed {
  bool ok = false;
  std::string error;  // why the check failed
  std::vector<std::string> blocks;
  std::map<std::string, std::string> pairs;               // "block/tag" -> value
  std::map<std::string, std::vector<std::string>> loops;  // "block/tag" -> column
  // An absent tag gives a visible marker instead of an exception, so a failed comparison shows
  // what was wrong.
  std::string pair(const std::string& block, const std::string& tag) const {
    auto it = pairs.find(block + "/" + tag);
    return it == pairs.end() ? std::string("<missing>") : it->second;
  }
  std::vector<std::string> column(const std::string& block, const std::string& tag) const {
    auto it = loops.find(block + "/" + tag);
    return it == loops.end() ? std::vector<std::string>{} : it->second;
  }
};

// Empty fields are kept, so "a\t\tb" gives three. An empty line gives one empty field, which is
// why the caller may read the first field untested.
inline std::vector<std::string> split_tabs(const std::string& l) {
  std::vector<std::string> r;
  std::string cur;
  for (char c : l) {
    if (c == '\t') {
      r.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  r.push_back(cur);
  return r;
}

// Parses `file` with the checker; a missing interpreter or gemmi module is a
// failure with its reason, never a skip.
inline Parsed check(const std::string& file) {
  Parsed p;
  const std::string python = "/usr/bin/python3";
  const std::string script = std::string(BRTL_SOURCE_ROOT) + "/tools/cif_check.py";
  if (access(python.c_str(), X_OK) != 0) {
    p.error = python + " is missing: the CIF checks need it (scripts/setup.sh installs python3 and python3-gemmi)";
    return p;
  }
  const std::string out = file + ".check.txt";
  // Sends the child's standard output to the file beside the checked one; standard error stays
  // that of the test.
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args{python, script, file};
  // These pointers refer to the strings in args, which must stay alive and unchanged until the
  // spawn; the null pointer ends the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The result is itself the error number, 0 meaning that the child was started.
  const int rc = posix_spawn(&pid, python.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    p.error = "cannot start " + python;
    return p;
  }
  int status = 0;
  // The output is read only after the child has ended, so the table is complete.
  waitpid(pid, &status, 0);
  std::ifstream in(out);
  std::string first;
  for (std::string l; std::getline(in, l);) {
    // A row counts only with the exact number of fields for its kind; the first line that fits
    // none is kept as the reason for a failure. Loop values join their column in the order of the
    // lines.
    auto f = split_tabs(l);
    if (f[0] == "block" && f.size() == 2) p.blocks.push_back(f[1]);
    else if (f[0] == "pair" && f.size() == 4) p.pairs[f[1] + "/" + f[2]] = f[3];
    else if (f[0] == "loop" && f.size() == 5) p.loops[f[1] + "/" + f[2]].push_back(f[4]);
    else if (first.empty()) first = l;
  }
  // A child ended by a signal has no exit code; -1 sends it to the general failure below.
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == 2) p.error = "the python3 module gemmi is missing (scripts/setup.sh installs python3-gemmi): " + first;
  else if (code != 0) p.error = "the CIF check of " + file + " failed: " + first;
  else p.ok = true;
  return p;
}

}  // namespace cif_check
