// The ABIN instruction added to the job's SHELX file after its L.S. line.
// The new content is written beside the file and renamed over it, so a
// failure leaves the original as it was.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_units.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_writers.h"

namespace tessor {

namespace fs = std::filesystem;

namespace {

void say(const std::string& text) {
  WRITE_INFO("");
  WRITE_INFO(text);
  WRITE_INFO("");
}

bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

std::vector<std::string> lines_with_abin(const std::vector<std::string>& lines, bool& present, bool& added) {
  present = added = false;
  for (const std::string& l : lines)
    if (begins(l, "ABIN")) present = true;
  std::vector<std::string> out;
  for (const std::string& raw : lines) {
    std::string l(brtl::trim_right(raw));
    if (begins(l, "L.S.")) {
      // A trailing 511 (the reflection-count limit) goes with the new data.
      if (l.size() >= 3 && l.compare(l.size() - 3, 3, "511") == 0) l = l.substr(0, l.size() - 3);
      out.push_back(l);
      if (!present) {
        out.emplace_back("ABIN");
        added = true;
      }
    } else {
      out.push_back(l);
    }
  }
  return out;
}

void READ_INS_AND_ADD_ABIN() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "Read_INS_and_ADD_ABIN");
  const std::string name(brtl::trim(INS_FILE_NAME.str()));
  const fs::path path(resolve_file_name(name));
  brtl::units::InputFile in(path);
  if (!in) return say("   !! " + name + " file cannot be read !");
  // The job's file is brought up to date in its place: read as the file
  // that is replaced, not as an input that an output must leave whole.
  brtl::units::not_an_input(path.string());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  in.close();
  bool present = false, added = false;
  const std::vector<std::string> out = lines_with_abin(lines, present, added);
  if (present) return say("ABIN keyword is already present in the " + name + " file.");
  if (!added) return say("No L.S. line in the " + name + " file: no ABIN keyword has been added.");
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const fs::path work = brtl::sys::unique_file_in(folder, path.filename().string());
  bool ok = !work.empty();
  if (ok) {
    brtl::units::OutputFile o(work, std::ios::trunc);
    // The title and the remarks copied from the file are free text.
    for (const std::string& l : out) {
      const std::string key = brtl::upper(l.substr(0, std::min<std::size_t>(4, l.size())));
      if (key == "TITL" || key == "REM" || key == "REM ")
        o << l.substr(0, key.size()) << brtl::units::free_text(std::string_view(l).substr(key.size())) << '\n';
      else
        o << l << '\n';
    }
    o.close();
    ok = static_cast<bool>(o);
  }
  std::error_code ec;
  if (ok) ok = brtl::sys::commit_replacement(work, path);
  else if (!work.empty()) fs::remove(work, ec);
  if (!ok) {
    return say("   !! " + name + " file cannot be written: it is left as it was !");
  }
  say("ABIN keyword has been added in the " + name + " file.");
}

}  // namespace tessor
