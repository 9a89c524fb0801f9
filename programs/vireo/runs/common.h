// What the program-run files share: the log line, file tests, names in the
// working folder and the file-error box.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "brtl_system.h"
#include "brtl_text.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::runs::detail {

inline void log(std::string_view text) {
  if (vireo_params::settings.log_switch) write_log_file(text);
}

inline bool exists(const std::string& file) {
  std::error_code ec;
  return !file.empty() && std::filesystem::is_regular_file(brtl::sys::to_path(file), ec);
}

inline bool begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// A bare name in the working folder (the name alone when there is none).
inline std::string in_working_folder(const std::string& name) {
  const std::string folder(brtl::trim(vireo_params::working_folder));
  return folder.empty() ? name : (brtl::sys::to_path(folder) / name).string();
}

// A failure on `file`: the box titled with the file, and the log line.
inline void file_error(const std::string& file, const std::string& what) {
  realwin::message_box(what, "Vireo message: ERROR in file " + file, 0);
  log(" => " + what + " (" + file + ")");
}

}  // namespace vireo::runs::detail
