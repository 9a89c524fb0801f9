#include "nreport.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_pictures.h"
#include "report_symmetry.h"
#include "report_values.h"

namespace tessor {
void READ_NREPORT_HTML() {}
std::string HTML_TO_TEXT(std::string_view line) { return std::string(line); }
}  // namespace tessor
