// The menu commands of the program runs, as the dispatcher hands them over.

#include "brtl_text.h"
#include "runs/common.h"
#include "runs/runs.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::runs {

namespace vp = vireo::vireo_params;

using namespace detail;

namespace {

// The run commands pass 1 to 12 here, so 1, 2 and 3 alone need a suffix of their own; 11 and 12
// rightly fall through to "th".
std::string ordinal(int i) {
  const char* suffix = i == 1 ? "st" : i == 2 ? "nd" : i == 3 ? "rd" : "th";
  return std::to_string(i) + suffix;
}

}  // namespace

// Returns true when the id was dealt with, even if a dialog was cancelled or nothing was started;
// false leaves the id to the caller.
bool run_command(int id) {
  // The position in this list is the id minus 903, so id 905 edits "*.pik". Each string must match
  // a kind in edit_file exactly, or the command does nothing.
  static const char* const edit_kinds[] = {"*.*", "*.pcr", "*.pik", "*.pkn", "*.inp", "*.garganey", "*.sat"};
  if (id >= 903 && id <= 909) {
    edit_file(edit_kinds[id - 903]);
    return true;
  }
  if (id >= 910 && id <= 913) {
    edit_user_file(id - 909);
    return true;
  }
  if (id >= 930 && id <= 941) {
    // Ids 930 to 941 become programs 1 to 12, while the name array counts from 0.
    const int i = id - 929;
    log("> Run " + ordinal(i) + " program defined by the user: " +
        std::string(brtl::trim(vp::user_progr_name[static_cast<std::size_t>(i - 1)])));
    run_progr(i);
    return true;
  }
  switch (id) {
    case 914: edit_vireo_set(); return true;
    case 917: {
      // A new run starts from a reset plot; the job's PCR file, the
      // working folder and the history setting are kept.
      const std::string folder = vp::working_folder;
      const bool history = vp::settings.pcr_history;
      reinitialisation();
      vp::working_folder = folder;
      vp::settings.pcr_history = history;
      multi_pattern = false;
      npatt = 0;
      // run_ondrel sets these flags again only once it has got far enough, so a run given up in a
      // dialog leaves them false.
      last_is_refinement = last_no_wait = last_copies_new = false;
      run_ondrel();
      return true;
    }
    case 920: select_jqxseq_file("hkl"); return true;
    case 921: select_jqxseq_file("dis"); return true;
    case 923: calcul_pelkin(); return true;
    case 924: calcul_marlow(); return true;
    case 925: calcul_garganey(); return true;
    case 926: calcul_tilwen(); return true;
    case 942: select_exe_file_to_run("exe"); return true;
    case 1002: select_exe_file_to_run("bat"); return true;
    case 1003: select_exe_file_to_run("cmd"); return true;
    case 2013:
    case 2014:
      // Without a reflection series plot the id is reported as not handled, whereas the distance
      // pair below counts as handled either way.
      if (!seq_hkl_plot) return false;
      plot_following_hkl(id == 2013 ? -1 : 1);
      return true;
    case 2018:
    case 2019:
      if (seq_dist_plot) plot_next_dist(id == 2018 ? -1 : 1);
      return true;
    case 2020: launch_jqx_studio("manu"); return true;
    case 2023:
      // With nothing to repeat the command still counts as handled, but no log line is written.
      if (brtl::trim(vp::redo_command).empty()) return true;
      log("> Execute REDO instruction: " + std::string(brtl::trim_right(vp::redo_command)));
      redo();
      return true;
    default: return false;
  }
}

}  // namespace vireo::runs
