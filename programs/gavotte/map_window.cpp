// The map window: toolbars of map commands in the main window, the drawing
// of a section (contours, filled contours, 3-D surface) with atoms, frame
// and key, the level, limit and layer-sum commands and the exports.
#include <algorithm>
#include <cmath>
#include <limits>

#include "BRTL_Atom_TypeDef_images.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "gavotte.h"
#include "exports.h"
#include "iso_surface.h"
#include "kit.h"
#include "kit_draw.h"
#include "pg/pg.h"

namespace gavotte {

namespace {


// Runs the map window: Run_Map_Window hands menu choices to command(), and pointer moves to drag()
// or track_pointer(), until leave is set. The commands change the shared view, map, palette and
// iso, then redraw through Draw_Section. That paints into this off-screen bitmap and copies it to
// the window, or paints straight into the current target while into_hardcopy is set. It also
// stores the plot area and units in view.drawn, which pointer_units() needs to turn pixels back
// into section coordinates.
int bitmap = 0;
bool leave = false;
std::array<int, 5> saved_states{};
constexpr std::array<int, 5> saved_ids{40011, 40022, 40027, 40028, 40005};

// Run_Map_Window calls this before it changes menus and Restore_Menu_States when it ends; the two
// arrays are matched by index.
void Save_Menu_States() {
  for (std::size_t i = 0; i < saved_ids.size(); ++i) saved_states[i] = kit::WMenuGetState(saved_ids[i], kit::ItemEnabled);
}
void Restore_Menu_States() {
  for (std::size_t i = 0; i < saved_ids.size(); ++i) Set_Menu_State(saved_ids[i], saved_states[i]);
}
void check(int id, bool on) { kit::WMenuSetState(id, kit::ItemChecked, on ? 1 : 0); }

void new_bitmap() {
  // The window is selected first so that target_width() and target_height() measure it and not the
  // bitmap. The lower bound of 1 avoids a bitmap without pixels.
  kit::IGrSelect(kit::GrWindow, 0);
  const int w = std::max(draw::target_width(), 1), h = std::max(draw::target_height(), 1);
  kit::WBitmapDestroy(bitmap);
  kit::WBitmapCreate(bitmap, w, h);
}

void redraw() { Draw_Section(); }

// Switches moves and button releases together: drag() relies on the release to learn that no
// button is held.
void mouse_messages(bool on) {
  kit::WMessageEnable(kit::MouseButUp, on);
  kit::WMessageEnable(kit::MouseMove, on);
}

const char* axis_name(int map_axis) { return map_axis == 0 ? "x/a" : map_axis == 1 ? "y/b" : "z/c"; }

// Map axes (0 x, 1 y, 2 z) of the horizontal, vertical and depth direction.
std::array<int, 3> view_axes() {
  if (view.axis == 2) return {1, 2, 0};
  if (view.axis == 3) return {2, 0, 1};
  return {0, 1, 2};
}

void section_label() {
  const auto ax = view_axes();
  const char* names[3] = {"X", "Y", "Z"};
  const int own = ax[2];
  std::string t;
  if (view.plane) {
    if (view.layer_sum) {
      t = " ";
    } else {
      // A negative number carries its own sign, and others get "+ " in place of their leading
      // blanks, so 2.5 becomes "+ 2.500".
      auto piece = [&](float v, const char* w) {
        const std::string n = brtl::fmt::format_line(w, {v});
        return v < 0 ? n : "+ " + n.substr(n.find_first_not_of(' '));
      };
      t = "Plane " + brtl::fmt::format_line("(f10.3)", {view.normal[0]}).substr(0) + " X " +
          piece(view.normal[1], "(f10.3)") + " Y " + piece(view.normal[2], "(f10.3)") + " Z " +
          piece(view.constant, "(f12.3)") + " = 0";
    }
  } else if (view.layer_sum) {
    t = std::string(" Add Layers ") + names[own] + " " + std::string(10, ' ') +
        brtl::fmt::format_line("(f7.4,a,f7.4)", {view.from, " <->", view.to});
  } else {
    const int k = view.layer[own];
    // Layer 1 lies on the lower limit: with limit 0 and step 0.1, layer 4 is at 0.3.
    const float coord = map.limits[2 * own] + (k - 1) * map.steps[own];
    t = std::string(" Layer ") + names[own] + ": " +
        brtl::fmt::format_line("(i3,a,i3,10x,a,f7.4)", {k, "/", input.grid[own] + 1, std::string(" ") + names[own] + ": ", coord});
  }
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(1, t);
}

// Draws the cell's atoms, and their lattice translations, that fall in a thin slab around the
// section, as filled circles with labels. The caller must have set the area and units to those of
// the plot, since positions and the radius are in these units.
void draw_atoms() {
  namespace A = BRTL_Atom_TypeDef;
  // Built at the first drawing with atoms and kept until the window closes, so redraws do not
  // repeat the symmetry expansion.
  if (!view.cell_atoms_built) {
    A::Extend_Atom_List_To_Cell(map.spg, input.atoms, view.cell_atoms, true);
    view.cell_atoms_built = true;
  }
  const auto ax = view_axes();
  const bool oblique = !view.plane && Oblique_View();
  const int k = view.layer[ax[2]];
  const float w = view.ws + (k - 1) * view.dw;
  // The slab: the plane window with 0.1 on either side of the plane, or the
  // face's box around the layer (the layer sum's depth range).
  float lo[3] = {view.hs, view.vs, w - view.dw}, hi[3] = {view.he, view.ve, w + view.dw};
  if (view.plane) {
    lo[0] = view.xp0, hi[0] = view.xp1, lo[1] = view.yp0, hi[1] = view.yp1;
    lo[2] = view.zp - 0.1f, hi[2] = view.zp + 0.1f;
  } else if (view.layer_sum) {
    lo[2] = view.from;
    hi[2] = view.to;
  }
  // Lets an atom lying on the upper edge through despite rounding.
  for (float& x : hi) x += 1e-4f;
  // The lattice translations of each atom that are tried: -1 to 1 through
  // a plane; otherwise those from the limits (one cell more below), and of
  // these only the ones that bring the atom into the slab, so that a wide
  // window does not try every translation along the axis across it.
  std::array<double, 3> r0{-1, -1, -1}, r1{1, 1, 1};
  if (!view.plane)
    for (int d = 0; d < 3; ++d) {
      r0[d] = std::round(static_cast<double>(map.limits[2 * d])) - 1;
      r1[d] = std::round(static_cast<double>(map.limits[2 * d + 1]));
    }
  float px, py, qx, qy;
  draw::units_to_pixels(0, 0, px, py);
  // Units (0, 0) sit at px, so the x found 15 pixels to the right is itself the length of 15
  // pixels. The circles keep that size whatever the scale.
  draw::pixels_to_units(px + 15, py, qx, qy);
  const float radius = std::fabs(qx);
  const int n = std::min<int>(view.cell_atoms.Atom_Count, static_cast<int>(view.cell_atoms.Atoms.size()));
  for (int a = 0; a < n; ++a) {
    const auto& at = view.cell_atoms.Atoms[static_cast<std::size_t>(a)];
    // Labels beginning with PK, in either case, count as peaks and are left out unless asked for.
    if (!view.peaks && BRTL_String_Utilities::u_case(at.Label.view()).rfind("PK", 0) == 0) continue;
    std::array<int, 3> t0{}, t1{};
    bool none = false;
    for (int d = 0; d < 3; ++d) {
      double from = r0[d], to = r1[d];
      if (!view.plane) {
        // Along view axis e (the axis of the frame that fractional axis d is)
        // the point c + t lies in the slab for t from lo - c to hi - c.
        const int e = static_cast<int>(std::find(ax.begin(), ax.end(), d) - ax.begin());
        // (A margin, so that rounding at an edge loses none the test below takes.)
        from = std::max(from, std::ceil(static_cast<double>(lo[e]) - at.Coords[d] - 1.0e-3));
        to = std::min(to, std::floor(static_cast<double>(hi[e]) - at.Coords[d] + 1.0e-3));
      }
      if (!(from <= to)) none = true;
      // The clamp keeps the conversion to int within range for very large limits.
      t0[d] = static_cast<int>(std::clamp(from, -1.0e6, 1.0e6));
      t1[d] = static_cast<int>(std::clamp(to, -1.0e6, 1.0e6));
    }
    if (none) continue;
    for (int tx = t0[0]; tx <= t1[0]; ++tx)
      for (int ty = t0[1]; ty <= t1[1]; ++ty)
        for (int tz = t0[2]; tz <= t1[2]; ++tz) {
          const std::array<float, 3> p = {at.Coords[0] + tx, at.Coords[1] + ty, at.Coords[2] + tz};
          // q: the point in the slab's frame; (x, y) where it is drawn; d its
          // distance from the section.
          std::array<float, 3> q = {p[ax[0]], p[ax[1]], p[ax[2]]};
          // A plane's slab is measured in the turned frame, so the point goes through Cartesian
          // components first.
          if (view.plane) q = To_Plane_Frame(Frac_To_Cart(p));
          bool in = true;
          for (int d = 0; d < 3; ++d) in = in && q[d] >= lo[d] && q[d] <= hi[d];
          if (!in) continue;
          float x = q[0], y = q[1];
          // The slab test above used fractions, but an oblique face is drawn in Cartesian units,
          // so the drawing position is worked out separately.
          if (oblique) {
            const auto X = Frac_To_Cart(p);
            x = X[ax[0]];
            y = X[ax[1]];
          }
          // Signed distance from the section picks the colour: red within 1e-4 of it, teal on the
          // negative side and purple on the positive side.
          const float dd = view.plane ? q[2] - view.zp : q[2] - w;
          kit::IGrColourN(std::fabs(dd) <= 1e-4f ? draw::rgb(195, 0, 0) : dd < 0 ? draw::rgb(0, 131, 131) : draw::rgb(131, 0, 131));
          kit::IGrFillPattern(draw::FillSolid);
          kit::IGrCircle(x, y, radius);
          kit::IGrFillPattern(draw::FillOutline);
          kit::IGrColourN(palette.foreground);
          kit::IGrCharOut(x, y, trim(at.Label.view()).substr(0, 20));
        }
  }
}

// The frame of an oblique face or a plane: the quadrilateral with ticks
// every tenth of its bottom and left edges, and the corner values.
void frame(const std::array<std::array<float, 2>, 4>& P, bool plane) {
  for (int c = 0; c < 4; ++c) kit::IGrJoin(P[c][0], P[c][1], P[(c + 1) % 4][0], P[(c + 1) % 4][1]);
  // Tick lengths are given in pixels and converted at the point, so they stay the same at any
  // scale.
  auto tick = [](float x, float y, float dpx, float dpy) {
    float px, py, qx, qy;
    draw::units_to_pixels(x, y, px, py);
    draw::pixels_to_units(px + dpx, py + dpy, qx, qy);
    kit::IGrJoin(x, y, qx, qy);
  };
  for (int t = 0; t <= 10; ++t) {
    const float f = t / 10.0f;
    // P[0] to P[3] is the bottom edge and P[0] to P[1] the left one; the corner order comes from
    // Oblique_Frame.
    tick(P[0][0] + f * (P[3][0] - P[0][0]), P[0][1] + f * (P[3][1] - P[0][1]), 0, 4);
    tick(P[0][0] + f * (P[1][0] - P[0][0]), P[0][1] + f * (P[1][1] - P[0][1]), -4, 0);
  }
  // The corner values are cell fractions, which a free plane does not have.
  if (plane) return;
  auto value = [](float x, float y, float dpx, float dpy, float v) {
    float px, py, qx, qy;
    draw::units_to_pixels(x, y, px, py);
    draw::pixels_to_units(px + dpx, py + dpy, qx, qy);
    kit::IGrCharOut(qx, qy, brtl::fmt::format_line("(f4.1)", {v}));
  };
  kit::IGrCharJustify(draw::JustCentre);
  value(P[0][0], P[0][1], 0, 15, view.hs);
  value(P[3][0], P[3][1], 0, 15, view.he);
  kit::IGrCharJustify(draw::JustRight);
  value(P[0][0], P[0][1], -15, 0, view.vs);
  value(P[1][0], P[1][1], -15, 0, view.ve);
  kit::IGrCharJustify(draw::JustCentre);
}

// Paints the corners of the bounding rectangle outside the parallelogram.
void mask_outside(const std::array<std::array<float, 2>, 4>& P) {
  int code = 0;
  // Code 2 means a level bottom edge, so the corners to hide lie left and right. With P1 at (0, 0)
  // and P2 at (1, 4) the left triangle has its third corner at (0, 4). A true rectangle also takes
  // this path, and its triangles have no area.
  if (std::fabs(P[3][1] - P[0][1]) <= 1e-4f) code = 2;
  else if (std::fabs(P[1][0] - P[0][0]) <= 1e-4f) code = 1;
  kit::IGrColourN(palette.background);
  kit::IGrFillPattern(draw::FillSolid);
  auto tri = [](const std::array<float, 2>& a, const std::array<float, 2>& b, float cx, float cy) {
    kit::IGrTriangle(a[0], a[1], b[0], b[1], cx, cy);
  };
  if (code == 1) {
    // Bottom edge P1-P4 and top edge P2-P3.
    tri(P[0], P[3], P[0][1] < P[3][1] ? P[3][0] : P[0][0], std::min(P[0][1], P[3][1]));
    tri(P[1], P[2], P[1][1] > P[2][1] ? P[2][0] : P[1][0], std::max(P[1][1], P[2][1]));
  } else {
    // Left edge P1-P2 and right edge P4-P3.
    tri(P[0], P[1], std::min(P[0][0], P[1][0]), P[0][0] < P[1][0] ? P[1][1] : P[0][1]);
    tri(P[3], P[2], std::max(P[3][0], P[2][0]), P[3][0] < P[2][0] ? P[3][1] : P[2][1]);
  }
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrColourN(palette.foreground);
}

}  // namespace

namespace {
bool into_hardcopy = false;
}  // namespace

// Paints the section into whatever target is current, so the caller has to open the hardcopy
// first. The flag makes Draw_Section leave out the bitmap, the copy to the window and the update
// of view.drawn.
void Draw_Section_Into_Hardcopy() {
  into_hardcopy = true;
  Draw_Section();
  into_hardcopy = false;
}

// Draws the current view from scratch: fills the section, scales it to the target, draws contours
// or the surface, then lays atoms, mask, frame, axes and key over it in that order.
void Draw_Section() {
  if (!into_hardcopy) {
    if (!bitmap) new_bitmap();
    kit::IGrSelect(kit::GrBitmap, bitmap);
  }
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrBackgroundColourN(palette.background);
  kit::IGrAreaClear();
  if (view.mode == 4) {
    Draw_Iso_View();
    kit::IGrArea(0, 0, 1, 1);
    kit::IGrUnits(0, 0, 1, 1);
    if (into_hardcopy) return;
    // The surface has no section coordinates, so pointer_units() must refuse to convert.
    view.drawn.shown = false;
    kit::IGrSelect(kit::GrWindow, 0);
    kit::IGrArea(0, 0, 1, 1);
    kit::IGrAreaClear();
    kit::WBitmapPut(bitmap, 0, 0);
    return;
  }
  if (!view.plane) Set_View_Range();
  Fill_Section();
  const bool oblique = !view.plane && Oblique_View();
  std::array<std::array<float, 2>, 4> P{};
  if (view.plane) {
    // Same corner order as Oblique_Frame: lower left, upper left, upper right, lower right. That
    // lets frame() serve both.
    P = {{{view.xp0, view.yp0}, {view.xp0, view.yp1}, {view.xp1, view.yp1}, {view.xp1, view.yp0}}};
  } else if (oblique) {
    P = Oblique_Frame();
  }
  const float W = static_cast<float>(draw::target_width()), H = static_cast<float>(draw::target_height());
  // The plot may take 75% of the width and 68% of the height. With the key it gets 68% of the
  // width and moves left to leave room from 0.85 on.
  const float Wb = (view.legends ? 0.68f : 0.75f) * W, Hb = 0.68f * H;
  const float xc = view.legends ? 0.45f : 0.5f;
  const auto ax = view_axes();
  const float L[3] = {input.cell.Cell[0], input.cell.Cell[1], input.cell.Cell[2]};
  float u0 = view.hs, u1 = view.he, v0 = view.vs, v1 = view.ve;
  if (view.plane) {
    u0 = view.xp0, u1 = view.xp1, v0 = view.yp0, v1 = view.yp1;
  } else if (oblique) {
    u0 = view.Hmin, u1 = view.Hmax, v0 = view.Vmin, v1 = view.Vmax;
  }
  // Fractions are multiplied by the cell edges so that both directions are compared as lengths;
  // plane and oblique ranges are lengths already.
  float SH = (view.plane || oblique) ? std::fabs(u1 - u0) : std::fabs(view.he - view.hs) * L[ax[0]];
  float SV = (view.plane || oblique) ? std::fabs(v1 - v0) : std::fabs(view.ve - view.vs) * L[ax[1]];
  if (!(SH > 0)) SH = 1;
  if (!(SV > 0)) SV = 1;
  // Half the pixels per unit length that fit both ways. For a 1000 by 800 target without key and a
  // 10 by 5 face, the limits are 75 and 108.8, so s is 37.5, o is 0.375 and e is about 0.234: the
  // plot spans 0.125 to 0.875 of the width.
  const float s = 0.5f * std::min(Wb / SH, Hb / SV);
  const float o = SH * s / W, e = SV * s / H;
  float lo = 0, hi = 0;
  Level_Range(lo, hi);
  const std::vector<float> lev = Contour_Levels(lo, hi, view.n_levels);
  // view.levels has room for 20 values.
  for (std::size_t i = 0; i < lev.size() && i < 20; ++i) view.levels[i] = lev[i];
  pg::reset();
  pg::set_area(xc - o, 0.5f - e, xc + o, 0.5f + e);
  // An empty range is widened to 1, because units of zero width cannot be scaled.
  if (u0 == u1) u1 = u0 + 1;
  if (v0 == v1) v1 = v0 + 1;
  pg::set_units(u0, v0, u1, v1);
  pg::new_plot(pg::KindLine, view.n_levels, view.sec_n1 * view.sec_n2);
  for (int i = 1; i <= view.n_levels; ++i) {
    const int lt = palette.style[i - 1][0];
    // Stored line types count from 1, as the radio buttons of level_styles() do, and pg's from 0,
    // hence lt - 1. Types apply to contour lines and the fill to mode 2.
    pg::set_style(i, view.mode == 1 ? std::max(lt - 1, 0) : 0, 0, view.mode == 2 ? 4 : 0, palette.colour[i - 1],
                  palette.colour[i - 1]);
  }
  if (view.mode == 3) {
    pg::surface(view.section.data(), view.sec_n1, view.sec_n2, lo, hi, view.elevation, view.azimuth, lev.data(),
                static_cast<int>(lev.size()));
  } else {
    const int nlev = static_cast<int>(lev.size());
    if (view.mode == 2) pg::contour_fill(view.section.data(), view.sec_n1, view.sec_n2, lev.data(), nlev);
    else pg::contour_lines(view.section.data(), view.sec_n1, view.sec_n2, lev.data(), nlev);
    if (view.atoms) {
      // The overlay needs the plot's own area and units. The saved state is put back so that the
      // later drawing finds the settings it had.
      const draw::State saved = draw::state();
      kit::IGrArea(xc - o, 0.5f - e, xc + o, 0.5f + e);
      kit::IGrUnits(u0, v0, u1, v1);
      kit::WGrTextFont(103, 1, 0.02f, 0.04f);
      draw_atoms();
      draw::restore_state(saved);
    }
    if (oblique) {
      const draw::State saved = draw::state();
      kit::IGrArea(xc - o, 0.5f - e, xc + o, 0.5f + e);
      kit::IGrUnits(u0, v0, u1, v1);
      // Contours and atoms cover the whole bounding rectangle, so the corners are painted over
      // after them and before frame() draws the outline.
      mask_outside(P);
      draw::restore_state(saved);
    }
  }
  kit::IGrColourN(palette.foreground);
  kit::WGrTextFont(103, 1, 0.012f, 0.03f);
  // These outlines are drawn by hand because an oblique face is not a rectangle; pg adds the axis
  // names alone.
  if (view.mode != 3 && (view.plane || oblique)) {
    const draw::State saved = draw::state();
    kit::IGrArea(xc - o, 0.5f - e, xc + o, 0.5f + e);
    kit::IGrUnits(u0, v0, u1, v1);
    frame(P, view.plane);
    draw::restore_state(saved);
    if (!view.plane) {
      pg::x_label(axis_name(ax[0]), "C");
      pg::y_label(axis_name(ax[1]), "C9");
    }
  } else if (view.mode != 3) {
    pg::border();
    pg::x_scale("TN");
    pg::y_scale("TN");
    pg::x_label(axis_name(ax[0]), "C");
    pg::y_label(axis_name(ax[1]), "C9");
  } else {
    pg::x_label(axis_name(ax[1]), "C");
    pg::y_label(axis_name(ax[0]), "C9");
  }
  kit::IGrFillPattern(draw::FillOutline);
  if (view.legends) {
    std::vector<std::string> keys;
    // Reads lev[i] up to n_levels, so Contour_Levels has to return at least that many values.
    for (int i = 0; i < view.n_levels; ++i) {
      view.key[static_cast<std::size_t>(i)] = brtl::fmt::format_line("(F10.3)", {lev[static_cast<std::size_t>(i)]}) + "     ";
      keys.push_back(view.key[static_cast<std::size_t>(i)]);
    }
    pg::title(trim(shell.title), "L");
    pg::set_key_area(0.85f, 0.1f, 0.98f, 0.9f);
    // Twenty rows fit in the key area.
    kit::WGrTextFont(103, 1, 0.01f, 0.025f);
    pg::key(keys);
  }
  kit::WGrTextFont(101, 0, 0.013333f, 0.04f);
  // view.drawn keeps describing the window, whose pixel size can differ from that of an export.
  if (into_hardcopy) return;
  // The pointer read-out maps the window's pixels through this frame.
  view.drawn.shown = true;
  view.drawn.area = {xc - o, 0.5f - e, xc + o, 0.5f + e};
  view.drawn.units = {u0, v0, u1, v1};
  view.drawn.width = static_cast<int>(W);
  view.drawn.height = static_cast<int>(H);
  // The finished bitmap is copied in one go, so the half-drawn picture does not appear in the
  // window.
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::WBitmapPut(bitmap, 0, 0);
  section_label();
}

namespace {

// Menu items disabled on entering the iso-surface view and enabled again by mode_change(); both
// use this one list so that they stay paired.
constexpr int iso_greyed[] = {40034, 40036, 40037, 40048, 40004, 40030, 40032, 40043, 40049, 40038, 40003};

// Switches between lines (1), filled contours (2) and the 3-D surface (3). The clean-up of the old
// mode comes before view.mode is assigned because it depends on the mode being left.
void mode_change(int m) {
  if (view.mode == m) return;
  if (view.mode == 4) {
    if (m != 3) mouse_messages(false);
    for (int id : iso_greyed) Set_Menu_State(id, 1);
  }
  // The 3-D surface needed mouse moves for turning; afterwards they stay on only if the pointer
  // read-out is in use.
  if (view.mode == 3 && m != 3) mouse_messages(view.pointer);
  view.mode = m;
  check(40072, m == 1);
  check(40074, m == 2);
  check(40075, m == 3);
  check(40076, false);
  if (m == 3) {
    // Mouse moves now turn the surface, so the pointer item is disabled meanwhile.
    mouse_messages(true);
    Set_Menu_State(40030, 0);
  } else {
    Set_Menu_State(40030, 1);
  }
  Draw_Section();
}

void enter_iso_surface() {
  if (view.mode == 4) return;
  view.mode = 4;
  check(40076, true);
  for (int id : {40072, 40074, 40075}) check(id, false);
  for (int id : iso_greyed) Set_Menu_State(id, 0);
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(1, " ");
  // Old bonds are dropped first, since Read_Bond_File leaves the list as it was when there is no
  // usable file.
  iso.bonds.clear();
  iso.bonds_loaded = false;
  // The atoms come before the surface: Build_Iso_Surface centres the vertices on the point that
  // the atoms set.
  Read_Bond_File();
  Build_Iso_Surface();
  // Coordinates fresh from the build are unturned, so the recorded rotation starts again from the
  // unit vectors.
  iso.orientation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  mouse_messages(true);
  Draw_Section();
}

void iso_level() {
  kit::DialogResource d;
  d.id = 120;
  d.title = "IsoSurface Level";
  d.fields = {{.id = 1256, .kind = kit::FieldKind::Real, .text = "Sigma Level:"},
              {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"},
              {.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d);
  kit::WDialogLoad(120);
  kit::WDialogPutReal(1256, view.iso_level, "(f4.1)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  float L = view.iso_level;
  // Button 1 is OK. The value is fetched before the dialog is unloaded, and a change below 1e-4
  // does not trigger a rebuild.
  const bool ok = kit::WInfoDialog(kit::ExitButton) == 1;
  if (ok) kit::WDialogGetReal(1256, L);
  kit::WDialogUnload(120);
  if (!ok || std::fabs(L - view.iso_level) < 1e-4f) return;
  view.iso_level = L;
  // Brings the atoms back to their unturned positions, matching the surface about to be built; the
  // saved rotation is then applied to both alike.
  if (iso.bonds_loaded) Centre_Bond_Atoms();
  const auto O = iso.orientation;
  Build_Iso_Surface();
  // The new surface takes the current orientation: O p with columns c1..c3.
  auto turn = [&](std::array<float, 3> p) {
    // O[i] is where unit vector i ended up, so the turned point is p[0] O[0] + p[1] O[1] + p[2]
    // O[2]. Zoom is not part of it.
    return std::array<float, 3>{O[0][0] * p[0] + O[1][0] * p[1] + O[2][0] * p[2],
                                O[0][1] * p[0] + O[1][1] * p[1] + O[2][1] * p[2],
                                O[0][2] * p[0] + O[1][2] * p[1] + O[2][2] * p[2]};
  };
  for (auto& b : iso.bonds) b.cart = turn(b.cart);
  for (auto& v : iso.vertices) {
    const auto r = turn({v[0], v[1], v[2]});
    v = {r[0], r[1], r[2], v[3]};
  }
  Draw_Section();
}

void iso_limits() {
  kit::DialogResource d;
  d.id = 121;
  d.title = "IsoSurface Limits";
  d.fields = {{.id = 1261, .kind = kit::FieldKind::Real, .text = "x/a"},
              {.id = 1262, .kind = kit::FieldKind::Real, .text = "y/b"},
              {.id = 1263, .kind = kit::FieldKind::Real, .text = "z/c"},
              {.id = 1260, .kind = kit::FieldKind::Real, .text = "Range"},
              {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"},
              {.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d);
  kit::WDialogLoad(121);
  // The dialog opens with a box of edge 3 about the cell origin; the box is in fractions and the
  // range in A.
  for (int id : {1261, 1262, 1263}) kit::WDialogPutReal(id, 0.0f, "(f8.4)");
  kit::WDialogPutReal(1260, 3.0f, "(f4.2)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  if (kit::WInfoDialog(kit::ExitButton) != 1) {
    kit::WDialogUnload(121);
    return;
  }
  std::array<float, 3> c{};
  float range = 3.0f;
  for (int i = 0; i < 3; ++i) kit::WDialogGetReal(1261 + i, c[static_cast<std::size_t>(i)]);
  kit::WDialogGetReal(1260, range);
  kit::WDialogUnload(121);
  Set_Iso_Limits(c, range);
  Draw_Section();
}

// Pointer position and button at the last press, the position then being moved on by drag(), which
// works with differences between messages.
float last_x = 0, last_y = 0;
int held = 0;

void drag(const kit::WIN_MESSAGE& msg) {
  const float dx = msg.world_x - last_x, dy = msg.world_y - last_y;
  last_x = msg.world_x;
  last_y = msg.world_y;
  if (view.mode == 3) {
    if (held != 1) return;
    // Just the direction of the move counts here: one message turns by 1 degree and tilts by 0.75,
    // with the tilt kept from 0 to 45.
    view.azimuth = std::fmod(view.azimuth + (dx > 0 ? 1.0f : -1.0f), 360.0f);
    view.elevation = std::clamp(view.elevation + (dy > 0 ? 0.75f : -0.75f), 0.0f, 45.0f);
    Draw_Section();
    return;
  }
  // A move as wide as the frame turns by 45 degrees, whatever the size of the structure.
  const float ah = dx * 45 / (iso.hmax - iso.hmin), av = dy * 45 / (iso.vmax - iso.vmin);
  if (held == 1) {
    // Button 1 turns about the vertical axis for sideways moves and about the horizontal one for
    // up and down moves.
    if (dx != 0) Rotate_Iso(1, ah);
    if (dy != 0) Rotate_Iso(0, -av);
  } else if (held == 3) {
    if (dx != 0) Rotate_Iso(2, -ah);
    // One message scales by 5%. A step up and a step down do not quite cancel: 1.05 times 0.95 is
    // 0.9975.
    if (dy != 0) Zoom_Iso(dy > 0 ? 1.05f : 0.95f);
  } else {
    return;
  }
  Draw_Section();
}

// Ends a layer sum; commands that pick a single layer or start afresh call it.
void one_layer() {
  view.layer_sum = false;
  view.n_ranges = 1;
}

void step_layer(int d) {
  one_layer();
  if (view.plane) {
    // A plane has no numbered layers; it moves 0.1 along its normal and is not limited by the
    // cell.
    view.zp += 0.1f * d;
    redraw();
    return;
  }
  const int own = view_axes()[2];
  // Stays on layers 1 to grid + 1. The inner max keeps the upper bound from falling below the
  // lower one, which std::clamp requires.
  view.layer[own] = std::clamp(view.layer[own] + d, 1, std::max(input.grid[own] + 1, 1));
  redraw();
}

void choose_colour(bool background) {
  // A reference, so the accepted colour goes straight into the palette; the dialog works on the
  // copy.
  int& c = background ? palette.background : palette.foreground;
  int chosen = c;
  if (kit::WSelectColour(chosen)) {
    c = chosen;
    shell.settings_changed_mark = true;
    redraw();
  } else if (shell.settings_changed_mark) {
    redraw();
  }
}

// Registers the three dialogs whose fields do not change from use to use; the other dialogs are
// registered by the functions that show them.
void register_dialogs() {
  using kit::FieldKind;
  kit::DialogResource d108;
  d108.id = 108;
  d108.title = "Adding Layers";
  d108.fields = {{.id = 1115, .kind = FieldKind::Real, .text = "From:"},
                 {.id = 1173, .kind = FieldKind::Real, .text = "To:"},
                 {.id = 1098, .kind = FieldKind::Radio, .text = "Sum All", .group = 1098},
                 {.id = 1099, .kind = FieldKind::Radio, .text = "Sum Positive", .group = 1098},
                 {.id = 1100, .kind = FieldKind::Radio, .text = "Sum Negative", .group = 1098},
                 {.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                 {.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d108);
  kit::DialogResource d110;
  d110.id = 110;
  d110.title = "Limits of the Fourier Map";
  d110.fields = {{.id = 1071, .kind = FieldKind::Real, .text = "X min:"}, {.id = 1074, .kind = FieldKind::Real, .text = "X max:"},
                 {.id = 1072, .kind = FieldKind::Real, .text = "Y min:"}, {.id = 1075, .kind = FieldKind::Real, .text = "Y max:"},
                 {.id = 1073, .kind = FieldKind::Real, .text = "Z min:"}, {.id = 1076, .kind = FieldKind::Real, .text = "Z max:"},
                 {.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                 {.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d110);
  kit::DialogResource d114;
  d114.id = 114;
  d114.title = "Level Density";
  // The limit of 20 levels matches the size of the level, colour and style tables.
  d114.fields = {{.id = 1088, .kind = FieldKind::Spin, .text = "Number of levels:", .min = 1, .max = 20},
                 {.id = 1179, .kind = FieldKind::Radio, .text = "Density Values", .group = 1179},
                 {.id = 1180, .kind = FieldKind::Radio, .text = "Sigma Values", .group = 1179},
                 {.id = 1089, .kind = FieldKind::Real, .text = "Minimum:"},
                 {.id = 1090, .kind = FieldKind::Real, .text = "Maximum:"},
                 {.id = 1183, .kind = FieldKind::Label, .text = "Increment:"},
                 {.id = 1243, .kind = FieldKind::PushButton, .text = "Colours"},
                 {.id = 1244, .kind = FieldKind::PushButton, .text = "Style"},
                 {.id = 1, .kind = FieldKind::PushButton, .text = "OK"},
                 {.id = 2, .kind = FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d114);
}

void define_plane() {
  view.theta = view.phi = 0;
  kit::DialogResource d;
  d.id = 101;
  d.title = "Plane defined by 3 points";
  d.fields = {{.id = 1095, .kind = kit::FieldKind::String, .text = "P1:"},
              {.id = 1096, .kind = kit::FieldKind::String, .text = "P2:"},
              {.id = 1097, .kind = kit::FieldKind::String, .text = "P3:"},
              {.id = 1059, .kind = kit::FieldKind::Real, .text = "Visualisation radius:"},
              {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"},
              {.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d);
  kit::WDialogLoad(101);
  // Set_Plane stored the last accepted points as text, so they are offered again.
  for (int k = 0; k < 3; ++k) kit::WDialogPutString(1095 + k, view.points[static_cast<std::size_t>(k)]);
  kit::WDialogPutReal(1059, 5.0f, "(f5.2)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  if (kit::WInfoDialog(kit::ExitButton) != 1) {
    kit::WDialogUnload(101);
    return;
  }
  std::array<std::array<float, 3>, 3> pts{};
  for (int k = 0; k < 3; ++k) {
    std::string text;
    kit::WDialogGetString(1095 + k, text);
    std::array<float, 15> v{};
    std::array<int, 15> iv{};
    int n = 0;
    const std::string typed = text.substr(0, std::min<std::size_t>(text.size(), 80));
    BRTL_String_Utilities::GETNUM(typed, v, iv, n);
    // The coordinates are cell fractions; Set_Plane makes them Cartesian.
    if (n == 3) pts[static_cast<std::size_t>(k)] = {v[0], v[1], v[2]};
    // A point typed as other than three numbers ("0.5 0.5abc 0", four
    // numbers) stays at the origin: said, since the plane then passes there.
    else if (brtl::len_trim(typed) > 0)
      BRTL_IO_Messages::Show_Info_Message("P" + std::to_string(k + 1) + ": '" + std::string(brtl::trim(typed)) +
                                          "' is not three numbers; the point (0, 0, 0) is taken");
  }
  float r = 5.0f;
  kit::WDialogGetReal(1059, r);
  kit::WDialogUnload(101);
  // An empty answer means that the plane was accepted and view describes it; any other text is
  // shown and nothing is redrawn.
  const std::string refused = Set_Plane(pts, r);
  if (!refused.empty()) {
    BRTL_IO_Messages::Show_Info_Message(refused);
    return;
  }
  redraw();
}

void add_layers() {
  view.ranges = {};
  kit::WDialogLoad(108);
  kit::WDialogPutReal(1115, 0.0f, "(f6.4)");
  kit::WDialogPutReal(1173, 1.0f, "(f6.4)");
  // The button is put by its id but read back as its place in the group, so 1, 2 and 3 below mean
  // all, positive and negative.
  kit::WDialogPutRadioButton(view.sum_pos ? 1099 : view.sum_neg ? 1100 : 1098);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  if (kit::WInfoDialog(kit::ExitButton) != 1) {
    kit::WDialogUnload(108);
    // Cancel goes back to a single layer, even if a sum was shown before.
    one_layer();
    return;
  }
  float F = 0, T = 1;
  int radio = 1;
  kit::WDialogGetReal(1115, F);
  kit::WDialogGetReal(1173, T);
  kit::WDialogGetRadioButton(1098, radio);
  kit::WDialogUnload(108);
  view.sum_all = radio == 1;
  view.sum_pos = radio == 2;
  view.sum_neg = radio == 3;
  view.from = F;
  view.to = T;
  view.layer_sum = true;
  const Layer_Ranges R = Layer_Sum_Ranges(F, T);
  if (!R.error.empty()) {
    BRTL_IO_Messages::Show_Error_Message(R.error);
    return;
  }
  view.n_ranges = R.n;
  view.ranges = R.r;
  redraw();
}

void set_limits() {
  // Layers are counted from the lower limits, so their numbers lose their meaning when the limits
  // move.
  view.layer = {1, 1, 1};
  one_layer();
  kit::WDialogLoad(110);
  // In the order of map.limits, minimum then maximum for x, y and z; the ids themselves do not run
  // in that order.
  const int ids[6] = {1071, 1074, 1072, 1075, 1073, 1076};
  for (int i = 0; i < 6; ++i) kit::WDialogPutReal(ids[i], map.limits[static_cast<std::size_t>(i)], "(f8.3)");
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  if (kit::WInfoDialog(kit::ExitButton) == 1) {
    std::array<float, 6> typed = map.limits;
    for (int i = 0; i < 6; ++i) kit::WDialogGetReal(ids[i], typed[static_cast<std::size_t>(i)]);
    // Used as entered (a minimum above its maximum, values outside 0...1),
    // within the bound a map file's limits have.
    if (const auto far = std::find_if(typed.begin(), typed.end(),
                                      [](float l) { return !brtl::bounds::coordinate_ok(l); });
        far != typed.end()) {
      BRTL_IO_Messages::Show_Error_Message("The map limit " + brtl::short_number(*far) +
                                           " is not a fraction of the cell within +-1000: the limits are kept");
      // One value out of bounds puts back the six old limits, not just that one.
      typed = map.limits;
    }
    map.limits = typed;
    for (int d = 0; d < 3; ++d) {
      // Limits 0.2 to 0.7 on a grid of 50 give a step of 0.01. The absolute value keeps the step
      // positive for reversed limits, and a vanishing step becomes 1.
      float st = input.grid[d] > 0 ? std::fabs(map.limits[2 * d + 1] - map.limits[2 * d]) / input.grid[d] : 1.0f;
      if (st <= 1e-4f) st = 1.0f;
      map.steps[static_cast<std::size_t>(d)] = st;
    }
    // The display grid depends on limits and steps, so both are stored before it is rebuilt.
    Build_Display_Grid();
  }
  kit::WDialogUnload(110);
  redraw();
}

// The colours of the levels (dialog 112): a built-in scheme or the user's
// colours, edited in a working copy that starts from the stored colours.
void level_colours() {
  kit::DialogResource d;
  d.id = 112;
  d.title = "Levels Colours";
  d.fields = {{.id = 1198, .kind = kit::FieldKind::Radio, .text = "Use Set #1", .group = 1198},
              {.id = 1221, .kind = kit::FieldKind::Radio, .text = "Use Set #2", .group = 1198},
              {.id = 1242, .kind = kit::FieldKind::Radio, .text = "Use Set User", .group = 1198}};
  for (int k = 1; k <= 20; ++k)
    d.fields.push_back({.id = 1221 + k, .kind = kit::FieldKind::PushButton, .text = "Level " + std::to_string(k)});
  d.fields.push_back({.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"});
  d.fields.push_back({.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"});
  kit::WDialogRegister(d);
  std::array<int, 20> working = palette.user_set ? palette.user : palette.colour;
  const int opened_with = palette.scheme;
  bool edited = false;
  kit::WDialogLoad(112);
  kit::WDialogPutRadioButton(palette.scheme == 2 ? 1221 : palette.scheme == 3 ? 1242 : 1198);
  auto swatches = [&](const std::array<int, 20>& c) {
    for (int k = 0; k < 20; ++k) kit::WDialogColour(1222 + k, c[static_cast<std::size_t>(k)], palette.foreground);
  };
  swatches(palette.user_set ? palette.user : palette.colour);
  // OK (1) takes the chosen scheme, shows its colours and keeps the dialog open. Level buttons
  // edit one colour, and any other button ends the loop.
  for (;;) {
    kit::WDialogShow(-1, -1, 0, kit::Modal);
    const int b = kit::WInfoDialog(kit::ExitButton);
    int radio = 1;
    kit::WDialogGetRadioButton(1198, radio);
    if (b == 1) {
      palette.scheme = radio;
      if (radio == 3) swatches(working);
      else {
        std::array<int, 20> c{};
        for (int k = 0; k < 20; ++k) c[static_cast<std::size_t>(k)] = Scheme_Colour(radio, k + 1);
        swatches(c);
      }
    } else if (b >= 1222 && b <= 1241) {
      // The built-in schemes are fixed, so level buttons act only with the user's set chosen.
      if (radio == 3) {
        int rgb = working[static_cast<std::size_t>(b - 1222)];
        if (kit::WSelectColour(rgb)) {
          working[static_cast<std::size_t>(b - 1222)] = rgb;
          kit::WDialogColour(b, rgb, palette.foreground);
          edited = true;
        }
      }
    } else {
      break;
    }
  }
  kit::WDialogUnload(112);
  // The working copy becomes the user's set when that scheme is in force and either the scheme or
  // a colour has changed; otherwise it is dropped.
  if ((palette.scheme != opened_with || edited) && palette.scheme == 3) {
    palette.user = working;
    palette.user_set = true;
    shell.settings_changed_mark = true;
  }
  // The scheme can have changed in the loop, so the palette is applied in every case.
  Apply_Palette();
}

// The line types and widths of the levels (dialog 117).
void level_styles() {
  kit::DialogResource d;
  d.id = 117;
  d.title = "Levels Type";
  d.fields = {{.id = 1246, .kind = kit::FieldKind::Spin, .text = "Level:", .min = 1, .max = 20},
              {.id = 1245, .kind = kit::FieldKind::Spin, .text = "Width:", .min = 1, .max = 5},
              {.id = 1247, .kind = kit::FieldKind::Radio, .text = "Solid", .group = 1247},
              {.id = 1248, .kind = kit::FieldKind::Radio, .text = "Dots", .group = 1247},
              {.id = 1249, .kind = kit::FieldKind::Radio, .text = "Dashes", .group = 1247},
              {.id = 1250, .kind = kit::FieldKind::Radio, .text = "Dot/Dash", .group = 1247},
              {.id = 1, .kind = kit::FieldKind::PushButton, .text = "OK"},
              {.id = 1254, .kind = kit::FieldKind::PushButton, .text = "Finish"},
              {.id = 2, .kind = kit::FieldKind::PushButton, .text = "Cancel"}};
  kit::WDialogRegister(d);
  // A width of 0 marks a level that was not set in the dialog; the loop at the end leaves such
  // levels alone.
  std::array<std::array<int, 2>, 20> table{};  // (width, type)
  kit::WDialogLoad(117);
  kit::WDialogPutInteger(1246, 1);
  kit::WDialogPutInteger(1245, 1);
  kit::WDialogPutRadioButton(1247);
  for (;;) {
    kit::WDialogShow(-1, -1, 0, kit::Modal);
    const int b = kit::WInfoDialog(kit::ExitButton);
    // OK (1) stores the level and shows the dialog again for another one, Finish (1254) stores and
    // ends, and other buttons end without storing.
    if (b != 1 && b != 1254) break;
    int level = 1, width = 1, type = 1;
    kit::WDialogGetInteger(1246, level);
    kit::WDialogGetInteger(1245, width);
    kit::WDialogGetRadioButton(1247, type);
    table[static_cast<std::size_t>(std::clamp(level, 1, 20) - 1)] = {width, type};
    if (b == 1254) break;
  }
  kit::WDialogUnload(117);
  for (int k = 0; k < 20; ++k) {
    auto& st = palette.style[static_cast<std::size_t>(k)];
    const auto& t = table[static_cast<std::size_t>(k)];
    // The table holds (width, type) but palette.style holds (type, width), so the indices are
    // crossed. Settings are marked as changed only where a value differs.
    if (t[0] >= 1 && t[0] != st[1]) {
      st[1] = t[0];
      shell.settings_changed_mark = true;
    }
    if (t[0] >= 1 && t[1] != st[0]) {
      st[0] = t[1];
      shell.settings_changed_mark = true;
    }
  }
}

void define_levels() {
  float lo = 0, hi = 0;
  // Until the user has set levels, the dialog starts from the lowest and highest density of the
  // map.
  if (!view.user_levels) {
    lo = map.rho_min;
    hi = map.rho_max;
    view.lev_min = view.sig_min = lo;
    view.lev_max = view.sig_max = hi;
  }
  // Guards the divisions below when the map has no spread.
  const float sigma = map.sigma != 0 ? map.sigma : 1.0f;
  const Section_State saved = view;
  kit::WDialogLoad(114);
  kit::WDialogPutInteger(1088, view.n_levels);
  kit::WDialogPutRadioButton(view.sigma_units ? 1180 : 1179);
  // Limits are stored as densities and shown in sigmas: with sigma 0.4 a stored 1.2 appears as 3,
  // and a typed 3 is stored as 1.2.
  const float a = view.sigma_units ? view.sig_min / sigma : view.lev_min;
  const float b = view.sigma_units ? view.sig_max / sigma : view.lev_max;
  kit::WDialogPutReal(1089, a);
  kit::WDialogPutReal(1090, b);
  kit::WDialogPutString(1183, "Increment: " + brtl::fmt::format_line("(f10.4)", {std::fabs(b - a) / view.n_levels}));
  // Line styles have an effect in the contour line mode only.
  if (view.mode != 1) kit::WDialogFieldState(1244, kit::FieldDisabled);
  int button = 0;
  for (;;) {
    kit::WDialogShow(-1, -1, 0, kit::Modal);
    button = kit::WInfoDialog(kit::ExitButton);
    // The colour and style dialogs open from this one; afterwards dialog 114 is selected again, so
    // that the next calls address its fields.
    if (button == 1243) level_colours();
    else if (button == 1244) level_styles();
    else break;
    kit::WDialogSelect(114);
  }
  if (button == 1) {
    int n = view.n_levels, radio = 1;
    float x = 0, y = 0;
    kit::WDialogGetInteger(1088, n);
    kit::WDialogGetRadioButton(1179, radio);
    kit::WDialogGetReal(1089, x);
    kit::WDialogGetReal(1090, y);
    view.n_levels = std::clamp(n, 1, 20);
    if (radio == 2) {
      // The two units keep separate pairs of limits, so switching back finds the earlier values.
      view.sig_min = x * sigma;
      view.sig_max = y * sigma;
      view.sigma_units = true;
    } else {
      view.lev_min = x;
      view.lev_max = y;
      view.sigma_units = false;
    }
    view.user_levels = true;
  } else {
    // Takes back the level fields one by one, leaving the rest of view untouched.
    view.n_levels = saved.n_levels;
    view.sigma_units = saved.sigma_units;
    view.user_levels = saved.user_levels;
    view.lev_min = saved.lev_min;
    view.lev_max = saved.lev_max;
    view.sig_min = saved.sig_min;
    view.sig_max = saved.sig_max;
  }
  kit::WDialogUnload(114);
  redraw();
}

void reset_view() {
  one_layer();
  view.atoms = false;
  view.layer = {1, 1, 1};
  view.legends = false;
  view.plane = false;
  view.user_levels = false;
  view.sum_all = true;
  view.sum_pos = view.sum_neg = false;
  for (int id : {40034, 40036, 40037, 40048, 40004, 40030, 40032, 40043}) Set_Menu_State(id, 1);
  check(40032, false);
  check(40049, false);
  if (view.mode == 4) {
    // Cleared before the build, which fits the frame to the surface again only when no box is
    // fixed.
    iso.fixed_box = false;
    if (iso.bonds_loaded) Centre_Bond_Atoms();
    Build_Iso_Surface();
    redraw();
    return;
  }
  if (view.mode != 3) mouse_messages(false);
  view.azimuth = -90.0f;
  view.elevation = 22.5f;
  bool whole = true;
  // i % 2 runs 0, 1, 0, 1, 0, 1, the limits of one whole cell. The display grid is rebuilt only
  // when some limit differs from these.
  for (int i = 0; i < 6; ++i) whole = whole && std::fabs(map.limits[static_cast<std::size_t>(i)] - (i % 2)) <= 1e-4f;
  if (!whole) {
    map.limits = {0, 1, 0, 1, 0, 1};
    for (int d = 0; d < 3; ++d) {
      float st = input.grid[d] > 0 ? 1.0f / input.grid[d] : 1.0f;
      if (st <= 1e-4f) st = 1.0f;
      map.steps[static_cast<std::size_t>(d)] = st;
    }
    Build_Display_Grid();
  }
  redraw();
}

// Draws the layers one after another within this call, so no messages are handled until it ends.
void animate() {
  one_layer();
  view.legends = false;
  check(40049, false);
  if (view.plane) {
    // Twenty-one planes about the current one, which is kept.
    const float kept = view.zp;
    // Runs from 1.0 below the plane to 1.0 above it in steps of 0.1.
    for (int i = -10; i <= 10; ++i) {
      view.zp = kept + 0.1f * i;
      Draw_Section();
    }
    view.zp = kept;
    return;
  }
  const int own = view_axes()[2];
  if (input.grid[own] < 0) return;
  for (int k = 1; k <= input.grid[own] + 1; ++k) {
    // The layer number stays in view, so the run ends with the last layer, grid + 1, as the
    // current one.
    view.layer[own] = k;
    Draw_Section();
  }
}

void toggle_pointer() {
  view.pointer = !view.pointer;
  // The 3-D surface item is disabled while pointer or atoms are on. Both toggles look at the other
  // one's flag before enabling it again.
  if (!view.atoms) Set_Menu_State(40075, view.pointer ? 0 : 1);
  check(40030, view.pointer);
  mouse_messages(view.pointer);
  kit::WCursorShape(view.pointer ? kit::CursorCross : kit::CursorArrow);
}

void toggle_atoms() {
  if (!view.atoms) {
    if (!view.pointer) Set_Menu_State(40075, 0);
    kit::WMessageBox(kit::YesNo, kit::QuestionIcon, 1, "Do you want plot also Peaks? ", "Showing Peaks");
    view.peaks = kit::WInfoDialog(kit::ExitButtonCommon) == 1;
    check(40032, true);
    view.atoms = true;
  } else {
    if (!view.pointer) Set_Menu_State(40075, 1);
    check(40032, false);
    view.atoms = false;
  }
  redraw();
}

// The pointer's pixel in the units of the section drawn last: the plane
// frame, cell fractions of a rectangular face, or the Cartesian frame of an
// oblique one.  False when no section is in the window.
bool pointer_units(const kit::WIN_MESSAGE& msg, float& h, float& v) {
  const auto& d = view.drawn;
  if (!d.shown || d.width < 1 || d.height < 1) return false;
  const double left = d.area[0] * d.width, right = d.area[2] * d.width;
  // Pixel rows count down from the top and the plot area counts up from the bottom, hence 1 -
  // area. With height 800 and area 0.25 to 0.75, the plot spans rows 200 to 600, and row 300 is
  // three quarters of the way up.
  const double top = (1.0 - d.area[3]) * d.height, bottom = (1.0 - d.area[1]) * d.height;
  if (!(right > left) || !(bottom > top)) return false;
  h = static_cast<float>(d.units[0] + (msg.x - left) / (right - left) * (d.units[2] - d.units[0]));
  v = static_cast<float>(d.units[1] + (bottom - msg.y) / (bottom - top) * (d.units[3] - d.units[1]));
  return std::isfinite(h) && std::isfinite(v);
}

// Shows position and density under the pointer in the status bar, or the section's own label when
// the pointer is off the section.
void track_pointer(const kit::WIN_MESSAGE& msg) {
  if (view.mode == 3 || !view.pointer) return;
  float h = 0, v = 0;
  if (!pointer_units(msg, h, v)) return;
  std::array<float, 3> c{};
  if (view.plane) {
    if (h < view.xp0 || h > view.xp1 || v < view.yp0 || v > view.yp1) {
      section_label();
      return;
    }
    c = Cart_To_Frac(From_Plane_Frame({h, v, view.zp}));
  } else {
    const auto ax = view_axes();
    float first = h, second = v;
    if (Oblique_View()) {
      // The pointer is in Cartesian components: the layer depth completes the point.
      std::array<float, 3> f{};
      f[ax[2]] = view.ws + (view.layer[ax[2]] - 1) * view.dw;
      std::array<float, 3> P{};
      P[ax[0]] = h;
      P[ax[1]] = v;
      P[ax[2]] = Frac_To_Cart(f)[ax[2]];
      const auto q = Cart_To_Frac(P);
      first = q[ax[0]];
      second = q[ax[1]];
    }
    // Tested in fractions because an oblique face fills only part of its bounding rectangle; a
    // point in a masked corner fails here.
    if (first < view.hs || first > view.he || second < view.vs || second > view.ve) {
      section_label();
      return;
    }
    c[ax[0]] = first;
    c[ax[1]] = second;
    c[ax[2]] = map.limits[2 * ax[2]] + (view.layer[ax[2]] - 1) * map.steps[ax[2]];
  }
  // Takes h and v as they are, since Section_Value_At works in the units of the drawn section and
  // not in fractions.
  const float value = Section_Value_At(h, v);
  kit::WindowOutStatusBar(1, brtl::fmt::format_line("(a,f7.3,3x,a,f7.3,3x,a,f7.3,3x,a,f9.3)",
                                                    {"X:", c[0], "Y:", c[1], "Z:", c[2], "Density:", value}));
}

void command(int id) {
  switch (id) {
    case 40072: mode_change(1); break;
    case 40074: mode_change(2); break;
    case 40075: mode_change(3); break;
    case 40076: enter_iso_surface(); break;
    case 40034:
      // Goes 1, 2, 3 and back to 1. A plane or a layer sum belongs to the old direction, so both
      // are given up.
      view.axis = view.axis % 3 + 1;
      one_layer();
      view.plane = false;
      view.sum_all = true;
      view.sum_pos = view.sum_neg = false;
      redraw();
      break;
    case 40036: step_layer(1); break;
    case 40037: step_layer(-1); break;
    case 40048: add_layers(); break;
    case 40004: animate(); break;
    case 40030: toggle_pointer(); break;
    case 40032: toggle_atoms(); break;
    case 40040: Export_Graphics(1); break;
    case 40041: Export_Graphics(2); break;
    case 40042: Export_Graphics(3); break;
    case 40043: Export_Ascii(); break;
    case 40044: reset_view(); break;
    case 40033: leave = true; break;
    case 40035:
      // The same menu item asks for a box about a point in the iso-surface view and for the map
      // limits otherwise; 40047 is shared in the same way for levels.
      if (view.mode == 4) iso_limits();
      else set_limits();
      break;
    case 40038: define_plane(); break;
    case 40047:
      if (view.mode == 4) iso_level();
      else define_levels();
      break;
    case 40049:
      view.legends = !view.legends;
      check(40049, view.legends);
      redraw();
      break;
    case 40002: choose_colour(true); break;
    case 40003: choose_colour(false); break;
    default: break;
  }
}

}  // namespace

void Run_Map_Window() {
  register_dialogs();
  kit::WindowSelect(0);
  // Taken before the menu and toolbars are replaced, so that the states on entry can be put back
  // at the end.
  Save_Menu_States();
  kit::WMenuToolbar(0, 1);
  kit::WMenu(0);
  kit::WindowSelect(0);
  std::string title = shell.title;
  title.resize(80, ' ');
  // The title bar shows the job's title without its padding.
  kit::WindowTitle("Gavotte Program: " + title);
  kit::WMenuToolbar(30102, 1);
  kit::WMenuToolbar(30103, 2);
  Set_Menu_State(40006, 0);
  for (int id : {40072, 40074, 40075, 40076, 40030, 40032, 40049}) check(id, false);
  check(view.mode == 2 ? 40074 : view.mode == 3 ? 40075 : view.mode == 4 ? 40076 : 40072, true);
  new_bitmap();
  // Still true from an earlier run that ended with the leave command.
  leave = false;
  Draw_Section();
  while (!leave) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    // In test mode an empty message queue ends the loop, which would otherwise wait for input that
    // does not come.
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    switch (itype) {
      case kit::MenuSelect: command(msg.value1); break;
      case kit::MouseButDown:
        // The press sets the starting point, so the first move is measured from there.
        held = msg.value1;
        last_x = msg.world_x;
        last_y = msg.world_y;
        break;
      case kit::MouseButUp: held = 0; break;
      case kit::MouseMove:
        // Modes 3 and 4 turn the picture with the mouse; the flat sections use moves for the
        // read-out.
        if (view.mode >= 3) drag(msg);
        else track_pointer(msg);
        break;
      case kit::Expose:
      case kit::Resize:
        // The bitmap must match the window's size, so it is replaced before drawing.
        new_bitmap();
        redraw();
        break;
      case kit::CloseRequest:
        // Closing window 0 leaves the map window; any other window closed here is taken to be the
        // listing, and its number is forgotten.
        if (msg.win == 0) {
          leave = true;
        } else {
          kit::WindowCloseChild(msg.win);
          shell.listing_window = -1;
        }
        break;
      default: break;
    }
  }
  // The expanded atoms are released and the flag cleared, so the next run builds them from the
  // atoms then loaded.
  BRTL_Atom_TypeDef::Deallocate_Atom_List(view.cell_atoms);
  view.cell_atoms.Atom_Count = 0;
  view.cell_atoms_built = false;
  kit::WBitmapDestroy(bitmap);
  kit::WCursorShape(kit::CursorArrow);
  mouse_messages(false);
  kit::WindowSelect(0);
  kit::WMenuToolbar(0, 2);
  kit::WMenuToolbar(0, 1);
  kit::WMenu(30001);
  kit::WMenuToolbar(30101, 1);
  // Follows the reloading of the main menu, to which the saved states belong.
  Restore_Menu_States();
  kit::WindowTitle("Gavotte Program");
  kit::WindowOutStatusBar(1, std::string(14, ' '));
}

}  // namespace gavotte
