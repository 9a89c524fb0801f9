// The time-of-flight fit: job files, the run on the library's Marquardt
// engine and the fit command.
#include "fitting/tof_fit.h"

#include "fitting/fit_links.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Optimization_LSQ_marquardt.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "fitting/fit_state.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_text.h"
#include "realwin_window.h"
#include "shell/command_line.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"

namespace vireo::tof_diffraction {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
using namespace vireo::macros;
namespace rd = vireo::readers;
namespace fmt = brtl::fmt;
namespace un = brtl::units;

namespace {

float& P(int m) { return tof_vs.Value[static_cast<std::size_t>(m - 1)]; }
std::int16_t& F(int m) { return tof_vs.Code[static_cast<std::size_t>(m - 1)]; }

void message(const std::string& text) { realwin::message_box(text, "Vireo message:", 0); }
void log(const std::string& text) {
  if (vp::settings.log_switch) write_log_file(text);
}

// The job file's lines: the next line whose first non-blank character is
// not "!", left-adjusted, at most 256 characters; `number` the line's
// number in the file.
struct JobLines {
  brtl::units::InputFile in;
  int number = 0;
  bool next(std::string& line) {
    for (std::string raw; std::getline(in, raw);) {
      ++number;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      line = brtl::trim_right(brtl::adjustl(raw)).substr(0, 256);
      if (!line.empty() && line[0] != '!') return true;
    }
    return false;  // the number stays at the last line of the file
  }
};

// Instrument code of a job file to the program's data format code (-1:
// the job files know the codes 0, 1, 3 to 6 and 8 to 11).
int format_of_inst(int inst) {
  const bool known = inst == 0 || inst == 1 || (inst >= 3 && inst <= 6) || (inst >= 8 && inst <= 11);
  return known ? instrument_code(inst) : -1;
}

// The stem of the result files: the data file up to the last "." of its
// bare name; without one the files are named from "_PF" on, in its folder.
std::string file_code(const std::string& data) {
  const std::size_t slash = data.find_last_of("/\\");
  const std::size_t dot = data.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return data.substr(0, dot);
  return slash == std::string::npos ? std::string() : data.substr(0, slash + 1);
}

int open_unit(const std::string& file, bool append) {
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  un::OpenSpec spec;
  spec.status = append ? un::Status::Unknown : un::Status::Replace;
  spec.append = append;
  spec.action = un::Action::Write;
  return un::open(lun, file, spec) == un::io_ok ? lun : -1;
}

void write(int lun, const std::string& line) {
  if (lun > 0) un::write_line(lun, line);
}

void listing_header(int lun, int nbac, int npeak) {
  for (const char* l : {" ", " ", "            ------------------------------------ ",
                        "                  --- PROGRAM: Wigeon ---",
                        "          (time-of-flight peak fitting of Vireo)", "                (version 0.1 January 2003) ",
                        "            ------------------------------------ "})
    write(lun, l);
  write(lun, "");
  write(lun, " => TITLE: " + tof_title);
  write(lun, "");
  write(lun, " => TOF range, peaks and cycles read ");
  write(lun, fmt::format_line("(a,f14.3)", {" => TOF(init)       : ", tof_init}));
  write(lun, fmt::format_line("(a,f14.3)", {" => TOF(fin )       : ", tof_fin}));
  write(lun, fmt::format_line("(a,i5)", {" => Number of peaks : ", npeak}));
  write(lun, fmt::format_line("(a,i5)", {" => Number of background points : ", nbac}));
  write(lun, fmt::format_line("(a,i5)", {" => Number of cycles: ", tof_cond.Max_Cycles}));
}

void log_header(int nbac, int npeak) {
  if (!vp::settings.log_switch) return;
  write_log_file(" ");
  write_log_file(" ");
  for (const char* l : {"            ------------------------------------ ", "                   --- PROGRAM: Wigeon ---",
                        "                 (version 0.1 January 2003) ",
                        "            ------------------------------------ "})
    write_log_file(l);
  write_log_file(" => TITLE: " + tof_title);
  write_log_file(fmt::format_line("(a,f14.3)", {" => TOF(init)       : ", tof_init}));
  write_log_file(fmt::format_line("(a,f14.3)", {" => TOF(fin )       : ", tof_fin}));
  write_log_file(fmt::format_line("(a,i5)", {" => Number of peaks : ", npeak}));
  write_log_file(fmt::format_line("(a,i5)", {" => Number of background points : ", nbac}));
  write_log_file(fmt::format_line("(a,i5)", {" => Number of cycles: ", tof_cond.Max_Cycles}));
}

const char* const global_labels[6] = {" => Global-Alpha", " => Global-Beta ", " => Sig-2       ",
                                      " => Sig-1       ", " => Sig-0       ", " => Global-Eta  "};

void listing_parameters(int lun, int nbac, int npeak) {
  write(lun, "");
  write(lun, " => Global parameters          Flag");
  for (int m = 1; m <= 6; ++m) write(lun, fmt::format_line("(a,f14.6,i3)", {global_labels[m - 1], P(m), int(F(m))}));
  write(lun, "");
  write(lun, " => Background parameters");
  write(lun, "      Scatt. Variable     Background  Flag");
  for (int i = 1; i <= nbac; ++i)
    write(lun, fmt::format_line("(2f18.4,i4)", {tof_bac_pos[static_cast<std::size_t>(i)], P(6 + i), int(F(6 + i))}));
  write(lun, "");
  write(lun,
        "    Position       Intensity    Shift-Sigma   Shift-alpha    Shift-beta    Shift-Eta       Flags");
  write(lun, "");
  for (int k = 1; k <= npeak; ++k) {
    const int j = tof_first_peak + 6 * (k - 1);
    // A position of 1e7 needs one column more than f14.6 gives it.
    write(lun, fmt::whole_field(P(j), 14, 6) +
                   fmt::format_line("(f14.2,4f14.6,5x,6i2)",
                                    {P(j + 1), P(j + 2), P(j + 3), P(j + 4), P(j + 5), int(F(j)), int(F(j + 1)),
                                     int(F(j + 2)), int(F(j + 3)), int(F(j + 4)), int(F(j + 5))}));
  }
  if (!vp::settings.log_switch) return;
  write_log_file(" => Global parameters        Flag");
  for (int m = 1; m <= 6; ++m) write_log_file(fmt::format_line("(a,f12.4,i3)", {global_labels[m - 1], P(m), int(F(m))}));
  for (int k = 1; k <= npeak; ++k) {
    const int j = tof_first_peak + 6 * (k - 1);
    write_log_file(fmt::format_line("(f14.4,f14.2,4f14.5,5x,6i2)",
                                    {P(j), P(j + 1), P(j + 2), P(j + 3), P(j + 4), P(j + 5), int(F(j)),
                                     int(F(j + 1)), int(F(j + 2)), int(F(j + 3)), int(F(j + 4)), int(F(j + 5))}));
  }
}

int current_pattern() {
  if (pl::current_pattern >= 1 && pl::current_pattern <= vp::pattern_count) return pl::current_pattern;
  return vp::pattern_count;
}

// The standard deviation of point i of pattern p: its own column when the
// store keeps one per pattern, else the readers' column 1; none stored:
// the square root of the counts.
float sigma_of(int p, int i, float y) {
  const std::size_t at = rd::at(rd::sigma_arays ? p : 1, i);
  if (at < rd::sigY.size() && rd::sigY[at] > 0) return rd::sigY[at];
  return std::sqrt(std::fabs(y));
}

}  // namespace

// ---------------------------------------------------------------- job files

std::string read_tof_jobs(const std::string& file, std::vector<TofJob>& jobs) {
  jobs.clear();
  JobLines f;
  f.in.open(std::filesystem::path(file));
  const std::string where_file = " => file: " + file;
  auto at_line = [&](const std::string& what, int n) { return what + "\n" + where_file + ", line " + std::to_string(n); };
  auto at = [&](const std::string& what) { return at_line(what, f.number); };
  if (!f.in) return at("! Unknown format !");
  std::string line;
  do {
    TofJob j;
    if (!f.next(line)) return at("! Unknown format !");
    j.title = line.substr(0, 132);
    if (!f.next(line) ||
        fmt::read_list(line, {j.init, j.fin, j.nbac, j.npeak, j.ncyc, j.inst, j.jobt, j.cont, j.weight, j.corr,
                              j.constr, j.percent}) != fmt::read_ok)
      return at("! Unknown format !");
    const int header = f.number;
    if (!f.next(line) || fmt::read_list(line, {j.dtt1}) != fmt::read_ok) return at(" ! Wrong PIK file format !");
    if (!(j.dtt1 > 1.0e-6f)) return at(" ! The d to TOF coefficient must be positive !");
    if (j.nbac > max_tof_background) return at_line(" ! WARNING: too many background parameters !", header);
    if (j.nbac < 2) return at_line(" ! At least two background points are needed !", header);
    if (j.npeak < 0 || j.npeak > max_tof_peaks) return at_line(" ! WARNING: too many peaks !", header);
    for (int m = 0; m < 6; ++m) {
      auto& v = j.global[static_cast<std::size_t>(m)];
      auto& c = j.global_flag[static_cast<std::size_t>(m)];
      if (!f.next(line) || fmt::read_list(line, {v, c}) != fmt::read_ok) return at(" ! Wrong PIK file format !");
    }
    for (int i = 0; i < j.nbac; ++i) {
      float x = 0, b = 0;
      int c = 0;
      if (!f.next(line) || fmt::read_list(line, {x, b, c}) != fmt::read_ok) return at(" ! Wrong PIK file format !");
      if (i > 0 && !(x > j.bac_pos.back())) return at(" ! Background points must be in ascending order !");
      j.bac_pos.push_back(x);
      j.bac.push_back(b);
      j.bac_flag.push_back(c);
    }
    for (int k = 0; k < j.npeak; ++k) {
      std::array<float, 6> v{};
      std::array<int, 6> c{};
      if (!f.next(line) || fmt::read_list(line, {v[0], v[1], v[2], v[3], v[4], v[5], c[0], c[1], c[2], c[3], c[4],
                                                 c[5]}) != fmt::read_ok)
        return at(" ! Wrong PIK file format !");
      j.peak.insert(j.peak.end(), v.begin(), v.end());
      j.peak_flag.insert(j.peak_flag.end(), c.begin(), c.end());
    }
    jobs.push_back(std::move(j));
  } while (jobs.back().cont != 0);
  return {};
}

void load_tof_job(const TofJob& j) {
  tof_title = j.title;
  tof_init = j.init;
  tof_fin = j.fin;
  tof_nbac = j.nbac;
  tof_npeak = j.npeak;
  tof_inst = j.inst;
  tof_jobt = j.jobt;
  tof_cont = j.cont;
  tof_dtt1 = j.dtt1;
  tof_cond.Max_Cycles = j.ncyc;
  tof_cond.Weight_Mode = j.weight;
  tof_cond.Corr_Max = j.corr;
  if (j.constr != 0) tof_cond.Box_Active = true;
  tof_cond.Box_Percent = j.percent;
  vp::nb_peaks_fit = j.npeak;
  tof_vs.Value.fill(0.0f);
  tof_vs.Code.fill(0);
  for (int m = 1; m <= 6; ++m) {
    P(m) = j.global[static_cast<std::size_t>(m - 1)];
    F(m) = static_cast<std::int16_t>(j.global_flag[static_cast<std::size_t>(m - 1)]);
  }
  for (int i = 1; i <= j.nbac; ++i) {
    const auto I = static_cast<std::size_t>(i - 1);
    tof_bac_pos[static_cast<std::size_t>(i)] = j.bac_pos[I];
    P(6 + i) = j.bac[I];
    F(6 + i) = static_cast<std::int16_t>(j.bac_flag[I]);
  }
  tof_init = std::min(tof_init, tof_bac_pos[1]);
  tof_fin = std::max(tof_fin, tof_bac_pos[static_cast<std::size_t>(j.nbac)]);
  const int first = j.nbac + 7;
  for (std::size_t s = 0; s < j.peak.size(); ++s) {
    P(first + static_cast<int>(s)) = j.peak[s];
    F(first + static_cast<int>(s)) = static_cast<std::int16_t>(j.peak_flag[s]);
  }
  tof_vs.N_Params = 6 + j.nbac + 6 * j.npeak;
  tof_first_peak = first;
}

bool tof_profile_fitting_file(const std::string& job_file, const std::string& data_file, int& ierr) {
  std::string name, folder;
  get_name_directory(job_file, name, folder);
  vp::working_folder = folder;
  vp::pik_file = name;
  std::vector<TofJob> jobs;
  const std::string bad = read_tof_jobs(job_file, jobs);
  if (!bad.empty()) {
    message(bad);
    log(" => " + bad.substr(0, bad.find('\n')));
    ierr = 1;
    return true;
  }
  const int format = format_of_inst(jobs.front().inst);
  if (format < 0) {
    message("!  Format non compatible with Vireo !");
    message(job_file);
    ierr = 1;
    return true;
  }
  // A NEW file is copied to the PIK name beside it.
  std::string lower = job_file;
  lower_case(lower);
  if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".new")
    realwin::copy_file(job_file, job_file.substr(0, job_file.size() - 4) + ".PIK");
  const bool measured = jobs.front().jobt == 1 || jobs.front().jobt == 2;
  if (measured) {
    if (data_file.empty()) return false;
    vp::chosen_data_file = data_file;
    std::string bare, data_folder;
    get_name_directory(data_file, bare, data_folder);
    vp::working_folder = data_folder;
    vp::current_file = bare;
    vp::data_file_name = vp::fit_data_file = data_file;
    vp::format_code = vp::fit_data_format = format;
    tof_code = data_file.substr(0, 132);
    // The jobs fit the data file chosen for them, not whatever pattern the
    // store holds: it is read by the first run.
    vp::pattern_count = 0;
  } else {
    vp::current_file = name;
  }
  for (const TofJob& j : jobs) {
    load_tof_job(j);
    tof_profile_fitting(ierr);
  }
  return true;
}

void tof_profile_fitting_start(int& ierr) {
  std::string job;
  if (!realwin::get_open_file_name(job, "Select Profile fitting input file to edit", vp::working_folder,
                                   "Profile fitting input files|*.PIK;*.NEW", true)) {
    rd::dialog_ok = false;
    return;
  }
  rd::dialog_ok = true;
  std::vector<TofJob> jobs;
  std::string data;
  if (read_tof_jobs(job, jobs).empty() && (jobs.front().jobt == 1 || jobs.front().jobt == 2)) {
    std::string bare, folder;
    get_name_directory(job, bare, folder);
    if (!realwin::get_open_file_name(data, "Select a data file:", folder, "Data files|*.*", true)) {
      rd::dialog_ok = false;
      return;
    }
  }
  rd::dialog_ok = tof_profile_fitting_file(job, data, ierr);
}

// ---------------------------------------------------------------- the run

void tof_profile_fitting(int& ierr) {
  namespace L = BRTL_Optimization_LSQ;
  const int npeak = std::clamp(vp::nb_peaks_fit, 0, max_tof_peaks);
  const int nbac = tof_nbac;
  if (nbac < 2 || nbac > max_tof_background) {
    message(" ! At least two background points are needed !");
    ierr = 1;
    return;
  }
  if (!(tof_dtt1 > 1.0e-6f)) {
    message(" d to TOF coefficient must absolutely be entered !");
    ierr = 1;
    return;
  }
  tof_cond.Converged = false;
  tof_code = file_code(vp::fit_data_file);

  const int ref = open_unit(tof_code + "_PF.REF", true);
  const int out = open_unit(tof_code + "_PF.OUT", false);
  if (out > 0) un::mark_listing_file(out);
  auto close_files = [&] {
    for (int u : {ref, out})
      if (u > 0) un::close(u);
  };
  tof_vs.N_Params = 6 * npeak + nbac + 6;
  tof_first_peak = nbac + 7;
  if (tof_title.empty()) tof_title = vp::current_file;
  listing_header(out, nbac, npeak);
  log_header(nbac, npeak);

  if (vp::refinement_window <= 0 || !realwin::window_exists(vp::refinement_window))
    vp::refinement_window = realwin::create_text_window("L.S. refinement of T.O.F. data:", 0.05f, 0.05f, 0.45f, 0.35f);
  realwin::write_scroll_line(vp::refinement_window, " TITLE: " + tof_title);
  realwin::write_scroll_line(vp::refinement_window, " ");

  int npvar = 0;
  for (int m = 1; m <= tof_vs.N_Params; ++m) npvar += F(m) != 0 ? 1 : 0;
  tof_cond.N_Free = npvar;
  listing_parameters(out, nbac, npeak);
  set_nampar(nbac, npeak);
  write(out, "");
  write(out, fmt::format_line("(a,i4)", {" => Total number of refined parameters: ", npvar}));
  write(out, "");

  // The data: read when the store is empty, else the current pattern.
  if (vp::pattern_count == 0) {
    vp::data_file_name = vp::fit_data_file;
    vp::format_code = vp::fit_data_format;
    rd::lecture_fichier();
  }
  const int p = current_pattern();
  TofRunData& r = tof_run;
  r = {};
  if (p >= 1) {
    const int n = vp::nombre_de_points[static_cast<std::size_t>(p - 1)];
    for (int i = 1; i <= n; ++i) {
      const std::size_t at = rd::at(p, i);
      const float x = vp::X[at], y = vp::Y[at];
      if (x < tof_init || x > tof_fin) continue;
      float s = sigma_of(p, i, y);
      // A point without a usable standard deviation weighs 1.
      if (!(s > 1.0e-5f)) s = 1.0f;
      r.x.push_back(x);
      r.y.push_back(y);
      r.w.push_back(1.0f / (s * s));
    }
  }
  r.nobs = static_cast<int>(r.x.size());
  if (r.nobs == 0) {
    message(" => No data point in the TOF range: nothing to fit");
    log(" => No data point in the TOF range: nothing to fit");
    close_files();
    ierr = 1;
    return;
  }
  r.yc.assign(r.x.size(), 0.0f);
  tof_init = r.x.front();
  tof_fin = r.x.back();
  if (tof_init > tof_fin) std::swap(tof_init, tof_fin);
  tof_bac_pos[1] = tof_init;
  tof_bac_pos[static_cast<std::size_t>(nbac)] = tof_fin;
  if (npeak <= 15) r.ysub.assign(r.x.size() * static_cast<std::size_t>(npeak), 0.0f);

  std::vector<std::string> lines(static_cast<std::size_t>(std::max(tof_cond.Max_Cycles, 0) + 2), std::string(256, ' '));
  for (;;) {
    L::marquardt_fit_v1(sum_jorgensen_vondreele_peaks, r.x, r.y, r.w, r.yc, r.nobs, tof_cond, tof_vs, out, r.chi2,
                        std::span<std::string>(lines));
    for (const std::string& l : lines) {
      if (brtl::trim_right(l).empty()) break;
      realwin::write_scroll_line(vp::refinement_window, brtl::trim_right(l));
    }
    if (!r.ysub.empty()) tof_sub_profile_jorgensen_vondreele(r.nobs, r.x, npeak, r.ysub);
    if (tof_cond.Converged) {
      if (!vp::batch_mode) realwin::message_box(" Convergence Reached!", "Vireo message: Profile fitting", 0);
      log(" => Profile fitting:  Convergence Reached !");
      log(" ");
      if (!vp::fit_done && vp::nb_zones_fitted < 100) {
        ++vp::nb_zones_fitted;
        vp::angle_min_zone_exclue[static_cast<std::size_t>(vp::nb_zones_fitted - 1)] = tof_init;
        vp::angle_max_zone_exclue[static_cast<std::size_t>(vp::nb_zones_fitted - 1)] = tof_fin;
      }
      pl::show_excluded = true;
      break;
    }
    if (realwin::message_box("Continue ?", "Profile fitting", 36) != 6) break;
  }
  if (r.chi2 < 1.0e-5f) {
    close_files();
    ierr = 1;
    return;
  }
  tof_output_files(r.nobs, r.x, r.y, r.yc);
  tof_qfw_output_window(r.chi2, r.nobs, r.y, r.yc, r.w, ref);
  close_files();
  if (tof_cont != 1 && !vp::pik_mode && !pl::auto_search_on) wigeon_final_plot(r.x, r.y, r.yc, r.nobs, ierr);
}

// ---------------------------------------------------------------- the command

void tof_load_irf_file() {
  std::string file;
  if (!realwin::get_open_file_name(file, "Select an IRF file (IRESO=5):", vp::working_folder, "IRF files|*.IRF", true))
    return;
  tof_irf_file = file;
  if (tof_irf_reader) tof_irf_reader(file);
}

namespace {

void end_fit_mode() {
  pl::mode_add_peaks = vp::irf_reload_dialog = pl::mode_profile_fit = false;
  general_status_bar();
  pl::init_grad();
  pl::dessin();
}

void show_result() {
  // The profile file as the output files named it.
  vp::data_file_name = file_code(vp::fit_data_file) + "_TOF.prf";
  vp::format_code = 101;
  vp::loaded.prf_file = true;
  vp::pattern_count = 0;
  pl::x_grad_automatic = pl::y_grad_automatic = true;
  rd::lecture_rietveld_file();
  if (!rd::read_ok) return;
  pl::zoom_on = pl::focus_on = false;
  pl::init_grad();
  pl::dessin();
}

}  // namespace

void tof_farrow_procedure() {
  int ierr = 0;
  fit_links::connect();
  if (pl::auto_search_on || vp::pik_mode) {
    if (pl::auto_search_on) {
      tof_profile_fitting(ierr);
    } else {
      tof_profile_fitting_start(ierr);
      if (!rd::dialog_ok) {
        pl::auto_search_on = false;
        return;
      }
    }
    if (ierr != 0) return;
    show_result();
    return;
  }

  vp::nb_dialog_items = 14 * vp::nb_peaks_fit + 43;
  if (!vp::fit_done) {
    if (brtl::trim_right(tof_irf_file).empty()) {
      std::string file;
      realwin::get_open_file_name(file, "Select an IRF file (IRESO=5):", vp::working_folder, "IRF files|*.IRF", true);
      tof_irf_file = file;
    }
    if (brtl::trim_right(tof_irf_file).empty()) return end_fit_mode();
    if (!tof_irf_reader) message(" ! Time-of-flight resolution files cannot be read in this build !");
    if (!tof_irf_reader || !tof_irf_reader(tof_irf_file)) {
      vp::lecture_ok = true;
      return end_fit_mode();
    }
    // The picked heights become intensities: times the FWHM of the
    // Gaussian of the peak's variance (a variance at or below 0 keeps the height).
    for (int k = 1; k <= vp::nb_peaks_fit && k <= max_tof_peaks; ++k) {
      const int j = 9 + 6 * (k - 1);
      const float d = P(j) / tof_dtt1;
      const float var = P(3) * d * d * d * d + P(4) * d * d + P(5);
      if (var > 0 && std::isfinite(var)) P(j + 1) *= std::sqrt(8.0f * std::log(2.0f) * var);
    }
  }
  for (;;) {
    do tof_dialog_box_farrow_parameters();
    while (!vp::lecture_ok);
    if (pl::mode_add_peaks) {
      message("! This option is not currenly available !");
      pl::mode_add_peaks = false;
      pl::mode_profile_fit = true;
    }
    if (vp::nb_peaks_fit > 0 && pl::mode_profile_fit) {
      tof_profile_fitting(ierr);
      pl::calcul_extrema();
      pl::mode_profile_fit = false;
      vp::fit_done = true;
      general_status_bar();
      break;
    }
    if (!vp::irf_reload_dialog && !pl::mode_profile_fit) {
      vp::fit_done = false;
      vp::nb_peaks_fit = 0;
      clear_status();
      break;
    }
  }
  pl::init_grad();
  if (!pl::mode_add_peaks) pl::dessin();
}

}  // namespace vireo::tof_diffraction
