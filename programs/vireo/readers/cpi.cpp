// Format code 12: CPI files, a header of six lines (comment, first and
// last angle, step, target, wavelength) and one intensity a line after the
// "SCANDATA" line.
#include <cmath>
#include <string>

#include "BRTL_Diffraction_Patterns_range.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "readers/readers.h"
#include "realwin_window.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::readers {

namespace vp = vireo::vireo_params;

namespace {

void cpi_problem(const std::string& title, const std::string& text, const std::string& log_line) {
  realwin::message_box(text, title, 0);
  if (vp::settings.log_switch) {
    write_log_file(log_line);
    write_log_file(" ");
  }
  read_ok = false;
}

// The number of the next line, which holds one ("10,5" is two, not 10).
bool number_line(float& value) {
  std::string line;
  return next_line(line) && one_real_of(line, value);
}

}  // namespace

void data_cpi() {
  read_ok = false;
  const int p = vp::pattern_count;
  const std::string file(brtl::trim(vp::data_file_name));
  std::string line;
  if (!next_line(line)) return read_error(": line 1 (comment)");
  if (!number_line(first_x)) return read_error(": line 2 (2Theta_min) ");
  if (!number_line(last_x)) return read_error(": line3 (2Theta_max");
  if (!(last_x > first_x))
    return cpi_problem("Vireo message: " + file, "! THmin <= THmax !", " => Problem: ! THmin <= THmax !");
  if (!number_line(step_x)) return read_error(": line 4 (2theta_step)");
  const double steps = BRTL_Diffraction_Patterns::Constant_Step_Steps(first_x, step_x, last_x);
  if (!std::isfinite(steps) || std::floor(steps) > static_cast<double>(vp::Max_Points)) {
    int m = vp::Max_Points;
    vp::nombre_de_points[p - 1] = m;
    increase_maxpoints(m);
    return;
  }
  // Steps far below zero (a step of the wrong sign) are no count either.
  const int n = brtl::int_trunc(steps);
  if (n <= 1)
    return cpi_problem("Vireo message:" + file, "! Problem with THmin, step & THmax !",
                       " => ! Problem with THmin, step & THmax !");
  if (!next_line(line)) return read_error(": line 5 (target) ");
  float wave = 0.0f;
  if (!number_line(wave)) return read_error(": line 6 (wavelength) ");
  if (!file_wavelength(wave, "the wavelength", 6)) return;
  longueur_d_onde[p - 1] = wave;
  bool found = false;
  while (!found && next_line(line)) found = line.compare(0, 8, "SCANDATA") == 0;
  if (!found) {
    // No intensity block: nothing to add.
    realwin::message_box(file + " file contains no data !!", "Vireo message:", 0);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    float y = 0.0f;
    if (!number_line(y))
      return read_error("Error reading intensities: " + std::to_string(i - 1) + " of " + std::to_string(n) +
                       " values read");
    vp::Y[at(p, i)] = y;
    vp::X[at(p, i)] = BRTL_Diffraction_Patterns::Constant_Step_Point(first_x, step_x, i - 1);
    sigY[at(1, i)] = counting_sigma(y);
  }
  vp::nombre_de_points[p - 1] = n;
  read_ok = true;
}

}  // namespace vireo::readers
