#include "tessor_system_keywords.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_info.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_settings_output.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

bool begins(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
std::string arg(int i) { return std::string(brtl::trim_right(arg_string[static_cast<std::size_t>(i - 1)])); }

// A message line of the dispatcher, between empty lines.
void say(const std::string& line) {
  WRITE_INFO("");
  WRITE_INFO(line);
  WRITE_INFO("");
}

// The arguments of the line as typed: the text after the keyword, cleaned
// as the parser cleans arg_line (its quotes taken off unless
// `keep_quotes`).  When the typed line is not the line being parsed (a line
// given by a caller), the parsed arguments.
std::string typed_arguments(std::string_view line, bool keep_quotes = false) {
  std::string_view parsed = brtl::trim_right(line);
  std::string typed = typed_input_line;
  if (typed.size() < parsed.size() || U_CASE_STRING(brtl::trim_right(typed)) != parsed)
    return std::string(brtl::trim(arg_line));
  std::string rest = typed.substr(std::min(brtl::len_trim(keyword), typed.size()));
  rest = brtl::adjustl(brtl::pad(rest, std::max<std::size_t>(rest.size(), 256)));
  if (!keep_quotes) rest = REMOVE_QUOTES(rest);
  if (!rest.empty() && rest[0] == '=') rest = rest.substr(1);
  return std::string(brtl::trim(rest));
}

std::string first_word(std::string_view text) {
  std::string_view t = brtl::trim(text);
  return std::string(t.substr(0, t.find(' ')));
}

// The expert-only spellings act only in expert mode; the "&" spellings
// always.
bool acts(const std::string& k) { return k[0] == '&' || Expert_mode; }

bool is_debug(const std::string& k) { return one_of(k, {"DEBUG", "DEBUG_ON", "&DEBUG", "&DEBUG_ON"}); }
bool is_debug_2(const std::string& k) { return one_of(k, {"DEBUG_2", "DEBUG_2_ON", "&DEBUG_2", "&DEBUG_2_ON"}); }
bool is_debug_3(const std::string& k) { return one_of(k, {"DEBUG_3", "DEBUG_3_ON", "&DEBUG_3", "&DEBUG_3_ON"}); }
bool is_debug_off(const std::string& k) { return one_of(k, {"DEBUG_OFF", "&DEBUG_OFF"}); }
bool is_no_details(const std::string& k) {
  return one_of(k, {"NO_DETAILS", "NO_DET", "NO_OUT", "&NO_DETAILS", "&NO_DET", "&NO_OUT"});
}
bool is_expert(const std::string& k) { return one_of(k, {"EXPERT_MODE", "EXPERT", "EXPERT_ON"}); }
bool is_user(const std::string& k) { return one_of(k, {"USER_MODE", "USER", "EXPERT_OFF"}); }
bool is_keys(const std::string& k) {
  return one_of(k, {"KEY", "KEYS", "LST_KEYS", "LIST_KEYS", "LST_KEYWORDS", "LIST_KEYWORDS"});
}
bool is_syst(const std::string& k) { return one_of(k, {"SYST", "CMD", "COMMAND", "DOS", "DOS_COMMAND"}); }

void debug_on(bool level_1, bool level_2, bool level_3) {
  if (!DEBUG_mode) {
    DEBUG_mode = true;
    OPEN_DEBUG_FILE();
  }
  if (level_1) DEBUG_level_1 = true;
  if (level_2) DEBUG_level_2 = true;
  DEBUG_level_3 = level_3;
}

// The pattern of a "*" argument: after a leading "*" its first word, else
// the text before the "*".
std::string star_pattern(const std::string& a) {
  std::size_t p = a.find('*');
  if (p == 0) return first_word(std::string_view(a).substr(1));
  return std::string(brtl::trim(std::string_view(a).substr(0, p)));
}

void select_keys() {
  keyword_KEYS = true;
  if (nb_arg == 0) {
    KEYWORD_LISTED.fill(true);
    return;
  }
  std::string a1 = arg(1);
  if (a1.find('*') == std::string::npos) {
    KEYWORD_LISTED.fill(false);
    for (int i = 1; i <= KEYWORD_COUNT; ++i)
      for (int j = 1; j <= nb_arg; ++j)
        if (KEYWORD_TABLE[static_cast<std::size_t>(i)].trimmed() == arg(j)) KEYWORD_LISTED[static_cast<std::size_t>(i)] = true;
    return;
  }
  std::string pattern = star_pattern(a1);
  for (int i = 1; i <= KEYWORD_COUNT; ++i) {
    auto k = static_cast<std::size_t>(i);
    KEYWORD_LISTED[k] = KEYWORD_TABLE[k].tstr().find(pattern) != std::string::npos;
  }
}

void set_application(std::string_view line) {
  if (nb_arg != 2) {
    CHECK_ARG_NB("2", "SET");
    return;
  }
  std::string a1 = arg(1);
  // The path keeps the case in which it was typed.
  std::string typed = typed_arguments(line);
  std::string path = typed.substr(std::min(typed.size(), first_word(typed).size()));
  path = first_word(path);
  struct App {
    const char* name;
    std::size_t n;
    Text256* command;
    bool* exists;
  };
  const App apps[] = {{"BROWSER", 7, &BROWSER, &BROWSER_exist},
                      {"EDITOR", 6, &EDITOR, &EDITOR_exist},
                      {"PDFLATEX", 8, &PDFLATEX, &PDFLATEX_exist}};
  bool known = false;
  for (const App& a : apps) {
    if (a1.substr(0, a.n) != std::string_view(a.name).substr(0, a.n)) continue;
    *a.command = path;
    std::string p = path;
    if (p.size() >= 2 && p.front() == '"' && p.back() == '"') p = p.substr(1, p.size() - 2);
    std::error_code ec;
    *a.exists = std::filesystem::is_regular_file(brtl::sys::to_path(resolve_file_name(p)), ec);
    known = true;
    break;
  }
  if (!known) {
    CHECK_ARG_NB("unknown", "SET");
    return;
  }
  if (BROWSER.blank() && EDITOR.blank() && PDFLATEX.blank()) return;
  keyword_SET = true;
}

void web_address(std::string_view line) {
  std::string a1 = arg(1);
  WEB_address_to_open = "";
  if (begins(a1, "VARDEX")) {
    WEB_address_to_open = VARDEX_web;
  } else if (begins(a1, "TESSOR")) {
    WEB_address_to_open = "http://" + TESSOR_web.tstr();
  } else {
    for (int i = 1; i <= WEB_count; ++i) {
      auto k = static_cast<std::size_t>(i);
      if (WEB_name[k].trimmed() == brtl::trim(a1)) {
        WEB_address_to_open = WEB_address[k];
        break;
      }
    }
    // Not a name of the table: the address as typed, blanks and all.
    if (WEB_address_to_open.blank()) WEB_address_to_open = typed_arguments(line);
  }
  keyword_WEB = true;
}

// The folder listed by DIR: one line per entry, name and size, in name
// order; folders marked as such.
void list_folder() {
  namespace fs = std::filesystem;
  std::string name = DIR_folder.tstr();
  fs::path folder = name.empty() ? fs::path(".") : brtl::sys::to_path(resolve_file_name(name));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    say(" >>> " + name + " does not exist !");
    return;
  }
  std::vector<std::pair<std::string, std::string>> rows;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    std::string size = it->is_directory(e2) ? "<DIR>" : std::to_string(it->file_size(e2));
    if (e2) size = "?";
    rows.emplace_back(it->path().filename().string(), size);
  }
  std::sort(rows.begin(), rows.end());
  WRITE_INFO("");
  WRITE_INFO(" Folder: " + (name.empty() ? std::string(".") : name));
  WRITE_INFO("");
  for (const auto& r : rows) WRITE_INFO("   " + brtl::pad(r.first, 40) + " " + brtl::pad("", 12 > r.second.size() ? 12 - r.second.size() : 0) + r.second);
  WRITE_INFO("");
}

void update() {
  WRITE_INFO("");
  WRITE_INFO("  ... Connection to the TESSOR server to download lastest version.");
  const Text256& address = UPDATE_temp_folder ? TESSOR_temp_exe_address : UPDATE_zip ? TESSOR_zip_address
                                                                                       : TESSOR_exe_address;
  if (address.blank()) {
    say("!! No download address is set: see the [DOWNLOAD] section of tessor.ini !!");
  } else {
    LAUNCH_BROWSER(address.view());
    if (UPDATE_zip)
      WRITE_INFO("      Please save the tessor.zip file in the " + TESSOR_path.tstr() +
                 " folder and unzip it to extract the .exe file.");
    else
      WRITE_INFO("      Please save the tessor.exe file in the " + TESSOR_path.tstr() + " folder.");
  }
  END_OF_PROGRAM();
}

}  // namespace

bool IDENTIFICATION_SYSTEM_KEYWORDS(const std::string& k, std::string_view line) {
  if (k.empty()) return false;
  if (is_expert(k)) {
    Expert_mode = true;
    if (nb_arg > 0 && arg(1) == "OFF") Expert_mode = false;
  } else if (is_user(k)) {
    Expert_mode = false;
  } else if (is_debug(k) || is_debug_2(k) || is_debug_3(k)) {
    if (acts(k)) debug_on(is_debug(k), !is_debug(k), is_debug_3(k));
  } else if (is_debug_off(k)) {
    if (!acts(k)) return true;
    DEBUG_mode = DEBUG_level_1 = DEBUG_level_2 = DEBUG_level_3 = false;
    CLOSE_DEBUG_FILE();
  } else if (is_no_details(k)) {
    if (!acts(k)) return true;
    no_details = true;
    SHOW_DETAILS = false;
  } else if (is_keys(k)) {
    select_keys();
  } else if (one_of(k, {"VER", "VERSION"})) {
    keyword_VER = true;
  } else if (one_of(k, {"SETTING", "SETTINGS"})) {
    keyword_SETTING = true;
  } else if (one_of(k, {"SAVE_SETTING", "SAVE_SETTINGS"})) {
    keyword_SAVE_SETTINGS = true;
  } else if (k == "SET") {
    set_application(line);
  } else if (one_of(k, {"RESET", "RAZ", "INITIALIZE", "INIT"})) {
    keyword_RESET = true;
  } else if (is_syst(k)) {
    keyword_SYST = keyword_DIR = false;
    if (nb_arg == 0) {
      CHECK_ARG_NB("0", "SYST");
      return true;
    }
    // The command runs as typed, quotes included.
    SHELL_command = typed_arguments(line, true);
    keyword_SYST = !SHELL_command.blank();
  } else if (k == "DIR") {
    DIR_folder = typed_arguments(line);
    keyword_SYST = keyword_DIR = true;
  } else if (k == "PAUSE") {
    keyword_PAUSE = true;
  } else if (one_of(k, {"REM", "!", "#"})) {
    keyword_REM = true;
  } else if (one_of(k, {"WEB", "INTERNET"})) {
    keyword_WEB = false;
    if (nb_arg == 0) {
      CHECK_ARG_NB("0", "WEB");
      return true;
    }
    web_address(line);
  } else if (one_of(k, {"UPDATE", "DOWNLOAD"})) {
    keyword_UPDATE = true;
    UPDATE_temp_folder = UPDATE_zip = false;
    std::string a1 = nb_arg > 0 ? arg(1) : std::string();
    if (a1 == "TMP" || a1 == "TEMP") UPDATE_temp_folder = true;
    if (a1 == "ZIP") UPDATE_zip = true;
  } else {
    return false;
  }
  return true;
}

bool RUN_SYSTEM_KEYWORD(const std::string& k) {
  if (k.empty()) return false;
  if (is_expert(k)) {
    say(Expert_mode ? " > Expert mode activated." : " > Expert mode OFF.");
  } else if (is_user(k)) {
    say(Expert_mode ? " > Expert mode OFF." : " > User mode ON.");
  } else if (is_debug(k)) {
    if (!acts(k)) return true;
    say(" > Debug mode activated.");
    WRITE_DEBUG_LEVEL_1();
  } else if (is_debug_2(k)) {
    if (acts(k)) say(" > Debug mode (level 2) activated.");
  } else if (is_debug_3(k)) {
    if (acts(k)) say(" > Debug mode (level 3) activated.");
  } else if (is_debug_off(k)) {
    if (acts(k)) say(" > Debug mode OFF.");
  } else if (is_no_details(k)) {
    if (acts(k)) say(" > No detailled output on screen.");
  } else if (is_keys(k)) {
    KEYS_ON_LINE();
  } else if (one_of(k, {"VER", "VERSION"})) {
    if (keyword_VER) WRITE_VERSION();
  } else if (one_of(k, {"SETTING", "SETTINGS"})) {
    OUTPUT_SETTING("screen");
  } else if (one_of(k, {"SAVE_SETTING", "SAVE_SETTINGS"})) {
    OUTPUT_SETTING("tessor.ini");
  } else if (k == "SET" || one_of(k, {"REM", "!", "#", "END", "EXIT", "QUIT"})) {
    // Nothing to do: the parser did it.
  } else if (one_of(k, {"RESET", "RAZ", "INITIALIZE", "INIT"})) {
    if (keyword_RESET) REINIT_STATE();
  } else if (is_syst(k) || k == "DIR") {
    if (!keyword_SYST) return true;
    if (keyword_DIR)
      list_folder();
    else if (!SHELL_command.blank())
      // Running the typed command is what the keyword is for.
      RUN_PROGRAM({"/bin/sh", "-c", SHELL_command.tstr()});
  } else if (k == "PAUSE") {
    PAUSE_ROUTINE();
  } else if (one_of(k, {"WEB", "INTERNET"})) {
    if (keyword_WEB) LAUNCH_BROWSER(WEB_address_to_open.trimmed());
  } else if (one_of(k, {"UPDATE", "DOWNLOAD"})) {
    if (keyword_UPDATE) update();
  } else {
    return false;
  }
  return true;
}

}  // namespace tessor
