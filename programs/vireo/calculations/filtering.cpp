// The derivative, the smoothing by weighted averages and the low-pass
// Fourier filtering of the current pattern, with their transforms.
#include <algorithm>
#include <cmath>
#include <vector>

#include "BRTL_FFT_packed.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "calculations/calc_common.h"
#include "calculations/calculations.h"
#include "readers/scans.h"
#include "realwin_window.h"
#include "shell/math_utils.h"

namespace vireo::calculations {

using namespace detail;

namespace {

// The result slot is not accepted here, because the smoothing and the filtering write their curve
// there; source and destination are thus never the same pattern.
int current() {
  const int p = readers::current_pattern;
  return p >= 1 && p <= vp::pattern_count ? p : 0;
}

bool check_current(std::string_view title) {
  if (current() != 0) return true;
  box("! No current pattern !", title);
  log(" => WARNING: no current pattern");
  log(" ");
  return false;
}

// The label, then a number in two columns, then a text (as a fixed edit).
std::string describe(int p, std::string_view middle, int number, std::string_view end) {
  return (label(p) + std::string(middle) + brtl::fmt::format_line("(i2)", {number}) + std::string(end)).substr(0, 128);
}

}  // namespace

// `value` supplies the text first shown and is overwritten only after OK with a readable, accepted
// number. On every other way out it keeps its old content and `dialog_ok` is false.
void dialog_box_enter_integer(std::string_view keyword, int& value) {
  // "only_one_file": the number of one held pattern (loaded or calculated);
  // at most 100 excluded regions are kept.
  const bool passes = keyword == "iterations";
  const bool one_file = keyword == "only_one_file", regions = keyword == "excluded regions";
  const int top = regions ? 100 : passes ? 100 : 1000;
  std::vector<realwin::DialogItem> items;
  realwin::set_dialog_item(items, 2,
                           one_file  ? std::string("Pattern number:")
                           : regions ? std::string("Number of excluded regions:")
                                     : "Number of " + std::string(keyword) +
                                           (passes ? " for smoothing procedure:" : " for Fourier filtering:"));
  realwin::set_dialog_item(items, 11, std::to_string(value));
  realwin::set_dialog_item(items, 1, "OK", 1);
  realwin::set_dialog_item(items, 1, "Cancel", 0);
  dialog_ok = false;
  if (realwin::dialog_box("Vireo", items) != 1) return;
  int v = 0;
  if (!BRTL_String_Utilities::detail::read_free_int(brtl::trim(items[1].text), v)) return;
  if (one_file && (v < 1 || v > vp::pattern_count + vp::nb_result_patterns)) {
    realwin::message_box("! Wrong pattern number !", "Vireo message: ", 0);
    return;
  }
  // A pattern number has already been checked and refused if wrong, whereas a count is silently
  // brought into range: 250 iterations become 100 and -3 becomes 0, which the smoothing and the
  // filtering treat as nothing to do.
  value = one_file ? v : std::clamp(v, 0, top);
  dialog_ok = true;
}

void calcul_derivative() {
  if (!check_current("Vireo message:")) return;
  const int p = current(), n = vp::nombre_de_points[p - 1];
  if (n < 2) return;
  std::vector<float> xx(static_cast<std::size_t>(n)), yy(xx.size()), yd1(xx.size()), yd2(xx.size());
  for (int i = 1; i <= n; ++i) {
    xx[i - 1] = x(i, p);
    yy[i - 1] = y(i, p);
  }
  // The second derivatives must come first, as the first-derivative routine is handed them.
  math::derivee_seconde(xx.data(), yy.data(), n, yd2.data());
  math::derivee_premiere(xx.data(), yy.data(), n, yd1.data(), yd2.data());
  // The derivatives are computed only: the store and the plot stay as they were.
}

void calcul_smoothing() {
  const char* title = "Vireo message:";
  if (!check_current(title)) return;
  dialog_box_enter_integer("iterations", smoothing_iterations);
  // The iteration count persists between calls, so the dialog opens with the last one used.
  if (!dialog_ok || smoothing_iterations == 0) return;
  if (!room_for_result(title)) return;
  const int p = current(), n = vp::nombre_de_points[p - 1];
  if (n < 7) {
    // The dialog had set this to true; it is taken back because no curve is made.
    dialog_ok = false;
    box("! At least 7 points are needed for the smoothing !", title);
    log(" => WARNING: at least 7 points are needed for the smoothing");
    log(" ");
    return;
  }
  // The smoothing runs on a copy, so the source pattern keeps its measured values.
  std::vector<float> w(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) w[i - 1] = y(i, p);
  math::smoothing_proc(w.data(), n, smoothing_iterations);
  const int r = result_slot();
  for (int i = 1; i <= n; ++i) {
    x(i, r) = x(i, p);
    y(i, r) = w[i - 1];
  }
  // The smoothed curve carries no sigmas (none of an earlier result either).
  readers::sigma[r - 1] = false;
  set_result(n, "smoothed_curve");
  result_label = describe(p, " smoothed_curve with ", smoothing_iterations, " iterations:");
  log("          " + result_label);
}

void calcul_fourier_filtering() {
  const char* title = "Vireo message:";
  if (!check_current(title)) return;
  const int p = current(), n = vp::nombre_de_points[p - 1];
  // Room for four times the data: the n values, n zeros passed on as data, and space up to the
  // next power of two. The zeros keep the two ends of the pattern from mixing through the periodic
  // transform.
  std::vector<float> w(static_cast<std::size_t>(4) * static_cast<std::size_t>(n), 0.0f);
  dialog_box_enter_integer("points in window", fourier_window);
  if (!dialog_ok || fourier_window == 0) return;
  if (!room_for_result(title)) return;
  for (int i = 1; i <= n; ++i) w[i - 1] = y(i, p);
  // With n = 1000 and a window of 10, 2020 values are needed and the length becomes 2048, within
  // the limit of 4000. A window of 100 needs 2200, which leads to 4096 and is refused.
  if (!smooft(w, 2 * n, static_cast<float>(fourier_window), 4 * n)) return;
  const int r = result_slot();
  for (int i = 1; i <= n; ++i) {
    x(i, r) = x(i, p);
    y(i, r) = 2.0f * w[i - 1];
  }
  readers::sigma[r - 1] = false;
  set_result(n, "Fourier_smoothed_curve");
  result_label = describe(p, " smoothed_curve with a window of ", fourier_window, " points");
  log("          " + result_label);
}

// The data are transformed, each harmonic is multiplied by a parabola falling from one to zero,
// and the product is transformed back in place. A larger `pts` cuts off at a lower frequency and
// smooths more.
bool smooft(std::vector<float>& yv, int n, float pts, int mmax) {
  int m = 2;
  const int need = static_cast<int>(static_cast<float>(n) + 2.0f * pts);
  while (m < need) m *= 2;
  // Tested before the first write, so a refusal leaves the caller's values as they were.
  if (m > mmax || m > static_cast<int>(yv.size())) {
    box(" M is too big! ....m = " + brtl::fmt::format_line("(i6)", {m}) + "  Maximun: " +
            brtl::fmt::format_line("(i6)", {mmax}),
        "Vireo message:");
    return false;
  }
  // The factor 1 - c j^2 reaches zero at j = m / pts. With m = 2048 and pts = 16 it is 0.75 at j =
  // 64 and zero from j = 128 on.
  const float c = (pts / static_cast<float>(m)) * (pts / static_cast<float>(m));
  for (int j = n; j < m; ++j) yv[static_cast<std::size_t>(j)] = 0.0f;
  const int l = m / 2;
  float* d = yv.data() - 1;  // 1-based view
  realft(yv.data(), l, 1);
  const float fl = static_cast<float>(l);
  // In the packed form d[1] is the zero-frequency term and d[2] the highest-frequency one, both
  // real. The other harmonics are pairs starting at d[3], hence k = 2 j + 1.
  d[1] /= fl;
  float fac = 1.0f;
  for (int j = 1; j <= l - 1; ++j) {
    const int k = 2 * j + 1;
    // The parabola only falls, so once the factor is zero the remaining harmonics are cleared
    // without computing it again.
    if (std::fabs(fac) > 1e-8f) {
      fac = std::max(0.0f, (1.0f - c * static_cast<float>(j) * static_cast<float>(j)) / fl);
      d[k] *= fac;
      d[k + 1] *= fac;
    } else {
      d[k] = d[k + 1] = 0.0f;
    }
  }
  // The highest harmonic is j = m / 2, where c j^2 is 0.25 pts^2; any window of 2 or more removes
  // it.
  d[2] *= std::max(0.0f, (1.0f - 0.25f * pts * pts) / fl);
  realft(yv.data(), l, -1);
  return true;
}

// `n` is half the number of real values: `smooft` passes m / 2 for m of them.
void realft(float* data, int n, int isign) { BRTL_FFT::Packed_Real_FFT(data, n, isign); }

void fourier(float* data, int nn, int isign) { BRTL_FFT::Packed_Complex_FFT(data, nn, isign); }

}  // namespace vireo::calculations
