/*
 * Prints the program's identity and its keyword list through WRITE_INFO. WRITE_VERSION sets the
 * build values just before it prints them, and drops the date and option lines whose text still
 * begins with "?". KEYS_ON_LINE prints the marked entries of the keyword table; WRITE_KEYWORD adds
 * a note to that list and ends the run.
 */
#include "tessor_info.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_program.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// The build's date and time, "dd-mm-yyyy at hh:mm:ss".
std::string build_date() {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* date = __DATE__;  // "Mmm dd yyyy"
  int month = 0;
  for (int m = 0; m < 12; ++m)
    if (std::strncmp(date, months[m], 3) == 0) month = m + 1;
  // __DATE__ fills a one-digit day with a blank: for the 5th, date[4] counts as 0 and the day is 0
  // * 10 + 5, printed as 05.
  int day = (date[4] == ' ' ? 0 : date[4] - '0') * 10 + (date[5] - '0');
  char out[32];
  std::snprintf(out, sizeof out, "%02d-%02d-%.4s at %s", day, month, date + 7, __TIME__);
  return out;
}

void identity_line(const char* field, std::string_view value) {
  WRITE_INFO("   > " + brtl::pad(field, 22) + ": " + std::string(brtl::trim_right(value)));
}

}  // namespace

void TESSOR_BRTL_VERSIONS() {
  COMPILATION_date = build_date();
  BRTL_version = "5.0 (OS)";
  ARCHITECTURE = std::to_string(sizeof(void*) * 8) + " bits";
}

void WRITE_VERSION() {
  // Both calls come before the printing: TESSOR_INIT leaves the build date, library version and
  // architecture at "?", and without TESSOR_BRTL_VERSIONS the date line would be dropped and the
  // other two would show "?".
  COMPILER_TYPE();
  TESSOR_BRTL_VERSIONS();
  WRITE_INFO("");
  identity_line("TESSOR version", TESSOR_version.view());
  identity_line("Author", TESSOR_author.view());
  if (COMPILATION_date.view()[0] != '?') identity_line("Compilation date", COMPILATION_date.view());
  identity_line("Compiler", COMPILER_name.view());
  if (COMPILER_option.view()[0] != '?') identity_line("Option", COMPILER_option.view());
  identity_line("BRTL version", BRTL_version.view());
  identity_line("Architecture", ARCHITECTURE.view());
  WRITE_INFO("");
}

void KEYS_ON_LINE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "keys_on_line");
  bool any = false;
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    if (!KEYWORD_LISTED[k]) continue;
    // The heading waits for the first listed keyword, so an empty selection prints only the note
    // below.
    if (!any) {
      WRITE_INFO("");
      WRITE_INFO("   > TESSOR keywords list:");
      WRITE_INFO("");
    }
    any = true;
    WRITE_INFO("     . " + KEYWORD_TABLE[k].tstr());
  }
  if (!any) {
    WRITE_INFO("");
    WRITE_INFO("  ... unknown argument for keyword KEYS ...");
    WRITE_INFO("");
  }
}

void WRITE_KEYWORD() {
  KEYS_ON_LINE();
  WRITE_INFO("");
  WRITE_INFO("");
  // The note names the file the keyword list is written to.
  WRITE_INFO("   TESSOR keys stored in TESSOR_keys.txt file. ");
  WRITE_INFO("");
  brtl::stop(0);
}

}  // namespace tessor
