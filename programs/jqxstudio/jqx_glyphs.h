// View quaternions (scalar first, angles in degrees), the virtual trackball
// and the shared glyph display lists: unit sphere, bond cylinder and arrows.
#pragma once

#include <string_view>
#include <vector>

#include <array>

namespace jqx {

using Quat = std::array<float, 4>;
using V3 = std::array<float, 3>;
using RGBA = std::array<float, 4>;

// a (x) b, renormalised to unit length so that repeated products stay a
// rotation; a zero product gives the identity.
Quat Quaternion_Product(const Quat& a, const Quat& b);
Quat Quaternion_From_Axis_Angle(float angle, const V3& axis);
void Quaternion_To_Axis_Angle(const Quat& q, float& angle, V3& axis);
// 4 x 4 rotation matrix in OpenGL column order.
std::array<float, 16> Quaternion_To_Matrix(const Quat& q);

V3 Trackball_Point(int x, int y, int w, int h);
Quat Trackball_Rotation(const V3& p1, const V3& p2);

struct Glyph_Set {
  unsigned sphere_list = 0, cylinder_list = 0, arrow_list = 0, axis_arrow_list = 0;
  double sphere_radius = 0.3;
  int sphere_slices = 20;
  double cylinder_radius = 0.05;
  int cylinder_slices = 20, cylinder_stacks = 1;
  double shaft_radius = 0.07, head_radius = 0.27, shaft_length = 0.7;
  int arrow_slices = 20, arrow_stacks = 1;
  float arrow_offset = -0.5f;
  int fine_sphere_slices = 20, fine_cylinder_slices = 20, fine_cylinder_stacks = 1, fine_arrow_slices = 20,
      fine_arrow_stacks = 1;
  bool fine = true;
  // the outline font: one list per character code 32 to 255
  std::vector<unsigned> font_lists;
};

Glyph_Set& glyphs();

void Build_Atom_Sphere_List();
void Build_Bond_Cylinder_List();
void Build_Moment_Arrow_List();
void Build_Axis_Arrow_List();
// The names of the outline font's lists (reserved on first use, filled by
// Build_Text_Font) and the 3-D text drawn with them at the current place.
const std::vector<unsigned>& Text_Font_Lists();
void Build_Text_Font();
void Draw_Text_3D(std::string_view text);
void Glyphs_Coarse();
void Glyphs_Fine();
void Set_Glyph_Quality(int n);
void Set_Arrow_Shaft_Radius(int n);
void Set_Arrow_Head_Radius(int n);
void Set_Arrow_Head_Length(int n);

// Plain vector helpers (no metric).
float Vector_Length(const V3& v);
V3 Unit_Vector(const V3& v);
float Dot_Product(const V3& a, const V3& b);
V3 Cross(const V3& a, const V3& b);

}  // namespace jqx
