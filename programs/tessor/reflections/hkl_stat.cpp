// Printed statistics of the reflections held: F2/sigma thresholds, F2/F2max
// bands, and counts and mean intensities in ranges of sin(theta)/lambda,
// theta and d.
#include <algorithm>
#include <limits>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_reflections.h"
#include "tessor_state.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// The accumulators of one range.
struct Shell {
  // Doubles as the test for an empty range: the means divide by it, so the tables skip ranges
  // where it is 0.
  int n = 0;
  float sum_F2 = 0, sum_ratio = 0;
  // Start values chosen so that the first reflection added replaces both.
  float F2_min = 1.0e9f, F2_max = -1.0e9f;
  // Filled by add_d only; the d tables print them as the limits of the range.
  float d_first = 0, d_last = 0;
};

void add(Shell& s, int i) {
  s.n += 1;
  s.sum_F2 += F2(i);
  s.sum_ratio += F2(i) / sig_F2(i);
  s.F2_min = std::min(s.F2_min, F2(i));
  s.F2_max = std::max(s.F2_max, F2(i));
}

// The test on n must come before add raises it. d_first keeps the first d met and d_last the
// latest, so they are the smallest and largest only when the reflections come in increasing d.
void add_d(Shell& s, int i) {
  if (s.n == 0) s.d_first = d_hkl(i);
  s.d_last = d_hkl(i);
  add(s, i);
}

// Relative to the whole list, not to one range: 250 of 2000 reflections give 12.5.
float percent(int n) { return static_cast<float>(n) * 100.0f / static_cast<float>(n_ref); }

float mean(float sum, int n) { return sum / static_cast<float>(n); }

// One range line with its percentage.
void range_line(const char* fmt, const std::string& text, const Shell& s) {
  WRITE_INFO(f::format_line(fmt, {text, s.n, " (", percent(s.n), " %)", mean(s.sum_F2, s.n), s.F2_min, s.F2_max,
                                  mean(s.sum_ratio, s.n)}));
}

// Takes the values in the order range_line passes them: text, count, percentage between its two
// texts, then mean F2, smallest F2, largest F2 and mean F2/sig.
const char* const range_fmt = "(a,2x,I8,a,F7.3,a,4(5x,F9.2))";

}  // namespace

void TEST_RATIO_I_SIG() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "test_ratio_I_sig");
  // The order must match the first six labels below.
  const float thr[6] = {10, 5, 4, 3, 2, 1};
  int n_thr[7] = {0, 0, 0, 0, 0, 0, 0};
  int n_zero = 0;
  for (int i = 1; i <= n_ref; ++i) {
    float r = F2(i) / sig_F2(i);
    // There is no break because the counts are cumulative: a ratio of 4.5 is counted under >= 4,
    // >= 3, >= 2 and >= 1. The seventh counter takes the ratios below 1.
    for (int t = 0; t < 6; ++t)
      if (r >= thr[t]) ++n_thr[t];
    if (r < 1.0f) ++n_thr[6];
    if (F2(i) < 0.0001f) ++n_zero;
  }
  WRITE_INFO("   ---- Statistics on F2/sig: ");
  const char* labels[8] = {"         . F2/sig >= 10.: ", "         . F2/sig >=  5.: ", "         . F2/sig >=  4.: ",
                           "         . F2/sig >=  3.: ", "         . F2/sig >=  2.: ", "         . F2/sig >=  1.: ",
                           "         . F2/sig  <  1.: ", "         .     F2  <  0.: "};
  for (int t = 0; t < 8; ++t) {
    int n = t < 7 ? n_thr[t] : n_zero;
    WRITE_INFO(f::format_line("(A,I8,A,F7.3,A)", {labels[t], n, "  (", percent(n), " %)"}));
  }
  WRITE_INFO("");
  // Needs a pass of its own, since the bands below are fractions of the final maximum.
  float F2max = -std::numeric_limits<float>::max();
  for (int i = 1; i <= n_ref; ++i) F2max = std::max(F2max, F2(i));
  int band[11] = {};
  for (int i = 1; i <= n_ref; ++i) {
    float q = F2(i) / F2max;
    int b = 10;
    // Finds the first tenth that q exceeds, from the top down. For q = 0.75 the tests against 0.9
    // and 0.8 fail and the one against 0.7 holds, giving band 2, labelled 0.8 to 0.7. Band 10
    // takes what is not above zero.
    for (int j = 0; j < 10; ++j) {
      if (q > static_cast<float>(9 - j) / 10.0f) {
        b = j;
        break;
      }
    }
    ++band[b];
  }
  WRITE_INFO("   ---- Statistics on F2/F2_max: ");
  const char* blabels[11] = {
      "         . 1.0 >=  F2/F2_max > 0.9: ", "         . 0.9 >=  F2/F2_max > 0.8: ",
      "         . 0.8 >=  F2/F2_max > 0.7: ", "         . 0.7 >=  F2/F2_max > 0.6: ",
      "         . 0.6 >=  F2/F2_max > 0.5: ", "         . 0.5 >=  F2/F2_max > 0.4: ",
      "         . 0.4 >=  F2/F2_max > 0.3: ", "         . 0.3 >=  F2/F2_max > 0.2: ",
      "         . 0.2 >=  F2/F2_max > 0.1: ", "         . 0.1 >=  F2/F2_max > 0.0: ",
      "         . 0.0 <=  F2/F2_max      : "};
  for (int b = 0; b < 11; ++b)
    WRITE_INFO(f::format_line("(A,I8,A,F7.3,A)", {blabels[b], band[b], " (", percent(band[b]), " %)"}));
  WRITE_INFO("");
  float total = 0.0f;
  for (int b = 0; b < 10; ++b) {
    // A running sum from the top band down: bands of 3 % and 4 % print as 3 % above 0.9 and 7 %
    // above 0.8.
    total += percent(band[b]);
    std::string label = "         . F2/F2_max > 0." + std::to_string(9 - b) + ": ";
    WRITE_INFO(f::format_line("(A,F7.3,A)", {label, total, " %"}));
  }
  WRITE_INFO(f::format_line("(A,F7.3,A)", {"         . F2/F2_max < 0.0: ", percent(band[10]), " %"}));
  WRITE_INFO("");
}

void stat_repartition_sintheta_lambda() {
  if (DEBUG_mode) {
    WRITE_DEBUG_PROC_LEVEL(2, "stat_repartition_sintheta_lambda");
    WRITE_DEBUG_PROC_LEVEL(2, "statistic_shell_stl");
  }
  Shell s[15];
  for (int i = 1; i <= n_ref; ++i) {
    float v = sinTheta_lambda(i);
    for (int r = 0; r < 15; ++r) {
      // Ranges are 0.1 wide and exclude their upper limit: 0.34 goes to r = 3, printed as 0.30 --
      // 0.40. Values of 1.5 or more enter no range but still count in the base of the percentages.
      if (v < static_cast<float>(r + 1) / 10.0f) {
        add(s[r], i);
        break;
      }
    }
  }
  WRITE_INFO(" ");
  WRITE_INFO("   ---- Number of reflections in sintheta/lambda ranges:");
  WRITE_INFO(" ");
  WRITE_INFO("  sinTheta/lambda range           reflections          <F2>        F2_min        F2_max      <F2/sig>");
  for (int r = 0; r < 15; ++r) {
    if (s[r].n == 0) continue;
    std::string t = trimmed(f::format_line(
        "(9X,F5.2,A,F5.2)", {static_cast<float>(r) / 10.0f, " -- ", static_cast<float>(r + 1) / 10.0f}));
    range_line(range_fmt, t, s[r]);
  }
  WRITE_INFO(" ");
}

void STAT_REPARTITION_THETA() {
  if (DEBUG_mode) {
    WRITE_DEBUG_PROC_LEVEL(2, "stat_repartition_theta");
    WRITE_DEBUG_PROC_LEVEL(2, "statistic_shell_theta");
  }
  // Upper limits, each excluded from its range: steps of 5 degrees up to 50, then one of 10. A
  // theta of 22 stops at 25 and is printed as 20 -- 25.
  const float lim[11] = {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60};
  Shell s[12];
  for (int i = 1; i <= n_ref; ++i) {
    float t = Theta_hkl(i);
    // The twelfth range has no upper limit and takes every theta that no limit exceeds.
    int r = 11;
    for (int j = 0; j < 11; ++j) {
      if (t < lim[j]) {
        r = j;
        break;
      }
    }
    add(s[r], i);
  }
  WRITE_INFO("");
  WRITE_INFO("   ---- Number of reflections in theta ranges:");
  WRITE_INFO("");
  WRITE_INFO("            theta range           reflections          <F2>        F2_min        F2_max      <F2/sig>");
  for (int r = 0; r < 12; ++r) {
    if (s[r].n == 0) continue;
    std::string t;
    if (r < 11) {
      float lo = r == 0 ? 0.0f : lim[r - 1];
      t = trimmed(f::format_line("(9X,F5.2,A,F5.2)", {lo, " -- ", lim[r]}));
    } else {
      t = brtl::pad(f::format_line("(9X,F5.2,A)", {60.0f, " --      "}), 22).substr(0, 22);
    }
    range_line(range_fmt, t, s[r]);
  }
  WRITE_INFO("");
}

// Prints two tables: ten ranges of equal width in d, then ten of nearly equal numbers of
// reflections. The second goes by position in the arrays, so they must already be in increasing d,
// as they are when CLASSEMENT calls this after a d sort.
void STAT_REPARTITION_D_HKL() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "stat_repartition_d_hkl");
  float dmin = std::numeric_limits<float>::max(), dmax = -std::numeric_limits<float>::max();
  for (int i = 1; i <= n_ref; ++i) {
    dmin = std::min(dmin, d_hkl(i));
    dmax = std::max(dmax, d_hkl(i));
  }
  float w = dmax - dmin;
  Shell a[10];
  for (int i = 1; i <= n_ref; ++i) {
    // The last tenth is the default, so the largest d has a place even if rounding puts the
    // computed limit slightly off.
    int r = 9;
    for (int k_ = 1; k_ <= 9; ++k_) {
      // Upper limits are included. For d from 1.0 to 3.0 the steps are 0.2, so d = 1.5 passes 1.2
      // and 1.4, stops at 1.6 and goes to r = 2.
      if (d_hkl(i) <= dmin + static_cast<float>(k_) * 0.1f * w) {
        r = k_ - 1;
        break;
      }
    }
    add_d(a[r], i);
  }
  auto text = [](const Shell& s) {
    // Shows the d values met in the range, not its computed limits, so neighbouring lines need not
    // join up.
    return trimmed(f::format_line("(8X,F5.2,A,F5.2)", {s.d_first, " -- ", s.d_last}));
  };
  WRITE_INFO(" ");
  WRITE_INFO("   ---- Number of reflections in d_hkl ranges:");
  WRITE_INFO(" ");
  WRITE_INFO("           d_hkl range           reflections           <F2>        F2_min        F2_max      <F2/sig>");
  for (const Shell& s : a)
    if (s.n > 0) range_line("(a,3x,I8,a,F7.3,a,4(5x,F9.2))", text(s), s);
  Shell b[10];
  for (int i = 1; i <= n_ref; ++i) {
    int r = 9;
    for (int k_ = 1; k_ <= 9; ++k_) {
      // Cuts by place in the list: with 50 reflections, number 12 lies beyond 5 and 10 but within
      // 15, and goes to r = 2.
      if (static_cast<float>(i) <= static_cast<float>(k_) * 0.1f * static_cast<float>(n_ref)) {
        r = k_ - 1;
        break;
      }
    }
    add_d(b[r], i);
  }
  WRITE_INFO(" ");
  WRITE_INFO("   ---- Number of reflections in d_hkl ranges:");
  WRITE_INFO(" ");
  WRITE_INFO("           d_hkl range     reflections                 <F2>        F2_min        F2_max      <F2/sig>");
  for (const Shell& s : b) {
    if (s.n == 0) continue;
    // No percentage here, since each range holds about a tenth of the list by construction; 12x
    // fills most of the space it would take.
    WRITE_INFO(f::format_line("(a,3x,I8,12x,4(5x,F9.2))", {text(s), s.n, mean(s.sum_F2, s.n), s.F2_min, s.F2_max,
                                                          mean(s.sum_ratio, s.n)}));
  }
  WRITE_INFO("");
}

}  // namespace tessor
