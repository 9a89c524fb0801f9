/*
 * Turns the counts or the reciprocal-space grid held in the shared Det2DState into the arrays that
 * the 2D picture and its section graph show. Fill_Contour_Data is the entry: it checks that there
 * is something to show, sets the title, and fills Contour_Array from detector frames or from a
 * grid plane. Compute_Section_Data of kind 0 samples that array, so the picture has to be filled
 * first, and Section_Value_Range then reads the values it left.
 */
#include "detector2d/contour_data.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Maps_Calculations_helpers.h"
#include "brtl_format.h"
#include "detector2d/det2d_state.h"

namespace vireo2006 {

namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// L wins over K, and H is what remains when neither flag is set. view_axis and Extract_Grid_Plane
// test in the same order, which keeps title and data on one axis.
char view_letter(const Det2DState& s) { return s.View_L ? 'L' : s.View_K ? 'K' : 'H'; }

const std::vector<float>& view_axis(const Det2DState& s) {
  return s.View_L ? s.Grid_L : s.View_K ? s.Grid_K : s.Grid_H;
}

}  // namespace

void Apply_Intensity_Scale(std::vector<float>& v, int scale) {
  if (scale == 1) {
    for (float& x : v) x = x >= 1.0f ? std::log(x) : 0.0f;
  } else if (scale == 2) {
    for (float& x : v) x = x > 0.0f ? std::sqrt(x) : 0.0f;
  }
}

std::string Contour_Title_2D() {
  const Det2DState& s = det2d();
  if (!s.Recip_Mode) {
    if (s.Projection_On) return "2D contour plot of projection for all frames";
    const auto* n = s.current_numor();
    // The numor is padded to seven places and the frame to three, so frame 7 is printed as "  7".
    return brtl::fmt::format_line("(a,i7,a,i3)",
                                  {"2D contour plot, Numor: ", n ? n->Numor : 0, "  Frame: ", s.Current_Frame});
  }
  const char v = view_letter(s);
  if (s.Projection_On) return std::string("Reciprocal Space contour plot projection along ") + v + ":";
  const std::vector<float>& axis = view_axis(s);
  // Current_Frame counts from 1 and serves here as the position along the viewing axis; a value
  // outside the axis prints 0.
  const float q = s.Current_Frame >= 1 && s.Current_Frame <= static_cast<int>(axis.size())
                      ? axis[static_cast<std::size_t>(s.Current_Frame - 1)]
                      : 0.0f;
  return brtl::fmt::format_line("(a,f8.3)", {std::string("Reciprocal Space contour plot cut at q") + v + ":", q});
}

void Detector_Contour_Data() {
  Det2DState& s = det2d();
  // Cleared before the numor is looked up, so without a current numor the picture is blank and not
  // the previous one.
  std::fill(s.Contour_Array.begin(), s.Contour_Array.end(), 0.0f);
  const auto* n = s.current_numor();
  if (!n) return;
  // The smallest of detector size, column length and buffer size, so the loop neither reads past a
  // frame nor writes past the picture.
  const int npix = std::min({s.Det_NX * s.Det_NY, n->Counts.n1, static_cast<int>(s.Contour_Array.size())});
  const int f1 = s.Projection_On ? 1 : s.Current_Frame;
  const int f2 = s.Projection_On ? std::min(n->NFrames, n->Counts.n2) : s.Current_Frame;
  // A single frame outside 1 to n2 gives an empty loop and leaves the picture at zero.
  for (int f = std::max(f1, 1); f <= f2 && f <= n->Counts.n2; ++f) {
    const float* c = n->Counts.column(f);
    for (int p = 0; p < npix; ++p) s.Contour_Array[static_cast<std::size_t>(p)] += c[p];
  }
  // Scaling follows the sum: counts 10 and 90 in two frames give log(100) = 4.605, not the sum of
  // their logarithms.
  Apply_Intensity_Scale(s.Contour_Array, s.Intensity_Scale);
}

void Extract_Grid_Plane() {
  Det2DState& s = det2d();
  const int nh = s.N_Grid_H, nk = s.N_Grid_K, nl = s.N_Grid_L;
  // Plane axes (a, b) and the summed or cut axis c, by the view.
  int na, nb, nc;
  const std::vector<float>*xa, *xb;
  if (s.View_L) {
    na = nh, nb = nk, nc = nl, xa = &s.Grid_H, xb = &s.Grid_K;
  } else if (s.View_K) {
    na = nh, nb = nl, nc = nk, xa = &s.Grid_H, xb = &s.Grid_L;
  } else {
    na = nk, nb = nl, nc = nh, xa = &s.Grid_K, xb = &s.Grid_L;
  }
  // These replace the detector's sizes and axes in the shared state; Setup_Frame_Arrays puts the
  // pixel axes back.
  s.Contour_NX = na, s.Contour_NY = nb;
  s.Contour_Array.assign(static_cast<std::size_t>(na) * static_cast<std::size_t>(nb), 0.0f);
  s.Contour_X = *xa;
  s.Contour_Y = *xb;
  // Puts plane indices back into the grid's h, k, l order: in the K view, a is h, b is l and c is
  // k.
  auto cell = [&](int a, int b, int c) -> float {
    if (s.View_L) return s.grid(a, b, c);
    if (s.View_K) return s.grid(a, c, b);
    return s.grid(c, a, b);
  };
  // With 21 planes, frame 40 shows plane 21 and frame 0 shows plane 1. The inner max keeps the
  // upper bound from falling below the lower one when the axis is empty.
  const int cut = std::clamp(s.Current_Frame, 1, std::max(nc, 1));
  if (!s.Grid_Counts.empty() && nc >= 1) {
    for (int b = 1; b <= nb; ++b)
      for (int a = 1; a <= na; ++a) {
        float v = 0;
        if (s.Projection_On) {
          for (int c = 1; c <= nc; ++c) v += cell(a, b, c);
        } else {
          v = cell(a, b, cut);
        }
        s.contour(a, b) = v;
      }
  }
  s.Pixels_Per_Frame = na * nb;
  s.Contour_X_Min = s.Contour_X.empty() ? 0.0f : s.Contour_X.front();
  s.Contour_X_Max = s.Contour_X.empty() ? 0.0f : s.Contour_X.back();
  s.Contour_Y_Min = s.Contour_Y.empty() ? 0.0f : s.Contour_Y.front();
  s.Contour_Y_Max = s.Contour_Y.empty() ? 0.0f : s.Contour_Y.back();
  Apply_Intensity_Scale(s.Contour_Array, s.Intensity_Scale);
}

// Both refusals come before the first write, so on false the old title and data stay.
bool Fill_Contour_Data() {
  Det2DState& s = det2d();
  if (!s.current_numor()) return false;
  if (s.Recip_Mode && s.Grid_Counts.empty()) return false;
  s.Contour_Title = Contour_Title_2D();
  if (s.Recip_Mode) Extract_Grid_Plane();
  else Detector_Contour_Data();
  return true;
}

void Compute_Section_Data() {
  Det2DState& s = det2d();
  const std::string inst = trimmed(s.Instrm_Name);
  if (inst != "Lanner" && inst != "Saker" && inst != "Lannernew") return;
  // Samples the already scaled Contour_Array, so no intensity scale is applied to these values
  // again.
  if (s.Plot_Kind == 0) {
    const int nx = s.Contour_NX, ny = s.Contour_NY;
    if (nx < 1 || ny < 1 || static_cast<int>(s.Contour_X.size()) < nx || static_cast<int>(s.Contour_Y.size()) < ny)
      return;
    // The cell of a coordinate: the first i with a(i) <= x <= a(i+1), else
    // the last cell; kept so that i+1 stays inside the array.
    auto locate = [](const std::vector<float>& a, int n, float x) {
      // On the axis 1, 2, 3, 4 the coordinate 2.5 returns 2.
      for (int i = 1; i <= n - 1; ++i)
        if (a[static_cast<std::size_t>(i - 1)] <= x && x <= a[static_cast<std::size_t>(i)]) return i;
      return n;
    };
    // In the last cell the neighbour i + 1 or j + 1 lies outside the picture, so the edge pixel is
    // used twice.
    auto z = [&](int i, int j) { return s.contour(std::min(i, nx), std::min(j, ny)); };
    for (std::size_t k = 0; k < 50; ++k) {
      const float x = s.Section_Points[k][0], y = s.Section_Points[k][1];
      const int i = locate(s.Contour_X, nx, x), j = locate(s.Contour_Y, ny, y);
      const float u = x - std::trunc(x), v = y - std::trunc(y);
      s.Section_Values[k] =
          BRTL_Maps_Calculations::Bilinear_Interpol(u, v, z(i, j), z(i, j + 1), z(i + 1, j), z(i + 1, j + 1));
    }
  } else if (s.Plot_Kind == 1) {
    // A negative N_Frames would become a huge size in the cast, hence the max. Frames without an
    // entry in TMC_Ang keep 0.
    s.Scan_Profile.assign(static_cast<std::size_t>(std::max(s.N_Frames, 0)), 0.0f);
    const auto* n = s.current_numor();
    if (!n) return;
    for (int k = 1; k <= s.N_Frames; ++k)
      if (n->TMC_Ang.contains(3, k)) s.Scan_Profile[static_cast<std::size_t>(k - 1)] = n->TMC_Ang(3, k);
    // The scan takes the logarithm and the root of every positive count.
    for (float& c : s.Scan_Profile) {
      // Unlike in Apply_Intensity_Scale, a count between 0 and 1 keeps its negative logarithm: 0.5
      // gives -0.693.
      if (s.Intensity_Scale == 1) c = c > 0.0f ? std::log(c) : 0.0f;
      else if (s.Intensity_Scale == 2) c = c > 0.0f ? std::sqrt(c) : 0.0f;
    }
  }
}

void Section_Value_Range(float& ymin, float& ymax) {
  const Det2DState& s = det2d();
  // The range 0 to 1 stays for an empty scan or another kind, so the graph still has a height.
  ymin = 0, ymax = 1;
  if (s.Plot_Kind == 0) {
    const auto [lo, hi] = std::minmax_element(s.Section_Values.begin(), s.Section_Values.end());
    ymin = 0.9f * *lo, ymax = 1.1f * *hi;
  } else if (s.Plot_Kind == 1 && !s.Scan_Profile.empty()) {
    const auto [lo, hi] = std::minmax_element(s.Scan_Profile.begin(), s.Scan_Profile.end());
    ymin = 0.9f * *lo, ymax = 1.1f * *hi;
  }
}

}  // namespace vireo2006
