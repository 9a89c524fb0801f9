// The complete redraw of the view with OpenGL: fixed state, projection,
// lights, cell, axes and the structure's display lists.  Runs with the
// drawing area's context current (the kit's paint routine).
#pragma once

#include "jqx_glyphs.h"

namespace jqx {

void Init_Scene();
// Records the frame and replays it with OpenGL; clears the changed flags.
void Draw_Scene(const Quat& view_quaternion);
// The cell outline and the axes, recorded into the current list.
void Draw_Cell();
void Draw_Axes();

}  // namespace jqx
