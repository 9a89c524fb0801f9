// The dichotomy indexing input: one dialog, the .pkn file, the edit and
// run questions.

#include <cmath>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "runs/runs.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
using namespace common;
using brtl::fmt::format_line;

void dialog_box_pelkin06() {
  PelkinValues& v = pelkin_values;
  if (pelkin_first_opening) {
    v = PelkinValues{};
    v.EPS = readers::x_is_2theta ? 0.03f : 0.0f;
    pelkin_first_opening = false;
  }
  if (vp::help_files) plotting::winpelkin_ins_affichage();
  float& wave = current_wavelength();
  if (wave < 0.01f) wave = vp::anode_wavelengths[0][0];

  Items it;
  add_static(it, "* TITLE:");
  add_edit(it, main_title_64());
  add_static(it, "* NUMBER OF LINES USED:");
  add_edit(it, std::to_string(std::min(plotting::nb_selected_points, 20)));
  add_static(it, "* SPACING DATA TYPE:");
  add_radio(it, "1:  Theta bragg in degrees", false);
  add_radio(it, "2:  2-theta angle in degrees", vp::x_space == 1);
  add_radio(it, "3:  d-spacing in angstroms", vp::x_space == 3);
  add_radio(it, "4:  Q specified in Q-units as E+04/d**2", false);
  add_static(it, "* TESTED CRYSTAL SYMMETRY:");
  for (const char* s : {"cubic", "tetragonal", "hexagonal", "orthorhombic", "monoclinic", "triclinic"})
    add_check(it, s, false);
  add_static(it, "* UNIT CELL LIMITS:");
  const std::pair<const char*, float> limits[] = {{"Amax (\xC3\x85):", v.AMAX},   {"Bmax (\xC3\x85):", v.BMAX},
                                                  {"Cmax (\xC3\x85):", v.CMAX},   {"BEmin (\xC2\xB0):", v.BEMIN},
                                                  {"BEmax (\xC2\xB0):", v.BEMAX}, {"VOLmin (\xC3\x85" "3):", v.VOLMIN},
                                                  {"VOLmax (\xC3\x85" "3):", v.VOLMAX}};
  for (const auto& [label, value] : limits) {
    add_static(it, label);
    add_edit(it, as_text(value));
  }
  add_static(it, "* EXPERIMENTAL PARAMETERS:");
  const std::pair<const char*, float> experiment[] = {{"Wavelength (\xC3\x85):", wave},
                                                      {"Mol. weight (g):", v.POIMOL},
                                                      {"Density (g/cm3):", v.DENS},
                                                      {"Density error:", v.DELDEN}};
  for (const auto& [label, value] : experiment) {
    add_static(it, label);
    add_edit(it, as_text(value));
  }
  add_static(it, "* PELKIN PARAMETERS:");
  add_static(it, "Data absolute error (EPS):");
  add_edit(it, as_text(v.EPS));
  add_static(it, "Lower figure of merit (FOM):");
  add_edit(it, as_text(v.FOM));
  add_static(it, "Max. number of impurity lines (eg 3 or -3):");
  add_edit(it, std::to_string(v.N_IMP));
  add_check(it, "A priori search of zero_shift", false);
  add_check(it, "Zero shift refinement", true);
  add_check(it, "PELKIN06 option", false);
  add_ok_cancel(it);
  const bool ok = confirmed("Input parameters for PELKIN", it);
  dialog_ok = 0;

  auto close_guide = [] {
    if (realwin::window_exists(plotting::pelkin_guide_window)) {
      realwin::destroy_window(plotting::pelkin_guide_window);
      plotting::pelkin_guide_window = 0;
    }
  };
  if (!ok) {
    close_guide();
    return;
  }
  // Values are stored as they are read; the first box that does not read
  // ends the dialog silently, the guide left open.
  v.title = cut(text_of(it, 2), 64);
  if (!read_int(text_of(it, 4), v.N)) return;
  if (v.N > plotting::nb_selected_points) v.N = plotting::nb_selected_points;
  for (int k = 0; k < 4; ++k)
    if (is_on(it, 6 + k)) {
      v.ITYPE = k + 1;
      break;
    }
  int* js[] = {&v.JC, &v.JT, &v.JH, &v.JO, &v.JM, &v.JTR};
  bool any = false;
  for (int k = 0; k < 6; ++k) any = (*js[k] = is_on(it, 11 + k)) != 0 || any;
  if (!any) v.JC = 1;
  float* reals[] = {&v.AMAX, &v.BMAX, &v.CMAX, &v.BEMIN, &v.BEMAX, &v.VOLMIN, &v.VOLMAX};
  // Read in the order AMAX, BMAX, CMAX, VOLMIN, VOLMAX, BEMIN, BEMAX.
  const int order[] = {0, 1, 2, 5, 6, 3, 4};
  for (int k : order)
    if (!read_real(text_of(it, 19 + 2 * k), *reals[k])) return;
  float* experimental[] = {&v.WAVE, &v.POIMOL, &v.DENS, &v.DELDEN};
  for (int k = 0; k < 4; ++k)
    if (!read_real(text_of(it, 34 + 2 * k), *experimental[k])) return;
  current_wavelength() = v.WAVE;
  if (!read_real(text_of(it, 43), v.EPS) || !read_real(text_of(it, 45), v.FOM) || !read_int(text_of(it, 47), v.N_IMP))
    return;
  if (std::abs(v.N_IMP) >= v.N) {
    realwin::message_box("! Number of impurity lines = Number of peaks !", "Vireo message: PELKIN input file", 0);
    return;
  }
  v.ZERO_search = is_on(it, 48), v.ZERO_refinement = is_on(it, 49), v.PK06_option = is_on(it, 50);

  const std::string file = name_base() + ".pkn";
  if (brtl::trim(v.title).empty()) v.title = " PELKIN input parameters: ";
  const Observed obs = observed_positions();
  std::vector<std::string> lines = {
      "# Input file for WPELKIN06 (created by Vireo)",
      "# created by Vireo: " + date_stamp(),
      "! DATA FILE: " + data_file_name(),
      format_line("(a,i3)", {"! INSTRM:", vp::Jqx_format[static_cast<std::size_t>(current() - 1)]})};
  if (std::string w = wave_line(v.WAVE); !w.empty()) lines.push_back(w);
  lines.push_back(" " + std::string(brtl::trim_right(v.title)));
  // The data file's name and the title are free text.
  const brtl::units::TextPart texts[] = {{3, 13}, {static_cast<long long>(lines.size()), 1}};
  lines.push_back(format_line("(8(1x,i3),22x,a)", {v.N, v.ITYPE, v.JC, v.JT, v.JH, v.JO, v.JM, v.JTR,
                                                   "! N,ITYPE,JC,JT,JH,JO,JM,JTR "}));
  lines.push_back(format_line("(3(1x,f5.1),2(1x,f8.1),2(1x,f5.1),6x,a)",
                              {v.AMAX, v.BMAX, v.CMAX, v.VOLMIN, v.VOLMAX, v.BEMIN, v.BEMAX,
                               "! AMAX,BMAX,CMAX,VOLMIN,VOLMAX,BEMIN,BEMAX"}));
  lines.push_back(format_line("(1x,f8.5,3(1x,f8.3),18x,a)",
                              {v.WAVE, v.POIMOL, v.DENS, v.DELDEN, "! WAVE,POIMOL,DENS,DELDEN"}));
  lines.push_back(format_line("(2(1x,f8.3),5(1x,i3),16x,a)",
                              {v.EPS, v.FOM, v.N_IMP, v.ZERO_search, v.ZERO_refinement, v.PK06_option, obs.isup,
                               "! EPS, FOM, N_IMP, ZERO_search, ZERO_refinement, PK06_option, ISUP"}));
  for (std::string& l : position_lines(obs)) lines.push_back(std::move(l));
  if (!exports::detail::write_lines(file, lines, false, texts)) {
    close_guide();
    return;
  }
  runs::pelkin_input_file = file;
  file_created(file);
  dialog_ok = 1;
  close_guide();
  if (yes("Edit PELKIN06 input file ?")) edition_fichier(in_current_folder(file));
  if (dialog_ok != 1 || !yes("Run PELKIN06 ?")) return;
  const std::string path = in_current_folder(file);
  execute(vp::program_slot[3], brtl::trim_right(vp::settings.prog_pelkin), &path);
}

}  // namespace vireo::indexing
