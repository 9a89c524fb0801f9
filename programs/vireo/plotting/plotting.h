// The plot window of the plotting program: the one redraw `dessin` (the
// picture recorded with the kit, which replays it on repaint), the drawing
// of patterns, frame and graduations, the axis mapping, the status-bar
// read-out and the mouse handler of the zoom mode.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "realwin_draw.h"
#include "realwin_window.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

// Extrema over the drawn patterns, the view and the unzoomed range.
inline float xmin_all = 0, xmax_all = 0, ymin_all = 0, ymax_all = 0;
inline float x_min_plot = 0, x_max_plot = 0, y_min_plot = 0, y_max_plot = 0;
inline float x_min_full = 1, x_max_full = 0, y_min_full = 1, y_max_full = 0;
inline float x_range = 0, y_range = 0;
inline bool keep_plot_limits = false, zoom_on = false, focus_on = false, box_zoom_busy = false;
inline float sigma_max = 0;

// Frame (portions from the left and from the top) and the axis mapping.
inline float frame_left = 0.15f, frame_right = 0.85f, frame_top = 0.15f, frame_bottom = 0.85f;
inline float frame_width = 0.7f, frame_height = 0.7f;
inline float x_frame_min = 0, x_frame_max = 1, y_frame_min = 0, y_frame_max = 1, x_scale = 1, y_scale = 1;
inline float pick_tol_x = 0.0035f, pick_tol_y = 0.007f;

// Drawing loop.
inline bool draw_upward = true;
inline int pat_first = 1, pat_last = 1, pat_step = 1;

// Mouse modes in the order they are tested; none set is the zoom mode.
inline bool mode_background = false, mode_selected_points = false, mode_integration = false,
            mode_profile_fit = false, mode_add_peaks = false, mode_remove_peaks = false;
// The handlers of the picking modes, given by the parts that build them
// (a mode without one takes no mouse events).
inline std::array<realwin::MouseHandler, 6> picking_handlers{};
void register_picking_handlers();

// Kinds of the loaded data.
inline bool mic_file = false, sequence_file = false, single_crystal_prf = false, plot_f2calc_f2obs = false,
            draw_diagonal = true, data_2theta = true, show_excluded = false;
// The user's lines and the zero line of the difference curve.
inline bool horiz_line_on = false, vert_line_on = false, zero_diff_line = false;
inline float horiz_line_y = 0, vert_line_x = 0, difference_shift = 0;
// Set while the number of excluded regions is being asked.
inline bool hide_excluded_regions = false;
inline int diff_first_point = 0, diff_last_point = 0;

// Graduations.
inline bool x_grad_automatic = true, y_grad_automatic = true;
inline int nb_x_grad = 0, nb_y_grad = 0;
inline bool x_start_auto = true, x_end_auto = true, y_start_auto = true, y_end_auto = true;
inline float x_grad_start_user = 0, x_grad_end_user = 0, y_grad_start_user = 0, y_grad_end_user = 0;
inline float x_grad_step = 0, y_grad_step = 0, x_grad_first = 0, x_grad_last = 0, y_grad_first = 0, y_grad_last = 0;
inline int x_minor_nb = 5, y_minor_nb = 5;
inline bool x_extra_minor = false, y_extra_minor = false;
inline bool frame_side_bottom = true, frame_side_top = true, frame_side_left = true, frame_side_right = true;
inline bool write_x_grad = true, write_y_grad = true, measure_labels = false;
inline float y_labels_left = 0.15f;

// Status bar: 6 the general layout, 3 the picking layout.
inline int status_layout = 6;
// The general layout shown again.
void general_status_layout();

// The redraw and its parts.
void dessin();
void plot_patterns();
void calcul_extrema();
void calcul_yextrema_range();
// View back to the data extrema, no zoom, automatic graduations.
void init_grad();
// The text of a tick label with `decimals` decimals (0: the nearest whole
// number); a value that rounds to zero has no sign.
std::string tick_label(float value, int decimals);

void trace_des_points();
void trace_symbole(float x, float y, int marker, float size, int colour);
void plot_error_bar(float x, float y, float half_length);
void gestion_parties_cachees(int pattern);
void trace_zero_difference();
void trace_ligne_horizontale();
void trace_ligne_verticale();
// The marks of the last centroid: maximum, background line, centroid and
// its half-height width, in their colours.
void trace_centroid_marks();
// Whether point `point` of `pattern` is in an excluded region.
bool zone_exclue(int point, int pattern);

void new_graduations();
void graduations_automatiques(float vmin, float vmax, float& step, int& count, float& first, float& last);
void new_trace_cadre();
void draw_extra_minor_tics(std::string_view axis, float spacing);

// Data value and portion ("X" or "Y"; another letter leaves the result).
void get_coord_pixel(std::string_view axis, float value, float& portion);
void get_position_curseur(std::string_view axis, float portion, float& value);
// The X and Y read-out of a cursor position in the status bar; the two
// texts also returned (64 characters each).
void affichage_coordonnees(float px, float py);
std::string readout_x(float px, float py);
std::string readout_y(float px, float py);

void mouse_zoom(const realwin::MouseEvent& e);

// The style record the redraw draws pattern p with (the profile kinds keep
// their first four patterns' styles apart).
vireo::vireo_params::PlotStyle& drawn_style(int p);
// Whether a Rietveld or profile file is plotted (its first curves take the
// profile styles).
bool profile_plot();

// Reflexion picking of the zoom mode.  A left click picks the Bragg ticks,
// single-crystal points, fitted peaks, microstructure points (with their
// harmonics) or positions of a reflections file under the cursor: one line
// each in the reflexion information window, one pop-up item each (the
// first `popup_max` only), the points copied into the spare slot
// `nb_patterns` + 1 (+ 2 for a reflections file, whose positions hold the
// first one) when there is one, and then the pop-up menu.  The highlighted
// points are drawn outside the recorded picture.
constexpr int popup_max = 24;
inline std::array<realwin::MenuItem, popup_max> popup_items{};
inline int popup_count = 0;
inline int nb_highlighted = 0;
inline std::vector<float> highlighted_x, highlighted_y;
inline std::vector<int> highlighted_phase;
// What the pick shows: the lines of the last click, all of them.
inline std::vector<std::string> picked_lines;
void pick_reflexions(float px, float py);
// The Bragg ticks under the cursor (mode "click" or "move"); `count` the
// number picked.
void affichage_hkl(std::string_view mode, int& count, float px, float py);
// The cursor locked on the nearest point of the current pattern.
void locked_cursor_routine(float px, float py);
// The read-out of a locked point: status bar and two lines in the plot.
void affichage_coordonnees_point(float px, float py);
// The number of patterns shown (of 1 .. nb_patterns).
int nb_on_screen();
// The spare slot `slot` takes the conversion data of pattern `from`: its
// wavelength, or for time-of-flight and energy data p1 and p2.
void slot_conversion(int slot, int from);
// A marker drawn with a pen of its colour (highlights).
void highlight_symbol(float x, float y, int marker, float size, int colour);
// The propagation-vector label of a reflection (32 blanks for none).
std::string propagation_vector_label(int vector, int phase);

// The 3-D stack: each further pattern one more step right and up in a
// common style; "-" negates a computed step and hides the parts behind.
inline float x_range_3d = -1, y_range_3d = -1;
inline float shift_x_step = 0, shift_y_step = 0, shift_x_total = 0, shift_y_total = 0;
inline bool shift_x_user = false, shift_y_user = false, show_hidden_parts = true, draw_3d_lines = false;
inline bool user_color_set = false, user_marker_set = false, user_style_set = false, user_width_set = false,
            write_file_names = true;
inline int color_3d_lines = 0xFF, width_3d_lines = 1;
void plot_3d_options(std::string_view direction);
void trace_3dlines();

// Texts: the axis legends and the title; the drawn patterns' names with
// their style samples (when `write_file_names` holds and no more than
// `max_write_filenames` patterns are on screen).
inline std::string plot_title;
inline bool x_legend_font_chosen = false;
void display_legendes();
void display_file_name();
// The labels beside the reflection ticks (indices, positions, d).
void display_reflexion_text();

// Point picking: background points, selected points and integration
// limits, each pattern-backed list at most Max_Points long.  A click the
// store has no room for is refused with a message and not counted.
inline int nb_background_points = 0, nb_selected_points = 0;
inline std::vector<float> background_X, background_Y, select_point_X, select_point_Y;
inline int bg_points_window = -1, sel_points_window = -1, current_pattern = 1;
inline bool crystallinity_on = false, draw_last_only_bg = false, draw_last_only_sel = false;
// What the integration does with its two limits (the integration command
// gives it) and what the crystallinity rate does with the background list.
inline std::function<void(int, int)> calcul_integration;
inline std::function<void()> crystallinity_rate;
void mouse_background(const realwin::MouseEvent& e);
void selected_points_proc(const realwin::MouseEvent& e);
void integration_proc(const realwin::MouseEvent& e);
// What the picking handlers share: a refused click's message (box and
// log); room for point n of a list held in pattern p (the message when
// there is none); the click's data values and whether they lie inside the
// frame; the entries that edit a list enabled again; a new record of the
// whole picture over patterns 1 to `last`.
void refuse_pick(const std::string& text);
bool room_for_point(int n, int p);
bool click_in_frame(const realwin::MouseEvent& e, float& x, float& y);
void enable_list_items(bool with_reflexions_text);
void record_whole_picture(int last);

// Editing the list of peaks or background points (the last pattern of the
// store) with the mouse: the points of one use of the add or remove mode
// are collected in the spare slot `nb_patterns` + 1 (`nb_added_points` of
// them) and merged into the list, or taken out of it, by the right click.
// With `auto_search_on` the list holds peaks, from the automatic search
// when `peaks_from_search` is set, else the selected points.
inline int nb_added_points = 0;
inline bool peaks_from_search = false;
void add_peaks_proc(const realwin::MouseEvent& e);
void remove_peaks_proc(const realwin::MouseEvent& e);
// The menu commands 406, 408 (background-point and point-selection modes)
// and 417, 418, 419 (add, remove, cancel the display of the list); false
// when `id` is none of them.
bool peak_editing_command(int id);

// Information windows: the data-file features (one pattern on screen) or
// the table of all loaded patterns, the background points (renewed), the
// peaks and picked points (one window, blocks appended), the file names.
// Closes the window of `handle` when it is open; `handle` becomes 0.
void close_window(int& handle);
inline int data_file_window = 0, background_window = 0, results_window = 0, filenames_window = 0;
inline bool auto_search_on = false;
inline std::vector<float> position_pic, intensite_pic, background_pic;
void display_file_infos();
void write_background_window(int& n);
void write_peaks_window(int n);
void write_selected_points_window(int n);
void write_filenames_in_a_window();
void warning_no_file();

// Reflections: the (hkl) list ("bragg.hkl") and the positions list
// ("reflections_positions.lst") of the reflections in view, each shown in
// a window renewed at each call; the information windows that collect one
// line per reflection; the marker stepped to the next or previous
// reflection (a one-point pattern in the spare slot `nb_patterns` + 1).
inline int hkl_window = 0, positions_window = 0, info_reflexions_window = 0, info_qfw_window = 0;
inline bool draw_partial = false;
void liste_hkl();
void display_liste_reflexions();
void affichage_info_reflexions(const std::string& text);
void affichage_info_reflexions_qfw(const std::string& text);
void affichage_reflexion_suivante();
void affichage_reflexion_precedente();

// Viewers: the settings file (or the array settings when it is missing),
// a section of "docs/vireo.ins" from the line that begins with the start
// key to the one before the end key, the user's guides; a guide opened in
// the editor; the about box.
inline int settings_window = 0, ins_window = 0, ondrel_guide_window = 0, pelkin_guide_window = 0,
           marlow_guide_window = 0, tilwen_guide_window = 0;
void vireo_set();
void vireo_ins_text(std::string_view start_key, std::string_view end_key);
void edit_user_guide(std::string_view name);
void text_about_vireo();
void ondrel_ins_affichage();
void winpelkin_ins_affichage();
void marlow_ins_affichage();
void tilwen_ins_affichage();

// The zoom dialog (menu command 202): view limits and graduations typed.
void new_dialog_box_zoom();

// Y scales: the store's Y values rewritten in place (the scale in force
// undone first); `option` "plot" ends with a redraw.  Undoing Y.Q**2 at
// X = 0 leaves the value (no finite quotient).
inline std::string y_legend_saved;
void linear_y_scale(std::string_view option);
void sqrt_y_scale(std::string_view option);
void log_y_scale(std::string_view option);
void y_q2_scale(std::string_view option);
void get_ymin_ymax();

// X spaces: "2theta", "tof", "energy" (each the native space of the data),
// "q", "d", "stl", "1sd".  The caller records `x_space` and redraws.
// False when a wavelength or coefficient it asked for was refused: nothing
// was converted, the legend stays, and a box has said so.
inline bool data_tof = false, data_energy = false, cif_profile_file = false, tof_conv_ok = false;
bool transf_x_space(std::string_view from, std::string_view to);
// The name transf_x_space takes for X space 1 (native) to 5 (1/d).
const char* space_name(int space);
void multiplication_x(float factor);

// The menu commands of the plot (Y scales, X spaces, zoom): false when `id`
// is none of them.
bool plot_command(int id);

}  // namespace vireo::plotting
