// The McMaille and Garganey inputs: a title, the wavelength and a zero
// shift in one dialog each, then the file named after the data file.

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "indexing/common.h"
#include "indexing/indexing.h"
#include "runs/runs.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing {

namespace vp = vireo::vireo_params;
using namespace common;
using brtl::fmt::format_line;

namespace {

// The dialog of both: true when it was confirmed and both numbers read
// (the wavelength is stored in the current pattern as soon as it is read).
bool title_wavelength_zero(const char* caption, std::string& title, float& zero_shift) {
  title = main_title_64();
  float& wave = current_wavelength();
  Items it;
  add_static(it, "* TITLE:");
  add_edit(it, title);
  add_static(it, "* EXPERIMENTAL PARAMETERS:");
  add_static(it, "Wavelength (\xC3\x85):");
  add_edit(it, as_text(wave));
  add_static(it, "zero_shift:");
  add_edit(it, as_text(zero_shift));
  add_ok_cancel(it);
  if (!confirmed(caption, it)) return false;
  title = cut(text_of(it, 2), 64);
  return read_real(text_of(it, 5), wave) && read_real(text_of(it, 7), zero_shift);
}

}  // namespace

void dialog_box_mcmaille() {
  std::string title;
  if (!title_wavelength_zero("Input parameters for McMaille", title, mcmaille_zero_shift)) return;
  const std::string file = name_base() + "_mcmy.dat";
  if (brtl::trim(title).empty()) title = " McMaille input parameters:";
  float& wave = current_wavelength();
  if (wave < 0.001f) wave = vp::anode_wavelengths[0][0];
  std::vector<std::string> lines = {
      std::string(brtl::trim_right(title)), "! Wavelength, zeropoint and NGRID (NGRID=3: black box mode)",
      format_line("(f10.6,2x,f6.3,2x,a)", {wave, mcmaille_zero_shift, "3"}),
      "! List of 2theta positions, intensity (min.=20)"};
  const Observed obs = observed_positions();
  for (const auto& r : obs.rows)
    lines.push_back(obs.isup == 0 ? format_line("(f15.5,2x,a)", {r[0], " 100.0"})
                                  : format_line("(2(2x,f12.5))", {r[0], r[1]}));
  const brtl::units::TextPart title_text[] = {{1, 0}};  // the title is free text
  if (exports::detail::write_lines(file, lines, false, title_text)) file_created(file);
}

void dialog_box_garganey() {
  std::string title;
  if (!title_wavelength_zero("Input parameters for Garganey", title, garganey_zero_shift)) return;
  const std::string file = name_base() + ".garganey";
  runs::garganey_input_file = file;
  if (brtl::trim(title).empty()) title = " Garganey input parameters:";
  const float wave = current_wavelength();
  std::vector<std::string> lines = {"NAME= " + std::string(brtl::trim_right(title))};
  if (wave < 0.001f)
    lines.push_back("9");
  else
    lines.push_back(format_line("(i1,2a1,i1,3i2,2f5.2,f10.5,i2,2i1,5i2)",
                                {0, "0", " ", 4, 0, 0, 0, 3.0f, 4.5f, wave, 0, 0, 0, 3, 6, 6, 6, 0}));
  lines.push_back(format_line("(4f10.5)", {garganey_zero_shift, 4.0f, 14.0f, 0.0f}));
  for (const auto& r : observed_positions().rows) lines.push_back(format_line("(f15.5)", {r[0]}));
  lines.push_back("0.0 ");
  lines.push_back("END");
  const brtl::units::TextPart title_text[] = {{1, 6}};  // the title is free text
  if (exports::detail::write_lines(file, lines, false, title_text)) file_created(file);
}

}  // namespace vireo::indexing
