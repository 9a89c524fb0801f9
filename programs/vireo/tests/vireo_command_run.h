// Command files run as a user runs them where no display is: `vireo
// run.cmd` in the current folder (the test's, or a RunFolder of a table's
// row), its own HOME and program folder there, the boxes it shows read
// from the kit's transcript.  Header only; VIREO_EXE comes from the
// calling test's compile definitions.
#pragma once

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

}  // namespace vireo_test
