/*
 * Computes view rotations as quaternions and records the display lists for spheres, bond
 * cylinders, arrows and text. The sphere, cylinder and moment arrow builders read their sizes from
 * one shared Glyph_Set, so a setter changes that first and then rebuilds what depends on it. A
 * rebuild keeps the list name, so lists that call it pick up the new shape. Two Trackball_Point
 * results feed Trackball_Rotation.
 */
#include "jqx_glyphs.h"

#include <algorithm>
#include <cmath>

#include "jqx_gl.h"
#include "kit_opengl.h"

namespace jqx {

namespace {
constexpr double deg = 3.14159265358979323846 / 180.0;
Glyph_Set the_glyphs;

// Draws an arrow of total length 1 along +x; the quarter turn about y brings the z direction onto
// x. With offset -0.5 and len 0.7 the shaft runs from -0.5 to 0.2 and the cone from there to 0.5.
void arrow_shape(double offset, double base, double shaft, double len, double head, double tip, int slices) {
  gl::push();
  gl::translate(static_cast<float>(offset), 0, 0);
  gl::push();
  gl::rotate(90, 0, 1, 0);
  gl::disk(base, slices);
  gl::cylinder(shaft, shaft, len, slices);
  gl::translate(0, 0, static_cast<float>(len));
  gl::disk(head, slices);
  gl::cylinder(head, tip, 1.0 - len, slices);
  gl::pop();
  gl::pop();
}

void open(unsigned& name) {
  if (name == 0) name = gl::gen_list();
  gl::new_list(name);
}
}  // namespace

float Vector_Length(const V3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
V3 Unit_Vector(const V3& v) {
  float l = Vector_Length(v);
  if (l <= 0.0f) return v;
  return {v[0] / l, v[1] / l, v[2] / l};
}
float Dot_Product(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Quat Quaternion_Product(const Quat& a, const Quat& b) {
  V3 av{a[1], a[2], a[3]}, bv{b[1], b[2], b[3]};
  V3 c = Cross(av, bv);
  Quat q{a[0] * b[0] - Dot_Product(av, bv), a[0] * bv[0] + b[0] * av[0] + c[0], a[0] * bv[1] + b[0] * av[1] + c[1],
         a[0] * bv[2] + b[0] * av[2] + c[2]};
  double n = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
  // Written as a negated test so that a NaN length also ends in the identity.
  if (!(n > 1e-12)) return {1, 0, 0, 0};
  for (float& x : q) x = static_cast<float>(x / n);
  return q;
}

Quat Quaternion_From_Axis_Angle(float angle, const V3& axis) {
  float l = Vector_Length(axis);
  if (l < 1e-8f) return {1, 0, 0, 0};
  double h = angle * deg / 2;
  float s = static_cast<float>(std::sin(h));
  return {static_cast<float>(std::cos(h)), s * axis[0] / l, s * axis[1] / l, s * axis[2] / l};
}

void Quaternion_To_Axis_Angle(const Quat& q, float& angle, V3& axis) {
  // Rounding can push the scalar part just past 1, where acos would return NaN.
  double w = std::clamp(static_cast<double>(q[0]), -1.0, 1.0);
  angle = static_cast<float>(2.0 * std::acos(w) / deg);
  double s = std::sin(angle * deg / 2);
  // Near 0 or 360 degrees the sine vanishes and the division would blow up; the vector part is
  // then passed on as it is, not as a unit axis.
  if (std::fabs(s) <= 1e-10)
    axis = {q[1], q[2], q[3]};
  else
    axis = {static_cast<float>(q[1] / s), static_cast<float>(q[2] / s), static_cast<float>(q[3] / s)};
}

// Needs a unit quaternion. Each row of the initialiser is one matrix column: for 90 degrees about
// z the first is {0, 1, 0, 0}, so x turns into y.
std::array<float, 16> Quaternion_To_Matrix(const Quat& q) {
  float w = q[0], x = q[1], y = q[2], z = q[3];
  return {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),     0,
          2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),     0,
          2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y), 0,
          0,                       0,                       0,                       1};
}

// Maps a window pixel to the unit half sphere, with y turned upwards. In a 200 by 100 window (150,
// 50) gives {0.5, 0, 0.866}; points beyond the unit circle are pulled onto its rim with z = 0.
V3 Trackball_Point(int x, int y, int w, int h) {
  float sx = x < 0 ? -1.0f : x > w ? 1.0f : static_cast<float>(2 * x - w) / static_cast<float>(w);
  float sy = y < 0 ? 1.0f : y > h ? -1.0f : static_cast<float>(h - 2 * y) / static_cast<float>(h);
  float r = std::sqrt(sx * sx + sy * sy);
  if (r > 1.0f) return {sx / r, sy / r, 0.0f};
  return {sx, sy, std::sqrt(std::max(0.0f, 1.0f - r * r))};
}

Quat Trackball_Rotation(const V3& p1, const V3& p2) {
  V3 d{p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  float dl = Vector_Length(d);
  if (dl <= 1e-8f) return {1, 0, 0, 0};
  V3 c = Cross(p1, p2);
  // Opposite rim points have no axis between them: no turn.
  if (Vector_Length(c) < 1e-6f) return {1, 0, 0, 0};
  V3 n = Unit_Vector(c);
  // The turn is 112.5 degrees per unit of chord length, and dividing by 360 rather than 180 yields
  // the half angle a quaternion needs: a chord of 1 gives about 0.98 radians, or 56.25 degrees.
  double h = 112.5 * dl * 3.14159265358979323846 / 360.0;
  float s = static_cast<float>(std::sin(h));
  return {static_cast<float>(std::cos(h)), n[0] * s, n[1] * s, n[2] * s};
}

Glyph_Set& glyphs() { return the_glyphs; }

void Build_Atom_Sphere_List() {
  Glyph_Set& g = the_glyphs;
  open(g.sphere_list);
  gl::push();
  gl::rotate(90, 0, 1, 0);
  gl::sphere(g.sphere_radius, g.sphere_slices);
  gl::pop();
  gl::end_list();
}

void Build_Bond_Cylinder_List() {
  Glyph_Set& g = the_glyphs;
  open(g.cylinder_list);
  gl::push();
  gl::rotate(90, 0, 1, 0);
  gl::disk(g.cylinder_radius, g.cylinder_slices);
  gl::cylinder(g.cylinder_radius, g.cylinder_radius, 1.0, g.cylinder_slices);
  gl::translate(0, 0, 1);
  gl::disk(g.cylinder_radius, g.cylinder_slices);
  gl::pop();
  gl::end_list();
}

void Build_Moment_Arrow_List() {
  Glyph_Set& g = the_glyphs;
  open(g.arrow_list);
  arrow_shape(g.arrow_offset, g.shaft_radius, g.shaft_radius, g.shaft_length, g.head_radius, 0.005, g.arrow_slices);
  gl::end_list();
}

void Build_Axis_Arrow_List() {
  Glyph_Set& g = the_glyphs;
  open(g.axis_arrow_list);
  arrow_shape(-0.5, 0.05, 0.07, 0.7, 0.27, 0.005, 15);
  gl::end_list();
}

const std::vector<unsigned>& Text_Font_Lists() {
  auto& names = the_glyphs.font_lists;
  if (names.empty())
    for (int c = kit::GlFirstChar; c <= kit::GlLastChar; ++c) names.push_back(gl::gen_list());
  return names;
}

void Build_Text_Font() {
  const auto& names = Text_Font_Lists();
  const auto font = kit::WglTextFont(102, 0, 0.1f);
  for (std::size_t i = 0; i < names.size() && i < font.size(); ++i) {
    gl::new_list(names[i]);
    if (!font[i].triangles.empty()) {
      gl::begin(gl::Triangles);
      for (const auto& t : font[i].triangles) {
        gl::normal(t.normal);
        for (const auto& p : t.corner) gl::vertex(p);
      }
      gl::end();
    }
    gl::translate(font[i].advance, 0, 0);  // the next character follows
    gl::end_list();
  }
}

// Each character list ends with a translation that is not undone, so the current matrix stays at
// the end of the text; wrap the call in push and pop to keep the old place.
void Draw_Text_3D(std::string_view text) {
  const auto& names = Text_Font_Lists();
  for (char ch : text) {
    // Where char is signed, codes from 128 up would be negative without this cast and be skipped.
    int c = static_cast<unsigned char>(ch);
    if (c >= kit::GlFirstChar && c <= kit::GlLastChar) gl::call_list(names[c - kit::GlFirstChar]);
  }
}

namespace {
void rebuild_three() {
  Build_Atom_Sphere_List();
  Build_Moment_Arrow_List();
  Build_Bond_Cylinder_List();
}
}  // namespace

void Glyphs_Coarse() {
  Glyph_Set& g = the_glyphs;
  g.fine = false;
  g.arrow_slices = 6;
  g.arrow_stacks = 1;
  g.cylinder_slices = 2;
  g.cylinder_stacks = 1;
  g.sphere_slices = 6;
  rebuild_three();
}

void Glyphs_Fine() {
  Glyph_Set& g = the_glyphs;
  g.fine = true;
  g.sphere_slices = g.fine_sphere_slices;
  g.cylinder_slices = g.fine_cylinder_slices;
  g.cylinder_stacks = g.fine_cylinder_stacks;
  g.arrow_slices = g.fine_arrow_slices;
  g.arrow_stacks = g.fine_arrow_stacks;
  rebuild_three();
}

void Set_Glyph_Quality(int n) {
  if (n < 6 || n > 60) return;
  Glyph_Set& g = the_glyphs;
  g.sphere_slices = g.cylinder_slices = g.arrow_slices = n;
  // Storing n in the fine_ counts too lets it survive a later Glyphs_Coarse followed by
  // Glyphs_Fine.
  g.fine_sphere_slices = g.fine_cylinder_slices = g.fine_arrow_slices = n;
  g.cylinder_stacks = g.fine_cylinder_stacks;
  g.arrow_stacks = g.fine_arrow_stacks;
  g.fine = true;
  rebuild_three();
}

void Set_Arrow_Shaft_Radius(int n) {
  if (n < 5) return;
  the_glyphs.shaft_radius = n / 100.0;
  Build_Moment_Arrow_List();
}

void Set_Arrow_Head_Radius(int n) {
  // n is in hundredths, and the head may not be narrower than the shaft: with a shaft of 0.07, 6
  // is ignored and 7 accepted.
  if (n < 5 || n / 100.0 < the_glyphs.shaft_radius) return;
  the_glyphs.head_radius = n / 100.0;
  Build_Moment_Arrow_List();
}

void Set_Arrow_Head_Length(int n) {
  if (n < 5 || n > 95) return;
  // n is the head's share of the arrow in percent: 30 leaves a shaft of 0.7.
  the_glyphs.shaft_length = (100 - n) / 100.0;
  Build_Moment_Arrow_List();
}

}  // namespace jqx
