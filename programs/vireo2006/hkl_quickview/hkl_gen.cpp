/*
 * Runs the tool that generates reflection lines for a trial cell and shows them on the plot.
 * Open_HKLGen_Tool asks for the space group, sets calculation kind 4 and opens a modeless dialog
 * whose messages Ihand_DlgHKLGen handles. Start computes the lines and takes the cell as
 * reference; from then on a trackbar move changes the cell, writes it to the edit fields,
 * recomputes from those fields and redraws. The tool's state lives in hklgen(), the resulting
 * lines in lists(). Closing the tool and HKLGen_Forget both end the field messages of a running
 * generation.
 */
#include "hkl_quickview/hkl_gen.h"

#include <cmath>
#include <initializer_list>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Messages.h"
#include "data_io/profile_store.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "hkl_quickview/hkl_positions.h"
#include "kit_dialog.h"
#include "mouse/reflection_id.h"
#include "shell/resources.h"

namespace vireo2006 {

HklGenState& hklgen() {
  static HklGenState s;
  return s;
}

namespace {

using K = kit::FieldKind;

// Controls of dialog 156 by parameter: a, b, c, alpha, beta, gamma.
constexpr std::array<int, 6> edit_fields{1423, 1425, 1427, 1429, 1432, 1433};
// The control arrays share the index k = 0..5 of edit_fields. The ids do not rise evenly with k
// (the minus label of beta is 1518, that of gamma 1517), so they have to be looked up here and
// cannot be computed.
constexpr std::array<int, 6> trackbars{1426, 1428, 1430, 1431, 1434, 1436};
constexpr std::array<int, 6> fine_boxes{1507, 1508, 1510, 1509, 1511, 1512};
constexpr std::array<int, 6> minus_labels{1513, 1514, 1516, 1515, 1518, 1517};
constexpr std::array<int, 6> plus_labels{1524, 1523, 1522, 1521, 1520, 1519};
constexpr int button_start = 1437, button_stop = 1438, button_change = 1441;

bool is_length(int k) { return k < 3; }

// Dialog units (a quarter of the dialog font's mean character width
// across, an eighth of its height down) to pixels: at the kit's default
// font a text line of 8 units holds a line of text and the widest
// captions fit.
constexpr double dialog_unit = 1.75;

// Takes the field by value and returns the placed copy. Position and size are rounded separately:
// a width of 50 units is 87.5 and becomes 88 pixels.
kit::Field at(kit::Field f, double x, double y, double w, double h) {
  f.x = static_cast<int>(std::lround(x * dialog_unit));
  f.y = static_cast<int>(std::lround(y * dialog_unit));
  f.width = static_cast<int>(std::lround(w * dialog_unit));
  f.height = static_cast<int>(std::lround(h * dialog_unit));
  return f;
}

std::string system_word() { return std::string(hklgen().HKLGen_CrystalSys.trimmed()); }

bool system_in(std::initializer_list<const char*> names) {
  const std::string s = system_word();
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// One of the seven crystal-system words.
bool system_known() {
  for (std::string_view w : BRTL_Crystallographic_Symmetry::Crystal_System_Table)
    if (system_word() == w) return true;
  return false;
}

// The free parameters of a crystal system (none for an unknown word).
std::array<bool, 6> free_parameters() {
  // A false entry is a parameter that force_cell fixes or copies from another. Tetragonal, for
  // example, frees a and c alone: b follows a and the angles are 90. The two functions must agree
  // for each system.
  if (system_in({"Triclinic"})) return {true, true, true, true, true, true};
  if (system_in({"Monoclinic"})) return {true, true, true, false, true, false};
  if (system_in({"Orthorhombic"})) return {true, true, true, false, false, false};
  if (system_in({"Tetragonal", "Trigonal", "Hexagonal"})) return {true, false, true, false, false, false};
  if (system_in({"Cubic"})) return {true, false, false, false, false, false};
  return {};
}

// The values a crystal system fixes.
void force_cell(std::array<float, 6>& c) {
  // Triclinic or an unknown word leaves the cell untouched. For Tetragonal, lengths 4, 5, 6 become
  // 4, 4, 6 with angles of 90: a is the master, so a differing b is overwritten. Trigonal is
  // treated on hexagonal axes, with gamma 120.
  if (system_in({"Monoclinic"})) {
    c[3] = c[5] = 90.0f;
  } else if (system_in({"Orthorhombic"})) {
    c[3] = c[4] = c[5] = 90.0f;
  } else if (system_in({"Tetragonal"})) {
    c[1] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  } else if (system_in({"Trigonal", "Hexagonal"})) {
    c[1] = c[0];
    c[3] = c[4] = 90.0f;
    c[5] = 120.0f;
  } else if (system_in({"Cubic"})) {
    c[1] = c[2] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  }
}

void put_value(int k, float v) { kit::WDialogPutReal(edit_fields[k], v, "(f10.3)"); }

void put_end_labels(int k, const char* word) {
  kit::WDialogPutString(minus_labels[k], std::string("-") + word);
  kit::WDialogPutString(plus_labels[k], std::string("+") + word);
}

const char* fine_word(int k) { return is_length(k) ? hklgen_fine_length_word : hklgen_fine_angle_word; }

void show_error(const std::string& message) {
  BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
}
// HKLGen_Change_SpGr reports a dismissed dialog with this exact word, so changing it in one place
// would bring up an error box on Cancel.
void show_unless_cancelled(const std::string& message) {
  if (brtl::trim(message) != "Cancelled") show_error(message);
}

void start_generation() {
  HklGenState& s = hklgen();
  bool failed = false;
  std::string message;
  // Comes first so that a failure leaves the trackbars, the reference cell and the button states
  // as they were.
  HKLGen_Calc_Refl(failed, message);
  if (failed) {
    show_error(message);
    return;
  }
  kit::WDialogSelect(dialog_hklgen);
  // Trackbar and Fine box actions arrive as field-change messages, so these are switched on for
  // the time between Start and stop or close.
  kit::WMessageEnable(kit::FieldChanged, true);
  s.generating = true;
  Plot_Refresh();
  // Selected again after the redraw, because the field calls below do not name their dialog.
  kit::WDialogSelect(dialog_hklgen);
  // The cell just used becomes the centre of the trackbars, which are set to 0 below to match it.
  s.HKLGen_Cell_Ref = s.HKLGen_Cell;
  const std::array<bool, 6> free = free_parameters();
  for (int k = 0; k < 6; ++k) {
    kit::WDialogPutTrackbar(trackbars[k], 0);
    const int state = free[k] ? kit::FieldEnabled : kit::FieldReadOnly;
    kit::WDialogFieldState(trackbars[k], state);
    kit::WDialogFieldState(fine_boxes[k], state);
    // While generating, numbers change through the trackbars alone; typing is locked, even for
    // free parameters.
    kit::WDialogFieldState(edit_fields[k], kit::FieldReadOnly);
  }
  kit::WDialogFieldState(button_start, kit::FieldDisabled);
  kit::WDialogFieldState(button_stop, kit::FieldEnabled);
  kit::WDialogFieldState(button_change, kit::FieldDisabled);
  HKLGen_Put_Cell();
}

void stop_generation() {
  // Unlocks the edit fields of the free parameters and may change the cell through force_cell, so
  // the numbers are written out after it.
  HKLGen_Set_Fields();
  HKLGen_Put_Cell();
  kit::WMessageEnable(kit::FieldChanged, false);
  hklgen().generating = false;
  Plot_Refresh();
}

void close_tool() {
  HklGenState& s = hklgen();
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogUnload(dialog_hklgen);
  // Closing while generating also ends the field-change messages that
  // Start switched on.
  if (s.generating) kit::WMessageEnable(kit::FieldChanged, false);
  // Both flags go down before the redraw, so the plot is drawn with the tool already closed.
  s.generating = false;
  s.HKLGen_Active = false;
  Set_Plot_Mode_Calculation(0);
  Set_Plot_Mode_Single();
  Plot_Refresh();
}

// Trackbar k moved to t: the new value of its parameter from the
// reference, and the parameters that follow it in the crystal system.
void trackbar_moved(int k) {
  HklGenState& s = hklgen();
  int t = 0;
  kit::WDialogGetTrackbar(trackbars[k], t);
  // The value is computed from the reference, not from the current cell, so repeated moves do not
  // add up and 0 gives the centre back. With reference 10 and scale 200, t = 10 gives (0.05 + 1) *
  // 10 = 10.5.
  const float v = (static_cast<float>(t) / s.HKLGen_Scale[k] + 1.0f) * s.HKLGen_Cell_Ref[k];
  auto set = [&](int j) {
    // The cell and the field must both be set: HKLGen_Calc_Refl reads the free parameters back
    // from the edit fields and overwrites the cell, so a value missing from its field would be
    // lost.
    s.HKLGen_Cell[j] = v;
    put_value(j, v);
  };
  switch (k) {
    case 0:
      if (system_in({"Triclinic", "Monoclinic", "Orthorhombic"})) {
        set(0);
      } else if (system_in({"Tetragonal", "Trigonal", "Hexagonal"})) {
        set(0);
        // The bar of b is moved along with that of a, so that it shows the same offset as the
        // value it follows.
        kit::WDialogPutTrackbar(trackbars[1], t);
        set(1);
      } else if (system_in({"Cubic"})) {
        set(0);
        for (int j : {1, 2}) {
          kit::WDialogPutTrackbar(trackbars[j], t);
          set(j);
        }
      }
      break;
    case 1:
      // In the other systems b follows a, so a message from its own bar changes nothing. The cases
      // below apply the same rule to their parameters.
      if (system_in({"Triclinic", "Monoclinic", "Orthorhombic"})) set(1);
      break;
    case 2:
      if (system_in({"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal"})) set(2);
      break;
    case 3:
    case 5:
      if (system_in({"Triclinic"})) set(k);
      break;
    case 4:
      if (system_in({"Triclinic", "Monoclinic"})) set(4);
      break;
    default:
      break;
  }
}

// The Fine box of parameter k switched: the current value becomes the
// centre and the divisor and end labels follow the box.
void fine_switched(int k) {
  HklGenState& s = hklgen();
  // Without the new centre, the change of divisor would make the value jump. With the reference
  // moved to the current value and the bar at 0, the cell is the same before and after the switch,
  // so no new calculation is needed.
  s.HKLGen_Cell_Ref[k] = s.HKLGen_Cell[k];
  kit::WDialogPutTrackbar(trackbars[k], 0);
  int on = 0;
  kit::WDialogGetCheckBox(fine_boxes[k], on);
  if (on == 1) {
    // At the bar's end of 40 the fine divisors give 40 / 10000 = 0.4 % for a length and 40 / 2000
    // = 2 % for an angle, against 40 / 200 = 20 % in coarse mode. A length of 10 thus reaches
    // 10.04 instead of 12.
    s.HKLGen_Scale[k] = is_length(k) ? 10000.0f : 2000.0f;
    put_end_labels(k, fine_word(k));
  } else {
    s.HKLGen_Scale[k] = 200.0f;
    put_end_labels(k, hklgen_coarse_word);
  }
}

// Gives the parameter index of a control id, or -1 when the id belongs to another control; the
// message handler uses this to tell trackbars from Fine boxes.
int index_of(const std::array<int, 6>& ids, int id) {
  for (int k = 0; k < 6; ++k)
    if (ids[k] == id) return k;
  return -1;
}

}  // namespace

void register_hklgen_dialogs() {
  // The reflection labels under the pointer search the marks while the
  // tool is open.
  hklgen_tool_open = [] { return hklgen().HKLGen_Active; };
  kit::DialogResource d{dialog_hklgen, "HKL Gen", static_cast<int>(240 * dialog_unit),
                        static_cast<int>(178 * dialog_unit), {}};
  d.fields = {at(field(1030, K::Label, "Space group :"), 6, 6, 58, 9),
              at(field(1439, K::Label, "---"), 66, 6, 96, 9),
              at(field(1032, K::Label, "Crystal system :"), 6, 18, 58, 9),
              at(field(1440, K::Label, "---"), 66, 18, 96, 9),
              at(field(1441, K::PushButton, "Change"), 182, 8, 50, 14),
              at(field(1055, K::Group, "Cell parameters"), 4, 32, 232, 120),
              at(field(1018, K::Label, "0%"), 140, 40, 20, 8),
              at(field(1219, K::Label, "Fine"), 212, 40, 20, 8)};
  static const char* const names[6] = {"a :", "b :", "c :", "alpha :", "beta :", "gamma :"};
  static const int name_ids[6] = {1015, 1026, 1017, 1028, 1027, 1029};
  for (int k = 0; k < 6; ++k) {
    // Rows are 16.5 units apart: the last starts at 132.5 and its 13-unit controls end at 145.5,
    // inside the group frame that ends at 152.
    const double y = 50 + 16.5 * k;
    d.fields.push_back(at(field(name_ids[k], K::Label, names[k]), 8, y + 3, 32, 8));
    d.fields.push_back(at(field(edit_fields[k], K::Real), 42, y, 44, 13));
    d.fields.push_back(at(field(minus_labels[k], K::Label, std::string("-") + hklgen_coarse_word), 88, y + 3, 22, 8));
    kit::Field bar = at(field(trackbars[k], K::Trackbar), 111, y, 74, 13);
    // The bar's range and the divisors in HKLGen_Scale together set the reach shown by the end
    // labels, so a change of one needs a change of the others.
    bar.min = -40;
    bar.max = 40;
    d.fields.push_back(bar);
    d.fields.push_back(at(field(plus_labels[k], K::Label, std::string("+") + hklgen_coarse_word), 187, y + 3, 24, 8));
    d.fields.push_back(at(field(fine_boxes[k], K::CheckBox), 214, y, 14, 13));
  }
  d.fields.push_back(at(field(button_start, K::PushButton, "Start HKL Gen"), 6, 158, 64, 14));
  d.fields.push_back(at(field(button_stop, K::PushButton, "Stop HKL Gen"), 76, 158, 64, 14));
  d.fields.push_back(at(field(2, K::PushButton, "Close"), 182, 158, 50, 14));
  kit::WDialogRegister(d);

  kit::DialogResource g{dialog_hklgen_group, "HKL Gen", 0, 0, {}};
  g.fields = {field(1424, K::String, "Sp. group"),
              field(1001, K::Group, "X space"),
              field(1020, K::Radio, "2theta", 1020),
              field(1421, K::Real, ": Wavelength"),
              field(1021, K::Radio, "TOF", 1020),
              field(1422, K::Real, ": dtt1"),
              field(1435, K::Real, ": dtt2"),
              field(1, K::PushButton, "OK"),
              field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(g);
}

void HKLGen_Change_SpGr(bool& failed, std::string& message) {
  HklGenState& s = hklgen();
  // Stays true through the early returns and is cleared in the last line, so a caller sees success
  // when the whole check has passed. The returns each leave a message.
  failed = true;
  DIFFRACTION_PATTERN_TYPE& p1 = store().pattern(1);
  const std::string xspace(store().present_xspace.trimmed());
  kit::WDialogLoad(dialog_hklgen_group);
  kit::WDialogPutString(1424, s.HKLGen_SpGr.trimmed());
  if (xspace == "2theta") {
    kit::WDialogFieldState(1020, kit::FieldEnabled);
    kit::WDialogPutRadioButton(1020);
    kit::WDialogFieldState(1421, kit::FieldEnabled);
    // The conversion constants have no fields of their own: Wavelengths[0] holds the wavelength
    // for 2theta but dtt1 for TOF, and Wavelengths[1] then holds dtt2.
    kit::WDialogPutReal(1421, p1.Wavelengths[0]);
    for (int id : {1021, 1422, 1435}) kit::WDialogFieldState(id, kit::FieldDisabled);
  } else if (xspace == "TOF") {
    kit::WDialogFieldState(1020, kit::FieldDisabled);
    kit::WDialogFieldState(1421, kit::FieldDisabled);
    kit::WDialogFieldState(1021, kit::FieldEnabled);
    kit::WDialogPutRadioButton(1021);
    kit::WDialogFieldState(1422, kit::FieldEnabled);
    kit::WDialogFieldState(1435, kit::FieldEnabled);
    kit::WDialogPutReal(1422, p1.Wavelengths[0]);
    kit::WDialogPutReal(1435, p1.Wavelengths[1]);
  } else if (xspace == "d-space" || xspace == "d-spacing" || xspace == "q-space" || xspace == "s-space") {
    // In these spaces the constants are shown for information. Their fields are disabled and,
    // since neither branch after the dialog applies, nothing is read back into the pattern.
    for (int id : {1020, 1421, 1021, 1422, 1435}) kit::WDialogFieldState(id, kit::FieldDisabled);
    const std::string scat(p1.Scattering_Variable.trimmed());
    if (scat == "2theta") {
      kit::WDialogPutReal(1421, p1.Wavelengths[0]);
    } else if (scat == "TOF") {
      kit::WDialogPutReal(1422, p1.Wavelengths[0]);
      kit::WDialogPutReal(1435, p1.Wavelengths[1]);
    }
  } else {
    message = "xspace not permitted for this operation";
    kit::WDialogUnload(dialog_hklgen_group);
    return;
  }
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  // The exit button is the id of the pressed control: 1 is OK, so Cancel or another way out ends
  // here before anything is stored.
  if (kit::WInfoDialog(kit::ExitButton) != 1) {
    message = "Cancelled";
    kit::WDialogUnload(dialog_hklgen_group);
    return;
  }
  std::string symbol;
  kit::WDialogGetString(1424, symbol);
  if (symbol.size() > 30) symbol.resize(30);
  if (xspace == "2theta") {
    float lambda = 0.0f;
    kit::WDialogGetReal(1421, lambda);
    // Written as a negated test so that a NaN is refused along with zero and negative values.
    if (!(lambda > 0.0f)) {
      message = "Bad wavelength";
      kit::WDialogUnload(dialog_hklgen_group);
      return;
    }
    p1.Wavelengths[0] = lambda;
  } else if (xspace == "TOF") {
    float dtt1 = 0.0f, dtt2 = 0.0f;
    kit::WDialogGetReal(1422, dtt1);
    kit::WDialogGetReal(1435, dtt2);
    // A dtt2 within 1e-20 of 0 counts as zero, and then dtt1 has to be positive. With dtt1 = 0, a
    // dtt2 of 5 passes and a dtt2 of 0 is refused.
    if (std::abs(dtt2) <= 1e-20f && !(dtt1 > 0.0f)) {
      message = "Error: if dtt2=0 then dtt1 must be > 0";
      kit::WDialogUnload(dialog_hklgen_group);
      return;
    }
    p1.Wavelengths[0] = dtt1;
    p1.Wavelengths[1] = dtt2;
  }
  kit::WDialogUnload(dialog_hklgen_group);
  if (brtl::trim(symbol).empty()) {
    message = "Empty SPGR field";
    return;
  }
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(symbol, group);
  s.HKLGen_CrystalSys = group.Crystal_System.trimmed();
  // The lookup's success is judged by the crystal system it filled in: a word outside the table of
  // systems means that the symbol was not recognised.
  if (!system_known()) {
    message = "Bad SPGR, unknow CrystalSys";
    return;
  }
  // The symbol kept is the one from the group record, not the text typed by the user.
  s.HKLGen_SpGr = group.HM_Symbol.trimmed();
  failed = false;
}

// Puts the dialog in its stopped state, with Start and Change available and the trackbars locked.
// It can alter the cell but does not write the numbers, so HKLGen_Put_Cell has to follow, as it
// does at the call sites here.
void HKLGen_Set_Fields() {
  HklGenState& s = hklgen();
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogFieldState(button_start, kit::FieldEnabled);
  kit::WDialogFieldState(button_stop, kit::FieldDisabled);
  kit::WDialogFieldState(button_change, kit::FieldEnabled);
  kit::WDialogPutString(1439, s.HKLGen_SpGr.trimmed());
  kit::WDialogPutString(1440, s.HKLGen_CrystalSys.trimmed());
  for (int k = 0; k < 6; ++k) {
    kit::WDialogFieldState(trackbars[k], kit::FieldDisabled);
    kit::WDialogFieldState(fine_boxes[k], kit::FieldReadOnly);
  }
  // Without a known system there is no telling which parameters are free, so the cell and the edit
  // fields are left as they are.
  if (!system_known()) return;
  force_cell(s.HKLGen_Cell);
  const std::array<bool, 6> free = free_parameters();
  for (int k = 0; k < 6; ++k) kit::WDialogFieldState(edit_fields[k], free[k] ? kit::FieldEnabled : kit::FieldReadOnly);
}

void HKLGen_Put_Cell() {
  kit::WDialogSelect(dialog_hklgen);
  for (int k = 0; k < 6; ++k) put_value(k, hklgen().HKLGen_Cell[k]);
}

// Brings labels, boxes and divisors back to coarse together; they describe one setting and must
// not drift apart.
void HKLGen_Reset_Scales() {
  kit::WDialogSelect(dialog_hklgen);
  for (int k = 0; k < 6; ++k) {
    put_end_labels(k, hklgen_coarse_word);
    kit::WDialogPutCheckBox(fine_boxes[k], 0);
    hklgen().HKLGen_Scale[k] = 200.0f;
  }
}

void HKLGen_Calc_Refl(bool& failed, std::string& message) {
  HklGenState& s = hklgen();
  failed = true;
  message = " ";
  kit::WDialogSelect(dialog_hklgen);
  const ProfileStore& st = store();
  const DIFFRACTION_PATTERN_TYPE& p1 = st.pattern(1);
  const PlotState& ps = plot();
  const std::string xspace(st.present_xspace.trimmed());
  float s_lo = 0.0f, s_hi = 0.0f;
  // Serves as a check of the x window and the constants: the limits it returns are not used
  // further, and on refusal the message it set goes to the caller.
  if (!HKLGen_S_Limits(xspace, ps.Xwin_Min, ps.Xwin_Max, p1.Wavelengths[0], p1.Wavelengths[1], s_lo, s_hi, message))
    return;
  // The cell as the fields show it; the crystal system fixes the rest.
  std::array<float, 6> c = s.HKLGen_Cell;
  if (system_known()) {
    const std::array<bool, 6> free = free_parameters();
    for (int k = 0; k < 6; ++k)
      if (free[k]) kit::WDialogGetReal(edit_fields[k], c[k]);
    force_cell(c);
  }
  // Stored before the generation, so the cell matches the fields even when no reflections can be
  // made.
  s.HKLGen_Cell = c;

  HklGenRequest r;
  r.xspace = xspace;
  r.xmin = ps.Xwin_Min;
  r.xmax = ps.Xwin_Max;
  r.conv1 = p1.Wavelengths[0];
  r.conv2 = p1.Wavelengths[1];
  r.cell = c;
  const std::string symbol(s.HKLGen_SpGr.trimmed());
  r.space_group = symbol;
  if (st.num_profiles >= 1) {
    // The count is limited by Npts and both arrays, and a negative Npts becomes 0: Npts 500 with
    // 500 x and 480 y gives 480. The spans refer to the pattern's own memory, so it must stay in
    // place until HKLGen_Generate returns.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(p1.Npts, 0)), p1.X.size(), p1.Y.size()});
    r.x = std::span<const float>(p1.X.data(), n);
    r.y = std::span<const float>(p1.Y.data(), n);
  }
  std::string system = system_word();
  PeakLists& l = lists();
  if (!HKLGen_Generate(r, l.HKLGen_Refl, system, message)) {
    s.HKLGen_CrystalSys = system;
    return;
  }
  s.HKLGen_CrystalSys = system;
  // The plot goes by this count, so it is set from the new list after success alone; a failed run
  // leaves the former count.
  l.NHKLGen_Lines = static_cast<std::int32_t>(l.HKLGen_Refl.size());
  failed = false;
}

// Drops the tool without touching the plot mode or redrawing, unlike close_tool, which makes it
// fit for a caller that handles the plot itself. It may be called when the dialog is not loaded.
void HKLGen_Forget() {
  HklGenState& s = hklgen();
  if (kit::WDialogLoaded(dialog_hklgen)) kit::WDialogUnload(dialog_hklgen);
  if (s.generating) kit::WMessageEnable(kit::FieldChanged, false);
  s.generating = false;
  s.HKLGen_Active = false;
}

void Open_HKLGen_Tool() {
  HklGenState& s = hklgen();
  bool failed = false;
  std::string message;
  HKLGen_Change_SpGr(failed, message);
  if (failed) {
    show_unless_cancelled(message);
    return;
  }
  if (s.HKLGen_Active) return;
  // Count and list are emptied together, so the new session starts without the lines of an earlier
  // one. The cell is not reset and reappears with its last values.
  lists().NHKLGen_Lines = 0;
  lists().HKLGen_Refl.clear();
  Set_Plot_Mode_Calculation(4);
  // The dialog has to be loaded before the three calls below fill its fields, and it is shown when
  // they are done. Being modeless, it returns at once and leaves the main window usable.
  kit::WDialogLoad(dialog_hklgen);
  HKLGen_Reset_Scales();
  HKLGen_Set_Fields();
  HKLGen_Put_Cell();
  kit::WDialogSelect(dialog_hklgen);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
  s.HKLGen_Active = true;
  s.generating = false;
}

void Ihand_DlgHKLGen(int itype, const kit::WIN_MESSAGE& msg) {
  // A message that arrives after the dialog was unloaded is dropped, since the handlers below
  // select it and use its fields.
  if (!kit::WDialogLoaded(dialog_hklgen)) return;
  switch (itype) {
    case kit::PushButton:
      switch (msg.value1) {
        case button_start:
          start_generation();
          break;
        case button_stop:
          stop_generation();
          break;
        case button_change: {
          bool failed = false;
          std::string message;
          HKLGen_Change_SpGr(failed, message);
          if (failed) {
            show_unless_cancelled(message);
          } else {
            HKLGen_Set_Fields();
            HKLGen_Put_Cell();
          }
          break;
        }
        case 2:
          close_tool();
          break;
        default:
          break;
      }
      break;
    case kit::CloseRequest:
      close_tool();
      break;
    case kit::FieldChanged: {
      // Accepted when both values name the same field; a message that names two different fields
      // is no change of a control's value here.
      if (msg.value1 != msg.value2) break;
      kit::WDialogSelect(dialog_hklgen);
      // The order matters: trackbar_moved writes the new values to the fields, HKLGen_Calc_Refl
      // reads them from there, and the redraw shows the result.
      if (const int k = index_of(trackbars, msg.value1); k >= 0) {
        trackbar_moved(k);
        bool failed = false;
        std::string message;
        HKLGen_Calc_Refl(failed, message);  // a refused move keeps the old marks
        Plot_Refresh();
      } else if (const int f = index_of(fine_boxes, msg.value1); f >= 0) {
        fine_switched(f);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace vireo2006
