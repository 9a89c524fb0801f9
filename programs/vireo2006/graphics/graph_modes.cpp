/*
 * Switches the program between its display modes, keeping the mode word, menu commands, toolbars,
 * status text and mouse messages in step. A setter picks toolbars where needed, calls common for
 * the shared state and then apply_column, which reads one column of the command table. The
 * calculation setter first handles the commands that depend on the kind of calculation, and the
 * none setter builds on it with kind 0. The table is applied last, so its '0' and '1' override
 * earlier settings while '-' lets them stand.
 */
#include "graphics/graph_modes.h"

#include <map>

#include "calculations/peak_fit_command.h"
#include "data_io/profile_store.h"
#include "graphics/plot_state.h"
#include "shell/menu_states.h"

namespace vireo2006 {
namespace {

// One row per command: its state in none, single, multi, contour, contour
// log, graph3d, graph3dsurf, calculation ('1' on, '0' off, '-' untouched).
struct Row {
  int id;
  // Must hold eight characters in the order of ModeColumn, because table_state indexes it without
  // a length check.
  const char* states;
};
// For example, 40024 with "0100000-" is on in single, off in the other display modes and left
// alone in calculation.
const Row rows[] = {
    {40014, "11100000"}, {40016, "11100000"}, {40015, "11100000"}, {40157, "11100000"}, {40009, "01111111"},
    {40044, "01111111"}, {40122, "01111111"}, {40021, "01100001"}, {40027, "00111110"}, {40226, "00111110"},
    {40028, "00111010"}, {40031, "00101110"}, {40227, "00110110"}, {40125, "00111100"}, {40022, "00111110"},
    {40141, "00100000"}, {40149, "01100000"}, {40124, "01100000"}, {40115, "01100000"}, {40105, "01100000"},
    {40113, "00000000"}, {40026, "00100000"}, {40102, "01100000"}, {40023, "01100001"}, {40025, "01100000"},
    {40037, "01100000"}, {40110, "01100000"}, {40151, "01100000"}, {40034, "01100000"}, {40158, "00100000"},
    {40006, "11100000"}, {40042, "0-------"}, {40043, "0-------"}, {40017, "0-------"}, {40089, "0-------"},
    {40081, "0-------"}, {40087, "0-------"}, {40088, "0-------"}, {40100, "00100000"}, {40101, "00100000"},
    {40162, "01100000"}, {40123, "00100000"}, {40163, "01100000"}, {40035, "01100000"}, {40020, "01100000"},
    {40024, "0100000-"}, {40095, "--00000-"}, {40099, "--00000-"}, {40150, "--00000-"}, {40225, "-----00-"},
    {40224, "-----00-"}, {40091, "0100000-"}, {40120, "0110000-"}, {40154, "01100000"}, {40215, "01100000"},
};

// Relies on the enumerators counting from 0 in the order of the state characters; reordering
// either one alone would shift every command's state.
int column(ModeColumn m) { return static_cast<int>(m); }

// The view commands besides "Focus" move the view window of the 2D graph:
// they are on where "Focus" is.
const int view_ids[] = {40106, 40109, 40133, 40116, 40118, 40119, 40136, 40137};

void apply_column(ModeColumn m) {
  for (const Row& r : rows) {
    const int s = table_state(r.id, m);
    // A state of -1 is skipped, so the command keeps whatever an earlier step gave it.
    if (s >= 0) menu::set_enabled(r.id, s == 1);
  }
  // 40021 is the "Focus" row, "01100001", so these go on in single, multi and calculation and off
  // elsewhere.
  for (int id : view_ids) menu::set_enabled(id, table_state(40021, m) == 1);
}

// Steps 2 to 6 of every setter.
void common(std::string_view word, bool reset_fit) {
  PlotState& p = plot();
  // From here on the old mode is forgotten, so a setter that depends on it has to test it before
  // calling common.
  p.Graph_Mode = word;
  p.Move_Mode = 0;
  if (reset_fit) Reset_Fit_Peaks();
  menu::set_status(5, word);
  // Mouse messages are wanted in every mode but "none", where no graph is shown.
  const bool on = word != "none";
  menu::set_mouse(on, false, on);
}

}  // namespace

int table_state(int id, ModeColumn mode) {
  for (const Row& r : rows)
    if (r.id == id) {
      const char c = r.states[column(mode)];
      return c == '1' ? 1 : c == '0' ? 0 : -1;
    }
  return -1;
}

const std::vector<int>& table_ids() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<int> ids = [] {
    std::vector<int> v;
    for (const Row& r : rows) v.push_back(r.id);
    return v;
  }();
  return ids;
}

const std::vector<int>& toolbar_buttons(int toolbar) {
  static const std::map<int, std::vector<int>> bars = {
      {toolbar_none, {40014, 40044, 0, 40122, 0, 40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40112, 40161,
                      40155, 0, 40188, 0, 40140, 40128, 40132, 40107, 0, 40130, 0, 40019, 0, 40005}},
      {toolbar_single, {40014, 40044, 0, 40122, 0, 40095, 40099, 0, 40096, 40097, 0, 40138, 40139, 0, 40110, 0,
                        40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40112, 40161, 40155, 0, 40188, 0,
                        40140, 40128, 40132, 40107, 0, 40130, 0, 40019, 0, 40005}},
      {toolbar_multi, {40014, 40044, 0, 40122, 0, 40027, 40227, 40031, 40028, 40125, 40022, 0, 40110, 0, 40104,
                       40117, 40129, 40134, 40142, 40135, 40016, 40108, 40153, 40161, 40155, 0, 40188, 0, 40143,
                       40128, 40132, 40107, 0, 40130, 0, 40019, 0, 40005}},
      {toolbar_move, {40133, 40106, 40109, 40116, 0, 40118, 40119, 0, 40136, 40137, 0, 40113, 40105, 0, 40021}},
  };
  // An unknown toolbar number gets this lasting empty list, since a reference to a local one would
  // dangle.
  static const std::vector<int> none;
  auto it = bars.find(toolbar);
  return it == bars.end() ? none : it->second;
}

void Reset_Fit_Peaks() {
  PeakLists& l = lists();
  l.Init_Set = l.Fin_Set = false;
  l.Picked_Peaks.count = l.Nbac_Counter = 0;
  l.Fit_Overlay_Skip = false;
  l.Job_Defined = false;
  Reset_Fit_Job();  // range ends, cycles and size of the job
  // Goes through every slot, not just the first count ones, so no old value shows up when a slot
  // is used again. Each starts active with its first three flags set.
  for (PICKED_PEAK& pk : l.Picked_Peaks.peaks) {
    pk = PICKED_PEAK{};
    pk.Active = 1;
    pk.Flags = {1, 1, 1, 0, 0, 0};
  }
}

void Set_Plot_Mode_Calculation(int kind) {
  using menu::set_enabled;
  // Clearing all three checks first leaves at most one set, the one belonging to the new kind.
  for (int id : {40024, 40091, 40120}) menu::set_checked(id, false);
  // Starts from everything off, so a case below needs to name only what it turns on, and an
  // unknown kind leaves these commands off.
  for (int id : {40095, 40099, 40194, 40146, 40150, 40225, 40224, 40096, 40097, 40092, 40180, 40147, 40093, 40094,
                 40008, 40138, 40139, 40159, 40148, 40144, 40145, 40002, 40154, 40215})
    set_enabled(id, false);
  PlotState& p = plot();
  p.Calc_Kind = kind;
  switch (kind) {
    case 0:
      for (int id : {40105, 40091, 40096, 40120, 40138, 40154, 40215, 40095}) set_enabled(id, true);
      break;
    case 1:
      menu::set_checked(40024, true);
      for (int id : {40099, 40194, 40146, 40150, 40225, 40224}) set_enabled(id, true);
      break;
    case 2:
      menu::set_checked(40091, true);
      set_enabled(40097, true);
      set_enabled(40092, true);
      // This command is available only while a PRF profile is shown.
      if (store().prf_profile_shown) set_enabled(40180, true);
      for (int id : {40147, 40093, 40094, 40008}) set_enabled(id, true);
      break;
    case 3:
      menu::set_checked(40120, true);
      set_enabled(40139, true);
      // Reads the mode that was current on entry, as common stores "calculation" only after the
      // switch.
      set_enabled(40159, !is_multi_mode());
      for (int id : {40148, 40144, 40145, 40002}) set_enabled(id, true);
      break;
    default:
      break;
  }
  common("calculation", false);
  // Rows with '-' in this column, such as 40150 and 40225, keep the result of the switch above.
  apply_column(ModeColumn::Calculation);
}

void Set_Plot_Mode_None() {
  // Runs first because it stores the word "calculation" and its own column, both of which the
  // later steps replace with those of "none".
  Set_Plot_Mode_Calculation(0);
  ProfileStore& s = store();
  // Profile numbers start at 1, so 0 stands for no profiles here and for no PRF profile in the
  // index below.
  s.num_profiles = 0;
  s.prf_profile_index = 0;
  s.prf_profile_shown = false;
  s.present_xspace = "----";
  s.x_axis_label = "";
  s.y_axis_label = "";
  plot().Mixed_Xspace = false;
  common("none", false);
  menu::set_toolbars(toolbar_none, 0);
  apply_column(ModeColumn::None);
}

void Set_Plot_Mode_Single(std::optional<int> keep_fit) {
  // Toolbars are changed only on entering the mode, which is why the test precedes common.
  if (graph_mode() != "single") menu::set_toolbars(toolbar_single, toolbar_move);
  // Only the presence of keep_fit counts, not its value: passing 0 also keeps the fitting model.
  common("single", !keep_fit.has_value());
  apply_column(ModeColumn::Single);
}

void Set_Plot_Mode_Multi(std::optional<std::string_view> log) {
  if (!is_multi_mode()) menu::set_toolbars(toolbar_multi, toolbar_move);
  // Any text selects "multi_log", even an empty one, since its content is not read.
  common(log ? "multi_log" : "multi", false);
  apply_column(ModeColumn::Multi);
}

namespace {
// The graph views share the multi toolbar but go without the move toolbar, and they leave the
// fitting model as it is.
void graph_setter(std::string_view word, ModeColumn col) {
  menu::set_toolbars(toolbar_multi, 0);
  common(word, false);
  apply_column(col);
}
}  // namespace

// Four rows are each off in just one of these modes: 40031 in Contour, 40227 in ContourLog, 40028
// in Graph3d and 40125 in Graph3dSurf.
void Set_Plot_Mode_Contour() { graph_setter("graph2dcontour", ModeColumn::Contour); }
void Set_Plot_Mode_Contour_Log() { graph_setter("graph2dcontour_log", ModeColumn::ContourLog); }
void Set_Plot_Mode_Graph3d() { graph_setter("graph3d", ModeColumn::Graph3d); }
void Set_Plot_Mode_Graph3dSurf() { graph_setter("graph3dsurf", ModeColumn::Graph3dSurf); }

}  // namespace vireo2006
