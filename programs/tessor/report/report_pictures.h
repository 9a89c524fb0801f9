// The pictures of the report's title block, found in the current folder.
#pragma once

#include <string>
#include <string_view>

#include "brtl_system.h"

namespace tessor {

// The image converter (a program found on the search path, or a path).
inline std::string report_image_converter = "convert";

// A copy of a picture of the current folder with a one-pixel white border,
// made by the image converter started by argument vector: both names are
// files of the current folder ("./" before them, so that no name is taken
// as an option or a format prefix); `from_format` may be empty (the
// converter tells the format from the file).
brtl::sys::RunResult convert_picture(const std::string& from, std::string_view from_format, const std::string& to,
                                     std::string_view to_format);

// kind "pict" (base.png / base.jpg) or "sfrm" (base_sfrm.png / .jpg).  A PNG
// is given a bordered JPEG copy by the image converter (started by argument
// vector); the PNG is used when the converter cannot make it, and for the
// LaTeX report.  picture "?" and found false when neither file exists, or
// when the base names a file outside the current folder.
void get_frame_image(std::string_view base, std::string_view kind, std::string& picture, bool& found);

// The first existing ORTEP drawing among the names other programs write.
void get_ortep_image(std::string_view base, std::string& picture, bool& found);

}  // namespace tessor
