// The menu commands of the indexing inputs with the tests made before
// each dialog.

#include <algorithm>
#include <filesystem>

#include "brtl_text.h"
#include "brtl_system.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

namespace {

void refuse(const char* text) {
  realwin::message_box(text, "Vireo message: ", 48);
  if (vp::logging) write_log_file(std::string(" => ") + text);
}

// The peak search and the mouse both count their list in nb_selected_points.
bool nothing_picked() { return plotting::nb_selected_points == 0; }
bool fewer_than_20() { return plotting::nb_selected_points < 20; }

// The background file of the current folder kept beside the data file as
// "<name cut before its first dot>_background.xy" (a dot of a folder name
// does not count: the copy stays in the data file's folder).
void keep_background_file() {
  const int p = common::current();
  std::string name, folder;
  macros::get_name_directory(vp::data_file[static_cast<std::size_t>(p - 1)].name, name, folder);
  std::error_code ec;
  if (brtl::sys::extension_point(name) == std::string::npos || !fs::is_regular_file("background.xy", ec)) return;
  realwin::copy_file("background.xy", folder + brtl::sys::name_stem(name) + "_background.xy");
}

}  // namespace

bool indexing_command(int id) {
  switch (id) {
    case 411:
      if (nothing_picked()) return refuse("!No selected peaks !"), true;
      keep_background_file();
      dialog_box_pelkin06();
      return true;
    case 412:
      if (nothing_picked()) return refuse("!No selected peaks !"), true;
      dialog_box_marlow();
      return true;
    case 413:
      if (nothing_picked()) return refuse("!No selected peaks !"), true;
      if (fewer_than_20()) return refuse("!20 selected peaks are necessary to run Garganey!"), true;
      dialog_box_garganey();
      return true;
    case 414:
      if (nothing_picked()) return refuse("!No selected peaks !"), true;
      if (vp::x_space != 1) return refuse("! Data have to be displayed in 2theta!"), true;
      if (fewer_than_20()) return refuse("!20 selected peaks are necessary to run McMaille!"), true;
      dialog_box_mcmaille();
      return true;
    case 415:
    case 416:
      if (nothing_picked()) return refuse("!No selected points !"), true;
      if (id == 415)
        save_as_tilwen_file();
      else
        save_as_ostrum_file();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo::indexing
