// Toolbar pictures in world units 0..1 (across and up): arrows for the
// navigation buttons, a frame for its width, a fitted peak, the previous
// and next marks of the reflection, profile and distance steps, and a
// lettered tag for each outside program, so that every button can be told
// apart from its neighbours.
#include "shell/toolbar_pictures.h"

#include <map>
#include <string>
#include <vector>

#include "draw.h"

namespace vireo {

namespace {

using draw::rgb;
constexpr draw::Rgb ink = rgb(30, 30, 30), blue = rgb(20, 70, 170), red = rgb(190, 30, 30),
                    green = rgb(20, 130, 50), grey = rgb(110, 110, 110);

// Takes a flat list x0, y0, x1, y1 and so on, and draws it as a filled polygon or as an open line.
// It leaves the line width alone, so a caller that wants a thick line sets it beforehand, as peak
// does.
void shape(const std::vector<float>& xy, draw::Rgb colour, bool filled) {
  std::vector<float> x, y;
  // Testing i + 1 keeps the unsigned count from wrapping on an empty list, and drops an unpaired
  // last value.
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) x.push_back(xy[i]), y.push_back(xy[i + 1]);
  draw::set_colour(colour);
  draw::set_fill(filled ? 4 : 0);
  if (filled)
    draw::polygon(x.data(), y.data(), static_cast<int>(x.size()));
  else
    draw::polyline(x.data(), y.data(), static_cast<int>(x.size()));
  // Fill goes back to 0 because frame sets none itself and needs its rectangles drawn as outlines.
  draw::set_fill(0);
}

// A filled arrow head at (x, y) pointing by (dx, dy) (one of the four
// directions), its shaft `shaft` long behind it.
void arrow(float x, float y, float dx, float dy, float shaft, draw::Rgb colour) {
  // Length and half width of the head. For right_arrow, with its tip at (0.88, 0.5) and direction
  // (1, 0), the base centre is (0.66, 0.5), the corners are (0.66, 0.68) and (0.66, 0.32), and the
  // 0.6 shaft ends at x = 0.06.
  const float h = 0.22f, w = 0.18f;
  const float bx = x - dx * h, by = y - dy * h;
  shape({x, y, bx - dy * w, by + dx * w, bx + dy * w, by - dx * w}, colour, true);
  draw::set_line_width(3);
  draw::set_colour(colour);
  // The shaft starts at the base of the head, so the whole arrow is 0.22 + shaft long; a shaft of
  // 0 leaves the head alone, as in the frame pictures.
  if (shaft > 0) draw::line(bx, by, bx - dx * shaft, by - dy * shaft);
  draw::set_line_width(1);
}

// A stop bar across the direction (dx, dy) at (x, y).
void stop_bar(float x, float y, float dx, float dy) {
  draw::set_line_width(3);
  draw::set_colour(ink);
  // Exchanging dx and dy lays the bar across the direction: (1, 0) gives a vertical bar from y -
  // 0.3 to y + 0.3, (0, 1) a horizontal one. The sign of the direction only swaps the two ends.
  draw::line(x - dy * 0.3f, y - dx * 0.3f, x + dy * 0.3f, y + dx * 0.3f);
  draw::set_line_width(1);
}

void frame(float inset) {
  draw::set_colour(grey);
  draw::rectangle(0.1f, 0.1f, 0.9f, 0.9f);
  draw::set_colour(blue);
  draw::set_line_width(2);
  draw::rectangle(0.5f - inset, 0.3f, 0.5f + inset, 0.7f);
  draw::set_line_width(1);
}

void peak(draw::Rgb colour) {
  std::vector<float> xy;
  for (int k = 0; k <= 16; ++k) {
    // d is the distance from the middle in half widths, which makes the curve a Lorentzian: 0.85
    // high at t = 0.5 and about 0.19 at both ends, where d is about 3.85 either way.
    const float t = static_cast<float>(k) / 16.0f, d = (t - 0.5f) / 0.13f;
    xy.push_back(0.08f + 0.84f * t), xy.push_back(0.15f + 0.7f / (1.0f + d * d));
  }
  draw::set_line_width(2);
  shape(xy, colour, false);
  draw::set_line_width(1);
}

// Up to four letters on a coloured tag.
void tag(const std::string& letters, draw::Rgb colour) {
  draw::set_colour(colour);
  draw::set_fill(4);
  draw::rectangle(0.04f, 0.14f, 0.96f, 0.86f);
  draw::set_fill(0);
  draw::set_colour(rgb(255, 255, 255));
  // The letter size is divided by the letter count so that longer tags still fit: 0.7 for "Q",
  // about 0.23 for "PCR". An empty string counts as one letter, which avoids a division by zero.
  const float n = static_cast<float>(letters.size() < 1 ? 1 : letters.size());
  draw::set_font(102, 1, 0.7f / n, 0.5f);
  draw::set_justify(1);
  draw::text(0.5f, 0.5f, letters);
}

// Previous (-1) or next (+1) of a kind: its tag letters and an arrow.
void step(const std::string& letters, int direction, draw::Rgb colour) {
  draw::set_colour(colour);
  draw::set_font(102, 1, 0.55f / static_cast<float>(letters.size()), 0.42f);
  draw::set_justify(1);
  draw::text(0.5f, 0.72f, letters);
  // `direction` is both the arrow's dx and the choice of side, so it must be exactly 1 or -1. For
  // 1 the tip is at 0.9 and the shaft ends at 0.23; for -1 they are at 0.1 and 0.77.
  arrow(direction > 0 ? 0.9f : 0.1f, 0.28f, static_cast<float>(direction), 0, 0.45f, colour);
}

using Painter = kit::IconPainter;

// The table is built on the first call and shared afterwards. std::less<> lets find take a
// string_view without making a std::string; an entry draws nothing until its painter is called.
const std::map<std::string, Painter, std::less<>>& pictures() {
  static const std::map<std::string, Painter, std::less<>> table = {
      {"frame_increase", [] { frame(0.32f); arrow(0.98f, 0.5f, 1, 0, 0, red); arrow(0.02f, 0.5f, -1, 0, 0, red); }},
      {"frame_decrease", [] { frame(0.14f); arrow(0.6f, 0.5f, -1, 0, 0, red); arrow(0.4f, 0.5f, 1, 0, 0, red); }},
      {"left_stop", [] { stop_bar(0.12f, 0.5f, -1, 0); arrow(0.16f, 0.5f, -1, 0, 0.55f, blue); }},
      {"left_arrow", [] { arrow(0.12f, 0.5f, -1, 0, 0.6f, blue); }},
      {"right_arrow", [] { arrow(0.88f, 0.5f, 1, 0, 0.6f, blue); }},
      {"right_stop", [] { stop_bar(0.88f, 0.5f, 1, 0); arrow(0.84f, 0.5f, 1, 0, 0.55f, blue); }},
      {"right_left", [] { arrow(0.46f, 0.5f, 1, 0, 0.2f, green); arrow(0.54f, 0.5f, -1, 0, 0.2f, green); }},
      {"left_right", [] { arrow(0.06f, 0.5f, -1, 0, 0.2f, green); arrow(0.94f, 0.5f, 1, 0, 0.2f, green); }},
      {"xmin_xmax", [] { stop_bar(0.06f, 0.5f, -1, 0); stop_bar(0.94f, 0.5f, 1, 0);
                         // The tips stop 0.04 short of the bars, so head and bar stay distinct.
                         arrow(0.1f, 0.5f, -1, 0, 0.2f, green); arrow(0.9f, 0.5f, 1, 0, 0.2f, green); }},
      {"bas_haut", [] { arrow(0.5f, 0.46f, 0, -1, 0.2f, green); arrow(0.5f, 0.54f, 0, 1, 0.2f, green); }},
      {"haut_bas", [] { arrow(0.5f, 0.94f, 0, 1, 0.2f, green); arrow(0.5f, 0.06f, 0, -1, 0.2f, green); }},
      {"ymin_ymax", [] { stop_bar(0.5f, 0.94f, 0, 1); stop_bar(0.5f, 0.06f, 0, -1);
                         arrow(0.5f, 0.9f, 0, 1, 0.2f, green); arrow(0.5f, 0.1f, 0, -1, 0.2f, green); }},
      {"up_arrow", [] { arrow(0.5f, 0.9f, 0, 1, 0.6f, blue); }},
      {"down_arrow", [] { arrow(0.5f, 0.1f, 0, -1, 0.6f, blue); }},
      {"profile_fit", [] { peak(red); shape({0.08f, 0.2f, 0.92f, 0.2f}, green, false); }},
      {"edit_pcr", [] { tag("PCR", grey); }},
      {"quillet", [] { tag("Q", rgb(120, 60, 160)); }},
      {"gvantle", [] { tag("BV", rgb(150, 90, 20)); }},
      {"gavotte", [] { tag("F", rgb(20, 120, 130)); }},
      {"ondrel", [] { tag("R", red); }},
      {"open_PRF", [] { tag("PRF", blue); }},
      {"jqx_studio", [] { tag("3D", rgb(40, 130, 60)); }},
      {"jqx_toolbar", [] { tag("TB", rgb(80, 80, 160)); }},
      {"grosbeak", [] { tag("G", rgb(170, 110, 30)); }},
      {"view_cif", [] { tag("CIF", rgb(40, 110, 40)); }},
      {"jqx_seq", [] { tag("SEQ", red); }},
      {"jqx_plot_seq", [] { tag("S", blue); }},
      {"jqx_plot_seq_hkl", [] { tag("Sh", blue); }},
      {"jqx_plot_seq_dis", [] { tag("Sd", blue); }},
      {"jqx_plot_seq_mic", [] { tag("Sm", blue); }},
      {"pelkin", [] { tag("IDX", rgb(100, 100, 30)); }},
      {"hkl_moins", [] { step("hkl", -1, blue); }},
      {"hkl_plus", [] { step("hkl", 1, blue); }},
      {"PRF_moins", [] { step("PRF", -1, red); }},
      {"PRF_plus", [] { step("PRF", 1, red); }},
      {"DIST_moins", [] { step("d", -1, green); }},
      {"DIST_plus", [] { step("d", 1, green); }},
      {"redo", [] { arrow(0.8f, 0.75f, 1, 0, 0.3f, green); shape({0.5f, 0.75f, 0.2f, 0.75f, 0.2f, 0.25f, 0.8f, 0.25f}, green, false); }},
      {"link_exe_1", [] { tag("1", grey); }},
      {"link_exe_2", [] { tag("2", grey); }},
      {"link_exe_3", [] { tag("3", grey); }},
      {"link_exe_4", [] { tag("4", grey); }},
      {"link_exe_5", [] { tag("5", grey); }},
      {"DOS", [] { tag(">_", ink); }},
      {"run_explorer", [] { shape({0.1f, 0.2f, 0.9f, 0.2f, 0.9f, 0.7f, 0.5f, 0.7f, 0.42f, 0.8f, 0.1f, 0.8f}, rgb(220, 180, 60), true); }},
      {"RESET", [] { tag("0", red); }},
  };
  return table;
}

}  // namespace

kit::IconPainter toolbar_picture(std::string_view name) {
  const auto& t = pictures();
  const auto it = t.find(name);
  // An unknown name gives an empty painter, which must be tested before it is called.
  return it == t.end() ? kit::IconPainter{} : it->second;
}

}  // namespace vireo
