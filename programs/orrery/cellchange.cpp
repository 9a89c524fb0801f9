/*
 * Keeps an edited copy of the six parameters of cell 1 and builds a new cell from it. Opening the
 * dialog fills the current and the reference array from cell 1, and the crystal system then fixes
 * or frees the single fields. A trackbar event computes its value from the reference, writes it to
 * array and field, and runs Apply_Cell_Change, which reads the fields back, builds the cell and
 * renews its axes. The arrays, divisors and crystal system live in the object returned by S() and
 * must stay in step with the controls.
 */
#include "cellchange.h"

#include <array>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Messages.h"
#include "brtl_text.h"
#include "kit_dialog.h"
#include "lattice.h"
#include "resources/dialogs.h"
#include "shell.h"
#include "state.h"

namespace orrery {

namespace {

// Controls by parameter: a, b, c, alpha, beta, gamma.
constexpr std::array<int, 6> edit_fields{1051, 1052, 1053, 1054, 1055, 1056};
constexpr std::array<int, 6> trackbars{1057, 1058, 1059, 1060, 1061, 1062};
// The numbers do not run in step with the parameters: 1510 belongs to c and 1509 to alpha. Look a
// control up by its position k; counting on from the first number would reach the wrong box.
constexpr std::array<int, 6> fine_boxes{1507, 1508, 1510, 1509, 1511, 1512};
constexpr std::array<int, 6> left_labels{1513, 1514, 1516, 1515, 1518, 1517};
constexpr std::array<int, 6> right_labels{1524, 1523, 1522, 1521, 1520, 1519};

constexpr const char* coarse_range = "100%";
constexpr const char* fine_length_range = "10%";
constexpr const char* fine_angle_range = "20%";

bool is_length(int k) { return k < 3; }

void put_value(int k, float v) { kit::WDialogPutReal(edit_fields[k], v, is_length(k) ? "(f12.4)" : "(f10.3)"); }

void put_range(int k, const std::string& range) {
  kit::WDialogPutString(left_labels[k], "-" + range);
  kit::WDialogPutString(right_labels[k], "+" + range);
}

// What a crystal system forces and frees.
struct SystemRule {
  const char* name;
  std::array<bool, 6> enabled;
  // forced[k] >= 0: that value; -2: the value of a (b and c following a).
  std::array<float, 6> forced;
};
// Both marks are negative, so they cannot be mistaken for a forced angle, and whole numbers this
// small are exact as float, so force_values may compare them directly.
constexpr float free_value = -1.0f, follows_a = -2.0f;
// The names must match the trimmed crystal system text letter for letter. Monoclinic leaves beta
// free, so b is its unique axis; trigonal has the same row as hexagonal and is held to a = b and
// gamma = 120.
constexpr SystemRule rules[] = {
    {"Triclinic", {true, true, true, true, true, true}, {-1, -1, -1, -1, -1, -1}},
    {"Monoclinic", {true, true, true, false, true, false}, {-1, -1, -1, 90, -1, 90}},
    {"Orthorhombic", {true, true, true, false, false, false}, {-1, -1, -1, 90, 90, 90}},
    {"Tetragonal", {true, false, true, false, false, false}, {-1, -2, -1, 90, 90, 90}},
    {"Trigonal", {true, false, true, false, false, false}, {-1, -2, -1, 90, 90, 120}},
    {"Hexagonal", {true, false, true, false, false, false}, {-1, -2, -1, 90, 90, 120}},
    {"Cubic", {true, false, false, false, false, false}, {-1, -2, -2, 90, 90, 90}},
};

// Null for a blank or unknown system; force_values then changes nothing and apply_rules leaves all
// six edit fields disabled. The pointer leads into the constant table and stays valid.
const SystemRule* rule_of(const std::string& system) {
  const std::string_view name = brtl::trim(system);
  for (const SystemRule& r : rules)
    if (name == r.name) return &r;
  return nullptr;
}

// The table never forces a, so v[0] is final before b and c copy it. Cubic turns 5, 6, 7, 80, 80,
// 80 into 5, 5, 5, 90, 90, 90.
void force_values(const SystemRule* r, std::array<float, 6>& v) {
  if (!r) return;
  for (int k = 0; k < 6; ++k) {
    if (r->forced[k] == follows_a)
      v[k] = v[0];
    else if (r->forced[k] != free_value)
      v[k] = r->forced[k];
  }
}

// Trackbars off, Fine boxes disabled, then the crystal system's forced
// values and field states.
void apply_rules() {
  State& s = S();
  for (int k = 0; k < 6; ++k) {
    kit::WDialogFieldState(trackbars[k], 0);
    kit::WDialogFieldState(fine_boxes[k], 2);
  }
  const SystemRule* r = rule_of(s.crystal_system_text);
  force_values(r, s.cell_edit_current);
  for (int k = 0; k < 6; ++k) {
    const bool on = r && r->enabled[k];
    kit::WDialogFieldState(edit_fields[k], on ? 1 : 2);
    if (on) {
      kit::WDialogFieldState(trackbars[k], 1);
      kit::WDialogFieldState(fine_boxes[k], 1);
    }
    put_value(k, s.cell_edit_current[k]);
  }
}

std::string system_of(const SPACE_GROUP_TYPE& g) { return std::string(brtl::trim(g.Crystal_System.tstr())); }

std::array<float, 6> parameters_of(const CRYSTAL_CELL_TYPE& c) {
  return {c.Cell[0], c.Cell[1], c.Cell[2], c.Ang[0], c.Ang[1], c.Ang[2]};
}

void put_all(const std::array<float, 6>& v) {
  for (int k = 0; k < 6; ++k) put_value(k, v[k]);
}

// The trackbar of parameter k moved: the new value from its reference, and
// the parameters that follow it in the crystal system.
void trackbar_moved(int k) {
  State& s = S();
  kit::WDialogSelect(DlgCellChange);
  const std::string_view sys = brtl::trim(s.crystal_system_text);
  auto in = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (sys == n) return true;
    return false;
  };
  int p = 0;
  kit::WDialogGetTrackbar(trackbars[k], p);
  // Position 0 gives the reference itself. With a reference of 10 and p = 50, divisor 100 gives 15
  // and divisor 1000 gives 10.5. Working from the reference, not the current value, keeps repeated
  // moves from adding up.
  const float value = (static_cast<float>(p) / s.trackbar_divisor[k] + 1.0f) * s.cell_edit_reference[k];
  // Array and field are written together because Apply_Cell_Change reads the fields again: a value
  // put in the array alone would be replaced by the old one.
  auto set = [&](int j) {
    s.cell_edit_current[j] = value;
    put_value(j, value);
  };
  switch (k) {
    case 0:
      if (in({"Triclinic", "Monoclinic", "Orthorhombic"})) {
        set(0);
      } else if (in({"Tetragonal", "Trigonal", "Hexagonal"})) {
        set(0);
        kit::WDialogPutTrackbar(trackbars[1], p);
        set(1);
      } else if (in({"Cubic"})) {
        set(0);
        for (int j : {1, 2}) {
          kit::WDialogPutTrackbar(trackbars[j], p);
          set(j);
        }
      }
      break;
    case 1:
      if (in({"Triclinic", "Monoclinic", "Orthorhombic"})) set(1);
      break;
    case 2:
      if (in({"Triclinic", "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal", "Hexagonal"})) set(2);
      break;
    case 3:
    case 5:
      if (in({"Triclinic"})) set(k);
      break;
    case 4:
      if (in({"Triclinic", "Monoclinic"})) set(4);
      break;
    default: break;
  }
  int result = -1;
  std::string message;
  Apply_Cell_Change(result, message);
}

// The Fine box of parameter k switched: the current value becomes the
// reference, the trackbar goes to the middle, and the range narrows or
// widens.
void fine_switched(int k) {
  State& s = S();
  kit::WDialogSelect(DlgCellChange);
  // The new reference and position 0 belong together: they stand for the value already shown, so
  // the next move starts from it without a jump. With a at 15, p = 50 then gives 15.75 in the fine
  // range.
  s.cell_edit_reference[k] = s.cell_edit_current[k];
  kit::WDialogPutTrackbar(trackbars[k], 0);
  int on = 0;
  kit::WDialogGetCheckBox(fine_boxes[k], on);
  if (on == 1) {
    s.trackbar_divisor[k] = is_length(k) ? 1000.0f : 200.0f;
    put_range(k, is_length(k) ? fine_length_range : fine_angle_range);
  } else {
    s.trackbar_divisor[k] = 100.0f;
    put_range(k, coarse_range);
  }
}

}  // namespace

void Open_Cell_Change_Dialog() {
  State& s = S();
  kit::WDialogLoad(DlgCellChange);
  for (int k = 0; k < 6; ++k) {
    put_range(k, coarse_range);
    kit::WDialogPutCheckBox(fine_boxes[k], 0);
    kit::WDialogPutTrackbar(trackbars[k], 0);
    // Must agree with the cleared Fine box, since trackbar_moved uses the divisor and does not ask
    // the box.
    s.trackbar_divisor[k] = 100.0f;
  }
  s.crystal_system_text = system_of(s.space_group);
  kit::WDialogPutString(1050, brtl::trim(s.space_group.HM_Symbol.tstr()));
  s.cell_edit_reference = s.cell_edit_current = parameters_of(s.cells[0]);
  put_all(s.cell_edit_current);
  apply_rules();
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
}

void Apply_Crystal_System_Limits() {
  State& s = S();
  kit::WDialogSelect(DlgCellChange);
  kit::WDialogPutString(1050, brtl::trim(s.space_group.HM_Symbol.tstr()));
  s.crystal_system_text = system_of(s.space_group);
  apply_rules();
}

void Apply_Cell_Change(int& result, std::string& message) {
  namespace SY = BRTL_Crystallographic_Symmetry;
  namespace CM = BRTL_Crystal_Metrics;
  State& s = S();
  result = -1;
  message.assign(100, ' ');
  kit::WDialogSelect(DlgCellChange);
  std::string text;
  kit::WDialogGetString(1050, text);
  if (text.size() > 80) text.resize(80);
  const std::string symbol(brtl::trim(text));
  // Set_SpaceGroup writes straight into the state, so a full copy is needed to restore the group
  // when the symbol is refused.
  const SPACE_GROUP_TYPE kept = s.space_group;
  if (!symbol.empty() && symbol != brtl::trim(s.space_group.HM_Symbol.tstr())) {
    SY::Set_SpaceGroup(symbol, s.space_group);
    if (SY::err_symm) {
      BRTL_IO_Messages::Show_Error_Message(SY::err_symm_mess.tstr());
      s.space_group = kept;
    }
  }
  s.crystal_system_text = system_of(s.space_group);
  // A field the kit cannot read keeps its value.
  for (int k = 0; k < 6; ++k) {
    float v = s.cell_edit_current[k];
    // Takes away an error left by an earlier call, so that the test after the read concerns this
    // field alone.
    kit::WInfoError();
    kit::WDialogGetReal(edit_fields[k], v);
    if (kit::WInfoError() == kit::ErrorNone) s.cell_edit_current[k] = v;
  }
  // Done after the read, so that the crystal system wins over the field: with a hexagonal group,
  // gamma becomes 120 whatever was typed.
  force_values(rule_of(s.crystal_system_text), s.cell_edit_current);

  // Impossible parameters are refused by the cell routine: the previous
  // cell stays, and the fields show it again.
  CRYSTAL_CELL_TYPE cell{};
  const std::array<float, 6>& v = s.cell_edit_current;
  CM::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, cell);
  if (CM::err_crys) {
    BRTL_IO_Messages::Show_Error_Message(CM::err_crys_mess.tstr());
    s.cell_edit_current = parameters_of(s.cells[0]);
    put_all(s.cell_edit_current);
  } else {
    s.cells[0] = cell;
    // New reciprocal axes of cell 1, turned into the frame of the last
    // drawing; the other cells keep theirs.
    const std::array<CellAxes, 3> ref = s.reference_axes, disp = s.display_axes;
    const Mat3f frame = s.display_frame;
    // Works on the axes of the state as a whole, which is why both arrays were copied first and
    // are put back below.
    Set_Reciprocal_Axes();
    CellAxes turned = s.reference_axes[0];
    turned[0] = disp[0][0];
    for (int a = 1; a <= 3; ++a) turned[a] = mat_vec(frame, s.reference_axes[0][a]);
    s.reference_axes = ref;
    s.display_axes = disp;
    s.reference_axes[0] = turned;
    s.display_axes[0] = turned;
  }
  Show_Cell(s.cells[0]);
  result = 0;
}

// Finds the parameter by searching both tables: 1510 is at position 2 of the Fine boxes, so c is
// switched. Edit fields and the symbol field 1050 give false and are left to the caller.
bool Cell_Change_Field_Changed(int field) {
  for (int k = 0; k < 6; ++k) {
    if (field == trackbars[k]) {
      trackbar_moved(k);
      return true;
    }
    if (field == fine_boxes[k]) {
      fine_switched(k);
      return true;
    }
  }
  return false;
}

}  // namespace orrery
