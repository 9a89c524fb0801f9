/*
 * Takes the program from its command line to its end. main_routine sets up the state, COMMAND_LINE
 * stores the arguments, scan_command_line_options turns option words into flags, and
 * analyse_first_argument runs an action or settles input_file_name, which READ_KEYWORDS_FROM_FILE
 * then reads by its extension; with no argument left the menu starts. A keyword list framed by ';'
 * or '\' goes to TESSOR_KW_ONLINE before the options are scanned. The steps speak to each other
 * through global state such as cmd_arg (used from slot 1), nb_cmd_arg, command_line and first_arg,
 * so their order matters. Many roads end inside a called routine through END_OF_PROGRAM or
 * brtl::stop, and the code after such calls relies on their not returning.
 */
#include "tessor_writers.h"
#include "tessor_program.h"
#include "tessor_report.h"

#include "help/tessor_help.h"

#include <algorithm>
#include <cstdio>

#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_batch.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_info.h"
#include "tessor_interactive.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "report_driver.h"
#include "tessor_settings.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_structure_keywords.h"
#include "tessor_system_keywords.h"

namespace tessor {

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
std::string upper(std::string_view s) { return U_CASE_STRING(s); }
// substr shortens itself to what s holds, so an s shorter than p compares unequal instead of
// failing.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Writes the message and returns; ending the run is left to the caller.
void not_available(const std::string& what) {
  WRITE_INFO("");
  WRITE_INFO("  > " + what + ": not available in this build.");
  WRITE_INFO("");
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared small routines.

void END_OF_PROGRAM(int status) {
  WRITE_INFO(" ");
  WRITE_INFO(" ");
  WRITE_INFO("    All TESSOR results are stored in TESSOR.log file. ");
  WRITE_INFO(" ");
  // The archive change names the file it wrote, and only once it is there.
  if (archive_change ? archive_written : ACTA_MODE) {
    WRITE_INFO(" ");
    WRITE_INFO(" ");
    // Include_HKL_file decides the name for an archive change, so it has to hold the same value
    // here as when the archive was written.
    if (archive_change && Include_HKL_file)
      WRITE_INFO("   Results in CIF format are stored in archive_tessor_hkl.cif file. ");
    else if (archive_change)
      WRITE_INFO("   Results in CIF format are stored in archive_tessor.cif file. ");
    else
      WRITE_INFO("   Results in CIF format are stored in TESSOR.CIF file. ");
    WRITE_INFO(" ");
  }
  brtl::stop(status);
}

void PAUSE_ROUTINE() {
  WRITE_INFO("");
  WRITE_INFO(" Press <Enter> key to continue.");
  read_console_line();  // at the end of standard input there is nothing to wait for
}

// Does not return: after the user has pressed Enter the run ends with status 1.
void WRITE_ALLOC_ERROR(std::string_view name) {
  WRITE_INFO("! Problem to allocate memory for " + trimmed(name) + " array. Program will be stopped!");
  PAUSE_ROUTINE();
  brtl::stop(1);
}

// Clang defines __GNUC__ as well, so it is excluded from the first branch and reaches the second,
// where its own version text is the name.
void COMPILER_TYPE() {
#if defined(__GNUC__) && !defined(__clang__)
  COMPILER_name = std::string("GNU C++ ") + __VERSION__;
#elif defined(__VERSION__)
  COMPILER_name = std::string(__VERSION__);
#else
  COMPILER_name = "C++";
#endif
  COMPILER_option = "?";
}

// Brings the state back to that of a fresh start, with the settings read after TESSOR_INIT as in
// main_routine. keyboard_input is put back last, so that no call in between can change where the
// caller takes its input from.
void REINIT_STATE() {
  bool saved = keyboard_input;
  DEALLOCATE_HKL_ARRAYS();
  DEALLOCATE_PGF_DATA_ARRAYS();
  DEF_TRANSFORMATION_MATRIX();
  SPG_INIT();
  TESSOR_INIT();
  READ_TESSOR_INI();
  keyboard_input = saved;
}

void CENTER_TXT_LINE(std::string_view text, char side) {
  // A field of 63 columns between two frame characters, four columns from
  // the margin; the text a column right of the centre when its length is odd.
  const std::string t(brtl::trim_right(text));
  const int L = static_cast<int>(t.size());
  // A text of 5 columns gets 30 blanks before it and m = 28 after it, 63 in all. An empty text
  // would be 32 blanks; the trim below reduces it to nothing, so that m becomes 63 and the line is
  // an empty frame.
  const int n = (65 - L) / 2;
  std::string work = n > 0 ? std::string(static_cast<std::size_t>(n), ' ') + t : t;
  work = std::string(brtl::trim_right(work));
  const int m = 63 - static_cast<int>(work.size());
  std::string line = "    ";
  line += side;
  if (m > 0) {
    line += work + std::string(static_cast<std::size_t>(m), ' ');
  } else {
    // Reached from 61 columns on, where no blank is left after the text. The text then starts at
    // the frame and the closing character follows its last one, out of line with the other frames
    // but with nothing cut.
    line += brtl::adjustl(work);
    line = std::string(brtl::trim_right(line));
  }
  line += side;
  WRITE_INFO(brtl::trim_right(line));
}

// Level "0" makes a complete title in one call. A title of several lines is built over several
// calls: "1" for the first line, "2" for those between, "3" for the last, which also draws the
// closing frame. Another level writes nothing.
void WRITE_TESSOR_TEXT(std::string_view text, std::string_view level) {
  const std::string frame = concat({"    ", std::string(65, '.')});
  std::string_view l = brtl::trim_right(level);
  if (l == "0") {
    WRITE_INFO("");
    WRITE_INFO(frame);
    CENTER_TXT_LINE("", '.');
    CENTER_TXT_LINE(text, '.');
    WRITE_INFO(frame);
    WRITE_INFO("");
  } else if (l == "1") {
    CENTER_TXT_LINE("", '.');
    WRITE_INFO(frame);
    WRITE_INFO("");
    CENTER_TXT_LINE(text, '.');
  } else if (l == "2") {
    CENTER_TXT_LINE(text, '.');
  } else if (l == "3") {
    CENTER_TXT_LINE(text, '.');
    WRITE_INFO(frame);
    WRITE_INFO("");
  }
}

void WRITE_TESSOR_TITLE() {
  // Both definitions come before the loop, which prints entries 2 to 25 of TITLE_LINES.
  TEXT_MODULE::DEF_TITLE_LINES();
  TEXT_MODULE::DEF_CIF_FILE_TITLE();
  WRITE_INFO("");
  for (std::size_t i = 2; i <= 25; ++i) CENTER_TXT_LINE(TEXT_MODULE::TITLE_LINES[i].view(), '*');
  WRITE_INFO("");
}

void WRITE_TESSOR_CMD_LOG(std::string_view line) {
  // A listing appended to line by line (written in place); a failed open
  // or write is the run's write fault.
  brtl::units::OutputFile f("tessor_cmd.log", std::ios::out | std::ios::app);
  if (!f) return;
  f.mark_listing();
  std::string when;
  DATE_TIME_STRING(when);
  f << concat({brtl::trim(when), std::string(10, ' '), "TESSOR ", brtl::trim(line), "\n"});
  f.close();
}

// ---------------------------------------------------------------------------
// Command line.

void CHECK_COMMAND_LINE(std::vector<std::string>& args) {
  // The options that take a file name after '='. A shell splits them where the user typed blanks,
  // and they are joined again here.
  static const char* const names[] = {"P4P", "HKL", "RAW", "ABS"};
  auto is_name = [](const std::string& u, bool with_eq) {
    for (const char* n : names)
      if (u == std::string(n) + (with_eq ? "=" : "")) return true;
    return false;
  };
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string u = upper(args[i]);
    // Three splits are recognised: "HKL" "=" "job.hkl", "HKL" "=job.hkl" and "HKL=" "job.hkl" all
    // become "HKL=job.hkl". The comparison uses the upper-case copy, while the text joined keeps
    // its case, which a file name may depend on. The index skips the words used up, and a name
    // with nothing usable after it is passed on as it stands.
    if (is_name(u, false) && i + 2 < args.size() && args[i + 1] == "=") {
      out.push_back(args[i] + "=" + args[i + 2]);
      i += 2;
    } else if (is_name(u, false) && i + 1 < args.size() && args[i + 1].size() > 1 && args[i + 1][0] == '=') {
      out.push_back(args[i] + args[i + 1]);
      i += 1;
    } else if (is_name(u, true) && i + 1 < args.size()) {
      out.push_back(args[i] + args[i + 1]);
      i += 1;
    } else {
      out.push_back(args[i]);
    }
  }
  args = out;
}

// Fills command_line, cmd_arg, nb_cmd_arg and total_arg_length from the arguments and returns the
// length of command_line. It also decides whether the run is a keyword list, which main_routine
// tests straight afterwards.
int COMMAND_LINE(const std::vector<std::string>& os_args) {
  std::vector<std::string> args = os_args;
  nb_cmd_arg = static_cast<int>(args.size());
  command_line.clear();
  total_arg_length = 0;
  keyword_list_flag = false;
  for (auto& a : cmd_arg) a.clear();
  if (!args.empty()) {
    std::string a1 = trimmed(args.front());
    std::string al = trimmed(args.back());
    // A list opens and closes with the same mark, the opening one on the first argument and the
    // closing one on the last: "; A 1 ; B 2 ;" is a list, while "; A 1 ; B 2" is not.
    if ((begins(a1, ";") && !al.empty() && al.back() == ';') ||
        (begins(a1, "\\") && !al.empty() && al.back() == '\\'))
      keyword_list_flag = true;
  }
  // The limit counts the words as the system delivered them, before split options are joined, and
  // a keyword list is exempt. The log is opened here because main_routine opens it only after this
  // routine.
  if (!keyword_list_flag && nb_cmd_arg > 10) {
    if (!log_channel_open()) open_tessor_log();
    WRITE_INFO("");
    WRITE_INFO(" Number of arguments in the command line too large (max. = 10) !");
    WRITE_INFO(" Program will be stopped.");
    WRITE_INFO("");
    WRITE_INFO(" Press <Enter> key to continue.");
    read_console_line();
    brtl::stop(1);
  }
  // In expert mode the first line of the named file takes the place of the arguments and is run as
  // a keyword list.
  if (Expert_mode && !args.empty() && upper(args.front()).find(".OOL") != std::string::npos) {
    OOL_switch = true;
    bool exists = false;
    std::string name = trimmed(args.front());
    TEST_FILE_EXIST(name, exists, "out");
    if (!exists) brtl::stop(1);
    // The first line, read as every text file is (a byte-order mark at its
    // start is no text of it).
    brtl::units::InputFile f(resolve_file_name(name));
    std::string line;
    const bool ok = f && std::getline(f, line);
    if (line.size() > 1024) line.resize(1024);
    if (!ok) {
      WRITE_INFO("");
      WRITE_INFO(" Error reading " + name + " OOL file. Program will be stopped.");
      WRITE_INFO("");
      brtl::stop(1);
    }
    // getline leaves the carriage return of a CR LF line end, which would otherwise become part of
    // the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    command_line = line;
    nb_cmd_arg = std::min(COUNT_WORDS(line), 100);
    std::string work = line;
    // Cuts the line into words. The trim in front of each search removes the blanks left by the
    // previous cut, so k marks the end of a word; for the last word k is npos and substr takes the
    // rest.
    for (int i = 1; i <= nb_cmd_arg; ++i) {
      work = std::string(brtl::trim(work));
      std::size_t k = work.find(' ');
      cmd_arg[static_cast<std::size_t>(i)] = work.substr(0, k);
      work = k == std::string::npos ? std::string() : work.substr(k);
    }
    keyword_list_flag = true;
  } else {
    // A keyword list keeps its words as typed; joining them here could alter the text of a
    // keyword.
    if (!keyword_list_flag) CHECK_COMMAND_LINE(args);
    // The command line holds every argument whole, so that a long keyword
    // list is never cut; the slots hold the first 100 arguments.
    nb_cmd_arg = static_cast<int>(args.size());
    for (int i = 1; i <= nb_cmd_arg; ++i) {
      const std::string& a = args[static_cast<std::size_t>(i - 1)];
      if (i <= 100) cmd_arg[static_cast<std::size_t>(i)] = a;
      // Counts the characters without the blanks added between arguments. main_routine tests this
      // sum against 0, so arguments made only of blanks count as none.
      total_arg_length += static_cast<int>(brtl::len_trim(a));
      // The blank goes before each argument, so command_line starts with one; TESSOR_KW_ONLINE
      // shifts it away before it drops the opening mark.
      command_line += ' ';
      command_line += trimmed(a);
    }
    // The loop above needed the full count to build command_line. Later loops use nb_cmd_arg as
    // their bound on cmd_arg, so it may not pass the 100 arguments stored.
    nb_cmd_arg = std::min(nb_cmd_arg, 100);
  }
  std::size_t n = brtl::len_trim(command_line);
  // A closing '\' is removed because TESSOR_KW_ONLINE splits at ';' and would take it as part of
  // the last keyword. A closing ';' can stay, since it ends that keyword there.
  if (n > 0 && command_line[n - 1] == '\\') command_line.erase(n - 1);
  command_line = trimmed(command_line);
  return static_cast<int>(command_line.size());
}

// Runs the list keyword by keyword and does not return: the program ends with status 0 after the
// last one, or with 1 at the first that is refused. Keywords before a refused one have already
// been run.
void TESSOR_KW_ONLINE(std::string_view list) {
  open_tessor_log();
  READ_TESSOR_INI();
  WRITE_TESSOR_TITLE();
  KEYWORD_RUN_STARTS();
  // The list as typed; each entry is upper-cased for the parsers and kept
  // as typed beside it.
  std::string line = brtl::adjustl(list);
  // Drops the opening mark. The test for an empty line is needed because substr(1) throws on an
  // empty string.
  line = line.empty() ? line : line.substr(1);
  for (;;) {
    line = std::string(brtl::trim(line));
    if (line.empty()) break;
    std::size_t p = line.find(';');
    std::string entry = std::string(brtl::trim(line.substr(0, p)));
    // For "A 1;B 2;" the first pass takes "A 1" and leaves "B 2;". In the second the ';' is the
    // final character, so "B 2" is the last keyword and no empty one follows. Clearing the line
    // matters when the last entry is empty: the continue skips the break at the end, and the test
    // at the top then ends the loop.
    bool last = p == std::string::npos || p + 1 >= line.size();
    line = last ? std::string() : line.substr(p + 1);
    if (entry.empty()) continue;  // ";;" holds no keyword
    // A keyword longer than a keyword line holds is refused, never cut.
    if (entry.size() > 1024) {
      WRITE_INFO("");
      WRITE_INFO("  > The keyword " + entry.substr(0, 40) + "... holds " + std::to_string(entry.size()) +
                 " characters, more than the 1024 of a keyword line");
      WRITE_INFO("  TESSOR will be stopped.");
      WRITE_INFO("");
      brtl::stop(1);
    }
    // Stored before the entry is upper-cased, so that text whose case matters can still be found
    // as typed.
    typed_input_line = entry;
    entry = upper(entry);
    WRITE_INFO("");
    WRITE_INFO(" ... TESSOR instruction: " + entry);
    WRITE_INFO("");
    std::string kw = loop_keyword(entry);
    // Both flags carry the answer of the identification calls below, so the answer for the
    // previous keyword has to be wiped first.
    unknown_keyword = false;
    not_library_keyword = false;
    // Widened with blanks to at least 256 characters; a longer entry keeps its own length, so
    // nothing of it is lost.
    std::string entry256 = brtl::pad(entry, std::max<std::size_t>(256, entry.size()));
    // A spoilt keyword stops the run as an unknown one does.
    if (SPOILT_KEYWORD_REFUSED(entry256)) {
      WRITE_INFO("  TESSOR will be stopped.");
      WRITE_INFO("");
      brtl::stop(1);
    }
    IDENTIFICATION_QBF_KEYWORDS(entry256);
    // The second identification is tried only when the first has left the keyword to it, and the
    // run is refused only with both flags up.
    if (not_library_keyword) IDENTIFICATION_KEYWORDS(entry256);
    if (not_library_keyword && unknown_keyword) {
      WRITE_INFO("");
      WRITE_INFO("  > Unknown " + trimmed(kw) + " keyword");
      WRITE_INFO("  TESSOR will be stopped.");
      WRITE_INFO("");
      brtl::stop(1);
    }
    RUN_KEYWORD_INTERACTIVE(kw);
    if (last) break;
  }
  close_log_channel();
  brtl::stop(0);
}

// Reads the option words into global flags, then rebuilds the command line without those recorded
// in pos. Options that record no position, such as HKL= or PAT_X, stay in the line and in the
// count.
void scan_command_line_options() {
  enum { DEBUG_POS, NO_OUT_POS, HKL_POS, CIFDEP_POS, ACTA_POS, PYMOL_POS, SQUEEZE_POS, NPOS };
  // Holds the argument number where an option was found. Arguments are numbered from 1, so 0 means
  // that it was not given.
  int pos[NPOS] = {0, 0, 0, 0, 0, 0, 0};
  // Drops the four characters of "HKL=" and the like, keeps up to 252 of the name and adds the
  // extension when the name does not contain it in either case: "HKL=job" gives "job.HKL",
  // "HKL=job.hkl" gives "job.hkl", and "HKL=" alone gives ".HKL".
  auto file_option = [](const std::string& arg, const char* ext) {
    std::string name = arg.size() > 4 ? arg.substr(4, 252) : std::string();
    if (upper(name).find(ext) == std::string::npos) name += ext;
    return name;
  };
  for (int i = 1; i <= nb_cmd_arg; ++i) {
    const std::string a = trimmed(cmd_arg[static_cast<std::size_t>(i)]);
    const std::string U = upper(a);
    const std::size_t L = a.size();
    if (L >= 5 && begins(U, "DEBUG")) {
      DEBUG_mode = true;
      DEBUG_level_1 = true;
      pos[DEBUG_POS] = i;
    }
    if (U == "LOG") {
      DEBUG_mode = true;
      DEBUG_level_1 = true;
      pos[DEBUG_POS] = i;
    }
    // "DEBUG_2" and "DEBUG_3" also begin with "DEBUG", so the test above has already raised level
    // 1 and recorded their position; "DEBUG_3" ends with all three levels on.
    if (U == "DEBUG_2") DEBUG_level_2 = true;
    if (U == "DEBUG_3") DEBUG_level_2 = DEBUG_level_3 = true;
    if (U == "NO_OUT" || U == "NO_DETAILS") {
      ON_SCREEN = false;
      pos[NO_OUT_POS] = i;
    }
    if (U == "NO_HKL" || U == "INCLUDE_HKL") {
      Include_HKL_file = U == "INCLUDE_HKL";
      Include_HKL_file_fixed = 1;
      pos[HKL_POS] = i;
    }
    if (U == "CIFDEP") {
      CIF_author = true;
      pos[CIFDEP_POS] = i;
    }
    if (U == "ACTA") {
      ACTA_archive = true;
      pos[ACTA_POS] = i;
    }
    if (U == "PYMOL") {
      PYMOL_flag = true;
      pos[PYMOL_POS] = i;
    }
    if (U == "NO_SQUEEZE" || U == "NO_SQZ") {
      include_squeeze = false;
      pos[SQUEEZE_POS] = i;
    }
    if (L >= 4 && begins(U, "RAW=")) {
      RAW_file_name = file_option(a, ".RAW");
      RAW_import = true;
    }
    if (L >= 4 && begins(U, "ABS=")) ABS_file_name = file_option(a, ".ABS");
    if (L >= 4 && begins(U, "HKL=")) {
      HKL_file_name = file_option(a, ".HKL");
      std::string h = upper(HKL_file_name.view());
      // The name tells the kind of twin data: "job_4.hkl" sets HKLF4_twin and "job_5.hkl" clears
      // it, both with twinned_data on. The "_4" and "_5" forms may stand anywhere in the name,
      // while TWIN4.HKL and TWIN5.HKL have to begin it. Another name leaves the twin flags alone.
      if (h.find("_4.HKL") != std::string::npos || begins(h, "TWIN4.HKL")) {
        twinned_data = true;
        HKLF4_twin = true;
        absorption_program = "TWINABS";
      } else if (h.find("_5.HKL") != std::string::npos || begins(h, "TWIN5.HKL")) {
        twinned_data = true;
        HKLF4_twin = false;
        absorption_program = "TWINABS";
      }
    }
    if (L >= 4 && begins(U, "P4P=")) {
      P4P_file_name = file_option(a, ".P4P");
      P4P_import = true;
      action_recognised = true;
    }
    if (L >= 3 && begins(U, "PAT")) {
      create_PAT_PRF = true;
      pattern_after_input = true;
    }
    // PAT_X and PAT_N also pass the test above, so one word both asks for the pattern and chooses
    // its beam.
    if (U == "PAT_X") pdp_beam = "x-rays";
    if (U == "PAT_N") pdp_beam = "neutrons";
  }

  if (DEBUG_mode) {
    OPEN_DEBUG_FILE();
    // Tested again so that nothing is written if OPEN_DEBUG_FILE has lowered the flag.
    if (DEBUG_mode) {
      WRITE_DEBUG_LINE(" COMMAND LINE : " + trimmed(command_line));
      for (int i = 1; i <= nb_cmd_arg; ++i)
        WRITE_DEBUG_LINE("   . arg_" + std::to_string(i) + " : " + trimmed(cmd_arg[static_cast<std::size_t>(i)]));
      WRITE_DEBUG_LINE("");
    }
  }
  bool any = std::any_of(std::begin(pos), std::end(pos), [](int p) { return p != 0; });
  if (any) {
    new_command_line.clear();
    int kept = 0;
    for (int i = 1; i <= nb_cmd_arg; ++i) {
      if (std::find(std::begin(pos), std::end(pos), i) != std::end(pos)) continue;
      if (!new_command_line.empty()) new_command_line += " ";
      new_command_line += trimmed(cmd_arg[static_cast<std::size_t>(i)]);
      ++kept;
    }
    // When the arguments were options and nothing else, this length is 0 and main_routine goes to
    // the menu instead of looking for a file. command_line then keeps its earlier text, because
    // the replacement below is made only for a line that is not empty.
    total_arg_length = static_cast<int>(new_command_line.size());
    nb_cmd_arg = kept;
    if (!new_command_line.empty()) {
      command_line = new_command_line;
      total_arg_length = static_cast<int>(command_line.size());
    }
    if (DEBUG_mode) WRITE_DEBUG_LINE(" NEW COMMAND LINE : " + new_command_line);
  }
}

namespace {

// The first-argument actions: spellings matched whole ("exact") or as the
// beginning of the argument ("prefix").
struct FirstArgRow {
  const char* spelling;
  bool prefix;
};
// A match merely sets action_recognised; the work is chosen by separate tests in
// analyse_first_argument and the routines it calls. A new action needs both: without a row and
// without a test that ends the run, its word would be taken for a file name and given ".qbf". A
// word with a row that nothing acts on ends in the "not available" message.
constexpr FirstArgRow first_arg_rows[] = {
    {"HELP", false}, {"/HELP", false}, {"-HELP", false}, {"--HELP", false}, {"/H", false}, {"-H", false},
    {"/?", false}, {"MAN", false}, {"/MAN", false}, {"-MAN", false}, {"--MAN", false}, {"/M", false},
    {"-M", false}, {"HTML", true}, {"MAN_HTML", true}, {"HELP_HTML", true}, {"MAN_PDF", true},
    {"HELP_PDF", true}, {"NEWS", false}, {"KEY", false}, {"KEYS", false}, {"CLA", false}, {"P4P", false},
    {"REPORT", true}, {"CREATE_REPORT", true}, {"EXTRACT", false}, {"EXTRACT_OLEX", false},
    {"EXTRACT_CIF", false}, {"ADD_HKL", false}, {"CREATE_GLOBAL_CIF", false}, {"CGC", false},
    {"CREATE_CIF_BUFFER", false}, {"ARCHIVE.CIF", false}, {"CREATE_ARCHIVE", false},
    {"SOLVE_TO_INS", true}, {"CREATE_INS", true},
};

}  // namespace

namespace {

// The arguments that write the documentation; each ends the program.
void run_documentation_arguments() {
  static const char* const help_words[] = {"MAN", "/MAN", "-MAN", "--MAN", "/M", "-M", "HELP",
                                           "/HELP", "-HELP", "--HELP", "/H", "-H", "/?"};
  for (const char* w : help_words) {
    if (first_arg != w) continue;
    // The arguments after the help word are handed on as the subjects asked for; with none the
    // list is empty.
    std::vector<std::string> words;
    for (int i = 2; i <= nb_cmd_arg; ++i) words.push_back(trimmed(cmd_arg[static_cast<std::size_t>(i)]));
    WRITE_HELP(words);
  }
  if (first_arg == "CLA") WRITE_CLA_FILE();
  if (first_arg == "NEWS") WRITE_NEWS_FILE();
  // The user name is compared in upper case, so MAINTAINER_NAME has to be written in upper case to
  // match.
  if ((first_arg == "MAN_PDF" || first_arg == "HELP_PDF") &&
      brtl::trim_right(U_CASE_STRING(USER_name.view())) == MAINTAINER_NAME) {
    CREATE_TESSOR_PDF();
    close_log_channel();
    brtl::stop(0);
  }
  // The HTML words count in any position, not just as the first argument. "HTML_BROWSE" also
  // begins with "HTML" and so raises both flags, as MAN_HTML and HELP_HTML do directly.
  for (int i = 1; i <= nb_cmd_arg; ++i) {
    const std::string a = upper(trimmed(cmd_arg[static_cast<std::size_t>(i)]));
    if (begins(a, "HTML")) HTML_GUIDE_REQUESTED = true;
    if (begins(a, "HTML_BROWSE")) HTML_BROWSE_REQUESTED = true;
    if (begins(a, "MAN_HTML") || begins(a, "HELP_HTML")) HTML_GUIDE_REQUESTED = HTML_BROWSE_REQUESTED = true;
  }
  if (HTML_GUIDE_REQUESTED) {
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_HTML();
    close_log_channel();
    brtl::stop(0);
  }
}

}  // namespace

namespace {

// The command-line modes that take CIF files apart; each ends the program.
void run_cif_file_arguments() {
  // Gives an empty text for an argument beyond the count, so callers can test for a missing name
  // instead of checking the number first.
  auto arg = [](int i) { return i <= nb_cmd_arg ? trimmed(cmd_arg[static_cast<std::size_t>(i)]) : std::string(); };
  if (first_arg == "EXTRACT" || first_arg == "EXTRACT_OLEX") {
    archive_CIF_name = nb_cmd_arg >= 2 ? arg(2) : std::string("archive.cif");
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    WRITE_TESSOR_TEXT("extraction of .RES and .HKL file from a .CIF file", "3");
    if (first_arg == "EXTRACT") EXTRACT_FROM_CIF();
    else EXTRACT_FROM_CIF_OLEX();
    END_OF_PROGRAM();
  }
  if (first_arg == "EXTRACT_CIF") {
    multi_CIF_name = arg(2);
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    WRITE_TESSOR_TEXT("extraction of .CIF files from a multiple structures .CIF file", "3");
    // There is no default name for this mode, unlike the others that take a single file: without
    // an argument the run ends with status 1.
    if (multi_CIF_name.trimmed().empty()) {
      WRITE_INFO("");
      WRITE_INFO(" A global multiple CIF file name has to be given as argument for this purpose !!");
      WRITE_INFO("");
      END_OF_PROGRAM(1);
    }
    EXTRACT_CIFS_FROM_CIF();
    END_OF_PROGRAM();
  }
  if (first_arg == "CREATE_GLOBAL_CIF" || first_arg == "CGC" || first_arg == "CREATE_CIF_BUFFER") {
    CIF_list_name = nb_cmd_arg >= 2 ? arg(2) : std::string("CIF_files.buf");
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    if (first_arg == "CREATE_CIF_BUFFER") {
      WRITE_TESSOR_TEXT("creation of a buffer file for further creation ", "2");
      WRITE_TESSOR_TEXT("of a multiple structure CIF file", "3");
      CREATE_CIF_BUFFER_FILE();
    } else {
      WRITE_TESSOR_TEXT("creation of a multiple structure global .CIF file", "3");
      CREATE_GLOBAL_CIF_FILE();
    }
    END_OF_PROGRAM();
  }
  if (first_arg == "ADD_HKL") {
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    WRITE_TESSOR_TEXT("Add .HKL file to a .CIF file", "3");
    // The count includes ADD_HKL itself, so the two file names need a count of 3 at least.
    if (nb_cmd_arg <= 2) {
      WRITE_INFO("");
      WRITE_INFO(" An archive CIF file and a CIF file with the .HKL file have to be given as arguments !!");
      WRITE_INFO("");
      END_OF_PROGRAM(1);
    }
    archive_CIF_name = arg(2);
    HKL_CIF_name = arg(3);
    ADD_HKL_INTO_CIF();
  }
}

}  // namespace

// Tries the first argument as an action before taking it as a file name. Most actions end the
// program in here; coming back means that input_file_name holds a file found to exist, or is empty
// so that READ_KEYWORDS_FROM_FILE asks for one.
void analyse_first_argument() {
  first_arg = upper(trimmed(cmd_arg[1]));
  for (const FirstArgRow& r : first_arg_rows)
    if (r.prefix ? begins(first_arg, r.spelling) : first_arg == r.spelling) action_recognised = true;
  // An extension is that of the file's own name: a folder's point starts none.
  const std::size_t dot = brtl::sys::extension_point(first_arg);
  // "JOB.P4P" gives "P4P" through its extension; an argument without one is judged by its first
  // three letters, so "RAW=JOB" gives "RAW".
  std::string ext3 = dot == std::string::npos ? first_arg.substr(0, 3) : first_arg.substr(dot + 1, 3);
  if (ext3 == "P4P" || ext3 == "RAW") action_recognised = true;

  open_tessor_log();
  // A true result means that the import took the argument, so the run ends here and
  // DATA_SET_IMPORT_FAILED alone decides the exit status.
  if (RUN_DATA_SET_IMPORT(first_arg)) {
    close_log_channel();
    brtl::stop(DATA_SET_IMPORT_FAILED ? 1 : 0);
  }
  run_documentation_arguments();
  if (first_arg == "KEY" || first_arg == "KEYS") {
    // The channel is opened anew under this name, so that the title and the keyword list written
    // next go to the key file instead of the usual log.
    if (!open_log_channel("TESSOR_keys.txt")) LOG_FILE_OPEN_ERROR();
    WRITE_TESSOR_TITLE();
    WRITE_KEYWORD();
  }
  if (begins(first_arg, "SOLVE_TO_INS") || begins(first_arg, "CREATE_INS")) {
    CREATE_INS_ANIS = nb_cmd_arg >= 2 && begins(upper(trimmed(cmd_arg[2])), "ANIS");
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    WRITE_TESSOR_TEXT("creation of .INS file from solving programs", "3");
    create_INS_file_from_solve();
    END_OF_PROGRAM();
  }
  run_cif_file_arguments();
  run_report_argument(first_arg, nb_cmd_arg >= 2 ? trimmed(cmd_arg[2]) : std::string());
  if (first_arg == "CREATE_ARCHIVE") {
    WRITE_TESSOR_TITLE();
    SET_ARCHIVE_INPUT_LIST(2);
    READ_CIF_AND_CREATE_ARCHIVE();
  }
  if (first_arg == "ARCHIVE.CIF") {
    // Set before the work starts: END_OF_PROGRAM looks at this flag to choose its closing message,
    // and with it at archive_written.
    archive_change = true;
    archive_CIF_name = trimmed(cmd_arg[1]);
    WRITE_TESSOR_TITLE();
    WRITE_TESSOR_TEXT("TESSOR routine : ", "1");
    WRITE_TESSOR_TEXT("change of archive CIF file", "3");
    READ_SQUEEZE_FILE("");
    READ_AND_MODIF_ARCHIVE(11);
  }
  // The manual as PDF is built for its maintainer only; for anyone else the
  // run goes on with batch mode, which asks for its file.
  if (begins(first_arg, "MAN_PDF") || begins(first_arg, "HELP_PDF")) {
    input_file_name.clear();
    return;
  }
  // Reached by a recognised action that has not ended the run above, or by an import asked for
  // with an option in any position. The run stops here so that the word is not taken for a file
  // name.
  if (action_recognised || P4P_import || RAW_import) {
    WRITE_TESSOR_TITLE();
    not_available("command-line action " + (action_recognised ? first_arg : std::string("P4P=/RAW= import")));
    close_log_channel();
    brtl::stop(0);
  }

  // The file named is the argument as given (the argument in upper case,
  // which the actions are compared in, named Job.QBF for Job.qbf where both
  // exist); its extension is compared in upper case.
  input_file_name = trimmed(cmd_arg[1]);
  // Quotes around the name are stripped when there are two of them: "\"my job.cif\"" becomes "my
  // job.cif". The extension point is then looked up again, since the earlier position no longer
  // fits the shortened text.
  if (brtl::sys::extension_point(input_file_name) != std::string::npos) {
    std::size_t q1 = input_file_name.find('"'), q2 = input_file_name.rfind('"');
    if (q1 != std::string::npos && q2 > q1) input_file_name = input_file_name.substr(q1 + 1, q2 - q1 - 1);
    const std::size_t dot_of_name = brtl::sys::extension_point(input_file_name);
    std::string ext = dot_of_name == std::string::npos ? std::string() : upper(input_file_name.substr(dot_of_name + 1));
    if (ext == "QBF") INPUT_QBF = true;
    if (ext == "OOL") OOL_switch = true;
  } else {
    // A bare name means a keyword file: "job" becomes "job.qbf".
    input_file_name += ".qbf";
    INPUT_QBF = true;
  }
  bool exists = false;
  TEST_FILE_EXIST(input_file_name, exists, "out");
  // An empty name does not end the run. first_arg is still set, so main_routine goes on to
  // READ_KEYWORDS_FROM_FILE, which asks for a file.
  if (!exists) input_file_name.clear();

  if (Expert_mode) {
    WRITE_INFO("");
    WRITE_INFO("  . TESSOR arguments : ");
    for (int i = 1; i <= nb_cmd_arg; ++i) {
      std::string n = std::to_string(i);
      if (n.size() < 2) n = "0" + n;
      WRITE_INFO("     . arg. " + n + ": " + trimmed(cmd_arg[static_cast<std::size_t>(i)]));
    }
  }
}

// Reads the input by one of three roads chosen by extension: structure files (ins, res, pcr, cel),
// CIF files, and everything else as keywords. The two structure roads write the requested files at
// once; the keyword road leaves the work to the routine that runs the keywords.
void READ_KEYWORDS_FROM_FILE(std::string_view given) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_keywords_from_file");
  // True when the caller named the file, false when the user was asked for it. For a qbf file this
  // decides at the end between running line by line and parsing the whole.
  keyword_typed = false;
  std::string name = trimmed(given);
  if (name.empty()) {
    if (!ASK_INPUT_FILE(name)) return;
  } else {
    keyword_typed = true;
  }
  KEYWORD_RUN_STARTS();
  // The file is opened under the name given: the extension alone, in lower
  // case, chooses the road (the name lowered opened Job.QBF for Job.qbf
  // where both exist; the resolver falls back to another case only where
  // the name given names no file).
  const std::size_t dot = brtl::sys::extension_point(name);
  const std::string ext = dot == std::string::npos ? std::string() : L_CASE_STRING(name.substr(dot + 1));
  // The files written after the input are named after its name in lower
  // case, as they always were (thpp_ins.QBF of THPP.ins).
  const std::string out = L_CASE_STRING(name);
  WRITE_INFO(" ");
  WRITE_INFO("  Input TESSOR file: " + name);
  WRITE_INFO(" ");
  // The files of the structure end the run when the settings ask for them;
  // one of them that could not be made for want of data ends it with an
  // error.
  requested_file_refused = false;
  // Comes back when none of these files was asked for, and the routine then returns to its caller.
  // Called after the writers, since it reads requested_file_refused, cleared above before they
  // run.
  auto end_after_conversion = [] {
    if (create_QBF || create_QOD || create_CIF_PYMOL || create_CEL || create_ACE || create_PAT_PRF ||
        create_PAT_PDPF || create_PCR || create_CIF || create_XYZ || create_PDB)
      END_OF_PROGRAM(requested_file_refused ? 1 : 0);
  };
  if (ext == "ins" || ext == "res" || ext == "pcr" || ext == "cel") {
    READ_STRUCTURE_FILE(name, ext, true);
    // Checked before the writers below, which would otherwise work from a structure that was
    // refused.
    STOP_AFTER_REFUSED_INPUT(name);
    if (ext == "ins" || ext == "res") {
      // The lines of a SHELX file are also read as keywords: the
      // calculator's instructions it carries raise their requests.
      namespace u = brtl::units;
      constexpr int shelx_unit = 59;
      // Closed first in case an earlier read has left the unit open.
      u::close(shelx_unit);
      if (u::open(shelx_unit, resolve_file_name(name), {u::Status::Old, u::Action::Read}) == u::io_ok) {
        // Raised for this one read only. Left on, it would make later keyword files be treated as
        // SHELX lines too.
        shelx_lines_as_keywords = true;
        READ_QBF_INPUT_FILE(shelx_unit, false);
        shelx_lines_as_keywords = false;
        u::close(shelx_unit);
      }
    }
    // The files the settings or the command line ask for.
    if (create_QBF) CREATE_QBF_FILE(out, ext);
    if (create_INS) CREATE_INS_FILE(out, ext);
    if (create_PCR) {
      // The request may come from either flag, so the two are joined and neither is lost.
      PCR_REQUEST.multi = PCR_REQUEST.multi || keyword_create_PCR_multi;
      CREATE_PCR_FILE(out, ext);
    }
    if (create_QOD) CREATE_QOD_FILE(out, ext);
    // A cel input makes no CIF, CEL or ACE file, but still goes through the end test below.
    if (ext != "cel") {
      if (create_CIF_PYMOL || PYMOL_flag) CREATE_CIF_PYMOL_FILE(out, ext);
      if (create_CEL) CREATE_CEL_FROM_CIF();
      if (create_CIF) CREATE_CIF_FROM_STRUCT();
      if (create_ACE) CREATE_ACE_FROM_CIF();
    }
    end_after_conversion();
    return;
  }
  if (ext == "cif") {
    INPUT_CIF = true;
    CHECK_CIF_INPUT_FILE(name);
    READ_CIF_WITH_ITEMS(resolve_file_name(name));
    // A structure that does not read ends the run with an error.
    if (!FILE_READ_OK) END_OF_PROGRAM(1);
    STOP_AFTER_REFUSED_INPUT(name);
    // The files the settings or the command line ask for.
    if (create_QBF) CREATE_QBF_FILE(out, ext);
    if (create_INS) CREATE_INS_FILE(out, ext);
    if (create_PCR) {
      PCR_REQUEST.multi = PCR_REQUEST.multi || keyword_create_PCR_multi;
      CREATE_PCR_FILE(out, ext);
    }
    if (create_QOD) CREATE_QOD_FILE(out, ext);
    if (create_CIF_PYMOL || PYMOL_flag) CREATE_CIF_PYMOL_FILE(out, ext);
    if (create_ACE) CREATE_ACE_FROM_CIF();
    if (create_CEL) CREATE_CEL_FROM_CIF();
    // Ends the run by itself, so it has to follow the writers above; end_after_conversion is not
    // reached on this road.
    if (extract_RES_HKL) {
      archive_CIF_name = name;
      EXTRACT_FROM_CIF();
      END_OF_PROGRAM();
    }
    end_after_conversion();
    return;
  }
  if (ext == "qbf") INPUT_QBF = true;
  namespace u = brtl::units;
  u::close(keyword_file_unit);
  if (u::open(keyword_file_unit, resolve_file_name(name), {u::Status::Old, u::Action::Read}) != u::io_ok) {
    WRITE_INFO("");
    WRITE_INFO(" >>> " + name + " cannot be read !");
    WRITE_INFO("");
    return;
  }
  // A keyword file named by the caller runs line by line; one asked for
  // (or of another extension) is parsed whole for the batch run.
  if (ext == "qbf" && keyword_typed)
    INTERACTIVE_MODE("file");
  else
    READ_BATCH_FILE(keyword_file_unit);
  u::close(keyword_file_unit);
}

// ---------------------------------------------------------------------------
// The main routine.

int main_routine(int argc, char** argv) {
  DEF_TRANSFORMATION_MATRIX();
  TESSOR_INIT();
  COMPILER_TYPE();
  // Read before COMMAND_LINE, which tests Expert_mode to decide whether an OOL file may replace
  // the arguments.
  READ_TESSOR_INI();
  keyboard_input_saved = false;
  input_file_name.clear();
  first_arg.clear();
  command_line.clear();
  new_command_line.clear();
  for (auto& a : cmd_arg) a.clear();

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  COMMAND_LINE(args);
  // Does not return, so a keyword list never reaches the option scan or the first-argument
  // analysis.
  if (keyword_list_flag) TESSOR_KW_ONLINE(command_line);

  if (nb_cmd_arg != 0) scan_command_line_options();
  READ_TESSOR_INI();
  if (Expert_mode) WRITE_TESSOR_CMD_LOG(command_line);

  // The length is 0 with no arguments, and also when the scan has removed them all. The log is
  // then opened here; otherwise analyse_first_argument opens it.
  if (total_arg_length == 0)
    open_tessor_log();
  else
    analyse_first_argument();

  WRITE_TESSOR_TITLE();

  // first_arg was cleared above and is filled only by analyse_first_argument, so it tells a run
  // with arguments from one that goes to the menu. input_file_name may be empty here, and the
  // reader then asks for a file.
  if (!first_arg.empty()) {
    READ_KEYWORDS_FROM_FILE(input_file_name);
    END_OF_PROGRAM();
  }

  START_MENU();
  // The process ends inside this call, which is why no return statement follows.
  END_OF_PROGRAM();
}

}  // namespace tessor
