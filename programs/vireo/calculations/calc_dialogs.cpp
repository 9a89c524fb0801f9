// The small dialogs of the calculations: search thresholds, the choices of
// the background subtraction, the points of the linear fit and the ranges
// and parameters of the resolution curves.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "plotting/plotting.h"
#include "readers/microstructure.h"
#include "realwin_window.h"
#include "shell/macros.h"

namespace vireo::calculations {

using namespace detail;

namespace {

using Items = std::vector<realwin::DialogItem>;

void add_field(Items& items, const std::string& label, const std::string& value) {
  realwin::set_dialog_item(items, 2, label);
  realwin::set_dialog_item(items, 11, value);
}
void add_buttons(Items& items) {
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
}
std::string number(float v) { return std::string(brtl::trim(macros::transf_variable_text_formate(v))); }

// The value of the edit item at `index`; false when it is no number.
bool real_at(const Items& items, std::size_t index, float& v) {
  const auto r = read_dialog_real(items[index].text);
  if (!r) return false;
  v = *r;
  return true;
}

// The smoothing passes typed: 0 to 10, anything else 3.
int passes(const Items& items, std::size_t index) {
  const auto r = read_dialog_int(items[index].text);
  return r && *r >= 0 && *r <= 10 ? *r : 3;
}

// The 2theta range rules of the curve dialogs.
void range_rules(float& min, float& max) {
  if (min < -179.0f) min = 0.0f;
  if (max > 179.0f) max = 179.0f;
  if (max < min || max - min < 1.0f) min = 0.0f, max = 179.0f;
}

// A dialog of labelled values; on OK with every value readable the values
// and true.
bool values_dialog(const std::string& title, const std::vector<std::pair<std::string, float>>& fields,
                   std::vector<float>& out, const std::string& text = {}) {
  Items items;
  if (!text.empty()) realwin::set_dialog_item(items, 2, text);
  const std::size_t first = items.size();
  for (const auto& [label, value] : fields) add_field(items, label, number(value));
  add_buttons(items);
  dialog_ok = false;
  if (realwin::dialog_box(title, items) != 1) return false;
  out.assign(fields.size(), 0.0f);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!real_at(items, first + 2 * i + 1, out[i])) return false;
  dialog_ok = true;
  return true;
}

int radio_choice(const std::string& title, const char* first, const char* second, int& type) {
  Items items;
  realwin::set_dialog_item(items, 7, first, 1);
  realwin::set_dialog_item(items, 7, second, 0);
  add_buttons(items);
  dialog_ok = false;
  if (realwin::dialog_box(title, items) != 1) return 0;
  type = items[1].value != 0 ? 2 : 1;
  dialog_ok = true;
  return type;
}

}  // namespace

void dialog_box_peak_thresholds() {
  static const char* kinds[] = {"Search single peaks", "Search Cu Ka1/Ka2 doublets", "Search Mo Ka1/Ka2 doublets",
                                "Search Co Ka1/Ka2 doublets", "Search Fe Ka1/Ka2 doublets"};
  Items items;
  for (int k = 0; k < 5; ++k) realwin::set_dialog_item(items, 7, kinds[k], doublet_search == k + 1 ? 1 : 0);
  add_field(items, "Peak threshold: [default= 0.02]:", number(vp::settings.peak_threshold));
  add_field(items, "Shoulder threshold: [default= 2.]:", number(vp::settings.shoulder_threshold));
  add_field(items, "Iterations num. for smoothing [0-10 /default= 3]:", "3");
  realwin::set_dialog_item(items, 6, "Noisy data", 0);
  add_buttons(items);
  dialog_ok = false;
  if (realwin::dialog_box("Peak search thresholds:", items) != 1) return;
  float peak = 0, shoulder = 0;
  if (!real_at(items, 6, peak) || !real_at(items, 8, shoulder)) return;
  for (int k = 0; k < 5; ++k)
    if (items[k].value != 0) doublet_search = k + 1;
  vp::settings.peak_threshold = peak;
  vp::settings.shoulder_threshold = shoulder;
  smoothing_iterations = passes(items, 10);
  if (items[11].value != 0) {
    smoothing_iterations = 50;
    if (vp::settings.peak_threshold < 0.05f) vp::settings.peak_threshold = 0.05f;
    if (vp::settings.shoulder_threshold < 5.0f) vp::settings.shoulder_threshold = 10.0f;
  }
  dialog_ok = true;
}

void dialog_box_background_threshold() {
  Items items;
  add_field(items, "Background threshold: [default= 0.05]:", number(vp::settings.background_threshold));
  add_field(items, "Iterations num. for smoothing [0-10 / default= 3]:", "3");
  realwin::set_dialog_item(items, 6, "Noisy data", 0);
  add_buttons(items);
  dialog_ok = false;
  if (realwin::dialog_box("Background threshold:", items) != 1) return;
  float threshold = 0;
  if (!real_at(items, 1, threshold)) return;
  vp::settings.background_threshold = threshold;
  smoothing_iterations = items[4].value != 0 ? 50 : passes(items, 3);
  dialog_ok = true;
}

bool fit_all_points_dialog_box() { return realwin::message_box("Fit all points ?", "Vireo message:", 36) == 6; }

void fit_points_dialog_box() {
  const int c = plotting::current_pattern;
  const int n = c >= 1 && c <= vp::nb_patterns ? vp::nombre_de_points[c - 1] : 0;
  fit_point.assign(static_cast<std::size_t>(std::max(n, 0)), 1);
  Items items;
  // One box per point, labelled by its reflection when the list has one.
  for (int i = 1; i <= n; ++i) {
    std::string label = "point " + std::to_string(i);
    const auto& refl = readers::microstructure::H_ref;
    if (i <= static_cast<int>(refl.size()) && !brtl::trim(refl[i - 1].label).empty()) label = refl[i - 1].label;
    realwin::set_dialog_item(items, 6, label, 1);
  }
  add_buttons(items);
  if (realwin::dialog_box("Select points for the linear fit", items) != 1) return;
  for (int i = 0; i < n; ++i) fit_point[i] = items[i].value != 0 ? 1 : 0;
}

void background_type_box(int& type) {
  radio_choice("Select your background selection:", "automatic background", "select background points", type);
}

void interpolation_type_box(int& type) {
  radio_choice("Select your interpolation type:", "Linear interpolation", "Spline interpolation", type);
}

void dialog_box_caglioti_params(float& min, float& max) {
  bool from_fit = true;
  for (int i = 4; i <= 7; ++i) from_fit = from_fit && cw_code(i) != 0;
  float u = u_inst, v = v_inst, w = w_inst, z = z_inst, lo = min, hi = max;
  if (from_fit) {
    u = cw_value(4), v = cw_value(5), w = cw_value(6), z = cw_value(7);
    if (fit_links.cw_range) std::tie(lo, hi) = fit_links.cw_range();
  }
  std::vector<float> out;
  if (!values_dialog("Caglioti formula parameters:",
                     {{"U:", u}, {"V:", v}, {"W:", w}, {"Z:", z}, {"2theta_min (deg.):", lo}, {"2theta_max (deg.):", hi}},
                     out))
    return;
  u_inst = cw_value(4) = out[0];
  v_inst = cw_value(5) = out[1];
  w_inst = cw_value(6) = out[2];
  z_inst = cw_value(7) = out[3];
  min = out[4], max = out[5];
  range_rules(min, max);
}

void dialog_box_irf_hg_hl(float& min, float& max, int kind) {
  const bool tch_kind = kind == -1;
  std::vector<float> out;
  if (!values_dialog(tch_kind ? "Instrumental resolution (IRESO=-1):" : "Instrumental resolution (IRESO=1):",
                     {{"U:", u_inst},
                      {"V:", v_inst},
                      {"W:", w_inst},
                      {tch_kind ? "Eta_0:" : "X:", x_inst},
                      {tch_kind ? "X:" : "Y:", y_inst},
                      {tch_kind ? "Y:" : "Z:", z_inst},
                      {"2theta_min (deg.):", min},
                      {"2theta_max (deg.):", max}},
                     out))
    return;
  u_inst = out[0], v_inst = out[1], w_inst = out[2], x_inst = out[3], y_inst = out[4], z_inst = out[5];
  min = out[6], max = out[7];
  range_rules(min, max);
}

void dialog_box_irf_ireso_4(float& min, float& max) {
  std::vector<float> out;
  if (!values_dialog("Instrumental resolution:", {{"2theta_min (deg.):", min}, {"2theta_max (deg.):", max}}, out,
                     "Enter 2theta limits for IRF calculation:"))
    return;
  min = out[0], max = out[1];
  range_rules(min, max);
}

}  // namespace vireo::calculations
