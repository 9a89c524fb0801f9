/*
 * Empties the profile store and then resets what depended on it: plot flags, background points,
 * generated hkl lines, status texts and the dialogs belonging to the profiles.
 */
#include "preferences/reset.h"

#include "BRTL_IO_Messages.h"
#include "data_io/profile_store.h"
#include "data_io/raw_files.h"
#include "graphics/plot_state.h"
#include "hkl_quickview/hkl_gen.h"
#include "kit_dialog.h"
#include "preferences/preferences.h"
#include "shell/menu_states.h"

namespace vireo2006 {

void Clear_All_Profiles() {
  Empty_Store();
  efficiency_correction() = false;
  PlotState& p = plot();
  // Every slot goes back to shown, so a profile loaded later does not inherit a hidden flag.
  p.Profile_Shown.assign(MAX_PROFILES, true);
  p.Show_Ycalc = p.Show_Ydif = p.Show_Reflections = true;
  p.Centre_Target = false;
  menu::set_checked(40111, false);
  lists().Background_Points.np = 0;
  lists().NHKLGen_Lines = 0;
  prefs().QV_Area_Flag = true;
  menu::set_status(3, " ");
  menu::set_status(4, " ");
  // The hkl-generation dialog and the clipboard dialog go with the profiles.
  HKLGen_Forget();
  if (kit::WDialogLoaded(128)) kit::WDialogUnload(128);
  BRTL_IO_Messages::Close_Info_Window();
}

}  // namespace vireo2006
