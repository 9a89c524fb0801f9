// Helpers of the tests of the windowed programs: what the GUI kit's
// transcript holds, and recording stand-ins for the programs they start.
// Header only; for tests that link the GUI kit.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "brtl_test_run.h"
#include "kit_test.h"

namespace brtl_test {

// The texts of the message boxes shown, in order.
inline std::vector<std::string> kit_box_texts() {
  std::vector<std::string> out;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box) out.push_back(e.text);
  return out;
}

// The argument vectors of the programs started through the kit, in order.
inline std::vector<std::vector<std::string>> kit_commands() {
  std::vector<std::vector<std::string>> out;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Command) out.push_back(e.argv);
  return out;
}

// Stand-ins for programs: shell scripts of the given names in the folder
// "bin" of the test's folder, first on PATH while the object lives.  Each
// run appends one line to started.txt: its name, its arguments each in
// brackets, and the folder it ran in, separated by "|".
class Stand_Ins {
 public:
  explicit Stand_Ins(const std::vector<std::string>& names)
      : record_(std::filesystem::absolute("started.txt").string()) {
    namespace fs = std::filesystem;
    fs::create_directories("bin");
    for (const std::string& n : names) {
      const std::string f = "bin/" + n;
      // The line is made whole first and written by one printf: stand-ins
      // that run side by side append their lines without mixing them.
      std::ofstream(f) << "#!/bin/sh\nl=\"$(basename \"$0\")|\"; for a in \"$@\"; do l=\"$l[$a]\"; done;"
                          " printf '%s|%s\\n' \"$l\" \"$PWD\" >> '"
                       << record_ << "'\n";
      fs::permissions(f, fs::perms::owner_all);
    }
    const char* p = std::getenv("PATH");
    old_path_ = p ? p : "";
    setenv("PATH", (fs::absolute("bin").string() + ":" + old_path_).c_str(), 1);
  }
  ~Stand_Ins() { setenv("PATH", old_path_.c_str(), 1); }
  Stand_Ins(const Stand_Ins&) = delete;
  Stand_Ins& operator=(const Stand_Ins&) = delete;

  // Removes a stand-in, as a program that is not installed.
  void remove(const std::string& name) { std::filesystem::remove("bin/" + name); }
  // PATH holding the stand-ins only.
  void only_stand_ins() { setenv("PATH", std::filesystem::absolute("bin").c_str(), 1); }

  // The lines written so far, after waiting (up to two seconds) until there
  // are at least n: the programs run on their own.
  std::vector<std::string> lines(std::size_t n) const {
    std::vector<std::string> out;
    for (int i = 0; i < 200; ++i) {
      out.clear();
      std::ifstream in(record_);
      for (std::string l; std::getline(in, l);) out.push_back(l);
      if (out.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
  }

 private:
  std::string record_;
  std::string old_path_;
};

// Runs a windowed program as a user starts it, on the offscreen platform:
// the kit takes its answers from `queue` (the lines of a queue file, see
// kit::test::use_environment_queue) and writes its transcript, which comes
// back with the exit status.  The files stay in the folder.
struct Windowed_Run {
  int status = -1;
  std::vector<std::string> transcript;
};
inline Windowed_Run run_windowed(const std::string& exe, const std::vector<std::string>& args,
                                 const std::vector<std::string>& queue = {}) {
  std::string q;
  for (const std::string& l : queue) q += l + "\n";
  write_file("kit_queue.txt", q);
  std::filesystem::remove("kit_transcript.txt");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("BRTL_KIT_QUEUE", std::filesystem::absolute("kit_queue.txt").c_str(), 1);
  setenv("BRTL_KIT_TRANSCRIPT", std::filesystem::absolute("kit_transcript.txt").c_str(), 1);
  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), args.begin(), args.end());
  write_file("stdin.txt", "");
  Windowed_Run r;
  r.status = spawn_and_wait(argv, "stdin.txt", "stdout.txt");
  unsetenv("BRTL_KIT_QUEUE");
  unsetenv("BRTL_KIT_TRANSCRIPT");
  std::ifstream in("kit_transcript.txt");
  for (std::string l; std::getline(in, l);) r.transcript.push_back(l);
  return r;
}

}  // namespace brtl_test
