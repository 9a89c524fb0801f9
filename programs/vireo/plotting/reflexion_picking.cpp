// Reflexion picking of the zoom mode: what lies under a left click (Bragg
// ticks, single-crystal points, fitted peaks, microstructure points and
// their harmonics, positions of a reflections file), its lines, the pop-up
// menu of the picked items, the picked points in the spare slot and the
// highlight of the ticks under the pointer.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "calculations/peak_search.h"
#include "fitting/tch.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_draw.h"
#include "realwin_popup.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::plotting {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
namespace mic = vireo::readers::microstructure;
namespace cw = vireo::cw_diffraction_pv;
namespace fmt = brtl::fmt;

namespace {

// Finds what lies under the pointer and reports it. pick_reflexions handles a click: ticks of a
// profile go to affichage_hkl, which also serves calls without a click, and other data are sorted
// into a one-letter context that sets the pattern searched, the line format and the marker style.
// A Picking object numbers the hits, sends their lines to an information window and the menu, and
// copies their coordinates into a spare pattern slot. That slot is then drawn, and the menu is
// shown last.
constexpr int red = 0xFF, blue = 0xFF0000;
constexpr std::size_t line_length = 128;

// Here the pattern comes first and the point second, the opposite of the helpers of the same name
// used for the lists.
float X(int p, int i) { return vp::X[rd::at(p, i)]; }
float Y(int p, int i) { return vp::Y[rd::at(p, i)]; }
// An invalid pattern counts as empty, so loops over its points do not run and callers need no test
// of their own.
int points(int p) { return p >= 1 && p <= vp::Max_Patterns ? vp::nombre_de_points[static_cast<std::size_t>(p - 1)] : 0; }
bool drawn(int p) { return p >= 1 && p <= vp::Max_Patterns && vp::trace_pattern[static_cast<std::size_t>(p - 1)]; }

// An index without a record gives a default one, so a hit can still be reported by its position.
rd::ReflectionRecord record(int i) {
  return i >= 1 && i <= static_cast<int>(rd::H_ref.size()) ? rd::H_ref[static_cast<std::size_t>(i - 1)]
                                                            : rd::ReflectionRecord{};
}
mic::Reflection mic_record(int i) {
  return i >= 1 && i <= static_cast<int>(mic::H_ref.size()) ? mic::H_ref[static_cast<std::size_t>(i - 1)]
                                                             : mic::Reflection{};
}
std::string text_of(const std::string& label) { return std::string(brtl::trim_right(label)); }
std::string vector_label(const rd::ReflectionRecord& r) { return propagation_vector_label(r.k_indicator, r.phase); }

bool excluded(int i, int p) { return vp::nb_excluded_regions != 0 && calculations::test_zone_exclue(i, p); }

// The data values of an item as portions; y clamped into the frame.
void portions(float x, float y, float& px, float& py) {
  get_coord_pixel("X", x, px);
  get_coord_pixel("Y", y, py);
}

// The slot that takes the picked points (0: the store has none free).
int spare_slot() {
  // A reflections file already occupies the slot after the patterns. With three patterns loaded,
  // the picks go to slot 4, or to slot 5 when such a file is present.
  const int s = vp::nb_patterns + (vp::loaded.reflections_file ? 2 : 1);
  return s <= vp::Max_Patterns ? s : 0;
}

// One picked item: its line to the information window and, within the
// menu's room, its pop-up item.
struct Picking {
  int n = 0;
  int slot = spare_slot();
  bool qfw = false;

  // Call this before keep, which uses the count raised here as its point number. Lines beyond
  // popup_max still reach picked_lines and the window; only the menu leaves them out.
  void line(std::string text) {
    ++n;
    if (text.size() > line_length) text.resize(line_length);
    text = text_of(text);
    picked_lines.push_back(text);
    if (qfw) affichage_info_reflexions_qfw(text);
    else affichage_info_reflexions(text);
    if (n <= popup_max)
      popup_items[static_cast<std::size_t>(n - 1)] =
          realwin::set_menu_item(brtl::trim(text), "", 0, realwin::item_enabled);
  }
  // Point n of the slot (beyond max_points nothing is kept).
  void keep(float x, float y) const {
    if (slot == 0 || n > vp::Max_Points) return;
    vp::X[rd::at(slot, n)] = x;
    vp::Y[rd::at(slot, n)] = y;
  }
};

// Red, or blue where the picked item is drawn red.
int contrast(int colour) { return colour == red ? blue : red; }

// The slot's features (its pen width kept).
void slot_style(int slot, int colour, int marker, float size, int style) {
  if (slot == 0) return;
  vp::PlotStyle& s = drawn_style(slot);
  s.color = colour, s.marker = marker, s.size = size, s.style = style;
  // The same style goes into set_pattern, so both tables agree for the slot.
  vp::set_pattern[static_cast<std::size_t>(slot - 1)] = s;
}

// The features of the ticks and of their highlight.
vp::PlotStyle tick_style() { return vp::PRF_pattern.size() >= 4 ? vp::PRF_pattern[3] : vp::PlotStyle{}; }
int tick_colour(int phase) {
  // With coloured ticks, phase p borrows the colour of pattern p; a phase without a pattern falls
  // back to the common tick colour.
  if (vp::settings.colored_tics && phase >= 1 && phase <= static_cast<int>(vp::pattern.size()))
    return vp::pattern[static_cast<std::size_t>(phase - 1)].color;
  return tick_style().color;
}

// The screen point of a portion of the main window, shifted by pixels.
realwin::ScreenPoint screen_point(float px, float py, int dx, int dy) {
  const realwin::ScreenRect r = realwin::get_rect(0);
  // These are the portions covered by one pixel, so dividing by them gives pixels: 0.5 at 0.001
  // per pixel is 500. A size of 0 would divide by zero, so the offset becomes 0 instead.
  const float wx = realwin::x_pixel_to_portion(1), wy = realwin::y_pixel_to_portion(1);
  const int x = wx > 0 ? static_cast<int>(std::lround(px / wx)) : 0;
  const int y = wy > 0 ? static_cast<int>(std::lround(py / wy)) : 0;
  return {r.left + x + dx, r.top + y + dy};
}

void show_popup(int n, float px, float py, int dx, int dy) {
  // More items may have been picked than the menu holds, and only the first popup_max were filled
  // in.
  popup_count = std::min(n, popup_max);
  const std::vector<realwin::MenuItem> items(popup_items.begin(), popup_items.begin() + popup_count);
  realwin::pop_up_menu(items, 0, screen_point(px, py, dx, dy), realwin::pop_up_return_choice, popup_count);
}

// The slot drawn onto the recorded picture.
void draw_slot(int slot) {
  // The drawing range is shared state. It is narrowed to this one slot for the call and put back
  // afterwards, so that later passes cover the full range again.
  const int first = pat_first, last = pat_last, step = pat_step;
  pat_first = pat_last = slot, pat_step = 1;
  realwin::restart_autopaint();
  trace_des_points();
  realwin::end_autopaint();
  pat_first = first, pat_last = last, pat_step = step;
}

// True when a is m times b in all three indices, as (2,2,0) is for (1,1,0) with m = 2.
bool same_multiple(const mic::Reflection& a, const mic::Reflection& b, int m) {
  return a.h == m * b.h && a.k == m * b.k && a.l == m * b.l;
}

// D: the TCH analysis of a fitted peak.
std::string fitted_peak_line(int i, float x) {
  // A peak without stored parameters reads as zeros, so it takes the branch below that prints
  // asterisks.
  const std::array<float, 3> q = i >= 1 && i <= static_cast<int>(rd::Profile_parameter.size())
                                     ? rd::Profile_parameter[static_cast<std::size_t>(i - 1)]
                                     : std::array<float, 3>{};
  const float intensity = q[0], h = q[1], eta = q[2];
  // No width analysis for a width of 0 or a mixing outside 0..1 (the TCH
  // relations have no root there).
  if (h < 1.0e-6f || eta > 1.0f || eta < 0.0f)
    return fmt::format_line("(1x,i6,1x,f10.4,3x,f10.2,2f8.4,2a)", {i, x, intensity, h, eta, "  ******", "  ******"});
  constexpr float tol = 1.0e-6f;
  // feta and fgau are passed to the solver as plain functions, so their inputs travel through
  // these shared variables and must be set before each zbrent call.
  cw::eta_cur = eta;
  // The root is the Lorentzian width as a fraction of the total, searched within 0..1. The
  // Gaussian width is then searched between 0 and the total width h.
  const float ratio = cw::zbrent(cw::feta, 0.0f, 1.0f, tol);
  const float hl = ratio * h;
  cw::tch_fwhm = h;
  cw::tch_hl = hl;
  const float hg = cw::zbrent(cw::fgau, 0.0f, h, tol);
  const double pi = std::numbers::pi;
  const double beta_l = hl * pi / 2.0;
  const double beta_g = (hg / 2.0) * std::sqrt(pi / std::log(2.0));
  // This is the integral breadth of the pseudo-Voigt. For eta = 1 it reduces to pi * h / 2, about
  // 0.314 for h = 0.2; for eta = 0 it becomes the Gaussian formula used for beta_g, with h in
  // place of hg.
  const double beta = (pi * h / 2.0) / (eta + (1.0 - eta) * std::sqrt(pi * std::log(2.0)));
  return fmt::format_line("(1x,i6,1x,f10.4,3x,f10.2,7f8.4)",
                          {i, x, intensity, h, eta, hg, hl, beta_g, beta_l, beta});
}

// E: a microstructure point with its harmonics and its base reflexion's
// multiples.
void pick_microstructure(Picking& pk, int cp, int i) {
  const int np = points(cp);
  // The line comes first because it raises the count under which the coordinates are stored.
  auto add = [&](int j, const std::string& text) {
    pk.line(text);
    pk.keep(X(cp, j), Y(cp, j));
  };
  const mic::Reflection ri = mic_record(i);
  add(i, fmt::format_line("(1x,i6,2(1x,f12.4),5x,a)", {i, X(cp, i), Y(cp, i), text_of(ri.label)}));
  // Looks for points whose indices are 2 to 8 times those of the picked one. One match is enough,
  // so a point gives a single line in this pass.
  for (int j = 1; j <= np; ++j) {
    const mic::Reflection rj = mic_record(j);
    for (int m = 2; m <= 8; ++m)
      if (same_multiple(rj, ri, m)) {
        add(j, fmt::format_line("(1x,i6,2(1x,f12.4),5x,a,5x,a,i1)",
                                {j, X(cp, j), Y(cp, j), text_of(rj.label), " << n = ", m}));
        break;
      }
  }
  // Next the picked point is itself tried as a multiple. The first point in file order that
  // divides it becomes the base, and r records the order: picking (4,0,0) with (1,0,0) as base
  // gives r = 4.
  int base = 0, r = 0;
  for (int j = 1; j <= np && base == 0; ++j)
    for (int m = 8; m >= 2; --m)
      if (same_multiple(ri, mic_record(j), m)) {
        base = j, r = m;
        break;
      }
  if (base == 0) return;
  const mic::Reflection rb = mic_record(base);
  for (int j = 1; j <= np; ++j) {
    const mic::Reflection rj = mic_record(j);
    // m starts at 1 so that the base itself is listed. With r = 4, the point (2,0,0) is marked n =
    // 2/4. The picked point is left out by comparing labels, as it already has its line.
    for (int m = 1; m <= 8; ++m)
      if (same_multiple(rj, rb, m)) {
        if (text_of(rj.label) != text_of(ri.label))
          add(j, fmt::format_line("(1x,i6,2(1x,f12.4),5x,a,5x,a,i1,a,i1)",
                                  {j, X(cp, j), Y(cp, j), text_of(rj.label), " << n = ", m, "/", r}));
        break;
      }
  }
}

bool ticks_of_a_profile() {
  // Ticks are expected in pattern 4, which must be loaded and drawn; single-crystal data use other
  // contexts.
  return vp::nb_patterns >= 4 && drawn(4) && !vp::prf_single_crystal &&
         (rd::prf_loaded || rd::rietan_loaded || rd::jana_loaded || rd::cif_loaded ||
          (vp::xnd_loaded && vp::xnd_with_hkl));
}

}  // namespace

int nb_on_screen() {
  // Only loaded patterns count here; the result slots that hold markers and picks are left out, so
  // a pick does not change the answer.
  int n = 0;
  for (int p = 1; p <= vp::nb_patterns; ++p) n += drawn(p);
  return n;
}

void slot_conversion(int slot, int from) {
  // Gives a slot the x conversion of another pattern, so its points can be converted like the data
  // they came from. Time-of-flight and energy data need two constants, other data a wavelength.
  // Sizes are tested because the tables need not reach the slot.
  if (slot < 1 || from < 1) return;
  const auto s = static_cast<std::size_t>(slot - 1), f = static_cast<std::size_t>(from - 1);
  if (data_tof || data_energy) {
    if (f < vp::p1.size() && s < vp::p1.size()) vp::p1[s] = vp::p1[f];
    if (f < rd::p2.size() && s < rd::p2.size()) rd::p2[s] = rd::p2[f];
    tof_conv_ok = true;
  } else if (f < rd::longueur_d_onde.size() && s < rd::longueur_d_onde.size()) {
    rd::longueur_d_onde[s] = rd::longueur_d_onde[f];
    vp::wave_ok = true;
  }
}

void highlight_symbol(float x, float y, int marker, float size, int colour) {
  realwin::new_pen(colour, 0, 0.001f);
  trace_symbole(x, y, marker, size, colour);
}

void affichage_hkl(std::string_view mode, int& count, float px, float py) {
  // Both modes count and highlight the ticks near the pointer, but only a click produces text
  // lines and menu items.
  const bool click = mode == "click";
  Picking pk;
  const int slot = vp::nb_patterns + 1 <= vp::Max_Patterns ? vp::nb_patterns + 1 : 0;
  pk.slot = slot;
  float x_min_pat1 = 3.4e38f, x_max_pat1 = -3.4e38f;
  // If pattern 1 is empty, the limits stay inverted.
  for (int i = 1; i <= points(1); ++i) x_min_pat1 = std::min(x_min_pat1, X(1, i)), x_max_pat1 = std::max(x_max_pat1, X(1, i));
  std::vector<float> tx, ty;
  std::vector<int> tphase;
  int n = 0;
  for (int i = 1; i <= points(4); ++i) {
    if (excluded(i, 4)) continue;
    const float x = X(4, i);
    if (!vp::settings.tics_out_of_range) {
      if (x < x_min_pat1) continue;
      // Stopping at the first tick beyond pattern 1 relies on positions that rise with the index.
      if (x > x_max_pat1) break;
    }
    float pxi = 0, pyi = 0;
    portions(x, Y(4, i), pxi, pyi);
    // The pointer must be within the tolerance on both axes, so that rows of ticks at different
    // heights are told apart.
    if (std::fabs(px - pxi) > pick_tol_x || std::fabs(py - pyi) > pick_tol_y) continue;
    ++n;
    const rd::ReflectionRecord r = record(i);
    if (click) {
      const std::string t = text_of(r.label);
      std::string line;
      if (rd::cif_loaded)
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a,3f10.5)",
                                {i, x, t, r.phase, vector_label(r), r.f2_obs, r.f2_calc, r.phase_calc});
      else if (vp::xnd_loaded)
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a,2x,i3,2x,i3)", {i, x, t, r.phase, r.component});
      else if (vp::prf_gr)
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a)", {i, x, t});
      else
        line = fmt::format_line("(1x,i6,1x,f12.4,3x,a,1x,i2,4x,a,i3)", {i, x, t, r.phase, vector_label(r), r.component});
      pk.line(line);
    } else {
      // line is not called in this mode, so the count is set by hand; keep would otherwise store
      // every tick under the same number.
      pk.n = n;
    }
    pk.keep(x, Y(4, i));
    tx.push_back(x), ty.push_back(Y(4, i)), tphase.push_back(r.phase);
  }
  count = n;
  const vp::PlotStyle ticks = tick_style();
  // The highlight colour: that of the slot (red, blue for red ticks), or
  // with coloured ticks that of the first picked tick's phase.
  const int highlight = vp::settings.colored_tics && !tphase.empty() ? tick_colour(tphase.front())
                                                                      : contrast(ticks.color);
  if (slot != 0 && n > 0) {
    slot_style(slot, contrast(ticks.color), ticks.marker, ticks.size, 0);
    slot_conversion(slot, 1);
  }
  // With no tick near the pointer the old highlight and its stored positions stay as they are.
  if (n == 0) return;
  realwin::start_direct_draw();
  float hx = 0, hy = 0;
  const int erase = vp::settings.plot_color;
  const int previous = highlighted_phase.empty() ? 0 : highlighted_phase.front();
  for (int k = 0; k < nb_highlighted && k < static_cast<int>(highlighted_x.size()); ++k) {
    // Skipped in an excluded region as the ticks themselves.
    if (vp::nb_excluded_regions != 0) {
      bool out = false;
      for (int z = 0; z < vp::nb_excluded_regions && !out; ++z)
        out = highlighted_x[static_cast<std::size_t>(k)] >= vp::angle_min_zone_exclue[static_cast<std::size_t>(z)] &&
              highlighted_x[static_cast<std::size_t>(k)] <= vp::angle_max_zone_exclue[static_cast<std::size_t>(z)];
      if (out) continue;
    }
    portions(highlighted_x[static_cast<std::size_t>(k)], highlighted_y[static_cast<std::size_t>(k)], hx, hy);
    // The old mark is first painted over in the background colour and then drawn as an ordinary
    // tick.
    highlight_symbol(hx, hy, ticks.marker, ticks.size, erase);
    highlight_symbol(hx, hy, ticks.marker, ticks.size, vp::settings.colored_tics ? tick_colour(previous) : ticks.color);
  }
  // New marks come after the old ones are restored, so a tick that belongs to both sets ends up
  // highlighted.
  for (std::size_t k = 0; k < tx.size(); ++k) {
    portions(tx[k], ty[k], hx, hy);
    highlight_symbol(hx, hy, ticks.marker, ticks.size, highlight);
  }
  realwin::end_direct_draw();
  // These positions are kept in data units and converted again on the next call, so they still fit
  // after the view has changed.
  highlighted_x = tx, highlighted_y = ty, highlighted_phase = tphase;
  nb_highlighted = n;
}

void pick_reflexions(float px, float py) {
  draw_partial = true;
  picked_lines.clear();
  // Profile ticks take precedence and end the function here, so the contexts below concern other
  // kinds of data.
  if (ticks_of_a_profile()) {
    int n = 0;
    affichage_hkl("click", n, px, py);
    if (n != 0 && vp::nb_patterns + 1 <= vp::Max_Patterns) show_popup(n, px, py, 0, 60);
    return;
  }
  Picking pk;
  char context = 0;
  int source = 0;
  // The contexts are tried in order and the first match wins. source is the pattern searched; for
  // a reflections file it is the slot after the loaded patterns.
  if (vp::prf_single_crystal && rd::sx_plot_f2calc) context = 'B', source = 1;
  else if (vp::prf_single_crystal && (rd::sx_plot_f2 || rd::sx_plot_r)) context = 'C', source = 1;
  else if (drawn(5) && vp::qfw_loaded) context = 'D', source = 5, pk.qfw = true;
  else if (nb_on_screen() == 1 && mic_file && mic::hkl) context = 'E', source = std::clamp(current_pattern, 1, std::max(vp::nb_patterns, 1));
  else if (vp::loaded.reflections_file) context = 'F', source = vp::nb_patterns + 1;
  if (context == 0 || source > vp::Max_Patterns) return;
  if (context == 'E') calculations::linear_fit_shown = false;
  // In the other two contexts the x distance alone decides. For C this lets a click at the height
  // of either the observed or the calculated value find the reflection, and both values are
  // printed.
  const bool test_y = context == 'B' || context == 'D' || context == 'F';
  for (int i = 1; i <= points(source); ++i) {
    float pxi = 0, pyi = 0;
    portions(X(source, i), Y(source, i), pxi, pyi);
    if (std::fabs(px - pxi) >= pick_tol_x || (test_y && std::fabs(py - pyi) >= pick_tol_y)) continue;
    if (context == 'E') {
      // This call adds its own lines and points, including the harmonics, so the common code below
      // is skipped.
      pick_microstructure(pk, source, i);
      continue;
    }
    const rd::ReflectionRecord r = record(i);
    const std::string t = text_of(r.label);
    switch (context) {
      case 'B':
        pk.line(fmt::format_line("(1x,i6,1x,f12.4,1x,f12.4,3x,a,1x,i2,4x,a)",
                                 {i, X(1, i), Y(1, i), t, r.phase, vector_label(r)}));
        break;
      case 'C':
        pk.line(fmt::format_line("(1x,i6,3(1x,f12.4),3x,a,1x,i2,4x,a)",
                                 {i, X(1, i), Y(1, i), Y(2, i), t, r.phase, vector_label(r)}));
        break;
      case 'D': pk.line(fitted_peak_line(i, X(5, i))); break;
      default: pk.line(fmt::format_line("(1x,i6,1x,f12.4,3x,a)", {i, X(source, i), t})); break;
    }
    pk.keep(X(source, i), Y(source, i));
  }
  // An empty line separates this group of harmonics from the next one in the window.
  if (context == 'E') affichage_info_reflexions("");
  const int n = pk.n, slot = pk.slot;
  if (slot != 0) {
    const auto s = static_cast<std::size_t>(slot - 1);
    if (context == 'B' || context == 'C') {
      slot_style(slot, red, 5, drawn_style(1).size, 0);
      slot_conversion(slot, 1);
      // The picked points also become the selected pattern, which happens for single-crystal data
      // only.
      vp::selected_pattern = slot;
    } else if (context == 'D') {
      const vp::PlotStyle q = vp::QFW_pattern.size() >= 5 ? vp::QFW_pattern[4] : vp::PlotStyle{};
      slot_style(slot, contrast(q.color), q.marker, q.size, 0);
    } else if (context == 'E') {
      const vp::PlotStyle m = drawn_style(source);
      slot_style(slot, red, m.marker, m.size, 0);
    } else {
      const vp::PlotStyle f = drawn_style(source);
      slot_style(slot, contrast(f.color), f.marker, f.size, f.style);
    }
    // keep drops points beyond Max_Points, so the count is capped to match. When nothing was hit
    // it becomes 0, which empties the slot of earlier picks.
    vp::nombre_de_points[s] = std::min(n, vp::Max_Points);
    vp::trace_pattern[s] = true;
    vp::data_file[s].title = context == 'F' ? "selected_point " : "selected_(hkl) ";
    // The redraws draw the slot with the patterns (a reflections file's
    // slot is drawn onto the picture only: the one after the patterns holds
    // its positions).
    if (context != 'F') vp::nb_result_patterns = 1;
  }
  if (n == 0) return;
  vp::hkl_flag = false;
  modif_toolbar("hkl");
  if (slot != 0) {
    if (context != 'C') draw_slot(slot);
    // Single-crystal picks get a full redraw, which includes the slot because nb_result_patterns
    // was set to 1 above. The menu comes after it, so that the menu opens over the finished
    // picture.
    if (context == 'B' || context == 'C') dessin();
    show_popup(n, px, py, 10, 0);
  }
}

}  // namespace vireo::plotting
