/*
 * Moves the profiles in the store from one x-space to another, after making sure that the
 * constants the conversion needs are positive. Change_Xspace is the driver: it compares the
 * present space with the target, runs the constant check when it leaves 2theta or TOF, and then
 * sends each profile through one or two in-place steps. The checks and the two edit commands share
 * one grid dialog loop, described by a GridDialog value. wavelength1 and wavelength2 hold either
 * the lambdas or dtt1 and dtt2, so both dialogs read and write the same two store fields.
 */
#include "data_io/xspace_all.h"

#include <string>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_text.h"
#include "data_io/profile_gate.h"
#include "data_io/profile_store.h"
#include "data_io/xspace.h"
#include "kit_dialog.h"
#include "shell/resources.h"

namespace vireo2006 {
namespace {

constexpr int button_set_all = 1328;
constexpr char cr = '\r';

// The two grid dialogs differ only in these values.
struct GridDialog {
  // Also compared in load_rows to tell the wavelength dialog from the TOF one.
  int id;
  int grid;
  const char* title;
  const char* heading;            // first line of the message after OK
  // The first field feeds grid column 2 and the second column 3. They must match the field numbers
  // written out again in register_xspace_dialogs.
  int set_field1, set_field2;     // fields of "Set all" (0: none)
  const char* fmt1;               // their formats
  const char* fmt2;
};

// Only lambda 1 can be set for all rows here, hence the 0 and the empty second format.
const GridDialog lambda_dialog{dialog_convert_xspace, 1305, "Convert Xspace", "Invalid value of wavelength found in:",
                               1327, 0, "(f12.4)", ""};
const GridDialog dtt_dialog{dialog_convert_xspace_tof, 1318, "Convert Xspace from TOF",
                            "Invalid values of ddt1/dtt2 found for:", 1306, 1307, "(f8.2)", "(f8.4)"};

// Both spellings mean the same space, so they must be compared through this function and not as
// text.
bool is_d(std::string_view w) { return w == "d-space" || w == "d-spacing"; }

// Loads the dialog with one row per profile: file name, wavelength1,
// wavelength2.
void load_rows(const GridDialog& g) {
  // The resources must be known to the kit before WDialogLoad asks for one by its number.
  register_xspace_dialogs();
  kit::WDialogLoad(g.id);
  kit::WDialogPutReal(g.set_field1, 0.0f, g.fmt1);
  if (g.set_field2) kit::WDialogPutReal(g.set_field2, 0.0f, g.fmt2);
  // With wavelengths only column 2 is open to typing. Column 3 is locked but read_rows still reads
  // it back, so it has to be filled below. The TOF dialog skips this because dtt2 is edited too.
  if (g.id == dialog_convert_xspace) {
    kit::WGridState(g.grid, 1, kit::FieldReadOnly);
    kit::WGridState(g.grid, 3, kit::FieldReadOnly);
  }
  const ProfileStore& s = store();
  // Replaces the 100 rows of the registered grid by one row per profile, so that row i is profile
  // i everywhere in this dialog.
  kit::WGridRows(g.grid, s.num_profiles);
  for (int i = 1; i <= s.num_profiles; ++i) {
    kit::WGridPutCellString(g.grid, 1, i, s.info(i).file_name.trimmed());
    kit::WGridPutCellReal(g.grid, 2, i, s.pattern(i).Wavelengths[0]);
    kit::WGridPutCellReal(g.grid, 3, i, s.pattern(i).Wavelengths[1]);
  }
}

// "Set all": the fields' values into columns 2 (and 3) of every row.
void set_all(const GridDialog& g) {
  // Writes to the grid only; the profiles change when OK runs read_rows. With two fields, the
  // first column is already filled when the second field turns out not to be a number.
  const int rows = store().num_profiles;
  for (int k = 0; k < 2; ++k) {
    const int field = k == 0 ? g.set_field1 : g.set_field2;
    if (!field) continue;
    float v = 0.0f;
    kit::WDialogGetReal(field, v);
    if (kit::WInfoError() == kit::ErrorBadNumber) {
      BRTL_IO_Messages::Show_Error_Message("The value to set is not a number");
      return;
    }
    for (int r = 1; r <= rows; ++r) kit::WGridPutCellReal(g.grid, k + 2, r, v);
  }
}

// Columns 2 and 3 of every row, read into the profiles only when every cell
// holds a number; otherwise the first bad cell is named and false returned
// (the user corrects it in the dialog that stays up).
bool read_rows(const GridDialog& g) {
  ProfileStore& s = store();
  // Holds two values per profile until all cells are known to be good. Row 3 uses elements 4 and
  // 5: 2 * (3 - 1) + 2 - 2 = 4 for column 2, and 5 for column 3.
  std::vector<float> v(static_cast<std::size_t>(2 * s.num_profiles));
  int f = 0, c = 0, r = 0;
  kit::WInfoGridBadCell(f, c, r);  // forget an older one
  for (int i = 1; i <= s.num_profiles; ++i)
    for (int col = 2; col <= 3; ++col) {
      float x = 0.0f;
      kit::WGridGetCellReal(g.grid, col, i, x);
      v[static_cast<std::size_t>(2 * (i - 1) + col - 2)] = x;
    }
  if (kit::WInfoGridBadCell(f, c, r)) {
    // The error code is fetched and dropped, since set_all takes the next WInfoError as the
    // verdict on its own field.
    kit::WInfoError();
    std::string text;
    kit::WGridGetCellString(g.grid, c, r, text);
    BRTL_IO_Messages::Show_Error_Message("Row " + std::to_string(r) + " (" + std::string(s.info(r).file_name.trimmed()) +
                                         "), column " + std::to_string(c) + ": \"" + text + "\" is not a number");
    return false;
  }
  for (int i = 1; i <= s.num_profiles; ++i) {
    s.pattern(i).Wavelengths[0] = v[static_cast<std::size_t>(2 * (i - 1))];
    s.pattern(i).Wavelengths[1] = v[static_cast<std::size_t>(2 * (i - 1) + 1)];
  }
  return true;
}

// Shows the dialog and runs its loop; true after OK (the rows stored),
// false after Cancel (nothing stored).
bool run_grid(const GridDialog& g) {
  // The grid is filled from the store on each run, so edits dropped by Cancel do not come back the
  // next time.
  load_rows(g);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  bool ok = false;
  while (true) {
    const int b = kit::WDialogWaitButton(g.id);
    if (b == button_set_all) {
      kit::WDialogSelect(g.id);
      set_all(g);
    } else if (b == 1) {
      kit::WDialogSelect(g.id);
      // A bad cell leaves the dialog open with everything typed so far, and the loop waits for the
      // next button.
      if (!read_rows(g)) continue;
      ok = true;
      break;
    } else if (b == 2) {
      break;
    }
  }
  // OK and Cancel both leave through here, so the dialog is unloaded exactly once per load.
  kit::WDialogUnload(g.id);
  return ok;
}

// Opens the dialog only when some first constant is zero or negative, and tests again after OK,
// because the user may leave such a value in place. With constants 1.5, 0 and 1.5 the dialog
// appears; if row 2 is still 0 after OK, failed is set and the message names that file. The second
// constant is not tested. After a good OK the message still holds the heading, so callers must
// look at failed first.
void check_constants(const GridDialog& g, bool& failed, std::string& message) {
  failed = false;
  ProfileStore& s = store();
  bool any = false;
  for (int i = 1; i <= s.num_profiles && !any; ++i) any = s.pattern(i).Wavelengths[0] <= 0.0f;
  if (!any) return;
  if (!run_grid(g)) {
    failed = true;
    message = "Conversion of xspace cancelled";
    return;
  }
  message = std::string(g.heading) + cr;
  for (int i = 1; i <= s.num_profiles; ++i)
    if (s.pattern(i).Wavelengths[0] <= 0.0f) {
      failed = true;
      message = std::string(brtl::trim_right(message)) + std::string(s.info(i).file_name.trimmed()) + cr;
    }
}

using Step = void (*)(DIFFRACTION_PATTERN_TYPE&, PRF_INFO_ADD_TYPE&);

// Takes one profile through all steps before the next one starts. The steps work in place, so
// their order in the list is the order of the spaces passed through.
void convert_all(std::initializer_list<Step> steps) {
  ProfileStore& s = store();
  for (int i = 1; i <= s.num_profiles; ++i)
    for (Step f : steps) f(s.pattern(i), s.info(i));
}

}  // namespace

// Builds both dialogs from the same code, with the TOF one differing in its column titles and its
// second entry field. Buttons 1 and 2 and button_set_all are the numbers run_grid waits for, so
// they have to change together.
void register_xspace_dialogs() {
  using K = kit::FieldKind;
  for (const GridDialog* g : {&lambda_dialog, &dtt_dialog}) {
    const bool tof = g == &dtt_dialog;
    kit::DialogResource d{g->id, g->title, 0, 0, {}};
    kit::Field grid = field(g->grid, K::Grid, "");
    grid.columns = {{K::String, "Filename", 200}, {K::Real, tof ? "dtt1" : "Lambda 1", 100},
                    {K::Real, tof ? "dtt2" : "Lambda 2", 100}};
    grid.rows = 100;
    // Room for every column beside the row numbers and the scroll bar.
    grid.min_width = 200 + 100 + 100 + 80;
    grid.min_height = 300;
    d.fields.push_back(grid);
    if (tof) {
      d.fields.push_back(field(1306, K::Real, "dtt1"));
      d.fields.push_back(field(1307, K::Real, "dtt2"));
    } else {
      d.fields.push_back(field(1327, K::Real, "Set wavelength"));
    }
    d.fields.push_back(field(button_set_all, K::PushButton, "Set all"));
    d.fields.push_back(field(1, K::PushButton, "OK"));
    d.fields.push_back(field(2, K::PushButton, "Cancel"));
    kit::WDialogRegister(d);
  }
}

void Check_Wavelengths(bool& failed, std::string& message) {
  check_constants(lambda_dialog, failed, message);
}

void Check_Dtt_Constants(bool& failed, std::string& message) { check_constants(dtt_dialog, failed, message); }

void Change_Wavelength(bool& cancelled) { cancelled = !run_grid(lambda_dialog); }

void Change_Dtt(bool& cancelled) { cancelled = !run_grid(dtt_dialog); }

void Change_Xspace(std::string_view target_in, bool& failed, std::string& message) {
  // Set first so that each early return reports failure; only the last line clears it.
  failed = true;
  ProfileStore& s = store();
  const std::string target(brtl::trim_right(target_in));
  const std::string present(s.present_xspace.trimmed());
  if (target == present || (is_d(target) && is_d(present))) {
    message = "Same xspace...";
    return;
  }
  const std::string unknown = "Vireo in unknown xspace : " + std::string(s.present_xspace.str());
  const bool mono = present == "mono";
  std::string word;
  // Copies the text out only on failure, because the check can leave its heading in the message
  // after a successful OK.
  auto check = [&](bool tof) {
    bool f = false;
    std::string m;
    if (tof)
      Check_Dtt_Constants(f, m);
    else
      Check_Wavelengths(f, m);
    if (f) message = m;
    return !f;
  };

  if (target == "2theta" || target == "TOF") {
    const bool tt = target == "2theta";
    // Refused before any step runs: one common target cannot restore profiles that came with
    // different variables.
    if (s.mixed_scat_var) {
      message = mixed_scat_var_message;
      return;
    }
    const Step to = tt ? Convert_D_To_2theta : Convert_D_To_TOF;
    if (present == (tt ? "TOF" : "2theta")) {
      message = tt ? "Fault in Vireo: Impossible to convert TOF -> 2theta"
                   : "Fault in Vireo: Impossible to convert 2theta -> TOF";
      return;
    }
    if (mono) {
      message = "Conversion not possible";
      return;
    }
    // The way back runs through d. From q-space to 2theta, each profile takes Convert_Q_To_D and
    // then Convert_D_To_2theta.
    if (is_d(present))
      convert_all({to});
    else if (present == "q-space")
      convert_all({Convert_Q_To_D, to});
    else if (present == "s-space")
      convert_all({Convert_S_To_D, to});
    else {
      message = unknown;
      return;
    }
    word = target;
  } else if (is_d(target) || target == "q-space" || target == "s-space") {
    const bool d = is_d(target), q = target == "q-space";
    // Null when d itself is the target; with_d then runs the first step alone. From TOF to s-space
    // it runs Convert_TOF_To_D and then Convert_D_To_S.
    const Step from_d = d ? nullptr : (q ? Convert_D_To_Q : Convert_D_To_S);
    auto with_d = [&](Step first) {
      if (from_d)
        convert_all({first, from_d});
      else
        convert_all({first});
    };
    if (present == "2theta") {
      // The check must come before the conversion, so that Cancel or a constant left at zero
      // returns with no profile converted.
      if (!check(false)) return;
      with_d(Convert_2theta_To_D);
    } else if (present == "TOF") {
      if (!check(true)) return;
      with_d(Convert_TOF_To_D);
    } else if (mono) {
      message = target == "s-space" ? "Conversion not posible" : "Conversion not possible";
      return;
    } else if (d && present == "q-space") {
      convert_all({Convert_Q_To_D});
    } else if (d && present == "s-space") {
      convert_all({Convert_S_To_D});
    } else if (q && is_d(present)) {
      convert_all({Convert_D_To_Q});
    } else if (q && present == "s-space") {
      convert_all({Convert_S_To_Q});
    } else if (!d && !q && is_d(present)) {
      convert_all({Convert_D_To_S});
    } else if (!d && !q && present == "q-space") {
      convert_all({Convert_Q_To_S});
    } else {
      message = q ? "Vireo in unknown xspace  : " + std::string(s.present_xspace.str()) : unknown;
      return;
    }
    // Both spellings of d reach the axis labels as "d-space".
    word = d ? "d-space" : target;
  } else {
    message = "Unknown Xspace target";
    return;
  }
  Set_Axis_Labels(word);
  failed = false;
}

}  // namespace vireo2006
