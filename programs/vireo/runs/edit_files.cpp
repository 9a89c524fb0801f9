// The edit commands: an input file of the suite's programs (or of a kind
// the user defined) opened in the editor, the settings file, the help file.

#include <filesystem>

#include "brtl_system.h"
#include "brtl_text.h"
#include "kit_process.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "runs/common.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

using namespace detail;

namespace {

// A shortcut editor keeps the working folder as it is.
bool editor_is_shortcut() { return macros::l_case(vp::settings.prog_edit).find(".lnk") != std::string::npos; }

// Makes the folder of the chosen file the working folder, where later dialogs and bare names start
// from. A name without a folder leaves the setting alone.
void take_folder(const std::string& file) {
  if (editor_is_shortcut()) return;
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  if (!folder.empty()) vp::working_folder = folder;
}

// The open dialog of the edit commands (a new name allowed when asked).
bool choose(std::string& file, const std::string& title, const std::string& filter, bool must_exist) {
  // Both dialogs start from the name already in `file` and put the choice there; on false the
  // callers return before they touch the working folder or the editor.
  if (must_exist) return realwin::get_open_file_name(file, title, work_folder(), filter, true);
  return realwin::get_save_file_name(file, title, work_folder(), filter);
}

}  // namespace

// Offers the name last used for this kind, shows the matching help text, remembers the choice and
// opens the editor. A kind that is not in the table is ignored.
void edit_file(std::string_view kind) {
  struct Kind {
    const char* kind;
    const char* filter;
    std::string* current;
    const char* title;
  };
  // `current` points at the shared name that the dialog proposes; for "*.*" that is the data file
  // now plotted.
  const Kind kinds[] = {
      {"*.pcr", "PCR files|*.PCR;*.new|", &pcr_file_name, "Select Ondrel input file to edit"},
      {"*.pkn", "PELKIN input files|*.PKN;*.PKN04;*.in|", &pelkin_input_file, "Select PELKIN input file to edit"},
      {"*.inp", "MARLOW input files|*.INP|", &marlow_input_file, "Select MARLOW input file to edit"},
      {"*.garganey", "Garganey input files|*.garganey|", &garganey_input_file, "Select Garganey input file to edit"},
      {"*.pik", "Profile fitting input files|*.PIK; *NEW|", &fitting_input_file,
       "Select Profile Fitting input file to edit"},
      {"*.sat", "Tilwen input files|*.SAT; *.PIC|", &tilwen_input_file, "Select Tilwen input file to edit"},
      {"*.*", "All files|*.*|", &vp::data_file_name, "Select a file to edit"}};
  const Kind* k = nullptr;
  for (const Kind& c : kinds)
    if (kind == c.kind) k = &c;
  if (!k) return;
  std::string file = *k->current;
  // Only "*.*" may name a file that does not exist yet; the other kinds must pick an existing one.
  if (!choose(file, k->title, k->filter, kind != "*.*")) return;
  take_folder(file);
  // At most one of these tests holds, as the kind is a single string; "*.garganey" and "*.*" have
  // no help text here.
  if (vp::help_files) {
    if (kind == "*.pcr") plotting::ondrel_ins_affichage();
    if (kind == "*.pkn") plotting::winpelkin_ins_affichage();
    if (kind == "*.inp") plotting::marlow_ins_affichage();
    if (kind == "*.sat") plotting::tilwen_ins_affichage();
    if (kind == "*.pik") plotting::vireo_ins_text("2. From a .PIK file", "3. Handling mode");
  }
  // What is remembered depends on the extension of the file chosen, not on the kind asked for:
  // "JOB.PCR" picked under "*.*" still becomes the current PCR file. Only this copy of the name is
  // put in lower case; `file` keeps its spelling for the disk.
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  macros::lower_case(name);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const std::string ext = name.substr(dot);
    if (ext == ".pcr") {
      pcr_file_name = file;
      // read_pcr_file stops at the first match of one keyword, so the file is scanned once for
      // each; a keyword that fails does not stop the others.
      for (const char* key : {"CELL", "WAVE", "SPACE_GROUP"}) read_pcr_file(file, key);
    } else {
      // Other extensions that the filters let through, such as ".new" or ".pic", are opened but
      // not remembered.
      static const std::pair<const char*, std::string*> kept[] = {{".pkn", &pelkin_input_file},
                                                                   {".inp", &marlow_input_file},
                                                                   {".garganey", &garganey_input_file},
                                                                   {".pik", &fitting_input_file},
                                                                   {".sat", &tilwen_input_file}};
      for (const auto& [e, current] : kept)
        if (ext == e) *current = file;
    }
  }
  edition_fichier(file);
}

// Slots run from 1 to 4, and one without an extension pattern does nothing. A name "Logs" with the
// pattern "*.log" gives the filter "Logs|*.log|". The save dialog is used, so a new file may be
// named.
void edit_user_file(int i) {
  if (i < 1 || i > 4) return;
  const std::size_t k = static_cast<std::size_t>(i - 1);
  const std::string pattern(brtl::trim(vp::user_file_extension[k]));
  if (pattern.empty()) return;
  std::string file;
  if (!choose(file, "Select a file to edit", std::string(brtl::trim(vp::user_file_name[k])) + "|" + pattern + "|", false))
    return;
  take_folder(file);
  edition_fichier(file);
}

// Opens the settings file, tells the user that a restart is needed, then closes the main window
// only if shutdown_check agrees with a nonzero result.
void edit_vireo_set() {
  if (!exists(vp::settings_file)) return;
  edition_fichier(vp::settings_file);
  realwin::message_box(" Restart Vireo to take into account changes in the " + vp::settings_file + " file",
                       "Vireo message:", 0);
  if (shutdown_check(menu_module::main_window) != 0) realwin::close_main_window();
}

void vireo_hlp() {
  const std::string folder(brtl::trim(vp::vireo_folder));
  // With no program folder set, the bare name is looked up in the current directory; a help file
  // that is not found is passed over silently.
  const std::string file = folder.empty() ? "vireo.hlp" : (brtl::sys::to_path(folder) / "vireo.hlp").string();
  if (exists(file)) kit::WHelpFile(file);
}

}  // namespace vireo::runs
