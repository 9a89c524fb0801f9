// The excluded regions of the loaded profiles (at most 100 per profile, in
// the order added, kept in PRF_INFO_ADD_TYPE): the administration dialog
// 110 with its tree of profiles and regions, and the insertion dialog 121
// that adds one interval to every profile ticked in its grid.
#pragma once

#include <string>

namespace vireo2006 {

inline constexpr int dialog_admin_excluded = 110;
inline constexpr int dialog_insert_excluded = 121;

// Runs dialog 110 until the user leaves it (Return or the frame).
void Admin_ExclReg();
// Dialog 121 with the proposal x1, x2 (either order; 0, 0 for none).
// status 0: OK with valid limits and at least one profile ticked; -1
// otherwise, with "Cancelled" or the error in message.  The plot is not
// redrawn here.
void Insert_ExclReg(float x1, float x2, int& status, std::string& message);
// Fills the tree of dialog 110 (selected) from the profile store again.
void Fill_ExclReg_Tree();

// The tree item of region k (0: the profile itself) of profile p, and back.
int exclreg_tree_item(int p, int k);
void exclreg_tree_place(int item, int& p, int& k);

void register_excluded_dialogs();

}  // namespace vireo2006
