/*
 * Reads curve files into one shared GenericGraph and draws it as an XY chart, histogram, polar
 * chart or pie in a child window with its own message loop. A .gdf file is parsed into a separate
 * copy that replaces the shared graph only on success, so a refused file leaves the old plot in
 * place. Drawing works from that shared record and the preferences, which lets export and print
 * run the same drawing code between hardcopy::begin and hardcopy::end. Commands report back
 * through a status: 0 for success, 1 when no file was read, -1 when the window has been closed.
 */
#include "generic_graphs/generic_graphs.h"
#include "generic_graphs/sequential_results.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "export/hardcopy.h"
#include "graphics/graph2d.h"
#include "graphics/plot_state.h"
#include "graphics/style_tables.h"
#include "kit_core.h"
#include "kit_draw.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "pg/pg.h"
#include "preferences/preferences.h"
#include "preferences/preferences_dialog.h"
#include "preferences/startup_config.h"
#include "shell/resources.h"
#include "brtl_units.h"

namespace vireo2006 {

namespace {

// Handle of the child window, -1 while none is open; each place that closes the window must set it
// back.
int g_window = -1;

constexpr const char* incompatible = "Incompatible format for Graphics representation!";

std::string_view trim_left(std::string_view s) {
  const auto p = s.find_first_not_of(" \t");
  return p == std::string_view::npos ? std::string_view() : s.substr(p);
}

std::string lower_trimmed_left(std::string_view s) { return brtl::lower(trim_left(s)); }

// A blank line is not a comment, and a "!" further along the line does not make it one.
bool comment(const std::string& line) {
  const std::string_view t = trim_left(line);
  return !t.empty() && t[0] == '!';
}

// The text after `key` (any case) on the first line of first..last
// (0-based, inclusive) that holds it and is no comment; the line index in
// `at`.
std::optional<std::string> key_text(const std::vector<std::string>& lines, std::string_view key, std::size_t first,
                                    std::size_t last, std::size_t* at = nullptr) {
  // Only copies are put in upper case for the search; the text returned is cut from the line as
  // written, so titles keep their case. The key may stand anywhere in the line, and what precedes
  // it is ignored.
  const std::string k = brtl::upper(key);
  for (std::size_t i = first; i <= last && i < lines.size(); ++i) {
    if (comment(lines[i])) continue;
    const auto p = brtl::upper(lines[i]).find(k);
    if (p == std::string::npos) continue;
    if (at) *at = i;
    return lines[i].substr(p + k.size());
  }
  return std::nullopt;
}

// One word as a number: false when it is none, or one that is not finite
// (nan, inf, or beyond the range of a real): no value of the file may be.
bool finite_number(const std::string& w, float& f) {
  char* end = nullptr;
  f = std::strtof(w.c_str(), &end);
  // The first test refuses a word with no number at its start, the second one with something left
  // over, such as "1.5x".
  return end != w.c_str() && *end == '\0' && std::isfinite(f);
}

// The first blank- or comma-separated word of a text.
std::string first_word(std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  std::string w;
  in >> w;
  return w;
}

// The numbers at the start of a text (blank or comma separated); `spoilt`
// tells whether a word that reads as a number but is not finite ended them.
std::vector<float> numbers(std::string_view text, bool* spoilt = nullptr) {
  // Reading stops at the first word that is no finite number: "3, 4 abc 5" gives 3 and 4 with
  // `spoilt` false, while "3 nan" gives 3 with `spoilt` true.
  std::vector<float> v;
  std::string t(text);
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  if (spoilt) *spoilt = false;
  for (std::string w; in >> w;) {
    char* end = nullptr;
    const float f = std::strtof(w.c_str(), &end);
    const bool number = end != w.c_str() && *end == '\0';
    if (!number || !std::isfinite(f)) {
      if (spoilt) *spoilt = number;
      break;
    }
    v.push_back(f);
  }
  return v;
}

// Thrown by refuse() from any depth of the parser and caught in Read_Generic_Data_File, which
// shows the message.
struct Refusal {
  std::string message;
};

[[noreturn]] void refuse(const std::string& text, std::string_view file, std::optional<std::size_t> line = {}) {
  std::string m = text + " (" + std::string(file);
  if (line) m += ", line " + std::to_string(*line + 1);
  throw Refusal{m + ")"};
}

// Works in passes: all lines into memory, the header keys, the block limits, the point counts,
// then the points and flags. Each later pass relies on limits proved by the earlier ones. Because
// the result starts as a copy of `before`, anything the file does not set, such as a missing
// PLOT_TYPE, keeps its earlier value.
GenericGraph read_gdf(std::string_view file, const GenericGraph& before) {
  std::vector<std::string> lines;
  {
    brtl::units::InputFile in(brtl::sys::to_path(file));
    for (std::string l; in && std::getline(in, l);) {
      // Files with CR LF line ends would otherwise carry the CR into titles and words.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      // Only the first 132 characters of a line count; the rest is dropped before anything is
      // parsed.
      if (l.size() > 132) l.resize(132);
      lines.push_back(l);
    }
  }
  if (lines.empty()) refuse("No lines could be read", file);
  const std::size_t last = lines.size() - 1;
  GenericGraph g = before;
  g.title = std::string(brtl::trim(key_text(lines, "TITLE", 0, last).value_or("")));
  std::size_t at = 0;
  const auto np = key_text(lines, "N_PLOTS", 0, last, &at);
  const std::vector<float> nv = np ? numbers(*np) : std::vector<float>{};
  // Exactly one number must follow the key. "N_PLOTS 2 3" is refused, while "N_PLOTS 2 ! curves"
  // is 2 because the "!" ends the numbers.
  if (nv.size() != 1) refuse("Error reading the number of Plots!", file, np ? std::optional(at) : std::nullopt);
  if (!(nv[0] >= 1.0f)) refuse("Number of plots to draw is zero!", file, at);
  // More curves than a file can hold blocks for (refused below, as a count
  // the blocks do not give) are one more, not an integer made of any value.
  g.nplots = nv[0] < static_cast<float>(gg_max_curves + 1) ? static_cast<int>(nv[0]) : gg_max_curves + 1;
  g.legend_x = std::string(brtl::trim(key_text(lines, "LEGEND_X", 0, last).value_or("")));
  g.legend_y = std::string(brtl::trim(key_text(lines, "LEGEND_Y", 0, last).value_or("")));
  if (const auto t = key_text(lines, "PLOT_TYPE", 0, last)) {
    std::string w = lower_trimmed_left(*t);
    // The word is cut at a blank or seven characters, then to five, the length the drawing code
    // compares: "POLYLINE" becomes "polylin" and then "polyl". A blank value leaves the kind
    // unchanged.
    w = w.substr(0, std::min(w.find(' '), std::size_t{7}));
    if (!w.empty()) g.kind = w.substr(0, 5);
  }
  // These flags are only ever set below, so those copied from the earlier graph must be cleared
  // first.
  g.show_legend = g.error_bars = g.markers = g.scatter = {};
  // Blocks: start and end lines in the order of their opening lines.
  std::vector<std::array<long, 2>> blocks;
  // A "/}" closes the latest block opened; a second one without a new "{/" between them moves that
  // block's end further down. A "/}" before the first block is ignored.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view t = trim_left(lines[i]);
    if (t.substr(0, 2) == "{/") {
      if (blocks.size() == static_cast<std::size_t>(gg_max_curves))
        refuse("More than " + std::to_string(gg_max_curves) + " curve blocks", file, i);
      blocks.push_back({static_cast<long>(i), -1});
    } else if (t.substr(0, 2) == "/}" && !blocks.empty()) {
      blocks.back()[1] = static_cast<long>(i);
    }
  }
  // The curves are the blocks that were closed, in order: one left open
  // (its "{/" doubled, its "/}" lost) is no curve and holds no lines of one.
  std::erase_if(blocks, [](const std::array<long, 2>& b) { return !(b[0] < b[1]); });
  const int counted = static_cast<int>(blocks.size());
  if (counted != g.nplots) refuse("Plot information incompatible with the number of curves!", file);
  // Each curve's count, taken once from the N_POINTS line its points follow
  // (-1: none that can be used; its line, or the block's opening line when
  // there is none), so that the arrays hold every count read; a count past
  // its block is refused before an integer is made of it.
  const auto curves = static_cast<std::size_t>(g.nplots);
  std::vector<int> count(curves, -1);
  std::vector<std::size_t> count_line(curves);
  int maxp = 0;
  for (std::size_t j = 0; j < curves; ++j) {
    const auto s = static_cast<std::size_t>(blocks[j][0]), e = static_cast<std::size_t>(blocks[j][1]);
    std::size_t kline = s;
    // In a block with no lines inside, the first index passes the last, so nothing is found and
    // `kline` stays on the opening line.
    const auto t = key_text(lines, "N_POINTS", s + 1, e - 1, &kline);
    count_line[j] = kline;
    const auto v = t ? numbers(*t) : std::vector<float>{};
    // A count of 0 is accepted here and gives an empty curve; the test after the loop only asks
    // that at least one curve has points.
    if (v.size() != 1 || v[0] < 0) continue;
    // The block holds e - kline - 1 lines after its N_POINTS line. With that line at index 10 and
    // the end at 15, a count of 4 passes and 5 is refused. This bound is what keeps the index of
    // every point line inside the block.
    if (!(v[0] < static_cast<float>(e - kline)))
      refuse("The " + first_word(*t) + " points of N_POINTS run past the end of the block", file, kline);
    count[j] = static_cast<int>(v[0]);
    maxp = std::max(maxp, count[j]);
  }
  if (maxp <= 0) refuse("Error reading the maximum points for curves!", file);
  g.max_points = maxp;
  const auto rows = static_cast<std::size_t>(g.nplots), cols = static_cast<std::size_t>(maxp);
  // Every row gets the length of the longest curve, so a shorter curve ends in zeros. The
  // histogram and polar charts pass max_points values for each curve and depend on this.
  g.x.assign(rows, std::vector<float>(cols, 0.0f));
  g.y = g.err = g.x;
  for (int j = 0; j < g.nplots; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    const auto s = static_cast<std::size_t>(blocks[ju][0]), e = static_cast<std::size_t>(blocks[ju][1]);
    std::string name(trim_left(lines[s]));
    // The curve's name is what follows the two characters "{/" on the opening line, at most 40
    // characters of it.
    name = std::string(brtl::trim(name.substr(2)));
    if (name.size() > 40) name.resize(40);
    g.label[ju] = name;
    const std::size_t kline = count_line[ju];
    // Refused only now, so that the message can name the N_POINTS line of this curve, or its
    // opening line when it has none.
    if (count[ju] < 0) refuse("Error in the number of points for this data set", file, kline);
    const int n = count[ju];
    g.npoints[ju] = n;
    for (int i = 0; i < n; ++i) {
      const auto iu = static_cast<std::size_t>(i);
      // Points must follow N_POINTS line by line without gaps: a blank or "!" line among them is
      // taken as a point and refused.
      const std::size_t li = kline + 1 + iu;
      const std::string& line = lines[li];
      if (g.kind == "piech") {
        bool spoilt = false;
        const auto d = numbers(line, &spoilt);
        // A pie line needs only its first number, and missing second and third ones stay 0. A text
        // word ends the numbers quietly, but a value that is not finite refuses the file.
        if (d.empty() || spoilt) refuse("Error reading data!", file, li);
        g.x[ju][iu] = d[0];
        if (d.size() > 1) g.y[ju][iu] = d[1];
        if (d.size() > 2) g.err[ju][iu] = d[2];
        continue;
      }
      std::string t2(line);
      std::replace(t2.begin(), t2.end(), ',', ' ');
      std::istringstream in(t2);
      std::string wx, wy;
      float xv = 0, yv = 0;
      // Outside pie charts both x and y are required, and each must be a whole word that reads as
      // a finite number.
      if (!(in >> wx) || !finite_number(wx, xv)) refuse("Error reading data!", file, li);
      if (!(in >> wy) || !finite_number(wy, yv)) refuse("Error reading data!", file, li);
      g.x[ju][iu] = xv;
      g.y[ju][iu] = yv;
      std::string item;
      if (in >> item) {
        // The third word is stored under the index of the point, so it needs a slot in the label
        // array, which ends at gg_max_curves.
        if (i >= gg_max_curves)
          refuse("A point label beyond point " + std::to_string(gg_max_curves), file, li);
        if (item.size() > 40) item.resize(40);
        g.label[iu] = item;
      }
    }
    for (std::size_t li = s + 1; li < e; ++li) {
      // Flags are looked for on all lines of the block, before or after the points, in any case.
      // Seven characters are compared after trimming: "marker on" becomes "marker" and counts,
      // while "markers" does not.
      std::string w = lower_trimmed_left(lines[li]).substr(0, 7);
      const std::string_view wt = brtl::trim_right(w);
      if (wt == "marker") g.markers[ju] = true;
      else if (w == "scatter") g.markers[ju] = g.scatter[ju] = true;
      else if (wt == "errbar") g.error_bars[ju] = true;
      else if (wt == "legend") g.show_legend[ju] = true;
    }
  }
  // The copied graph may have had more curves than this one, so the counts of the unused slots are
  // cleared.
  for (int j = g.nplots; j < gg_max_curves; ++j) g.npoints[static_cast<std::size_t>(j)] = 0;
  return g;
}

// ------------------------------------------------------------- drawing

FontSpec pref_font(int font, int style, int size, int colour) { return text_font(font, style, size, colour); }

// Without `legends` only the title is drawn, as the polar and pie charts want it, having no axis
// labels.
void texts(bool legends) {
  const Preferences& p = prefs();
  const GenericGraph& g = generic_graph();
  kit::IGrColourN(p.Title_Colour);
  font(pref_font(p.Title_Font, p.Title_Style, p.Title_Size, p.Title_Colour));
  pg::title(brtl::trim_right(g.title), styles::title_position_code(p.Title_Position));
  if (!legends) return;
  kit::IGrColourN(p.LabelX_Colour);
  font(pref_font(p.LabelX_Font, p.LabelX_Style, p.LabelX_Size, p.LabelX_Colour));
  pg::x_label(brtl::trim_right(g.legend_x), styles::title_position_code(p.LabelX_Position));
  kit::IGrColourN(p.LabelY_Colour);
  font(pref_font(p.LabelY_Font, p.LabelY_Style, p.LabelY_Size, p.LabelY_Colour));
  pg::y_label(brtl::trim_right(g.legend_y), styles::y_label_position_code(p.LabelY_Position));
}

void key(bool pie) {
  const GenericGraph& g = generic_graph();
  // One curve asking for a legend brings up the key, and the key then lists every curve, not just
  // those that asked.
  if (std::none_of(g.show_legend.begin(), g.show_legend.end(), [](bool b) { return b; })) return;
  const Preferences& p = prefs();
  const FontSpec f = pref_font(p.Legend_Font, p.Legend_Style, p.Legend_Size, 0);
  kit::WGrTextFont(f.family, f.style, f.width, f.height);
  // In a pie the segments are the points of the first curve, so the key has one label per point
  // instead of one per curve.
  const int n = pie ? g.npoints[0] : g.nplots;
  std::vector<std::string> labels;
  for (int k = 0; k < n && k < gg_max_curves; ++k) labels.push_back(std::string(brtl::trim_right(g.label[static_cast<std::size_t>(k)])));
  if (!pie) pg::set_key_area(0.85f, 0.5f, 0.95f, 0.85f);
  else pg::set_key_area(0.82f, 0.2f, 0.98f, 0.8f);
  pg::key(labels);
}

// Needs the units of the chart to be set already, since both axes are placed at positions given in
// data values.
void frame_and_axes(float xmin, float ymin, float y_axis_x) {
  const Preferences& p = prefs();
  kit::IGrLineWidth(2);
  kit::IGrColourN(0);
  pg::border();
  kit::IGrLineWidth(1);
  kit::IGrColourN(p.ScaleX_Colour);
  font(pref_font(p.ScaleX_Font, p.ScaleX_Style, p.ScaleX_Size, p.ScaleX_Colour));
  pg::set_x_axis_at(ymin);
  pg::x_scale("NT");
  kit::IGrColourN(p.ScaleY_Colour);
  font(pref_font(p.ScaleY_Font, p.ScaleY_Style, p.ScaleY_Size, p.ScaleY_Colour));
  pg::set_y_axis_at(y_axis_x);
  pg::y_scale("NT");
  (void)xmin;
}

// The twelve styles repeat, so curve 13 (j = 12) looks like curve 1.
const Profile_Slot& slot_of_curve(int j) { return prefs().Slots[static_cast<std::size_t>(j % 12)]; }

// Clears the whole drawing surface, so it has to run before the plot area, units and texts of a
// chart.
void start_chart(int kind, int nsets, int nvalues) {
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrAreaClear();
  pg::new_plot(kind, nsets, nvalues);
}

// The plot area of the main plot's frame.
void plot_area() {
  // A default-made Graph2D supplies the area, so changes to the main plot's live frame have no
  // effect here.
  const Graph2D frame;
  pg::set_area(frame.area[0], frame.area[1], frame.area[2], frame.area[3]);
}

// Smallest and largest of every row up to max_points (the zero rows of
// shorter curves included).
void whole_range(const std::vector<std::vector<float>>& a, float& lo, float& hi) {
  // Empty arrays give 0 to 0. Padding counts: values 5 to 9 in a curve shorter than the longest
  // one give a low of 0.
  lo = hi = 0.0f;
  bool first = true;
  for (const auto& row : a)
    for (float v : row) {
      if (first) lo = hi = v, first = false;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
}

}  // namespace

GenericGraph& generic_graph() {
  static GenericGraph g;
  return g;
}

int generic_window_handle() { return g_window; }

void Read_Generic_Data_File(std::string_view file, int& status) {
  status = 0;
  try {
    // Parsed into a local graph first; the shared one is replaced only when nothing was thrown, so
    // a failed reload keeps the plot on display.
    GenericGraph g = read_gdf(file, generic_graph());
    g.file = std::string(file);
    generic_graph() = std::move(g);
  } catch (const Refusal& r) {
    BRTL_IO_Messages::Show_Error_Message(r.message);
    status = 1;
  }
}

void Reset_Generic_Graph() {
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  // All three colour bytes at 255, which is white.
  kit::IGrBackgroundColourN(255 + 256 * 255 + 65536 * 255);
  generic_graph() = GenericGraph{};
}

void Draw_Generic_Placeholder() {
  const StartupConfig& c = config();
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1, 1);
  kit::IGrAreaClear();
  kit::IGrColour("Blue");
  kit::IGrCharJustify(draw::JustCentre);
  kit::WGrTextFont(101, 1, 0.05f, 0.07f);
  kit::IGrCharOut(0.5f, 0.6f, c.Program_Title.trimmed());
  kit::WGrTextFont(101, 3, 0.02f, 0.04f);
  kit::IGrCharOut(0.5f, 0.5f, "Generic Graphics Mode");
  kit::WGrTextFont(101, 1, 0.015f, 0.03f);
  kit::IGrCharOut(0.5f, 0.2f, std::string(c.Version_Text.trimmed()) + "  " + std::string(c.Date_Text.trimmed()));
  // Alignment and font are put back, so that text drawn later does not inherit the centred title
  // settings.
  kit::IGrCharJustify(draw::JustLeft);
  kit::WGrTextFont(101, 0, 0.01f, 0.02f);
}

void Draw_XY_Chart() {
  const GenericGraph& g = generic_graph();
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool first = true, any_err = false;
  for (int j = 0; j < g.nplots; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    // Only the real points of each curve are measured, not the padding, so a short curve does not
    // pull the axes towards 0.
    for (int i = 0; i < g.npoints[ju]; ++i) {
      const float x = g.x[ju][static_cast<std::size_t>(i)], y = g.y[ju][static_cast<std::size_t>(i)];
      if (first) xmin = xmax = x, ymin = ymax = y, first = false;
      xmin = std::min(xmin, x), xmax = std::max(xmax, x), ymin = std::min(ymin, y), ymax = std::max(ymax, y);
    }
    any_err = any_err || g.error_bars[ju];
  }
  if (any_err) {
    float e = 0;
    for (const auto& row : g.err)
      for (float v : row) e = std::max(e, std::fabs(v));
    // The range grows on both sides by the largest error of any curve. With a largest error of 4
    // the bars reach 2 from their points and the axis 4 beyond the data.
    ymin -= e, ymax += e;
  }
  start_chart(pg::KindLine, std::max(g.nplots, 1), std::max(g.max_points, 1));
  plot_area();
  // When the units are refused, the title and axis labels are still drawn, but no axes and no
  // curves.
  const bool ok = pg::set_units(xmin, ymin, xmax, ymax);
  texts(true);
  if (ok) frame_and_axes(xmin, ymin, xmin);
  for (int j = 0; j < g.nplots && ok; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    const Profile_Slot& s = slot_of_curve(j);
    const int set = j + 1, n = g.npoints[ju];
    if (g.markers[ju] || g.scatter[ju]) {
      // Scatter curves have no line, in the chart and in the key.
      pg::set_style(set, g.scatter[ju] ? -1 : s.Line_Style, styles::marker_second_value(s.Marker_Kind), 0, s.Line_Colour,
                    s.Marker_Colour);
      pg::set_marker(set, styles::marker_symbol(s.Marker_Kind));
    } else {
      pg::set_style(set, s.Line_Style, 0, 0, s.Line_Colour, 0);
    }
    // Set anew for each curve from its style; the width goes back to 1 after the loop so the key
    // is not drawn with the last curve's.
    kit::IGrLineWidth(static_cast<float>(s.Line_Pitch));
    if (g.scatter[ju]) pg::scatter_plot(g.x[ju].data(), g.y[ju].data(), n, set);
    else pg::line_plot(g.x[ju].data(), g.y[ju].data(), n, set);
    if (g.error_bars[ju] && n > 0) {
      std::vector<float> lo(static_cast<std::size_t>(n)), hi(static_cast<std::size_t>(n));
      for (std::size_t i = 0; i < lo.size(); ++i) {
        // The error is the full length of the bar: y = 10 with an error of 4 runs from 8 to 12.
        lo[i] = g.y[ju][i] - 0.5f * g.err[ju][i];
        hi[i] = g.y[ju][i] + 0.5f * g.err[ju][i];
      }
      kit::IGrColourN(s.Line_Colour);
      pg::error_bars(g.x[ju].data(), lo.data(), hi.data(), n);
    }
  }
  kit::IGrLineWidth(1);
  key(false);
}

void Draw_Histogram() {
  const GenericGraph& g = generic_graph();
  float xmin, xmax, ymin, ymax;
  whole_range(g.x, xmin, xmax);
  whole_range(g.y, ymin, ymax);
  // The vertical range always takes in 0, so values from 5 to 9 are drawn on an axis starting at
  // 0.
  const float ylow = std::min(ymin, 0.0f);
  start_chart(1, std::max(g.nplots, 1), std::max(g.max_points, 1));
  plot_area();
  const bool ok = pg::set_units(xmin, ylow, xmax, ymax);
  texts(true);
  if (!ok) return;
  frame_and_axes(xmin, ylow, xmin);
  for (int j = 0; j < g.nplots; ++j) {
    pg::set_style(j + 1, 0, 0, 4, slot_of_curve(j).Line_Colour, 0);
    // Every curve passes max_points values, which its padded row is sure to hold.
    pg::bars(g.y[static_cast<std::size_t>(j)].data(), g.max_points, j + 1, g.nplots);
  }
  key(false);
}

void Draw_Polar_Chart() {
  const GenericGraph& g = generic_graph();
  const Preferences& p = prefs();
  float xmin, xmax, ymin, ymax;
  whole_range(g.x, xmin, xmax);
  whole_range(g.y, ymin, ymax);
  start_chart(pg::KindMarkers, std::max(g.nplots, 1), std::max(g.max_points, 1));
  pg::set_area(0.1f, 0.1f, 0.8f, 0.8f);
  // The frame is scaled by the largest x, so x is the radius; the curves below pass y first and x
  // second for that reason.
  pg::set_polar_units(xmax);
  texts(false);
  kit::IGrColourN(p.LabelX_Colour);
  font(pref_font(p.ScaleX_Font, p.ScaleX_Style, p.ScaleX_Size, p.LabelX_Colour));
  pg::polar_frame("NT");
  for (int j = 0; j < g.nplots; ++j) {
    const auto ju = static_cast<std::size_t>(j);
    const Profile_Slot& s = slot_of_curve(j);
    pg::set_style(j + 1, -1, styles::marker_second_value(s.Marker_Kind), 0, s.Marker_Colour, s.Marker_Colour);
    // A marker kind whose symbol is 0 is drawn with symbol 221 instead, since these curves have no
    // line to show them.
    pg::set_marker(j + 1, styles::marker_symbol(s.Marker_Kind) ? styles::marker_symbol(s.Marker_Kind) : 221);
    pg::polar_plot(g.y[ju].data(), g.x[ju].data(), g.max_points, j + 1);
  }
  key(false);
}

void Draw_Pie_Chart() {
  const GenericGraph& g = generic_graph();
  // Only the first curve makes a pie, one segment for each of its points, sized by y. Without a
  // curve n is 0 and only the title is drawn.
  const int n = g.nplots > 0 ? g.npoints[0] : 0;
  start_chart(3, std::max(n, 1), 1);
  pg::set_area(0.2f, 0.2f, 0.8f, 0.8f);
  pg::set_units(0, 0, 1, 1);
  texts(false);
  // One colour per segment, from the profile slots.
  for (int k = 0; k < n; ++k) pg::set_style(k + 1, 0, 0, 4, slot_of_curve(k).Line_Colour, 0);
  if (n > 0) pg::pie(g.y[0].data(), n, 90.0f);
  key(true);
}

void Redraw_Generic_Graph() {
  // The kinds are compared by their first five letters, as read_gdf stores them; an unknown kind
  // draws nothing.
  const std::string k = generic_graph().kind.substr(0, 5);
  if (k == "polyl" || k == "scatt") Draw_XY_Chart();
  else if (k == "histo") Draw_Histogram();
  else if (k == "polar") Draw_Polar_Chart();
  else if (k == "piech") Draw_Pie_Chart();
}

namespace {

// The position of the last "." of the file name itself (npos: none).
std::size_t name_dot(std::string_view name) {
  // A dot in a folder name does not count: "run.1/data" has none, since its last separator comes
  // after the dot.
  const auto dot = name.rfind('.');
  const auto sep = name.find_last_of("/\\");
  return dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep) ? dot : std::string_view::npos;
}

std::string extension_of(std::string_view name) {
  const auto dot = name_dot(name);
  if (dot == std::string_view::npos) return {};
  // Takes the dot and at most three characters: "A.GDF" gives ".gdf", and so does "a.gdfx".
  return brtl::lower(name.substr(dot, 4));
}

void redraw_window() {
  if (!kit::WindowHandleOpen(g_window)) return;
  // Selected again on every redraw because export and print have been drawing to another device.
  kit::IGrSelect(kit::GrWindow, g_window);
  if (generic_graph().nplots < 1) Draw_Generic_Placeholder();
  else Redraw_Generic_Graph();
}

// `read_file` matters only for .seq files; a .gdf file is read from disk again every time.
void read_by_extension(const std::string& name, int& status, bool read_file = true) {
  const std::string ext = extension_of(name);
  if (ext == ".gdf") {
    Read_Generic_Data_File(name, status);
  } else if (ext == ".seq") {
    Read_Sequential_Results_File(name, read_file, status);
    // The name is kept only after a successful read, and it is what the reload command goes back
    // to. The .gdf reader stores its own.
    if (status == 0) generic_graph().file = name;
  } else {
    BRTL_IO_Messages::Show_Error_Message(incompatible);
    status = 1;
  }
}

}  // namespace

// The ids given here to menu items and buttons are those that Generic_Graphs_Command switches on,
// so the two must change together.
void register_generic_resources() {
  using kit::MenuItem;
  auto cmd = [](int id, const char* text) {
    MenuItem m;
    m.id = id;
    m.text = text;
    return m;
  };
  auto sub = [](const char* text, std::vector<MenuItem> items) {
    MenuItem m;
    m.text = text;
    m.items = std::move(items);
    return m;
  };
  MenuItem exp = sub("Export Graphics as...", {cmd(40195, "PostScript File (.ps)"),
                                               cmd(40196, "Enhanced Windows Metafile (.emf)")});
  exp.items[0].hint = "Save plot as postscript format";
  kit::WMenuRegister({menu_generic,
                      {sub("&File", {cmd(40200, "Open ..."), cmd(40201, "Print"), exp, cmd(40203, "Close"),
                                     cmd(40205, "Exit")}),
                       sub("Options", {cmd(40206, "Preferences")})}});
  register_toolbar_buttons(toolbar_generic, {{40198, "Reload Information for plots"},
                                                 {40200, "Open a generic graphics file"},
                                                 {40201, "Print the plot"},
                                                 {40203, "Close a generic graphics file"},
                                                 {40205, "Exit from generic graphics mode"}});
  register_seq_plot_dialog();
}

void Open_Generic_File(int& status) {
  status = 0;
  std::string name = kit::IOsDirName() + std::string(1, config().Path_Sep) + ".gdf";
  if (!kit::WSelectFile("Generic Data Files|*.gdf;*.seq|", kit::DirChange | kit::MustExist, name,
                        "Generic Data Files")) {
    // Cancelling counts like a failed read, so the caller does not redraw.
    status = 1;
    return;
  }
  read_by_extension(name, status);
}

void Export_Generic_Graph(std::string_view format) {
  std::string name;
  if (!kit::WSelectFile("Graphic Plot File|*.ps; *.emf|", kit::SaveDialog | kit::PromptOn, name,
                        "Export Graphics Files") ||
      brtl::trim(name).empty())
    return;
  const auto dot = name_dot(name);
  hardcopy::Device device;
  if (format == "ps") device = hardcopy::Device::PostScript;
  else if (format == "emf") device = hardcopy::Device::Emf;
  else return;
  const std::string ext(format);
  // The chosen format decides the extension whatever was typed: for "ps", both "plot" and
  // "plot.tmp" become "plot.ps".
  name = dot == std::string::npos ? name + "." + ext : name.substr(0, dot + 1) + ext;
  // From here until hardcopy::end the drawing goes to the file, so the redraw has to stand between
  // the two. The window is selected and drawn again afterwards.
  hardcopy::begin(device, name);
  Redraw_Generic_Graph();
  std::string message;
  if (!hardcopy::end(message)) BRTL_IO_Messages::Show_Error_Message(message);
  redraw_window();
}

void Print_Generic_Graph() {
  hardcopy::begin(hardcopy::Device::Printer, "");
  Redraw_Generic_Graph();
  std::string message;
  if (!hardcopy::end(message)) BRTL_IO_Messages::Show_Error_Message(message);
  redraw_window();
}

void open_generic_window() {
  kit::WindowOpenChild(g_window, {.flags = 7, .width = 1000, .height = 600, .title = "Generic Graphics on Vireo"});
  // A failed open is recognised by the handle still being negative; Generic_Graphs_Window makes
  // the same test before it enters its loop.
  if (g_window < 0) {
    BRTL_IO_Messages::Show_Error_Message("The generic graphics window cannot be opened");
    return;
  }
  kit::WindowSelect(g_window);
  kit::WMenu(menu_generic);
  kit::WMenuToolbar(toolbar_generic, 1);
  kit::IGrSelect(kit::GrWindow, g_window);
  Reset_Generic_Graph();
}

void Generic_Graphs_Command(int id, int& status) {
  status = 0;
  GenericGraph& g = generic_graph();
  switch (id) {
    case 40200:
      Open_Generic_File(status);
      if (status == 0) redraw_window();
      break;
    case 40198:
      // With no file read yet, the reload command asks for one instead.
      if (brtl::trim(g.file).empty()) Open_Generic_File(status);
      else read_by_extension(g.file, status, false);
      if (status == 0) redraw_window();
      break;
    case 40201: Print_Generic_Graph(); break;
    case 40195: Export_Generic_Graph("ps"); break;
    case 40196: Export_Generic_Graph("emf"); break;
    case 40203:
      release_sequential_data();
      kit::IGrSelect(kit::GrWindow, g_window);
      Reset_Generic_Graph();
      Draw_Generic_Placeholder();
      break;
    case 40205:
      release_sequential_data();
      kit::WindowCloseChild(g_window);
      g_window = -1;
      // Tells the message loop that the window is already closed and its handle reset.
      status = -1;
      break;
    case 40206:
      Preferences_Dialog();
      kit::IGrBackgroundColourN(255 + 256 * 255 + 65536 * 255);
      // The window is made the drawing target again after the dialog, but the graph is not redrawn
      // here.
      if (kit::WindowHandleOpen(g_window)) kit::IGrSelect(kit::GrWindow, g_window);
      break;
    default:
      break;
  }
}

void Generic_Graphs_Window(bool ask_file) {
  open_generic_window();
  if (g_window < 0) return;
  if (!ask_file) {
    Draw_Generic_Placeholder();
  } else {
    int status = 0;
    Open_Generic_File(status);
    if (status == 0) redraw_window();
    else Draw_Generic_Placeholder();
  }
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) break;  // a test ran out of messages: leave
    if (itype == kit::MenuSelect) {
      int status = 0;
      Generic_Graphs_Command(msg.value1, status);
      // Returns instead of breaking out, because the code after the loop would close the window a
      // second time.
      if (status == -1) return;
    } else if (itype == kit::Expose || itype == kit::Resize) {
      // The graph is redrawn from the data in memory, without reading the file again.
      redraw_window();
    } else if (itype == kit::CloseRequest && msg.win == g_window) {
      break;
    }
  }
  // Reached by a close request or at the end of a test run; the exit command does its own closing.
  kit::WindowCloseChild(g_window);
  g_window = -1;
}

}  // namespace vireo2006
