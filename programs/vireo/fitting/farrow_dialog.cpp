// The starting-parameter dialog of the constant-wavelength fit: 55 items
// and 10 more per peak, built from the current number of peaks.

#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "exports/data_exports.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

namespace {

// Seeds vs_pv and vs_code, shows them as a flat list of dialog items and, after OK, writes the
// edited values back, drops peaks and settles the job settings of the fit. Builder records where
// its edit and check boxes land, and the read-back walks those indexes, so layout and read-back
// must change together. vs_pv holds nine global parameters, then the backgrounds, then four slots
// per peak; vs_code holds the refine flag of the same slot. keep_peaks compacts both arrays when
// peaks go.
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

constexpr int button_ok = 1, button_cancel = 2, button_irf = 3, button_add = 4;

struct Builder {
  std::vector<realwin::DialogItem> items;
  std::vector<int> edits, checks;  // item indexes, in reading order
  void text(const std::string& t) { realwin::set_dialog_item(items, 2, t); }
  void edit(float v) {
    // Taken before the item is appended, so the size is the index the new box will get.
    edits.push_back(static_cast<int>(items.size()));
    realwin::set_dialog_item(items, 11, brtl::trim(macros::transf_variable_text_formate(v)));
  }
  void check(bool on) {
    checks.push_back(static_cast<int>(items.size()));
    realwin::set_dialog_item(items, 6, "", on ? 1 : 0);
  }
  void field(const std::string& label, float v) {
    text(label);
    edit(v);
  }
  void flagged(const std::string& label, float v, bool on) {
    field(label, v);
    check(on);
  }
};

// A blank box counts as 0 rather than as an error; for other text the status of the list reader
// decides.
bool read_real(const std::string& t, float& v) {
  std::string s = t;
  if (brtl::trim(s).empty()) s = "0.0";
  return brtl::fmt::read_list(s, {v}) == brtl::fmt::read_ok;
}

// Keeps the peaks whose `keep` entry is set, in their order.
void keep_peaks(const std::vector<bool>& keep) {
  int m = 0;
  for (int k = 1; k <= static_cast<int>(keep.size()); ++k) {
    if (!keep[sz(k - 1)]) continue;
    ++m;
    // Copying in place is safe for the order used: m never exceeds k, so a slot is overwritten
    // after it was read. With keep = {1, 0, 1}, peak 3 moves to place 2 and nb_peaks_fit becomes
    // 2.
    if (m != k)
      for (int i = 0; i < 4; ++i) {
        vs_pv(peak_index(m) + i) = vs_pv(peak_index(k) + i);
        vs_code(peak_index(m) + i) = vs_code(peak_index(k) + i);
      }
  }
  vp::nb_peaks_fit = m;
}

// Settles what the profile function needs: a small positive Eta0 and the two switches that
// component() passes on. S_L = 0.02 with D_L = 0 sets both use_asym and use_hps.
void closing() {
  if (vs_pv(8) < 1.0e-4f) vs_pv(8) = 2.0e-4f;
  if (vs_pv(2) > 1.0e-6f || vs_pv(3) > 1.0e-6f) use_asym = true;
  if (vs_pv(3) < 1.0e-6f) {
    use_hps = true;
    vs_pv(3) = 0;
  }
}

}  // namespace

void cwl_dialog_box_farrow_parameters() {
  vp::irf_on_saved = vp::irf_on;
  const int n = vp::nb_peaks_fit;
  // Two background points put the first peak at slot 9 + 2 + 1 = 12, the literal used for peak
  // slots below.
  nbac = 2;
  // Without an instrument file U and V are zeroed and held, which leaves W as the Caglioti term of
  // the width.
  if (!calculations::irf_defined) {
    vs_pv(4) = vs_pv(5) = 0;
    vs_code(4) = vs_code(5) = 0;
  }
  vs_pv(7) = 0;
  vs_code(7) = 0;
  if (calculations::ireso != -1) vs_pv(9) = 0;
  // The Z and X flags are cleared here and their boxes are not read back, so both keep the typed
  // value as a fixed one.
  vs_code(9) = 0;
  if (vs_pv(8) < 1.0e-4f) {
    vs_pv(8) = 1.0e-4f;
    vs_code(8) = 0;
  }
  if (cond.Max_Cycles == 0) cond.Max_Cycles = 30;
  if (vs_pv(1) < 1.0e-6f) vs_pv(1) = vp::wave_ratio;

  const bool first = !vp::fit_done;
  auto flag = [](int m) { return vs_code(m) != 0; };
  Builder b;
  b.field("Xmin:", ang_init);
  b.field("Xmax:", ang_fin);
  b.field("lambda1 (\xC3\x85):", vp::wave_lambda1);
  b.field("lambda2 (\xC3\x85):", vp::wave_lambda2);
  b.flagged("I(Ka2)/I(Ka1) ratio:", vs_pv(1), flag(1));
  b.flagged("Left background:", vs_pv(10), first || flag(10));
  b.flagged("Right background:", vs_pv(11), first || flag(11));
  b.flagged("Asymmetry (S_L):", vs_pv(2), flag(2));
  b.flagged("Asymmetry (D_L):", vs_pv(3), flag(3));
  b.flagged("U:", vs_pv(4), flag(4));
  b.flagged("V:", vs_pv(5), flag(5));
  // W is proposed for refinement before the first fit only with two or more peaks and ireso 0;
  // otherwise its stored flag decides.
  b.flagged("W:", vs_pv(6), (first && n >= 2 && calculations::ireso == 0) || (!first && flag(6)) || (first && flag(6)));
  b.flagged("Z:", vs_pv(7), flag(7));
  b.flagged("Eta0:", vs_pv(8), (first && calculations::ireso != -1 && calculations::ireso != 1) || flag(8));
  b.flagged("X:", vs_pv(9), flag(9));
  for (const char* h : {" Peak", " Position", " Intensity", " Shift FWHM", " Shift eta"}) b.text(h);
  for (int k = 1; k <= n; ++k) {
    const int j = 12 + 4 * (k - 1);
    b.text(std::to_string(k));
    for (int m = 0; m < 4; ++m) {
      b.edit(vs_pv(j + m));
      // Before the first fit, position and intensity start ticked. The width shift joins them for
      // a single peak only: W and the shift both add to the width, and one peak can not tell them
      // apart.
      const bool start = first && (m < 2 || (m == 2 && n == 1));
      b.check(start || flag(j + m));
    }
  }
  b.field("Number of cycles:", static_cast<float>(cond.Max_Cycles));
  realwin::set_dialog_item(b.items, 1, "OK", button_ok);
  realwin::set_dialog_item(b.items, 1, "Cancel", button_cancel);
  realwin::set_dialog_item(b.items, 1, "Add peak(s)", button_add);
  realwin::set_dialog_item(b.items, 1, "Load IRF file", button_irf);
  const std::size_t select0 = b.items.size();
  // These boxes bypass Builder::check, so they are not in b.checks and are found again through
  // select0.
  for (int k = 1; k <= n; ++k) realwin::set_dialog_item(b.items, 6, "", 1);
  const std::size_t radio0 = b.items.size();
  // The three conditions exclude each other, so one button starts set; .IRF wins when both
  // switches are on.
  realwin::set_dialog_item(b.items, 7, "no .IRF/.IPC output file", !vp::irf_on && !vp::ipc_on ? 1 : 0);
  realwin::set_dialog_item(b.items, 7, "Create .IRF file", vp::irf_on ? 1 : 0);
  realwin::set_dialog_item(b.items, 7, "Create .IPC file", !vp::irf_on && vp::ipc_on ? 1 : 0);
  vp::nb_dialog_items = static_cast<int>(b.items.size());

  const int pressed = realwin::dialog_box("Starting parameters for CWL data profile fitting procedure", b.items);
  plotting::mode_profile_fit = pressed == button_ok || pressed == button_add;
  plotting::mode_add_peaks = pressed == button_add;
  vp::irf_reload_dialog = pressed == button_irf;
  if (pressed != button_ok) {
    // Nothing is read back.
    if (vp::irf_reload_dialog) calculations::select_irf_file("fit");
    closing();
    return;
  }

  // Values, in the order of the edit boxes; the first unreadable one ends
  // the dialog with what was stored before it.
  std::vector<float*> targets = {&ang_init, &ang_fin, &vp::wave_lambda1, &vp::wave_lambda2, &vs_pv(1),
                                 &vs_pv(10), &vs_pv(11), &vs_pv(2), &vs_pv(3), &vs_pv(4), &vs_pv(5), &vs_pv(6),
                                 &vs_pv(7), &vs_pv(8), &vs_pv(9)};
  for (int k = 1; k <= n; ++k)
    for (int m = 0; m < 4; ++m) targets.push_back(&vs_pv(12 + 4 * (k - 1) + m));
  // Targets must stand in the order in which the edit boxes were built. The cycle count is the
  // last box and has no target, as it is read as an integer further down.
  for (std::size_t e = 0; e < targets.size(); ++e) {
    float v = 0;
    if (!read_real(b.items[sz(b.edits[e])].text, v)) return;
    *targets[e] = v;
    // Both limits are stored by now, so the two background points follow the new range even if a
    // later box can not be read.
    if (e == 1) {
      bac_pos[0] = ang_init;
      bac_pos[1] = ang_fin;
    }
  }
  lambda1 = vp::wave_lambda1;
  lambda2 = vp::wave_lambda2;
  vp::wave_ratio = vs_pv(1);
  {
    std::string c = b.items[sz(b.edits.back())].text;
    if (brtl::trim(c).empty()) c = "0";
    int cyc = 0;
    if (brtl::fmt::read_list(c, {cyc}) != brtl::fmt::read_ok) return;
    cond.Max_Cycles = std::min(cyc, 99);
  }
  // Flags: ratio, backgrounds, S_L, D_L, W, Eta0 and the peak table; U, V,
  // Z and X keep theirs.
  auto box = [&](int c) { return static_cast<std::int16_t>(b.items[sz(b.checks[sz(c)])].value != 0 ? 1 : 0); };
  vs_code(1) = box(0);
  vs_code(10) = box(1);
  vs_code(11) = box(2);
  vs_code(2) = box(3);
  vs_code(3) = box(4);
  vs_code(6) = box(7);
  vs_code(8) = box(9);
  for (int k = 1; k <= n; ++k)
    for (int m = 0; m < 4; ++m) vs_code(12 + 4 * (k - 1) + m) = box(11 + 4 * (k - 1) + m);

  std::vector<bool> keep(sz(n));
  bool any = false;
  for (int k = 1; k <= n; ++k) {
    keep[sz(k - 1)] = b.items[select0 + sz(k - 1)].value != 0;
    any = any || keep[sz(k - 1)];
  }
  bool removed = false;
  // With no peak ticked the selection is ignored and the whole list stays.
  if (any) {
    removed = std::find(keep.begin(), keep.end(), false) != keep.end();
    keep_peaks(keep);
  }

  const bool r_irf = b.items[radio0 + 1].value != 0, r_ipc = b.items[radio0 + 2].value != 0;
  vp::irf_on = r_irf;
  vp::ipc_on = !r_irf && r_ipc;
  if (vp::ipc_on && !calculations::irf_defined)
    fit_message("!! I.R.F. missing : intrinsic components can not be calculated !!", "Vireo message:");

  int inside = 0;
  std::vector<bool> in(sz(vp::nb_peaks_fit));
  for (int k = 1; k <= vp::nb_peaks_fit; ++k) {
    const float p = vs_pv(12 + 4 * (k - 1));
    // Strict limits: a peak lying exactly on Xmin or Xmax is dropped.
    in[sz(k - 1)] = p > ang_init && p < ang_fin;
    inside += in[sz(k - 1)] ? 1 : 0;
  }
  if (inside == 0) {
    if (!vp::batch_mode) realwin::message_box(" !! No reflexions in the angular range !!", "Vireo warning:", 48);
    if (vp::settings.log_switch) {
      write_log_file(" => !! No reflexions in the angular range !!");
      write_log_file(" ");
    }
    vp::nb_peaks_fit = 0;
  } else if (inside < vp::nb_peaks_fit) {
    keep_peaks(in);
    removed = true;
  }
  if (removed) vp::nb_clicks_fit = 2 * vp::nb_peaks_fit + 2;
  npeak = vp::nb_peaks_fit;

  // A missing wavelength or ratio means a single line, and jobt 2 makes the model skip the second
  // component. Otherwise 1.5406 and 1.5444 give rla = 1.0025, the factor that carries sin(theta)
  // from Ka1 to Ka2.
  if (lambda1 < 1.0e-6f || lambda2 < 1.0e-6f || vs_pv(1) < 1.0e-6f) {
    jobt = 2;
    rla = 1.0f;
  } else {
    rla = lambda2 / lambda1;
    jobt = 1;
  }
  cont = 0;
  inte = 1;
  // Must follow the removal of peaks. Three peaks give 9 + 2 + 12 = 23, the slot of the third
  // peak's eta shift.
  vs.N_Params = 9 + nbac + 4 * vp::nb_peaks_fit;
  if (calculations::pik_format) exports::save_as_farrow_cwl_file();
  closing();
}

}  // namespace vireo::cw_diffraction_pv
