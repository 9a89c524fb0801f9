// The menu commands 401, 402, 405, 611, 621-627 and 1004-1007.
#pragma once

namespace vireo::calculations {

// False when `id` is none of these commands.
bool search_command(int id);

}  // namespace vireo::calculations
