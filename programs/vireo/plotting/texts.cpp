// Texts of the plot: the axis legends and the title, and the list of the
// drawn patterns' names with a sample of each pattern's marker and line.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/plot_view.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "shell/macros.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

float size_of(const vp::Settings::Font& f) { return 0.002f * static_cast<float>(f.size > 0 ? f.size : 12); }

void use_font(const vp::Settings::Font& f, float angle = 0.0f) {
  realwin::select_font(f.face, size_of(f), f.italic, f.bold, angle);
}

// The standard legends with Greek letters: the pieces the PostScript and
// plot files write in the Symbol font ("2q", "m", "q", "l") are drawn as
// the letters they stand for, in the legend's font.
void greek_legend(std::string_view text, float x, float y, int colour) {
  use_font(vp::settings.fonts[1]);
  realwin::write_text(text, x, y, colour);
}

bool leading_part_of(std::string_view legend, std::string_view standard) {
  return !legend.empty() && standard.substr(0, legend.size()) == legend;
}

}  // namespace

void display_legendes() {
  const auto& s = vp::settings;
  const std::string x_legend(brtl::trim_right(readers::x_legend));
  if (!brtl::trim(x_legend).empty()) {
    const float x = s.legends[0].x, y = s.legends[0].y;
    const int colour = s.text_colors[1];
    if (leading_part_of(x_legend, "2 Theta (deg.)")) {
      greek_legend("2\xCE\xB8 (\xC2\xB0)", x, y, colour);  // 2θ (°)
    } else if (leading_part_of(x_legend, "t.o.f. (microsec.)")) {
      greek_legend("t.o.f. (\xC2\xB5sec.)", x, y, colour);  // µ
    } else if (leading_part_of(x_legend, "sinTheta / lambda (\xC3\x85-1)")) {
      greek_legend("sin\xCE\xB8 / \xCE\xBB (\xC3\x85-1)", x, y, colour);  // sinθ / λ (Å-1)
    } else {
      use_font(s.fonts[1]);
      realwin::write_text(x_legend, x, y, colour);
    }
  }
  const std::string y_legend(brtl::trim_right(readers::y_legend));
  if (!brtl::trim(y_legend).empty()) {
    use_font(s.fonts[2], s.legends[1].rotation);
    float x = s.legends[1].x;
    // Upright, the legend stays left of the widest Y label (labels up to
    // 70000 reached it): its ink spans about a font height across its
    // place, half of it on each side.
    if (std::fabs(std::fabs(s.legends[1].rotation) - 90.0f) < 1.0f) {
      const float across = realwin::get_font_data() * realwin::x_pixel_to_portion(1) / realwin::y_pixel_to_portion(1);
      x = std::max(std::min(x, y_labels_left - 0.005f - 0.6f * across), 0.6f * across);
    }
    realwin::write_text(y_legend, x, s.legends[1].y, s.text_colors[2]);
  }
  const std::string title(brtl::trim_right(plot_title));
  if (!brtl::trim(title).empty()) {
    use_font(s.fonts[0]);
    float x = s.legends[2].x;
    if (x < 0) x = 0.5f - 0.5f * realwin::get_text_extent(title);
    realwin::write_text(title, x, s.legends[2].y, s.text_colors[0]);
  }
}

namespace {

// The name a pattern is listed by: its label (a profile's "Yobs", "Ycalc",
// ..., a data file's name), else its file name.
std::string display_name(int p) {
  const vp::DataFileInfo& f = vp::data_file[p - 1];
  const std::string label(brtl::trim(f.title));
  return label.empty() ? std::string(brtl::trim_right(f.name)) : label;
}

std::string without_folder(std::string_view path) {
  std::string name, folder;
  macros::get_name_directory(path, name, folder);
  return std::string(brtl::trim_right(name));
}

}  // namespace

void display_file_name() {
  const auto& s = vp::settings;
  const float y0 = s.legends[3].y;
  use_font(s.fonts[5]);
  std::string heading;
  // The heading: the profile file of a Rietveld plot in the title colour,
  // the data file of a fit result in black.
  if (profile_plot() || vp::qfw_loaded) {
    const std::string file = without_folder(vp::data_file.empty() ? std::string() : vp::data_file[0].name);
    if (!file.empty()) heading = file + ":";
  }
  struct Entry {
    int pattern;
    std::string name, line;
  };
  std::vector<Entry> entries;
  for (int p = pat_first; pat_step > 0 ? p <= pat_last : p >= pat_last; p += pat_step) {
    if (p < 1 || !vp::trace_pattern[p - 1]) continue;
    std::string name = display_name(p);
    std::string line = brtl::fmt::format_line("(i6,a,a)", {p, ". ", name});
    entries.push_back({p, std::move(name), std::move(line)});
  }
  // The list is moved left as far as its widest line needs to end inside
  // the frame (a long curve name ran across the frame's right line), but
  // not past the frame's left line.
  float x = s.legends[3].x;
  float reach = heading.empty() ? 0.0f : realwin::get_text_extent(heading) - 0.025f;
  for (const Entry& e : entries) reach = std::max(reach, realwin::get_text_extent(e.line));
  // A real display draws a text a little wider than the kit measures it
  // (up to a few per cent in its fonts): the list keeps that much clear of
  // the frame line, so that "4. Bragg_position" never ends on it.
  reach *= 1.05f;
  const float right = frame_right - 0.01f;
  if (x + reach > right) x = std::max(frame_left + 0.025f, right - reach);
  if (!heading.empty()) realwin::write_text(heading, x - 0.025f, y0 - 0.025f, profile_plot() ? s.text_colors[0] : 0);
  int k = 0;
  for (const Entry& e : entries) {
    // The sample shows the curve's own style (a profile's curves have theirs).
    const vp::PlotStyle& st = drawn_style(e.pattern);
    const float y = y0 + 0.025f * static_cast<float>(k++);
    use_font(s.fonts[5]);
    realwin::write_text(e.line, x, y, st.color);
    if (e.name == "_") continue;
    const float width = 0.001f * static_cast<float>(st.pen_width > 0 ? st.pen_width : 1);
    realwin::new_pen(st.color, 0, width);
    trace_symbole(x, y + 0.01f, st.marker, st.size, st.color);
    if (st.style >= 1 && st.style <= 3) {
      realwin::new_pen(st.color, st.style == 2 ? 1 : st.style == 3 ? 2 : 0, width);
      realwin::draw_line(x - 0.01f, y + 0.01f, x + 0.01f, y + 0.01f);
    }
  }
}

void display_reflexion_text() {
  const auto& s = vp::settings;
  auto portion_x = [](float x) { return (x - x_frame_min) * x_scale + frame_left; };
  const auto labels = exports::view::screen_reflection_labels([&](float x) {
    const float px = portion_x(x);
    return px >= frame_left && px <= frame_right;
  });
  if (labels.empty()) return;
  use_font(s.fonts[6]);
  for (const auto& l : labels) {
    float py = frame_bottom - (l.y - y_frame_min) * y_scale;
    if (py < frame_top) py = 1.2f * frame_top;
    realwin::write_text(l.text, portion_x(l.x) - 0.01f, py - 0.025f, s.text_colors[5]);
  }
}

}  // namespace vireo::plotting
