#include "model3d/model3d.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "brtl_format.h"
#include "calculations/smoothing.h"
#include "brtl_text.h"
#include "data_io/store_aliases.h"
#include "graphics/plot_state.h"
#include "kit_w3d.h"

namespace vireo2006 {

namespace {

constexpr float deg = 0.017453292f;

int rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

std::string label(float v) { return std::string(brtl::trim(brtl::fmt::edit_f(v, 20, 1))); }

// An axis rod along the part's y axis from 0 to `length`: radius 0.025,
// dropping to 0.005 over 0.005 beside its ends, quarter points and middle.
void axis_rod(float length) {
  std::vector<float> r, h;
  const float thin = 0.005f, thick = 0.025f, tick = 0.005f;
  for (int q = 0; q <= 4; ++q) {
    const float at = length * static_cast<float>(q) / 4.0f;
    if (q > 0) r.push_back(thick), h.push_back(at - tick);
    r.push_back(thin), h.push_back(std::max(0.0f, at - tick));
    r.push_back(thin), h.push_back(std::min(length, at + tick));
    if (q < 4) r.push_back(thick), h.push_back(at + tick);
  }
  kit::W3dRevolve(r.data(), h.data(), static_cast<int>(r.size()), 8);
}

}  // namespace

Model3DView& view3d() {
  static Model3DView v = [] {
    Model3DView x;
    return x;
  }();
  return v;
}

void Reset_3D_View() {
  Model3DView& v = view3d();
  Model3DView fresh;
  fresh.Spin_Step = v.Spin_Step;
  fresh.Material_Colour = v.Material_Colour;
  fresh.Edge_Colour = v.Edge_Colour;
  v = fresh;
  Update_Eye_Position();
  Update_Light_Position();
}

void Smooth_3D_Grid() {
  PlotState& p = plot();
  const int nx = static_cast<int>(p.Contour_X.size()), ny = static_cast<int>(p.Contour_Y.size());
  if (nx < 1 || ny < 1 || p.Contour_Z.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) return;
  const auto unx = static_cast<std::size_t>(nx), uny = static_cast<std::size_t>(ny);
  for (std::size_t j = 0; j < uny; ++j) Smooth_Five_Points(std::span<float>(p.Contour_Z).subspan(j * unx, unx));
  std::vector<float> column(uny);
  for (std::size_t i = 0; i < unx; ++i) {
    for (std::size_t j = 0; j < uny; ++j) column[j] = p.Contour_Z[j * unx + i];
    Smooth_Five_Points(column);
    for (std::size_t j = 0; j < uny; ++j) p.Contour_Z[j * unx + i] = column[j];
  }
}

void Build_3D_Model() {
  const PlotState& p = plot();
  const Model3DView& v = view3d();
  const int nx = static_cast<int>(p.Contour_X.size()), ny = static_cast<int>(p.Contour_Y.size());
  const std::size_t n = static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
  const float W = 3.0f * v.Scale_X, H = 2.5f * v.Scale_Y, D = 2.0f * v.Scale_Z;
  std::vector<float> x(n, 0.0f), y(n, 0.0f), z(n, 0.0f);
  float zmin = 0.0f, zmax = 0.0f;
  if (n > 0 && p.Contour_Z.size() >= n) {
    const auto [lo, hi] = std::minmax_element(p.Contour_Z.begin(), p.Contour_Z.begin() + static_cast<std::ptrdiff_t>(n));
    zmin = *lo, zmax = *hi;
  }
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const auto k = static_cast<std::size_t>((j - 1) * nx + i - 1);
      // One x value or one row: the points at the middle of that axis.
      x[k] = nx > 1 ? -W / 2.0f + static_cast<float>(i - 1) * W / static_cast<float>(nx - 1) : 0.0f;
      z[k] = ny > 1 ? -D / 2.0f + static_cast<float>(j - 1) * D / static_cast<float>(ny - 1) : 0.0f;
      // A flat grid stands at mid height of the surface's span.
      y[k] = (zmax > zmin && p.Contour_Z.size() >= n) ? (p.Contour_Z[k] - zmin) * H / (zmax - zmin) - H / 3.0f
                                                        : H / 6.0f;
    }
  const int N = static_cast<int>(n);
  kit::W3dNew(3 * N + 2000, 9 * N + 2000, 30);
  kit::W3dVertices(x.data(), y.data(), z.data(), N);
  kit::W3dMaterialN(1);
  for (int j = 1; j <= ny - 1; ++j)
    for (int i = 1; i <= nx - 1; ++i) {
      const int k = (j - 1) * nx + i;
      const int q[5] = {k, k + 1, k + nx + 1, k + nx, k};
      kit::W3dFacet(q, 5);
    }
  if (nx < 1 || ny < 1) return;

  // The texts face the eye (kit_w3d.h); their letters are `em` high: the
  // number labels hang under the x rod's ticks with the caption under them,
  // and stand beside the z rod's ticks with the caption under the front ones.
  const float label_em = 0.12f * kit::W3dTextUnit, caption_em = 0.15f * kit::W3dTextUnit;
  const float label_cell = 0.05f * kit::W3dTextUnit;  // width of an average character
  const float floor = -H / 3.0f, cap = 0.75f;  // the digits' height, in ems

  // x axis rod in front of the surface at its bottom level, and its labels.
  kit::W3dNewPart();
  kit::W3dMaterialN(6);
  kit::W3dTranslate(-W / 2.0f, floor, 0.55f * D);
  kit::W3dRotate(-90.0f, 3);
  axis_rod(W);
  const float x1 = p.Contour_X.front(), xn = p.Contour_X.back();
  const float x_labels = floor - 0.05f - cap * label_em;  // their baseline
  kit::W3dTextSettings(102, 1);
  kit::W3dTextSize(0.05f, 0.12f, 0.08f);
  for (int q = 0; q <= 4; ++q) {
    kit::W3dNewPart();
    kit::W3dTranslate(-W / 2.0f + W * static_cast<float>(q) / 4.0f, x_labels, 0.55f * D + 0.05f);
    kit::W3dRotate(-90.0f, 1);
    kit::W3dTextMoveTo(0.0f, 0.0f, 0.0f);
    kit::W3dText(label(q == 4 ? xn : x1 + 0.25f * static_cast<float>(q) * (xn - x1)));
  }
  kit::W3dNewPart();
  kit::W3dTranslate(0.0f, x_labels - 0.1f - cap * caption_em, 0.55f * D + 0.05f);
  kit::W3dRotate(-90.0f, 1);
  kit::W3dTextSize(0.08f, 0.15f, 0.10f);
  kit::W3dTextMoveTo(0.0f, 0.0f, 0.0f);
  kit::W3dText(brtl::trim(Xaxis_Label.view()));

  // z axis rod beside the left edge, and its labels from back to front.
  kit::W3dNewPart();
  kit::W3dMaterialN(6);
  kit::W3dTranslate(-0.55f * W, floor, -D / 2.0f);
  kit::W3dRotate(90.0f, 1);
  axis_rod(D);
  kit::W3dTextSettings(102, 2);
  kit::W3dTextSize(0.05f, 0.12f, 0.08f);
  // Rows ny, 3ny/4, ny/2, ny/4 and 1; a quarter that is no row (ny < 4) is row 1.
  auto row_value = [&](int row) { return p.Contour_Y[static_cast<std::size_t>(std::clamp(row, 1, ny) - 1)]; };
  const int rows[5] = {ny, 3 * ny / 4, ny / 2, ny / 4, 1};
  std::size_t widest = 0;
  for (int q = 0; q <= 4; ++q) {
    const bool shown = nperfiles > 4 || q == 0 || q == 4;
    const std::string text = shown ? label(row_value(rows[q])) : std::string();
    widest = std::max(widest, text.size());
    kit::W3dNewPart();
    kit::W3dTranslate(-0.55f * W - 0.1f, floor - 0.5f * cap * label_em, D / 2.0f - D * static_cast<float>(q) / 4.0f);
    kit::W3dRotate(-90.0f, 1);
    kit::W3dTextMoveTo(0.0f, 0.0f, 0.0f);
    kit::W3dText(text);
  }
  // Under the front labels, centred on the widest (digits are a little
  // wider than the average character).
  kit::W3dNewPart();
  kit::W3dTranslate(-0.55f * W - 0.1f - 0.55f * label_cell * static_cast<float>(widest),
                    floor - 0.1f - 0.5f * cap * label_em - cap * caption_em, D / 2.0f);
  kit::W3dRotate(-90.0f, 1);
  kit::W3dRotate(-90.0f, 3);
  kit::W3dTextSettings(102, 1);
  kit::W3dTextSize(0.08f, 0.15f, 0.10f);
  kit::W3dTextMoveTo(0.0f, 0.0f, 0.0f);
  kit::W3dText(p.Contour_Y_Label.trimmed());

  kit::W3dMaterial(1, v.Material_Colour);
  kit::W3dMaterial(2, rgb(30, 212, 192));
  kit::W3dMaterial(3, rgb(192, 0, 0));
  kit::W3dMaterial(4, rgb(0, 192, 0));
  kit::W3dMaterial(5, rgb(0, 0, 192));
  kit::W3dMaterial(6, rgb(0, 0, 0));
}

namespace {

// The point at distance d, elevation e and rotation r (degrees), y up.
void position(float e, float r, float d, float& x, float& y, float& z) {
  e *= deg, r *= deg;
  x = d * std::cos(e) * std::sin(r);
  y = d * std::sin(e);
  z = d * std::cos(e) * std::cos(r);
}

}  // namespace

void Update_Eye_Position() {
  Model3DView& v = view3d();
  position(v.Eye_Elevation, v.Eye_Rotation, v.Eye_Distance, v.Eye_X, v.Eye_Y, v.Eye_Z);
}

void Update_Light_Position() {
  Model3DView& v = view3d();
  position(v.Light_Elevation, v.Light_Rotation, v.Light_Distance, v.Light_X, v.Light_Y, v.Light_Z);
}

void Drag_Eye(float x, float y) {
  Model3DView& v = view3d();
  float r = (v.Last_X - x) * 180.0f / 1200.0f + v.Eye_Rotation;
  while (r > 180.0f) r -= 360.0f;
  while (r < -180.0f) r += 360.0f;
  float e = (v.Last_Y - y) * 180.0f / 800.0f + v.Eye_Elevation;
  if (e >= 90.0f) e = 89.9f;
  if (e <= -90.0f) e = -89.9f;
  v.Eye_Rotation = r;
  v.Eye_Elevation = e;
  v.Last_X = x;
  v.Last_Y = y;
  Update_Eye_Position();
}

void Wheel_Eye(int button) {
  Model3DView& v = view3d();
  if (button == 4) v.Eye_Distance = std::min(v.Eye_Distance + 1.0f, 30.0f);
  else if (button == 5) v.Eye_Distance = std::max(v.Eye_Distance - 1.0f, 2.0f);
  Update_Eye_Position();
}

void Spin_Tick() {
  Model3DView& v = view3d();
  float r = v.Eye_Rotation + v.Spin_Step;
  if (r > 180.0f) r = -180.0f + v.Spin_Step;
  if (r < -180.0f) r = 180.0f + v.Spin_Step;
  v.Eye_Rotation = r;
  Update_Eye_Position();
}

std::string w3d_file_name(std::string_view name) {
  const std::string n(brtl::trim_right(name));
  // Only a dot of the file's own name counts, never one of its folders.
  const auto sep = n.find_last_of("/\\");
  auto dot = n.rfind('.');
  if (sep != std::string::npos && dot != std::string::npos && dot < sep) dot = std::string::npos;
  return dot == std::string::npos ? n + ".w3d" : n.substr(0, dot + 1) + "w3d";
}

}  // namespace vireo2006
