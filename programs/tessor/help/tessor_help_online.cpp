// On-line help, the header, the command-line argument help, the help
// keywords, the documentation's command-line actions, expert help and the
// tutorial and example menus.
#include <algorithm>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_help.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

using namespace TEXT_MODULE;

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

bool one_of(const std::string& k, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (k == n) return true;
  return false;
}

// These tests compare whole upper-case names. IDENTIFICATION_HELP_KEYWORDS and RUN_HELP_KEYWORD
// share them, so both sort a keyword into the same group.
bool is_help(const std::string& k) { return k == "HELP" || k == "MAN"; }
bool is_header(const std::string& k) { return k == "HEADER" || k == "HEAD"; }
bool is_news(const std::string& k) { return k == "NEWS"; }
bool is_html(const std::string& k) { return one_of(k, {"MAN_HTML", "HTML_MAN", "HTML", "HELP_HTML", "HTML_HELP"}); }
bool is_pdf(const std::string& k) { return one_of(k, {"MAN_PDF", "PDF_MAN", "PDF", "HELP_PDF", "PDF_HELP"}); }
bool is_expert_help(const std::string& k) {
  return one_of(k, {"MAN_EXPERT", "HELP_EXPERT", "&MAN_EXPERT", "&HELP_EXPERT"});
}

// The index counts from 0 and is not checked here; callers compare it with nb_arg before they ask
// for an argument.
std::string arg(int i) { return trimmed(arg_string[static_cast<std::size_t>(i)]); }

// The help request of HELP or MAN with its arguments.
void set_help_request() {
  // An earlier request, including the start value of all keywords, is dropped first; otherwise the
  // new names would be added behind it.
  HELP_STRING.clear();
  if (nb_arg == 0) {
    request_all_keywords();
    return;
  }
  const std::string a = arg(0);
  std::size_t star = a.find('*');
  // A star works as a pattern only when it stands in the sole argument. With two or more arguments
  // each one is kept literally and looked up as a spelling.
  if (nb_arg == 1 && star != std::string::npos) {
    // "*HKL" gives "HKL" and "WRITE*" gives "WRITE". When the star is not in front, what follows
    // it is dropped, so "A*B" searches for "A".
    std::string rest = star == 0 ? a.substr(1) : a.substr(0, star);
    std::string pattern = rest.substr(0, rest.find(' '));
    for (int i = 1; i <= KEYWORD_COUNT; ++i) {
      std::string name = HELP_KEYWORD_LIST[static_cast<std::size_t>(i)].tstr();
      // The pattern may match anywhere in the name, whichever side the star stood on. Only list
      // names are searched, not the further spellings, so one keyword is not found twice through
      // its synonyms.
      if (name.find(pattern) != std::string::npos) HELP_STRING.push_back(name);
    }
    // The count may be 0 when no name matches; HELP_ON_LINE then returns without writing anything.
    HELP_KEYWORD_COUNT = static_cast<int>(HELP_STRING.size());
    return;
  }
  // Each request is kept whole, so that the long spellings are found too.
  for (int i = 0; i < nb_arg; ++i) HELP_STRING.push_back(arg(i));
  HELP_KEYWORD_COUNT = nb_arg;
}

void set_news_request() {
  NEWS_EXPERT_ONLY = false;
  if (nb_arg == 0) {
    NEWS_YEAR = "all ";
    return;
  }
  // Expert words and a year may be given in any order; when several other words are given, the
  // last one sets NEWS_YEAR.
  for (int i = 0; i < nb_arg; ++i) {
    const std::string a = arg(i);
    if (one_of(a, {"EXPERT_ONLY", "ONLY_EXPERT", "EXPERT_MODE", "EXPERT_MODE_ONLY", "ONLY_MODE_EXPERT", "EXPERT"})) {
      NEWS_EXPERT_ONLY = true;
    } else {
      // The word ends at its first blank or comma and is then brought to four characters, the form
      // the start value "all " has too: "2019,x" becomes "2019".
      std::string item = a.substr(0, a.find_first_of(" ,"));
      NEWS_YEAR = brtl::pad(item.substr(0, 4), 4);
    }
  }
}

void closing_lines(std::initializer_list<const char*> lines) {
  for (const char* l : lines) WRITE_INFO(l);
}

void cla_heading(const char* rule) {
  WRITE_INFO("");
  WRITE_INFO(" >>> List of TESSOR commands line arguments :");
  WRITE_INFO(rule);
  WRITE_INFO("");
}

}  // namespace

// The line is cut to four characters before it is justified: "  12" gives "12", but five blanks
// followed by 3 count as a blank answer and give "1".
std::string menu_answer(bool& ended) {
  std::string line;
  // At the end of the input the returned text may still be "1", so a menu has to test this flag
  // before it acts on the answer; otherwise it would go on running choice 1 in a loop.
  ended = !read_console_line(&line);
  std::string a = brtl::adjustl(line.substr(0, std::min<std::size_t>(4, line.size())));
  a = trimmed(a);
  return a.empty() ? "1" : a;
}

namespace {

bool leave_answer(const std::string& a) { return a == "0" || a == "x" || a == "X"; }
bool stop_answer(const std::string& a) { return one_of(a, {"00", "xx", "XX", "xX", "Xx"}); }

// Compares the answer as text with each allowed number, so nothing has to be converted and odd
// input cannot raise an error: "7" gives 7, while "07", "7a" and numbers above max give 0.
int menu_number(const std::string& a, int max) {
  for (int n = 1; n <= max; ++n)
    if (a == std::to_string(n)) return n;
  return 0;
}


}  // namespace

void reset_help_requests() {
  request_all_keywords();
  NEWS_YEAR = "all ";
  NEWS_EXPERT_ONLY = false;
  HTML_GUIDE_REQUESTED = false;
  HTML_BROWSE_REQUESTED = false;
}

void request_all_keywords() {
  HELP_STRING.clear();
  for (int i = 1; i <= KEYWORD_COUNT; ++i) HELP_STRING.push_back(HELP_KEYWORD_LIST[static_cast<std::size_t>(i)].tstr());
  // The count is set to NB_HELP_MAX itself because HELP_ON_LINE and WRITE_HELP recognise a request
  // for the whole manual by this value alone.
  HELP_KEYWORD_COUNT = NB_HELP_MAX;
}

void WRITE_HELP_LINES(int n) {
  // Number 0 is what the spelling lookup returns for an unknown name, and element 0 of the store
  // is unused. The store is not filled here, so DEF_KEYWORDS_LINES has to run first.
  if (n < 1 || n > NB_HELP_MAX) return;
  auto k = static_cast<std::size_t>(n);
  for (int j = 1; j <= KEYWORD_HELP_COUNT[k]; ++j) WRITE_INFO(KEYWORD_HELP_LINES[k][static_cast<std::size_t>(j)].trimmed());
}

// Resolves each request to a help number and writes that entry; an unknown request gets a message
// and the loop goes on with the next one. The list heading appears only for a request of all
// keywords.
void HELP_ON_LINE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "help_on_line");
  if (HELP_KEYWORD_COUNT <= 0) return;
  if (HELP_KEYWORD_COUNT == NB_HELP_MAX) {
    WRITE_INFO("");
    WRITE_INFO("  >>> LIST OF TESSOR KEYWORDS:");
    WRITE_INFO("      -------------------------");
    WRITE_INFO("");
  }
  DEF_KEYWORDS_LINES();
  // The count and the list are separate globals, so the smaller of the two bounds the loop and
  // keeps the index inside HELP_STRING.
  int count = std::min<int>(HELP_KEYWORD_COUNT, static_cast<int>(HELP_STRING.size()));
  for (int i = 0; i < count; ++i) {
    const std::string request = trimmed(HELP_STRING[static_cast<std::size_t>(i)]);
    int n = help_number_of_spelling(request);
    if (n > 0) {
      WRITE_HELP_LINES(n);
    } else {
      WRITE_INFO("");
      WRITE_INFO(" ... unknown " + request + " keyword ...");
      WRITE_INFO("");
    }
  }
}

void WRITE_HEADER() {
  DEF_HEADER_LINES();
  // Text starts at index 1 and DEF_HEADER_LINES fills the lines up to 66, so this limit follows
  // the size of that text.
  for (std::size_t i = 1; i <= 66; ++i) WRITE_INFO(HEADER_LINES[i].trimmed());
}

void WRITE_TESSOR_CLA() {
  DEF_COMMAND_LINE_ARGUMENTS();
  for (std::size_t e = 1; e <= 20; ++e) {
    for (int j = 1; j <= CMD_ARG_LINE_COUNT[e]; ++j) WRITE_INFO(CMD_ARG_LINES[e][static_cast<std::size_t>(j)].trimmed());
    WRITE_INFO("");
  }
}

// First of two steps: it only stores what the keyword and its arguments ask for and writes
// nothing. RUN_HELP_KEYWORD does the work later from the stored globals, so it has to come second.
bool IDENTIFICATION_HELP_KEYWORDS(const std::string& k) {
  if (is_help(k)) {
    set_help_request();
  } else if (is_news(k)) {
    set_news_request();
  } else if (is_html(k)) {
    HTML_GUIDE_REQUESTED = true;
    // The argument count is tested before the argument is read. Only the first six letters are
    // compared, so BROWSER counts as well, and a plain HTML keyword takes back an earlier browse
    // request.
    HTML_BROWSE_REQUESTED = nb_arg > 0 && arg(0).substr(0, 6) == "BROWSE";
  } else if (!is_header(k) && !is_pdf(k) && !is_expert_help(k)) {
    // The header, PDF and expert keywords have nothing to store, so they pass straight to the true
    // at the end; only a foreign keyword gets here.
    return false;
  }
  return true;
}

bool RUN_HELP_KEYWORD(const std::string& k) {
  if (is_help(k)) {
    HELP_ON_LINE();
  } else if (is_header(k)) {
    WRITE_HEADER();
  } else if (is_news(k)) {
    WRITE_TESSOR_NEWS("screen");
  } else if (is_html(k)) {
    create_TESSOR_HTML();
  } else if (is_pdf(k)) {
    CREATE_TESSOR_PDF();
  } else if (is_expert_help(k)) {
    // Without expert mode the plain names write nothing but still return true, so the keyword
    // counts as handled. A leading & shows the list in any mode. Reading the first character is
    // possible because the name has already matched one of the four spellings.
    if (Expert_mode || k[0] == '&') EXPERT_HELP();
  } else {
    return false;
  }
  return true;
}

// Lets the ordinary WRITE_INFO routines produce a document: while body runs, the log channel leads
// to the target file. The program's own log is opened for appending afterwards, so what it already
// holds is kept.
void write_through_log_file(const std::string& file, void (*body)()) {
  // When the target cannot be opened, body is not run, and the log is put back before the message
  // so that the message lands in tessor.log.
  if (!open_log_channel(file)) {
    open_log_channel("tessor.log", true);
    WRITE_INFO("");
    WRITE_INFO("  !! " + file + " file cannot be created !!");
    WRITE_INFO("");
    return;
  }
  body();
  if (!open_log_channel("tessor.log", true)) LOG_FILE_OPEN_ERROR();
}

// Without further words the stored request stays as it is, which after reset_help_requests means
// all keywords and so the full manual with header and argument help.
void WRITE_HELP(const std::vector<std::string>& words) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_help");
  if (!words.empty()) {
    HELP_STRING.clear();
    // The spelling lookup distinguishes letter case, so "cell" has to become "CELL" here. A star
    // is not expanded on this path.
    for (const std::string& w : words) HELP_STRING.push_back(U_CASE_STRING(brtl::trim(w)));
    HELP_KEYWORD_COUNT = static_cast<int>(std::min<std::size_t>(words.size(), NB_HELP_MAX));
  }
  // The body is passed as a plain function pointer, so the lambda can capture nothing and reads
  // the request from the globals set above.
  write_through_log_file("TESSOR_manual.txt", [] {
    WRITE_TESSOR_TITLE();
    const bool all = HELP_KEYWORD_COUNT == NB_HELP_MAX;
    if (all) WRITE_HEADER();
    HELP_ON_LINE();
    if (all) {
      WRITE_INFO(" >>> List of TESSOR commands line arguments :");
      WRITE_INFO("     ----------------------------------------");
      WRITE_INFO("");
      WRITE_TESSOR_CLA();
      closing_lines({" ", " ", "   TESSOR manual stored in TESSOR_manual.txt file. ", " "});
    }
  });
  // The log is open again on tessor.log at this point and is closed before the stop, which does
  // not return.
  close_log_channel();
  brtl::stop(0);
}

void WRITE_CLA_FILE() {
  write_through_log_file("TESSOR_cla.txt", [] {
    WRITE_TESSOR_TITLE();
    cla_heading("     -----------------------------------------");
    WRITE_TESSOR_CLA();
    closing_lines({"", "TESSOR commands line arguments are stored in the TESSOR_cla.txt file.", ""});
  });
  close_log_channel();
  brtl::stop(0);
}

void WRITE_NEWS_FILE() {
  write_through_log_file("TESSOR_news.txt", [] {
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_NEWS("text");
    closing_lines({"", "TESSOR news are stored in the TESSOR_news.txt file.", ""});
  });
  close_log_channel();
  brtl::stop(0);
}

void EXPERT_HELP() {
  struct Row {
    const char* name;
    char sign;
    const char* text;
  };
  static constexpr Row rows[] = {
      {"ABIN", ':', "adapt .INS file for squeezed data refinement with SHELX2014"},
      {"DEBUG", ':', "access to debug mode (tessor_debug.txt)"},
      {"DEBUG_2", ':', "access to debug mode (level #2)"},
      {"DEBUG_3", ':', "access to debug mode (level #3)"},
      {"NO_DETAILS", ':', "condensed outputs without details"},
      {"SEARCH_SYMM", ':', "calculation of internal R values for different symmetry"},
      {"FIC", '=', "FILE import.cif"},
      {"FIT", '=', "FILE import_trans.hkl"},
      {"FSD", '=', "FILE import_shell_d.hkl"},
      {"FST", '=', "FILE import_shell_theta.hkl"},
      {"PDP", '=', "GEN_HKL theta_min=0. theta_max=120 pat"},
      {"PDP_Cu", '=', "GEN_HKL theta_min=0. theta_max=120 pat (Ka Cu radiation)"},
      {"SD7", '=', "SHELL d 0.77 7"},
      {"ST25", '=', "SHELL theta 2.5 25."},
      {"GSG, SSG, SGG", '=', "SEARCH_GROUP get"},
      {"WC", '=', "WRITE_CELL"},
  };
  WRITE_INFO("");
  WRITE_INFO(" > List of specific keywords (for experts only) :");
  WRITE_INFO("");
  // The name field is 19 wide behind a four-character lead, which puts the sign in column 24 and
  // the text in column 35. A colon introduces a description, an equals sign the command the
  // keyword stands for.
  for (const Row& r : rows)
    WRITE_INFO("  . " + brtl::pad(r.name, 19) + std::string(1, r.sign) + std::string(10, ' ') + r.text);
  WRITE_INFO("");
  WRITE_INFO(" > List of expert options in tessor.ini");
  WRITE_INFO("");
  // The narrower name field and the 15 blanks bring the values to column 35 as well, in line with
  // the list above.
  for (const char* key : {"vantle.out", "debug_level_2", "debug_level_3"})
    WRITE_INFO("  . " + brtl::pad(key, 14) + "=" + std::string(15, ' ') + "1/0");
  WRITE_INFO("");
}

// The menu is written once, then the question is repeated after every answer until the user leaves
// or the input ends.
void TESSOR_HOWTOS() {
  WRITE_INFO("");
  WRITE_INFO("  ****           TESSOR tutorials        ****");
  WRITE_INFO("");
  const auto docs = howto_documents();
  for (const HowtoDocument& d : docs) WRITE_INFO(d.menu);
  WRITE_INFO("     0. Stop");
  for (;;) {
    WRITE_INFO("");
    WRITE_INFO("    Enter your choice [def=1] : ");
    bool ended = false;
    std::string a = menu_answer(ended);
    // At the end of the console input there is no further answer to wait for.
    if (ended || leave_answer(a)) return;
    // Single characters return to the caller, doubled ones such as 00 or xx end the whole program.
    // Whole strings are compared, so "00" is not mistaken for "0".
    if (stop_answer(a)) END_OF_PROGRAM();
    int n = menu_number(a, 12);
    if (n > 0) LAUNCH_BROWSER(TESSOR_SITE + "howto/" + docs[static_cast<std::size_t>(n - 1)].file);
  }
}

namespace {

struct QbfExample {
  const char* menu;
  const char* file;
  std::vector<const char*> lines;
};

// Built on the first call and kept, so references to a row stay valid. The row order has to follow
// the numbers written in the menu texts, since the answer n selects row n - 1.
const std::vector<QbfExample>& qbf_examples() {
  static const std::vector<QbfExample> ex = {
      {"     1. Calculation of internal R factor from hkl data included in a import.cif file", "rint.qbf",
       {"FILE import.cif", "SEARCH_GROUP get", "RINT"}},
      {"     2. Pnma space group information", "tessor_pnma.qbf", {"SG P n m a", "SG_INFO"}},
      {"     3. Transformation from Pbnm and Pnma space group", "tessor_pbnm_pnma.qbf",
       {"CELL 5.5 5.7 7.7", "SG P b n m", "MAT b c a"}},
      {"     4. Simulation of a X-ray diffraction pattern for Si", "tessor_si_x.qbf",
       {"CELL 5.43", "SG F d -3 m", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.54", "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT"}},
      {"     5. Simulation of a X-ray diffraction pattern for Si (particles size=100A)", "tessor_si_x_100.qbf",
       {"CELL 5.43", "SG F d -3 m", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.54",
        "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT   SiZE=100"}},
      {"     6. Simulation of a neutron diffraction pattern for Si", "tessor_si_n.qbf",
       {"CELL 5.43", "SG F d -3 m", "ATOM SI SI 1/8 1/8 1/8", "WAVE 1.59", "BEAM NEUT",
        "GEN_HKL 2THETA_MIN=0. 2THETA_MAX=140. PAT   SiZE=100"}},
      {"     7. Simulation of a X-ray diffraction pattern in a supercell (quartz example)", "supercell_quartz.qbf",
       {"TITL quartz", "CELL 4.913   4.913   5.404  90.00  90.00 120.00", "SG P 32 2 1", "ATOM Si Si 0.47 0. 2/3",
        "ATOM O  O  0.4146 0.78543 0.0109", "GEN_EQUIV_ATOMS", "SUPERCELL 2 2 2", "WAVE X_Cu",
        "GEN_HKL 2theta_min=0 2theta_max= 120 PAT"}},
      {"     8. Atom connectivity in Y2O3", "tessor_y2o3.qbf",
       {"CELL 10.601", "ATOM Y1 Y 1/4 1/4 1/4", "ATOM Y2 Y 0.467 0. 1/4", "ATOM O O 0.109 0.348 0.119", "SITE_INFO",
        "CONN Y1 3.", "CONN Y2 3."}},
      {"     9. Bond valence calculation in Y2O3", "tessor_y2o3_bvs.qbf",
       {"CELL 10.601", "ATOM Y1 Y+3   1/4   1/4   1/4", "ATOM Y2 Y+3   0.467 0.    1/4",
        "ATOM O  O-2   0.109 0.348 0.119", "CONN BVS"}},
      {"    10. X-ray absorption coefficient calculation (case of ammonium bitartrate)", "tessor_ambi_mu.qbf",
       {"TITLE Ammonium bitartrate C4H5O6, NH4", "WAVE X_MO ", "CELL 7.641 7.767 11.033", "ZUNIT 4",
        "CHEM C4 H9 N1 O6", "SIZE 0.1 0.2 0.3", "MU"}},
  };
  return ex;
}

}  // namespace

void TESSOR_QBF_FILES() {
  const auto& ex = qbf_examples();
  WRITE_INFO("");
  WRITE_INFO("  ****      Examples of TESSOR .qbf input files      ****");
  WRITE_INFO("");
  for (const auto& e : ex) WRITE_INFO(e.menu);
  WRITE_INFO("     0. Stop");
  for (;;) {
    WRITE_INFO("");
    WRITE_INFO("    Enter your choice [def=1] : ");
    WRITE_INFO("    (negative value will launch browser to download the .qbf file) ");
    WRITE_INFO("");
    bool ended = false;
    std::string a = menu_answer(ended);
    if (ended || leave_answer(a)) return;
    if (stop_answer(a)) END_OF_PROGRAM();
    // The answer holds at least one character, because a blank line comes back as "1". "-3" shows
    // example 3 and then opens its file in the browser; "-10" still fits in the four characters
    // kept.
    bool browse = a[0] == '-';
    int n = menu_number(browse ? a.substr(1) : a, 10);
    if (n == 0) continue;
    const QbfExample& e = ex[static_cast<std::size_t>(n - 1)];
    std::string menu = e.menu;
    // Skips the number, its full stop and one blank: "     2. Pnma space group information" leaves
    // "Pnma space group information".
    std::string text = menu.substr(menu.find('.') + 2);
    WRITE_INFO("");
    // One blank less in front of the two-digit number keeps the colon in the same column.
    WRITE_INFO((n < 10 ? "     Example #" : "    Example #") + std::to_string(n) + ": " + text);
    WRITE_INFO("");
    for (const char* l : e.lines) WRITE_INFO(l);
    WRITE_INFO("");
    if (browse) LAUNCH_BROWSER(TESSOR_SITE + e.file);
  }
}

}  // namespace tessor
