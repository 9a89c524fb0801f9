#pragma once

// The dialogs of the reflection texts, of the tick-row and difference-curve
// positions and of the X-space change, and the menu commands that run them
// (801, 705, 507).  Each dialog sets vireo_params::dialog_confirmed.

namespace vireo {

void reflexion_text_dialog_box1();
void reflexion_text_dialog_box_2t_d();
// Per phase (vireo_params::nb_phases of them) with `item_count` items.
void reflexion_text_dialog_box3(int item_count);
void dialog_box_tics_positions();
// The X values of the plotted patterns (of the one plotted) from a space
// to another, both chosen.
void change_x_space_from_x1_to_x2();
void change_x_space_from_x1_to_x2_single_pat();

// Carries out command `id` (507, 705, 801) after its log line; false for an
// id it does not carry.
bool label_dialog_command(int id);

}  // namespace vireo
