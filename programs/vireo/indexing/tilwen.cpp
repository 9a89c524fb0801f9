// The superstructure-cell search input: the general dialog, the
// commensurate or incommensurate search dialog, and the .sat file.

#include <algorithm>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/macros.h"
#include "runs/runs.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
using namespace common;
using brtl::fmt::format_line;

namespace {

constexpr const char* tilwen_caption = "Input parameters for Tilwen";

// An integer box: the value read, `fallback` when it reads as no integer
// or as 0.
int int_or(const std::string& text, int fallback) {
  int v = 0;
  return read_int(text, v) && v != 0 ? v : fallback;
}

// Lets an empty box stand for a chosen number, apart from a box whose text does not read as a
// number, which the callers deal with after the read fails.
std::string or_default(const std::string& text, const char* empty) { return text.empty() ? empty : text; }

}  // namespace

// Sets bad to 0 for an accepted text and 1 for a refused one. Text that is not a number, zero,
// negative values and anything under 0.0001 are all refused, so it suits only quantities that must
// be positive.
void verif_edit_box(const std::string& text, int& bad) {
  float v = 0;
  bad = read_real(text, v) && v >= 0.0001f ? 0 : 1;
}

// Shows the general dialog and stores its answers. dialog_ok is cleared first and set only on the
// last line, so both a cancel and a refused cell value leave it at 0 and stop save_as_tilwen_file.
void dialog_box_tilwen() {
  TilwenModule& t = tilwen_module;
  dialog_ok = 0;
  t.tilwen_wavelength = wavelength_preset(t.tilwen_wavelength);

  Items it;
  add_static(it, "* line_1: TITLE");
  add_edit(it, main_title_64());
  add_static(it, "* line_2:");
  add_static(it, "NOBS:");
  add_edit(it, std::to_string(plotting::nb_selected_points));
  add_static(it, "TOL:");
  add_edit(it, as_text(t.TOL));
  add_static(it, "NSOL:");
  add_edit(it, std::to_string(t.NSOL));
  add_group(it, "IDAT:");
  // Neither button starts on when the abscissa is of another kind, or is x_space 1 without
  // constant_wavelength; the user then has to pick one, or IDAT keeps its earlier value.
  add_radio(it, "1: 2Theta (deg)", vp::x_space == 1 && vp::constant_wavelength);
  add_radio(it, "2: 1/d (A-1)", vp::x_space == 5);
  add_group(it, "IND:");
  add_radio(it, "triclinic", true);
  add_radio(it, "monoclinic", false);
  add_radio(it, "orthorhombic", false);
  add_group(it, "KVT:");
  add_radio(it, "0: commensurate", true);
  add_radio(it, "1: incommensurate", false);
  add_static(it, "* line_3: Cell parameters and wavelength:");
  const char* cell_labels[] = {"a (A):",           "b (A):",           "c (A):",
                               "Alfa (\xC2\xB0):", "Beta (\xC2\xB0):", "Gamma (\xC2\xB0):"};
  const float cell[] = {t.a, t.b, t.c, t.alpha, t.beta, t.gamma};
  for (int k = 0; k < 6; ++k) {
    add_static(it, cell_labels[k]);
    add_edit(it, as_text(cell[k]));
  }
  add_static(it, "wavelength (A):");
  add_edit(it, as_text(t.tilwen_wavelength));
  add_ok_cancel(it);
  if (!confirmed(tilwen_caption, it)) return;

  // Statics and group headings count as items too: the title edit is item 2, NOBS 5, TOL 7, NSOL
  // 9, the IDAT buttons 11 and 12, IND 14 to 16, KVT 18 and 19, and the cell edits start at 22.
  t.tilwen_title = cut(text_of(it, 2), 80);
  t.NOBS = int_or(text_of(it, 5), 1);
  {
    float v = 0;
    // An empty box becomes 0.0, which falls under the lower limit and so ends as 0.03, just like
    // unreadable text or a negative tolerance.
    if (!read_real(or_default(text_of(it, 7), "0.0"), v) || v < 0.00001f) v = 0.03f;
    t.TOL = v;
  }
  {
    int v = 0;
    if (!read_int(or_default(text_of(it, 9), "5"), v) || v <= 0) v = 5;
    t.NSOL = v;
  }
  if (is_on(it, 11)) t.IDAT = 1;
  else if (is_on(it, 12)) t.IDAT = 2;
  // Button 14 gives IND 1 and button 16 gives IND 3, the codes that the header line of the .sat
  // file spells out.
  for (int k = 0; k < 3; ++k)
    if (is_on(it, 14 + k)) t.IND = k + 1;
  if (is_on(it, 18)) t.KVT = 0;
  else if (is_on(it, 19)) t.KVT = 1;

  static const char* const messages[] = {"! Erroneous A parameter value !",    "! Erroneous B parameter value !",
                                         "! Erroneous C parameter value !",    "! Erroneous Alfa parameter value !",
                                         "! Erroneous Beta parameter value !", "! Erroneous Gamma parameter value !",
                                         "! Erroneous Wavelength value !"};
  float values[7];
  // The seven edits sit at every second item, from 22 for a to 34 for the wavelength. They are
  // collected in a local array and copied to the module only once all have passed, so a refused
  // value never leaves a half-changed cell. The fields read above this loop are already stored by
  // then.
  for (int k = 0; k < 7; ++k) {
    const std::string text = text_of(it, 22 + 2 * k);
    int bad = 0;
    verif_edit_box(text, bad);
    if (bad) {
      warning(messages[k]);
      return;
    }
    read_real(text, values[k]);
  }
  t.a = values[0], t.b = values[1], t.c = values[2];
  t.alpha = values[3], t.beta = values[4], t.gamma = values[5];
  t.tilwen_wavelength = values[6];
  dialog_ok = 1;
}

// Asks for the commensurate search values and follows the same dialog_ok rule as the general
// dialog.
void dialog_box_kvt_0() {
  TilwenModule& t = tilwen_module;
  dialog_ok = 0;
  // This runs before the boxes are built, so a maximum still at 0 is offered as 5. It differs from
  // the value used when the user empties the box or enters 0, which is 1.
  for (int* m : {&t.i_Amax, &t.i_Bmax, &t.i_Cmax})
    if (*m == 0) *m = 5;
  Items it;
  add_static(it, "=> Input parameter for a commensurate Tilwen search:");
  add_static(it, "* line_5:");
  const std::pair<const char*, int> maxima[] = {{"i_Amax:", t.i_Amax}, {"i_Bmax:", t.i_Bmax}, {"i_Cmax:", t.i_Cmax}};
  for (const auto& [label, v] : maxima) {
    add_static(it, label);
    add_edit(it, std::to_string(v));
  }
  add_static(it, "* line_6:");
  add_static(it, "NTRIALS:");
  add_edit(it, std::to_string(t.NTRIALS));
  add_group(it, "CSYSTEM:");
  const char* systems[] = {"1: triclinic", "2: monoclinic", "3: orthorhombic", "4: tetragonal",
                           "5: rhomboedric", "6: hexagonal", "7: cubic"};
  for (int k = 0; k < 7; ++k) add_radio(it, systems[k], k == 0);
  add_static(it, "* line_7:");
  const char* labels[] = {"delta_A:", "delta_B:", "delta_C:", "delta_Alfa:", "delta_Beta:", "delta_Gamma:"};
  float* deltas[] = {&t.delta_A, &t.delta_B, &t.delta_C, &t.delta_Alfa, &t.delta_Beta, &t.delta_Gamma};
  for (int k = 0; k < 6; ++k) {
    add_static(it, labels[k]);
    add_edit(it, as_text(*deltas[k]));
  }
  add_ok_cancel(it);
  if (!confirmed(tilwen_caption, it)) return;
  t.i_Amax = int_or(or_default(text_of(it, 4), "1"), 1);
  t.i_Bmax = int_or(or_default(text_of(it, 6), "1"), 1);
  t.i_Cmax = int_or(or_default(text_of(it, 8), "1"), 1);
  t.NTRIALS = int_or(or_default(text_of(it, 11), "1"), 1);
  // The buttons follow the group heading at item 12, so item 13 gives CSYSTEM 1 and item 19 gives
  // 7.
  for (int k = 0; k < 7; ++k)
    if (is_on(it, 13 + k)) t.CSYSTEM = k + 1;
  // Goes through the same pointer table that filled the boxes, so the order of labels, edits and
  // fields has to stay the same. Empty or unreadable text gives a delta of 0.
  for (int k = 0; k < 6; ++k) {
    float v = 0;
    if (!read_real(or_default(text_of(it, 22 + 2 * k), "0.0"), v)) v = 0;
    *deltas[k] = v;
  }
  dialog_ok = 1;
}

// Asks for the incommensurate search values. The buttons and check boxes open in a fixed state
// rather than from the module, so earlier choices have to be made again, whereas the number boxes
// show the stored values.
void dialog_box_kvt_1() {
  TilwenModule& t = tilwen_module;
  dialog_ok = 0;
  Items it;
  add_static(it, "=> Input parameters for a incommensurate supercell search:");
  add_static(it, "* line_5:");
  add_group(it, "ILAT:");
  const char* lattices[] = {"1. primitive lattice", "2. rhomboedral lattice on hexagonal indices",
                            "3. F-centered lattice", "4. I-centered lattice", "5. C-centered lattice"};
  for (int k = 0; k < 5; ++k) add_radio(it, lattices[k], k == 0);
  add_static(it, "N_harmonic:");
  add_edit(it, std::to_string(t.N_harmonic));
  add_static(it, "* line_6:");
  add_group(it, "IAXE:");
  const char* axes[] = {"1. K // a*", "2. K // b*", "3. K // c*"};
  for (int k = 0; k < 3; ++k) add_radio(it, axes[k], k == 0);
  for (const char* c : {"Kx = Ky", "Ky = Kz", "Kx = Kz", "Kx = 0.", "Ky = 0.", "Kz = 0.", "ICOND"})
    add_check(it, c, false);
  add_static(it, "* line_7:");
  // All minima come first and then all maxima, which is the order of the boxes; the .sat file
  // pairs them by axis instead.
  float* limits[] = {&t.Kx_min, &t.Ky_min, &t.Kz_min, &t.Kx_max, &t.Ky_max, &t.Kz_max};
  const char* limit_labels[] = {"Kx_min:", "Ky_min:", "Kz_min:", "Kx_max:", "Ky_max:", "Kz_max:"};
  for (int k = 0; k < 6; ++k) {
    add_static(it, limit_labels[k]);
    add_edit(it, as_text(*limits[k]));
  }
  add_static(it, "* line_8:");
  int* divisions[] = {&t.N_div_a, &t.N_div_b, &t.N_div_c};
  const char* div_labels[] = {"N_div_a:", "N_div_b:", "N_div_c:"};
  for (int k = 0; k < 3; ++k) {
    add_static(it, div_labels[k]);
    add_edit(it, std::to_string(*divisions[k]));
  }
  add_static(it, "* line_9:");
  add_static(it, "R_admis:");
  add_edit(it, as_text(t.R_admis));
  add_ok_cancel(it);
  if (!confirmed(tilwen_caption, it)) return;

  auto box = [&](int n) { return or_default(text_of(it, n), "1"); };
  for (int k = 0; k < 5; ++k)
    if (is_on(it, 4 + k)) t.ILAT = k + 1;
  // An empty box counts as 1 harmonic, while text that is not an integer gives 0.
  if (!read_int(box(10), t.N_harmonic)) t.N_harmonic = 0;
  for (int k = 0; k < 3; ++k)
    if (is_on(it, 13 + k)) t.IAXE = k + 1;
  // The check boxes are items 16 to 22, in the order in which their captions were added above.
  t.IXY = is_on(it, 16), t.IYZ = is_on(it, 17), t.IXZ = is_on(it, 18);
  t.IX0 = is_on(it, 19), t.IY0 = is_on(it, 20), t.IZ0 = is_on(it, 21);
  t.ICOND = is_on(it, 22);
  // Limits and divisions are taken over only when ICOND is ticked. Otherwise whatever was typed
  // there is dropped and the stored values stay, which fits create_sat_file leaving both lines
  // out.
  if (t.ICOND == 1) {
    for (int k = 0; k < 6; ++k)
      if (!read_real(box(25 + 2 * k), *limits[k])) *limits[k] = 0;
    for (int k = 0; k < 3; ++k)
      if (!read_int(box(38 + 2 * k), *divisions[k])) *divisions[k] = 1;
  }
  if (!read_real(box(45), t.R_admis)) t.R_admis = 1.0f;
  dialog_ok = 1;
}

// Builds the whole file as a list of lines and writes it in one go. Each data line follows a
// heading line that starts with "!", and their order must be kept along with the formats.
void create_sat_file() {
  TilwenModule& t = tilwen_module;
  std::string file;
  if (!realwin::get_save_file_name(file, "", vp::working_folder, "Save as Tilwen input file|*.sat|")) return;
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  vp::working_folder = folder;

  // The positions are those of the last slot on screen; no more are
  // written than it holds.
  const int slot = vp::nb_patterns + vp::nb_result_patterns;
  // This must come before the lines are built, because NOBS is written in the header and also
  // limits the loop over positions. With 25 asked for and 20 points in the slot, both use 20.
  t.NOBS = std::min(t.NOBS, points_of(slot));
  std::vector<std::string> lines = {
      cut(t.tilwen_title, 80),
      "! Nobser  TOL  Nsol  Idat(=1 2th,=2 1/d)  Ind(1=tri,2=mon,3=orth)   K_VT",
      format_line("(1x,i4,1x,f7.3,1x,i3,7x,i1,22x,i1,21x,i1)", {t.NOBS, t.TOL, t.NSOL, t.IDAT, t.IND, t.KVT}),
      "!    a          b         c         alpha       beta      gamma   Wavelength",
      format_line("(1x,f9.5,5(2x,f9.5),2x,f8.5)", {t.a, t.b, t.c, t.alpha, t.beta, t.gamma, t.tilwen_wavelength}),
      t.IDAT == 1 ? "! 2*theta (deg.)" : "! 1/d (A-1)"};
  // Points are counted from 1. A position of 12.345 is written as 12.34500 after one blank,
  // filling the nine columns.
  for (int i = 1; i <= t.NOBS; ++i) lines.push_back(format_line("(f9.5)", {x_of(i, slot)}));
  if (t.KVT == 0) {
    lines.push_back("!     IAmax   IBmax   ICmax");
    lines.push_back(format_line("(3(5x,i3))", {t.i_Amax, t.i_Bmax, t.i_Cmax}));
    lines.push_back("!     NTRIALS  CSYSTEM");
    lines.push_back(format_line("(5x,i4,5x,i4)", {t.NTRIALS, t.CSYSTEM}));
    lines.push_back("! delta_A  delta_B  delta_C  delta_ALFA  delta_BETA  delta_GAMMA");
    lines.push_back(format_line("(3(2x,f7.4),3(5x,f7.4))",
                                {t.delta_A, t.delta_B, t.delta_C, t.delta_Alfa, t.delta_Beta, t.delta_Gamma}));
  } else {
    lines.push_back("!     Lattice_Type   Harmonics");
    lines.push_back(format_line("(10x,i2,10x,i2)", {t.ILAT, t.N_harmonic}));
    lines.push_back("!  axe,x=y,z=0,y=z,x=0,x=z,y=0, Conditions");
    // The flags follow the heading above, not the dialog's order. Axis 1 with Kx = Ky and Kz = 0
    // ticked gives 1 1 1 0 0 0 0 0, each in two columns.
    lines.push_back(format_line("(2x,8i2)", {t.IAXE, t.IXY, t.IZ0, t.IYZ, t.IX0, t.IXZ, t.IY0, t.ICOND}));
    if (t.ICOND != 0) {
      lines.push_back("! Kx_min  Kx_max      Ky_min  Ky_max      Kz_min  Kz_max");
      lines.push_back(format_line("(2f8.2,4x,2f8.2,4x,2f8.2)",
                                  {t.Kx_min, t.Kx_max, t.Ky_min, t.Ky_max, t.Kz_min, t.Kz_max}));
      lines.push_back("!    ndiv_a  ndiv_b  ndiv_c");
      lines.push_back(format_line("(3(4x,i4))", {t.N_div_a, t.N_div_b, t.N_div_c}));
    }
    lines.push_back("! R_admis (max. value)");
    lines.push_back(format_line("(2x,f6.3)", {t.R_admis}));
  }
  // The title is free text.
  const brtl::units::TextPart title[] = {{1, 0}};
  // When write_lines reports failure, the input file remembered for the Tilwen run stays as it was
  // and no success message appears.
  if (!exports::detail::write_lines(file, lines, false, title)) return;
  runs::tilwen_input_file = file;
  vp::message_text = name + " has been created ";
  realwin::message_box(brtl::trim_right(vp::message_text), "Vireo message:", 0);
}

// Runs the steps in their needed order: KVT must be known before the second dialog is chosen, and
// the file is written only if both dialogs were completed.
void save_as_tilwen_file() {
  dialog_box_tilwen();
  if (dialog_ok == 0) return;
  if (tilwen_module.KVT == 0)
    dialog_box_kvt_0();
  else
    dialog_box_kvt_1();
  if (dialog_ok == 0) return;
  create_sat_file();
}

}  // namespace vireo::indexing
