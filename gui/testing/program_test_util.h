// Helpers for the tests of the windowed programs that start other programs.
//
//  * KitFailures: a failure hook that keeps the kit's test failures instead
//    of aborting, so that a test can drive a program's message loop in
//    segments (the loop returns when no message is queued) and then check
//    that nothing else went wrong.
//  * StandIns: recording stand-ins of outside programs in a folder put first
//    on PATH.  Each stand-in is a small shell script that appends its folder
//    and its arguments, one a line, to <folder>/<name>.log and then runs the
//    extra commands it was given (to write the files its caller reads next).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "brtl_system.h"
#include "kit_core.h"
#include "kit_test.h"

namespace program_test {

inline std::vector<std::string>& kit_failures() {
  static std::vector<std::string> f;
  return f;
}

inline void keep_failure(const std::string& what) { kit_failures().push_back(what); }

// Resets the kit and installs the keeping hook.
inline void reset_kit() {
  kit::test::reset();
  kit_failures().clear();
  kit::test::set_failure_hook(keep_failure);
}

// The kit failures other than the end of the queued input.
inline std::vector<std::string> unexpected_failures() {
  std::vector<std::string> r;
  for (const auto& f : kit_failures())
    if (f.find("no message queued") == std::string::npos) r.push_back(f);
  return r;
}

inline std::string read_text(const std::filesystem::path& p) { return brtl::sys::read_file(p).value_or(""); }

// This process's environment with the settings "NAME=value" of `set` in
// place of those of the same names: the environment of a program a test
// starts by its argument vector.
inline std::vector<std::string> program_environment(const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool replaced = false;
    for (const std::string& s : set) replaced = replaced || v.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    if (!replaced) env.push_back(v);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Queues a menu command or a push button as the user's.
inline void post_command(int id, int window = 0) {
  kit::test::post_message(kit::MenuSelect, {.win = window, .value1 = id});
}
inline void post_button(int dialog, int id) { kit::test::post_message(kit::PushButton, {.win = dialog, .value1 = id}); }

// An argument vector for a program's start-up routine: the program's name
// and the arguments, kept alive as long as the object.
class Args {
 public:
  Args(std::string program, std::vector<std::string> args) : words_(std::move(args)) {
    words_.insert(words_.begin(), std::move(program));
    for (auto& w : words_) ptrs_.push_back(w.data());
  }
  int argc() const { return static_cast<int>(ptrs_.size()); }
  char** argv() { return ptrs_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> ptrs_;
};

inline bool transcript_has(std::string_view piece) {
  for (const auto& l : kit::test::transcript_lines())
    if (l.find(piece) != std::string::npos) return true;
  return false;
}

class StandIns {
 public:
  explicit StandIns(std::filesystem::path folder) : folder_(std::filesystem::absolute(folder)) {
    std::filesystem::create_directories(folder_);
    const char* p = std::getenv("PATH");
    old_path_ = p ? p : "";
    setenv("PATH", (folder_.string() + ":" + old_path_).c_str(), 1);
  }
  ~StandIns() { setenv("PATH", old_path_.c_str(), 1); }
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // A stand-in `name` that logs and then runs the shell lines `then`.
  void add(const std::string& name, const std::string& then = {}) {
    const auto script = folder_ / name;
    std::ofstream f(script, std::ios::binary | std::ios::trunc);
    f << "#!/bin/sh\n"
      << "log='" << log_path(name).string() << "'\n"
      << "echo \"folder:$PWD\" >> \"$log\"\n"
      << "for a in \"$@\"; do echo \"arg:$a\" >> \"$log\"; done\n"
      << "echo end >> \"$log\"\n"
      << then << "\n";
    f.close();
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  // A link named `name` to a real program.
  void link(const std::string& name, const std::filesystem::path& target) {
    std::filesystem::create_symlink(target, folder_ / name);
  }
  std::filesystem::path log_path(const std::string& name) const { return folder_ / (name + ".log"); }
  // The lines of a stand-in's log ("folder:...", "arg:...", "end").
  std::vector<std::string> log(const std::string& name) const {
    std::vector<std::string> v;
    std::ifstream f(log_path(name));
    for (std::string l; std::getline(f, l);) v.push_back(l);
    return v;
  }
  // Waits (at most ten seconds) until `name` has ended `runs` times.
  bool wait(const std::string& name, int runs = 1) const {
    for (int i = 0; i < 1000; ++i) {
      int ends = 0;
      for (const auto& l : log(name)) ends += l == "end";
      if (ends >= runs) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string old_path_;
};

}  // namespace program_test
