// The zoom dialog: the view limits and the graduations of both axes typed
// by the user.

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "calculations/calculations.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Builds a form from the current limits, graduations and minor intervals of both axes, and writes
// the typed answers back to those shared plot variables. Items are found again by position: a row
// adds a label, an edit box and a check box, so the order in which new_dialog_box_zoom adds rows
// must match the indices in read_axis. X is read before Y, and a rejected entry in either ends the
// reading with a message. Once both axes are accepted, zoom_on is set and the plot is redrawn.
std::string text_of(float v) { return macros::transf_variable_text_formate(v); }

// One row of the dialog: its label, edit box and check box item indices.
struct Row {
  std::size_t edit, check;
};

void say(const std::string& text) {
  realwin::message_box(text, "Vireo message:", 0);
  if (vp::logging) write_log_file(" => " + text);
}

// One axis read back in the dialog's order; false after a message.
struct AxisValues {
  // References to the plot's own variables, which read_axis writes as it goes: entries read before
  // a failing one keep their new values. The braces in new_dialog_box_zoom fill the members by
  // position, so both orders must agree.
  float& min_plot;
  float& max_plot;
  float& min_full;
  float& max_full;
  bool& min_auto;
  bool& max_auto;
  int& nb_grad;
  bool& grad_automatic;
  bool& start_auto;
  float& start_user;
  bool& end_auto;
  float& end_user;
  char name;
  // Smallest distance between the first and last graduation, as a share of the view's width: 0.01
  // for X asks for 1 on a view of 100, 0.0001 for Y asks for 0.01.
  float identical_ratio;
  std::string identical_text;
};

bool read_axis(std::vector<realwin::DialogItem>& it, std::size_t first, AxisValues a) {
  const std::string n(1, a.name);
  // Three items to a row, the text second and the check box third: row 2 has its text at first + 7
  // and its box at first + 8.
  auto edit = [&](int row) -> std::string& { return it[first + 3 * static_cast<std::size_t>(row) + 1].text; };
  auto box = [&](int row) { return it[first + 3 * static_cast<std::size_t>(row) + 2].value != 0; };
  auto real = [&](int row, const std::string& message, float& out) {
    const auto v = calculations::read_dialog_real(edit(row));
    if (!v) say(message);
    else out = *v;
    return v.has_value();
  };
  // Used once a graduation is typed: the count must then be a definite number, so 0 becomes 5 and
  // the automatic choice is switched off, even with the row's Auto box ticked.
  auto intervals = [&](const std::string& message) {
    const auto v = calculations::read_dialog_int(edit(2));
    if (!v) {
      say(message);
      return false;
    }
    a.nb_grad = *v == 0 ? 5 : *v;
    a.grad_automatic = false;
    return true;
  };
  // The Auto box is just noted here; the limit beside it is read, and must be readable, either
  // way.
  a.min_auto = box(0);
  if (!real(0, " ! Erroneous value for " + n + "min !", a.min_plot)) return false;
  a.min_full = a.min_plot;
  a.max_auto = box(1);
  if (!real(1, " ! Erroneous value for " + n + "max !", a.max_plot)) return false;
  a.max_full = a.max_plot;
  if (box(2)) {
    a.nb_grad = 0;
  } else {
    const auto v = calculations::read_dialog_int(edit(2));
    if (!v) {
      say(" ! Erroneous value for the number of " + n + " intervals" + (a.name == 'X' ? "" : " !"));
      return false;
    }
    a.nb_grad = *v;
  }
  // A typed 0 means automatic, like the ticked box.
  a.grad_automatic = a.nb_grad == 0;
  a.start_auto = box(3);
  if (a.start_auto) {
    a.start_user = 0.0f;
  } else {
    if (!real(3, " ! Erroneous value for the first " + n + " graduation !", a.start_user)) return false;
    // A first graduation below the view widens it: with a minimum of 10 and a first graduation of
    // 5, min_plot becomes 5 while min_full stays 10.
    if (a.start_user < a.min_plot) a.min_plot = a.start_user;
  }
  a.end_auto = box(4);
  if (a.end_auto) {
    a.end_user = 0.0f;
  } else {
    if (!real(4, " ! Erroneous value for the last " + n + " graduation !", a.end_user)) return false;
    if (a.end_user > a.max_plot) a.max_plot = a.end_user;
  }
  if (!a.start_auto && !a.end_auto) {
    if (a.end_user < a.start_user) {
      say(" ! Warning: last " + n + " graduation < first " + n + " graduation !");
      return false;
    }
    const float span = std::fabs(a.max_plot - a.min_plot);
    // A zero span is tested first, to avoid dividing by it. On an X view from 0 to 100,
    // graduations at 20 and 20.5 give 0.005 and are refused, while 20 and 30 give 0.1 and pass.
    if (span == 0.0f || std::fabs(a.end_user - a.start_user) / span < a.identical_ratio) {
      say(a.identical_text);
      return false;
    }
    if (!intervals(" ! Erroneous value for the number of " + n + " intervals !")) return false;
  }
  if (!a.start_auto || !a.end_auto) {
    if (!intervals(" ! Erroneous value for the number of " + n + " intervals" + (a.name == 'X' ? " !" : ""))) return false;
  }
  return true;
}

// Gives no message: text that cannot be read counts as 1, 2.6 is rounded to 3, and 0 or less is
// raised to 1.
void read_minor(const std::string& text, int& nb) {
  const auto v = calculations::read_dialog_real(text);
  nb = v ? brtl::nint(*v) : 1;
  if (nb < 1) nb = 1;
}

}  // namespace

// Remembered for the next opening only.
bool x_min_auto = false, x_max_auto = false, y_min_auto = false, y_max_auto = false;

void new_dialog_box_zoom() {
  std::vector<realwin::DialogItem> it;
  realwin::set_dialog_item(it, 2, "Auto");
  // Each row's check box says what it does beside it: the form lays the
  // rows one under the other, and the "Auto" heading of their column is
  // out of view when it scrolls.
  auto row = [&](std::string label, const std::string& value, bool check, const char* box = "Auto") {
    if (label.size() > 32) label.resize(32);
    realwin::set_dialog_item(it, 2, label);
    realwin::set_dialog_item(it, 11, value);
    realwin::set_dialog_item(it, 6, box, check ? 1 : 0);
  };
  // The five rows of an axis; the index of its first item.
  auto axis_rows = [&](const std::string& n, float all_min, float all_max, float full_min, float full_max,
                       bool min_auto, bool max_auto, int nb, bool automatic, float start, bool start_auto, float end,
                       bool end_auto) {
    // Taken before the rows are added. With the heading as item 0, X starts at 1, Y at 16 after
    // five rows of three, and the minor rows at 31.
    const std::size_t first = it.size();
    row(n + "min (" + text_of(all_min) + ") : ", text_of(full_min), min_auto);
    row(n + "max (" + text_of(all_max) + ") : ", text_of(full_max), max_auto);
    row("Number of major " + n + " intervals:", text_of(static_cast<float>(nb)), automatic);
    row("First " + n + " graduation:", text_of(start), start_auto);
    row("Last " + n + " graduation:", text_of(end), end_auto);
    return first;
  };
  const std::size_t x_first = axis_rows("X", xmin_all, xmax_all, x_min_full, x_max_full, x_min_auto, x_max_auto,
                                        nb_x_grad, x_grad_automatic, x_grad_start_user, x_start_auto,
                                        x_grad_end_user, x_end_auto);
  const std::size_t y_first = axis_rows("Y", ymin_all, ymax_all, y_min_full, y_max_full, y_min_auto, y_max_auto,
                                        nb_y_grad, y_grad_automatic, y_grad_start_user, y_start_auto,
                                        y_grad_end_user, y_end_auto);
  const std::size_t minor_first = it.size();
  row("Number of minor X intervals:", text_of(static_cast<float>(x_minor_nb)), x_extra_minor,
      "Also outside the first and last graduations");
  row("Number of minor Y intervals:", text_of(static_cast<float>(y_minor_nb)), y_extra_minor,
      "Also outside the first and last graduations");
  realwin::set_dialog_item(it, 1, "OK", 1);
  realwin::set_dialog_item(it, 1, "Cancel", 2);
  // Copied before the dialog runs, since the user's text comes back in the same items.
  const std::vector<std::string> initial = {it[x_first + 1].text, it[x_first + 4].text, it[y_first + 1].text,
                                            it[y_first + 4].text};
  const int pressed = realwin::dialog_box("Select plot extrema and graduations:", it);
  // An emptied limit keeps its value.
  const std::size_t limits[4] = {x_first + 1, x_first + 4, y_first + 1, y_first + 4};
  for (int k = 0; k < 4; ++k)
    if (brtl::trim(it[limits[k]].text).empty()) it[limits[k]].text = initial[static_cast<std::size_t>(k)];
  // Cancel or a rejected entry returns with the zoom off; it is set again only at the end.
  zoom_on = false;
  if (pressed != 1) return;
  if (!read_axis(it, x_first,
                 {x_min_plot, x_max_plot, x_min_full, x_max_full, x_min_auto, x_max_auto, nb_x_grad, x_grad_automatic,
                  x_start_auto, x_grad_start_user, x_end_auto, x_grad_end_user, 'X', 0.01f,
                  " ! Warning: First and last X graduations are identical !"}))
    return;
  // If this fails, the X values are already stored but nothing is redrawn here.
  if (!read_axis(it, y_first,
                 {y_min_plot, y_max_plot, y_min_full, y_max_full, y_min_auto, y_max_auto, nb_y_grad, y_grad_automatic,
                  y_start_auto, y_grad_start_user, y_end_auto, y_grad_end_user, 'Y', 0.0001f,
                  " ! First and last Y graduations are identical !"}))
    return;
  read_minor(it[minor_first + 1].text, x_minor_nb);
  x_extra_minor = it[minor_first + 2].value != 0;
  read_minor(it[minor_first + 4].text, y_minor_nb);
  y_extra_minor = it[minor_first + 5].value != 0;
  if (vp::logging) {
    const std::string pad(10, ' ');
    // The limits logged are those after any widening by a typed graduation.
    for (const auto& [axis, lo, hi] : {std::tuple{"X:", x_min_plot, x_max_plot}, std::tuple{"Y:", y_min_plot, y_max_plot}})
      write_log_file(pad + brtl::fmt::format_line("(a,2f10.4)", {axis, lo, hi}));
    const std::pair<const char*, int> counts[] = {{". Number of X major intervals:", nb_x_grad},
                                                  {". Number of Y major intervals:", nb_y_grad},
                                                  {". Number of X minor intervals:", x_minor_nb},
                                                  {". Number of Y minor intervals:", y_minor_nb}};
    for (const auto& [text, n] : counts) write_log_file(pad + brtl::fmt::format_line("(a,i4)", {text, n}));
    write_log_file(pad + ". Extra X minor tics         : " + (x_extra_minor ? "1" : "0"));
    write_log_file(pad + ". Extra Y minor tics         : " + (y_extra_minor ? "1" : "0"));
  }
  zoom_on = true;
  dessin();
}

}  // namespace vireo::plotting
