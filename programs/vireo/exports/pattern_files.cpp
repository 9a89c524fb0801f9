// The pattern files: the two-column XY file (also the difference of two
// patterns from a command file), the free-format INSTRM=0 file (integer
// counts on an even grid: the measured ones where the points lie on it,
// else interpolated by a cubic spline), the SUP file of a
// calculated pattern and one INSTRM=10 file per scan with their buffer file.
#include <limits>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "BRTL_Diffraction_Patterns_range.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/math_utils.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
using namespace detail;

void get_yformat(float value, int& width, int& decimals) {
  width = 18, decimals = 8;
  if (!(value > 0.0f)) return;
  const float t = std::log10(value);
  if (t < 0.0f || t > 8.0f) return;
  const int n = static_cast<int>(t);
  width = 18 - n, decimals = 8 - n;
}

namespace {

int count_of(int p) { return vp::nombre_de_points[static_cast<std::size_t>(p - 1)]; }
int code_of(int p) { return vp::data_file[static_cast<std::size_t>(p - 1)].code; }

void message(const std::string& text) { realwin::message_box(text, "Vireo message:", 0); }

std::string wave_values() {
  return brtl::fmt::format_line("(3(2x,f10.5))", {readers::wave_1, readers::wave_2, readers::wave_ratio});
}

// The folder of the current pattern's data file becomes the working
// folder; the files named after it are written there.
std::string beside_data_file(int p, const std::string& name) {
  const std::string folder = data_folder(p);
  if (!folder.empty()) vp::working_folder = folder;
  return folder + name;
}

// A point whose values are not finite, or whose record the formatter had
// to fill with asterisks, cannot stand in a data file: the file is not
// written and the point is named (false).
bool point_fits(const std::string& file, int point, std::initializer_list<float> values, const std::string& record) {
  bool finite = true;
  for (float v : values) finite = finite && std::isfinite(v);
  if (finite && record.find('*') == std::string::npos) return true;
  vp::global_io_status = 1;
  const std::string text = " ! Point " + std::to_string(point) + " cannot be written (\"" +
                           std::string(brtl::trim(record)) +
                           "\"): a value is not a number or too wide for its column, nothing has been saved !";
  macros::gestion_des_erreurs(file, &text);
  vp::global_io_status = 0;
  return false;
}

// The folder and the file name of a data file's path: the output names
// are made from the file name alone (a dot of the folder is no extension).
void folder_and_name(std::string_view data, std::string& folder, std::string& name) {
  macros::get_name_directory(brtl::trim(data), name, folder);
}

}  // namespace

bool save_as_xy_file(std::string_view source, std::string_view keyword, float multiplier) {
  const bool cmd = brtl::trim(source) == "CMD";
  const bool difference = cmd && brtl::trim(keyword) == "SUBSTRACT";
  const float m = multiplier;
  bool write_header = true;
  std::string name;
  if (difference) {
    name = stem(bare_name(1)) + "-" + stem(bare_name(2)) + ".xy";
  } else if (cmd) {
    std::string folder, file;
    folder_and_name(vp::data_file_name, folder, file);
    const auto dot = file.rfind('.');
    name = folder + (dot == std::string::npos ? "_" + file + ".XY"
                                              : file.substr(0, dot) + "_" + std::string(brtl::trim(file.substr(dot + 1))) + ".XY");
  } else {
    bool esd = xy_save_esd;
    dialog_box_2theta_limits_xy(write_header, esd);
    if (!dialog_ok) return true;
    xy_save_esd = esd;
    const int p = current();
    const std::string bare = bare_name(p);
    name = full_path(p).empty() ? beside_data_file(p, bare + ".XY")
                                : beside_data_file(p, stem(bare) + "_" + extension(bare) + ".XY");
  }
  const int p = current();
  // Both patterns' sigmas exist only where each pattern keeps its own
  // column (otherwise the one column holds the last file's).
  const bool both_sigmas = has_sigma(1) && has_sigma(2) && sigma_per_pattern();
  const bool esd = has_sigma(p) && xy_save_esd;
  std::vector<std::string> o;
  if (write_header) {
    if (difference) {
      o.push_back("! File 1 : " + full_path(1));
      o.push_back("! File 2 : " + full_path(2));
      o.push_back("! File_1 - file_2 data");
      if (m > epsilon)
        o.push_back("! REM : data (and sigmas) have been multiplied by " + brtl::fmt::format_line("(f10.4)", {m}));
      o.push_back(both_sigmas ? "!     X         Y        sig_Y" : "!     X         Y");
      o.push_back(rule_line());
    } else {
      const std::string remark = "! REM : data have been multiplied by " + brtl::fmt::format_line("(f10.4)", {m});
      const std::string heading = esd ? "!     X         Y        sig_Y" : "!     X         Y";
      o = header_block("XY", m > epsilon ? &remark : nullptr, &heading);
    }
  }
  int w = 18, d = 8;
  get_yformat(m, w, d);
  // A row keeps its columns for every value that fits them; a wider value
  // (an X moved by OFFSET_X 1e5, a Y multiplied by 1e5) is written in the
  // width it needs after one blank, so that the row stays readable.
  auto row = [](std::initializer_list<std::pair<float, std::pair<int, int>>> fields) {
    std::string r;
    for (const auto& [v, f] : fields) r += brtl::fmt::free_field(v, f.first, f.second);
    return r;
  };
  // The difference carries the sigma combined from both patterns' whenever
  // the heading names it; a time-of-flight axis keeps its wider X column.
  const bool combined = difference && both_sigmas;
  const bool tof = readers::x_is_tof || plotting::data_tof;
  // The ends of the range are compared with a tolerance of a few float
  // roundings, so that a point brought back from another X space (whose
  // value moved by an ulp or two) stays at its end of the range.
  const float slack = 1e-5f * std::max(std::fabs(x_export_min), std::fabs(x_export_max));
  // Point i's row, or false for a point outside the range; `fits` (where
  // given) false for a row that cannot stand in the file, which is told.
  const auto point_row = [&](int i, std::string& r, bool* fits) {
    const float xv = x(i, p);
    if (xv < x_export_min - slack || xv > x_export_max + slack) return false;
    const float yv = y(i, p) * m;
    float s = 0.0f;
    // A sigma keeps the decimals that hold it to six significant digits
    // (a G(r)'s sigma of 0.000043 was written 0.00004, one of 0.000004 as
    // 0.00000, which reads back as no sigma).
    if (combined) {
      s = std::sqrt(sig(i, 1) * sig(i, 1) + sig(i, 2) * sig(i, 2)) * m;
      r = tof ? row({{xv, {16, 5}}, {yv, {w, d}}}) + brtl::fmt::free_field_kept(s, w, d)
              : row({{xv, {11, 4}}, {yv, {15, 5}}}) + brtl::fmt::free_field_kept(s, 15, 5);
    } else if (esd) {
      s = sig(i, p) * m;
      r = row({{xv, {11, 4}}, {yv, {15, 5}}}) + brtl::fmt::free_field_kept(s, 15, 5);
    } else {
      r = row({{xv, {11, 4}}, {yv, {15, 5}}});
    }
    if (fits) *fits = point_fits(name, i, {xv, yv, s}, r);
    return true;
  };
  // Every row is made and judged before the file is opened (a point that
  // cannot be written leaves the old file whole), then made again as it is
  // written: the rows of 10^7 points are never held at once (their texts
  // took more memory than the pattern's store, and the run aborted on a
  // std::bad_alloc).
  points_written = 0;
  std::string r;
  for (int i = 1; i <= count_of(p); ++i) {
    bool fits = true;
    if (!point_row(i, r, &fits)) continue;
    if (!fits) return false;
    ++points_written;
  }
  // A command file's export that holds no point is not written (the
  // command file says so).
  if (cmd && points_written == 0) return true;
  if (!write_rows(name, o, header_texts(o), count_of(p), [&](int i, std::string& l) { return point_row(i, l, nullptr); }))
    return false;
  if (!cmd)
    message(" The " + std::string(brtl::trim(name)) + " has been created: it contains " +
            brtl::fmt::format_line("(i5)", {points_written}) + " points");
  return true;
}

bool save_as_instrm_0_file(std::string_view source) {
  const bool cmd = brtl::trim(source) == "CMD";
  const int p = current();
  const int last = std::max(vp::pattern_count, 1);
  const bool raw = static_cast<std::size_t>(last) <= readers::raw_sigma.size() && readers::raw_sigma[static_cast<std::size_t>(last - 1)];
  const bool detectors = code_of(p) == 3 || code_of(p) == 7;
  const int n_data = count_of(p);
  bool write_header = true;
  std::string name;
  if (cmd) {
    x_export_min = n_data >= 1 ? x(1, p) : 0.0f;
    x_export_max = n_data >= 1 ? x(n_data, p) : 0.0f;
    // The grid of the pattern's own points, one interval fewer than its
    // points: eleven fewer (N - 11 intervals) wrote 2 points of a pattern
    // of 12 and 390 of 400, the rest of the scan lost.
    x_export_step = (x_export_max - x_export_min) / static_cast<float>(std::max(1, n_data - 1));
    std::string folder, file;
    folder_and_name(vp::data_file_name, folder, file);
    name = folder + (file.find('.') == std::string::npos ? file : stem(file)) + "_INSTRM0.dat";
  } else {
    if (raw)
      realwin::message_box(detectors ? " !! Data will be multiplied by the mean number of detector for each counting: "
                                       "sigmas will not be rigourously right !!"
                                     : " !! Warning: Sigmas will not be rigourously right !!",
                           "Vireo message: ", 48);
    dialog_box_2theta_limits(write_header);
    if (!dialog_ok) return true;
    const std::string bare = bare_name(p);
    name = beside_data_file(p, (full_path(p).empty() ? bare : stem(bare)) + "_INSTRM0.dat");
  }
  // A pattern of one point, or whose abscissae do not rise from the first
  // to the last, has no step to write: told, nothing saved (false).  A
  // pattern whose abscissae fall (a scan measured downwards) is told so.
  const bool falling = n_data >= 2 && x(n_data, p) < x(1, p);
  if (!(x_export_step > 0.0f) || n_data < 2 || falling) {
    vp::global_io_status = 1;
    const auto at = [&](int i) { return brtl::short_number(x(i, p)); };
    const std::string text =
        falling ? " ! The pattern's abscissae fall, from " + at(1) + " (point 1) to " + at(n_data) + " (point " +
                      std::to_string(n_data) + "): an INSTRM_0 file holds rising ones, no INSTRM_0 file has been saved !"
                : " ! The pattern has " + std::to_string(n_data) +
                      " point(s) and no step from its first abscissa to its last: no INSTRM_0 file has been saved !";
    macros::gestion_des_erreurs(name, &text);
    vp::global_io_status = 0;
    return false;
  }
  std::vector<std::string> o;
  if (write_header) {
    o.push_back("! INSTRM_0 file created by Vireo:");
    o.push_back(brtl::pad("!  Initial file:", 19) + full_path(p));
    const int code = code_of(last);
    o.push_back(brtl::pad("!  Initial format:", 19) + brtl::pad(code >= 1 && code <= 16 ? data_file_description(code) : "", 256));
    if (readers::x_is_2theta) o.push_back(brtl::pad("!  WAVE (A):", 22) + wave_values());
    o.push_back("! ");
    if (detectors) {
      o.push_back("!   Initial data have been multiplied by the mean number of detector");
      o.push_back("!   for each counting: sigmas will not be rigourously right !!");
    } else if (raw) {
      o.push_back("! !! Warning: Sigmas will not be rigourously right !!");
    }
    o.push_back("! ");
  } else {
    o.insert(o.end(), 4, std::string());
  }
  const int n = static_cast<int>((x_export_max - x_export_min) / x_export_step + 1.5f);
  points_written = n;
  x_export_max = x_export_min + static_cast<float>(n - 1) * x_export_step;
  // The title is free text after the numbers; so are the files' names.
  std::vector<brtl::units::TextPart> texts;
  for (std::size_t k = 0; k < o.size(); ++k)
    if (o[k].rfind("!  Initial file:", 0) == 0) texts.push_back({static_cast<long long>(k + 1), 19});
  // The points of the pattern within the range: where they are as many as
  // the grid's, one after the other, the line is the one whose grid holds
  // them if any does.
  const float slack = 1e-5f * std::max(std::fabs(x_export_min), std::fabs(x_export_max));
  std::vector<float> measured;
  int first_inside = 0;
  bool one_run = true;
  vp::make_array("INSTRM_0 abscissae", [&] {
    for (int i = 1; i <= n_data; ++i)
      if (x(i, p) >= x_export_min - slack && x(i, p) <= x_export_max + slack) {
        if (measured.empty()) first_inside = i;
        one_run = one_run && i == first_inside + static_cast<int>(measured.size());
        measured.push_back(x(i, p));
      }
  });
  if (measured.size() != static_cast<std::size_t>(n) || !one_run) std::vector<float>().swap(measured);
  // Read in free format: an abscissa that fills its 1x,f14.6 field (1e7
  // and more after OFFSET_X or MULTIPLY_X) is written whole after a blank,
  // and the step keeps the decimals the readers need to count the n points
  // and put them on this grid (six cut a step of 0.0040033 to 0.004003,
  // and the file read back asked for a count more than it held).
  const BRTL_Diffraction_Patterns::Free_Range_Line line =
      BRTL_Diffraction_Patterns::Format_Free_Range_Line(x_export_min, x_export_step, n, measured);
  if (line.text.empty()) {
    vp::global_io_status = 1;
    const std::string text = " ! No INSTRM_0 file has been saved: " + line.why + " !";
    macros::gestion_des_erreurs(name, &text);
    vp::global_io_status = 0;
    return false;
  }
  const std::string range = line.text;
  o.push_back(range + "  ");
  texts.push_back({static_cast<long long>(o.size()), o.back().size()});
  o.back() += brtl::trim(plotting::plot_title);
  if (!point_fits(name, 1, {x_export_min, x_export_step, x_export_max}, range)) return false;
  // Points that lie on the grid the range line declares keep their
  // measured counts; any other pattern's (abscissae rounded in the file, a
  // gap in the scan) are interpolated by a cubic spline at the abscissae
  // the line declares, where the readers put them, and the user is told.
  // Only the spline takes copies of the pattern.
  const bool on_grid = BRTL_Diffraction_Patterns::On_Declared_Grid(line, measured);
  std::vector<float>().swap(measured);
  std::vector<float> xs, ys, y2;
  if (!on_grid) {
    vp::make_array("INSTRM_0 spline", [&] {
      xs.resize(static_cast<std::size_t>(n_data)), ys.resize(xs.size()), y2.resize(xs.size());
      for (int i = 1; i <= n_data; ++i) {
        xs[static_cast<std::size_t>(i - 1)] = x(i, p);
        ys[static_cast<std::size_t>(i - 1)] = readers::mean_counters * y(i, p);
      }
      math::derivee_seconde(xs.data(), ys.data(), n_data, y2.data());
    });
  }
  // Whole counts, as many digits as they take (MULTIPLY_Y 1e6 makes counts
  // of 10^8 and more); a count no whole number of 64 bits holds cannot be
  // written.
  const auto count = [&](int k, double& c) {
    float v = 0.0f;
    if (on_grid)
      v = readers::mean_counters * y(first_inside + k - 1, p);
    else
      math::splint(xs.data(), ys.data(), n_data, y2.data(), line.x(k - 1), v);
    c = std::floor(static_cast<double>(v) + 0.5);
    if (brtl::bounds::within(c, -9.0e18, 9.0e18)) return true;
    c = v;
    return false;
  };
  // Every count is judged before the file is opened, then made again as
  // its line is written: the lines of 10^7 counts are never held at once.
  for (int k = 1; k <= n; ++k)
    if (double c = 0.0; !count(k, c))
      return point_fits(name, k, {std::numeric_limits<float>::infinity()},
                        brtl::fmt::format_line("(g0)", {static_cast<float>(c)}));
  // Read in free format: a count that fills its i8 field (10^7 and more,
  // -10^6 and less) is written whole after a blank.
  const auto count_line = [&](int r, std::string& l) {
    for (int k = 10 * (r - 1) + 1; k <= std::min(n, 10 * r); ++k) {
      double c = 0.0;
      count(k, c);
      l += brtl::fmt::free_field_i(static_cast<long long>(c), 8);
    }
    return true;
  };
  if (!write_rows(name, o, texts, (n + 9) / 10, count_line)) return false;
  if (!on_grid) {
    const auto at = [&](double v) { return std::string(brtl::trim(brtl::fmt::free_field(v, 1, line.decimals))); };
    const std::string text = " " + std::string(brtl::trim(name)) +
                             ": the pattern's points are not evenly spaced (on a grid its range line holds); its "
                             "counts were interpolated at the abscissae the range line declares, from " +
                             at(line.first) + " by " + at(line.step) + " to " + at(line.last);
    // A command file's note goes to the log and the standard output, the
    // run going on; the window's is a box.
    if (cmd)
      std::cout << text << std::endl;
    else
      message(text);
    log(" => " + text);
  }
  if (!cmd)
    message(" The " + std::string(brtl::trim(name)) + " has been created: it contains " +
            brtl::fmt::format_line("(i5)", {n}) + " points");
  return true;
}

bool command_save_as_xy(std::string_view data_file) {
  if (brtl::trim(data_file).empty()) return true;
  vp::data_file_name = std::string(brtl::trim(data_file));
  return save_as_xy_file("CMD", "", 1.0f);
}

bool command_save_as_instrm_0(std::string_view data_file) {
  if (brtl::trim(data_file).empty()) return true;
  vp::data_file_name = std::string(brtl::trim(data_file));
  return save_as_instrm_0_file("CMD");
}

void save_as_sup_file(int pattern) {
  const int p = pattern;
  if (p < 1 || p > vp::Max_Patterns) return;
  std::string file = sup_file_name;
  if (!realwin::get_save_file_name(file, "Select a file name to save the data:", work_folder(),
                                   "Save data in a file (XY format)|*.*|"))
    return;
  macros::test_extension(file, ".XY");
  sup_file_name = file;
  macros::get_name_directory(file, short_file_name, vp::working_folder);
  const std::string text(brtl::trim(calculations::result_label));
  std::vector<std::string> o{"! " + text,
                             "!",
                             "! Saved as Sup. File in Vireo",
                             "! Saved in Directory: " + std::string(brtl::trim(vp::working_folder)),
                             "! File: " + std::string(brtl::trim(short_file_name)),
                             rule_line()};
  const bool with_sigma = has_sigma(p) && sigma_per_pattern();
  for (int i = 1; i <= count_of(p); ++i)
    o.push_back(with_sigma ? brtl::fmt::format_line("(10x,3(2x,f15.5))", {x(i, p), y(i, p), sig(i, p)})
                           : brtl::fmt::format_line("(10x,2(2x,f15.5))", {x(i, p), y(i, p)}));
  // The label, the folder and the name are text.
  const brtl::units::TextPart texts[] = {{1, 2}, {4, 22}, {5, 8}};
  if (!write_lines(file, o, false, texts)) return;
  const std::string short_name(brtl::trim(short_file_name));
  log("> Save data in \"" + short_name + "\" file");
  log(std::string(10, ' ') + text);
  message("The " + short_name + " has been created");
}

void save_as_single_scans() {
  const int scans = vp::pattern_count;
  const std::string s = beside_data_file(1, stem(bare_name(1)));
  const std::string buffer = s + "_scans.buf";
  int digits = 9;
  for (int d = 1, limit = 10; d <= 8; ++d, limit *= 10)
    if (scans >= 1 && scans < limit) {
      digits = d;
      break;
    }
  std::vector<std::string> list;
  auto label = [](std::string_view l) { return brtl::pad(l, 21); };
  for (int k = 1; k <= scans; ++k) {
    std::string number = std::to_string(k);
    if (static_cast<int>(number.size()) < digits) number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    const std::string scan_file = s + "_s" + number + ".dat";
    const float t = static_cast<std::size_t>(k) <= readers::temperature.size() ? readers::temperature[static_cast<std::size_t>(k - 1)] : 0.0f;
    std::vector<std::string> o{"! File created by Vireo",
                               label("! INITIAL .UXD FILE:") + full_path(1),
                               label("! SCAN #:") + brtl::fmt::format_line("(i4)", {k}),
                               label("! ONDREL format:") + "INSTRM_10 (X,Y,sig)",
                               label("! DATE:") + std::string(brtl::trim(readers::date_measured)),
                               label("! SAMPLE:") + std::string(brtl::trim(plotting::plot_title)),
                               "! DIFFRACTOMETER:",
                               label("! WAVE (A):") + wave_values()};
    if (t > 0.01f) o.push_back(label("! TEMPERATURE:") + brtl::fmt::format_line("(f7.2)", {t}));
    o.push_back(label("! NUMBER OF DATA:") + brtl::fmt::format_line("(i6)", {count_of(k)}));
    o.push_back("! ");
    for (int i = 1; i <= count_of(k); ++i)
      o.push_back(brtl::fmt::format_line("(1x,3f15.5)", {x(i, k), y(i, k), std::sqrt(std::max(y(i, k), 0.0f))}));
    // The data file's path, the date and the sample are text.
    const brtl::units::TextPart texts[] = {{2, 21}, {5, 21}, {6, 21}};
    if (!write_lines(scan_file, o, false, texts)) return;
    std::string name, folder;
    macros::get_name_directory(scan_file, name, folder);
    list.push_back(t > 0.01f ? name + std::string(8, ' ') + "TSAMP" + std::string(10, ' ') +
                                   brtl::fmt::format_line("(f7.2)", {t})
                             : name);
  }
  // Each line's file name is text; the temperature after it is a number.
  std::vector<brtl::units::TextPart> names;
  for (std::size_t k = 0; k < list.size(); ++k)
    names.push_back({static_cast<long long>(k + 1), 0, std::min(list[k].size(), list[k].find(" TSAMP "))});
  if (!write_lines(buffer, list, false, names)) return;
  message(brtl::fmt::format_line("(i4)", {scans}) + " individual scan files have been created (INSTRM10 format).");
}

}  // namespace vireo::exports
