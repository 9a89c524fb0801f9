// The main window of gtrimmel: its resources, the job form, the commands,
// the run of Trimmel and the text viewer.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_datetime.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "gtrimmel.h"
#include "kit.h"
#include "kit_boxes.h"
#include "kit_dialog.h"
#include "kit_editor.h"
#include "kit_files.h"
#include "kit_menu.h"
#include "kit_process.h"

namespace gtrimmel {

namespace {

namespace fmt = brtl::fmt;
using kit::Field;
using kit::FieldKind;

constexpr int form_id = 102;
constexpr int about_id = 104;
constexpr int menu_id = 30001;
constexpr int toolbar_id = 30101;

const int twin_controls[] = {1026, 1033, 1029, 1031, 1035, 1040, 1041, 1027, 1034, 1030, 1032, 1037, 1038, 1042, 1043};

const std::vector<std::string> format_entries = {
    "h, k, l, F^2, sigma(F^2) (Shelx Format, HKL_T=0)",
    "h, k, l, Int, Sigma (Free Format, HKL_T=1)",
    "Numor, h, k, l, Int, Sigma, Gamma, Nu, Phi (C5 - Goshawk,Two lines/reflection, HKL_T=2)",
    "h, k, l, Int, Sigma, Code, 2Theta, Omega, Chi, Phi (Ondrel,HKL_T=3)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Tollan - hkl Integers, HKL_T=4)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Tollan - hkl reals, HKL_T=5)",
    "Numor, h, k, l, Int, Sigma, Theta, Omega, Chi, Phi (Tollan - Snowy, HKL_T=6)",
    "h, k, l, F^2, Sigma(F^2), Code,  Lambda, 2Theta, Absorpt, Tbar (SXD-ISIS, HKL_T=7)",
    "Flipping Ratios - Shrike (HKL_T=8)",
    "Numor,h,k,l,F2,SF2,Gamma,Omega,Chi,Phi (Quarrow, HKL_T=9)",
    "h,k,l,F^2,Sigma(F^2),domain_code (HKLF5 Shelx) , HKL_T=10"};

Field label(int id, const char* text) { return Field{.id = id, .kind = FieldKind::Label, .text = text}; }
Field entry(int id, const char* caption, FieldKind k = FieldKind::String) {
  return Field{.id = id, .kind = k, .text = caption};
}
Field check(int id, const char* text) { return Field{.id = id, .kind = FieldKind::CheckBox, .text = text}; }
Field group(int id, const char* text) { return Field{.id = id, .kind = FieldKind::Group, .text = text}; }

void register_resources() {
  using kit::MenuItem;
  kit::WMenuRegister({menu_id,
                      {MenuItem{.text = "File",
                                .items = {MenuItem{.id = 40002, .text = "New"}, MenuItem{.id = 40003, .text = "Open"},
                                          MenuItem{.id = 40005, .text = "Save"}, MenuItem{.separator = true},
                                          MenuItem{.id = 40006, .text = "Print"}, MenuItem{.separator = true},
                                          MenuItem{.id = 40007, .text = "Exit"}}},
                       MenuItem{.id = 40008, .text = "Run"},
                       MenuItem{.text = "View",
                                .items = {MenuItem{.id = 40012, .text = "Output File *.out"},
                                          MenuItem{.id = 40013, .text = "Input file *.red"},
                                          MenuItem{.id = 40015, .text = "Intensity File *.int"},
                                          MenuItem{.id = 40014, .text = "Rejected reflections *.rej"}}},
                       MenuItem{.text = "Help",
                                .items = {MenuItem{.id = 40010, .text = "Manual"},
                                          MenuItem{.id = 40011, .text = "About ..."}}}}});
  kit::WToolbarRegister({toolbar_id,
                         {{.id = 40002, .label = "New", .tooltip = "New Data"},
                          {.id = 40003, .label = "Open"},
                          {.id = 40005, .label = "Save", .tooltip = "Save a Trimmel File"},
                          {.id = 40006, .label = "Print", .tooltip = "Print a Trimmel File"},
                          {.separator = true},
                          {.id = 40008, .label = "Run", .tooltip = "Run a calculation task"},
                          {.id = 40009, .label = "View", .tooltip = "View the final Output Information"},
                          {.separator = true},
                          {.id = 40007, .label = "Exit", .tooltip = "Quit of the Program"}},
                         16});
  kit::DialogResource form{form_id, "GUI Trimmel Program", 0, 0};
  auto& f = form.fields;
  f.push_back(group(1003, "CodeFile"));
  f.push_back(entry(1004, ""));
  f.push_back(check(1024, "Create Output File for Powder Pattern Simulation in Ondrel"));
  f.push_back(group(1028, "General Information"));
  f.push_back(entry(1002, "Title:"));
  f.push_back(entry(1006, "Cell Parameters:"));
  f.push_back(entry(1008, "Space Group:"));
  f.push_back(entry(1016, "Wavelength:", FieldKind::Real));
  f.push_back(group(1009, "Reflections Information"));
  f.push_back(entry(1011, "File:"));
  f.push_back(Field{.id = 1012, .kind = FieldKind::PushButton, .text = "Browse..."});
  f.push_back(entry(1014, "Format:", FieldKind::Menu));
  f.push_back(entry(1019, "Transf. Matrix:"));
  f.push_back(check(1017, "Friedel Law is satisfied"));
  f.push_back(entry(1045, "Scale Factor:", FieldKind::Real));
  f.push_back(group(1036, "Magnetic Information"));
  f.push_back(entry(1021, "K-vector:"));
  f.push_back(check(1022, "Average K-domains"));
  f.push_back(group(1023, "TWIN Information"));
  f.push_back(check(1025, "Twin"));
  f.push_back(entry(1027, "Name:"));
  f.push_back(entry(1034, "Diffractometer:"));
  f.push_back(entry(1030, "Type:", FieldKind::Menu));
  f.push_back(entry(1032, "Space Group:"));
  f.push_back(Field{.id = 1037, .kind = FieldKind::Spin, .text = "N. Domains:", .min = 0, .max = 24});
  f.push_back(Field{.id = 1038, .kind = FieldKind::Grid, .columns = {{FieldKind::String, "Matrix", 600}}, .rows = 3, .min_width = 640});
  f.push_back(entry(1042, "UB-Matrix:"));
  f.push_back(entry(1043, "UB-Matrix Transformation:"));
  // Captions of the twin controls that the resource names on their own.
  f.push_back(label(1026, "Name:"));
  f.push_back(label(1033, "Diffractometer:"));
  f.push_back(label(1029, "Type:"));
  f.push_back(label(1031, "Space Group:"));
  f.push_back(label(1035, "N. Domains:"));
  f.push_back(label(1040, "UB-Matrix:"));
  f.push_back(label(1041, "UB-Matrix Transformation:"));
  kit::WDialogRegister(form);
  kit::WDialogRegister({about_id,
                        "About...",
                        0,
                        0,
                        {label(1046, "GUI Trimmel Program"), label(1048, "Authors:"),
                         label(1049, "The authors of the data-reduction program Trimmel"),
                         label(1050, "and of its front end"), label(1047, ""),
                         Field{.id = 1, .kind = FieldKind::PushButton, .text = "OK"}}});
}

void set_commands(int state) {
  for (int id : {40005, 40006, 40008}) kit::WMenuSetState(id, kit::ItemEnabled, state);
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// A matrix field's text, nine numbers row by row: 0 when blank, 1 when read
// into `m`, -1 when the text holds another count of numbers.
int matrix_of(std::string_view text, Mat3& m);

// GETNUM of a field's text: the count, the values in `v` (room for 9).
int numbers_of(std::string_view text, float* v) {
  std::vector<float> f(9);
  std::vector<int> iv(9);
  int n = 0;
  BRTL_String_Utilities::GETNUM(text, f, iv, n);
  for (int i = 0; i < 9; ++i) v[i] = f[i];
  return n;
}

int matrix_of(std::string_view text, Mat3& m) {
  if (brtl::len_trim(text) == 0) return 0;
  float v[9];
  if (numbers_of(text, v) != 9) return -1;
  for (int i = 0; i < 9; ++i) m[i / 3][i % 3] = v[i];
  return 1;
}

std::string get_string(int field, std::size_t n) {
  std::string t;
  kit::WDialogGetString(field, t);
  if (t.size() > n) t.resize(n);
  return t;
}

std::string domain_label(int n) { return "Domain " + std::to_string(n); }

void twin_state(int st) {
  for (int id : twin_controls) kit::WDialogFieldState(id, st);
}

// Splits a chosen path into the work folder and the job file, with the
// code the name less its extension (at its last "."), and shows them in the
// status bar.  A name whose code passes the bound is refused in a box
// (false), and nothing is taken.
bool take_path(const std::string& path) {
  Gui_State& g = gui();
  const std::size_t sep = path.rfind(g.dir_sep);
  const std::string file = sep == std::string::npos ? path : path.substr(sep + 1);
  if (const std::string why = code_refusal(file); !why.empty()) {
    BRTL_IO_Messages::Show_Error_Message(why);
    return false;
  }
  if (sep != std::string::npos) g.work_folder = path.substr(0, sep + 1);
  g.job_file = file;
  g.job_code = brtl::sys::name_stem(file);
  kit::WindowSelect(0);
  kit::WindowOutStatusBar(2, g.work_folder.tstr());
  kit::WindowOutStatusBar(4, g.job_code.tstr());
  return true;
}

std::string output_name() { return job().output_name.tstr(); }

// The cell in the form: edges in f12.6, two blanks, angles in f12.4, each a
// free field, so that an edge too wide for f12.6 (10000 A) stays apart from
// its neighbours and the six numbers read back, with the decimals they need
// (Save reads the form: an angle of 90.12345 was saved as 90.1235).
std::string cell_text(const REDUCTION_JOB_TYPE& j) {
  std::string t;
  for (float v : j.cell_lengths) t += fmt::free_field_kept(v, 12, 6);
  t += "  ";
  for (float v : j.cell_angles) t += fmt::free_field_kept(v, 12, 4);
  return trimmed(t);
}

// A value of the form with the digits that read it back (f12.5 and f10.4
// where they hold it): Save takes the form's text.
std::string shown(const std::string& field) { return std::string(brtl::trim(field)); }

}  // namespace

void fill_job_form() {
  const REDUCTION_JOB_TYPE& j = job();
  kit::WDialogSelect(form_id);
  kit::WDialogPutString(1004, gui().job_code.trimmed());
  kit::WDialogPutString(1002, j.title.trimmed());
  kit::WDialogPutCheckBox(1024, j.powder ? 1 : 0);
  kit::WDialogPutString(1006, j.has_cell ? cell_text(j) : std::string());
  kit::WDialogPutString(1008, j.space_group.trimmed());
  // A job read without WAVE leaves the field blank (Save writes none
  // again); a new job proposes 1.0.
  if (j.has_wavelength || !gui().job_read)
    kit::WDialogPutString(1016, shown(fmt::free_field_kept(j.has_wavelength ? j.wavelength : 1.0f, 12, 5)));
  else
    kit::WDialogPutString(1016, "");
  kit::WDialogPutString(1011, j.reflection_file.trimmed());
  kit::WDialogPutOption(1014, j.format + 1);
  kit::WDialogPutString(1019, j.has_transf ? matrix_text(j.transf, 12) : std::string());
  kit::WDialogPutCheckBox(1017, j.friedel ? 1 : 0);
  kit::WDialogPutString(1045, shown(scale_text(j.has_scale ? j.scale : 1.0f)));
  kit::WDialogPutString(1021, j.has_kvec ? shown(fmt::free_field_kept(j.kvec[0], 10, 4) +
                                                 fmt::free_field_kept(j.kvec[1], 10, 4) +
                                                 fmt::free_field_kept(j.kvec[2], 10, 4))
                                         : std::string());
  if (!j.average_domains)
    kit::WDialogPutCheckBox(1022, 0);
  else if (j.has_kvec)
    kit::WDialogPutCheckBox(1022, 1);
  const TWIN_LAW_TYPE& w = j.twin;
  kit::WGridRows(1038, std::max(w.n_domains, 3));
  if (!j.has_twin) {
    kit::WDialogPutCheckBox(1025, 0);
    twin_state(kit::FieldDisabled);
    return;
  }
  kit::WDialogPutCheckBox(1025, 1);
  twin_state(kit::FieldEnabled);
  kit::WDialogPutString(1027, w.name.trimmed());
  kit::WDialogPutString(1034, w.diffractometer.trimmed());
  kit::WDialogPutOption(1030, w.type);
  if (w.has_space_group) kit::WDialogPutString(1032, w.space_group.trimmed());
  if (w.has_ub) kit::WDialogPutString(1042, matrix_text(w.ub, 10));
  if (w.has_ub_transf) kit::WDialogPutString(1043, matrix_text(w.ub_transf, 10));
  kit::WDialogPutInteger(1037, w.n_domains);
  if (w.n_domains == 0) {
    kit::WDialogFieldState(1038, kit::FieldDisabled);
    return;
  }
  kit::WDialogFieldState(1038, kit::FieldEnabled);
  const int rows = std::max(w.n_domains, 3);
  kit::WGridRows(1038, rows);
  for (int n = 1; n <= rows; ++n) {
    if (n <= w.n_domains) {
      kit::WGridLabelRow(1038, n, domain_label(n));
      kit::WGridStateCell(1038, 1, n, kit::FieldEnabled);
      kit::WGridPutCellString(1038, 1, n, matrix_text(w.domains[n - 1], 10));
    } else {
      kit::WGridLabelRow(1038, n, "");
      kit::WGridStateCell(1038, 1, n, kit::FieldReadOnly);
    }
  }
}

namespace {
bool form_read_quietly = false;  // a look at the form for changes: its refusals are no boxes
std::string form_as_saved;       // the form's job file as last filled from a job or saved
}  // namespace

void read_job_form() {
  REDUCTION_JOB_TYPE& j = job();
  Gui_State& g = gui();
  kit::WDialogSelect(form_id);
  auto fail = [&](const std::string& m, int status = 1) {
    if (!form_read_quietly) BRTL_IO_Messages::Show_Error_Message(m);
    g.status = status;
  };
  // A field of numbers whose text holds a word that is no number (a decimal
  // comma, a character pasted into a number) is refused with its text and
  // that word, after the form's own message where it has one; GETNUM would
  // read past such a word or make two numbers of it.
  auto spoilt = [&](const std::string& text, const char* caption, const char* message) {
    const std::string why = brtl::bounds::field_refusal(caption, text);
    if (why.empty()) return false;
    fail(*message ? std::string(message) + "\n" + why : why);
    return true;
  };
  // A field of one real number: blank gives no value (false, the job is
  // saved without its line), else it must read as one number.
  auto one_real = [&](int id, const char* caption, float& value, bool& given) {
    const std::string text = get_string(id, 120);
    given = false;
    if (brtl::len_trim(text) == 0) return true;
    if (spoilt(text, caption, "")) return false;
    kit::WInfoError();
    kit::WDialogGetReal(id, value);
    if (kit::WInfoError() != kit::ErrorNone) {
      fail(std::string(caption) + " '" + std::string(brtl::trim(text)) + "' is not one number");
      return false;
    }
    given = true;
    return true;
  };
  float v[9];
  {
    std::string code;
    kit::WDialogGetString(1004, code);
    code = std::string(brtl::trim_right(code));
    if (code.size() > max_code)
      return fail("The code " + code + " has " + std::to_string(code.size()) + " characters: a job code holds at most " +
                  std::to_string(max_code) + "!");
    g.job_code = code;
  }
  {
    std::string title;
    kit::WDialogGetString(1002, title);
    title = std::string(brtl::trim_right(title));
    if (title.size() > max_title)
      return fail("The title has " + std::to_string(title.size()) + " characters: Trimmel reads at most " +
                  std::to_string(max_title) + "!");
    j.title = title;
  }
  int c = 0;
  kit::WDialogGetCheckBox(1024, c);
  j.powder = c == 1;
  {
    int pos = 1;
    kit::WDialogGetMenu(1014, pos);
    j.format = pos - 1;
  }
  int twin_on = 0, twin_type = 0;
  kit::WDialogGetCheckBox(1025, twin_on);
  kit::WDialogGetMenu(1030, twin_type);
  const std::string cell = get_string(1006, 120);
  if (spoilt(cell, "Cell Parameters:", "Bad Cell Parameters were introduced!")) {
    j.has_cell = false;
    return;
  }
  // A layout that needs no cell (merged intensities, integer indices, the
  // .col files) saves a job without one, unless a twin law of type 3 needs
  // it.
  if (brtl::len_trim(cell) == 0 && !layout_needs_cell(j.format) && !(twin_on == 1 && twin_type == 3)) {
    j.has_cell = false;
  } else if (numbers_of(cell, v) == 6) {
    j.cell_lengths = {v[0], v[1], v[2]};
    j.cell_angles = {v[3], v[4], v[5]};
    j.has_cell = true;
  } else {
    j.has_cell = false;
    return fail("Bad Cell Parameters were introduced!");
  }
  j.space_group = get_string(1008, 60);
  if (!one_real(1016, "Wavelength:", j.wavelength, j.has_wavelength)) return;
  j.reflection_file = get_string(1011, 256);
  const std::string transf = get_string(1019, 120);
  if (spoilt(transf, "Transf. Matrix:", "Incorrect Transformation Matrix!")) {
    j.has_transf = false;
    return;
  }
  const int tr = matrix_of(transf, j.transf);
  j.has_transf = tr == 1;
  if (tr < 0) return fail("Incorrect Transformation Matrix!");
  kit::WDialogGetCheckBox(1017, c);
  j.friedel = c == 1;
  if (!one_real(1045, "Scale Factor:", j.scale, j.has_scale)) return;
  const std::string kt = get_string(1021, 120);
  if (spoilt(kt, "K-vector:", "Incorrect Propagation Vector!")) {
    j.has_kvec = false;
    return;
  }
  if (brtl::len_trim(kt) == 0) {
    j.has_kvec = false;
  } else {
    if (numbers_of(kt, v) != 3) {
      j.has_kvec = false;
      return fail("Incorrect Propagation Vector!");
    }
    j.kvec = {v[0], v[1], v[2]};
    j.has_kvec = true;
    kit::WDialogGetCheckBox(1022, c);
    j.average_domains = c == 1;
  }
  kit::WDialogGetCheckBox(1025, c);
  if (c != 1) {
    j.has_twin = false;
    return;
  }
  TWIN_LAW_TYPE& w = j.twin;
  w.name = get_string(1027, 80);
  w.diffractometer = get_string(1034, 20);
  const std::string sg = get_string(1032, 120);
  w.has_space_group = brtl::len_trim(sg) > 0;
  w.space_group = w.has_space_group ? sg : std::string();
  kit::WDialogGetMenu(1030, w.type);
  kit::WDialogGetInteger(1037, w.n_domains);
  w.n_domains = std::clamp(w.n_domains, 0, max_domains);
  for (int n = 1; n <= w.n_domains; ++n) {
    std::string t;
    if (n <= kit::WInfoGridRows(1038)) kit::WGridGetCellString(1038, 1, n, t);
    if (t.size() > 120) t.resize(120);
    w.domains[n - 1] = Mat3{};
    if (spoilt(t, ("Domain " + std::to_string(n) + ":").c_str(), "Bad TWIN Matrix parameters!")) return;
    if (matrix_of(t, w.domains[n - 1]) < 0) return fail("Bad TWIN Matrix parameters!");
  }
  w.ub = Mat3{};
  const std::string ub_text = get_string(1042, 120);
  if (spoilt(ub_text, "UB-Matrix:", "Bad UB Matrix parameters!")) return;
  const int ub = matrix_of(ub_text, w.ub);
  w.has_ub = ub == 1;
  if (ub < 0) return fail("Bad UB Matrix parameters!");
  w.ub_transf = Mat3{};
  const std::string ubtr_text = get_string(1043, 120);
  if (spoilt(ubtr_text, "UB-Matrix Transformation:", "Bad UB-Tranf Vector parameters!")) {
    g.status = -1;
    return;
  }
  const int ubt = matrix_of(ubtr_text, w.ub_transf);
  w.has_ub_transf = ubt == 1;
  // A rejected entry keeps the window and the edits (status 1).
  if (ubt < 0) return fail("Bad UB-Tranf Vector parameters!");
  j.has_twin = true;
}

void job_form_changed(int field_left, int field_now) {
  REDUCTION_JOB_TYPE& j = job();
  kit::WDialogSelect(form_id);
  if (field_left == 1021) {
    float v[9];
    j.has_kvec = numbers_of(get_string(1021, 120), v) == 3;
  }
  kit::WMenuSetState(40005, kit::ItemEnabled, 1);
  kit::WMenuSetState(40008, kit::ItemEnabled, 1);
  if (field_left != field_now) return;
  int c = 0;
  TWIN_LAW_TYPE& w = j.twin;
  switch (field_left) {
    case 1022:
      kit::WDialogGetCheckBox(1022, c);
      kit::WDialogPutCheckBox(1022, c == 1 && j.has_kvec ? 1 : 0);
      break;
    case 1025:
      kit::WDialogGetCheckBox(1025, c);
      if (c != 1) {
        twin_state(kit::FieldDisabled);
        break;
      }
      for (int id : twin_controls)
        if (id != 1042 && id != 1043) kit::WDialogFieldState(id, kit::FieldEnabled);
      for (int n = 1; n <= std::max(3, w.n_domains); ++n) {
        if (n > kit::WInfoGridRows(1038)) break;
        const bool used = n <= w.n_domains;
        kit::WGridStateCell(1038, 1, n, used ? kit::FieldEnabled : kit::FieldDisabled);
        kit::WGridLabelRow(1038, n, used ? domain_label(n) : "");
      }
      kit::WDialogFieldState(1042, kit::FieldEnabled);
      kit::WDialogFieldState(1043, kit::FieldEnabled);
      break;
    case 1037: {
      int v = 0;
      kit::WDialogGetInteger(1037, v);
      v = std::clamp(v, 0, max_domains);
      int& cnt = w.n_domains;
      if (v == cnt && cnt == 0) break;
      if (v < cnt) {
        if (v >= 3) {
          kit::WGridDeleteRows(1038, cnt);
        } else {
          kit::WGridPutCellString(1038, 1, cnt, "");
          kit::WGridStateCell(1038, 1, cnt, kit::FieldDisabled);
          kit::WGridLabelRow(1038, cnt, "");
        }
      } else {
        if (v > 3) kit::WGridRows(1038, v);
        else kit::WGridStateCell(1038, 1, v, kit::FieldEnabled);
        kit::WGridLabelRow(1038, v, domain_label(v));
      }
      cnt = v;
      break;
    }
    default:
      break;
  }
}

void view_text_file(std::string_view name) {
  const std::string n = trimmed(name);
  // A job without an output name (an OUTFIL line that this reader's layout
  // does not take) makes the name of the file looked for only its extension.
  if (!n.empty() && n[0] == '.' && n != ".red" && brtl::trim(output_name()).empty()) {
    BRTL_IO_Messages::Show_Info_Message("The job has no output name (its OUTFIL line is blank or not read), so the file "
                                        "looked for is \"" + n + "\": it does not exist!");
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(brtl::sys::to_path(n), ec)) {
    BRTL_IO_Messages::Show_Info_Message("The file " + n + " does not exist!");
    return;
  }
  kit::WViewFile(n, "Trimmel Text Editor");
}

// Runs Trimmel on the job code, waiting for it with the window repainted.
// What Trimmel writes on the screen is kept (and then written on this
// program's own screen, as a Trimmel started from a terminal writes it):
// when it ends with a non-zero status the box says so once, with the reason
// it wrote on its standard error (the file it could not open, and why),
// else its last message on the screen.  True when it ended with status 0.
bool run_trimmel(const std::string& code) {
  const std::filesystem::path screen = brtl::sys::unique_temp_file("trimmel-screen");
  if (screen.empty()) {
    const std::string why = brtl::sys::temp_dir_refusal();
    BRTL_IO_Messages::Show_Error_Message("No temporary file could be made for the messages of Trimmel" +
                                         (why.empty() ? std::string() : ": " + why));
    return false;
  }
  kit::WCursorShape(kit::CursorBusy);
  std::string errors;
  const kit::CommandWait w = kit::IOsCommandWait({"trimmel", code}, screen.string(), "", {}, &errors);
  kit::WCursorShape(kit::CursorArrow);
  const std::string text = brtl::sys::read_file(screen).value_or(std::string());
  brtl::sys::remove_regular_file(screen);
  if (!w.started) {
    kit::WMessageBox(kit::OKOnly, kit::StopIcon, 1, "Cannot start the program trimmel\n" + w.error, "Error");
    return false;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (w.exit_status == 0) return true;
  std::string last = brtl::sys::last_message(errors);
  if (last.empty()) last = brtl::sys::last_message(text);
  BRTL_IO_Messages::Show_Error_Message("Trimmel ended with status " + std::to_string(w.exit_status) +
                                       (last.empty() ? std::string(" without a message") : ": " + last));
  return false;
}

// The output name a Save gives the job, whose code was `code_before` as it
// was opened or last saved: the OUTFIL the job file holds while the job
// keeps that code (the code names the job, its OUTFIL the run's files:
// NaCl_2.5GPa.red may write NaCl_2.5GPa_300K.out); the code for a job never
// read from a file, one without an output name, and one given a new code
// (in field 1004 or by the name it is saved under), which asks for new
// output names.
void take_output_name(std::string_view code_before) {
  const Gui_State& g = gui();
  REDUCTION_JOB_TYPE& j = job();
  if (!g.job_read || j.output_name.len_trim() == 0 || g.job_code.trimmed() != brtl::trim_right(code_before))
    j.output_name = g.job_code.tstr();
}

// The job file the form gives, read as Save reads it ("" for a field that
// Save would refuse), the state left as it was.
std::string form_text_now() {
  Gui_State& g = gui();
  const REDUCTION_JOB_TYPE kept = job();
  const Gui_State kept_gui = g;
  form_read_quietly = true;
  read_job_form();
  form_read_quietly = false;
  if (g.status == 0) take_output_name(kept_gui.job_code.view());
  const std::string text = g.status != 0 ? std::string() : red_file_text(job(), job().output_name.view());
  job() = kept;
  g = kept_gui;
  return text;
}

void menu_command(int id) {
  Gui_State& g = gui();
  switch (id) {
    case 40002:
      reset_job();
      set_commands(0);
      fill_job_form();
      form_as_saved = form_text_now();
      break;
    case 40003: {
      reset_job();
      std::string file;
      if (!kit::WSelectFile("Trimmel Input Files (*.red) |*.red|", kit::PromptOn + kit::DirChange + kit::AppendExt,
                            file, "Open Trimmel Files"))
        break;
      if (!take_path(file)) {
        set_commands(0);
        g.status = 1;
        break;
      }
      read_red_file();
      if (g.status == 0) {
        fill_job_form();
        form_as_saved = form_text_now();
        set_commands(1);
      } else {
        // An unreadable file was reported; the window stays.
        set_commands(0);
        g.status = 1;
      }
      break;
    }
    case 40005: {
      const std::string code_before = g.job_code.tstr();
      const std::string file_before = g.job_file.tstr();
      read_job_form();
      if (g.status != 0) break;
      // The file opened is proposed again while the code is its own (a job
      // RUN1.RED stays RUN1.RED).
      if (g.job_code.len_trim() > 0 && brtl::sys::name_stem(g.job_file.tstr()) != g.job_code.trimmed())
        g.job_file = g.job_code.tstr() + ".red";
      std::string file = g.job_file.tstr();
      if (!kit::WSelectFile("Trimmel Input Files (*.red) |*.red|",
                            kit::SaveDialog + kit::PromptOn + kit::DirChange + kit::AppendExt, file,
                            "Save Trimmel Files")) {
        g.job_code = code_before;
        g.job_file = file_before;
        break;
      }
      if (!take_path(file)) {
        g.job_code = code_before;
        g.job_file = file_before;
        g.status = 1;
        break;
      }
      take_output_name(code_before);
      write_red_file();
      if (g.status != 0) {
        g.status = 1;  // reported; the edits stay in the form
      } else {
        // The form shows the code the job was saved under.
        g.job_read = true;
        kit::WDialogSelect(form_id);
        kit::WDialogPutString(1004, g.job_code.trimmed());
        form_as_saved = form_text_now();
      }
      break;
    }
    case 40006:
      if (g.job_file.len_trim() > 0) kit::WPrintTextFile(g.job_file.tstr());
      break;
    case 40007:
      g.status = -1;
      break;
    case 40008:
      if (g.job_code.len_trim() == 0) {
        BRTL_IO_Messages::Show_Info_Message("The input file passed to Trimmel program was empty!");
        break;
      }
      // Trimmel reads the job file: a form edited since the job was opened
      // or saved is not what runs, which is said (a typed scale factor was
      // ignored without a word).
      if (form_text_now() != form_as_saved)
        BRTL_IO_Messages::Show_Info_Message("The form holds changes that are not saved: Trimmel runs the job as saved in " +
                                            g.job_file.tstr() + " (Save first to run the form as it is)");
      if (const bool ended_well = run_trimmel(g.job_code.tstr()); kit::WCloseRequested()) {
        // The user closed the window during the run: its files are whole
        // now, and the close, still queued, ends the program.
      } else if (ended_well) {
        view_text_file(output_name() + ".out");
      } else {
        // The failure is told; a listing it began is shown without a
        // second box when there is none.
        std::error_code ec;
        const std::string listing = trimmed(output_name() + ".out");
        if (std::filesystem::is_regular_file(brtl::sys::to_path(listing), ec)) view_text_file(listing);
      }
      break;
    case 40010: {
      if (g.suite_folder.len_trim() == 0) break;
      const std::string s(1, g.dir_sep);
      const std::string f = g.os_tag == "WIND" ? g.suite_folder.tstr() + s + "Help" + s + "trimmel.chm"
                                               : g.suite_folder.tstr() + s + "Html" + s + "trimmel.html";
      kit::WHelpFile(f);
      break;
    }
    case 40011:
      kit::WDialogLoad(about_id);
      kit::WDialogPutString(1047, "Version: July - 2010");
      kit::WDialogShow(-1, -1, 0, kit::Modal);
      kit::WDialogUnload(about_id);
      kit::WDialogSelect(form_id);
      break;
    case 40012:
      view_text_file(output_name() + ".out");
      break;
    case 40013:
      view_text_file(g.job_file.tstr());
      break;
    case 40014:
      view_text_file(output_name() + ".rej");
      break;
    case 40015:
      view_text_file(output_name() + ".int");
      break;
    default:
      break;
  }
}

bool gtrimmel_start(int argc, char** argv) {
  reset_job();
  Gui_State& g = gui();
  g = Gui_State{};
  g.os_tag = "UNIX";
  g.dir_sep = brtl::sys::path_separator;
  std::error_code ec;
  g.start_folder = std::filesystem::current_path(ec).string();
  std::string refusal;
  if (argc > 1) {
    const std::string jf = argv[1];
    const std::size_t sep = jf.rfind(g.dir_sep);
    const std::string file = sep == std::string::npos ? jf : jf.substr(sep + 1);
    refusal = code_refusal(file);
    if (refusal.empty()) {
      if (sep != std::string::npos) g.work_folder = jf.substr(0, sep + 1);
      g.job_file = file;
    }
  }
  if (g.work_folder.len_trim() > 0)
    std::filesystem::current_path(brtl::sys::to_path(g.work_folder.tstr()), ec);
  else
    g.work_folder = g.start_folder;
  if (g.job_file.len_trim() > 0) g.job_code = brtl::sys::name_stem(g.job_file.tstr());
  kit::WInitialise();
  register_resources();
  kit::WindowOpen({.x = 15, .y = 15, .title = "GUI Trimmel Program", .dialog = form_id});
  kit::WMenu(menu_id);
  kit::WMenuToolbar(toolbar_id);
  kit::WDialogSelect(form_id);
  kit::WDialogPutMenu(1014, format_entries, 1);
  kit::WDialogPutMenu(1030, {"Type 1", "Type 2", "Type 3", "Type 4"}, 1);
  kit::WDialogPutCheckBox(1017, 1);
  kit::WDialogPutReal(1045, 1.0f, "(f6.4)");
  kit::WindowStatusBarParts({1250, 5000, 750, 1400, 750, -1});
  kit::WindowOutStatusBar(1, "Work Directory:");
  kit::WindowOutStatusBar(2, g.work_folder.tstr());
  kit::WindowOutStatusBar(3, "Code File:");
  kit::WindowOutStatusBar(4, g.job_code.tstr());
  kit::WindowOutStatusBar(5, "Date:");
  kit::WindowOutStatusBar(6, brtl::today());
  if (auto v = brtl::env::get("ONDREL")) g.suite_folder = *v;
  kit::WMessageEnable(kit::FieldChanged, true);
  g.status = 0;
  set_commands(0);
  if (!refusal.empty()) {
    // The job named cannot be the window's: told, and the program ends as
    // for a job that cannot be read.
    BRTL_IO_Messages::Show_Error_Message(refusal);
    kit::WindowClose();
    return false;
  }
  if (g.job_file.len_trim() > 0) {
    read_red_file();
    if (g.status < 0) {
      kit::WindowClose();
      return false;
    }
    set_commands(1);
  }
  fill_job_form();
  form_as_saved = form_text_now();
  return true;
}

bool gtrimmel_loop() {
  Gui_State& g = gui();
  for (;;) {
    int itype = 0;
    kit::WIN_MESSAGE m;
    kit::WMessage(itype, m);
    if (itype == kit::NoMessage && kit::WTestMode()) return false;  // a test run whose input has ended
    if (itype == kit::MenuSelect) {
      menu_command(m.value1);
      if (g.status == -1) return true;
      g.status = 0;
    } else if (itype == kit::PushButton) {
      if (m.value1 == 9) {
        menu_command(40010);
      } else if (m.value1 == 1012) {
        std::string file;
        if (kit::WSelectFile("Reflection Files (*.hkl) |*.hkl|*.int|", kit::PromptOn + kit::DirChange + kit::AppendExt,
                             file, "Select Reflections Files")) {
          kit::WDialogSelect(form_id);
          kit::WDialogPutString(1011, file);
          kit::WMenuSetState(40005, kit::ItemEnabled, 1);
          kit::WMenuSetState(40008, kit::ItemEnabled, 1);
        }
      }
    } else if (itype == kit::FieldChanged) {
      job_form_changed(m.value1, m.value2);
    } else if (itype == kit::CloseRequest && m.win == 0) {
      return true;
    }
  }
}

int gtrimmel_main(int argc, char** argv) {
  if (!gtrimmel_start(argc, argv)) return 1;
  gtrimmel_loop();
  kit::WindowClose();
  return 0;
}

}  // namespace gtrimmel
