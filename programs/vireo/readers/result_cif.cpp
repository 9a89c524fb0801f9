// Powder CIF profiles (format code 105): the observed and calculated
// profile of a data block and its reflections; a file of several blocks
// is read one block a call.  The values come from the library's CIF
// syntax layer.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>

#include "BRTL_Diffraction_Patterns_cif_items.h"
#include "BRTL_IO_Formats_cif_syntax.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;
namespace cs = BRTL_IO_Formats::detail::cif_syntax;

namespace {

std::vector<std::string> cif_lines;  // the open CIF file
int cif_position = 1;                // first line of the next call (1-based)

std::string_view lead_trim(std::string_view s) { return brtl::trim(s); }

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A plain number; false for "?", "." or any other text.
bool number(std::string_view t, double& v) {
  const auto vals = free_values(t);
  if (vals.size() != 1) return false;
  // The whole value must be the number (free_values stops at the first
  // field that is no number).
  const std::string_view s = brtl::trim(t);
  if (s.find_first_of(" ,") != std::string_view::npos) return false;
  v = vals[0];
  return true;
}

// An intensity with its standard uncertainty, 1234(35), reads as 1234;
// `su` (where given) takes the uncertainty, 35 (0.4 for 12.3(4); 0 when
// none is written).
bool intensity(std::string_view t, double& v, double* su = nullptr) {
  const auto open = t.find('(');
  const bool bracket = open != std::string_view::npos && t.find(')') != std::string_view::npos;
  if (su) *su = 0.0;
  if (!number(bracket ? t.substr(0, open) : t, v)) return false;
  if (bracket && su) {
    float value[1] = {0}, e[1] = {0};
    int ic = 0;
    BRTL_String_Utilities::getnum_std(brtl::trim(t), value, e, ic);
    if (BRTL_String_Utilities::err_string || ic != 1) return false;
    *su = e[0];
  }
  return true;
}

// The first line (1-based) of each "data_" block from `from` on, and
// the end of the file as the last entry.
std::vector<int> block_starts(int from) {
  std::vector<int> starts_at;
  for (int i = from; i <= static_cast<int>(cif_lines.size()); ++i)
    if (cs::starts_ci(lead_trim(cif_lines[static_cast<std::size_t>(i - 1)]), "data_")) starts_at.push_back(i);
  if (starts_at.empty() || starts_at.front() != from) starts_at.insert(starts_at.begin(), from);
  starts_at.push_back(static_cast<int>(cif_lines.size()) + 1);
  return starts_at;
}

void cif_problem(const std::string& text) {
  realwin::message_box(text, "Vireo message: CIF file: " + std::string(brtl::trim(vp::data_file_name)), 0);
  if (vp::settings.log_switch) {
    write_log_file(" => " + text);
    write_log_file(" ");
  }
}

}  // namespace

void lecture_fichier_cif_profile_nb_pattern() {
  read_ok = true;
  cif_lines.clear();
  data_unit.close();
  brtl::units::InputFile in(vp::data_file_name, std::ios::binary);
  if (!in) return read_error("Error reading CIF file");
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    cif_lines.push_back(std::move(l));
  }
  series_count = 0;
  cif_block_index = 0;
  cif_position = 1;
  std::size_t i = 0;
  // The loop of the blocks' names, in either form of the name
  // ("_pd_block_diffractogram.id").
  for (; i < cif_lines.size(); ++i) {
    const std::string_view t = lead_trim(cif_lines[i]);
    if (brtl::ddl1_name(t.substr(0, t.find_first_of(" \t"))) == "_pd_block_diffractogram_id") break;
  }
  std::size_t j = i + 1;
  if (i < cif_lines.size())
    for (; j <= cif_lines.size() && j - 1 + 1 < cif_lines.size() + 1; ++j) {
      if (j >= cif_lines.size() || brtl::trim(cif_lines[j]).empty()) break;
      ++series_count;
    }
  if (series_count > 1) {
    prf_series_mode = true;
    prf_list_index = 1;
    cif_position = static_cast<int>(j) + 1;
  }
}

void rewind_cif_profile() {
  cif_position = 1;
  cif_block_index = 0;
}

void lecture_fichier_cif_profile() {
  read_ok = true;
  observed_sigma_read = false;
  bool found = false, done = false, profile_loop = false;
  const int last_line = static_cast<int>(cif_lines.size());
  const std::vector<int> starts_at = block_starts(std::min(cif_position, last_line + 1));
  int bad_rows = 0, first_bad = 0;
  auto bad = [&](int line) {
    if (bad_rows++ == 0) first_bad = line;
  };
  for (std::size_t b = 0; b + 1 < starts_at.size() && !done; ++b) {
    const int first = starts_at[b], last = starts_at[b + 1] - 1;
    if (first > last) continue;
    cs::Block block = cs::parse_block(std::span<const std::string>(cif_lines), first, last,
                                      [](const std::string&) { return true; });
    // The DDLm names ("_pd_block.id", "_pd_proc.2theta_corrected") are
    // looked up as the older ones.
    cs::fold_ddlm_names(block);
    cif_position = last + 1;
    if (const cs::Value* v = block.item("_pd_block_id")) {
      found = true;
      file_title = std::string(v->text());
    }
    const cs::Value* wave = block.item("_diffrn_radiation_wavelength");
    double lambda = 0.0;
    const bool wave_here = wave && intensity(wave->text(), lambda);
    auto take_wave = [&](int before_line) {
      if (wave_here && wave->line < before_line) {
        for (std::size_t p = 0; p < 4; ++p) longueur_d_onde[p] = static_cast<float>(lambda);
        wave_ok = true;
      }
    };
    // The wavelength item counts when it stands before the reflection
    // loop of the block (a later one is met only after the reflections).
    int reflection_line = last + 1;
    for (const cs::Loop& l : block.loops)
      if (std::any_of(l.tags.begin(), l.tags.end(), [](const std::string& t) { return starts(t, "_refln_d_spacing"); }))
        reflection_line = std::min(reflection_line, l.first_line);
    take_wave(reflection_line);
    for (const cs::Loop& loop : block.loops) {
      const bool profile = loop.column("_pd_calc_intensity_total") >= 0 ||
                           std::any_of(loop.tags.begin(), loop.tags.end(), [](const std::string& t) {
                             return starts(t, "_pd_calc_intensity_total");
                           });
      const bool reflections = std::any_of(loop.tags.begin(), loop.tags.end(),
                                           [](const std::string& t) { return starts(t, "_refln_d_spacing"); });
      // A value of the profile or the reflections spoilt by a character
      // pasted into it is refused with its line: a no-break space made two
      // values one and moved the rows after it, a count read as 0.
      if (profile || reflections)
        for (const cs::Value& v : loop.values)
          if (const std::string why = v.quoted ? std::string() : brtl::bounds::pasted_in_number(v.text());
              !why.empty()) {
            read_error("line " + std::to_string(v.line) + ": " + why);
            return;
          }
      // (after the pasted characters, which tell where a row came apart)
      // A loop whose values fill no whole number of rows (a tag doubled, a
      // value lost) would be read with every row after the gap shifted.
      if ((profile || reflections) && loop.values.size() % loop.tags.size() != 0) {
        read_error("line " + std::to_string(loop.first_line) + ": the loop's " + std::to_string(loop.values.size()) +
                   " values are no whole number of rows of its " + std::to_string(loop.tags.size()) + " items");
        return;
      }
      if (profile) {
        if (prf_series_mode) ++cif_block_index;
        profile_loop = true;
        // Each column by its whole name (one routine with the library's
        // reader): an "_su" column is the uncertainty of the value it
        // names (the intensity's the observed profile's sigma), never the
        // value (the intensity's su was read as the intensity, the angle's
        // as every X).
        using I = BRTL_Diffraction_Patterns::Cif_Profile_Item;
        int cx = -1, cd = -1, co = -1, cc = -1, cs_obs = -1;
        I x_item = I::Other, obs_item = I::Other;
        for (int c = 0; c < static_cast<int>(loop.tags.size()); ++c) {
          const I item = BRTL_Diffraction_Patterns::Cif_Profile_Item_Of(loop.tags[static_cast<std::size_t>(c)]);
          if ((item == I::Two_Theta || item == I::Time_Of_Flight) && cx < 0) cx = c, x_item = item;
          else if (item == I::D_Spacing && cd < 0) cd = c;
          else if (item == I::Intensity_Calc && cc < 0) cc = c;
          else if ((item == I::Intensity_Proc || item == I::Intensity_Meas) && co < 0) co = c, obs_item = item;
        }
        const I su_item = obs_item == I::Intensity_Proc ? I::Intensity_Proc_Su : I::Intensity_Meas_Su;
        for (int c = 0; c < static_cast<int>(loop.tags.size()) && co >= 0; ++c)
          if (BRTL_Diffraction_Patterns::Cif_Profile_Item_Of(loop.tags[static_cast<std::size_t>(c)]) == su_item) {
            cs_obs = c;
            break;
          }
        if (cx >= 0 || cd >= 0) {
          const bool two_theta = x_item == I::Two_Theta;
          x_is_2theta = two_theta;
          x_is_tof = !two_theta;
          x_is_energy = false;
          x_legend = two_theta ? "2 Theta (deg.)" : "t.o.f. (microsec.)";
          x_space_code = 1;
        }
        // A loop of profile items without the abscissa or the observed
        // intensity holds no pattern: said with its line (it loaded no
        // point, and the exports failed on an empty range).
        if (cx < 0 || co < 0) {
          read_error("line " + std::to_string(loop.first_line) + ": the profile loop has no " +
                     (cx < 0 ? std::string("_pd_proc_2theta_corrected or _pd_meas_time_of_flight")
                             : std::string("_pd_proc_intensity_total or _pd_meas_intensity_total")) +
                     " column: no profile can be read from it");
          return;
        }
        const std::size_t width = loop.tags.size();
        int n = 0;
        bool any_su = false;
        // A value of a column read that is CIF's unknown ("?") or
        // inapplicable (".") leaves its row out, reported with the first
        // line; any other that is no number the store holds (a word glued
        // to a number, a decimal comma, inf, 1e39) is refused with its line
        // (the row was left out, and the pattern read without it, status 0).
        const auto unknown = [](const cs::Value& v) { return !v.quoted && (v.text() == "?" || v.text() == "."); };
        const auto refused = [&](const cs::Value& v, double bound) {
          double value = 0.0;
          const bool bracket = v.text().find('(') != std::string_view::npos;
          if (bracket ? intensity(v.text(), value) : number(v.text(), value)) {
            if (std::fabs(value) <= bound) return false;
            read_error("line " + std::to_string(v.line) + ": the value \"" + brtl::bounds::shown_word(v.text()) +
                       "\" is beyond " + brtl::short_number(bound) + ", what the pattern's store holds");
            return true;
          }
          value_refused(v.text(), v.text(), v.line);
          return true;
        };
        for (std::size_t r = 0; r < loop.rows(); ++r) {
          const cs::Value* row = &loop.values[r * width];
          if (std::any_of(row, row + width, [](const cs::Value& v) { return !v.quoted && v.text() == "."; }))
            continue;
          bool unknowns = false;
          for (const auto& [c, bound] : {std::pair{cx, max_abs_x}, std::pair{cd, max_abs_x}, std::pair{co, 1.0e30},
                                         std::pair{cc, 1.0e30}, std::pair{cs_obs, 1.0e30}}) {
            if (c < 0) continue;
            const cs::Value& v = row[c];
            if (unknown(v)) {
              // (an unknown su is an unknown uncertainty: the point stays)
              unknowns = unknowns || c != cs_obs;
              continue;
            }
            if (refused(v, bound)) return;
          }
          if (unknowns) {
            bad(row[0].line);
            continue;
          }
          double x = 0, d = 0, yo = 0, yc = 0, su = 0;
          number(row[cx].text(), x);
          intensity(row[co].text(), yo, &su);
          if (cc >= 0) number(row[cc].text(), yc);
          if (cd >= 0) number(row[cd].text(), d);
          // The su column where there is one; "?" there is an unknown
          // uncertainty (0), and so is a negative one.
          if (cs_obs >= 0 && !number(row[cs_obs].text(), su)) su = 0.0;
          if (n >= vp::Max_Points) break;
          ++n;
          vp::X[at(1, n)] = vp::X[at(2, n)] = vp::X[at(3, n)] = static_cast<float>(x);
          if (cd >= 0) vp::tmp_X[static_cast<std::size_t>(n - 1)] = static_cast<float>(d);
          vp::Y[at(1, n)] = static_cast<float>(yo);
          vp::Y[at(2, n)] = static_cast<float>(yc);
          if (const std::size_t j = at(1, n); j < sigY.size()) sigY[j] = static_cast<float>(std::max(su, 0.0));
          any_su = any_su || su > 0.0;
          if (n == vp::Max_Points) {
            int count = n;
            increase_maxpoints(count);
            read_ok = true;
            break;
          }
        }
        observed_sigma_read = any_su;
        for (std::size_t p = 0; p < 3; ++p) vp::nombre_de_points[p] = n;
        vp::nombre_de_points[3] = 0;
      } else if (reflections) {
        done = true;
        int ch = -1, ck = -1, cl = -1, cdd = -1, cph = -1, cfm = -1, cfc = -1, cpc = -1;
        for (int c = 0; c < static_cast<int>(loop.tags.size()); ++c) {
          const std::string& t = loop.tags[static_cast<std::size_t>(c)];
          if (starts(t, "_refln_index_h")) ch = c;
          else if (starts(t, "_refln_index_k")) ck = c;
          else if (starts(t, "_refln_index_l")) cl = c;
          else if (starts(t, "_refln_d_spacing")) cdd = c;
          else if (starts(t, "_pd_refln_phase_id")) cph = c;
          else if (starts(t, "_refln_f_squared_meas")) cfm = c;
          else if (starts(t, "_refln_f_squared_calc")) cfc = c;
          else if (starts(t, "_refln_phase_calc")) cpc = c;
        }
        if (x_is_2theta && !wave_ok) {
          realwin::message_box("Wavelength is missing in the CIF file.", "Vireo message: CIF file:", 0);
          read_ok = false;
          break;
        }
        const std::size_t width = loop.tags.size();
        int m = 0, phases = 0;
        bool full = false;
        for (std::size_t r = 0; r < loop.rows(); ++r) {
          const cs::Value* row = &loop.values[r * width];
          double h = 0, k = 0, l = 0, d = 0, ph = 1, fm = 0, fc = 0, pc = 0;
          bool ok = ch >= 0 && ck >= 0 && cl >= 0 && number(row[ch].text(), h) && number(row[ck].text(), k) &&
                    number(row[cl].text(), l) && number(row[cdd].text(), d) && (cph < 0 || number(row[cph].text(), ph));
          // The F squared and phase columns are optional values.
          if (ok && cfm >= 0 && !number(row[cfm].text(), fm)) fm = 0;
          if (ok && cfc >= 0 && !number(row[cfc].text(), fc)) fc = 0;
          if (ok && cpc >= 0 && !number(row[cpc].text(), pc)) pc = 0;
          // A d of no size has no position.
          if (ok && std::fabs(d) <= 1.0e-6) ok = false;
          // Indices and the phase number must be integers a pattern can hold.
          if (ok && (!brtl::bounds::index_ok(h) || !brtl::bounds::index_ok(k) || !brtl::bounds::index_ok(l) ||
                     !brtl::bounds::within(ph, -1.0e6, 1.0e6)))
            ok = false;
          if (!ok) {
            bad(row[0].line);
            continue;
          }
          if (m >= static_cast<int>(H_ref.size()) || m >= vp::Max_Points) {
            full = true;
            break;
          }
          ++m;
          auto& rec = H_ref[static_cast<std::size_t>(m - 1)];
          rec = {};
          rec.phase = static_cast<int>(ph);
          rec.f2_obs = static_cast<float>(fm);
          rec.f2_calc = static_cast<float>(fc);
          rec.phase_calc = static_cast<float>(pc);
          char lab[64];
          if (row[ch].text().find('.') == std::string_view::npos) {
            rec.h = static_cast<int>(h);
            rec.k = static_cast<int>(k);
            rec.l = static_cast<int>(l);
            std::snprintf(lab, sizeof lab, "(%4d%4d%4d)", rec.h, rec.k, rec.l);
          } else {
            std::snprintf(lab, sizeof lab, "(%7.2f%7.2f%7.2f)", h, k, l);
          }
          rec.label = lab;
          phases = std::max(phases, rec.phase);
          float pos = 0.0f;
          if (x_is_2theta) {
            const double s = longueur_d_onde[0] / (2.0 * d);
            pos = std::fabs(s) >= 1.0 ? 180.0f : static_cast<float>(2.0 * std::asin(s) * 180.0 / 3.14159265358979323846);
          } else {
            pos = static_cast<float>(d);
          }
          vp::X[at(4, m)] = pos;
        }
        if (full)
          cif_problem("! More reflections in " + std::string(brtl::trim(vp::data_file_name)) +
                      " than the store holds: increase Max_Refl in Vireo.set !");
        vp::nombre_de_points[3] = m;
        nb_phases = phases;
        if (x_is_tof) {
          cif_bragg_count = m;
          vp::nombre_de_points[3] = 0;
        }
        cif_position = loop.last_line + 1;
        break;
      }
    }
  }
  lines_note("row(s)", "without usable values left out", bad_rows, first_bad, "Vireo message: CIF file: " + std::string(brtl::trim(vp::data_file_name)));
  if (!found) {
    realwin::message_box(profile_loop ? "'_pd_block_id' not detected: the CIF file names no powder data block for "
                                        "its profile (no _pd_block_id item) !!"
                                      : "'_pd_block_id' not detected: No profile data included in the CIF file !!",
                         "Vireo message: CIF file", 0);
    read_ok = false;
  } else if (read_ok && !profile_loop) {
    // A block that holds no loop of profile items gave a pattern of no
    // point, which the exports refused with words about its range.
    read_error("the CIF file holds no loop of profile items (_pd_proc_2theta_corrected or _pd_meas_time_of_flight "
               "with _pd_proc_intensity_total or _pd_meas_intensity_total): no profile can be read");
  } else if (read_ok && vp::nombre_de_points[0] == 0) {
    read_error("the profile loop holds no row of usable values: no profile can be read");
  }
  const int n = vp::nombre_de_points[0];
  if (n >= 1) {
    plot_xmin = vp::X[at(1, 1)];
    plot_xmax = vp::X[at(1, n)];
  }
  position_y3y4();
}

namespace {

// X of slots 1 to 3 and tmp_X exchanged: time of flight and d-spacing.
void swap_cif_abscissa() {
  const int n = vp::nombre_de_points[0];
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    vp::tmp_Y[k] = vp::X[at(1, i)];
    vp::X[at(1, i)] = vp::X[at(2, i)] = vp::X[at(3, i)] = vp::tmp_X[k];
    vp::tmp_X[k] = vp::tmp_Y[k];
  }
}

}  // namespace

void passage_tof_d_cif() {
  swap_cif_abscissa();
  vp::nombre_de_points[3] = cif_bragg_count;
  vp::pattern_count = 4;
  vp::data_file[3].title = "Bragg_position";
}

void passage_d_tof_cif() {
  swap_cif_abscissa();
  vp::nombre_de_points[3] = 0;
  vp::pattern_count = 3;
}

}  // namespace vireo::readers
