// Dragging the view (move mode 1) and marking an excluded region (move
// mode 2) with the mouse in the root window.
#pragma once

#include "kit.h"

namespace vireo2006 {

void MouseMovement_DragPlot(int itype, const kit::WIN_MESSAGE& msg);
void MouseMovement_SelExclReg(int itype, const kit::WIN_MESSAGE& msg);

// Entering and leaving the modes (commands 40105, 40113 and 40110).
void Enter_Drag_Mode();
void Leave_Drag_Mode();
void Enter_Excluded_Mode();

}  // namespace vireo2006
