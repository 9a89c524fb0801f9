// The constant-wavelength fit run: result files, listing, refinement
// window, data of the fitted range and the Marquardt loop.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "BRTL_Math_General_sort.h"
#include "BRTL_Optimization_LSQ_marquardt.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_bounds.h"
#include "brtl_numeric.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "fitting/farrow.h"
#include "calculations/irf.h"
#include "calculations/peak_search.h"
#include "fitting/farrow_files.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_draw.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;
namespace un = brtl::units;

namespace {

std::size_t sz(int i) { return static_cast<std::size_t>(i); }

void log(const std::string& l) {
  if (vp::settings.log_switch) write_log_file(l);
}

void write_out(const std::string& l) { un::write_line(result_files.out, l); }

// The files a fit appends to, as they were before it: a fit whose job or
// profile file cannot be written leaves them so (its results are in all of
// its files or in none).
struct Appended {
  std::string name;
  bool existed = false;
  std::uintmax_t size = 0;
};
std::vector<Appended> appended;

// The first result file that could not be opened to be appended to, with
// the system's reason ("Error opening file a_PF.REF for writing: Permission
// denied"); empty when all were.
std::string not_appended;

// Opens `name` at its end; true when it existed.
bool open_append(brtl::units::OutputFile& f, const std::string& name) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(name, ec);
  const std::uintmax_t size = existed ? std::filesystem::file_size(name, ec) : 0;
  if (f.is_open()) f.close();
  if (f.open(name, std::ios::app)) appended.push_back({name, existed, ec ? 0 : size});
  else if (not_appended.empty()) not_appended = brtl::units::last_open_failure();
  return existed;
}

void restore_appended() {
  for (const Appended& a : appended) {
    std::error_code ec;
    if (a.existed)
      std::filesystem::resize_file(a.name, a.size, ec);
    else
      brtl::sys::remove_regular_file(a.name);
  }
  appended.clear();
}

const std::string dash_line = "            ------------------------------------ ";

std::vector<std::string> banner(const std::string& version) {
  return {" ", " ", dash_line, "                  --- PROGRAM: Farrow ---",
          "           (profile fitting of the Ondrel Suite)", version, dash_line};
}

std::string run_title() {
  if (vp::pik_mode) return vp::current_file;
  const int p = std::max(1, plotting::current_pattern);
  if (p <= static_cast<int>(vp::data_file.size())) return vp::data_file[sz(p - 1)].title;
  return {};
}

void refinement_window_line(const std::string& l) {
  if (!realwin::window_exists(vp::refinement_window)) return;
  realwin::write_scroll_line(vp::refinement_window, brtl::trim_right(l));
}

}  // namespace

void ResultFiles::close_all() {
  for (auto* f : {&ref, &irf, &rst, &ipc})
    if (f->is_open()) f->close();
  if (out != 0) un::close(out);
  out = 0;
}

std::string file_stem(const std::string& data_file) {
  const auto slash = data_file.find_last_of("/\\");
  const auto dot = data_file.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "qvz";
  return data_file.substr(0, dot);
}

std::string qfw_file_name(const std::string& data_file) {
  const std::string stem = file_stem(data_file);
  if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "_PF") == 0) return stem + ".QFW";
  return stem + "_PF.QFW";
}

void fit_message(const std::string& text, const std::string& title) {
  if (!vp::batch_mode) realwin::message_box(text, title, 0);
  // Without its box (a command file's fit) the reason is told by the
  // caller with its line.
  else if (cwl_no_results_reason.empty())
    cwl_no_results_reason = text;
  log(" => " + text);
}

void cwl_profile_fitting(int& ierr) {
  cond.Converged = false;
  cwl_results_written = false;
  cwl_no_results_reason.clear();
  // The data of an interactive run are the pattern on screen; they are
  // taken before the result files are named after them.  After an
  // automatic search the searched pattern is fitted, not the pattern of
  // the peaks the search added.
  const auto& search = calculations::search_fit_start;
  const bool from_search = plotting::auto_search_on && !vp::pik_mode && search.prepared && search.pattern >= 1 &&
                           search.pattern <= vp::nb_patterns;
  if (!vp::pik_mode) {
    const int p = from_search ? search.pattern : std::max(1, plotting::current_pattern);
    if (p <= static_cast<int>(vp::data_file.size())) {
      vp::format_code = vp::data_file[sz(p - 1)].code;
      vp::data_file_name = vp::data_file[sz(p - 1)].name;
      vp::fit_data_file = vp::data_file_name;
      vp::fit_data_format = vp::format_code;
      // The bare name of the fitted data file, which the result file's
      // header names.
      std::string folder;
      macros::get_name_directory(vp::data_file_name, vp::current_file, folder);
    }
  }
  fit_code = file_stem(vp::fit_data_file);
  log(" > fit_file_name : " + std::string(brtl::trim_right(vp::fit_data_file)));
  log(" > file_code     : " + fit_code);

  // A job the model cannot evaluate is refused before any file is touched.
  npeak = vp::nb_peaks_fit;
  if (const std::string why = check_cwl_job(); !why.empty()) {
    fit_message(why, "Vireo message: profile fitting");
    ierr = 1;
    return;
  }

  // Result files.
  result_files.close_all();
  appended.clear();
  not_appended.clear();
  open_append(result_files.ref, fit_code + "_PF.REF");
  if (vp::irf_on && !open_append(result_files.irf, fit_code + "_PF.IRF")) {
    result_files.irf << "! Resolution function (IRESO=8) : 2theta(deg.)  HG(deg.)   HL(deg.)     S_L    D_L\n"
                     << fline("(5x,i3,a)", {vp::nb_peaks_fit, "      ! <<== include number of points in the following list"})
                     << "\n";
  }
  if (vp::x_space == 1 && vp::ipc_on && calculations::irf_defined)
    vp::ipc_existed = open_append(result_files.ipc, fit_code + "_PF.IPC");
  if (vp::x_space == 1 && !open_append(result_files.rst, fit_code + "_PF.RST")) {
    auto& r = result_files.rst;
    r << "! Vireo profile fitting results:\n"
      << "!   data file: " << brtl::units::free_text(brtl::trim_right(vp::current_file)) << "\n";  // free text
    // The d column as the rows have it: a time of flight gives its
    // coefficient where the angles give their wavelengths.
    const DColumn d = rst_d_column();
    if (d == DColumn::none) {
      r << "!\n!   2theta(deg.) sig_2th    Intensity     sig_int         FWHM    FWHM_sig         ETA     ETA_sig\n"
        << "!" << std::string(103, '-') << "\n";
    } else {
      if (d == DColumn::bragg)
        r << fline("(a,3(2x,f10.5))", {"!    wave (A): ", vp::wave_lambda1, vp::wave_lambda2, vp::wave_ratio}) << "\n";
      else
        r << "!    d = TOF / " << brtl::fmt::whole_field(rst_tof_coefficient(), 12, 5) << "\n";
      r << "!\n!   2theta(deg.) sig_2th        d(A)   Intensity     sig_int         FWHM    FWHM_sig         ETA     "
           "ETA_sig\n"
        << "!" << std::string(114, '-') << "\n";
    }
  }
  if (!not_appended.empty()) {
    // A result file refused (a folder or a file the user may not write):
    // no fit whose results would be lost, the files appended to so far
    // given back as they were; the open is the run's write fault.
    ierr = 1;
    result_files.close_all();
    restore_appended();
    cwl_no_results_reason = " ! " + not_appended + ": no result rows are written !";
    if (!vp::batch_mode) realwin::message_box(cwl_no_results_reason, "Vireo message: profile fitting", 0);
    return;
  }
  BRTL_String_Utilities::get_logunit(result_files.out);
  // The summary of the fit, for the eye (as the time-of-flight fit's).
  un::open(result_files.out, fit_code + "_PF.OUT", {.status = un::Status::Replace, .listing = true});
  const std::string title = run_title();
  auto range_lines = [&](auto&& put) {
    put(" => TITLE: " + title);
    put("");
    put(" => 2Theta range, peaks and cycles read ");
    put(" => 2Theta(init)    : " + wf(ang_init, 12, 6));
    put(" => 2Theta(fin )    : " + wf(ang_fin, 12, 6));
    put(fline("(a,1x,i5)", {" => Number of peaks :", vp::nb_peaks_fit}));
    put(fline("(a,1x,i5)", {" => Number of background points :", nbac}));
    put(fline("(a,1x,i5)", {" => Number of cycles:", cond.Max_Cycles}));
  };
  for (const auto& l : banner("                 (version 3.0 October 1998) ")) write_out(l);
  write_out("");
  range_lines(write_out);

  npeak = vp::nb_peaks_fit;
  if (vp::settings.log_switch) {
    log(" ");
    log(" ");
    for (const auto& l : banner("                 (version 4.0 December 2003) ")) log(l);
    range_lines([](const std::string& l) {
      if (!l.empty()) log(l);
    });
  }

  if (!realwin::window_exists(vp::refinement_window)) {
    vp::refinement_window = realwin::create_text_window("L.S. refinement of CWL data:", 0.05f, 0.05f, 0.45f, 0.35f);
  }
  refinement_window_line(" TITLE: " + title);
  refinement_window_line(" ");

  vs.N_Params = 4 * vp::nb_peaks_fit + nbac + 9;
  if (jobt == 2 || jobt == 4) {
    vs_pv(1) = 0;
    vs_code(1) = 0;
  }
  cond.N_Free = 0;
  for (int m = 1; m <= vs.N_Params; ++m)
    if (vs_code(m) != 0) ++cond.N_Free;

  // Listing of the starting values.
  std::vector<std::string> lst;
  lst.push_back(fline("(a,2f14.6)", {" => Wave (A)               :", vp::wave_lambda1, vp::wave_lambda2}));
  lst.push_back("");
  lst.push_back(" => Global parameters                 Flag");
  const char* g3[3] = {" => Kalph2/Kalph1 ratio    :", " => Asymmetry parameter S_L:", " => Asymmetry parameter D_L:"};
  for (int m = 1; m <= 3; ++m) lst.push_back(fline("(a,f14.6,i3)", {g3[m - 1], vs_pv(m), int{vs_code(m)}}));
  for (const char* l : {"", "      Profile Parameters for Pseudo-Voigt", "        pV(x) = ETA* L(x) + (1-ETA)* G(x)",
                        "    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT", "    ETA  = Eta0 + X * 2T ", ""})
    lst.push_back(l);
  const char* g6[6] = {" => Parameter  U           :", " => Parameter  V           :", " => Parameter  W           :",
                       " => Parameter  Z           :", " => Parameter Eta0         :", " => Parameter  X           :"};
  for (int m = 4; m <= 9; ++m) lst.push_back(fline("(a,f14.6,i3)", {g6[m - 4], vs_pv(m), int{vs_code(m)}}));
  lst.push_back("");
  lst.push_back(" => Background parameters");
  lst.push_back("      Scatt. Variable     Background  Flag");
  for (int i = 1; i <= nbac; ++i)
    lst.push_back(wf(bac_pos[sz(i - 1)], 18, 4) + wf(vs_pv(9 + i), 18, 4) + fline("(i4)", {int{vs_code(9 + i)}}));
  lst.push_back("");
  lst.push_back("      Position      Intensity      D-Gamma         D-Eta          Flags");
  lst.push_back("");
  for (int k = 1; k <= vp::nb_peaks_fit; ++k) {
    const int j = peak_index(k);
    lst.push_back(wf(vs_pv(j), 14, 6) + wf(vs_pv(j + 1), 14, 2) + wf(vs_pv(j + 2), 14, 6) + wf(vs_pv(j + 3), 14, 6) +
                  fline("(5x,4i3)", {int{vs_code(j)}, int{vs_code(j + 1)}, int{vs_code(j + 2)}, int{vs_code(j + 3)}}));
  }
  set_nampar(nbac, vp::nb_peaks_fit);
  lst.push_back("");
  lst.push_back(fline("(a,i4)", {" => Total number of refined parameters: ", cond.N_Free}));
  lst.push_back("");
  for (const auto& l : lst) write_out(l);
  if (vp::settings.log_switch) {
    log(fline("(a,2f14.6)", {" => Wave (A)                :", vp::wave_lambda1, vp::wave_lambda2}));
    log(" => Global parameters                   Flag");
    const char* l3[3] = {" => Kalph2/Kalph1 ratio     : ", " => Asymmetry parameter(S_L): ",
                         " => Asymmetry parameter(D_L): "};
    for (int m = 1; m <= 3; ++m) log(fline("(a,f14.6,i3)", {l3[m - 1], vs_pv(m), int{vs_code(m)}}));
    const char* l6[6] = {" => Parameter  U        :", " => Parameter  V        :", " => Parameter  W        :",
                         " => Parameter  Z        :", " => Parameter Eta0      :", " => Parameter  X        :"};
    for (int m = 4; m <= 9; ++m) log(fline("(a,f14.6,i3)", {l6[m - 4], vs_pv(m), int{vs_code(m)}}));
    for (std::size_t i = 9; i < lst.size(); ++i)
      if (!lst[i].empty()) log(lst[i]);
  }

  if (jobt == 3 || jobt == 4) {
    cwl_profile_simulation();
    result_files.close_all();
    return;
  }

  // The data.
  if (vp::pik_mode || vp::nb_patterns == 0) {
    vp::nb_patterns = 0;
    vp::data_file_name = vp::fit_data_file;
    vp::format_code = vp::fit_data_format;
    readers::lecture_fichier();
    if (!readers::read_ok || vp::nb_patterns < 1) {
      fit_message(" ! The data file " + vp::fit_data_file + " could not be read: no fit !", "Vireo message:");
      result_files.close_all();
      ierr = 1;
      return;
    }
  }
  // The fitted pattern: the last of the store (the one read last).
  const int pat = from_search ? search.pattern : vp::nb_patterns;
  const int npts = vp::nombre_de_points[sz(pat - 1)];
  readers::ensure_arrays();
  // The standard deviations: the pattern's own column when the store keeps
  // one per pattern, else the readers' work column.
  const int scol = vp::settings.sigma_arrays ? pat : 1;
  {
    std::vector<float> key(sz(npts)), xs(sz(npts)), ys(sz(npts)), ss(sz(npts));
    std::vector<int> ind(sz(npts));
    for (int i = 1; i <= npts; ++i) key[sz(i - 1)] = vp::X[readers::at(pat, i)];
    BRTL_Math_General::sort_r(key, npts, ind);
    for (int i = 1; i <= npts; ++i) {
      const int o = ind[sz(i - 1)];
      xs[sz(i - 1)] = vp::X[readers::at(pat, o)];
      ys[sz(i - 1)] = vp::Y[readers::at(pat, o)];
      ss[sz(i - 1)] = readers::sigY[readers::at(scol, o)];
    }
    for (int i = 1; i <= npts; ++i) {
      vp::X[readers::at(pat, i)] = xs[sz(i - 1)];
      vp::Y[readers::at(pat, i)] = ys[sz(i - 1)];
      readers::sigY[readers::at(scol, i)] = ss[sz(i - 1)];
    }
  }
  const float lo = std::min(ang_init, ang_fin), hi = std::max(ang_init, ang_fin);
  run = RunData{};
  for (int i = 1; i <= npts; ++i) {
    const float x = vp::X[readers::at(pat, i)];
    if (x < lo || x > hi) continue;
    const float s = readers::sigY[readers::at(scol, i)];
    run.x.push_back(x);
    run.y.push_back(vp::Y[readers::at(pat, i)]);
    // A point without a standard deviation is weighted 1.
    run.w.push_back(s > 0.0f && std::isfinite(s) ? 1.0f / (s * s) : 1.0f);
  }
  run.nobs = static_cast<int>(run.x.size());
  if (run.nobs < 1) {
    fit_message(" ! No data point in the range of the fit: no fit !", "Vireo message: profile fitting");
    result_files.close_all();
    ierr = 1;
    return;
  }
  run.yc.assign(sz(run.nobs), 0.0f);
  if (vp::nb_peaks_fit <= max_sub_peaks) run.ysub.assign(sz(run.nobs) * sz(std::max(1, vp::nb_peaks_fit)), 0.0f);
  ang_init = run.x.front();
  ang_fin = run.x.back();
  bac_pos[0] = ang_init;
  bac_pos[sz(nbac - 1)] = ang_fin;

  std::vector<std::string> cycle_lines(sz(cond.Max_Cycles + 2), std::string(256, ' '));
  const auto model = [](int i, float x, float& y, std::span<const float> p, std::optional<std::span<float>> d) {
    sum_pv_peaks(i, x, y, p, d);
  };
  for (;;) {
    negative_radicands = ka2_beyond_180 = 0;
    BRTL_Optimization_LSQ::marquardt_fit_v1(model, run.x, run.y, run.w, run.yc, run.nobs, cond, vs,
                                            result_files.out, run.chi2, std::span<std::string>(cycle_lines));
    for (const auto& l : cycle_lines) {
      if (brtl::trim_right(l).empty()) break;
      refinement_window_line(l);
    }
    if (negative_radicands > 0 || ka2_beyond_180 > 0) {
      write_out(" => Caglioti root set to 0 where U tan^2 + V tan + W < 0, Ka2 lines beyond 180 degrees kept at 180");
    }
    if (vp::nb_peaks_fit <= max_sub_peaks && vp::nb_peaks_fit > 0)
      cwl_sub_profile(run.nobs, run.x, vp::nb_peaks_fit, run.ysub);
    if (cond.Converged) {
      if (!vp::batch_mode) realwin::message_box(" Convergence Reached!", "Vireo message: profile fitting", 0);
      if (vp::settings.log_switch) {
        log(" => Profile fitting:  Convergence Reached !");
        log(" ");
      }
      if (!vp::fit_done && vp::nb_zones_fitted < 100) {
        ++vp::nb_zones_fitted;
        vp::angle_min_zone_exclue[sz(vp::nb_zones_fitted - 1)] = ang_init;
        vp::angle_max_zone_exclue[sz(vp::nb_zones_fitted - 1)] = ang_fin;
      }
      plotting::show_excluded = true;
      break;
    }
    if (vp::batch_mode || realwin::message_box("Continue ?", "Profile fitting", 36) != 6) break;
  }

  if (!(run.chi2 >= 1.0e-6f)) {
    // No result rows without a chi-square to scale their sigmas: said, so
    // that a run without rows is not taken for a written fit.
    ierr = 1;
    result_files.close_all();
    cwl_no_results_reason = " ! Profile fitting: Chi2 = " + brtl::short_number(run.chi2) +
                            " is below 1E-06 (no residual to scale the sigmas): no result rows are written !";
    if (!vp::batch_mode) realwin::message_box(cwl_no_results_reason, "Vireo message: profile fitting", 0);
    return;
  }
  if (!cwl_output_files(run.nobs, run.x, run.y, run.yc, inst, run.chi2)) {
    ierr = 1;
    result_files.close_all();
    restore_appended();
    cwl_no_results_reason = " ! " + brtl::units::write_fault_message() + ": no result rows are written !";
    if (!vp::batch_mode) realwin::message_box(cwl_no_results_reason, "Vireo message: profile fitting", 0);
    return;
  }
  appended.clear();
  cwl_qfw_output_window(run.chi2, run.nobs, run.y, run.yc, run.w);
  cwl_results_written = true;
  result_files.close_all();
  if (vp::irf_on) {
    log(" Create IRF file  : ");
    log("  > fit_file_name : " + std::string(brtl::trim_right(vp::fit_data_file)));
    if (vp::fit_data_file.find('.') != std::string::npos)
      fit_message(fit_code + "_PF.IRF" + " FILE has been created", "Vireo message:");
  }
  if (cont != 1 && !vp::pik_mode && !plotting::auto_search_on && !vp::batch_mode)
    cwl_fit_final_plot(run.x, run.y, run.yc, run.ysub, run.nobs, ierr);
}

}  // namespace vireo::cw_diffraction_pv
