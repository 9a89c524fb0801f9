// The trial-and-error indexing input: one dialog, the .inp file, the edit
// and run questions.

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "runs/runs.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
using namespace common;
using brtl::fmt::format_line;

void dialog_box_marlow() {
  float vol_max = 1500, beta_max = 125, edge_max = 20, zero_shift = 0, merit = 10;
  dialog_ok = 0;
  if (vp::help_files) plotting::marlow_ins_affichage();
  std::string title = main_title_64();
  float& wave = current_wavelength();
  if (wave < 0.01f) wave = vp::anode_wavelengths[0][0];

  Items it;
  add_static(it, "* Title:");
  add_edit(it, title);
  add_static(it, "* Spacing data type:");
  add_radio(it, "1:  Theta bragg in degrees", false);
  add_radio(it, "2:  2-theta angle in degrees", vp::x_space == 1);
  add_radio(it, "3:  d-spacing in angstroms", vp::x_space == 3);
  add_static(it, "* Unit cell limits:");
  add_static(it, "VOLmax (\xC3\x85" "3)      :");
  add_edit(it, as_text(vol_max));
  add_static(it, "BETAmax (\xC2\xB0)      :");
  add_edit(it, as_text(beta_max));
  add_static(it, "Cell edge max (A):");
  add_edit(it, as_text(edge_max));
  add_static(it, "* Experimental parameters:");
  add_static(it, "Wavelength (\xC3\x85):");
  add_edit(it, as_text(wave));
  add_static(it, "zero_shift:");
  add_edit(it, as_text(zero_shift));
  add_static(it, "* Figure of merit as stop limit:");
  add_static(it, "MERIT:");
  add_edit(it, as_text(merit));
  add_ok_cancel(it);
  auto close_guide = [] {
    if (realwin::window_exists(plotting::marlow_guide_window)) {
      realwin::destroy_window(plotting::marlow_guide_window);
      plotting::marlow_guide_window = 0;
    }
  };
  if (!confirmed("Input parameters for MARLOW", it)) {
    close_guide();
    return;
  }
  title = cut(text_of(it, 2), 64);
  if (is_on(it, 4)) marlow_spacing_choice = 2;
  else if (is_on(it, 5)) marlow_spacing_choice = 3;
  else if (is_on(it, 6)) marlow_spacing_choice = 4;
  // The first box that does not read ends the command silently.
  if (!read_real(text_of(it, 9), vol_max) || !read_real(text_of(it, 11), beta_max) ||
      !read_real(text_of(it, 13), edge_max) || !read_real(text_of(it, 16), wave))
    return;
  if (wave < 0.000001f) wave = 1.5405981f;
  if (!read_real(text_of(it, 18), zero_shift) || !read_real(text_of(it, 21), merit)) return;

  const std::string file = name_base() + ".inp";
  if (brtl::trim(title).empty()) title = " MARLOW input parameters:";
  std::vector<std::string> lines = {
      "! DATA FILE: " + data_file_name(),
      format_line("(a,i3)", {"! INSTRM:", vp::Jqx_format[static_cast<std::size_t>(current() - 1)]})};
  if (std::string w = wave_line(wave); !w.empty()) lines.push_back(w);
  lines.push_back(" " + std::string(brtl::trim_right(title)));
  // The data file's name and the title are free text.
  const brtl::units::TextPart texts[] = {{1, 13}, {static_cast<long long>(lines.size()), 1}};
  for (std::string& l : position_lines(observed_positions())) lines.push_back(std::move(l));
  lines.push_back(" ");
  lines.push_back(format_line("(a,i1,a)", {"  CHOICE=", marlow_spacing_choice, ","}));
  lines.push_back(format_line("(a,f8.5,a)", {"  WAVE=", wave, ","}));
  if (beta_max > 0) lines.push_back(format_line("(a,f6.2,a)", {"  MONO=", beta_max, ","}));
  lines.push_back(format_line("(a,f7.0,a)", {"  VOL=", vol_max, ","}));
  lines.push_back(format_line("(a,f5.0,a)", {"  CEM=", edge_max > 0 ? edge_max : 20.0f, ","}));
  if (merit > 0) lines.push_back(format_line("(a,f5.0,a)", {"  MERIT=", merit, ","}));
  lines.push_back("  END*");
  const bool written = exports::detail::write_lines(file, lines, false, texts);
  if (written) {
    runs::marlow_input_file = file;
    file_created(file);
    dialog_ok = 1;
  }
  close_guide();
  if (dialog_ok == 0) return;
  if (yes("Edit WMARLOW90 input file ?")) edition_fichier(in_current_folder(file));
  if (dialog_ok != 1 || !yes("Run WMARLOW90 ?")) return;
  const std::string path = in_current_folder(file);
  execute(vp::program_slot[5], brtl::trim_right(vp::settings.prog_marlow), &path);
}

}  // namespace vireo::indexing
