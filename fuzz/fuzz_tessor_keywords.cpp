// The calculator's keyword lines, one a line as typed at its prompt: each is
// parsed by the structure-input parser and, for a keyword it does not know,
// by the calculator's own.  The structure and job keywords (cell, group,
// atoms, wavelength and the like) are also run, so that what a line stores
// is used by the lines after it; the calculator's actions are not run (they
// write files, start programs and compute for long).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "fuzz_util.h"
#include "tessor_command_state.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace {

// Once per process: the screen goes to a file of the work folder and no
// program can be found on PATH.
void set_up() {
  static const bool done = [] {
    fuzz_util::work_folder();
    setenv("PATH", (fuzz_util::work_folder() / "no-programs").c_str(), 1);
    tessor::set_screen_stream(std::fopen((fuzz_util::work_folder() / "screen.txt").c_str(), "w"));
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up();
  std::FILE* screen = tessor::screen_stream();
  if (screen) std::rewind(screen);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    tessor::TESSOR_INIT();
    int lines = 0;
    for (std::size_t start = 0; start < text.size() && lines < 32; ++lines) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = brtl::pad(tessor::U_CASE_STRING(text.substr(start, std::min<std::size_t>(end - start, 256))), 256);
      start = end + 1;
      tessor::unknown_keyword = tessor::not_library_keyword = false;
      tessor::IDENTIFICATION_QBF_KEYWORDS(line);
      if (tessor::not_library_keyword) {
        tessor::IDENTIFICATION_KEYWORDS(line);
        continue;
      }
      std::string k;
      tessor::read_free_text(line, 32, k);
      tessor::RUN_KEYWORD_INTERACTIVE(brtl::trim(k));
    }
  } catch (const brtl::StopRequested&) {
  }
  return 0;
}
