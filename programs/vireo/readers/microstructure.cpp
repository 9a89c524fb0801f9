// Microstructure files and the conversions of their plots.
#include "readers/microstructure.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_bounds.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "plotting/plotting.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::readers::microstructure {

namespace vp = vireo::vireo_params;

namespace {

float& xv(int n, int i) { return vp::X[at(n, i)]; }
float& yv(int n, int i) { return vp::Y[at(n, i)]; }

void box(const std::string& text, const std::string& title) { vp::message_answer = realwin::message_box(text, title, 0); }

struct Legends {
  const char* x;
  const char* y;
};
constexpr Legends wh_legends{"d* (A-1)", "Beta* x1000 (A-1)"};
constexpr Legends ss_legends{"beta* / d*2 (A)", "(beta* / d*)2"};

// The average size-strain form of a point read as d* and beta*.
void to_ass(float& x, float& y) {
  const float d = x, b = y;
  x = b / (d * d);
  y = (b / d) * (b / d);
}

// The status of a failed data line, reported as the reader's text.
void data_error(const char* text) {
  vp::global_io_status = 1;
  const std::string t = text;
  macros::gestion_des_erreurs(vp::data_file_name, text[0] ? &t : nullptr);
  read_ok = false;
}

// Point i of the pattern: stops at the point limit with the report.
bool room(int i) {
  if (i < vp::Max_Points) return true;
  int more = vp::Max_Points + 1;
  increase_maxpoints(more);
  read_ok = true;  // the points read are kept
  return false;
}

}  // namespace

// A value of a fixed field; blanks read as zero.  False when the field
// holds something that is not a number.
bool fixed_field(const std::string& line, std::size_t from, std::size_t width, double& value) {
  value = 0.0;
  if (from >= line.size()) return true;
  std::string f(brtl::trim(line.substr(from, width)));
  if (f.empty()) return true;
  try {
    std::size_t used = 0;
    value = std::stod(f, &used);
    return used == f.size();
  } catch (...) {
    return false;
  }
}

std::string reflection_label(int h, int k, int l) {
  return "(" + brtl::fmt::format_line("(3i3)", {h, k, l}) + ")";
}

// The indices of a reflection read as reals: within +-max_index, refused
// with the line (false) otherwise.
static bool miller(double h, double k, double l, int& ih, int& ik, int& il) {
  constexpr int m = brtl::bounds::max_index;
  return file_int(h, -m, m, ih, "h") && file_int(k, -m, m, ik, "k") && file_int(l, -m, m, il, "l");
}

namespace {

// A reflection record a point, made anew (an array that cannot be made
// stops the program with its name).
void reflections_for_points() {
  vp::make_array("H_ref", [] { H_ref.assign(static_cast<std::size_t>(std::max(vp::Max_Points, 0)), {}); });
}

}  // namespace

void lecture_fichier_jqxmic() {
  const int n = vp::pattern_count;
  reflections_for_points();
  read_ok = true;
  int i = 0, short_rows = 0;
  long long first_short = 0;
  std::string line;
  while (std::getline(data_unit, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    double v1 = 0, v8 = 0, h = 0, k = 0, l = 0, tmp = 0;
    bool ok = fixed_field(line, 0, 10, v1) && fixed_field(line, 70, 10, v8);
    for (std::size_t c = 10; c < 110 && ok; c += 10) ok = fixed_field(line, c, 10, tmp);
    ok = ok && fixed_field(line, 110, 6, h) && fixed_field(line, 116, 6, k) && fixed_field(line, 122, 6, l);
    if (!ok || h != std::floor(h) || k != std::floor(k) || l != std::floor(l)) {
      data_error("!! Erroneous JQXMIC format !!");
      return;
    }
    if (v1 < 1.0e-6) break;
    // A row that ends before the end of its l (column 128: a row cut short,
    // as the file's end cuts it) would give its missing indices as 0.
    if (brtl::trim_right(line).size() < 128) {
      if (short_rows++ == 0) first_short = data_line();
      continue;
    }
    ++i;
    float x = static_cast<float>(v1), y = static_cast<float>(v8);
    if (ss_kind) to_ass(x, y);
    xv(n, i) = x;
    yv(n, i) = y;
    int ih = 0, ik = 0, il = 0;
    if (!miller(h, k, l, ih, ik, il)) return;
    H_ref[i - 1] = {reflection_label(ih, ik, il), ih, ik, il};
    if (!room(i)) break;
  }
  lines_note("row(s)", "ending before the end of h, k, l (column 128), dropped", short_rows, first_short,
             "Vireo message: " + std::string(brtl::trim(vp::data_file_name)));
  hkl = true;
  vp::nombre_de_points[n - 1] = i;
}

namespace {

// The values of the first data line; the file stays where it was.
bool first_line_count(int& count, const char* text) {
  const auto pos = data_unit.tellg();
  std::string line;
  if (!std::getline(data_unit, line)) {
    if (data_unit.bad()) {
      data_error(text);
      return false;
    }
    count = 0;
  } else {
    // The values are counted at blanks: a no-break space between two
    // numbers made one value of them, "Å" after one a value more.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::string why = brtl::bounds::pasted_in_number_line(line); !why.empty()) {
      read_error("line " + std::to_string(data_line()) + ": " + why);
      return false;
    }
    macros::nombre_de_colonnes(line, count);
  }
  data_unit.clear();
  data_unit.seekg(pos);
  return true;
}

// Free-format reading of `count` values a point, over lines as needed
// (`v` keeps the numbers after them on its last line); 0 at the end of the
// file; -1 for values that do not read, refused with the file and line: a
// value spoilt ("0.5abc", a character pasted into it), a line of words,
// one whose numbers end at a word before the point has its values, the
// file ending inside a point.
int read_point(std::size_t count, std::vector<double>& v) {
  v.clear();
  std::string line;
  auto no_point = [&](const std::string& why) {
    read_error("line " + std::to_string(data_line()) + ": " + why + " (a point is " + std::to_string(count) +
               " numbers)");
    return -1;
  };
  while (v.size() < count) {
    if (!std::getline(data_unit, line)) {
      if (v.empty()) return 0;
      return no_point("the file ends inside a point");
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<double> part;
    std::string_view stop;
    values_and_stop(line, part, stop);
    // A value spoilt by a word glued to it or a character pasted into it,
    // or a line whose numbers stop at a word before the point has its
    // values ("0.3 abc"), would let the next line's numbers fill the point
    // (" Å" after a number is a word of its own).
    if (const std::string why = brtl::bounds::pasted_in_number(line); !why.empty()) {
      read_error("line " + std::to_string(data_line()) + ": " + why);
      return -1;
    }
    if (glued_refused(line)) return -1;
    if (part.empty() && !brtl::trim(line).empty())
      return no_point("\"" + brtl::bounds::shown_word(std::string(brtl::trim(line)).substr(0, 40)) +
                      "\" holds no number");
    if (!stop.empty() && v.size() + part.size() < count)
      return no_point("the value \"" + brtl::bounds::shown_word(std::string(stop).substr(0, 40)) +
                      "\" is no number");
    v.insert(v.end(), part.begin(), part.end());
  }
  return 1;
}

}  // namespace

void lecture_fichier_whp_ass() {
  const int n = vp::pattern_count;
  reflections_for_points();
  read_ok = false;
  int count = 0;
  if (!first_line_count(count, "")) return;
  if (count != 2 && count != 5) {
    box("!! Erroneous format !!", "Vireo message: ");
    return;
  }
  hkl = count == 5;
  read_ok = true;
  int i = 0;
  std::vector<double> v;
  ExtraNumbers extra(static_cast<std::size_t>(count));
  for (;;) {
    const int r = read_point(static_cast<std::size_t>(count), v);
    if (r == 0) break;
    if (r < 0) return;
    extra.check(v);
    if (beyond_single_refused(v, static_cast<std::size_t>(count))) return;
    ++i;
    xv(n, i) = static_cast<float>(v[0]);
    yv(n, i) = static_cast<float>(v[1]);
    if (hkl) {
      int h = 0, k = 0, l = 0;
      if (!miller(v[2], v[3], v[4], h, k, l)) return;
      H_ref[i - 1] = {reflection_label(h, k, l), h, k, l};
    }
    if (!room(i)) break;
  }
  vp::nombre_de_points[n - 1] = i;
}

void lecture_fichier_ipc() {
  const int n = vp::pattern_count;
  read_ok = false;
  int count = 0;
  if (!first_line_count(count, "Problem !")) return;
  hkl = count == 22;
  if (hkl) reflections_for_points();
  const std::size_t per_point = hkl ? 22 : 19;
  read_ok = true;
  int i = 0;
  std::string line;
  while (std::getline(data_unit, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (brtl::trim(line).empty()) break;
    // A value spoilt by a character pasted into it (or a word glued to
    // it) is refused with its line: the values after it are not read.
    if (glued_refused(line)) return;
    std::vector<double> v;
    free_values(line, v);
    if (v.size() < per_point) {
      data_error("!! Erroneous IPC format !!");
      return;
    }
    if (v[0] < 1.0e-6) break;
    ++i;
    float x = static_cast<float>(v[0]), y = static_cast<float>(v[14]);
    if (ss_kind) to_ass(x, y);
    xv(n, i) = x;
    yv(n, i) = y;
    if (hkl) {
      int h = 0, k = 0, l = 0;
      if (!miller(v[19], v[20], v[21], h, k, l)) return;
      H_ref[i - 1] = {reflection_label(h, k, l), h, k, l};
    }
    if (!room(i)) break;
  }
  vp::nombre_de_points[n - 1] = i;
}

void lecture_mic_file() {
  ensure_arrays();
  const std::string file(brtl::trim(vp::data_file_name));
  data_unit.close();
  data_unit.clear();
  data_unit.open(file, std::ios::binary);
  if (!data_unit) {
    box("! ERROR OPENING THE " + file + " FILE !", "Vireo message:");
    read_ok = vp::global_success = false;
    return;
  }
  const int code = vp::format_code;
  if (!pattern_placed) {
    if (vp::pattern_count >= vp::Max_Patterns) {
      box("! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !", "Vireo message:");
      data_unit.close();
      read_ok = vp::global_success = false;
      return;
    }
    ++vp::pattern_count;
    if (vp::pattern_count == 1) vp::selected_pattern = 1;
    room_left = vp::pattern_count != vp::Max_Patterns;
  }
  const int n = vp::pattern_count;
  vp::data_file[n - 1].code = code;
  vp::data_file[n - 1].name = file;
  vp::calculation_result = false;
  // A command-file run takes no points cut short by a refused line (a NUL
  // byte, a line past its bound): the export would hold the points before it.
  const std::size_t faults_before = brtl::units::input_fault_count();
  lecture_lignes_commentaires(data_unit, file);
  if (read_ok) {
    if (code == 201)
      lecture_fichier_jqxmic();
    else if (code == 204)
      lecture_fichier_ipc();
    else
      lecture_fichier_whp_ass();
  }
  if (read_ok && whole_points_wanted() && brtl::units::input_fault_count() != faults_before) read_ok = false;
  sigma[n - 1] = false;
  vp::x_space = 0;
  data_unit.close();
  if (!read_ok || vp::nombre_de_points[n - 1] == 0) {
    if (read_ok) box(file + " file contains no data !!", "Vireo message:");
    if (!pattern_placed) --vp::pattern_count;
    read_ok = vp::global_success = false;
    return;
  }
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  vp::data_file[n - 1].title = base;
  vp::data_file[n - 1].folder = folder;
  data_directory = folder;
  if (vp::trace_pattern.size() >= static_cast<std::size_t>(n)) vp::trace_pattern[n - 1] = true;
  if (!legend_fixed) {
    const Legends* l = code == 202 ? &wh_legends
                       : code == 203 ? &ss_legends
                       : wh_kind ? &wh_legends
                       : ss_kind ? &ss_legends
                                 : nullptr;
    if (l) {
      x_legend = l->x;
      y_legend = l->y;
    }
  }
  vp::global_success = read_ok = true;
}

void change_from_whp_to_ass() {
  for (int n = 1; n <= vp::pattern_count; ++n)
    for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) to_ass(xv(n, i), yv(n, i));
  x_legend = ss_legends.x;
  y_legend = ss_legends.y;
  ss_kind = true;
  wh_kind = false;
  vp::calculation_result = false;
}

void change_from_ass_to_whp() {
  for (int n = 1; n <= vp::pattern_count; ++n)
    for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) {
      const float x = xv(n, i), y = yv(n, i);
      xv(n, i) = std::sqrt(y) / x;
      yv(n, i) = y / x;
    }
  x_legend = wh_legends.x;
  y_legend = wh_legends.y;
  wh_kind = true;
  ss_kind = false;
  vp::calculation_result = false;
}

void save_as_mic_file() {
  if (!wh_kind && !ss_kind) {
    box("! No microstructure plot to save !", "Vireo message:");
    return;
  }
  const int n = vp::selected_pattern >= 1 && vp::selected_pattern <= vp::pattern_count ? vp::selected_pattern : 1;
  if (vp::pattern_count < 1) return;
  const char* description =
      wh_kind ? "Save data as a file for a Williamson Hall plot" : "Save data as a file for a Average Size-Strain plot";
  const char* pattern = wh_kind ? "*.WHP" : "*.ASS";
  const char* formula =
      wh_kind ? "! beta_star (A-1) = f[d_star(A-1)]" : "! (beta_star / d_star)**2) = f[beta_star / (d_star**2)]";
  std::string file;
  if (!realwin::get_save_file_name(file, "", data_directory, std::string(description) + "|" + pattern + "|")) return;
  std::string base, folder;
  macros::get_name_directory(file, base, folder);
  data_directory = folder;
  brtl::units::OutputFile out(file, std::ios::trunc);
  out << "! data file: " << brtl::units::free_text(brtl::trim_right(vp::data_file[n - 1].title)) << "\n"  // free text
      << formula << "\n!"
      << std::string(64, '-') << "\n";
  for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) {
    std::string l = brtl::fmt::format_line("(2x,f12.5,2x,f12.5)", {xv(n, i), yv(n, i)});
    if (hkl && static_cast<std::size_t>(i) <= H_ref.size())
      l += "     " + brtl::fmt::format_line("(3i3)", {H_ref[i - 1].h, H_ref[i - 1].k, H_ref[i - 1].l});
    out << l << "\n";
  }
  out.close();
  if (!out) {
    box("! Cannot write the file " + file + macros::write_reason(file) + " !", "Vireo message:");
    return;
  }
  if (vp::settings.log_switch) write_log_file(wh_kind ? " > Save data as a WHP file" : " > Save data as a ASS file");
}

bool jqxmic_dialog_box() {
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 7, "Williamson-Hall plot", wh_kind || !ss_kind ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Average size-strain plot", ss_kind ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  if (realwin::dialog_box("Microstructure plot", items) != 1) return false;
  ss_kind = items[1].value == 1;
  wh_kind = !ss_kind;
  return true;
}

}  // namespace vireo::readers::microstructure

namespace vireo::readers::microstructure {

bool microstructure_command(int id) {
  namespace vp = vireo::vireo_params;
  auto set_loaded = [] {
    vp::loaded.microstructure_file = true;
    vp::loaded.wh_plot = wh_kind;
    vp::loaded.ss_plot = ss_kind;
    modification_menus();
    plotting::dessin();
  };
  switch (id) {
    case 105:
    case 106:
    case 107:
    case 108: {
      static constexpr int codes[] = {201, 202, 203, 204};
      static constexpr const char* filters[] = {"MIC file|*.mic|", "WHP file|*.whp|", "ASS file|*.ass|",
                                                "IPC file|*.ipc|"};
      const int code = codes[id - 105];
      if (code == 201 || code == 204) {
        if (!jqxmic_dialog_box()) return true;
      } else if (!(vp::loaded.microstructure_file && (code == 202 ? wh_kind : ss_kind))) {
        // Files of one kind are overlaid; another kind starts a new plot.
        vp::pattern_count = 0;
      }
      std::string file;
      if (!realwin::get_open_file_name(file, "", work_folder(), filters[id - 105], true)) return true;
      vp::data_file_name = file;
      vp::format_code = code;
      const bool was_wh = wh_kind, was_ss = ss_kind;
      if (code == 202 || code == 203) {
        wh_kind = code == 202;
        ss_kind = code == 203;
      }
      lecture_mic_file();
      if (!read_ok) {
        wh_kind = was_wh;
        ss_kind = was_ss;
        return true;
      }
      set_loaded();
      return true;
    }
    case 508:
      change_from_ass_to_whp();
      set_loaded();
      return true;
    case 510:
      change_from_whp_to_ass();
      set_loaded();
      return true;
    case 509:
    case 511:
      save_as_mic_file();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo::readers::microstructure
