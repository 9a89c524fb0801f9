// How the tests of this folder run a program of the suite from its binary:
// in a run folder of their own, with the program's HOME there, typed input,
// for a windowed program the kit's queued answers and its transcript, and
// the test's own environment below the variables set for the run; then what
// the run left (its status, its screen, its transcript and the files it
// wrote).  Header only: each test file is a program of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "brtl_test_run.h"

extern char** environ;

namespace across_test {

namespace fs = std::filesystem;

// `env` and after it the rest of the test's own environment, without the
// variables `env` sets: a program reads the first of two (the user's HOME,
// where Vireo-2006 wrote its vireo.dir).
inline std::vector<std::string> with_own_environment(std::vector<std::string> env) {
  const std::vector<std::string> set = env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    const std::string name = v.substr(0, v.find('=') + 1);
    if (std::none_of(set.begin(), set.end(), [&](const std::string& s) { return s.rfind(name, 0) == 0; }))
      env.push_back(v);
  }
  return env;
}

// "text:" and the contents, "after:N:" and a file without its first N
// lines, or a file below the source root; "+text:" after a file adds lines.
inline std::string source(const std::string& from) {
  if (from.rfind("text:", 0) == 0) return from.substr(5);
  if (const std::size_t plus = from.find("+text:"); plus != std::string::npos)
    return source(from.substr(0, plus)) + from.substr(plus + 6);
  if (from.rfind("after:", 0) == 0) {
    const std::size_t colon = from.find(':', 6);
    std::string text = source(from.substr(colon + 1));
    for (int k = std::stoi(from.substr(6, colon - 6)); k > 0; --k) text.erase(0, text.find('\n') + 1);
    return text;
  }
  return brtl_test::read_file(std::string(BRTL_SOURCE_ROOT) + "/" + from);
}

// The folder "run" below the current one, made anew with the program's
// HOME in it ("home"), and the temporary folder "tmp" beside it.
inline fs::path fresh_run_folder() {
  const fs::path here = fs::current_path();
  const fs::path folder = here / "run";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder / "home");
  fs::create_directories(here / "tmp");
  return folder;
}

// What a run leaves: its status, and its texts: "<screen>", for a windowed
// program "<transcript>", and each file of the run folder it wrote.
struct Outcome {
  int status = -1;
  std::map<std::string, std::string> texts;
};

struct Start {
  std::string exe;  // below the build folder
  std::vector<std::string> args;
  std::string typed;  // the standard input
  bool windowed = false;
  std::string queue;  // the kit's queued answers
  std::vector<std::string> env;  // set after HOME, TMPDIR, LC_ALL, QT_QPA_PLATFORM and the kit's, in their place
                                 // where it names one (PATH: /usr/bin:/bin unless it is set here)
  std::vector<std::string> runner = {};  // the program started by these first (setpriv and its arguments)
};

// A console program's start: its binary, arguments and typed input.
inline Start console(const std::string& exe, std::vector<std::string> args, const std::string& typed) {
  Start s;
  s.exe = exe;
  s.args = std::move(args);
  s.typed = typed;
  return s;
}

// Runs `s` in `folder` (made by fresh_run_folder, its inputs written):
// typed input, queue, screen and transcript beside the folder.  A file of
// the folder (its name relative to it) is kept in the outcome when
// `written(name, path)` says the run wrote it.
inline Outcome run_in(const fs::path& folder, const Start& s,
                      const std::function<bool(const std::string&, const fs::path&)>& written) {
  const fs::path here = fs::current_path();
  std::error_code ec;
  brtl_test::write_file((here / "typed.txt").string(), s.typed);
  std::vector<std::string> env{"HOME=" + (folder / "home").string(), "TMPDIR=" + (here / "tmp").string(), "LC_ALL=C",
                               "QT_QPA_PLATFORM=offscreen"};
  if (s.windowed) {
    brtl_test::write_file((here / "queue.txt").string(), s.queue);
    fs::remove(here / "transcript.txt", ec);
    env.push_back("BRTL_KIT_QUEUE=" + (here / "queue.txt").string());
    env.push_back("BRTL_KIT_TRANSCRIPT=" + (here / "transcript.txt").string());
  }
  for (const std::string& e : s.env) {
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
  }
  env.insert(env.end(), s.env.begin(), s.env.end());
  // The system's programs alone on PATH unless the start names its own: a
  // program of the suite on the user's PATH (build/bin, as the README puts
  // it there) would be started by the one the test runs.
  if (std::none_of(env.begin(), env.end(), [](const std::string& v) { return v.rfind("PATH=", 0) == 0; }))
    env.push_back("PATH=/usr/bin:/bin");
  env = with_own_environment(env);
  std::vector<std::string> argv = s.runner;
  argv.push_back(std::string(BRTL_BUILD_ROOT) + "/" + s.exe);
  argv.insert(argv.end(), s.args.begin(), s.args.end());
  Outcome o;
  fs::current_path(folder);
  o.status = brtl_test::spawn_and_wait(argv, (here / "typed.txt").string(), (here / "screen.txt").string(), env);
  fs::current_path(here);
  o.texts["<screen>"] = brtl_test::read_file((here / "screen.txt").string());
  if (s.windowed) o.texts["<transcript>"] = brtl_test::read_file((here / "transcript.txt").string());
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec || !it->is_regular_file(ec)) continue;
    const std::string name = fs::relative(it->path(), folder, ec).string();
    if (written(name, it->path())) o.texts[name] = brtl_test::read_file(it->path().string());
  }
  return o;
}

// `other`, a run of the same row on a copy of its input, ends as `plain`
// did and leaves texts of the same names; `plain` wrote a file (beside its
// screen and, for a windowed program, its transcript).
inline void expect_same_status_and_files(const Outcome& plain, const Outcome& other, bool windowed) {
  EXPECT_GT(plain.texts.size(), windowed ? 2u : 1u) << "the run writes no file";
  EXPECT_EQ(other.status, plain.status) << other.texts.at("<screen>");
  std::vector<std::string> names, other_names;
  for (const auto& [name, text] : plain.texts) names.push_back(name);
  for (const auto& [name, text] : other.texts) other_names.push_back(name);
  EXPECT_EQ(other_names, names);
}

// The lines of `text`, without their line ends; a last line without one
// is a line too.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t from = 0;
  for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
    v.push_back(text.substr(from, nl - from));
  if (from < text.size()) v.push_back(text.substr(from));
  return v;
}

// A line that tells how long a run took or when it ran: the same in two
// runs by chance only.
inline bool timed(const std::string& line) {
  static const std::regex clock(R"((second|\bsec\b|time|cpu|\d\d:\d\d))", std::regex::icase);
  return std::regex_search(line, clock);
}

// `other`, the same row run otherwise, gives the texts of `plain` line by
// line: each line that `again` (the row run once more as `plain`) gives
// alike and that tells no date or run time.  A text of another length in
// `again`, or of more than `most_differing` lines that differ there (made
// anew each run: a pattern simulated with noise), is not compared; `also`
// is called with each text of `other` that is.
inline void expect_same_stable_lines(const Outcome& plain, const Outcome& again, const Outcome& other,
                                     std::size_t most_differing = std::string::npos,
                                     const std::function<void(const std::string&)>& also = {}) {
  for (const auto& [name, text] : plain.texts) {
    SCOPED_TRACE(name);
    const auto o = other.texts.find(name);
    const auto a = again.texts.find(name);
    if (o == other.texts.end() || a == again.texts.end()) continue;
    const std::vector<std::string> p = lines_of(text), q = lines_of(a->second), got = lines_of(o->second);
    if (p.size() != q.size()) continue;  // not the same from run to run
    ASSERT_EQ(got.size(), p.size()) << o->second;
    std::size_t differ = 0;
    for (std::size_t k = 0; k < p.size(); ++k) differ += p[k] != q[k];
    if (differ > most_differing) continue;
    for (std::size_t k = 0; k < p.size(); ++k)
      if (p[k] == q[k] && !timed(p[k])) EXPECT_EQ(got[k], p[k]) << "line " << k + 1;
    if (also) also(o->second);
  }
}

}  // namespace across_test
