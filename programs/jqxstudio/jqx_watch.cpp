/*
 * Polls a scene file against the stamp and size kept in the caller's File_Watch; a fresh
 * File_Watch holds no stamp, so its first look reads any file that opens.
 */
#include "jqx_watch.h"

#include <fstream>

#include "jqx_scene.h"
#include "brtl_units.h"

namespace jqx {

bool Continuous_Pass(File_Watch& w, std::chrono::steady_clock::time_point now) {
  if (w.last_look && now - *w.last_look < watch_interval) return false;
  w.last_look = now;
  std::error_code ec;
  std::filesystem::path p(w.file);
  auto time = std::filesystem::last_write_time(p, ec);
  if (ec) return false;
  auto size = std::filesystem::file_size(p, ec);
  if (ec) return false;
  if (w.time && *w.time == time && w.size == size) return false;
  // Only a file that opens replaces the scene.
  if (!brtl::units::InputFile(p).good()) return false;
  // Both values were taken before the read, so a rewrite that changes them meanwhile is picked up
  // at a later look.
  w.time = time;
  w.size = size;
  Read_Scene_File(w.file, nullptr, true);
  return true;
}

}  // namespace jqx
