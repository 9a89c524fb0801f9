/*
 * Builds the root window's menu, toolbars and dialogs as plain data and registers them with the
 * kit, from which other code later loads them by number. The menu tree is written once; a
 * flattened map of it, together with a table of tooltips, supplies the wording for toolbar buttons
 * and for messages that name a command. A command id is what ties a menu item, a toolbar button
 * and the action in Run_Command together, so a number changed here must change there too. Dialog
 * control ids are shared in the same way with the functions that fill and read the dialogs.
 * register_resources is the entry point and has to run before one of these dialogs is loaded.
 */
#include "shell/resources.h"

#include "dialogs/excluded_regions.h"
#include "mouse/reflection_id.h"

#include "data_io/export_files.h"
#include "data_io/peak_files.h"
#include "data_io/raw_files.h"
#include "data_io/xspace_all.h"

#include <map>
#include <vector>

#include "calculations/calc_commands.h"
#include "data_io/data_files.h"
#include "graphics/graph_modes.h"
#include "dialogs/playing.h"
#include "dialogs/profile_arith.h"
#include "dialogs/profile_lists.h"
#include "dialogs/pdf_job.h"
#include "dialogs/program_runs.h"
#include "dialogs/spectral_lines.h"
#include "calculations/peak_fit_dialog.h"
#include "hkl_quickview/hkl_gen.h"
#include "hkl_quickview/quickview_prf.h"
#include "generic_graphs/generic_graphs.h"
#include "kit_dialog.h"
#include "kit_menu.h"
#include "shell/toolbar_icons.h"

namespace vireo2006 {
namespace {

// Toolbar buttons are square pictures of this many pixels.
constexpr int toolbar_picture_size = 24;

using kit::MenuItem;

// Makes a leaf of the menu tree. The checkable flag is for items whose tick is switched while the
// program runs, as Run_Command does for 40111.
MenuItem cmd(int id, const char* text, bool checkable = false) {
  MenuItem m;
  m.id = id;
  m.text = text;
  m.checkable = checkable;
  return m;
}
// Makes a branch. With the default id 0 the submenu has no number of its own and collect_texts
// records no text for it; a branch such as "&X space" is given 40006 and so gets an entry like a
// command.
MenuItem sub(const char* text, std::vector<MenuItem> items, int id = 0) {
  MenuItem m;
  m.id = id;
  m.text = text;
  m.items = std::move(items);
  return m;
}
MenuItem sep() {
  MenuItem m;
  m.separator = true;
  return m;
}

// Returns a fresh tree on each call: register_resources gives one to the kit, and menu_texts walks
// another. The five "<Empty>" items are the slots for recent files. Their ids are not consecutive
// (40038, then 40067 to 40070), so code that needs the slot number has to look the id up rather
// than subtract.
std::vector<MenuItem> menu_items() {
  return {
      sub("&File", {cmd(40014, "Open Pattern file (*.dat)"), cmd(40016, "Open Rietveld/Profile file (*.prf)"),
                    cmd(40015, "Open Buffer file (*.buf)"), cmd(40157, "Open Raw Data file (KTB: tawny, skua)"),
                    sub("Numors (QNL)", {cmd(40212, "Open Numor File (QNL)"), cmd(40211, "Open QNL Instrument + Numors"),
                                         cmd(40210, "View Header Numor...")}),
                    sub("Export profiles", {cmd(40208, "Free Format File (.dat)"), cmd(40209, "XY / XYS Data File (.xys)")}),
                    cmd(40009, "Save Buffer file..."), cmd(40044, "Save Graphic into file..."), cmd(40122, "Print..."), sep(),
                    cmd(40030, "Quick View PRF"), cmd(40169, "Vireo 2D"), cmd(40179, "Vireo Generic Graphs"), sep(),
                    cmd(40019, "Reset"), sep(), cmd(40038, "1. <Empty>"), cmd(40067, "2. <Empty>"),
                    cmd(40068, "3. <Empty>"), cmd(40069, "4. <Empty>"), cmd(40070, "5. <Empty>"), sep(),
                    cmd(40005, "E&xit")}),
      sub("&Plot", {cmd(40027, "Graph 2D"), cmd(40226, "Graph 2D (Log-Scale)"), cmd(40028, "Graph 3D"),
                    cmd(40031, "Graph 2D Contour"), cmd(40227, "Graph 2D Contour (Log-Scale)"),
                    cmd(40125, "Graph 3D Surface"), cmd(40022, "OpenGL 3D model"), sep(), cmd(40106, "Left"),
                    cmd(40109, "Right"), cmd(40133, "All left"), cmd(40116, "Right end"), cmd(40118, "Go Up"),
                    cmd(40119, "Go Down"), cmd(40136, "Contract graph"), cmd(40137, "Expand graph"),
                    cmd(40021, "Focus"), sep(), cmd(40111, "View target at centre", true)}),
      sub("Profiles", {cmd(40141, "Shift"), cmd(40149, "Offset/Align"), cmd(40124, "Scaling X"),
                       cmd(40115, "Scaling Y"), cmd(40036, "Focus Profile"), cmd(40026, "Normalize(Monitor)"),
                       cmd(40102, "Copy profile"), cmd(40023, "Show"), cmd(40025, "Sorting"), cmd(40037, "Delete")}),
      sub("&Options", {cmd(40110, "Select excluded regions"), cmd(40151, "Insert excluded regions"),
                       cmd(40034, "Admin excluded regions"), cmd(40158, "Playing"), sep(),
                       cmd(40033, "Preferences...")}),
      sub("&X space",
          {cmd(40042, "2theta", true), cmd(40043, "Time (TOF)", true), cmd(40017, "d-space", true),
           cmd(40089, "Q-space", true), cmd(40081, "s-space", true), sep(), cmd(40087, "Change wavelength"),
           cmd(40088, "Change ddt1/dtt2")},
          40006),
      sub("&Calculations",
          {cmd(40100, "Summation"), cmd(40123, "Average"), cmd(40101, "Difference"),
           cmd(40162, "Multiply Y / Shift X / Normalize"), cmd(40163, "Apply Eff. Corr."),
           sub("Smoothing", {cmd(40020, "Fourier filtering"), cmd(40090, "Polynomial filtering")}, 40035), sep(),
           sub("Profile fitting",
               {cmd(40095, "Enable"), cmd(40099, "Disabled"), cmd(40194, "Auto detection", true),
                cmd(40146, "Clear all"), cmd(40150, "Start/Repeat Refinement"), cmd(40225, "Edit PIK-file"),
                cmd(40224, "Load PIK/NEW file")},
               40024),
           sub("Peak detection",
               {cmd(40096, "Enable"), cmd(40097, "Disabled"), cmd(40092, "Auto detection"),
                cmd(40180, "Satellites detection"), cmd(40147, "Clear all"), cmd(40093, "Insert peak"),
                cmd(40094, "Delete peak"),
                sub("Save peaks", {cmd(40010, "Free Format"), cmd(40098, "Pelkin Format"), cmd(40160, "Garganey Format"),
                                   cmd(40177, "Ostrum Format"), cmd(40191, "Marlow Format")},
                    40008)},
               40091),
           sub("Background",
               {cmd(40138, "Enable"), cmd(40139, "Disabled"), cmd(40159, "Auto detection"), cmd(40148, "Clear all"),
                cmd(40144, "Insert point"), cmd(40145, "Delete point"), cmd(40002, "Save background")},
               40120)}),
      sub("&Tools",
          {cmd(40154, "HKL Gen"),
           sub("Spectral Lines",
               {cmd(40220, "Enable"), cmd(40221, "Disabled"), cmd(40216, "K-alpha1", true),
                cmd(40217, "K-alpha2", true), cmd(40218, "K-beta", true), cmd(40219, "L-alpha1 (W)", true),
                cmd(40222, "Settings")},
               40215),
           cmd(40140, "Crystalographic Calc")}),
      sub("&Ext. Applications",
          {cmd(40117, "Run Quillet"), cmd(40129, "Run GVantle"), cmd(40134, "Run Gavotte"),
           cmd(40108, "Run Ondrel Studio"), cmd(40142, "Run Corvane"), cmd(40188, "Run Pelkin"),
           cmd(40193, "Run Marlow"), cmd(40192, "Run Garganey"), cmd(40178, "Run Ostrum"),
           cmd(40197, "Run Haulier"), cmd(40207, "Run Parvel"), cmd(40213, "Prepare a QBF file for Parvel"), sep(),
           cmd(40135, "Run Ondrel"), cmd(40161, "Run Ondrel sequential refinement"), cmd(40104, "Edit a PCR file"),
           sep(), cmd(40107, "Text editor"), cmd(40128, "Open Cmd window"), cmd(40132, "Explorer")}),
      sub("&Help",
          {cmd(40076, "Vireo-2006 news?"), cmd(40082, "Ondrel user's guide (ASCII)"),
           cmd(40121, "Jqxnews Text Editor"), cmd(40084, "HTML format"), cmd(40156, "Jqxnews HTML"),
           cmd(40085, "PDF file"), cmd(40086, "Ondrel Studio user's guide"), sep(),
           cmd(40130, "Vireo-2006/Ondrel Web Site"), cmd(40079, "Download Ondrel Suite"),
           cmd(40080, "Download Vireo-2006"), sep(), cmd(40018, "About")}),
  };
}

// Toolbar wording, which may differ from the menu's: 40027 is "Graphic 2D" here and "Graph 2D" in
// the menu. It also names commands that have no menu item, such as 40105 and 40113. The map is a
// function-local static, so it is built on first use and later calls return the same object; that
// is what lets callers compare a find() from one call with end() from another.
const std::map<int, std::string>& tooltips() {
  static const std::map<int, std::string> t = {
      {40005, "Exit Program"}, {40014, "Open Data File"}, {40016, "Select a PRF file"}, {40019, "Reset program"},
      {40021, "Focus option"}, {40022, "OpenGL 3D model"}, {40027, "Graphic 2D"}, {40028, "Graphic 3D"},
      {40031, "Graphic 2D contour"}, {40044, "Save Plot to File"}, {40095, "Profile fitting enabled"},
      {40096, "Peak detection enabled"}, {40097, "Peak detection disabled"}, {40099, "Profile fitting disabled"},
      {40104, "Edit a PCR file"}, {40105, "Shift all profiles graphically"}, {40106, "Left"},
      {40107, "Text editor"}, {40108, "Run Ondrel Studio"}, {40109, "Right"}, {40110, "Set a excluded region"},
      {40113, "End of the shift"}, {40116, "Right"}, {40117, "Launch PCR editor"}, {40118, "Go Up"},
      {40119, "Go Down"}, {40122, "Print Plot"}, {40125, "Graphic 3D Surface"}, {40128, "Open a console window"},
      {40129, "Run Vantle"}, {40130, "Go Vireo-2006 home page"}, {40132, "Windows explorer"}, {40133, "All left"},
      {40134, "Run Gavotte"}, {40135, "Run Ondrel"}, {40136, "Contract graph"}, {40137, "Expand graph"},
      {40138, "Background detection enabled"}, {40139, "Background detection disabled"}, {40140, "Crystalographic Calc"},
      {40142, "Run  Corvane"}, {40143, "Run Crystallographic Calculator"}, {40153, "View CIF file"},
      {40155, "View result of sequential refinements"}, {40161, "Run Ondrel sequential refinement"},
      {40188, "Run Pelkin"}, {40112, "Crystallographic tools"}, {40227, "Graphic 2D contour (Log-Scale)"},
  };
  return t;
}

// Walks the tree depth first and adds to out, so one map collects the texts of nested levels. An
// item with id 0 gets no entry but its children are still visited: "&File" is skipped, while
// "E&xit" below it is stored as 40005 with the text "Exit". Should an id occur twice, the later
// text replaces the earlier one.
void collect_texts(const std::vector<MenuItem>& items, std::map<int, std::string>& out) {
  for (const MenuItem& m : items) {
    if (m.id && !m.separator) {
      std::string t;
      for (char c : m.text)
        if (c != '&') t += c;
      out[m.id] = t;
    }
    collect_texts(m.items, out);
  }
}

const std::map<int, std::string>& menu_texts() {
  // The lambda runs once, at the first call. The map therefore keeps the texts as written in
  // menu_items: a menu string replaced later in the window does not show up here.
  static const std::map<int, std::string> t = [] {
    std::map<int, std::string> m;
    collect_texts(menu_items(), m);
    return m;
  }();
  return t;
}

// Turns the list of command ids of a toolbar into buttons, in the order of the list; the id 0 in
// that list stands for a gap between groups.
void register_toolbar(int id) {
  kit::ToolbarResource tb;
  tb.id = id;
  tb.button_size = toolbar_picture_size;
  for (int b : toolbar_buttons(id)) {
    kit::ToolbarButton btn;
    if (b == 0) {
      btn.separator = true;
    } else {
      btn.id = b;
      auto t = tooltips().find(b);
      // The tooltip table is asked first and the menu text is the fallback, the reverse of the
      // order in command_text. An id found in neither gives a button with an empty tip.
      btn.tooltip = t != tooltips().end() ? t->second : command_text(b);
      btn.label = btn.tooltip;
      // Called last, because the button is the sole argument: its id and label have to be filled
      // in by then.
      set_toolbar_picture(btn);
    }
    tb.buttons.push_back(btn);
  }
  kit::WToolbarRegister(tb);
}

}  // namespace

// For toolbars whose wording comes from the caller instead of the tables above. There is no gap
// marker here: a pair with command 0 would become an ordinary button.
void register_toolbar_buttons(int id, const std::vector<std::pair<int, std::string>>& buttons) {
  kit::ToolbarResource tb;
  tb.id = id;
  tb.button_size = toolbar_picture_size;
  for (const auto& [command, tip] : buttons) {
    kit::ToolbarButton b;
    b.id = command;
    b.tooltip = b.label = tip;
    set_toolbar_picture(b);
    tb.buttons.push_back(b);
  }
  kit::WToolbarRegister(tb);
}

kit::Field field(int id, kit::FieldKind kind, std::string text, int group) {
  kit::Field f;
  f.id = id;
  f.kind = kind;
  f.text = std::move(text);
  f.group = group;
  return f;
}

std::string command_text(int id) {
  // The menu wins where both tables know the id: 40027 gives "Graph 2D". 40105 is not in the menu
  // and falls through to "Shift all profiles graphically".
  if (auto m = menu_texts().find(id); m != menu_texts().end()) return m->second;
  if (auto t = tooltips().find(id); t != tooltips().end()) return t->second;
  return {};
}

void register_resources() {
  kit::WMenuRegister({root_menu, menu_items()});
  for (int id : {toolbar_none, toolbar_single, toolbar_multi, toolbar_move}) register_toolbar(id);
  register_clipboard_dialog();
  register_excluded_dialogs();

  using K = kit::FieldKind;
  kit::DialogResource fmt{dialog_format, "Format of the data file", 0, 0, {}};
  fmt.fields.push_back(field(1001, K::Group, "Format of data file:"));
  // The order of these captions is the meaning of the answer. kit_data_format preselects button
  // 1002 + mode - 1, so mode 1 is the first caption. The instrument numbers in the texts are
  // wording only: "GSAS (TOF)  (Inst. 12)" stands at k = 10 and gets id 1012. A caption inserted
  // in the middle would shift the modes after it.
  static const char* const buttons[15] = {
      "Free Format (Inst. 0)", "Merlin, Peregrine (Inst. 3)", "NLS (Inst. 4)",
      "Gannet, NewMerlin, Peregrine (Inst. 5)", "Osprey, Tawny, Petrel (Inst. 6)", "Old: Kestrel (Inst. 1)",
      "DMC, HRPT PSI (Inst.8)", "SOCABIM (Inst. 9)", "XYSIGMA (Inst. 10)", "GSAS (CW)", "GSAS (TOF)  (Inst. 12)",
      "PANALYTICAL (Inst. 13)", "Variable Time (Inst. 11)", "ISIS (Inst. 14)", "CIF - File"};
  // The ids run from 1002 to 1016 and share the group 1002, the number by which the choice is read
  // back. The loop bound, the array size and the number of captions must agree: a missing caption
  // would be a null pointer, from which no std::string may be made.
  for (int k = 0; k < 15; ++k) fmt.fields.push_back(field(1002 + k, K::Radio, buttons[k], 1002));
  // OK has to be button 1, because the functions that run these dialogs compare the exit button
  // with 1 to tell acceptance from cancelling.
  fmt.fields.push_back(field(1, K::PushButton, "OK"));
  fmt.fields.push_back(field(2, K::PushButton, "Cancel"));
  kit::WDialogRegister(fmt);

  // Field 1315 takes the file name here and in the dtt dialog below. Sharing the number does no
  // harm, since the two are loaded separately, each filled by its own function.
  kit::DialogResource wl{dialog_wavelength, "Set wavelength to...", 0, 0, {}};
  wl.fields = {field(1315, K::String, "Filename :"), field(1314, K::Real, "Lambda :"), field(1, K::PushButton, "OK"),
               field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(wl);
  kit::DialogResource dt{dialog_dtt, "Set dtt1/dtt2 to...", 0, 0, {}};
  dt.fields = {field(1315, K::String, "Filename :"), field(1316, K::Real, "dtt1 :"), field(1317, K::Real, "dtt2 :"),
               field(1, K::PushButton, "OK"), field(2, K::PushButton, "Cancel")};
  kit::WDialogRegister(dt);
  kit::DialogResource about{dialog_about, "About...", 0, 0, {}};
  // The first two labels stay empty here; Show_About writes the title, version and date into them
  // from the configuration.
  about.fields = {field(1230, K::Label), field(1231, K::Label),
                  field(1232, K::Label, "A plotting program of powder diffraction patterns of the Ondrel Suite."),
                  field(1, K::PushButton, "OK")};
  kit::WDialogRegister(about);
  // From here on the other modules register the dialogs they own, so their ids and fields stay
  // next to the code that uses them.
  register_xspace_dialogs();
  register_export_dialogs();
  register_peak_dialogs();
  register_raw_dialogs();
  register_hklgen_dialogs();
  register_profile_list_dialogs();
  register_spectral_dialogs();
  register_fit_dialogs();
  register_playing_dialog();
  register_profile_arith_dialogs();
  register_program_run_dialogs();
  register_pdf_job_dialog();
  register_qvprf_resources();
  register_generic_resources();
  register_calculation_dialogs();
}

}  // namespace vireo2006
