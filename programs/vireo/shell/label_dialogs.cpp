/*
 * Menu commands open modal dialogs whose answers go into display flags and settings shared with
 * the plotting code. label_dialog_command picks the dialog from what is loaded and how many
 * patterns are plotted. Each reflection-text or X-space dialog builds its item list from the
 * current state, shows it, and after OK reads the answers back by item position, so the order of
 * adding items and the indices read must change together. Accepted answers end in a redraw through
 * pl::dessin. A cancelled dialog leaves flags and settings as they were.
 */
#include "shell/label_dialogs.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calculations/calculations.h"
#include "exports/exports.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/plot_dialogs.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo_params;
namespace ex = exports;
namespace pl = plotting;

namespace {

// An index past the end of the list reads as unticked.
bool checked(const std::vector<realwin::DialogItem>& items, std::size_t index) {
  return index < items.size() && items[index].value != 0;
}

// Called after the content items are in place, so the two buttons do not shift the indices read
// back.
void buttons(std::vector<realwin::DialogItem>& items) {
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
}

// The two switches every reflection-text dialog starts with; true when the
// dialog was confirmed.
bool texts_dialog(std::vector<realwin::DialogItem>& items) {
  buttons(items);
  // Cleared before the box is shown, so leaving it by any way but OK keeps 0.
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box("Reflexions text", items) != 1) return false;
  vp::dialog_confirmed = 1;
  return true;
}

// The wavelength of the selected pattern, else that of the first plotted one, else 0.
float selected_wavelength() {
  readers::ensure_arrays();
  const auto& w = readers::longueur_d_onde;
  // Pattern numbers start at 1. A number without an entry gives 0, which the caller's 1.0e-6
  // threshold takes as no wavelength.
  auto wave = [&w](int p) { return p >= 1 && p <= static_cast<int>(w.size()) ? w[p - 1] : 0.0f; };
  if (vp::selected_pattern >= 1 && vp::selected_pattern <= vp::pattern_count) return wave(vp::selected_pattern);
  for (int p = 1; p <= vp::pattern_count; ++p)
    if (p <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[p - 1]) return wave(p);
  return 0.0f;
}

}  // namespace

void reflexion_text_dialog_box1() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 6, "Write hkl indices", ex::indices_labels_shown ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Write reflexions positions", ex::reflection_positions_shown ? 1 : 0);
  // Leaving here on Cancel comes before any flag is written.
  if (!texts_dialog(items)) return;
  ex::indices_labels_shown = checked(items, 0);
  ex::reflection_positions_shown = checked(items, 1);
  pl::dessin();
}

void reflexion_text_dialog_box_2t_d() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 6, "Write hkl indices", ex::indices_labels_shown ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Write reflexions positions", ex::reflection_positions_shown ? 1 : 0);
  // Only entry 0 is shown, but OK copies its tick to the entries of all phases, replacing choices
  // made phase by phase in reflexion_text_dialog_box3.
  realwin::set_dialog_item(items, 6, "Position in 2theta", ex::display_position[0] ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Position as d spacing", ex::display_d[0] ? 1 : 0);
  if (!texts_dialog(items)) return;
  ex::indices_labels_shown = checked(items, 0);
  ex::reflection_positions_shown = checked(items, 1);
  // Reflections without a phase read the first entry: all phases alike.
  ex::display_position.fill(checked(items, 2));
  ex::display_d.fill(checked(items, 3));
  pl::dessin();
}

// item_count only decides about the heading; the rows follow vp::nb_phases. For one phase the
// threshold is 7, so a count of 6 gives no heading.
void reflexion_text_dialog_box3(int item_count) {
  // The clamp keeps k inside the per-phase arrays; phases beyond their size get no rows.
  const int phases = std::clamp(vp::nb_phases, 0, static_cast<int>(ex::display_indices.size()));
  if (phases == 0) {
    vp::dialog_confirmed = 0;
    return;
  }
  // With room for it (4 per phase + 3), a heading first.
  const std::size_t first = item_count >= 4 * phases + 3 ? 1 : 0;
  std::vector<realwin::DialogItem> items;
  if (first == 1) realwin::set_dialog_item(items, 2, "Write for each phase: hkl, position (2theta), d");
  for (int k = 0; k < phases; ++k) {
    const auto i = static_cast<std::size_t>(k);
    realwin::set_dialog_item(items, 2, "Phase " + std::to_string(k + 1));
    // A box starts ticked only when the general switch and the phase's own entry are both on.
    // While the switch is off all boxes start empty, and OK stores what they then show.
    realwin::set_dialog_item(items, 6, "hkl", ex::indices_labels_shown && ex::display_indices[i] ? 1 : 0);
    realwin::set_dialog_item(items, 6, "position", ex::reflection_positions_shown && ex::display_position[i] ? 1 : 0);
    realwin::set_dialog_item(items, 6, "d", ex::reflection_positions_shown && ex::display_d[i] ? 1 : 0);
  }
  if (!texts_dialog(items)) return;
  bool any_hkl = false, any_position = false;
  for (int k = 0; k < phases; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Each phase takes four items: its caption, then hkl, position and d. With a heading the
    // second phase (k = 1) has its caption at 1 + 4 = 5 and its boxes at 6, 7 and 8.
    const std::size_t row = first + 4 * i;
    ex::display_indices[i] = checked(items, row + 1);
    ex::display_position[i] = checked(items, row + 2);
    ex::display_d[i] = checked(items, row + 3);
    any_hkl = any_hkl || ex::display_indices[i];
    any_position = any_position || ex::display_position[i] || ex::display_d[i];
  }
  // The general switches follow from the phases: one ticked phase turns a switch on, and clearing
  // the last one turns it off.
  ex::indices_labels_shown = any_hkl;
  ex::reflection_positions_shown = any_position;
  pl::dessin();
}

// The tick rows sit range / shift below the curves, the rows of further
// phases `interval` rows apart; the difference curve's shift is kept with
// them in the settings.
void dialog_box_tics_positions() {
  auto& s = vp::settings;
  const auto v = ask_reals("Tics and difference curve positions", {{"Tics shift:", s.tics_shift},
                                                                    {"Tics interval:", s.tics_interval},
                                                                    {"Difference curve shift:", s.diff_shift}});
  if (!v) return;
  // A zero shift would leave the rows where they were.
  if ((*v)[0] == 0.0f) {
    vp::dialog_confirmed = 0;
    realwin::message_box("! Wrong value for Tics shift: 0 !", "Vireo message:", 0);
    return;
  }
  s.tics_shift = (*v)[0];
  s.tics_interval = (*v)[1];
  s.diff_shift = (*v)[2];
  // Runs once the new shifts are stored and before the redraw. The pattern count needed is 4, or 5
  // when vp::qfw_loaded is set.
  if (vp::rietveld_loaded && vp::pattern_count >= (vp::qfw_loaded ? 5 : 4)) calculations::position_y3y4();
  pl::dessin();
}

namespace {

// The values read as space X1 become space X2 (1 native .. 5 1/d): for the
// patterns plotted, the X space in force then X2.
void change_x_space(std::string_view title) {
  const char* native = pl::data_tof ? "TOF" : pl::data_energy ? "Energy" : "2theta";
  const std::vector<std::string> spaces = {native, "Q", "d", "sin(theta)/lambda", "1/d"};
  // Keeps the preselected entry inside the five-line list.
  const int current = std::clamp(vp::x_space, 1, 5);
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "X1 (values read as):");
  realwin::set_dialog_item(items, 16, "", current, spaces);
  realwin::set_dialog_item(items, 2, "X2 (values wanted as):");
  realwin::set_dialog_item(items, 16, "", current, spaces);
  buttons(items);
  vp::dialog_confirmed = 0;
  if (realwin::dialog_box(title, items) != 1) return;
  // Items 0 and 2 are captions, 1 and 3 the lists, whose choices count from 1.
  const int from = items[1].value, to = items[3].value;
  if (from < 1 || from > 5 || to < 1 || to > 5) return;
  // Set before the equality test, so choosing the same space twice counts as confirmed although
  // nothing is converted or redrawn.
  vp::dialog_confirmed = 1;
  if (from == to) return;
  // vp::x_space changes only after the conversion has succeeded, so a failed one leaves the old
  // space in force.
  if (!pl::transf_x_space(pl::space_name(from), pl::space_name(to))) return;
  vp::x_space = to;
  pl::dessin();
}

}  // namespace

void change_x_space_from_x1_to_x2() { change_x_space("Change X space from X1 to X2"); }
void change_x_space_from_x1_to_x2_single_pat() { change_x_space("Change X space of the pattern from X1 to X2"); }

bool label_dialog_command(int id) {
  switch (id) {
    case 801: {
      if (vp::loaded.peak_list || vp::loaded.reflections_file || vp::loaded.fit_output || vp::xnd_with_hkl) {
        // The choice between 2theta and d is offered only on the native axis with a known
        // wavelength.
        if (vp::x_space == 1 && selected_wavelength() > 1.0e-6f)
          reflexion_text_dialog_box_2t_d();
        else
          reflexion_text_dialog_box1();
      } else if (vp::loaded.rietveld_file || readers::prf_loaded) {
        // This count meets the heading threshold exactly: 2 phases give 11.
        reflexion_text_dialog_box3(4 * vp::nb_phases + 3);
      } else if (vp::loaded.microstructure_file) {
        // The phase count is raised to 1 for the time of the dialog, because
        // reflexion_text_dialog_box3 returns at once on 0, and is set back to 0 afterwards.
        vp::nb_phases = 1;
        if (readers::microstructure::hkl)
          reflexion_text_dialog_box3(6);
        else
          reflexion_text_dialog_box1();
        vp::nb_phases = 0;
      }
      // The command counts as carried out even when nothing loaded has reflection texts.
      return true;
    }
    case 507: {
      if (vp::pattern_count < 1) {
        pl::warning_no_file();
        return true;
      }
      int plotted = 0;
      for (int p = 1; p <= vp::pattern_count && p <= static_cast<int>(vp::trace_pattern.size()); ++p)
        plotted += vp::trace_pattern[p - 1] ? 1 : 0;
      if (plotted == 1)
        change_x_space_from_x1_to_x2_single_pat();
      else
        change_x_space_from_x1_to_x2();
      return true;
    }
    case 705:
      dialog_box_tics_positions();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo
