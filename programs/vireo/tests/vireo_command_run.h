// Command files run as a user runs them where no display is: `vireo
// run.cmd` in the current folder (the test's, or a RunFolder of a table's
// row), its own HOME and program folder there, the boxes it shows read
// from the kit's transcript.  Header only; VIREO_EXE comes from the
// calling test's compile definitions.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
