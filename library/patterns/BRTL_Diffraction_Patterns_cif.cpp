#include <algorithm>
#include <string>
#include <vector>

#include "BRTL_Diffraction_Patterns_cif_items.h"
#include "BRTL_Diffraction_Patterns_readers.h"
#include "BRTL_Diffraction_Patterns_text.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_cif_names.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_Diffraction_Patterns {

namespace {
namespace u = brtl::units;
using text::fail;

// The first word of a line, and the text after it (its leading blanks
// kept: for a name in column 1, the columns after the name).
std::string_view first_word(std::string_view line) {
  const std::string_view l = text::left(line);
  return l.substr(0, l.find_first_of(" \t"));
}
std::string_view after_first_word(std::string_view line) {
  const std::string_view l = text::left(line);
  const std::size_t end = l.find_first_of(" \t");
  return end == std::string_view::npos ? std::string_view() : l.substr(end);
}

// The data name a line begins with, as every CIF reader looks names up
// (the DDLm "_pd_proc.2theta_corrected" is "_pd_proc_2theta_corrected").
std::string name_of(std::string_view line) {
  const std::string_view w = first_word(line);
  return w.empty() || w[0] != '_' ? std::string() : brtl::ddl1_name(w);
}

// A line that is no row of the loop: a blank line, a comment, a data name,
// a keyword of the CIF syntax (loop_, data_, save_, global_, stop_) or a
// text field.  The profile ends there.
bool ends_loop(std::string_view line) {
  const std::string_view w = first_word(line);
  if (w.empty() || w[0] == '#' || w[0] == '_' || w[0] == ';') return true;
  const std::string l = brtl::lower(w.substr(0, std::min<std::size_t>(w.size(), 7)));
  return l.rfind("loop_", 0) == 0 || l.rfind("data_", 0) == 0 || l.rfind("save_", 0) == 0 ||
         l.rfind("global_", 0) == 0 || l.rfind("stop_", 0) == 0;
}

// The values of a row, each with the uncertainty written in brackets after
// it (1234(35): 1234 and 35; 0 when none): every column of the loop,
// however many.  Empty `why` when every word reads.
struct Row {
  std::vector<float> value, su;
  std::string why;
};
Row read_row(std::string_view line) {
  Row r;
  std::string_view rest = text::left(line);
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of(" \t");
    const std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : text::left(rest.substr(end));
    float v[1] = {0}, e[1] = {0};
    int ic = 0;
    BRTL_String_Utilities::getnum_std(w, v, e, ic);
    if (BRTL_String_Utilities::err_string || ic != 1) {
      const std::string bare(w.substr(0, w.find('(')));
      std::string why = brtl::bounds::pasted_in_number(bare);
      if (why.empty()) why = BRTL_String_Utilities::number_refusal(bare);
      if (why.empty()) why = "'" + brtl::bounds::shown_word(w) + "' is not a number with its uncertainty in brackets";
      r.why = "value " + std::to_string(r.value.size() + 1) + ": " + why;
      return r;
    }
    r.value.push_back(v[0]);
    r.su.push_back(e[0]);
  }
  return r;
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
  const std::string file(p.File_Name.trimmed());
  // Each data name by its whole name, in either form, first on its line.
  int block = 0, probe = 0, loop = 0, npts_line = 0;  // 1-based line numbers, 0 absent
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    const int no = static_cast<int>(i) + 1;
    const std::string name = name_of(l);
    if (name == "_pd_block_id") block = no;
    if (name == "_diffrn_radiation_probe") probe = no;
    if (loop == 0 && brtl::lower(first_word(l)) == "loop_") loop = no;
    if (name == "_pd_proc_number_of_points") npts_line = no;
  }
  if (npts_line == 0) return fail(" No line with the number of points in the pattern, check your CIF file!");
  int npts = 0;
  if (!BRTL_String_Utilities::detail::read_free_int(after_first_word(lines[npts_line - 1]), npts))
    return fail(" Error reading the number of points in the pattern, check your CIF file!");
  p.Npts = npts;
  Allocate_Diffraction_Pattern(p);
  if (err_diffpatt) return;
  if (block) p.Title = after_first_word(lines[block - 1]);
  if (probe) p.Radiation_Kind = text::left(after_first_word(lines[probe - 1])).substr(0, 20);
  p.T_Sample = p.T_Setting = p.Monitor = 0.0f;
  p.Scale_Factor = 1.0f;
  // Tag lines of the first loop: the column of a tag is its line after
  // "loop_"; a blank line or the first row ends the tags, however many
  // (a loop of more than ten columns had its rows taken for tags).  Each
  // tag is taken by its whole name: "_pd_proc_intensity_total_su" is the
  // uncertainty of the observed intensity, not the intensity.
  int ix = 0, iy = 0, isy = 0, icalc = 0, ibkg = 0, data_start = 0;
  if (loop) {
    for (int k = 1; loop + k <= static_cast<int>(lines.size()); ++k) {
      const std::string& l = lines[loop + k - 1];
      if (text::right_trim(l).empty()) {
        data_start = loop + k + 1;
        break;
      }
      const std::string name = name_of(l);
      // The first row (no blank line after the tags, as some programs
      // write): the tags end before it.  A comment takes its column.
      if (name.empty() && first_word(l).substr(0, 1) != "#") break;
      using I = Cif_Profile_Item;
      switch (Cif_Profile_Item_Of(name)) {
        case I::Two_Theta:
          ix = k;
          p.Scattering_Variable = "2theta";
          p.Legend_X = "2theta(degrees)";
          break;
        case I::D_Spacing:
          ix = k;
          p.Scattering_Variable = "d-spacing";
          p.Legend_X = "d-spacing(Angstroms)";
          p.Radiation_Kind = "Neutrons (TOF)";
          break;
        case I::Intensity_Proc: iy = k; break;
        case I::Intensity_Proc_Su: isy = k; break;
        case I::Intensity_Calc: icalc = k; break;
        case I::Background_Calc: ibkg = k; break;
        default: break;
      }
    }
    // Without a blank line after the tags the data begin at the first line
    // after "loop_" that is no tag.
    if (data_start == 0)
      for (int k = loop + 1; k <= static_cast<int>(lines.size()); ++k)
        if (const std::string_view w = first_word(lines[k - 1]); !w.empty() && w[0] != '_' && w[0] != '#') {
          data_start = k;
          break;
        }
  }
  if (ix == 0 || iy == 0) {
    // The profile is read from the first loop of the file: one of another
    // category (a global block's authors before the histogram's block)
    // holds none of its items.
    if (loop)
      return fail(" Error: experimental data are lacking, " + brtl::bounds::at_line(file, loop) +
                  ": the file's first loop_ holds no " + (ix == 0 ? "_pd_proc_2theta_corrected or _pd_proc_d_spacing"
                                                                 : "_pd_proc_intensity_total") +
                  " item, and the profile is read from the first loop of a file only (a file of several blocks "
                  "reads from its profile block alone), check your CIF file!");
    return fail(" Error: experimental data are lacking in file " + file +
                ": it has no loop_ of profile items, check your CIF file!");
  }
  float chi2 = 0.0f;
  const int needed = std::max({ix, iy, isy, icalc, ibkg});
  for (int i = 0; i < p.Npts; ++i) {
    const int at = data_start + i;
    if (at < 1 || at > static_cast<int>(lines.size()) || ends_loop(lines[at - 1])) break;
    // A row that does not read (a character pasted into a number) or that
    // lacks a column is refused with its line: it gave 0 for those values.
    const Row row = read_row(lines[at - 1]);
    if (!row.why.empty()) return fail(" Error reading " + brtl::bounds::at_line(file, at) + ": " + row.why);
    if (static_cast<int>(row.value.size()) < needed)
      return fail(" Error reading " + brtl::bounds::at_line(file, at) + ": " + std::to_string(row.value.size()) +
                  " value(s) in a row of the loop whose profile items take " + std::to_string(needed) + " columns");
    auto val = [&](int col) { return row.value[static_cast<std::size_t>(col - 1)]; };
    const std::size_t k = static_cast<std::size_t>(i);
    p.X[k] = val(ix);
    p.Y[k] = val(iy);
    // The uncertainty written (200(14): 14, or its own _su column) is a
    // standard deviation; the pattern holds variances, as every reader of
    // the module stores them.
    const float sigma = isy ? val(isy) : row.su[static_cast<std::size_t>(iy - 1)];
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
