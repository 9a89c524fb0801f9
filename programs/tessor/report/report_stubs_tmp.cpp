/*
 * Trivial definitions for the report: both image lookups give "?" with found false,
 * READ_NREPORT_HTML does nothing, and HTML_TO_TEXT returns a copy of its line.
 */
#include "nreport.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_pictures.h"
#include "report_symmetry.h"
#include "report_values.h"

namespace tessor {
void get_frame_image(std::string_view, std::string_view, std::string& picture, bool& found) { picture = "?"; found = false; }
void get_ortep_image(std::string_view, std::string& picture, bool& found) { picture = "?"; found = false; }
void READ_NREPORT_HTML() {}
std::string HTML_TO_TEXT(std::string_view line) { return std::string(line); }
}  // namespace tessor
