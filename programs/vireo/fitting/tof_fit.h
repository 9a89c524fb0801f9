// The time-of-flight fit command, its job files, its run, its starting
// dialog and the resolution it starts from.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "fitting/tof_diffraction.h"

namespace vireo::tof_diffraction {

// The time-of-flight resolution of the fit: Sig-2, Sig-1, Sig-0 (SIGMA),
// the coefficients of d^2, d and 1 of the Lorentzian width (GAMMA) and
// alpha0, beta0, alpha1, beta1 (ALFBE).
struct TofResolution {
  std::array<float, 3> sigma{}, gamma{};
  std::array<float, 4> alfbe{};
};
inline TofResolution tof_irf;
inline std::string tof_irf_file;
// Reads a resolution file of kind 5 into tof_irf, the fit's Sig-2, Sig-1,
// Sig-0 and tof_dtt1, with its own message on failure; true on success.
// Given by the resolution-file reader of the program.
inline std::function<bool(const std::string& file)> tof_irf_reader;

// The global alpha, beta and eta at the d-spacing d from tof_irf (the
// Thompson-Cox-Hastings combination of the two widths; eta 0 when both are 0).
void tof_profile_from_resolution(float d, float& alpha, float& beta, float& eta);

// The starting-parameter dialog (43 + 14 n items for n peaks); outcome in
// mode_profile_fit, mode_add_peaks, irf_reload_dialog and lecture_ok.
void tof_dialog_box_farrow_parameters();
// Its "Load IRF file" button: chooses and reads a resolution file.
void tof_load_irf_file();

// One job of a job file.
struct TofJob {
  std::string title;
  float init = 0, fin = 0;
  int nbac = 0, npeak = 0, ncyc = 0, inst = 0, jobt = 0, cont = 0, weight = 0, corr = 0, constr = 0;
  float percent = 0, dtt1 = 0;
  std::array<float, 6> global{};
  std::array<int, 6> global_flag{};
  std::vector<float> bac_pos, bac, peak;  // peak: six values a peak
  std::vector<int> bac_flag, peak_flag;
};
// Reads every job of a job file; an empty text when it is sound, else the
// message naming the file and the line.
std::string read_tof_jobs(const std::string& file, std::vector<TofJob>& jobs);
// Puts a job into the module state.
void load_tof_job(const TofJob& job);

// The run of the job in the module state (ierr 1 when it ends without a
// valid chi-square or refuses to start).
void tof_profile_fitting(int& ierr);
// Reads a job file chosen in the file dialog and runs its jobs.
void tof_profile_fitting_start(int& ierr);
// The same on a named job file and, for fits of measured data, a named
// data file; false when nothing was taken.
bool tof_profile_fitting_file(const std::string& job_file, const std::string& data_file, int& ierr);
// The fit command.
void tof_farrow_procedure();

// The new job file (stem "_PF.new") and the profile file (stem "_TOF.prf")
// of a fit.
void tof_output_files(int n, std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc);
// The result window; its lines of the refined-parameter list go to the
// open unit `ref_unit` (none when 0).  Returns 0.
int tof_qfw_output_window(float chi2, int n, std::span<const float> yobs, std::span<const float> ycalc,
                          std::span<const float> w, int ref_unit);

// The final plot of an interactive fit: the store holds the observed
// points, the calculated profile, the difference and the peak marks.
void wigeon_final_plot(std::span<const float> x, std::span<const float> yobs, std::span<const float> ycalc, int n,
                       int& ierr);

// The run data of the last run (kept until the next one).
struct TofRunData {
  std::vector<float> x, y, w, yc;
  std::vector<float> ysub;  // nobs x npeak, column-major
  int nobs = 0;
  float chi2 = 0;
};
inline TofRunData tof_run;

}  // namespace vireo::tof_diffraction
