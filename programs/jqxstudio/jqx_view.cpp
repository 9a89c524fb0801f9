/*
 * Holds one shared view state (box, cell, axes, space group, pan) and the geometry derived from
 * it. Setters check a new box or cell before storing it, then refresh the centre and extent and
 * raise a changed flag. A new cell also recompiles its outline and axes display lists, so Set_Cell
 * makes GL calls. Box and Group fill in a default when nothing has been set, which is also how
 * they recover after Reset_View.
 */
#include "jqx_view.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "jqx_gl.h"

namespace jqx {

namespace S = BRTL_Crystallographic_Symmetry;

namespace {
View_State the_view;
constexpr double deg = 3.14159265358979323846 / 180.0;

// The box must already be set, since it is dereferenced unchecked. The extent is the longest box
// edge: with the default box and a longest cell edge of 10 it is 1.3 * 10 = 13. Without a cell the
// lengths count as 1 and the centre stays fractional.
void centre_and_extent() {
  const auto& b = *the_view.box;
  the_view.centre = Frac_To_Cart({(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, (b[4] + b[5]) / 2});
  V3 len{1, 1, 1};
  if (the_view.cell) len = the_view.cell->lengths;
  the_view.extent = std::max({(b[1] - b[0]) * len[0], (b[3] - b[2]) * len[1], (b[5] - b[4]) * len[2]});
}

void compile_outline(const Scene_Cell& c) {
  const V3 O{0, 0, 0}, A = Frac_To_Cart({1, 0, 0}), B = Frac_To_Cart({0, 1, 0}), C = Frac_To_Cart({0, 0, 1}),
           AB = Frac_To_Cart({1, 1, 0}), AC = Frac_To_Cart({1, 0, 1}), BC = Frac_To_Cart({0, 1, 1}),
           ABC = Frac_To_Cart({1, 1, 1});
  // The twelve cell edges, each joining two corners that differ in one fractional index.
  const V3* pairs[12][2] = {{&O, &A},   {&O, &B},   {&O, &C},   {&A, &AB},  {&A, &AC},   {&B, &AB},
                            {&B, &BC},  {&C, &AC},  {&C, &BC},  {&AB, &ABC}, {&AC, &ABC}, {&BC, &ABC}};
  gl::new_list(c.outline_list);
  gl::begin(gl::Lines);
  for (auto& p : pairs) gl::vertex(*p[0]), gl::vertex(*p[1]);
  gl::end();
  gl::end_list();
}

void compile_axes(const Scene_Cell& c, const Scene_Axes& ax) {
  // Built before new_list below, because OpenGL does not allow one display list to be opened
  // inside another.
  if (glyphs().axis_arrow_list == 0) Build_Axis_Arrow_List();
  Text_Font_Lists();  // names taken before the list is opened
  gl::new_list(ax.axes_list);
  for (int k = 0; k < 3; ++k) {
    V3 t{c.axis_dirs[3 * k] * ax.length, c.axis_dirs[3 * k + 1] * ax.length, c.axis_dirs[3 * k + 2] * ax.length};
    V3 s = Spherical_Angles(t);
    gl::push();
    // Transforms act on the arrow in reverse order of the calls: shift by half a unit along x,
    // stretch to the axis length, tilt, then turn about z. The tilt is negated because a positive
    // rotation about y carries +x towards -z.
    gl::rotate(s[1], 0, 0, 1);
    gl::rotate(-s[2], 0, 1, 0);
    gl::scale(s[0], 0.7f, 0.7f);
    gl::translate(0.5f, 0, 0);
    gl::material(the_view.axis_colours[k]);
    gl::call_list(glyphs().axis_arrow_list);
    gl::pop();
    // the letter at the tip, along the arrow
    const RGBA& col = the_view.axis_colours[k];
    gl::push();
    gl::translate(t[0], t[1], t[2]);
    gl::colour({col[0], col[1], col[2]});
    gl::rotate(s[1], 0, 0, 1);
    gl::rotate(-s[2], 0, 1, 0);
    gl::scale(1.5f, 1.5f, 1.5f);
    Draw_Text_3D(std::string_view("abc" + k, 1));
    gl::pop();
  }
  gl::end_list();
}
}  // namespace

View_State& view() { return the_view; }
void Reset_View() { the_view = View_State{}; }

std::string Box_Problem(const std::array<float, 6>& b) {
  for (float v : b)
    if (!std::isfinite(v)) return "The box limits must be finite numbers";
  // The translations of Box_Translations, one cell more on each side.
  double cells = 1.0;
  // The default box runs from trunc(-0.15) = 0 to trunc(1.15) = 1, so each axis gives 1 - 0 + 3 =
  // 4 and the product is 64. Doubles keep huge limits from overflowing.
  for (int k = 0; k < 3; ++k)
    cells *= std::max(0.0, std::trunc(double(b[2 * k + 1])) - std::trunc(double(b[2 * k])) + 3.0);
  if (!brtl::count_within(cells, max_box_cells))
    return "The box spans too many cells: about " + std::string(brtl::trim(brtl::fmt::format_line("(ES10.2)", {cells}))) +
           " (at most " + brtl::fmt::format_line("(I0)", {static_cast<long long>(max_box_cells)}) + ")";
  return {};
}

bool Set_Box_Limits(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
  const std::array<float, 6> b{xmin, xmax, ymin, ymax, zmin, zmax};
  // A refused box leaves the previous one and its flag untouched.
  if (!Box_Problem(b).empty()) return false;
  the_view.box = b;
  the_view.box_changed = true;
  centre_and_extent();
  return true;
}

void Set_Default_Box() {
  the_view.box = std::array<float, 6>{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
  centre_and_extent();
}

const std::array<float, 6>& Box() {
  if (!the_view.box) Set_Default_Box();
  return *the_view.box;
}

bool Inside_Box(const V3& p) {
  // A point on a face is inside: positions at 0 are held at 1e-4 (their
  // images at 1 + 1e-4), so the faces are compared with a tolerance.
  constexpr float tol = 1e-3f;
  const auto& b = Box();
  return b[0] - tol <= p[0] && p[0] <= b[1] + tol && b[2] - tol <= p[1] && p[1] <= b[3] + tol && b[4] - tol <= p[2] &&
         p[2] <= b[5] + tol;
}

Translation_Range Box_Translations() {
  const auto& b = Box();
  Translation_Range r{};
  for (int k = 0; k < 3; ++k) {
    // Truncation goes towards zero, so -0.15 gives 0 and then -1, and 1.15 gives 1 and then 2. The
    // clamp comes first because converting a float outside the range of int is undefined.
    r.lo[k] = static_cast<int>(std::trunc(std::clamp(b[2 * k], -1e6f, 1e6f))) - 1;
    r.hi[k] = static_cast<int>(std::trunc(std::clamp(b[2 * k + 1], -1e6f, 1e6f))) + 1;
  }
  return r;
}

// Returns an empty string for a usable cell. The optional position receives the index of the first
// value that fails its own check (0 to 2 edges, 3 to 5 angles). It stays at 3, the first angle,
// when every value passes alone, so it means something only with a non-empty result.
std::string Cell_Problem(const std::array<float, 6>& c, int* position) {
  const std::string fault = brtl::bounds::cell_fault(std::array<float, 3>{c[0], c[1], c[2]},
                                                     std::array<float, 3>{c[3], c[4], c[5]});
  if (position) {
    *position = 3;
    for (int i = 0; i < 6; ++i)
      if (i < 3 ? !brtl::bounds::cell_edge_ok(c[i]) : !brtl::bounds::angle_ok(c[i])) {
        *position = i;
        break;
      }
  }
  return fault;
}

void Set_Cell(float a, float b, float c, float alpha, float beta, float gamma) {
  if (!the_view.box) Set_Default_Box();
  // A cell that cannot be drawn keeps the cell drawn before.
  if (!Cell_Problem({a, b, c, alpha, beta, gamma}).empty()) return;
  // Cell and axes are created together, so the axes exist whenever the cell does. The list names
  // are generated once and refilled by later calls.
  if (!the_view.cell) {
    the_view.cell = Scene_Cell{};
    the_view.cell->outline_list = gl::gen_list();
    the_view.axes = Scene_Axes{};
    the_view.axes->axes_list = gl::gen_list();
  }
  Scene_Cell& cl = *the_view.cell;
  cl.lengths = {a, b, c};
  cl.angles = {alpha, beta, gamma};
  float ca = static_cast<float>(std::cos(alpha * deg)), cb = static_cast<float>(std::cos(beta * deg));
  float cg = static_cast<float>(std::cos(gamma * deg)), sg = static_cast<float>(std::sin(gamma * deg));
  float root = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  // Rounding can push the root slightly below zero for a nearly flat cell; the clamp keeps the
  // volume from becoming NaN.
  cl.volume = a * b * c * std::sqrt(std::max(0.0f, root));
  // Cell vectors in Cartesian space, with a along x and b in the xy plane. For b = 10 and gamma =
  // 120 the second is about (-5, 8.66, 0).
  V3 col[3] = {{a, 0, 0}, {b * cg, b * sg, 0}, {c * cb, c * (ca - cb * cg) / sg, cl.volume / (a * b * sg)}};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Stored column by column, the layout Frac_To_Cart reads. It must be filled before the lists
      // are compiled, as the outline gets its corners from there.
      cl.cart[3 * j + i] = col[j][i];
      cl.axis_dirs[3 * j + i] = col[j][i] / cl.lengths[j];
    }
  compile_outline(cl);
  compile_axes(cl, *the_view.axes);
  the_view.cell_changed = true;
  centre_and_extent();
}

V3 Frac_To_Cart(const V3& f) {
  if (!the_view.cell) return f;
  const auto& m = the_view.cell->cart;
  return {m[0] * f[0] + m[3] * f[1] + m[6] * f[2], m[1] * f[0] + m[4] * f[1] + m[7] * f[2],
          m[2] * f[0] + m[5] * f[1] + m[8] * f[2]};
}

// Returns length, azimuth about z and elevation above the xy plane, in degrees: (1, 1, 0) gives
// about 1.414, 45 and 0. A zero vector gives 0, 0 and 90. The clamp keeps a rounded ratio just
// over 1 from making acos return NaN.
V3 Spherical_Angles(const V3& v) {
  float r = Vector_Length(v);
  float phi = (v[0] == 0 && v[1] == 0) ? 0.0f : static_cast<float>(std::atan2(v[1], v[0]) / deg);
  float theta = r == 0 ? 90.0f : static_cast<float>(90.0 - std::acos(std::clamp(v[2] / r, -1.0f, 1.0f)) / deg);
  return {r, phi, theta};
}

// With generators given, the flag passed on says whether they are the complete list; otherwise the
// symbol alone determines the group.
void Set_Group(std::string_view symbol, std::span<const std::string> generators, bool complete_list) {
  if (!the_view.group) the_view.group = S::SPACE_GROUP_TYPE{};
  if (!generators.empty()) {
    S::Set_SpaceGroup(symbol, *the_view.group, generators, static_cast<int>(generators.size()),
                      complete_list ? std::string_view("FIX") : std::string_view("GEN"));
  } else {
    S::Set_SpaceGroup(symbol, *the_view.group);
  }
  the_view.group_changed = true;
}

void Set_Group_P1() { Set_Group("P 1"); }

const S::SPACE_GROUP_TYPE& Group() {
  if (!the_view.group) Set_Group_P1();
  return *the_view.group;
}

void Pan_View(int x0, int y0, int x1, int y1) {
  the_view.pan[0] += x1 - x0;
  // The y difference is reversed, so going from y = 100 to y = 80 adds 20 to the pan.
  the_view.pan[1] += y0 - y1;
}

}  // namespace jqx
