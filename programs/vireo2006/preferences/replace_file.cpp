#include "preferences/replace_file.h"

#include <fstream>
#include <system_error>

#include "brtl_system.h"

namespace vireo2006 {

bool replace_text_file(const std::filesystem::path& target, const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const fs::path work = brtl::sys::unique_file_in(folder, target.filename().string());
  if (work.empty()) return false;
  bool ok;
  {
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << '\n';
    out.flush();
    ok = static_cast<bool>(out);
  }
  std::error_code ec;
  if (ok) {
    fs::rename(work, target, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(work, ec);
  return ok;
}

}  // namespace vireo2006
