/*
 * Lists the directory entries that match a mask and reads a file's three times through stat,
 * trimming the given names first.
 */
#include "realwin_files.h"

#include <sys/stat.h>

#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "kit.h"

namespace realwin {

void get_directory_list(std::string_view mask, std::vector<std::string>& list) {
  const std::string m(brtl::trim(mask));
  const auto slash = m.find_last_of('/');
  if (slash == std::string::npos)
    list = kit::IOsDirList("", m);
  else
    list = kit::IOsDirList(slash == 0 ? "/" : m.substr(0, slash), m.substr(slash + 1));
}

bool get_file_time(std::string_view file, FileTime& creation, FileTime& access, FileTime& write) {
  // Cleared first, so a failed stat leaves default times.
  creation = access = write = FileTime{};
  struct stat st {};
  const std::string name = brtl::sys::to_path(std::string(brtl::trim(file))).string();
  if (::stat(name.c_str(), &st) != 0) return false;
  creation = {static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec};
  access = {static_cast<long long>(st.st_atim.tv_sec), st.st_atim.tv_nsec};
  write = {static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
  return true;
}

}  // namespace realwin
