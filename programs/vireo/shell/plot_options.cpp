/*
 * Carries out the plot option commands by number, from graduations and pattern styles to
 * wavelengths and the X space. The style commands first settle which patterns are meant, then show
 * value dialogs, and store writes the answers into the drawn styles. Pattern number -1 stands for
 * all plotted patterns through these helpers. Flags such as color_changed and marker_changed
 * collect whether a value really changed and decide on the redraw; other commands go by
 * dialog_confirmed or redraw inside their dialog.
 */
#include "shell/plot_options.h"
#include "shell/plot_dialogs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/scans.h"
#include "realwin_choosers.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo_params;
namespace pl = plotting;

namespace {

using Items = std::vector<realwin::DialogItem>;

void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// Guards the redraw: options can be set with no pattern loaded, and then they are only stored.
void redraw_if_held() {
  if (vp::pattern_count > 0) pl::dessin();
}

std::optional<int> read_int(const std::string& text) {
  int v = 0;
  if (!BRTL_String_Utilities::detail::read_free_int(brtl::trim(text), v)) return std::nullopt;
  return v;
}

// Cancel answers 2 here, not 0 as in the dialogs of plot_dialogs.cpp, so callers compare the
// result with 1.
void add_buttons(Items& items) {
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
}

// A dialog of labelled integer fields; on OK with every value an integer
// from lo to hi, the values; otherwise (a box says why for a wrong value)
// nothing.
std::optional<std::vector<int>> integers_dialog(std::string_view title, const std::vector<std::pair<std::string, int>>& fields,
                                                int lo, int hi) {
  Items items;
  for (const auto& [label, value] : fields) {
    realwin::set_dialog_item(items, 2, label);
    realwin::set_dialog_item(items, 11, std::to_string(value));
  }
  add_buttons(items);
  if (realwin::dialog_box(title, items) != 1) return std::nullopt;
  std::vector<int> out;
  // The first wrong value ends the reading and nothing is returned, so a caller never gets part of
  // the fields. The limits lo and hi hold for every field alike.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Each field adds a label and then its box, so field 2 (i = 1) is read from item 3.
    const auto v = read_int(items[2 * i + 1].text);
    if (!v || *v < lo || *v > hi) {
      realwin::message_box("! " + fields[i].first + " must be an integer from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + " !",
                           "Vireo message: ", 0);
      return std::nullopt;
    }
    out.push_back(*v);
  }
  return out;
}

int held_count() {
  // The bound by trace_pattern's size lets callers index it with p - 1 for every number up to this
  // count.
  return std::min(vp::pattern_count + vp::nb_result_patterns, static_cast<int>(vp::trace_pattern.size()));
}

// The held patterns (loaded and calculated) that are plotted, in order.
std::vector<int> plotted_patterns() {
  std::vector<int> r;
  for (int p = 1; p <= held_count(); ++p)
    if (vp::trace_pattern[p - 1]) r.push_back(p);
  return r;
}

// The patterns a value dialog of `pattern` acts on (-1: every plotted one).
std::vector<int> targets(int pattern) { return pattern == -1 ? plotted_patterns() : std::vector<int>{pattern}; }

// The pattern whose values a dialog of `pattern` starts from.
int shown(int pattern) {
  if (pattern != -1) return pattern;
  const auto all = plotted_patterns();
  // With nothing plotted, pattern 1 supplies the starting values, so the dialog can still open.
  return all.empty() ? 1 : all.front();
}

std::string whose(int pattern) {
  return pattern == -1 ? std::string("all patterns") : "pattern " + std::to_string(pattern);
}

// Steps 1 and 2 of the per-pattern commands: the same-for-all question with
// more than one pattern plotted, then the number of the one pattern; false
// on a cancel.
bool ask_patterns(std::string_view what) {
  if (plotted_patterns().size() > 1) {
    dialog_box_same_for_all(what);
    if (vp::dialog_confirmed != 1) return false;
  } else {
    // The question was skipped, so an earlier same-for-all answer must not stay in force.
    vp::same_for_all = false;
  }
  if (vp::one_pattern && !vp::same_for_all) {
    // The number goes straight into one_pattern_number, where per_pattern, change_pattern_color
    // and enter_wavelengths read it after this function returns.
    calculations::dialog_box_enter_integer("only_one_file", vp::one_pattern_number);
    if (!calculations::dialog_ok) return false;
  }
  return true;
}

// The value dialogs of 309-311: once for all in same-for-all mode, else
// once per plotted pattern (only the chosen one in one-pattern mode); a
// cancel goes on with the next pattern.
void per_pattern(std::string_view what, void (*dialog)(int), bool& changed) {
  // `changed` refers to the same flag that the dialog sets, such as marker_changed. It is cleared
  // once here, and the dialogs only ever add to it, so a change in pattern 1 is not lost when
  // pattern 2 is cancelled, and one redraw serves them all.
  changed = false;
  if (!ask_patterns(what)) return;
  if (vp::same_for_all) {
    dialog(-1);
  } else if (vp::one_pattern) {
    dialog(vp::one_pattern_number);
  } else {
    for (int p : plotted_patterns()) dialog(p);
  }
  if (changed) redraw_if_held();
}

// Stores `value` in member `field` of the patterns of `pattern`; true when
// one of them changed.
template <class T>
bool store(int pattern, T vp::PlotStyle::*field, T value) {
  bool changed = false;
  // With -1 and nothing plotted there are no targets, and the result is false.
  for (int p : targets(pattern)) {
    T& v = pl::drawn_style(p).*field;
    // The old value is compared before it is overwritten. Entering the value a pattern already has
    // therefore counts as no change and causes no redraw.
    changed = changed || v != value;
    v = value;
  }
  return changed;
}

}  // namespace

void dialog_box_graduations() {
  // integers_dialog does not touch the flag, so it is cleared before the dialog and set after an
  // accepted answer.
  vp::dialog_confirmed = 0;
  const auto v = integers_dialog("Number of graduations",
                                 {{"Number of X graduations (0: automatic)", pl::x_grad_automatic ? 0 : pl::nb_x_grad},
                                  {"Number of Y graduations (0: automatic)", pl::y_grad_automatic ? 0 : pl::nb_y_grad}},
                                 0, 50);
  if (!v) return;
  vp::dialog_confirmed = 1;
  // 0 stands for automatic, on the way in as on the way out. Entering 0 for X and 8 for Y turns X
  // automatic, keeps its old count in nb_x_grad, and fixes Y at 8.
  pl::x_grad_automatic = (*v)[0] == 0;
  pl::y_grad_automatic = (*v)[1] == 0;
  if (!pl::x_grad_automatic) pl::nb_x_grad = (*v)[0];
  if (!pl::y_grad_automatic) pl::nb_y_grad = (*v)[1];
  redraw_if_held();
}

void dialog_box_grille() {
  vp::dialog_confirmed = 0;
  Items items;
  realwin::set_dialog_item(items, 6, "grid on X axis", vp::settings.grid_x ? 1 : 0);
  realwin::set_dialog_item(items, 6, "grid on Y axis", vp::settings.grid_y ? 1 : 0);
  add_buttons(items);
  if (realwin::dialog_box("Grid", items) != 1) return;
  vp::dialog_confirmed = 1;
  vp::settings.grid_x = items[0].value != 0;
  vp::settings.grid_y = items[1].value != 0;
  redraw_if_held();
}

// Relies on ask_patterns having settled same_for_all, one_pattern and the number before the call.
// It clears color_changed itself, and the caller redraws.
void change_pattern_color() {
  color_changed = false;
  auto choose = [](int pattern) {
    const int start = pl::drawn_style(shown(pattern)).color;
    const int c = realwin::choose_color("Select color for " + whose(pattern) + ":", start);
    // A negative answer means that no color was chosen; the pattern keeps its color, and the next
    // one is still asked.
    if (c < 0) return;
    // store stands to the left of the || on purpose: placed to the right it would be skipped once
    // color_changed is true, and later patterns would not get their color.
    color_changed = store(pattern, &vp::PlotStyle::color, c) || color_changed;
  };
  if (vp::same_for_all)
    choose(-1);
  else if (vp::one_pattern)
    choose(vp::one_pattern_number);
  else
    for (int p : plotted_patterns()) choose(p);
}

// Asks marker and size together and checks both before either is stored, so a wrong size does not
// leave a new marker behind.
void dialog_box_select_marker(int pattern) {
  const vp::PlotStyle& s = pl::drawn_style(shown(pattern));
  Items items;
  realwin::set_dialog_item(items, 2, "Marker of " + whose(pattern) + " (0: none, 1 to 8)");
  realwin::set_dialog_item(items, 11, std::to_string(s.marker));
  realwin::set_dialog_item(items, 2, "Marker size");
  realwin::set_dialog_item(items, 11, std::string(brtl::trim(brtl::fmt::format_line("(f8.4)", {s.size}))));
  add_buttons(items);
  if (realwin::dialog_box("Pattern marker", items) != 1) return;
  const auto m = read_int(items[1].text);
  float size = 0;
  if (!m || *m < 0 || *m > 8 || !BRTL_String_Utilities::detail::read_free_real(brtl::trim(items[3].text), size) ||
      size < 0.0f) {
    realwin::message_box("! Marker: an integer from 0 to 8 and a size not below 0 !", "Vireo message: ", 0);
    return;
  }
  // The two calls have their own variables because an || joining them directly would skip the size
  // whenever the marker had changed.
  const bool a = store(pattern, &vp::PlotStyle::marker, *m);
  const bool b = store(pattern, &vp::PlotStyle::size, size);
  marker_changed = a || b || marker_changed;
}

void dialog_box_select_style(int pattern) {
  const auto v = integers_dialog(
      "Pattern style",
      {{"Line style of " + whose(pattern) +
            " (0 non-continuous, 1 continuous, 2 dashed, 3 dotted, 4 histogram, 5 hidden parts filled)",
        pl::drawn_style(shown(pattern)).style}},
      0, 5);
  // As with the colors, store comes first so that it runs even when an earlier pattern has already
  // set the flag.
  if (v) style_changed = store(pattern, &vp::PlotStyle::style, (*v)[0]) || style_changed;
}

void dialog_box_select_pen_width(int pattern) {
  // The starting value is raised to at least 1: a stored width of 0 would lie outside the range 1
  // to 10, and an untouched dialog would be refused.
  const auto v =
      integers_dialog("Pen width", {{"Pen width of " + whose(pattern), std::max(pl::drawn_style(shown(pattern)).pen_width, 1)}}, 1, 10);
  if (v) width_changed = store(pattern, &vp::PlotStyle::pen_width, (*v)[0]) || width_changed;
}

void dialog_box_frame_features() {
  static const char* const labels[9] = {"Frame line width",    "X major tics width",  "Y major tics width",
                                        "X minor tics width",  "Y minor tics width",  "X major tics length",
                                        "Y major tics length", "X minor tics length", "Y minor tics length"};
  auto& ff = vp::settings.frame_features;
  std::vector<std::pair<std::string, int>> fields;
  // Labels and settings are paired by index, so the order of the labels must follow that of
  // frame_features, which may hold no more than the nine entries named here.
  for (std::size_t i = 0; i < ff.size(); ++i) fields.emplace_back(labels[i], ff[i]);
  vp::dialog_confirmed = 0;
  const auto v = integers_dialog("Frame features", fields, 0, 20);
  if (!v) return;
  // The answer has one value for each element of frame_features, so the copy fills it exactly.
  std::copy(v->begin(), v->end(), ff.begin());
  vp::dialog_confirmed = 1;
}

// Edits three texts through pointers to where they are kept. A text is replaced only when it
// differs apart from trailing blanks, so pressing OK without an edit leaves legend_changed false.
void dialog_box_legende() {
  legend_changed = false;
  std::string* const texts[3] = {&readers::x_legend, &readers::y_legend, &pl::plot_title};
  static const char* const labels[3] = {"X legend:", "Y legend:", "Main legend:"};
  Items items;
  for (int i = 0; i < 3; ++i) {
    realwin::set_dialog_item(items, 2, labels[i]);
    realwin::set_dialog_item(items, 11, brtl::trim_right(*texts[i]));
  }
  add_buttons(items);
  if (realwin::dialog_box("Legends", items) != 1) return;
  for (int i = 0; i < 3; ++i) {
    const std::string typed(brtl::trim_right(items[2 * i + 1].text));
    if (typed != brtl::trim_right(*texts[i])) legend_changed = true, *texts[i] = typed;
  }
}

// Redraws by itself and leaves dialog_confirmed untouched, so a caller cannot tell a cancel from
// that flag.
void dialog_box_write_grad() {
  Items items;
  realwin::set_dialog_item(items, 6, "Write graduations on X axis", pl::write_x_grad ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Write graduations on Y axis", pl::write_y_grad ? 1 : 0);
  add_buttons(items);
  if (realwin::dialog_box("Graduations", items) != 1) return;
  pl::write_x_grad = items[0].value != 0;
  pl::write_y_grad = items[1].value != 0;
  redraw_if_held();
}

void select_legends_positions() {
  static const char* const names[3] = {"X legend", "Y legend", "Main legend"};
  auto& legends = vp::settings.legends;
  Items items;
  for (int i = 0; i < 3; ++i)
    for (const auto& [what, value] : {std::pair<const char*, float>{" X position", legends[i].x},
                                      {" Y position", legends[i].y},
                                      {" rotation", legends[i].rotation}}) {
      // The rows run X position, Y position, rotation for each legend in turn. Value k is in item
      // 2k+1 with its label in item 2k: the rotation of the Y legend is k = 5, in item 11.
      realwin::set_dialog_item(items, 2, std::string(names[i]) + what);
      realwin::set_dialog_item(items, 11, brtl::trim(brtl::fmt::format_line("(f8.3)", {value})));
    }
  add_buttons(items);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Legends positions", items) != 1) return;
  // All nine numbers are read here before any is stored, so one wrong box leaves the three legends
  // as they were.
  float v[9];
  for (int k = 0; k < 9; ++k)
    if (!BRTL_String_Utilities::detail::read_free_real(brtl::trim(items[2 * k + 1].text), v[k])) {
      realwin::message_box("! " + items[2 * k].text + ": not a number !", "Vireo message: ", 0);
      return;
    }
  for (int i = 0; i < 3; ++i) legends[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
  vp::dialog_confirmed = 1;
}

void dialog_box_modify_x_space() {
  vp::dialog_confirmed = 0;
  const auto v = integers_dialog(
      "X space", {{"X space (1: 2theta, TOF or energy, 2: Q, 3: d, 4: sinTheta/lambda, 5: 1/d)", vp::x_space}}, 1, 5);
  if (!v) return;
  vp::x_space = (*v)[0];
  // Set on each OK, even when the space chosen is the one already in use.
  vp::x_space_by_hand = true;
  vp::dialog_confirmed = 1;
}

namespace {

// 501: the wavelength of each plotted pattern held; in same-for-all mode
// the first one's goes to every later plotted pattern. A cancelled or
// refused wavelength leaves that pattern's as it was.
void enter_wavelengths() {
  // With at most one pattern plotted, ask_patterns shows no same-for-all dialog and leaves the
  // flag alone, so an earlier command's 0 would otherwise remain.
  vp::dialog_confirmed = 1;
  if (!ask_patterns("wavelength")) return;
  const auto all = plotted_patterns();
  if (vp::one_pattern && !vp::same_for_all) {
    calculations::select_longueurdonde(vp::one_pattern_number);
  } else {
    for (int p : all) {
      calculations::select_longueurdonde(p);
      if (vp::same_for_all) {
        // Only an accepted wavelength is passed on. With patterns 1, 3 and 4 plotted, pattern 1 is
        // asked and its entry copied to 3 and 4; the size test keeps a pattern without an entry
        // out of the copy.
        if (vp::wave_ok)
          for (int q : all)
            if (q > p && q <= static_cast<int>(readers::longueur_d_onde.size())) readers::longueur_d_onde[q - 1] = readers::longueur_d_onde[p - 1];
        // In same-for-all mode only the first plotted pattern is asked, so the loop ends after one
        // turn.
        break;
      }
    }
  }
  modification_menus();
}

// 710: the Jana profile's X values, corrected or not. The observed,
// calculated and difference curves share their X values, so all three are
// exchanged.
void jana_corrected_x() {
  bool& on = vp::settings.jana_prf_xcorr;
  // The setting and its menu mark change even when no Jana profile is loaded; only the exchange of
  // X values below needs the data.
  on = !on;
  set_item_state(710, on ? realwin::item_checked : realwin::item_enabled);
  const std::vector<float>& from = on ? readers::tempo_X : vp::tmp_X;
  const int n = vp::nombre_de_points[0];
  // The chosen source must hold at least n values, because the copy below reads that many without
  // a further check.
  if (!readers::jana_loaded || n < 1 || static_cast<int>(from.size()) < n) return;
  for (int p = 1; p <= std::min(3, vp::pattern_count); ++p) {
    // A curve with another number of points does not share these X values and keeps its own.
    if (vp::nombre_de_points[p - 1] != n) continue;
    for (int i = 1; i <= n; ++i) vp::X[readers::at(p, i)] = from[static_cast<std::size_t>(i - 1)];
  }
  pl::dessin();
}

}  // namespace

// Returns true for each number handled here, even when its dialog was cancelled, and false for the
// rest, so a caller can tell whose command it was.
bool plot_option_command(int id) {
  switch (id) {
    case 306:
      dialog_box_graduations();
      return true;
    case 307:
      dialog_box_grille();
      // The lines logged give the state after the dialog, so a cancel logs the grid as it was.
      log(vp::settings.grid_x ? "        grid on X axis" : "        no grid on X axis");
      log(vp::settings.grid_y ? "        grid on Y axis" : "        no grid on Y axis");
      return true;
    case 308:
      if (!ask_patterns("color")) return true;
      change_pattern_color();
      if (color_changed) redraw_if_held();
      return true;
    case 309:
      per_pattern("marker", dialog_box_select_marker, marker_changed);
      return true;
    case 310:
      per_pattern("style", dialog_box_select_style, style_changed);
      return true;
    case 311:
      per_pattern("pen width", dialog_box_select_pen_width, width_changed);
      return true;
    case 316:
      dialog_box_frame_features();
      if (vp::dialog_confirmed == 1) redraw_if_held();
      return true;
    case 501:
      enter_wavelengths();
      return true;
    case 513:
      dialog_box_modify_x_space();
      // The new X space is stored in any case, but drawing and menus are brought up to date only
      // when a pattern is plotted.
      if (vp::dialog_confirmed == 1 && !plotted_patterns().empty()) {
        pl::dessin();
        modification_menus();
      }
      return true;
    case 710:
      jana_corrected_x();
      return true;
    case 805:
      dialog_box_legende();
      if (legend_changed) redraw_if_held();
      return true;
    case 806:
      dialog_box_write_grad();
      log(pl::write_x_grad ? " . on X axis: Y" : " . on X axis: N");
      log(pl::write_y_grad ? " . on Y axis: Y" : " . on Y axis: N");
      return true;
    case 821:
      select_legends_positions();
      if (vp::dialog_confirmed == 1) redraw_if_held();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo
