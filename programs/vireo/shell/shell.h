// The shell of the plotting program: start-up, the main window, its menus,
// toolbars and status bar, the command dispatcher, the log, the settings
// file, the reset, and the operating-system services.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "brtl_units.h"
#include "realwin_window.h"

#include "shell/vireo_params.h"

namespace vireo {

// The release date shown by the introduction and the about box.
inline constexpr const char* release_date = "April 2019";

using vireo_params_font = vireo_params::Settings::Font;

// Main window and start-up.
void rw_main();
int introduction_proc(int window);
int shutdown_check(int window);
void effacer_ecran();

// Log and status bar.
int write_log_file(std::string_view text);
// The same when the log switch is on (a command's log line).
void log_when_on(std::string_view text);
void write_log_header();
int general_status_bar();
int new_status();
int clear_status();

// Menus and toolbars (menu_module).
namespace menu_module {
inline std::vector<realwin::MenuItem> menu_bar;
inline std::vector<realwin::ToolItem> powder_toolbar, single_crystal_toolbar;
inline std::vector<realwin::StatusItem> status_bar;
inline int main_window = 0;
}  // namespace menu_module
constexpr int powder_toolbar_number = 1;
constexpr int single_crystal_toolbar_number = 2;
void menu_definition();
void powder_toolbar_definition();
void single_crystal_toolbar_definition();
void set_powder_toolbar();
void set_single_crystal_toolbar();
// The menu item of a command id, or of a submenu by its label (null: none).
realwin::MenuItem* menu_item(int id);
realwin::MenuItem* submenu_item(std::string_view label);
void set_item_state(int id, int state);
void modification_menus();
void redefinition_menus();
void modif_powder_toolbar();
void modif_toolbar(std::string_view name);
void update_toolbar_redo(std::string_view command);

// Dispatcher.
int rw_control(int command);
// Log line of a command (empty when it has none).
std::string command_log_line(int id);

// Settings.
// The message of a start without the VIREO and ONDREL folders.  While
// `environment_message_deferred` is set, read_dimensions raises
// `environment_message_pending` instead of showing it.
inline constexpr const char* environment_message =
    " The VIREO/ONDREL environment variable has not been set or activated (Close Vireo and re-open it / Close "
    "your Windows and re-open it)";
inline bool environment_message_deferred = false;
inline bool environment_message_pending = false;
// The faults of the settings file's values read meanwhile, told with it.
inline std::string settings_faults_pending;
void read_dimensions();
void get_dimensions_arrays();
void read_vireo_set(int at_start);
void read_vireo_set_suite(bool file_exists);
// The folder file vireo.dir of the program folder: working folder, last file and its format.
void read_folder_file();
int load_setting_file();
void save_vireo_setup();
// The settings file's text as save_vireo_setup writes it; with `texts`,
// also where its free text lies (programs' and files' names, comments,
// descriptions: lines counted from 1), which is not judged as numbers.
std::vector<std::string> settings_file_lines(std::vector<brtl::units::TextPart>* texts = nullptr);
void definition_couleurs();
// A font line ("label:  " then the fixed-column record) read into a font
// (unchanged when the line holds none); the font block of the settings file.
int read_font_params(std::string_view line, vireo_params_font& font);
std::vector<std::string> write_text_fonts(std::string_view kind);
void font_for_dialog_box();
// File filter and description of pattern format 1 to 16.
std::string data_file_filter(int code);
std::string data_file_description(int code);

// Defaults and reset.
int init_param();
int reinitialisation();
void write_folder_file(bool at_exit);

// Operating-system services.
void open_dos_window();
void create_buffer_file();
void remove_empty_lines();
void get_environment_variables();
float get_time();
void get_operating_system();
void windows_or_dos_version(int slot);
void get_tjqx_working_directory();
void execute(int slot, std::string_view program, const std::string* file);
void edition_fichier(std::string_view file);
// The folder the user's files are in (the working folder, else the current one).
std::string work_folder();

}  // namespace vireo
