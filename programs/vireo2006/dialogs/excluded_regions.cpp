/*
 * Edits the excluded X intervals held in each loaded profile's record, through a tree dialog for
 * browsing and deleting and a grid dialog for adding one interval to several profiles at once.
 * Both dialogs work directly on the shared profile store, so a change takes effect as soon as it
 * is confirmed. Tree items carry profile and region packed into one integer, which the delete path
 * unpacks again to find its target. After a change the administration loop rebuilds the tree and
 * redraws the plot; the insertion routine only reports a status and leaves that to its caller. The
 * dialogs have to be registered before either is loaded.
 */
#include "dialogs/excluded_regions.h"

#include <algorithm>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "kit_boxes.h"
#include "kit_core.h"
#include "kit_dialog.h"

namespace vireo2006 {

namespace {

constexpr int tree = 1319, admin_return = 1, admin_close = 2, admin_insert = 1324, admin_delete = 1322,
              admin_delete_all = 1323;
constexpr int field_low = 1225, field_high = 1224, grid = 1228, select_all = 1332, deselect_all = 1333;
// Tree items: 1000 p + k; the "No excluded regions" line of a profile is
// 1000 p + no_regions_item.
constexpr int item_base = 1000, no_regions_item = MAX_EXCLUDED + 1;

// Any answer other than button 1 counts as a refusal, so closing the box changes nothing.
bool confirmed(const std::string& text) {
  kit::WMessageBox(kit::OKCancel, kit::QuestionIcon, 1, text, "Confirmation....");
  return kit::WInfoDialog(kit::ExitButtonCommon) == 1;
}

void clear_regions(PRF_INFO_ADD_TYPE& e) {
  e.num_excluded = 0;
  e.excluded_low.fill(0.0f);
  e.excluded_high.fill(0.0f);
}

// k counts from 1 and must lie in 1..num_excluded; the caller checks this. The later regions move
// down one slot so that the list stays dense and in order: with 3 regions and k = 2, slot 2 is
// copied to slot 1 and the count becomes 2. The old last slot keeps its values, which is harmless
// to readers that stop at num_excluded.
void remove_region(PRF_INFO_ADD_TYPE& e, int k) {
  const int n = std::min(e.num_excluded, MAX_EXCLUDED);
  for (int i = k; i < n; ++i) {
    e.excluded_low[static_cast<std::size_t>(i - 1)] = e.excluded_low[static_cast<std::size_t>(i)];
    e.excluded_high[static_cast<std::size_t>(i - 1)] = e.excluded_high[static_cast<std::size_t>(i)];
  }
  e.num_excluded = n - 1;
}

// Delete (1322) on the selected tree item; true when a region went.
bool delete_selected() {
  int item = 0;
  kit::WDialogGetTreeSelected(tree, item);
  int p = 0, k = 0;
  exclreg_tree_place(item, p, k);
  ProfileStore& s = store();
  // An item of 0 unpacks to p = 0 and is turned away here, before the store is indexed.
  if (p < 1 || p > s.num_profiles) return false;
  PRF_INFO_ADD_TYPE& e = s.info(p);
  // This also stops the "No excluded regions" line, which unpacks to k = 0 and would otherwise ask
  // to delete an empty list.
  if (e.num_excluded <= 0 || k > e.num_excluded) return false;
  const std::string name(e.file_name.trimmed());
  if (k == 0) {
    if (!confirmed("Do you want to delete ALL excluded regions\rof profile: " + name + " ?")) return false;
    clear_regions(e);
  } else {
    if (!confirmed("Do you want to delete the excluded region\rNo " + brtl::fmt::edit_i(k, 3) +
                   " of profile: " + name + " ?"))
      return false;
    remove_region(e, k);
  }
  return true;
}

void refill_and_redraw() {
  // The tree calls act on the current dialog, and the insertion dialog or a message box may have
  // been current since.
  kit::WDialogSelect(dialog_admin_excluded);
  Fill_ExclReg_Tree();
  Plot_Refresh();
}

}  // namespace

int exclreg_tree_item(int p, int k) { return item_base * p + k; }

// Inverse of exclreg_tree_item, except that the placeholder line maps to the profile itself. With
// MAX_EXCLUDED at 100, item 3002 gives p = 3, k = 2, while 3101 gives p = 3, k = 0. The packing
// holds only while no_regions_item stays below item_base.
void exclreg_tree_place(int item, int& p, int& k) {
  p = item / item_base;
  k = item % item_base;
  if (k == no_regions_item) k = 0;
}

void Fill_ExclReg_Tree() {
  kit::WDialogClearField(tree);
  const ProfileStore& s = store();
  for (int p = 1; p <= s.num_profiles; ++p) {
    const PRF_INFO_ADD_TYPE& e = s.info(p);
    const int top = exclreg_tree_item(p, 0);
    kit::WDialogTreeAdd(tree, 0, top, e.file_name.trimmed());
    // The count is capped at the array size, so the loop below cannot read past the limits'
    // arrays.
    const int n = std::min(e.num_excluded, MAX_EXCLUDED);
    if (n <= 0) {
      kit::WDialogTreeAdd(tree, top, exclreg_tree_item(p, no_regions_item), "No excluded regions");
      continue;
    }
    for (int k = 1; k <= n; ++k)
      kit::WDialogTreeAdd(tree, top, exclreg_tree_item(p, k),
                          "(" + brtl::fmt::edit_i(k, 2) + ")" +
                              brtl::fmt::edit_f(e.excluded_low[static_cast<std::size_t>(k - 1)], 12, 4) + " /" +
                              brtl::fmt::edit_f(e.excluded_high[static_cast<std::size_t>(k - 1)], 12, 4));
  }
}

void Admin_ExclReg() {
  kit::WDialogLoad(dialog_admin_excluded);
  Fill_ExclReg_Tree();
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  ProfileStore& s = store();
  while (true) {
    const int button = kit::WDialogWaitButton(dialog_admin_excluded);
    kit::WDialogSelect(dialog_admin_excluded);
    if (button == admin_return || button == admin_close) break;
    if (button == admin_insert) {
      int status = 0;
      std::string message;
      // Zero limits mean no proposal. A negative status covers both a cancel, which stays silent,
      // and an error, whose text is shown here.
      Insert_ExclReg(0.0f, 0.0f, status, message);
      if (status == 0) refill_and_redraw();
      else if (brtl::trim(message) != "Cancelled") BRTL_IO_Messages::Show_Error_Message(message);
    } else if (button == admin_delete) {
      if (delete_selected()) refill_and_redraw();
    } else if (button == admin_delete_all) {
      // A refusal goes back to waiting without rebuilding the tree or redrawing the plot.
      if (!confirmed("Do you want to delete ALL excluded regions\rof ALL profiles?")) continue;
      for (int p = 1; p <= s.num_profiles; ++p) clear_regions(s.info(p));
      refill_and_redraw();
    }
  }
  kit::WDialogUnload(dialog_admin_excluded);
}

void Insert_ExclReg(float x1, float x2, int& status, std::string& message) {
  // Set to failure first, so that every way out except the completed OK reports -1.
  status = -1;
  message.clear();
  ProfileStore& s = store();
  const int n = s.num_profiles;
  kit::WDialogLoad(dialog_insert_excluded);
  // One row for every loaded profile, however many.
  kit::WGridRows(grid, n);
  // The two positions may come in either order: 35.2 and 34.8 are offered as 34.8 to 35.2.
  kit::WDialogPutReal(field_low, std::min(x1, x2));
  kit::WDialogPutReal(field_high, std::max(x1, x2));
  std::vector<std::string> names, kinds;
  for (int r = 1; r <= n; ++r) {
    kit::WGridLabelRow(grid, r, brtl::fmt::edit_i(r, 4));
    names.emplace_back(s.info(r).file_name.trimmed());
    kinds.emplace_back(s.info(r).file_kind.trimmed());
  }
  kit::WGridPutString(grid, 1, names);
  kit::WGridPutString(grid, 2, kinds);
  kit::WGridPutCheckBox(grid, 3, std::vector<int>(static_cast<std::size_t>(n), 0));
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  while (true) {
    const int button = kit::WDialogWaitButton(dialog_insert_excluded);
    kit::WDialogSelect(dialog_insert_excluded);
    if (button == select_all || button == deselect_all) {
      kit::WGridPutCheckBox(grid, 3, std::vector<int>(static_cast<std::size_t>(n), button == select_all ? 1 : 0));
      continue;
    }
    if (button == 2) {
      message = "Cancelled";
      break;
    }
    if (button != 1) continue;
    float low = 0.0f, high = 0.0f;
    kit::WDialogGetReal(field_low, low);
    kit::WDialogGetReal(field_high, high);
    // Equal limits are refused too, so pressing OK on the untouched 0, 0 proposal ends in this
    // error. An error closes the dialog instead of letting the user correct the entry.
    if (low >= high) {
      message = "ERROR: minimal X value >= maximal X value";
      break;
    }
    std::vector<int> ticked;
    // With no profiles loaded the vector stays empty and the search below reports that none is
    // selected.
    if (n > 0) kit::WGridGetCheckBox(grid, 3, ticked);
    if (std::find(ticked.begin(), ticked.end(), 1) == ticked.end()) {
      message = "ERROR: No profile selected to add excluded region";
      break;
    }
    for (int p = 1; p <= std::min(n, static_cast<int>(ticked.size())); ++p) {
      if (ticked[static_cast<std::size_t>(p - 1)] != 1) continue;
      PRF_INFO_ADD_TYPE& e = s.info(p);
      // A full profile is reported and skipped while the other ticked ones still get the interval;
      // the status is 0 even if every ticked profile was full.
      if (e.num_excluded >= MAX_EXCLUDED) {
        BRTL_IO_Messages::Show_Error_Message("Profile No " + brtl::fmt::edit_i(p, 5) + " has too many Excluded Regions");
        continue;
      }
      // The old count is the free slot: with 2 regions stored, the new one goes to index 2, the
      // count becomes 3 and the tree lists it as region 3. Nothing is sorted or merged, so
      // overlapping intervals stay separate entries.
      const auto k = static_cast<std::size_t>(e.num_excluded++);
      e.excluded_low[k] = low;
      e.excluded_high[k] = high;
    }
    status = 0;
    break;
  }
  kit::WDialogUnload(dialog_insert_excluded);
}

void register_excluded_dialogs() {
  using K = kit::FieldKind;
  kit::DialogResource admin{dialog_admin_excluded, "Admin. Excluded Regions", 0, 0, {}};
  // The tree is the form's first row (placed, it lay over the buttons
  // under it in a window no taller than the buttons asked for).
  admin.fields = {kit::Field{.id = tree, .kind = K::Tree, .min_width = 360, .min_height = 300},
                  kit::Field{.id = admin_return, .kind = K::PushButton, .text = "Return"},
                  kit::Field{.id = admin_insert, .kind = K::PushButton, .text = "Insert"},
                  kit::Field{.id = admin_delete, .kind = K::PushButton, .text = "Delete"},
                  kit::Field{.id = admin_delete_all, .kind = K::PushButton, .text = "Delete all"}};
  kit::WDialogRegister(admin);
  kit::DialogResource add{dialog_insert_excluded, "Add exclude region", 0, 0, {}};
  // Button ids 1 and 2 are the values the insertion loop tests for OK and Cancel, and the grid's
  // third column is the tick column it reads; change them together.
  add.fields = {kit::Field{.id = 1008, .kind = K::Label, .text = "New excluded region:  from"},
                kit::Field{.id = field_low, .kind = K::Real},
                kit::Field{.id = 1031, .kind = K::Label, .text = "to"},
                kit::Field{.id = field_high, .kind = K::Real},
                kit::Field{.id = 1001, .kind = K::Group, .text = "Profiles"},
                kit::Field{.id = grid,
                           .kind = K::Grid,
                           .columns = {{K::String, "Filename", 220}, {K::String, "Type", 60}, {K::CheckBox, "Sel", 40}}},
                kit::Field{.id = 1, .kind = K::PushButton, .text = "OK"},
                kit::Field{.id = 2, .kind = K::PushButton, .text = "Cancel"},
                kit::Field{.id = select_all, .kind = K::PushButton, .text = "Selec all"},
                kit::Field{.id = deselect_all, .kind = K::PushButton, .text = "Deselect all"}};
  kit::WDialogRegister(add);
}

}  // namespace vireo2006
