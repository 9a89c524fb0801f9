// Plover's window: the main window with its menu, toolbar and job form
// (dialog 102), the message loop and the commands.
#include <charconv>
#include <cmath>
#include <filesystem>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_core.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "kit.h"
#include "plover.h"
#include "plover_window.h"

#include "BRTL_IO_Formats_lines.h"
#include "brtl_bounds.h"
#include "brtl_format.h"

namespace plover {

namespace CM = BRTL_Crystal_Metrics;
namespace CS = BRTL_Crystallographic_Symmetry;
namespace AT = BRTL_Atom_TypeDef;
namespace fs = std::filesystem;
using BRTL_IO_Messages::Show_Error_Message;
using BRTL_IO_Messages::Show_Info_Message;

namespace {

// The rows of the form's atom grid (a job holds more: Calculate and Save
// use them all).
constexpr int form_atom_rows = 100;

// What the label beside the atom count says: how many of the job's atoms
// the rows show, where they cannot show them all.
std::string shown_atoms_text(int shown, int all) {
  return all > shown ? std::to_string(shown) + " of " + std::to_string(all) + " atoms shown, all used" : std::string();
}

constexpr int job_commands[] = {cmd_close, cmd_save, cmd_save_as, cmd_print, cmd_calculate};
constexpr int job_fields[] = {1002, 1013, 1004, 1037, 1031, 1028, 1033, 1034, 1017, 1014, 1015,
                              1018, 1019, 1023, 1038, 1039, 1042, 1044, 1045, 1036, 1046};

kit::GridColumn real_col(const char* title, int width = 80) { return {kit::FieldKind::Real, title, width}; }

std::string current_folder() { return kit::IOsDirName(); }

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(brtl::adjustl(s))); }

void field_state(int field, int state) { kit::WDialogFieldState(field, state ? kit::FieldEnabled : kit::FieldDisabled); }

// The atom grid with its rows: `rows` in all, the first n editable.
void atom_rows(int n, int rows) {
  kit::WGridRows(1034, rows);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= 7; ++c) kit::WGridStateCell(1034, c, r, r <= n ? kit::FieldEnabled : kit::FieldReadOnly);
}

// A value as a real field of the form shows it: f w.d, with more decimals
// (in the same width) where the value needs them to read back, else its
// shortest exact form (1e+08 where f12.3 cannot hold it).  The form is the
// job the commands read: f12.3 gave asterisks for a size of 1e8, which
// the calculation then refused, and f12.4 calculated a step of 0.0033423
// at 0.0033.
std::string form_text(float v, int w, int d) {
  if (std::isfinite(v))
    for (int k = d; k <= std::max(d, 9); ++k) {
      const std::string f = brtl::fmt::edit_f(v, w, k);
      if (f.find('*') != std::string::npos) break;
      if (std::strtof(f.c_str(), nullptr) == v) return trimmed(f);
    }
  char b[32];
  const auto end = std::to_chars(b, b + sizeof b, v).ptr;
  return std::string(b, end);
}

void put_real(int field, float v, int w, int d) { kit::WDialogPutString(field, form_text(v, w, d)); }
void put_cell(int grid, int column, float v, int w, int d) {
  kit::WGridPutCellString(grid, column, 1, form_text(v, w, d));
}

// True when the kit reported a failed read since the last look.
bool kit_failed() { return kit::WInfoError() != kit::ErrorNone; }

bool fail_with(const char* message) {
  Show_Error_Message(message);
  Job_Status = 1;
  return false;
}

// A value of the form beyond the bound a job file's value meets.
bool refuse_value(const std::string& what, double v, const std::string& bound) {
  Show_Error_Message(what + " " + brtl::short_number(v) + " is not " + bound + "!");
  Job_Status = 1;
  return false;
}

}  // namespace

void register_resources() {
  using kit::MenuItem;
  kit::MenuResource menu{30001,
                         {MenuItem{40001, "File", "", "File",
                                   {MenuItem{cmd_new, "New", "", "New File"},
                                    MenuItem{cmd_template, "Template", "", ""},
                                    MenuItem{cmd_open, "Open", "", "Open File"},
                                    MenuItem{cmd_close, "Close", "", "Close File"},
                                    MenuItem{.separator = true},
                                    MenuItem{cmd_save, "Save", "", "Save file"},
                                    MenuItem{cmd_save_as, "Save as ...", "", "Save as ..."},
                                    MenuItem{.separator = true},
                                    MenuItem{cmd_print, "Print", "", "Print file"},
                                    MenuItem{.separator = true},
                                    MenuItem{cmd_exit, "Exit", "", "Exit"}}},
                          MenuItem{cmd_calculate, "Pattern Calculation", "", "Pattern calculation"},
                          MenuItem{cmd_view, "View Results", "", ""},
                          MenuItem{40010, "Help", "", "Help",
                                   {MenuItem{cmd_about, "About", "", "About..."},
                                    MenuItem{cmd_manual, "Manual", "", "Manual"}}}}};
  kit::WMenuRegister(menu);
  auto b = [](int id, const char* label, const char* tip) { return kit::ToolbarButton{id, "", label, tip}; };
  const kit::ToolbarButton sep{.separator = true};
  kit::WToolbarRegister({30101,
                         {b(cmd_new, "New", "New File"), b(cmd_open, "Open", "Open file"),
                          b(cmd_close, "Close", "Close file"), b(cmd_save, "Save", "Save file"),
                          b(cmd_print, "Print", "Print file"), sep, b(cmd_calculate, "Calc", "Pattern calculation"), sep,
                          b(cmd_manual, "Help", "Help"), sep, b(cmd_exit, "Exit", "Exit of the program")},
                         24});

  using kit::Field;
  using K = kit::FieldKind;
  // Two halves of the form, places in pixels, 1010 wide so that the whole
  // form fits a screen of 1024 (on a smaller screen or with a larger font
  // the window scrolls); the frames first, so that the fields lie on them.
  auto at = [](int id, K kind, std::string text, int x, int y, int w, int h) {
    Field f{.id = id, .kind = kind, .text = std::move(text)};
    f.x = x, f.y = y, f.width = w, f.height = h;
    return f;
  };
  auto grid = [&](int id, int x, int y, int w, int h, std::vector<kit::GridColumn> cols, int rows) {
    Field f = at(id, K::Grid, "", x, y, w, h);
    f.columns = std::move(cols);
    f.rows = rows;
    return f;
  };
  auto radio = [&](int id, const char* text, int x) {
    Field r = at(id, K::Radio, text, x, 24, 120, 24);
    r.group = 1014;
    return r;
  };
  auto icol = [](const char* t) { return kit::GridColumn{K::Integer, t, 60}; };
  std::vector<Field> f = {
      at(1001, K::Group, "Title", 5, 2, 525, 56),
      at(1003, K::Group, "Crystallographic parameters", 5, 62, 525, 120),
      at(1029, K::Group, "Atoms Information", 5, 186, 525, 396),
      at(1011, K::Group, "Instrumental parameters", 540, 2, 465, 250),
      at(1024, K::Group, "Size", 540, 256, 465, 80),
      at(1040, K::Group, "Output Information", 540, 340, 465, 160),
      at(1002, K::String, "", 15, 24, 505, 24),
      at(1012, K::Label, "Space Group:", 15, 84, 110, 24),
      at(1013, K::String, "", 130, 84, 200, 24),
      grid(1004, 15, 114, 505, 60,
           {real_col("a"), real_col("b"), real_col("c"), real_col("Alpha"), real_col("Beta"), real_col("Gamma")}, 1),
      at(1037, K::CheckBox, "Activate Tilwen calculations", 15, 208, 300, 24),
      at(1030, K::Label, "Random distortion:", 15, 236, 140, 24),
      at(1031, K::Real, "", 160, 236, 100, 24),
      at(1027, K::Label, "Tilwen:", 15, 266, 140, 24),
      grid(1028, 160, 266, 240, 56, {icol("N1"), icol("N2"), icol("N3")}, 1),
      at(1032, K::Label, "Number of Atoms:", 15, 328, 140, 24),
      [&] {
        Field n = at(1033, K::Spin, "", 160, 328, 80, 24);
        n.min = 0, n.max = form_atom_rows;
        return n;
      }(),
      // How many of the job's atoms the rows show, where they cannot show
      // them all (blank otherwise).
      at(1047, K::Label, "", 250, 328, 270, 24),
      grid(1034, 15, 358, 505, 216,
           {{K::String, "Label", 70}, {K::String, "Chem", 50}, real_col("x/a", 70), real_col("y/b", 70),
            real_col("z/c", 70), real_col("Biso", 70), real_col("Occ", 70)},
           9),
      radio(1014, "X-Rays", 550),
      radio(1015, "Neutrons", 680),
      at(1016, K::Label, "Wavelength:", 550, 54, 140, 24),
      at(1017, K::Real, "", 695, 54, 120, 24),
      // The resolution and range grids start left of the other fields, so
      // that a column holds ten characters ("-999.12345", "0.0033423").
      at(1020, K::Label, "FWHM:", 550, 84, 60, 24),
      grid(1018, 615, 84, 385, 56, {real_col("U", 88), real_col("V", 88), real_col("W", 88), real_col("X", 88)}, 1),
      at(1021, K::Label, "Range:", 550, 146, 60, 24),
      grid(1019, 615, 146, 385, 56, {real_col("T_min", 88), real_col("Step", 88), real_col("T_max", 88)}, 1),
      at(1022, K::Label, "Background level:", 550, 214, 140, 24),
      at(1023, K::Real, "", 695, 214, 120, 24),
      at(1025, K::Label, "Lorentzian:", 550, 278, 140, 24),
      at(1038, K::Real, "", 695, 278, 120, 24),
      at(1026, K::Label, "Gaussian:", 550, 306, 140, 24),
      at(1039, K::Real, "", 695, 306, 120, 24),
      at(1043, K::Label, "Work Directory:", 550, 362, 140, 24),
      at(1042, K::String, "", 695, 362, 200, 24),
      at(1044, K::PushButton, "Browse...", 900, 362, 95, 24),
      at(1041, K::Label, "Output Data File:", 550, 392, 140, 24),
      at(1045, K::String, "", 695, 392, 300, 24),
      at(1036, K::CheckBox, "Save a list for all Atoms generated", 550, 424, 400, 24),
      at(1046, K::CheckBox, "Save a list of Reflections generated", 550, 452, 400, 24),
  };
  kit::WDialogRegister({102, "Powder Pattern Calculator", 1010, 590, f});
}

void Set_OS_Tag() { folder_separator = brtl::sys::path_separator; }

void Open_Plover_Window() {
  kit::WInitialise();
  register_resources();
  kit::WindowOpen({.title = "Powder Pattern Calculator", .dialog = 102});
  kit::WMenu(30001);
  kit::WMenuToolbar(30101);
  kit::WDialogSelect(102);
  kit::WDialogPutRadioButton(1014);
  kit::WDialogPutCheckBox(1037, 0);
  kit::WDialogPutCheckBox(1036, 0);
  kit::WDialogPutCheckBox(1046, 0);
  for (int c = 1; c <= 3; ++c) kit::WGridPutCellInteger(1028, c, 1, 1);
}

void Set_Job_Controls(int state) {
  for (int c : job_commands) kit::WMenuSetState(c, kit::ItemEnabled, state);
  kit::WDialogSelect(102);
  for (int f : job_fields) field_state(f, (f == 1031 || f == 1028 || f == 1034) ? 0 : state);
}

void Field_Changed(int field) {
  kit::WDialogSelect(102);
  switch (field) {
    case 1037: {
      int on = 0;
      kit::WDialogGetCheckBox(1037, on);
      for (int f : {1031, 1028, 1036}) field_state(f, on);
      break;
    }
    case 1033: {
      int n = 0;
      kit::WDialogGetInteger(1033, n);
      // A count the user changes is the rows' alone.
      kit::WDialogPutString(1047, n == form_atom_rows ? shown_atoms_text(n, job.atoms.Atom_Count) : std::string());
      if (n <= 0) {
        field_state(1034, 0);
        break;
      }
      field_state(1034, 1);
      atom_rows(n, std::max(n, 9));
      break;
    }
    case 1036: {
      int on = 0;
      kit::WDialogGetCheckBox(1036, on);
      job.save_atoms = on == 1;
      break;
    }
    case 1046: {
      int on = 0;
      kit::WDialogGetCheckBox(1046, on);
      job.save_reflections = on == 1;
      break;
    }
    default:
      break;
  }
}

void Browse_Work_Folder() {
  std::string folder = current_folder();
  // The current folder changes only when the form is read.
  if (!kit::WSelectDir(kit::DirCreate, folder, "Selecting Work Directory for Plover"))
    folder = current_folder();
  kit::WDialogSelect(102);
  kit::WDialogPutString(1042, brtl::trim_right(folder));
}

bool Get_Job_From_Dialog() {
  Job_Status = 0;
  // A value beyond its bound leaves the job's values as they were (the
  // template and the job file are written from them).
  const Job_Record rec_before = job.rec;
  const float box_before = job.box;
  const int n_before[3] = {job.n1, job.n2, job.n3};
  const bool supercell_before = job.supercell;
  const auto out_of_bounds = [&](const std::string& what, double v, const std::string& bound) {
    job.rec = rec_before;
    job.box = box_before;
    job.n1 = n_before[0], job.n2 = n_before[1], job.n3 = n_before[2];
    job.supercell = supercell_before;
    return refuse_value(what, v, bound);
  };
  kit::WDialogSelect(102);
  std::string s;
  kit::WDialogGetString(1002, s);
  job.rec.title = s;
  kit::WDialogGetString(1013, s);
  kit::WInfoError();
  // The group the form names: the job's own while its text is unchanged
  // (a Hall symbol or operators are no symbol to rebuild it from), else
  // the group of the text typed; a text that names none is refused and
  // the job keeps its group.
  const std::string group(brtl::trim(s));
  if (group != job.group_text) {
    if (!group_from_text(group, job.spg)) {
      Show_Error_Message(group.empty() ? std::string("The space group of the job is not given!")
                                       : "The space group \"" + group +
                                             "\" is not a symbol or a list of operators of a space group the program can build!");
      Job_Status = 1;
      return false;
    }
    job.group_text = group;
  }

  brtl::Vec3f abc{}, ang{};
  for (int c = 0; c < 3; ++c) {
    kit::WGridGetCellReal(1004, c + 1, 1, abc[c]);
    kit::WGridGetCellReal(1004, c + 4, 1, ang[c]);
  }
  if (kit_failed()) return fail_with("Problems reading cell parameters!");
  CM::set_crystal_cell(abc, ang, job.cell);

  int on = 0;
  kit::WDialogGetCheckBox(1037, on);
  job.supercell = on == 1;
  if (job.supercell) {
    kit::WDialogGetReal(1031, job.box);
    if (kit_failed()) return fail_with("Problem reading Random distortion parameter!");
    kit::WGridGetCellInteger(1028, 1, 1, job.n1);
    kit::WGridGetCellInteger(1028, 2, 1, job.n2);
    kit::WGridGetCellInteger(1028, 3, 1, job.n3);
    if (kit_failed()) return fail_with("Problem reading the Tilwen dimensions!");
    // The bounds a job file's values meet (a multiple of 0 gave a listing
    // of an infinite reciprocal cell and a pattern of no peak).
    if (!brtl::bounds::within(job.box, 0.0, 1.0))
      return out_of_bounds("The random distortion parameter", job.box, "between 0 and 1");
    for (int m : {job.n1, job.n2, job.n3})
      if (m < 1 || m > max_supercell) return out_of_bounds("The Tilwen dimension", m, "from 1 to 200");
  }

  int n = 0;
  kit::WDialogGetInteger(1033, n);
  if (n <= 0) return fail_with("No atoms was defined!");
  // A job of more atoms than the rows hold: the rows are its first atoms
  // (as edited), the others are the job's own, so that Calculate and Save
  // use every atom while the count is the rows' (a count changed on the
  // form is the user's: its rows alone).
  const AT::ATOM_LIST_TYPE held = job.atoms;
  const int held_count = std::clamp(held.Atom_Count, 0, static_cast<int>(held.Atoms.size()));
  const int total = n == form_atom_rows && held_count > form_atom_rows ? held_count : n;
  AT::Allocate_Atom_List(total, job.atoms);
  for (int i = n + 1; i <= total; ++i) {
    AT::ATOM_TYPE& a = job.atoms.Atoms[static_cast<std::size_t>(i - 1)];
    a = held.Atoms[static_cast<std::size_t>(i - 1)];
    a.Site_Mult = CS::get_multip_pos_crys(a.Coords, job.spg);
  }
  // Rows the grid does not have cannot be read.
  if (kit::WInfoGridRows(1034) < n) return fail_with("Problem reading atoms parameters!");
  for (int i = 1; i <= n; ++i) {
    AT::ATOM_TYPE& a = job.atoms.Atoms[static_cast<std::size_t>(i - 1)];
    kit::WGridGetCellString(1034, 1, i, s);
    a.Label = trimmed(s);
    kit::WGridGetCellString(1034, 2, i, s);
    a.Chem_Symbol = trimmed(s);
    a.Scat_Symbol = trimmed(s);
    for (int c = 0; c < 3; ++c) kit::WGridGetCellReal(1034, c + 3, i, a.Coords[c]);
    kit::WGridGetCellReal(1034, 6, i, a.Biso);
    kit::WGridGetCellReal(1034, 7, i, a.Occ);
    if (kit_failed()) return fail_with("Problem reading atoms parameters!");
    // The one bound of B of every structure road (a file's B is held
    // against it by the structure readers).
    if (!brtl::bounds::within(a.Biso, -brtl::bounds::max_b_iso, brtl::bounds::max_b_iso)) {
      Show_Error_Message("The B of atom " + trimmed(a.Label.view()) + " (row " + std::to_string(i) + ") is " +
                         brtl::short_number(a.Biso) + ": a B is within +-" + brtl::short_number(brtl::bounds::max_b_iso) +
                         " A^2");
      Job_Status = 1;
      return false;
    }
    // The bound of an occupancy the structure readers hold a file's to.
    if (!brtl::bounds::within(a.Occ, -BRTL_IO_Formats::detail::max_occupancy, BRTL_IO_Formats::detail::max_occupancy)) {
      Show_Error_Message("The occupancy of atom " + trimmed(a.Label.view()) + " (row " + std::to_string(i) + ") is " +
                         brtl::short_number(a.Occ) + ": an occupancy is within +-" +
                         brtl::short_number(BRTL_IO_Formats::detail::max_occupancy));
      Job_Status = 1;
      return false;
    }
    // The site's multiplicity in the form's group, as the structure readers set it.
    a.Site_Mult = CS::get_multip_pos_crys(a.Coords, job.spg);
  }

  Job_Record& r = job.rec;
  kit::WDialogGetReal(1017, r.lambda);
  if (kit_failed()) return fail_with("Problem reading wavelength value!");
  if (!brtl::bounds::within(r.lambda, static_cast<float>(brtl::bounds::min_wavelength), brtl::bounds::max_wavelength))
    return out_of_bounds("The wavelength", r.lambda, "between 0.01 and 100 A");
  int radio = 0;
  kit::WDialogGetRadioButton(1014, radio);
  r.job_kind = radio - 1;
  kit::WGridGetCellReal(1018, 1, 1, r.U);
  kit::WGridGetCellReal(1018, 2, 1, r.V);
  kit::WGridGetCellReal(1018, 3, 1, r.W);
  kit::WGridGetCellReal(1018, 4, 1, r.X);
  if (kit_failed()) return fail_with("Problem reading UVW, X parameters!");
  for (float p : {r.U, r.V, r.W, r.X})
    if (!brtl::bounds::within(p, -max_resolution, max_resolution))
      return out_of_bounds("The UVWX value", p, "between -1000 and 1000");
  kit::WGridGetCellReal(1019, 1, 1, r.thmin);
  kit::WGridGetCellReal(1019, 2, 1, r.step);
  kit::WGridGetCellReal(1019, 3, 1, r.thmax);
  if (kit_failed()) return fail_with("Problem reading Thmin, Step, Thmax parameters!");
  for (float t : {r.thmin, r.thmax})
    if (!brtl::bounds::within(t, 0.0, 180.0)) return out_of_bounds("The 2theta", t, "between 0 and 180 degrees");
  if (!brtl::bounds::inside(r.step, 0.0, 180.0)) return out_of_bounds("The step", r.step, "above 0 and below 180 degrees");
  r.s_max = s_max_rule(r.lambda, r.thmax);
  kit::WDialogGetReal(1023, r.background);
  if (kit_failed()) return fail_with("Problem reading Background level!");
  if (!brtl::bounds::within(r.background, -max_counts, max_counts))
    return out_of_bounds("The background level", r.background, "between -1e9 and 1e9");
  kit::WDialogGetReal(1038, r.Ls);
  kit::WDialogGetReal(1039, r.Gs);
  if (kit_failed()) return fail_with("Problem reading Lorentzian/Gaussian size parameter!");
  for (float p : {r.Ls, r.Gs})
    if (!brtl::bounds::within(p, 0.0, max_size)) return out_of_bounds("The size", p, "between 0 and 1e9 A");

  kit::WDialogGetString(1042, s);
  job.work_folder = s;
  if (!trimmed(s).empty()) kit::IOsDirChange(s);
  kit::WDialogGetString(1045, s);
  std::string name = trimmed(s);
  if (name.empty()) name = std::string(job.code.trimmed()) + "_plovet";
  if (name.find(".dat") == std::string::npos) name += ".dat";
  if (name.size() > job.pattern_file.size()) {
    job.rec = rec_before;
    job.box = box_before;
    job.n1 = n_before[0], job.n2 = n_before[1], job.n3 = n_before[2];
    job.supercell = supercell_before;
    Show_Error_Message("The pattern file's name " + name + " has " + std::to_string(name.size()) +
                       " characters: it holds at most " + std::to_string(job.pattern_file.size()) + "!");
    Job_Status = 1;
    return false;
  }
  job.pattern_file = name;
  if (job.supercell) {
    kit::WDialogGetCheckBox(1036, on);
    job.save_atoms = on == 1;
  }
  kit::WDialogGetCheckBox(1046, on);
  job.save_reflections = on == 1;
  return true;
}

void Put_Job_In_Dialog() {
  Set_Job_Controls(1);
  kit::WDialogPutString(1002, job.rec.title.trimmed());
  kit::WDialogPutString(1013, job.group_text);
  for (int c = 0; c < 3; ++c) {
    kit::WGridPutCellReal(1004, c + 1, 1, job.cell.Cell[c], "(F14.5)");
    kit::WGridPutCellReal(1004, c + 4, 1, job.cell.Ang[c], "(F8.3)");
  }
  if (!job.supercell) {
    for (int f : {1031, 1028, 1036}) field_state(f, 0);
  } else {
    kit::WDialogPutCheckBox(1037, 1);
    for (int f : {1031, 1028, 1036}) field_state(f, 1);
    put_real(1031, job.box, 10, 2);
    kit::WGridPutCellInteger(1028, 1, 1, job.n1);
    kit::WGridPutCellInteger(1028, 2, 1, job.n2);
    kit::WGridPutCellInteger(1028, 3, 1, job.n3);
  }
  const int all = std::clamp(job.atoms.Atom_Count, 0, static_cast<int>(job.atoms.Atoms.size()));
  const int n = std::min(all, form_atom_rows);
  kit::WDialogPutInteger(1033, n);
  kit::WDialogPutString(1047, shown_atoms_text(n, all));
  kit::WGridRows(1034, std::max(n, 5));
  if (n == 0) {
    field_state(1034, 0);
  } else {
    field_state(1034, 1);
    for (int i = 1; i <= n; ++i) {
      const AT::ATOM_TYPE& a = job.atoms.Atoms[static_cast<std::size_t>(i - 1)];
      for (int c = 1; c <= 7; ++c) kit::WGridStateCell(1034, c, i, kit::FieldEnabled);
      kit::WGridPutCellString(1034, 1, i, a.Label.trimmed());
      kit::WGridPutCellString(1034, 2, i, a.Chem_Symbol.trimmed());
      for (int c = 0; c < 3; ++c) kit::WGridPutCellReal(1034, c + 3, i, a.Coords[c], "(F10.4)");
      kit::WGridPutCellReal(1034, 6, i, a.Biso, "(F12.4)");
      // The site-weighted occupancy with the decimals it needs: the form is
      // what Calculate and Save read, and a full site of F m -3 m shown as
      // 0.0208 (1/48 to four decimals) was saved and calculated as 0.9984
      // of the site.
      kit::WGridPutCellString(1034, 7, i, form_text(a.Occ, 10, 4));
    }
    for (int i = n + 1; i <= 5; ++i)
      for (int c = 1; c <= 7; ++c) kit::WGridStateCell(1034, c, i, kit::FieldReadOnly);
  }
  const Job_Record& r = job.rec;
  put_real(1017, r.lambda, 12, 5);
  kit::WDialogPutRadioButton(r.job_kind == 0 ? 1014 : 1015);
  const float uvwx[4] = {r.U, r.V, r.W, r.X};
  for (int c = 0; c < 4; ++c) put_cell(1018, c + 1, uvwx[c], 10, 5);
  put_cell(1019, 1, r.thmin, 12, 2);
  put_cell(1019, 2, r.step, 12, 4);
  put_cell(1019, 3, r.thmax, 12, 2);
  put_real(1023, r.background, 12, 3);
  put_real(1038, r.Ls, 12, 3);
  put_real(1039, r.Gs, 12, 3);
  kit::WDialogPutString(1042, current_folder());
  if (!job.pattern_file.trimmed().empty())
    kit::WDialogPutString(1045, job.pattern_file.trimmed());
  else if (!job.code.trimmed().empty())
    kit::WDialogPutString(1045, std::string(job.code.trimmed()) + "_plovet.dat");
  kit::WDialogPutCheckBox(1036, job.save_atoms ? 1 : 0);
  kit::WDialogPutCheckBox(1046, job.save_reflections ? 1 : 0);
}

void New_Job() {
  Set_Default_Job();
  Set_Job_Controls(1);
  for (int f : {1002, 1013, 1004, 1031, 1017, 1018, 1019, 1023, 1038, 1039, 1045}) kit::WDialogClearField(f);
  kit::WGridRows(1004, 1);
  kit::WGridRows(1018, 1);
  kit::WGridRows(1019, 1);
  kit::WDialogPutCheckBox(1037, 0);
  for (int c = 1; c <= 3; ++c) kit::WGridPutCellInteger(1028, c, 1, 1);
  kit::WDialogPutInteger(1033, 0);
  kit::WDialogPutString(1047, "");
  kit::WDialogClearField(1034);
  field_state(1034, 0);
  kit::WDialogPutRadioButton(1014);
  kit::WDialogPutString(1042, current_folder());
  kit::WDialogPutCheckBox(1036, 0);
  kit::WDialogPutCheckBox(1046, 0);
}

void View_Results() {
  const std::string name = std::string(job.code.trimmed()) + ".powder";
  if (!brtl::units::file_exists(name)) {
    Show_Info_Message("The file " + name + " does not exist!");
    return;
  }
  int child = 0;
  kit::WindowOpenChild(child, {.title = "Plovet Text Editor"});
  kit::WindowSelect(child);
  kit::WEditFile(name, kit::EditViewOnly, kit::FontFixed);
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) break;
    if (itype == kit::CloseRequest) break;
  }
  kit::WindowCloseChild(child);
  kit::WindowSelect(0);
}

void Start_Plotter() {
  kit::IOsCommand({"vireo-2006", std::string(job.pattern_file.trimmed())}, kit::ProcReportFailure);
}

void Do_Menu_Command(int command) {
  switch (command) {
    case cmd_open: {
      // A cancelled dialog, and a file that cannot be read, leave the job
      // and the form as they are.
      const Powder_Job before = job;
      if (!Select_Job_File()) return;
      Read_Job_File();
      if (Job_Status != 0) {
        job.job_file = before.job_file;
        job.code = before.code;
        if (Job_Status == -1) Job_Status = 0;
        return;
      }
      Put_Job_In_Dialog();
      break;
    }
    case cmd_save:
      if (Get_Job_From_Dialog()) Write_Job_File();
      break;
    case cmd_new:
      New_Job();
      break;
    case cmd_close:
      // The form is cleared once its job is saved: a save dialog cancelled
      // keeps it.
      if (Get_Job_From_Dialog()) {
        if (Write_Job_File()) {
          New_Job();
          Set_Job_Controls(0);
        }
      }
      break;
    case cmd_save_as:
      if (Get_Job_From_Dialog()) {
        job.code = "";
        Write_Job_File();
      }
      break;
    case cmd_exit:
      Job_Status = -1;
      break;
    case cmd_calculate: {
      if (!Get_Job_From_Dialog()) break;
      Calculate_Pattern();
      if (Job_Status != 0) break;
      const std::string name(job.pattern_file.trimmed());
      if (brtl::units::file_exists(name)) {
        // A CIF opened after a job changes only the structure: the form's
        // output file stays, and the pattern of the new structure goes
        // into the file of the job before it.  Said where the name is not
        // the current code's.
        // Said once for a code and a file, and not for the file the job
        // itself names.
        const std::string code(job.code.trimmed());
        const std::string written = fs::path(name).filename().string();
        if (!code.empty() && written.rfind(code, 0) != 0 && name != job.pattern_file_of_job.trimmed() &&
            job.pattern_told != code + '\n' + name) {
          Show_Info_Message("The pattern of " + code + " is written to " + name +
                            ", the Output Data File of the form (not named after " + code + ")");
          job.pattern_told = code + '\n' + name;
        }
        Start_Plotter();
      } else {
        Show_Error_Message("Sorry, the file " + name + " was not found");
      }
      break;
    }
    case cmd_view:
      View_Results();
      break;
    case cmd_template:
      if (Write_Template()) {
        if (Job_Status == -1) Job_Status = 0;
        Put_Job_In_Dialog();
      }
      break;
    default:  // Print, Manual, About
      break;
  }
}

bool dispatch(int itype, const kit::WIN_MESSAGE& msg) {
  switch (itype) {
    case kit::MenuSelect:
      // A command that allocates from the job's numbers and cannot get the
      // memory ends with a box; the window goes on.
      if (!kit::WGuardAllocation("carry out the command", [&] { Do_Menu_Command(msg.value1); })) {
        Job_Status = 0;
        break;
      }
      if (Job_Status == -1) return false;
      Job_Status = 0;
      break;
    case kit::PushButton:
      if (msg.value1 == 1044) Browse_Work_Folder();
      break;
    case kit::FieldChanged:
      if (msg.value1 == msg.value2) Field_Changed(msg.value1);
      break;
    case kit::CloseRequest:
      return msg.win != 0 && msg.win != 102;
    default:
      break;
  }
  return true;
}

void Run_Main_Loop() {
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE msg;
    kit::WMessage(itype, msg);
    if (itype == kit::NoMessage && kit::WTestMode()) return;
    if (!dispatch(itype, msg)) return;
  }
}

void start_job() {
  job = Powder_Job{};
  Job_Status = 0;
  Set_Default_Job();
}

int plover_main(int, char**) {
  Set_OS_Tag();
  Open_Plover_Window();
  start_job();
  Set_Job_Controls(0);
  kit::WMessageEnable(kit::FieldChanged, true);
  Run_Main_Loop();
  kit::WMessageEnable(kit::FieldChanged, false);
  kit::WindowClose();
  return 0;
}

}  // namespace plover
