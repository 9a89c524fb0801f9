// The data-collection report nreport.html, shown as text or in the browser.
#pragma once

#include <string>
#include <string_view>

namespace tessor {

// Set by READ_NREPORT BROWSE, cleared by READ_NREPORT alone.
inline bool nreport_browse = false;

void READ_NREPORT_HTML();
// READ_NREPORT, READ_NREPORT_HTML, READ_HTML_REPORT [BROWSE]: false for any
// other keyword.
bool RUN_NREPORT_KEYWORD(std::string_view keyword);
// One line of the report (265 characters) with its tags and entities
// replaced, blank-padded to 265 characters.
std::string HTML_TO_TEXT(std::string_view line);

}  // namespace tessor
