// A folder of the test's that no process of the test can write, not even
// one run as root: a small file system mounted on it, given its files, then
// mounted again read-only; without the privilege to mount (a user's run) its
// permissions are taken away instead.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace brtl_test {

class ReadOnlyFolder {
 public:
  // The folder `folder` (made where missing), holding `files` (name: text).
  explicit ReadOnlyFolder(const std::filesystem::path& folder, const std::map<std::string, std::string>& files = {}) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    path_ = fs::absolute(folder, ec);
    if (::geteuid() == 0) {
      mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=65536,mode=0755") == 0;
      if (!mounted_) return;
    }
    for (const auto& [name, text] : files) std::ofstream(path_ / name, std::ios::binary) << text;
    if (mounted_)
      ok_ = ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    else
      ok_ = ::chmod(path_.c_str(), 0555) == 0;
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
    else
      ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ok() const { return ok_; }
  static constexpr const char* skip_reason = "no read-only folder can be made here (mounting needs root)";

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  bool ok_ = false;
};

}  // namespace brtl_test
