// The constant-wavelength fit command and the reader of the peak-fitting
// job files (PIK, or NEW written by a previous fit).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BRTL_PowderProfiles_Finger.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "fitting/farrow.h"
#include "calculations/calculations.h"
#include "calculations/irf.h"
#include "fitting/farrow_files.h"
#include "fitting/fit_links.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "readers/results.h"
#include "realwin_window.h"
#include "shell/command_line.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"
#include "brtl_units.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;
namespace f = brtl::fmt;

namespace {

// Turns peak-fitting job files into runs of the fit and carries out the fit command. A job file is
// first parsed whole into Job records; each record is then copied into the shared module state and
// run by cwl_profile_fitting before the next one is loaded, because that state holds one job at a
// time. The interactive entry only picks the files and hands them to the named-file entry. The
// command itself chooses between a job file, the peaks of an automatic search, and a loop around
// the parameter dialog.
std::size_t sz(int i) { return static_cast<std::size_t>(i); }

// One job of a job file as read.
struct Job {
  std::string title;
  float ang_init = 0, ang_fin = 0;
  int nbac = 0, npeak = 0, ncyc = 0, inte = 0, inst = 0, jobt = 0, cont = 0, weight = 0, corr = 0, constr = 0;
  float percent = 0;
  int irf = 0;
  float lambda1 = 0, lambda2 = 0;
  float global[9]{};
  int global_flag[9]{};
  std::vector<float> bac_pos, bac_val;
  std::vector<int> bac_flag;
  std::vector<std::array<float, 4>> peak;
  std::vector<std::array<int, 4>> peak_flag;
};

// Jobs read before a fault stay in the list, so callers test the error text first and run nothing
// from a faulty file.
struct JobFile {
  std::vector<Job> jobs;
  std::string error;  // empty when every job was read
};

class LineSource {
 public:
  LineSource(std::istream& in, std::string file) : in_(in), file_(std::move(file)) {}
  // The next line whose first non-blank character is not "!", left-adjusted.
  bool next(std::string& line) {
    std::string raw;
    while (std::getline(in_, raw)) {
      // Skipped blank and "!" lines are counted too, so where() gives the line number an editor
      // shows.
      ++no_;
      // The stream is opened in binary mode, which can leave the carriage return of a Windows line
      // end in place.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      const auto b = raw.find_first_not_of(" \t");
      if (b == std::string::npos || raw[b] == '!') continue;
      line = raw.substr(b, 256);
      return true;
    }
    return false;
  }
  std::string where() const { return " (" + file_ + ", line " + std::to_string(no_) + ")"; }

 private:
  std::istream& in_;
  std::string file_;
  int no_ = 0;
};

// Each job is read in a fixed order: title, control line, wavelengths, nine global parameters with
// their codes, nbac background lines, npeak peak lines. The counts on the control line decide how
// many lines follow, so one missing line shifts all later ones and usually shows up as a format
// fault further down.
JobFile read_job_file(const std::string& name) {
  JobFile jf;
  brtl::units::InputFile in(name, std::ios::binary);
  if (!in) {
    jf.error = " ! Cannot open the job file " + name + " !";
    return jf;
  }
  LineSource src(in, name);
  std::string l;
  auto fail = [&](const std::string& what) {
    jf.error = what + src.where();
    return jf;
  };
  for (;;) {
    Job j;
    // Reaching the end of the file where a title is due is a fault only for the first job; after a
    // job that announced another, the jobs already read are accepted.
    if (!src.next(l)) return jf.jobs.empty() ? fail("! read title: unknown format !") : jf;
    j.title = l.substr(0, 132);
    if (!src.next(l) || f::read_list(l, {j.ang_init, j.ang_fin, j.nbac, j.npeak, j.ncyc, j.inte, j.inst, j.jobt,
                                          j.cont, j.weight, j.corr, j.constr, j.percent, j.irf}) != f::read_ok)
      return fail("! read ain, afin ...: unknown format !");
    if (!src.next(l) || f::read_list(l, {j.lambda1, j.lambda2}) != f::read_ok) return fail(" ! Wrong PIK file format !");
    // The counts are checked before they drive the loops below and before load_job indexes fixed
    // arrays with them. At least one background point is needed because load_job reads the first
    // and the last one. At the limits a job has 9 + 100 + 4 * 100 = 509 parameters, well within
    // max_params.
    if (j.nbac > max_bac) return fail(" ! WARNING: too many background parameters !");
    if (j.npeak > max_pv_peaks) return fail(" ! Too many peaks in the job (at most 100) !");
    if (j.nbac < 1 || j.npeak < 0) return fail(" ! Wrong number of background points or peaks !");
    if (j.jobt < 1 || j.jobt > 4) return fail(" ! Unknown job type (Jobt 1 to 4) !");
    for (int m = 0; m < 9; ++m)
      if (!src.next(l) || f::read_list(l, {j.global[m], j.global_flag[m]}) != f::read_ok)
        return fail(" ! Wrong global parameter line !");
    for (int i = 0; i < j.nbac; ++i) {
      float p = 0, v = 0;
      int c = 0;
      if (!src.next(l) || f::read_list(l, {p, v, c}) != f::read_ok) return fail(" ! Wrong background line !");
      j.bac_pos.push_back(p);
      j.bac_val.push_back(v);
      j.bac_flag.push_back(c);
    }
    for (int k = 0; k < j.npeak; ++k) {
      std::array<float, 4> v{};
      std::array<int, 4> c{};
      if (!src.next(l) || f::read_list(l, {v[0], v[1], v[2], v[3], c[0], c[1], c[2], c[3]}) != f::read_ok)
        return fail(" ! Wrong peak line !");
      j.peak.push_back(v);
      j.peak_flag.push_back(c);
    }
    jf.jobs.push_back(std::move(j));
    // A cont of 0 ends the reading; anything after that job in the file is ignored.
    if (jf.jobs.back().cont == 0) return jf;
  }
}

// Instrument code of a job to the program's format code (0 when refused:
// the job files know the codes 0, 1, 3 to 6 and 8 to 11).
int format_of_inst(int inst_code) {
  const bool known = inst_code == 0 || inst_code == 1 || (inst_code >= 3 && inst_code <= 6) ||
                     (inst_code >= 8 && inst_code <= 11);
  return known ? instrument_code(inst_code) : 0;
}

void load_job(const Job& j) {
  fit_title = j.title;
  ang_init = j.ang_init;
  ang_fin = j.ang_fin;
  nbac = j.nbac;
  npeak = j.npeak;
  inte = j.inte;
  inst = j.inst;
  jobt = j.jobt;
  cont = j.cont;
  irf_flag = j.irf;
  cond.Max_Cycles = j.ncyc;
  cond.Weight_Mode = j.weight;
  cond.Corr_Max = j.corr;
  if (j.constr != 0) cond.Box_Active = true;
  cond.Box_Percent = j.percent;
  vp::irf_on = j.irf != 0;
  vp::nb_peaks_fit = j.npeak;
  lambda1 = j.lambda1;
  lambda2 = j.lambda2;
  // A zero lambda1 gives a ratio of 1 instead of a division by zero.
  rla = lambda1 != 0.0f ? lambda2 / lambda1 : 1.0f;
  // Clears the values and codes of the previous job, so it has to come before the parameters are
  // stored.
  vs = {};
  for (int m = 1; m <= 9; ++m) {
    vs_pv(m) = j.global[m - 1];
    vs_code(m) = static_cast<std::int16_t>(j.global_flag[m - 1]);
  }
  // Asymmetry values up to 1.0e-6 count as absent. For example S_L = 0.02 with D_L = 0 sets both
  // use_asym and use_hps, and D_L is stored as exactly 0.
  if (vs_pv(2) > 1.0e-6f || vs_pv(3) > 1.0e-6f) use_asym = true;
  if (vs_pv(3) <= 1.0e-6f) {
    use_hps = true;
    vs_pv(3) = 0;
  }
  for (int i = 1; i <= nbac; ++i) {
    bac_pos[sz(i - 1)] = j.bac_pos[sz(i - 1)];
    vs_pv(9 + i) = j.bac_val[sz(i - 1)];
    vs_code(9 + i) = static_cast<std::int16_t>(j.bac_flag[sz(i - 1)]);
  }
  // The angular range is widened to take in the first and last background points, which are used
  // in file order without sorting. A start of 10 with a first point at 8 becomes 8; an end of 90
  // with a last point at 85 stays 90.
  ang_init = std::min(ang_init, bac_pos[0]);
  ang_fin = std::max(ang_fin, bac_pos[sz(nbac - 1)]);
  for (int k = 1; k <= npeak; ++k) {
    // peak_index uses the nbac set above. With 5 background points, peak 1 starts at 15 and peak 2
    // at 19, so two peaks end at 22, which equals 9 + 5 + 4 * 2.
    const int p = peak_index(k);
    for (int m = 0; m < 4; ++m) {
      vs_pv(p + m) = j.peak[sz(k - 1)][sz(m)];
      vs_code(p + m) = static_cast<std::int16_t>(j.peak_flag[sz(k - 1)][sz(m)]);
    }
  }
  vs.N_Params = 9 + nbac + 4 * npeak;
  // Job types 2 and 4 override the Ka2/Ka1 ratio and code read from the file with 0.
  if (jobt == 2 || jobt == 4) {
    vs_pv(1) = 0;
    vs_code(1) = 0;
  }
  vp::wave_lambda1 = lambda1;
  vp::wave_lambda2 = lambda2;
}

std::string lower(std::string s) {
  // The cast to unsigned char matters because std::tolower is undefined for negative values, which
  // accented characters can give.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// There are three outcomes. False with ierr 1 is a refused file, already reported; false with ierr
// untouched means measured data are needed but no data file was named; true means the jobs were
// started, and ierr then tells how the runs ended. Callers should set ierr to 0 beforehand.
bool cwl_profile_fitting_file(const std::string& job_file, const std::string& data_file, int& ierr) {
  const JobFile jf = read_job_file(job_file);
  if (!jf.error.empty()) {
    fit_message(jf.error, "Vireo message:");
    ierr = 1;
    return false;
  }
  // A file read without error holds at least one job. The first job alone decides the format and
  // whether data are needed, for the whole file.
  const int code = format_of_inst(jf.jobs.front().inst);
  if (code == 0) {
    fit_message("!  Format non compatible with Vireo !", "Vireo message:");
    fit_message(job_file, "Vireo message:");
    ierr = 1;
    return false;
  }
  vp::format_code = code;
  vp::pik_file = std::filesystem::path(job_file).filename().string();
  const int jt = jf.jobs.front().jobt;
  if (jt == 1 || jt == 2) {
    if (data_file.empty()) return false;
    std::string name, folder;
    macros::get_name_directory(data_file, name, folder);
    vp::working_folder = folder;
    vp::current_file = name;
    vp::data_file_name = data_file;
    vp::fit_data_file = data_file;
    vp::fit_data_format = code;
  } else {
    std::string name, folder;
    macros::get_name_directory(job_file, name, folder);
    vp::working_folder = folder;
    vp::current_file = name;
    // A simulation has no data file, so the job file takes its place and the result file stem
    // below comes from its name.
    vp::fit_data_file = job_file;
  }
  fit_code = file_stem(vp::fit_data_file);
  const bool pik_saved = vp::pik_mode;
  vp::pik_mode = true;
  for (const Job& j : jf.jobs) {
    load_job(j);
    cwl_profile_fitting(ierr);
    // A failed job stops the ones after it. Leaving by break rather than return lets pik_mode be
    // restored below.
    if (ierr != 0) break;
  }
  vp::pik_mode = pik_saved;
  return true;
}

void cwl_profile_fitting_start(int& ierr) {
  std::string chosen;
  if (!realwin::get_open_file_name(chosen, "Select Profile fitting input file to edit", vp::working_folder,
                                   "Profile fitting input files|*.PIK;*.NEW;*.pik;*.new", true)) {
    readers::dialog_ok = false;
    return;
  }
  readers::dialog_ok = true;
  std::string job = chosen;
  // A .NEW file is copied to the same name with .PIK and the copy is used; if copying fails, the
  // .NEW file itself is read.
  if (lower(std::filesystem::path(job).extension().string()) == ".new") {
    const std::string copy = std::filesystem::path(job).replace_extension(".PIK").string();
    if (realwin::copy_file(job, copy)) job = copy;
  }
  // This first reading only finds out whether a data file must be asked for and with which filter.
  // Faults are left to cwl_profile_fitting_file, which reads the file again and reports them.
  const JobFile jf = read_job_file(job);
  std::string data;
  if (jf.error.empty() && !jf.jobs.empty() && (jf.jobs.front().jobt == 1 || jf.jobs.front().jobt == 2)) {
    const int code = format_of_inst(jf.jobs.front().inst);
    if (code != 0) {
      const std::string filter = data_file_description(code) + "|" + data_file_filter(code);
      if (!realwin::get_open_file_name(data, "Select a data file:", vp::working_folder, filter, true)) {
        readers::dialog_ok = false;
        return;
      }
      vp::chosen_data_file = data;
    }
  }
  // False without an error means nothing was taken, which is passed on like a cancelled dialog.
  if (!cwl_profile_fitting_file(job, data, ierr) && ierr == 0) readers::dialog_ok = false;
}

void cwl_farrow_procedure(const std::string& text) {
  int ierr = 0;
  if (!BRTL_PowderProfiles_Finger::prof_tables_ready) BRTL_PowderProfiles_Finger::init_prof_val();
  const bool single = text.rfind("fit_auto_single_peak", 0) == 0;
  fit_links::connect();
  if (plotting::auto_search_on && !vp::pik_mode) fit_links::load_search_fit_start();
  if (plotting::auto_search_on || vp::pik_mode) {
    // Searched peaks are fitted directly only from three upwards; with fewer, or in PIK mode, a
    // job file is asked for.
    if (plotting::auto_search_on && !vp::pik_mode && vp::nb_peaks_fit >= 3) {
      if (calculations::diffractometer_preset == 0) fit_links::dialog_box_diffractometer();
      if (calculations::diffractometer_preset == 0) return;
      if (cond.Max_Cycles == 0) cond.Max_Cycles = 20;
      cwl_profile_fitting(ierr);
    } else {
      cwl_profile_fitting_start(ierr);
      if (!readers::dialog_ok) {
        plotting::auto_search_on = false;
        return;
      }
    }
    if (ierr != 0) return;
    // The result file of the fit becomes the current data file and is read back, so the plot drawn
    // here shows what was written to disk.
    vp::data_file_name = qfw_file_name(vp::fit_data_file);
    vp::format_code = 100;
    vp::nb_patterns = 0;
    plotting::x_grad_automatic = plotting::y_grad_automatic = true;
    readers::lecture_rietveld_file();
    if (!readers::read_ok) return;
    plotting::zoom_on = plotting::focus_on = false;
    plotting::init_grad();
    plotting::dessin();
    return;
  }
  vp::nb_dialog_items = 10 * vp::nb_peaks_fit + 55;
  // A first set-up without a resolution file asks for one; a resolution of
  // formulas gives the widths, so the peaks' D-gamma start at 0.
  if (!single && text.empty() && brtl::trim(calculations::irf_file).empty() && !vp::fit_done) {
    calculations::select_irf_file("fit");
    if (calculations::dialog_ok && calculations::ireso != 4 && calculations::ireso != 8)
      for (int k = 1; k <= vp::nb_peaks_fit; ++k) vs_pv(peak_index(k) + 2) = 0;
  }
  // The dialog comes back until peaks are to be added by mouse, a fit has run, or it is closed
  // without a fit. It also reopens when irf_reload_dialog is set, or when a fit is requested with
  // no peaks.
  for (;;) {
    if (single) {
      plotting::mode_profile_fit = true;
      vp::nb_peaks_fit = 1;
      cond.Max_Cycles = 99;
      vs_pv(8) = 1.0e-5f;
      vp::ipc_on = vp::irf_on = vp::irf_reload_dialog = false;
      // With nbac = 2 the background values are parameters 10 and 11 and the only peak starts at
      // 12. Codes are thus set for Eta0, both background values, position, intensity and D-gamma,
      // while D-eta at 15 is not touched.
      vs_code(10) = vs_code(11) = vs_code(8) = 1;
      vs_code(12) = vs_code(13) = vs_code(14) = 1;
      nbac = 2;
    } else {
      cwl_dialog_box_farrow_parameters();
    }
    if (plotting::mode_add_peaks) {
      new_status();
      menu_module::status_bar[0].text = "Mouse: Left: select intensity / Right: Valid & cancel";
      return;
    }
    if (vp::nb_peaks_fit > 0 && plotting::mode_profile_fit) {
      npeak = vp::nb_peaks_fit;
      cwl_profile_fitting(ierr);
      // Batch mode leaves right after the run, without the extrema, status bar or redraw.
      if (vp::batch_mode) return;
      plotting::calcul_extrema();
      plotting::mode_profile_fit = false;
      vp::fit_done = true;
      general_status_bar();
      break;
    }
    // Closed without a fit: the peak list is dropped and the resolution window, if still open, is
    // closed with it.
    if (!vp::irf_reload_dialog && !plotting::mode_profile_fit) {
      vp::fit_done = false;
      vp::nb_peaks_fit = 0;
      clear_status();
      if (calculations::irf_window != 0 && realwin::window_exists(calculations::irf_window))
        realwin::destroy_window(calculations::irf_window);
      break;
    }
    if (single) break;
  }
  plotting::init_grad();
  plotting::dessin();
}

}  // namespace vireo::cw_diffraction_pv
