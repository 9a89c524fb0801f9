// Adding peaks or background points to the list on the plot, and removing
// them, with the mouse; the menu commands that start these modes, the
// background-point and point-selection modes, and the cancelling of the
// list's display.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "calculations/peak_search.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "fitting/fit_state.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace cw = vireo::cw_diffraction_pv;

namespace {

// The points of the list taken by the clicks of the current use of the
// remove mode (by their index).  They stay in the store until the right
// click, so that a use left by another command loses nothing.
std::vector<bool> removal_marks;

bool marked(int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= removal_marks.size() &&
         removal_marks[static_cast<std::size_t>(i - 1)];
}

float& X(int i, int p) { return vp::X[static_cast<std::size_t>(p - 1) * vp::Max_Points + (i - 1)]; }
float& Y(int i, int p) { return vp::Y[static_cast<std::size_t>(p - 1) * vp::Max_Points + (i - 1)]; }
int& count_of(int p) { return vp::nombre_de_points[static_cast<std::size_t>(p - 1)]; }
vp::PlotStyle& style_of(int p) { return vp::pattern[static_cast<std::size_t>(p - 1)]; }

// What the list holds: nothing (a plain pattern), background points,
// selected points or the peaks of the automatic search.
enum class Kind { plain, background, selected, search };

Kind list_kind() {
  if (auto_search_on) return peaks_from_search ? Kind::search : Kind::selected;
  return calculations::background_search_on ? Kind::background : Kind::plain;
}

bool holds_peaks(Kind k) { return k == Kind::selected || k == Kind::search; }

// The list is the last pattern of the store (pattern 5 of a fit result,
// the pattern a search or a picking added after the data otherwise).
int list_pattern() { return vp::nb_patterns; }

bool fit_result_list(int l) { return vp::qfw_loaded && l == 5; }

// Whether the store holds a list to edit: never the data alone, and the
// count of the list's kind not 0 (a saved or cancelled list has left the
// store).
bool list_present() {
  const int l = list_pattern();
  if (l < 2 || count_of(l) < 1) return false;
  if (fit_result_list(l)) return true;
  switch (list_kind()) {
    case Kind::background:
      return nb_background_points > 0;
    case Kind::selected:
    case Kind::search:
      return nb_selected_points > 0;
    case Kind::plain:
      return false;
  }
  return false;
}

// The features the collected points of the spare slot s take from the list
// pattern l: `colour` (-1: that of l), the marker kind, size and pen width
// of l (of its fit-result record for a fit result), the style by the kind.
void spare_slot_features(int s, int l, Kind kind, int colour, bool fit_colour) {
  const bool fit = fit_result_list(l) && static_cast<std::size_t>(l) <= vp::QFW_pattern.size();
  const vp::PlotStyle& from = fit ? vp::QFW_pattern[static_cast<std::size_t>(l - 1)] : style_of(l);
  vp::PlotStyle& st = style_of(s);
  st.color = fit && fit_colour ? from.color : colour;
  st.marker = from.marker, st.size = from.size, st.pen_width = from.pen_width;
  st.style = kind == Kind::plain ? style_of(l).style : kind == Kind::background ? 0 : 4;
}

void label_spare_slot(int s) {
  vp::DataFileInfo& f = vp::data_file[static_cast<std::size_t>(s - 1)];
  f.name = "_";
  f.title = "_";
  vp::trace_pattern[static_cast<std::size_t>(s - 1)] = true;
}

// Peaks of the embedded fit whose four parameters the state vector holds.
int fit_peak_room() { return std::max(0, (cw::max_params - cw::nbac - 13) / 4 + 1); }

void set_fit_peak(int k, float position, float intensity) {
  const int j = cw::peak_index(k);
  cw::vs_pv(j) = position;
  cw::vs_pv(j + 1) = intensity;
  cw::vs_code(j + 1) = 1;
}

struct Entry {
  float x = 0, y = 0, background = 0;
};

float old_background(int i) {
  return i >= 1 && static_cast<std::size_t>(i) <= background_pic.size()
             ? background_pic[static_cast<std::size_t>(i - 1)]
             : 0.0f;
}

// The entries sorted by increasing x, each moving as a whole, written into
// the points of l and into the arrays of the kind (sized to the entries),
// and the list window of the kind rewritten.
void store_list(int l, Kind kind, std::vector<Entry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
  const int n = static_cast<int>(entries.size());
  std::vector<float> xs, ys, bs;
  for (const Entry& e : entries) xs.push_back(e.x), ys.push_back(e.y), bs.push_back(e.background);
  for (int i = 1; i <= n; ++i)
    X(i, l) = xs[static_cast<std::size_t>(i - 1)], Y(i, l) = ys[static_cast<std::size_t>(i - 1)];
  count_of(l) = n;
  int shown = n;
  switch (kind) {
    case Kind::background:
      background_X = xs, background_Y = ys;
      write_background_window(shown);
      break;
    case Kind::selected:
      select_point_X = xs, select_point_Y = ys;
      write_selected_points_window(n);
      break;
    case Kind::search:
      position_pic = xs, intensite_pic = ys, background_pic = bs;
      write_peaks_window(n);
      break;
    case Kind::plain:
      break;
  }
}

void add_click(const realwin::MouseEvent& e) {
  float x = 0, y = 0;
  if (!click_in_frame(e, x, y)) return;
  const int l = list_pattern(), s = vp::nb_patterns + 1;
  const int m = nb_added_points + 1;
  // The merge must find room in the list pattern: the click is refused
  // before it is counted anywhere.
  if (!room_for_point(count_of(l) + m, s)) return;
  const Kind kind = list_kind();
  if (holds_peaks(kind) && vp::nb_peaks_fit < fit_peak_room()) {
    set_fit_peak(vp::nb_peaks_fit + 1, x, y);
    ++vp::nb_peaks_fit;
  }
  vp::nb_result_patterns = 1;
  nb_added_points = m;
  X(m, s) = x, Y(m, s) = y;
  label_spare_slot(s);
  spare_slot_features(s, l, kind, 0xFF, true);
  count_of(s) = m;
  record_whole_picture(s);
  if (realwin::window_exists(bg_points_window))
    realwin::write_scroll_line(bg_points_window, brtl::fmt::format_line("(1x,i6,2(2x,f12.5))", {m, x, y}));
}

// The collected points appended to the list, which is then sorted.
void merge_added_points(int l, int s, Kind kind) {
  const int o = count_of(l), m = count_of(s);
  std::vector<Entry> entries;
  for (int i = 1; i <= o; ++i) entries.push_back({X(i, l), Y(i, l), old_background(i)});
  // The new peaks of the search's list stand on the mean background of the
  // old ones.
  float mean = 0;
  const int nb = std::min(o, static_cast<int>(background_pic.size()));
  if (kind == Kind::search && nb > 0)
    mean = std::accumulate(background_pic.begin(), background_pic.begin() + nb, 0.0f) / static_cast<float>(nb);
  for (int j = 1; j <= m; ++j) entries.push_back({X(j, s), Y(j, s), mean});
  store_list(l, kind, std::move(entries));
  if (holds_peaks(kind)) vp::nb_peaks_fit = std::min(o + m, fit_peak_room());
}

void add_valid() {
  const int l = list_pattern(), s = vp::nb_patterns + 1;
  const Kind kind = list_kind();
  if (nb_added_points != 0 && s <= vp::Max_Patterns && count_of(s) + count_of(l) <= vp::Max_Points)
    merge_added_points(l, s, kind);
  general_status_layout();
  mode_add_peaks = false;
  if (kind != Kind::background) nb_selected_points = count_of(l);
  vp::nb_result_patterns = 0;
  nb_added_points = 0;
  dessin();
}

void remove_click(const realwin::MouseEvent& e) {
  const int l = list_pattern(), s = vp::nb_patterns + 1;
  const Kind kind = list_kind();
  bool collected = false;
  for (int i = 1; i <= count_of(l); ++i) {
    float p = 0;
    get_coord_pixel("X", X(i, l), p);
    if (marked(i) || std::fabs(e.x - p) >= pick_tol_x) continue;
    const int m = nb_added_points + 1;
    if (!room_for_point(m, s)) break;
    vp::nb_result_patterns = 1;
    X(m, s) = X(i, l), Y(m, s) = Y(i, l);
    label_spare_slot(s);
    // Painted in the plot's colour: the removed point disappears.
    spare_slot_features(s, l, kind, vp::settings.plot_color, false);
    vp::PlotStyle& own = style_of(l);
    if (kind == Kind::background)
      own.color = 0x8000, own.marker = 5, own.size = 3.0f, own.style = 1;
    else if (holds_peaks(kind))
      own.color = 0x8000, own.size = 0.0f, own.style = 4;
    count_of(s) = m;
    nb_added_points = m;
    if (removal_marks.size() < static_cast<std::size_t>(count_of(l)))
      removal_marks.resize(static_cast<std::size_t>(count_of(l)), false);
    removal_marks[static_cast<std::size_t>(i - 1)] = true;
    collected = true;
  }
  if (collected) record_whole_picture(vp::nb_patterns + vp::nb_result_patterns);
}

// The integrated intensity of fitted peak i of a fit result.
float fitted_intensity(int i, float otherwise) {
  const auto& q = readers::Profile_parameter;
  return i >= 1 && static_cast<std::size_t>(i) <= q.size() ? q[static_cast<std::size_t>(i - 1)][0] : otherwise;
}

void remove_valid() {
  const int l = list_pattern();
  const Kind kind = list_kind();
  const bool fit = fit_result_list(l);
  std::vector<Entry> kept;
  for (int i = 1; i <= count_of(l); ++i)
    if (!marked(i)) kept.push_back({X(i, l), fit ? fitted_intensity(i, Y(i, l)) : Y(i, l), old_background(i)});
  const int m = static_cast<int>(kept.size());
  nb_added_points = m;
  removal_marks.clear();
  if (m != 0) {
    if (holds_peaks(kind)) {
      const int peaks = std::min(m, fit_peak_room());
      for (int k = 1; k <= peaks; ++k)
        set_fit_peak(k, kept[static_cast<std::size_t>(k - 1)].x, kept[static_cast<std::size_t>(k - 1)].y);
      vp::nb_peaks_fit = peaks;
    }
    vp::trace_pattern[static_cast<std::size_t>(l - 1)] = true;
    vp::PlotStyle& own = style_of(l);
    if (kind == Kind::background)
      own.marker = 5;
    else if (holds_peaks(kind))
      own.color = 0xFF, own.marker = 1, own.size = 0.0f, own.style = 4;
    store_list(l, kind, std::move(kept));
  }
  mode_remove_peaks = false;
  vp::nb_result_patterns = 0;
  general_status_layout();
  if (m == 0) {
    // The empty list leaves the store; its counts follow.
    enable_list_items(false);
    vp::nb_patterns = std::max(vp::nb_patterns - 1, 0);
    if (kind == Kind::background) {
      nb_background_points = 0;
      background_X.clear(), background_Y.clear();
    }
    if (holds_peaks(kind)) vp::nb_peaks_fit = 0;
  }
  if (kind != Kind::background) nb_selected_points = m;
  dessin();
}

// The picking layout of the status bar with `text` in its first item.
void picking_status(const std::string& text) {
  new_status();
  if (!text.empty()) menu_module::status_bar[0].text = text;
  realwin::set_status_bar(menu_module::status_bar);
  status_layout = 3;
}

void edit_mode(bool& mode, const char* text) {
  if (!list_present()) {
    refuse_pick(" ! No peaks or background points to edit !");
    return;
  }
  mode_add_peaks = mode_remove_peaks = false;
  removal_marks.clear();
  mode = true;
  picking_status(text);
  nb_added_points = 0;
  dessin();
  // The handler stays with the plot until the next redraw.
  mode = false;
}

void cancel_list_display() {
  const bool list = list_present();
  nb_added_points = 0;
  vp::nb_result_patterns = 0;
  vp::calculation_result = false;
  nb_background_points = nb_selected_points = 0;
  mode_background = mode_selected_points = false;
  if (vp::nb_patterns <= 1) return;
  // Only a list leaves the store, never a pattern of data.
  if (list) --vp::nb_patterns;
  if (vp::nb_patterns == 1) current_pattern = vp::selected_pattern = 1;
  auto_search_on = calculations::background_search_on = false;
  vp::loaded.peak_list = vp::loaded.background_points = false;
  for (int id : {113, 417, 418, 419}) set_item_state(id, realwin::item_greyed);
  dessin();
}

// The background-point (406) or point-selection (408) mode; the pending
// list of the other kind is offered for saving first.
void start_picking(bool background) {
  mode_integration = mode_profile_fit = false;
  (background ? mode_selected_points : mode_background) = false;
  if (background) {
    exports::save_selected_points();
    nb_selected_points = 0;
  } else {
    exports::save_background_points();
    nb_background_points = 0;
  }
  (background ? mode_background : mode_selected_points) = true;
  picking_status("");
  dessin();
  auto_search_on = !background;
  if (!background) peaks_from_search = false;
  calculations::background_search_on = background;
  calculations::auto_background = false;
}

}  // namespace

void add_peaks_proc(const realwin::MouseEvent& e) {
  if (e.event == realwin::mouse_move)
    affichage_coordonnees(e.x, e.y);
  else if (e.event == realwin::mouse_left_click)
    add_click(e);
  else if (e.event == realwin::mouse_right_click)
    add_valid();
}

void remove_peaks_proc(const realwin::MouseEvent& e) {
  if (e.event == realwin::mouse_move)
    affichage_coordonnees(e.x, e.y);
  else if (e.event == realwin::mouse_left_click)
    remove_click(e);
  else if (e.event == realwin::mouse_right_click)
    remove_valid();
}

bool peak_editing_command(int id) {
  switch (id) {
    case 406:
    case 408:
      start_picking(id == 406);
      return true;
    case 417:
      edit_mode(mode_add_peaks, "Mouse: Left: select position & intensity  / Right: Valid & exit");
      return true;
    case 418:
      edit_mode(mode_remove_peaks, "Mouse: Left: select peak to remove / Right: Valid & exit");
      return true;
    case 419:
      cancel_list_display();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo::plotting
