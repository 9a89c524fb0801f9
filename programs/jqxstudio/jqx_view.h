// The one view of the structure viewer: box limits, cell, space group,
// lighting values and the conversion from fractional to Cartesian
// coordinates.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "jqx_glyphs.h"

namespace jqx {

struct Scene_Cell {
  V3 lengths{};
  V3 angles{};
  float volume = 0.0f;
  std::array<float, 9> cart{};       // column order: column j is cell axis j in angstrom
  std::array<float, 9> axis_dirs{};  // the columns divided by their lengths
  RGBA colour{0.5f, 0.5f, 0.5f, 1.0f};
  float line_width = 1.45f;
  bool hidden = false;
  bool multiple = false;
  unsigned outline_list = 0;
};

struct Scene_Axes {
  V3 origin{-0.3f, -0.3f, -0.3f};
  float length = 2.0f;
  bool hidden = false;
  unsigned axes_list = 0;
};

struct View_State {
  int width = 0, height = 0;    // the drawing area in the window's (logical) pixels
  double pixel_ratio = 1.0;     // device pixels to one of those (2 on a screen Qt scales twice)
  float zoom = 1.0f;
  std::array<int, 2> pan{0, 0};
  std::array<float, 16> rotation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  V3 centre{};
  double extent = 0.0;
  std::optional<std::array<float, 6>> box;
  std::optional<Scene_Cell> cell;
  std::optional<Scene_Axes> axes;
  std::optional<BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE> group;
  bool group_changed = false, box_changed = false, cell_changed = false;
  RGBA clear_colour{0.9f, 0.9f, 0.9f, 1.0f};
  RGBA specular{1, 1, 1, 1};
  int shininess = 80;
  RGBA light_ambient{0.05f, 0.05f, 0.05f, 1.0f};
  RGBA light_diffuse{0.9f, 0.9f, 0.9f, 1.0f};
  std::array<float, 4> light_position{0, 0, 50, 0};
  std::array<RGBA, 3> axis_colours{RGBA{1, 0, 0, 1}, RGBA{0, 1, 0, 1}, RGBA{0, 0, 1, 1}};
};

View_State& view();
void Reset_View();  // back to the start values (a fresh run)

// The most unit cells the drawing box may span: every atom, bond and moment
// is placed once per cell, and a hundred thousand cells are far more than a
// picture can show.
inline constexpr double max_box_cells = 1.0e5;
// What is wrong with six box limits (x min, x max, y min, ...), "" when
// nothing: a limit that is not finite, or more cells than max_box_cells
// (counted in floating point).
std::string Box_Problem(const std::array<float, 6>& b);
// Sets the box; false (the box unchanged) when Box_Problem names something.
bool Set_Box_Limits(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
void Set_Default_Box();
const std::array<float, 6>& Box();  // the box limits, the default ones when none were set
bool Inside_Box(const V3& p);
void Set_Cell(float a, float b, float c, float alpha, float beta, float gamma);
// What is wrong with a cell for the drawing (the shared cell check), empty
// when it can be drawn; `position` gets the 0-based parameter at fault
// (0-2 a length, 3-5 an angle; 3 too when the angles close no cell).
std::string Cell_Problem(const std::array<float, 6>& c, int* position = nullptr);
V3 Frac_To_Cart(const V3& f);
// (length, azimuth, elevation) of a Cartesian vector, degrees.
V3 Spherical_Angles(const V3& v);
// Generators (or, with complete_list, all operators) when given.
void Set_Group(std::string_view symbol, std::span<const std::string> generators = {}, bool complete_list = false);
void Set_Group_P1();
const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& Group();
void Pan_View(int x0, int y0, int x1, int y1);

// Lattice translations that can bring a point of the cell into the box:
// trunc(min) - 1 to trunc(max) + 1 on each axis.
struct Translation_Range {
  int lo[3], hi[3];
};
Translation_Range Box_Translations();

}  // namespace jqx
