// The input file of the embedded constant-wavelength fit in its older
// layout, "old_farrow_CWL.pik", written from the start parameters that the
// fit's parameter dialog has built.  Replaced at each call.
#include <algorithm>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "fitting/tof_diffraction.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace cw = vireo::cw_diffraction_pv;
namespace td = vireo::tof_diffraction;

namespace {

// The data file the fit works on (the last file chosen when it has none).
std::string job_title() {
  // The prefix takes seven characters, and title_text below marks the free text by that same
  // length, so the two have to change together.
  return "TITLE: " + std::string(brtl::trim(vp::current_file.empty() ? short_file_name : vp::current_file));
}

// The refinement program's format code of the last pattern (Inst).
int job_inst() {
  // The count is held between 1 and the number of formats, so the index stays valid: a count of 5
  // with three formats reads element 2. An empty list yields 0.
  const int last = std::clamp(vp::pattern_count, 1, std::max(1, static_cast<int>(vp::Jqx_format.size())));
  return vp::Jqx_format.empty() ? 0 : vp::Jqx_format[static_cast<std::size_t>(last - 1)];
}

}  // namespace

// Builds the file in a fixed order: title, control line, global values, their flags, then one line
// per peak. Parameters 10 and 11 are the two background values, so peak 1 starts at 12 and peak 2
// at 16.
std::vector<std::string> farrow_cwl_lines() {
  using brtl::fmt::format_line;
  const int peaks = std::max(vp::nb_peaks_fit, 0);
  const int inst = job_inst();
  // The layout holds two background values: the peaks follow them.
  auto first = [](int j) { return 12 + 4 * (j - 1); };
  // The layout has one width for the whole pattern, so the widths that calcul_fwhm leaves in w are
  // averaged over the peaks.
  float mean = 0.0f;
  for (int j = 1; j <= peaks; ++j) {
    float w = 0.0f;
    cw::calcul_fwhm(cw::vs_pv(first(j)), first(j), w);
    mean += w;
  }
  // With no peaks the mean stays 0 instead of becoming 0/0.
  if (peaks > 0) mean /= static_cast<float>(peaks);
  std::vector<std::string> o;
  o.push_back(job_title());
  o.push_back(format_line("(2f10.4,8i6)", {cw::ang_init, cw::ang_fin, peaks, cw::cond.Max_Cycles, 1, cw::inte, inst,
                                           cw::jobt, cw::cont, 0}));
  // f12.6 fields; a value that fills one (a background of 10^5 counts) is
  // written whole after a blank.
  o.push_back(brtl::fmt::free_fields({cw::lambda1, cw::lambda2, cw::vs_pv(10), cw::vs_pv(11), cw::vs_pv(2),
                                      cw::vs_pv(3), mean, cw::vs_pv(8)},
                                     12, 6));
  // The 24 blanks pass over the two wavelengths, which have no flag here. The rest follow the
  // order of the values above, with a constant 1 in the place of the mean width.
  o.push_back(format_line("(24x,2i10,4i8)", {static_cast<int>(cw::vs_code(10)), static_cast<int>(cw::vs_code(11)),
                                             static_cast<int>(cw::vs_code(2)), static_cast<int>(cw::vs_code(3)), 1,
                                             static_cast<int>(cw::vs_code(8))}));
  for (int j = 1; j <= peaks; ++j) {
    const int k = first(j);
    o.push_back(format_line("(f14.6,f14.2,2f14.6,4i3)",
                            {cw::vs_pv(k), cw::vs_pv(k + 1), cw::vs_pv(k + 2), cw::vs_pv(k + 3),
                             static_cast<int>(cw::vs_code(k)), static_cast<int>(cw::vs_code(k + 1)),
                             static_cast<int>(cw::vs_code(k + 2)), static_cast<int>(cw::vs_code(k + 3))}));
  }
  return o;
}

// The first line's file name (after "TITLE: ") is free text.
constexpr brtl::units::TextPart title_text[] = {{1, 7}};

void save_as_farrow_cwl_file() { detail::write_lines("old_farrow_CWL.pik", farrow_cwl_lines(), false, title_text); }

// Parameters are numbered from 1 in tof_vs: six global ones, then one per background point, then
// six per peak. The writer walks them in that order under fixed heading lines.
std::vector<std::string> farrow_tof_lines() {
  using brtl::fmt::format_line;
  const int peaks = std::max(vp::nb_peaks_fit, 0);
  // The limited count is used for the control line, the background lines and the peak offset
  // alike, so the three agree.
  const int nbac = std::clamp(td::tof_nbac, 0, td::max_tof_background);
  auto value = [](int m) { return td::tof_vs.Value[static_cast<std::size_t>(m - 1)]; };
  auto flag = [](int m) { return static_cast<int>(td::tof_vs.Code[static_cast<std::size_t>(m - 1)]); };
  const auto& c = td::tof_cond;
  std::vector<std::string> o;
  o.push_back(job_title());
  o.push_back("!    TOF_init       TOF_fin      Nbac Npeak  Ncyc  Inst  Jobt  Cont Weight Corr Constr Percent ");
  // The order follows the column titles above; Cont and Constr are written as 0. Box_Percent goes
  // into an integer field and is rounded, so 12.5 becomes 13.
  o.push_back(format_line("(2f15.4,10i6)", {td::tof_init, td::tof_fin, nbac, peaks, c.Max_Cycles, job_inst(),
                                            td::tof_jobt, 0, c.Weight_Mode, c.Corr_Max, 0,
                                            static_cast<int>(std::lround(c.Box_Percent))}));
  o.push_back(format_line("(f14.6,a)", {td::tof_dtt1, "  <=  d to T.O.F. coefficient"}));
  o.push_back("!  Global Profile Parameters:");
  const char* labels[6] = {" <= Global-Alpha &  Flag  ", " <= Global-Beta  &   ''   ", " <= Sig-2        &   ''   ",
                           " <= Sig-1        &   ''   ", " <= Sig-0        &   ''   ", " <= Global-Eta   &   ''   "};
  for (int m = 1; m <= 6; ++m) o.push_back(format_line("(f14.4,4x,i2,5x,a)", {value(m), flag(m), labels[m - 1]}));
  o.push_back("!  Background Parameters:");
  o.push_back("!       TOF        Background   Flag ");
  // Positions are indexed directly by i, whereas the values follow the six global parameters:
  // point 1 takes position element 1 and parameter 7.
  for (int i = 1; i <= nbac; ++i)
    o.push_back(format_line("(2f14.4,i6)", {td::tof_bac_pos[static_cast<std::size_t>(i)], value(6 + i), flag(6 + i)}));
  o.push_back("!  Reflection Parameters:");
  o.push_back(
      "!    TOF-Bragg     Intensity   Shift-sigma   Shift-alpha    Shift-beta     Shift-Eta   Flags");
  for (int j = 1; j <= peaks; ++j) {
    // With two background points, peak 1 takes parameters 9 to 14 and peak 2 takes 15 to 20.
    const int k = nbac + 7 + 6 * (j - 1);
    // Stops before a peak whose sixth parameter would lie past the end of the array.
    if (k + 5 > static_cast<int>(td::tof_vs.Value.size())) break;
    o.push_back(format_line("(6f14.4,2x,6i2)", {value(k), value(k + 1), value(k + 2), value(k + 3), value(k + 4),
                                                value(k + 5), flag(k), flag(k + 1), flag(k + 2), flag(k + 3),
                                                flag(k + 4), flag(k + 5)}));
  }
  return o;
}

void save_as_farrow_tof_file() { detail::write_lines("old_farrow_TOF.pik", farrow_tof_lines(), false, title_text); }

}  // namespace vireo::exports
