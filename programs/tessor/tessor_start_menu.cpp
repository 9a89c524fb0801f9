// The start menu: the interactive mode, batch mode from a keyword file and
// the user-facing texts, until the user stops the program.
#include <string>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "help/tessor_help.h"
#include "tessor_batch.h"
#include "tessor_info.h"
#include "tessor_interactive.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_system_keywords.h"

namespace tessor {

namespace {

// Display only: the numbers printed here must stay in step with the strings START_MENU compares,
// since nothing links the two. The prompt is the last entry, so it follows the list.
void menu_lines() {
  for (const char* l : {"  ", "  ****           TESSOR main menu          ****", "  ", "     1. Interactive mode",
                        "     2. Read keywords list from input file", "     3. User's guide", "     4. List of keywords",
                        "     5. List of command line arguments", "     6. What's new in Tessor ?",
                        "     7. Tessor web site", "     8. Update Tessor", "     9. Tessor tutorials",
                        "    10. Examples of input files", "     0. Stop", "  ", "    Enter your choice [def=1] : "})
    WRITE_INFO(l);
}

// Shared by the full manual (choice 3) and the argument list (choice 5); the caller supplies the
// rule drawn under the heading.
void cla_lines(const char* rule) {
  WRITE_INFO("");
  WRITE_INFO(" >>> List of TESSOR commands line arguments :");
  WRITE_INFO(rule);
  WRITE_INFO("");
  WRITE_TESSOR_CLA();
}

// The closing note of a text written to its own file, the pause and the
// banner again.
void after_text(std::initializer_list<const char*> note) {
  for (const char* l : note) WRITE_INFO(l);
  PAUSE_ROUTINE();
  WRITE_TESSOR_TITLE();
}

}  // namespace

// Each pass handles one choice, and most choices come back here for the next one. With
// Skip_start_menu set, no question is asked and the answer stays "1", so interactive mode starts
// again whenever it returns.
void START_MENU() {
  for (;;) {
    std::string a = "1";
    if (!Skip_start_menu) {
      menu_lines();
      bool ended = false;
      a = menu_answer(ended);
      if (ended) {
        // No answer can come any more: the run ends instead of asking again.
        WRITE_INFO("");
        WRITE_INFO("  > End of the input: no choice made.");
        END_OF_PROGRAM(1);
      }
    }
    // Answers are compared as text, not as numbers. The log channel is closed first because
    // nothing after the stop would do it.
    if (a == "0" || a == "x" || a == "X" || a == "xx" || a == "XX" || a == "xX" || a == "Xx") {
      close_log_channel();
      brtl::stop(0);
    }
    // An answer that matches no branch, such as "11" or "01", does nothing and the menu is shown
    // again.
    if (a == "1") {
      keyboard_input = true;
      INTERACTIVE_MODE("keyboard");
    } else if (a == "2") {
      // The reset keeps keyboard_input, so the value set here still holds while the file is read.
      // The reset must precede the reading, or it would wipe what the keywords had stored.
      keyboard_input = false;
      REINIT_STATE();
      READ_KEYWORDS_FROM_FILE("");
      RUN_KEYWORDS();
    } else if (a == "3") {
      write_through_log_file("tessor_manual.txt", [] {
        WRITE_TESSOR_TITLE();
        // The header is written only when every keyword is selected for help; a narrower selection
        // leaves it out.
        if (HELP_KEYWORD_COUNT == TEXT_MODULE::NB_HELP_MAX) WRITE_HEADER();
        HELP_ON_LINE();
        cla_lines("     -----------------------------------------");
      });
      after_text({" ", "   TESSOR manual stored in TESSOR_manual.txt file. "});
    } else if (a == "4") {
      write_through_log_file("TESSOR_keys.txt", [] {
        WRITE_TESSOR_TITLE();
        KEYS_ON_LINE();
      });
      after_text({" ", " ", "   TESSOR keys stored in TESSOR_keys.txt file. "});
    } else if (a == "5") {
      write_through_log_file("TESSOR_cla.txt", [] {
        WRITE_TESSOR_TITLE();
        cla_lines("     ----------------------------------------");
      });
      after_text({" ", "   TESSOR commands line arguments stored in TESSOR_cla.txt file. "});
    } else if (a == "6") {
      write_through_log_file("TESSOR_news.txt", [] {
        WRITE_TESSOR_TITLE();
        WRITE_INFO("");
        WRITE_TESSOR_NEWS("screen");
      });
      after_text({" ", "   TESSOR news in TESSOR_news.txt file. "});
    } else if (a == "7") {
      // The address is held in a fixed-length, blank-padded text, so the padding is cut before it
      // is handed over.
      LAUNCH_BROWSER(TESSOR_web.trimmed());
    } else if (a == "8") {
      // The download of a new version, as the UPDATE keyword does it.
      keyword_UPDATE = true;
      // These switches are process-wide, so values left from earlier in the session would
      // otherwise carry into this update.
      UPDATE_temp_folder = UPDATE_zip = false;
      RUN_SYSTEM_KEYWORD("UPDATE");
      END_OF_PROGRAM();
    } else if (a == "9") {
      TESSOR_HOWTOS();
    } else if (a == "10") {
      TESSOR_QBF_FILES();
    }
  }
}

}  // namespace tessor
