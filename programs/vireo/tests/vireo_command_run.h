// Command files run as a user runs them where no display is: `vireo
// run.cmd` in the current folder (the test's, or a RunFolder of a table's
// row), its own HOME and program folder there, the boxes it shows read
// from the kit's transcript.  Header only; VIREO_EXE comes from the
// calling test's compile definitions.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "brtl_chain_runs.h"
#include "brtl_correct_run.h"
#include "brtl_kit_test_util.h"

namespace vireo_test {

using brtl_test::xy_points;  // the points of an XY file below its "!" header lines

struct VireoRun {
  int status = -1;
  std::string said;  // the standard output and error, then the boxes shown
};

// `vireo run.cmd` on the command file `text` in the current folder.
inline VireoRun run_command_file(const std::string& text) {
  brtl_test::write_file("run.cmd", text);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  brtl_test::home_here();
  std::filesystem::create_directories("vireo_folder");
  setenv("VIREO", std::filesystem::absolute("vireo_folder").c_str(), 1);
  const auto r = brtl_test::run_windowed(VIREO_EXE, {"run.cmd"});
  unsetenv("VIREO");
  VireoRun out{r.status, brtl_test::read_file("stdout.txt")};
  for (const std::string& l : r.transcript)
    if (l.rfind("box ", 0) == 0) out.said += l + "\n";
  return out;
}

// `vireo run.cmd` as run_command_file runs it, with the address space of
// the program alone limited to `bytes`: the child sets RLIMIT_AS before it
// starts the program, as a batch job under "ulimit -v" runs it, and this
// process keeps its own.  The caller skips the test under the address
// sanitizer, which reserves its shadow memory at start.
inline VireoRun run_command_file_within(const std::string& text, rlim_t bytes) {
  brtl_test::write_file("run.cmd", text);
  brtl_test::write_file("stdin.txt", "");
  brtl_test::write_file("kit_queue.txt", "");
  std::filesystem::remove("kit_transcript.txt");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  brtl_test::home_here();
  std::filesystem::create_directories("vireo_folder");
  setenv("VIREO", std::filesystem::absolute("vireo_folder").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("BRTL_KIT_QUEUE", std::filesystem::absolute("kit_queue.txt").c_str(), 1);
  setenv("BRTL_KIT_TRANSCRIPT", std::filesystem::absolute("kit_transcript.txt").c_str(), 1);
  std::string exe = VIREO_EXE, arg = "run.cmd";
  char* argv[] = {exe.data(), arg.data(), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    // (only calls a child of a threaded process may make before exec)
    const int in = open("stdin.txt", O_RDONLY);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    execv(argv[0], argv);
    _exit(127);
  }
  const int status = pid < 0 ? -1 : brtl_test::wait_within_limit(pid);
  for (const char* v : {"VIREO", "BRTL_KIT_QUEUE", "BRTL_KIT_TRANSCRIPT"}) unsetenv(v);
  VireoRun r{status, brtl_test::read_file("stdout.txt")};
  std::ifstream t("kit_transcript.txt");
  for (std::string l; std::getline(t, l);)
    if (l.rfind("box ", 0) == 0) r.said += l + "\n";
  return r;
}

// Runs `body` with the address space of this process, and so of the
// programs it starts, limited to `bytes` (RLIMIT_AS), as in a batch job
// under "ulimit -v"; the limit is put back after.  False (body not run)
// when it cannot be set, or when this process holds nearly as much already
// (its own next allocations would fail).  The caller skips the test under
// the address sanitizer, which reserves its shadow memory at start.
template <class Body>
bool under_address_space_limit(rlim_t bytes, Body body) {
  long pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t held = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  if (pages <= 0 || held + (rlim_t{256} << 20) > bytes) return false;
  rlimit old{};
  if (getrlimit(RLIMIT_AS, &old) != 0 || (old.rlim_max != RLIM_INFINITY && old.rlim_max < bytes)) return false;
  rlimit small = old;
  small.rlim_cur = bytes;
  if (setrlimit(RLIMIT_AS, &small) != 0) return false;
  body();
  setrlimit(RLIMIT_AS, &old);
  return true;
}

}  // namespace vireo_test
