/*
 * Draws the pictures of the 2D mode from the shared state in det2d() and leaves in Plot_Records
 * the frame each graph was drawn with. Contour_Plot_2D is the full path: the picture array is
 * filled first, then Draw_Contour_Image turns the window's limits into array indices, copies that
 * part out and draws it off screen before the pane shows it. The section and scan graph goes
 * straight to whatever target is current, so its caller selects the window beforehand.
 */
#include "detector2d/picture2d.h"

#include <algorithm>
#include <vector>

#include "BRTL_Math_General_predicates.h"
#include "brtl_numeric.h"
#include "detector2d/contour_data.h"
#include "detector2d/det2d_state.h"
#include "graphics/graph2d.h"
#include "graphics/graph_contour.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "kit.h"
#include "pg/pg.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace {

// Page units laid over the whole drawing target, whatever its size in pixels; positions given as
// fractions are multiplied by these.
constexpr float page_w = 1200.0f, page_h = 800.0f;

void caption_font(int font_code, int style, int size, int colour) {
  kit::IGrColourN(colour);
  font(text_font(font_code, style, size, colour));
}

// Drops trailing blanks only; leading ones stay, and an all-blank text becomes empty.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

void Draw_Banner_2D() {
  const Det2DState& s = det2d();
  kit::IGrSelect(kit::GrWindow, s.Image_Window);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrBackgroundColourN(192 + 256 * 192 + 65536 * 192);
  kit::IGrAreaClear();
  kit::IGrColour("Blue");
  kit::IGrCharJustify('C');
  const StartupConfig& c = config();
  kit::WGrTextFont(101, 1, 0.05f, 0.07f);
  kit::IGrCharOut(0.5f * page_w, 0.6f * page_h, trimmed(std::string(c.Program_Title.trimmed())));
  kit::WGrTextFont(101, 3, 0.02f, 0.04f);
  kit::IGrCharOut(0.5f * page_w, 0.5f * page_h, "2D/3D Image Visualisation of 2D-detectors");
  kit::WGrTextFont(101, 1, 0.015f, 0.03f);
  kit::IGrCharOut(0.5f * page_w, 0.2f * page_h,
                  std::string(c.Version_Text.trimmed()) + "  " + std::string(c.Date_Text.trimmed()));
  // Back to left justification, so that later text is not centred by the banner's setting.
  kit::IGrCharJustify('L');
}

void Contour_Index_Window(float x1, float x2, float y1, float y2, int& i1, int& i2, int& j1, int& j2) {
  const Det2DState& s = det2d();
  // At least 1, because std::clamp below needs an upper bound no smaller than its lower one even
  // when no picture is loaded.
  const int nx = std::max(s.Contour_NX, 1), ny = std::max(s.Contour_NY, 1);
  if (!s.Recip_Mode) {
    // Pixel coordinates are themselves the 1-based indices, so rounding is enough: 10.4 to 20.6
    // gives 10 to 21.
    i1 = brtl::nint(x1), i2 = brtl::nint(x2), j1 = brtl::nint(y1), j2 = brtl::nint(y2);
  } else {
    auto idx = [](const std::vector<float>& a, float v) {
      if (a.empty()) return 1;
      return BRTL_Math_General::locate_rb(a, v);
    };
    // In reciprocal space the limits are r.l.u. values and have to be looked up in the axis
    // arrays.
    i1 = idx(s.Contour_X, x1), i2 = idx(s.Contour_X, x2), j1 = idx(s.Contour_Y, y1), j2 = idx(s.Contour_Y, y2);
    i1 = std::max(i1, 1), j1 = std::max(j1, 1);
  }
  i1 = std::clamp(i1, 1, nx), i2 = std::clamp(i2, 1, nx);
  j1 = std::clamp(j1, 1, ny), j2 = std::clamp(j2, 1, ny);
  // Limits given in descending order still yield an ascending index window, so the sizes computed
  // from it are at least 1.
  if (i2 < i1) std::swap(i1, i2);
  if (j2 < j1) std::swap(j1, j2);
}

std::string Contour_X_Label() {
  const Det2DState& s = det2d();
  if (!s.Recip_Mode) return "X-Horizontal PIXEL";
  // The index that is held fixed is on neither axis: View_L shows H across and K up, View_K shows
  // H and L, and otherwise K and L are shown.
  return s.View_L || s.View_K ? " H-(r.l.u.)" : " K-(r.l.u.)";
}

std::string Contour_Y_Label() {
  const Det2DState& s = det2d();
  if (!s.Recip_Mode) return "Y-Vertical PIXEL";
  return s.View_L ? " K-(r.l.u.)" : " L-(r.l.u.)";
}

void Draw_Contour_Image(float x1, float x2, float y1, float y2) {
  Det2DState& s = det2d();
  Preferences& p = prefs();
  int i1, i2, j1, j2;
  Contour_Index_Window(x1, x2, y1, y2, i1, i2, j1, j2);
  const int nx = i2 - i1 + 1, ny = j2 - j1 + 1;

  kit::IGrSelect(kit::GrWindow, s.Image_Window);
  // The size is read while the pane is still the selected target; after the bitmap is selected it
  // would no longer be the pane's.
  const int w = std::max(draw::target_width(), 1), h = std::max(draw::target_height(), 1);
  kit::WBitmapDestroy(s.Plot_Bitmap);
  kit::WBitmapCreate(s.Plot_Bitmap, w, h);
  kit::IGrSelect(kit::GrBitmap, s.Plot_Bitmap);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  PlotRecord& r = s.Plot_Records[0];
  r.units = {0, page_w, 0, page_h};

  const float a = 0.15f;
  const float xl = a, xr = 1 - a, yb = 0.15f, yt = 0.85f;
  kit::IGrBackgroundColourN(p.Contour_Back_Colour);
  kit::IGrAreaClear();
  kit::IGrColourN(p.Contour_Fore_Colour);
  kit::IGrFillPattern(draw::FillSolid);
  kit::IGrRectangle(xl * page_w, yb * page_h, xr * page_w, yt * page_h);
  pg::set_area(xl, yb, xr, yt);
  pg::set_scales(false, false);
  const bool units_ok = pg::set_units(x1, y1, x2, y2);

  std::vector<float> sub(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  // False when the array holds fewer values than its dimensions call for; the copy is then skipped
  // and the frame and captions are drawn without contours.
  const bool have = static_cast<int>(s.Contour_Array.size()) >= s.Contour_NX * s.Contour_NY && s.Contour_NX > 0;
  for (int j = 0; j < ny && have; ++j)
    for (int i = 0; i < nx; ++i)
      sub[static_cast<std::size_t>(j) * nx + i] = s.contour(i1 + i, j1 + j);
  float zmin = 0, zmax = 1;
  if (have && !sub.empty()) {
    const auto [lo, hi] = std::minmax_element(sub.begin(), sub.end());
    zmin = *lo, zmax = *hi;
  }
  // The record keeps left, right, lower, upper, whereas the pg calls take left, lower, right,
  // upper.
  r.area = {xl, xr, yb, yt};
  r.pres = {x1, x2, y1, y2};
  r.zrange = {zmin, zmax};
  // Contours need at least two samples each way and a value range that is not flat.
  if (have && units_ok && nx >= 2 && ny >= 2 && zmax > zmin) {
    // The contours over the cell centres of the window.
    pg::set_units(s.Contour_X.empty() ? x1 : s.Contour_X[static_cast<std::size_t>(i1 - 1)],
                  s.Contour_Y.empty() ? y1 : s.Contour_Y[static_cast<std::size_t>(j1 - 1)],
                  s.Contour_X.empty() ? x2 : s.Contour_X[static_cast<std::size_t>(i2 - 1)],
                  s.Contour_Y.empty() ? y2 : s.Contour_Y[static_cast<std::size_t>(j2 - 1)]);
    Draw_Contour_Kinds(sub.data(), nx, ny, zmin, zmax);
    // Back to the requested limits, since the captions and scales belong to the window and not to
    // the cell centres.
    pg::set_units(x1, y1, x2, y2);
  }
  if (p.Title_Position != 1) {
    caption_font(p.Title_Font, p.Title_Style, p.Title_Size, p.Title_Colour);
    std::string t = trimmed(s.Contour_Title);
    if (graph_mode() == "graph2dcontour_log") t += " (Log-Scale)";
    pg::title(t, styles::title_position_code(p.Title_Position));
  }
  Draw_Contour_Captions(Contour_X_Label(), Contour_Y_Label(), units_ok, x1, y1);
  // In page units the outline falls on the rectangle filled earlier, 180 to 1020 by 120 to 680,
  // and being drawn last it is not covered by the contours.
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrLineWidth(2);
  kit::IGrColourN(0);
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrRectangle(xl * page_w, yb * page_h, xr * page_w, yt * page_h);
  kit::IGrLineWidth(1);
  kit::IGrSelect(kit::GrWindow, s.Image_Window);
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::WBitmapPut(s.Plot_Bitmap, 0, 0);
}

void Contour_Plot_2D() {
  Det2DState& s = det2d();
  // The limits passed on below are read only after the fill has succeeded; on failure the earlier
  // picture and Plot_Done stay as they were.
  if (!Fill_Contour_Data()) return;
  Draw_Contour_Image(s.Contour_X_Min, s.Contour_X_Max, s.Contour_Y_Min, s.Contour_Y_Max);
  s.Plot_Done = true;
}

void Plot_Section() {
  Det2DState& s = det2d();
  // Any other kind returns before the target is cleared.
  if (s.Plot_Kind != 0 && s.Plot_Kind != 1) return;
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, page_w, page_h);
  kit::IGrBackgroundColourN(16777215);
  kit::IGrAreaClear();
  std::vector<float> x, y;
  if (s.Plot_Kind == 0) {
    for (int k = 0; k < 50; ++k) {
      x.push_back(s.Section_Points[static_cast<std::size_t>(k)][0]);
      y.push_back(s.Section_Values[static_cast<std::size_t>(k)]);
    }
  } else {
    for (std::size_t k = 0; k < s.Scan_Profile.size(); ++k) {
      // Frames are numbered from 1, so a profile of 30 values runs from 1 to 30.
      x.push_back(static_cast<float>(k + 1));
      y.push_back(s.Scan_Profile[k]);
    }
  }
  float ymin, ymax;
  Section_Value_Range(ymin, ymax);
  // A flat curve would give an axis of no height: with all values at 5 the range becomes 5 to 6.
  if (!(ymax > ymin)) ymax = ymin + 1.0f;
  float xmin = 1, xmax = static_cast<float>(std::max<std::size_t>(x.size(), 1));
  if (s.Plot_Kind == 0 && !x.empty()) {
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    xmin = *lo, xmax = *hi;
  }
  // The same for x, as with a scan of one frame (1 to 2) or section points that share one x.
  if (!(xmax > xmin)) xmax = xmin + 1.0f;
  // Index 0 belongs to the contour picture, 1 to the omega scan and 2 to the cross section.
  PlotRecord& r = s.Plot_Records[s.Plot_Kind == 0 ? 2 : 1];
  r = PlotRecord{};
  r.area = {0.15f, 0.9f, 0.15f, 0.9f};
  r.pres = {xmin, xmax, ymin, ymax};
  pg::set_area(0.15f, 0.15f, 0.9f, 0.9f);
  pg::set_scales(false, false);
  pg::set_units(xmin, ymin, xmax, ymax);
  pg::new_plot(1, 1, static_cast<int>(x.size()));
  pg::set_style(1, 0, 1, 0, 255, 0);
  kit::IGrColourN(0);
  kit::WGrTextFont(101, 0, 0.0133f, 0.04f);
  pg::title(s.Plot_Kind == 0 ? "Cross Section" : "Omega Scan", "C");
  pg::x_label(s.Plot_Kind == 0 ? "Pixels" : "Frames", "C");
  pg::y_label("Intensity", "CR");  // turned upright beside the axis
  pg::border();
  // The axes cross at the lower left corner of the ranges, not at zero.
  pg::set_x_axis_at(ymin);
  pg::x_scale("NT");
  pg::set_y_axis_at(xmin);
  pg::y_scale("NT");
  if (!x.empty()) pg::line_plot(x.data(), y.data(), static_cast<int>(x.size()), 1);
}

}  // namespace vireo2006
