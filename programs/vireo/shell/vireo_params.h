// The global store of the plotting program: the array limits and the
// global arrays sized from them, the folders and paths, the settings and
// the scalar program state that every part of the program reads and writes.
#pragma once

#include <array>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "brtl_storage.h"

namespace vireo::vireo_params {

// Plot appearance of one curve.
struct PlotStyle {
  int color = 0;  // red + 256 green + 65536 blue
  int marker = 0;
  float size = 0.0f;
  int style = 0;
  int pen_width = 0;
};

struct DataFileInfo {
  int code = 0;
  std::string name, folder, title;
};

// The limits (from "[DIMENSIONS OF ARRAYS]").
inline int Max_Patterns = 15;
inline int Max_Points = 15000;
inline int Max_Refl = 6000;
// Upper bounds of the limits and of the pattern store's size.
constexpr int max_limit_patterns = 1000;
constexpr long long max_limit_points = 10'000'000;
constexpr long long max_limit_refl = 1'000'000;
constexpr long long max_store_values = 200'000'000;

// Global arrays (allocate_arrays); X and Y are column-major:
// X[(pattern - 1) * Max_Points + (point - 1)].  The pattern store reads as
// zero without being written, so that its pages are made only where
// points go: a large Max_Points costs the points read, not the limit.
using PatternStore = brtl::lazy_zero_vector<float>;
inline PatternStore X, Y;
inline std::vector<DataFileInfo> data_file;
inline std::vector<int> Jqx_format, nombre_de_points, MIC_Format_Fichier;
inline std::vector<float> Xmin, Xmax, Ymin, Ymax, offset_X, offset_Y, coef_mult_X, coef_mult_Y;
inline std::vector<PlotStyle> pattern, set_pattern, PRF_pattern, set_PRF_pattern, QFW_pattern, set_QFW_pattern,
    MIC_pattern, set_MIC_pattern;
inline std::vector<bool> trace_pattern;
inline std::array<std::string, 16> vireo_data_file;
inline std::array<std::string, 22> version;
inline std::array<int, 22> nb_dos_arg{};
// Slot (1-based, in `version`) of each built-in program: refinement, its
// console build, editor, dichotomy, superstructure, trial-and-error and
// Garganey indexing, the input-file editor and the two fixed programs.
inline std::array<int, 10> program_slot{};
inline std::array<std::string, 12> user_progr_name, user_progr, user_progr_help;
inline std::array<int, 12> user_progr_link{};
inline std::array<std::string, 5> link_exe, link_exe_help;
inline std::array<bool, 5> link_exe_log{};
inline std::array<std::string, 5> web_site_name, web_site_address, web_site_comment;
inline std::array<std::string, 4> user_file_extension, user_file_name;
// Work arrays (allocate_tmp_arrays).
inline std::vector<float> tmp_X, tmp_Y;

// Folders and paths.
inline std::string ondrel_folder, vireo_folder, ondrel_folder_file, vireo_folder_file;
inline bool ondrel_folder_known = false, vireo_folder_known = false;
inline std::string working_folder, settings_file, pelkin_settings, marlow_settings, log_file_path;

// Settings.
struct Settings {
  float win_x = 0.1f, win_y = 0.1f, win_w = 0.8f, win_h = 0.8f;
  bool log_switch = false;  // write_log_file
  bool help = false;
  std::string help_program = "winhlp32";
  bool debug = false;
  bool sigma_arrays = false, skip_exit_message = false, pcr_history = false, locked_cursor = false,
       follow_tjqx_folder = false, peak_search_write_d = false, peak_search_write_2t = false,
       copy_new_to_pcr_box = true, data_cps = false, data_cps_given = false;
  int max_write_filenames = 15;  // the names the plot lists under Text > Filename
  int y_scale = 0;  // 0 linear, 1 sqrt, 2 log, 3 yq2
  std::string command_file_extension = ".cmd";
  float screen_width = 1024.0f, screen_height = 768.0f;
  float shift_x = 0, shift_y = 0, offset_x = 0, offset_y = 0, tics_shift = 20.0f, tics_interval = 1.0f,
        diff_shift = 0.1875f;
  float peak_threshold = 0.02f, shoulder_threshold = 2.0f, background_threshold = 0.05f;
  bool write_y_negative_graduations = true, write_prf_filename = true, exclude_cell_from_title = false,
       colored_tics = false, jana_prf_xcorr = false, tics_out_of_range = true;
  PlotStyle d3{255, 1, 0.0f, 1, 2};
  int d3_lines_step = 0;
  int screen_color = 166 + 256 * 202 + 65536 * 240, text_color = 65536 * 255, plot_color = 0xFFFFFF, frame_color = 0;
  int excluded_color = 192 + 256 * 192 + 65536 * 192;
  float U = 0, V = 0, W = 0, Xr = 0, Yr = 0, Z = 0;
  bool resolution_given = false;
  int resolution_code = 0;
  bool intrinsic_profile = false;
  float lambda1 = 1.5406f, lambda2 = 1.54439f, lambda_ratio = 0.5f, lambda4 = 0.0f;
  std::string irf_file;
  float frame_width = 0.7f;
  std::array<int, 9> frame_features{3, 3, 3, 1, 1, 4, 4, 3, 3};
  int major_x = 0, major_y = 0, minor_x = 5, minor_y = 5;
  bool auto_grad_x = true, auto_grad_y = true;
  bool grid_x = false, grid_y = false;
  int default_pattern_format = 1, default_raw_format = 51, default_profile_format = 101;
  std::array<int, 3> command_line_formats{1, 101, 10};
  std::array<int, 2> command_line_values{1, 1};
  int rietveld_format = 101;
  // Programs: built-in commands and version texts.
  std::string prog_ondrel = "ondrel", prog_edit = "notepad", prog_pelkin = "pelkin", prog_tilwen = "tilwen",
              prog_marlow = "marlow", prog_garganey = "garganey",
              prog_quillet = "quillet";
  // The two fixed programs: bond valences and Fourier maps.
  std::string prog_gvantle = "gvantle", prog_gavotte = "gavotte";
  int user_program_count = 0;
  std::array<std::string, 6> applications{"=!@", "=!@", "=!@", "=!@", "=!@", "=!@"};
  int web_site_count = 0;
  int user_file_count = 0;
  bool after_plot_prf = false, after_edit_pcr = false, after_edit_new = false, after_quillet = false,
       after_draw = false;
  std::array<int, 6> text_colors{};
  struct Legend { float x = 0, y = 0, rotation = 0; };
  // Text fonts: main title, X legend, Y legend, X graduations, Y
  // graduations, file name, (hkl) indices, dialog boxes.
  struct Font {
    std::string face;
    int size = 0;
    bool italic = false, underline = false, strikeout = false, bold = false;
    bool operator==(const Font&) const = default;
  };
  std::array<Font, 8> fonts = default_fonts();
  Font dialog_bold{"Times New Roman", 11, false, false, false, true};
  Font symbols{"Symbol", 14, true, false, false, true};
  static std::array<Font, 8> default_fonts() {
    return {{{"Times New Roman", 16, false, false, false, true},
             {"Times New Roman", 14, true, false, false, true},
             {"Times New Roman", 14, true, false, false, true},
             {"Times New Roman", 12},
             {"Times New Roman", 12},
             {"Courier", 10},
             {"Times New Roman", 10},
             {"Times New Roman", 12}}};
  }
  std::array<Legend, 4> legends{};
};
inline Settings settings;

// Scalar program state.
inline bool global_success = false;  // the global success flag
inline int global_io_status = 0;
inline std::string message_text;
inline int message_answer = 0;
inline int dialog_confirmed = 0;
inline bool command_line_mode = false, command_file_mode = false;
// True while the lines of a command file run: no dialog waits on an answer
// then (a question takes what its Cancel gives).
inline bool command_file_running = false;
inline int pattern_count = 0, plotted_count = 0, selected_pattern = 0;
// The answers of the per-pattern question: one value for all plotted
// patterns, or one pattern only (its number).
inline bool same_for_all = false, one_pattern = false;
inline int one_pattern_number = 1;
inline bool calculation_result = false;
inline int format_code = 1, previous_format_code = 0;
inline int x_space = 1;
inline bool x_space_by_hand = false;  // the X-space code set by the user, not by a conversion
inline bool constant_wavelength = true, time_of_flight = false, energy = false;
inline bool y_linear = true, y_log = false, y_sqrt = false, y_q2 = false;
inline bool help_files = false;
inline bool error_bars = false;
inline std::string redo_command;
inline std::vector<std::string> redo_argv;
inline std::string redo_folder;
inline std::string data_file_name, last_file_name, last_raw_file, last_profile_file, last_plot_file;
inline bool powder_toolbar_active = true;
inline bool nav_flag = false, hkl_flag = false, prf_flag = false, dist_flag = false;
inline int log_window = 0;
// What is loaded and shown, as the readers and the plot set it; the menu
// states follow it (modification_menus).
struct Loaded {
  bool fit_results = false, sections = false, fit_output = false, prf_file = false, jana_file = false,
       pat_file = false, rietveld_file = false, microstructure_file = false, peak_list = false,
       background_points = false, f2_data = false, wh_plot = false, ss_plot = false, pattern_read = false,
       reflections_file = false;
  int selected_sections = 0;
  int f2_plot_type = 0;
  bool file_names_written = true, file_names_window = false, hkl_written = false;
};
inline Loaded loaded;

// Plot state: the result slot, the conversion coefficients, the excluded
// regions, the X window and the Rietveld rows (set by the plotting and the
// result readers; p1 is sized with the arrays).
inline int nb_result_patterns = 0;  // 0 or 1: a result in slot pattern_count + 1
inline std::vector<float> p1;       // per pattern: TOF = p1 d, energy (keV) = p1 / d
inline int nb_excluded_regions = 0;
inline std::array<float, 100> angle_min_zone_exclue{}, angle_max_zone_exclue{};
inline float plot_xmin = 0, plot_xmax = 0, plot_xmin_saved = 0, plot_xmax_saved = 0, data_xmin = 0,
             data_xmax = 0;
inline bool prf_single_crystal = false, prf_gr = false, qfw_loaded = false, debvin_loaded = false,
            xnd_loaded = false, xnd_with_hkl = false, rietveld_loaded = false;
inline bool wave_ok = false, coef_ok = false;
inline float zero_shift = 0, sycos = 0, sysin = 0;
// The sections chosen for plotting (up to 7).
inline std::array<bool, 7> section_plotted{};
inline int nb_sections = 0;
inline int nb_phases = 0;
inline float diff_zero = 0;
// Phase number of each reflection marker of a Rietveld result (marker j at j - 1).
inline std::vector<int> H_ref_phase;

// The level that the automatic peak search adds to the intensities and
// backgrounds it hands to the propagation-vector search (0 until a search
// sets it), and the K-alpha1 and K-alpha2 wavelengths of the Cu, Mo, Co and
// Fe anodes of the indexing inputs.
inline float peak_base_level = 0;
inline constexpr std::array<std::array<float, 2>, 4> anode_wavelengths{
    {{1.540598f, 1.544390f}, {0.709260f, 0.713540f}, {1.788920f, 1.792850f}, {1.936080f, 1.940020f}}};

// Creates the global arrays for the current limits (content lost); false
// when the memory cannot be had (the failure is reported and the caller
// stops).  The work arrays likewise.
bool allocate_arrays();
bool allocate_tmp_arrays();
void deallocate_arrays();

// An array sized by the limits that cannot be made: the box "! Problem to
// allocate memory for "NAME" array: Program will be stop!", and the program
// stops with status 1.
[[noreturn]] void array_not_made(std::string_view name);
// Runs `make`, which makes (or resizes) the array `name`; a failure to have
// its memory ends as array_not_made says, never as an uncaught exception.
template <class Make>
void make_array(std::string_view name, Make&& make) {
  try {
    make();
  } catch (const std::bad_alloc&) {
    array_not_made(name);
  } catch (const std::length_error&) {
    array_not_made(name);
  }
}

}  // namespace vireo::vireo_params
