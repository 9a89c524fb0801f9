// The BMP picture of the plot (the window's display list replayed into an
// image), the orientation dialog before the exports and the viewer offer
// after them.

#include <string>

#include "brtl_remembered.h"
#include "brtl_text.h"
#include "draw.h"
#include "export/hardcopy.h"
#include "exports/exports.h"
#include "exports/plot_view.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/state_aliases.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;

// Saves the display list of window 0 as a bitmap, under a name taken from the data file in command
// mode or from a file dialog otherwise, and builds a message with the reason when that fails.
// After a save from the menu, launch_appli asks whether to show the result and run_viewer lets the
// user pick the file and starts the program set for that kind. Command mode ends after the write,
// with no log line and no viewer. An empty list is refused before any file is touched.
bool write_bmp_file(const std::string& path, std::string& message) {
  const draw::List& list = draw::list_of_window(0);
  if (list.ops.empty()) {
    message = "! Unable to save as Bitmap file !";
    return false;
  }
  return hardcopy::write(list, hardcopy::Device::Bitmap, path, {}, message);
}

// The reason is cut from behind the writer's fixed opening, so the name does not appear twice.
// "Cannot write the file a.BMP: Disk full" becomes "! Unable to save as Bitmap file a.BMP: Disk
// full !" when named is set.
std::string bitmap_refused(const std::string& path, bool named, const std::string& message) {
  // The writer's reason ("Cannot write the file NAME: Read-only file
  // system"), else that of a folder that refuses writing.
  const std::string head = "Cannot write the file " + path + ": ";
  const std::string why = message.starts_with(head) ? message.substr(head.size()) : brtl::sys::folder_refusal(path);
  return "! Unable to save as Bitmap file" + (named ? " " + path : std::string()) +
         (why.empty() ? std::string() : ": " + why) + " !";
}

void create_bmp_file(std::string_view mode) {
  std::string path, bare, message;
  if (mode.substr(0, 3) == "CMD") {
    path = command_file_target(vp::data_file_name, ".BMP", "vireo_bmp.BMP");
  } else if (!view::choose_file("Select a file name to save as BMP file:", "Bitmap file|*.BMP|", ".BMP", path,
                                bare)) {
    return;
  }
  if (!write_bmp_file(path, message)) {
    // A command file's picture is named as its data file gave it.
    realwin::message_box(bitmap_refused(path, mode.substr(0, 3) == "CMD", message), "Vireo message:", 0);
    view::log(" => " + message);
    return;
  }
  if (mode.substr(0, 3) == "CMD") return;
  view::log(" > Save current plot as a BMP file: " + bare);
  launch_appli("BMP");
}

// The choice stays in ps_landscape for later calls and is untouched by a cancel. items[1] is the
// Portrait button, so a 1 there means not landscape.
bool orientation_box() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "Landscape", ps_landscape == 1 ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Portrait", ps_landscape == 1 ? 0 : 1);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Page orientation:", items) != 1) return false;
  ps_landscape = items[1].value == 1 ? 0 : 1;
  return true;
}

namespace {

// One row per kind of export; slot must match the position of the program in
// settings.applications, whatever the order of the rows.
struct Viewer {
  const char* kind;
  const char* alias;  // the short form of the export offers
  const char* question;
  const char* name;
  std::size_t slot;  // in the settings' system applications
  const char* filter;
};
const Viewer viewers[] = {
    {"POSTSCRIPT", "PS", "Launch the PostScript viewer ?", "PostScript", 1, "PostScript file|*.PS;*.EPS|"},
    {"HGL", "HGL", "Launch the HGL viewer ?", "HGL", 4, "HPGL file|*.HGL;*.HPGL|"},
    {"BITMAP", "BMP", "Launch the BMP viewer ?", "BMP", 3, "Bitmap file|*.BMP|"},
    {"PDF", "PDF", "Launch the PDF reader ?", "PDF", 2, "PDF file|*.PDF|"},
    {"CIF", "CIF", "Launch the CIF viewer ?", "CIF", 5, "CIF file|*.CIF|"}};

// The comparison is exact after trimming, so lower-case kinds are not found; callers do nothing on
// the null result.
const Viewer* viewer_of(std::string_view kind) {
  const std::string_view k = brtl::trim(kind);
  for (const Viewer& v : viewers)
    if (k == v.kind || k == v.alias) return &v;
  return nullptr;
}

}  // namespace

void run_viewer(std::string_view kind, bool blank_name) {
  const Viewer* v = viewer_of(kind);
  if (!v) return;
  const std::string program(brtl::trim(vp::settings.applications[v->slot]));
  if (program.empty() || program[0] == '=') {
    realwin::message_box(std::string(" No ") + v->name + " viewer defined in the Vireo.Set file!", "Vireo message:", 0);
    return;
  }
  // The file chosen last is offered again unless a blank name is asked for; a cancelled dialog
  // leaves the remembered name alone.
  std::string file = blank_name ? std::string() : dialog_file_name;
  if (!realwin::get_open_file_name(file, "Select the file to show:", vp::working_folder, v->filter, true)) return;
  dialog_file_name = file;
  realwin::spawn({program, file}, vp::working_folder);
}

// An unknown kind ends silently before any question; only the answer 6 goes on to the viewer.
void launch_appli(std::string_view kind) {
  const Viewer* v = viewer_of(kind);
  if (!v) return;
  if (realwin::message_box(v->question, "Vireo message:", 36) != 6) return;
  run_viewer(kind);
}

}  // namespace vireo::exports
