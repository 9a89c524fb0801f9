// The files of the structural report, their heads, the LaTeX preamble and
// closing lines, and the two running-text writers of the report body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace tessor {

// The report request: the kinds of file written by one report.
inline bool report_html = false, report_txt = false, report_latex = false, report_long = false;

// Units and names of the report files (the PDF is made from the LaTeX file).
inline constexpr int REPORT_HTML_UNIT = 52;
inline constexpr int REPORT_TXT_UNIT = 53;
int report_latex_unit();  // the LaTeX file of the calculator (shared with the guide)
inline brtl::FString<256> report_html_file, report_txt_file, report_latex_file, report_pdf_file;

// One line to the report file of a kind ("HTML", "TXT", "LATEX"), after the
// text left open on that file by append_report_text.
void write_report_line(std::string_view kind, std::string_view line);
// Text added to the line left open on the report file of a kind.
void append_report_text(std::string_view kind, std::string_view text);

// Names and creates the report files of the kinds requested and writes their
// heads; the files stay open for the body.  False (the files closed, with a
// message) when a file cannot be created.
bool create_report_header();
// Closes the report files that are open; a file that is not put in place
// is told by its name and its unit added to `lost` (when given).
void close_report_files(std::vector<int>* lost = nullptr);

// LaTeX preamble of the report ("report") and of the guide (any other kind),
// up to \begin{document} and the page set-up, with the logos of the
// settings copied into the current folder (never over an existing file).
void latex_preambule(std::string_view kind);
void write_latex_comment_line(std::string_view text);
void center_latex_comment_line(std::string_view text);
// The logos of the settings (Report_logo_1, Report_logo_2) present in the
// current folder, copied there from the calculator's folder when missing
// (never over an existing file; the copies are those logo_copies lists).
std::vector<std::string> report_logos();
// Removes the logo copies made by this run's preamble (and only those).
void remove_logo_copies();
// The logo copies made by this run, for the caller's messages and tests.
const std::vector<std::string>& logo_copies();

// Closing lines of the report ("report") or of the guide.
void latex_end(std::string_view kind);

// The cell parameters the crystal system leaves free and the volume (kind
// "HTML" or "LATEX"); the last line is left open for the caller.
void report_cell_parameters(std::string_view kind);
// The experimental paragraph of the benchtop diffractometer (device "X2S").
void report_crystal_study(std::string_view device);

}  // namespace tessor
