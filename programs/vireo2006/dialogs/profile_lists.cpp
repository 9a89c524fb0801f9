#include "dialogs/profile_lists.h"

#include <algorithm>
#include <numeric>

#include "brtl_format.h"
#include "data_io/buffer_files.h"
#include "data_io/profile_store.h"
#include "graphics/graph_modes.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "preferences/reset.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;

int g_deleted = 0;

kit::Field grid(int id, std::vector<kit::GridColumn> columns) {
  kit::Field f = field(id, K::Grid);
  f.columns = std::move(columns);
  f.min_width = 620;
  f.min_height = 260;
  return f;
}

std::string row_label(int row) { return brtl::fmt::edit_i(row, 4); }

// Grid `id` with one row per profile, labelled with its number.
void size_grid(int id) {
  const int n = store().num_profiles;
  kit::WGridRows(id, n);
  for (int r = 1; r <= n; ++r) kit::WGridLabelRow(id, r, row_label(r));
}

void put_all_boxes(int id, int column, int state) {
  for (int r = 1; r <= store().num_profiles; ++r) kit::WGridPutCellCheckBox(id, column, r, state);
}

std::vector<int> read_boxes(int id, int column) {
  std::vector<int> v(static_cast<std::size_t>(store().num_profiles), 0);
  for (int r = 1; r <= store().num_profiles; ++r) kit::WGridGetCellCheckBox(id, column, r, v[static_cast<std::size_t>(r - 1)]);
  return v;
}

// The question of the delete dialog, at most 500 characters.
std::string delete_question(const std::vector<int>& ticked) {
  std::string q = "The following profiles will be delete:\r\r";
  for (std::size_t i = 0; i < ticked.size(); ++i)
    if (ticked[i]) q += std::string(store().info(static_cast<int>(i) + 1).file_name.trimmed()) + "\r";
  q += "\rAre you sure?";
  if (q.size() > 500) q.resize(500);
  return q;
}

void fill_delete_grid() {
  const ProfileStore& s = store();
  size_grid(1220);
  for (int r = 1; r <= s.num_profiles; ++r) {
    kit::WGridPutCellString(1220, 1, r, s.info(r).file_name.trimmed());
    kit::WGridPutCellCheckBox(1220, 2, r, 0);
    kit::WGridPutCellString(1220, 3, r, s.info(r).file_kind.trimmed());
    kit::WGridPutCellString(1220, 4, r, s.pattern(r).Scattering_Variable.trimmed());
    kit::WGridPutCellString(1220, 5, r, s.pattern(r).Title.trimmed());
  }
}

}  // namespace

void register_profile_list_dialogs() {
  using C = kit::GridColumn;
  kit::DialogResource del{dialog_delete_profiles, "Delete profiles", 0, 0, {}};
  kit::Field g = grid(1220, {C{K::String, "Filename", 160}, C{K::CheckBox, "Del", 30}, C{K::String, "Type", 50},
                             C{K::String, "Scat Var", 60}, C{K::String, "Title", 300}});
  del.fields = {field(1001, K::Group, "Select profiles to delete"), g, field(1409, K::PushButton, "Select all"),
                field(1410, K::PushButton, "Deselect all"), field(1, K::PushButton, "OK"),
                field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(del);

  kit::DialogResource sort{dialog_sort_profiles, "Sorting profiles", 0, 0, {}};
  sort.fields = {grid(1290, {C{K::String, "Filename", 160}, C{K::String, "Title", 260}, C{K::Real, "Temp", 70},
                             C{K::Real, "Custom", 70}}),
                 field(1019, K::Group, "Sorting by"),
                 field(1020, K::Radio, "Filename", 1020),
                 field(1021, K::Radio, "Title", 1020),
                 field(1022, K::Radio, "Temperature", 1020),
                 field(1023, K::Radio, "Custom field", 1020),
                 field(1228, K::Group, "Order"),
                 field(1229, K::Radio, "Ascending", 1229),
                 field(1291, K::Radio, "Descending", 1229),
                 field(1320, K::PushButton, "Apply"),
                 field(1, K::PushButton, "Return")};
  kit::WDialogRegister(sort);

  kit::DialogResource show{dialog_show_profiles, "GRAPH SHOW", 0, 0, {}};
  show.fields = {field(1013, K::Label, "SHOW LOADED PROFILES"),
                 field(1032, K::Group, "File PRF loaded : <<< none >>> "),
                 field(1040, K::CheckBox, "Y calc."),
                 field(1042, K::CheckBox, "Y obs. - Y calc."),
                 field(1044, K::CheckBox, "Reflexions"),
                 field(1739, K::CheckBox, "Background"),
                 field(1034, K::Group, "Files Loaded"),
                 grid(1033, {C{K::String, "Filename", 160}, C{K::String, "Type", 50}, C{K::CheckBox, "Show", 40},
                             C{K::String, "Title", 330}}),
                 field(1, K::PushButton, "Apply"),
                 field(2, K::PushButton, "Return"),
                 field(1043, K::PushButton, "Select all"),
                 field(1408, K::PushButton, "Deselect all")};
  kit::WDialogRegister(show);
}

void Reorder_Profiles(std::span<const int> order) {
  ProfileStore& s = store();
  PlotState& p = plot();
  const int n = s.num_profiles;
  std::vector<DIFFRACTION_PATTERN_TYPE> patterns;
  std::vector<PRF_INFO_ADD_TYPE> infos;
  std::vector<bool> shown, calc, from_cif;
  int prf = 0;
  for (int old : order) {
    if (old < 1 || old > n) continue;
    patterns.push_back(std::move(s.pattern(old)));
    infos.push_back(std::move(s.info(old)));
    shown.push_back(p.Profile_Shown[static_cast<std::size_t>(old - 1)]);
    calc.push_back(s.profile_has_calc[static_cast<std::size_t>(old - 1)]);
    from_cif.push_back(s.profile_from_cif[static_cast<std::size_t>(old - 1)]);
    if (old == s.prf_profile_index) prf = static_cast<int>(patterns.size());
  }
  for (int k = 1; k <= n; ++k) {
    Clear_Profile_Record(s.pattern(k));
    Clear_Profile_Extra(s.info(k));
  }
  const int m = static_cast<int>(patterns.size());
  for (int k = 1; k <= m; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    s.pattern(k) = std::move(patterns[i]);
    s.info(k) = std::move(infos[i]);
    p.Profile_Shown[i] = shown[i];
    s.profile_has_calc[i] = calc[i];
    s.profile_from_cif[i] = from_cif[i];
  }
  for (int k = m + 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    p.Profile_Shown[i] = true;
    s.profile_has_calc[i] = s.profile_from_cif[i] = false;
  }
  s.num_profiles = m;
  if (s.prf_profile_index > 0) {
    s.prf_profile_index = prf;
    s.prf_profile_shown = s.prf_profile_shown && prf > 0;
  }
}

int deleted_profiles() { return g_deleted; }

void Delete_Profiles() {
  g_deleted = 0;
  const int n = store().num_profiles;
  if (n < 1) return;
  kit::WDialogLoad(dialog_delete_profiles);
  fill_delete_grid();
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  std::vector<int> ticked;
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_delete_profiles);
    kit::WDialogSelect(dialog_delete_profiles);
    if (b == 1409 || b == 1410) {
      put_all_boxes(1220, 2, b == 1409 ? 1 : 0);
      continue;
    }
    if (b == 2) break;
    if (b != 1) continue;
    ticked = read_boxes(1220, 2);
    if (std::count(ticked.begin(), ticked.end(), 1) == 0) {
      ticked.clear();
      break;
    }
    kit::WMessageBox(kit::YesNo, kit::ExclamationIcon, 2, delete_question(ticked), "Warning");
    if (kit::WInfoDialog(kit::ExitButtonCommon) == 1) break;
    ticked.clear();  // No: back to the dialog with its ticks
  }
  kit::WDialogUnload(dialog_delete_profiles);
  const int count = static_cast<int>(std::count(ticked.begin(), ticked.end(), 1));
  if (count == 0) return;
  g_deleted = count;
  if (count == n) {
    Clear_All_Profiles();
    Set_Plot_Mode_None();
    return;
  }
  std::vector<int> kept;
  for (int k = 1; k <= n; ++k)
    if (ticked[static_cast<std::size_t>(k - 1)] != 1) kept.push_back(k);
  Reorder_Profiles(kept);
}

namespace {

void Fill_Sort_Grid(const std::vector<float>& keys) {
  const ProfileStore& s = store();
  size_grid(1290);
  for (int r = 1; r <= s.num_profiles; ++r) {
    kit::WGridPutCellString(1290, 1, r, s.info(r).file_name.trimmed());
    kit::WGridPutCellString(1290, 2, r, s.pattern(r).Title.trimmed());
    kit::WGridPutCellReal(1290, 3, r, s.pattern(r).T_Sample);
    kit::WGridPutCellReal(1290, 4, r, keys[static_cast<std::size_t>(r - 1)]);
  }
}

std::vector<float> one_to_n() {
  std::vector<float> k(static_cast<std::size_t>(store().num_profiles));
  std::iota(k.begin(), k.end(), 1.0f);
  return k;
}

}  // namespace

void Sort_Profiles() {
  const int n = store().num_profiles;
  if (n < 1) return;
  kit::WDialogLoad(dialog_sort_profiles);
  kit::WDialogFieldState(1020, kit::FieldDisabled);
  kit::WDialogFieldState(1021, kit::FieldDisabled);
  kit::WDialogPutRadioButton(1022);
  kit::WDialogPutRadioButton(1229);
  kit::WGridState(1290, 3, kit::FieldReadOnly);
  Fill_Sort_Grid(one_to_n());
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_sort_profiles);
    kit::WDialogSelect(dialog_sort_profiles);
    if (b == 1 || b == 2) break;
    if (b != 1320) continue;
    std::vector<float> temperature, custom;
    kit::WGridGetReal(1290, 3, temperature);
    kit::WGridGetReal(1290, 4, custom);
    kit::WInfoError();  // an empty cell reads as 0
    int by = 0, order = 0;
    kit::WDialogGetRadioButton(1020, by);
    kit::WDialogGetRadioButton(1229, order);
    std::vector<float> keys = by == 4 ? custom : temperature;
    keys.resize(static_cast<std::size_t>(store().num_profiles), 0.0f);
    // Exchange passes keep equal keys in their order: a stable sort.
    std::vector<int> perm(keys.size());
    std::iota(perm.begin(), perm.end(), 1);
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int c) {
      const float ka = keys[static_cast<std::size_t>(a - 1)], kc = keys[static_cast<std::size_t>(c - 1)];
      return order == 2 ? ka > kc : ka < kc;
    });
    if (order == 1 || order == 2) Reorder_Profiles(perm);
    Fill_Sort_Grid(one_to_n());
    Plot_Refresh();
    kit::WDialogSelect(dialog_sort_profiles);
  }
  kit::WDialogUnload(dialog_sort_profiles);
}

void ShowProfile_Config() {
  ProfileStore& s = store();
  PlotState& p = plot();
  if (s.num_profiles < 1) return;  // the command is disabled without profiles
  kit::WDialogLoad(dialog_show_profiles);
  kit::WDialogPutString(1032, "File PRF loaded : <<< none >>> ");
  for (int id : {1032, 1040, 1042, 1044, 1739}) kit::WDialogFieldState(id, kit::FieldDisabled);
  const std::array<std::pair<int, bool*>, 4> flags{
      {{1040, &p.Show_Ycalc}, {1042, &p.Show_Ydif}, {1044, &p.Show_Reflections}, {1739, &p.Show_Bgr}}};
  if (s.prf_profile_shown && s.prf_profile_index >= 1) {
    kit::WDialogPutString(1032, "File PRF loaded : " + std::string(s.info(s.prf_profile_index).file_name.trimmed()) + " ");
    for (const auto& [id, flag] : flags) {
      kit::WDialogFieldState(id, kit::FieldEnabled);
      kit::WDialogPutCheckBox(id, *flag ? 1 : 0);
    }
    kit::WDialogFieldState(1032, kit::FieldEnabled);
  }
  size_grid(1033);
  for (int r = 1; r <= s.num_profiles; ++r) {
    kit::WGridPutCellString(1033, 1, r, s.info(r).file_name.trimmed());
    kit::WGridPutCellString(1033, 2, r, s.info(r).file_kind.trimmed());
    kit::WGridPutCellCheckBox(1033, 3, r, p.Profile_Shown[static_cast<std::size_t>(r - 1)] ? 1 : 0);
    kit::WGridPutCellString(1033, 4, r, s.pattern(r).Title.trimmed());
  }
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_show_profiles);
    kit::WDialogSelect(dialog_show_profiles);
    if (b == 2) break;
    if (b == 1043 || b == 1408) {
      // The boxes only: the profiles shown change at Apply.
      put_all_boxes(1033, 3, b == 1043 ? 1 : 0);
    } else if (b == 1) {
      if (s.prf_profile_shown)
        for (const auto& [id, flag] : flags) {
          int v = 0;
          kit::WDialogGetCheckBox(id, v);
          *flag = v == 1;
        }
      const std::vector<int> boxes = read_boxes(1033, 3);
      for (std::size_t i = 0; i < boxes.size(); ++i) p.Profile_Shown[i] = boxes[i] == 1;
      Plot_Refresh();
    } else if (b == 40009) {
      Save_Buffer_File();
    }
  }
  kit::WDialogUnload(dialog_show_profiles);
}

}  // namespace vireo2006
