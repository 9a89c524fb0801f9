/*
 * Gives the profile calculations their common steps: copying a profile into the next free slot,
 * waiting on a dialog, and forming and writing text lines.
 */
#include "calculations/calc_common.h"

#include "brtl_format.h"
#include "graphics/plot_engine.h"
#include "kit_core.h"
#include "kit_dialog.h"
#include "brtl_units.h"
#include "data_io/export_files.h"
#include "preferences/replace_file.h"

namespace vireo2006 {

// A source outside 1..num_profiles returns 0 just like a full store. The count is raised last,
// after the cleared slot has been filled.
int Append_Profile_Copy(int source) {
  ProfileStore& s = store();
  if (source < 1 || source > s.num_profiles || !can_append()) return 0;
  const int n = s.num_profiles + 1;
  Clear_Profile_Record(s.pattern(n));
  Clear_Profile_Extra(s.info(n));
  Init_Profile_Arrays(s.pattern(source), s.pattern(n));
  Init_Profile_Records(s.info(source), s.info(n));
  s.num_profiles = n;
  return n;
}

std::string profile_kind(int k) { return std::string(store().info(k).file_kind.trimmed()); }

int Calc_Dialog_Button(int dialog, int cancel, const std::vector<int>& watched) {
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE m;
    kit::WDialogWaitMessage(dialog, itype, m);
    // Handled before the dialog test below, which would drop this message because it belongs to
    // window 0.
    if (itype == kit::Expose && m.win == 0) {
      Redisplay_Plot();
      continue;
    }
    if (m.win != dialog) continue;
    kit::WDialogSelect(dialog);
    if (itype == kit::CloseRequest) return cancel;
    if (itype == kit::PushButton) return m.value1;
    // The minus sign keeps a changed field apart from a button with the same id; fields not in
    // `watched` just continue the wait.
    if (itype == kit::FieldChanged)
      for (int w : watched)
        if (m.value1 == w) return -w;
  }
}

std::string efficiency_line(int index, float shift, float efficiency) {
  return brtl::fmt::edit_i(index, 5) + brtl::fmt::edit_f(shift, 14, 5) + brtl::fmt::edit_f(efficiency, 14, 5);
}

bool Write_Text_Lines(const std::string& name, const std::vector<std::string>& lines, std::string& message) {
  const std::string why = write_export(name, lines, LineBytes::AsGiven);
  if (why.empty()) return true;
  message = "ERROR: the file " + name + " cannot be written\r" + why;
  return false;
}

}  // namespace vireo2006
