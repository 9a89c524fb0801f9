// The resolution cells of the fits, the fit start of the automatic peak
// search and the diffractometer dialog.
#include "fitting/fit_links.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calculations.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "fitting/farrow.h"
#include "fitting/tof_fit.h"
#include "plotting/plotting.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::fit_links {

namespace vp = vireo::vireo_params;
namespace cw = vireo::cw_diffraction_pv;
namespace td = vireo::tof_diffraction;
namespace calc = vireo::calculations;

namespace {

// Indices here are int and often one-based; the cast adds no range check, so a negative value
// would wrap to a huge index.
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// The resolution file of a time-of-flight fit (kind 5), read without the
// description window; its widths go to the fit's resolution record.
bool read_tof_resolution(const std::string& file) {
  // The reader takes no file argument: the path, the code 5 and the kind of data reach it through
  // these globals, so they are set before the call.
  calc::irf_file = file;
  calc::ireso = 5;
  plotting::data_tof = true;
  plotting::data_2theta = false;
  // In a multi-bank file the pattern number picks the bank; a pattern number of 0 still reads bank
  // 1.
  if (calc::multi_bank) calc::bank_number = std::max(1, plotting::current_pattern);
  calc::read_irf_file("yes");
  // On failure the fit keeps its earlier widths, though the file name and code set above stay
  // changed.
  if (!vp::lecture_ok) return false;
  td::tof_irf.sigma = calc::irf.sigma;
  td::tof_irf.gamma = calc::irf.gamma;
  td::tof_irf.alfbe = calc::irf.alfbe;
  return true;
}

}  // namespace

// Each link is tested before it is set, so calling this again changes nothing. The value and code
// links return references, so the reader writes straight into the cells of the fit.
void connect() {
  // Links already given (a caller's own) are kept.
  auto& l = calc::fit_links;
  if (!l.cw_value) l.cw_value = [](int i) -> float& { return cw::vs_pv(i); };
  if (!l.cw_code) l.cw_code = [](int i) -> std::int16_t& { return cw::vs_code(i); };
  if (!l.cw_clear_dgamma)
    l.cw_clear_dgamma = [] {
      // Bounded by the capacity as well as by the peak count, which is shared with the
      // time-of-flight fit.
      for (int k = 1; k <= vp::nb_peaks_fit && k <= cw::max_pv_peaks; ++k) cw::vs_pv(cw::peak_index(k) + 2) = 0;
    };
  if (!l.cw_range) l.cw_range = [] { return std::pair<float, float>(cw::ang_init, cw::ang_fin); };
  // The reader counts parameters from 1 and the array from 0: parameter 1 is Value[0].
  if (!l.tof_value) l.tof_value = [](int i) -> float& { return td::tof_vs.Value[sz(i - 1)]; };
  if (!l.tof_dtt1) l.tof_dtt1 = []() -> float& { return td::tof_dtt1; };
  if (!td::tof_irf_reader) td::tof_irf_reader = read_tof_resolution;
}

void resolution_from_settings() {
  const vp::Settings& s = vp::settings;
  calc::u_inst = s.U, calc::v_inst = s.V, calc::w_inst = s.W;
  calc::x_inst = s.Xr, calc::y_inst = s.Yr, calc::z_inst = s.Z;
  // The code counts only when parameters or a file back it; with neither, a stored code of 3 still
  // gives 0.
  calc::ireso = s.resolution_given || !s.irf_file.empty() ? s.resolution_code : 0;
  calc::irf_defined = s.resolution_given;
  calc::irf_file = s.irf_file;
}

void resolution_at_start() {
  resolution_from_settings();
  if (brtl::trim(calc::irf_file).empty() || calc::ireso == 0 || calc::ireso == 5) return;
  calc::read_irf_file("no");
  // The flag is set whatever the read gave, so a resolution file that fails here does not leave a
  // failed reading behind.
  vp::lecture_ok = true;
}

bool load_search_fit_start() {
  const calc::SearchFitStart& f = calc::search_fit_start;
  // Refused before anything is touched, so the current set-up survives.
  if (!f.prepared) return false;
  cw::vs = {};
  cw::ang_init = f.ang_init;
  cw::ang_fin = f.ang_fin;
  cw::nbac = f.nbac;
  for (int b = 0; b < f.nbac && b < cw::max_bac; ++b) cw::bac_pos[sz(b)] = f.bac_pos[sz(b)];
  // Element 0 is unused: 24 elements give parameters 1 to 23, and an empty vector gives -1, so
  // nothing is copied. The flags are read up to the same n and must be as long.
  const int n = std::min(static_cast<int>(f.vs_pv.size()) - 1, cw::max_params);
  for (int m = 1; m <= n; ++m) {
    cw::vs_pv(m) = f.vs_pv[sz(m)];
    cw::vs_code(m) = static_cast<std::int16_t>(f.vs_code[sz(m)]);
  }
  vp::nb_peaks_fit = f.nb_peaks_fit;
  cw::npeak = f.nb_peaks_fit;
  // Nine general parameters, one per background point and four per peak: 2 points and 3 peaks make
  // 23.
  cw::vs.N_Params = 9 + f.nbac + 4 * f.nb_peaks_fit;
  cw::jobt = f.jobt;
  cw::rla = f.rla;
  cw::lambda1 = f.lambda1;
  cw::lambda2 = f.lambda2;
  cw::cont = f.cont;
  cw::inte = f.inte;
  cw::use_asym = false;
  cw::use_hps = true;
  if (f.jobt == 1) {
    vp::wave_lambda1 = f.lambda1;
    vp::wave_lambda2 = f.lambda2;
  }
  return true;
}

void dialog_box_diffractometer() {
  std::vector<realwin::DialogItem> items;
  const float start[3] = {cw::vs_pv(4), cw::vs_pv(5), cw::vs_pv(6)};
  realwin::set_dialog_item(items, 2, "Resolution of the diffractometer (FWHM**2 = U tan**2 + V tan + W):");
  const char* labels[3] = {"U:", "V:", "W:"};
  for (int i = 0; i < 3; ++i) {
    realwin::set_dialog_item(items, 2, labels[i]);
    realwin::set_dialog_item(items, 11, std::string(brtl::trim(macros::transf_variable_text_formate(start[i]))));
  }
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 2);
  // Cleared before the dialog opens, so each early return below leaves 0.
  calc::diffractometer_preset = 0;
  if (realwin::dialog_box("Diffractometer:", items) != 1) return;
  float v[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Item 0 is the heading, then labels and fields alternate, so the fields are items 2, 4 and 6.
    std::string t = items[sz(2 + 2 * i)].text;
    if (brtl::trim(t).empty()) t = "0.0";
    if (brtl::fmt::read_list(t, {v[i]}) != brtl::fmt::read_ok) return;
  }
  // Stored only once all three have been read; an unreadable W leaves U and V as they were.
  for (int i = 0; i < 3; ++i) cw::vs_pv(4 + i) = v[i];
  calc::diffractometer_preset = 8;
}

bool format_has_job_code(int format_code) { return format_code >= 1 && format_code <= 10; }

}  // namespace vireo::fit_links
