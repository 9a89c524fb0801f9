/*
 * Runs the keyword loop shared by the keyboard and the keyword file. Each line is cut to 256
 * characters, cleaned and upper-cased, then tested in a fixed order: blank or remark, leave word,
 * stop word, user shortcut. What remains goes through the identification routines, which report
 * through the shared flags unknown_keyword and not_library_keyword, and a recognised keyword is
 * then run.
 */
#include "tessor_interactive.h"

#include <algorithm>
#include <string>

#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_system_keywords.h"

namespace tessor {

std::string loop_keyword(std::string_view line) {
  std::string k;
  read_free_text(line, 32, k);
  k = U_CASE_STRING(brtl::adjustl(k));
  std::size_t n = brtl::len_trim(k);
  // The blank keeps the string's length, so callers measure the result with len_trim: "CELL="
  // counts as 4 characters.
  if (n > 0 && k[n - 1] == '=') k[n - 1] = ' ';
  return k;
}

namespace {

// The four-letter words match as prefixes, so "EXIT NOW" leaves too; the short ones must be the
// whole line, so "X 1" goes on as a keyword.
bool leave_word(std::string_view t) {
  if (t.size() >= 4) {
    std::string_view h = t.substr(0, 4);
    if (h == "QUIT" || h == "EXIT" || h == "STOP") return true;
  }
  if (t == "END") return true;
  return t == "X" || t == "Q" || t == "0";
}

bool stop_word(std::string_view t) { return t == "XX" || t == "QQ" || t == "00"; }

}  // namespace

void INTERACTIVE_MODE(std::string_view mode) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "interactive_mode (" + std::string(brtl::trim_right(mode)) + ")");
  const bool keyboard = mode == "keyboard";
  const bool file = mode == "file";
  if (!keyboard && !file) return;
  KEYWORD_RUN_STARTS();
  if (keyboard) open_keyword_records();
  keyword_source = keyboard ? KeywordSource::keyboard : KeywordSource::file;
  keyword_source_unit = keyword_file_unit;
  keyword_source_line = 0;
  if (file) keyword_source_name = brtl::units::file_name(keyword_file_unit);
  int keywords_read = 0;

  for (;;) {
    std::string input_line;
    if (keyboard) {
      WRITE_INFO(" ");
      WRITE_INFO(" > Enter keyword: ");
      std::string buf;
      if (!READ_INPUT_LINE(buf)) {
        // Nothing more can be typed: the run ends as after a stop word.
        END_OF_PROGRAM();
      }
      input_line = buf;
      keyword_source_line = input_lines_read();
    } else {
      int st = brtl::units::read_line(keyword_file_unit, input_line);
      if (st != brtl::units::io_ok) {
        // The end of the file (or a file that cannot be read further).
        if (keywords_read == 0) {
          WRITE_INFO("");
          WRITE_INFO("  > " + keyword_source_name + " holds no keyword.");
          WRITE_INFO("");
        }
        break;
      }
      ++keyword_source_line;
    }
    if (input_line.size() > 256) input_line.resize(256);
    // A tab separates the keyword and its values as a blank does: kept, it
    // made the keyword unknown or a word of two values ("5.593<TAB>5.593"
    // read as 5.593), which shifted the others.
    std::replace(input_line.begin(), input_line.end(), '\t', ' ');
    // The line as typed is kept beside the upper-cased one: paths, commands
    // and addresses keep their case.
    std::string typed = brtl::adjustl(brtl::pad(input_line, 256));
    input_line = U_CASE_STRING(typed);
    std::string_view t = brtl::trim_right(input_line);
    // Also guards the t[0] tests that follow.
    if (t.empty()) continue;
    if ((t.size() >= 3 && t.substr(0, 3) == "REM") || t[0] == '!' || t[0] == '#') continue;
    // Both copies have the same layout, so the position found in one cuts the other.
    std::size_t bang = input_line.find('!');
    if (bang != std::string::npos) {
      input_line = brtl::pad(input_line.substr(0, bang), 256);
      typed = brtl::pad(typed.substr(0, bang), 256);
    }
    // The view must be taken again, since input_line may have been reassigned above.
    t = brtl::trim_right(input_line);
    ++keywords_read;

    if (leave_word(t)) {
      Skip_start_menu = false;
      break;
    }
    if (stop_word(t)) END_OF_PROGRAM();

    // Looked up after the leave and stop words, so a shortcut cannot take over "Q" or "XX". The
    // first whole-name match replaces the entire line, values included, and its text is not looked
    // up again.
    if (USER_SHORTCUT_count > 0) {
      std::string k = loop_keyword(input_line);
      std::size_t n = brtl::len_trim(k);
      for (int e = 1; e <= USER_SHORTCUT_count && e <= MAX_USER_SHORTCUTS; ++e) {
        std::string name = U_CASE_STRING(USER_SHORTCUT_name[static_cast<std::size_t>(e)].view());
        if (n > 0 && brtl::len_trim(name) == n && name.compare(0, n, k, 0, n) == 0) {
          typed = brtl::pad(USER_SHORTCUT_text[static_cast<std::size_t>(e)].trimmed(), 256);
          input_line = U_CASE_STRING(typed);
          break;
        }
      }
    }

    // Computed after the shortcut lookup, so that the keyword run is the one from the replacement
    // text.
    std::string kw = loop_keyword(input_line);
    // Cleared for every line; otherwise the result of an earlier keyword would decide this one.
    unknown_keyword = false;
    not_library_keyword = false;
    WRITE_INFO("");
    WRITE_INFO("    >> Input command: " + std::string(brtl::trim_right(input_line)));
    WRITE_INFO("");
    typed_input_line = typed;
    if (SPOILT_KEYWORD_REFUSED(input_line)) continue;
    IDENTIFICATION_QBF_KEYWORDS(input_line);
    // The second routine is tried only when the first sets not_library_keyword.
    if (not_library_keyword) IDENTIFICATION_KEYWORDS(input_line);
    if (unknown_keyword && not_library_keyword) {
      WRITE_INFO("");
      WRITE_INFO("  > Unknown " + std::string(brtl::trim_right(kw)) + " keyword !");
      WRITE_INFO("");
      WHERE_IN_KEYWORD_FILE();
    } else {
      RUN_KEYWORD_INTERACTIVE(kw);
    }
  }
  // Reached by a leave word or the end of the file, not by a stop word.
  brtl::units::close(cif_input_unit);
  keyword_source = KeywordSource::none;
}

}  // namespace tessor
