// What the picture writers read of the last redraw, and the export file.

#include "exports/plot_view.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "exports/exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"

namespace vireo::exports::view {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace rd = vireo::readers;

namespace {

// Points and patterns count from 1 and each pattern owns Max_Points consecutive slots, so point 1
// of pattern 2 sits at index Max_Points. Nothing is range-checked here: callers must pass i and p
// of at least 1.
std::size_t at(int i, int p) { return static_cast<std::size_t>(p - 1) * vp::Max_Points + (i - 1); }
// A pattern number outside the table counts as having no points, so loops over it simply do not
// run.
int points(int p) {
  return p >= 1 && p <= static_cast<int>(vp::nombre_de_points.size()) ? vp::nombre_de_points[p - 1] : 0;
}
bool shown(int p) { return p >= 1 && p <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[p - 1]; }

// The fallback is static because a reference to it is returned and must outlive the call.
const vp::PlotStyle& record(const std::vector<vp::PlotStyle>& table, int p) {
  static const vp::PlotStyle none{};
  return p >= 1 && p <= static_cast<int>(table.size()) ? table[p - 1] : none;
}

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

}  // namespace

// A result of 0 means no wavelength is known; position_text then leaves the d-spacing out.
float label_wavelength() {
  rd::ensure_arrays();
  auto wave = [](int p) {
    return p >= 1 && p <= static_cast<int>(rd::longueur_d_onde.size()) ? rd::longueur_d_onde[p - 1] : 0.0f;
  };
  // With one curve plotted the selected pattern decides, provided it is shown; otherwise the first
  // shown pattern gives the wavelength for all the labels.
  if (vp::plotted_count == 1 && shown(vp::selected_pattern)) return wave(vp::selected_pattern);
  for (int p = 1; p <= vp::nb_patterns; ++p)
    if (shown(p)) return wave(p);
  return 0.0f;
}

namespace {

int current() { return vp::selected_pattern >= 1 ? vp::selected_pattern : pl::current_pattern; }

// The pattern whose points are the reflections.
int reflection_pattern() {
  // The order of the tests matters, since several flags may be set at once and the first match
  // wins. The last two results can exceed Max_Patterns, which is why the label functions check the
  // number before they read any point.
  if (pl::mic_file) return current();
  if (prf_like()) return 4;
  if (vp::loaded.reflections_file) return vp::nb_patterns + 1;
  return vp::plotted_count + 1;
}

// The top of the observed and calculated curves at a reflection: the
// highest of the points m, m - 1, m - 2 of pattern 1 and m of pattern 2,
// m the first point beyond the reflection; near the ends of the pattern the
// nearest points that exist.
float curve_top(float x, float fallback) {
  const int n1 = points(1);
  if (n1 < 1) return fallback;
  // If no point lies beyond the reflection, m stays on the last point: with 5 points the curve is
  // read at 5, 4 and 3.
  int m = n1;
  // The comparison is strict, so a point exactly at the reflection becomes m - 1 and is still
  // among those read. Abscissae are taken to rise with i.
  for (int i = 2; i <= n1; ++i)
    if (x_of(i, 1) > x) {
      m = i;
      break;
    }
  float v = y_of(m, 1);
  v = std::max(v, y_of(std::max(m - 1, 1), 1));
  v = std::max(v, y_of(std::max(m - 2, 1), 1));
  // Pattern 2 may be shorter than pattern 1, so m is held to its last point; with no points it is
  // left out.
  const int n2 = points(2);
  if (n2 >= 1) v = std::max(v, y_of(std::min(m, n2), 2));
  return v;
}

// A phase number outside 1 to 16 follows the flag of the first phase.
bool phase_flag(const std::array<bool, 16>& flags, int phase) {
  return phase >= 1 && phase <= 16 ? flags[static_cast<std::size_t>(phase - 1)] : flags[0];
}

}  // namespace

std::string position_text(float x, int phase, float wavelength) {
  // A position too wide for its 12 columns (a time of flight of 1e7 us) is
  // written whole after a blank.
  const std::string p = brtl::fmt::whole_field(x, 12, 4);
  // For an x in degrees 2theta, x * pi / 360 is theta in radians, and Bragg's law gives d =
  // wavelength / (2 sin theta). At x = 60 the sine is 0.5, so a wavelength of 1.54 gives d = 1.54.
  const double s = std::sin(static_cast<double>(x) * std::numbers::pi / 360.0);
  // Without a usable wavelength, in another X space or at a zero sine there is no d to give; the
  // position is then returned whatever the phase's display flags say.
  if (wavelength < 1.0e-6f || vp::x_space != 1 || s == 0.0) return p;
  const std::string d = trimmed(brtl::fmt::whole_field(wavelength / (2.0 * s), 12, 4));
  const bool pos = phase_flag(display_position, phase), dsp = phase_flag(display_d, phase);
  if (pos && dsp) return p + " [d = " + d + " A]";
  if (pos) return p;
  if (dsp) return " [d = " + d + " A]";
  return "";
}

float x_of(int point, int pattern) { return vp::X[at(point, pattern)]; }
float y_of(int point, int pattern) { return vp::Y[at(point, pattern)]; }
float sig_of(int point, int pattern) {
  // The sigma store can be shorter than the X and Y stores, so the index is checked after the
  // arrays are ensured and a missing sigma reads as 0.
  rd::ensure_arrays();
  const std::size_t k = at(point, pattern);
  return k < rd::sigY.size() ? rd::sigY[k] : 0.0f;
}

bool prf_like() { return rd::prf_loaded || rd::rietan_loaded || rd::jana_loaded; }
bool any_profile() {
  return prf_like() || rd::cif_loaded || vp::debvin_loaded || vp::xnd_loaded || vp::qfw_loaded;
}
bool result_or_colours() { return vp::nb_result_patterns > 0 || pl::user_color_set; }

vp::PlotStyle curve_record(int p) {
  // The tables tied to a kind of file are used only when the patterns are drawn in rising order;
  // with a zero or negative step the style is put together below from the general tables.
  if (pl::pat_step > 0) {
    if ((p <= 4 && (prf_like() || rd::cif_loaded)) || (p <= 3 && (vp::debvin_loaded || vp::xnd_loaded)))
      return record(vp::PRF_pattern, p);
    if (p <= 5 && vp::qfw_loaded) return record(vp::QFW_pattern, p);
    if (pl::mic_file) return record(vp::MIC_pattern, p);
  }
  const bool result = vp::nb_result_patterns > 0;
  const vp::PlotStyle& own = record(vp::pattern, p);
  const vp::PlotStyle& set = record(vp::set_pattern, p);
  vp::PlotStyle c;
  // Marker, colour and pen width are chosen separately. Result patterns bring their own marker and
  // colour even if the user set neither, but the pen width follows only the user's choice.
  const vp::PlotStyle& m = result || pl::user_marker_set ? own : set;
  c.marker = m.marker, c.size = m.size, c.style = m.style;
  c.color = (result || pl::user_color_set ? own : set).color;
  c.pen_width = (pl::user_width_set ? own : set).pen_width;
  return c;
}

// Unlike curve_record, this does not look at pat_step, so a profile's names take the PRF_pattern
// colours in either drawing direction.
int name_colour(int p) {
  if ((p <= 4 && prf_like()) || (p <= 3 && (vp::debvin_loaded || vp::xnd_loaded))) return record(vp::PRF_pattern, p).color;
  if (p <= 5 && vp::qfw_loaded) return record(vp::QFW_pattern, p).color;
  return record(result_or_colours() ? vp::pattern : vp::set_pattern, p).color;
}

bool skipped(int point, int pattern) {
  // Once excluded regions exist they alone decide; the test for points empty in both patterns 1
  // and 2 is then not reached.
  if (vp::nb_excluded_regions != 0) return pl::zone_exclue(point, pattern);
  return rd::jana_loaded && y_of(point, 1) < 1.0e-6f && y_of(point, 2) < 1.0e-6f;
}

std::vector<int> drawn_patterns() {
  std::vector<int> out;
  // Both ends are included and the sign of the step sets the direction: first 3, last 1, step -1
  // visits 3, 2, 1. The order of the result is the drawing order.
  for (int p = pl::pat_first; pl::pat_step > 0 ? p <= pl::pat_last : p >= pl::pat_last; p += pl::pat_step) {
    // A zero step would never leave the loop, so it gives an empty list.
    if (pl::pat_step == 0) break;
    if (shown(p)) out.push_back(p);
  }
  return out;
}

// Point j of the reflection pattern and H_ref[j - 1] describe the same reflection, so the two must
// stay in step. The caller's test on x selects the reflections to label.
std::vector<ReflectionLabel> reflection_labels(const std::function<bool(float)>& inside) {
  std::vector<ReflectionLabel> out;
  if (!indices_labels_shown && !reflection_positions_shown) return out;
  const int r = reflection_pattern();
  // The count stops at the shorter of the two stores. It may be taken before r is checked because
  // points() gives 0 for a pattern number outside its table.
  const int n = std::min(points(r), static_cast<int>(rd::H_ref.size()));
  if (r < 1 || r > vp::Max_Patterns) return out;
  const float wavelength = label_wavelength();
  int skip = 0;
  for (int j = 1; j <= n; ++j) {
    if (vp::nb_excluded_regions != 0 && pl::zone_exclue(j, r)) continue;
    // The reflections already merged into the previous label are passed over here. They are
    // counted, not marked, so those sharing a position must follow one another.
    if (skip > 0) {
      --skip;
      continue;
    }
    const float x = x_of(j, r);
    if (!inside(x)) continue;
    // The second argument is the height used when pattern 1 has no points.
    const float y = pl::mic_file ? y_of(j, current()) : curve_top(x, y_of(j, r));
    const rd::ReflectionRecord& h = rd::H_ref[static_cast<std::size_t>(j - 1)];
    std::string a;
    if (indices_labels_shown) {
      a = trimmed(h.label);
      // Reflections at the same position share one label.
      for (int k = j + 1; k <= n; ++k) {
        if (std::fabs(x_of(k, r) - x) >= 1.0e-5f) continue;
        a += " " + trimmed(rd::H_ref[static_cast<std::size_t>(k - 1)].label);
        ++skip;
      }
      if (prf_like() && h.k_indicator != 0) a += " +k" + std::to_string(h.k_indicator);
      // The flag of the first reflection's phase decides for the whole merged label. Clearing
      // comes after the merge so that skip still counts the others, and before the position is
      // added so that the position remains.
      if (rd::prf_loaded && !phase_flag(display_indices, h.phase)) a.clear();
      if (reflection_positions_shown) a = trimmed(a) + " " + trimmed(position_text(x, h.phase, wavelength));
    } else {
      a = position_text(x, h.phase, wavelength);
    }
    // An entry is added even when its text is empty, unlike in screen_reflection_labels.
    out.push_back({x, y, trimmed(a)});
  }
  return out;
}

// This variant leaves out reflections of component 2, merges a neighbour's indices only if that
// neighbour's phase shows them, and drops labels that end up blank.
std::vector<ReflectionLabel> screen_reflection_labels(const std::function<bool(float)>& inside) {
  std::vector<ReflectionLabel> out;
  if (!indices_labels_shown && !reflection_positions_shown) return out;
  const int r = reflection_pattern();
  if (r < 1 || r > vp::Max_Patterns) return out;
  const int n = std::min(points(r), static_cast<int>(rd::H_ref.size()));
  const float wavelength = label_wavelength();
  const bool plain_prf = rd::prf_loaded && !vp::loaded.reflections_file;
  int skip = 0;
  for (int j = 1; j <= n; ++j) {
    const rd::ReflectionRecord& h = rd::H_ref[static_cast<std::size_t>(j - 1)];
    if (h.component == 2) continue;
    // A hidden phase has nothing to show unless positions are wanted, so its reflections are
    // dropped before any label is built.
    if (plain_prf && !phase_flag(display_indices, h.phase) && !reflection_positions_shown) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (vp::nb_excluded_regions != 0 && pl::zone_exclue(j, r)) continue;
    const float x = x_of(j, r);
    if (!inside(x)) continue;
    float y = y_of(j, r);
    if (!pl::mic_file) y = curve_top(x, y);
    std::string a;
    if (indices_labels_shown) {
      a = trimmed(h.label);
      for (int k = j + 1; k <= n; ++k) {
        const rd::ReflectionRecord& o = rd::H_ref[static_cast<std::size_t>(k - 1)];
        if (std::fabs(x_of(k, r) - x) >= 1.0e-5f || !phase_flag(display_indices, o.phase)) continue;
        a += "  " + trimmed(o.label);
        ++skip;
      }
      if (prf_like() && !vp::loaded.reflections_file && h.k_indicator != 0)
        a += " + k" + std::to_string(h.k_indicator);
      if (!rd::prf_loaded && !vp::loaded.reflections_file && !phase_flag(display_indices, h.phase)) a.clear();
      if (reflection_positions_shown) a += "  " + trimmed(position_text(x, h.phase, wavelength));
    } else if (reflection_positions_shown) {
      a = position_text(x, h.phase, wavelength);
    }
    // Only the right end is trimmed: the two blanks put before a position stay even when no
    // indices precede it.
    a = std::string(brtl::trim_right(a));
    if (!brtl::trim(a).empty()) out.push_back({x, y, a});
  }
  return out;
}

std::string profile_file_name() {
  // The profile's first curve holds the file it was read from (an export
  // changes the data file's name to its own, a profile read from the
  // command line leaves the last one chosen empty).
  std::string file;
  // The title only tells whether the first curve is filled in; the name is what is used. Failing
  // that, the last profile file is tried, then the data file name.
  if (!vp::data_file.empty() && !brtl::trim(vp::data_file[0].title).empty()) file = vp::data_file[0].name;
  if (brtl::trim(file).empty()) file = vp::last_profile_file.empty() ? vp::data_file_name : vp::last_profile_file;
  std::string name, folder;
  macros::get_name_directory(brtl::trim(file), name, folder);
  return trimmed(name);
}

std::string legend_name(int p) {
  if (p < 1 || p > static_cast<int>(vp::data_file.size())) return {};
  const std::string title = trimmed(vp::data_file[p - 1].title);
  if (!title.empty()) return title;
  std::string name, folder;
  macros::get_name_directory(brtl::trim(vp::data_file[p - 1].name), name, folder);
  return trimmed(name);
}

std::string listed_name(int p) {
  return p >= 1 && p <= static_cast<int>(vp::data_file.size()) ? trimmed(vp::data_file[p - 1].name) : "";
}

float Axis::position(int i) const {
  // With automatic ends the graduations are spread evenly: graduation 2 of n = 5 on a length of
  // 100 falls at 40.
  if (auto_ends) return n > 0 ? static_cast<float>(i) * length / static_cast<float>(n) : 0.0f;
  // Otherwise the value sets the place: 30 on an axis from 10 with span 40 and length 100 falls at
  // 50. A zero span puts everything at 0 instead of dividing by it.
  return span != 0.0f ? (value(i) - min) / span * length : 0.0f;
}
// The largest need among the graduations is returned, so that all labels of an axis can share one
// number of decimals.
int Axis::decimals(int from, int most) const {
  int d = 0;
  for (int i = from; i <= n; ++i) d = std::max(d, macros::determ_format(value(i), most));
  return d;
}
Axis x_axis(float length) {
  // The values follow the member order of Axis. One end set by hand is enough to turn auto_ends
  // off and have graduations placed by value.
  return {pl::nb_x_grad, std::max(pl::x_minor_nb, 1), pl::x_grad_first, pl::x_grad_last, pl::x_grad_step,
          pl::x_min_plot, pl::x_max_plot - pl::x_min_plot, length, pl::x_start_auto && pl::x_end_auto};
}
Axis y_axis(float length) {
  return {pl::nb_y_grad, std::max(pl::y_minor_nb, 1), pl::y_grad_first, pl::y_grad_last, pl::y_grad_step,
          pl::y_min_plot, pl::y_max_plot - pl::y_min_plot, length, pl::y_start_auto && pl::y_end_auto};
}

std::string graduation_label(float value, int decimals) { return pl::tick_label(value, decimals); }

namespace {

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  // The comparison is on the paths' text: relative names are completed from the current folder and
  // "a/../b.dat" becomes "b.dat". Symbolic links are not followed, so two links to one file count
  // as different.
  const std::filesystem::path pa = std::filesystem::absolute(brtl::sys::to_path(a), ec).lexically_normal();
  const std::filesystem::path pb = std::filesystem::absolute(brtl::sys::to_path(b), ec).lexically_normal();
  return pa == pb;
}

bool open_as_data(const std::string& file) {
  for (int p = 1; p <= vp::pattern_count; ++p)
    if (const std::string d = listed_name(p); !d.empty() && same_file(d, file)) return true;
  // The current data file name is tested too, since it need not be among the listed patterns.
  return same_file(trimmed(vp::data_file_name), file);
}

}  // namespace

std::string proposed_file_name(std::string_view extension) {
  std::string data = listed_name(current());
  if (data.empty()) data = trimmed(vp::data_file_name);
  if (data.empty()) return {};
  // The data file's name, everything from its last "." replaced by the
  // export's extension, as a command file names its picture.
  std::string name = command_file_target(data, extension, "");
  // Never the name of a file open as data: the export would replace it.
  for (int k = 0; k <= vp::pattern_count && !name.empty() && open_as_data(name); ++k)
    name = command_file_target(name, "_plot" + std::string(extension), "");
  // The tries above are bounded by the number of patterns; if the name still collides, the dialog
  // opens with no proposal.
  return open_as_data(name) ? std::string() : name;
}

bool choose_file(std::string_view title, std::string_view filters, std::string_view extension, std::string& path,
                 std::string& bare) {
  std::string file = proposed_file_name(extension);
  // Cancelling returns before any shared name or folder has been changed.
  if (!realwin::get_save_file_name(file, title, vp::working_folder, filters)) return false;
  file = trimmed(file);
  if (file.empty()) return false;
  // All three names first take the chosen text; only data_file_name is set again once the
  // extension is added. For "plot" and ".svg" it ends as "plot.svg" while the other two stay
  // "plot".
  vp::data_file_name = file;
  selected_file_name = file;
  dialog_file_name = file;
  // A dot anywhere in the path (folders included) counts as an extension.
  if (file.find('.') == std::string::npos) file += extension;
  vp::data_file_name = file;
  std::string folder;
  macros::get_name_directory(file, bare, folder);
  bare = trimmed(bare);
  if (!folder.empty()) vp::working_folder = folder;
  // The dialog made the chosen folder the current one: a name it gave
  // without its folder is opened there.
  path = std::filesystem::path(file).is_absolute() ? file : bare;
  return true;
}

// The content goes out byte for byte, replacing any old file. On failure the message is filled for
// the caller to show; on success it is left untouched.
bool write_whole_file(const std::string& path, std::string_view shown, const std::string& content,
                      std::string& message) {
  // A picture file that cannot be opened, written or closed is the run's
  // write fault (the run then ends with status 1).
  brtl::units::OutputFile out(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out) {
    // With the system's reason ("Error opening file NAME for writing:
    // Read-only file system").
    const std::string told = brtl::units::last_open_failure();
    // The reason is the text after the last ": ", two characters on. It is quoted only if the
    // stored failure names this path, so that another file's failure is not reported here.
    const auto k = told.find(path) == std::string::npos ? std::string::npos : told.rfind(": ");
    message = "! Error opening the " + trimmed(shown) + " file" +
              (k == std::string::npos ? std::string() : ": " + told.substr(k + 2)) + " !";
    return false;
  }
  // Cleared first, so that a non-zero value after the close does not date from an earlier call.
  errno = 0;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here and not
  // at the write.
  if (!out.close()) {
    // Copied at once, because removing the partial file may change errno before the message is
    // built.
    const int e = errno;
    // A partial picture is not left behind (a device such as a printer
    // port is never removed).
    brtl::sys::remove_regular_file(path);
    message = "! Error writing the " + trimmed(shown) + " file" + (e != 0 ? std::string(": ") + std::strerror(e) : "") +
              " !";
    return false;
  }
  return true;
}

void report(const std::string& message) {
  vp::message_text = message;
  realwin::message_box(message, "Vireo message:", 0);
}

void log(std::string_view text) {
  if (vp::logging) write_log_file(text);
}

}  // namespace vireo::exports::view
