/*
 * Combines or rescales the loaded profiles of the shared store and reports through `status` and
 * `message`. Each operation sets status to -1 first and to 0 only once its data is written, so an
 * early return counts as a refusal or a cancel. Sum, average and difference check that the points
 * match, then append a copy of one source through new_profile and overwrite its Y, which leaves
 * the sources as they were. Multiply/shift and the efficiency correction change the stored
 * profiles in place. The dialogs are loaded by number, so register_arithmetic_dialogs has to run
 * before them.
 */
#include "calculations/arithmetic.h"

#include <algorithm>
#include <cmath>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "calculations/calc_common.h"
#include "data_io/input_lines.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "shell/resources.h"

namespace vireo2006 {

// The slots start at the neutral values, so a profile that was never changed is saved with shift 0
// and efficiency 1/1 = 1. Slot r - 1 belongs to profile r, and the totals last as long as the
// process, across openings of the dialog.
ShiftTotals& shift_totals() {
  static ShiftTotals t{std::vector<float>(MAX_PROFILES, 0.0f), std::vector<float>(MAX_PROFILES, 1.0f)};
  return t;
}

namespace {

using K = kit::FieldKind;

// The kinds that sum, average and difference do not take as operands.
bool fixed_kind(int k) {
  const std::string kind = profile_kind(k);
  return kind == "PRF" || kind == "MONO";
}

// The count that is valid as an index into both X and Y, whatever Npts says: Npts 500 with 480 Y
// values gives 480, and a negative Npts gives 0.
std::size_t points_of(const DIFFRACTION_PATTERN_TYPE& p) {
  return std::min({static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size(), p.Y.size()});
}

// The intensity limits of a profile from its points.
void limits_from_points(DIFFRACTION_PATTERN_TYPE& p) {
  // The start values lie at opposite extremes, so the first point sets both limits.
  float lo = 3.4e38f, hi = -3.4e38f;
  for (std::size_t i = 0; i < points_of(p); ++i) lo = std::min(lo, p.Y[i]), hi = std::max(hi, p.Y[i]);
  p.Y_Min = lo, p.Y_Max = hi;
}

// Appends a copy of `source`; false with the store's message when full.
bool new_profile(int source, int& k, int& status, std::string& message) {
  // Append_Profile_Copy numbers profiles from 1, which leaves 0 free to mean that nothing was
  // appended.
  k = Append_Profile_Copy(source);
  if (k != 0) return true;
  status = -1;
  message = full_store_message;
  return false;
}

void check_rows(int grid, int column, bool on) {
  // Rows of a fixed kind are written as 0 even when `on` is true, so selecting all never ticks
  // them.
  for (int r = 1; r <= store().num_profiles; ++r) kit::WGridPutCellCheckBox(grid, column, r, on && !fixed_kind(r) ? 1 : 0);
}

}  // namespace

void Sum_Average_Profiles(int mode, int& status, std::string& message) {
  status = -1;
  message.clear();
  ProfileStore& s = store();
  const int n = s.num_profiles;
  constexpr int grid = 1331;
  kit::WDialogLoad(dialog_sum_average);
  kit::WDialogPutString(1338, mode == 0 ? "Sum of profiles" : "Average of profiles");
  kit::WGridRows(grid, n);
  for (int r = 1; r <= n; ++r) {
    kit::WGridPutCellString(grid, 1, r, s.info(r).file_name.trimmed());
    kit::WGridPutCellString(grid, 2, r, s.info(r).file_kind.trimmed());
    kit::WGridPutCellInteger(grid, 3, r, s.pattern(r).Npts);
    kit::WGridPutCellCheckBox(grid, 4, r, 0);
    // The cell is disabled here, and fixed_kind is asked again when the ticks are read, so the
    // rule does not rest on the grid alone.
    if (fixed_kind(r)) kit::WGridStateCell(grid, 4, r, kit::FieldDisabled);
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  std::vector<int> sel;
  for (;;) {
    const int b = Calc_Dialog_Button(dialog_sum_average, 2);
    if (b == 1332 || b == 1333) {
      check_rows(grid, 4, b == 1332);
      continue;
    }
    if (b == 2) {
      message = "Cancelled";
      kit::WDialogUnload(dialog_sum_average);
      return;
    }
    if (b != 1) continue;
    // The ticks must be read while the dialog is still loaded. Rows are taken in ascending order,
    // so sel[0] is the lowest ticked profile, the one copied later for its X and its record.
    for (int r = 1; r <= n; ++r) {
      int v = 0;
      kit::WGridGetCellCheckBox(grid, 4, r, v);
      if (v == 1 && !fixed_kind(r)) sel.push_back(r);
    }
    break;
  }
  kit::WDialogUnload(dialog_sum_average);
  if (sel.empty()) {
    message = "ERROR: No profile selected to make sum/average";
    return;
  }
  if (sel.size() == 1) {
    message = "ERROR: Only one profile selected to make sum/average";
    return;
  }
  const auto& first = s.pattern(sel[0]);
  // Lengths are compared first, which gives a different step its own message; the next loop then
  // compares the positions themselves.
  for (std::size_t j = 1; j < sel.size(); ++j)
    if (s.pattern(sel[j]).X.size() != first.X.size()) {
      message = "ERROR: The X step size of selected profiles are not equal";
      return;
    }
  // The comparison is exact, without a tolerance: a point at 10.001 against one at 10.0 refuses
  // the whole selection, because the Y values are added by index and not by position.
  for (std::size_t j = 1; j < sel.size(); ++j)
    if (s.pattern(sel[j]).X != first.X) {
      message = "ERROR: The points of selected profiles are at different positions ";
      return;
    }
  int k = 0;
  if (!new_profile(sel[0], k, status, message)) return;
  auto& p = s.pattern(k);
  const std::size_t np = points_of(p);
  // Starts at 1 because the copy already holds the Y of sel[0]. Three profiles with 10, 20 and 30
  // at a point give 10 + 20 + 30 = 60 there. Only X was compared, so the length of q.Y bounds the
  // loop too.
  for (std::size_t j = 1; j < sel.size(); ++j) {
    const auto& q = s.pattern(sel[j]);
    for (std::size_t i = 0; i < np && i < q.Y.size(); ++i) p.Y[i] += q.Y[i];
  }
  if (mode == 0) {
    s.info(k).file_kind = "SUMM";
    p.Title = "Summation of profiles ";
    s.info(k).file_name = "<summation>";
  } else {
    // The divisor is the number of ticked profiles, the copied one included: the 60 of three
    // profiles becomes 20.
    const float d = static_cast<float>(sel.size());
    for (std::size_t i = 0; i < np; ++i) p.Y[i] /= d;
    s.info(k).file_kind = "AVER";
    p.Title = "Average of profiles ";
    s.info(k).file_name = "<Average>";
  }
  // The copy still carries the limits of sel[0], so they are taken again from the new Y.
  limits_from_points(p);
  status = 0;
}

void Difference_Profiles(int& status, std::string& message) {
  status = -1;
  message.clear();
  ProfileStore& s = store();
  std::vector<std::string> entries;
  // An entry is cut to 20 characters; the number takes 5 and the separator 2, which leaves 13 for
  // the file name. Entries are added in store order, so a menu position is also the profile
  // number.
  for (int r = 1; r <= s.num_profiles; ++r)
    entries.push_back((brtl::fmt::edit_i(r, 5) + ". " + s.info(r).file_name.str()).substr(0, 20));
  kit::WDialogLoad(dialog_difference);
  kit::WDialogPutMenu(1226, entries, entries.empty() ? 0 : 1);
  kit::WDialogPutMenu(1227, entries, entries.empty() ? 0 : 1);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  int b = 0;
  while (b != 1 && b != 2) b = Calc_Dialog_Button(dialog_difference, 2);
  // These stay 0, and so end as "Cancelled" below, unless the menus give a position. Both are read
  // before the dialog is unloaded.
  int a = 0, c = 0;
  kit::WDialogGetMenu(1226, a);
  kit::WDialogGetMenu(1227, c);
  kit::WDialogUnload(dialog_difference);
  if (b == 2 || a < 1 || c < 1 || a > s.num_profiles || c > s.num_profiles) {
    message = "Cancelled";
    return;
  }
  if (fixed_kind(a) || fixed_kind(c)) {
    message = "Difference operation in PRF file is not permitted";
    return;
  }
  const auto& pa = s.pattern(a);
  const auto& pb = s.pattern(c);
  if (pa.Npts != pb.Npts) {
    message = "Size of selected profiles must be the same";
    return;
  }
  // Bounds both the comparison of X and the subtraction to points that both profiles really have,
  // since equal Npts does not prove equal array lengths.
  const std::size_t np = std::min(points_of(pa), points_of(pb));
  for (std::size_t i = 0; i < np; ++i)
    if (pa.X[i] != pb.X[i]) {
      message = "X arrays of each profiles are diferents";
      return;
    }
  const std::string title = "Difference of profiles: " + s.info(a).file_name.tstr() + " - " + s.info(c).file_name.tstr();
  int k = 0;
  if (!new_profile(a, k, status, message)) return;
  auto& p = s.pattern(k);
  // The new profile is a copy of A whose Y is replaced by A minus B: 120 and 100 give 20, and with
  // the menus swapped -20. Choosing the same profile twice is accepted and gives zeros.
  for (std::size_t i = 0; i < np; ++i) p.Y[i] = s.pattern(a).Y[i] - s.pattern(c).Y[i];
  limits_from_points(p);
  s.info(k).file_kind = "DIFF";
  p.Title = title;
  s.info(k).file_name = "<difference>";
  status = 0;
}

void Multiply_Shift_Normalize(int& status, std::string& message) {
  status = -1;
  message.clear();
  ProfileStore& s = store();
  ShiftTotals& t = shift_totals();
  const int n = s.num_profiles;
  constexpr int grid = 1527;
  kit::WDialogLoad(dialog_multiply_shift);
  kit::WGridRows(grid, n);
  for (int r = 1; r <= n; ++r) {
    kit::WGridPutCellString(grid, 1, r, s.info(r).file_name.trimmed());
    kit::WGridPutCellCheckBox(grid, 2, r, 0);
    kit::WGridPutCellReal(grid, 3, r, 0.0f);
    kit::WGridPutCellReal(grid, 4, r, 1.0f);
  }
  kit::WDialogPutReal(1530, 0.0f);
  kit::WDialogPutReal(1531, 1.0f);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  // The dialog stays open after Apply, so several changes can be made in one visit. It ends on
  // Close or on an Apply with no row ticked. Close reports "Cancelled" even after an Apply, but
  // what was applied stays in the store.
  for (;;) {
    const int b = Calc_Dialog_Button(dialog_multiply_shift, 1533);
    if (b == 1332 || b == 1333) {
      for (int r = 1; r <= n; ++r) kit::WGridPutCellCheckBox(grid, 2, r, b == 1332 ? 1 : 0);
    } else if (b == 1528 || b == 1529) {
      // Copies the value of the entry field beside the button into all rows, ticked or not; only
      // Apply looks at the ticks.
      float v = b == 1528 ? 0.0f : 1.0f;
      kit::WDialogGetReal(b == 1528 ? 1530 : 1531, v);
      for (int r = 1; r <= n; ++r) kit::WGridPutCellReal(grid, b == 1528 ? 3 : 4, r, v);
    } else if (b == 1665) {
      // Fills in multipliers only, and no intensity changes before Apply. For the value 1000, a
      // profile with maximum 2500 gets 1000 / 2500 = 0.4.
      float v = 1.0f;
      kit::WDialogGetReal(1666, v);
      // A profile whose maximum is 0 (or not above it) has no factor that
      // brings it to the value: its multiplier stays.
      for (int r = 1; r <= n; ++r)
        if (s.pattern(r).Y_Max > 0.0f) kit::WGridPutCellReal(grid, 4, r, v / s.pattern(r).Y_Max);
    } else if (b == 1532) {
      std::vector<int> rows;
      for (int r = 1; r <= n; ++r) {
        int v = 0;
        kit::WGridGetCellCheckBox(grid, 2, r, v);
        if (v == 1) rows.push_back(r);
      }
      if (rows.empty()) {
        status = -1;
        message = "ERROR: No profile selected to multiply";
        break;
      }
      // The grid cells keep their values afterwards, so pressing Apply again applies them again: a
      // shift of 0.5 and a multiplier of 2, applied twice, move X by 1.0 and scale Y by 4.
      for (int r : rows) {
        float sh = 0.0f, m = 1.0f;
        kit::WGridGetCellReal(grid, 3, r, sh);
        kit::WGridGetCellReal(grid, 4, r, m);
        auto& p = s.pattern(r);
        for (std::size_t i = 0; i < points_of(p); ++i) p.X[i] += sh, p.Y[i] *= m;
        // Sigma scales with the square of the multiplier, as a variance does: with m = 3, a Sigma
        // of 4 becomes 36.
        for (float& v : p.Sigma) v *= m * m;
        p.Y_Min *= m, p.Y_Max *= m;
        // A negative multiplier reverses the order of the limits: 10 and 50 times -2 give -20 and
        // -100, which are swapped to keep Y_Min the lower one.
        if (m < 0.0f) std::swap(p.Y_Min, p.Y_Max);
        // The totals follow the data through repeated Applies: shifts add up and multipliers
        // multiply, so two Applies of 2 leave a factor of 4.
        t.X_Shift_Total[static_cast<std::size_t>(r - 1)] += sh;
        t.Y_Factor_Total[static_cast<std::size_t>(r - 1)] *= m;
      }
      status = 0;
      Plot_Refresh();
    } else if (b == 1534) {
      // Writes a line for each profile, ticked or not. The efficiency is the reciprocal of the
      // total multiplier, as a multiplier of 4 equals a division by 0.25. A failed write is shown
      // here at once and leaves the dialog open.
      std::vector<std::string> lines;
      for (int k = 1; k <= n; ++k)
        lines.push_back(efficiency_line(k, t.X_Shift_Total[static_cast<std::size_t>(k - 1)],
                                        1.0f / t.Y_Factor_Total[static_cast<std::size_t>(k - 1)]));
      std::string m;
      if (!Write_Text_Lines(efficiency_file_name, lines, m)) BRTL_IO_Messages::Show_Error_Message(m);
    } else if (b == 1533) {
      status = -1;
      message = "Cancelled";
      break;
    }
  }
  kit::WDialogUnload(dialog_multiply_shift);
}

void Apply_Efficiency(int& status, std::string& message) {
  status = -1;
  message.clear();
  ProfileStore& s = store();
  std::size_t n = 0;
  // The longest profile sets the table size, so a file may name a point that shorter profiles
  // lack; they just do not reach that entry.
  for (int k = 1; k <= s.num_profiles; ++k) n = std::max(n, points_of(s.pattern(k)));
  if (n == 0) {
    message = "ERROR zero points in profiles!";
    return;
  }
  // Points the file does not name keep efficiency 1 and shift 0, which change nothing.
  std::vector<float> e(n, 1.0f), t(n, 0.0f);
  std::string file;
  if (!kit::WSelectFile(efficiency_filter, kit::MustExist, file, efficiency_title)) {
    message = "Cancelled";
    return;
  }
  std::vector<std::string> lines;
  std::string why;
  if (!read_input_lines(file, 512, lines, why)) {
    message = "ERROR opening the file " + std::string(brtl::trim_right(file));
    return;
  }
  std::size_t taken = 0;
  // The profiles are touched only after this loop, so a refused file leaves them as they were.
  // Reading stops once n value lines are taken, and anything after that is not looked at.
  for (std::size_t l = 0; l < lines.size() && taken < n; ++l) {
    const std::string_view text = brtl::trim(lines[l]);
    if (!text.empty() && text.front() == '!') continue;
    int i = 0;
    float ti = 0.0f, ei = 0.0f;
    // The first line that does not give three values ends the table without an error, and the
    // lines before it still count.
    if (brtl::fmt::read_list(lines[l], {i, ti, ei}) != brtl::fmt::read_ok) break;
    if (i < 1 || static_cast<std::size_t>(i) > n) {
      // The index is the place of the values: outside the points nothing
      // can take them, so the file is refused as a whole.
      message = "ERROR: index out of range in the file " + std::string(brtl::trim_right(file)) + ", line " +
                std::to_string(l + 1) + ": " + std::string(brtl::trim_right(lines[l]));
      return;
    }
    if (!std::isfinite(ti) || !std::isfinite(ei)) {
      // A shift or an efficiency of nan or inf made its point NaN.
      message = "ERROR: a value that is not a finite number in the file " + std::string(brtl::trim_right(file)) +
                ", line " + std::to_string(l + 1) + ": " + std::string(brtl::trim_right(lines[l]));
      return;
    }
    // The index places the values, so lines may come in any order, and a repeated index overwrites
    // the earlier pair while still counting towards n.
    t[static_cast<std::size_t>(i - 1)] = ti;
    e[static_cast<std::size_t>(i - 1)] = ei;
    ++taken;
  }
  // Zero, negative and tiny efficiencies become 1, so the division below leaves those points alone
  // instead of blowing them up.
  for (float& v : e)
    if (v < 1.0e-4f) v = 1.0f;
  // The same table serves all profiles, by point number and not by X. A line "3 0.02 0.5" moves
  // the third point of each from 10.00 to 10.02 and turns its Y of 200 into 400.
  for (int k = 1; k <= s.num_profiles; ++k) {
    auto& p = s.pattern(k);
    for (std::size_t i = 0; i < points_of(p); ++i) p.Y[i] /= e[i], p.X[i] += t[i];
  }
  status = 0;
}

namespace {

kit::Field grid_field(int id, std::vector<kit::GridColumn> columns) {
  kit::Field g = field(id, K::Grid);
  g.columns = std::move(columns);
  g.min_width = 440;
  g.min_height = 240;
  return g;
}

}  // namespace

void register_arithmetic_dialogs() {
  kit::DialogResource sa{dialog_sum_average, "Summation/Average of profiles", 0, 0, {}};
  // The order here gives the column numbers used in the WGrid calls: "Sel" is column 4, which
  // Sum_Average_Profiles fills and reads.
  const kit::Field g = grid_field(1331, {{K::String, "Name", 200}, {K::String, "Type", 60}, {K::Integer, "Points", 60},
                                         {K::CheckBox, "Sel", 40}});
  sa.fields = {field(1338, K::Label), g, field(1332, K::PushButton, "Selec. All"),
               field(1333, K::PushButton, "Deselec. All"), field(1, K::PushButton, "OK"),
               field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(sa);

  kit::DialogResource df{dialog_difference, "Difference of profiles", 0, 0, {}};
  df.fields = {field(1226, K::List, "Profile A"), field(1227, K::List, "Profile B"), field(1, K::PushButton, "OK"),
               field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(df);

  kit::DialogResource ms{dialog_multiply_shift, "Multiply Y / Shift X", 0, 0, {}};
  // In this grid "Sel" is column 2, the shift column 3 and the multiplier column 4; reordering
  // them means changing Multiply_Shift_Normalize as well.
  const kit::Field m = grid_field(1527, {{K::String, "Name", 200}, {K::CheckBox, "Sel", 40}, {K::Real, "X-Shift", 80},
                                         {K::Real, "Y-Multiplier", 80}});
  ms.fields = {field(1535, K::Label, "Multiply-Y / Shift-X patterns by user given values"),
               m,
               field(1332, K::PushButton, "Selec. All"),
               field(1333, K::PushButton, "Deselec. All"),
               field(1530, K::Real),
               field(1528, K::PushButton, "Set X-Shift"),
               field(1531, K::Real),
               field(1529, K::PushButton, "Set Y-Multiplier"),
               field(1666, K::Real),
               field(1665, K::PushButton, "Set Y-Multipliers to normalize maxima to the given value"),
               field(1532, K::PushButton, "Apply"),
               field(1534, K::PushButton, "Save Shifts/Mult"),
               field(1533, K::PushButton, "Close")};
  kit::WDialogRegister(ms);
}

}  // namespace vireo2006
