// The automatic fit of the one peak in view: a straight background through
// the ends of the plotted range, the peak's start from the points above
// it, one wavelength or a Ka1/Ka2 doublet, then the constant-wavelength
// fit in its single-peak mode on those points alone.
#include "fitting/single_peak.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brtl_text.h"
#include "calculations/irf.h"
#include "fitting/farrow.h"
#include "fitting/fit_state.h"
#include "plotting/plotting.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/state_aliases.h"

namespace vireo::cw_diffraction_pv {

namespace vp = vireo::vireo_params;
namespace pl = vireo::plotting;
namespace rd = vireo::readers;

namespace {

struct Anode {
  const char* name;
  float l1, l2;
};
constexpr Anode anodes[4] = {
    {"CU", 1.540598f, 1.544390f}, {"MO", 0.709260f, 0.713540f}, {"CO", 1.788920f, 1.792850f}, {"FE", 1.936080f, 1.940020f}};

// Kept between calls: the window and the position of the maximum.
int i1_kept = 0, i2_kept = 0;
float x0_kept = 0;

}  // namespace

bool fit_single_peak_procedure(const std::string& anode) {
  const int p = std::clamp(pl::current_pattern, 1, std::max(vp::pattern_count, 1));
  if (vp::pattern_count < 1) return false;
  const auto P = static_cast<std::size_t>(p - 1);
  const int n = vp::nombre_de_points[P];
  auto X = [&](int i) { return vp::X[rd::at(p, i)]; };
  auto Y = [&](int i) { return vp::Y[rd::at(p, i)]; };
  const vp::DataFileInfo& info = vp::data_file[P];
  vp::fit_data_file = info.name;
  nbac = 2;

  // The window: from the first point beyond x_min_plot to the last one
  // not beyond x_max_plot; a view reaching past the pattern's ends takes
  // its first or last point.
  int i1 = 0;
  for (int i = 1; i <= n && i1 == 0; ++i)
    if (X(i) > pl::x_min_plot) i1 = i;
  if (i1 == 0) i1 = 1;
  int i2 = 0;
  for (int i = i1 + 1; i <= n && i2 == 0; ++i)
    if (X(i) > pl::x_max_plot) i2 = i - 1;
  if (i2 == 0) i2 = n;
  if (i2 - i1 + 1 < 3) {
    realwin::message_box(" !! Fewer than three points in the plotted range: no single-peak fit !!", "Vireo message:",
                         0);
    return false;
  }
  i1_kept = i1;
  i2_kept = i2;
  bac_pos[0] = ang_init = X(i1);
  vs_pv(10) = Y(i1);
  bac_pos[1] = ang_fin = X(i2);
  vs_pv(11) = Y(i2);

  const float s = X(i2) != X(i1) ? (Y(i2) - Y(i1)) / (X(i2) - X(i1)) : 0.0f;
  auto b = [&](float x) { return Y(i1) + s * (x - X(i1)); };

  // The maximum: the first point above all before it (from 1E-9); none
  // above 1E-9 takes the middle of the window.
  float ymax = 1.0e-9f;
  int imax = 0;
  for (int i = i1; i <= i2; ++i)
    if (Y(i) > ymax) {
      ymax = Y(i);
      imax = i;
    }
  if (imax == 0) {
    imax = (i1 + i2) / 2;
    ymax = Y(imax);
  }
  const float x0 = X(imax);
  x0_kept = x0;
  vs_pv(12) = x0;

  // Width from the second moment of the peak above the line.
  double s0 = 0, s2 = 0;
  for (int i = i1; i <= i2; ++i) {
    const double h = Y(i) - b(X(i));
    s0 += h;
    s2 += (X(i) - x0) * (X(i) - x0) * h;
  }
  float fwhm = s0 != 0 ? static_cast<float>(1.17741 * std::sqrt(std::fabs(s2 / s0))) : 0.0f;
  if (!(fwhm > 0) || !std::isfinite(fwhm)) fwhm = 0.1f * std::fabs(X(i2) - X(i1));

  vp::nb_peaks_fit = 1;
  vs_pv(6) = 0;
  vs_pv(14) = fwhm;
  pv_fwhm[0] = fwhm;
  vs_pv(13) = fwhm * (ymax - b(x0));
  pl::mode_add_peaks = false;

  const std::string a(brtl::trim_right(brtl::adjustl(anode)));
  if (!a.empty() && a != "CMD") {
    const std::string end = a.size() >= 2 ? a.substr(a.size() - 2) : a;
    for (const Anode& t : anodes)
      if (end == t.name) {
        lambda1 = t.l1;
        lambda2 = t.l2;
      }
    vs_pv(1) = 0.5f;
    vs_code(1) = 1;
    rla = lambda1 > 0 ? lambda2 / lambda1 : 1.0f;
    jobt = 1;
    vp::wave_lambda1 = lambda1;
    vp::wave_lambda2 = lambda2;
    vp::wave_ratio = 0.5f;
  } else {
    rla = 1.0f;
    jobt = 2;
    // A command file's fit takes the wavelength of the pattern it fits
    // (the one WAVE sets), unless a resolution file gave the fit its own:
    // the d-spacings written are those of the pattern's wavelength.
    const bool from_resolution = calculations::irf_defined && calculations::irf.has_wave;
    if (a == "CMD" && !from_resolution && P < rd::longueur_d_onde.size() && rd::longueur_d_onde[P] > 0.0f)
      vp::wave_lambda1 = rd::longueur_d_onde[P];
    // The job written after the fit holds the wavelengths it used.
    lambda1 = vp::wave_lambda1;
    lambda2 = vp::wave_lambda2;
  }
  // The job's instrument is that of the reader of the pattern (as the
  // window's fit takes it), so that the job reads its data file again.
  if (P < vp::Jqx_format.size()) inst = vp::Jqx_format[P];

  // Narrow the pattern to the window (its standard deviations with it),
  // fit, and put the whole pattern back.
  std::vector<float> tempo_x(static_cast<std::size_t>(n)), tempo_y(tempo_x.size()), tempo_s(tempo_x.size(), 0.0f);
  rd::ensure_arrays();
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = rd::at(p, i);
    tempo_x[static_cast<std::size_t>(i - 1)] = vp::X[at];
    tempo_y[static_cast<std::size_t>(i - 1)] = vp::Y[at];
    if (at < rd::sigY.size()) tempo_s[static_cast<std::size_t>(i - 1)] = rd::sigY[at];
  }
  const int m = i2 - i1 + 1;
  for (int i = 1; i <= m; ++i) {
    const std::size_t to = rd::at(p, i), from = static_cast<std::size_t>(i1 + i - 2);
    vp::X[to] = tempo_x[from];
    vp::Y[to] = tempo_y[from];
    if (to < rd::sigY.size()) rd::sigY[to] = tempo_s[from];
  }
  vp::nombre_de_points[P] = m;
  rd::nb_points_read = m;

  cwl_results_written = false;
  cwl_no_results_reason.clear();
  cwl_farrow_procedure("fit_auto_single_peak");

  rd::nb_points_read = n;
  pl::current_pattern = p;
  vp::nombre_de_points[P] = n;
  for (int i = 1; i <= n; ++i) {
    const std::size_t at = rd::at(p, i);
    const auto I = static_cast<std::size_t>(i - 1);
    vp::X[at] = tempo_x[I];
    vp::Y[at] = tempo_y[I];
    if (at < rd::sigY.size()) rd::sigY[at] = tempo_s[I];
    if (I < vp::tmp_X.size()) vp::tmp_X[I] = tempo_x[I];
    if (I < vp::tmp_Y.size()) vp::tmp_Y[I] = tempo_y[I];
  }
  return true;
}

}  // namespace vireo::cw_diffraction_pv
