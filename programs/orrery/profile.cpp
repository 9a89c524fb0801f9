#include "profile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "draw.h"
#include "kit_core.h"
#include "pg/pg.h"

namespace orrery {

namespace {

constexpr float kHuge = 3.4028235e38f;
constexpr int kContourLevels = 10;
constexpr int kSurfaceLevels = 7;
constexpr int kBlue = 16711680, kGreen = 65280;
// Red, yellow, green, blue, cyan, magenta, white from the lowest band up.
constexpr int kSurfaceColours[kSurfaceLevels] = {255, 65535, kGreen, kBlue, 16776960, 16711935, 16777215};

std::string profile_title(const Vec3i& h) {
  std::string t = "HKL ";
  for (int c = 0; c < 3; ++c) {
    if (c > 0) t += "  ";
    t += brtl::trim(brtl::fmt::edit_i(h[c], 5));
  }
  return t;
}

// Opens the window or makes it current; false when there is none.
bool select_profile_window() {
  State& s = S();
  if (s.profile_window < 0) {
    int handle = -1;
    kit::WindowOpenChild(handle, {.flags = 65, .width = 400, .height = 400});
    // The main window is 0: a handle below 1 is no profile window, and the
    // next call tries again.
    s.profile_window = handle >= 1 ? handle : -1;
  } else {
    kit::WindowSelect(s.profile_window);
  }
  return s.profile_window >= 1;
}

// index - tol <= value <= index + tol, the window of a point.
bool near(float value, int index, float tol) {
  const float h = static_cast<float>(index);
  return value >= h - tol && value <= h + tol;
}

void draw_profile(const Vec3i& hkl, int mode) {
  State& s = S();
  draw::select_window(s.profile_window);
  draw::set_area(0, 0, 1, 1);
  draw::set_units(0, 0, 1, 1);
  draw::set_background(0);
  draw::clear();

  const ProfilePoints pts = Collect_Profile_Points(hkl);
  float xmin = kHuge, xmax = -kHuge, ymin = kHuge, ymax = -kHuge, vmin = kHuge, vmax = -kHuge;
  for (std::size_t k = 0; k < pts.x.size(); ++k) {
    xmin = std::min(xmin, pts.x[k]);
    xmax = std::max(xmax, pts.x[k]);
    ymin = std::min(ymin, pts.y[k]);
    ymax = std::max(ymax, pts.y[k]);
    vmin = std::min(vmin, pts.v[k]);
    vmax = std::max(vmax, pts.v[k]);
  }
  const float sx = std::max(0.2f, (xmax - xmin) / 20.0f), sy = std::max(0.2f, (ymax - ymin) / 20.0f);

  const bool surface = mode == 1;
  const int nlevels = surface ? kSurfaceLevels : kContourLevels;
  pg::new_plot(8, nlevels, profile_grid_nodes * profile_grid_nodes);
  if (surface) {
    for (int k = 0; k < kSurfaceLevels; ++k)
      pg::set_style(k + 1, 0, 0, draw::FillSolid, kSurfaceColours[k], kSurfaceColours[k]);
  } else {
    pg::set_style(1, 0, 0, 0, kBlue, kBlue);
    pg::set_style(2, 0, 0, 0, kGreen, kGreen);
  }
  pg::set_area(0.05f, 0.05f, 0.95f, 0.95f);
  draw::set_colour(draw::rgb(255, 255, 255));
  pg::title(profile_title(hkl), "C");
  // No points: an empty plot.
  if (pts.x.empty() || !pg::set_units(xmin, ymin, xmax, ymax)) return;

  constexpr int nodes = profile_grid_nodes * profile_grid_nodes;
  std::vector<float> grid(nodes);
  pg::grid_points(pts.x.data(), pts.y.data(), pts.v.data(), static_cast<int>(pts.x.size()), xmin, ymin, xmax, ymax,
                  profile_grid_nodes, profile_grid_nodes, sx / 2, sy / 2, profile_no_data, grid.data());
  // Nodes without data take no part in the lines or the surface.
  for (float& z : grid)
    if (z == profile_no_data) z = std::nanf("");
  const float* shown = grid.data();

  float levels[kContourLevels];
  if (surface) {
    // Bands from the lowest value up, one colour each.
    for (int k = 0; k < kSurfaceLevels; ++k) levels[k] = vmin + k * (vmax - vmin) / kSurfaceLevels;
    const float elevation = std::clamp(s.profile_elevation, 0.0f, 45.0f);
    float rotation = std::fmod(s.profile_rotation, 360.0f);
    if (rotation < 0) rotation += 360.0f;
    draw::set_colour(0);
    pg::surface(shown, profile_grid_nodes, profile_grid_nodes, vmin, vmax, elevation, rotation, levels,
                kSurfaceLevels);
  } else {
    // Ten lines between the lowest and the highest value, all in the colour
    // and line type of data set 1.
    for (int k = 0; k < kContourLevels; ++k) levels[k] = vmin + (k + 1) * (vmax - vmin) / (kContourLevels + 1);
    for (int k = 0; k < kContourLevels; ++k)
      pg::contour_lines(shown, profile_grid_nodes, profile_grid_nodes, &levels[k], 1);
  }
}

}  // namespace

ProfilePoints Collect_Profile_Points(const Vec3i& hkl) {
  const State& s = S();
  ProfilePoints p;
  const int dir = s.view_direction;
  if (dir < 1 || dir > 3) return p;
  // The axis across the view and the two in its plane.
  const int across = dir - 1;
  const int ax = dir == 1 ? 1 : 0, ay = dir == 3 ? 1 : 2;
  const int n = std::min<int>(s.psd_point_count, static_cast<int>(s.psd_points.size()));
  for (int k = 0; k < n; ++k) {
    const std::array<float, 7>& r = s.psd_points[static_cast<std::size_t>(k)];
    if (!near(r[across], hkl[across], 0.05f) || !near(r[ax], hkl[ax], 0.5f) || !near(r[ay], hkl[ay], 0.5f)) continue;
    if (static_cast<int>(p.x.size()) == profile_max_points) break;
    p.x.push_back(r[ax]);
    p.y.push_back(r[ay]);
    p.v.push_back(r[6]);
  }
  return p;
}

void Show_Reflection_Profile(const Vec3i& hkl, int mode) {
  // The main picture goes on with its own target, window and drawing state.
  const draw::Target target = draw::selected();
  const draw::State saved = draw::state();
  const int window = kit::WindowCurrent();
  if (select_profile_window()) draw_profile(hkl, mode);
  kit::WindowSelect(window);
  if (target.kind == draw::TargetKind::Window) draw::select_window(target.handle);
  else if (target.kind == draw::TargetKind::Bitmap) draw::select_bitmap(target.handle);
  draw::restore_state(saved);
}

}  // namespace orrery
