// The 2D graph of the loaded profiles.  build_graph2d works out everything
// the picture holds (data sets with their values and styles, title,
// captions, scales, reflection ticks, legend) as a plain record;
// plot_graph2d draws that record into the plot bitmap and copies it to the
// root window.
#pragma once

#include <array>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vireo2006 {

struct FontSpec {
  int family = 101;
  int style = 0;
  float width = 0.0f;   // fractions of the frame
  float height = 0.0f;
  int colour = 0;
};

struct DataSet {
  enum class Kind { Markers, Line, ErrorBars };
  Kind kind = Kind::Line;
  int profile = 0;      // 1-based; 0 for the Rietveld curves of the shown profile
  std::string role;     // "obs", "calc", "bgr", "diff", "excl", "prf-calc", "prf-diff", "prf-bgr"
  std::vector<float> x, y, ylow, yhigh;
  int line_style = 0;
  int marker_flag = 0;
  int colour1 = 0;      // line colour
  int colour2 = 0;      // marker colour
  int symbol = 0;       // marker symbol (markers)
  float line_width = 1.0f;
  FontSpec font;        // marker or curve font
};

struct Tick {
  float x = 0, y_top = 0, y_bottom = 0;
  int colour = 0;
};

struct LegendEntry {
  std::string text;
  float x = 0, y = 0;   // frame units
  int line_colour = 0, marker_colour = 0;
};

struct Graph2D {
  int n = 0;
  float x1 = 0, x2 = 1, y1 = 0, y2 = 1;
  bool log = false;
  float frame_w = 1200, frame_h = 800;
  float area[4] = {0.15f, 0.15f, 0.85f, 0.85f};
  int back_colour = 0, fore_colour = 0;
  std::vector<DataSet> sets;
  bool title_shown = false;
  std::string title, title_code;
  FontSpec title_font;
  FontSpec scale_x_font, scale_y_font;
  bool hide_negative = false;     // cover the y numbers below zero
  float hide_gy = 0;              // frame y of plot y = 0
  bool y_caption_shown = false;
  std::string y_caption, y_caption_code;
  FontSpec y_caption_font;
  bool x_caption_shown = false;
  std::string x_caption, x_caption_code;
  FontSpec x_caption_font;
  std::vector<Tick> ticks;
  float refl_width = 1;
  bool centre_target = false;
  FontSpec legend_font;
  std::vector<LegendEntry> legend;
  std::vector<std::array<float, 2>> covers;  // x bands filled over the whole y range, after the data
  int cover_colour = 0;
};

// The picture of n profiles in the limits (x1, x2, y1, y2); `scale` present
// selects the logarithmic y scale (values y <= 1 drawn at 0).
Graph2D build_graph2d(int n, float x1, float x2, float y1, float y2,
                      std::optional<std::string_view> scale = std::nullopt);

// The number of pictures built so far (by build_graph2d).
long graph2d_builds();

// Builds the picture, stores the drawn limits, draws it into the plot
// bitmap and puts that onto the root window.  A Rietveld profile index that
// names no loaded profile draws the profiles without its curves.
void plot_graph2d(int n, float x1, float x2, float y1, float y2,
                  std::optional<std::string_view> scale = std::nullopt);

// The record of the 2D graph the plot bitmap holds now (nullptr when the
// bitmap holds something else), and the window showing it again: the kept
// bitmap when the window has its size, else the kept record drawn anew at
// the window's size (no picture is built).
const Graph2D* kept_graph2d();
void redraw_kept_graph2d();

// The kit handle of the plot bitmap (0 before the first drawing).
int plot_bitmap();
// A new plot bitmap of the root window's size, selected for drawing, with
// the page units 1200 x 800 over the whole area; show_bitmap puts it into
// the root window (cleared first, so its recorded list holds this copy
// alone).
void new_bitmap();
void show_bitmap();
// Draws the picture into the target selected now (a window or bitmap),
// over its whole area in the record's frame units.
void draw_graph2d_picture(const Graph2D& g);
// The font of a preference text (font, style and size codes) and its use
// as the current font (family 0 keeps the current family and style).
FontSpec text_font(int font, int style, int size, int colour);
void font(const FontSpec& f);

// The colour of a reflection tick in the "Distance" space by its class.
int distance_class_colour(int cls);

}  // namespace vireo2006
