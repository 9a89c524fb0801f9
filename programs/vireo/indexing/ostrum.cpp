// The propagation-vector search input: one dialog of texts, the .sat
// keyword file from the automatic peak list, the edit and run questions.

#include <algorithm>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "plotting/plotting.h"
#include "readers/results.h"
#include "runs/runs.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;
using namespace common;
using brtl::fmt::format_line;

void dialog_box_ostrum() {
  OstrumModule& o = ostrum_module;
  dialog_ok = 0;
  if (brtl::trim(o.ostrum_title).empty()) o.ostrum_title = cut(rd::prf_title, 128);
  o.ostrum_wavelength = wavelength_preset(o.ostrum_wavelength);
  o.wavelength_text = as_text(o.ostrum_wavelength);

  Items it;
  const std::pair<const char*, std::string> rows[] = {
      {"Title", cut(o.ostrum_title, 128)},
      {"Lattice type", cut(rd::prf_spgr, 64)},
      {"Cell parameters", cut(rd::prf_cell, 64)},
      {"Tolerance (TOF/2theta)", cut(o.tolerance_text, 64)},
      {"K range (kx_min, kx_max, ky_min ...)", cut(o.k_range_text, 64)},
      {"Number of points (Na*Nb*Nc)", cut(o.k_div_text, 64)},
      {"Wavelength (CW) / dtt1 (TOF)", cut(o.wavelength_text, 64)}};
  for (const auto& [label, preset] : rows) {
    add_static(it, label);
    add_edit(it, preset);
  }
  add_radio(it, "Short output", true);
  add_radio(it, "Long output", false);
  add_radio(it, "No ouput of intermediate calculations", false);
  add_check(it, "Search of special k-vectors", true);
  add_ok_cancel(it);
  if (!confirmed("Input parameters for Ostrum", it)) return;

  o.ostrum_title = cut(text_of(it, 2), 128);
  rd::prf_spgr = cut(text_of(it, 4), 64);
  rd::prf_cell = cut(text_of(it, 6), 64);
  o.tolerance_text = cut(text_of(it, 8), 64);
  o.k_range_text = cut(text_of(it, 10), 64);
  o.k_div_text = cut(text_of(it, 12), 64);
  o.wavelength_text = cut(text_of(it, 14), 64);
  o.output_short = is_on(it, 15), o.output_long = is_on(it, 16), o.output_none = is_on(it, 17);
  o.special_k_vectors = is_on(it, 18);
  dialog_ok = 1;
}

void create_ostrum_file() {
  const OstrumModule& o = ostrum_module;
  std::string file;
  if (!realwin::get_save_file_name(file, "", vp::working_folder, "Save as Ostrum input file|*.sat|")) return;
  std::string name, folder;
  macros::get_name_directory(file, name, folder);
  vp::working_folder = folder;
  file = std::string(brtl::trim_right(file));
  if (file.find('.') == std::string::npos) file += ".sat";

  std::vector<std::string> lines = {
      "! Input file for Ostrum (Vireo)",
      "! created by Vireo: " + date_stamp(),
      "! PRF data file : " + std::string(brtl::trim_right(vp::last_profile_file)),
      "TITLE " + o.ostrum_title,
      "SPGR  " + rd::prf_spgr,
      "CELL  " + rd::prf_cell,
      o.output_long ? "LONG-OUTPUT" : o.output_none ? "NO-OUTPUT" : "SHORT-OUTPUT"};
  if (o.special_k_vectors == 1) lines.push_back("K_COMMENSURATE");
  lines.push_back("CWTOL " + o.wavelength_text + "    " + o.tolerance_text);
  lines.push_back("K_RANGE " + o.k_range_text);
  lines.push_back("K_DIV   " + o.k_div_text);
  for (std::string& l : lines) l = std::string(brtl::trim_right(l));
  lines.push_back("! peak_position  peak_intensity  peak_background");
  const auto peaks = peak_search_list();
  lines.push_back(format_line("(a,i4)", {"2THETA_LIST  ", static_cast<int>(peaks.size())}));
  const float base = vp::peak_base_level;
  for (const auto& p : peaks) lines.push_back(format_line("(3f15.5)", {p[0], base + p[1], base + p[2]}));
  // The profile file's name and the title are free text.
  const brtl::units::TextPart texts[] = {{3, 18}, {4, 6}};
  if (!exports::detail::write_lines(file, lines, false, texts)) return;
  vp::message_text = name + " has been created ";
  realwin::message_box(brtl::trim_right(vp::message_text), "Vireo message:", 0);
  if (yes("Edit Ostrum input file ?")) edition_fichier(file);
  if (!yes("Run Ostrum ?")) return;
  // A program that cannot be started is reported by the kit.
  std::vector<std::string> argv = runs::program_words("ostrum");
  argv.push_back(file);
  realwin::spawn(argv, work_folder());
}

void save_as_ostrum_file() {
  dialog_box_ostrum();
  if (dialog_ok != 1) return;
  create_ostrum_file();
  plotting::nb_selected_points = 0;
}

}  // namespace vireo::indexing
