// The result window of a constant-wavelength fit and the per-peak lines of
// the .REF, .IRF and .RST files that the run keeps open.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "fitting/farrow.h"
#include "fitting/farrow_files.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;

namespace {

constexpr float pi = 3.14159265f;
constexpr float ln2 = 0.693147181f;
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

void win(const std::string& l) { realwin::write_scroll_line(vp::fit_result_window, brtl::trim_right(l)); }

// Where the last block of each result file began, so that results shown
// again for the same set-up replace that block whole.
std::map<std::string, std::uintmax_t> block_start;

void begin_block(std::ofstream& f, const std::string& name) {
  if (!f.is_open()) return;
  f.flush();
  namespace fs = std::filesystem;
  const auto it = block_start.find(name);
  if (vp::fit_done && it != block_start.end() && fs::exists(name) && fs::file_size(name) >= it->second) {
    f.close();
    fs::resize_file(name, it->second);
    f.open(name, std::ios::binary | std::ios::app);
  }
  block_start[name] = fs::exists(name) ? fs::file_size(name) : 0;
}

const std::string stars = "    ******";

}  // namespace

int cwl_qfw_output_window(float chi2, int n, std::span<const float> yobs, std::span<const float> ycalc,
                          std::span<const float> w) {
  if (!realwin::window_exists(vp::fit_result_window))
    vp::fit_result_window = realwin::create_text_window("Constant wavelength data profile refinement:", 0.5f, 0.05f,
                                                        0.45f, 0.35f);
  fit_code = file_stem(vp::fit_data_file);
  auto& ref = result_files.ref;
  const std::string ref_name = fit_code + "_PF.REF";
  begin_block(ref, ref_name);
  begin_block(result_files.irf, fit_code + "_PF.IRF");
  begin_block(result_files.rst, fit_code + "_PF.RST");

  ref << "\n => TITLE: " << vp::fit_data_file << "\n";
  if (vp::fit_done) {
    win("");
    win(std::string(120, '-'));
    win(" Data file            : " + vp::fit_data_file);
    win("");
  }
  win("");
  win(" Data file            : " + vp::fit_data_file);
  if (!vp::pik_mode) {
    win(" => TITLE: " + vp::fit_data_file);
  } else {
    win(" Input parameters file: " + vp::pik_file);
    win(" ");
    win(" => TITLE: " + vp::current_file);
  }
  win("! 2Theta(in)    2Theta(fin)    No. of Peaks ");
  win(fline("(2f14.4,i10)", {ang_init, ang_fin, npeak}));
  win(fline("(a,2f14.6)", {" => Wave (A)                :", vp::wave_lambda1, vp::wave_lambda2}));
  static const char* const labels[9] = {
      " => Kalph2/Kalph1 ratio     :", " => Asymmetry parameter(S_L):", " => Asymmetry parameter(D_L):",
      " => Parameter  U            :", " => Parameter  V            :", " => Parameter  W            :",
      " => Parameter  Z            :", " => Parameter Eta0          :", " => Parameter  X            :"};
  for (int m = 1; m <= 9; ++m) win(fline("(a,2f14.6)", {labels[m - 1], vs_pv(m), vs_spv(m)}));
  win("   Scatt. Variable       Background           Sigma");
  for (int i = 1; i <= nbac; ++i) win(fline("(3f18.4)", {bac_pos[sz(i - 1)], vs_pv(9 + i), vs_spv(9 + i)}));
  ref << "!   Position      Sigma     Intensity       Sigma       FWHM        Sigma       Eta         Sigma"
      << "       HG**2          HG        HL       Beta_G       Beta_L       Beta        Imax\n";
  win("");
  win(std::string("!   Position      Sigma     Intensity       Sigma     Shf_FWHM       Sigma     Shf_Eta       Sigma") +
      "        FWHM       Sigma         eta       Sigma       HG**2          HG          HL      Beta_G" +
      "      Beta_L        Beta        Imax");

  const float su = vs_spv(4), sv = vs_spv(5), sw = vs_spv(6), szz = vs_spv(7), sx = vs_spv(9), se0 = vs_spv(8);
  const float lambda = vp::wave_lambda1;
  for (int k = 1; k <= npeak; ++k) {
    const int j = peak_index(k);
    const std::size_t q = sz(k - 1);
    const float pos = vs_pv(j), spos = vs_spv(j), in = vs_pv(j + 1), sin_ = vs_spv(j + 1);
    const float h = pv_fwhm[q], eta = pv_eta[q];
    const float sh = std::sqrt(std::pow(su * dfwhm_du[q], 2.0f) + std::pow(sv * dfwhm_dv[q], 2.0f) +
                               std::pow(sw * dfwhm_dw[q], 2.0f) + std::pow(szz * dfwhm_dz[q], 2.0f) +
                               std::pow(vs_spv(j + 2), 2.0f));
    const float se = std::sqrt(std::pow(sx * deta_dx[q], 2.0f) + se0 * se0 + std::pow(vs_spv(j + 3), 2.0f));
    float imax = 0;
    sum_pv_peaks(2, pos, imax, {}, std::nullopt);
    const float beta0 = imax != 0.0f ? in / imax : 0.0f;
    const std::string head = fline("(2f12.6,1x,2f12.2,1x)", {pos, spos, in, sin_});
    const std::string shifts = fline("(4f12.6)", {vs_pv(j + 2), vs_spv(j + 2), vs_pv(j + 3), vs_spv(j + 3)});
    const std::string widths = fline("(4f12.6)", {h, sh, eta, se});
    if (h < 1e-6f || eta > 1.0f || eta < 0.0f) {
      const std::string tail = stars + stars + stars + stars + fline("(f12.6,1x,f12.1)", {beta0, imax});
      ref << head << widths << tail << "\n";
      win(head + shifts + widths + tail);
      if (vp::irf_on && result_files.irf.is_open())
        result_files.irf << fline("(1x,f12.6,1x)", {pos}) << stars << stars << fline("(2f12.6)", {vs_pv(2), vs_pv(3)})
                         << "\n";
    } else {
      tch_fwhm = h;
      eta_cur = eta;
      const float qr = zbrent(feta, 0.0f, 1.0f, 1.0e-6f);
      if (!vp::lecture_ok) return 0;
      tch_hl = qr * h;
      const float hl = tch_hl;
      const float hg = zbrent(fgau, 0.0f, h, 1.0e-6f);
      if (!vp::lecture_ok) return 0;
      const float bl = hl * pi / 2.0f, bg = 0.5f * hg * std::sqrt(pi / ln2);
      const float b = (pi * h / 2.0f) / (eta + (1.0f - eta) * std::sqrt(pi * ln2));
      const std::string tail = fline("(6f12.6,f12.2)", {hg * hg, hg, hl, bg, bl, b, imax});
      ref << head << widths << tail << "\n";
      win(head + shifts + widths + tail);
      if (vp::irf_on && result_files.irf.is_open())
        result_files.irf << fline("(1x,f12.6,1x,4f12.6)", {pos, hg, hl, vs_pv(2), vs_pv(3)}) << "\n";
    }
    if (vp::x_space == 1 && result_files.rst.is_open()) {
      std::string l = fline("(2f12.6)", {pos, spos});
      if (lambda > vp::epsilon)
        l += fline("(f12.5)", {lambda / (2.0f * std::sin(pos * 0.5f * pi / 180.0f))});
      l += fline("(2f12.2,1x,4f12.6)", {in, sin_, h, sh, eta, se});
      result_files.rst << l << "\n";
    }
  }

  // Agreement factors.
  double sa = 0, sw2 = 0, so = 0;
  for (int i = 0; i < n; ++i) {
    const double d = static_cast<double>(yobs[sz(i)]) - ycalc[sz(i)];
    sa += std::fabs(d);
    sw2 += static_cast<double>(w[sz(i)]) * d * d;
    so += yobs[sz(i)];
  }
  const double rp = so != 0 ? 100.0 * sa / so : 0.0;
  const double rwp = so > 0 ? 100.0 * std::sqrt(sw2 / so) : 0.0;
  const double dof = static_cast<double>(n - cond.N_Free);
  const double rexp = so > 0 && dof > 0 ? 100.0 * std::sqrt(dof / so) : 0.0;
  win("!     Rp(%)    Rwp(%)     Rexp(%)       Chi2 ");
  win(fline("(2f10.1,f12.4,g14.6)", {static_cast<float>(rp), static_cast<float>(rwp), static_cast<float>(rexp), chi2}));

  for (auto* f : {&result_files.ref, &result_files.irf, &result_files.rst, &result_files.ipc})
    if (f->is_open()) f->flush();
  const std::string stem = vp::current_file.substr(0, vp::current_file.find('.'));
  win("");
  win(" Output files:");
  win("    . " + stem + "_PF.new:  input file with refined parameters ");
  win("    . " + stem + "_PF.out:  summary of the fitting procedure");
  win("    . " + stem + "_PF.ref:  refined profile parameters (positions, intensities, H ... and sigmas)");
  win("    . " + stem + "_PF.qfw:  calculated and observed profiles");
  if (vp::irf_on)
    win("    . " + stem + "_PF.IRF:  instrumental resolution file");
  else if (vp::ipc_on)
    win("    . " + stem + "_PF.IPC:  intrinsic profile components*");
  win(std::string(80, '*'));
  return 0;
}

}  // namespace vireo::cw_diffraction_pv
