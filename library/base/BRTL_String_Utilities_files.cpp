/*
 * Splits file names by searching from the right for a separator and finds unused unit numbers. The
 * name routines trim trailing blanks first, take the 1-based position of the last match (0 when
 * there is none) and pass the piece to put, which fits it to the caller's text.
 */
#include "BRTL_String_Utilities_files.h"

#include "brtl_text.h"
#include "brtl_units.h"

namespace BRTL_String_Utilities {

namespace {
void put(std::string& out, std::string_view v) {
  if (out.empty()) out.assign(brtl::trim_right(v));
  else brtl::assign(out, v);
}
}  // namespace

void get_logunit(int& lun) {
  lun = -1;
  for (int u = 7; u <= 499; ++u) {
    if (!brtl::units::is_connected(u)) {
      lun = u;
      return;
    }
  }
}

void get_basename(std::string_view filename, std::string_view sepchr, std::string& basename) {
  std::string_view sep = brtl::trim_right(sepchr);
  std::string_view name = brtl::trim_right(filename);
  if (sep.empty()) {
    put(basename, "");
    return;
  }
  std::size_t p = brtl::index_back(name, sep);
  put(basename, p == 0 ? name : name.substr(p));
}

void get_dirname(std::string_view filename, std::string& directory) {
  std::string_view name = brtl::trim_right(filename);
  std::size_t p = brtl::index_back(name, "\\");
  // The 1-based p makes p - 1 the length before the backslash: C:\data\run.dat has p = 8 and gives
  // C:\data.
  put(directory, p == 0 ? name : name.substr(0, p - 1));
}

void get_extension(std::string_view filename, std::string& extension, std::optional<bool> dotincluded) {
  std::string_view name = brtl::trim_right(filename);
  std::size_t p = brtl::index_back(name, ".");
  if (p == 0) {
    put(extension, "");
    return;
  }
  bool with_dot = !dotincluded.has_value() || *dotincluded;
  put(extension, name.substr(with_dot ? p - 1 : p));
}

}  // namespace BRTL_String_Utilities
