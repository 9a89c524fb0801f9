#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {
namespace u = brtl::units;
using text::fail;

std::string_view cols(const std::string& line, std::size_t from1, std::size_t to1) {
  if (line.size() < from1) return {};
  return std::string_view(line).substr(from1 - 1, to1 - from1 + 1);
}
}  // namespace

void Read_Pattern_CIF(int unit, DIFFRACTION_PATTERN_TYPE& p) {
  init_err_diffpatt();
  std::vector<std::string> lines;
  std::string raw;
  while (u::read_line(unit, raw) == u::io_ok) {
    if (raw.size() > 120) raw.resize(120);
    lines.push_back(raw);
  }
  if (lines.size() < 10)
    return fail(" Number of lines too small to hold a diffraction pattern, check your CIF file!");
  int block = 0, probe = 0, loop = 0, npts_line = 0;  // 1-based line numbers, 0 absent
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int no = static_cast<int>(i) + 1;
    if (l.find("_pd_block_id") != std::string::npos) block = no;
    if (l.find("_diffrn_radiation_probe") != std::string::npos) probe = no;
    if (loop == 0 && l.find("loop_") != std::string::npos) loop = no;
    if (l.find("_pd_proc_number_of_points") != std::string::npos) npts_line = no;
  }
  if (npts_line == 0) return fail(" No line with the number of points in the pattern, check your CIF file!");
  int npts = 0;
  if (!BRTL_String_Utilities::detail::read_free_int(cols(lines[npts_line - 1], 27, 120), npts))
    return fail(" Error reading the number of points in the pattern, check your CIF file!");
  p.Npts = npts;
  Allocate_Diffraction_Pattern(p);
  if (err_diffpatt) return;
  if (block) p.Title = cols(lines[block - 1], 13, 120);
  if (probe) p.Radiation_Kind = text::left(cols(lines[probe - 1], 24, 120)).substr(0, 20);
  p.T_Sample = p.T_Setting = p.Monitor = 0.0f;
  p.Scale_Factor = 1.0f;
  // Tag lines of the first loop: the column of a tag is its line after
  // "loop_"; the first blank line among the next ten ends the tags.
  int ix = 0, iy = 0, icalc = 0, ibkg = 0, data_start = 0;
  if (loop) {
    for (int k = 1; k <= 10 && loop + k <= static_cast<int>(lines.size()); ++k) {
      const std::string& l = lines[loop + k - 1];
      if (text::right_trim(l).empty()) {
        data_start = loop + k + 1;
        break;
      }
      if (l.find("_pd_proc_2theta_corrected") != std::string::npos) {
        ix = k;
        p.Scattering_Variable = "2theta";
        p.Legend_X = "2theta(degrees)";
      } else if (l.find("_pd_proc_d_spacing") != std::string::npos) {
        ix = k;
        p.Scattering_Variable = "d-spacing";
        p.Legend_X = "d-spacing(Angstroms)";
        p.Radiation_Kind = "Neutrons (TOF)";
      } else if (l.find("_pd_proc_intensity_total") != std::string::npos) {
        iy = k;
      } else if (l.find("_pd_calc_intensity_total") != std::string::npos) {
        icalc = k;
      } else if (l.find("_pd_proc_intensity_bkg_calc") != std::string::npos) {
        ibkg = k;
      }
    }
    // Without a blank line after the tags the data begin at the first line
    // after "loop_" that is no tag.
    if (data_start == 0)
      for (int k = loop + 1; k <= static_cast<int>(lines.size()); ++k)
        if (text::left(lines[k - 1]).substr(0, 1) != "_") {
          data_start = k;
          break;
        }
  }
  if (ix == 0 || iy == 0) return fail(" Error: experimental data are lacking, check your CIF file!");
  float chi2 = 0.0f;
  for (int i = 0; i < p.Npts; ++i) {
    const int at = data_start + i;
    if (at < 1 || at > static_cast<int>(lines.size())) break;
    float v[6] = {0}, s[6] = {0};
    int ic = 0;
    BRTL_String_Utilities::getnum_std(lines[at - 1], v, s, ic);
    if (ic < 2) break;
    auto val = [&](int col) { return col >= 1 && col <= 6 ? v[col - 1] : 0.0f; };
    const std::size_t k = static_cast<std::size_t>(i);
    p.X[k] = val(ix);
    p.Y[k] = val(iy);
    // The uncertainty written (200(14): 14) is a standard deviation; the
    // pattern holds variances, as every reader of the module stores them.
    const float sigma = iy <= 6 ? s[iy - 1] : 0.0f;
    p.Sigma[k] = sigma * sigma;
    if (icalc) p.Y_Calc[k] = val(icalc);
    if (ibkg) p.Background[k] = val(ibkg);
    if (sigma > 0.001f) {
      const float r = (p.Y[k] - p.Y_Calc[k]) / sigma;
      chi2 += r * r;
    }
  }
  std::string title(p.Title.trimmed());
  title += "  Chi2(free) = " + brtl::fmt::edit_g(chi2 / static_cast<float>(p.Npts), 12, 4);
  p.Title = title;
  p.Use_Y = p.Use_Calc = p.Use_Background = true;
  const std::size_t last = static_cast<std::size_t>(p.Npts - 1);
  p.X_Min = p.X[0];
  p.X_Max = p.X[last];
  p.Step = p.Npts > 1 ? (p.X_Max - p.X_Min) / static_cast<float>(p.Npts - 1) : 0.0f;
  set_y_limits(p);
}

}  // namespace BRTL_Diffraction_Patterns
