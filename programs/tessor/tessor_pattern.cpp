/*
 * Simulates a powder diffraction pattern from a list of reflections and writes it as .xy and .prf
 * files, with an optional .pdpf listing. CREATE_DIFFRACTION_PATTERN drives the work: it copies the
 * settings of the chosen beam into the shared PATTERN_ and PROFILE_ variables, counts the points,
 * finds a peak width and shape for each point, sums the peaks and draws noisy counts from the sum.
 * The width, profile and header routines read those shared variables, so the settings of the beam
 * must be in place before they are called. Settings that give too many points or no peak width are
 * refused before an output file is opened.
 */
#include "brtl_units.h"
#include "tessor_pattern.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <optional>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Random_Generators.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_write_reason.h"
#include "tessor_debug.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_launch.h"
#include "tessor_program.h"
#include "tessor_state.h"

namespace tessor {

using brtl::fmt::format_line;

namespace {

constexpr float pi_sp = 3.1415927f;
constexpr float gauss_norm = 0.46971864f;  // sqrt(ln 2 / pi)

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
// A rule of 81 characters: the comment mark and 80 dashes.
std::string dash_line() { return "!" + std::string(80, '-'); }

// Size broadening added to HL and strain broadening added to HG.
void broaden(float two_theta, float& HG, float& HL) {
  // Size acts on the Lorentzian width, which adds linearly. PAT_SIZE_Y goes in as it is, in
  // degrees, while PAT_SIZE gives 2*lambda/(pi*size*cos(theta)) in radians, hence the factor
  // 180/pi. With lambda 1.54 and size 100 at theta near 0 this is 0.0098 rad, so HL grows by about
  // 0.56 degree.
  if (PAT_SIZE_KNOWN) {
    const float c = std::cos(two_theta * 0.5f * pi_sp / 180.0f);
    if (PAT_SIZE_Y_KNOWN)
      HL += PAT_SIZE_Y / c;
    else
      HL += (2.0f * WAVELENGTH / (pi_sp * PAT_SIZE * c)) * 180.0f / pi_sp;
  }
  if (PAT_STRAIN_KNOWN) {
    // The argument is 2theta, so it is halved before the tangent is taken.
    const float t = std::tan(two_theta * pi_sp / 180.0f * 0.5f);
    // PAT_STRAIN_U has the role of the U term of the width formula, a squared width, hence the
    // root. PAT_STRAIN is a plain fraction: 0.001 at 2theta = 90 (tan(theta) = 1) gives 8 * 0.001
    // * 0.4697 * 57.296, about 0.215 degree.
    const float hs = PAT_STRAIN_U_KNOWN ? std::sqrt(PAT_STRAIN_U) * t
                                        : 8.0f * PAT_STRAIN * t * gauss_norm * 180.0f / pi_sp;
    // Gaussian widths combine as squares, unlike the Lorentzian ones above.
    HG = std::sqrt(HG * HG + hs * hs);
  }
}

// Two letters decide between the two profile models; a name that does not start with "PV" is
// treated as TCH throughout the file.
bool is_pv() { return PAT_PROFILE_NAME.view().substr(0, 2) == "PV"; }

}  // namespace

// Copies the range settings of one beam into the shared PATTERN_ variables. An x in either case
// selects the X-ray set and other letters the neutron set. These are copies: a later change to an
// X_ or N_ setting has no effect on the current pattern until this runs again.
void PATTERN_PROFILE_MODULE::SET_CURRENT_PATTERN_RANGE(char beam) {
  const bool x = beam == 'x' || beam == 'X';
  PATTERN_XMIN = x ? X_pattern_xmin : N_pattern_xmin;
  PATTERN_XMAX = x ? X_pattern_xmax : N_pattern_xmax;
  PATTERN_STEP = x ? X_pattern_step : N_pattern_step;
  PATTERN_RANGE = x ? X_pattern_range : N_pattern_range;
  PATTERN_BACKGROUND = x ? X_pattern_background : N_pattern_background;
  PATTERN_SCALE = x ? X_pattern_scale : N_pattern_scale;
  PATTERN_JOB = x ? X_pattern_code : N_pattern_code;
}

// PROFILE_ETA itself is not set here: pattern_widths derives it from eta0 and eta1 at each point.
void PATTERN_PROFILE_MODULE::SET_CURRENT_PV_PROFILE(char beam) {
  const bool x = beam == 'x' || beam == 'X';
  PROFILE_U = x ? X_profile_U : N_profile_U;
  PROFILE_V = x ? X_profile_V : N_profile_V;
  PROFILE_W = x ? X_profile_W : N_profile_W;
  PROFILE_ETA0 = x ? X_profile_eta0 : N_profile_eta0;
  PROFILE_ETA1 = x ? X_profile_eta1 : N_profile_eta1;
}

void PATTERN_PROFILE_MODULE::SET_CURRENT_TCH_PROFILE(char beam) {
  const bool x = beam == 'x' || beam == 'X';
  PROFILE_TCH_U = x ? X_profile_TCH_U : N_profile_TCH_U;
  PROFILE_TCH_V = x ? X_profile_TCH_V : N_profile_TCH_V;
  PROFILE_TCH_W = x ? X_profile_TCH_W : N_profile_TCH_W;
  PROFILE_TCH_X = x ? X_profile_TCH_X : N_profile_TCH_X;
  PROFILE_TCH_Y = x ? X_profile_TCH_Y : N_profile_TCH_Y;
  PROFILE_TCH_Z = x ? X_profile_TCH_Z : N_profile_TCH_Z;
}

// Loads both the PV and the TCH parameters whatever the profile name is, so the choice between
// them can be left to is_pv when the widths are worked out.
void PATTERN_PROFILE_MODULE::SET_CURRENT_PATTERN_PROFILE(char beam) {
  SET_CURRENT_PATTERN_RANGE(beam);
  SET_CURRENT_PV_PROFILE(beam);
  SET_CURRENT_TCH_PROFILE(beam);
}

// Splits a total width H into its Gaussian and Lorentzian parts with polynomials in the shared
// PROFILE_ETA, which the caller must have set. At eta = 0 the result is HG = H and HL = 0; at eta
// = 1 it is HG = 0 and HL = H.
void CALCUL_HGHL(float H, float& HG, float& HL) {
  const float eta = PROFILE_ETA;
  const float r = ((-0.24781f - 0.0081f * eta) * eta - 0.74417f) * eta + 1.0f;
  // At eta = 1 the polynomial comes to -0.00008, just below zero, so without the test the root
  // would be NaN for a pure Lorentzian.
  HG = r > 0.0f ? H * std::sqrt(r) : 0.0f;
  HL = H * (((0.07783f * eta + 0.19289f) * eta + 0.72928f) * eta);
}

// The way back from CALCUL_HGHL: H is the fifth root of a fifth-degree form in the two widths, and
// eta a cubic in HL/H. With HL = 0 it gives H = HG and eta = 0; with HG = 0 it gives H = HL and
// eta = 0.11116 - 0.47719 + 1.36603 = 1. Two zero widths make HL/H a NaN, and pattern_widths
// refuses that point.
void CALCUL_H_ETA(float HG, float HL, float& H, float& eta) {
  const float g2 = HG * HG, l2 = HL * HL;
  const float s = g2 * g2 * HG + 2.69269f * g2 * g2 * HL + 2.42843f * g2 * HG * l2 + 4.47163f * g2 * l2 * HL +
                  0.07842f * HG * l2 * l2 + l2 * l2 * HL;
  H = std::pow(s, 0.2f);
  const float q = HL / H;
  eta = ((0.11116f * q - 0.47719f) * q + 1.36603f) * q;
}

// Splits H by the current PROFILE_ETA, broadens both parts, then joins them again into PROFILE_H
// and PROFILE_ETA. PROFILE_ETA is input and output at once, so it must be set afresh before each
// call or the broadening of one point would carry over into the next.
void CALCUL_NEW_PROFILE_PV(float H, float two_theta) {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, "calcul_new_profile_PV");
  float HG = 0.0f, HL = 0.0f;
  CALCUL_HGHL(H, HG, HL);
  broaden(two_theta, HG, HL);
  CALCUL_H_ETA(HG, HL, PROFILE_H, PROFILE_ETA);
}

// The TCH settings give HG and HL directly, so no split is needed and the old PROFILE_ETA is not
// read. Both widths are passed by value: the broadening stays in here and the result goes to
// PROFILE_H and PROFILE_ETA.
void CALCUL_NEW_PROFILE_TCH(float HG, float HL, float two_theta) {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, "calcul_new_profile_TCH");
  broaden(two_theta, HG, HL);
  CALCUL_H_ETA(HG, HL, PROFILE_H, PROFILE_ETA);
}

// The number of steps from the minimum, with the upper limit itself left out: 10 to 11 in steps of
// 0.25 gives 4 points, 10 to 10.75. It returns 0 for an empty or reversed range and -1 for more
// points than max_pattern_points.
int pattern_point_count(float two_theta_min, float two_theta_max) {
  // Written as a negated test so that a NaN step counts as no step too.
  if (!(PATTERN_STEP > 0.0f)) return 0;
  // The bound is checked on the floating value, before the cast below, because converting a number
  // too large for an int is undefined. The negated form also sends a NaN quotient to -1.
  if (!((double(two_theta_max) - two_theta_min) / PATTERN_STEP <= double(max_pattern_points))) return -1;
  const float n = (two_theta_max - two_theta_min) / PATTERN_STEP;
  return n >= 1.0f ? static_cast<int>(n) : 0;
}

// Fills H and eta with one width and one mixing value per point. At the first point without a
// usable width it stops, puts the angle in bad and returns false, and the arrays are then only
// partly filled. It works through PROFILE_H and PROFILE_ETA, which keep the values of the last
// point computed.
bool pattern_widths(float two_theta_min, int npts, std::vector<float>& H, std::vector<float>& eta, float& bad) {
  H.assign(static_cast<std::size_t>(std::max(npts, 0)), 0.0f);
  eta.assign(H.size(), 0.0f);
  const bool pv = is_pv();
  for (int k = 0; k < npts; ++k) {
    const float tt = two_theta_min + static_cast<float>(k) * PATTERN_STEP;
    const float t = std::tan(tt * 0.5f * pi_sp / 180.0f);
    const float c = std::cos(tt * 0.5f * pi_sp / 180.0f);
    float h2 = 0.0f;
    if (pv) {
      h2 = PROFILE_U * t * t + PROFILE_V * t + PROFILE_W;
      // Set again at each point, since the call below replaces it with the broadened value.
      PROFILE_ETA = PROFILE_ETA0 + PROFILE_ETA1 * tt;
      // The formula yields a squared width, which can go negative over part of the range: U = 0.1,
      // V = -0.3, W = 0.1 at 2theta = 90 gives -0.1. The root is then skipped and the test after
      // the branches refuses the point.
      if (h2 >= 0.0f) CALCUL_NEW_PROFILE_PV(std::sqrt(h2), tt);
    } else {
      h2 = PROFILE_TCH_U * t * t + PROFILE_TCH_V * t + PROFILE_TCH_W;
      const float hl = PROFILE_TCH_X * t + PROFILE_TCH_Y / c + PROFILE_TCH_Z;
      if (h2 >= 0.0f) CALCUL_NEW_PROFILE_TCH(std::sqrt(h2), hl, tt);
    }
    // h2 is tested first because a skipped call leaves PROFILE_H from the point before, which may
    // look valid. The negated comparisons catch NaN as well.
    if (!(h2 >= 0.0f) || !(PROFILE_H > 0.0f) || !std::isfinite(PROFILE_H) || !std::isfinite(PROFILE_ETA)) {
      bad = tt;
      return false;
    }
    H[static_cast<std::size_t>(k)] = PROFILE_H;
    eta[static_cast<std::size_t>(k)] = PROFILE_ETA;
  }
  return true;
}

// Returns one calculated value per entry of H: the sum of the nearby reflections, each spread over
// a pseudo-Voigt peak, times the scale, plus the background. H and eta belong to the point, not to
// the reflection, so the reflections seen from one point share the same width.
std::vector<float> pattern_profile_sum(float two_theta_min, const std::vector<float>& H,
                                       const std::vector<float>& eta, std::span<const float> two_theta,
                                       std::span<const float> intensity) {
  const std::size_t npts = H.size();
  // If the two spans differ in length, the extra entries of the longer one are ignored.
  const std::size_t nref = std::min(two_theta.size(), intensity.size());
  // The reflections by increasing 2theta, so that each point visits only
  // those within its window.
  std::vector<int> order(nref);
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted rather than the data, so that angles and intensities stay paired and the
  // caller's arrays keep their order. The stable sort keeps reflections of equal angle in input
  // order, and so the order of the additions too.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return two_theta[a] < two_theta[b]; });
  std::vector<float> pos(nref), inten(nref);
  for (std::size_t j = 0; j < nref; ++j) {
    pos[j] = two_theta[static_cast<std::size_t>(order[j])];
    inten[j] = intensity[static_cast<std::size_t>(order[j])];
  }
  std::vector<float> y(npts, 0.0f);
  // Differences and profile terms in double precision: a 2theta held in
  // single precision near 100 degrees is only known to 1e-5 degree.
  const double step = PATTERN_STEP, start = two_theta_min;
  for (std::size_t k = 0; k < npts; ++k) {
    const double tt = start + static_cast<double>(k) * step;
    const double h = H[k], e = eta[k];
    // The reach on each side of the point, in degrees: a width of 0.1 and a PATTERN_RANGE of 10
    // give 2 degrees.
    const double window = 2.0 * h * static_cast<double>(PATTERN_RANGE);
    // 2.7725887 is 4 ln 2. With these factors both shapes fall to half their height at a distance
    // h/2, which makes h the full width at half maximum.
    const double cg = 2.7725887 / (h * h), cl = 4.0 / (h * h);
    // Peak heights that give the Gaussian and the Lorentzian unit area before they are mixed by e,
    // so the intensity of a reflection is the area of its peak and not its height.
    const double ag = (2.0 / h) * 0.46971864 * (1.0 - e), al = e * (2.0 / (3.1415927 * h));
    double sum = 0.0;
    auto j = static_cast<std::size_t>(
        std::lower_bound(pos.begin(), pos.end(), static_cast<float>(tt - window)) - pos.begin());
    for (; j < nref && pos[j] < tt + window; ++j) {
      const double d = static_cast<double>(pos[j]) - tt;
      // The search above compares in single precision and may start on a reflection at the very
      // edge; this test in double precision settles it.
      if (!(std::fabs(d) < window)) continue;
      const double d2 = d * d;
      sum += static_cast<double>(inten[j]) * (ag * std::exp(-cg * d2) + al / (1.0 + cl * d2));
    }
    // The background is added after scaling, so a change of PATTERN_SCALE leaves it as it is.
    y[k] = static_cast<float>(static_cast<double>(PATTERN_SCALE) * sum + static_cast<double>(PATTERN_BACKGROUND));
  }
  return y;
}

// Seeds the generator that poisson_counts draws from. A first word other than 0 makes the noise
// repeatable; a first word of 0 asks for a seed from the clocks, which replaces the first four
// words whatever the caller put in them.
void INIT_RANDOM(const std::array<int, 8>& seed) {
  // Seed words beyond the eight given stay 0.
  std::array<int, BRTL_Random_Generators::random_seed_size> words{};
  for (std::size_t i = 0; i < words.size() && i < seed.size(); ++i) words[i] = seed[i];
  if (seed[0] == 0) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const auto steady = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The mask keeps 31 bits, so each piece fits a non-negative int; the shift by 31 then takes
    // the next bits of the same clock.
    words[0] = static_cast<int>(ns & 0x7fffffff);
    words[1] = static_cast<int>((ns >> 31) & 0x7fffffff);
    words[2] = static_cast<int>(steady & 0x7fffffff);
    words[3] = static_cast<int>((steady >> 31) & 0x7fffffff);
  }
  BRTL_Random_Generators::seed_random_source(words);
}

// One draw per point, in order, with the calculated value as mean. Scale and background are
// already in the mean, so both change the relative noise.
std::vector<float> poisson_counts(std::span<const float> mean) {
  std::vector<float> out(mean.size());
  for (std::size_t k = 0; k < mean.size(); ++k)
    out[k] = static_cast<float>(BRTL_Random_Generators::random_poisson_counts(mean[k]));
  return out;
}

// ---------------------------------------------------------------------------
// The files of a simulation.

namespace {

// The structure file named in the headers: 'C' (CIF), 'I' (SHELX) or 0.
char input_file_kind() {
  // A CIF name wins when both kinds are known, and a blank name counts as none. Headers, titles
  // and output names go through this choice, so they agree on the source.
  if (CIF_FILE_KNOWN && !brtl::trim(CIF_FILE_NAME.view()).empty()) return 'C';
  if (INS_FILE_KNOWN && !brtl::trim(INS_FILE_NAME.view()).empty()) return 'I';
  return 0;
}
std::string structure_file_name() {
  char k = input_file_kind();
  return k == 'C' ? trimmed(CIF_FILE_NAME.view()) : k == 'I' ? trimmed(INS_FILE_NAME.view()) : std::string();
}

// The size and strain text for the titles, empty when neither broadening is set. The strain is
// shown times 10000, so 0.001 appears as 10.000.
std::string caption() {
  std::string c;
  if (PAT_SIZE_KNOWN) {
    c = PAT_SIZE_Y_KNOWN ? format_line("(A,F8.5,A)", {"(particle size: Y=", PAT_SIZE_Y, " )"})
                         : format_line("(A,F8.2,A)", {"(particle size=", PAT_SIZE, " A)"});
  }
  if (PAT_STRAIN_KNOWN) {
    c = trimmed(c) + (PAT_STRAIN_U_KNOWN ? format_line("(A,F8.5,A)", {" (strains U= ", PAT_STRAIN_U, ")"})
                                         : format_line("(A,F8.3,A)", {" (strains=", 10000.0f * PAT_STRAIN, " %%)"}));
  }
  return c;
}

std::string space_group_symbol() { return trimmed(CURRENT_SPACE_GROUP.HM_Symbol.view()); }

// The cell of the pattern headers: (3F10.4,3F8.2) wherever a value fits
// with a blank before it, an edge of 10000 A written whole after one.
std::string cell_text() {
  const auto& c = CELL_PARAM;
  return brtl::fmt::free_fields({c.param[0], c.param[1], c.param[2]}, 10, 4) +
         brtl::fmt::free_fields({c.angle[0], c.angle[1], c.angle[2]}, 8, 2);
}

std::string atom_line(const BRTL_Atom_TypeDef::ATOM_TYPE& a) {
  return format_line("(A,5X,2A6,3F10.5,2F8.4)", {"! ", trimmed(a.Label.view()), trimmed(a.Chem_Symbol.view()),
                                                 a.Coords[0], a.Coords[1], a.Coords[2], a.Biso, a.Occ});
}

void write_atoms(std::ostream& o, const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, std::string_view head) {
  o << head << format_line("(I6)", {atoms.Atom_Count}) << '\n';
  // Bounded by the length of the vector as well as by the count, so a count above the stored atoms
  // cannot index past the end.
  for (int i = 0; i < atoms.Atom_Count && i < static_cast<int>(atoms.Atoms.size()); ++i)
    o << trimmed(atom_line(atoms.Atoms[static_cast<std::size_t>(i)])) << '\n';
}

// Prints the step, scale and profile from the shared variables, so the settings of the beam must
// have been loaded first. Beam must be a lower-case 'x' for the X-ray heading.
void write_xy_header(std::ostream& o, char beam, float lambda, float tmin, float tmax,
                     const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms) {
  const std::string cap = trimmed(caption());
  o << dash_line() << '\n';
  o << (beam == 'x' ? "!      Simulation of X-ray diffraction pattern. XY file created by TESSOR "
                    : "!      Simulation of neutron diffraction pattern. XY file created by TESSOR ")
    << brtl::units::free_text(cap) << '\n';
  o << dash_line() << '\n';
  const char kind = input_file_kind();
  if (kind == 'C') o << "! . Input CIF file : " << brtl::units::free_text(structure_file_name()) << '\n';
  if (kind == 'I') o << "! . Input INS file : " << brtl::units::free_text(structure_file_name()) << '\n';
  o << "! \n! Diffraction pattern features :\n";
  o << format_line("(A,F12.5)", {"!   . Wavelength  (A)               = ", lambda}) << '\n';
  o << format_line("(A,F8.3)", {"!   . 2theta_min  (deg.)            = ", tmin}) << '\n';
  o << format_line("(A,F8.3)", {"!   . 2theta_max  (deg.)            = ", tmax}) << '\n';
  o << format_line("(A,F8.3)", {"!   . 2theta_step (deg.)            = ", PATTERN_STEP}) << '\n';
  o << format_line("(A,E10.2)", {"!   . Scale factor                  = ", PATTERN_SCALE}) << '\n';
  o << format_line("(A,F6.0)", {"!   . Constant background value     = ", PATTERN_BACKGROUND}) << '\n';
  // The same test as in pattern_widths, so the header lists the parameters the widths were
  // computed from.
  if (is_pv()) {
    o << "!   . Pseudo-Voigt profile function  :  PV =  eta*L + (1-eta)*G\n";
    o << "!                                      eta = eta0 + 2Theta*eta1\n";
    o << format_line("(A,F8.3)", {"!       . Lorentzian components      : eta  = ", PROFILE_ETA0}) << '\n';
    o << format_line("(A,F8.3)", {"!                                      eta1 = ", PROFILE_ETA1}) << '\n';
    o << "!       . Resolution UVW parameters  (Cagliotti formula)\n";
    o << format_line("(A,F8.4)", {"!                                         U = ", PROFILE_U}) << '\n';
    o << format_line("(A,F8.4)", {"!                                         V = ", PROFILE_V}) << '\n';
    o << format_line("(A,F8.4)", {"!                                         W = ", PROFILE_W}) << '\n';
  } else {
    o << "!   . TCH Voigt profile function  :  V=G@L\n";
    o << "!           HG**2 = U.tan(theta)**2 + V.tan(theta) + W\n";
    o << "!           HL    = X.tan(theta)    + Y/cos(theta) + Z\n";
    o << "!       . Resolution profile parameters:\n";
    const std::pair<const char*, float> p[] = {{"U", PROFILE_TCH_U}, {"V", PROFILE_TCH_V}, {"W", PROFILE_TCH_W},
                                               {"X", PROFILE_TCH_X}, {"Y", PROFILE_TCH_Y}, {"Z", PROFILE_TCH_Z}};
    for (const auto& [n, v] : p)
      o << format_line("(A,F8.4)", {std::string("!              ") + n + " = ", v}) << '\n';
  }
  if (PAT_SIZE_KNOWN)
    o << (PAT_SIZE_Y_KNOWN ? format_line("(A,F8.2)", {"!   . Particle size : Y = ", PAT_SIZE_Y})
                           : format_line("(A,F8.2,A)", {"!   . Particle size  = ", PAT_SIZE, " A"}))
      << '\n';
  if (PAT_STRAIN_KNOWN)
    o << (PAT_STRAIN_U_KNOWN ? format_line("(A,F8.5)", {"!   . Strains      U = ", PAT_STRAIN_U})
                             : format_line("(A,F8.3,A)", {"!   . Strains        = ", 10000.0f * PAT_STRAIN, " %%"}))
      << '\n';
  o << dash_line() << "\n! \n! Structural informations:\n";
  o << "!   . Space group: " << space_group_symbol() << '\n';
  o << "!   . Cell parameters: " << cell_text() << '\n';
  write_atoms(o, atoms, "!   . Atoms (x y z Biso %occ): ");
  o << dash_line() << '\n';
}

std::string prf_title(char beam) {
  const std::string cap = trimmed(caption());
  if (beam != 'x') return "Simulation of neutron diffraction pattern. PRF file created by TESSOR " + cap;
  const char kind = input_file_kind();
  if (kind == 'C')
    return "Simulation of X-ray diffraction pattern. PRF file created by TESSOR (input CIF file :" +
           structure_file_name() + ")" + cap;
  if (kind == 'I')
    return "Simulation of X-ray diffraction pattern. PRF file created by TESSOR (input INS file :" +
           structure_file_name() + ")" + cap;
  return "Simulation of X-ray diffraction pattern. PRF file created by TESSOR " + cap;
}

// The sample block is written only when a structure file is known; the cell, atoms, beam and
// reflection lines follow in either case. The lines come ready made from the caller.
void write_pdpf(std::ostream& o, char beam, float lambda, const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                const std::vector<std::string>& lines) {
  if (input_file_kind() != 0) {
    o << dash_line() << '\n';
    o << "! Powder Diffraction Pattern File created by TESSOR (ver. " << trimmed(PROGRAM_VERSION.view()) << ")\n";
    o << dash_line() << '\n';
    o << "! Input CIF file   : " << brtl::units::free_text(structure_file_name()) << '\n';
    o << "! Sample ID        : " << brtl::units::free_text(trimmed(SAMPLE_ID.view())) << '\n';
    o << "! Compound formula : " << brtl::units::free_text(trimmed(CHEMICAL_FORMULA_SUM.view())) << '\n';
    o << "! Compound name    : " << brtl::units::free_text(trimmed(CHEMICAL_NAME_COMMON.view())) << '\n';
    // "?" is the CIF mark for an unknown value, so the line is left out rather than printed empty
    // of meaning.
    if (trimmed(CHEMICAL_NAME_MINERAL.view()) != "?")
      o << "! Mineral name     : " << brtl::units::free_text(trimmed(CHEMICAL_NAME_MINERAL.view())) << '\n';
    if (trimmed(DATABASE_CODE_ICSD.view()) != "?")
      o << "! code ISCD        : " << trimmed(DATABASE_CODE_ICSD.view()) << '\n';
  }
  o << "! Structural informations:\n";
  o << "!  . Space group: " << space_group_symbol() << '\n';
  o << "!  . Cell parameters: " << cell_text() << '\n';
  write_atoms(o, atoms, "!  . Atoms (x y z Biso %occ): ");
  o << (beam == 'x' ? "! Incident beam  = X-ray\n" : "! Incident beam  = neutrons\n");
  o << format_line("(A,F12.5)", {"! Wavelength (A) = ", lambda}) << '\n';
  o << dash_line() << '\n';
  // Lines are cut to 256 characters first, then lose their trailing blanks.
  for (const std::string& l : lines) o << trimmed(l.substr(0, 256)) << '\n';
}

void cannot_write(const std::string& name) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + name + " file cannot be written !!");
  WRITE_INFO("");
}

// A file of the pattern that is not in place, with the system's reason
// where it gave one ("No space left on device").
void not_in_place(const std::string& name) {
  const std::string why = brtl::units::write_failure_reason(name);
  WRITE_INFO("");
  WRITE_INFO("  !! " + name + " file cannot be written" + (why.empty() ? std::string() : ": " + why) + " !!");
  WRITE_INFO("");
}

}  // namespace

// Refuses unusable settings, opens the files and writes their headers, then computes the curve and
// its noise, picks number formats from the largest value and writes the points and reflections. A
// refusal or a file that does not open returns to the caller, whereas values too large to print,
// or a .prf that cannot be completed, end the program with status 1.
void CREATE_DIFFRACTION_PATTERN(char beam, float wavelength, float two_theta_min, float two_theta_max,
                                const BRTL_Reflections_Utilities::REFLECTION_LIST_TYPE& reflections,
                                std::span<const float> two_theta, std::span<const float> intensity,
                                const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                                const std::vector<std::string>& pdpf_lines, std::optional<std::array<int, 8>> seed) {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, std::string("create_diffraction_pattern (") + beam + ")");
  // From here on beam is exactly 'x' or 'n': the header writers compare with 'x', and the letter
  // becomes part of the file names.
  beam = beam == 'x' ? 'x' : 'n';
  // Must precede the point count, which reads PATTERN_STEP.
  SET_CURRENT_PATTERN_PROFILE(beam);

  // The widths first: settings that give no width refuse the simulation
  // before any file is written.
  const int npts = pattern_point_count(two_theta_min, two_theta_max);
  // Only -1 is a refusal. A count of 0 goes on and gives files with headers and reflections but no
  // points.
  if (npts < 0) {
    // The points are counted before any is made, as the reflections of a
    // range are.
    const std::string key = beam == 'x' ? "X_pattern_step" : "N_pattern_step";
    const std::string& origin = beam == 'x' ? X_pattern_step_origin : N_pattern_step_origin;
    WRITE_INFO("");
    WRITE_INFO("  !! " + key + " = " + brtl::short_number(PATTERN_STEP) +
               format_line("(A,F8.3,A,F8.3,A,I0,A)", {" gives more points from 2theta =", two_theta_min, " to",
                                                      two_theta_max, " deg. than the ", max_pattern_points,
                                                      " a pattern holds !!"}));
    if (!origin.empty()) WRITE_INFO("     >> " + origin);
    WRITE_INFO("  !! no diffraction pattern is created !!");
    WRITE_INFO("");
    return;
  }
  std::vector<float> H, eta;
  float bad = 0.0f;
  if (!pattern_widths(two_theta_min, npts, H, eta, bad)) {
    const std::string p = beam == 'x' ? "X_" : "N_";
    const std::string keys = is_pv() ? p + "profile_U, " + p + "profile_V, " + p + "profile_W"
                                     : p + "profile_TCH_U to " + p + "profile_TCH_Z";
    WRITE_INFO("");
    WRITE_INFO(format_line("(A,F8.3,A)", {"  !! The profile settings give no peak width at 2theta =", bad, " deg. !!"}));
    WRITE_INFO("  !! Check " + keys + " in the [PATTERN SIMULATION] section of tessor.ini:");
    WRITE_INFO("  !! no diffraction pattern is created !!");
    WRITE_INFO("");
    return;
  }

  std::string stem;
  const char kind = input_file_kind();
  if (kind != 0) stem = file_stem(structure_file_name());
  const std::string b(1, beam);
  // A stem "quartz" and beam x give quartz_pat_x.PRF; without a structure file the name is
  // tessor_pat_x.prf.
  const std::string prf_name = kind ? stem + "_pat_" + b + ".PRF" : "tessor_pat_" + b + ".prf";
  const std::string xy_name = kind ? stem + "_pat_" + b + ".XY" : "tessor_pat_" + b + ".xy";
  const std::string pdpf_name = kind ? stem + "_pat_" + b + ".PDPF" : "tessor_pat_" + b + ".pdpf";

  brtl::units::OutputFile xy(xy_name, std::ios::trunc), prf(prf_name, std::ios::trunc), pdpf;
  if (!xy) return cannot_write(xy_name);
  if (!prf) return cannot_write(prf_name);
  write_xy_header(xy, beam, wavelength, two_theta_min, two_theta_max, atoms);
  prf << brtl::units::free_text(prf_title(beam)) << '\n';  // the caption and the file's name are free text
  bool pdpf_written = false;  // in place, and announced with the pattern
  // The .pdpf is an extra: failing to open or close it is reported, but the .xy and .prf are still
  // made.
  if (HKL_PDPF) {
    pdpf.open(pdpf_name, std::ios::trunc);
    if (!pdpf) {
      cannot_write(pdpf_name);
    } else {
      write_pdpf(pdpf, beam, wavelength, atoms, pdpf_lines);
      // Closed here because nothing more is added to it; the result decides whether it is
      // announced at the end.
      pdpf_written = pdpf.close();
      if (!pdpf_written) cannot_write(pdpf_name);
    }
  }
  const int nref = reflections.NRef;
  prf << format_line("(A,I7,5F12.5,I5)", {"  1", npts, wavelength, wavelength, 0.0f, 0.0f, 0.0f, 0}) << '\n';
  prf << format_line("(3I5)", {nref, 0, 0}) << '\n';
  prf << " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";

  // Seeding must come before poisson_counts. With no seed given, the array of zeros makes
  // INIT_RANDOM use the clocks, so the noise differs from run to run.
  INIT_RANDOM(seed.value_or(std::array<int, 8>{}));
  const std::size_t n = static_cast<std::size_t>(std::max(nref, 0));
  const std::vector<float> ycalc =
      pattern_profile_sum(two_theta_min, H, eta, two_theta.first(std::min(n, two_theta.size())),
                          intensity.first(std::min(n, intensity.size())));
  const std::vector<float> yobs = poisson_counts(ycalc);
  if (npts > 0) {
    PROFILE_H = H.back();
    PROFILE_ETA = eta.back();
  }

  float ymax = -std::numeric_limits<float>::max();
  // The noisy counts are included because a draw can exceed the calculated value, and both go
  // through the same format.
  for (std::size_t k = 0; k < ycalc.size(); ++k) ymax = std::max({ymax, ycalc[k], yobs[k]});
  // Decimals are given up as the values grow, to stay within 8 characters: 12345.6 has 2 decimals
  // and prints as 12345.60.
  int decimals = 5;
  if (ymax >= 100.0f) decimals = 4;
  if (ymax >= 1000.0f) decimals = 3;
  if (ymax >= 10000.0f) decimals = 2;
  if (ymax >= 100000.0f) decimals = 1;
  if (ymax >= 1000000.0f) decimals = 0;
  // Counts of 10^7 and more (a strong pattern, a cell of many reflections
  // at one angle) widen the field rather than stop the writer: the columns
  // are separated by tabs.
  // The digits, the point and a sign (Yobs-Ycal).
  int width = 8;
  // Two characters are kept for the point and a sign. A maximum of 10^7 passes the test at widths
  // 8 and 9 and stops at 10, which holds "-10000000.".
  if (std::isfinite(ymax) && ymax >= 10000000.0f)
    while (width < 40 && ymax >= std::pow(10.0f, static_cast<float>(width - 2))) ++width;
  // An infinite maximum, or one of about 10^37 and more, ends the run here. The files are closed
  // first, so they hold their headers but no points.
  if (!std::isfinite(ymax) || width >= 40) {
    xy.close();
    prf.close();
    WRITE_INFO("");
    WRITE_INFO(" !! ----------------------------------------------------------------------------------------- !!");
    WRITE_INFO(" !!                                                                                           !!");
    WRITE_INFO(" !!                          Problem of writing format in PRF file                            !!");
    WRITE_INFO(" !! Possible reason: Ymax too high due to wrong value of scale factor in tessor.ini setting !!");
    WRITE_INFO(" !! file. Tessor will be stopped                                                            !!");
    WRITE_INFO(" !!                                                                                           !!");
    WRITE_INFO(" !! ----------------------------------------------------------------------------------------- !!");
    // Which setting lowers the scale of the pattern.
    WRITE_INFO(std::string("  >> A lower ") + (NEUTRONS_BEAM ? "N_pattern_scale" : "X_pattern_scale") + " (now " +
               format_line("(G0)", {PATTERN_SCALE}) + ") in the [PATTERN SIMULATION] section of tessor.ini lowers Ymax.");
    PAUSE_ROUTINE();
    brtl::stop(1);
  }
  const std::string value_fmt = "(F" + std::to_string(width) + "." + std::to_string(decimals) + ")";
  // The .xy counts in F15.5 widen the same way.
  int xy_width = 15;
  while (xy_width < 50 && ymax >= std::pow(10.0f, static_cast<float>(xy_width - 7))) ++xy_width;
  // The width keeps 7 characters for five decimals, the point and a sign: a maximum of 10^9 gives
  // 17.
  const std::string xy_fmt = "(2X,F15.5,2X,F" + std::to_string(xy_width) + ".5)";
  auto v = [&](float x) { return format_line(value_fmt, {x}); };
  // The background is constant over the pattern, so its text is made once for the whole loop.
  const std::string back = v(PATTERN_BACKGROUND);
  std::string line;
  for (int k = 0; k < npts; ++k) {
    // Computed from the index in double precision, as in pattern_profile_sum, so rounding does not
    // build up and the printed angle is the one the sum used.
    const double tt = static_cast<double>(two_theta_min) + static_cast<double>(k) * static_cast<double>(PATTERN_STEP);
    const float yc = ycalc[static_cast<std::size_t>(k)], yo = yobs[static_cast<std::size_t>(k)];
    // The .xy gets the calculated curve without noise; the .prf rows hold the noisy value, the
    // calculated one, their difference and the background.
    xy << format_line(xy_fmt, {tt, yc}) << '\n';
    line = format_line("(F12.4)", {tt});
    line += '\t';
    line += v(yo);
    line += '\t';
    line += v(yc);
    line += '\t';
    line += v(yo - yc);
    line += '\t';
    line += back;
    prf << line << '\n';
  }
  const bool xy_whole = xy.close();
  // An empty column. Four of them fill the places of Yobs, Ycal, Yobs-Ycal and Backg, so a
  // reflection's entries fall under Posr, (hkl) and K.
  const std::string gap = "\t        ";
  // Reflections are listed in the caller's order, not sorted by angle, so that each position stays
  // next to its own indices.
  for (int j = 0; j < nref && j < static_cast<int>(two_theta.size()); ++j) {
    const auto& h = reflections.Ref[static_cast<std::size_t>(j)].H;
    prf << format_line("(F12.4)", {two_theta[static_cast<std::size_t>(j)]}) << gap << gap << gap << gap
        << "\t       0\t(" << format_line("(3I3)", {h[0], h[1], h[2]}) << ")\t" << format_line("(2I3)", {0, 1})
        << '\n';
  }
  const bool prf_whole = prf.close();
  // A failed .xy is only reported, while a failed .prf below stops the program.
  if (!xy_whole) not_in_place(xy_name);
  if (!prf_whole) {
    // The box of the scale factor for a value too wide for its field; a
    // file the system could not write is named with its reason.
    const std::optional<brtl::units::WriteFault> f = brtl::units::write_fault();
    // An asterisk in the field is the Fortran sign of a number too wide for its format. The fault
    // must also name this file and a line in it, since another file's fault would point to the
    // wrong cause.
    if (f && f->file == prf_name && f->line > 0 && f->field.find('*') != std::string::npos) {
      WRITE_INFO("");
      WRITE_INFO(" !! ---------------------------------------------------------------------- !!");
      WRITE_INFO(" !!                                                                        !!");
      WRITE_INFO(" !! Problem of writing format in PRF file; decrease the scale factor value !!");
      WRITE_INFO(" !!                        Tessor will be stopped                        !!");
      WRITE_INFO(" !!                                                                        !!");
      WRITE_INFO(" !! ---------------------------------------------------------------------- !!");
      WRITE_INFO("");
    } else {
      not_in_place(prf_name);
    }
    brtl::stop(1);
  }
  // The pattern is announced once both of its files are in place.
  if (xy_whole) {
    WRITE_INFO("");
    WRITE_INFO((beam == 'x' ? "  X-ray diffraction pattern has been created ("
                            : "  Neutrons diffraction pattern has been created (") +
               xy_name + " and " + prf_name + " files).");
  }
  if (pdpf_written) WRITE_INFO("   " + pdpf_name + " file has been created: it contains hkl list and relative intensities.");
  // The plot program is started only after both files are closed and complete, and only if its
  // name is set and PLOT_PRF asks for it.
  if (xy_whole && !brtl::trim(VIREO_EXE.view()).empty() && PLOT_PRF) LAUNCH_VIREO(prf_name);
}

}  // namespace tessor
