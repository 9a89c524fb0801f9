/*
 * Changes the loaded profiles in place through dialogs: moving or scaling ticked ones, shifting
 * all in a staircase, and bringing all to one monitor; a further dialog sets only the plot window.
 * The offset and scaling commands share one selection loop, which hands back a list of ticks, the
 * typed values and a manual flag. Each command reports through status and message: status is -1
 * until the work is done, then 0. In manual mode status is also 0, but no point has been moved,
 * and the caller has the selection to work with. Whatever alters points must also bring the stored
 * limits, and for x the excluded regions, into line.
 */
#include "dialogs/profile_arith.h"

#include <algorithm>
#include <limits>

#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "data_io/xspace.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "mouse/mouse_shift.h"
#include "shell/resources.h"

namespace vireo2006 {

// One instance lives for the whole run, so the shift typed last is still known the next time the
// dialog opens, and callers elsewhere can reach it through the reference.
ShiftState& shift_state() {
  static ShiftState s;
  return s;
}

namespace {

using K = kit::FieldKind;

// A selection dialog: its grid, its three real fields (two for the
// offset), its "manually from graphic" box and its no-selection message.
struct SelectionDialog {
  int id;
  const char* title;
  int grid;
  // Field number and label. The order matters, because the values are returned in this order and
  // the callers pick them by index.
  std::vector<std::pair<int, const char*>> reals;
  int manual_box;
  const char* manual_text;
  const char* none_message;
};

const SelectionDialog offset_dialog{dialog_offset, "Offset/Align profiles", 1340,
                                    {{1341, "Offset X"}, {1342, "Offset Y"}}, 1343,
                                    "Align manually from graphic",
                                    "No files have been selected for offset/align. Operation cancelled"};
// For both scaling dialogs the order must stay reference, present, new, as scale_dialog passes
// them to scaling by position.
const SelectionDialog scale_x_dialog{dialog_scale_x, "Scaling X profiles", 1416,
                                     {{1418, "X reference (fixe) :"}, {1419, "Present X value :"}, {1420, "New X value :"}},
                                     1417, "Scaling X manually from graphic",
                                     "No files have been selected for scaling X. Operation cancelled"};
const SelectionDialog scale_y_dialog{dialog_scale_y, "Scaling Y profiles", 1412,
                                     {{1413, "Y reference (fixe) :"}, {1414, "Present Y value :"}, {1415, "New Y value :"}},
                                     1411, "Scaling Y manually from graphic",
                                     "No files have been selected for scaling Y. Operation cancelled"};

// Profiles of these two kinds cannot be ticked, so the selection dialogs leave them where they
// are.
bool fixed_kind(int profile) {
  const std::string kind(store().info(profile).file_kind.trimmed());
  return kind == "PRF" || kind == "MONO";
}

// Buttons 1332, 1333, 1 and 2 have the same numbers in all three dialogs, which lets one message
// loop serve them all.
void register_selection(const SelectionDialog& s) {
  kit::DialogResource d{s.id, s.title, 0, 0, {}};
  kit::Field g = field(s.grid, K::Grid);
  g.columns = {kit::GridColumn{K::String, "Filename", 200}, kit::GridColumn{K::String, "Type", 60},
               kit::GridColumn{K::CheckBox, "Sel", 40}};
  g.min_width = 360;
  g.min_height = 240;
  d.fields.push_back(g);
  for (const auto& [id, text] : s.reals) d.fields.push_back(field(id, K::Real, text));
  d.fields.push_back(field(s.manual_box, K::CheckBox, s.manual_text));
  d.fields.push_back(field(1332, K::PushButton, "Select all"));
  d.fields.push_back(field(1333, K::PushButton, "Deselect all"));
  d.fields.push_back(field(1, K::PushButton, "OK"));
  d.fields.push_back(field(2, K::PushButton, "Cancel"));
  kit::WDialogRegister(d);
}

void set_reals_state(const SelectionDialog& s, bool manual) {
  for (const auto& [id, text] : s.reals) kit::WDialogFieldState(id, manual ? kit::FieldDisabled : kit::FieldEnabled);
}

// Runs a selection dialog; on OK with rows ticked, `values` holds its real
// fields in order.  The grid has one row per loaded profile.
void run_selection(const SelectionDialog& s, bool& manual, std::vector<int>& selection, std::vector<float>& values,
                   int& status, std::string& message) {
  const ProfileStore& st = store();
  const int n = st.num_profiles;
  // Starts true to match the manual box, which is ticked below before the dialog is shown.
  manual = true;
  status = -1;
  // One entry per loaded profile, all 0, so a cancelled dialog leaves a list of the right length
  // with nothing selected.
  selection.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  kit::WDialogLoad(s.id);
  kit::WGridRows(s.grid, n);
  for (int r = 1; r <= n; ++r) {
    kit::WGridLabelRow(s.grid, r, brtl::fmt::edit_i(r, 4));
    kit::WGridPutCellString(s.grid, 1, r, st.info(r).file_name.trimmed());
    kit::WGridPutCellString(s.grid, 2, r, st.info(r).file_kind.trimmed());
    kit::WGridPutCellCheckBox(s.grid, 3, r, 0);
    // The tick cell is locked for these rows; Select all and the reading at OK test the kind
    // again, since they do not go through the user's click.
    if (fixed_kind(r)) kit::WGridStateCell(s.grid, 3, r, kit::FieldReadOnly);
  }
  kit::WDialogPutCheckBox(s.manual_box, 1);
  set_reals_state(s, true);
  // Needed for the manual box to report its changes, which enable or grey the number fields;
  // switched off again once the loop ends.
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WDialogWaitMessage(s.id, itype, m);
    if (itype == kit::Expose && m.win == 0) {
      Redisplay_Plot();
      continue;
    }
    if (m.win != s.id) continue;
    kit::WDialogSelect(s.id);
    if (itype == kit::FieldChanged && m.value1 == s.manual_box) {
      int v = 0;
      kit::WDialogGetCheckBox(s.manual_box, v);
      manual = v == 1;
      set_reals_state(s, manual);
      continue;
    }
    // Closing the window is turned into button 2, so both ways of leaving take the Cancel branch;
    // 0 stands for a message with no button and falls through.
    const int b = itype == kit::CloseRequest ? 2 : itype == kit::PushButton ? m.value1 : 0;
    if (b == 1332 || b == 1333) {
      for (int r = 1; r <= n; ++r) kit::WGridPutCellCheckBox(s.grid, 3, r, b == 1332 && !fixed_kind(r) ? 1 : 0);
    } else if (b == 2) {
      message = "Cancelled";
      break;
    } else if (b == 1) {
      int v = 0;
      kit::WDialogGetCheckBox(s.manual_box, v);  // as the box stands at OK
      manual = v == 1;
      int ticked = 0;
      for (int r = 1; r <= n; ++r) {
        int v = 0;
        kit::WGridGetCellCheckBox(s.grid, 3, r, v);
        const int on = v == 1 && !fixed_kind(r) ? 1 : 0;  // a Rietveld profile is never moved
        selection[static_cast<std::size_t>(r - 1)] = on;
        ticked += on;
      }
      // Ends the dialog with status still -1, so the caller takes it as not done and can show the
      // message.
      if (ticked == 0) {
        message = s.none_message;
        break;
      }
      values.clear();
      // The numbers are read in manual mode too, though the callers then leave them unused.
      for (const auto& [id, text] : s.reals) {
        float v = 0.0f;
        kit::WDialogGetReal(id, v);
        values.push_back(v);
      }
      status = 0;
      break;
    }
  }
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WDialogUnload(s.id);
}

template <class F>
void for_selected(const std::vector<int>& selection, F f) {
  // The list index counts from 0 and the profile number given to f from 1. The second condition
  // stops the walk if the list is longer than the set of loaded profiles.
  for (std::size_t i = 0; i < selection.size() && static_cast<int>(i) < store().num_profiles; ++i)
    if (selection[i] == 1) f(static_cast<int>(i) + 1);
}

std::size_t points_of(const DIFFRACTION_PATTERN_TYPE& p) {
  // The smallest of the three counts, so a loop over the result stays inside both arrays even if
  // Npts is larger than one of them; a negative Npts gives 0.
  return std::min({static_cast<std::size_t>(std::max(p.Npts, 0)), p.X.size(), p.Y.size()});
}

// x := x t + o on the points, the x limits and the excluded regions; a
// negative factor turns the points round so that x stays ascending.
void affine_x(int k, float t, float o) {
  auto& p = store().pattern(k);
  auto& e = store().info(k);
  const std::size_t n = points_of(p);
  for (std::size_t i = 0; i < n; ++i) p.X[i] = p.X[i] * t + o;
  // The limits are mapped like the points, not searched for again. A negative factor swaps their
  // order: with t = -1 and o = 10, limits 2 and 7 become 8 and 3, and are stored as 3 and 8.
  float a = p.X_Min * t + o, b = p.X_Max * t + o;
  if (a > b) std::swap(a, b);
  p.X_Min = a, p.X_Max = b;
  // The count is clamped to the size of the arrays, so a wrong count cannot lead outside them.
  for (int r = 0; r < std::clamp(e.num_excluded, 0, MAX_EXCLUDED); ++r) {
    float lo = e.excluded_low[static_cast<std::size_t>(r)] * t + o, hi = e.excluded_high[static_cast<std::size_t>(r)] * t + o;
    if (lo > hi) std::swap(lo, hi);
    e.excluded_low[static_cast<std::size_t>(r)] = lo, e.excluded_high[static_cast<std::size_t>(r)] = hi;
  }
  // Comes last, when the points hold their new x values and run downwards.
  if (t < 0.0f) Reverse_Profile_Points(p);
}

// The same mapping for y. The points keep their order here even for a negative factor, because
// that order follows x; only the two limits may have to change places.
void affine_y(int k, float t, float o) {
  auto& p = store().pattern(k);
  const std::size_t n = points_of(p);
  for (std::size_t i = 0; i < n; ++i) p.Y[i] = p.Y[i] * t + o;
  float a = p.Y_Min * t + o, b = p.Y_Max * t + o;
  if (a > b) std::swap(a, b);
  p.Y_Min = a, p.Y_Max = b;
}

// The factor and offset that keep r in place and move p to n; false with
// the message when there is none or it is 0.
bool scaling(float r, float p, float n, float& t, float& o, std::string& message) {
  // Reference and present value must differ, as their difference is the divisor below.
  if (p == r) {
    message = scaling_same_message;
    return false;
  }
  // Solves r t + o = r and p t + o = n. With r = 10, p = 20 and n = 30, t is 2 and o is -10: 10
  // stays at 10 and 20 goes to 30.
  t = (n - r) / (p - r);
  o = r * (p - n) / (p - r);
  // Happens when the new value equals the reference; every point would then fall on the reference
  // and the profile could not be scaled back.
  if (t == 0.0f) {
    message = scaling_zero_message;
    return false;
  }
  return true;
}

// The four limits of a profile from its points.
void limits_from_points(DIFFRACTION_PATTERN_TYPE& p) {
  const std::size_t n = points_of(p);
  // The start values are beyond any real point, so the first point replaces all four.
  p.X_Min = p.Y_Min = highest_real;
  p.X_Max = p.Y_Max = -highest_real;
  for (std::size_t i = 0; i < n; ++i) {
    p.X_Min = std::min(p.X_Min, p.X[i]), p.X_Max = std::max(p.X_Max, p.X[i]);
    p.Y_Min = std::min(p.Y_Min, p.Y[i]), p.Y_Max = std::max(p.Y_Max, p.Y[i]);
  }
}

// For changes that touch y alone: the x limits are put aside and restored, so limits that are not
// exactly those of the points survive.
void y_limits_from_points(DIFFRACTION_PATTERN_TYPE& p) {
  const float xmin = p.X_Min, xmax = p.X_Max;
  limits_from_points(p);
  if (points_of(p) == 0) return;
  p.X_Min = xmin, p.X_Max = xmax;
}

constexpr const char* prf_refusal = "Profile PRF in memory. Operation not permitted";

// The dialog must already be loaded and stays loaded afterwards, so the caller can still read its
// fields and must then unload it. True only for button 1.
bool modal_ok(int dialog) {
  kit::WDialogSelect(dialog);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  return kit::WInfoDialog(kit::ExitButton) == 1;
}

}  // namespace

// Must run before the commands below load these dialogs by number.
void register_profile_arith_dialogs() {
  for (const SelectionDialog* s : {&offset_dialog, &scale_x_dialog, &scale_y_dialog}) register_selection(*s);
  kit::DialogResource sh{dialog_shift, "Shift profiles", 0, 0, {}};
  sh.fields = {field(1338, K::Label, "Shift X :"), field(1334, K::Real, "New value"), field(1336, K::Real, "Last value"),
               field(1339, K::Label, "Shift Y :"), field(1335, K::Real, "New value"), field(1337, K::Real, "Last value"),
               field(1, K::PushButton, "OK"),      field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(sh);
  kit::DialogResource no{dialog_normalise, "Normalize Profiles (Same Monitor)", 0, 0, {}};
  no.fields = {field(1345, K::Real, "Average Monitor:"), field(1346, K::Real, "Normalization Monitor:"),
               field(1, K::PushButton, "OK"), field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(no);
  kit::DialogResource fo{dialog_focus, "Focus", 0, 0, {}};
  fo.fields = {field(1716, K::Real, "Xmin ="), field(1717, K::Real, "Xmax ="), field(1714, K::Real, "Ymin"),
               field(1715, K::Real, "Ymax"), field(1, K::PushButton, "OK"), field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(fo);
}

void Offset_Align_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message) {
  std::vector<float> v;
  run_selection(offset_dialog, manual, selection, v, status, message);
  // In manual mode this returns with status 0 and the ticks in selection, and no profile is
  // changed here.
  if (status != 0 || manual) return;
  Offset_Profiles(selection, v[0], v[1]);
}

namespace {

// Dialog 154 or 152: reference, present and new value in its fields.
void scale_dialog(const SelectionDialog& d, void (*apply)(int, float, float), bool& manual,
                  std::vector<int>& selection, int& status, std::string& message) {
  std::vector<float> v;
  run_selection(d, manual, selection, v, status, message);
  if (status != 0 || manual) return;
  float t = 1.0f, o = 0.0f;
  // The selection loop has already set status to 0, so a refused scaling has to put it back to -1.
  // No profile has been touched at that point.
  if (!scaling(v[0], v[1], v[2], t, o, message)) {
    status = -1;
    return;
  }
  // One factor and offset, worked out once, go to every ticked profile; apply is the x or the y
  // mapping given by the caller.
  for_selected(selection, [&](int k) { apply(k, t, o); });
}

}  // namespace

void Scale_X_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message) {
  scale_dialog(scale_x_dialog, affine_x, manual, selection, status, message);
}

void Scale_Y_Dialog(bool& manual, std::vector<int>& selection, int& status, std::string& message) {
  scale_dialog(scale_y_dialog, affine_y, manual, selection, status, message);
}

void Shift_Profiles(int& status, std::string& message) {
  status = -1;
  // Tested before the dialog opens. This command has no selection and moves the whole set, so it
  // is refused as a whole.
  if (store().prf_profile_shown) {
    message = prf_refusal;
    return;
  }
  ShiftState& sh = shift_state();
  kit::WDialogLoad(dialog_shift);
  // The new value starts equal to the last one, so pressing OK without typing gives a difference
  // of 0 and leaves the points where they are.
  kit::WDialogPutReal(1334, sh.last_x);
  kit::WDialogPutReal(1336, sh.last_x);
  kit::WDialogPutReal(1335, sh.last_y);
  kit::WDialogPutReal(1337, sh.last_y);
  kit::WDialogFieldState(1336, kit::FieldReadOnly);
  kit::WDialogFieldState(1337, kit::FieldReadOnly);
  const bool ok = modal_ok(dialog_shift);
  float sx = sh.last_x, sy = sh.last_y;
  // The fields are read before the dialog is unloaded, and on Cancel the values are simply
  // dropped.
  kit::WDialogGetReal(1334, sx);
  kit::WDialogGetReal(1335, sy);
  kit::WDialogUnload(dialog_shift);
  if (!ok) {
    message = "Cancelled";
    return;
  }
  ProfileStore& s = store();
  for (int k = 1; k <= s.num_profiles; ++k) {
    // Profile 1 stays in place, profile 2 moves by one shift, profile 3 by two, and so on.
    const float m = static_cast<float>(k - 1);
    auto& p = s.pattern(k);
    auto& e = s.info(k);
    const std::size_t n = points_of(p);
    for (std::size_t i = 0; i < n; ++i) {
      // Only the difference from the last shift is added, because the points already carry that
      // one. Going from 0.5 to 0.75 in x moves profile 3 by a further 2 × 0.25 = 0.5, which makes
      // 1.5 in all. Typing 0 takes the shift out again, apart from rounding.
      p.X[i] += (sx - sh.last_x) * m;
      p.Y[i] += m * (sy - sh.last_y);
    }
    for (int r = 0; r < std::clamp(e.num_excluded, 0, MAX_EXCLUDED); ++r) {
      e.excluded_low[static_cast<std::size_t>(r)] += m * (sx - sh.last_x);
      e.excluded_high[static_cast<std::size_t>(r)] += m * (sx - sh.last_x);
    }
    // Both pairs of limits are taken afresh from the moved points.
    limits_from_points(p);
  }
  // Stored after the loop, which still needs the old values for its differences. A cancelled
  // dialog returns earlier, so the record keeps matching the shift the points carry.
  sh.last_x = sx, sh.last_y = sy;
  status = 0;
}

void Normalise_Profiles(int& status, std::string& message) {
  status = -1;
  ProfileStore& s = store();
  if (s.prf_profile_shown) {
    message = prf_refusal;
    return;
  }
  if (!s.profiles_uniform) {
    message = "Normalization impossible: non-uniform profiles";
    return;
  }
  double sum = 0.0;
  for (int k = 1; k <= s.num_profiles; ++k) {
    // Written as a negated comparison so that a NaN monitor is refused as well. All monitors are
    // checked before anything is scaled, so a refusal leaves the whole set as it was, and the
    // division by the monitor below cannot meet a zero.
    if (!(s.pattern(k).Monitor >= 1.0f)) {
      message = "Normalization impossible: some profile has no valid monitor";
      return;
    }
    sum += s.pattern(k).Monitor;
  }
  // The inner bound avoids dividing by 0 when no profile is loaded; the sum is then 0 and the
  // outer bound makes the average 1.
  const float average = std::max(static_cast<float>(sum / std::max(s.num_profiles, 1)), 1.0f);
  kit::WDialogLoad(dialog_normalise);
  kit::WDialogPutReal(1345, average);
  kit::WDialogPutReal(1346, average);
  const bool ok = modal_ok(dialog_normalise);
  float m = average;
  kit::WDialogGetReal(1346, m);
  kit::WDialogUnload(dialog_normalise);
  if (!ok) {
    message = "Cancelled";
    return;
  }
  // A typed monitor below 1, or not a number, is replaced by the average and not refused.
  if (!(m >= 1.0f)) m = average;
  for (int k = 1; k <= s.num_profiles; ++k) {
    auto& p = s.pattern(k);
    // With monitors 100 and 400 and a target of 200, the first profile is multiplied by 2 and the
    // second by 0.5.
    const float f = m / p.Monitor;
    const std::size_t n = points_of(p);
    for (std::size_t i = 0; i < n; ++i) p.Y[i] *= f;
    // The factor acts on y alone, so the x limits are kept.
    y_limits_from_points(p);
  }
  status = 0;
}

// Changes the window of the plot and no profile. The new limits are stored only after they pass
// the test, so Cancel or a refusal keeps the present view.
void Focus_Dialog(int& status, std::string& message) {
  status = -1;
  PlotState& p = plot();
  kit::WDialogLoad(dialog_focus);
  kit::WDialogPutReal(1716, p.Xwin_Min);
  kit::WDialogPutReal(1717, p.Xwin_Max);
  kit::WDialogPutReal(1714, p.Ywin_Min);
  kit::WDialogPutReal(1715, p.Ywin_Max);
  const bool ok = modal_ok(dialog_focus);
  // Order: x low, x high, y low, y high; the test and the assignments below rely on it.
  float v[4] = {p.Xwin_Min, p.Xwin_Max, p.Ywin_Min, p.Ywin_Max};
  kit::WDialogGetReal(1716, v[0]);
  kit::WDialogGetReal(1717, v[1]);
  kit::WDialogGetReal(1714, v[2]);
  kit::WDialogGetReal(1715, v[3]);
  kit::WDialogUnload(dialog_focus);
  if (!ok) {
    message = "Cancelled";
    return;
  }
  // A window of no width or height cannot be drawn: refused.
  if (!(v[0] < v[1]) || !(v[2] < v[3])) {
    message = focus_limits_message;
    return;
  }
  p.Xwin_Min = v[0], p.Xwin_Max = v[1], p.Ywin_Min = v[2], p.Ywin_Max = v[3];
  status = 0;
}

}  // namespace vireo2006
