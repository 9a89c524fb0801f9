// The plot-option dialogs of the Options, X space and Text menus: the
// graduation counts, the grid, the legends and their places, the
// graduation writing, the per-pattern colour, marker, line style
// and pen width, and the frame's line widths and tic lengths.
#pragma once

#include <string_view>

namespace vireo {

// Set by the per-pattern dialogs when a value of a pattern changed.
inline bool color_changed = false, marker_changed = false, style_changed = false, width_changed = false;

// Number of X and Y graduations (0: automatic); redraws itself.
void dialog_box_graduations();
// The grid on the X and Y axes; redraws itself.
void dialog_box_grille();
// The colour of the patterns the same-for-all answer chose; sets color_changed.
void change_pattern_color();
// Marker, line style and pen width of one pattern (-1: every plotted one).
void dialog_box_select_marker(int pattern);
void dialog_box_select_style(int pattern);
void dialog_box_select_pen_width(int pattern);
// Line widths and tic lengths of the frame; sets the dialog-confirmed flag.
void dialog_box_frame_features();

// Set by dialog_box_legende when a legend or the title changed.
inline bool legend_changed = false;
// The X and Y legends and the main title.
void dialog_box_legende();
// Whether the X and Y graduations are written; redraws itself.
void dialog_box_write_grad();
// Places and rotations of the X, Y and main legends; sets the
// dialog-confirmed flag.
void select_legends_positions();
// Sets the X-space code by hand (vireo_params::x_space_by_hand); sets the
// dialog-confirmed flag.
void dialog_box_modify_x_space();

// Carries out command `id` of these dialogs after its log line; false for
// an id it does not carry.
bool plot_option_command(int id);

}  // namespace vireo
