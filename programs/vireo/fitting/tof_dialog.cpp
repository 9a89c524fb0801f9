// The starting-parameter dialog of the time-of-flight fit.
#include <cmath>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "exports/data_exports.h"
#include "fitting/fit_state.h"
#include "fitting/tof_diffraction.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"

namespace vireo::tof_diffraction {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
using namespace vireo::macros;

namespace {

constexpr int kind_button = 1, kind_label = 2, kind_check = 6, kind_edit = 11;

float& P(int m) { return tof_vs.Value[static_cast<std::size_t>(m - 1)]; }
std::int16_t& F(int m) { return tof_vs.Code[static_cast<std::size_t>(m - 1)]; }

// The items of one showing, with the positions of the edit and check boxes
// in the order they are read back.
struct Items {
  std::vector<realwin::DialogItem> list;
  std::vector<std::size_t> edits, checks;

  void label(std::string_view text) { realwin::set_dialog_item(list, kind_label, brtl::trim_right(text)); }
  void edit(float value) {
    edits.push_back(list.size());
    realwin::set_dialog_item(list, kind_edit, transf_variable_text_formate(value));
  }
  void check(bool on) {
    checks.push_back(list.size());
    realwin::set_dialog_item(list, kind_check, "", on ? 1 : 0);
  }
  void button(std::string_view text, int result) { realwin::set_dialog_item(list, kind_button, text, result); }
};

// Every blank entry reads "0.0"; each entry is one number in free format.
bool read_value(realwin::DialogItem& item, float& value) {
  if (brtl::trim_right(item.text).empty()) item.text = "0.0";
  float v = 0;
  if (brtl::fmt::read_list(item.text, {v}) != brtl::fmt::read_ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}
bool read_int(realwin::DialogItem& item, int& value) {
  if (brtl::trim_right(item.text).empty()) item.text = "0.0";
  float v = 0;
  if (brtl::fmt::read_list(item.text, {v}) != brtl::fmt::read_ok || !std::isfinite(v) || std::fabs(v) > 1e9f)
    return false;
  value = static_cast<int>(v);
  return true;
}

void tof_warning(const std::string& text) { realwin::message_box(text, "Vireo warning!", 48); }

// Keeps the peaks for which `keep(k)` holds, in their order, each with its
// six values and six flags; returns their number.
template <typename Keep>
int keep_peaks(int n, Keep keep) {
  int kept = 0;
  for (int k = 1; k <= n; ++k) {
    if (!keep(k)) continue;
    ++kept;
    if (kept == k) continue;
    for (int s = 0; s < 6; ++s) {
      P(9 + 6 * (kept - 1) + s) = P(9 + 6 * (k - 1) + s);
      F(9 + 6 * (kept - 1) + s) = F(9 + 6 * (k - 1) + s);
    }
  }
  return kept;
}

}  // namespace

void tof_profile_from_resolution(float d, float& alpha, float& beta, float& eta) {
  alpha = tof_irf.alfbe[0] + tof_irf.alfbe[2] / d;
  beta = tof_irf.alfbe[1] + tof_irf.alfbe[3] / (d * d * d * d);
  const float d2 = d * d;
  const float var = tof_irf.sigma[0] * d2 * d2 + tof_irf.sigma[1] * d2 + tof_irf.sigma[2];
  const float hg = var > 0 ? std::sqrt(8.0f * std::log(2.0f) * var) : 0.0f;
  const float hl = tof_irf.gamma[0] * d2 + tof_irf.gamma[1] * d + tof_irf.gamma[2];
  const float h = std::pow(std::pow(hg, 5.0f) + 2.69269f * std::pow(hg, 4.0f) * hl +
                               2.42843f * std::pow(hg, 3.0f) * hl * hl + 4.47163f * hg * hg * std::pow(hl, 3.0f) +
                               0.07842f * hg * std::pow(hl, 4.0f) + std::pow(hl, 5.0f),
                           0.2f);
  // Without resolution widths (both 0) there is no Lorentzian share.
  if (!(h > 0) || !std::isfinite(h)) {
    eta = 0;
    return;
  }
  const float q = hl / h;
  eta = 1.36603f * q - 0.47719f * q * q + 0.11116f * q * q * q;
}

void tof_dialog_box_farrow_parameters() {
  tof_nbac = 2;
  if (tof_cond.Max_Cycles == 0) tof_cond.Max_Cycles = 30;
  const int n = std::clamp(vp::nb_peaks_fit, 0, max_tof_peaks);
  if (tof_dtt1 > 1.0e-6f) {
    const float d = (tof_init + tof_fin) / (2.0f * tof_dtt1);
    tof_profile_from_resolution(d, P(1), P(2), P(6));
  }

  // The list holds exactly the items built: 43 + 14 n.
  Items it;
  it.label("Xmin:");
  it.edit(tof_init);
  it.label("Xmax:");
  it.edit(tof_fin);
  it.label("d to TOF coeff.:");
  it.edit(tof_dtt1);
  const bool first = !vp::fit_done;
  it.label("Left background:");
  it.edit(P(7));
  it.check(first || F(7) != 0);
  it.label("Right background:");
  it.edit(P(8));
  it.check(first || F(8) != 0);
  static const char* const globals[6] = {"Global-Alpha:", "Global-Beta:", "Sig_2:", "Sig_1:", "Sig_0:", "Global_eta:"};
  for (int m = 1; m <= 6; ++m) {
    it.label(globals[m - 1]);
    it.edit(P(m));
    it.check(F(m) != 0);
  }
  for (const char* head : {" Peak", " TOF-bragg", " Intensity", " Shift_sigma", " Shift_alpha", " Shift_beta",
                           " Shift_Eta"})
    it.label(head);
  for (int k = 1; k <= n; ++k) {
    it.label(std::to_string(k));
    for (int s = 0; s < 6; ++s) {
      const int m = 9 + 6 * (k - 1) + s;
      it.edit(P(m));
      it.check((first && s < 2) || F(m) != 0);
    }
  }
  it.label("Number of cycles:");
  it.edit(static_cast<float>(tof_cond.Max_Cycles));
  it.button("OK", 1);
  it.button("Cancel", 2);
  it.button("Add peak(s)", 4);
  it.button("Load IRF file", 3);
  std::vector<std::size_t> selection;
  for (int k = 1; k <= n; ++k) {
    selection.push_back(it.list.size());
    realwin::set_dialog_item(it.list, kind_check, "", 1);
  }
  vp::nb_dialog_items = static_cast<int>(it.list.size());

  const int pressed = realwin::dialog_box("Starting parameters for TOF data profile fitting procedure", it.list);
  vp::lecture_ok = true;
  if (pressed != 1) {
    // Cancel or the close box, "Load IRF file", "Add peak(s)": nothing read back.
    pl::mode_add_peaks = pressed == 4;
    vp::irf_reload_dialog = pressed == 3;
    pl::mode_profile_fit = pressed == 4;
    if (pressed == 3) tof_load_irf_file();
    return;
  }

  std::size_t e = 0;
  auto next = [&](float& v) { return read_value(it.list[it.edits[e++]], v); };
  // An unreadable entry ends the dialog; it is shown again (values read
  // before it stay).
  auto unreadable = [] { vp::lecture_ok = false; };
  if (!next(tof_init) || !next(tof_fin)) return unreadable();
  tof_bac_pos[1] = tof_init;
  tof_bac_pos[2] = tof_fin;
  if (!next(tof_dtt1)) return unreadable();
  const int cur = pl::current_pattern > 0 ? pl::current_pattern : 1;
  if (static_cast<std::size_t>(cur) <= vp::p1.size()) vp::p1[static_cast<std::size_t>(cur - 1)] = tof_dtt1;
  if (tof_dtt1 < 1.0e-6f) {
    tof_warning(" d to TOF coefficient must absolutely be entered !");
    pl::mode_add_peaks = vp::irf_reload_dialog = pl::mode_profile_fit = false;
    vp::lecture_ok = false;
    return;
  }
  for (int m : {7, 8, 1, 2, 3, 4, 5, 6})
    if (!next(P(m))) return unreadable();
  for (int m = 9; m < 9 + 6 * n; ++m)
    if (!next(P(m))) return unreadable();
  int cycles = 0;
  if (!read_int(it.list[it.edits[e]], cycles)) return unreadable();
  tof_cond.Max_Cycles = std::min(cycles, 99);

  std::size_t c = 0;
  auto flag = [&] { return static_cast<std::int16_t>(it.list[it.checks[c++]].value != 0 ? 1 : 0); };
  F(7) = flag();
  F(8) = flag();
  for (int m = 1; m <= 6; ++m) F(m) = flag();
  for (int m = 9; m < 9 + 6 * n; ++m) F(m) = flag();

  // Peak selection (none checked keeps all), then the peaks strictly
  // inside the range; flags move with their peaks.
  int kept = n;
  bool any = false;
  for (std::size_t s : selection) any = any || it.list[s].value != 0;
  if (any) kept = keep_peaks(n, [&](int k) { return it.list[selection[static_cast<std::size_t>(k - 1)]].value != 0; });
  const bool removed = kept < n;
  const int selected = kept;
  kept = keep_peaks(selected, [](int k) {
    const float x = P(9 + 6 * (k - 1));
    return tof_init < x && x < tof_fin;
  });
  if (kept == 0) {
    tof_warning(" !! No reflexions in the TOF range !!");
    if (vp::settings.log_switch) {
      write_log_file(" => !! No reflexions in the TOF range !!");
      write_log_file(" ");
    }
  }
  vp::nb_peaks_fit = kept;
  if (removed || kept < selected) vp::nb_clicks_fit = 2 * kept + 2;
  tof_vs.N_Params = 6 + tof_nbac + 6 * kept;
  tof_cont = 0;
  pl::mode_profile_fit = true;
  pl::mode_add_peaks = vp::irf_reload_dialog = false;
  vp::lecture_ok = true;
  if (vp::pik_format) exports::save_as_farrow_tof_file();
}

}  // namespace vireo::tof_diffraction
