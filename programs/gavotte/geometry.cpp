// Section geometry: fractional, Cartesian and plane frames, the plane
// through three points and the samplers of planes and oblique faces.
#include <cmath>

#include "brtl_format.h"
#include "gavotte.h"

namespace gavotte {

namespace {
// Converts points between cell fractions, Cartesian components and the turned frame of a plane,
// and adds densities read with Trilinear into view.section. The functions pass their results
// through the shared view: Set_Plane leaves the angles, window and height that
// Sample_Plane_Section reads, and Oblique_Frame leaves the bounding box, steps and node counts
// that Sample_Oblique_Layer reads, so these must be set before sampling. Section_Value_At reads a
// filled section back and has to use the same origin and steps as the sampler that filled it.
float snap(float v) { return std::fabs(v) <= 1.0e-4f ? 0.0f : v; }
double rad(double deg) { return deg * M_PI / 180.0; }
}  // namespace

// Row i of the matrix times the fractions gives component i. A component of at most 1e-4 in size
// comes back as exactly 0, which hides rounding noise.
std::array<float, 3> Frac_To_Cart(const std::array<float, 3>& f) {
  const auto& C = input.cell.Cr_Orth_cel;
  std::array<float, 3> p{};
  for (int i = 0; i < 3; ++i) p[i] = snap(C[i][0] * f[0] + C[i][1] * f[1] + C[i][2] * f[2]);
  return p;
}

// Counterpart of Frac_To_Cart. The cut to zero acts on fractions here, so along a 20 A axis it
// covers about 0.002 A.
std::array<float, 3> Cart_To_Frac(const std::array<float, 3>& c) {
  const auto& M = input.cell.Orth_Cr_cel;
  std::array<float, 3> f{};
  for (int i = 0; i < 3; ++i) f[i] = snap(M[i][0] * c[0] + M[i][1] * c[1] + M[i][2] * c[2]);
  return f;
}

// Turns by theta about Y, then by phi about Z, so the frame's own Z axis lands on the plane's
// normal: with theta 90 and phi 0, (0, 0, 1) becomes (1, 0, 0).
std::array<float, 3> From_Plane_Frame(const std::array<float, 3>& p) {
  const double ct = std::cos(rad(view.theta)), st = std::sin(rad(view.theta));
  const double cp = std::cos(rad(view.phi)), sp = std::sin(rad(view.phi));
  const double u = ct * p[0] + st * p[2];
  return {static_cast<float>(cp * u - sp * p[1]), static_cast<float>(sp * u + cp * p[1]),
          static_cast<float>(-st * p[0] + ct * p[2])};
}

// Inverse of From_Plane_Frame: it undoes phi first, then theta. A change of sign or order in one
// needs the matching change in the other.
std::array<float, 3> To_Plane_Frame(const std::array<float, 3>& P) {
  const double ct = std::cos(rad(view.theta)), st = std::sin(rad(view.theta));
  const double cp = std::cos(rad(view.phi)), sp = std::sin(rad(view.phi));
  const double u = cp * P[0] + sp * P[1];
  return {static_cast<float>(ct * u - st * P[2]), static_cast<float>(-sp * P[0] + cp * P[1]),
          static_cast<float>(st * u + ct * P[2])};
}

void Sample_Plane_Section() {
  // 50 nodes span 49 intervals: a window 10 wide has steps of about 0.204.
  float dx = std::fabs(view.xp1 - view.xp0) / 49, dy = std::fabs(view.yp1 - view.yp0) / 49;
  if (dx <= 1e-4f) dx = 1;
  if (dy <= 1e-4f) dy = 1;
  float zlo = view.zp, zhi = view.zp;
  if (view.layer_sum) {
    // The signs of from and to are dropped; they are distances below and above the plane. With zp
    // 2, from 0.5 and to 1, z runs from 1.5 to 3 in steps of 0.15.
    zlo = view.zp - std::fabs(view.from);
    zhi = view.zp + std::fabs(view.to);
  }
  float dz = std::fabs(zhi - zlo) / 10;
  // Without a layer sum the thickness is 0. The step of 1 then carries the second z past zhi, so a
  // single section is sampled.
  if (dz <= 1e-4f) dz = 1;
  view.sec_n1 = view.sec_n2 = 50;
  view.section.assign(2500, 0.0f);
  for (int m = 1; m <= 11; ++m) {
    const float z = zlo + (m - 1) * dz;
    if (z > zhi + 1e-6f) break;
    for (int j = 1; j <= 50; ++j)
      for (int i = 1; i <= 50; ++i) {
        const auto f = Cart_To_Frac(From_Plane_Frame({view.xp0 + (i - 1) * dx, view.yp0 + (j - 1) * dy, z}));
        view.section[static_cast<std::size_t>(j - 1) * 50 + (i - 1)] += Trilinear(f[0], f[1], f[2]);
      }
  }
}

// Adds layer k (1-based) to view.section without clearing it; the caller must have sized it to N1
// * N2 and zeroed it.
void Sample_Oblique_Layer(int k) {
  const auto& n = input.grid;
  // Map axes of the horizontal, vertical and depth direction.
  const int ah = view.axis == 2 ? 1 : view.axis == 3 ? 2 : 0;
  // The three axes are a cyclic shift: axis 2 gives (1, 2, 0), axis 3 gives (2, 0, 1), other
  // values (0, 1, 2). Oblique_Frame and view_axes() hold the same table and must agree.
  const int av = view.axis == 2 ? 2 : view.axis == 3 ? 0 : 1;
  const int aw = view.axis == 2 ? 0 : view.axis == 3 ? 1 : 2;
  const int Nw = n[aw] + 1;
  int kw = k % Nw;
  // With a grid of 10, Nw is 11 and layer 11 gives remainder 0. It lies a whole cell from layer 1,
  // so layer 1 stands in for it.
  if (kw == 0) kw = 1;
  const float w = view.ws + (k - 1) * view.dw;
  std::array<float, 3> o{};
  o[ah] = view.hs;
  o[av] = view.vs;
  o[aw] = w;
  const float depth = Frac_To_Cart(o)[aw];
  const int N1 = view.sec_n1, N2 = view.sec_n2;
  for (int j = 1; j <= N2; ++j)
    for (int i = 1; i <= N1; ++i) {
      std::array<float, 3> P{};
      P[ah] = view.Hmin + (i - 1) * view.dH;
      P[av] = view.Vmin + (j - 1) * view.dV;
      P[aw] = depth;
      const auto f = Cart_To_Frac(P);
      std::array<float, 3> g{};
      g[ah] = f[ah];
      g[av] = f[av];
      // The densities of the layer kw of the full cell, bilinear in the face.
      g[aw] = static_cast<float>(kw - 1) / std::max(n[aw], 1);
      const float v = Trilinear(g[0], g[1], g[2]);
      // The sign is tested per layer before adding: values 2 and -1 at a node sum to 2 with
      // sum_pos.
      if (view.sum_all || (view.sum_pos && v >= 0) || (view.sum_neg && v < 0))
        view.section[static_cast<std::size_t>(j - 1) * N1 + (i - 1)] += v;
    }
}

namespace {

// The cell of a section-grid direction holding x: node index (0-based) of
// its lower node and the fraction across it.
void section_cell(float x, float start, float step, int nodes, int& m, float& t) {
  m = 0;
  t = 0;
  if (nodes < 2 || !(step != 0)) return;
  // Stops at nodes - 2, so that m + 1 is still a node. An x that no cell holds ends there too,
  // with t outside 0 to 1.
  for (; m < nodes - 2; ++m) {
    const float lo = start + m * step, hi = lo + step;
    if (std::fabs(x - lo) <= 1e-4f || (lo <= x && x <= hi)) break;
  }
  t = (x - (start + m * step)) / step;
}

}  // namespace

float Section_Value_At(float h, float v) {
  float h0 = view.hs, dh = view.dh, v0 = view.vs, dv = view.dv;
  if (view.plane) {
    h0 = view.xp0;
    v0 = view.yp0;
    // Same steps, with the same fallback to 1, as Sample_Plane_Section; otherwise the value shown
    // would belong to another point.
    dh = std::fabs(view.xp1 - view.xp0) / 49;
    dv = std::fabs(view.yp1 - view.yp0) / 49;
    if (dh <= 1e-4f) dh = 1;
    if (dv <= 1e-4f) dv = 1;
  } else if (Oblique_View()) {
    h0 = view.Hmin, dh = view.dH, v0 = view.Vmin, dv = view.dV;
  }
  const int N1 = view.sec_n1, N2 = view.sec_n2;
  // The interpolation reads nodes i + 1 and j + 1, so two nodes in both directions are required.
  if (N1 < 2 || N2 < 2 || view.section.size() < static_cast<std::size_t>(N1) * N2) return 0;
  int i = 0, j = 0;
  float s = 0, t = 0;
  section_cell(h, h0, dh, N1, i, s);
  section_cell(v, v0, dv, N2, j, t);
  auto g = [&](int a, int b) { return view.section[static_cast<std::size_t>(b) * N1 + a]; };
  const float r00 = g(i, j), r10 = g(i + 1, j), r01 = g(i, j + 1), r11 = g(i + 1, j + 1);
  return r00 + s * (r10 - r00) + t * (r01 - r00) + s * t * (r11 - r10 - r01 + r00);
}

// Returns the face's corners as (hs, vs), (hs, ve), (he, ve), (he, vs), an order that frame() and
// mask_outside() rely on, and stores their bounding box in view.
std::array<std::array<float, 2>, 4> Oblique_Frame() {
  const int ah = view.axis == 2 ? 1 : view.axis == 3 ? 2 : 0;
  const int av = view.axis == 2 ? 2 : view.axis == 3 ? 0 : 1;
  const int aw = view.axis == 2 ? 0 : view.axis == 3 ? 1 : 2;
  const int k = view.layer[static_cast<std::size_t>(aw)];
  const float w = view.ws + (k - 1) * view.dw;
  const float hv[4][2] = {{view.hs, view.vs}, {view.hs, view.ve}, {view.he, view.ve}, {view.he, view.vs}};
  std::array<std::array<float, 2>, 4> P{};
  view.Hmin = view.Vmin = 1e30f;
  view.Hmax = view.Vmax = -1e30f;
  for (int c = 0; c < 4; ++c) {
    std::array<float, 3> f{};
    f[ah] = hv[c][0];
    f[av] = hv[c][1];
    f[aw] = w;
    const auto X = Frac_To_Cart(f);
    P[c] = {X[ah], X[av]};
    view.Hmin = std::min(view.Hmin, P[c][0]);
    view.Hmax = std::max(view.Hmax, P[c][0]);
    view.Vmin = std::min(view.Vmin, P[c][1]);
    view.Vmax = std::max(view.Vmax, P[c][1]);
  }
  const auto& n = input.grid;
  const int Nh = n[ah] + 1, Nv = n[av] + 1;
  // Twice as fine as the map grid: a grid of 10 gives 11 nodes there and 21 here, so an extent of
  // 8 has steps of 0.4.
  view.dH = Nh > 1 ? (view.Hmax - view.Hmin) / (2 * Nh - 2) : 0;
  view.dV = Nv > 1 ? (view.Vmax - view.Vmin) / (2 * Nv - 2) : 0;
  view.sec_n1 = 2 * Nh - 1;
  view.sec_n2 = 2 * Nv - 1;
  return P;
}

// Returns an empty string on success, otherwise the text to show. The window, the height and
// view.plane are set on success alone.
std::string Set_Plane(const std::array<std::array<float, 3>, 3>& pts, float r) {
  view.theta = view.phi = 0;
  std::array<std::array<float, 3>, 3> P;
  for (int k = 0; k < 3; ++k) P[k] = Frac_To_Cart(pts[k]);
  const float X1 = P[0][0], Y1 = P[0][1], Z1 = P[0][2];
  const float X2 = P[1][0], Y2 = P[1][1], Z2 = P[1][2];
  const float X3 = P[2][0], Y3 = P[2][1], Z3 = P[2][2];
  // Cross product of P2 - P1 and P3 - P1, not normalised; swapping two points reverses it.
  view.normal = {(Y2 - Y1) * (Z3 - Z1) - (Z2 - Z1) * (Y3 - Y1), (Z2 - Z1) * (X3 - X1) - (Z3 - Z1) * (X2 - X1),
                 (Y3 - Y1) * (X2 - X1) - (Y2 - Y1) * (X3 - X1)};
  const auto& nv = view.normal;
  if (std::fabs(nv[0]) <= 1e-4f && std::fabs(nv[1]) <= 1e-4f && std::fabs(nv[2]) >= 1e-4f)
    return "For these points you don't need define a plane";
  const float len = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
  // Points on one line, or coinciding, give a normal of about zero length.
  if (len <= 1e-4f) return "The points aren't defining a plane";
  // Adding 360 before the remainder brings negative angles into 0 to 360: -90 becomes 270.
  view.phi = static_cast<float>(std::fmod(std::atan2(nv[1], nv[0]) * 57.29577951308232 + 360, 360));
  view.theta = static_cast<float>(std::fmod(std::acos(nv[2] / len) * 57.29577951308232 + 360, 360));
  float x0 = 1e30f, x1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  std::array<float, 3> p3{};
  for (int k = 0; k < 3; ++k) {
    const auto p = To_Plane_Frame(P[k]);
    x0 = std::min(x0, p[0]);
    x1 = std::max(x1, p[0]);
    y0 = std::min(y0, p[1]);
    y1 = std::max(y1, p[1]);
    p3 = p;
  }
  const float xc = (x0 + x1) / 2, yc = (y0 + y1) / 2;
  view.xp0 = xc - r;
  view.xp1 = xc + r;
  view.yp0 = yc - r;
  view.yp1 = yc + r;
  // The frame's Z axis is the normal, so the three points share one height and the last one
  // supplies it.
  view.zp = p3[2];
  view.constant = -(nv[0] * X1 + nv[1] * Y1 + nv[2] * Z1);
  view.plane = true;
  for (int k = 0; k < 3; ++k) {
    std::string t;
    for (int c = 0; c < 3; ++c) {
      t += (c ? "   " : "") + brtl::fmt::format_line("(f12.4)", {pts[k][c]});
    }
    const auto b = t.find_first_not_of(' ');
    t = b == std::string::npos ? std::string() : t.substr(b);
    view.points[static_cast<std::size_t>(k)] = t.substr(0, std::min<std::size_t>(t.size(), 40));
  }
  return {};
}

}  // namespace gavotte
