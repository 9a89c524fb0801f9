// The point-picking modes: background points, selected points and the two
// limits of an integration.

#include <algorithm>
#include <string>

#include "brtl_format.h"
#include "calculations/calculations.h"
#include "fitting/fit_picking.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/math_utils.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;

namespace {

// Points and patterns are numbered from 1 in a flat store with Max_Points places per pattern:
// point 3 of pattern 2 is at Max_Points + 2. An i of 0 would reach into the pattern before, or in
// front of the store.
std::size_t at(int i, int n) { return static_cast<std::size_t>(n - 1) * vp::Max_Points + (i - 1); }

// The borders of the frame count as inside.
bool inside_frame(float x, float y) {
  return x >= x_frame_min && x <= x_frame_max && y >= y_frame_min && y <= y_frame_max;
}

}  // namespace

void refuse_pick(const std::string& text) {
  realwin::message_box(text, "Vireo message:", 0);
  if (vp::logging) write_log_file(" => " + text);
}

// Both limits are inclusive, so the last pattern and the last point can still be used. Callers ask
// before they change any count, which keeps a refused click from leaving a trace in the store.
bool room_for_point(int n, int p) {
  if (p > vp::Max_Patterns) {
    refuse_pick(" !! No free pattern for the list: Max_Patterns = " + std::to_string(vp::Max_Patterns) + " !!");
    return false;
  }
  if (n > vp::Max_Points) {
    refuse_pick(" !! The list is full: Max_Points = " + std::to_string(vp::Max_Points) + " !!");
    return false;
  }
  return true;
}

void enable_list_items(bool with_reflexions_text) {
  for (int id : {113, 417, 418, 419}) set_item_state(id, realwin::item_enabled);
  if (with_reflexions_text) set_item_state(801, realwin::item_enabled);
}

// x and y are set even when the result is false, so they mean a usable point only when it is true.
bool click_in_frame(const realwin::MouseEvent& e, float& x, float& y) {
  x_range = x_max_plot - x_min_plot, y_range = y_max_plot - y_min_plot;
  get_position_curseur("X", e.x, x);
  get_position_curseur("Y", e.y, y);
  return inside_frame(x, y);
}

// The pat_ values are shared state of the drawing loop and keep this range after the call. A
// caller that shows the spare slot passes nb_patterns + 1 as the last pattern.
void record_whole_picture(int last) {
  pat_first = 1, pat_last = last, pat_step = 1;
  realwin::start_autopaint(vp::settings.screen_color);
  plot_patterns();
  realwin::end_autopaint();
}

namespace {

// The first three members refer to the plot's own variables, so a change made through a const
// ListMode still reaches the count, flag and window of the mode in use.
struct ListMode {
  int& count;
  bool& draw_flag;
  int& window;
  const char* label;
  const char* title;
  float top;
  bool numbered;
};

// A left click of the background or selection list: point n of the list
// pattern, drawn on top of the recorded picture and written to its window.
void pick_list_point(const ListMode& m, float x, float y, bool background) {
  const int n = m.count + 1;
  // The first point opens a new pattern behind the last one, and later points go to that same
  // pattern. With 2 patterns loaded, click 1 gives p = 3 and raises nb_patterns to 3, so click 2
  // finds p = 3 again.
  const int p = n == 1 ? vp::nb_patterns + 1 : vp::nb_patterns;
  if (!room_for_point(n, p)) return;
  m.draw_flag = true;
  if (n == 1) vp::nb_patterns = p;
  m.count = n;
  vp::nb_result_patterns = 0;
  vp::X[at(n, p)] = x;
  vp::Y[at(n, p)] = y;
  vp::nombre_de_points[p - 1] = n;
  vp::data_file[p - 1].title = m.label;
  vp::trace_pattern[p - 1] = true;
  vp::PlotStyle& st = vp::pattern[p - 1];
  if (background) {
    // The whole style is replaced except the pen width, which is passed back in.
    st = {0x8000, 5, 3.0f, 1, st.pen_width};
  } else {
    if (!user_marker_set) st.marker = 1, st.size = 0.0f, st.style = 4;
    if (!user_color_set) st.color = 0x8000;
  }
  vp::set_pattern[p - 1] = st;
  pat_first = 1, pat_last = p, pat_step = 1;
  draw_upward = true;
  realwin::restart_autopaint();
  trace_des_points();
  realwin::end_autopaint();
  // A first point means a new list, so the window of an earlier list is closed instead of being
  // continued. The test below then makes a new one, as it also does when the window has gone in
  // the middle of a list.
  if (n == 1 && realwin::window_exists(m.window)) {
    realwin::destroy_window(m.window);
    m.window = -1;
  }
  if (!realwin::window_exists(m.window)) m.window = realwin::create_text_window(m.title, 0.75f, m.top, 0.25f, 0.3f);
  const std::string line = m.numbered ? brtl::fmt::format_line("(1x,i6,2(2x,f12.5))", {n, x, y})
                                      : brtl::fmt::format_line("(2(2x,f12.5))", {x, y});
  realwin::write_scroll_line(m.window, line);
  if (vp::loaded.prf_file) readers::longueur_d_onde[p - 1] = readers::longueur_d_onde[0];
  m.draw_flag = false;
}

// Reads the last pattern of the store, so it must run while the list is still there. A count of 0
// only empties the two arrays.
void list_of_pattern(int count, std::vector<float>& xs, std::vector<float>& ys) {
  xs.clear(), ys.clear();
  for (int i = 1; i <= count; ++i) xs.push_back(vp::X[at(i, vp::nb_patterns)]), ys.push_back(vp::Y[at(i, vp::nb_patterns)]);
}

// Keeps the point index of the first limit until the second click, which arrives in a separate
// call.
int integration_first = 0;

}  // namespace

void mouse_background(const realwin::MouseEvent& e) {
  float x = 0, y = 0;
  if (e.event == realwin::mouse_move) {
    affichage_coordonnees(e.x, e.y);
  } else if (e.event == realwin::mouse_left_click) {
    if (click_in_frame(e, x, y))
      pick_list_point({nb_background_points, draw_last_only_bg, bg_points_window, "background_points",
                       "Selected background points", 0.0f, true},
                      x, y, true);
  } else if (e.event == realwin::mouse_right_click) {
    draw_last_only_bg = mode_background = focus_on = false;
    list_of_pattern(nb_background_points, background_X, background_Y);
    general_status_layout();
    init_grad();
    enable_list_items(false);
    // Points may be clicked in any order. Only the two arrays are sorted for the calculation; the
    // pattern in the store keeps the order of the clicks.
    if (crystallinity_on) {
      const int n = static_cast<int>(background_X.size());
      // Sorted by increasing x, the ordinates following.
      std::vector<std::pair<float, float>> pts;
      for (int i = 0; i < n; ++i) pts.emplace_back(background_X[static_cast<std::size_t>(i)], background_Y[static_cast<std::size_t>(i)]);
      std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (int i = 0; i < n; ++i) background_X[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i)].first,
                                  background_Y[static_cast<std::size_t>(i)] = pts[static_cast<std::size_t>(i)].second;
      // Calling an empty std::function would throw, hence the test.
      if (crystallinity_rate) crystallinity_rate();
      crystallinity_on = false;
    }
    dessin();
  }
}

void selected_points_proc(const realwin::MouseEvent& e) {
  float x = 0, y = 0;
  if (e.event == realwin::mouse_move) {
    affichage_coordonnees(e.x, e.y);
  } else if (e.event == realwin::mouse_left_click) {
    if (click_in_frame(e, x, y))
      pick_list_point({nb_selected_points, draw_last_only_sel, sel_points_window, "selected_points", "Selected points:",
                       0.02f, false},
                      x, y, false);
  } else if (e.event == realwin::mouse_right_click) {
    draw_last_only_sel = mode_selected_points = false;
    list_of_pattern(nb_selected_points, select_point_X, select_point_Y);
    general_status_layout();
    enable_list_items(true);
    dessin();
  }
}

void integration_proc(const realwin::MouseEvent& e) {
  float x = 0, y = 0;
  if (e.event == realwin::mouse_move) {
    affichage_coordonnees(e.x, e.y);
  } else if (e.event == realwin::mouse_left_click) {
    if (!click_in_frame(e, x, y)) return;
    // The limits are held in the spare slot and nb_patterns is not raised, so they never become a
    // loaded pattern.
    const int s = vp::nb_patterns + 1;
    if (!room_for_point(nb_selected_points + 1, s)) return;
    const int k = ++nb_selected_points;
    vp::nb_result_patterns = 1;
    // The inner max keeps the upper bound at 1 or more, since std::clamp needs bounds in order.
    const int cp = std::clamp(current_pattern, 1, std::max(vp::nb_patterns, 1));
    const int n = vp::nombre_de_points[cp - 1];
    // The first point beyond the click; beyond the last point, the last one.
    int idx = n;
    // The search stops at the first larger X, which relies on the pattern's X values increasing.
    for (int i = 1; i <= n; ++i)
      if (x < vp::X[at(i, cp)]) {
        idx = i;
        break;
      }
    // Clicked from left to right, the limits enclose both clicks. With X values 10, 20, 30 and 40,
    // a first click at 15 finds idx 2 and takes point 1; a second at 32 finds idx 4 and takes
    // point 4.
    const int limit = std::clamp(k == 1 ? idx - 1 : idx, 1, std::max(n, 1));
    if (k == 1) integration_first = limit;
    // The mark sits at the X of the data point but at the height of the click.
    vp::X[at(k, s)] = vp::X[at(limit, cp)];
    vp::Y[at(k, s)] = y;
    vp::nombre_de_points[s - 1] = k;
    vp::data_file[s - 1].title = "integration_limits";
    vp::PlotStyle& st = vp::pattern[s - 1];
    if (!user_marker_set) st.marker = 5, st.size = 2.5f;
    if (!user_color_set) st.color = 0xFF;
    st.style = 1;
    vp::trace_pattern[s - 1] = true;
    record_whole_picture(s);
    // The second limit completes the pair: the integration receives the two point indices in click
    // order, and the count returns to 0 so that a further click is a first limit again.
    if (k == 2) {
      if (calcul_integration) calcul_integration(integration_first, limit);
      mode_selected_points = false;
      nb_selected_points = 0;
    }
  } else if (e.event == realwin::mouse_right_click) {
    x_min_plot = xmin_all, x_max_plot = xmax_all, y_min_plot = ymin_all, y_max_plot = ymax_all;
    zoom_on = mode_selected_points = mode_integration = false;
    vp::nb_result_patterns = 0;
    general_status_layout();
    dessin();
  }
}

// The slots follow the order in which plotting.h declares the mode flags, so a handler and its
// flag must be moved together.
void register_picking_handlers() {
  picking_handlers[0] = mouse_background;
  picking_handlers[1] = selected_points_proc;
  picking_handlers[2] = integration_proc;
  picking_handlers[3] = fit_picking::profile_fit_proc;
  picking_handlers[4] = add_peaks_proc;
  picking_handlers[5] = remove_peaks_proc;
}

}  // namespace vireo::plotting
