// Contour levels, layer-sum ranges and the section grid of a view along a
// map axis.
#include <cmath>
#include <limits>

#include "brtl_numeric.h"
#include "gavotte.h"

namespace gavotte {

// Fills a two-dimensional grid with density from the map and works out the levels and shades to
// draw it with. Set_View_Range first lays the map limits and steps on the axes of the view;
// Fill_Section takes view.dw from there to turn layer ranges into layer numbers. For a layer sum
// Level_Range has to follow Fill_Section, because it scans the filled section. These functions
// share map, input and view, while the level, range and shade helpers work on their arguments
// alone.
std::vector<float> Contour_Levels(float lo, float hi, int n) {
  std::vector<float> lev;
  // The span is cut into n + 1 steps, so neither end is a level: 0 to 4 with n = 3 gives 1, 2 and
  // 3. An n below 1 gives no levels.
  for (int i = 1; i <= n; ++i) lev.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n + 1));
  return lev;
}

// r holds both starts, then both ends, the order in which Fill_Section reads view.ranges. An
// interval over a cell edge is split: 0.8 to 1.3 gives 0.8 to 1 and 0 to 0.3; -0.2 to 0.3 gives 0
// to 0.3 and 0.8 to 1.
Layer_Ranges Layer_Sum_Ranges(float F, float T) {
  Layer_Ranges R;
  if (F >= 0 && T >= 0) {
    if (F > 1 && T > 1) {
      F -= std::floor(F);
      T -= std::floor(T);
    }
    const float lo = std::min(F, T), hi = std::max(F, T);
    if (hi <= 1) {
      R.n = 1;
      R.r = {lo, 0, hi, 0};
    } else {
      R.n = 2;
      R.r = {lo, 0, 1, hi - std::floor(hi)};
    }
  } else if (F < 0 && T < 0) {
    F += 1;
    T += 1;
    R.n = 1;
    R.r = {std::min(F, T), 0, std::max(F, T), 0};
  } else {
    const float lo = std::min(F, T), hi = std::max(F, T);
    if (hi - lo > 2) {
      R.error = "Interval exceedes 2 units";
    } else if (hi > 1) {
      R.error = "Upper conditions exceedes the unit";
    } else {
      R.n = 2;
      R.r = {0, lo + 1, hi, 1};
    }
  }
  return R;
}

// The axes turn in cyclic order (x y z, y z x, z x y); view_counts and the map.disp calls must
// keep the same order.
void Set_View_Range() {
  const auto& L = map.limits;
  const auto& n = input.grid;
  auto step = [](float a, float b, int m) { return m > 0 ? std::fabs(b - a) / m : 0.0f; };
  const float sx = step(L[0], L[1], n[0]), sy = step(L[2], L[3], n[1]), sz = step(L[4], L[5], n[2]);
  if (view.axis == 2) {
    view.hs = L[2]; view.he = L[3]; view.vs = L[4]; view.ve = L[5]; view.ws = L[0]; view.we = L[1];
    view.dh = sy; view.dv = sz; view.dw = sx;
  } else if (view.axis == 3) {
    view.hs = L[4]; view.he = L[5]; view.vs = L[0]; view.ve = L[1]; view.ws = L[2]; view.we = L[3];
    view.dh = sz; view.dv = sx; view.dw = sy;
  } else {
    view.hs = L[0]; view.he = L[1]; view.vs = L[2]; view.ve = L[3]; view.ws = L[4]; view.we = L[5];
    view.dh = sx; view.dv = sy; view.dw = sz;
  }
}

namespace {
// Grid counts of the horizontal, vertical and depth map axes of the view.
std::array<int, 3> view_counts() {
  const auto& n = input.grid;
  if (view.axis == 2) return {n[1], n[2], n[0]};
  if (view.axis == 3) return {n[2], n[0], n[1]};
  return {n[0], n[1], n[2]};
}
// Zero counts as positive. A single layer is filtered too: a value not taken leaves 0 there.
bool takes(float v) { return view.sum_all || (view.sum_pos && v >= 0) || (view.sum_neg && v < 0); }
}  // namespace

bool Oblique_View() {
  const int flag = view.axis == 2 ? 1 : view.axis == 3 ? 2 : 0;
  return map.oblique[static_cast<std::size_t>(flag)] == 1;
}

void Fill_Section() {
  if (!view.layer_sum) view.n_ranges = 1;
  if (view.plane) {
    Sample_Plane_Section();
    return;
  }
  const auto c = view_counts();
  const int N1 = c[0] + 1, N2 = c[1] + 1, nw = c[2];
  view.sec_n1 = N1;
  view.sec_n2 = N2;
  // Zeroed before the shape check, so that a map that does not fit input.grid gives a blank
  // section and not the last one.
  view.section.assign(static_cast<std::size_t>(std::max(N1, 0)) * std::max(N2, 0), 0.0f);
  if (!view.layer_sum) view.n_ranges = 1;
  const auto& n = input.grid;
  if (map.display_shape != std::array<int, 3>{n[0] + 1, n[1] + 1, n[2] + 1} || nw < 1) return;
  const int own = view.axis == 2 ? 0 : view.axis == 3 ? 1 : 2;
  const bool oblique = Oblique_View();
  if (oblique) {
    Oblique_Frame();
    view.section.assign(static_cast<std::size_t>(view.sec_n1) * view.sec_n2, 0.0f);
  }
  for (int r = 0; r < view.n_ranges; ++r) {
    int klo, khi;
    if (view.layer_sum) {
      const float dw = view.dw > 0 ? view.dw : 1.0f;
      // With dw = 0.05 and nw = 20 a range of 0.2 to 0.5 sums layers 4 to 10; a start of 0 is
      // raised to layer 1.
      klo = std::clamp(brtl::nint(view.ranges[r] / dw), 1, nw);
      khi = std::clamp(brtl::nint(view.ranges[2 + r] / dw), 1, nw);
    } else {
      klo = khi = std::clamp(view.layer[own], 1, nw + 1);
    }
    if (oblique) {
      for (int k = klo; k <= khi; ++k) Sample_Oblique_Layer(k);
      continue;
    }
    for (int k = klo; k <= khi; ++k)
      for (int j = 1; j <= N2; ++j)
        for (int i = 1; i <= N1; ++i) {
          const float v = view.axis == 1 ? map.disp(i, j, k) : view.axis == 2 ? map.disp(k, i, j) : map.disp(j, k, i);
          if (takes(v)) view.section[static_cast<std::size_t>(j - 1) * N1 + (i - 1)] += v;
        }
  }
}

void Level_Range(float& lo, float& hi) {
  constexpr float big = std::numeric_limits<float>::max();
  auto extremes = [&](const std::vector<float>& v) {
    lo = big;
    hi = -big;
    for (float x : v) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  };
  if (view.layer_sum) {
    extremes(view.section);
    return;
  }
  // Levels given in sigma units are kept in density units, so that they
  // compare with the density values of the section.
  if (view.user_levels) {
    lo = view.sigma_units ? view.sig_min : view.lev_min;
    hi = view.sigma_units ? view.sig_max : view.lev_max;
    return;
  }
  extremes(map.density);
}

int Depth_Shade_Index(float depth, float lo, float hi) {
  if (hi == lo) return 95;
  // Falls from 95 at lo to 83 at hi, with 89 halfway.
  const float c = 95.0f - 12.0f * (depth - lo) / (hi - lo);
  return std::min(95, static_cast<int>(c));
}

}  // namespace gavotte
