// Moving and stretching chosen profiles with the mouse: the offset arrow
// (move mode 3) and the two-step scaling along x (move mode 5) and y (move
// mode 4).  Each shows its equation and the profiles in a confirmation box
// and changes the data only on OK.
#pragma once

#include <vector>

#include "kit.h"

namespace vireo2006 {

// Selection: one entry per loaded profile in profile order, 1 = selected.
void MouseMovement_OffsetAlign(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection);
void MouseMovement_ScaleX(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection);
void MouseMovement_ScaleY(int itype, const kit::WIN_MESSAGE& msg, const std::vector<int>& selection);

// The selection the three modes work on, kept by the root window.
std::vector<int>& mouse_selection();
// Enters move mode 3, 4 or 5 on a selection (4 and 5 write their first
// prompt to status part 1); the modes start from their first step.
void Enter_Profile_Mouse_Mode(int move_mode, std::vector<int> selection);

// The changes that the confirmations apply to every selected profile:
// x + dx and y + dy, x times f, y times f (with the limits and, along x,
// the excluded regions).
void Offset_Profiles(const std::vector<int>& selection, float dx, float dy);
void Scale_Profiles_X(const std::vector<int>& selection, float f);
void Scale_Profiles_Y(const std::vector<int>& selection, float f);

}  // namespace vireo2006
