// Program runs of the plotting program: the refinement run and its profile
// plot, the suite's indexing programs, the user programs of the settings,
// executables, scripts and command files, the editing of input files, and
// the plots of sequential-refinement results.
//
// Every start is an argument vector (the program's words, then each file
// argument as one word) started in the working folder through the kit; no
// command processor and no batch file is involved.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vireo::runs {

// State of the runs, kept for the whole session and cleared by reset_state.
inline std::string pcr_file_name;        // PCR file of the current job
inline int npatt = 0;                    // patterns of the NPATT line of the last PCR file read
inline bool multi_pattern = false;       // that file had an NPATT line
inline bool io_ok = false;
inline bool last_is_refinement = false, last_no_wait = false, last_copies_new = false;
inline std::string last_new_file, last_pcr_file, last_prf_file;
inline std::string qod_file_name;
inline std::array<std::string, 3> run_arguments;
inline bool arguments_ok = false;
inline std::string short_file_name;       // name of the last sequential file chosen
inline std::string pelkin_input_file, marlow_input_file, garganey_input_file, tilwen_input_file,
    fitting_input_file;
// The cell, wavelength and space group last read from a PCR file.
inline std::array<float, 6> pcr_cell{};
inline float pcr_wavelength = 0.0f;
inline std::string pcr_space_group;

// The start values of the run state (the parameter initialisation).
void reset_state();

// Starting programs.
// The argument vector of a program setting: its words, the built-in
// Windows editor names replaced by "xdg-open" and a bare program name by
// the suite's executable name (found on the search path).
std::vector<std::string> program_words(std::string_view setting);
// The argument vector of the refinement program's setting: the whole
// setting is the program (a folder may hold blanks); a bare name is mapped
// as program_words maps it.
std::vector<std::string> program_of_setting(std::string_view setting);
// The run mode of run-program slot k (1-based) is the console one ("D").
bool console_mode(int slot);
// The program of `argv` is one of the suite's console indexing programs
// (pelkin06, marlow90: the windowed names of the settings map to them).
bool suite_console_program(const std::vector<std::string>& argv);
// The terminal's words put before `argv`: a console program asks its
// questions and writes its output in a terminal window of its own.
void in_terminal(std::vector<std::string>& argv);
// Asks for the file arguments of slot k (one file dialog each); `words`
// gets them appended.  False when a dialog was cancelled or the slot asks
// more arguments than a program can take (reported).
bool get_dos_arguments(int slot, std::vector<std::string>& words);
// Starts `argv` in `folder` (empty: the working folder), waiting when
// asked; the start is kept for the repeat button.  False when it could not
// start (`report`: the kit's box).
bool start(const std::vector<std::string>& argv, bool wait, bool report = true, std::string_view folder = {});
// The repeat button: the .new copy, the start and the steps after a run.
void redo();

// The refinement run.
void run_ondrel();
void after_ondrel();
void get_dernier_fichier_pcr();
void trace_dernier_fichier_prf();
// Status of the refinement program's status file: 0 running (or no file),
// 1 normal end, -1 abnormal end (also an unreadable or empty file).
void lecture_ondrel_tmp(int& status);
// After a waited run: an abnormal end is reported with the status line.
int waiting_box();
// Asks the running refinement to wait ("WAITING COMMAND"), then its status.
int stop_refinement_dialog_box();
void launch_jqx_studio(std::string_view mode);
// Reads "CELL", "WAVE" or "SPACE_GROUP" of a PCR file; false (reported)
// when the item cannot be read.
bool read_pcr_file(const std::string& file, std::string_view keyword);

// Program runs.
// The executable that runs a chosen command file (blank: this program's own).
inline std::string own_executable;
void run_progr(int i);
void select_exe_file_to_run(std::string_view kind);
void calcul_pelkin();
void calcul_marlow();
void calcul_garganey();
void calcul_tilwen();
void test_mcmaille_files();
void mcmaille_hkl_exist(const std::string& path, bool exists);

// File editing.
void edit_file(std::string_view kind);
void edit_user_file(int i);
void edit_vireo_set();
void vireo_hlp();

// Sequential results.
inline int nb_seq_reflections = 0, current_seq_reflection = 0, nb_seq_distances = 0, current_seq_distance = 0;
inline std::string seq_hkl_quantity = "intensity";
inline std::vector<std::string> seq_distance_labels;  // up to max_seq_distances labels
inline std::vector<std::string> seq_reflection_labels;
inline int nb_data_files = 0;
inline bool seq_hkl_plot = false, seq_dist_plot = false, x_is_file_order = false;
inline bool skip_background_parameters = true, seq_files_dialog_ok = false, dialog_ok = false;
inline std::string seq_hkl_file_name, seq_dis_file_name, main_title;
constexpr int max_seq_distances = 1000;

void lecture_jqxseq_hkl_list(std::string_view phase);
void hkl_list_dialog_box(std::string_view phase);
void read_jqxseq_hkl_file();
void plot_following_hkl(int step);
void lecture_seq_dist(std::string_view phase);
void seq_dist_list_dialog_box(std::string_view phase);
void read_seq_dis_file();
void plot_next_dist(int step);
// The label of a distance line of a sequential distance file.
std::string distance_label(std::string_view line);
// Lets the user pick a sequential reflection ("hkl") or distance ("dis") file.
void select_jqxseq_file(std::string_view kind);

// SEQ parameter files.
void skip_background_box();
void dialog_box_select_files_seq(int n);
void lecture_seq_file();

// The menu commands of these runs; false for other ids.
bool run_command(int id);

}  // namespace vireo::runs
