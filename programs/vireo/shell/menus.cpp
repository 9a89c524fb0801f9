// The menu bar, the two toolbars and their states.

#include <functional>

#include "brtl_text.h"
#include "shell/shell.h"
#include "shell/toolbar_pictures.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;
using realwin::MenuItem;
using realwin::ToolItem;

namespace {

// Settings texts may end in blanks that would otherwise show in labels and tips. Only the right
// end is cut, so leading blanks stay, and the result is a string of its own, independent of the
// view passed in.
std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Makes a leaf of the menu tree: no child items are passed, and menu_item relies on that to tell a
// command from a submenu. The arguments are reordered on the way, since set_menu_item takes the
// hint before the id.
MenuItem cmd(std::string_view label, int id, int state, std::string_view hint) {
  return realwin::set_menu_item(label, hint, id, state);
}
// Separators carry id 0 and have no children, so 0 must never serve as a command number: a search
// for it would stop at the first separator.
MenuItem sep() { return realwin::set_menu_item("", "", 0, realwin::item_separator); }
// A submenu also gets id 0 and can therefore be reached only by its label, through submenu_item.
// The hint comes second here but last in cmd; keep this in mind when turning a command into a
// submenu.
MenuItem sub(std::string_view label, std::string_view hint, int state, std::vector<MenuItem> items) {
  return realwin::set_menu_item(label, hint, 0, state, std::move(items));
}

// The items whose texts come from the settings.
MenuItem setting_item(int id, int slot) {
  // Slots count from 1, as the settings number them, and the arrays from 0: setting_item(930, 1)
  // reads user_progr_name[0].
  const int k = slot - 1;
  // The id alone picks the group: 910 to 913 are file extensions, 930 to 941 user programs, and
  // any other id falls through to the web sites. A new kind of settings item needs its own range
  // test before that last return. The texts are copied when the menu is built, so later changes of
  // the settings show only after another menu_definition.
  if (id >= 910 && id <= 913)
    return cmd(trimmed(vp::user_file_extension[k]), id, 0, "Edit " + trimmed(vp::user_file_name[k]));
  if (id >= 930 && id <= 941) return cmd(trimmed(vp::user_progr_name[k]), id, 0, trimmed(vp::user_progr_help[k]));
  return cmd(trimmed(vp::web_site_name[k]), id, 0, "Link to the " + trimmed(vp::web_site_comment[k]));
}

// Shared by menu item 917 and the toolbar button of the same number, so both name the program that
// the settings hold.
std::string ondrel_tip() { return "Run " + trimmed(vp::settings.prog_ondrel) + " Rietveld program"; }
MenuItem ondrel_item() { return cmd("Run &Ondrel", 917, 0, ondrel_tip()); }
MenuItem help_toggle_item() {
  // Only the starting mark is taken from the setting. When help is off the item gets 0, the same
  // state as an ordinary command that is available from the start.
  return cmd("Help Files (ON/OFF)", 1125, vp::settings.help ? realwin::item_checked : 0, "Display or not help files");
}

// Gives a button that has only its picture, here a numbered stock image. The id, state and tip are
// blanks that tbutton fills in, so the result should not go into a toolbar on its own.
ToolItem std_image(int index) { return ToolItem{index, "", 0, 0, realwin::button_shown, ""}; }
// The counterpart of std_image for the program's own pictures: the index stays 0 and the name is
// stored together with the picture that toolbar_picture finds for it. The lookup happens while the
// toolbar list is built.
ToolItem res_image(std::string_view name) {
  return ToolItem{0, std::string(name), 0, 0, realwin::button_shown, "", toolbar_picture(name)};
}
// Differs from the bare std_image(0) only in its fourth value, 1 instead of 0. It keeps id 0, so
// no update by number is aimed at it.
ToolItem tsep() { return ToolItem{0, "", 0, 1, realwin::button_shown, ""}; }
// The image is taken by value, completed and handed back, so each button owns its texts and
// picture and nothing is shared between two toolbars.
ToolItem tbutton(ToolItem image, int id, int state, std::string tip) {
  image.id = id;
  image.state = state;
  image.tooltip = std::move(tip);
  return image;
}
// Picks between two wordings by the Rietveld format: 101 takes the first, 102 the second. Any
// other format gives an empty tip, and the button is made all the same. The choice is fixed when
// the toolbar is defined.
std::string rietveld_tip(std::string_view ondrel, std::string_view jana) {
  if (vp::settings.rietveld_format == 101) return std::string(ondrel);
  if (vp::settings.rietveld_format == 102) return std::string(jana);
  return {};
}
ToolItem link_button(ToolItem image, int entry) {
  // Without a help text of its own, the tooltip names the program it starts.
  std::string tip = trimmed(vp::link_exe_help[entry - 1]);
  // Falls back in two steps: the help text, then the program's name, then its number. Entry 3 with
  // neither text reads "Run user program #3".
  if (tip.empty()) tip = trimmed(vp::link_exe[entry - 1]).empty() ? "Run user program #" + std::to_string(entry)
                                                                  : "Run " + trimmed(vp::link_exe[entry - 1]);
  // Entries 1 to 5 become 2024 to 2028, the numbers that menu_command turns back into entries;
  // 2023 itself belongs to the redo button. An entry whose link_exe_log is false still gets its
  // button, only hidden, so the layout of the list does not depend on the settings.
  return tbutton(std::move(image), 2023 + entry, vp::link_exe_log[entry - 1] ? realwin::button_shown : realwin::button_hidden,
                 tip);
}

// Searches depth first, each item before its children, and the first match wins; if two items
// shared an id, the second could never be reached. The pointer aims into the vectors themselves,
// so it is valid only until the menu is built again or one of its lists changes size. Null means
// no match at any depth.
MenuItem* find_item(std::vector<MenuItem>& items, const std::function<bool(const MenuItem&)>& match) {
  for (MenuItem& it : items) {
    if (match(it)) return &it;
    if (MenuItem* m = find_item(it.items, match)) return m;
  }
  return nullptr;
}

}  // namespace

// Builds the whole tree anew, with the texts that the settings hold at this moment, so the
// settings must be loaded first. Pointers obtained earlier from menu_item or submenu_item are
// invalid afterwards, and item states set since the last build are lost until modification_menus
// or redefinition_menus sets them again.
void menu_definition() {
  // Some submenu labels double as keys: modification_menus and redefinition_menus look up "save
  // data as ...", "save graphics &as", "&Export graphics", "Save &as ..." and "&Smoothing" by
  // their exact text, ampersand and case included. Rewording one here without changing it there
  // raises no error; the submenu simply stops changing state.
  menu_module::menu_bar = {
  sub("&File", "File and high-level functions", 0, {
    cmd("&Open pattern file", 101, 0, "Open pattern file"),
    cmd("Open &raw data file", 102, 0, "Open raw data file"),
    cmd("Open &Rieveld/profile file", 103, 0, "Open a file for a Rietveld plot"),
    sub("Open &Microstructural file", "Open a file for microstructural analysis", 0, {
      cmd("Open &JQX_MIC file", 105, 0, "Open a MIC file (created by Ondrel)"),
      cmd("Open &WHP file", 106, 0, "Open a WHP file for a Williamson Hall Plot"),
      cmd("Open &ASS file", 107, 0, "Open a ASS file for Average Size Strain plot"),
      cmd("Open &IPC file", 108, 0, "Open a IPC file (created by Vireo)"),
    }),
    cmd("open XYY &multicolumns file", 109, 0, "Open a multicolumns file with TAB separator (.XYY file)"),
    cmd("open &Buffer file", 110, 0, "Buffer file contains a file name list"),
    cmd("open .&Qvz file", 111, 0, "Open a Vireo file.QVZ"),
    cmd("open .&Pgf file", 112, 0, "Open a Vireo file.PGF"),
    cmd("&Select files", 113, 1, "select loaded files to plot"),
    cmd("&select section", 114, 1, "select sections to plot"),
    cmd("&View file", 115, 0, "View text of data file"),
    cmd("file &Infos", 116, 1, "Display infos about files"),
    sep(),
    cmd("save Sup file", 117, 1, "Save data created by the calculation option"),
    sub("save data as ...", "Save data", 0, {
      cmd("save data as multicolumns file", 119, 1, "Save data in a multicolumns format"),
      cmd("save data as XYY file", 120, 1, "Save data in a multicolumns format with one X and several Y columns"),
      cmd("save data as XY file", 121, 1, "Save data in a 2 columns XY format"),
      cmd("save data as INSTRM_0 file", 122, 1, "Save data in a free format (INSTRM=0)"),
      cmd("save UXD/XRDML file as single scans", 123, 1, "Save individual scans from multiple scan UXD/XRDML file (INSTRM10 format)"),
    }),
    sub("save graphics &as", "Save graphics", 0, {
      cmd("Save as .&Qvz file", 125, 1, "Save Vireo plot in a file.QVZ"),
      cmd("Save as .&Pgf file", 126, 1, "Save Vireo plot in a file.PGF"),
    }),
    sep(),
    cmd("&Reset", 127, 0, "Reset all the arrays"),
    cmd("Load a setting file", 128, 0, "Load a particular Vireo settings file"),
    cmd("&Save settings", 129, 0, "Save Vireo settings in Vireo.set"),
    sep(),
    cmd("&Print", 130, 1, "Print plot"),
    sub("&Export graphics", "Export graphics", 0, {
      cmd("export as PostScript file", 132, 1, "Save as PostScript file (.EPS)"),
      cmd("export as HPGL file", 133, 1, "Save as HPGL file (.HPG)"),
      cmd("export as BMP file", 134, 1, "Save as Bitmap file (.BMP)"),
    }),
    sep(),
    cmd("E&xit", 16385, 0, "Exit the Vireo program"),
  }),
  sub("&Plot", "Plot on screen", 0, {
    cmd("&Focus", 201, 1, "Change X extrema"),
    cmd("&Zoom", 202, 1, "Change X and Y extrema"),
    sep(),
    cmd("&Zero shift on 2Theta", 203, 1, "Zero shift on 2Theta"),
    cmd("&Shift on X,Y", 204, 1, "X and Y plot shifts"),
    cmd("&Offset on X,Y", 205, 1, "X and Y offset"),
    sep(),
    sub("plot  3D", "Plot in a pseudo-3D mode", 0, {
      cmd("plot  3D -", 207, 1, "Plot in a pseudo-3D mode (default negative parameters)"),
      cmd("plot &3D +", 208, 1, "Plot in a pseudo-3D mode (default positive parameters)"),
      cmd("&Hidden part", 209, 1, "Plot or not the hidden parts"),
      cmd("&3d lines", 210, 1, "Plot or not 3D lines"),
      cmd("&Reverse order", 211, 1, "Reverse plot order"),
    }),
    sep(),
    cmd("&Frame width", 212, 0, "Enter the frame width"),
    sep(),
    cmd("&Error bars", 213, 1, "Plot the Y's sigma as error bars"),
    sep(),
    cmd("e&xcluded regions", 216, 1, "Enter excluded regions"),
    cmd("excluded regions &color", 217, 1, "Select a color for the excluded regions"),
    sep(),
    cmd("draw &horizontal line", 218, 1, "Draw an horizontal line (Y constant)"),
    cmd("draw &vertical line", 219, 1, "Draw an vertical line (X constant)"),
    sep(),
    cmd("selected (hkl) reflexion", 220, 1, "Select and display (hkl) reflexion (single crystal data)"),
  }),
  sub("&Options", "Graphic options", 0, {
    sub("Y scale", "Change Y scale", 0, {
      cmd("Linear Y scale", 302, 1, "Plot data with linear Y scale"),
      cmd("Log Y scale", 303, 1, "Plot data with log Y scale"),
      cmd("SQRT(Y) scale", 304, 1, "Plot data with SRQT(Y) scale"),
      cmd("I.Q2 scale", 305, 1, "Plot data as a I(Q).Q2 curve"),
    }),
    cmd("&Graduations", 306, 1, "Select number of graduations"),
    cmd("Grid", 307, 1, "Plot X,Y grid"),
    cmd("Patterns &Colors", 308, 1, "Change the patterns colors"),
    cmd("Patterns &Markers", 309, 1, "Select type and size of markers"),
    cmd("Patterns &Style", 310, 1, "Select style plot"),
    cmd("Patterns &Pen width", 311, 1, "Select the pen width"),
    sub("Background colors", "Change background colors", 0, {
      cmd("Background &Screen color", 312, 0, "Change the screen color in the background"),
      cmd("Background &Text color", 313, 0, "Change the text color in the background"),
      cmd("Background &Plot color", 314, 0, "Change the background plot color"),
      cmd("&Frame color", 315, 0, "Change the frame color"),
    }),
    cmd("Frame features", 316, 1, "Change frame features"),
  }),
  sub("Points &Selection", "Select and save points", 0, {
    cmd("Automatic peak search", 401, 1, "Search Bragg peaks on pattern"),
    cmd("Automatic satellites search (on .PRF file)", 402, 1, "Search satellite peaks on PRF file"),
    cmd("Save peaks", 403, 1, "Save results of the automatic peaks search"),
    cmd("Save peaks as .PRN file", 404, 1, "Save results of the automatic peaks search in a .PRN file"),
    sep(),
    cmd("&Automatic background", 405, 1, "Automatic search of background points"),
    cmd("&Select background points", 406, 1, "Select background points"),
    cmd("Sa&Ve background points", 407, 1, "Save background selected points"),
    sep(),
    cmd("&Select points", 408, 1, "Select points"),
    cmd("Sa&Ve selected points", 409, 1, "Save selected points"),
    sub("Save &as ...", "Save selected points as ... file", 1, {
      cmd("Save points for PELKIN0&6", 411, 1, "Save points in .DIC file for WinPELKIN06"),
      cmd("Save points for &MARLOW", 412, 1, "Save points in .INP file for WinMARLOW90"),
      cmd("Save points for &Garganey", 413, 1, "Save points in .Garganey file for WinGarganey"),
      cmd("Save points for &McMaille", 414, 1, "Save points in .DAT file for McMaille (black box mode)"),
      cmd("Save points for &Tilwen", 415, 1, "Save points in .SAT file for Tilwen"),
      cmd("Save points for &Ostrum", 416, 1, "Save points in .SAT file for Ostrum"),
    }),
    sep(),
    cmd("&Add peaks/background points", 417, 1, "Add reflexions to the automatic peaks list"),
    cmd("&Remove peaks/background points", 418, 1, "Remove reflexions from the automatic peaks list"),
    cmd("Cancel display of peaks/background points", 419, 1, "Cancel display of all peaks/background points"),
  }),
  sub("&X space", "Change the X space", 0, {
    cmd("&Enter wavelength (Å)", 501, 1, "Enter wavelength (Å)"),
    cmd("Change X to &2Theta/T.O.F./Energy", 502, 1, "Plot in 2Theta / time of flight or Energy space"),
    cmd("Change X to &Q (Å-1)", 503, 1, "Plot in Q space"),
    cmd("Change X to &d (Å)", 504, 1, "Plot in d(Å) space"),
    cmd("Change X to &sinTheta/l", 505, 1, "Plot in sinTheta / lambda space"),
    cmd("Change X to s = 1/&d", 506, 1, "Plot in 1/ d  space"),
    cmd("Change X_space from X1 to X2", 507, 1, "Change X space"),
    sep(),
    cmd("&Change to W.H. plot", 508, 1, "Display Williamson Hall plot [beta* = f(d*)]"),
    cmd("Save data as WHP file", 509, 1, "Save data as Williamson Hall plot file [beta* = f(d*)]"),
    cmd("&Change to ASS plot", 510, 1, "Display Average Size Strain plot [(beta*/d*)2 = f(beta*/d*2)]"),
    cmd("Save data as ASS file", 511, 1, "Save data as Average Size Strain plot file [(beta*/d*)2 = f(beta*/d*2)]"),
    sep(),
    cmd("&Change wavelength", 512, 1, "Display powder pattern with another wavelength"),
    sep(),
    cmd("&Modify X space", 513, 0, "Modify X space"),
  }),
  sub("&Calculations", "Calculation on the data", 0, {
    cmd("&Summation", 601, 1, "Plot the data summation"),
    cmd("&Difference", 602, 1, "Plot the difference curve"),
    cmd("&Average", 603, 1, "Plot the averaged curve"),
    cmd("&Multiply X and/or Y", 604, 1, "Multiply X and Y values by a constant value"),
    cmd("&Derivative data", 605, 1, "Derivative data calculation"),
    sub("&Smoothing", "Smoothing data", 0, {
      cmd("&Conventional Smoothing", 606, 1, "Conventional Smoothing"),
      cmd("&Fourier Filtering", 607, 1, "Smoothing with Fourier Filtering"),
    }),
    cmd("&Normalization", 608, 1, "Plot normalized data"),
    cmd("Multi-scans data &normalisation", 609, 1, "Create normalized data from multiscans data"),
    sep(),
    cmd("&Centroid", 610, 1, "Centroid of points"),
    cmd("&Integration", 611, 1, "Integration between selected_points"),
    sep(),
    cmd("&Profile fitting", 612, 1, "Profile peaks fitting"),
    cmd("&Reload data file", 613, 1, "Reload previous data file"),
    cmd("&Fit with CWL .PIK/.NEW", 614, 0, "Profile fitting from a CWL PIK file"),
    cmd("&Fit with TOF .PIK/.NEW", 615, 0, "Profile fitting from a TOF PIK file"),
    sep(),
    cmd("Fit &single peak", 616, 1, "Fit automatically data with a single peak"),
    sub("Fit X-ray Ka doublet", "Fit automatically data with a single doublet", 0, {
      cmd("K_alpha Cu", 617, 1, "Fit X-ray K_alpha Cupper doublet"),
      cmd("K_alpha Mo", 618, 1, "Fit X-ray K_alpha Molydenum doublet"),
      cmd("K_alpha Co", 619, 1, "Fit X-ray K_alpha Cobalt doublet"),
      cmd("K_alpha Fe", 620, 1, "Fit X-ray K_alpha Iron doublet"),
    }),
    sep(),
    sub("&Background substraction", "Background substraction", 0, {
      cmd("&Background points", 621, 1, "Selection of background points"),
      cmd("&Data - background", 622, 1, "Remove background contribution"),
    }),
    sep(),
    cmd("&FWHM (Caglioti)", 623, 0, "Fwhm calculation (Caglioti formula)"),
    cmd("&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]", 624, 0, "Instrumental Resolution Fonction"),
    cmd("&Read I.R.F. file", 625, 0, "Read I.R.F. file"),
    sep(),
    cmd("&Linear fit", 626, 0, "Lineat fit of the microstructural plot"),
    sep(),
    cmd("&Polymer crystallinity rate", 627, 0, "Determination of the crystallinity rate of a polymer"),
  }),
  sub("&Rietveld plot options", "Rietveld files plot options", 0, {
    cmd("&(hkl) list", 701, 1, "Bragg reflexions list"),
    cmd("&Zero difference", 702, 1, "Plot Yobs-Ycalc = 0"),
    cmd("&Reload Rietveld file", 703, 1, "Reload and plot the Rietveld file"),
    cmd("&Excluded regions", 704, 1, "Plot or not in excluded regions"),
    cmd("&Tics and diff. curve positions", 705, 1, "Manage tics and difference curve positions"),
    cmd("&Colored tics", 706, 1, "Colored tics (yes//no)"),
    cmd("&Plot equi-F2 line", 707, 1, "Plot or not the y = x line"),
    cmd("&Save as PRF template", 708, 1, "Save as PRF template"),
    cmd("&Open and apply PRF file template", 709, 1, "Open and apply a PRF template"),
    cmd("&Jana PRF plot vs corrected X", 710, 1, "Corrected X values (yes/no)"),
    cmd("plot &Tics out of X range", 711, 1, "Plot tics out of range (yes/no)"),
  }),
  sub("&Text", "text display", 0, {
    cmd("&Open reflexions file", 800, 1, "Open reflexions text file"),
    cmd("&Write reflexions text", 801, 1, "Write reflexions text (hkl indices, positions)"),
    cmd("&Display reflexions list", 802, 1, "Display reflexions list)"),
    cmd("&Filename (ON/OFF)", 803, 1, "Write or not the filenames"),
    cmd("Display filenames in a &Window (ON/OFF)", 804, 1, "Write or not the filenames in a window"),
    cmd("legend &Text", 805, 1, "Enter legends"),
    cmd("&Write graduations", 806, 1, "Write or not the X and Y graduations"),
    cmd("&Negative graduations", 807, 1, "Write or not the Y negative graduations"),
    sub("text colors", "Change text colors (legend, graduations)", 0, {
      cmd("main legend &Color", 808, 1, "Change the main legend color"),
      cmd("X legend color", 809, 1, "Change the X legend color"),
      cmd("Y legend color", 810, 1, "Change the Y legend color"),
      cmd("X graduations color", 811, 1, "Select X graduations color"),
      cmd("Y graduations color", 812, 1, "Select Y graduations color"),
      cmd("Indices color", 813, 1, "Select (hkl) indices color"),
    }),
    sub("text fonts", "Change text fonts (legend, graduations)", 0, {
      cmd("main legend &Font", 814, 1, "Change the main legend font"),
      cmd("X legend font", 815, 1, "Change the X legend font"),
      cmd("Y legend font", 816, 1, "Change the Y legend font"),
      cmd("X graduations font", 817, 1, "Select X graduations font"),
      cmd("Y graduations font", 818, 1, "Select Y graduations font"),
      cmd("File name font", 819, 1, "Select file name font"),
      cmd("(hkl) indices font", 820, 1, "Select (hkl) indices font"),
    }),
    cmd("&Legends positions", 821, 1, "Change positions and rotation values for legends"),
  }),
  sub("&External applications", "External applications", 0, {
    cmd("&DOS window", 901, 0, "Open a DOS window"),
    cmd("&Explorer", 902, 0, "Run the Windows explorer in the current folder"),
    sub("Edit a file", "Edit a file", 0, {
      cmd("*.* file", 903, 0, "Edit a file"),
      cmd("*.&PCR file", 904, 0, "Edit PCR file (input file for Ondrel)"),
      cmd("*.&PIK file", 905, 0, "Edit PIK file (input file for profile fitting)"),
      cmd("*.&DIC file", 906, 0, "Edit DIC file (input file for Pelkin)"),
      cmd("*.&INP file", 907, 0, "Edit IND file (input file for MARLOW)"),
      cmd("*.G&arganey file", 908, 0, "Edit Garganey file (input file for Garganey)"),
      cmd("*.&SAT file", 909, 0, "Edit SAT file (input file for Tilwen)"),
      setting_item(910, 1),  // User_file_extension 1-4 of the settings
      setting_item(911, 2),  // User_file_extension 1-4 of the settings
      setting_item(912, 3),  // User_file_extension 1-4 of the settings
      setting_item(913, 4),  // User_file_extension 1-4 of the settings
      sep(),
      cmd("Vireo.set file", 914, 0, "Edit the Vireo.set settings file"),
      cmd("WPELKIN04.ini file", 915, 0, "Edit the WPELKIN04.ini settings file"),
      cmd("WMARLOW90.ini file", 916, 0, "Edit the WMARLOW90.ini settings file"),
    }),
    ondrel_item(),
    cmd("Run &PELKIN", 923, 0, "Run PELKIN program"),
    cmd("Run &MARLOW", 924, 0, "Run MARLOW90 program"),
    cmd("Run &Garganey", 925, 0, "Run WinGarganey program"),
    cmd("Run &Tilwen", 926, 0, "Run Tilwen program"),
    cmd("Run &Quillet", 927, 0, "Run Quillet program (edition of PCR files)"),
    cmd("Run &GVantle", 928, 0, "Run GVantle program (Distance/Angle/BVS calculations)"),
    cmd("Run &Gavotte", 929, 0, "Run Gavotte program (Fourier Maps calculations)"),
    sub("Run user's programs", "Run programs defined by user", 0, {
      setting_item(930, 1),  // user_prog_name 1-12 of the settings
      setting_item(931, 2),  // user_prog_name 1-12 of the settings
      setting_item(932, 3),  // user_prog_name 1-12 of the settings
      setting_item(933, 4),  // user_prog_name 1-12 of the settings
      setting_item(934, 5),  // user_prog_name 1-12 of the settings
      setting_item(935, 6),  // user_prog_name 1-12 of the settings
      setting_item(936, 7),  // user_prog_name 1-12 of the settings
      setting_item(937, 8),  // user_prog_name 1-12 of the settings
      setting_item(938, 9),  // user_prog_name 1-12 of the settings
      setting_item(939, 10),  // user_prog_name 1-12 of the settings
      setting_item(940, 11),  // user_prog_name 1-12 of the settings
      setting_item(941, 12),  // user_prog_name 1-12 of the settings
    }),
    cmd("Select EXE file", 942, 0, "Select EXE file to run"),
    sep(),
    cmd("Define applications", 943, 0, "Define system appplications (editor, PDF reader, PostScript viewer ...)"),
    cmd("Launch PDF reader", 944, 0, "Run the PDF reader with a selected .pdf file "),
    cmd("Launch PostScript viewer", 945, 0, "Run the PostScript viewer with a selected PS file "),
    cmd("Launch BMP viewer", 946, 0, "Run the BMP viewer with a selected BMP file "),
    cmd("Launch HGL viewer", 947, 0, "Run the HGL viewer with a selected BMP file "),
    cmd("Launch CIF viewer", 948, 0, "Run the CIF viewer with a selected CIF file "),
    sep(),
    cmd("Run the Windows calculator", 949, 0, "Run the Windows calculator"),
  }),
  sub("&Tools", "Some crystallographic tools", 0, {
    cmd("Create buffer file", 1001, 0, "Create a buffer file with a particular extension"),
    cmd("Run a script", 1002, 0, "Launch script (.bat) file"),
    cmd("Run Vireo command file", 1003, 0, "Run Vireo command file"),
    sep(),
    cmd("&PCR space group info", 1004, 0, "get info about space group in PCR file"),
    cmd("&Space groups info", 1005, 0, "get info about space group"),
    cmd("hkl list generation", 1006, 0, "Generation of hkl list"),
    cmd("Unit cell &volume calculation", 1007, 0, "Calculation of the volume of a unit cell"),
    cmd("Molecular &weight calculation", 1008, 0, "Calculation of molecular weight"),
    sep(),
    cmd("Remove blank lines in a file", 1009, 0, "Remove blank lines in a file"),
  }),
  sub("&Help", "Help and About", 0, {
    sub("&User's guides", "Edit user's guides", 0, {
      sub("Vireo user's guide", "Edit Vireo user's gide", 0, {
        cmd("Vireo user's guide (ASCII format)", 1101, 0, "Edit Vireo user's guide (ASCII document)"),
        cmd("&Vireo user's guide (PDF format)", 1102, 0, "Display Vireo user's guide (Vireo.pdf)"),
      }),
      sub("Ondrel user's guide", "Edit Ondrel user's guide", 0, {
        cmd("Ondrel user's guide (ASCII format)", 1103, 0, "Edit Ondrel user's guide"),
        cmd("&Ondrel manual (PDF format)", 1104, 0, "Display Ondrel user's guide (Ondrel_manual.pdf)"),
        cmd("&Ondrel manual (HTML format)", 1105, 0, "Display Ondrel user's guide (Jqx_frame.HTML)"),
        cmd("&Ondrel and tof data treatmant", 1106, 0, "Display 'Ondrel and TOF data' user's guide (TOF_ondrel.pdf)"),
        cmd("&Ondrel and microstructural effects", 1107, 0, "Display 'Micro-structural effects and Ondrel (microstructural_effects.pdf)"),
      }),
      cmd("&Pelkin user's guide", 1108, 0, "Edit Pelkin user's guide"),
      cmd("&Marlow user's guide", 1109, 0, "Edit Marlow user's guide"),
      cmd("&Garganey user's guide", 1110, 0, "Edit Garganey user's guide"),
      cmd("&Tilwen user's guide", 1111, 0, "Edit Tilwen user's guide"),
      cmd("&Ondrel Studio user's guide", 1112, 0, "Ondrel Studio user's guide"),
      sub("Corvane user's guide", "Edit Corvane user's guide", 0, {
        cmd("Corvane user's guide (ASCII format)", 1113, 0, "Edit Corvane user's guide"),
        cmd("&Corvane manual (HTML format)", 1114, 0, "Display Corvane user's guide (Corvane.htm)"),
      }),
      sub("Trimmel user's guide", "Edit Trimmel user's guide", 0, {
        cmd("Trimmel user's guide (ASCII format)", 1115, 0, "Edit Trimmel user's guide"),
        cmd("&Trimmel manual (HTML format)", 1116, 0, "Display Trimmel user's guide (Trimmel.htm)"),
      }),
    }),
    sub("Vireo news?", "What's new in Vireo ?", 0, {
      cmd("Vireo news? (ASCII format)", 1117, 0, "What's new in Vireo ? (ASCII document)"),
      cmd("Vireo news? (HTML format)", 1118, 0, "What's new in Vireo ? (HTML document)"),
      cmd("Vireo news? (Vireo web site)", 1119, 0, "What's new in Vireo ? (link to Vireo web site)"),
    }),
    sub("Ondrel news?", "What's new in Ondrel", 0, {
      cmd("Ondrel news? (ASCII format)", 1120, 0, "What's new in Ondrel ? (ASCII document)"),
      cmd("Ondrel news? (HTML format)", 1121, 0, "What's new in Ondrel ? (HTML document)"),
      cmd("Ondrel news? (QXZ web site)", 1122, 0, "What's new in Ondrel ? (link to QXZ web site at QNL)"),
    }),
    cmd("&Settings", 1123, 0, "Vireo.set"),
    cmd("&Environment variables", 1124, 0, "VIREO and ONDREL Environment variables"),
    help_toggle_item(),
    cmd("Vireo Help file", 1126, 0, "load the Vireo.HLP file"),
    sep(),
    cmd("&Vireo web site", 1127, 0, "Internet access to the Vireo web site"),
    cmd("&Download Vireo", 1128, 0, "Download Vireo in the Vireo web site"),
    cmd("&Ondrel Suite Web site", 1129, 0, "Link to the Ondrel Suite web site at QNL"),
    cmd("Download &Ondrel Suite", 1130, 0, "Download Ondrel Suite in the Ondrel web site"),
    sep(),
    sub("Links to", "Links to powder diffraction web sites", 0, {
      cmd("CCP14", 1132, 0, "Link to the CCP14 web site"),
      cmd("IUCr", 1133, 0, "Link to the IUCr web site (powder commission)"),
      setting_item(1134, 1),  // web_site_name 1-5 of the settings
      setting_item(1135, 2),  // web_site_name 1-5 of the settings
      setting_item(1136, 3),  // web_site_name 1-5 of the settings
      setting_item(1137, 4),  // web_site_name 1-5 of the settings
      setting_item(1138, 5),  // web_site_name 1-5 of the settings
    }),
    sep(),
    cmd("&About", 1139, 0, "What can you tell me about the program"),
  }),
  };
}

// Only fills the list; set_powder_toolbar puts it on the window. Tips that depend on the settings
// (Ondrel, the Rietveld buttons, the five user links) are composed now, so the settings must be
// read before this runs, and the list must be built again for changed ones to show.
void powder_toolbar_definition() {
  // The functions at the end of the file address these buttons by number: 2001 to 2012 as one
  // block, 2013 with 2014, 2015 with 2016 and 2018 with 2019 as pairs, and 612 and 2023 singly. A
  // renumbered button would no longer follow them.
  menu_module::powder_toolbar = {
    tbutton(std_image(8), 101, 4, "This button will open a file in a scrolling window"),
    tbutton(std_image(9), 129, 4, "This button will save the Vireo settings"),
    tsep(),
    tbutton(std_image(15), 130, 4, "This button will print a plot"),
    tsep(),
    tbutton(std_image(10), 201, 4, "Access to the focus option"),
    tbutton(std_image(13), 202, 4, "Access to the zoom option"),
    tbutton(res_image("frame_increase"), 214, 4, "Increase the frame width"),
    tbutton(res_image("frame_decrease"), 215, 4, "Decrease the frame width"),
    tbutton(res_image("left_stop"), 2001, 8, "Move the patterns to the left stop"),
    tbutton(res_image("left_arrow"), 2002, 8, "Move the patterns to the left"),
    tbutton(res_image("right_arrow"), 2003, 8, "Move the patterns to the right"),
    tbutton(res_image("right_stop"), 2004, 8, "Move the patterns to the right stop"),
    tbutton(res_image("right_left"), 2005, 8, "Shrink X range"),
    tbutton(res_image("left_right"), 2006, 8, "Expand X range"),
    tbutton(res_image("xmin_xmax"), 2007, 8, "Display all the X data"),
    tbutton(res_image("bas_haut"), 2008, 8, "Shrink Y range"),
    tbutton(res_image("haut_bas"), 2009, 8, "Expand Y range"),
    tbutton(res_image("ymin_ymax"), 2010, 8, "Display all the Y data"),
    tbutton(res_image("up_arrow"), 2011, 8, "Move the pattern to the top"),
    tbutton(res_image("down_arrow"), 2012, 8, "Move the patterns to the low "),
    tsep(),
    tbutton(res_image("profile_fit"), 612, 8, "Profile peaks fitting"),
    tsep(),
    tbutton(res_image("edit_pcr"), 904, 4, "Edit .PCR file"),
    tbutton(res_image("quillet"), 927, 4, "Run Quillet"),
    tbutton(res_image("gvantle"), 928, 4, "Run GVantle"),
    tbutton(res_image("gavotte"), 929, 4, "Run Gavotte"),
    tbutton(res_image("ondrel"), 917, 4, ondrel_tip()),
    tbutton(res_image("open_PRF"), 2017, 4, rietveld_tip("Open a Ondrel .PRF file", "Open a Jana2000/Jana2006 .PRF file")),
    tbutton(res_image("jqx_studio"), 2020, 4, "Launch Jqx_Studio for structure visualisation"),
    tbutton(res_image("jqx_toolbar"), 2021, 4, "Launch Ondrel toolbar"),
    tbutton(res_image("grosbeak"), 2022, 4, "Launch Grosbeak program"),
    tbutton(res_image("view_cif"), 948, 4, "Display crystal structure from a CIF file"),
    tbutton(res_image("jqx_seq"), 918, 4, "Run Ondrel in sequential mode"),
    tbutton(res_image("jqx_plot_seq"), 919, 4, "Plot .SEQ file (Sequential Ondrel results)"),
    tbutton(res_image("jqx_plot_seq_hkl"), 920, 4, "Plot HKL features from sequential refinement (Ondrel results)"),
    tbutton(res_image("jqx_plot_seq_dis"), 921, 4, "Plot interatomic distances from sequential refinements (Ondrel results)"),
    tbutton(res_image("jqx_plot_seq_mic"), 922, 4, "Plot microstructural parameters from sequential refinements (Ondrel results)"),
    tsep(),
    tbutton(res_image("pelkin"), 923, 4, "Run Pelkin program"),
    tsep(),
    tbutton(res_image("hkl_moins"), 2013, 8, "Display previous (hkl) reflexion"),
    tbutton(res_image("hkl_plus"), 2014, 8, "Display next (hkl) reflexion"),
    tsep(),
    tbutton(res_image("PRF_moins"), 2015, 8, rietveld_tip("Display previous Ondrel .PRF file present in folder", "Display previous Jana2000/Jana2006 .PRF file present in folder")),
    tbutton(res_image("PRF_plus"), 2016, 8, rietveld_tip("Display next Ondrel .PRF file present in folder", "Display next Jana2000/Jana2006 .PRF file present in folder")),
    tsep(),
    tbutton(res_image("DIST_moins"), 2018, 8, "Display previous interatomic distance"),
    tbutton(res_image("DIST_plus"), 2019, 8, "Display next interatomic distance"),
    tsep(),
    tbutton(res_image("redo"), 2023, 8, "REDO button"),
    link_button(res_image("link_exe_1"), 1),
    link_button(res_image("link_exe_2"), 2),
    link_button(res_image("link_exe_3"), 3),
    link_button(res_image("link_exe_4"), 4),
    link_button(res_image("link_exe_5"), 5),
    tsep(),
    tbutton(res_image("DOS"), 901, 4, "Access to the DOS shell"),
    tbutton(res_image("run_explorer"), 902, 4, "Run the Windows explorer"),
    tbutton(res_image("RESET"), 127, 4, "Reset all the arrays"),
    tbutton(std_image(6), 16385, 4, "Exit the Vireo program"),
  };
}

// A shorter bar, without the navigation block and the PRF and distance pairs. Its (hkl) pair
// starts with state 4, like the ordinary buttons beside it, whereas the powder bar gives that pair
// 8; this fits modif_toolbar, which leaves the pair alone while this bar is up.
void single_crystal_toolbar_definition() {
  menu_module::single_crystal_toolbar = {
    tbutton(std_image(8), 101, 4, "This button will open a file in a scrolling window"),
    tbutton(std_image(9), 129, 4, "This button will save the Vireo settings"),
    tsep(),
    tbutton(std_image(15), 130, 4, "This button will print a plot"),
    tsep(),
    tbutton(std_image(10), 201, 4, "Access to the focus option"),
    tbutton(std_image(13), 202, 4, "Access to the zoom option"),
    tbutton(res_image("frame_increase"), 214, 4, "Increase the frame width"),
    tbutton(res_image("frame_decrease"), 215, 4, "Decrease the frame width"),
    tsep(),
    tbutton(res_image("profile_fit"), 612, 4, "Profile peaks fitting"),
    tsep(),
    tbutton(res_image("hkl_moins"), 2013, 4, "Display previous (hkl) reflexion"),
    tbutton(res_image("hkl_plus"), 2014, 4, "Display next (hkl) reflexion"),
    tsep(),
    tsep(),
    tbutton(res_image("redo"), 2023, 8, "REDO button"),
    link_button(res_image("link_exe_1"), 1),
    link_button(res_image("link_exe_2"), 2),
    link_button(res_image("link_exe_3"), 3),
    link_button(res_image("link_exe_4"), 4),
    link_button(res_image("link_exe_5"), 5),
    tbutton(res_image("DOS"), 901, 4, "Access to the DOS shell"),
    tbutton(res_image("run_explorer"), 902, 4, "Run the Windows explorer"),
    tbutton(res_image("RESET"), 127, 4, "Reset all the arrays"),
    tbutton(std_image(6), 16385, 4, "Exit the Vireo program"),
  };
}

// The list must have been filled by powder_toolbar_definition beforehand. Only
// powder_toolbar_active is recorded here: nav_flag, hkl_flag, prf_flag and dist_flag keep their
// values, so a caller that puts up a fresh bar has to see to it that they still match its buttons.
void set_powder_toolbar() {
  realwin::set_toolbar(powder_toolbar_number, menu_module::powder_toolbar);
  vp::powder_toolbar_active = true;
}

// From here on modif_toolbar turns its flags without touching any button, until the powder toolbar
// is set again.
void set_single_crystal_toolbar() {
  realwin::set_toolbar(single_crystal_toolbar_number, menu_module::single_crystal_toolbar);
  vp::powder_toolbar_active = false;
}

// The test for empty items keeps submenus out, since they all carry id 0. An unknown id gives
// null, so callers test the result. The pointer leads into menu_bar itself, and a write through it
// changes the stored menu.
MenuItem* menu_item(int id) {
  return find_item(menu_module::menu_bar, [id](const MenuItem& m) { return m.id == id && m.items.empty(); });
}

// Submenus have no number of their own, so the complete label is the key. The comparison is exact:
// "&Smoothing" is found, "Smoothing" is not. Asking for child items keeps a plain command with the
// same wording from being taken instead.
MenuItem* submenu_item(std::string_view label) {
  return find_item(menu_module::menu_bar, [label](const MenuItem& m) { return !m.items.empty() && m.label == label; });
}

// Records the state in the tree and passes it to the window, so the two stay in step. An id
// without a menu item is skipped silently, which means that a mistyped number in the rule lists
// below shows up only as an item that never changes.
void set_item_state(int id, int state) {
  if (MenuItem* m = menu_item(id)) {
    m->state = state;
    realwin::update_menu_item(*m, state);
  }
}

// Derives the item states from what is loaded and plotted. The rules run in order and a later one
// overrides an earlier one, so they cannot be rearranged freely: several lists first enable a
// group and a following line takes single items back. Some items, 130 and 201 among them, are only
// ever enabled here; greying them again is left to redefinition_menus.
void modification_menus() {
  const vp::Loaded& L = vp::loaded;
  const vp::Settings& S = vp::settings;
  const int E = realwin::item_enabled, G = realwin::item_greyed, C = realwin::item_checked;
  auto set = [](std::initializer_list<int> ids, int state) {
    for (int id : ids) set_item_state(id, state);
  };
  // Hides the file's function of the same name inside this body: here sub sets the state of an
  // existing submenu and builds nothing. A label that is not found is passed over.
  auto sub = [](const char* label, int state) {
    if (MenuItem* m = submenu_item(label)) {
      m->state = state;
      realwin::update_menu_item(*m, state);
    }
  };
  // Two ways to turn a condition into a state: on chooses between enabled and greyed, check
  // between checked and enabled. Since check never greys, an item set through it stays available
  // whichever way its switch stands.
  auto on = [&](bool b) { return b ? E : G; };
  auto check = [&](bool b) { return b ? C : E; };
  // The two counts differ: three patterns held with one of them drawn give loaded = 3 and one =
  // true. Rules about having data use loaded, while calculations on a single curve use one.
  const int loaded = vp::pattern_count, plotted = vp::plotted_count;
  const bool one = plotted == 1;
  // Rules 1 to 5: the File menu.
  if (loaded >= 1) {
    set({115, 116, 117, 127, 128, 129, 130, 16385, 119, 120, 121, 122, 125, 126, 132, 133, 134}, E);
    // redefinition_menus greys this submenu and the next, so enabling their items alone would
    // leave them out of reach.
    sub("save data as ...", E);
    sub("save graphics &as", E);
    sub("&Export graphics", E);
    // Takes back the enabling that the list above has just given to 117: saving needs a
    // calculation result or exactly one plotted pattern. Two plotted patterns without a result
    // leave it greyed.
    set_item_state(117, on(vp::calculation_result || one));
  }
  // Must follow the block above, which enables 121 and 122 for any loaded file. They remain
  // available only with a single plotted pattern, constant wavelength and x_space 1.
  if (!(one && vp::constant_wavelength && vp::x_space == 1)) set({121, 122}, G);
  // Choosing among files makes sense from the second one on; a single loaded file leaves 113 as it
  // was.
  if (loaded >= 2) set_item_state(113, E);
  if (L.fit_results) set({125, 126}, E);
  if (L.sections) {
    set_item_state(114, E);
    // Replaces the answer of the two-file rule. Once sections are loaded, 113 depends on them
    // alone: five files with two selected sections leave it greyed.
    set_item_state(113, on(L.selected_sections == 1));
  }
  // Rules 6 to 11: the Plot menu.
  if (loaded >= 1) {
    set({201, 202, 213}, E);
    set({216, 217, 218, 219}, on(vp::x_space == 1));
  }
  if (loaded >= 2) {
    set({204, 207, 208, 209, 210}, E);
    // Reversing the order asks for more than the other 3D commands: besides a second pattern,
    // there must be neither a PRF file nor fit output.
    set_item_state(211, on(!(L.prf_file || L.fit_output)));
  }
  if (vp::x_space == 1 && vp::constant_wavelength) set_item_state(203, E);
  set_item_state(205, E);
  // Has the last word on 213, which the block above enabled with its neighbours: error bars are
  // withheld for PRF files and for sections.
  set_item_state(213, on(!(L.prf_file || L.sections)));
  set_item_state(216, on(!L.prf_file));
  // Rule 12: Options.
  set({306, 307, 308, 309, 310, 311, 316, 302, 303, 304, 305}, E);
  // Rule 13: Points Selection.
  if (!L.microstructure_file) {
    set({401, 402, 403, 404, 405, 406, 407, 408, 409, 411, 412, 413, 414, 415, 416}, E);
    // The only submenu that menu_definition creates with state 1 instead of 0, so it has to be
    // enabled along with the items inside it.
    sub("Save &as ...", E);
    // Narrows the list above. The test is on loaded, not on one: with two files loaded and a
    // single one plotted, the automatic search is still greyed.
    if (loaded != 1) set_item_state(401, G);
    set_item_state(402, on(L.prf_file));
    set({417, 418, 419}, on(L.peak_list || L.background_points));
  }
  // Rules 14 to 16: X space.
  set_item_state(501, on(!L.prf_file));
  if (!L.microstructure_file) {
    set({502, 503, 504, 505, 506, 507}, on(!(L.f2_data && L.f2_plot_type == 0)));
    // Three outcomes for 512 and 513: one pattern at constant wavelength enables them, any other
    // number of patterns greys them, and a single pattern without constant wavelength leaves their
    // state alone.
    if (one && vp::constant_wavelength)
      set({512, 513}, E);
    else if (!one)
      set({512, 513}, G);
  }
  // The plot now displayed decides what is offered: the change to the other kind, and the saving
  // of this one. With the size-strain plot up, 508 leads to Williamson-Hall while 509 and 510 are
  // greyed. If both flags are set, wh_plot wins; if neither is, the four items keep their states.
  if (!L.wh_plot && L.ss_plot) {
    set_item_state(508, E);
    set({509, 510}, G);
    if (one) set_item_state(511, E);
  } else if (L.wh_plot) {
    set_item_state(508, G);
    // Saving needs exactly one plotted pattern. With several, 509 is not greyed but keeps the
    // state it had, as 511 does in the branch above.
    if (one) set_item_state(509, E);
    set_item_state(510, E);
    set_item_state(511, G);
  }
  // Rule 17: Calculations.
  if (!L.microstructure_file) {
    set({601, 603}, on(plotted >= 2));
    // A difference takes exactly two curves, while the sum and the average in the line above
    // accept two or more.
    set_item_state(602, on(plotted == 2));
    set({604, 608, 609}, E);
    if (one) {
      set({605, 606, 607, 601, 602, 603, 604, 608, 609, 610, 611, 612, 616, 617, 618, 619, 620, 627}, E);
      // Goes with 606 and 607 in the list above: redefinition_menus greys this parent, and they
      // could not be reached through it otherwise.
      sub("&Smoothing", E);
      // Profile fitting also has a toolbar button, which has a state of its own, so each change of
      // menu item 612 in these branches is matched by a call for the button.
      realwin::update_toolbar_item(612, realwin::button_shown);
      // An exception to the enabling just done. Without pattern_read, fitting is kept only for
      // x_space 1, 6 and 7; x_space 2 greys the menu item and hides the button again. With
      // pattern_read set, the X space does not matter.
      if (!L.pattern_read && vp::x_space != 1 && vp::x_space != 6 && vp::x_space != 7) {
        set_item_state(612, G);
        realwin::update_toolbar_item(612, realwin::button_hidden);
      }
      set({621, 622}, E);
    } else {
      set({605, 610, 611, 612, 616, 627, 621, 622}, G);
      // Closes off 606 and 607 through their parent, which is why they are missing from the greyed
      // list above. Their own states do not change.
      sub("&Smoothing", G);
      set({617, 618, 619, 620}, E);
      realwin::update_toolbar_item(612, realwin::button_hidden);
    }
    // The original data can be read back only after a fit has left its output or its results, so
    // the command waits for one of the two.
    set_item_state(613, on(L.fit_output || L.fit_results));
    // The linear fit works on microstructural plots and stays greyed for ordinary patterns. The
    // other branch offers it when exactly one file is loaded and leaves the remaining calculation
    // items as they are.
    set_item_state(626, G);
  } else {
    set_item_state(626, on(loaded == 1));
  }
  // Rule 18: Rietveld plot options.
  if (L.pat_file || L.jana_file || L.prf_file) {
    set({701, 702, 703, 704, 705, 708, 709}, E);
    // 706, 710 and 711 are switches, so their mark is read from the settings rather than just
    // enabled. plot_switch sets the same mark for 706 and 711 when the user turns them; reading
    // the setting again here keeps both ways in agreement.
    set_item_state(706, check(S.colored_tics));
    set_item_state(707, on(L.f2_data && L.f2_plot_type == 0));
    // Corrected X values exist only for Jana files; with any other Rietveld file the item is not
    // touched.
    if (L.jana_file) set_item_state(710, check(S.jana_prf_xcorr));
    set_item_state(711, check(S.tics_out_of_range));
  }
  // Rules 19 to 23: Text.
  set_item_state(800, on(one || L.rietveld_file));
  // Any source of reflexions will do here, even a peak list. The list display in the next line is
  // stricter: it also needs x_space 1 and constant wavelength, and it does not accept a reflexions
  // file or a microstructural file by itself.
  set_item_state(801, on(L.rietveld_file || L.microstructure_file || L.peak_list || L.fit_output || L.reflections_file));
  set_item_state(802, on(vp::x_space == 1 && vp::constant_wavelength && (L.fit_output || L.rietveld_file || L.peak_list)));
  // Reads the very flag that command 803 turns, so running the rules again does not lose the check
  // mark.
  set_item_state(803, check(L.file_names_written));
  set_item_state(804, check(L.file_names_window));
  set({805, 806}, E);
  set_item_state(807, check(S.write_y_negative_graduations));
  set({821, 808, 809, 810, 811, 812, 813, 814, 815, 816, 817, 818, 819}, E);
  // The font of the indices waits until indices have been written, so 820 is left out of the list
  // above, although their colour, 813, is in it.
  if (L.hkl_written) set_item_state(820, E);
}

// Brings the menus back to the state without data: a few general commands enabled, those that need
// a pattern greyed. It is the counterpart of modification_menus, which raises items again
// according to its rules, so after a reset this one has to run first.
void redefinition_menus() {
  for (int id : {110, 127, 128, 129, 513}) set_item_state(id, realwin::item_enabled);
  // Written out singly because the numbers left out matter: 115 can view any file and 212 sets the
  // frame width without a plot, so neither is greyed.
  std::vector<int> grey = {113, 114, 116, 117, 119, 120, 121, 122, 123, 125, 126, 130, 132, 133, 134,
                           201, 202, 203, 204, 205, 213, 216, 217, 218, 219, 207, 208, 209, 210, 211};
  // Stops at 311 because 312 to 315 choose background colours, which can be set with no pattern
  // loaded. 316 lies behind that gap and is added by itself.
  for (int id = 302; id <= 311; ++id) grey.push_back(id);
  grey.push_back(316);
  // No menu item has the number 410, hence the skip. The search would ignore it anyway.
  for (int id = 401; id <= 419; ++id)
    if (id != 410) grey.push_back(id);
  // Ends at 512, since 513 was enabled at the top and would otherwise be greyed again by the loop
  // below.
  for (int id = 501; id <= 512; ++id) grey.push_back(id);
  // 614 and 615 are passed over between this loop and the next: they start from a PIK file and
  // need no pattern in memory. For the same reason 623 to 625 are absent, and only 626 is added
  // after them.
  for (int id = 601; id <= 613; ++id) grey.push_back(id);
  for (int id = 616; id <= 622; ++id) grey.push_back(id);
  grey.push_back(626);
  for (int id = 701; id <= 711; ++id) grey.push_back(id);
  for (int id = 800; id <= 821; ++id) grey.push_back(id);
  for (int id : grey) set_item_state(id, realwin::item_greyed);
  // The parents are greyed as well as their items, so they do not open on a list of dead entries.
  // modification_menus has to enable them again by the same labels.
  for (const char* label : {"save data as ...", "save graphics &as", "&Smoothing"})
    if (MenuItem* m = submenu_item(label)) {
      m->state = realwin::item_greyed;
      realwin::update_menu_item(*m, m->state);
    }
  // The toolbar button follows menu item 612, greyed in the loop above; left visible, it would
  // still offer the fit with no data.
  realwin::update_toolbar_item(612, realwin::button_hidden);
}

// Turns the whole navigation block over, shown to hidden or back. There is no way to ask for a
// given state: a caller that wants the buttons visible must look at nav_flag first, and two calls
// in a row cancel out.
void modif_powder_toolbar() {
  const int state = vp::nav_flag ? realwin::button_hidden : realwin::button_shown;
  // Relies on the navigation buttons holding an unbroken run of numbers; a button of another kind
  // must not be given one from 2001 to 2012.
  for (int id = 2001; id <= 2012; ++id) realwin::update_toolbar_item(id, state);
  // Turned last, because the state above was chosen from the old value: true meant that the
  // buttons were visible and had to go.
  vp::nav_flag = !vp::nav_flag;
}

// Shows or hides one pair of previous/next buttons, the opposite of what its flag says now. As in
// modif_powder_toolbar, each call is a turn and not a request for a certain state.
void modif_toolbar(std::string_view name) {
  // Tying the flag to its two button numbers lets the code after the tests serve the three pairs
  // alike. It is never used while null, since a name that matches nothing returns first.
  bool* flag = nullptr;
  int a = 0, b = 0;
  // Only the beginning counts, in lower case: "hkl" and "hkl_plus" both match, "HKL" does not.
  // substr shortens its count at the end of the view, so an empty or very short name is no error
  // and simply matches none of the three.
  if (name.substr(0, 3) == "hkl") {
    flag = &vp::hkl_flag, a = 2013, b = 2014;
  } else if (name.substr(0, 3) == "prf") {
    flag = &vp::prf_flag, a = 2015, b = 2016;
  } else if (name.substr(0, 4) == "dist") {
    // 2017 is left out between the PRF and distance pairs: it opens a PRF file and does not step
    // through anything, so it is not shown and hidden with them.
    flag = &vp::dist_flag, a = 2018, b = 2019;
  } else {
    return;
  }
  // Only the powder toolbar's pair changes; the single-crystal toolbar keeps
  // its (hkl) pair shown.
  if (!vp::powder_toolbar_active) {
    *flag = !*flag;
    // The turn is remembered in the flag alone, with no button update. The next call starts from
    // this new value, whichever toolbar is up by then.
    return;
  }
  // Chosen from the flag before it turns, and applied to both buttons so that the pair never shows
  // by halves.
  const int state = *flag ? realwin::button_hidden : realwin::button_shown;
  realwin::update_toolbar_item(a, state);
  realwin::update_toolbar_item(b, state);
  *flag = !*flag;
}

// The redo button exists only as long as there is something to repeat. An empty command, or one
// made only of blanks, hides it and leaves its old tip in place, which is out of sight until the
// next command replaces it.
void update_toolbar_redo(std::string_view command) {
  const std::string c = trimmed(command);
  if (c.empty()) {
    realwin::update_toolbar_item(2023, realwin::button_hidden);
    return;
  }
  // Names the command in the tip so the user sees what would be repeated: "grosbeak  " gives "REDO
  // command: grosbeak", its trailing blanks already cut.
  const std::string tip = "REDO command: " + c;
  // The tip goes in by pointer as an optional third argument; the other calls of
  // update_toolbar_item leave it out and pass a state alone.
  realwin::update_toolbar_item(2023, realwin::button_shown, &tip);
}

}  // namespace vireo
