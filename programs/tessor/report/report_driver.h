// The structural report of an archive CIF: the request of the keyword or of
// the command line, the run of the sections in order, the closing of the
// files and the programs started at the end (browser, pdflatex, viewer).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessor {

// The report request of REPORT / CREATE_REPORT at the prompt with its
// arguments (LONG or EXT..., TXT..., LATEX, an archive name): the HTML kind
// is always on.  An argument that is no option and names an existing file
// becomes the archive.
void set_report_request_prompt(const std::vector<std::string>& args);
// The request of a command line whose first word is a report word (REPORT,
// REPORT_LONG, REPORT_HTML, REPORT_TEX, REPORT_TXT, REPORT_TEXT,
// REPORT_LATEX, CREATE_REPORT, CREATE_REPORT_LATEX); false for other words.
bool set_report_request_command_line(std::string_view first_word, std::string_view archive);

// Reads the archive, writes the report files of the kinds requested, closes
// them and starts the browser and pdflatex as the settings allow.
void create_structural_report();
// The body: title block, experimental paragraph, Tables 1 to 7, picture,
// footers and the messages of the end.
void create_report();

// REPORT and CREATE_REPORT typed at the prompt; false for other keywords.
bool RUN_REPORT_KEYWORD(std::string_view keyword);
// A command line whose first word is a report word: the report, then the
// end of the program (status 1 when the report stopped on an archive line
// or no PDF could be made).  Returns for other words.
void run_report_argument(std::string_view first_word, std::string_view archive);

// The experimental paragraph with its references (HTML and LaTeX kinds).
void write_experimental_paragraph();

// One line to the report file of a kind ("HTML", "TXT", "LATEX") when that
// kind is on.
void report_put(std::string_view kind, std::string_view line);

// A PNG copy of a picture for LaTeX (convert_picture): the picture's name
// up to its last "." followed by "png".  Blank, with a message, when no
// copy could be made.
std::string latex_png_copy(const std::string& picture);

// The report's table scan failed on an archive line (the report stops).
void report_read_error(bool with_line, const std::string& line);

}  // namespace tessor
