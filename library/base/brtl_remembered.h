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

// Why the folder `target` would be made in refuses to be written: the
// system's words ("Permission denied", "Read-only file system") where that
// folder, or the nearest folder above it that is there when it has not
// been made, refuses access or lies on a read-only file system.  Empty when
// it can be written, and where anything else stands in the way (a full
// disk on which the folder or the file cannot be made, a settings folder
// that is a file or a link to itself): a write that fails there is the
// run's fault, with the system's reason.
inline std::string folder_refusal(const std::filesystem::path& target) {
  const std::filesystem::path real = replacement_target(target);
  std::filesystem::path folder = real.has_parent_path() ? real.parent_path() : std::filesystem::path(".");
  for (;;) {
    errno = 0;
    if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
    const int err = errno;
    if (err == EACCES || err == EPERM || err == EROFS) return std::generic_category().message(err);
    // A folder the writer could not make: what stopped it is found at the
    // nearest one above it that is there.
    if (err != ENOENT || folder == ".") return {};
    const std::filesystem::path up = folder.parent_path();
    if (up == folder) return {};
    folder = up.empty() ? std::filesystem::path(".") : up;
  }
}

// Why the existing file `target` refuses to be written by the user (another
// member's file that the group may not write): the system's words, empty
// when it may be written or is no regular file.
inline std::string file_refusal(const std::filesystem::path& target) {
  if (output_kind(target) != OutputKind::Regular) return {};
  const std::filesystem::path real = replacement_target(target);
  errno = 0;
  if (::access(real.c_str(), W_OK) == 0) return {};
  const int err = errno;
  if (err == EACCES || err == EPERM || err == EROFS) return std::generic_category().message(err);
  return {};
}

// Why `target`, a file kept only for the next run, is passed over: its
// folder cannot be written (the settings folder read-only, a shared
// install), said as "NAME cannot be written (Permission denied): WHAT is not
// remembered", or the file itself cannot be written and no new one can take
// its place (another member's file in a shared folder with the sticky bit);
// empty when it can be written.  What stands at the name itself
// (a folder, a socket) is no folder of the user's choice: empty too, and the
// writer's write fails as it did, the run's fault, as does a file that cannot
// be made or written in a folder that can be (a full disk).
inline std::string not_remembered(const std::filesystem::path& target, std::string_view what) {
  if (output_kind(target) == OutputKind::Refused || output_can_be_opened(target)) return {};
  std::string why = folder_refusal(target);
  // A folder the user may write, with a file in it that cannot be replaced
  // and that the user may not write (another member's, under the sticky bit).
  if (why.empty()) why = file_refusal(target);
  if (why.empty()) return {};
  return target.string() + " cannot be written (" + why + "): " + std::string(what) + " is not remembered";
}

// A folder named on a program's command line ("b/", the folder of
// "b/nacl.qbf") is a folder of the user's shell: a relative one is taken
// against `started_in`, the folder the program was started in, kept before
// its settings made the remembered folder current (taken against that one,
// "orrery a/" then "orrery b/" worked in a/b).  Makes the folder current (a
// folder that is not there: no change) and gives its absolute, normal path.
// An empty `started_in` stands for the current folder.
inline std::filesystem::path enter_argument_folder(std::string_view folder, const std::filesystem::path& started_in) {
  std::error_code ec;
  std::filesystem::path f = to_path(folder);
  if (f.is_relative()) f = (started_in.empty() ? std::filesystem::current_path(ec) : started_in) / f;
  f = f.lexically_normal();
  // "b/" normalises to "b/": the folder's own name, without its separator.
  if (!f.has_filename() && f.has_parent_path() && f != f.root_path()) f = f.parent_path();
  std::filesystem::current_path(f, ec);
  return f;
}

}  // namespace brtl::sys
