// A folder of the test's that no process of the test can write, not even
// one run as root: a small file system mounted on it, given its files, then
// mounted again read-only; without the privilege to mount (a user's run) its
// permissions are taken away instead.  The file system holds 64 KiB unless
// the test asks for more (an installed suite); `fill`, when given, puts
// more in the folder before it is made read-only (an install into it) and
// says whether it could.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <cstdint>
#include <fstream>
#include <functional>
#include <climits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace brtl_test {

class ReadOnlyFolder {
 public:
  // The folder `folder` (made where missing), holding `files` (name: text).
  explicit ReadOnlyFolder(const std::filesystem::path& folder, const std::map<std::string, std::string>& files = {},
                          std::uintmax_t bytes = 65536,
                          const std::function<bool(const std::filesystem::path&)>& fill = {}) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    path_ = fs::absolute(folder, ec);
    if (::geteuid() == 0) {
      const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
      mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
      if (!mounted_) return;
    }
    for (const auto& [name, text] : files) std::ofstream(path_ / name, std::ios::binary) << text;
    if (fill && !fill(path_)) return;
    if (mounted_)
      ok_ = ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    else
      ok_ = each_folder(0555);
  }
  ~ReadOnlyFolder() {
    if (mounted_)
      ::umount2(path_.c_str(), MNT_DETACH);
    else
      each_folder(0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ok() const { return ok_; }
  static constexpr const char* skip_reason = "no read-only folder can be made here (mounting needs root)";

 private:
  // The folder and every folder below it given `mode`: those below first
  // when it is taken away, the folder itself first when it is given back.
  bool each_folder(mode_t mode) const {
    namespace fs = std::filesystem;
    bool ok = true;
    if (mode & S_IWUSR) ok = ::chmod(path_.c_str(), mode) == 0;
    std::error_code ec;
    std::vector<fs::path> below;
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec)) below.push_back(it->path());
    if (mode & S_IWUSR)
      for (const fs::path& f : below) ok = ::chmod(f.c_str(), mode) == 0 && ok;
    else
      for (auto f = below.rbegin(); f != below.rend(); ++f) ok = ::chmod(f->c_str(), mode) == 0 && ok;
    if (!(mode & S_IWUSR)) ok = ::chmod(path_.c_str(), mode) == 0 && ok;
    return ok;
  }

  std::filesystem::path path_;
  bool mounted_ = false;
  bool ok_ = false;
};

// For a child of the test (a prepare step, a forked case): the system's
// /tmp refuses writing ("Read-only file system") in a mount namespace of
// the child's own, the machine's /tmp untouched.  /tmp keeps what it holds
// (the build tree and the test's folder may be below it, as in a clone made
// there), and the child's working folder stays writable.  False where no
// such namespace can be made (no privilege).
inline bool read_only_tmp_in_child() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return false;
  const std::string here = cwd;
  // (a mount of its own, with the mounts below it (a read-only folder of
  // the test's), before /tmp's copy takes it, so that making that copy
  // read-only leaves it writable)
  if (here.rfind("/tmp/", 0) == 0 && ::mount(cwd, cwd, nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  return ::mount("/tmp", "/tmp", nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
         ::mount(nullptr, "/tmp", nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace brtl_test
