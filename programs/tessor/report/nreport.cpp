// The data-collection report nreport.html as text or in the browser.
#include "nreport.h"

#include <fstream>

#include "brtl_bounds.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "brtl_units.h"

namespace tessor {

namespace {

constexpr std::size_t NREPORT_LINE = 265;
constexpr const char* NREPORT_FILE = "nreport.html";

// The line with the report's tags removed and its entities replaced (the
// text HTML_TO_TEXT gives, without its debug line).
std::string html_as_text(std::string_view line) {
  std::string t(line.substr(0, std::min(line.size(), NREPORT_LINE)));
  if (t.find("<ADDRESS>") != std::string::npos) return std::string(NREPORT_LINE, ' ');
  // Inside a tag a tab is the blank between its name and its attributes
  // ("<TD<TAB>ALIGN=RIGHT>" was listed as written); the text keeps its tabs.
  for (std::size_t i = 0, open = std::string::npos; i < t.size(); ++i) {
    if (t[i] == '<') open = i;
    else if (t[i] == '>') open = std::string::npos;
    else if (t[i] == '\t' && open != std::string::npos) t[i] = ' ';
  }
  static constexpr std::pair<const char*, const char*> steps[] = {
      {"&deg;", " deg."}, {"&lt;", " < "}, {"<TD>", "  "}, {"</TH>", "  "}, {"&nbsp;", "  "},
      {"<TD ALIGN=RIGHT>", "  "}, {"<P>", ""}, {"<BR>", " "}, {"<HR>", ""}, {"</TD>", ""}, {"<TR>", ""},
      {"</TR>", ""}, {"<TH ALIGN='LEFT'>", ""}, {"<TH>", ""}, {"<TT>", ""}, {"</TT>", ""}, {"<HTML>", ""},
      {"</HTML>", ""}, {"<HEAD>", ""}, {"</HEAD>", ""}, {"<TITLE>", ""}, {"</TITLE>", ""}, {"<BODY>", ""},
      {"</BODY>", ""}, {"<TABLE BORDER>", ""}, {"</TABLE>", ""}, {"<H1>", ""}, {"</H1>", ""},
      {"<H2>", "*** "}, {"</H2>", " ***"}, {"<H3>", " >> "}, {"</H3>", ""},
  };
  for (const auto& [from, to] : steps) t = replace_all(t, from, to);
  t.resize(NREPORT_LINE, ' ');
  return t;
}


// The reason of a value of a report line that is a number but for a
// character pasted into it (empty when none is).  The values are the cells
// after the first of a table row (the first is the quantity's name, "O2
// flow" no number), or the whole line when it has no cells.
std::string pasted_in_report_values(std::string_view line) {
  std::string_view values = line.substr(0, std::min(line.size(), NREPORT_LINE));
  if (const std::size_t first = values.find("<TD"); first != std::string_view::npos) {
    const std::size_t second = values.find("<TD", first + 3);
    if (second == std::string_view::npos) return {};
    values = values.substr(second);
  }
  return brtl::bounds::pasted_in_number(html_as_text(values));
}

}  // namespace

std::string HTML_TO_TEXT(std::string_view line) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "HTML_TO_TEXT");
  return html_as_text(line);
}

void READ_NREPORT_HTML() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "READ_NREPORT_HTML");
  bool exists = false;
  TEST_FILE_EXIST(NREPORT_FILE, exists, "out");
  if (!exists) return;
  if (nreport_browse && BROWSER_exist) {
    LAUNCH_BROWSER(NREPORT_FILE);
    return;
  }
  brtl::units::InputFile in(brtl::sys::to_path(resolve_file_name(NREPORT_FILE)), std::ios::binary);
  std::string line;
  long long line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    WRITE_INFO(brtl::trim_right(HTML_TO_TEXT(line)));
    // The listing is the report's text as it stands; a value of the report
    // with a character pasted into it ("2<soft hyphen>93", "0.l0" for 0.10)
    // is no number, which the listing would show as if it were one.
    if (const std::string pasted = pasted_in_report_values(line); !pasted.empty())
      WRITE_INFO("  ! " + brtl::bounds::at_line(NREPORT_FILE, line_no) + ": " + pasted +
                 ", which is not a number as written; the line is listed as it stands");
  }
}

bool RUN_NREPORT_KEYWORD(std::string_view keyword) {
  if (!one_of(keyword, {"READ_NREPORT", "READ_NREPORT_HTML", "READ_HTML_REPORT"})) return false;
  nreport_browse = nb_arg >= 1 && U_CASE_STRING(brtl::trim(arg_string[0])) == "BROWSE";
  READ_NREPORT_HTML();
  return true;
}

}  // namespace tessor
