// Helpers shared by the files of the PDF module.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace BRTL_PDF_Calc::detail {

void screen(std::string_view text);    // one line on standard output
void log_line(std::string_view text);  // one line on the listing unit
void both(std::string_view text);      // the listing first, then the screen
std::string trimmed(std::string_view s);
std::string cut_comment(std::string_view s);
// Exactly v.size() reals read list-directed from the text.
bool read_reals(std::string_view text, std::span<float> v);

}  // namespace BRTL_PDF_Calc::detail
