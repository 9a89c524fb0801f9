/*
 * Turns the zone marked on the 2-D picture into a mesh, hands it to the kit's 3-D model and runs a
 * nested mouse loop on it. Surface_3D_Plot drives this: it fills g_surface once, and after a drag
 * Turn_Surface updates the rotation in surface_view() and Build_Surface_Model sends newly turned
 * vertices. The eye keeps a fixed direction, and the wheel changes its distance.
 * Draw_Surface_Scene reads the same surface_view(), so the view must be set before a redraw.
 */
#include "detector2d/surface3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BRTL_IO_Messages.h"
#include "brtl_numeric.h"
#include "detector2d/det2d_state.h"
#include "kit_core.h"
#include "kit_draw.h"
#include "kit_opengl.h"
#include "kit_w3d.h"
#include "model3d/gl_loop.h"

namespace vireo2006 {

bool Build_Zone_Surface(ZoneSurface& out) {
  Det2DState& s = det2d();
  out = ZoneSurface{};
  const int nxmax = std::min(s.Det_NX, s.Contour_NX), nymax = std::min(s.Det_NY, s.Contour_NY);
  // Zone limits are real plot units: 0.4 rounds to 0 and is raised to pixel 1, and 130.2 on 128
  // columns is cut to 128. A zone wholly outside gives nx or ny below 1, so the loops add nothing
  // and the size test returns false.
  out.i1 = std::max(1, brtl::nint(s.Zone_X1)), out.j1 = std::max(1, brtl::nint(s.Zone_Y1));
  out.i2 = std::min(brtl::nint(s.Zone_X2), nxmax), out.j2 = std::min(brtl::nint(s.Zone_Y2), nymax);
  const int nx = out.i2 - out.i1 + 1, ny = out.j2 - out.j1 + 1;
  for (int j = out.j1; j <= out.j2; ++j)
    for (int i = out.i1; i <= out.i2; ++i) {
      out.x.push_back(static_cast<float>(i));
      out.y.push_back(static_cast<float>(j));
      out.z.push_back(s.contour(i, j));
    }
  if (nx <= 2 || ny <= 2) return false;
  for (int r = 1; r <= ny - 1; ++r)
    for (int c = 1; c <= nx - 1; ++c) {
      // Vertices count from 1, row by row. With nx = 4, r = 2 and c = 1, k is 5 and the facet is
      // 5, 6, 10, 9: the corners go round the cell without crossing.
      const int k = (r - 1) * nx + c;
      out.facets.push_back({k, k + 1, k + nx + 1, k + nx});
    }
  float top = -std::numeric_limits<float>::max();
  for (float v : s.Contour_Array) top = std::max(top, v);
  out.distance = 3.0f * top;
  return true;
}

float Wheel_Distance(float d, int code) {
  // From 12 a step nearer gives 10, not 7; from 498 a step farther gives 500, not 503.
  if (code == 4) return d - 5.0f <= 10.0f ? 10.0f : d - 5.0f;
  if (code == 5) return d + 5.0f >= 500.0f ? 500.0f : d + 5.0f;
  return d;
}

}  // namespace vireo2006

namespace vireo2006 {

namespace {

ZoneSurface g_surface;

constexpr std::array<float, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a times b, column-major 4 x 4.
std::array<float, 16> times(const std::array<float, 16>& a, const std::array<float, 16>& b) {
  std::array<float, 16> r{};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) {
      float sum = 0;
      for (int j = 0; j < 4; ++j) sum += a[static_cast<std::size_t>(j * 4 + k)] * b[static_cast<std::size_t>(c * 4 + j)];
      r[static_cast<std::size_t>(c * 4 + k)] = sum;
    }
  return r;
}

// The turn by `degrees` about axis 1 (x) or 2 (y).
std::array<float, 16> turn(float degrees, int axis) {
  const float a = degrees * 0.017453292f, c = std::cos(a), s = std::sin(a);
  std::array<float, 16> r = identity;
  if (axis == 1) r[5] = c, r[6] = s, r[9] = -s, r[10] = c;
  else r[0] = c, r[2] = -s, r[8] = s, r[10] = c;
  return r;
}

}  // namespace

void Draw_Surface_Scene() {
  const SurfaceView& v = surface_view();
  std::array<float, 3> eye{};
  for (std::size_t k = 0; k < 3; ++k) eye[k] = v.direction[k] * v.distance;
  kit::W3dLight(eye[0], eye[1], eye[2]);
  kit::W3dEye(eye[0], eye[1], eye[2]);
  kit::W3dRender(kit::W3dGouraud, 0, 255 + 256 * 255 + 65536 * 255);
}

namespace {

// The kit's model anew: the vertices, and the facets in material 1 blue.
void put_model(const std::vector<float>& x, const std::vector<float>& y, const std::vector<float>& z,
               const std::vector<std::array<int, 4>>& facets) {
  // The shortest of the three lists sets the count, so the kit is not told of more vertices than
  // each list holds.
  const int n = static_cast<int>(std::min({x.size(), y.size(), z.size()}));
  kit::W3dNew(n, static_cast<int>(facets.size()), 1);
  kit::W3dVertices(x.data(), y.data(), z.data(), n);
  if (facets.empty()) return;
  kit::W3dMaterial(1, 65536 * 255);
  kit::W3dMaterialN(1);
  for (const auto& f : facets) kit::W3dFacet(f.data(), 4);
}

void select_picture() {
  const Det2DState& s = det2d();
  kit::IGrSelect(kit::GrWindow, s.Image_Window);
}

}  // namespace

SurfaceView& surface_view() {
  static SurfaceView v;
  return v;
}

void Build_Surface_Model(const ZoneSurface& z) {
  const Det2DState& s = det2d();
  const SurfaceView& v = surface_view();
  const float cx = s.Zone_X1 + (s.Zone_X2 - s.Zone_X1) / 2, cy = s.Zone_Y1 + (s.Zone_Y2 - s.Zone_Y1) / 2;
  const std::size_t n = z.x.size();
  std::vector<float> x(n), y(n), w(n);
  const auto& m = v.rotation;
  for (std::size_t k = 0; k < n; ++k) {
    // For a zone from 11 to 21 in both directions the middle is 16: column 21 becomes x = 5, and
    // row 11 becomes z = 5 because rows run against z.
    const float p[3] = {z.x[k] - cx, z.z[k], cy - z.y[k]};
    x[k] = m[0] * p[0] + m[4] * p[1] + m[8] * p[2];
    y[k] = m[1] * p[0] + m[5] * p[1] + m[9] * p[2];
    w[k] = m[2] * p[0] + m[6] * p[1] + m[10] * p[2];
  }
  put_model(x, y, w, z.facets);
}

bool Build_Frame_Mesh() {
  ZoneSurface z;
  Build_Zone_Surface(z);
  // Stricter than Build_Zone_Surface: columns 5 to 7 give facets there, but 7 - 5 is not above 2
  // here.
  const bool ok = z.i2 - z.i1 > 2 && z.j2 - z.j1 > 2;
  put_model(z.x, z.y, z.z, ok ? z.facets : std::vector<std::array<int, 4>>{});
  if (!ok) BRTL_IO_Messages::Show_Info_Message("You need to increase the zone to PLOT");
  return ok;
}

void Turn_Surface(int x, int y) {
  SurfaceView& v = surface_view();
  v.current = {x, y};
  // The new turns stand right of the rotation held, so they act on a vertex before it: they are
  // about the model's own axes.
  v.rotation = times(times(v.rotation, turn(static_cast<float>(v.last[0] - x) * v.step, 2)),
                     turn(static_cast<float>(y - v.last[1]) * v.step, 1));
  v.last = v.current;
}

void Set_Surface_View(float f) {
  surface_view().distance = f;
  const Det2DState& s = det2d();
  if (s.Surface_Window <= 0) return;
  kit::WindowSelect(s.Surface_Window);
  kit::WglSwapBuffers();
}

void Surface_3D_Plot() {
  Det2DState& s = det2d();
  if (s.Surface_Window <= 0) return;
  const int h = s.Surface_Window;
  kit::WindowSelect(h);
  kit::WglSelectWindow(h, Draw_Surface_Scene);
  SurfaceView& v = surface_view();
  // A drag across the full window width turns the surface by 180 degrees.
  v.step = 180.0f / static_cast<float>(std::max(kit::WglWidth(), 1));
  if (!Build_Zone_Surface(g_surface)) {
    put_model({}, {}, {}, {});  // the window shows nothing, not an earlier model
    BRTL_IO_Messages::Show_Info_Message("You need to increase the zone to PLOT");
    select_picture();
    return;
  }
  // Must come before the model is built: a new view's rotation is all zeros, which would collapse
  // the vertices into one point.
  v.rotation = identity;
  Build_Surface_Model(g_surface);
  // A picture of no positive value would put the eye on or behind the
  // middle of the zone: start at the nearest wheel distance instead.
  float d = std::max(g_surface.distance, 10.0f);
  Set_Surface_View(d);

  GlLoopHandlers loop;
  // Without this the first drag would turn from where the previous one ended.
  loop.press = [&](int x, int y) { v.last = v.current = {x, y}; };
  loop.drag = [&](int x, int y) {
    Turn_Surface(x, y);
    Build_Surface_Model(g_surface);
  };
  loop.wheel = [&](int code) { d = Wheel_Distance(d, code); };
  loop.redraw = [&] { Set_Surface_View(d); };
  loop.any_close = true;
  Run_Gl_Loop(h, loop);

  kit::WindowCloseChild(h);
  s.Surface_Window = -1;
  select_picture();
}

}  // namespace vireo2006
