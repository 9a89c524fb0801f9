// The calculator's built-in documentation: the keyword help store, the
// banners and the header, the command-line argument help, the news, expert
// help and menus, the HTML guide and the LaTeX manual.
//
// Every text store is filled by its DEF_ routine, which rebuilds it whole
// on each call; every reader calls it right before reading.  Lines are 128
// characters, blank-padded; stores and counts are indexed from 1.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_text.h"

namespace tessor {

namespace TEXT_MODULE {

using HelpLine = brtl::FString<128>;
inline constexpr int NB_HELP_MAX = 170;
inline constexpr int HELP_LINES_MAX = 100;

// Keyword help: entry n is the help of the n-th name of HELP_KEYWORD_LIST.
extern std::array<std::array<HelpLine, HELP_LINES_MAX + 1>, NB_HELP_MAX + 1> KEYWORD_HELP_LINES;
extern std::array<int, NB_HELP_MAX + 1> KEYWORD_HELP_COUNT;
void DEF_KEYWORDS_LINES();

// Banners (text, HTML, LaTeX), the CIF file title and the header.
extern std::array<HelpLine, 27> TITLE_LINES;
extern std::array<HelpLine, 27> HTML_TITLE_LINES;
extern std::array<HelpLine, 13> LTX_TITLE_LINES;
extern std::array<HelpLine, 11> CIF_FILE_TITLE_LINES;
extern std::array<HelpLine, 67> HEADER_LINES;
void DEF_TITLE_LINES();
void DEF_CIF_FILE_TITLE();
void DEF_HEADER_LINES();

// Command-line argument help: 20 entries of up to 25 lines.
extern std::array<std::array<HelpLine, 26>, 21> CMD_ARG_LINES;
extern std::array<int, 21> CMD_ARG_LINE_COUNT;
void DEF_COMMAND_LINE_ARGUMENTS();

// The help number of a spelling a help request may have (the keyword's list
// name or a further spelling); 0 when none.  Letter case counts.
int help_number_of_spelling(std::string_view request);
// Every spelling with its help number, in no particular order.
std::vector<std::pair<std::string, int>> help_spellings();

}  // namespace TEXT_MODULE

// The help and news requests of the keywords and the command line.
// HELP_STRING holds each request whole; NB_HELP is HELP_KEYWORD_COUNT.
inline std::vector<std::string> HELP_STRING;
inline std::string NEWS_YEAR = "all ";
inline bool NEWS_EXPERT_ONLY = false;
inline bool HTML_GUIDE_REQUESTED = false, HTML_BROWSE_REQUESTED = false;
// The upper-cased user name for which the command line builds the manual.
inline constexpr std::string_view MAINTAINER_NAME = "TESSOR_MAINTAINER";
// Sets the requests to their start values (all keywords, all news).
void reset_help_requests();
// The request of all keywords.
void request_all_keywords();

// On-line help, the header and the argument help on the console and log.
void HELP_ON_LINE();
void WRITE_HELP_LINES(int n);
void WRITE_HEADER();
void WRITE_TESSOR_CLA();

// News.  kind: "screen", "text", "html" or "latex", any letter case.
void WRITE_TESSOR_NEWS(std::string_view kind);
void WRITE_TESSOR_NEWS_LINE(std::string_view kind, std::string_view line);
inline constexpr int NEWS_HTML_UNIT = 47;
inline constexpr int LATEX_MAIN_UNIT = 50;
inline constexpr int LATEX_CHAPTER_UNIT = 51;

// The answer to a menu: the first four characters of the line typed, left-
// justified and trimmed, "1" when blank; `ended` tells that standard input
// had no further line.
std::string menu_answer(bool& ended);

// Expert list and the two menus of the start menu.
void EXPERT_HELP();
void TESSOR_HOWTOS();
void TESSOR_QBF_FILES();

// The help keywords: true when the keyword is one of them (and was handled).
bool IDENTIFICATION_HELP_KEYWORDS(const std::string& keyword);
bool RUN_HELP_KEYWORD(const std::string& keyword);

// Command-line actions of the documentation; each stops the program.
// `words` are the further arguments after the first.
[[noreturn]] void WRITE_HELP(const std::vector<std::string>& words);
[[noreturn]] void WRITE_CLA_FILE();
[[noreturn]] void WRITE_NEWS_FILE();
// Points the log at `file` (replaced), writes what `body` writes, and points
// the log back at tessor.log for appending.
void write_through_log_file(const std::string& file, void (*body)());

// The program's web site: example files, installer and, under "howto/", the
// tutorials.
inline const std::string TESSOR_SITE = "http://ondrel-suite.example.org/progs/tessor/";

// Opens `file` on `unit` for writing from its start; false, with a message
// naming it, when it cannot be created.
bool open_guide_file(int unit, const std::string& file);
// The three column groups of user matrix k (1 to 6) as the guides list it.
std::string user_matrix_columns(int k);
// The tutorials: the document, its line of the menu, and its link texts in
// the HTML guide and in the manual.
struct HowtoDocument {
  const char* file;
  const char* menu;
  const char* guide;
  const char* manual;
};
std::span<const HowtoDocument> howto_documents();

// HTML.  A text as HTML character data: &, < and > escaped.
std::string html_escape(std::string_view text);
// The style element of the calculator's HTML documents on `unit`:
// kind "tessor" (the user's guide) or "report" (the structural report).
void write_HTML_css(int unit, std::string_view kind);
void create_TESSOR_HTML();
void WRITE_TESSOR_HTML();

// LaTeX.  Escape of a line outside verbatim blocks.
void CREATE_LTX_LINE(std::string& line);
// The preamble and closing lines of the guide are those of the structural
// report (report_files.h): latex_preambule on LATEX_MAIN_UNIT, latex_end
// ("notice") on LATEX_CHAPTER_UNIT.
void TSRX_MANUAL_INTRODUCTION();
void TSRX_MANUAL_LIST_KW();
void TSRX_MANUAL_KW_DETAILS();
void TSRX_MANUAL_LIST_CMD_ARG();
void TSRX_MANUAL_LIST_NEWS();
void TSRX_MANUAL_INI();
void TSRX_MANUAL_QBF_EXAMPLES();
void TSRX_MANUAL_HOWTOS();
void TSRX_MANUAL_DOWNLOADS();
void CREATE_TESSOR_PDF();

}  // namespace tessor
