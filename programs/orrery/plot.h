// The pictures: the title screen, the reciprocal plane and the 3-D lattice.
#pragma once

namespace orrery {

void Reset_Plot_Area();
void Show_Title_Screen();
// Fits the data of the current mode into the main window's drawing area.
void Set_Plot_Units();
// The 2-D picture into the current target.
void Draw_Reciprocal_Plane();
void Draw_Plane_Axes();
// The 3-D picture into lattice_bitmap, then copied into the main window.
void Draw_Reciprocal_Lattice_3D();

}  // namespace orrery
