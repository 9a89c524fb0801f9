/*
 * Turns the current plot into a hard copy, either a graphics file in a format picked from a dialog
 * or a print. Both paths first select a device and settle the file name, then hand over to one
 * routine that redraws the plot, copies its bitmap to the device and adds the program stamp. The
 * device selection is state held by the kit, so it has to be made before that routine runs. A
 * cancelled file dialog ends either path before anything is drawn.
 */
#include "graphics/export_plot.h"

#include <array>
#include <string>

#include "BRTL_IO_Messages.h"
#include "graphics/graph2d.h"
#include "graphics/plot_engine.h"
#include "kit.h"
#include "kit_dialog.h"
#include "kit_draw.h"
#include "kit_files.h"
#include "preferences/startup_config.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

// Ties a radio button to its device code. The row order matters too: the dialog reports the chosen
// button by position, and that position picks the row.
struct Format {
  int control;
  const char* text;
  int device;
};
constexpr std::array<Format, 6> formats{{{1020, "PostScript (PS)", 2},
                                         {1021, "Scalable Vector Graphics (SVG)", 3},
                                         {1022, "BMP, PCX or PNG", 6},
                                         {1023, "Autocad (DXF)", 8},
                                         {1024, "Computer Graphics Metafile (CGM)", 9},
                                         {1285, "Windows Metafile (XMF, EMF)", 11}}};

}  // namespace

void register_export_plot_dialog() {
  using K = kit::FieldKind;
  kit::DialogResource d{dialog_graphic_format, "Select Graphic Format File", 0, 0, {}};
  d.fields.push_back(field(1019, K::Group, "Format to export"));
  for (const Format& f : formats) d.fields.push_back(field(f.control, K::Radio, f.text, 1020));
  d.fields.push_back(field(1, K::PushButton, "OK"));
  d.fields.push_back(field(2, K::PushButton, "Cancel"));
  kit::WDialogRegister(d);
}

void Stamp_Program_Name() {
  const StartupConfig& c = config();
  // Area and units are set again because the caller may have left others in force; the text
  // position below counts in 1200 x 800 page units.
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::IGrColour("Blue");
  kit::IGrCharJustify('R');
  kit::WGrTextFont(101, 0, 0.006f, 0.015f);
  kit::IGrCharOut(1200.0f - 0.01f * 1200.0f, 0.02f * 800.0f,
                  std::string(c.Program_Title.trimmed()) + " " + std::string(c.Version_Text.trimmed()));
  kit::IGrCharJustify('L');
}

namespace {

// The current plot, drawn afresh into its bitmap, copied whole into the
// hard copy of the selected device at the page proportions, with the stamp
// on top.  A file that could not be written is said, never passed over.
void hard_copy_plot(const std::string& file) {
  // The name and size options go in before the copy is opened with S. Plot_Refresh also runs
  // first, so that the bitmap is current and its own drawing stays out of the copy. The outcome is
  // asked for only after E.
  kit::IGrHardCopyFile(file);
  kit::IGrHardCopyOptions(2, 1200);
  kit::IGrHardCopyOptions(3, 800);
  Plot_Refresh();
  kit::IGrHardCopy("S");
  kit::IGrArea(0, 0, 1, 1);
  kit::IGrUnits(0, 0, 1200, 800);
  kit::WBitmapPutInto(plot_bitmap(), 0, 0, 1200, 800);
  Stamp_Program_Name();
  kit::IGrHardCopy("E");
  kit::IGrSelect(kit::GrWindow, 0);
  std::string message;
  if (!kit::IGrHardCopyResult(message)) BRTL_IO_Messages::Show_Error_Message(message);
}

}  // namespace

void Export_Plot_File() {
  register_export_plot_dialog();
  kit::WDialogLoad(dialog_graphic_format);
  if (config().OS_Tag != "WIND") kit::WDialogFieldState(1285, 0);
  kit::WDialogShow(-1, -1, 0, kit::Modal);
  // Cancel keeps the choice: the file dialog is where the export stops.
  int choice = 0;
  kit::WDialogGetRadioButton(1020, choice);
  kit::WDialogUnload(dialog_graphic_format);
  // Choice 3, for example, reads row 2 and selects device 6. A choice still at 0 would index
  // before the table.
  if (choice < 1 || choice > static_cast<int>(formats.size())) return;
  kit::IGrHardCopySelect(1, formats[static_cast<std::size_t>(choice - 1)].device);

  // A replaced file is asked for first.
  std::string name = "filename";
  if (!kit::WSelectFile("Saving Graphics", kit::SaveDialog | kit::PromptOn, name, "Exporting Graphics")) return;
  if (brtl::trim(name).empty()) {
    BRTL_IO_Messages::Show_Error_Message("Incorrect Filename ");
    return;
  }
  hard_copy_plot(name);
}

bool Choose_Print_Device(std::string& name) {
  const std::string os(config().OS_Tag.trimmed());
  name = "filename.ps";
  if (os == "LINU" || os == "MACO") {
    // The PostScript file stands for the printer here.
    kit::IGrHardCopySelect(1, 2);
    if (!kit::WSelectFile("PostScript files|*.ps|", kit::SaveDialog | kit::PromptOn, name, "Print...")) return false;
    if (brtl::trim(name).empty()) {
      BRTL_IO_Messages::Show_Error_Message("Incorrect Filename");
      return false;
    }
  } else if (os == "WIND") {
    kit::IGrHardCopySelect(1, 10);
    // Printing here uses no file, so the name proposed above is dropped.
    name.clear();
  } else {
    BRTL_IO_Messages::Show_Error_Message("Error detecting the Operating System");
    return false;
  }
  return true;
}

void Print_Plot() {
  std::string name;
  if (Choose_Print_Device(name)) hard_copy_plot(name);
}

}  // namespace vireo2006
