/*
 * Turns the plot's picked peaks, background points and range into a fitting job and runs the fit
 * on profile 1. Peak_Fit_Command either reads the job from a file, prepares it for further
 * editing, or opens the dialog, making the job first if needed. Start_Profile_Fitting fills
 * Fit_Job and the peak list. The scattering variable of the pattern then selects the
 * constant-wavelength or the time-of-flight dialog and its run. All steps share Fit_Job and
 * lists(), with Job_Defined telling whether a job exists.
 */
#include "calculations/peak_fit_command.h"

#include <algorithm>
#include <string>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_text.h"
#include "calculations/fit_job.h"
#include "calculations/peak_fit_cw.h"
#include "calculations/peak_fit_dialog.h"
#include "calculations/peak_fit_tof.h"
#include "calculations/pik_file.h"
#include "data_io/profile_store.h"
#include "BRTL_Diffraction_Patterns_utilities.h"
#include "calculations/peak_search.h"
#include "graphics/graph2d.h"
#include "shell/menu_states.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_files.h"

namespace vireo2006 {
namespace {

namespace msg = BRTL_IO_Messages;
using Pattern = BRTL_Diffraction_Patterns::DIFFRACTION_PATTERN_TYPE;

// Trimmed and in lower case, so the comparisons in this code use lower-case words such as "tof".
std::string scat_var() {
  return brtl::lower(brtl::trim(store().pattern(1).Scattering_Variable.view()));
}

void draw_fit();

// A fitting dialog, then its fit and the new picture.
void dialog_and_fit(void (*dialog)(bool&), void (*run)(const std::string&, Pattern&, int&)) {
  bool failed = false;
  dialog(failed);
  if (failed) return;
  auto& pat = store().pattern(1);
  const std::string name = std::string(brtl::trim_right(pat.File_Path.view())) +
                           std::string(brtl::trim_right(pat.File_Name.view()));
  int status = 0;
  // Cleared before the run, so a true value afterwards can only come from this run; otherwise an
  // earlier fit could pass for a new one.
  Fit_Job.Fit_Done = false;
  run(name, pat, status);
  if (status != 0 || !Fit_Job.Fit_Done) return;
  store().profile_has_calc[0] = true;
  draw_fit();
}

// The fitted range between the limits the run set.
void draw_fit() {
  plot_graph2d(store().num_profiles, Fit_Job.X_Init, Fit_Job.X_Fin, plot().Ywin_Min, plot().Ywin_Max);
}

void open_dialog_of_kind(bool rlu_too) {
  const std::string sv = scat_var();
  if (sv == "2theta" || sv == "distance" || (rlu_too && sv == "r.l.u.")) {
    dialog_and_fit(CW_Fit_Dialog, Run_CW_Fit);
  } else if (sv == "tof") {
    dialog_and_fit(TOF_Peak_Fit_Dialog, Run_TOF_Peak_Fit);
  } else {
    msg::Show_Error_Message("Fitting procedure is not available for this type of data");
  }
}

}  // namespace

// Resets only part of the job: wavelengths, Ka ratio, background flags and the picked lists keep
// their values.
void Reset_Fit_Job() {
  auto& j = Fit_Job;
  j.Ncycles = 30;
  j.X_Init = j.X_Fin = j.Y_Init = j.Y_Fin = 0.0f;
  j.Npeak = 0;
  j.D2tof = 0.0f;
  j.Shape = {};
  j.Shape_Flag = {};
  j.Asym = {};
  j.Asym_Flag = {};
}

void Start_Profile_Fitting() {
  auto& L = lists();
  auto& bp = L.Background_Points;
  const auto& pat = store().pattern(1);
  // Background points take precedence over clicked range ends. The first and last in list order
  // become the range, so the list has to run in ascending x.
  if (bp.np >= 1) {
    Fit_Job.X_Init = bp.x[0];
    Fit_Job.Y_Init = bp.y[0];
    Fit_Job.X_Fin = bp.x[static_cast<std::size_t>(bp.np - 1)];
    Fit_Job.Y_Fin = bp.y[static_cast<std::size_t>(bp.np - 1)];
  } else {
    // Range ends clicked on the background are the job's already.
    if (!(L.Init_Set && L.Fin_Set) && pat.Npts > 0) {
      // Data height at x: the 1-based index from locate_r is clamped to 1..Npts, so a window edge
      // outside the data takes the first or last point.
      auto height = [&](float x) {
        const int j = std::clamp(BRTL_Math_General::locate_r(pat.X, pat.Npts, x), 1, pat.Npts);
        return pat.Y[static_cast<std::size_t>(j - 1)];
      };
      Fit_Job.X_Init = plot().Xwin_Min;
      Fit_Job.X_Fin = plot().Xwin_Max;
      Fit_Job.Y_Init = height(Fit_Job.X_Init);
      Fit_Job.Y_Fin = height(Fit_Job.X_Fin);
    }
    // With no background points, the two range ends become the background list.
    bp.np = 2;
    bp.x[0] = Fit_Job.X_Init;
    bp.y[0] = Fit_Job.Y_Init;
    bp.x[1] = Fit_Job.X_Fin;
    bp.y[1] = Fit_Job.Y_Fin;
  }
  L.Init_Set = L.Fin_Set = true;
  auto& pk = L.Picked_Peaks;
  bool none_found = false;
  // The automatic search runs only when nothing is picked, so peaks chosen by hand are kept.
  if (pk.count == 0) {
    int status = 0;
    std::string message;
    Auto_Peak_Detection(status, message);
    if (status == -1) {
      if (brtl::trim(message) != "Cancelled") msg::Show_Error_Message(message);
      return;
    }
    none_found = pk.count == 0;
    if (none_found) menu::set_status(1, "No peak found: the fitting job keeps its former peaks");
  }
  if (!none_found) {
    if (pk.count > max_fit_peaks) {
      msg::Show_Info_Message("The maximum number of peaks to fit was reached!");
      pk.count = max_fit_peaks;
    }
    // Every peak, found or clicked, from its mark, with the width measured
    // on the data.
    const float w = 10.0f * (pat.Step > 0.0f ? pat.Step : (pat.Npts > 1 ? pat.X[1] - pat.X[0] : 0.0f));
    const std::string sv = scat_var();
    for (int e = 0; e < pk.count; ++e) {
      const auto E = static_cast<std::size_t>(e);
      auto& p = pk.peaks[E];
      const auto& m = L.Peak_Marks[E];
      p.Peak_Position = m.x;
      p.Peak_Intensity = m.height;
      p.Marker_Shown = true;
      // Other variables keep the width they had; the mean below still fills in a missing one.
      if (sv != "2theta" && sv != "tof") continue;
      const float W = BRTL_Diffraction_Patterns::Measure_Peak_FWHM(pat, m.x, m.height, m.background, w);
      p.Shift_Width = W;
      // For 2theta these hold the left half-height point: a peak at 30 with W = 0.2, height 1100
      // and background 100 gives x = 29.9 and y = 600.
      p.Shift_Alpha = sv == "2theta" ? m.x - 0.5f * W : 0.0f;
      p.Shift_Beta = sv == "2theta" ? (m.height - m.background) * 0.5f + m.background : 0.0f;
      p.Half_Width_Shown = true;
    }
    Fit_Job.Npeak = pk.count;
  }
  float sum = 0.0f;
  int n = 0;
  for (int e = 0; e < Fit_Job.Npeak; ++e) {
    const float w = pk.peaks[static_cast<std::size_t>(e)].Shift_Width;
    if (w > 0.0f) sum += w, ++n;
  }
  // Widths 0.2, 0 and 0.4 give 0.6 / 2 = 0.3 for the middle peak. With no measured width the
  // divisor is 1, which avoids 0/0 and leaves a mean of 0.
  const float mean = sum / static_cast<float>(n >= 2 ? n : 1);
  for (int e = 0; e < Fit_Job.Npeak; ++e) {
    auto& p = pk.peaks[static_cast<std::size_t>(e)];
    // A width that could not be measured (0 or below, or not a number when
    // the peak stands on flat data) takes the mean.
    if (!(p.Shift_Width > 0.0f)) p.Shift_Width = mean;
  }
}

void Peak_Fit_Command(int id) {
  if (store().num_profiles < 1) return;
  auto& L = lists();
  if (id == 40224) {
    std::string file;
    if (!kit::WSelectFile("Input PIK/NEW File (*.pik,*.new)|*.pik;*.new|", kit::MustExist, file,
                          "Select PIK/NEW file to open"))
      return;
    bool failed = false;
    Read_Pik_File(file, failed);
    if (failed) {
      msg::Show_Error_Message("Error Reading the PIK file!");
      return;
    }
    L.Job_Defined = true;
    open_dialog_of_kind(false);
    return;
  }
  // Only prepares the job, so that peaks can still be edited; no dialog opens here.
  if (id == 40194) {
    menu::set_checked(40194, true);
    menu::set_status(1, "Insert or delete peaks can be done before fitting procedure");
    Start_Profile_Fitting();
    L.Job_Defined = true;
    L.Peaks_Auto_Found = true;
    Plot_Refresh();
    return;
  }
  // A job is made here only when none is defined, because Start_Profile_Fitting would overwrite
  // the peak positions and intensities of an existing one with those of the marks.
  const bool have_range = L.Background_Points.np >= 2 || (L.Init_Set && L.Fin_Set);
  if (!L.Job_Defined && have_range && L.Picked_Peaks.count >= 1) {
    Start_Profile_Fitting();
    L.Job_Defined = true;
  }
  open_dialog_of_kind(true);
}

}  // namespace vireo2006
