// The pictures of the report's title block, found in the current folder.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// kind "pict" (base.png / base.jpg) or "sfrm" (base_sfrm.png / .jpg).  A PNG
// is given a bordered JPEG copy by the image converter (started by argument
// vector).  picture "?" and found false when neither file exists.
void get_frame_image(std::string_view base, std::string_view kind, std::string& picture, bool& found);

// The first existing ORTEP drawing among the names other programs write.
void get_ortep_image(std::string_view base, std::string& picture, bool& found);

}  // namespace tessor
