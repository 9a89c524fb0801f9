// Folder listings and file times of the second GUI kit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace realwin {

// Fills `list` with the names (without folder, in name order) of the files
// that match `mask` ("*" and "?" wildcards, case-sensitive).  The mask may
// carry a folder ("data/*.dat"); without one the current folder is listed.
// An unreadable folder gives an empty list.
void get_directory_list(std::string_view mask, std::vector<std::string>& list);

// A file time: seconds and nanoseconds since 1970.
struct FileTime {
  long long seconds = 0;
  long nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};
// The times of a file: creation (on this platform the last change of its
// status), last access and last write.  False, and the records zero, when
// the file cannot be examined.
bool get_file_time(std::string_view file, FileTime& creation, FileTime& access, FileTime& write);

}  // namespace realwin
