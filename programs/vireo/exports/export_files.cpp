// What the text exports share: the checked writing of a file, the names
// of the data files, the store access, the pattern header block, the
// limits and column dialogs and the menu commands.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "brtl_codepage.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "calculations/calculations.h"
#include "exports/data_exports.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::exports {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

// Gives the text exports their common ground: writing with a report on failure, access to
// patterns, header lines, dialogs and the menu dispatch. header_block makes the opening lines and
// header_texts finds the free text in them, which the writers pass on so that names and legends
// are not judged as numbers. The limits dialogs return their range through the x_export variables
// and the column dialogs through their arguments; both raise dialog_ok only after a confirmed
// entry that was accepted. export_command tests that there is something to save before it calls an
// exporter. The reset clears the remembered names and the PRN mode but not the last export range.
void reset_export_state() {
  prn_mode = false;
  aps_file_name.clear(), bgr_file_name.clear(), pic_file_name.clear();
  sup_file_name.clear(), xyn_file_name.clear(), xyy_file_name.clear();
}

namespace detail {

namespace {

// `why`: the system's reason ("Read-only file system"), when known.
void report_write_failure(const std::string& file, const std::string& why) {
  // The status is nonzero only while the error is reported, then goes back to 0 so that later work
  // does not start in a failed state.
  vp::global_io_status = 1;
  const std::string text =
      " ! The file cannot be created or written" + (why.empty() ? std::string() : " (" + why + ")") +
      ": nothing has been saved !";
  macros::gestion_des_erreurs(file, &text);
  vp::global_io_status = 0;
}

// Notes the length of the file, appends, and on failure cuts the file back to it: one of 1200
// bytes is 1200 bytes again. A file that did not exist before is removed.
bool append_lines(const fs::path& path, const std::string& text, std::span<const brtl::units::TextPart> free,
                  std::string& why) {
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  const std::uintmax_t before = existed ? fs::file_size(path, ec) : 0;
  // Without a known former length a failed append could not be undone, so nothing is opened in
  // that case.
  if (ec) {
    why = ec.message();
    return false;
  }
  bool ok = false;
  {
    // Judged as a data file; a failed write or close is the run's fault.
    brtl::units::OutputFile out(path.string(), std::ios::out | std::ios::app);
    if (out) {
      // errno keeps old values, so it is cleared here; otherwise the reason for an earlier,
      // unrelated failure could be reported.
      errno = 0;
      out.write_marked(text, free);
      ok = out.close();
      if (!ok && errno != 0) why = std::strerror(errno);
    } else {
      // "Error opening file NAME for writing: Permission denied".
      const std::string told = brtl::units::last_open_failure();
      // The reason is the part after the last colon, and it is used only if the message names this
      // path, so that one left by another file is not taken.
      if (const auto k = told.rfind(": "); k != std::string::npos && told.find(path.string()) != std::string::npos)
        why = told.substr(k + 2);
    }
  }
  if (!ok) {
    // The file gets back the length it had: no partial block stays.
    std::error_code ignored;
    // This runs after the inner block has ended and the output object is gone. Errors are ignored
    // here, as the failed write is what gets reported.
    if (existed)
      fs::resize_file(path, before, ignored);
    else
      fs::remove(path, ignored);
  }
  return ok;
}

}  // namespace

bool write_lines(const std::string& file, const std::vector<std::string>& lines, bool append,
                 std::span<const brtl::units::TextPart> free) {
  std::string text;
  for (const std::string& l : lines) text.append(l).push_back('\n');
  const fs::path path = brtl::sys::to_path(file);
  std::error_code ec;
  std::string why;
  // Only the replacing branch keeps the old file until the new text is complete; the append works
  // on the file itself and depends on the rollback in append_lines.
  const bool ok = append ? append_lines(path, text, free, why)
                         : brtl::sys::replace_file(fs::absolute(path, ec), text, brtl::sys::Written::Data, free, &why);
  if (!ok) report_write_failure(std::string(brtl::trim(file)), why);
  return ok;
}

bool write_rows(const std::string& file, const std::vector<std::string>& head,
                std::span<const brtl::units::TextPart> free, int rows,
                const std::function<bool(int, std::string&)>& row) {
  std::string text;
  for (const std::string& l : head) text.append(l).push_back('\n');
  std::error_code ec;
  // Made absolute before opening, because the same string is searched for in the failure message
  // below.
  const std::string path = fs::absolute(brtl::sys::to_path(file), ec).string();
  std::string why;
  bool ok = false;
  {
    // Judged as a data file line by line; a failed write or close is the
    // run's fault, and the old file stays whole.
    brtl::units::OutputFile out(path);
    if (out) {
      errno = 0;
      out.write_marked(text, free);
      std::string line;
      // Testing the stream before each row stops at the first failed write, so the remaining rows
      // are not computed for nothing.
      for (int k = 1; k <= rows && out.good(); ++k) {
        // The same string is reused for every row and must be emptied, since the callback may
        // simply append to it.
        line.clear();
        // A row given as false leaves no blank line, so the file can hold fewer lines than rows.
        if (!row(k, line)) continue;
        line.push_back('\n');
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
      }
      ok = out.close();
      if (!ok && errno != 0) why = std::strerror(errno);
    } else {
      // "Error opening file NAME for writing: Permission denied" gives the
      // system's reason; a refusal of the output ("The output file NAME
      // would replace the input file ...") is the reason whole.
      const std::string told = brtl::units::last_open_failure();
      const std::string opening = path + " for writing: ";
      if (const auto k = told.find(opening); k != std::string::npos)
        why = told.substr(k + opening.size());
      else
        why = told;
    }
  }
  if (!ok) report_write_failure(std::string(brtl::trim(file)), why);
  return ok;
}

void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// A pattern out of range gives an empty path instead of an invalid access; bare_name and
// data_folder build on that.
std::string full_path(int p) {
  if (p < 1 || p > static_cast<int>(vp::data_file.size())) return {};
  return std::string(brtl::trim(vp::data_file[static_cast<std::size_t>(p - 1)].name));
}

std::string bare_name(int p) {
  const std::string path = full_path(p);
  // A pattern without a file path is named by its title, so it can still be told apart in the
  // column dialogs.
  if (path.empty())
    return p >= 1 && p <= static_cast<int>(vp::data_file.size())
               ? std::string(brtl::trim(vp::data_file[static_cast<std::size_t>(p - 1)].title))
               : std::string();
  std::string name, folder;
  macros::get_name_directory(path, name, folder);
  return name;
}

std::string data_folder(int p) {
  std::string name, folder;
  macros::get_name_directory(full_path(p), name, folder);
  return folder;
}

// "scan.01.xy" gives "scan.01" here and "xy" from extension. The last dot of the whole text
// counts, so a folder with a dot in its name must be stripped first.
std::string stem(std::string_view name) {
  const auto k = name.rfind('.');
  return k == std::string_view::npos ? std::string() : std::string(name.substr(0, k));
}

std::string extension(std::string_view name) {
  const auto k = name.rfind('.');
  return std::string(k == std::string_view::npos ? name : name.substr(k + 1));
}

// The argument order differs: point first here, pattern first in readers::at. Swapping them would
// still compile, as both are integers.
float x(int i, int p) { return vp::X[readers::at(p, i)]; }
float y(int i, int p) { return vp::Y[readers::at(p, i)]; }

bool sigma_per_pattern() { return readers::sigma_arays; }

float sig(int i, int p) {
  // Without separate sigma columns every pattern reads the column of slot 1; a point beyond the
  // stored sigmas gives 0.
  const std::size_t j = readers::at(sigma_per_pattern() ? p : 1, i);
  return j < readers::sigY.size() ? readers::sigY[j] : 0.0f;
}

bool has_sigma(int p) {
  return p >= 1 && static_cast<std::size_t>(p) <= readers::sigma.size() && readers::sigma[static_cast<std::size_t>(p - 1)];
}

// std::clamp needs an upper bound no smaller than the lower one, so the slot count is raised to at
// least 1. With nothing loaded the result is 1.
int current() { return std::clamp(readers::current_pattern, 1, std::max(1, vp::pattern_count + calculations::nb_result_patterns())); }

std::string rule_line() { return "!" + std::string(80, '-'); }

// Text already as wide as the column is returned whole, never cut, so a long number shifts the row
// rather than losing digits.
std::string right(std::string_view text, std::size_t width) {
  return text.size() >= width ? std::string(text) : std::string(width - text.size(), ' ') + std::string(text);
}

std::vector<std::string> header_block(std::string_view kind, const std::string* remark, const std::string* heading) {
  const bool xyy = kind == "XYY";
  const int p = current();
  std::vector<std::string> o;
  // The label is padded to 18 characters so that the path begins at offset 18, the value
  // header_texts holds for this line. Changing one means changing the other.
  o.push_back(brtl::pad(xyy ? "! initial file:" : "! Initial file:", 18) + full_path(p));
  o.push_back(brtl::pad(xyy ? "! initial format:" : "! Initial format:", 18) +
              brtl::fmt::format_line("(i3)", {vp::data_file[static_cast<std::size_t>(p - 1)].code}));
  // The wavelength line appears only for an angular X axis, so the lines after it have no fixed
  // number.
  if (readers::x_is_2theta)
    o.push_back("! WAVE (A): " +
                brtl::fmt::format_line("(3(2x,f10.5))", {readers::wave_1, readers::wave_2, readers::wave_ratio}));
  if (remark) o.push_back(*remark);
  // The file keeps the Windows-1252 bytes of the legends.
  o.push_back("! X_data : " + brtl::pad(brtl::cp1252::from_utf8(readers::x_legend), 256));
  o.push_back("! Y_data : " + brtl::pad(brtl::cp1252::from_utf8(readers::y_legend), 256));
  if (heading) o.push_back(*heading);
  o.push_back(rule_line());
  return o;
}

std::vector<brtl::units::TextPart> header_texts(const std::vector<std::string>& lines) {
  static constexpr std::pair<std::string_view, std::size_t> heads[] = {
      {"! Initial file:", 18}, {"! initial file:", 18}, {"! X_data : ", 11}, {"! Y_data : ", 11}, {"! X legend:", 24},
      {"! File 1 : ", 11},     {"! File 2 : ", 11}};
  std::vector<brtl::units::TextPart> texts;
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (const auto& [head, from] : heads)
      if (lines[k].rfind(head, 0) == 0) texts.push_back({static_cast<long long>(k + 1), from});
  return texts;
}

}  // namespace detail

using namespace detail;

namespace {

std::string number_text(float v) { return std::string(brtl::trim(brtl::fmt::format_line("(f0.4)", {v}))); }

// On unreadable text v keeps its value. A blank field is not an error and sets it to 0.
bool read_real(const std::string& text, float& v) {
  const auto r = calculations::read_dialog_real(text);
  if (!r) return false;
  v = *r;
  return true;
}

void limits_box(const std::string& text) {
  realwin::message_box(text, "Vireo message:", 0);
  log(" => " + text);
}

// X range and point count of the current pattern.
void data_range(float& lo, float& hi, int& n) {
  const int p = current();
  n = vp::nombre_de_points[static_cast<std::size_t>(p - 1)];
  lo = hi = 0;
  // Every point is looked at, so X need not be sorted. The first point starts both bounds, since
  // starting from 0 would give wrong limits for data that lie wholly above or below it; an empty
  // pattern leaves 0 and 0.
  for (int i = 1; i <= n; ++i) {
    lo = i == 1 ? x(i, p) : std::min(lo, x(i, p));
    hi = i == 1 ? x(i, p) : std::max(hi, x(i, p));
  }
}

bool two_theta_legend() { return brtl::trim(readers::x_legend).starts_with("2 Theta (deg.)"); }

}  // namespace

void dialog_box_2theta_limits_xy(bool& write_header, bool& save_esd) {
  dialog_ok = false;
  float lo = 0, hi = 0;
  int n = 0;
  data_range(lo, hi, n);
  // Two limits below epsilon count as not yet set and take the range of the data; otherwise the
  // range of the last export is offered again.
  if (x_export_min < epsilon && x_export_max < epsilon) x_export_min = lo, x_export_max = hi;
  const bool tt = two_theta_legend();
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, (tt ? "2Theta_min (" : "X_min (") + number_text(lo) + " deg.) : ");
  realwin::set_dialog_item(items, 15, number_text(x_export_min));
  realwin::set_dialog_item(items, 2, (tt ? "2Theta_max (" : "X_max (") + number_text(hi) + " deg.) : ");
  realwin::set_dialog_item(items, 15, number_text(x_export_max));
  realwin::set_dialog_item(items, 6, "Write header", write_header ? 1 : 0);
  realwin::set_dialog_item(items, 6, "Save esd's", save_esd ? 1 : 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Vireo", items) != 1) return;
  float a = 0, b = 0;
  // Labels and edit fields alternate, so the numbers are items 1 and 3 and the two check boxes 4
  // and 5. A new item in between shifts these indices.
  if (!read_real(items[1].text, a) || !read_real(items[3].text, b)) {
    limits_box(" !! Wrong number !!");
    return;
  }
  if (a > b) return limits_box(" !! 2theta_min > 2theta_max !!");
  if (a < lo) return limits_box(" !! 2theta_min < " + number_text(lo) + " !!");
  if (a > hi) return limits_box(" !! 2theta_min > " + number_text(hi) + " !!");
  // Stored only after all tests have passed, so a refused entry leaves the former range and both
  // flags as they were.
  x_export_min = a, x_export_max = b;
  write_header = items[4].value != 0;
  save_esd = items[5].value != 0;
  dialog_ok = true;
}

void dialog_box_2theta_limits(bool& write_header) {
  dialog_ok = false;
  float lo = 0, hi = 0;
  int n = 0;
  data_range(lo, hi, n);
  // The mean step over n - 1 intervals: 8001 points from 10 to 90 give 0.01. One point has no
  // interval and would divide by zero.
  const float step = n > 1 ? (hi - lo) / static_cast<float>(n - 1) : 0.0f;
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "2theta_min (" + number_text(lo) + " deg.) : ");
  realwin::set_dialog_item(items, 15, number_text(lo));
  realwin::set_dialog_item(items, 2, "2theta_max (" + number_text(hi) + " deg.) : ");
  realwin::set_dialog_item(items, 15, number_text(hi));
  realwin::set_dialog_item(items, 2, "Step in 2theta ( deg.):");
  realwin::set_dialog_item(items, 15, macros::transf_variable_text_formate(step));
  // The two formats share one flag and start opposite to each other, so reading the first button
  // back is enough.
  realwin::set_dialog_item(items, 7, "Ondrel/Vireo format", write_header ? 1 : 0);
  realwin::set_dialog_item(items, 7, "Checkcell format", write_header ? 0 : 1);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Vireo", items) != 1) return;
  float a = 0, b = 0, s = 0;
  if (!read_real(items[1].text, a) || !read_real(items[3].text, b) || !read_real(items[5].text, s))
    return limits_box(" !! Wrong number !!");
  if (a > b) return limits_box(" !! 2theta_min > 2theta_max !!");
  // A step of 0 or less gives no grid.
  if (!(s > 0)) return limits_box(" !! Step in 2theta <= 0 !!");
  // The limits may pass the data by up to one step: with data from 10 and a step of 0.02, 9.99 is
  // accepted and 9.9 is refused.
  if (a < lo - s) return limits_box(" !! 2theta_min < " + number_text(lo - s) + " !!");
  if (a > hi) return limits_box(" !! 2theta_min > " + number_text(hi) + " !!");
  if (b > hi + s) return limits_box(" !! 2theta_max > " + number_text(hi + s) + " !!");
  x_export_min = a, x_export_max = b, x_export_step = s;
  write_header = items[6].value != 0;
  dialog_ok = true;
}

namespace {

int slot_count() { return vp::pattern_count + calculations::nb_result_patterns(); }

std::string pattern_line(int k) { return std::to_string(k) + "- " + bare_name(k); }

}  // namespace

// A cancel leaves the three vectors as the caller passed them. After OK each has one flag per
// slot, and save_sig stays all false when no sigma column is offered.
void save_colonnes_dialog_box(std::vector<bool>& save_x, std::vector<bool>& save_y, std::vector<bool>& save_sig) {
  dialog_ok = false;
  const int p = slot_count();
  // With several patterns a sigma column is offered only if each has its own, as a single shared
  // column could not be assigned to one of them.
  const bool offer_sigma = vp::pattern_count == 1 || sigma_per_pattern();
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Select X and Y columns to save:");
  realwin::set_dialog_item(items, 2, offer_sigma ? "X      Y    sigY" : "X      Y");
  const std::size_t first = items.size();
  // A pattern takes a label and its check boxes, so the stride depends on whether sigY is shown;
  // the reading loop must use the same stride.
  const std::size_t per = offer_sigma ? 4 : 3;
  for (int k = 1; k <= p; ++k) {
    realwin::set_dialog_item(items, 2, pattern_line(k));
    realwin::set_dialog_item(items, 6, "X", 0);
    realwin::set_dialog_item(items, 6, "Y", 0);
    if (offer_sigma) realwin::set_dialog_item(items, 6, "sigY", 0);
  }
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Select X and Y columns to save:", items) != 1) return;
  save_x.assign(static_cast<std::size_t>(p), false);
  save_y = save_x, save_sig = save_x;
  for (int k = 0; k < p; ++k) {
    // With two heading items and a stride of 4, pattern 2 (k = 1) starts at item 6: its X box is
    // 7, its Y box 8 and its sigY box 9.
    const std::size_t at = first + static_cast<std::size_t>(k) * per;
    save_x[static_cast<std::size_t>(k)] = items[at + 1].value != 0;
    save_y[static_cast<std::size_t>(k)] = items[at + 2].value != 0;
    if (offer_sigma) save_sig[static_cast<std::size_t>(k)] = items[at + 3].value != 0;
  }
  dialog_ok = true;
}

void save_colonnes_yy_dialog_box(std::vector<bool>& save_y) {
  dialog_ok = false;
  const int p = slot_count();
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "Y");
  for (int k = 1; k <= p; ++k) realwin::set_dialog_item(items, 6, pattern_line(k), 0);
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  if (realwin::dialog_box("Select Y columns to save:", items) != 1) return;
  save_y.assign(static_cast<std::size_t>(p), false);
  // Item 0 is the heading, so the box of pattern k + 1 is item k + 1.
  for (int k = 0; k < p; ++k) save_y[static_cast<std::size_t>(k)] = items[1 + static_cast<std::size_t>(k)].value != 0;
  dialog_ok = true;
}

// True means that the id was dealt with, even when a precondition failed and nothing was saved.
bool export_command(int id) {
  if (id >= 117 && id <= 123 && vp::pattern_count < 1) {
    realwin::message_box("! No data file loaded !", "Vireo message: ", 0);
    log(" => No data file loaded");
    // 118 lies within the tested range but has no case below, so it is still returned as not
    // handled.
    return id != 118;
  }
  switch (id) {
    case 117:
      // A calculated pattern takes precedence and sits in the first slot after the loaded ones.
      // Without one, the current pattern is saved only if exactly one is plotted, so that the
      // choice is clear.
      if (calculations::nb_result_patterns() > 0) {
        save_as_sup_file(vp::pattern_count + 1);
      } else if (vp::plotted_count == 1) {
        save_as_sup_file(current());
      } else {
        // Nothing to save (a difference refused leaves the patterns shown):
        // said, not passed over in silence.
        const std::string text = "! No calculated curve is held and " + std::to_string(vp::plotted_count) +
                                 " patterns are shown: show one pattern to save it !";
        realwin::message_box(text, "Vireo message: save Sup file", 0);
        log(" => WARNING: no calculated curve is held and " + std::to_string(vp::plotted_count) +
            " patterns are shown: nothing is saved");
        log(" ");
      }
      return true;
    case 119:
      save_as_multi_file();
      return true;
    case 120:
      save_as_xyy_file();
      return true;
    case 121:
      save_as_xy_file("", "", 1.0f);
      return true;
    case 122:
      save_as_instrm_0_file("");
      return true;
    case 123:
      save_as_single_scans();
      return true;
    case 403:
    case 404:
      if (!vp::loaded.peak_list) return true;
      // Both ids share one exporter and differ only in this mode. It is cleared right after the
      // call, so that a later peak export does not become a .PRN file by accident.
      prn_mode = id == 404;
      save_peak_search_results();
      prn_mode = false;
      return true;
    case 407:
      // The point count is tested before the exporter is called, so an empty selection gives a
      // message and no file.
      if (plotting::nb_background_points == 0) {
        realwin::message_box("!No selected background points !", "Vireo message: ", 48);
        return true;
      }
      save_background_points();
      return true;
    case 409:
      if (plotting::nb_selected_points == 0) {
        realwin::message_box("!No selected points !", "Vireo message: ", 48);
        return true;
      }
      save_selected_points();
      return true;
    default:
      return false;
  }
}

}  // namespace vireo::exports
