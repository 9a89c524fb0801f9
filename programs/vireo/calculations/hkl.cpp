// The reflection list of a cell and a space group between two 2theta
// limits, the space-group descriptions and the cell volume.
#include "calculations/hkl.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "brtl_text_field.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_listing.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities_conditions.h"
#include "BRTL_Reflections_Utilities_generate.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/peak_search.h"
#include "calculations/tables.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"

namespace vireo::calculations {

using namespace detail;
namespace fmt = brtl::fmt;
namespace sym = BRTL_Crystallographic_Symmetry;
namespace refl = BRTL_Reflections_Utilities;

namespace {

// Smallest value the dialogs take as a number; below it a cell length, angle or wavelength is
// refused, and a 2theta limit falls back to its default.
constexpr float eps_grad = 1e-6f;
// Bounds the reflection array, whose size comes from an estimate made with the typed cell and
// range.
constexpr int max_reflections = 2'000'000;
constexpr float deg = std::numbers::pi_v<float> / 180.0f;

std::string current_folder() {
  // With the error code the call does not throw when the folder cannot be determined; the relative
  // "." is used instead.
  std::error_code ec;
  const std::string f = std::filesystem::current_path(ec).string();
  return ec ? std::string(".") : f;
}

// Reads the edit values at `first`, `first` + 2, ... (labels between) in
// free format; each must read and be at least 1e-6; stops at the first that
// does not (the values read before stay).
bool read_positive(const std::vector<realwin::DialogItem>& items, std::size_t first, std::size_t count,
                   float* const* into) {
  for (std::size_t k = 0; k < count; ++k) {
    // Labels and edit boxes alternate, so the k-th value sits two items further on: with `first` =
    // 3 the second value is items[5].
    const auto v = read_dialog_real(items[first + 2 * k].text);
    if (!v) return false;
    *into[k] = *v;
    // Blank boxes read as 0 and are therefore refused here too.
    if (*v < eps_grad) return false;
  }
  return true;
}

// Each call appends two items, so the edit box of the n-th pair, counted from 0, is items[2 n +
// 1]. The fixed indices used after the dialogs depend on this order.
void add(std::vector<realwin::DialogItem>& items, const std::string& label, const std::string& value) {
  realwin::set_dialog_item(items, 2, label);
  realwin::set_dialog_item(items, 11, value);
}

std::string f(const char* form, float v) { return std::string(brtl::trim(fmt::format_line(form, {v}))); }

// Writes the description of `spg` to `file` and shows it in a renewed
// window.
void describe_spg(const std::string& file, const std::string& title, float left, float top, float width,
                  float height) {
  // The library writes its description to a numbered unit, not to a string, so the text goes
  // through a file and is read back line by line for the window.
  int unit = 0;
  BRTL_String_Utilities::get_logunit(unit);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.listing = true;  // the description shown in a text window, read by no program
  if (brtl::units::open(unit, file, spec) != brtl::units::io_ok) {
    box(" ! Problem opening the 'sg.out' file !", "Vireo message:");
    return;
  }
  sym::write_spacegroup(spg, unit);
  refl::search_extinctions_iunit(spg, unit);
  brtl::units::close(unit);
  // One window is shared by both callers, so the earlier description is closed before the new one
  // opens.
  if (spg_window > 0 && realwin::window_exists(spg_window)) realwin::destroy_window(spg_window);
  spg_window = realwin::create_text_window(title, left, top, width, height);
  brtl::units::InputFile in(file);
  for (std::string l; std::getline(in, l);) realwin::write_scroll_line(spg_window, brtl::trim_right(l));
}

}  // namespace

// `s` is sin(theta)/lambda, so x is sin(theta), and the arctangent form gives its arcsine. For
// lambda = 1.54 and s = 0.25, x = 0.385 and 2theta is about 45.29. At 1 or above the root would be
// zero or undefined, and 180 is returned.
void calcul_2theta(float s, float lambda, float& two_theta) {
  const float x = lambda * s;
  if (x * x >= 1.0f) {
    two_theta = 180.0f;
    return;
  }
  two_theta = 2.0f * std::atan(x / std::sqrt(1.0f - x * x)) * 180.0f / std::numbers::pi_v<float>;
}

void init_hkl_generation_parameters() {
  hkl_cell = cell_params;
  // A wavelength already set is kept; only one below 0.1, which counts as unset, is replaced.
  if (hkl_lambda < 0.1f) hkl_lambda = ka_cu[0];
  hkl_init_done = true;
  hkl_2theta_max = 180.0f;
  hkl_2theta_min = 0.0f;
  hkl_title = std::string(32, ' ');
}

// Imposes on `hkl_cell` the equalities that the crystal system of the group demands, taking a as
// the master length. The tests go from the highest numbers down, so each branch needs only its
// lower bound. For group 194, lengths 3, 5, 5 become 3, 3, 5 with angles 90, 90, 120. Groups 1 and
// 2 are left as typed.
void verif_cell_parameters() {
  auto& c = hkl_cell;
  const int n = hkl_spg_number;
  if (n >= 195 && n <= 230) {
    c[1] = c[2] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  } else if (n >= 143) {
    c[1] = c[0];
    c[3] = c[4] = 90.0f;
    c[5] = 120.0f;
  } else if (n >= 75) {
    c[1] = c[0];
    c[3] = c[4] = c[5] = 90.0f;
  } else if (n >= 16) {
    c[3] = c[4] = c[5] = 90.0f;
  } else if (n >= 3) {
    // Monoclinic groups are taken with b as the unique axis: beta alone stays free.
    c[3] = c[5] = 90.0f;
  }
}

// `ok` turns true only once the title, cell, wavelength and both limits have been read. Values are
// stored as they are read, so a refusal halfway leaves the earlier ones changed in the shared
// state.
void get_hkl_generation_parameters(bool& ok) {
  ok = false;
  std::vector<std::string> list;
  for (int n = 1; n <= 230; ++n)
    list.push_back(fmt::format_line("(i3)", {n}) + ". " + std::string(brtl::trim(space_group_symbols[n - 1])));
  // Lengths and angles not set yet are shown as 10 and 90, so the dialog opens with a usable cell.
  for (int i = 0; i < 3; ++i)
    if (hkl_cell[i] < 0.1f) hkl_cell[i] = 10.0f;
  for (int i = 3; i < 6; ++i)
    if (hkl_cell[i] < 0.1f) hkl_cell[i] = 90.0f;
  if (hkl_spg_number == 0) hkl_spg_number = 1;
  std::vector<realwin::DialogItem> items;
  add(items, "TITLE :", std::string(brtl::trim_right(hkl_title)));
  const char* labels[6] = {"a (A):", "b (A):", "c (A):", "alpha (deg):", "beta (deg) :", "gamma (deg):"};
  for (int i = 0; i < 6; ++i) add(items, labels[i], f(i < 3 ? "(f10.5)" : "(f10.3)", hkl_cell[i]));
  add(items, "Enter wavelength (A):", f("(f10.5)", hkl_lambda));
  add(items, "2Theta_min (deg):", std::string(brtl::trim(macros::transf_variable_text_formate(hkl_2theta_min))));
  add(items, "2Theta_max (deg):", std::string(brtl::trim(macros::transf_variable_text_formate(hkl_2theta_max))));
  realwin::set_dialog_item(items, 2, "Space group:");
  realwin::set_dialog_item(items, 16, "", hkl_spg_number, list);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  const int pressed = realwin::dialog_box("Enter HKL generation parameters:", items);
  // The title takes items 0 and 1, so the cell's edit boxes are items 3 to 13. An empty one
  // abandons the input before anything is stored, even after OK.
  for (int i = 0; i < 6; ++i)
    if (brtl::trim(items[3 + 2 * i].text).empty()) return;
  if (pressed != 1) return;
  hkl_title = brtl::pad(items[1].text, 32);
  float* into[7] = {&hkl_cell[0], &hkl_cell[1], &hkl_cell[2], &hkl_cell[3], &hkl_cell[4], &hkl_cell[5], &hkl_lambda};
  // Seven values from item 3: the six cell parameters and the wavelength in item 15.
  if (!read_positive(items, 3, 7, into)) return;
  const auto tmin = read_dialog_real(items[17].text);
  if (!tmin) return;
  // A blank limit reads as 0, so clearing a box selects the default: 0 for the lower limit and 180
  // for the upper one.
  hkl_2theta_min = *tmin < eps_grad ? 0.0f : *tmin;
  const auto tmax = read_dialog_real(items[19].text);
  if (!tmax) return;
  hkl_2theta_max = *tmax < eps_grad ? 180.0f : *tmax;
  // Limits in the wrong order are not swapped; the full range is used.
  if (hkl_2theta_max < hkl_2theta_min) hkl_2theta_min = 0.0f, hkl_2theta_max = 180.0f;
  ok = true;
  const int pos = items[21].value;
  // Without a valid selection the earlier group number and symbol stay in force.
  if (pos >= 1 && pos <= 230) {
    const std::string& entry = list[static_cast<std::size_t>(pos - 1)];
    // Each entry is the number in three columns, a dot, a blank and the symbol. The text before
    // the dot gives the number; the text after it keeps its leading blank, which is trimmed before
    // the symbol is interpreted.
    const std::size_t dot = entry.find('.');
    int number = 0;
    if (const auto v = read_dialog_int(entry.substr(0, dot))) number = *v;
    hkl_spg_number = number;
    hkl_spg_symbol = brtl::pad(entry.substr(dot + 1).substr(0, 19), 20);
  }
  // The volume calculation works on the same cell, so it starts from the values typed here.
  cell_params = hkl_cell;
}

// Generates the reflections between the two limits, sorts them by angle and writes them twice: a
// full report, also shown in a window, and a short list of positions and indices. Returns false,
// after a message, when the cell, the group, the expected number or the writing is refused.
bool write_hkl_lists() {
  // The factor pi / 360 turns 2theta in degrees into theta in radians. The generator works in
  // sin(theta)/lambda: an upper limit of 180 with a wavelength of 1.5 gives 1 / 1.5 = 0.667.
  const float tmin = hkl_2theta_min * std::numbers::pi_v<float> / 360.0f;
  const float tmax = hkl_2theta_max * std::numbers::pi_v<float> / 360.0f;
  hkl_stl_min = std::sin(tmin) / hkl_lambda;
  hkl_stl_max = std::sin(tmax) / hkl_lambda;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  // The cell routine reports through a global flag, so an error left by an earlier call has to be
  // cleared first.
  BRTL_Crystal_Metrics::init_err_crys();
  BRTL_Crystal_Metrics::set_crystal_cell({hkl_cell[0], hkl_cell[1], hkl_cell[2]}, {hkl_cell[3], hkl_cell[4], hkl_cell[5]},
                                         cell);
  if (BRTL_Crystal_Metrics::err_crys) {
    box(" ! " + std::string(brtl::trim(BRTL_Crystal_Metrics::err_crys_mess.view())) + " !", "Vireo message:");
    return false;
  }
  const int maxref = refl::get_maxnumref(hkl_stl_max, cell.CellVol, hkl_stl_min);
  // A huge cell or range would ask for more reflections than can be held.
  if (maxref <= 0 || maxref > max_reflections) {
    box(" ! Too many reflexions: reduce the 2theta range or the cell !", "Vireo message:");
    log(" => ! Too many reflexions: reduce the 2theta range or the cell !");
    return false;
  }
  sym::Set_SpaceGroup(brtl::trim(hkl_spg_symbol), spg);
  if (sym::err_symm || spg.Number == 0) {
    box(" ! " + std::string(brtl::trim(sym::err_symm_mess.view())) + " !", "Vireo message:");
    return false;
  }
  // Sized from the estimate before the generation, which fills it and returns the actual number in
  // `hkl_nref`.
  std::vector<refl::REFLECT_TYPE> reflex(static_cast<std::size_t>(std::max(maxref, 1)));
  hkl_nref = 0;
  refl::hkl_gen(cell, spg, true, hkl_stl_min, hkl_stl_max, hkl_nref, reflex);
  // At least one element is kept even with no reflection, so the sort never gets an empty array.
  // Increasing sin(theta)/lambda is also increasing 2theta.
  std::vector<float> key(static_cast<std::size_t>(std::max(hkl_nref, 1)));
  for (int i = 0; i < hkl_nref; ++i) key[i] = reflex[i].Stl;
  std::vector<int> order(key.size());
  BRTL_Math_General::sort_r(key, hkl_nref, order);

  const std::string folder = current_folder();
  const std::string report = (std::filesystem::path(folder) / "gen_hkl.out").string();
  const std::string list = (std::filesystem::path(folder) / "gen_hkl_out.txt").string();
  brtl::units::OutputFile r(report, std::ios::trunc);
  // The report's reason is taken before the list's open can replace it.
  const std::string report_refused = r ? std::string() : macros::write_reason(report);
  brtl::units::OutputFile l(list, std::ios::trunc);
  r.mark_listing();
  const std::string title = brtl::pad(hkl_title, 32);
  const std::string header[] = {
      "HKL list generation:",
      "-------------------",
      "",
      "Title:       " + title,
      fmt::format_line("(a,f10.5)", {"Wavelength:  ", hkl_lambda}),
      fmt::format_line("(a,f10.5)", {"2theta_min:  ", hkl_2theta_min}),
      fmt::format_line("(a,f10.5)", {"2theta_max:  ", hkl_2theta_max}),
      "Space group: " + brtl::pad_at_least(spg.HM_Symbol.view(), 20),
      // Free fields: an edge of 1000 A or more fills f10.5 (and 10000
      // filled it with asterisks, which the list file, a data file, refused).
      "Cell parameters: " + fmt::free_fields({hkl_cell[0], hkl_cell[1], hkl_cell[2]}, 10, 5),
      "Cell angles:     " + fmt::free_fields({hkl_cell[3], hkl_cell[4], hkl_cell[5]}, 10, 5),
      "",
      fmt::format_line("(a,i6)", {"> Number of reflexions: ", hkl_nref}),
      ""};
  // In the list each heading line starts with '!', which sets it apart from the reflections; the
  // report has a blank there.
  for (const auto& h : header) r << ' ' << h << '\n', l << '!' << h << '\n';
  r << "          h   k   l   mult     stl(A-1)    d_hkl(A)    2theta(deg)\n \n";
  l << "!         2theta(deg)    h   k   l\n!\n";
  for (int k = 0; k < hkl_nref; ++k) {
    // The sort leaves the reflections in place and returns their positions counted from 1, hence
    // the - 1.
    const auto& R = reflex[static_cast<std::size_t>(order[k] - 1)];
    float tt = 0;
    calcul_2theta(R.Stl, hkl_lambda, tt);
    // sin(theta)/lambda equals 1 / (2 d), so d is 0.5 / Stl: 0.25 gives a spacing of 2.
    r << fmt::format_line("(i6,1x,3i4,i6,6x,f8.5,4x,f8.5,8x,f7.3)",
                          {k + 1, R.H[0], R.H[1], R.H[2], R.Mult, R.Stl, 0.5f / R.Stl, tt})
      << '\n';
    l << fmt::format_line("(f7.3,3x,a,3i4,a)", {tt, "(", R.H[0], R.H[1], R.H[2], ")"}) << '\n';
  }
  // A file that could not be written (a full disk, a folder that cannot
  // take it) is said with its name, and no list is shown as stored.
  const bool report_ok = r.close();
  const bool list_ok = l.close();
  if (!report_ok || !list_ok) {
    const std::string& bad = report_ok ? list : report;
    // A report that failed on opening uses the reason kept from that moment; otherwise the reason
    // is asked for now.
    const std::string why = report_ok || report_refused.empty() ? macros::write_reason(bad) : report_refused;
    box(" ! The file " + bad + " cannot be written" + why + " !", "Vireo message:");
    log(" => ! The file " + bad + " cannot be written !");
    return false;
  }
  hkl_window = realwin::create_text_window("HKL list: " + report, 0.5f, 0.05f, 0.45f, 0.45f);
  brtl::units::InputFile in(report);
  for (std::string line; std::getline(in, line);) realwin::write_scroll_line(hkl_window, line);
  box("hkl list stored in the " + report + " and " + list + " file", "Vireo message:");
  return true;
}

void hkl_generation() {
  // Runs once only, so that later calls reopen the dialog with the values last used instead of the
  // defaults.
  if (!hkl_init_done) {
    init_hkl_generation_parameters();
    definition_space_groups();
  }
  bool ok = false;
  get_hkl_generation_parameters(ok);
  if (!ok) return;
  // Has to come between the dialog and the lists: the typed cell may contradict the chosen group,
  // and the lists use `hkl_cell` as it stands.
  verif_cell_parameters();
  write_hkl_lists();
}

// The symbol is interpreted into a local group first, so a refused one leaves the current group,
// its number and its symbol unchanged, with the reason in `why`.
bool take_pcr_space_group(std::string_view symbol, std::string& why) {
  sym::SPACE_GROUP_TYPE read;
  sym::err_symm = false;
  sym::Set_SpaceGroup(brtl::trim(symbol), read);
  if (sym::err_symm || read.Number < 1 || read.Number > 230) {
    why = sym::err_symm ? std::string(brtl::trim(sym::err_symm_mess.view())) : "no space group";
    return false;
  }
  spg = read;
  hkl_spg_number = read.Number;
  hkl_spg_symbol = brtl::pad(brtl::trim(symbol).substr(0, 20), 20);
  return true;
}

// With "PCR" the group already held is described once, if there is one. With another mode a
// console opens and describes group after group until a blank line is entered or reading fails.
void get_spg_info(std::string_view mode) {
  if (mode == "PCR") {
    if (spg.Number != 0) describe_spg("sg.out", "PCR space group infos:", 0.15f, 0.05f, 0.7f, 0.6f);
    return;
  }
  // The console's descriptions go through a work file of the run's own, so
  // that a file "sg.out" of the user's folder is neither replaced nor
  // deleted.
  const std::filesystem::path work = brtl::sys::unique_temp_file("sg.out");
  if (spg_console > 0 && realwin::window_exists(spg_console)) realwin::destroy_window(spg_console);
  spg_console = realwin::create_input_text_window("Space group infos (sg.out):");
  const char* dashes = "     -----------------------------------------------";
  for (const char* l : {dashes, "            Space group program", "       (symmetry from the Brantle library)",
                        dashes, ""})
    realwin::write_scroll_line(spg_console, brtl::trim_right(l));
  for (;;) {
    realwin::write_scroll_line(spg_console, "");
    realwin::write_scroll_line(spg_console, "   > Please enter space group (H-M, Hall, number): [exit=CR]");
    std::string line;
    if (!realwin::read_scroll_line(spg_console, line)) break;
    line = line.substr(0, 128);
    // The blank line closes the console and the description window; the zeroed handles mark them
    // as gone for the next call.
    if (brtl::trim(line).empty()) {
      realwin::destroy_window(spg_console);
      spg_console = 0;
      if (spg_window > 0 && realwin::window_exists(spg_window)) realwin::destroy_window(spg_window);
      spg_window = 0;
      break;
    }
    // The flag is global, so it is cleared on each round; otherwise one wrong symbol would make
    // the following ones look wrong too.
    sym::err_symm = false;
    // The answer goes into the shared group, so what was looked up last also replaces the group
    // held before.
    sym::Set_SpaceGroup(brtl::trim(line.substr(0, 20)), spg);
    if (sym::err_symm) {
      realwin::write_scroll_line(spg_console, "   => " + std::string(brtl::trim(sym::err_symm_mess.view())));
      continue;
    }
    // Without a work file nothing can be described, but the console stays open for another entry.
    if (work.empty()) {
      const std::string why = brtl::sys::temp_dir_refusal();
      box(" ! Problem opening the 'sg.out' file" + (why.empty() ? std::string() : ": " + why) + " !", "Vireo message:");
      continue;
    }
    describe_spg(work.string(), "Space group infos (sg.out):", 0.15f, 0.25f, 0.7f, 0.6f);
  }
  std::error_code ec;
  // The error code keeps a failed deletion from throwing.
  if (!work.empty()) std::filesystem::remove(work, ec);
}

// Volume of a general cell: a b c times the root of q, which depends on the angles alone. For a =
// b = 3, c = 5 and angles 90, 90, 120, q is 0.75 and the volume 45 * 0.866 = 38.97. Angles that
// cannot close a cell make q zero or negative and give a volume of 0.
void volume_calculation() {
  const float ca = std::cos(cell_params[3] * deg), cb = std::cos(cell_params[4] * deg),
              cg = std::cos(cell_params[5] * deg);
  const float q = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  cell_volume = q > 0.0f ? cell_params[0] * cell_params[1] * cell_params[2] * std::sqrt(q) : 0.0f;
}

void get_unit_cell_parameters(bool& ok) {
  ok = false;
  std::vector<realwin::DialogItem> items;
  const char* labels[6] = {"a (A):", "b (A):", "c (A):", "alpha (deg):", "beta (deg) :", "gamma (deg):"};
  for (int i = 0; i < 6; ++i) add(items, labels[i], f(i < 3 ? "(f10.5)" : "(f10.3)", cell_params[i]));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  const int pressed = realwin::dialog_box("Enter unit cell parameters:", items);
  // There is no title pair here, so the edit boxes are items 1 to 11. As in the HKL dialog, one
  // empty box abandons the input.
  for (int i = 0; i < 6; ++i)
    if (brtl::trim(items[1 + 2 * i].text).empty()) return;
  if (pressed != 1) return;
  float* into[6] = {&cell_params[0], &cell_params[1], &cell_params[2], &cell_params[3], &cell_params[4], &cell_params[5]};
  if (!read_positive(items, 1, 6, into)) return;
  ok = true;
  // The HKL dialog then opens with the same cell.
  hkl_cell = cell_params;
}

void uc_volume() {
  bool ok = false;
  get_unit_cell_parameters(ok);
  if (!ok) return;
  volume_calculation();
  const auto& c = cell_params;
  const std::string b15(15, ' ');
  std::string text = std::string(25, ' ') + "--------- Unit cell volume calculation ---------------\n\n";
  const char* len[3] = {"     a (A) = ", "     b (A) = ", "     c (A) = "};
  const char* ang[3] = {"alpha (deg) = ", "beta  (deg) = ", "gamma (deg) = "};
  for (int i = 0; i < 3; ++i)
    text += b15 + len[i] + fmt::format_line("(f12.5)", {c[i]}) + b15 + ang[i] + fmt::format_line("(f12.3)", {c[i + 3]}) +
            "\n";
  text += "\n" + std::string(30, ' ') + "           >>>> VOLUME (A3) = ";
  // Angles that admit no cell have no volume to show.
  const float ca = std::cos(c[3] * deg), cb = std::cos(c[4] * deg), cg = std::cos(c[5] * deg);
  // The same expression as in `volume_calculation`, repeated because a stored volume of 0 alone
  // would not tell the reader that the angles are the cause. With three angles of 120 it is 1 -
  // 0.75 - 0.25 = 0, at the limit where no cell exists.
  if (1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg > 0.0f)
    text += fmt::format_line("(f15.3)", {cell_volume});
  else
    text += "no cell with these angles";
  box(text.substr(0, 1024), "");
}

}  // namespace vireo::calculations
