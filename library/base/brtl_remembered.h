// Files a program keeps only for its next run (the last working folder, the
// list of recent files): one whose folder cannot be written is passed over.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "brtl_system.h"

namespace brtl::sys {

// Why `target`, a file kept only for the next run, is passed over: its
// folder cannot be written (the settings folder read-only, a shared
// install), said as "NAME cannot be written (Permission denied): WHAT is not
// remembered"; empty when it can be written.  What stands at the name itself
// (a folder, a socket) is no folder of the user's choice: empty too, and the
// writer's write fails as it did, the run's fault, as does a write that fails
// on its way (a full disk).
inline std::string not_remembered(const std::filesystem::path& target, std::string_view what) {
  if (output_kind(target) == OutputKind::Refused || output_can_be_opened(target)) return {};
  const std::filesystem::path real = replacement_target(target);
  const std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
  // A folder that can be written whose file cannot be made (a full disk)
  // is the run's fault, as a write that fails on its way is.
  errno = 0;
  if (::access(folder.c_str(), W_OK | X_OK) == 0 || errno == 0) return {};
  const std::string why = " (" + std::generic_category().message(errno) + ")";
  return target.string() + " cannot be written" + why + ": " + std::string(what) + " is not remembered";
}

}  // namespace brtl::sys
