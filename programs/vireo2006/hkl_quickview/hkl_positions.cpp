#include "hkl_quickview/hkl_positions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities_generate.h"
#include "brtl_text.h"

namespace vireo2006 {

namespace {

constexpr double four_pi = 12.566370614359172;
constexpr double two_over_pi_deg = 114.59155902616465;  // 2 x 180 / pi

// sin(theta)/lambda of a time of flight t = dtt1 d + dtt2 d^2 (dtt2 not 0).
float tof_stl(float t, float dtt1, float dtt2) {
  const float D = std::sqrt(dtt1 * dtt1 + 4.0f * dtt2 * t);
  const float u = (D - dtt1) / (2.0f * dtt2);
  if (u > 0.0f) return 1.0f / (2.0f * u);
  const float w = -(D + dtt1) / (2.0f * dtt2);
  return 1.0f / (2.0f * w);
}

float to_xspace(std::string_view xspace, float s, float c1, float c2) {
  if (xspace == "2theta") {
    const float v = std::min(c1 * s, 1.0f);  // rounding may pass 1 at the window's top
    return static_cast<float>(std::asin(static_cast<double>(v)) * two_over_pi_deg);
  }
  if (xspace == "TOF") return c1 / (2.0f * s) + c2 / (4.0f * s * s);
  if (xspace == "d-space" || xspace == "d-spacing") return 1.0f / (2.0f * s);
  if (xspace == "q-space") return static_cast<float>(static_cast<double>(s) * four_pi);
  return 2.0f * s;  // s-space
}

}  // namespace

bool HKLGen_S_Limits(std::string_view xspace, float xmin, float xmax, float c1, float c2, float& s_lo, float& s_hi,
                     std::string& message) {
  using BRTL_Math_General::sind_sp;
  if (xspace == "2theta") {
    s_lo = sind_sp(xmin / 2.0f) / c1;
    s_hi = sind_sp(xmax / 2.0f) / c1;
  } else if (xspace == "TOF") {
    if (std::abs(c2) <= 1e-20f) {
      s_lo = c1 / (2.0f * xmax);
      s_hi = c1 / (2.0f * xmin);
    } else {
      s_lo = tof_stl(xmax, c1, c2);
      s_hi = tof_stl(xmin, c1, c2);
    }
  } else if (xspace == "d-space" || xspace == "d-spacing") {
    s_lo = 1.0f / (2.0f * xmax);
    s_hi = 1.0f / (2.0f * xmin);
  } else if (xspace == "q-space") {
    s_lo = static_cast<float>(static_cast<double>(xmin) / four_pi);
    s_hi = static_cast<float>(static_cast<double>(xmax) / four_pi);
  } else if (xspace == "s-space") {
    s_lo = xmin / 2.0f;
    s_hi = xmax / 2.0f;
  } else {
    message = "xspace not permited";
    return false;
  }
  // A window at or near 0 in d or TOF reaches an infinite (or not a
  // number) sin(theta)/lambda: refused as the window it is.
  if ((!(s_lo > 0.0f) && !(s_hi > 0.0f)) || !std::isfinite(s_lo) || !std::isfinite(s_hi) || s_hi > max_window_stl) {
    message = "Bad window limits";
    return false;
  }
  if (s_lo <= 0.0001f) s_lo = 0.0002f;
  if (s_lo * s_hi < 0.0001f) {
    message = "Error liminf*limsup < 0.0001";
    return false;
  }
  return true;
}

namespace {

// " h k l" into buf (at most 3 x 12 characters); its length.
std::size_t write_label(int h, int k, int l, char (&buf)[40]) {
  char* p = buf;
  for (int v : {h, k, l}) {
    *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
  }
  return std::min<std::size_t>(static_cast<std::size_t>(p - buf), 30);
}

// The number of points at or below `pos` in the ascending x array,
// clamped to 1..n: the point whose y is the mark's height.  Successive
// marks are near each other, so the walk starts at the last answer.
int point_at(std::span<const float> x, int n, float pos, int& hint) {
  int c = std::clamp(hint, 0, n);
  while (c < n && x[static_cast<std::size_t>(c)] <= pos) ++c;
  while (c > 0 && x[static_cast<std::size_t>(c - 1)] > pos) --c;
  hint = c;
  return std::clamp(c, 1, n);
}

}  // namespace

std::string HKLGen_Label(int h, int k, int l) {
  char buf[40];
  return std::string(buf, write_label(h, k, l, buf));
}

bool HKLGen_Generate(const HklGenRequest& r, std::vector<HKLGEN_REFL_TYPE>& out, std::string& crystal_system,
                     std::string& message) {
  namespace sym = BRTL_Crystallographic_Symmetry;
  namespace met = BRTL_Crystal_Metrics;
  namespace ref = BRTL_Reflections_Utilities;
  float s_lo = 0.0f, s_hi = 0.0f;
  if (!HKLGen_S_Limits(r.xspace, r.xmin, r.xmax, r.conv1, r.conv2, s_lo, s_hi, message)) return false;
  for (float v : r.cell)
    if (!(v > 0.0f)) {
      message = "Wrong cell parameters";
      return false;
    }
  sym::SPACE_GROUP_TYPE group;
  sym::Set_SpaceGroup(r.space_group, group);
  crystal_system = std::string(brtl::trim(group.Crystal_System.tstr()));
  met::CRYSTAL_CELL_TYPE cell;
  met::err_crys = false;
  met::set_crystal_cell({r.cell[0], r.cell[1], r.cell[2]}, {r.cell[3], r.cell[4], r.cell[5]}, cell);
  if (met::err_crys || !(cell.CellVol > 0.0f)) {
    // Angles that describe no cell give no volume to size the list from.
    message = "Wrong cell parameters";
    return false;
  }
  const int n = ref::get_maxnumref(s_hi + 0.2f, cell.CellVol, std::nullopt, group.Multiplicity);
  if (n > max_working_reflections) {
    message = "Too many reflections in the window: reduce the range or the cell";
    return false;
  }
  std::vector<ref::REFLECT_TYPE> work(static_cast<std::size_t>(std::max(n, 0)));
  int count = 0;
  ref::hkl_uni(cell, group, true, s_lo, s_hi, "s", count, std::span<ref::REFLECT_TYPE>(work));
  count = std::clamp(count, 0, static_cast<int>(work.size()));

  out.resize(static_cast<std::size_t>(count));
  const int npts = static_cast<int>(std::min(r.x.size(), r.y.size()));
  int hint = 0;
  char buf[40];
  for (int i = 0; i < count; ++i) {
    const ref::REFLECT_TYPE& w = work[static_cast<std::size_t>(i)];
    HKLGEN_REFL_TYPE& e = out[static_cast<std::size_t>(i)];
    e.label = std::string_view(buf, write_label(w.H[0], w.H[1], w.H[2], buf));
    e.position = to_xspace(r.xspace, w.Stl, r.conv1, r.conv2);
    e.height = npts > 0 ? r.y[static_cast<std::size_t>(point_at(r.x, npts, e.position, hint) - 1)] : 0.0f;
  }
  return true;
}

}  // namespace vireo2006
