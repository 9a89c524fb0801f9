#include "nreport.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_pictures.h"
#include "report_symmetry.h"
#include "report_values.h"

namespace tessor {
void number_symm_code(int n, const std::vector<std::string>&, std::string_view, std::vector<int>& numbers) {
  if (n >= 1 && static_cast<std::size_t>(n) <= numbers.size()) numbers[static_cast<std::size_t>(n - 1)] = n;
}
bool decode_symm_code(std::string_view, int& op, std::array<int, 3>& t) { op = 1; t = {0, 0, 0}; return true; }
std::string symm_code_suffix(int number) { return "_#" + std::to_string(number); }
void write_symm_transformations(int, const std::vector<int>&, const std::vector<std::array<int, 3>>&) {}
void get_frame_image(std::string_view, std::string_view, std::string& picture, bool& found) { picture = "?"; found = false; }
void get_ortep_image(std::string_view, std::string& picture, bool& found) { picture = "?"; found = false; }
int report_latex_unit() { return 50; }
void write_report_line(std::string_view, std::string_view) {}
void append_report_text(std::string_view, std::string_view) {}
bool create_report_header() { return true; }
void close_report_files() {}
void write_latex_comment_line(std::string_view) {}
void center_latex_comment_line(std::string_view) {}
void remove_logo_copies() {}
const std::vector<std::string>& logo_copies() { static const std::vector<std::string> none; return none; }
void report_cell_parameters(std::string_view) {}
void report_crystal_study(std::string_view) {}
void READ_NREPORT_HTML() {}
std::string HTML_TO_TEXT(std::string_view line) { return std::string(line); }
}  // namespace tessor
