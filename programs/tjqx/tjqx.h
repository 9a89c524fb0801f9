// tjqx: the launcher toolbar of the Ondrel Suite.  A thin window with a menu,
// a row of buttons and a status bar that keeps a working folder and a
// current code file, starts the suite's programs, outside tools and help
// documents on it, runs the refinement program and the programs that follow
// it, and keeps its settings file tjqx.set and the refinement program's
// array-limit file ondrel.dim.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_units.h"

namespace tjqx {

struct External_Tool {
  std::string label;  // 20 characters at most
  std::string path;   // 80 characters at most
};

// The whole state of the toolbar: its settings and the current code file.
struct Toolbar_State {
  std::string os_word = "LINU";  // "WIND", "LINU" or "MACO"
  char path_separator = '/';
  std::string suite_folder;      // ends with the separator (blank when ONDREL is unset)
  std::string dimension_file;
  std::string settings_file;
  std::string settings_refused;  // why the settings file is neither read nor written (a FIFO, a link that loops)
  std::string settings_unread;   // the word said at the start of a settings file not read
  std::string help_folder;
  std::string docs_folder;
  std::string editor;
  std::string browser;
  std::string pdf_viewer;
  std::string ps_viewer;
  std::string vesta_program;
  std::string dysnomia_program;
  std::string console_prefix;
  std::string keep_open_prefix;
  std::string terminal_program;
  std::string file_manager;
  std::string behaviour = "Expose";
  std::string refinement_program = "wjqx2k";
  bool run_fennet_after = false;
  bool run_viewer_after = false;
  bool run_vireo_after = false;
  bool run_vireo_2006_after = false;
  bool run_vesta_after = false;
  bool use_console_refinement = false;
  std::string last_directory;
  std::string working_folder;  // ends with the separator
  // The folder tjqx was started in, kept before the remembered folder is
  // made current: a relative folder of the command line is taken there.
  std::string start_folder;
  std::array<External_Tool, 3> external_tools{};
  int tool_count = 0;
  // The code file.
  std::string code_file;  // name with extension, without folder
  std::string code_name;  // without extension
  std::string code_type;  // extension, 5 characters at most
  std::string data_file;  // chosen in the refinement run
  int editor_window = -1;
  bool quit_requested = false;
};

Toolbar_State& state();

// ---- settings (tjqx.set) -----------------------------------------------
// Defaults for the system word, the folders from ONDREL and HOME, then the
// settings file when it exists (its LastDirectory becomes the current folder).
void init_settings();
// Reads the lines of a settings file into the state.
void read_settings_text(std::string_view text, Toolbar_State& s);
// The lines the writer writes for the state (LastDirectory as it stands).
std::string settings_text(const Toolbar_State& s);
// The same, its programs', tools' and folder's names marked as free text
// (not judged as numbers).
brtl::units::MarkedText settings_marked(const Toolbar_State& s);
// Writes the settings file (beside the old one, renamed over it), the
// current folder recorded as LastDirectory; a mode beginning "dialog_box"
// confirms in a box.  False when it cannot be written.
bool write_tjqx_set(std::string_view mode);
void settings_dialog();

// ---- ondrel.dim --------------------------------------------------------
struct Dimension_File {
  std::vector<std::string> lines;  // at most 34
  // The lines past the 34th, as they were (the user's comments or keys of
  // their own for the refinement program): written back so.
  std::vector<std::string> rest;
  std::array<int, 4> limits{50000, 20000, 300, 2000};
  float shorten = 0.7f;
  bool has_shorten = true;
  // The line of each limit (from 0), found by its key (MaxPOINT, MaxREFLX,
  // MaxPARAM, MaxOVERL) or, on a line of its place whose key is none of
  // the file's, by that place; -1 when the file holds no line for it (its
  // default is taken and nothing is written for it).
  std::array<int, 4> at{0, 1, 2, 3};
  // Per value (the four limits, then shorten): its text when it did not
  // read as one number (the default is taken), and the numbers after the
  // one taken; empty when none.
  std::array<std::string, 5> unread{}, ignored{};
};
// The file's lines and values; the five default lines when it is missing
// or holds fewer than 4 lines.
Dimension_File read_dimension_text(const std::string* text);
// The lines with the values written into their fields.
std::string dimension_text(const Dimension_File& d);
void edit_dimension_file();

// ---- program starts ----------------------------------------------------
// The argument vector of a start: the program's own words (a program text
// with a double quote is split as typed; one without is one word), with the
// console prefix's words and the suite folder in front for a console
// program, then each argument.  Empty for a blank program.
std::vector<std::string> launch_argv(std::string_view program, const std::vector<std::string>& args, bool console);
// Starts a program from its argument vector with the kit's flags; one that
// cannot be started is named in status part 2.  An empty vector does nothing.
void start_command(const std::vector<std::string>& argv, int flags);
// Starts the program: flags 0 no wait, 2 wait (repainting), 3 hidden and wait.
// A console program that is not found (in the suite folder, or on PATH
// without one) starts no terminal: status part 2 names it.
void launch_program(std::string_view program, int flags, const std::vector<std::string>& args = {},
                    bool console = false);
// The file of the code that `name` (the code and an extension) names: the
// name itself where that file exists, else the file whose name differs
// from it in case alone (the calculator writes nacl_CIF.PCR where the
// toolbar asks for the code's .pcr); empty when there is none.
std::string code_file(const std::string& name);
void run_refinement();
void run_vireo(bool always);
void run_vireo_2006(bool always);
void run_jqx_studio(bool always);
void run_gavotte(bool always);
void run_vesta(bool always);
void run_fennet_series();
void run_dysnomia(std::string_view name, bool use_prf);

// ---- code file, file kinds, editor -------------------------------------
// The code-file fields from a chosen file name; false when it has no folder.
bool take_code_file(const std::string& chosen, bool upper_type);
void update_file_kind_menu();
void select_suite_file();
void select_file_of_kind(std::string_view filter);
void clear_code_file();
// The argument vector of the external editor on `file` (empty editor: none).
std::vector<std::string> editor_argv(std::string_view editor, std::string_view file);
void edit_file(std::string_view file);
void open_in_browser(std::string_view target);
void open_document(std::string_view path);
// Status-bar form of a folder: 76 characters or more shown as its first
// five, "..." and its last 67.
std::string short_folder(const std::string& folder, std::size_t limit = 76);

// ---- tools dialogs -----------------------------------------------------
struct Cifstitch_Job {
  std::string buffer;
  std::array<std::string, 5> pattern, irf;
  std::array<int, 5> irf_type{}, instrument{}, radiation{}, kind{};
  int path_option = 1;
};
Cifstitch_Job& cifstitch_job();
// The job file of the CIF-to-PCR tool and its name.
std::string pewit_name(std::string_view buffer);
std::string pewit_text(const Cifstitch_Job& j);
// The same, the files' names marked as free text.
brtl::units::MarkedText pewit_marked(const Cifstitch_Job& j);
// The lines of a buffer file: the files of `folder` matching each pattern.
std::vector<std::string> buffer_lines(const std::string& folder, const std::vector<std::string>& patterns,
                                      bool full_path);
void run_script_dialog();
void cifstitch_dialog();
void buffer_file_dialog();

// ---- the window --------------------------------------------------------
void read_command_line(int argc, char** argv);
void handle_menu_command(int id);
void show_about_box();
bool tjqx_start(int argc, char** argv);
bool tjqx_loop();
int tjqx_main(int argc, char** argv);

}  // namespace tjqx
