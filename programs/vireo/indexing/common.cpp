#include "indexing/common.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::indexing::common {

namespace vp = vireo::vireo_params;
namespace fs = std::filesystem;

void add_static(Items& items, std::string_view text) { realwin::set_dialog_item(items, 2, text); }
void add_edit(Items& items, std::string_view preset) { realwin::set_dialog_item(items, 11, preset); }
void add_radio(Items& items, std::string_view text, bool checked) {
  realwin::set_dialog_item(items, 7, text, checked ? 1 : 0);
}
void add_check(Items& items, std::string_view text, bool checked) {
  realwin::set_dialog_item(items, 6, text, checked ? 1 : 0);
}
void add_group(Items& items, std::string_view text) { realwin::set_dialog_item(items, 20, text); }
void add_ok_cancel(Items& items) {
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
}

std::string text_of(const Items& items, int n) {
  if (n < 1 || n > static_cast<int>(items.size())) return {};
  return std::string(brtl::trim_right(items[static_cast<std::size_t>(n - 1)].text));
}

bool is_on(const Items& items, int n) {
  return n >= 1 && n <= static_cast<int>(items.size()) && items[static_cast<std::size_t>(n - 1)].value != 0;
}

bool confirmed(std::string_view title, Items& items) { return realwin::dialog_box(title, items) == 1; }

namespace {

template <class T>
bool read_first(std::string_view text, T& value) {
  if (brtl::trim(text).empty()) return false;
  T v{};
  if (brtl::fmt::read_list(text, {v}) != brtl::fmt::read_ok) return false;
  value = v;
  return true;
}

}  // namespace

bool read_real(std::string_view text, float& value) { return read_first(text, value); }
bool read_int(std::string_view text, int& value) { return read_first(text, value); }

std::string as_text(float value) { return macros::transf_variable_text_formate(value); }

std::string cut(std::string_view text, std::size_t n) {
  return std::string(brtl::trim_right(text.substr(0, std::min(n, text.size()))));
}

int current() {
  const int p = vp::selected_pattern >= 1 ? vp::selected_pattern : 1;
  return std::min(p, vp::Max_Patterns);
}

float& current_wavelength() {
  readers::ensure_arrays();
  return readers::longueur_d_onde[static_cast<std::size_t>(current() - 1)];
}

std::string data_file_name() {
  const int p = current();
  if (p > static_cast<int>(vp::data_file.size())) return {};
  std::string name, folder;
  macros::get_name_directory(vp::data_file[static_cast<std::size_t>(p - 1)].name, name, folder);
  return std::string(brtl::trim_right(name));
}

std::string name_base() {
  const std::string name = data_file_name();
  return brtl::sys::name_stem(name);
}

std::string main_title_64() { return cut(plotting::plot_title, 64); }

float wavelength_preset(float stored) {
  readers::ensure_arrays();
  float w = stored;
  auto wave = [](int p) { return readers::longueur_d_onde[static_cast<std::size_t>(p - 1)]; };
  if (vp::plotted_count == 1) {
    w = wave(current());
  } else {
    const int first = plotting::pat_first, last = plotting::pat_last;
    const int step = plotting::pat_step == 0 ? 1 : plotting::pat_step;
    for (int p = first; step > 0 ? p <= last : p >= last; p += step) {
      if (p < 1 || p > vp::Max_Patterns) break;
      if (vp::trace_pattern[static_cast<std::size_t>(p - 1)]) {
        w = wave(p);
        break;
      }
    }
  }
  return w < 0.001f ? 1.0f : w;
}

int points_of(int slot) {
  if (slot < 1 || slot > vp::Max_Patterns || slot > static_cast<int>(vp::nombre_de_points.size())) return 0;
  return std::clamp(vp::nombre_de_points[static_cast<std::size_t>(slot - 1)], 0, vp::Max_Points);
}

float x_of(int point, int slot) {
  return vp::X[static_cast<std::size_t>(slot - 1) * static_cast<std::size_t>(vp::Max_Points) +
               static_cast<std::size_t>(point - 1)];
}

namespace {

// Entry i of a picked list counted by slot `slot`; a list not yet copied
// out of its slot (its mode still on) is read from the slot's column,
// never beyond what the list holds.
float list_entry(const std::vector<float>& v, int i, int slot, const vp::PatternStore* column) {
  if (i <= static_cast<int>(v.size())) return v[static_cast<std::size_t>(i - 1)];
  if (!column) return 0.0f;
  return (*column)[static_cast<std::size_t>(slot - 1) * static_cast<std::size_t>(vp::Max_Points) +
                   static_cast<std::size_t>(i - 1)];
}

}  // namespace

std::vector<std::vector<float>> peak_search_list() {
  const int slot = vp::nb_patterns;
  std::vector<std::vector<float>> rows;
  for (int i = 1; i <= points_of(slot); ++i)
    rows.push_back({list_entry(plotting::position_pic, i, slot, &vp::X),
                    list_entry(plotting::intensite_pic, i, slot, &vp::Y),
                    list_entry(plotting::background_pic, i, slot, nullptr)});
  return rows;
}

bool automatic_list_on() { return plotting::auto_search_on; }

bool list_on() {
  if (vp::peak_list_on || automatic_list_on()) return true;
  // The points picked with the mouse hold the last slot until they are saved.
  const int slot = vp::nb_patterns;
  return plotting::nb_selected_points > 0 && slot >= 1 && slot <= static_cast<int>(vp::data_file.size()) &&
         brtl::trim(vp::data_file[static_cast<std::size_t>(slot - 1)].title) == "selected_points";
}

Observed observed_positions() {
  Observed o;
  if (list_on() && automatic_list_on()) {
    o.isup = 2;
    o.rows = peak_search_list();
  } else if (list_on()) {
    o.isup = 1;
    const int slot = vp::nb_patterns;
    for (int i = 1; i <= points_of(slot); ++i)
      o.rows.push_back({list_entry(plotting::select_point_X, i, slot, &vp::X),
                        list_entry(plotting::select_point_Y, i, slot, &vp::Y)});
  } else {
    const int slot = vp::nb_patterns + 1;
    for (int i = 1; i <= points_of(slot); ++i) o.rows.push_back({x_of(i, slot)});
  }
  return o;
}

std::string wave_line(float single) {
  const int d = calculations::doublet_search;
  if (d == 1) return brtl::fmt::format_line("(a,2(1x,f8.5),a)", {"! WAVE: ", single, single, "  1.0"});
  if (d < 2 || d > 5) return {};
  const auto& w = vp::anode_wavelengths[static_cast<std::size_t>(d - 2)];
  return brtl::fmt::format_line("(a,2(1x,f8.5),a)", {"! WAVE: ", w[0], w[1], "   0.5"});
}

std::vector<std::string> position_lines(const Observed& o) {
  std::vector<std::string> lines;
  for (const auto& r : o.rows) {
    std::string l;
    for (float v : r) l += brtl::fmt::format_line("(2x,f15.5)", {v});
    lines.push_back(l);
  }
  return lines;
}

std::string date_stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return brtl::fmt::format_line("(i2.2,a,i2.2,a,i4.4,a,i2.2,a,i2.2,a,i2.2)",
                                {tm.tm_mday, "-", tm.tm_mon + 1, "-", tm.tm_year + 1900, "  at ", tm.tm_hour, ":",
                                 tm.tm_min, ":", tm.tm_sec});
}

void file_created(std::string_view name) {
  std::string text = std::string(brtl::trim_right(name)) + " file has been created";
  realwin::message_box(cut(text, 128), "Vireo message:", 0);
}

void warning(std::string_view text) { realwin::message_box(text, "Vireo message:", 48); }

bool yes(std::string_view question) { return realwin::message_box(question, "", 36) == 6; }

std::string in_current_folder(std::string_view name) {
  std::error_code ec;
  const fs::path p = fs::absolute(fs::path(std::string(name)), ec);
  return ec ? std::string(name) : p.string();
}

}  // namespace vireo::indexing::common
