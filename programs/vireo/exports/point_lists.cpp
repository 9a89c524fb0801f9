// The picked point lists: the automatic peak-search list (.APS, or .PRN
// without its header), the background points (.BGR) and the selected
// points with their values in the other X spaces (.PIC).  All three are
// appended to: a second save to the same name adds a second block.
#include <algorithm>
#include <cmath>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
using namespace detail;

namespace {

constexpr float pi = 3.14159265f;

// The slot that holds the picked list.
int list_slot() { return vp::pattern_count + calculations::nb_result_patterns(); }

// The slot number counts from 1 and the array from 0. A slot outside 1 to Max_Patterns counts as
// an empty list, so the loops of the savers run zero times instead of reading outside the array.
int list_count() {
  const int q = list_slot();
  return q >= 1 && q <= vp::Max_Patterns ? vp::nombre_de_points[static_cast<std::size_t>(q - 1)] : 0;
}

// The file dialog of a list; the chosen name (with `ext` when it has no
// dot) also becomes the remembered one, its folder the working folder.
bool choose_file(std::string& remembered, const std::string& filter, std::string_view ext) {
  // Works on a copy, so a cancelled dialog leaves the remembered name as it was. The extension is
  // settled before the name is remembered, since the savers write to the remembered name.
  std::string file = remembered;
  if (!realwin::get_save_file_name(file, "", work_folder(), filter)) return false;
  macros::test_extension(file, ext);
  remembered = file;
  // Sets short_file_name, which the savers quote in their log lines, so it must run before they
  // log.
  macros::get_name_directory(file, short_file_name, vp::working_folder);
  return true;
}

// Lowers pattern_count by one, never below zero. list_slot() is computed from pattern_count, so it
// points to another slot afterwards: read the slot, the count and the points before calling this.
void drop_list(int& count, bool& shown) {
  count = 0;
  shown = false;
  vp::pattern_count = std::max(0, vp::pattern_count - 1);
}

std::string f15(float v) { return brtl::fmt::format_line("(f15.5)", {v}); }

}  // namespace

// The peaks come from the three *_pic vectors, not from the slot of the list. Unlike the two other
// savers, this one asks no question first and leaves the list in place after writing it.
void save_peak_search_results() {
  const std::string filter = prn_mode ? "Save results of peak search (*.PRN)|*.PRN|"
                                      : "Save results of peak search (*.APS)|*.APS|";
  if (!choose_file(aps_file_name, filter, prn_mode ? ".prn" : ".aps")) return;
  // The smallest of the four counts bounds the loop, so a vector shorter than the others is never
  // read past its end.
  const int n = std::min({list_count(), static_cast<int>(pl::position_pic.size()),
                          static_cast<int>(pl::intensite_pic.size()), static_cast<int>(pl::background_pic.size())});
  std::vector<std::string> o, rows;
  if (!prn_mode) {
    o.push_back("! data file: " + bare_name(current()));
    o.push_back("! Results of the automatic peaks search:  position   intensity    background");
    o.push_back("!" + std::string(76, '-'));
  }
  // The rows are built apart from the header lines because the log repeats them under headings of
  // its own.
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    rows.push_back(brtl::fmt::format_line("(10x,3(2x,f15.5))",
                                          {pl::position_pic[k], pl::intensite_pic[k], pl::background_pic[k]}));
  }
  o.insert(o.end(), rows.begin(), rows.end());
  // The data file's name is free text.
  std::vector<brtl::units::TextPart> name;
  // The 13 is the length of "! data file: " in the first line written above, so the two must
  // change together. A .PRN file has no such line and passes an empty list.
  if (!prn_mode) name.push_back({1, 13});
  if (!write_lines(aps_file_name, o, true, name)) return;
  if (!prn_mode) {
    log(std::string(10, ' ') + "! " + std::string(brtl::trim(short_file_name)));
    log(std::string(10, ' ') + "! Results of the automatic peaks search:    position   intensity   background");
    log(std::string(10, ' ') + "!" + std::string(77, '-'));
  }
  for (const std::string& r : rows) log(r);
}

// The list is dropped in two cases: when the user answers 7 to the first question, and after a
// successful write. A cancelled dialog or a failed write returns early and keeps the points for
// another try.
void save_background_points() {
  if (pl::nb_background_points == 0) return;
  if (realwin::message_box("Save background points ?", "", 36) == 7) {
    drop_list(pl::nb_background_points, vp::loaded.background_points);
    return;
  }
  if (!choose_file(bgr_file_name, "Save as background file (*.BGR)|*.BGR;*.BF|", ".BGR")) return;
  // Both are taken before drop_list() changes pattern_count, on which list_slot() depends.
  const int q = list_slot(), n = list_count();
  const std::string count_line = "! background:  positions   intensity: ";
  const std::string dash_line = "!" + std::string(38, '-');
  std::vector<std::string> o{"! Data file : " + full_path(current()),
                             "! Format:    " + brtl::fmt::format_line("(i4)", {vp::data_file[static_cast<std::size_t>(current() - 1)].code}),
                             "! Number of background points: " + brtl::fmt::format_line("(i6)", {n}), count_line,
                             dash_line};
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) rows.push_back(brtl::fmt::format_line("(2(2x,f15.5))", {x(i, q), y(i, q)}));
  o.insert(o.end(), rows.begin(), rows.end());
  // As in the peak list, the number is the length of the prefix, here the 14 characters of "! Data
  // file : ".
  const brtl::units::TextPart name[] = {{1, 14}};  // the data file's name is free text
  if (!write_lines(bgr_file_name, o, true, name)) return;
  const std::string short_name(brtl::trim(short_file_name));
  realwin::message_box(" The " + short_name + " has been created: it contains " +
                           brtl::fmt::format_line("(i5)", {n}) + " background points",
                       "Vireo message:", 0);
  log(std::string(10, ' ') + "! background file: " + short_name + ": " + brtl::fmt::format_line("(i5)", {n}) +
      " background points");
  log(std::string(10, ' ') + count_line);
  log(std::string(10, ' ') + dash_line);
  for (const std::string& r : rows) log(r);
  // Comes after the last use of the points and of the count. The rows were already turned into
  // text, so nothing below reads the slot.
  drop_list(pl::nb_background_points, vp::loaded.background_points);
  if (realwin::message_box("Edit background points file ?", "", 36) != 7)
    edition_fichier(std::string(brtl::trim(bgr_file_name)));
}

namespace {

// The order matters: pic_heading() uses the value as an index into its two tables of headings, so
// a new kind needs an entry at the same place in both.
enum class Kind { two_theta, tof, energy };

// Time of flight is tested first and wins if flags of both kinds are set. 2theta is the answer
// when no flag is set.
Kind data_kind() {
  if (readers::x_is_tof || pl::data_tof) return Kind::tof;
  if (readers::x_is_energy || pl::data_energy) return Kind::energy;
  return Kind::two_theta;
}

// The column heading of the .PIC file (before its padding to 128).
std::string pic_heading(int space, Kind kind, bool with_constant) {
  // The first table opens the line when the axis is the instrument's own (space 1). The second
  // closes it in spaces 2 to 5, where the instrument value is the last column before the
  // intensity. The byte C5 is the angstrom letter in Windows-1252.
  static const char* instrument_1[] = {"#     2Theta(deg.)", "#    tof(micrsec.)", "#    Energy (KeV) "};
  static const char* instrument_n[] = {"2Theta(deg.) intensity", "tof(micrsec) intensity", "Energy(Kev)  intensity"};
  const auto k = static_cast<std::size_t>(kind);
  switch (space) {
    case 1:
      // The long form names the derived columns, which pic_values() can give in space 1 only when
      // the wavelength or the coefficient is usable.
      return with_constant ? std::string(instrument_1[k]) + "        d(\xC5)       Q(\xC5-1)      sinTh/l    intensity"
                           : std::string(instrument_1[k]) + "   intensity";
    case 2: return std::string("#          Q(\xC5-1)        d(\xC5)      sinTh/l ") + instrument_n[k];
    case 3: return std::string("#            d(\xC5)      Q(\xC5-1)      sinTh/l ") + instrument_n[k];
    case 4: return std::string("#         sinTh/l      Q(\xC5-1)         d(\xC5) ") + instrument_n[k];
    // The columns hold 1/d, Q and d, in that order.
    case 5: return std::string("#          1/d(\xC5)      Q(\xC5-1)         d(\xC5) ") + instrument_n[k];
    default: return "#                X   intensity";
  }
}

// The values after the row number: v first, I last, the derived values
// between them where they are defined.
std::vector<float> pic_values(int space, Kind kind, float v, float intensity, float lambda, float p) {
  // A value within epsilon of zero gets no derived columns, because the formulas below divide by
  // it or by its sine. Rows of one file can therefore differ in length.
  const float eps = epsilon;
  const bool no_derived = space < 1 || space > 5 || std::fabs(v) <= eps;
  if (no_derived) return {v, intensity};
  // Turns a d-spacing into the unit of the data: 2theta from Bragg's law with sin(theta) = lambda
  // / 2d, time of flight as p * d, energy as p / d. It clears `defined` when the coefficient is
  // too small to give a value, and the caller then leaves the column out.
  auto instrument = [&](float d, bool& defined) {
    defined = true;
    switch (kind) {
      case Kind::two_theta: {
        float tt = 0;
        calculations::bragg_get_2theta(lambda / (2.0f * d), tt);
        return tt;
      }
      case Kind::tof:
        defined = p >= eps;
        return p * d;
      case Kind::energy:
        defined = !(space == 2 && p < eps);
        return p / d;
    }
    return 0.0f;
  };
  bool defined = true;
  switch (space) {
    case 1:
      if (kind == Kind::two_theta) {
        if (lambda < eps) return {v, intensity};
        // Half of 2theta, in radians. With v = 30 and lambda = 1.54, s is 0.2588, which gives d =
        // 2.975, Q = 2.112 and sin(theta)/lambda = 0.168.
        const float s = std::sin(v / 2.0f * pi / 180.0f);
        if (std::fabs(s) <= eps) return {v, intensity};
        return {v, lambda / (2.0f * s), 4.0f * pi * s / lambda, s / lambda, intensity};
      } else {
        if (p < eps) return {v, intensity};
        // The inverse of the lambda above. For time of flight with p = 5000, v = 10000 gives d =
        // 2, Q = 3.1416 and sin(theta)/lambda = 0.25.
        const float d = kind == Kind::tof ? v / p : p / v;
        const float q = 2.0f * pi / d;
        return {v, d, q, q / (4.0f * pi), intensity};
      }
    case 2: {
      // Here v is Q, so d = 2 pi / Q and sin(theta)/lambda = 1 / 2d: Q = 3.1416 gives 2 and 0.25.
      const float d = 2.0f * pi / v;
      const float t = instrument(d, defined);
      if (!defined) return {v, intensity};
      return {v, d, 1.0f / (2.0f * d), t, intensity};
    }
    case 3: {
      const float t = instrument(v, defined);
      if (!defined) return {v, intensity};
      return {v, 2.0f * pi / v, 1.0f / (2.0f * v), t, intensity};
    }
    case 4:
    case 5: {
      // Space 4 holds sin(theta)/lambda and space 5 holds 1/d, which is twice as large. 0.25 in
      // the first and 0.5 in the second both give Q = 3.1416 and d = 2.
      const float q = space == 4 ? 4.0f * pi * v : 2.0f * pi * v;
      const float d = space == 4 ? 1.0f / (2.0f * v) : 1.0f / v;
      const float t = instrument(d, defined);
      // Q and d need no instrument constant, so only the instrument column is lost here.
      if (!defined) return {v, q, d, intensity};
      return {v, q, d, t, intensity};
    }
    default:
      return {v, intensity};
  }
}

// The reference pattern of the wavelength and of the coefficient.
int reference_pattern() {
  // With one pattern plotted the current one serves; otherwise it is the first one shown. The
  // number returned counts from 1.
  if (vp::plotted_count == 1) return current();
  for (int k = 1; k <= vp::pattern_count; ++k)
    if (vp::trace_pattern[static_cast<std::size_t>(k - 1)]) return k;
  // No pattern shown: the current one.
  return current();
}

}  // namespace

void save_selected_points() {
  if (pl::nb_selected_points == 0) return;
  bool shown = false;  // the selected points have no flag of their own here
  if (realwin::message_box("Save selected points ?", "Vireo message: ", 36) == 7) {
    drop_list(pl::nb_selected_points, shown);
    return;
  }
  const int r = reference_pattern();
  const auto ri = static_cast<std::size_t>(r - 1);
  // An index past the end of the array gives 0, which the tests against epsilon below treat as no
  // wavelength; the coefficient is read the same way.
  const float lambda = ri < readers::longueur_d_onde.size() ? readers::longueur_d_onde[ri] : 0.0f;
  const float p = ri < vp::p1.size() ? vp::p1[ri] : 0.0f;
  if (!choose_file(pic_file_name, "Save selected points (.PIC)|*.PIC|", ".PIC")) return;
  const int space = vp::x_space;
  const Kind kind = data_kind();
  // Must agree with the tests in pic_values(), or the heading in space 1 would name columns that
  // the rows do not have.
  const bool with_constant = kind == Kind::two_theta ? lambda >= epsilon : p >= epsilon;
  std::vector<std::string> o;
  if (space == 1 && kind == Kind::two_theta && lambda >= epsilon) {
    o.push_back("#");
    o.push_back("# Wave (A): " +
                brtl::fmt::format_line("(3(2x,f10.5))", {readers::wave_1, readers::wave_2, readers::wave_ratio}));
    o.push_back("#");
  }
  const std::string heading = pic_heading(space, kind, with_constant);
  // Only the file gets the padded heading; the log writes it trimmed.
  o.push_back(brtl::pad(heading, 128));
  o.push_back("#" + std::string(80, '-'));
  const int q = list_slot(), n = list_count();
  std::vector<std::string> rows;
  for (int i = 1; i <= n; ++i) {
    std::string row = " " + brtl::fmt::format_line("(i3)", {i});
    // Each value takes a blank and 15 columns, in the order pic_values() returns them, which is
    // the order of the names in the heading.
    for (float v : pic_values(space, kind, x(i, q), y(i, q), lambda, p)) row += " " + f15(v);
    rows.emplace_back(brtl::trim_right(row));
  }
  o.insert(o.end(), rows.begin(), rows.end());
  if (!write_lines(pic_file_name, o, true)) return;
  log("! PIC file: " + std::string(brtl::trim(short_file_name)));
  log(brtl::trim(heading));
  log(std::string(80, '-'));
  for (const std::string& row : rows) log(row);
  // Reached only after a successful write, so a failed one keeps the selection.
  drop_list(pl::nb_selected_points, shown);
}

}  // namespace vireo::exports
