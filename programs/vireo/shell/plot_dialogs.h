#pragma once

// The dialogs of the plot's X window, shifts, offsets, 3-D lines, frame
// width, excluded regions, user lines and sections, and the Plot-menu
// commands that run them.  Each dialog sets vireo_params::dialog_confirmed
// (1 confirmed, 0 cancelled or refused).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vireo {

// A dialog of labelled edit boxes (ids 2k+1 label, 2k+2 box), then OK and
// Cancel: the numbers typed, none on cancel or when a box holds no number
// (that box is named in a message).  Sets the dialog-confirmed flag.
std::optional<std::vector<float>> ask_reals(std::string_view title,
                                            const std::vector<std::pair<std::string, float>>& fields);

void dialog_box_focus();
void dialog_box_zero_shifts();
void dialog_box_shifts();
void dialog_box_offsets(int pattern);  // -1: all patterns
void dialog_box_same_for_all(std::string_view what);
void dialog_box_3dlines_step();
void dialog_box_frame_width();
void dialog_box_excluded_regions();
void select_xy_line_value(std::string_view axis);  // "X" or "Y"
void dialog_box_select_sections();

// Carries out command `id` (114, 201, 203-205, 210, 212, 216, 218, 219)
// with its log lines; false for an id it does not carry.
bool plot_dialog_command(int id);

}  // namespace vireo
