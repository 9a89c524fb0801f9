// Sums, differences and averages of the displayed patterns into the result
// slot, the multiplying coefficients and the factor on the abscissae.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "realwin_window.h"
#include "shell/macros.h"

namespace vireo::calculations {

void ensure_state() {
  const auto p = static_cast<std::size_t>(std::max(vp::Max_Patterns, 0));
  readers::ensure_arrays();
  if (total_coef_mult_X.size() != p) total_coef_mult_X.assign(p, 1.0f);
  if (total_coef_mult_Y.size() != p) total_coef_mult_Y.assign(p, 1.0f);
  if (vp::coef_mult_X.size() < p) vp::coef_mult_X.resize(p, 1.0f);
  if (vp::coef_mult_Y.size() < p) vp::coef_mult_Y.resize(p, 1.0f);
}

int result_slot() { return vp::pattern_count + 1; }
int nb_result_patterns() { return vp::calculation_result && vp::nb_result_patterns > 0 ? 1 : 0; }

namespace detail {
void set_result_flag(bool on) {
  vp::calculation_result = on;
  vp::nb_result_patterns = on ? 1 : 0;
}
}  // namespace detail

namespace detail {

bool sigma_columns() { return readers::sigma_arays || vp::settings.sigma_arrays; }

float& x(int i, int n) { return vp::X[readers::at(n, i)]; }
float& y(int i, int n) { return vp::Y[readers::at(n, i)]; }
float& s(int i, int n) { return readers::sigY[readers::at(n, i)]; }
std::string label(int n) { return std::string(brtl::trim(vp::data_file[n - 1].title)); }

bool displayed(int n) { return n >= 1 && n <= static_cast<int>(vp::trace_pattern.size()) && vp::trace_pattern[n - 1]; }

void log(std::string_view text) {
  if (vp::settings.log_switch) write_log_file(brtl::trim_right(text));
}

void box(std::string_view text, std::string_view title) {
  vp::message_answer = realwin::message_box(text, title, 0);
}

bool room_for_result(std::string_view title) {
  ensure_state();
  if (vp::pattern_count >= 1 && result_slot() <= vp::Max_Patterns) return true;
  box(vp::pattern_count < 1 ? "! No data file loaded !"
                            : "! Too many patterns: increase MaxPatterns in \"Vireo.set\" file !",
      title);
  log(" => WARNING: no room for the calculated curve");
  log(" ");
  return false;
}

void set_result(int points, std::string_view label_text) {
  const int r = result_slot();
  vp::nombre_de_points[r - 1] = points;
  vp::data_file[r - 1].title = std::string(label_text);
  set_result_flag(true);
}

}  // namespace detail

namespace {

using namespace detail;

// The lowest-numbered displayed loaded pattern, 0 when none is.
int reference_pattern() {
  for (int n = 1; n <= vp::pattern_count; ++n)
    if (displayed(n)) return n;
  return 0;
}

void not_identical(std::string_view title) {
  box("! X values are not identical !", title);
  log(" => WARNING: X values are not identical !");
  log(" ");
}

void no_display(std::string_view title) {
  set_result_flag(false);
  box("! No pattern is displayed !", title);
  log(" => WARNING: no pattern is displayed");
  log(" ");
}

// The sum of the displayed patterns on the grid of the reference; the
// number of patterns counted and of those that brought sigmas.
void accumulate(int ref, int& counted, int& with_sigmas, bool average) {
  const int r = result_slot();
  const int np = vp::nombre_de_points[ref - 1];
  std::vector<double> v(static_cast<std::size_t>(np), 0.0);
  for (int j = 1; j <= np; ++j) y(j, r) = 0.0f;
  // The result keeps no sigma flag of an earlier result or file.
  readers::sigma[r - 1] = false;
  counted = with_sigmas = 0;
  if (average) result_label.clear();
  for (int i = 1; i <= vp::pattern_count; ++i) {
    if (!displayed(i) || vp::nombre_de_points[i - 1] != np) continue;
    ++counted;
    const bool sig = sigma_columns() && readers::sigma[i - 1];
    if (sig) ++with_sigmas;
    if (average) result_label = (label(i) + " \\ ").substr(0, 128);
    for (int j = 1; j <= np; ++j) {
      if (!(std::fabs(x(j, i) - x(j, ref)) < 0.005f)) continue;
      y(j, r) += y(j, i);
      if (sig) {
        v[j - 1] += static_cast<double>(s(j, i)) * s(j, i);
        s(j, r) = static_cast<float>(std::sqrt(v[j - 1]));
      }
    }
    if (sig && !average) readers::sigma[r - 1] = true;
  }
}

void copy_grid(int ref) {
  const int r = result_slot();
  for (int j = 1; j <= vp::nombre_de_points[ref - 1]; ++j) x(j, r) = x(j, ref);
}

}  // namespace

void addition() {
  const char* title = "Vireo message: Summed curve";
  if (!room_for_result(title)) return;
  const int ref = reference_pattern();
  if (ref == 0) return no_display(title);
  int counted = 0, with_sigmas = 0;
  accumulate(ref, counted, with_sigmas, false);
  set_result_flag(true);
  if (counted == 1) {
    set_result_flag(false);
    return not_identical(title);
  }
  copy_grid(ref);
  set_result(vp::nombre_de_points[ref - 1], "summed_curve");
}

void moyenne() {
  const char* title = "Vireo message: Averaged curve";
  if (!room_for_result(title)) return;
  const int ref = reference_pattern();
  if (ref == 0) return no_display(title);
  int counted = 0, with_sigmas = 0;
  accumulate(ref, counted, with_sigmas, true);
  const int r = result_slot();
  readers::sigma[r - 1] = with_sigmas == vp::pattern_count;
  if (counted == 1) {
    set_result_flag(false);
    readers::sigma[r - 1] = false;
    return not_identical(title);
  }
  result_label = ("Average curve: " + result_label.substr(0, 113)).substr(0, 128);
  const int np = vp::nombre_de_points[ref - 1];
  copy_grid(ref);
  const float inv = 1.0f / static_cast<float>(counted);
  for (int j = 1; j <= np; ++j) {
    y(j, r) *= inv;
    if (readers::sigma[r - 1] && sigma_columns()) s(j, r) /= static_cast<float>(counted);
  }
  set_result(np, "averaged_curve");
  log("          " + result_label);
}

namespace {

// The text "first - second" cut to 64 characters.
std::string pair_text(int first, int second) {
  std::string t = label(first).substr(0, 64);
  t += std::string(" - ").substr(0, 64 - t.size());
  t += label(second).substr(0, 64 - t.size());
  return t;
}

}  // namespace

bool soustraction(std::string_view mode) {
  const char* title = "Vireo message: Difference curve";
  if (!room_for_result(title)) return false;
  int a = 0, b = 0;
  for (int n = 1; n <= vp::pattern_count && b == 0; ++n)
    if (displayed(n)) (a == 0 ? a : b) = n;
  if (b == 0) {
    set_result_flag(false);
    box("! Two displayed patterns are needed !", title);
    log(" => WARNING: two displayed patterns are needed");
    log(" ");
    return false;
  }
  if (mode.substr(0, std::min<std::size_t>(3, mode.size())) != "CMD") {
    const std::string s1 = pair_text(a, b), s2 = pair_text(b, a);
    std::vector<realwin::DialogItem> items;
    realwin::set_dialog_item(items, 7, s1, 1);
    realwin::set_dialog_item(items, 7, s2, 0);
    realwin::set_dialog_item(items, 1, "OK", 1);
    realwin::set_dialog_item(items, 1, "Cancel", 0);
    const int answer = realwin::dialog_box("- Difference curve -", items);
    set_result_flag(false);
    if (answer != 1) return false;
    if (items[1].value == 1) {
      std::swap(a, b);
      result_label = brtl::trim(s2);
    } else {
      result_label = brtl::trim(s1);
    }
    set_result_flag(true);
  }
  const int r = result_slot();
  readers::sigma[r - 1] = false;
  const int na = vp::nombre_de_points[a - 1], nb = vp::nombre_de_points[b - 1];
  const int nmin = std::min(na, nb);
  const bool sig = readers::sigma[a - 1] && readers::sigma[b - 1] && sigma_columns();
  int k = 0;
  for (int i = 1; i <= nmin; ++i) {
    const float h = i == 1 ? (na >= 2 ? x(2, a) - x(1, a) : 0.0f) : x(i, a) - x(i - 1, a);
    const float t = std::fabs(0.25f * h);
    int j = 0;
    float xr = 0.0f;
    if (std::fabs(x(i, a) - x(i, b)) < t) {
      j = i;
      xr = x(i, a);
    } else {
      for (int m = k + 1; m <= nb; ++m)
        if (std::fabs(x(i, a) - x(m, b)) < t) {
          j = m;
          xr = x(m, b);
          break;
        }
    }
    if (j == 0) continue;
    ++k;
    x(k, r) = xr;
    y(k, r) = y(i, a) - y(j, b);
    if (sig) {
      s(k, r) = std::sqrt(s(i, a) * s(i, a) + s(j, b) * s(j, b));
      readers::sigma[r - 1] = true;
    }
  }
  if (k == 0) {
    set_result_flag(false);
    readers::sigma[r - 1] = false;
    not_identical(title);
  } else {
    set_result(k, "difference_curve");
  }
  log("          " + result_label);
  return k > 0;
}

void enter_coef(int n) {
  ensure_state();
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2, "X multiplying coefficient:");
  realwin::set_dialog_item(items, 11, macros::transf_variable_text_formate(vp::coef_mult_X[n - 1]));
  realwin::set_dialog_item(items, 2, "Y multiplying coefficient:");
  realwin::set_dialog_item(items, 11, macros::transf_variable_text_formate(vp::coef_mult_Y[n - 1]));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  dialog_ok = false;
  const std::string title = brtl::fmt::format_line("(i3)", {n}) + "- " + label(n);
  if (realwin::dialog_box(title, items) != 1) return;
  dialog_ok = true;
  auto field = [&](int item, float& value) {
    std::string t(brtl::trim(items[item].text));
    if (t.empty()) t = "1.";
    return BRTL_String_Utilities::detail::read_free_real(t, value);
  };
  float cx = 1.0f, cy = 1.0f;
  if (!field(1, cx)) return;
  vp::coef_mult_X[n - 1] = cx;
  if (!field(3, cy)) return;
  vp::coef_mult_Y[n - 1] = cy;
  for (float* c : {&vp::coef_mult_X[n - 1], &vp::coef_mult_Y[n - 1]})
    if (*c < 1e-6f) *c = 1.0f;
  total_coef_mult_X[n - 1] *= vp::coef_mult_X[n - 1];
  total_coef_mult_Y[n - 1] *= vp::coef_mult_Y[n - 1];
  log("          " + brtl::fmt::format_line("(i3,2f8.4)", {n, vp::coef_mult_X[n - 1], vp::coef_mult_Y[n - 1]}));
}

void multiply_patterns() {
  ensure_state();
  std::vector<int> asked;
  for (int n = 1; n <= vp::pattern_count + nb_result_patterns(); ++n) {
    if (!displayed(n)) continue;
    enter_coef(n);
    if (!dialog_ok) break;
    asked.push_back(n);
  }
  for (int n : asked) {
    const bool sig = readers::sigma[n - 1] && sigma_columns();
    for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) {
      x(i, n) *= vp::coef_mult_X[n - 1];
      y(i, n) *= vp::coef_mult_Y[n - 1];
      if (sig) s(i, n) *= vp::coef_mult_Y[n - 1];
    }
  }
}

void multiplication_x(float factor) {
  ensure_state();
  for (int n = 1; n <= vp::pattern_count + nb_result_patterns(); ++n) {
    if (!displayed(n)) continue;
    for (int i = 1; i <= vp::nombre_de_points[n - 1]; ++i) x(i, n) *= factor;
  }
  for (int k = 0; k < std::min(vp::nb_excluded_regions, 100); ++k) {
    vp::angle_min_zone_exclue[k] *= factor;
    vp::angle_max_zone_exclue[k] *= factor;
  }
  vp::plot_xmin *= factor;
  vp::plot_xmax *= factor;
  vp::data_xmin = vp::plot_xmin;
  vp::data_xmax = vp::plot_xmax;
}

}  // namespace vireo::calculations
