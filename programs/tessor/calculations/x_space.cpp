// d-spacings of the HKL list with their Bragg angles and satellites, the
// conversions between sin(theta)/lambda, d, d*, Q, theta and 2theta, and the
// Bragg angles of the loaded reflections.
#include <cmath>
#include <string>

#include "BRTL_Math_General_core.h"
#include "BRTL_Reflections_Utilities_index.h"
#include "brtl_format.h"
#include "tessor_calculations.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

using brtl::fmt::edit_f;
using brtl::fmt::format_line;

namespace {

// Links the two scales used here: Q = FOUR_PI * sin(theta)/lambda.
constexpr float FOUR_PI = 12.566371f;
// Multiplies radians into degrees; dividing by it goes back, as the cosine and sine of the 2theta
// shift need.
constexpr float RAD_TO_DEG = 180.0f / 3.1415927f;

// arcsin in degrees through the arc tangent; the caller checks s^2 < 1.
float asin_deg(float s) { return std::atan(s / std::sqrt(1.0f - s * s)) * RAD_TO_DEG; }

// Printed with decimals because satellite indices are fractional, such as 0.75 0 0.
std::string indices(const brtl::Vec3f& h) {
  return " " + brtl::fmt::free_field(h[0], 6, 2) + " " + brtl::fmt::free_field(h[1], 6, 2) + " " + brtl::fmt::free_field(h[2], 6, 2);
}
std::string value10(float v) { return std::string(5, ' ') + edit_f(v, 10, 4); }

// One line of the d_hkl listing: `mark` is empty without satellites.
void dhkl_line(const brtl::Vec3f& h, const std::string& mark, bool test_absence) {
  // Five characters with either form, as the marks passed are one character long, so marked and
  // unmarked lines stay in the same columns.
  const std::string lead = mark.empty() ? std::string(5, ' ') : std::string(4, ' ') + mark;
  // An absent reflection gets a remark in place of its values. The caller's flag comes first, so
  // satellites skip the test altogether.
  if (test_absence && STRUCTURE_HAS_SPACE_GROUP() && BRTL_Reflections_Utilities::hkl_absentr(h, SPG)) {
    WRITE_INFO(lead + indices(h) + std::string(5, ' ') + " <<< not allowed in the current space group!");
    return;
  }
  float q = 0.0f, d = 0.0f, stl = 0.0f;
  CALCUL_Q_D_STL(h, q, d, stl);
  std::string line = lead + indices(h) + std::string(5, ' ') + value10(d) + value10(stl) + value10(q);
  if (WAVE_KNOWN) {
    // Bragg's law, sin(theta) = lambda / 2d. With a wavelength of 1.54, d = 2 gives 0.385 and
    // theta near 22.6, while d = 0.7 gives 1.1, which no angle can satisfy. The strict limit also
    // keeps asin_deg from dividing by zero at exactly 1.
    const float s = WAVELENGTH / (2.0f * d);
    if (s * s < 1.0f) {
      const float tt = 2.0f * asin_deg(s);
      // The correction applies to 2theta: a constant, a cosine and a sine term. Theta is half of
      // the corrected value, so a constant shift of 0.1 turns 2theta = 40 into 40.1 and theta into
      // 20.05.
      const float c = TWO_THETA_SHIFT[0] + TWO_THETA_SHIFT[1] * std::cos(tt / RAD_TO_DEG) +
                      TWO_THETA_SHIFT[2] * std::sin(tt / RAD_TO_DEG);
      line += value10((tt + c) / 2.0f) + value10(tt + c);
    } else {
      line += std::string(5, ' ') + (mark.empty() ? " out of angular range !!" : "out of angular range !!");
    }
  }
  WRITE_INFO(line);
}

}  // namespace

void CALCUL_DHKL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_dhkl");
  if (!CELL_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("   CELL parameters have to be known for d_hkl calculation ...");
    WRITE_INFO("");
    return;
  }
  // A volume this small is taken as not yet calculated.
  if (UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("out");
  WRITE_INFO("");
  WRITE_INFO("    . d_hkl CALCULATIONS");
  WRITE_INFO("      ------------------");
  WRITE_INFO("");
  if (WAVE_KNOWN) {
    WRITE_INFO(std::string(5, ' ') + "Wave = " + edit_f(WAVELENGTH, 10, 5) + " A");
    WRITE_INFO("");
    WRITE_INFO("        h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)   theta(deg.)    "
               "2theta(deg.)");
  } else {
    WRITE_INFO("        h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)");
  }
  WRITE_INFO("");
  // Done once before the loop so that the reciprocal cell follows the current cell parameters.
  CALCUL_CELL_STAR();
  // With a modulation vector each entry gives three lines, the entry and its
  // two satellites; the absence test is made on the entry itself.
  for (int j = 1; j <= HKL_COUNT; ++j) {
    // The list is used from index 1 to HKL_COUNT.
    const brtl::Vec3f& h = HKL_LIST[static_cast<std::size_t>(j)];
    if (!QVEC_KNOWN) {
      dhkl_line(h, "", true);
      continue;
    }
    if (j > 1) WRITE_INFO("");
    // The mark is a blank, not an empty string: it selects the layout of a line with satellites
    // while showing no sign.
    dhkl_line(h, " ", true);
    // For the entry 1 0 0 and a vector of 0.25 0 0 the satellites are 0.75 0 0 and 1.25 0 0.
    dhkl_line({h[0] - QVEC[0], h[1] - QVEC[1], h[2] - QVEC[2]}, "-", false);
    dhkl_line({h[0] + QVEC[0], h[1] + QVEC[1], h[2] + QVEC[2]}, "+", false);
  }
  WRITE_INFO("");
}

// Lists the stored values of one kind with their equivalents. Each value is first reduced to s =
// sin(theta)/lambda and d, from which the other columns follow. An unknown kind returns silently,
// and the two angle kinds need a wavelength.
void X_SPACE_CALCULATION(std::string_view kind) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "X_space_calculation (" + std::string(kind) + ")");
  struct Kind {
    std::string_view name;
    X_SPACE_KIND index;
    // The order of the titles has to match the order in which the columns are put together below.
    const char* header;  // with a wavelength; the first 60 columns without
  };
  static const Kind kinds[] = {
      {"STL", XS_STL, "       STL(A-1)         Q(A-1)           d(A)     dstar(A-1)     theta(deg)   2theta(deg)"},
      {"DHKL", XS_DHKL, "           d(A)     dstar(A-1)       STL(A-1)         Q(A-1)     theta(deg)    2theta(deg)"},
      {"DSTAR", XS_DSTAR, "        d*(A-1)           d(A)       STL(A-1)         Q(A-1)     theta(deg)    2theta(deg)"},
      {"QHKL", XS_QHKL, "         Q(A-1)           d(A)     dstar(A-1)       STL(A-1)     theta(deg)    2theta(deg)"},
      {"THETA", XS_THETA, "     Theta(deg)           d(A)     dstar(A-1)         Q(A-1)       STL(A-1)"},
      {"2THETA", XS_2THETA, "    2Theta(deg)           d(A)     dstar(A-1)         Q(A-1)       STL(A-1)"}};
  const Kind* k = nullptr;
  for (const Kind& c : kinds)
    if (c.name == kind) k = &c;
  if (!k) return;
  const bool angle = k->index == XS_THETA || k->index == XS_2THETA;
  if (angle && !WAVE_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("  !! WAVE keyword is a mandatory keyword !!");
    WRITE_INFO("");
    return;
  }
  if (k->index == XS_STL) WRITE_INFO("");
  // Sixty characters are four columns of 15; the cut removes the two angle titles, which have no
  // values without a wavelength.
  WRITE_INFO(WAVE_KNOWN ? std::string(k->header) : std::string(k->header).substr(0, 60));
  WRITE_INFO("");
  const auto f = [](float v) { return edit_f(v, 15, 5); };
  const int n = nb_x_space_values[static_cast<std::size_t>(k->index)];
  for (int i = 0; i < n; ++i) {
    const float v = x_space_values[static_cast<std::size_t>(k->index)][static_cast<std::size_t>(i)];
    // The limit applies to theta, so a 2theta value is halved first: 0.0015 counts as 0.00075 and
    // is skipped. The test also drops zero and negative values before they reach the divisions
    // below.
    if ((k->index == XS_2THETA ? v / 2.0f : v) < 0.001f) continue;
    float s = 0.0f, d = 0.0f;
    switch (k->index) {
      case XS_STL: s = v; d = 1.0f / (2.0f * s); break;
      // For d = 2 this gives s = 0.25, and further down dstar = 0.5 and Q = 3.14159.
      case XS_DHKL: d = v; s = 1.0f / (2.0f * d); break;
      case XS_DSTAR: d = 1.0f / v; s = 1.0f / (2.0f * d); break;
      case XS_QHKL: s = v / FOUR_PI; d = 1.0f / (2.0f * s); break;
      // Theta and 2theta come here; the early return above ensures that the wavelength is known.
      default: {
        const float theta = k->index == XS_THETA ? v : v / 2.0f;
        s = BRTL_Math_General::sind_sp(theta) / WAVELENGTH;
        d = 1.0f / (2.0f * s);
      }
    }
    const float dstar = 1.0f / d, q = FOUR_PI * s;
    // The entered angle leads the row and no angle columns follow, matching the shorter headers of
    // these two kinds.
    if (angle) {
      WRITE_INFO(f(v) + f(d) + f(dstar) + f(q) + f(s));
      continue;
    }
    std::string cols;
    switch (k->index) {
      case XS_STL: cols = f(s) + f(q) + f(d) + f(dstar); break;
      case XS_DHKL: cols = f(d) + f(dstar) + f(s) + f(q); break;
      case XS_DSTAR: cols = f(dstar) + f(d) + f(s) + f(q); break;
      default: cols = f(q) + f(d) + f(dstar) + f(s);
    }
    if (WAVE_KNOWN) {
      const float t = WAVELENGTH / (2.0f * d);
      const float theta = t * t < 1.0f ? asin_deg(t) : 180.0f;
      cols += f(theta) + f(2.0f * theta);
    }
    WRITE_INFO(cols);
  }
  WRITE_INFO("");
}

// Fills sin(theta)/lambda, d and theta for the loaded reflections. Cell and wavelength are both
// required; without either, it returns before touching the arrays and THETA_DONE is not set.
void CALCUL_THETA() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_theta");
  if (!CELL_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("  !! CELL keyword mandatory for the Rint calculation procedure !!");
    WRITE_INFO("");
    return;
  }
  if (!WAVE_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("  !! WAVE keyword mandatory for the Rint calculation procedure !!");
    WRITE_INFO("");
    return;
  }
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "CALCUL_Q for all reflections");
  if (UNIT_CELL.volume < 0.1f) VOLUME_CALCULATION("no_out");
  CALCUL_CELL_STAR();
  const auto& r = reciprocal_cell;
  for (int i = 1; i <= n_ref; ++i) {
    // The qualified names are needed: the locals h, k and l hide the accessors from their own
    // initializers onwards.
    const float h = static_cast<float>(HKL_MODULE::h(i)), k = static_cast<float>(HKL_MODULE::k(i)),
                l = static_cast<float>(HKL_MODULE::l(i));
    // The squared length of the reciprocal vector, 1/d^2. Elements 0 to 2 of the reciprocal cell
    // are lengths and 3 to 5 the cosines of the angles between them, 5 going with h k, 4 with h l
    // and 3 with k l. For 2 0 0 and a first length of 0.1 it is 0.04, so stl = 0.1 and d = 5.
    const float q = h * h * r[0] * r[0] + k * k * r[1] * r[1] + l * l * r[2] * r[2] +
                    2.0f * (h * k * r[0] * r[1] * r[5] + h * l * r[0] * r[2] * r[4] + k * l * r[1] * r[2] * r[3]);
    // Rounding may leave a tiny negative sum, which the square root would turn into a NaN.
    const float stl = std::sqrt(std::max(q, 0.0f)) * 0.5f;
    sinTheta_lambda(i) = stl;
    // The reflection 0 0 0 has no finite d: it is stored as 0 and its theta
    // is left as it was.
    if (stl <= 0.0f) {
      d_hkl(i) = 0.0f;
      continue;
    }
    d_hkl(i) = 1.0f / (2.0f * stl);
    if (d_hkl(i) > 1.0e-6f) {
      const float s = WAVELENGTH / (2.0f * d_hkl(i));
      // A reflection beyond the reach of the wavelength gets theta = 90, the upper limit.
      Theta_hkl(i) = s * s < 1.0f ? asin_deg(s) : 90.0f;
    }
  }
  THETA_DONE = true;
}

// Here sin(theta) is the product stl * lambda: 0.5 with a wavelength of 1 gives 2theta = 60.
// Products of 1 or more give 180. WAVELENGTH is used as it stands, so it must have been set before
// the call.
void CALCUL_2THETA(float stl, float& two_theta) {
  if (DEBUG_level_3) WRITE_DEBUG_PROC_LEVEL(3, "calcul_2theta");
  const float x = stl * WAVELENGTH;
  two_theta = x * x < 1.0f ? 2.0f * asin_deg(x) : 180.0f;
}

}  // namespace tessor
