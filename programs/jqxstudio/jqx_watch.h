// Continuous re-reading of a scene file that another program rewrites.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace jqx {

struct File_Watch {
  std::string file;
  std::optional<std::filesystem::file_time_type> time;
  std::uintmax_t size = 0;
  std::optional<std::chrono::steady_clock::time_point> last_look;
};

constexpr std::chrono::milliseconds watch_interval{200};

// One idle pass: at most every 200 ms, the file's time stamp and size are
// looked at; when either changed since the last look the scene is read
// again (the view is kept).  A file that is missing or cannot be opened
// leaves the scene as it is.  True when the scene was read.
bool Continuous_Pass(File_Watch& watch, std::chrono::steady_clock::time_point now);

}  // namespace jqx
