// The 3-D surface model of a profile series: the contour grid as a lit
// height surface (intensity up, x across, profiles from back to front) with
// two axis rods, their number labels and captions, built with the kit's
// 3-D model calls; the in-place smoothing of the grid; and the view state of
// the model window (eye and light, scales, colours, spin).
#pragma once

#include <string>
#include <string_view>

namespace vireo2006 {

struct Model3DView {
  int Render_Method = 4;
  float Light_Elevation = 45.0f, Light_Rotation = 0.0f, Light_Distance = 12.0f;
  float Eye_Elevation = 22.5f, Eye_Rotation = -45.0f, Eye_Distance = 20.0f;
  float Scale_X = 1.0f, Scale_Y = 1.0f, Scale_Z = 1.0f;
  float Eye_X = 0.0f, Eye_Y = 0.0f, Eye_Z = 0.0f;
  float Light_X = 0.0f, Light_Y = 0.0f, Light_Z = 0.0f;
  // Kept between openings of the window.
  float Spin_Step = 4.0f;
  int Material_Colour = 160 + 256 * 50 + 65536 * 192;
  int Edge_Colour = 0;
  bool Dragging = false;
  float Last_X = 0.0f, Last_Y = 0.0f;
};

Model3DView& view3d();
// The initial view of an opening (the spin step and colours are kept).
void Reset_3D_View();

// The contour grid smoothed in place along its rows, then along its
// columns, with the five-point quadratic filter (calculations/smoothing.h).
void Smooth_3D_Grid();
// The kit's model built anew from the contour grid and the view's scales and
// colours.  A flat grid, or one of a single x value or row, gives a flat
// model at mid height.
void Build_3D_Model();

void Update_Eye_Position();
void Update_Light_Position();
// The pointer dragged from the last position to (x, y), page units 1200 by
// 800 with y up: the eye turns and rises.
void Drag_Eye(float x, float y);
// Mouse wheel button codes 4 (farther) and 5 (nearer), within 2..30.
void Wheel_Eye(int button);
// One tick of the spin.
void Spin_Tick();
// The .w3d name of a chosen file name.
std::string w3d_file_name(std::string_view name);

}  // namespace vireo2006

namespace vireo2006 {

inline constexpr int menu_model3d = 30002;
inline constexpr int dialog_observer = 123, dialog_light = 130, dialog_scale3d = 131, dialog_info3d = 132;
inline constexpr const char* w3d_filter = "Winteracter 3D model files|*.w3d|";

// The OpenGL model window of the contour grid: its own message loop until
// the window is closed, then the root window in its graph mode again.
void Model3D_Main();
// The first steps of Model3D_Main: the window of 800 by 600 with its menu
// and status bar, drawn by Draw_3D_Scene's paint routine; its handle, -1
// when it cannot be opened.
int Open_Model3D_Window();
// Its last steps but the return to the root window's mode: the spin timer
// stopped, the window closed, the root window selected.
void Close_Model3D_Window();
// Selects the model window's drawing area and draws the model.
void Draw_3D_Scene();
// Handle of the open model window, -1 when closed.
int model3d_window();
// The position texts and the top and side sketch of the observer (123) and
// light (130) dialogs; the observer's also the status parts 3 and 4.
void Draw_Eye_Sketch();
void Draw_Light_Sketch();
// Commands of menu 30002 (false: leave the window).
bool Model3D_Command(int id);

void register_model3d_resources();

}  // namespace vireo2006
