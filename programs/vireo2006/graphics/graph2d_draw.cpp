// The plot bitmap of the root window: the title page, the 2D graph drawn
// from its record, and the copy into the window.
#include <algorithm>
#include <optional>

#include "calculations/fit_job.h"
#include "graphics/calc_overlays.h"
#include "graphics/graph2d.h"
#include "graphics/plot_state.h"
#include "kit.h"
#include "kit_draw.h"
#include "pg/pg.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"
#include "graphics/plot_engine.h"

namespace vireo2006 {

namespace {

constexpr float page_w = 1200.0f, page_h = 800.0f;
int g_bitmap = 0;
int g_bitmap_w = 0, g_bitmap_h = 0;
// The 2D graph whose picture the bitmap holds now (none once anything
// else is drawn into it).
std::optional<Graph2D> g_kept;

}  // namespace

void new_bitmap() {
  kit::IGrSelect(kit::GrWindow, 0);
  const int w = std::max(draw::target_width(), 1), h = std::max(draw::target_height(), 1);
  kit::WBitmapDestroy(g_bitmap);
  kit::WBitmapCreate(g_bitmap, w, h);
  g_bitmap_w = w, g_bitmap_h = h;
  g_kept.reset();
  kit::IGrSelect(kit::GrBitmap, g_bitmap);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
}

// Puts the plot bitmap into the root window.  The window is cleared first,
// so that its picture (and its recorded list) holds this copy alone and not
// every copy made before.
void show_bitmap() {
  kit::IGrSelect(kit::GrWindow, 0);
  if (!g_bitmap) return;
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::WBitmapPut(g_bitmap, 0, 0);
}

void font(const FontSpec& f) {
  const int family = f.family ? f.family : draw::state().font_family;
  const int style = f.family ? f.style : draw::state().font_style;
  kit::WGrTextFont(family, style, f.width, f.height);
}

namespace {

void draw_set(const DataSet& s) {
  const int n = static_cast<int>(std::min(s.x.size(), s.kind == DataSet::Kind::ErrorBars ? s.ylow.size() : s.y.size()));
  if (n < 1) return;
  font(s.font);
  if (s.kind == DataSet::Kind::ErrorBars) {
    kit::IGrColourN(s.colour1);
    pg::error_bars(s.x.data(), s.ylow.data(), s.yhigh.data(), n);
    return;
  }
  pg::new_plot(s.kind == DataSet::Kind::Markers ? pg::KindMarkers : pg::KindLine, 1, n);
  pg::set_style(1, s.line_style, s.marker_flag, 0, s.colour1, s.colour2);
  kit::IGrLineWidth(s.line_width);
  if (s.kind == DataSet::Kind::Markers) {
    pg::set_marker(1, s.symbol);
    pg::scatter_plot(s.x.data(), s.y.data(), n);
  } else {
    pg::line_plot(s.x.data(), s.y.data(), n);
  }
}

}  // namespace

float Font_Char_Height(int size) { return 2.0f * static_cast<float>(size) / 1000.0f; }
float Font_Char_Width(int size) { return static_cast<float>(size) / 1000.0f; }

int plot_bitmap() { return g_bitmap; }

void render_frame() {
  const Preferences& p = prefs();
  const StartupConfig& c = config();
  new_bitmap();
  pg::set_area(0.15f, 0.15f, 0.85f, 0.85f);
  kit::IGrBackgroundColourN(p.Window_Back_Colour);
  kit::IGrAreaClear();
  kit::IGrColourN(p.Window_Draw_Colour);
  kit::IGrCharJustify(draw::JustCentre);
  kit::WGrTextFont(101, 1, 0.05f, 0.07f);
  kit::IGrCharOut(0.5f * page_w, 0.6f * page_h, c.Program_Title.trimmed());
  kit::WGrTextFont(101, 3, 0.02f, 0.04f);
  kit::IGrCharOut(0.5f * page_w, 0.5f * page_h, c.Description_1.trimmed());
  kit::IGrCharOut(0.5f * page_w, 0.45f * page_h, c.Description_2.trimmed());
  kit::WGrTextFont(101, 1, 0.015f, 0.03f);
  kit::IGrCharOut(0.5f * page_w, 0.2f * page_h,
                  std::string(c.Version_Text.trimmed()) + "  " + std::string(c.Date_Text.trimmed()));
  kit::WGrTextFont(101, 0, 0.015f, 0.03f);
  kit::IGrCharJustify(draw::JustLeft);
  show_bitmap();
}

namespace {

// The two-colour mark of a fitting point.
void fit_mark(float x, float y, float r) { Draw_Background_Mark(x, y, r); }

}  // namespace

void Draw_Fit_Overlay(float x1, float x2, float y1, float y2) {
  const PeakLists& l = lists();
  const FIT_JOB_TYPE& j = Fit_Job;
  if (!(x2 > x1) || !(y2 > y1)) return;
  kit::IGrArea(0.15f, 0.15f, 0.85f, 0.85f);
  kit::IGrUnits(x1, y1, x2, y2);
  const float dx = j.X_Fin - j.X_Init;
  const float a = dx != 0.0f ? (j.Y_Fin - j.Y_Init) / dx : 0.0f;  // end points at one x: a flat line
  const float b = j.Y_Init - a * j.X_Init;
  const float r = 0.003f * (x2 - x1);
  kit::IGrColourN(rgb(0, 0, 255));
  kit::IGrFillPattern(draw::FillSolid);
  if (l.Init_Set) {
    fit_mark(j.X_Init, j.Y_Init, r);
    if (l.Fin_Set) {
      kit::IGrLineWidth(1);
      const PKB_TYPE& bg = l.Background_Points;
      const int n = std::clamp(bg.np, 0, MAX_POINT_LIST);
      for (int i = 0; i < n; ++i) fit_mark(bg.x[static_cast<std::size_t>(i)], bg.y[static_cast<std::size_t>(i)], r);
      kit::IGrColourN(rgb(0, 0, 200));
      for (int i = 0; i + 1 < n; ++i)
        kit::IGrJoin(bg.x[static_cast<std::size_t>(i)], bg.y[static_cast<std::size_t>(i)],
                     bg.x[static_cast<std::size_t>(i + 1)], bg.y[static_cast<std::size_t>(i + 1)]);
      // The peaks in use, up to the first record that is not; the
      // half-width point of a peak is (Shift_Alpha, Shift_Beta).
      for (const PICKED_PEAK& pk : l.Picked_Peaks.peaks) {
        if (!pk.Marker_Shown) break;
        const float x = pk.Peak_Position, y = pk.Peak_Intensity;
        fit_mark(x, y, r);
        kit::IGrColourN(rgb(0, 0, 255));
        kit::IGrLineWidth(1);
        kit::IGrJoin(x, y, x, a * x + b);
        if (pk.Half_Width_Shown) {
          const float x3 = pk.Shift_Alpha, y3 = pk.Shift_Beta;
          fit_mark(x3, y3, r);
          fit_mark(2.0f * x - x3, y3, r);
          kit::IGrColourN(rgb(0, 0, 255));
          kit::IGrJoin(x3, y3, 2.0f * x - x3, y3);
        }
      }
    }
  }
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
}

void Draw_HklGen_Lines(float x1, float x2, float y1, float y2) {
  const PeakLists& l = lists();
  const int n = std::clamp(l.NHKLGen_Lines, 0, static_cast<int>(l.HKLGen_Refl.size()));
  if (n < 1 || !(x2 > x1) || !(y2 > y1)) return;
  kit::IGrArea(0.15f, 0.15f, 0.85f, 0.85f);
  kit::IGrUnits(x1, y1, x2, y2);
  kit::IGrColourN(rgb(0, 128, 0));
  kit::IGrLineWidth(1);
  for (int i = 0; i < n; ++i) {
    const HKLGEN_REFL_TYPE& e = l.HKLGen_Refl[static_cast<std::size_t>(i)];
    kit::IGrJoin(e.position, y1, e.position, e.height);
  }
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
}

void Draw_Calculation_Overlay() {
  const PlotState& p = plot();
  if (graph_mode() != "calculation") return;
  if (p.Calc_Kind == 1 && !lists().Fit_Overlay_Skip) Draw_Fit_Overlay(p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
  if (p.Calc_Kind == 4) Draw_HklGen_Lines(p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max);
  Draw_Point_Overlays();  // peak sticks and background points (kinds 2 and 3)
}

void Redisplay_Plot() {
  show_bitmap();
  // The overlay of an interactive calculation is drawn on the window, on
  // top of the picture.
  Draw_Calculation_Overlay();
}

void render_graph2d(Graph2D g) {
  new_bitmap();
  draw_graph2d_picture(g);
  g_kept = std::move(g);
  show_bitmap();
}

const Graph2D* kept_graph2d() { return g_kept ? &*g_kept : nullptr; }

void redraw_kept_graph2d() {
  if (!g_kept) return;
  kit::IGrSelect(kit::GrWindow, 0);
  const int w = std::max(draw::target_width(), 1), h = std::max(draw::target_height(), 1);
  if (!g_bitmap || w != g_bitmap_w || h != g_bitmap_h) {
    // A window of another size: the same record drawn at the new size.
    Graph2D g = std::move(*g_kept);
    new_bitmap();
    draw_graph2d_picture(g);
    g_kept = std::move(g);
  }
  show_bitmap();
}

void draw_graph2d_picture(const Graph2D& g) {
  const float W = g.frame_w, H = g.frame_h;
  const float xl = g.area[0], yb = g.area[1], xr = g.area[2], yt = g.area[3];
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, W, H);
  pg::set_area(xl, yb, xr, yt);
  pg::set_scales(false, false);
  kit::IGrBackgroundColourN(g.back_colour);
  kit::IGrAreaClear();
  kit::IGrColourN(g.fore_colour);
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrRectangle(xl * W, yb * H, xr * W, yt * H);
  const bool units_ok = pg::set_units(g.x1, g.y1, g.x2, g.y2);

  if (units_ok)
    for (const DataSet& s : g.sets) draw_set(s);
  if (units_ok && !g.covers.empty()) {
    // Bands over the whole y range that hide the curves inside them.
    pg::clip_to_plot();
    kit::IGrColourN(g.cover_colour);
    kit::IGrFillPattern(draw::FillSolid);
    for (const auto& c : g.covers) {
      float ax, ay, bx, by;
      pg::to_world(c[0], g.y1, ax, ay);
      pg::to_world(c[1], g.y2, bx, by);
      kit::IGrRectangle(ax, ay, bx, by);
    }
    pg::clip_off();
  }

  kit::IGrLineWidth(1);
  if (g.title_shown) {
    kit::IGrColourN(g.title_font.colour);
    font(g.title_font);
    pg::title(g.title, g.title_code);
  }
  pg::set_scale_angles(0, 0);
  kit::IGrColourN(g.scale_y_font.colour);
  font(g.scale_y_font);
  pg::set_y_axis_at(g.x1);
  if (units_ok) pg::y_scale("TN");
  if (g.hide_negative) {
    kit::IGrColourN(g.back_colour);
    kit::IGrFillPattern(draw::FillSolid);
    kit::IGrRectangle(0, 0.9f * yb * H, xl * W, 0.9f * g.hide_gy);
  }
  kit::IGrColourN(g.scale_x_font.colour);
  font(g.scale_x_font);
  pg::set_x_axis_at(g.y1);
  if (units_ok) pg::x_scale("TN");
  if (g.y_caption_shown) {
    kit::IGrColourN(g.y_caption_font.colour);
    font(g.y_caption_font);
    pg::y_label(g.y_caption, g.y_caption_code);
  }
  if (g.x_caption_shown) {
    kit::IGrColourN(g.x_caption_font.colour);
    font(g.x_caption_font);
    pg::x_label(g.x_caption, g.x_caption_code);
  }
  if (!g.ticks.empty() && units_ok) {
    pg::clip_to_plot();
    kit::IGrLineWidth(g.refl_width);
    for (const Tick& t : g.ticks) {
      float ax, ay, bx, by;
      pg::to_world(t.x, t.y_top, ax, ay);
      pg::to_world(t.x, t.y_bottom, bx, by);
      kit::IGrColourN(t.colour);
      kit::IGrJoin(ax, ay, bx, by);
    }
    pg::clip_off();
  }
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, W, H);
  if (g.centre_target) {
    kit::IGrLineWidth(1);
    kit::IGrFillPattern(draw::FillOutline);
    kit::IGrColourN(0);
    kit::IGrJoin(0.5f * W, yb * H, 0.5f * W, yt * H);
    kit::IGrJoin(xl * W, 0.5f * H, xr * W, 0.5f * H);
    kit::IGrRectangle(500, 320, 700, 480);
    kit::IGrRectangle(400, 240, 800, 560);
  }
  kit::IGrLineWidth(2);
  kit::IGrColourN(0);
  pg::border();
  kit::IGrLineWidth(1);
  if (!g.legend.empty()) {
    font(g.legend_font);
    // The entries keep their place unless the widest would run past the
    // plot area (or, for a legend right of it, the frame): then they all
    // move left so that it ends inside.  An entry is the sample line, a
    // character's room and the text.
    float widest = 0.0f;
    for (const LegendEntry& e : g.legend) widest = std::max(widest, draw::text_width(e.text));
    const float extent = 0.04f * W + draw::text_width("M") + widest;
    for (const LegendEntry& e : g.legend) {
      const float right = (e.x >= xr * W ? W : xr * W) - 0.01f * W;
      const float x = e.x + extent > right ? std::max(xl * W + 0.01f * W, right - extent) : e.x;
      pg::set_style(1, 0, 4, 0, e.line_colour, e.marker_colour);
      kit::IGrColourN(e.line_colour);
      pg::legend_entry(1, x, e.y, e.text);
    }
  }
}

}  // namespace vireo2006
