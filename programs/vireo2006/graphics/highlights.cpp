#include "graphics/highlights.h"

#include <algorithm>

#include "data_io/profile_store.h"
#include "draw.h"
#include "graphics/graph2d.h"
#include "graphics/plot_state.h"
#include "kit_draw.h"

namespace vireo2006 {

namespace {

using draw::rgb;

constexpr float page_w = 1200.0f, page_h = 800.0f;
constexpr float frame_x1 = 180.0f, frame_y1 = 120.0f, frame_w = 840.0f, frame_h = 560.0f;

void whole_area() {
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
}

// A vertical line at plot x from plot y1 to y2, drawn in page units on the
// window (the pointer positions of mouse messages are read with the units
// of the last figure drawn there) and only inside the plot frame.
void plot_line(float x, float y1, float y2) {
  const PlotState& p = plot();
  const float dx = p.Xdrawn_Max - p.Xdrawn_Min, dy = p.Ydrawn_Max - p.Ydrawn_Min;
  if (dx == 0.0f || dy == 0.0f || x < std::min(p.Xdrawn_Min, p.Xdrawn_Max) || x > std::max(p.Xdrawn_Min, p.Xdrawn_Max))
    return;
  auto gy = [&](float y) { return std::clamp(frame_y1 + (y - p.Ydrawn_Min) / dy * frame_h, frame_y1, frame_y1 + frame_h); };
  kit::IGrJoin(frame_x1 + (x - p.Xdrawn_Min) / dx * frame_w, gy(y1), frame_x1 + (x - p.Xdrawn_Min) / dx * frame_w, gy(y2));
}

void thick_lines(draw::Rgb colour) {
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrPlotMode(0);
  whole_area();
  kit::IGrColourN(colour);
  kit::IGrLineWidth(3);
}

}  // namespace

void Mark_PRF_Reflections(int count, std::span<const int> list) {
  const ProfileStore& s = store();
  if (count < 1 || s.prf_profile_index < 1 || s.prf_profile_index > s.num_profiles) return;
  const PRF_INFO_ADD_TYPE& e = s.info(s.prf_profile_index);
  const PlotState& p = plot();
  thick_lines(rgb(255, 0, 0));
  const int n = std::min(count, static_cast<int>(list.size()));
  for (int k = 0; k < n; ++k) {
    const auto r = static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1);
    if (r >= e.refl_position.size()) continue;
    const int f = r < e.refl_phase.size() ? std::clamp(e.refl_phase[r], 1, 16) : 1;
    const auto fi = static_cast<std::size_t>(f - 1);
    const float x = e.refl_position[r];
    plot_line(x, p.Tick_Base_Y + p.Tick_Top[fi], p.Tick_Base_Y + p.Tick_Bottom[fi]);
  }
  kit::IGrLineWidth(1);
}

void Mark_HklGen_Lines(int count, std::span<const int> list) {
  const PeakLists& l = lists();
  if (count < 1) return;
  const PlotState& p = plot();
  thick_lines(rgb(255, 0, 255));
  const int n = std::min(count, static_cast<int>(list.size()));
  for (int k = 0; k < n; ++k) {
    const auto j = static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1);
    if (j >= l.HKLGen_Refl.size()) continue;
    const HKLGEN_REFL_TYPE& m = l.HKLGen_Refl[j];
    plot_line(m.position, p.Ydrawn_Min, m.height);
  }
  kit::IGrLineWidth(1);
}

void Draw_Label_Box(float x, float y, int count, int width, std::span<const std::string> labels) {
  if (count < 1) return;
  const PlotState& p = plot();
  const float dx = p.Xdrawn_Max - p.Xdrawn_Min, dy = p.Ydrawn_Max - p.Ydrawn_Min;
  float gx = dx != 0.0f ? frame_x1 + (x - p.Xdrawn_Min) / dx * frame_w : frame_x1;
  float gy = dy != 0.0f ? frame_y1 + (y - p.Ydrawn_Min) / dy * frame_h : frame_y1;
  const float bw = 10.0f * static_cast<float>(width), bh = 20.0f * static_cast<float>(count);
  if (gx + bw > page_w) gx -= 0.5f * page_w;
  if (gy + bh > page_h) gy -= 0.5f * page_h;
  kit::IGrSelect(kit::GrWindow, 0);
  kit::IGrPlotMode(0);
  whole_area();
  kit::IGrColourN(rgb(220, 220, 220));
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrRectangle(gx, gy, gx + bw, gy + bh);
  kit::IGrColourN(rgb(0, 0, 0));
  kit::IGrJoin(gx, gy, gx + bw, gy);
  kit::IGrJoin(gx + bw, gy, gx + bw, gy + bh);
  kit::IGrColourN(rgb(255, 255, 255));
  kit::IGrJoin(gx, gy, gx, gy + bh);
  kit::IGrJoin(gx, gy + bh, gx + bw, gy + bh);
  kit::IGrFillPattern(draw::FillOutline);
  // Label i in the middle of line i from the bottom, half a character in.
  // The texts are drawn in page units like the box: the pointer positions
  // of the next mouse messages are read with the units of the last figure
  // drawn on the window.
  kit::IGrColour("Black");
  kit::IGrCharJustify('L');
  kit::WGrTextFont(101, 0, 0.007f, 0.015f);
  const int n = std::min(count, static_cast<int>(labels.size()));
  for (int i = 1; i <= n; ++i)
    kit::IGrCharOut(gx + 5.0f, gy + 20.0f * (static_cast<float>(i) - 0.5f), labels[static_cast<std::size_t>(i - 1)]);
}

}  // namespace vireo2006
