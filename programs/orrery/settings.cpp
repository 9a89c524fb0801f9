/*
 * Carries values between the shared state S() and the kit's dialogs, in both directions. The modal
 * editors run through one helper: it loads a dialog, lets one callback fill it, shows it until a
 * second callback accepts the fields or the user leaves, and unloads it. The modeless grids for
 * cells and diffraction planes are opened by Show_ routines, and matching Read_ routines copy them
 * back when the main message loop reports a change. The circles dialog waits in a loop of its own
 * and works on copies until OK. No routine here draws the picture, so the caller must redraw after
 * a change.
 */
#include "settings.h"

#include <cmath>

#include <algorithm>
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystal_Metrics_lattice.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "input.h"
#include "lattice.h"
#include "kit_colour.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "resources/dialogs.h"
#include "shell.h"
#include "state.h"

namespace orrery {

namespace {

// Shows dialog `id` modally after `put` has filled it, until it is
// cancelled or `read` takes its values: a field the kit cannot read as a
// number shows the dialog again, the state untouched.  True when cancelled.
bool modal(int id, const std::function<void()>& put, const std::function<bool()>& read) {
  // Loading and filling happen once, outside the loop, so what the user typed is still in the
  // fields when a refusal shows the dialog again.
  kit::WDialogLoad(id);
  put();
  bool cancelled = true;
  for (;;) {
    kit::WDialogShow(-1, -1, 0, kit::Modal);
    // Button 1 is the accepting one. Another way out leaves the loop with cancelled still true and
    // without a call of read, so nothing is stored.
    if (kit::WInfoDialog(kit::ExitButtonCommon) != 1) break;
    kit::WInfoError();  // clears the kit's error code
    // True from read means that the dialog is finished, not that a value changed: several
    // callbacks show a message, keep the old value and return true, and the caller then still sees
    // an accepted dialog.
    if (read()) {
      cancelled = false;
      break;
    }
  }
  kit::WDialogUnload(id);
  return cancelled;
}

// The XYZ window of the spots: +-1/d_min on every axis.
void default_xyz_window() {
  State& s = S();
  // The negated comparison also catches a NaN, which would pass a test for d_min <= 0; the window
  // then stays as it is.
  if (!(s.d_min > 0.0f)) return;
  // Slots 0 to 2 hold the lower limits of x, y and z, slots 3 to 5 the upper ones. A d_min of 0.8
  // gives -1.25 and 1.25.
  for (std::size_t i = 0; i < 3; ++i) {
    s.xyz_limits[i] = -1.0f / s.d_min;
    s.xyz_limits[i + 3] = 1.0f / s.d_min;
  }
}

// A field of the dialog holding more numbers than it takes: the first are
// taken, the others said ("a b c alpha beta gamma 7" took the cell without
// a word).
void tell_extra_numbers(std::string_view what, std::string_view text, int takes) {
  // This only warns. Nothing goes back to the caller, which carries on with the numbers it took.
  if (const std::string rest = brtl::bounds::numbers_after(text, takes); !rest.empty())
    BRTL_IO_Messages::Show_Warning_Message(brtl::bounds::takes_numbers(what, takes, rest));
}

// Every generator divides by d_min: one that is not a positive finite
// number is refused with a message (false) and the caller keeps the
// previous one.
bool positive_d_min(float d_min) {
  // NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
  // negative numbers.
  if (d_min > 0.0f && std::isfinite(d_min)) return true;
  BRTL_IO_Messages::Show_Error_Message(" d_min must be a positive number: the previous value is kept");
  return false;
}

// Reads the real fields into `v` (left unchanged when any fails).  A field
// that does not read is refused in a box with its caption, its text and
// why (a decimal comma, a character pasted into its number), and the
// dialog stays for the user to mend it.
bool read_reals(std::initializer_list<int> ids, std::initializer_list<float*> v,
                std::initializer_list<const char*> captions) {
  // Values gather in tmp and are copied out after the last field has read, so a refusal at the
  // third field leaves the first two targets alone. The three lists are walked in step: they must
  // have the same length and order, and at most eight entries.
  std::array<float, 8> tmp{};
  std::size_t k = 0;
  auto dst = v.begin();
  auto caption = captions.begin();
  for (int id : ids) {
    // The target's present value goes in first, so a field from which the kit stores nothing gives
    // that value back.
    tmp[k] = **(dst++);
    // Clears an error left by an earlier call, so that the test after the read speaks of this
    // field alone.
    kit::WInfoError();
    kit::WDialogGetReal(id, tmp[k]);
    if (kit::WInfoError() == kit::ErrorBadNumber) {
      std::string typed;
      kit::WDialogGetString(id, typed);
      const std::string name = std::string(*caption) + ":";
      // field_refusal may find no reason of its own; the sentence below then names the caption and
      // the trimmed text, so the box is not empty.
      std::string why = brtl::bounds::field_refusal(name, typed);
      if (why.empty()) why = name + " '" + std::string(brtl::trim(typed)) + "' is not one number";
      BRTL_IO_Messages::Show_Error_Message(why);
      return false;
    }
    ++k;
    ++caption;
  }
  k = 0;
  for (float* p : v) *p = tmp[k++];
  return true;
}

}  // namespace

// The three numbers must all read before one is stored, but after that they are judged separately:
// a refused wavelength or d_min keeps its old value without undoing the others.
bool Edit_Resolution_Limits() {
  State& s = S();
  return modal(
      DlgResolution,
      [&] {
        kit::WDialogPutReal(1040, s.d_min, "(f8.4)");
        kit::WDialogPutReal(1065, s.d_max, "(f8.4)");
        kit::WDialogPutReal(1041, s.wavelength, "(f8.4)");
      },
      [&] {
        float d_min = s.d_min, d_max = s.d_max, wave = s.wavelength;
        if (!read_reals({1040, 1065, 1041}, {&d_min, &d_max, &wave},
                        {"D_Min (Angstroms)", "D_Max (Angstroms)", "Wavelength"}))
          return false;
        s.d_max = d_max;
        // A wavelength typed is held to the bounds of WAVE and LAMBDA; the
        // one held (none before a file is read) may be given back as it is.
        if (wave == s.wavelength ||
            brtl::bounds::within(wave, brtl::bounds::min_wavelength, brtl::bounds::max_wavelength))
          s.wavelength = wave;
        else
          BRTL_IO_Messages::Show_Error_Message("The wavelength must be a number from 0.01 to 100 angstrom: " +
                                               brtl::short_number(wave) + ": the previous value is kept");
        // A refused d_min still closes the dialog as accepted, because d_max and perhaps the
        // wavelength have been stored and the caller has to replot.
        if (!positive_d_min(d_min)) return true;
        // Compared before the assignment overwrites the old value. Going from 1.0 to 0.8 resets
        // the XYZ window to +-1.25, while going from 0.8 to 1.0 keeps the window held, including
        // one the user typed.
        const bool smaller = d_min < s.d_min;
        s.d_min = d_min;
        if (smaller) default_xyz_window();
        return true;
      });
}

// An unreadable field stores none of the three tolerances and shows the dialog again. Once all
// have read, one out of bounds keeps its old value while the others are stored, and the dialog
// closes.
bool Edit_Indexing_Tolerances() {
  State& s = S();
  return modal(
      DlgTolerances,
      [&] {
        // The field numbers do not run in the order of the values: 1073 is the length tolerance
        // and 1072 the reciprocal one. The list of ids in the reading callback must keep the same
        // pairing.
        kit::WDialogPutReal(1070, s.ang_tol, "(f8.4)");
        kit::WDialogPutReal(1073, s.d_tol, "(f8.4)");
        kit::WDialogPutReal(1072, s.rec_tol, "(f8.4)");
      },
      [&] {
        std::array<float, 3> v = {s.ang_tol, s.d_tol, s.rec_tol};
        if (!read_reals({1070, 1073, 1072}, {&v[0], &v[1], &v[2]},
                        {"Ang_Tol(degrees)", "D_Tol (Angstroms)", "Rec_Tol (r.l.u)"}))
          return false;
        // Each is held to the bounds of the files' tolerances: one out of
        // them keeps its previous value, with a message.
        const std::array<const char*, 3> names = {"Ang_Tol", "D_Tol", "Rec_Tol"};
        // Same order as names and v, so that one index ties a number to its name in the message
        // and to its place in the state.
        const std::array<float*, 3> held = {&s.ang_tol, &s.d_tol, &s.rec_tol};
        for (std::size_t i = 0; i < 3; ++i) {
          if (const std::string fault = tolerance_fault(names[i], v[i]); !fault.empty())
            BRTL_IO_Messages::Show_Error_Message(fault + ": the previous value is kept");
          else
            *held[i] = v[i];
        }
        return true;
      });
}

bool Edit_Intensity_Levels() {
  State& s = S();
  return modal(
      DlgLevels,
      [&] {
        kit::WDialogPutReal(1067, s.int_min_percent, "(f8.4)");
        kit::WDialogPutReal(1068, s.int_max_percent, "(f8.4)");
      },
      [&] {
        // The state's own members can be passed directly, because read_reals writes to them only
        // when both fields have read.
        return read_reals({1067, 1068}, {&s.int_min_percent, &s.int_max_percent}, {"Int_Min (%)", "Int_Max (%)"});
      });
}

// The answer travels in result, not in what modal returns. It stays -1 after a cancel, an empty
// field, fewer than three numbers or a fraction; the callback returns true on each of its paths,
// so this dialog is not shown a second time.
int Ask_Zone_Axis() {
  State& s = S();
  int result = -1;
  modal(
      DlgZoneAxis, [] {},
      [&] {
        std::string text;
        kit::WDialogGetString(1034, text);
        // Cut before parsing, so that the numbers taken and the warning about extra ones come from
        // the same 40 characters.
        if (text.size() > 40) text.resize(40);
        if (brtl::trim(text).empty()) return true;
        std::array<float, 10> v{};
        std::array<int, 10> iv{};
        int n = 0;
        BRTL_String_Utilities::GETNUM(text, v, iv, n);
        if (n < 3) return true;
        // [uvw] is three whole numbers ("1 1 0.5" was the axis [110]); the
        // numbers after them are said and left.
        for (int i = 0; i < 3; ++i)
          if (v[static_cast<std::size_t>(i)] != static_cast<float>(iv[static_cast<std::size_t>(i)])) {
            BRTL_IO_Messages::Show_Error_Message("The zone axis [uvw] is three whole numbers: " +
                                                 brtl::short_number(v[static_cast<std::size_t>(i)]) + " is none");
            return true;
          }
        tell_extra_numbers("The zone axis [uvw]", text, 3);
        // The basis is worked out in a local, so an axis that fails leaves the former zone axis
        // and basis in the state.
        BRTL_Crystal_Metrics::ZONE_BASIS_TYPE zone{};
        bool ok = false;
        BRTL_Crystal_Metrics::get_basis_from_uvw(s.d_min, {iv[0], iv[1], iv[2]}, s.cells[0], zone, ok);
        // A zero vector spans no plane, so it counts as a failure even when ok is true. Result 1
        // tells this apart from a cancel.
        if (!ok || zone.Basis_1 == Vec3i{0, 0, 0} || zone.Basis_2 == Vec3i{0, 0, 0}) {
          result = 1;
          return true;
        }
        s.zone_axis_uvw = zone.Zone_Axis;
        s.basis_u1 = zone.Basis_1;
        s.basis_u2 = zone.Basis_2;
        // Directions 1 to 3 are the axis views, which have a layer index; 4 lies outside that
        // range, so the code that steps layers leaves this view alone.
        s.view_direction = 4;
        result = 0;
        return true;
      });
  return result;
}

// Set_SpaceGroup writes straight into the state, so the group is copied first and put back when
// the symbol is refused. A refused symbol also closes the dialog, and the result is then false, as
// for an accepted one.
bool Edit_Space_Group() {
  State& s = S();
  namespace SY = BRTL_Crystallographic_Symmetry;
  const SPACE_GROUP_TYPE kept = s.space_group;
  const bool cancelled = modal(
      DlgSpaceGroup, [&] { kit::WDialogPutString(1039, s.space_group.HM_Symbol.tstr()); },
      [&] {
        std::string text;
        kit::WDialogGetString(1039, text);
        if (text.size() > 30) text.resize(30);
        const std::string symbol(brtl::trim(text));
        // Blanks alone count as no answer: the group held stays and the dialog closes.
        if (symbol.empty()) return true;
        SY::Set_SpaceGroup(symbol, s.space_group);
        if (SY::err_symm) {
          BRTL_IO_Messages::Show_Error_Message(SY::err_symm_mess.tstr());
          s.space_group = kept;
        }
        return true;
      });
  Show_Space_Group(s.space_group);
  return cancelled;
}

namespace {

// Three lengths of 11 columns and three angles of 10 make 63 characters when each number fits its
// width, which is within the 80 that Edit_Unit_Cells reads back from the first field.
std::string cell_text(const CRYSTAL_CELL_TYPE& c) {
  std::string t;
  for (int i = 0; i < 3; ++i) t += brtl::fmt::edit_f(c.Cell[i], 11, 5);
  for (int i = 0; i < 3; ++i) t += brtl::fmt::edit_f(c.Ang[i], 10, 3);
  return t;
}

// Six numbers of a cell field: the cell built from them, or false (with the
// cell library's message shown when it refuses them).
bool cell_from(const std::vector<float>& v, CRYSTAL_CELL_TYPE& cell) {
  namespace CM = BRTL_Crystal_Metrics;
  // The vector must hold at least six numbers, which both calls make sure of beforehand. The cell
  // is built in a local, so a refusal leaves the caller's cell as it was.
  CRYSTAL_CELL_TYPE c{};
  CM::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, c);
  if (CM::err_crys) {
    BRTL_IO_Messages::Show_Error_Message(CM::err_crys_mess.tstr());
    return false;
  }
  cell = c;
  return true;
}

// The numbers of a text (GETNUM), at most 10.
std::vector<float> numbers(const std::string& text) {
  std::array<float, 10> v{};
  std::array<int, 10> iv{};
  int n = 0;
  BRTL_String_Utilities::GETNUM(text, v, iv, n);
  // The count is clamped before it serves as an iterator offset, so it cannot reach past the ten
  // slots.
  return std::vector<float>(v.begin(), v.begin() + std::clamp(n, 0, 10));
}

// Six reals read in free format, nothing else.
bool six_reals(const std::string& text, std::vector<float>& v) {
  // Extraction skips blanks and stops at the first character that does not fit, so numbers
  // separated by commas are refused here. Text after the sixth number is not looked at. On false,
  // v is partly filled and must not be used.
  std::istringstream in(text);
  v.assign(6, 0.0f);
  for (float& x : v)
    if (!(in >> x)) return false;
  return true;
}

}  // namespace

// The first cell is read on every acceptance, the second and third only with box 1044 set. Each is
// judged separately, and the callback returns true even after a refusal, so the dialog closes.
bool Edit_Unit_Cells() {
  State& s = S();
  const int fields[3] = {1042, 1043, 1045};
  const bool cancelled = modal(
      DlgCells,
      [&] {
        // The lower bound of 1 puts the first cell into its field even when the count is 0.
        for (int c = 0; c < std::clamp(s.cell_count, 1, 3); ++c)
          kit::WDialogPutString(fields[c], cell_text(s.cells[static_cast<std::size_t>(c)]));
      },
      [&] {
        int multi = 0;
        kit::WDialogGetCheckBox(1044, multi);
        std::string text;
        kit::WDialogGetString(1042, text);
        if (text.size() > 80) text.resize(80);
        if (!brtl::trim(text).empty()) {
          const std::vector<float> v = numbers(text);
          if (v.size() < 6)
            BRTL_IO_Messages::Show_Error_Message("6 real numbers should be given for the cell parameters");
          else if (cell_from(v, s.cells[0]))
            tell_extra_numbers("A cell", text, 6);
        }
        if (multi == 1)
          for (int c = 1; c < 3; ++c) {
            kit::WDialogGetString(fields[c], text);
            std::vector<float> v;
            // A blank field, or one that does not start with six numbers, is passed over: its cell
            // and the count stay as they are.
            if (brtl::trim(text).empty() || !six_reals(text, v)) continue;
            // When the library refuses the parameters, the slot takes a copy of the first cell and
            // is counted like an accepted one.
            if (!cell_from(v, s.cells[static_cast<std::size_t>(c)])) s.cells[static_cast<std::size_t>(c)] = s.cells[0];
            else tell_extra_numbers("A cell", text, 6);
            // The count follows the last cell taken, so it can also fall: with three cells held,
            // the second field filled and the third emptied, it becomes 2.
            s.cell_count = c + 1;
          }
        return true;
      });
  // Runs after a cancel too, then from unchanged cells. It has to follow the dialog, since the
  // axes depend on the cells just stored.
  Set_Reciprocal_Axes();
  Show_Cell(s.cells[0]);
  return cancelled;
}

namespace {

// Grid 1009 of dialog 103: circle k (0..9) in row k % 5 + 1 of its half.
struct CircleCell {
  // Apart from row these are column numbers: the use box, the spacing, the painted colour and the
  // box that opens the chooser. The column before use shows the circle's number.
  int row, use, d, colour, choose;
};
CircleCell circle_cell(int k) {
  // Circles 0 to 4 take columns 1 to 5, circles 5 to 9 columns 6 to 10. For k = 7 this gives row
  // 3, use 7, d 8, colour 9 and choose 10.
  const int base = k < 5 ? 0 : 5;
  return {k % 5 + 1, base + 2, base + 3, base + 4, base + 5};
}

// A change in grid 1009: the colour cells follow the use boxes, and a set
// colour-choice box opens the colour chooser for its row.
void circle_grid_changed(std::array<int, 10>& colours) {
  // The message does not tell which cell changed, so all ten circles are looked at. Only the
  // caller's array is altered; the state gets the colours on OK.
  kit::WDialogSelect(DlgCircles);
  for (int k = 0; k < 10; ++k) {
    const CircleCell c = circle_cell(k);
    int use = 0, choose = 0;
    kit::WGridGetCellCheckBox(1009, c.use, c.row, use);
    kit::WGridGetCellCheckBox(1009, c.choose, c.row, choose);
    if (choose == 1) {
      // The box works as a button: it is cleared before the chooser opens, or the next change in
      // the grid would open the chooser again.
      kit::WGridPutCellCheckBox(1009, c.choose, c.row, 0);
      int rgb = colours[static_cast<std::size_t>(k)];
      if (kit::WSelectColour(rgb)) colours[static_cast<std::size_t>(k)] = rgb;
      // The chooser is a window of its own, so the dialog is selected again before its grid is
      // painted.
      kit::WDialogSelect(DlgCircles);
      kit::WGridColourCell(1009, c.colour, c.row, colours[static_cast<std::size_t>(k)]);
    } else {
      // An unused circle is painted with -1, while colours keeps its value for when the box is set
      // again.
      kit::WGridColourCell(1009, c.colour, c.row, use == 1 ? colours[static_cast<std::size_t>(k)] : -1);
    }
  }
}

}  // namespace

// Edits stay in the dialog and in the local colours; the state is written after the loop, and only
// when button 1 ended it.
void Edit_Resolution_Circles() {
  State& s = S();
  std::array<int, 10> colours{};
  std::copy(s.circle_colour.begin(), s.circle_colour.begin() + 10, colours.begin());
  kit::WDialogLoad(DlgCircles);
  kit::WDialogPutReal(1005, s.d_min, "(f6.2)");
  for (int k = 0; k < 10; ++k) {
    const CircleCell c = circle_cell(k);
    kit::WGridPutCellString(1009, c.use - 1, c.row, brtl::fmt::edit_i(k + 1, 2));
    kit::WGridStateCell(1009, c.use - 1, c.row, kit::FieldReadOnly);
    if (k < std::clamp(s.circle_count, 0, 10)) {
      kit::WGridPutCellCheckBox(1009, c.use, c.row, 1);
      kit::WGridPutCellReal(1009, c.d, c.row, s.circle_d[static_cast<std::size_t>(k)], "(f6.2)");
      kit::WGridColourCell(1009, c.colour, c.row, colours[static_cast<std::size_t>(k)]);
    }
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  // Starts as Cancel, so leaving the loop without a button stores nothing.
  int pressed = 2;
  for (;;) {
    int type = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(type, m);
    // Messages of other windows are fetched by this loop as well, and have no effect while it
    // runs.
    if (type == kit::PushButton && m.win == DlgCircles && (m.value1 == 1 || m.value1 == 2)) {
      pressed = m.value1;
      break;
    }
    if (type == kit::FieldChanged && m.win == DlgCircles && m.value1 == m.value2 && m.value1 == 1009)
      circle_grid_changed(colours);
    if (type == kit::NoMessage && kit::WTestMode()) break;  // a test ran out of answers: Cancel
  }
  if (pressed == 1) {
    kit::WDialogSelect(DlgCircles);
    float d_min = s.d_min;
    kit::WInfoError();
    kit::WDialogGetReal(1005, d_min);
    // An unreadable or refused d_min keeps the old one, and the circles are stored all the same.
    if (kit::WInfoError() == kit::ErrorNone && positive_d_min(d_min)) s.d_min = d_min;
    // positive_d_min may have shown a box, so the dialog is selected again before the grid is
    // read.
    kit::WDialogSelect(DlgCircles);
    int n = 0;
    std::array<float, 10> d{};
    std::array<int, 10> col{};
    for (int k = 0; k < 10; ++k) {
      const CircleCell c = circle_cell(k);
      int use = 0;
      kit::WGridGetCellCheckBox(1009, c.use, c.row, use);
      if (use != 1) continue;
      float v = 0;
      kit::WInfoError();
      kit::WGridGetCellReal(1009, c.d, c.row, v);
      if (kit::WInfoError() != kit::ErrorNone) continue;
      // n counts the circles kept, which closes gaps: with rows 1, 3 and 4 of the left half
      // ticked, the state gets them as circles 0, 1 and 2, each with its own colour. A ticked row
      // whose spacing does not read is left out.
      d[static_cast<std::size_t>(n)] = v;
      col[static_cast<std::size_t>(n)] = colours[static_cast<std::size_t>(k)];
      ++n;
    }
    s.circle_count = n;
    for (int k = 0; k < n; ++k) {
      s.circle_d[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k)];
      s.circle_colour[static_cast<std::size_t>(k)] = col[static_cast<std::size_t>(k)];
    }
  }
  kit::WDialogUnload(DlgCircles);
}

// Grids 1035 and 1036 have one column per cell and a single row. In grid 1046 the column is the
// axis and each cell has two rows, one per bound, so the second cell fills rows 3 and 4.
void Show_Cell_Settings() {
  State& s = S();
  kit::WDialogLoad(DlgCellSettings);
  const int cells = std::clamp(s.cell_count, 0, 3);
  for (int c = 0; c < cells; ++c) {
    kit::WGridPutCellCheckBox(1035, c + 1, 1, s.cell_shown[static_cast<std::size_t>(c)] ? 1 : 0);
    kit::WGridPutCellCheckBox(1036, c + 1, 1, s.cell_moved[static_cast<std::size_t>(c)] ? 1 : 0);
  }
  // The ranges of all three cells are shown whatever the count; Read_Cell_Ranges takes back only
  // the rows of the cells counted.
  for (int c = 0; c < 3; ++c)
    for (int axis = 0; axis < 3; ++axis)
      for (int m = 0; m < 2; ++m)
        kit::WGridPutCellInteger(1046, axis + 1, 2 * c + m + 1,
                                 s.cell_ranges[static_cast<std::size_t>(c)][static_cast<std::size_t>(axis)]
                                              [static_cast<std::size_t>(m)]);
  // Returns with the dialog still open. Its changes arrive later as field messages, and
  // Dialog_Field_Changed calls the two Read_ routines.
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
}

// Undoes the row numbering of Show_Cell_Settings: row 4 gives cell (4 - 1) / 2 = 1 and bound (4 -
// 1) % 2 = 1, the second bound of the second cell.
void Read_Cell_Ranges() {
  State& s = S();
  kit::WDialogSelect(DlgCellSettings);
  const int cells = std::clamp(s.cell_count, 0, 3);
  for (int axis = 0; axis < 3; ++axis)
    for (int row = 1; row <= 2 * cells; ++row) {
      int v = 0;
      kit::WInfoError();
      kit::WGridGetCellInteger(1046, axis + 1, row, v);
      // The grid's lines grow with the square of the ranges: beyond the
      // declared -25 to 25 a value is refused as an unreadable one.
      if (kit::WInfoError() == kit::ErrorNone && v >= -25 && v <= 25)
        s.cell_ranges[static_cast<std::size_t>((row - 1) / 2)][static_cast<std::size_t>(axis)]
                     [static_cast<std::size_t>((row - 1) % 2)] = v;
    }
}

void Read_Cell_Flags(int grid) {
  State& s = S();
  kit::WDialogSelect(DlgCellSettings);
  // Every number but 1035 selects the moved flags, so callers must pass 1035 or 1036.
  auto& flags = grid == 1035 ? s.cell_shown : s.cell_moved;
  for (int c = 0; c < std::clamp(s.cell_count, 0, 3); ++c) {
    int on = 0;
    kit::WGridGetCellCheckBox(grid, c + 1, 1, on);
    flags[static_cast<std::size_t>(c)] = on == 1;
  }
}

bool Edit_XYZ_Limits() {
  State& s = S();
  return modal(
      DlgXyzLimits,
      [&] {
        for (int r = 0; r < 3; ++r) {
          kit::WGridLabelRow(1063, r + 1, std::string(1, static_cast<char>('X' + r)));
          kit::WGridPutCellReal(1063, 1, r + 1, s.xyz_limits[static_cast<std::size_t>(r)], "(f8.4)");
          kit::WGridPutCellReal(1063, 2, r + 1, s.xyz_limits[static_cast<std::size_t>(r + 3)], "(f8.4)");
        }
      },
      [&] {
        int defaults = 0;
        kit::WDialogGetCheckBox(1064, defaults);
        // The defaults box wins over the grid, whose cells are then not read.
        if (defaults == 1) {
          default_xyz_window();
          return true;
        }
        // Works on a copy, so that the state gets six new limits or none. The slot is r + 3 * c:
        // the upper limit of Y, with r = 1 and c = 1, is slot 4.
        std::array<float, 6> v = s.xyz_limits;
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 2; ++c) {
            kit::WGridGetCellReal(1063, c + 1, r + 1, v[static_cast<std::size_t>(r + 3 * c)]);
            if (kit::WInfoError() == kit::ErrorBadNumber) return false;
          }
        s.xyz_limits = v;
        return true;
      });
}

namespace {

// The planes that have a grid row. The clamp keeps a long list from running past the 40 rows of
// dialog 112.
int ed_rows() { return std::clamp(S().ed_plane_count, 0, ed_grid_rows); }

std::string index_text(const Vec3i& v) {
  return brtl::fmt::edit_i(v[0], 4) + brtl::fmt::edit_i(v[1], 4) + brtl::fmt::edit_i(v[2], 4);
}

}  // namespace

// Fills columns 1 to 4: label, the two lengths with their angle, the active box and the reference
// angle. Columns 5 and 6 wait for Show_ED_Plane_Indices, once a unit cell has been determined.
void Show_ED_Plane_Angles() {
  State& s = S();
  kit::WDialogLoad(DlgEdAngles);
  for (int r = 1; r <= ed_grid_rows; ++r) kit::WGridLabelRow(1043, r, std::to_string(r));
  for (int k = 0; k < ed_rows(); ++k) {
    const ED_PLANE& p = s.ed_planes[static_cast<std::size_t>(k)];
    kit::WGridPutCellString(1043, 1, k + 1, s.ed_plane_labels[static_cast<std::size_t>(k)]);
    kit::WGridPutCellString(1043, 2, k + 1,
                            brtl::fmt::edit_f(p.u1_length, 8, 4) + brtl::fmt::edit_f(p.u2_length, 8, 4) +
                                brtl::fmt::edit_f(p.angle, 8, 2));
    kit::WGridPutCellCheckBox(1043, 3, k + 1, p.active ? 1 : 0);
    kit::WGridPutCellReal(1043, 4, k + 1, p.ref_angle);
  }
  // Ticks and typed angles come back as FieldChanged messages, so the dialog needs them switched
  // on.
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::Modeless);
}

void Read_ED_Plane_Angles() {
  State& s = S();
  kit::WDialogSelect(DlgEdAngles);
  for (int k = 0; k < ed_rows(); ++k) {
    ED_PLANE& p = s.ed_planes[static_cast<std::size_t>(k)];
    int on = 0;
    kit::WGridGetCellCheckBox(1043, 3, k + 1, on);
    p.active = on == 1;
    // An inactive plane keeps the angle it had; what its row shows is not read until the box is
    // set again.
    if (!p.active) continue;
    float angle = p.ref_angle;
    kit::WInfoError();
    kit::WGridGetCellReal(1043, 4, k + 1, angle);
    if (kit::WInfoError() == kit::ErrorNone) p.ref_angle = angle;
  }
  // The reference basis is brought up to date before the spots are made, because the generator is
  // handed rotated_reference. The caller draws the result.
  Update_Reference_Basis();
  Generate_ED_Spots(s.ed_planes, s.ed_plane_count, s.d_min, s.rotated_reference);
}

void Show_ED_Plane_Indices() {
  State& s = S();
  kit::WDialogSelect(DlgEdAngles);
  for (int k = 0; k < ed_rows(); ++k) {
    const ED_PLANE& p = s.ed_planes[static_cast<std::size_t>(k)];
    // spot_u2 counts from 1, hence the - 1 in the index, and a number outside 1 to spot_count
    // belongs to no spot. Rows passed over keep what columns 5 and 6 held.
    if (p.spot_u2 < 1 || p.spot_u2 > s.spots.spot_count ||
        !s.spots.spot_selected[static_cast<std::size_t>(p.spot_u2 - 1)])
      continue;
    kit::WGridPutCellString(1043, 5, k + 1, "(" + index_text(p.h1) + ")  (" + index_text(p.h2) + ")");
    kit::WGridPutCellString(1043, 6, k + 1, "[" + index_text(s.ed_plane_zone[static_cast<std::size_t>(k)]) + "]");
  }
}

}  // namespace orrery
