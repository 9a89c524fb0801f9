// The 3-D surface of a zone of the picture: one vertex per pixel of the
// zone (column, row, value) and one four-cornered facet per cell between
// four neighbouring pixels, the viewing distance of the wheel, and the
// OpenGL child window that shows the surface and turns it with the mouse.
#pragma once

#include <array>
#include <vector>

namespace vireo2006 {

struct ZoneSurface {
  int i1 = 0, i2 = 0, j1 = 0, j2 = 0;            // the zone in pixels, inside the detector
  std::vector<float> x, y, z;                    // vertices, row by row, numbered from 1
  std::vector<std::array<int, 4>> facets;        // vertex numbers of each cell
  float distance = 0;                            // 3 x the largest value of the picture
};

// The surface of det2d()'s zone over Contour_Array; false (the vertices
// only, no facets) when the zone has fewer than three pixels along x or y.
bool Build_Zone_Surface(ZoneSurface& s);

// The viewing distance after a wheel step: forward (code 4) nearer by 5 but
// not below 10, backward (code 5) farther by 5 but not beyond 500.
float Wheel_Distance(float d, int code);

// The view of the surface window, kept between calls.  The model is drawn
// in the kit's frame, y up: x along the columns, y the value, z against the
// rows, centred on the middle of the zone at value 0.
struct SurfaceView {
  std::array<float, 16> rotation{};     // built up by the mouse, column-major
  std::array<int, 2> last{}, current{}; // pointer while turning, and now
  std::array<float, 3> direction{0.5f, 0.70710678f, 0.5f};  // from above and aside
  float distance = 0;                   // eye distance of the drawing
  float step = 1;                       // degrees per pixel of pointer movement
};
SurfaceView& surface_view();

// The kit's model of the surface turned by the view's rotation: material 1
// blue (RGB 0, 0, 255).
void Build_Surface_Model(const ZoneSurface& s);
// The pointer moved from the last position to (x, y): the rotation turns
// about the y axis by (last x - x) steps and about the x axis by
// (y - last y) steps; (x, y) becomes the last position.
void Turn_Surface(int x, int y);
// The kit's model of the zone untouched (not centred, not turned): its
// vertices, and when the zone's last column and row exceed its first by
// more than 2, its facets in blue; otherwise the message "You need to
// increase the zone to PLOT" and false.
bool Build_Frame_Mesh();
// The paint routine of the surface window: the current model lit from the
// eye, Gouraud shaded on white.
void Draw_Surface_Scene();
// The eye at f times the view direction, looking at the middle of the zone,
// and the scene drawn.
void Set_Surface_View(float f);
// Draws the surface of det2d()'s zone in the open Surface_Window and runs
// its loop until a close request; then the window is closed and the
// picture pane selected.  A zone too small leaves the window open and empty.
void Surface_3D_Plot();

}  // namespace vireo2006
