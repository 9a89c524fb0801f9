// The command dispatcher: every menu and toolbar command id of the main
// window becomes an action here.

#include <algorithm>
#include <iterator>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "exports/exports.h"
#include "calculations/search_commands.h"
#include "fitting/fit_picking.h"
#include "fitting/fit_state.h"
#include "fitting/single_peak.h"
#include "fitting/tof_fit.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "readers/pgf_files.h"
#include "readers/plot_files.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "readers/sequential_mic.h"
#include "runs/runs.h"
#include "shell/menu_commands.h"
#include "shell/help_commands.h"
#include "shell/open_file.h"
#include "shell/plot_options.h"
#include "shell/plot_dialogs.h"
#include "shell/label_dialogs.h"
#include "fitting/farrow.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;

namespace {

// The rows serve messages and the log only. Whether an id is accepted is decided by ranges and
// no_action, and what it does by the switch in rw_control, so a new command usually touches all of
// these places. An ampersand in a label marks the menu's shortcut letter and is removed before the
// label is shown in a message.
struct CommandRow {
  int id;
  const char* label;
  const char* log;  // null: no log line
};

// Every id with an action: its menu or button label and its log line.
const CommandRow command_rows[] = {
    {101, "&Open pattern file", "> Open a data file:"},
    {102, "Open &raw data file", "> Open a raw data file:"},
    {103, "Open &Rieveld/profile file", "> Open a Rietveld file:"},
    {105, "Open &JQX_MIC file", "> Open a .MIC file (created by Ondrel)"},
    {106, "Open &WHP file", "> Open a WHP file:"},
    {107, "Open &ASS file", "> Open a ASS file:"},
    {108, "Open &IPC file", "> Open a .IPC file (created by Vireo)"},
    {109, "open XYY &multicolumns file", "> Open a XYY file:"},
    {110, "open &Buffer file", "> Open a buffer file:"},
    {111, "open .&Qvz file", "> Open a Vireo file:"},
    {112, "open .&Pgf file", "> Open a Vireo graphic file:"},
    {113, "&Select files", "> Select files to plot:"},
    {114, "&select section", "> Select sections:"},
    {115, "&View file", "> Open a file to view:"},
    {116, "file &Infos", "> Display infos about the data files:"},
    {117, "save Sup file", nullptr},
    {119, "save data as multicolumns file", nullptr},
    {120, "save data as XYY file", nullptr},
    {121, "save data as XY file", nullptr},
    {122, "save data as INSTRM_0 file", nullptr},
    {123, "save UXD/XRDML file as single scans", nullptr},
    {125, "Save as .&Qvz file", "> Save current plot as a Vireo file: "},
    {126, "Save as .&Pgf file", "> Save current plot as a Vireo file: "},
    {127, "&Reset", "> Reset all the arrays and initialize parameters"},
    {128, "Load a setting file", "> Select and load a Vireo settings file"},
    {129, "&Save settings", "> Save current settings in the Vireo.set file"},
    {130, "&Print", "> Print current plot"},
    {132, "export as PostScript file", nullptr},
    {133, "export as HPGL file", nullptr},
    {134, "export as BMP file", nullptr},
    {201, "&Focus", "> Focus on plot:"},
    {202, "&Zoom", "> Zoom on plot:"},
    {203, "&Zero shift on 2Theta", "> Zero shift on 2theta: constant, COS, SIN"},
    {204, "&Shift on X,Y", "> Shifts X and Y values with respect to the first pattern"},
    {205, "&Offset on X,Y", "> Offset X and Y values for all the patterns"},
    {207, "plot  3D -", nullptr},
    {208, "plot &3D +", nullptr},
    {209, "&Hidden part", "> Don't plot hidden parts"},
    {210, "&3d lines", "> Plot 3d lines: step = "},
    {211, "&Reverse order", "> Change plot order: => positive order "},
    {212, "&Frame width", "> Enter frame width:"},
    {213, "&Error bars", "> Don't plot error barrs"},
    {214, "(button) Increase the frame width", nullptr},
    {215, "(button) Decrease the frame width", nullptr},
    {216, "e&xcluded regions", "> Excluded regions:"},
    {217, "excluded regions &color", "> Select color for the excluded regions:"},
    {218, "draw &horizontal line", "> Draw an horizontal line (Y constant):"},
    {219, "draw &vertical line", "> Draw a vertical line (X constant):"},
    {220, "selected (hkl) reflexion", "> Select (hkl) reflexion:"},
    {302, "Linear Y scale", "> Change Y scale to linear Y"},
    {303, "Log Y scale", "> Change Y scale to log(Y)"},
    {304, "SQRT(Y) scale", "> Change Y scale to SQRT(Y)"},
    {305, "I.Q2 scale", "> Change Y scale to Y(Q).Q2"},
    {306, "&Graduations", "> Select number of X and Y graduations"},
    {307, "Grid", "> Grid: "},
    {308, "Patterns &Colors", "> Change patterns colors"},
    {309, "Patterns &Markers", "> Change patterns markers"},
    {310, "Patterns &Style", "> Change patterns styles:"},
    {311, "Patterns &Pen width", "> Change pen width:"},
    {312, "Background &Screen color", "> Change background color:"},
    {313, "Background &Text color", "> Change color of the background text:"},
    {314, "Background &Plot color", "> Change color of the background plot area:"},
    {315, "&Frame color", "> Change color of plot frame:"},
    {316, "Frame features", nullptr},
    {401, "Automatic peak search", "> Automatic peak search procedure:"},
    {402, "Automatic satellites search (on .PRF file)", "> Automatic satellite  search procedure:"},
    {403, "Save peaks", "> Save results of automatic peak search :"},
    {404, "Save peaks as .PRN file", "> Save results of automatic peak search in a .PRN file :"},
    {405, "&Automatic background", "> Automatic search for background points: "},
    {406, "&Select background points", "> Select background points"},
    {407, "Sa&Ve background points", "> Save background points"},
    {408, "&Select points", "> Select points"},
    {409, "Sa&Ve selected points", "> Save selected points"},
    {411, "Save points for PELKIN0&6", "> Save selected points for PELKIN06"},
    {412, "Save points for &MARLOW", "> Save selected points for MARLOW"},
    {413, "Save points for &Garganey", "> Save selected points for Garganey"},
    {414, "Save points for &McMaille", "> Save selected points for McMaille (black box mode"},
    {415, "Save points for &Tilwen", "> Save selected points as Tilwen points"},
    {416, "Save points for &Ostrum", "> Save selected points as Ostrum points"},
    {417, "&Add peaks/background points", "> Add reflexions to the automatic peaks list:"},
    {418, "&Remove peaks/background points", "> Remove reflexions from the automatic peaks list:"},
    {419, "Cancel display of peaks/background points", "> Cancel display of peak/background points"},
    {501, "&Enter wavelength (Å)", "> Enter wavelength (A)"},
    {502, "Change X to &2Theta/T.O.F./Energy", "> Plot in 2Theta/tof/energy space"},
    {503, "Change X to &Q (Å-1)", "> Plot in Q space"},
    {504, "Change X to &d (Å)", "> Plot in d space"},
    {505, "Change X to &sinTheta/l", "> Plot in sin(Theta)/l space"},
    {506, "Change X to s = 1/&d", "> Plot in 1/d space"},
    {507, "Change X_space from X1 to X2", nullptr},
    {508, "&Change to W.H. plot", " > Change from a ASS to a WHP plot"},
    {509, "Save data as WHP file", " > Save data as a WHP file"},
    {510, "&Change to ASS plot", " > Change from a WHP to a ASS plot"},
    {511, "Save data as ASS file", " > Save data as a ASS file"},
    {512, "&Change wavelength", nullptr},
    {513, "&Modify X space", nullptr},
    {601, "&Summation", "> Add Y data"},
    {602, "&Difference", "> Plot difference curve"},
    {603, "&Average", "> Plot averaged curve"},
    {604, "&Multiply X and/or Y", "> Multiply X and Y data by a given coefficient"},
    {605, "&Derivative data", "> Plot derivatived curve"},
    {606, "&Conventional Smoothing", "> Plot smoothed curve"},
    {607, "&Fourier Filtering", "> Plot Fourier filtered curve"},
    {608, "&Normalization", "> Normalization of data"},
    {609, "Multi-scans data &normalisation", "> Constant time normalization of data"},
    {610, "&Centroid", "> Centroid calculation"},
    {611, "&Integration", "> Integration calculation"},
    {612, "&Profile fitting", "> Fit calculation"},
    {613, "&Reload data file", "> Reload data file"},
    {614, "&Fit with CWL .PIK/.NEW", "> Profile fitting from a PIK file:"},
    {615, "&Fit with TOF .PIK/.NEW", "> Profile fitting from a PIK file:"},
    {616, "Fit &single peak", "> Automatic fit of a single peak:"},
    {617, "K_alpha Cu", "> Automatic fit of a cupper Kalpha doublet:"},
    {618, "K_alpha Mo", "> Automatic fit of a molybenum Kalpha doublet:"},
    {619, "K_alpha Co", "> Automatic fit of a cobalt Kalpha doublet:"},
    {620, "K_alpha Fe", "> Automatic fit of a iron Kalpha doublet:"},
    {621, "&Background points", "> Background points selection:"},
    {622, "&Data - background", "> Remove background contribution:"},
    {623, "&FWHM (Caglioti)", "> FWHM calculation (Caglioti formula)"},
    {624, "&I.R.F. (U,V,W,X,Y,Z) [IRESO=+1]", "> IRF calculation"},
    {625, "&Read I.R.F. file", "> Select and read IRF file"},
    {626, "&Linear fit", "> Linear fit of microstructural data"},
    {627, "&Polymer crystallinity rate", "> Determination of the crystallinity rate of a polymer"},
    {701, "&(hkl) list", "> Display the Bragg reflexions"},
    {702, "&Zero difference", "> Plot an horizontal line as Yobs-Ycalc = 0"},
    {703, "&Reload Rietveld file", "> Reload PRF file"},
    {704, "&Excluded regions", "> Plot in excluded regions"},
    {705, "&Tics and diff. curve positions", nullptr},
    {706, "&Colored tics", nullptr},
    {707, "&Plot equi-F2 line", "> Plot the y = x line"},
    {708, "&Save as PRF template", "> Save as PRF template"},
    {709, "&Open and apply PRF file template", "> Open and apply PRF template"},
    {710, "&Jana PRF plot vs corrected X", nullptr},
    {711, "plot &Tics out of X range", nullptr},
    {800, "&Open reflexions file", nullptr},
    {801, "&Write reflexions text", nullptr},
    {802, "&Display reflexions list", "> Display the reflexions list"},
    {803, "&Filename (ON/OFF)", "> Write files names on screen"},
    {804, "Display filenames in a &Window (ON/OFF)", "> Write files names in a window"},
    {805, "legend &Text", " Enter X, Y, main legends"},
    {806, "&Write graduations", "> Write or not graduations: "},
    {807, "&Negative graduations", "> Don't write Y negative graduations"},
    {808, "main legend &Color", nullptr},
    {809, "X legend color", nullptr},
    {810, "Y legend color", nullptr},
    {811, "X graduations color", nullptr},
    {812, "Y graduations color", nullptr},
    {813, "Indices color", nullptr},
    {814, "main legend &Font", " > Select main legend font: "},
    {815, "X legend font", nullptr},
    {816, "Y legend font", nullptr},
    {817, "X graduations font", " > Select X graduations font: "},
    {818, "Y graduations font", " > Select Y graduations font: "},
    {819, "File name font", " > Select file name font: "},
    {820, "(hkl) indices font", " > Select (hkl) indices font: "},
    {821, "&Legends positions", " > Change X_axis, Y_axis, main legend positions and rotation values: "},
    {901, "&DOS window", " Open a DOS window: "},
    {902, "&Explorer", " Run Windows Explorer in the current directory"},
    {903, "*.* file", " Select and edit a file"},
    {904, "*.&PCR file", "> Select and edit a PCR file"},
    {905, "*.&PIK file", "> Select and edit a PIK file"},
    {906, "*.&DIC file", "> Select and edit a DIC file"},
    {907, "*.&INP file", "> Select and edit a MARLOW file"},
    {908, "*.G&arganey file", "> Select and edit a Garganey file"},
    {909, "*.&SAT file", "> Select and edit a SAT file"},
    {914, "Vireo.set file", "> Edit the Vireo.set file"},
    {915, "WPELKIN04.ini file", "> Edit the WPELKIN04.ini file"},
    {916, "WMARLOW90.ini file", "> Edit the WMARLOW90.ini file"},
    {917, "Run &Ondrel", "> Run Rietveld Ondrel program"},
    {918, "(button) Run Ondrel in sequential mode", "> Run Ondrel (console version) in sequential mode"},
    {919, "(button) Plot .SEQ file (Sequential Ondrel results)", "> Display refined parameters after Ondrel sequential mode"},
    {920, "(button) Plot HKL features from sequential refinement (Ondrel results)", "> Display hkl features from sequential refinement with Ondrel"},
    {921, "(button) Plot interatomic distances from sequential refinements (Ondrel results)", "> Display interatomic distances from sequential refinement with Ondrel"},
    {922, "(button) Plot microstructural parameters from sequential refinements (Ondrel results)", "> Display microstructural parameters from sequential refinement with Ondrel"},
    {923, "Run &PELKIN", "> Run PELKIN program"},
    {924, "Run &MARLOW", "> Run MARLOW program"},
    {925, "Run &Garganey", "> Run Garganey program"},
    {926, "Run &Tilwen", "> Run Tilwen program"},
    {927, "Run &Quillet", "> Run Quillet program"},
    {928, "Run &GVantle", "> Run GVantle program"},
    {929, "Run &Gavotte", "> Run Gavotte program"},
    {942, "Select EXE file", "> Run selected EXE program."},
    {943, "Define applications", "> Define applications for Vireo."},
    {944, "Launch PDF reader", "> Run PDF viewer."},
    {945, "Launch PostScript viewer", "> Run PostScript viewer."},
    {946, "Launch BMP viewer", "> Run Bitmap viewer."},
    {947, "Launch HGL viewer", "> Run HGL viewer."},
    {948, "Launch CIF viewer", "> Run CIF viewer."},
    {949, "Run the Windows calculator", "> Run the Windows calculator."},
    {1001, "Create buffer file", "> Create a buffer a list of particular extension files in the current folder"},
    {1002, "Run a script", "> Run a script (.bat) file"},
    {1003, "Run Vireo command file", "> Run Vireo command file"},
    {1004, "&PCR space group info", "> Get informations on space group present in edited PCR file"},
    {1005, "&Space groups info", "> Get space group informations"},
    {1006, "hkl list generation", " > Hkl list generation:"},
    {1007, "Unit cell &volume calculation", "> Unit cell volume calculation"},
    {1008, "Molecular &weight calculation", "> Molecular weight calculation"},
    {1009, "Remove blank lines in a file", "> Remove blank lines in a file"},
    {1101, "Vireo user's guide (ASCII format)", "> Edit Vireo user's guide (Vireo.ins file)"},
    {1102, "&Vireo user's guide (PDF format)", "> Display the Vireo.PDF user's guide"},
    {1103, "Ondrel user's guide (ASCII format)", "> Edit ONDREL user's guide (ONDREL.ins file)"},
    {1104, "&Ondrel manual (PDF format)", "> Display ONDREL_manual.PDF file"},
    {1105, "&Ondrel manual (HTML format)", "> Display Jqx_frame.HTML"},
    {1106, "&Ondrel and tof data treatmant", "> Display TOF_ondrel.pdf file"},
    {1107, "&Ondrel and microstructural effects", "> Display microstructural_effects.pdf file"},
    {1108, "&Pelkin user's guide", "> Edit PELKIN user's guide (WPELKIN04.ins file)"},
    {1109, "&Marlow user's guide", "> Edit MARLOW user's guide (MARLOW.ins file)"},
    {1110, "&Garganey user's guide", "> Edit Garganey user's guide (Garganey.ins file)"},
    {1111, "&Tilwen user's guide", "> Edit Tilwen user's guide (Tilwen.inf file)"},
    {1112, "&Ondrel Studio user's guide", "> Edit Ondrel Studio user's guide (Manual_Ondrel_Studio.pdf file)"},
    {1113, "Corvane user's guide (ASCII format)", "> Edit Corvane user's guide (Corvane.inf file)"},
    {1114, "&Corvane manual (HTML format)", "> Display Corvane.HTML"},
    {1115, "Trimmel user's guide (ASCII format)", "> Edit Trimmel user's guide (Trimmel.inf file)"},
    {1116, "&Trimmel manual (HTML format)", "> Display Trimmel.HTML"},
    {1117, "Vireo news? (ASCII format)", "> Display Vireo news (Vireo.new file)"},
    {1118, "Vireo news? (HTML format)", "> Display Vireo news (HTML documents)"},
    {1119, "Vireo news? (Vireo web site)", "> Display Vireo news (Vireo web site)"},
    {1120, "Ondrel news? (ASCII format)", "> Display Ondrel news (jqx2k.inf)"},
    {1121, "Ondrel news? (HTML format)", "> Display Ondrel news (HTML documents)"},
    {1122, "Ondrel news? (QXZ web site)", "> Display Ondrel news (QXZ web site)"},
    {1123, "&Settings", "> Display Vireo settings (Vireo.set file)"},
    {1124, "&Environment variables", "> Display Vireo and ONDREL environment variables)"},
    {1125, "Help Files (ON/OFF)", "> Display Help Files in windows"},
    {1126, "Vireo Help file", "> Load the Vireo.HLP file"},
    {1127, "&Vireo web site", nullptr},
    {1128, "&Download Vireo", nullptr},
    {1129, "&Ondrel Suite Web site", nullptr},
    {1130, "Download &Ondrel Suite", nullptr},
    {1132, "CCP14", nullptr},
    {1133, "IUCr", nullptr},
    {1139, "&About", nullptr},
    {2013, "Display previous (hkl) reflexion", nullptr},
    {2014, "Display next (hkl) reflexion", nullptr},
    {2015, "Display previous Ondrel .PRF file present in folder (or Jana)", "> Load previous PRF file"},
    {2016, "Display next Ondrel .PRF file present in folder (or Jana)", "> Load next PRF file"},
    {2017, "Open a Ondrel .PRF file (or Jana)", "> Open a .PRF file:"},
    {2018, "Display previous interatomic distance", "> Display evolution of previous interatomic distance coming    from sequential Ondrel refinements"},
    {2019, "Display next interatomic distance", "> Display evolution of next interatomic distance coming     from sequential Ondrel refinements"},
    {2020, "Launch Jqx_Studio for structure visualisation", "> Launch Jqx_studio for structure visualisation"},
    {2021, "Launch Ondrel toolbar", "> Launch Ondrel toolbar"},
    {2022, "Launch Grosbeak program", "> Launch Grosbeak program"},
    {2023, "REDO button", "> Execute REDO instruction: "},
    {2031, "(scan animation: rewind)", nullptr},
    {2032, "(scan animation: stop)", nullptr},
    {2033, "(scan animation: forward)", nullptr},
    {16385, "E&xit", nullptr},
};

// A linear search that needs no sorted table; if an id had two rows, the first would win. Null is
// a normal answer, because some accepted ids, such as 930 or 2001, have no row. Callers have to
// test for it.
const CommandRow* find_row(int id) {
  auto it = std::find_if(std::begin(command_rows), std::end(command_rows), [id](const CommandRow& r) { return r.id == id; });
  return it == std::end(command_rows) ? nullptr : &*it;
}

// A block of consecutive ids that starts at first and holds count of them, so the last one is
// first + count - 1: {101, 34} covers 101 to 134, and {302, 15} covers 302 to 316. A command added
// past the end of its block needs a larger count, or rw_control turns it away before the switch.
struct Range {
  int first, count;
};
constexpr Range ranges[] = {{101, 34}, {201, 20}, {302, 15}, {401, 19}, {501, 13},  {601, 27},
                            {701, 11}, {800, 22}, {901, 49}, {1001, 9}, {1101, 39}, {2001, 33}};
// Gaps inside the blocks above: 104, for example, lies within 101 to 134 but has no command. An id
// listed here is turned away even when a case for it exists in the switch, so it must be removed
// from this list before it can be used.
constexpr int no_action[] = {104, 118, 124, 131, 206, 410, 1131, 2029, 2030};

// The exit id is tested on its own because it lies outside all the blocks. The gaps are tested
// before the blocks, since each gap is also inside one of them. A true answer does not promise
// that the command does something: 2001 passes as part of the block from 2001 to 2033 and may
// still end in not_available.
bool has_action(int id) {
  if (id == 16385) return true;
  if (std::find(std::begin(no_action), std::end(no_action), id) != std::end(no_action)) return false;
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [id](const Range& r) { return id >= r.first && id < r.first + r.count; });
}

// All log lines of the dispatcher pass through here, so the log switch in the settings silences
// them together. The switch is read at each call, and a change takes effect with the next line.
void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// The command's own log line, when it has one.
void log_command(int id) {
  // Does nothing for an id without a row or with a null log text, so callers need no check of
  // their own. Cases whose text depends on a flag call log directly instead.
  const CommandRow* r = find_row(id);
  if (r && r->log) log(r->log);
}

// Drops each ampersand wherever it stands: "&Open pattern file" becomes "Open pattern file", and
// "Save points for PELKIN0&6" ends in PELKIN06.
std::string plain_label(std::string_view label) {
  std::string s;
  for (char c : label)
    if (c != '&') s += c;
  return s;
}

// The answer of the commands whose work lies outside this build.
void not_available(int id) {
  // The label names the command in the message, and an id without a row is shown by its number, as
  // in "Command 2001: not available in this build". The log line below follows the command's own
  // line if the caller has already written that one, which explains its leading arrow.
  const CommandRow* r = find_row(id);
  const std::string what = r ? plain_label(r->label) : "Command " + std::to_string(id);
  realwin::message_box(what + ": not available in this build", "Vireo message: ", 0);
  log(" => not available in this build");
}

void frame_width_step(float step) {
  float& w = vp::settings.frame_width;
  // The width stays between 0.2 and 0.8, so a step at either end changes nothing: 0.8 + 0.01 is
  // cut back to 0.8.
  w = std::clamp(w + step, 0.2f, 0.8f);
  // Kept to two decimals, as the settings file writes it.
  w = static_cast<float>(static_cast<int>(w * 100.0f + 0.5f)) / 100.0f;
  // This check comes after the change on purpose to be noticed: the new width is kept in the
  // settings even when no pattern is loaded, and the message only tells that there is no plot to
  // show it on.
  if (vp::pattern_count == 0) {
    realwin::message_box("! No data file loaded !", "Vireo message: ", 0);
    log(" => No data file loaded");
  }
}

// Flips the caller's own variable through the reference, then makes the menu tick agree with it.
// Code that needs the old value, such as the choice of a log text, has to run before this call.
void toggle_item(int id, bool& flag) {
  flag = !flag;
  set_item_state(id, flag ? realwin::item_checked : realwin::item_enabled);
}

// Command 109: the store is emptied, then the chosen XYY file fills it.
void open_xyy_file() {
  // The reset runs before the dialog, so a cancelled dialog returns with the store already
  // emptied. A reset placed after the reading would wipe out the new patterns.
  reinitialisation();
  std::string file;
  if (!realwin::get_open_file_name(file, "Select a XYY multicolumns  file:", work_folder(), "XYY file|*.xyy|", true))
    return;
  log("Multicolumns XYY file name: " + file);
  vp::data_file_name = file;
  readers::lecture_fichier_xyy();
  // The result is passed on to the global flag whether the reading worked or not. The menus and
  // the plot are refreshed only after a success; otherwise the window is not redrawn from here.
  vp::global_success = readers::read_ok;
  if (readers::read_ok) {
    vp::calculation_result = false;
    modification_menus();
    plotting::dessin();
  }
}

void run_redo() { runs::run_command(2023); }

}  // namespace

// Lets code outside this file obtain a command's log text. A missing row and a null text both give
// an empty string, so the caller cannot tell the two apart.
std::string command_log_line(int id) {
  const CommandRow* r = find_row(id);
  return r && r->log ? r->log : "";
}

// Takes a command id from the menu or the toolbar and carries it out before returning. The answer
// is 0 in one case only, when the id has no action here but realwin knows it; otherwise it is 1,
// also after a cancelled dialog, a failed reading or a message that the command is not available.
int rw_control(int command) {
  const int id = command;
  // Ids without an action are sorted out before the switch, so its default branch sees accepted
  // ids only. An id such as 301, which lies between two blocks, ends here: it is left to realwin
  // if realwin knows it, and is otherwise reported and logged as not implemented.
  if (!has_action(id)) {
    if (realwin::realwin_knows_command(id)) return 0;
    realwin::message_box("Command not yet implemented", "Vireo message: ", 0);
    log("=> WARNING: Command not yet implemented !");
    log(" ");
    return 1;
  }
  switch (id) {
    case 16385:
      // The window is closed only when shutdown_check gives a nonzero answer. With zero the
      // program goes on, and the command still counts as handled.
      if (shutdown_check(menu_module::main_window) != 0) realwin::close_main_window();
      return 1;
    case 127: {
      log_command(id);
      // Background and selected points are saved first, while they are still in memory; the reset
      // that follows empties the store they belong to.
      exports::save_background_points();
      exports::save_selected_points();
      // The redo command, its arguments and its folder are copied by value, carried over the reset
      // and put back, so that the redo button can still repeat the last run. The button is updated
      // last, from the restored command. Any further redo setting that has to survive a reset
      // needs the same treatment.
      const std::string redo = vp::redo_command;
      const std::vector<std::string> argv = vp::redo_argv;
      const std::string folder = vp::redo_folder;
      reinitialisation();
      vp::allocate_tmp_arrays();
      vp::redo_command = redo;
      vp::redo_argv = argv;
      vp::redo_folder = folder;
      update_toolbar_redo(vp::redo_command);
      return 1;
    }
    // One exporter serves these ids and tells them apart by the number. The rows from 117 to 123
    // have no log text, so log_command writes a line only for the four ids from 403 on.
    case 117:
    case 119:
    case 120:
    case 121:
    case 122:
    case 123:
    case 403:
    case 404:
    case 407:
    case 409:
      log_command(id);
      exports::export_command(id);
      return 1;
    case 128:
      log_command(id);
      load_setting_file();
      return 1;
    case 129:
      log_command(id);
      save_vireo_setup();
      return 1;
    case 213:
      // The text is chosen while the flag still has its old value: if the bars are shown now, the
      // command is about to hide them. After the flip the log would say the opposite. The table
      // holds a single fixed text for 213, which is why it is not used here.
      log(vp::error_bars ? "> Don't plot error barrs" : "> Plot error barrs");
      toggle_item(213, vp::error_bars);
      return 1;
    case 214:
    case 215:
      // Each press moves the width by one hundredth. Neither button has a log text, so the only
      // line that can appear is the one about a missing data file.
      frame_width_step(id == 214 ? 0.01f : -0.01f);
      return 1;
    case 101:
    case 102:
      log_command(id);
      open_pattern_file(id == 102);
      return 1;
    case 800:
      // The row of 800 has a null log text, so the line is written out here; log_command would
      // write nothing.
      log("> Open a reflexions file:");
      readers::open_reflections_file();
      return 1;
    case 2015:
    case 2016:
      log_command(id);
      step_prf_file(id == 2015 ? -1 : 1);
      return 1;
    case 103:
      log_command(id);
      open_rietveld_file();
      return 1;
    case 2017:
      log_command(id);
      // A false answer is reported as a command that is not available, so the log can hold two
      // lines for this id: its own and the one from not_available.
      if (!open_prf_file()) not_available(id);
      return 1;
    case 110:
      log_command(id);
      open_buffer_file();
      return 1;
    case 220:
      log_command(id);
      select_scan_command();
      return 1;
    case 2013:
    case 2014:
      // The handlers are asked in a fixed order, and the first that accepts the step ends the
      // search: the runs, then the sequential results, then the scans. Through the short-circuit
      // test, scan_step_command is not called once step_reflection has moved, so one press never
      // makes two steps. Only when all of them decline does the plot show the previous or next
      // reflexion, and only then is calculation_result set.
      if (runs::run_command(id)) return 1;
      if (!readers::sequential::step_reflection(id == 2013 ? -1 : 1) && !scan_step_command(id == 2013 ? -1 : 1)) {
        if (id == 2013)
          plotting::affichage_reflexion_precedente();
        else
          plotting::affichage_reflexion_suivante();
        vp::calculation_result = true;
      }
      return 1;
    case 2031:
    case 2032:
    case 2033:
      hklrama_command(id);
      return 1;
    case 109:
      log_command(id);
      open_xyy_file();
      return 1;
    case 111:
      log_command(id);
      readers::open_qvz_template();
      return 1;
    case 125:
      log_command(id);
      readers::save_as_qvz();
      return 1;
    case 112:
      log_command(id);
      readers::open_pgf_file();
      return 1;
    case 126:
    case 708:
      log_command(id);
      // Both ids write the same kind of file, and the word passed on tells a normal save from a
      // template.
      readers::save_as_pgf(id == 126 ? "save" : "PRF_template");
      return 1;
    case 709:
      log_command(id);
      readers::open_prf_template();
      return 1;
    case 105:
    case 106:
    case 107:
    case 108:
    case 508:
    case 509:
    case 510:
    case 511:
      log_command(id);
      readers::microstructure::microstructure_command(id);
      return 1;
    case 922: {
      log_command(id);
      std::string file;
      // A cancelled dialog returns before the shared file name is touched, so the name of the
      // previous sequential file stays in place.
      if (!realwin::get_open_file_name(file, "", work_folder(), "Sequential microstructure file|*.*|", true)) return 1;
      // The path travels through this shared variable, not through the argument of the reader, so
      // it has to be set before the call.
      readers::sequential::seq_file_name = file;
      readers::sequential::lecture_seq_mic("?");
      return 1;
    }
    case 512:
    case 601:
    case 602:
    case 603:
    case 604:
    case 605:
    case 606:
    case 607:
    case 608:
    case 610:
    case 1008:
      log_command(id);
      calculations::calculation_command(id);
      return 1;
    case 401:
    case 402:
    case 405:
    case 611:
    case 621:
    case 622:
    case 623:
    case 624:
    case 625:
    case 626:
    case 627:
    case 1004:
    case 1005:
    case 1006:
    case 1007:
      log_command(id);
      calculations::search_command(id);
      return 1;
    case 406:
    case 408:
    case 417:
    case 418:
    case 419:
      log_command(id);
      plotting::peak_editing_command(id);
      return 1;
    case 609:
      log_command(id);
      readers::constant_time_normalization("");
      return 1;
    case 901:
      log_command(id);
      open_dos_window();
      return 1;
    case 902:
      log_command(id);
      realwin::spawn({"xdg-open", work_folder()});
      return 1;
    case 903: case 904: case 905: case 906: case 907: case 908: case 909:
    case 910: case 911: case 912: case 913: case 914: case 917: case 920: case 921:
    case 923: case 924: case 925: case 926:
    case 930: case 931: case 932: case 933: case 934: case 935: case 936: case 937: case 938: case 939: case 940: case 941:
    case 942: case 1002: case 1003: case 2018: case 2019: case 2020:
      // Ids 930 to 941 have no row in command_rows and therefore no line of their own to log. The
      // result of run_command is not looked at here, unlike for 2013 and 2014, where it decides
      // whether another handler gets its turn.
      if (id < 930 || id > 941) log_command(id);
      runs::run_command(id);
      return 1;
    case 1001:
      log_command(id);
      create_buffer_file();
      return 1;
    case 1009:
      log_command(id);
      remove_empty_lines();
      return 1;
    case 1124:
      log_command(id);
      get_environment_variables();
      return 1;
    case 1125:
      // The text is picked before the flip, as for the error bars. The new value is then copied to
      // the settings, so that the flag and the settings agree; changing one without the other
      // would let them drift apart.
      log(vp::help_files ? "> Don't display Help Files in windows" : "> Display Help Files in windows");
      toggle_item(1125, vp::help_files);
      vp::settings.help = vp::help_files;
      return 1;
    case 411:
    case 412:
    case 413:
    case 414:
    case 415:
    case 416:
      log_command(id);
      indexing::indexing_command(id);
      return 1;
    case 2023:
      // Goes straight to the runs module without log_command, so the row's text for 2023 is not
      // written from here.
      run_redo();
      return 1;
    case 613:
      log_command(id);
      reload_data_file();
      return 1;
    case 612:
      log_command(id);
      fit_picking::profile_fit_command();
      return 1;
    case 615:
      log_command(id);
      // Both flags are true only while the procedure runs and are cleared after it returns.
      // Command 614 does the same with pik_mode_cwl in place of pik_mode_tof; a flag left set
      // would carry over into later commands.
      vp::pik_mode = vp::pik_mode_tof = true;
      tof_diffraction::tof_farrow_procedure();
      vp::pik_mode = vp::pik_mode_tof = false;
      return 1;
    case 616:
    case 617:
    case 618:
    case 619:
    case 620: {
      // The order must follow the ids, as the index is id - 616: command 618 gives 2 and so passes
      // "MO", and 620 gives 4 and passes "FE". A new anode needs a case label and an entry at the
      // matching place, or the index would run past the five entries.
      static const char* const anode[5] = {"", "CU", "MO", "CO", "FE"};
      log_command(id);
      cw_diffraction_pv::fit_single_peak_procedure(anode[id - 616]);
      return 1;
    }
    case 116:
      log_command(id);
      // The file window is opened only with at least one pattern in the store; with none, a
      // warning takes its place.
      if (vp::pattern_count < 1)
        plotting::warning_no_file();
      else
        plotting::display_file_infos();
      return 1;
    case 701:
      log_command(id);
      plotting::liste_hkl();
      return 1;
    case 802:
      log_command(id);
      plotting::display_liste_reflexions();
      return 1;
    case 1101:
    case 1103:
    case 1108:
    case 1109:
    case 1110:
    case 1111:
    case 1113:
    case 1115:
    case 1117:
    case 1120: {
      // Each case label above needs an entry in this table. For an id without one the loop would
      // find no match, and the command would be logged but open nothing. The names are passed as
      // written, in mixed case, which matters where the file system tells cases apart.
      static const std::pair<int, const char*> guides[] = {
          {1101, "vireo.ins"},   {1103, "ondrel.ins"},  {1108, "wpelkin04.ins"}, {1109, "marlow.ins"},
          {1110, "garganey.ins"}, {1111, "Tilwen.inf"}, {1113, "Corvane.inf"},   {1115, "Trimmel.inf"},
          {1117, "vireo.new"},   {1120, "jqx2k.inf"}};
      log_command(id);
      for (const auto& [command, guide] : guides)
        if (command == id) plotting::edit_user_guide(guide);
      return 1;
    }
    case 1123:
      log_command(id);
      plotting::vireo_set();
      return 1;
    case 928: case 929: case 943:
    case 1102: case 1104: case 1105: case 1106: case 1107: case 1112: case 1114: case 1116:
    case 1118: case 1119: case 1121: case 1122: case 1127: case 1128: case 1129: case 1130:
    case 1132: case 1133:
      log_command(id);
      help_command(id);
      return 1;
    case 1139:
      plotting::text_about_vireo();
      return 1;
    case 614:
      log_command(id);
      vp::pik_mode = vp::pik_mode_cwl = true;
      cw_diffraction_pv::cwl_farrow_procedure("");
      vp::pik_mode = vp::pik_mode_cwl = false;
      return 1;
    case 132:
    case 133:
      log_command(id);
      // A false answer from the orientation box ends the command without writing a file. Both
      // exports share the question, so it is asked once, before the format is chosen.
      if (exports::orientation_box()) {
        if (id == 132)
          exports::create_postscript_file("");
        else
          exports::create_hpgl_file();
      }
      return 1;
    case 134:
      log_command(id);
      exports::create_bmp_file("");
      return 1;
    case 804:
      // The text depends on the value before the flip, while the window call comes after it and so
      // runs with the new state. Swapping these steps would make the log or the window show the
      // opposite of what was asked.
      log(vp::loaded.file_names_window ? "> Don't write files names in a window" : "> Write files names in a window");
      toggle_item(804, vp::loaded.file_names_window);
      plotting::write_filenames_in_a_window();
      return 1;
    case 114:
    case 201:
    case 203:
    case 204:
    case 205:
    case 210:
    case 212:
    case 216:
    case 218:
    case 219:
      // These ids are handed over without log_command, although several have a log text in their
      // rows; no line is written at this point.
      plot_dialog_command(id);
      return 1;
    case 507:
    case 705:
    case 801:
      log_command(id);
      // None of these three ids has a log text, so the first line they can produce is the one from
      // not_available when the dialog code declines.
      if (!label_dialog_command(id)) not_available(id);
      return 1;
    default:
      // Accepted ids without a case of their own, such as 202 or 303, are offered to three
      // handlers in turn, and the first that returns true ends the command. An id taken by
      // menu_command leaves before log_command, so its line is not written here; the other two
      // handlers run after the line. What nobody takes, for instance an unused number of a block,
      // is reported as not available.
      if (menu_command(id)) return 1;
      log_command(id);
      if (plot_option_command(id)) return 1;
      if (!plotting::plot_command(id)) not_available(id);
      return 1;
  }
}

}  // namespace vireo
