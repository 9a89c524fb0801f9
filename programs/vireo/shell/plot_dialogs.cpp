/*
 * Runs the dialogs of the Plot menu and applies their answers. plot_dialog_command picks the
 * dialog for a command number, and after an accepted answer redraws with dessin where there is
 * something to draw. The dialogs write into the shared state of vireo_params and plotting only
 * once their input has passed its checks, and report through dialog_confirmed, which has to be
 * read before another dialog overwrites it. Answers are read back by item position, so the order
 * of the set_dialog_item calls and the indexes used after the dialog must change together.
 */
#include "shell/plot_dialogs.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo_params;
namespace pl = plotting;

namespace {

// The six decimals shown are also what is read back: a value of 0.12345678 appears as 0.123457 and
// is stored so on OK, even when the box was not touched.
std::string text_of(float v) { return std::string(brtl::trim(brtl::fmt::format_line("(f14.6)", {v}))); }

// Pattern numbers run from 1 to this sum of loaded and result patterns; the arrays are indexed
// with the number less one.
int held() { return vp::pattern_count + vp::nb_result_patterns; }

// The range test comes before the indexing, so a number outside trace_pattern counts as not
// plotted.
bool plotted(int p) { return p >= 1 && p <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[p - 1]; }

int plotted_patterns() {
  int n = 0;
  for (int p = 1; p <= held(); ++p) n += plotted(p) ? 1 : 0;
  return n;
}

}  // namespace

// The flag stays 0 until the last box has passed, so one wrong box refuses the whole answer. The
// numbers come back in the order of the fields.
std::optional<std::vector<float>> ask_reals(std::string_view title,
                                            const std::vector<std::pair<std::string, float>>& fields) {
  std::vector<realwin::DialogItem> items;
  for (const auto& [label, value] : fields) {
    realwin::set_dialog_item(items, 2, label);
    realwin::set_dialog_item(items, 15, text_of(value));
  }
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box(title, items) != 1) return std::nullopt;
  std::vector<float> values;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Labels and boxes alternate, so the box of field k is item 2k+1: the second field (k = 1) is
    // read from item 3.
    const auto v = calculations::read_dialog_real(items[2 * k + 1].text);
    // Text that reads as an infinity or a NaN is refused like text that is no number, which keeps
    // such values out of the plot's arithmetic.
    if (!v || !std::isfinite(*v)) {
      realwin::message_box("! Wrong value for " + fields[k].first + " " + std::string(brtl::trim(items[2 * k + 1].text)) +
                               " !",
                           "Vireo message:", 0);
      return std::nullopt;
    }
    values.push_back(*v);
  }
  vp::dialog_confirmed = 1;
  return values;
}

namespace {

std::string region_line(int k) {
  return brtl::fmt::format_line("(2f12.4)", {vp::angle_min_zone_exclue[static_cast<std::size_t>(k)],
                                             vp::angle_max_zone_exclue[static_cast<std::size_t>(k)]});
}

// Command 205: the offsets asked per pattern as the same-for-all answer
// says, then applied to every pattern held.
void offsets_command() {
  const int n_plotted = plotted_patterns();
  if (n_plotted > 1) {
    dialog_box_same_for_all("offset value");
    if (vp::dialog_confirmed == 0) return;
  } else {
    // With at most one pattern plotted the question is not asked, and an answer left from an
    // earlier command must not count.
    vp::same_for_all = false;
  }
  // 0 means that each plotted pattern is asked in turn; a positive number limits the asking to
  // that pattern.
  int chosen = 0;
  if (n_plotted > 1 && vp::one_pattern && !vp::same_for_all) {
    chosen = vp::selected_pattern > 0 ? vp::selected_pattern : 1;
    calculations::dialog_box_enter_integer("only_one_file", chosen);
    if (!calculations::dialog_ok) return;
  }
  // The offsets are the amounts of this command: none left from an earlier
  // one is applied again to a pattern that is not asked.
  for (int p = 1; p <= held(); ++p) vp::offset_X[p - 1] = vp::offset_Y[p - 1] = 0.0f;
  // The same-for-all dialog fills the amounts of every held pattern, so patterns that are not
  // plotted are moved too.
  if (vp::same_for_all) {
    dialog_box_offsets(-1);
  } else if (n_plotted <= 1) {
    dialog_box_offsets(vp::selected_pattern > 0 ? vp::selected_pattern : 1);
  } else {
    for (int p = 1; p <= held(); ++p) {
      if (!plotted(p) || (chosen > 0 && p != chosen)) continue;
      dialog_box_offsets(p);
      if (vp::dialog_confirmed == 0) break;
    }
  }
  for (int p = 1; p <= held(); ++p) {
    // An amount within 1.0e-6 of zero counts as no offset, so patterns that were not asked are
    // left alone here.
    if (std::fabs(vp::offset_X[p - 1]) > 1.0e-6f) calculations::offset_calc("X", vp::offset_X[p - 1], p);
    if (std::fabs(vp::offset_Y[p - 1]) > 1.0e-6f) calculations::offset_calc("Y", vp::offset_Y[p - 1], p);
  }
  if (vp::dialog_confirmed != 0) pl::dessin();
}

// Command 216: the number of regions, then their limits.
void excluded_regions_command() {
  int n = vp::nb_excluded_regions;
  calculations::dialog_box_enter_integer("excluded regions", n);
  // Set before the answer is looked at: a cancelled count hides the regions, while their number
  // and limits stay stored.
  pl::hide_excluded_regions = true;
  if (!calculations::dialog_ok) return;
  pl::hide_excluded_regions = false;
  if (n >= 1) {
    const int kept = vp::nb_excluded_regions;
    // The dialog below takes its number of rows from nb_excluded_regions, so the new count has to
    // be in place before it opens. On a cancel the old one returns: going from 2 to 3 and
    // cancelling leaves 2.
    vp::nb_excluded_regions = n;
    dialog_box_excluded_regions();
    if (vp::dialog_confirmed != 0) {
      pl::dessin();
    } else {
      vp::nb_excluded_regions = kept;
    }
  } else {
    vp::nb_excluded_regions = 0;
    pl::dessin();
  }
  log_when_on("> Excluded regions:" + brtl::fmt::format_line("(i4)", {vp::nb_excluded_regions}));
  // The limits logged are those in force after the dialog, be they new or kept.
  for (int k = 0; k < vp::nb_excluded_regions; ++k) log_when_on(region_line(k));
}

}  // namespace

void dialog_box_focus() {
  const auto v = ask_reals("Focus on plot", {{"X min:", pl::x_min_plot}, {"X max:", pl::x_max_plot}});
  if (!v) return;
  // Equal limits are refused as well, since they would leave a window of no width.
  if (!((*v)[0] < (*v)[1])) {
    realwin::message_box("! X min must be lower than X max !", "Vireo message:", 0);
    // ask_reals has already set the flag to 1 for readable numbers, so this refusal must take it
    // back.
    vp::dialog_confirmed = 0;
    return;
  }
  // The window is held both in plotting and in vireo_params; the two copies are set together to
  // stay equal.
  pl::x_min_plot = vp::plot_xmin = (*v)[0];
  pl::x_max_plot = vp::plot_xmax = (*v)[1];
  // The Y range follows from the points inside the X window, so it is worked out after the new
  // limits and before the drawing.
  pl::calcul_yextrema_range();
  pl::focus_on = true;
  pl::dessin();
}

// Adds zero + COS term * cos(x/2) + SIN term * sin(x) to each X value of the held patterns, with x
// in degrees. For terms 0.1, 0.02 and 0.01 at x = 60 the sum is 0.1 + 0.0173 + 0.0087, so x
// becomes about 60.126. The boxes start at 0 because the correction adds to the current X values:
// a second run comes on top of the first.
void dialog_box_zero_shifts() {
  const auto v = ask_reals("Zero shift on 2theta",
                           {{"Zero shift (constant):", 0.0f}, {"COS term:", 0.0f}, {"SIN term:", 0.0f}});
  if (!v) return;
  const float zero = (*v)[0], cos_term = (*v)[1], sin_term = (*v)[2];
  constexpr double rad = 3.14159265358979323846 / 180.0;
  for (int p = 1; p <= held(); ++p) {
    for (int i = 1; i <= vp::nombre_de_points[p - 1]; ++i) {
      // X is one flat array with Max_Points places for each pattern, so point 1 of pattern 2 is at
      // index Max_Points. The reference makes both terms use the X value from before the addition.
      float& x = vp::X[static_cast<std::size_t>(p - 1) * vp::Max_Points + (i - 1)];
      x += static_cast<float>(zero + cos_term * std::cos(x * rad / 2.0) + sin_term * std::sin(x * rad));
    }
  }
  if (vp::pattern_count > 0) pl::dessin();
}

// Passes the two amounts to shift_calc, which gets no pattern number, unlike offset_calc. An
// amount within 1.0e-6 of zero is left out, so an untouched box does nothing.
void dialog_box_shifts() {
  const auto v = ask_reals("Shifts with respect to the first pattern", {{"X shift:", 0.0f}, {"Y shift:", 0.0f}});
  if (!v) return;
  if (std::fabs((*v)[0]) > 1.0e-6f) calculations::shift_calc("X", (*v)[0]);
  if (std::fabs((*v)[1]) > 1.0e-6f) calculations::shift_calc("Y", (*v)[1]);
  if (vp::pattern_count > 0) pl::dessin();
}

// Only stores the amounts; offsets_command applies them to the data afterwards. A number below 1
// means all held patterns, and the boxes then start from the values of pattern 1.
void dialog_box_offsets(int pattern) {
  const int p = pattern < 1 ? 1 : pattern;
  const std::string title = pattern < 1 ? "Offsets of all the patterns" : "Offsets of pattern " + std::to_string(pattern);
  const auto v = ask_reals(title, {{"X offset:", vp::offset_X[p - 1]}, {"Y offset:", vp::offset_Y[p - 1]}});
  if (!v) return;
  for (int q = 1; q <= held(); ++q) {
    if (pattern >= 1 && q != pattern) continue;
    vp::offset_X[q - 1] = (*v)[0];
    vp::offset_Y[q - 1] = (*v)[1];
  }
}

// Three answers are kept in two flags: same for all sets same_for_all, one pattern only sets
// one_pattern, and one for each pattern leaves both false. The callers test same_for_all along
// with one_pattern. A cancel keeps the earlier answer, which is also the one preselected next
// time.
void dialog_box_same_for_all(std::string_view what) {
  std::vector<realwin::DialogItem> items;
  const std::string w(what);
  realwin::set_dialog_item(items, 7, "Same " + w + " for all the patterns", vp::same_for_all ? 1 : 0);
  realwin::set_dialog_item(items, 7, "One " + w + " for each pattern", !vp::same_for_all && !vp::one_pattern ? 1 : 0);
  realwin::set_dialog_item(items, 7, "One pattern only", !vp::same_for_all && vp::one_pattern ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Vireo", items) != 1) return;
  vp::same_for_all = items[0].value != 0;
  vp::one_pattern = items[2].value != 0;
  vp::dialog_confirmed = 1;
}

void dialog_box_3dlines_step() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Step for 3d lines (0: no lines):");
  realwin::set_dialog_item(items, 12, std::to_string(vp::settings.d3_lines_step));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("3d lines", items) != 1) return;
  const auto v = calculations::read_dialog_int(items[1].text);
  // 0 is a valid step and switches the lines off; a negative number or unreadable text leaves the
  // step as it was.
  if (!v || *v < 0) {
    realwin::message_box("! Wrong step: " + std::string(brtl::trim(items[1].text)) + " !", "Vireo message:", 0);
    return;
  }
  vp::settings.d3_lines_step = *v;
  pl::draw_3d_lines = *v != 0;
  vp::dialog_confirmed = 1;
}

void dialog_box_frame_width() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Frame width [0.2-0.8]:");
  realwin::set_dialog_item(items, 15, brtl::fmt::format_line("(f4.2)", {vp::settings.frame_width}));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Frame width", items) != 1) return;
  const auto v = calculations::read_dialog_real(items[1].text);
  // A value outside the range leaves the setting as it was.
  if (!v || !(*v >= 0.2f && *v <= 0.8f)) return;
  vp::settings.frame_width = *v;
  vp::dialog_confirmed = 1;
}

void dialog_box_excluded_regions() {
  const int n = std::min(vp::nb_excluded_regions, 100);
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Excluded regions: lower and upper limits");
  for (int k = 0; k < n; ++k) {
    realwin::set_dialog_item(items, 2, "region " + std::to_string(k + 1) + ":");
    realwin::set_dialog_item(items, 15, text_of(vp::angle_min_zone_exclue[static_cast<std::size_t>(k)]));
    realwin::set_dialog_item(items, 15, text_of(vp::angle_max_zone_exclue[static_cast<std::size_t>(k)]));
  }
  realwin::set_dialog_item(items, 2, "(limits in the X space of the plot)");
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Excluded regions", items) != 1) return;
  // The limits are gathered here first: a wrong pair for region 3 must not leave regions 1 and 2
  // already changed.
  std::vector<std::pair<float, float>> limits;
  for (int k = 0; k < n; ++k) {
    // After the heading (item 0) each region takes three items: label, lower and upper limit.
    // Region 2 (k = 1) thus has its limits in items 5 and 6.
    const std::size_t at = 2 + 3 * static_cast<std::size_t>(k);
    const auto lo = calculations::read_dialog_real(items[at].text);
    const auto hi = calculations::read_dialog_real(items[at + 1].text);
    if (!lo || !hi || !(*lo < *hi)) {
      realwin::message_box("! Wrong limits for region " + std::to_string(k + 1) + " !", "Vireo message:", 0);
      return;
    }
    limits.emplace_back(*lo, *hi);
  }
  for (int k = 0; k < n; ++k) {
    vp::angle_min_zone_exclue[static_cast<std::size_t>(k)] = limits[static_cast<std::size_t>(k)].first;
    vp::angle_max_zone_exclue[static_cast<std::size_t>(k)] = limits[static_cast<std::size_t>(k)].second;
  }
  vp::dialog_confirmed = 1;
}

// One dialog serves both lines through the two references. "Y" chooses the horizontal line, and
// any other text the vertical one.
void select_xy_line_value(std::string_view axis) {
  const bool y = axis == "Y";
  bool& on = y ? pl::horiz_line_on : pl::vert_line_on;
  float& value = y ? pl::horiz_line_y : pl::vert_line_x;
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, y ? "Y value of the horizontal line:" : "X value of the vertical line:");
  realwin::set_dialog_item(items, 15, text_of(value));
  // The box starts checked even when the line is off, so a plain OK draws it. Unchecking it hides
  // the line but still stores the value.
  realwin::set_dialog_item(items, 6, "Draw the line", 1);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box(y ? "Horizontal line" : "Vertical line", items) != 1) return;
  const auto v = calculations::read_dialog_real(items[1].text);
  if (!v || !std::isfinite(*v)) {
    realwin::message_box("! Wrong value: " + std::string(brtl::trim(items[1].text)) + " !", "Vireo message:", 0);
    return;
  }
  value = *v;
  on = items[2].value != 0;
  vp::dialog_confirmed = 1;
}

// The check boxes are added before the buttons, so item k belongs to section k. nb_sections is
// counted again from zero on OK and so agrees with the flags.
void dialog_box_select_sections() {
  std::vector<realwin::DialogItem> items;
  for (std::size_t k = 0; k < vp::section_plotted.size(); ++k)
    realwin::set_dialog_item(items, 6, "section no " + std::to_string(k + 1), vp::section_plotted[k] ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Select sections", items) != 1) return;
  vp::nb_sections = 0;
  for (std::size_t k = 0; k < vp::section_plotted.size(); ++k) {
    vp::section_plotted[k] = items[k].value != 0;
    vp::nb_sections += vp::section_plotted[k] ? 1 : 0;
  }
  vp::dialog_confirmed = 1;
}

// True means that the number belongs to this function, not that something changed: a cancelled
// dialog also returns true.
bool plot_dialog_command(int id) {
  switch (id) {
    case 114:
      log_when_on("> Select sections:");
      dialog_box_select_sections();
      if (vp::dialog_confirmed == 0) return true;
      for (std::size_t k = 0; k < vp::section_plotted.size(); ++k)
        log_when_on("section no " + std::to_string(k + 1) + (vp::section_plotted[k] ? ": Y" : ": N"));
      // Without section data the choice is still stored, but there is nothing to redraw.
      if (vp::loaded.sections) {
        pl::dessin();
        modification_menus();
      }
      return true;
    case 201:
      log_when_on("> Focus on plot:");
      if (vp::pattern_count > 0)
        dialog_box_focus();
      else
        pl::warning_no_file();
      return true;
    case 203:
      log_when_on("> Zero shift on 2theta: constant, COS, SIN");
      dialog_box_zero_shifts();
      return true;
    case 204:
      log_when_on("> Shifts X and Y values with respect to the first pattern");
      dialog_box_shifts();
      return true;
    case 205:
      log_when_on("> Offset X and Y values for all the patterns");
      offsets_command();
      return true;
    case 210:
      dialog_box_3dlines_step();
      if (vp::dialog_confirmed == 0) return true;
      if (pl::draw_3d_lines) {
        const std::string line = "> Plot 3d lines: step = " + std::to_string(vp::settings.d3_lines_step);
        log_when_on(line);
        log_when_on(line);
      } else {
        log_when_on("> Don't plot 3d lines");
      }
      if (vp::pattern_count > 0) pl::dessin();
      return true;
    case 212:
      dialog_box_frame_width();
      // Logged after the dialog whatever its outcome, so a cancel logs the width still in force.
      log_when_on("> Enter frame width:" + brtl::fmt::format_line("(f4.2)", {vp::settings.frame_width}));
      if (vp::dialog_confirmed != 0 && plotted_patterns() > 0) pl::dessin();
      return true;
    case 216:
      excluded_regions_command();
      return true;
    case 218:
    case 219:
      log_when_on(id == 218 ? "> Draw an horizontal line (Y constant):" : "> Draw a vertical line (X constant):");
      select_xy_line_value(id == 218 ? "Y" : "X");
      if (vp::dialog_confirmed != 0 && vp::pattern_count > 0) pl::dessin();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo
