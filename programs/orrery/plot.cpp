/*
 * Turns the lattice points, spots and reflections held in the shared state into pictures.
 * Set_Plot_Units works out the data limits and one scale for both axes; the drawing functions
 * multiply data coordinates by that plot_scale, so it has to run before them when the data, the
 * mode or the window size has changed. The plane picture goes straight to the current target,
 * while the 3-D picture is drawn into a bitmap and then copied to window 0. Axis arrows and titles
 * use unit coordinates between a save and a restore of the drawing state, which brings the data
 * units back.
 */
#include "plot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "draw.h"
#include "lattice.h"
#include "state.h"

namespace orrery {

namespace {

constexpr int kBlue = 16711680;
// The largest finite float: the start of the minimum and maximum searches, and the width from
// which a range counts as unusable.
constexpr float kHuge = 3.4028235e38f;

// The indices of lattice point i as shown in the current layer.
Vec3i layer_hkl(int i) {
  const State& s = S();
  Vec3i h = s.lattice_reflections.Ref[i].H;
  // With view direction 3 and layer_index[2] = 2, a stored (1 0 0) is shown as (1 0 2). Outside
  // directions 1 to 3 the stored indices stand.
  if (s.view_direction >= 1 && s.view_direction <= 3) h[s.view_direction - 1] = s.layer_index[s.view_direction - 1];
  return h;
}

// The smallest of the stated count and the two array lengths, so a loop up to it stays inside both
// Ref and lattice_xyz even if they disagree.
int lattice_count() {
  const State& s = S();
  return std::min<int>({s.lattice_reflections.NRef, static_cast<int>(s.lattice_reflections.Ref.size()),
                        static_cast<int>(s.lattice_xyz.size())});
}

int obs_count() {
  const State& s = S();
  return std::min<int>(s.obs_reflections.NRef, static_cast<int>(s.obs_reflections.Ref.size()));
}

std::string ints_left(const Vec3i& v) {
  return std::string(brtl::trim(brtl::fmt::format_line("(3i4)", {v[0], v[1], v[2]})));
}

}  // namespace

void Reset_Plot_Area() {
  draw::select_window(0);
  draw::set_background(0);
  draw::set_area(0, 0, 1, 1);
  draw::set_units(0, 0, 1, 1);
  draw::clear();
}

void Show_Title_Screen() {
  draw::select_window(0);
  draw::set_background(0);
  draw::clear();
  draw::set_colour(std::string_view("Yellow"));
  draw::set_justify(draw::JustCentre);
  draw::set_font(103, 1, 0.04f, 0.06f);
  draw::text(0.5f, 0.65f, "Orrery");
  draw::set_font(101, 1, 0.015f, 0.03f);
  draw::text(0.5f, 0.35f, "02.00  June - 2013");
  draw::set_font(101, 0, 0.015f, 0.03f);
}

void Set_Plot_Units() {
  State& s = S();
  s.plot_scale = 1.0f;
  draw::select_window(0);
  const float w = static_cast<float>(draw::target_width()), h = static_cast<float>(draw::target_height());
  float* lim = s.plot_limits;
  if (s.plane_mode) {
    // Starting from the reversed extremes leaves the limits reversed when there are no points,
    // which the fallback further down recognises.
    lim[0] = lim[2] = kHuge;
    lim[1] = lim[3] = -kHuge;
    for (int i = 0; i < lattice_count(); ++i) {
      lim[0] = std::min(lim[0], s.lattice_xyz[i][0]);
      lim[1] = std::max(lim[1], s.lattice_xyz[i][0]);
      lim[2] = std::min(lim[2], s.lattice_xyz[i][1]);
      lim[3] = std::max(lim[3], s.lattice_xyz[i][1]);
    }
  } else if (s.lattice_mode) {
    if (s.ed_mode) {
      // A d_min of 0.5 gives a square from -2 to 2. A d_min of 0 gives infinite limits, which the
      // fallback replaces by -1 and 1.
      lim[0] = lim[2] = -1.0f / s.d_min;
      lim[1] = lim[3] = 1.0f / s.d_min;
    } else {
      for (int c = 0; c < 2; ++c) {
        float lo = kHuge, hi = -kHuge;
        for (int i = 0; i < s.spots.spot_count && i < static_cast<int>(s.spots.spot_xyz.size()); ++i) {
          lo = std::min(lo, s.spots.spot_xyz[i][c]);
          hi = std::max(hi, s.spots.spot_xyz[i][c]);
        }
        // The range is made symmetric about the origin from the end that lies further out: lo -0.3
        // and hi 0.5 become -0.5 and 0.5. With no spots the limits come out reversed and the
        // fallback takes over.
        if (std::fabs(hi) > std::fabs(lo)) {
          lim[2 * c] = -hi;
          lim[2 * c + 1] = hi;
        } else {
          lim[2 * c] = lo;
          lim[2 * c + 1] = -lo;
        }
      }
    }
  }
  // Nothing to fit (no points, or all on one line): an empty frame of the
  // resolution limit around the origin.
  const float inv = s.d_min > 0.0f ? 1.0f / s.d_min : 1.0f;
  // The comparisons are negated so that a NaN limit also takes the fallback; the second one
  // catches an infinite width. When neither mode is on, the limits already in the state are the
  // ones tested and used.
  if (!(lim[1] > lim[0]) || !(lim[1] - lim[0] < kHuge)) lim[0] = -inv, lim[1] = inv;
  if (!(lim[3] > lim[2]) || !(lim[3] - lim[2] < kHuge)) lim[2] = -inv, lim[3] = inv;
  // The smaller scale serves both axes, so lengths and angles are not distorted, and 0.9 leaves a
  // border. Limits of -1 to 1 both ways in a 400 by 300 window give min(180, 135) = 135.
  const float scale = std::min(0.9f * w / (lim[1] - lim[0]), 0.9f * h / (lim[3] - lim[2]));
  s.plot_scale = scale;
  // The margins widen the units to the full size of the target, so one unit is one pixel. In the
  // 400 by 300 example they are 65 and 15, and the units run from -200 to 200 and from -150 to
  // 150.
  const float mx = 0.5f * (w - (lim[1] - lim[0]) * scale), my = 0.5f * (h - (lim[3] - lim[2]) * scale);
  draw::set_units(lim[0] * scale - mx, lim[2] * scale - my, lim[1] * scale + mx, lim[3] * scale + my);
}

namespace {

// The axis indicator and the title of the layer, in units of the whole area.
void draw_plane_frame() {
  State& s = S();
  Draw_Plane_Axes();
  // Title.
  if (s.view_direction >= 1 && s.view_direction <= 3) {
    static const char* names[3] = {"H= ", "K= ", "L= "};
    s.plot_title = names[s.view_direction - 1] +
                   std::string(brtl::trim(brtl::fmt::edit_i(s.layer_index[s.view_direction - 1], 4)));
  } else if (s.view_direction == 4) {
    s.plot_title = "View [uvw]= " + ints_left(s.zone_axis_uvw);
  } else {
    s.plot_title.clear();
  }
  // The title is placed in units of 0 to 1, so the data units are saved here and restored after
  // it; without that the lattice points would be drawn in the wrong units.
  const draw::State saved = draw::state();
  draw::set_units(0, 0, 1, 1);
  draw::set_justify(draw::JustRight);
  draw::set_font(101, 1, 0.01f, 0.03f);
  draw::set_colour(std::string_view("Yellow"));
  draw::text(0.95f, 0.95f, s.plot_title);
  draw::set_font(101, 0, 0.013333f, 0.033333f);
  draw::restore_state(saved);
}

}  // namespace

// Later steps paint over earlier ones: net, lattice points, origin marker, intensity discs,
// absences, resolution circles. The lattice points and the origin do not depend on a display flag;
// the other steps do.
void Draw_Reciprocal_Plane() {
  State& s = S();
  const float ps = s.plot_scale;
  const CRYSTAL_CELL_TYPE& cell = s.cells[0];
  const Vec3f& u1 = s.plane_basis[0];
  const Vec3f& u2 = s.plane_basis[1];
  draw::clear();
  // The frame first: the mouse reads the window in the units of the last
  // figure drawn, which must be those of the lattice points.
  draw_plane_frame();
  // Cell net.
  if (s.show_reciprocal_cell) {
    const float m1 = norm_r(u1, cell), m2 = norm_r(u2, cell);
    if (m1 > 0.0f && m2 > 0.0f && s.d_min > 0.0f) {
      const float c = scalar_r(u1, u2, cell) / (m1 * m2);
      // The net goes one cell beyond the resolution limit: a d_min of 1 and a basis length of 0.25
      // give 4 + 1, so i runs from -5 to 5.
      const int n1 = nint(1.0f / (s.d_min * m1)) + 1, n2 = nint(1.0f / (s.d_min * m2)) + 1;
      // u1 lies along x and u2 is placed by its cosine c. The min keeps rounding from making the
      // root's argument negative, which would give NaN for nearly parallel vectors.
      const float e1[2] = {m1, 0.0f}, e2[2] = {m2 * c, m2 * std::sqrt(1.0f - std::min(c * c, 1.0f))};
      draw::set_line_type(0);
      draw::set_line_width(1);
      for (int i = -n1; i <= n1; ++i)
        for (int j = -n2; j <= n2; ++j) {
          const float px = i * e1[0] + j * e2[0], py = i * e1[1] + j * e2[1];
          // The two edges that start at the origin are blue and so show the basis vectors within
          // the net.
          draw::set_colour(i == 0 && j == 0 ? kBlue : s.net_colour);
          // A node draws only the edges towards the next i and the next j, so no edge is drawn
          // twice, and the tests end the net at its rim.
          if (i < n1) draw::line(px * ps, py * ps, (px + e1[0]) * ps, (py + e1[1]) * ps);
          if (j < n2) draw::line(px * ps, py * ps, (px + e2[0]) * ps, (py + e2[1]) * ps);
        }
    }
  }
  // Lattice points.
  const int nl = lattice_count();
  draw::set_colour(s.point_colour);
  draw::set_fill(draw::FillSolid);
  // Points absent under the space group are left out here; the absence step can draw them as open
  // circles. The radius is not multiplied by the scale, so the dots keep their size when the scale
  // changes.
  for (int i = 0; i < nl; ++i)
    if (!BRTL_Reflections_Utilities::hkl_absenti(layer_hkl(i), s.space_group))
      draw::circle(s.lattice_xyz[i][0] * ps, s.lattice_xyz[i][1] * ps, 0.1f);
  draw::set_fill(draw::FillOutline);
  draw::set_colour(kBlue);
  draw::marker(0.0f, 0.0f, 3);
  // Intensity discs.
  const int no = obs_count();
  if (s.show_intensities && no > 0) {
    auto& refs = s.obs_reflections.Ref;
    // Kind 2 shows Fobs - Fcalc. The difference is written into Aux2 of the shared reflections and
    // replaces what was there.
    if (s.intensity_kind == 2)
      for (int r = 0; r < no; ++r) refs[r].Aux2 = refs[r].Fobs - refs[r].Fcalc;
    auto value = [&](int r) {
      return s.intensity_kind == 0 ? refs[r].Fobs : s.intensity_kind == 1 ? refs[r].Fcalc : refs[r].Aux2;
    };
    float vmin = value(0), vmax = value(0);
    for (int r = 1; r < no; ++r) vmin = std::min(vmin, value(r)), vmax = std::max(vmax, value(r));
    const float bin = std::fabs(vmax - vmin) / 18.0f;
    draw::set_fill(draw::FillSolid);
    const int v = s.view_direction;
    // A reflection is drawn on every lattice point whose indices equal its
    // own (but for the one along a view direction 1-3): the points in order
    // of those indices, then of their place, so that each reflection finds
    // its points by a search and draws them in their order.
    auto key = [&](const Vec3i& h) {
      Vec3i k = h;
      // Clearing the index along the view lets points and reflections be matched by the other two:
      // for direction 3, (1 2 0) and (1 2 5) both become (1 2 0).
      if (v >= 1 && v <= 3) k[v - 1] = 0;
      return k;
    };
    std::vector<int> order(static_cast<std::size_t>(nl));
    for (int i = 0; i < nl; ++i) order[i] = i;
    auto before = [&](int a, int b) {
      const Vec3i ka = key(s.lattice_reflections.Ref[a].H), kb = key(s.lattice_reflections.Ref[b].H);
      // std::sort does not keep the order of equal elements, so the position has to break ties.
      return ka != kb ? ka < kb : a < b;
    };
    std::sort(order.begin(), order.end(), before);
    for (int r = 0; r < no; ++r) {
      const Vec3i& h = refs[r].H;
      // The key no longer holds the index along the view, so reflections of other layers must be
      // dropped before the search.
      if (v >= 1 && v <= 3 && h[v - 1] != s.layer_index[v - 1]) continue;
      const Vec3i kh = key(h);
      // The search compares keys alone and lands on the first of a run of equal ones, which the
      // loop then walks to its end. A reflection without a lattice point draws nothing.
      auto first = std::lower_bound(order.begin(), order.end(), kh,
                                    [&](int a, const Vec3i& k) { return key(s.lattice_reflections.Ref[a].H) < k; });
      for (auto it = first; it != order.end() && key(s.lattice_reflections.Ref[*it].H) == kh; ++it) {
        const int i = *it;
        // The level is the distance from the minimum in bins, rounded and held to 1 to 18 because
        // it indexes level_colours. Values from 0 to 180 make the bin 10, so 94 gets level 9. If
        // the values are all equal the bin is 0 and level 1 is used. The disc radius grows with
        // the level up to half of spot_size.
        int k = bin > 0.0f ? nint((value(r) - vmin) / bin) : 1;
        k = std::clamp(k, 1, 18);
        draw::set_colour(s.level_colours[k - 1]);
        draw::circle(s.lattice_xyz[i][0] * ps, s.lattice_xyz[i][1] * ps, k * s.spot_size / 36.0f * ps);
      }
    }
    draw::set_fill(draw::FillOutline);
  }
  // Systematic absences.
  if (s.show_absences) {
    draw::set_colour(s.absence_colour);
    // Stl is compared with d_min here and with circle_d below, so in this list it carries a
    // spacing d.
    for (int i = 0; i < nl; ++i)
      if (s.lattice_reflections.Ref[i].Stl >= s.d_min &&
          BRTL_Reflections_Utilities::hkl_absenti(layer_hkl(i), s.space_group))
        draw::circle(s.lattice_xyz[i][0] * ps, s.lattice_xyz[i][1] * ps, 0.15f * s.spot_size * ps);
  }
  // Resolution circles.
  if (s.show_resolution_circles && nl > 0) {
    for (int k = 0; k < s.circle_count && k < 10; ++k) {
      if (s.circle_d[k] < s.d_min) continue;
      // The radius comes from the lattice point whose spacing is nearest to the requested one, not
      // from 1/d, so the circle passes through a point. With spacings 2.0 and 1.5, a request for
      // 1.6 uses the point at 1.5. The first point within 0.001 ends the search.
      int best = -1;
      float diff = 10000.0f;
      for (int i = 0; i < nl; ++i) {
        const float d = std::fabs(s.lattice_reflections.Ref[i].Stl - s.circle_d[k]);
        if (d <= 0.001f) {
          best = i;
          break;
        }
        if (d < diff) diff = d, best = i;
      }
      if (best < 0) continue;
      const Vec3f& q = s.lattice_xyz[best];
      draw::set_colour(s.circle_colour[k]);
      draw::circle(0.0f, 0.0f, std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) * ps);
    }
  }
}

void Draw_Plane_Axes() {
  const State& s = S();
  const draw::State saved = draw::state();
  draw::set_units(0, 0, 1, 1);
  draw::set_colour(std::string_view("white"));
  draw::set_justify(draw::JustLeft);
  Vec3f v1 = s.plane_basis[0], v2 = s.plane_basis[1];
  std::string n1, n2;
  // Directions 1 to 3 take the vectors of plane_basis and fixed axis names; otherwise the
  // whole-number basis vectors supply both the directions and the labels.
  switch (s.view_direction) {
    case 1: n1 = "b*", n2 = "c*"; break;
    case 2: n1 = "a*", n2 = "c*"; break;
    case 3: n1 = "a*", n2 = "b*"; break;
    default:
      v1 = {float(s.basis_u1[0]), float(s.basis_u1[1]), float(s.basis_u1[2])};
      v2 = {float(s.basis_u2[0]), float(s.basis_u2[1]), float(s.basis_u2[2])};
      n1 = std::string(brtl::trim_right(brtl::fmt::format_line("(3i4)", {s.basis_u1[0], s.basis_u1[1], s.basis_u1[2]})));
      n2 = std::string(brtl::trim_right(brtl::fmt::format_line("(3i4)", {s.basis_u2[0], s.basis_u2[1], s.basis_u2[2]})));
      break;
  }
  const float m1 = norm_r(v1, s.cells[0]), m2 = norm_r(v2, s.cells[0]);
  // A vector without length would divide by zero; a cosine of 0 draws a right angle instead. The
  // clamp that follows keeps the root for the arrow tip real.
  float c = m1 > 0.0f && m2 > 0.0f ? scalar_r(v1, v2, s.cells[0]) / (m1 * m2) : 0.0f;
  c = std::clamp(c, -1.0f, 1.0f);
  // For an angle of 60 degrees c is 0.5 and the tip lies at about (0.06, 0.089).
  const float tipx = 0.02f + 0.08f * c, tipy = 0.02f + 0.08f * std::sqrt(1.0f - c * c);
  draw::set_font(101, 3, 0.008f, 0.015f);  // the arrow head follows the character height
  draw::arrow(0.02f, 0.02f, 0.08f, 0.02f, 1);
  draw::arrow(0.02f, 0.02f, tipx, tipy, 1);
  draw::set_font(101, 3, 0.008f, 0.02f);
  draw::text(0.09f, 0.02f, n1);
  draw::text(tipx + 0.01f, tipy, n2);
  draw::set_font(101, 0, 0.013333f, 0.033333f);
  draw::restore_state(saved);
}

void Draw_Reciprocal_Lattice_3D() {
  State& s = S();
  // Without a usable bitmap nothing is drawn, but window 0 is made the target again before
  // leaving.
  if (!draw::select_bitmap(s.lattice_bitmap)) {
    draw::select_window(0);
    return;
  }
  const float ps = s.plot_scale;
  const float ox = s.view_offset[0], oy = s.view_offset[1];
  // The view is along z: the third coordinate is dropped. The offset is added before scaling, so
  // it is in data units.
  auto sx = [&](const Vec3f& v) { return (ox + v[0]) * ps; };
  auto sy = [&](const Vec3f& v) { return (oy + v[1]) * ps; };
  draw::clear();
  draw::set_colour(16777215);
  draw::set_fill(draw::FillSolid, 3);
  const SpotList& sp = s.spots;
  const int n = std::min<int>(sp.spot_count, static_cast<int>(sp.spot_xyz.size()));
  if (s.show_intensities) {
    float vmin = kHuge, vmax = -kHuge;
    std::vector<float> values(static_cast<std::size_t>(std::max(n, 0)));
    for (int j = 0; j < n; ++j) {
      // In a spot's record, elements 0 to 2 are the position, 3 is the value shown as colour and 4
      // is the spacing held against d_min. The range also covers spots skipped below, so
      // deselecting a spot does not shift the colours of the others.
      values[j] = sp.spot_xyz[j][3];
      vmin = std::min(vmin, values[j]);
      vmax = std::max(vmax, values[j]);
    }
    const float bin = std::fabs(vmax - vmin) / 20.0f;
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) BRTL_Math_General::sort_r(values, n, order);
    for (int o = 0; o < n; ++o) {
      // The sorted order holds positions counted from 1, hence the subtraction.
      const int j = order[o] - 1;
      if (j < 0 || j >= n) continue;
      if (sp.spot_xyz[j][4] < s.d_min || !sp.spot_selected[j]) continue;
      const int level = std::clamp(bin > 0.0f ? nint((values[j] - vmin) / bin) : 1, 1, 20);
      draw::set_colour(s.level_colours[level - 1]);
      const Vec3f v{sp.spot_xyz[j][0], sp.spot_xyz[j][1], sp.spot_xyz[j][2]};
      draw::circle(sx(v), sy(v), 0.007f * ps);
    }
  }
  draw::set_fill(draw::FillOutline);
  for (int c = 0; c < s.cell_count && c < 3; ++c) {
    const CellAxes& ax = s.display_axes[c];
    // The axes of the first cell are drawn, and display_frame is updated, even when that cell's
    // net is switched off. The matrix d holds the axis vectors as columns.
    if (c == 0) {
      const Vec3f o{0, 0, 0};
      for (int a = 0; a < 3; ++a) {
        draw::set_colour(s.cell_colours[0][a]);
        draw::line(sx(o), sy(o), sx(ax[a + 1]), sy(ax[a + 1]));
      }
      Mat3f d{};
      for (int i = 0; i < 3; ++i)
        for (int a = 0; a < 3; ++a) d[i][a] = ax[a + 1][i];
      s.display_frame = mat_mul(d, s.axes_inverse);
    }
    if (!s.cell_shown[c]) continue;
    const auto& rg = s.cell_ranges[c];
    auto comb = [&](float h, float k, float l) {
      return Vec3f{h * ax[1][0] + k * ax[2][0] + l * ax[3][0], h * ax[1][1] + k * ax[2][1] + l * ax[3][1],
                   h * ax[1][2] + k * ax[2][2] + l * ax[3][2]};
    };
    draw::set_colour(s.cell_colours[c][0]);
    // The net is three families of parallel lines, one per axis. Ranges include both ends, so -1
    // to 1 on each axis gives 9 lines in each family.
    for (int l = rg[2][0]; l <= rg[2][1]; ++l)
      for (int k = rg[1][0]; k <= rg[1][1]; ++k) {
        const Vec3f a = comb(float(rg[0][0]), float(k), float(l)), b = comb(float(rg[0][1]), float(k), float(l));
        draw::move_to(sx(a), sy(a));
        draw::line_to(sx(b), sy(b));
      }
    draw::set_colour(s.cell_colours[c][1]);
    for (int l = rg[2][0]; l <= rg[2][1]; ++l)
      for (int h = rg[0][0]; h <= rg[0][1]; ++h) {
        const Vec3f a = comb(float(h), float(rg[1][0]), float(l)), b = comb(float(h), float(rg[1][1]), float(l));
        draw::move_to(sx(a), sy(a));
        draw::line_to(sx(b), sy(b));
      }
    draw::set_colour(s.cell_colours[c][2]);
    for (int h = rg[0][0]; h <= rg[0][1]; ++h)
      for (int k = rg[1][0]; k <= rg[1][1]; ++k) {
        const Vec3f a = comb(float(h), float(k), float(rg[2][0])), b = comb(float(h), float(k), float(rg[2][1]));
        draw::move_to(sx(a), sy(a));
        draw::line_to(sx(b), sy(b));
      }
  }
  // The bitmap is still the target here, so the window has to be selected before the copy.
  draw::select_window(0);
  draw::put_bitmap(s.lattice_bitmap, 0, 0);
}

}  // namespace orrery
