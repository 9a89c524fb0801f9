// Helpers shared by the files of the PDF module.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace BRTL_PDF_Calc::detail {

void screen(std::string_view text);    // one line on standard output
void log_line(std::string_view text);  // one line on the listing unit
void both(std::string_view text);      // the listing first, then the screen
std::string trimmed(std::string_view s);
std::string cut_comment(std::string_view s);
// Exactly v.size() reals read list-directed from the text.
bool read_reals(std::string_view text, std::span<float> v);
// The console line of a CPU time: text, the time in its unit (F10.2), unit.
void print_cpu_time(std::string_view text, float seconds);
// The Q-max termination of a G(r): the first n values, padded to 2n - 1,
// transformed, the frequencies |m| >= kcut - 1 removed (kcut from Qmax, the
// step and 2n - 1; a kcut below 2 removes them all), transformed back; y
// then holds n values.
void qmax_terminate(std::vector<float>& y, int n, float qmax, float step);

}  // namespace BRTL_PDF_Calc::detail
