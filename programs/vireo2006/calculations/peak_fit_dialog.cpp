/*
 * Shows the peak-fit job in two dialogs, constant-wavelength and time-of-flight, and turns the
 * edited grids into the parameter vector of the fit. Each dialog checks that background and peaks
 * exist, settles the background points, fills its grids and then waits for buttons. The column
 * buttons change only the grids; the job and Fit_Vector follow when OK reads everything back.
 * Globals, background heights and active peaks are packed into Fit_Vector in that order, with
 * names set at the same positions. The caller learns through the failed argument whether a fit may
 * start.
 */
#include "calculations/peak_fit_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_PowderProfiles_Finger.h"
#include "calculations/fit_job.h"
#include "data_io/irf_file.h"
#include "kit_dialog.h"
#include "kit_files.h"
#include "shell/resources.h"

namespace vireo2006 {
namespace {

using K = kit::FieldKind;
namespace msg = BRTL_IO_Messages;

// These ids belong to the constant-wavelength dialog, but button_irf, check_save and check_peaks
// are used in the time-of-flight dialog as well, so changing one of them affects both.
constexpr int spin_cycles = 1612, radio_none = 1621, radio_irf = 1622, radio_ipc = 1623;
constexpr int grid_bg = 1624, grid_wave = 1614, grid_shape = 1615, grid_asym = 1619, grid_peaks = 1625;
constexpr int field_irf = 1632, button_irf = 1050, check_save = 1737, check_peaks = 1738;

kit::Field grid(int id, std::vector<kit::GridColumn> cols, int rows, int, int) {
  kit::Field g = field(id, K::Grid);
  g.columns = std::move(cols);
  g.rows = rows;
  return g;
}

// A column of reals as wide as its title needs at the kit's default font
// (at least 80 pixels).
kit::GridColumn real(const char* t, int width = 80) { return {K::Real, t, width}; }
kit::GridColumn flag() { return {K::CheckBox, "", 30}; }

// The intensity shown for peak j: the stored one after a .pik load or a
// fit, else height times FWHM times the pseudo-Voigt area factor.
float shown_intensity(const PICKED_PEAK& p) {
  if (Fit_Job.Pik_Loaded || Fit_Job.Fit_Done) return p.Peak_Intensity;
  // A freshly picked peak holds a height, and the grid wants an area: height 1000 and width 0.1
  // show as about 160.6.
  return p.Peak_Intensity * 1.6064467f * p.Shift_Width;
}

void show_wave() {
  kit::WGridPutCellReal(grid_wave, 1, 1, Fit_Job.Lambda1);
  kit::WGridPutCellReal(grid_wave, 2, 1, Fit_Job.Lambda2);
  kit::WGridPutCellReal(grid_wave, 3, 1, Fit_Job.Ka_Ratio);
  kit::WGridPutCellCheckBox(grid_wave, 4, 1, Fit_Job.Ka_Ratio_Flag);
}
// Value and flag alternate in the single row: parameter t has its value in column 2t - 1 and its
// flag in column 2t, so W (t = 3) uses columns 5 and 6. read_back relies on the same numbering.
void show_shape() {
  for (int t = 1; t <= 6; ++t) {
    kit::WGridPutCellReal(grid_shape, 2 * t - 1, 1, Fit_Job.Shape[static_cast<std::size_t>(t - 1)]);
    kit::WGridPutCellCheckBox(grid_shape, 2 * t, 1, Fit_Job.Shape_Flag[static_cast<std::size_t>(t - 1)]);
  }
}
void show_asym() {
  for (int t = 1; t <= 2; ++t) {
    kit::WGridPutCellReal(grid_asym, 2 * t - 1, 1, Fit_Job.Asym[static_cast<std::size_t>(t - 1)]);
    kit::WGridPutCellCheckBox(grid_asym, 2 * t, 1, Fit_Job.Asym_Flag[static_cast<std::size_t>(t - 1)]);
  }
}

// The background of the job from the plot's points: the points themselves,
// or a line of one or two points picked on the plot rebuilt with the marks
// of every other peak.  The points of a job read from a file or fitted
// stay as they are (no marks belong to them).
void job_background() {
  auto& bp = lists().Background_Points;
  auto& L = lists();
  // With a finished list the job's range and end heights follow its first and last point, so the
  // list has to be in order of position.
  if (bp.np > 2 || Fit_Job.Pik_Loaded || Fit_Job.Fit_Done) {
    Fit_Job.Nbac = bp.np;
    Fit_Job.X_Init = bp.x[0];
    Fit_Job.Y_Init = bp.y[0];
    Fit_Job.X_Fin = bp.x[static_cast<std::size_t>(bp.np - 1)];
    Fit_Job.Y_Fin = bp.y[static_cast<std::size_t>(bp.np - 1)];
    return;
  }
  const int m = L.Picked_Peaks.count;
  // Two ends plus one point for every two peaks, capped by the size of the list. With 5 peaks this
  // gives 4 points: X_Init, the marks of peaks 1 and 3, and X_Fin. With a single peak only the two
  // ends remain.
  const int nbac = std::min(m / 2 + 2, MAX_POINT_LIST);
  PKB_TYPE b;
  b.np = nbac;
  b.x[0] = Fit_Job.X_Init;
  b.y[0] = Fit_Job.Y_Init;
  for (int i = 1; i < nbac - 1; ++i) {
    const int mark = 2 * (i - 1);  // marks 1, 3, 5, ...
    if (mark >= m) break;
    b.x[static_cast<std::size_t>(i)] = L.Peak_Marks[static_cast<std::size_t>(mark)].x;
    b.y[static_cast<std::size_t>(i)] = L.Peak_Marks[static_cast<std::size_t>(mark)].background;
  }
  b.x[static_cast<std::size_t>(nbac - 1)] = Fit_Job.X_Fin;
  b.y[static_cast<std::size_t>(nbac - 1)] = Fit_Job.Y_Fin;
  // The plot's own list is replaced. Once it holds more than two points, the next opening takes
  // the branch above and keeps them instead of rebuilding.
  bp = b;
  Fit_Job.Nbac = nbac;
}

// Needs job_background to have run, because it shows Nbac points. The choice of output file is not
// remembered: each opening starts again at "None".
void show_job() {
  const auto& bp = lists().Background_Points;
  kit::WDialogPutInteger(spin_cycles, Fit_Job.Ncycles);
  Fit_Job.Make_Irf = false;
  kit::WDialogPutRadioButton(radio_none);
  kit::WGridRows(grid_bg, std::max(Fit_Job.Nbac, 2));
  for (int i = 1; i <= Fit_Job.Nbac; ++i) {
    const auto I = static_cast<std::size_t>(i - 1);
    kit::WGridPutCellReal(grid_bg, 1, i, bp.x[I]);
    kit::WGridPutCellReal(grid_bg, 2, i, bp.y[I]);
    kit::WGridPutCellCheckBox(grid_bg, 3, i, Fit_Job.Bg_Flag[I]);
  }
  show_wave();
  show_shape();
  show_asym();
  // The grid has at least 5 rows. With 3 peaks, rows 4 and 5 are disabled at the end, so nothing
  // can be typed where no peak stands behind the row.
  const int rows = std::max(Fit_Job.Npeak, 5);
  kit::WGridRows(grid_peaks, rows);
  for (int j = 1; j <= Fit_Job.Npeak; ++j) {
    const auto& p = lists().Picked_Peaks.peaks[static_cast<std::size_t>(j - 1)];
    kit::WGridPutCellCheckBox(grid_peaks, 1, j, p.Active != 0 ? 1 : 0);
    // Column 1 is the active box; value q then sits in column 2 + 2q and its flag in 3 + 2q. The
    // FWHM shift (q = 2) is in column 6 with its flag in 7, which are the numbers the column
    // buttons use.
    const float values[4] = {p.Peak_Position, shown_intensity(p), p.Shift_Width, p.Shift_Eta};
    for (int q = 0; q < 4; ++q) {
      kit::WGridPutCellReal(grid_peaks, 2 + 2 * q, j, values[q]);
      kit::WGridPutCellCheckBox(grid_peaks, 3 + 2 * q, j, p.Flags[static_cast<std::size_t>(q)]);
    }
  }
  for (int j = Fit_Job.Npeak + 1; j <= rows; ++j)
    for (int col = 1; col <= 9; ++col) kit::WGridStateCell(grid_peaks, col, j, kit::FieldDisabled);
}

void load_irf() {
  std::string file;
  if (!kit::WSelectFile("Instrumental Resolution Files|*.irf|", kit::MustExist, file, "Vireo: TOF Fitting Procedure")) {
    kit::WDialogPutString(field_irf, "");
    return;
  }
  kit::WDialogPutString(field_irf, file);
  if (file.empty()) return;
  bool error = false;
  Read_Irf_File(file, error);
  if (error) return;
  const auto& r = irf_info;
  // Only the items that the file is flagged to contain replace job values, and only their grids
  // are redrawn; the rest of the user's entries stay. Nothing goes to Fit_Vector before OK.
  if (r.flags[irf_wave]) {
    Fit_Job.Lambda1 = r.wave[0];
    Fit_Job.Lambda2 = r.wave[1];
    Fit_Job.Ka_Ratio = r.wave[2];
    show_wave();
  }
  if (r.flags[irf_asym]) {
    Fit_Job.Asym = r.asym;
    show_asym();
  }
  if (r.flags[irf_table6]) {
    // U, V, W, X, Eta0, Z in the file; U, V, W, Z, Eta0, X in the job.
    const auto& t = r.table6[0];
    Fit_Job.Shape = {t[0], t[1], t[2], t[5], t[4], t[3]};
    show_shape();
  }
}

// Changes cells only. The flags reach the peaks and the vector when the grids are read back, so
// Cancel leaves them out of the job.
void set_column(int g, int col, int rows, int state) {
  for (int r = 1; r <= rows; ++r) kit::WGridPutCellCheckBox(g, col, r, state);
}
void set_column_real(int g, int col, int rows, float v) {
  for (int r = 1; r <= rows; ++r) kit::WGridPutCellReal(g, col, r, v);
}

// The readers ask for the error after a group of cells, not after each one. They count on the call
// forgetting an error once it has reported it; otherwise one bad row would condemn the rows after
// it.
bool bad_read() { return kit::WInfoError() != kit::ErrorNone; }

// Pads the number to four characters before the exclamation mark, so row 7 reads "7   !"; longer
// numbers are not cut.
std::string row_text(int i) {
  std::string t = std::to_string(i);
  t.resize(std::max<std::size_t>(4, t.size()), ' ');
  return t + "!";
}

// The background rows of grid `g` into the points, the flags and the
// vector entries from `first` (0-based) on; a row that does not read is
// said and its flag cleared.
void read_background_rows(int g, std::size_t first) {
  auto& v = Fit_Vector;
  auto& bp = lists().Background_Points;
  // Discards an error left from earlier calls, which would otherwise be blamed on the first
  // background row.
  kit::WInfoError();
  for (int i = 1; i <= Fit_Job.Nbac; ++i) {
    const auto I = static_cast<std::size_t>(i - 1);
    kit::WGridGetCellReal(g, 1, i, bp.x[I]);
    kit::WGridGetCellReal(g, 2, i, bp.y[I]);
    if (bad_read()) {
      msg::Show_Error_Message(" Error in the Background parameters on line: " + row_text(i));
      Fit_Job.Bg_Flag[I] = 0;
    } else {
      kit::WGridGetCellCheckBox(g, 3, i, Fit_Job.Bg_Flag[I]);
    }
    // Runs for failed rows too: the entry has to exist, since later entries are found by counting,
    // but its flag of 0 keeps it fixed. With 5 points and first = 9, indices 9 to 13 are filled.
    // Only the height is a parameter; the position stays with the point.
    v.Code[first + I] = static_cast<std::int16_t>(Fit_Job.Bg_Flag[I]);
    v.Value[first + I] = bp.y[I];
  }
}

// The values of peak p in grid order: position, intensity, then the
// shifts (FWHM or sigma, [alpha, beta,] eta).
std::vector<float*> peak_values(PICKED_PEAK& p, int per) {
  // The pointers lead into p itself, so writing through them changes the peak, and they are good
  // only while p stays in place. The order must also match p.Flags: eta is flag 3 with four values
  // per peak but flag 5 with six.
  if (per == 4) return {&p.Peak_Position, &p.Peak_Intensity, &p.Shift_Width, &p.Shift_Eta};
  return {&p.Peak_Position, &p.Peak_Intensity, &p.Shift_Width, &p.Shift_Alpha, &p.Shift_Beta, &p.Shift_Eta};
}

// The peak rows of grid `g` (active box, then `per` values each followed
// by its flag) into the peaks; a row that does not read is said and leaves
// the fit.  The active peaks then fill the vector from entry `global` +
// Nbac + 1 on; returns their number.
int read_peak_rows(int g, int per, int global) {
  auto& pk = lists().Picked_Peaks;
  for (int j = 1; j <= Fit_Job.Npeak; ++j) {
    auto& p = pk.peaks[static_cast<std::size_t>(j - 1)];
    const auto vals = peak_values(p, per);
    for (int q = 0; q < per; ++q) kit::WGridGetCellReal(g, 2 + 2 * q, j, *vals[static_cast<std::size_t>(q)]);
    // One check covers all values of the row. On failure the peak is switched off, its flags are
    // cleared and its check box is not read, so the loop goes on and the other peaks are still
    // fitted.
    if (bad_read()) {
      msg::Show_Error_Message(" Error in the Peak parameters on line: " + row_text(j));
      p.Active = 0;
      p.Flags = {};
      continue;
    }
    kit::WGridGetCellCheckBox(g, 1, j, p.Active);
    for (int q = 0; q < per; ++q) kit::WGridGetCellCheckBox(g, 3 + 2 * q, j, p.Flags[static_cast<std::size_t>(q)]);
  }
  auto& v = Fit_Vector;
  int k = 0;
  for (int j = 0; j < Fit_Job.Npeak; ++j) {
    auto& p = pk.peaks[static_cast<std::size_t>(j)];
    if (p.Active == 0) continue;
    // Active peaks are packed without gaps. With global = 9, 5 background points and 4 values per
    // peak, the first active peak starts at index 14 and the second at 18. k grows only past the
    // test above, so an inactive peak takes no space.
    const auto b = static_cast<std::size_t>(global + Fit_Job.Nbac + per * k++);
    const auto vals = peak_values(p, per);
    for (std::size_t q = 0; q < static_cast<std::size_t>(per); ++q) {
      v.Value[b + q] = *vals[q];
      v.Code[b + q] = static_cast<std::int16_t>(p.Flags[q]);
    }
  }
  return k;
}

// A dialog opens on a job with background points and peaks (their count
// taken from the plot's picked peaks when there are any).
bool job_can_open() {
  const auto& L = lists();
  if (L.Background_Points.np <= 0) {
    msg::Show_Error_Message("ERROR: The background line is not yet selected!");
    return false;
  }
  // The plot's picked peaks take precedence. With none picked, the job keeps the count it already
  // has, and the test below refuses only if that is not positive either.
  if (L.Picked_Peaks.count > 0) Fit_Job.Npeak = L.Picked_Peaks.count;
  if (Fit_Job.Npeak <= 0) {
    msg::Show_Error_Message("ERROR: No peak has been selected!");
    return false;
  }
  return true;
}

// Reads the grids back into the job and the vector; false on a grid
// the fit cannot go without.
bool read_back() {
  // Values are stored in the job as they are read, so a false return can leave the earlier fields
  // already changed. Each group is checked before its flags and values go to the vector.
  auto& v = Fit_Vector;
  int n = 0;
  kit::WDialogGetInteger(spin_cycles, n);
  Fit_Job.Ncycles = n;
  Fit_Settings.Max_Cycles = n;
  int radio = 0;
  kit::WDialogGetRadioButton(radio_none, radio);
  // The three radio buttons form one group led by radio_none, and the number read is the place in
  // that group; the second is "Create .IRF File".
  Fit_Job.Make_Irf = radio == 2;
  int ticked = 0;
  kit::WDialogGetCheckBox(check_peaks, ticked);
  if (ticked == 1) Fit_Job.Plot_Peaks = true;
  read_background_rows(grid_bg, 9);
  kit::WGridGetCellReal(grid_wave, 1, 1, Fit_Job.Lambda1);
  kit::WGridGetCellReal(grid_wave, 2, 1, Fit_Job.Lambda2);
  kit::WGridGetCellReal(grid_wave, 3, 1, Fit_Job.Ka_Ratio);
  if (bad_read()) {
    msg::Show_Error_Message(" Error in the wavelength fields!");
    return false;
  }
  // Wavelengths that give no ratio place no second component: refused as
  // cells that do not read, with what is wrong.
  if (const std::string f = wavelength_pair_fault(Fit_Job.Lambda1, Fit_Job.Lambda2); !f.empty()) {
    msg::Show_Error_Message(" Error in the wavelength fields! The " + f);
    return false;
  }
  kit::WGridGetCellCheckBox(grid_wave, 4, 1, Fit_Job.Ka_Ratio_Flag);
  v.Code[0] = static_cast<std::int16_t>(Fit_Job.Ka_Ratio_Flag);
  v.Value[0] = Fit_Job.Ka_Ratio;
  // Equal wavelengths mean one component: Inst is 0 and the ratio exactly 1. For 1.5406 and 1.5444
  // Inst is 1 and Lambda_Ratio about 1.00247. The pair was checked above, before the division.
  if (!wavelengths_differ(Fit_Job.Lambda1, Fit_Job.Lambda2)) {
    Fit_Job.Inst = 0;
    Fit_Job.Lambda_Ratio = 1.0f;
  } else {
    Fit_Job.Inst = 1;
    Fit_Job.Lambda_Ratio = Fit_Job.Lambda2 / Fit_Job.Lambda1;
  }
  for (int t = 1; t <= 6; ++t) kit::WGridGetCellReal(grid_shape, 2 * t - 1, 1, Fit_Job.Shape[static_cast<std::size_t>(t - 1)]);
  if (bad_read()) {
    msg::Show_Error_Message(" Errors in the Profiles parameters!");
    return false;
  }
  for (int t = 1; t <= 6; ++t) {
    const auto T = static_cast<std::size_t>(t - 1);
    kit::WGridGetCellCheckBox(grid_shape, 2 * t, 1, Fit_Job.Shape_Flag[T]);
    v.Code[3 + T] = static_cast<std::int16_t>(Fit_Job.Shape_Flag[T]);
    v.Value[3 + T] = Fit_Job.Shape[T];
  }
  for (int t = 1; t <= 2; ++t) kit::WGridGetCellReal(grid_asym, 2 * t - 1, 1, Fit_Job.Asym[static_cast<std::size_t>(t - 1)]);
  if (bad_read()) {
    msg::Show_Error_Message(" Errors in the Asymmetry parameters!");
    return false;
  }
  for (int t = 1; t <= 2; ++t) {
    const auto T = static_cast<std::size_t>(t - 1);
    kit::WGridGetCellCheckBox(grid_asym, 2 * t, 1, Fit_Job.Asym_Flag[T]);
    v.Code[1 + T] = static_cast<std::int16_t>(Fit_Job.Asym_Flag[T]);
    v.Value[1 + T] = Fit_Job.Asym[T];
  }
  // Has to follow the background reading in meaning as well as in order: the peaks start behind 9
  // globals and Nbac heights. The returned count, not Npeak, sets the vector length: 5 background
  // points and 2 active peaks give 9 + 5 + 8 = 22.
  const int k = read_peak_rows(grid_peaks, 4, 9);
  v.N_Params = 9 + Fit_Job.Nbac + 4 * k;
  // Clearing all names first removes those that a longer, earlier job left behind the new end.
  v.Name.fill(BRTL_Optimization_LSQ::ParamName{});
  Set_CW_Parameter_Names(Fit_Job.Nbac, k);
  return true;
}

}  // namespace

// Registers both layouts, which must be done before either dialog is loaded. The order of the grid
// columns given here is a contract with the rest of the code, which addresses cells by column
// number; inserting a column means changing the readers, the show functions and the button cases.
void register_fit_dialogs() {
  kit::DialogResource d{dialog_cw_fit, "Starting parameters for CWL data profile fitting procedure", 1000, 570, {}};
  auto at = [](kit::Field f, int x, int y, int w, int h) {
    f.x = x, f.y = y, f.width = w, f.height = h;
    return f;
  };
  // The limits allow 0 cycles, and the number is later copied unchanged to
  // Fit_Settings.Max_Cycles.
  kit::Field spin = field(spin_cycles, K::Spin, "Number of Cycles:");
  spin.min = 0;
  spin.max = 100000;
  auto button = [&](int id, const char* text, int x, int y, int w) { return at(field(id, K::PushButton, text), x, y, w, 26); };
  d.fields = {at(spin, 10, 10, 240, 26),
              at(field(radio_none, K::Radio, "None", radio_none), 10, 42, 110, 24),
              at(field(radio_irf, K::Radio, "Create .IRF File", radio_none), 130, 42, 160, 24),
              at(field(radio_ipc, K::Radio, "Create .IPC File", radio_none), 300, 42, 160, 24),
              at(grid(grid_wave, {real("Lambda1"), real("Lambda2"), real("I (Ka2/Ka1)"), flag()}, 1, 0, 0), 10, 72,
                 380, 60),
              at(grid(grid_asym, {real("S_L"), flag(), real("D_L"), flag()}, 1, 0, 0), 400, 72, 300, 60),
              at(grid(grid_shape, {real("U"), flag(), real("V"), flag(), real("W"), flag(), real("Z"), flag(),
                                   real("Eta"), flag(), real("X"), flag()},
                      1, 0, 0),
                 10, 140, 900, 60),
              at(grid(grid_bg, {real("Position"), real("Background"), flag()}, 2, 0, 0), 10, 208, 300, 150),
              at(grid(grid_peaks, {flag(), real("2Theta-Position", 105), flag(), real("Intensity"), flag(),
                                   real("Shift FWHM"), flag(), real("Shift ETA"), flag()},
                      5, 0, 0),
                 320, 208, 670, 150),
              button(1718, "Vary all backg. points", 10, 368, 150),
              button(1719, "Fix all backg. points", 170, 368, 150),
              button(1727, "Vary all 2Theta_Positions", 330, 368, 170),
              button(1728, "Fix all 2Theta_Positions", 510, 368, 170),
              button(1729, "Vary all Shift-FWHM", 10, 400, 150),
              button(1730, "Fix all Shift-FWHM", 170, 400, 150),
              button(1731, "Vary all Shift-ETA", 330, 400, 170),
              button(1732, "Fix all Shift-ETA", 510, 400, 170),
              button(1733, "Fix all Shifts", 690, 400, 130),
              button(1726, "Nullify all Shifts", 830, 400, 150),
              at(field(field_irf, K::String, "IRF  File"), 10, 440, 500, 26),
              button(button_irf, "Load IRF file", 520, 440, 130),
              at(field(check_save, K::CheckBox, "Save Calculated Pattern"), 10, 480, 220, 24),
              at(field(check_peaks, K::CheckBox, "Plot Individual Peaks"), 240, 480, 220, 24),
              button(1, "OK/Start Refinement", 640, 525, 180),
              button(2, "Cancel", 830, 525, 100)};
  kit::WDialogRegister(d);

  // Several buttons have the same id here as in the other dialog (1718, 1719, 1726, OK and
  // Cancel). Each dialog has its own loop, so one id can act on different columns.
  kit::DialogResource t{dialog_tof_fit, "Starting parameters for TOF data profile fitting procedure", 1000, 540, {}};
  kit::Field tspin = field(1051, K::Spin, "Number of Cycles:");
  tspin.min = 0;
  tspin.max = 100000;
  t.fields = {at(tspin, 10, 10, 240, 26),
              at(field(1631, K::Real, "d to TOF Coeff:"), 270, 10, 200, 26),
              at(grid(1053, {real("Alpha"), flag(), real("Beta"), flag(), real("Sig_2"), flag(), real("Sig_1"), flag(),
                             real("Sig_0"), flag(), real("Eta"), flag()},
                      1, 0, 0),
                 10, 46, 900, 60),
              at(grid(1052, {real("Position"), real("Background"), flag()}, 2, 0, 0), 10, 116, 300, 180),
              at(grid(1630, {flag(), real("TOF_Position"), flag(), real("Intensity"), flag(), real("Shift Sigma"),
                             flag(), real("Shift Alpha"), flag(), real("Shift Beta"), flag(), real("Shift Eta"), flag()},
                      5, 0, 0),
                 320, 116, 670, 180),
              button(1718, "Vary all backg. points", 10, 306, 150),
              button(1719, "Fix all backg. points", 170, 306, 150),
              button(1723, "Vary all TOF_Positions", 330, 306, 170),
              button(1724, "Fix all TOF_Positions", 510, 306, 170),
              button(1720, "Vary all Shift-Sigma", 10, 338, 150),
              button(1721, "Fix all Shift-Sigma", 170, 338, 150),
              button(1722, "Fix all Shifts", 330, 338, 130),
              button(1725, "Fix All Parameters", 470, 338, 150),
              button(1726, "Nullify all Shifts", 630, 338, 150),
              at(field(1035, K::String, "IRF  File"), 10, 380, 500, 26),
              button(button_irf, "Load IRF file", 520, 380, 130),
              at(field(check_save, K::CheckBox, "Save Calculated Pattern"), 10, 420, 220, 24),
              at(field(check_peaks, K::CheckBox, "Plot Individual Peaks"), 240, 420, 220, 24),
              button(1, "OK/Start Refinement", 640, 495, 180),
              button(2, "Cancel", 830, 495, 100)};
  kit::WDialogRegister(t);
}

// Names are placed at the same indices the readers use for the values. With 5 background points
// "background_1" goes to index 9 and "Bragg_Pos_2" to 18. The peak number counts active peaks, so
// it can be lower than the row in the grid.
void Set_CW_Parameter_Names(int nbac, int npeak) {
  auto& n = Fit_Vector.Name;
  static const char* globals[9] = {"Ka2/Ka1-ratio", "Asym-1(S_L)", "Asym-2(D_L)", "U-Caglioti", "V-Caglioti",
                                   "W-Caglioti",    "Z-parameter", "Eta0-PV",     "X-PV"};
  for (std::size_t k = 0; k < 9; ++k) n[k] = globals[k];
  for (int i = 1; i <= nbac; ++i) n[static_cast<std::size_t>(8 + i)] = "background_" + std::to_string(i);
  static const char* per_peak[4] = {"Bragg_Pos_", "Intensity_", "Shf_Gamma_", "Shf_EtaPV_"};
  for (int j = 1; j <= npeak; ++j)
    for (int q = 0; q < 4; ++q)
      n[static_cast<std::size_t>(9 + nbac + 4 * (j - 1) + q)] = per_peak[q] + std::to_string(j);
}

// Same scheme with 6 globals and 6 entries per peak: with 5 background points "background_1" goes
// to index 6 and "TOF___Pos_2" to 17.
void Set_TOF_Parameter_Names(int nbac, int npeak) {
  auto& n = Fit_Vector.Name;
  static const char* globals[6] = {"Global-alpha", "Global-beta", "Global-Sig-2",
                                   "Global-Sig-1", "Global-Sig-0", "Global-eta"};
  for (std::size_t k = 0; k < 6; ++k) n[k] = globals[k];
  for (int i = 1; i <= nbac; ++i) n[static_cast<std::size_t>(5 + i)] = "background_" + std::to_string(i);
  static const char* per_peak[6] = {"TOF___Pos_", "Intensity_", "Shf_Sigma_", "Shf_Alpha_", "Shf__Beta_", "Shf___Eta_"};
  for (int j = 1; j <= npeak; ++j)
    for (int q = 0; q < 6; ++q)
      n[static_cast<std::size_t>(6 + nbac + 6 * (j - 1) + q)] = per_peak[q] + std::to_string(j);
}

namespace {

constexpr int tof_bg = 1052, tof_shape = 1053, tof_peaks = 1630;

// The six shape places of the job mean alpha, beta, Sig_2, Sig_1, Sig_0 and eta here, while the
// other dialog uses the same places for U, V, W, Z, Eta0 and X.
void tof_show_shape() {
  for (int t = 1; t <= 6; ++t) {
    kit::WGridPutCellReal(tof_shape, 2 * t - 1, 1, Fit_Job.Shape[static_cast<std::size_t>(t - 1)]);
    kit::WGridPutCellCheckBox(tof_shape, 2 * t, 1, Fit_Job.Shape_Flag[static_cast<std::size_t>(t - 1)]);
  }
}

void tof_load_irf() {
  std::string file;
  if (!kit::WSelectFile("Instrumental Resolution Files|*.irf|", kit::MustExist, file, "Vireo: TOF Fitting Procedure")) {
    kit::WDialogPutString(1035, "");
    return;
  }
  kit::WDialogPutString(1035, file);
  if (file.empty()) return;
  bool error = false;
  Read_Irf_File(file, error);
  if (error) return;
  const auto& r = irf_info;
  if (r.flags[irf_d2tof]) {
    Fit_Job.D2tof = r.d2tof[0];
    kit::WDialogPutReal(1631, Fit_Job.D2tof);
  }
  // The three coefficients fill places 2 to 4, the ones shown as Sig_2, Sig_1 and Sig_0.
  if (r.flags[irf_sigma])
    for (std::size_t k = 0; k < 3; ++k) Fit_Job.Shape[2 + k] = r.sigma_coeffs[k];
  // Alpha comes from element 2 and beta from element 1 of the file's set. If both sets are
  // flagged, the second assignment wins.
  if (r.flags[irf_alfbe]) Fit_Job.Shape[0] = r.alfbe[2], Fit_Job.Shape[1] = r.alfbe[1];
  if (r.flags[irf_alfbt]) Fit_Job.Shape[0] = r.alfbt[2], Fit_Job.Shape[1] = r.alfbt[1];
  tof_show_shape();
}

// The grids back into the job and the vector; false keeps the dialog open.
bool tof_read_back() {
  auto& v = Fit_Vector;
  int n = 0;
  kit::WDialogGetInteger(1051, n);
  Fit_Job.Ncycles = n;
  Fit_Settings.Max_Cycles = n;
  kit::WDialogGetReal(1631, Fit_Job.D2tof);
  // A d-to-TOF coefficient below 10 is not accepted as typed: an entry of 0, for example, becomes
  // 6000.
  if (Fit_Job.D2tof < 10.0f) Fit_Job.D2tof = 6000.0f;
  int ticked = 0;
  kit::WDialogGetCheckBox(check_peaks, ticked);
  if (ticked == 1) Fit_Job.Plot_Peaks = true;
  read_background_rows(tof_bg, 6);
  for (int t = 1; t <= 6; ++t) kit::WGridGetCellReal(tof_shape, 2 * t - 1, 1, Fit_Job.Shape[static_cast<std::size_t>(t - 1)]);
  if (bad_read()) {
    msg::Show_Error_Message("Profiles values were undefined! Please check it!");
    return false;
  }
  for (int t = 1; t <= 6; ++t) {
    const auto T = static_cast<std::size_t>(t - 1);
    kit::WGridGetCellCheckBox(tof_shape, 2 * t, 1, Fit_Job.Shape_Flag[T]);
    v.Code[T] = static_cast<std::int16_t>(Fit_Job.Shape_Flag[T]);
    v.Value[T] = Fit_Job.Shape[T];
  }
  // Here the peaks start behind 6 globals. With 5 background points and 2 active peaks the vector
  // has 6 + 5 + 12 = 23 entries.
  const int k = read_peak_rows(tof_peaks, 6, 6);
  v.N_Params = 6 + Fit_Job.Nbac + 6 * k;
  v.Name.fill(BRTL_Optimization_LSQ::ParamName{});
  Set_TOF_Parameter_Names(Fit_Job.Nbac, k);
  return true;
}

}  // namespace

void TOF_Peak_Fit_Dialog(bool& failed) {
  auto& L = lists();
  failed = !job_can_open();
  if (failed) return;
  kit::WDialogLoad(dialog_tof_fit);
  kit::WDialogPutInteger(1051, Fit_Job.Ncycles);
  kit::WDialogPutReal(1631, Fit_Job.D2tof);
  // Comes before the conversion below, which divides by the range X_Fin - X_Init that this call
  // may set.
  job_background();
  // Peaks found automatically carry individual widths. Their mean is turned into one global
  // starting value, Sig_1, which is marked for refinement, while the shifts of the single peaks
  // are set to 0 and fixed. With a range of 20000 and a mean width of 50, kk is about 0.2123 and
  // Sig_1 about 2.25.
  if (L.Peaks_Auto_Found) {
    const float kk = 10000.0f / ((Fit_Job.X_Fin - Fit_Job.X_Init) * 2.35482f);
    float s = 0.0f;
    for (int e = 0; e < Fit_Job.Npeak; ++e) s += L.Picked_Peaks.peaks[static_cast<std::size_t>(e)].Shift_Width;
    Fit_Job.D2tof = 5000.0f;
    // Must come after the sum, which still needs the widths. The loop covers the whole peak list,
    // not just the first Npeak entries.
    for (auto& p : L.Picked_Peaks.peaks) p.Shift_Width = 0.0f, p.Flags[2] = 0;
    Fit_Job.Shape[3] = kk * kk * s / static_cast<float>(Fit_Job.Npeak);
    Fit_Job.Shape_Flag[3] = 1;
    // Prevents a second conversion at the next opening, when the widths are already 0 and would
    // give Sig_1 = 0.
    L.Peaks_Auto_Found = false;
  }
  // Each opening marks all background heights for refinement, whatever was chosen before.
  Fit_Job.Bg_Flag.fill(1);
  // An alpha or beta of practically 0 is replaced by a starting value; larger values from the job
  // or a resolution file are kept.
  if (Fit_Job.Shape[0] < 1.0e-4f) Fit_Job.Shape[0] = 0.7f;
  if (Fit_Job.Shape[1] < 1.0e-4f) Fit_Job.Shape[1] = 0.3f;
  const auto& bp = L.Background_Points;
  kit::WGridRows(tof_bg, std::max(Fit_Job.Nbac, 2));
  for (int i = 1; i <= Fit_Job.Nbac; ++i) {
    const auto I = static_cast<std::size_t>(i - 1);
    kit::WGridPutCellReal(tof_bg, 1, i, bp.x[I]);
    kit::WGridPutCellReal(tof_bg, 2, i, bp.y[I]);
    kit::WGridPutCellCheckBox(tof_bg, 3, i, Fit_Job.Bg_Flag[I]);
  }
  tof_show_shape();
  const int rows = std::max(Fit_Job.Npeak, 5);
  kit::WGridRows(tof_peaks, rows);
  for (int j = 1; j <= Fit_Job.Npeak; ++j) {
    const auto& p = L.Picked_Peaks.peaks[static_cast<std::size_t>(j - 1)];
    kit::WGridPutCellCheckBox(tof_peaks, 1, j, p.Active != 0 ? 1 : 0);
    const float vals[6] = {p.Peak_Position, p.Peak_Intensity, p.Shift_Width, p.Shift_Alpha, p.Shift_Beta, p.Shift_Eta};
    for (int q = 0; q < 6; ++q) {
      kit::WGridPutCellReal(tof_peaks, 2 + 2 * q, j, vals[q]);
      kit::WGridPutCellCheckBox(tof_peaks, 3 + 2 * q, j, p.Flags[static_cast<std::size_t>(q)]);
    }
  }
  // Thirteen columns: the active box and six pairs of value and flag. Rows beyond the last peak
  // only fill up the grid.
  for (int j = Fit_Job.Npeak + 1; j <= rows; ++j)
    for (int col = 1; col <= 13; ++col) kit::WGridStateCell(tof_peaks, col, j, kit::FieldDisabled);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_tof_fit);
    // The field calls name no dialog, so the right one has to be made current before any cell is
    // read or changed.
    kit::WDialogSelect(dialog_tof_fit);
    const int nb = Fit_Job.Nbac, np = Fit_Job.Npeak;
    if (b == 1) {
      // A failed reading returns to the waiting loop, so the user can correct the entry; only a
      // complete reading leaves with failed still false.
      if (!tof_read_back()) continue;
      break;
    }
    if (b == 2) {
      // Cancel reads nothing back, but what was done before the dialog appeared, such as a rebuilt
      // background list or converted widths, stays.
      failed = true;
      break;
    }
    switch (b) {
      case button_irf: tof_load_irf(); break;
      case 1718: set_column(tof_bg, 3, nb, 1); break;
      case 1719: set_column(tof_bg, 3, nb, 0); break;
      case 1723: set_column(tof_peaks, 3, np, 1); break;
      case 1724: set_column(tof_peaks, 3, np, 0); break;
      case 1720: set_column(tof_peaks, 7, np, 1); break;
      case 1721: set_column(tof_peaks, 7, np, 0); break;
      // Columns 7, 9, 11 and 13 are the flags of the sigma, alpha, beta and eta shifts; position
      // (3) and intensity (5) keep theirs.
      case 1722:
        for (int col : {7, 9, 11, 13}) set_column(tof_peaks, col, np, 0);
        break;
      case 1725:
        set_column(tof_bg, 3, nb, 0);
        for (int col : {3, 5, 7, 9, 11, 13}) set_column(tof_peaks, col, np, 0);
        break;
      case 1726:
        // The even columns 6 to 12 hold the shift values. Their flags are not touched, so a shift
        // that is refined starts from 0.
        for (int col : {6, 8, 10, 12}) set_column_real(tof_peaks, col, np, 0.0f);
        break;
      default: break;
    }
  }
  kit::WDialogUnload(dialog_tof_fit);
}

void CW_Fit_Dialog(bool& failed) {
  failed = !job_can_open();
  if (failed) return;
  // The profile function's tables are prepared once, at the first opening; later openings find the
  // flag set.
  if (!BRTL_PowderProfiles_Finger::prof_tables_ready) BRTL_PowderProfiles_Finger::init_prof_val();
  kit::WDialogLoad(dialog_cw_fit);
  // Has to precede show_job, which takes the number of background rows from Nbac.
  job_background();
  show_job();
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
  for (;;) {
    const int b = kit::WDialogWaitButton(dialog_cw_fit);
    kit::WDialogSelect(dialog_cw_fit);
    const int nb = Fit_Job.Nbac, np = Fit_Job.Npeak;
    // Inside this switch, continue goes back to waiting, while break reaches the break after the
    // switch and closes the dialog. A new button that should leave the dialog open therefore has
    // to end with continue.
    switch (b) {
      // Unlike the time-of-flight dialog, this one closes even when the reading fails, and failed
      // then tells the caller not to start the fit.
      case 1: failed = !read_back(); break;
      case 2: failed = true; break;
      case button_irf: load_irf(); continue;
      case 1718: set_column(grid_bg, 3, nb, 1); continue;
      case 1719: set_column(grid_bg, 3, nb, 0); continue;
      case 1727: set_column(grid_peaks, 3, np, 1); continue;
      case 1728: set_column(grid_peaks, 3, np, 0); continue;
      case 1729: set_column(grid_peaks, 7, np, 1); continue;
      case 1730: set_column(grid_peaks, 7, np, 0); continue;
      case 1731: set_column(grid_peaks, 9, np, 1); continue;
      case 1732: set_column(grid_peaks, 9, np, 0); continue;
      // Clears the flags of both shifts (columns 7 and 9); the shift values stay and still enter
      // the model as fixed numbers.
      case 1733: set_column(grid_peaks, 7, np, 0), set_column(grid_peaks, 9, np, 0); continue;
      case 1726: set_column_real(grid_peaks, 6, np, 0.0f), set_column_real(grid_peaks, 8, np, 0.0f); continue;
      default: continue;
    }
    break;
  }
  kit::WDialogUnload(dialog_cw_fit);
}

}  // namespace vireo2006
