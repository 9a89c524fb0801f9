/*
 * Generates the reflections of the current cell and space group within a range, calculates their
 * structure factors and lists them, with optional powder pattern and PM2K output. The limits are
 * turned into sin(theta)/lambda, generate checks and counts the range, and its count then sets the
 * capacity of the list that unique_list_with_factors fills. Single reflections asked for by index
 * take a shorter road in CALCUL_SFAC_HKL, without a range. Input, options and results pass through
 * the program's global state, so the group and cell records must be brought up to date before
 * anything is calculated. The PM2K file is shared too: its header opens it, CREATE_PM2K adds lines
 * while it is open, and a scope object closes it on early exits.
 */
#include "tessor_sfcalc.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Math_General_sort.h"
#include "BRTL_Reflections_Utilities.h"
#include "BRTL_Structure_Factors.h"
#include "brtl_numeric.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_parser.h"
#include "tessor_pattern.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"
#include "tessor_strings.h"

namespace tessor {

namespace ru = BRTL_Reflections_Utilities;
namespace sf = BRTL_Structure_Factors;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using brtl::fmt::format_line;

namespace {

constexpr float pi_sp = 3.1415927f;

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
void info(std::string_view s) { WRITE_INFO(brtl::trim_right(s)); }
void info_fmt(std::string_view f, std::initializer_list<brtl::fmt::Arg> args) { info(format_line(f, args)); }
// A message between two blank lines.
void boxed(std::string_view s) {
  WRITE_INFO("");
  WRITE_INFO(s);
  WRITE_INFO("");
}

// Put in lower case and trimmed, so the beam can be compared whatever its spelling in capitals.
// Throughout this code any beam that is neither neutrons nor electrons is treated as X-rays.
std::string beam_type() { return brtl::lower(brtl::trim(BEAM_TYPE.view())); }
bool neutrons() { return beam_type() == "neutrons"; }
bool electrons() { return beam_type() == "electrons"; }

// Radiation mode of the list routines and letter of the single-reflection one.
std::optional<std::string_view> list_mode() {
  if (neutrons()) return "NUC";
  if (electrons()) return "ELE";
  // X-rays are passed on as an absent mode; callers also use the empty result as their test for
  // X-rays.
  return std::nullopt;
}
std::string_view radiation_letter() { return neutrons() ? "N" : electrons() ? "E" : "X"; }

// 2theta (degrees) of sin(theta)/lambda s, 180 beyond the last reflection;
// worked in double precision, with the wavelength as given, and rounded once.
double bragg_two_theta_d(double s) {
  // Bragg's law: sin(theta) is the wavelength times s. With a wavelength of 1 and s = 0.5, x is
  // 0.5, theta 30 and the result 60 degrees. Values of x from 1 up give 180 instead of the NaN of
  // asin.
  const double x = brtl::as_given(WAVELENGTH) * s;
  return x * x < 1.0 ? 2.0 * std::asin(x) * 180.0 / 3.141592653589793 : 180.0;
}
float bragg_two_theta(float s) { return static_cast<float>(bragg_two_theta_d(s)); }
float shifted(double tt) {
  // The cosine and sine terms use the unshifted angle. With shifts 0.1, 0 and 0.2, an angle of 90
  // becomes 90 + 0.1 + 0.2 = 90.3.
  const double r = tt * 3.141592653589793 / 180.0;
  return static_cast<float>(tt + TWO_THETA_SHIFT[0] + TWO_THETA_SHIFT[1] * std::cos(r) +
                            TWO_THETA_SHIFT[2] * std::sin(r));
}
// sin(theta)/lambda of indices h in the current cell, in double precision:
// the reciprocal metric is worked out here from the cell's lengths and
// angles as they were given, not taken from the single-precision one of the
// cell record, whose few units of the last place moved a 2theta of four
// decimals by one unit (4 1 0 of rutile at Cu K-alpha1: 87.4962 for 87.4961).
double stl_of(const brtl::Vec3i& h) {
  constexpr double rad = 3.141592653589793 / 180.0;
  double l[3], c[3];
  for (int i = 0; i < 3; ++i) {
    l[i] = brtl::as_given(CURRENT_CELL.Cell[i]);
    const double ang = brtl::as_given(CURRENT_CELL.Ang[i]);
    // The cosine of pi/2 in floating point is a tiny number and not zero, so a right angle is set
    // by hand; the off-diagonal terms of an orthogonal cell then vanish exactly.
    c[i] = ang == 90.0 ? 0.0 : std::cos(ang * rad);
  }
  // The direct metric and its inverse by cofactors.
  const double g[3][3] = {{l[0] * l[0], l[0] * l[1] * c[2], l[0] * l[2] * c[1]},
                          {l[0] * l[1] * c[2], l[1] * l[1], l[1] * l[2] * c[0]},
                          {l[0] * l[2] * c[1], l[1] * l[2] * c[0], l[2] * l[2]}};
  double co[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // Taking the next two indices cyclically gives each cofactor its sign, so no alternating
      // factor is needed. The metric is symmetric, and the cofactors can serve as the inverse
      // without a transposition.
      co[i][j] = g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1];
    }
  const double det = g[0][0] * co[0][0] + g[0][1] * co[0][1] + g[0][2] * co[0][2];
  // Written as a negation so that a NaN determinant also takes this branch, as do a zero cell edge
  // and impossible angles.
  if (!(det > 0.0)) {
    // No cell in double precision: the record's own metric, as before.
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) q += static_cast<double>(h[i]) * CURRENT_CELL.GR[i][j] * static_cast<double>(h[j]);
    return 0.5 * std::sqrt(q);
  }
  double q = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q += static_cast<double>(h[i]) * co[i][j] * static_cast<double>(h[j]);
  // q / det is 1/d squared, and half its root is sin(theta)/lambda. For a cubic cell of 4 A and 2
  // 0 0, q is 4 * 256 = 1024 and det 4096, which gives 0.5 * sqrt(0.25) = 0.25, that is d = 2 A.
  return 0.5 * std::sqrt(q / det);
}

// A unit number free for a scratch report.
int free_unit() {
  // The unit is only looked up, not reserved, so it has to be opened before another search. 0
  // means that none is free, and the caller then goes on without the report.
  for (int u = 90; u < 200; ++u)
    if (!brtl::units::is_connected(u)) return u;
  return 0;
}

// A working array that cannot be had ends the run with status 1: the list
// asked for cannot be built, and no later keyword should take it as done.
void alloc_failed(std::string_view name) {
  boxed("! Problem to allocate memory for " + std::string(name) + " array: the calculation is abandoned !");
  WHERE_IN_KEYWORD_FILE();
  END_OF_PROGRAM(1);
}

// The PM2K file of the current run.
brtl::units::OutputFile pm2k;
// True from a successful opening in pm2k_header until pm2k_close. CREATE_PM2K and pm2k_close do
// nothing while it is false, so callers need not know whether the file could be made.
bool pm2k_on = false;

// A length in angstrom as nm: the value as the user wrote it (the shortest
// decimal of the single-precision number) divided by 10, so that 1.5406
// gives 0.15406000.
double nm(float angstrom) {
  char b[32];
  // to_chars writes no terminating zero, and strtod needs one, so it is put in by hand. Going
  // through the shortest decimal keeps the binary error of the float out of the double.
  auto r = std::to_chars(b, b + sizeof b, angstrom);
  *r.ptr = '\0';
  return std::strtod(b, nullptr) / 10.0;
}

void pm2k_header() {
  // The flag goes down first, so a failed opening leaves the writing off. The stream outlives a
  // run, and close and clear remove what the previous one left, its error state included, before
  // the file is opened afresh.
  pm2k_on = false;
  pm2k.close();
  pm2k.clear();
  pm2k.open("PM2K_hkl.inp", std::ios::trunc);
  if (!pm2k) {
    boxed("  !! PM2K_hkl.inp cannot be created: the reflections are not written for PM2K !!");
    return;
  }
  pm2k_on = true;
  // F12.8 wherever the length fits with a blank before it; an edge of
  // 10000 A (1000 nm) is written whole after one.
  auto len = [](float v) { return brtl::fmt::free_field(nm(v), 12, 8); };
  auto ang = [](float v) { return format_line("(F10.5)", {v}); };
  const std::string c1 = "         /* unit cell parameters in nm */", c2 = "         /* cell angles in deg. */",
                    c3 = "         /* monoclinic beta angle in deg. */";
  const float a = CELL_PARAM.param[0], b = CELL_PARAM.param[1], c = CELL_PARAM.param[2];
  const float al = CELL_PARAM.angle[0], be = CELL_PARAM.angle[1], ga = CELL_PARAM.angle[2];
  // The blanks inside the symbol are dropped: "F m -3 m" becomes "Fm-3m".
  std::string sym;
  for (char ch : brtl::trim(CURRENT_SPACE_GROUP.HM_Symbol.view()))
    if (ch != ' ') sym += ch;
  // Closes the quoted symbol and the call, both opened by the addPhase text of the branches below.
  const std::string tail = sym + "\")";
  pm2k << "// Part of input file for PM2K \n\n// add spectral components\n";
  pm2k << format_line("(A,F12.8,A)", {"addWavelength(", nm(WAVELENGTH), ", 1)"}) << "\n\n";
  pm2k << "// define cell parameters\n";
  const std::string system = brtl::lower(brtl::trim(CURRENT_SPACE_GROUP.Crystal_System.view()));
  // Each branch declares the free parameters of its system with par and repeats those names in
  // addPhase, with fixed angles as plain numbers. A name changed in one place must be changed in
  // the other, gamaTricl with its single m included.
  if (system == "triclinic") {
    pm2k << "par aTricl " << len(a) << c1 << "\npar bTricl " << len(b) << "\npar cTricl " << len(c)
         << "\npar alphaTricl " << ang(al) << c2 << "\npar betaTricl  " << ang(be) << "\npar gamaTricl  "
         << ang(ga) << "\naddPhase(aTricl, bTricl, cTricl, alphaTricl, betaTricl, gamaTricl, \"" << tail << '\n';
  } else if (system == "monoclinic") {
    // Beta is the only angle declared, the other two being fixed at 90, so the unique axis is
    // taken to be b.
    pm2k << "par aMonocl " << len(a) << c1 << "\npar bMonocl " << len(b) << "\npar cMonocl " << len(c)
         << "\npar betaMonocl " << ang(be) << c3 << "\naddPhase(aMonocl, bMonocl, cMonocl, 90, betaMonocl, 90, \""
         << tail << '\n';
  } else if (system == "orthorhombic") {
    pm2k << "par aOrtho " << len(a) << c1 << "\npar bOrtho " << len(b) << "\npar cOrtho " << len(c)
         << "\naddPhase(aOrtho, bOrtho, cOrtho, 90, 90, 90, \"" << tail << '\n';
  } else if (system == "tetragonal") {
    pm2k << "par aTetra " << len(a) << c1 << "\npar cTetra " << len(c)
         << "\naddPhase(aTetra, aTetra, cTetra, 90, 90, 90, \"" << tail << '\n';
  } else if (system == "rhombohedral") {
    pm2k << "par aRhomb " << len(a) << c1 << "\npar alphaRhomb " << ang(al)
         << "\naddPhase(aRhomb, aRhomb, aRhomb, alphaRhomb, alphaRhomb, alphaRhomb, \"" << tail << '\n';
  } else if (system == "hexagonal") {
    pm2k << "par aHexa " << len(a) << c1 << "\npar cHexa " << len(c)
         << "\naddPhase(aHexa, aHexa, cHexa, 90, 90, 120, \"" << tail << '\n';
  } else if (system == "cubic") {
    pm2k << "par aCub " << len(a) << c1 << "\naddPhase(aCub, aCub, aCub, 90, 90, 90, \"" << tail << '\n';
  }
  pm2k << "\n// reflections list for PM2K\n";
}

// With report false the file is closed silently, for exits that did not complete the list. After a
// normal close the flag is down, so the second call made by RunScope returns at once.
void pm2k_close(bool report) {
  if (!pm2k_on) return;
  if (report) pm2k << '\n';
  // The result of close is kept because buffered lines may fail to reach the disk as late as this;
  // the success message depends on it.
  const bool written = pm2k.close();
  pm2k_on = false;
  if (!report) return;
  // Announced once it is in place.
  if (written)
    boxed(" ... PM2K_hkl.inp file has been created : hkl reflections list has to be copied in the PM2K input file.");
  else
    boxed(" !! PM2K_hkl.inp file cannot be written !!");
}

// Restores ON_SCREEN and closes the PM2K file at every exit of a run.
struct RunScope {
  // Read when the object is made, so the object must exist before the run changes ON_SCREEN;
  // otherwise the changed value would be restored.
  bool saved = ON_SCREEN;
  ~RunScope() {
    ON_SCREEN = saved;
    pm2k_close(false);
  }
};

int range_kind() {
  // The first flag set wins, and -1 says that no kind was given. The index is compared with the
  // RANGE_ constants and also picks the range's text in GENERATE_HKL, so the order of the flags
  // must match both.
  for (int i = 0; i < 5; ++i)
    if (HKL_RANGE_KIND[static_cast<std::size_t>(i)]) return i;
  return -1;
}

// The structure factor of reflection r of the list, by the single-reflection
// road, into its |Fc|, A, B and phase.
void hkl_structure_factor(ru::REFLECTION_TYPE& r, const ATOM_LIST_TYPE& atoms) {
  float f2 = 0.0f;
  std::complex<float> fc{};
  sf::Calc_Hkl_Structure_Factor("P", radiation_letter(), r.H, r.Stl * r.Stl, atoms, CURRENT_SPACE_GROUP, f2, {}, &fc);
  // A squared modulus that rounding made negative is raised to zero, since its root would be NaN.
  r.Fcalc = std::sqrt(std::max(f2, 0.0f));
  r.FReal = fc.real();
  r.FImag = fc.imag();
  // atan2 takes the signs of both parts, so the phase covers -180 to 180 degrees. A = -3 with B =
  // 0 gives 180, where a plain quotient would give 0.
  r.Phase = std::atan2(fc.imag(), fc.real()) * 180.0f / pi_sp;
}

// The reflection list between s_min and s_max with its structure factors
// (the scattering report written into `report` when given).
bool unique_list_with_factors(float smin, float smax, int capacity, const ATOM_LIST_TYPE& atoms,
                              ru::REFLECTION_LIST_TYPE& list, std::vector<std::string>* report) {
  try {
    ru::hkl_uni_refllist(CURRENT_CELL, CURRENT_SPACE_GROUP, true, smin, smax, "s", capacity, list);
  } catch (const std::bad_alloc&) {
    alloc_failed("reflection list");
    return false;
  }
  // X-rays need a mode of their own name here, and only they are given the wavelength; for
  // neutrons and electrons lambda stays empty.
  const std::string mode = neutrons() ? "NUC" : electrons() ? "ELE" : "XRA";
  const std::optional<float> lambda = mode == "XRA" ? std::optional<float>(WAVELENGTH) : std::nullopt;
  std::optional<int> lun;
  std::filesystem::path scratch;
  // The tables are written by the library to a unit number, so a scratch file stands in between:
  // opened here, filled by Init_Form_Factor_Tables, then read back into report. If it cannot be
  // had, lun stays empty and the calculation continues without the tables.
  if (report) {
    scratch = brtl::sys::unique_temp_file("sfac");
    const int u = free_unit();
    if (scratch.empty()) {
      // No temporary folder at all: said with the folders tried and why;
      // the listing lacks the tables, so the run's results are not all
      // written.
      std::string why = brtl::sys::temp_dir_refusal();
      if (why.empty()) why = "No temporary file can be made";
      boxed(" => " + why + ": the scattering-factor tables are not listed");
      brtl::units::note_write_failure("the scattering-factor tables", why);
    } else if (u != 0 && brtl::units::open(u, scratch.string(),
                                           {brtl::units::Status::Replace, brtl::units::Action::Write}) ==
                             brtl::units::io_ok) {
      lun = u;
    }
  }
  sf::Init_Form_Factor_Tables(list, atoms, CURRENT_SPACE_GROUP, mode, lambda, lun);
  sf::Structure_Factors(atoms, CURRENT_SPACE_GROUP, list, list_mode());
  // The outcome is kept in failed, and its message shown, before the next library call. The
  // cleanup below still runs after a failure, and the caller learns of it from the return value.
  const bool failed = sf::err_sfac;
  if (failed) boxed("  !! " + trimmed(sf::err_sfac_mess.view()) + " !!");
  sf::Init_Scattering_Factor_Tables(atoms, mode, lambda);
  if (lun) {
    // Closed before it is read, so that all the buffered lines are in the file.
    brtl::units::close(*lun);
    brtl::units::InputFile in(scratch);
    std::string line;
    while (std::getline(in, line)) report->push_back(trimmed(line.substr(0, 256)));
  }
  // Tests the name and not lun, because the file may exist even when no unit could be opened on
  // it. The reader above has gone out of scope by now, which matters on systems that refuse to
  // remove an open file; an error here is ignored.
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
  }
  return !failed;
}

// Increasing |Fc|^2 order of the list (positions from 0).
std::vector<int> order_by_f2(const ru::REFLECTION_LIST_TYPE& list) {
  const int m = list.NRef;
  std::vector<float> f2(static_cast<std::size_t>(std::max(m, 0)));
  for (int j = 0; j < m; ++j) {
    const float f = list.Ref[static_cast<std::size_t>(j)].Fcalc;
    f2[static_cast<std::size_t>(j)] = f * f;
  }
  std::vector<int> idx(f2.size());
  if (m > 0) BRTL_Math_General::sort_r(f2, m, idx);
  // sort_r numbers its positions from 1, the list from 0. For |Fc| of 3, 1 and 2 the squares 9, 1
  // and 4 give the order 2, 3, 1, returned as 1, 2, 0.
  for (int& i : idx) --i;
  return idx;
}

// Number of lines of a sorted listing: HKL_OUT_NUMBER clipped to m.
int sorted_count(int m) {
  // -999 asks for the whole list. With 20 reflections, a request for 50 becomes 20, and one for 5
  // stays 5. The clipped number is stored back in the global, and other negative numbers list
  // nothing.
  if (HKL_OUT_NUMBER > m || HKL_OUT_NUMBER == -999) HKL_OUT_NUMBER = m;
  return std::max(HKL_OUT_NUMBER, 0);
}

const char* const head_other_1 = "           h   k   l   Mult     SinTh/Lda          dspc          |Fc|         Phase";
const char* const head_other_2 = "        F-Real        F-Imag        |Fc|^2";

std::string sorted_header(const std::string& joined) {
  return "    # index      " + std::string(brtl::trim(joined));
}

// The sorted listing without angles (rank, position, indices, multiplicity,
// sin(theta)/lambda, d, |Fc|, phase, A, B, |Fc|^2).
void write_sorted_plain(const ru::REFLECTION_LIST_TYPE& list) {
  const std::vector<int> idx = order_by_f2(list);
  const int m = list.NRef;
  const int k = sorted_count(m);
  for (int r = 1; r <= k; ++r) {
    // The order is increasing, so the strongest reflection is read from the end: with three
    // reflections, rank 1 takes idx[2].
    const int p = idx[static_cast<std::size_t>(m - r)];
    const auto& x = list.Ref[static_cast<std::size_t>(p)];
    // The first column is the rank, the second the position in the unsorted list counted from 1.
    // The spacing d is 0.5 / Stl, since Stl is 1/(2d).
    info_fmt("(I5,1X,I5,3X,3I4,2X,I5,6F14.5,F14.3)",
             {r, p + 1, x.H[0], x.H[1], x.H[2], x.Mult, x.Stl, 0.5f / x.Stl, x.Fcalc, x.Phase, x.FReal, x.FImag,
              x.Fcalc * x.Fcalc});
  }
}

// GENERATE_HKL with atoms and a wavelength: structure factors, intensities,
// listings, the pdpf reflection list, PM2K lines and the pattern.
// True when every atom of the list has a scattering factor for the beam
// (the library's own look-up of its type); otherwise the first atom without
// one is named with its type, and the calculation of `keyword` is refused.
bool atoms_scatter(const ATOM_LIST_TYPE& atoms, std::string_view keyword) {
  // A list with one made-up reflection is enough to make the library look up a type; nothing from
  // this list is kept.
  ru::REFLECTION_LIST_TYPE one;
  one.NRef = 1;
  one.Ref.assign(1, ru::REFLECTION_TYPE{});
  one.Ref[0].H = {1, 0, 0};
  one.Ref[0].Stl = 0.1f;
  // The X-ray look-up is given a wavelength even when none has been set: 1 A then stands in, as
  // the question is only whether the type is known.
  const std::optional<float> lambda = list_mode() ? std::nullopt : std::optional<float>(WAVELENGTH > 0.0f ? WAVELENGTH : 1.0f);
  std::vector<std::string> tried;
  for (const auto& a : atoms.Atoms) {
    const std::string type = U_CASE_STRING(trimmed(a.Scat_Symbol.view()));
    // A type is probed once, however many atoms carry it. The comparison is made in capitals, so
    // Fe and FE count as the same.
    if (std::find(tried.begin(), tried.end(), type) != tried.end()) continue;
    tried.push_back(type);
    ATOM_LIST_TYPE single;
    single.Atom_Count = 1;
    single.Atoms = {a};
    // An error left by earlier work would make this type look unknown. The second reset, after the
    // result has been read, keeps the probe's own failure from being taken for one of a later
    // calculation.
    sf::init_err_sfac();
    sf::Init_Form_Factor_Tables(one, single, CURRENT_SPACE_GROUP, list_mode(), lambda, std::nullopt);
    const bool known = !sf::err_sfac;
    sf::init_err_sfac();
    if (known) continue;
    boxed("  !! " + std::string(brtl::trim(keyword)) + ": atom " + trimmed(brtl::trim(a.Label.view())) + " has the type " +
          trimmed(brtl::trim(a.Scat_Symbol.view())) + ", which has no scattering factor: nothing is calculated !!");
    return false;
  }
  return true;
}

void generated_structure_factors(int n, float smin, float smax, int kind) {
  // Governs the full table and the scattering report. The pdpf lines, the PM2K lines and the
  // pattern do not depend on it.
  const bool show = ON_SCREEN && DETAILS_ON && HKL_OUT;
  auto shown = [&](std::string_view s) {
    if (show) info(s);
  };
  ATOM_LIST_TYPE atoms;
  try {
    atoms = build_atom_list();
  } catch (const std::bad_alloc&) {
    return alloc_failed("Atom%atom");
  }
  if (!atoms_scatter(atoms, "GEN_HKL")) return;
  ru::REFLECTION_LIST_TYPE list;
  std::vector<std::string> report;
  // n, the number of reflections found by generate, is the capacity of the new list. The report is
  // collected only when it will be shown, which spares the scratch file otherwise.
  if (!unique_list_with_factors(smin, smax, n, atoms, list, show ? &report : nullptr)) return;
  for (const std::string& l : report) info(l);
  const int m = list.NRef;
  // 2theta, Lp and the intensities are worked out only for a range given in 2theta. For the other
  // kinds they are neither listed nor calculated, though a wavelength is known here.
  const bool angles = kind == RANGE_2THETA;
  const bool ele = electrons();

  const std::string h1 = "           h   k   l   Mult        2Theta     SinTh/Lda          dspc          |Fc|";
  std::string joined;
  if (angles)
    joined = h1 + (ele ? "         Phase        F-Real        F-Imag        |Fc|^2"
                       : "         Phase        F-Real        F-Imag           Lp         |Fc|^2       I/Imax");
  else
    joined = std::string(head_other_1) + head_other_2;
  shown(HKL_OUT_SORTED ? sorted_header(joined) : joined);
  shown("");

  std::vector<std::string> pdpf_lines;
  if (HKL_PDPF) {
    pdpf_lines.push_back("!  h   k   l          2Theta           d_A      I/Imax");
    pdpf_lines.push_back("!" + std::string(80, '-'));
  }
  // Replaces the values that the list routine left with those of the single-reflection routine. It
  // must come before the sorting and the intensities, which both read Fcalc.
  for (auto& r : list.Ref) hkl_structure_factor(r, atoms);

  if (HKL_OUT_SORTED && !angles) return write_sorted_plain(list);

  std::vector<float> tt, lp, intensity;
  try {
    tt.assign(static_cast<std::size_t>(m), 0.0f);
    lp.assign(tt.size(), 0.0f);
    intensity.assign(tt.size(), 0.0f);
  } catch (const std::bad_alloc&) {
    return alloc_failed("Angle_2theta");
  }
  float imax = 0.0f;
  if (angles) {
    for (int j = 0; j < m; ++j) {
      const auto& r = list.Ref[static_cast<std::size_t>(j)];
      const auto u = static_cast<std::size_t>(j);
      // Takes the angle from the indices in double precision instead of from the stored Stl, and
      // rounds to float once, after the shift.
      tt[u] = shifted(bragg_two_theta_d(stl_of(r.H)));
      // For electrons lp and intensity keep their zeros and imax stays 0; the table for that beam
      // leaves these columns out.
      if (!ele) {
        lp[u] = CALCUL_LP(neutrons() ? 'N' : 'X', tt[u]);
        // The intensity is |Fc|^2 times Lp times the multiplicity: |Fc| = 10, Lp = 2 and a
        // multiplicity of 8 give 100 * 2 * 8 = 1600.
        intensity[u] = r.Fcalc * r.Fcalc * lp[u] * static_cast<float>(r.Mult);
        imax = std::max(imax, intensity[u]);
      }
    }
  }
  // On a scale where the strongest reflection is 100. If all the intensities are zero the result
  // is 0, without the division.
  auto relative = [&](int j) { return imax > 0.0f ? 100.0f * intensity[static_cast<std::size_t>(j)] / imax : 0.0f; };

  if (HKL_OUT_SORTED) {
    const std::vector<int> idx = order_by_f2(list);
    const int k = sorted_count(m);
    for (int r = 1; r <= k; ++r) {
      const int p = idx[static_cast<std::size_t>(m - r)];
      const auto& x = list.Ref[static_cast<std::size_t>(p)];
      info_fmt("(I5,1X,I5,3X,3I4,2X,I5,7F14.5,2F14.3,3X,F10.3)",
               {r, p + 1, x.H[0], x.H[1], x.H[2], x.Mult, tt[static_cast<std::size_t>(p)], x.Stl, 0.5f / x.Stl,
                x.Fcalc, x.Phase, x.FReal, x.FImag, lp[static_cast<std::size_t>(p)], x.Fcalc * x.Fcalc, relative(p)});
    }
    return;
  }

  for (int j = 0; j < m; ++j) {
    const auto& x = list.Ref[static_cast<std::size_t>(j)];
    const auto u = static_cast<std::size_t>(j);
    const float d = 0.5f / x.Stl, f2 = x.Fcalc * x.Fcalc;
    if (angles && !ele) {
      shown(format_line("(I5,3X,3I4,2X,I5,7F14.5,2F14.3,3X,F10.3)",
                        {j + 1, x.H[0], x.H[1], x.H[2], x.Mult, tt[u], x.Stl, d, x.Fcalc, x.Phase, x.FReal, x.FImag,
                         lp[u], f2, relative(j)}));
      // Collected here because the relative intensity needs the final imax from the loop above;
      // the lines are handed to CREATE_DIFFRACTION_PATTERN and not written by this function.
      if (HKL_PDPF)
        pdpf_lines.push_back(format_line("(3I4,2X,2F14.5,2X,F10.3)", {x.H[0], x.H[1], x.H[2], tt[u], d, relative(j)}));
    } else if (angles) {
      shown(format_line("(I5,3X,3I4,2X,I5,7F14.5,F14.3)",
                        {j + 1, x.H[0], x.H[1], x.H[2], x.Mult, tt[u], x.Stl, d, x.Fcalc, x.Phase, x.FReal, x.FImag, f2}));
    } else {
      shown(format_line("(I5,3X,3I4,2X,I5,6F14.5,F14.3)",
                        {j + 1, x.H[0], x.H[1], x.H[2], x.Mult, x.Stl, d, x.Fcalc, x.Phase, x.FReal, x.FImag, f2}));
    }
    // CREATE_PM2K expects a fraction of the strongest intensity, from 0 to 1. A negative value
    // tells it that there are no intensities, as for electrons or a range not given in 2theta; an
    // imax of zero gives 0 instead.
    if (HKL_PM2K) CREATE_PM2K(j + 1, x.H, angles && !ele && imax > 0.0f ? intensity[u] / imax : (angles && !ele ? 0.0f : -999.0f));
  }

  if (angles && HKL_PAT) {
    if (ele) {
      boxed("  !! Powder patterns are simulated for X-rays and neutrons only: no pattern for electrons !!");
    } else {
      // When the table is not shown, these lines report the progress and the profile settings in
      // its place.
      if (!show) {
        info("     ... calculation of powder diffraction profiles ...");
        info("     ... profile function: " + trimmed(PAT_PROFILE_NAME.view()));
        if (PAT_SIZE_KNOWN) {
          if (PAT_SIZE_Y_KNOWN)
            info_fmt("(A,F8.5)", {"     ... particles size  : Y = ", PAT_SIZE_Y});
          else
            info_fmt("(A,F8.2,A)", {"     ... particles size      = ", PAT_SIZE, " A"});
        }
        if (PAT_STRAIN_KNOWN) {
          if (PAT_STRAIN_U_KNOWN)
            info_fmt("(A,F8.5)", {"     ... strains       U = ", PAT_STRAIN_U});
          else
            info_fmt("(A,F8.3,A)", {"     ... strains         = ", 10000.0f * PAT_STRAIN, " %%"});
        }
        // The wavelength the pattern is computed and written with.
        info_fmt("(A,F10.5,A)", {"     ... wavelength: ", WAVELENGTH, " A"});
      }
      CREATE_DIFFRACTION_PATTERN(neutrons() ? 'n' : 'x', WAVELENGTH, HKL_RANGE_MIN, HKL_RANGE_MAX, list, tt,
                                 intensity, atoms, pdpf_lines);
    }
  }
  // The regular end of the run: the close is reported here, and the one in RunScope then finds
  // nothing to do.
  pm2k_close(true);
}

// Mandatory data of a generation; false, with the message, when one lacks.
bool mandatory_data(bool need_wave) {
  // The checks stop at the first item that is missing, so one message is shown per attempt.
  if (!SPGR_KNOWN) {
    boxed(" SPGR parameter (space group) is a mandatory parameter for this calculation !");
    return false;
  }
  if (!CELL_KNOWN) {
    boxed(" CELL parameters (in A) are mandatory parameters for this calculation !");
    return false;
  }
  if (need_wave && !WAVE_KNOWN) {
    boxed(" WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !");
    return false;
  }
  return true;
}

// A count in six columns, wider for a list of a million or more.
std::string count_field(int n) { return "I" + std::to_string(std::max<std::size_t>(6, std::to_string(n).size())); }

// A refused range: the keyword's message, with the line of a job file.
void range_refused(std::string_view keyword, const std::string& why) {
  boxed("  ! " + std::string(keyword) + ": " + why + " !");
  WHERE_IN_KEYWORD_FILE();
}

// The reflections' calculations take their group's number (its
// asymmetric unit, its absences): a group known by its operators in a
// setting no table holds has none, and is refused as such.
bool group_of_the_tables(std::string_view keyword) {
  // Reads the current group record, so SPACE_GROUP_INFO must have run before. Number 0 stands both
  // for a group without a table number and for no group at all; group_has_operators decides
  // between the two messages.
  if (CURRENT_SPACE_GROUP.Number != 0) return true;
  if (group_has_operators())
    boxed("  !! " + std::string(keyword) +
          " can not be performed: the space group is known by its operators but has no number (a setting no table "
          "holds) !!");
  else
    boxed("  !! No defined space group !!");
  return false;
}

// The reflections between the limits: every one of the box for a group
// without an inversion centre at the origin, the asymmetric unit otherwise.
// The range reaches d = 0.1 A at most (sin(theta)/lambda 5), and the
// reflections of the sphere it asks for are counted before the list is
// made: a large cell with a short d can ask for billions.
bool generate(std::string_view keyword, float smin, float smax, std::vector<ru::REFLECT_TYPE>& reflex, int& n) {
  // The group of the symbol given (the SPGR keyword keeps only the symbol).
  SPACE_GROUP_INFO();
  if (!group_of_the_tables(keyword)) return false;
  // The small margin lets a limit of exactly 0.1 A through when single-precision rounding has put
  // it just above the bound.
  constexpr double stl_bound = brtl::bounds::max_stl * (1.0 + 1e-6);
  // The first test also catches a lower d limit of 0, which the conversion turns into an infinite
  // smax.
  if (!std::isfinite(smax) || smax > stl_bound) {
    range_refused(keyword, "the range reaches d = " + (smax > 0.0f ? brtl::short_number(0.5 / smax) : std::string("0")) +
                               " A, below 0.1 A (sin(theta)/lambda 5)");
    return false;
  }
  CREATE_CELL_OBJECT();
  // A volume below 0.1 is taken as not yet calculated. It is needed for the count on the next
  // line, which decides whether the list may be made at all.
  if (CELL_VOLUME < 0.1f) VOLUME_CALCULATION("no_out");
  // The sphere in reciprocal space has the radius 1/d, which is twice sin(theta)/lambda: smax =
  // 0.5 means a radius of 1 and d = 1 A.
  const double expected = brtl::lattice_points_within(2.0 * smax, CELL_VOLUME);
  if (!brtl::count_within(expected, brtl::max_reflection_count)) {
    range_refused(keyword, brtl::too_many_reflections(
                               expected, "d = " + brtl::short_number(0.5 / smax) + " A in " +
                                             brtl::cell_cause({UNIT_CELL.param[0], UNIT_CELL.param[1], UNIT_CELL.param[2]},
                                                              {UNIT_CELL.angle[0], UNIT_CELL.angle[1], UNIT_CELL.angle[2]})));
    return false;
  }
  const int cap = ru::get_maxnumref(smax, CELL_VOLUME);
  try {
    reflex.assign(static_cast<std::size_t>(std::max(cap, 0)), ru::REFLECT_TYPE{});
  } catch (const std::bad_alloc&) {
    alloc_failed("reflex_HKL");
    return false;
  }
  // n goes into the generator as the room available in reflex and comes back as the number of
  // reflections found. Entries of reflex from n on are unused, so callers loop to n and not to the
  // size of the vector.
  n = cap;
  if (CURRENT_SPACE_GROUP.Centred == 2)
    ru::HKL_GEN_LIMITS(CURRENT_CELL, CURRENT_SPACE_GROUP, true, smin, smax, n, reflex);
  else
    ru::hkl_gen_sxtal_reflection(CURRENT_CELL, CURRENT_SPACE_GROUP, smin, smax, n, reflex);
  return true;
}

}  // namespace

ATOM_LIST_TYPE build_atom_list() {
  ATOM_LIST_TYPE list;
  // The state's atom arrays start at index 1 and the list at 0. The clamp keeps a count outside 0
  // to MAX_ATOMS from reading beyond them.
  const int n = std::clamp(ATOM_COUNT, 0, MAX_ATOMS);
  list.Atom_Count = n;
  list.Atoms.resize(static_cast<std::size_t>(n));
  // At least 1, because the occupancy below is divided by it.
  const int big_m = std::max(CURRENT_SPACE_GROUP.Multiplicity, 1);
  for (int i = 1; i <= n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    auto& a = list.Atoms[u - 1];
    a = BRTL_Atom_TypeDef::ATOM_TYPE{};
    a.Label = brtl::pad(ATOM_LABEL[u].view(), 20);
    a.Chem_Symbol = std::string(ATOM_SYMBOL[u].view().substr(0, 2));
    a.Scat_Symbol = ATOM_SYMBOL[u];
    a.Biso = ATOM_BISO[u];
    a.Coords = ATOM_COORD[u];
    // The site multiplicity comes from the current group, which must therefore be set before the
    // list is built, and it is needed by the occupancy that follows.
    a.Site_Mult = BRTL_Crystallographic_Symmetry::get_multip_pos_crys(a.Coords, CURRENT_SPACE_GROUP);
    // Type 1 takes the occupancy as given; otherwise the fraction of the site is scaled by site
    // over general multiplicity. A full site of multiplicity 4 in a group of 8 gets 4 * 1 / 8 =
    // 0.5.
    a.Occ = ATOM_OCC_TYPE == 1 ? ATOM_OCC[u]
                               : static_cast<float>(a.Site_Mult) * ATOM_OCC_PERC[u] / static_cast<float>(big_m);
  }
  return list;
}

float CALCUL_LP(char beam, float two_theta) {
  // The polarisation term applies to X-rays only; with p = 0 the numerator is 1 for any other
  // beam.
  const double p = (beam == 'X' || beam == 'x') ? 0.79 : 0.0;
  const double r = static_cast<double>(two_theta) * 3.141592653589793 / 180.0;
  const double s = std::sin(r / 2.0), c = std::cos(r / 2.0), c2 = std::cos(r);
  // The angle is in degrees and must lie strictly between 0 and 180, since the factor grows
  // without bound towards both ends. At 60 degrees it is 1 / (2 * 0.25 * 0.866) = 2.31 for
  // neutrons and 1.1975 / 0.433 = 2.77 for X-rays.
  return static_cast<float>((1.0 + p * c2 * c2) / (2.0 * s * s * c));
}

void CREATE_PM2K(int n, const brtl::Vec3i& h, float x) {
  if (!pm2k_on) return;
  // Up to 999 the field is exactly as wide as the number, so no blank comes between "int_" and its
  // digits. The padding shrinks as the number grows, which keeps the next column in line.
  const std::string iw = n <= 9 ? "I1" : n <= 99 ? "I2" : n <= 999 ? "I3" : "I6";
  const std::string pad = n <= 9 ? "   " : n <= 99 ? "  " : " ";
  const std::string head = format_line("(A,3(I4,A),A," + iw + ")", {"addPeak(", h[0], ",", h[1], ",", h[2], ",", " int_", n});
  // A negative x means that no intensity is known, and the peak gets the fixed value 1000.
  // Otherwise x is a fraction of the strongest peak: 0.25 is written as 250.00.
  if (x < 0.0f)
    pm2k << head << pad << "1000. min 0.)\n";
  else
    pm2k << head << pad << format_line("(F10.2)", {1000.0f * x}) << " min 0.)\n";
}

// ---------------------------------------------------------------------------

void CALCUL_SFAC_HKL() {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, "calcul_SFAC_hkl");
  if (ATOM_COUNT == 0) return boxed("  !! No input atoms !!");
  // Refreshes the group record from the symbol; both the check that follows and the atom list,
  // with its site multiplicities, read that record.
  SPACE_GROUP_INFO();
  if (!group_of_the_tables("SF_HKL")) return;
  if (CELL_VOLUME < 0.1f) VOLUME_CALCULATION("out");
  CREATE_CELL_OBJECT();

  WRITE_INFO("");
  if (neutrons())
    WRITE_INFO("    . Structure factor calculation (neutrons)");
  else if (electrons())
    WRITE_INFO("    . Structure factor calculation (electrons)");
  else
    WRITE_INFO("    . Structure factor calculation (X-rays)");
  WRITE_INFO("      ----------------------------------------");
  WRITE_INFO("");
  if (WAVE_KNOWN) info_fmt("(5X,A,F10.5)", {". Wavelength : ", WAVELENGTH});

  const ATOM_LIST_TYPE atoms = build_atom_list();
  if (!atoms_scatter(atoms, "SF_HKL")) return;
  bool header = false;
  for (int i = 1; i <= SF_HKL_COUNT && i <= MAX_HKL_REQUESTS; ++i) {
    const brtl::Vec3f& given = SF_HKL_LIST[static_cast<std::size_t>(i)];
    // Indices are cut towards zero, not rounded: 1.7 becomes 1 and -1.7 becomes -1. The whole
    // numbers are kept in two types because the library calls below take one or the other.
    const brtl::Vec3f hr{std::trunc(given[0]), std::trunc(given[1]), std::trunc(given[2])};
    const brtl::Vec3i h{static_cast<int>(hr[0]), static_cast<int>(hr[1]), static_cast<int>(hr[2])};
    if (ru::hkl_absentr(hr, CURRENT_SPACE_GROUP)) {
      WRITE_INFO("");
      info_fmt("(A,3I3,A)", {" Reflection (", h[0], h[1], h[2], ") is absent in the current space group !"});
      WRITE_INFO("");
      continue;
    }
    const float s = ru::hs_r(hr, CURRENT_CELL);
    if (!(s > 0.0f)) continue;  // 0 0 0 is no reflection
    // Stays 0 without a wavelength, and the table then has no 2theta column.
    const float tt = WAVE_KNOWN ? shifted(bragg_two_theta_d(stl_of(h))) : 0.0f;
    // The structure factor of the indices asked for (an equivalent of the
    // representative has the same modulus and multiplicity but its own
    // phase and parts).
    ru::REFLECTION_LIST_TYPE one;
    one.NRef = 1;
    one.Ref.assign(1, ru::REFLECTION_TYPE{});
    one.Ref[0].H = h;
    one.Ref[0].Mult = ru::hkl_multi(h, CURRENT_SPACE_GROUP, true);
    one.Ref[0].Stl = s;
    sf::Init_Form_Factor_Tables(one, atoms, CURRENT_SPACE_GROUP, list_mode());
    sf::Structure_Factors(atoms, CURRENT_SPACE_GROUP, one, list_mode());
    // A library error ends the whole request; the reflections after this one are not tried.
    if (sf::err_sfac) return boxed("  !! " + trimmed(sf::err_sfac_mess.view()) + " !!");
    sf::Init_Scattering_Factor_Tables(atoms, list_mode());
    // The header waits for the first reflection that has a result, so a request of nothing but
    // absent reflections prints no empty table.
    if (!header) {
      header = true;
      WRITE_INFO("");
      if (WAVE_KNOWN)
        info("           H   K   L   Mult      2Theta     SinTh/Lda         dspc         |Fc|"
             "         Phase          F-Real        F-Imag       |Fc|^2");
      else
        info("           H   K   L   Mult   SinTh/Lda          dspc         |Fc|         Phase"
             "          F-Real        F-Imag       |Fc|^2");
      WRITE_INFO("");
    }
    const auto& r = one.Ref[0];
    // The first column is the position in the request, so numbers are missing where a reflection
    // was absent or was 0 0 0.
    if (WAVE_KNOWN)
      info_fmt("(I5,3X,3I4,I5,7F14.5,F14.3)", {i, h[0], h[1], h[2], r.Mult, tt, s, 0.5f / s, r.Fcalc, r.Phase,
                                               r.FReal, r.FImag, r.Fcalc * r.Fcalc});
    else
      info_fmt("(I5,3X,3I4,I5,6F14.5,F14.3)", {i, h[0], h[1], h[2], r.Mult, s, 0.5f / s, r.Fcalc, r.Phase, r.FReal,
                                               r.FImag, r.Fcalc * r.Fcalc});
  }
  WRITE_INFO("");
}

void GENERATE_HKL() {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, "generate_HKL");
  // Made before ON_SCREEN can be changed on the next line, so that the caller's value comes back
  // at whichever return the run ends.
  RunScope scope;
  if (CREATE_PAT_PRF_FLAG && !CREATE_PAT_PRF_OUT) ON_SCREEN = false;
  const int kind = range_kind();
  if (kind < 0)
    return boxed("  !! GEN_HKL: the limits need their kind (STL, Q, D, 2THETA or THETA) as first argument !!");
  if (ATOM_COUNT == 0 && HKL_PAT) {
    boxed("  !! No input atoms : diffraction pattern can not be calculated !!");
    // Switches off the pattern alone; the reflection list is still made if it is wanted. The flag
    // is global and stays off after the run.
    HKL_PAT = false;
  }
  if (ON_SCREEN && DETAILS_ON) {
    WRITE_INFO("");
    if (WAVE_KNOWN) {
      info_fmt("(A,F8.5,A)", {"    . hkl list generation (l=", WAVELENGTH, " A)"});
      WRITE_INFO("      ---------------------------------");
    } else {
      WRITE_INFO("    . hkl list generation");
      WRITE_INFO("      -------------------");
    }
    WRITE_INFO("");
  } else {
    WRITE_INFO("     ... generation of hkl reflections ...");
  }
  // Only limits given as angles need the wavelength, to be converted; the other kinds can be
  // listed without it.
  if (!mandatory_data(kind == RANGE_2THETA || kind == RANGE_THETA)) return;

  float smin = HKL_RANGE_MIN, smax = HKL_RANGE_MAX;
  switch (kind) {
    case RANGE_Q:
      // Q is 4 pi times sin(theta)/lambda, and 12.566371 is 4 pi.
      smin = HKL_RANGE_MIN / 12.566371f;
      smax = HKL_RANGE_MAX / 12.566371f;
      break;
    case RANGE_D:
      // The ends change places because a large spacing means a small angle: d from 1 to 5 A
      // becomes sin(theta)/lambda from 0.1 to 0.5.
      smin = 0.5f / HKL_RANGE_MAX;
      smax = 0.5f / HKL_RANGE_MIN;
      break;
    case RANGE_2THETA:
      // Dividing by 360 halves 2theta and turns degrees into radians in one step: 60 degrees at a
      // wavelength of 1 A gives sin(30) = 0.5.
      smin = std::sin(HKL_RANGE_MIN * pi_sp / 360.0f) / WAVELENGTH;
      smax = std::sin(HKL_RANGE_MAX * pi_sp / 360.0f) / WAVELENGTH;
      break;
    case RANGE_THETA:
      smin = std::sin(HKL_RANGE_MIN * pi_sp / 180.0f) / WAVELENGTH;
      smax = std::sin(HKL_RANGE_MAX * pi_sp / 180.0f) / WAVELENGTH;
      break;
    default:
      break;
  }
  std::vector<ru::REFLECT_TYPE> reflex;
  int n = 0;
  if (!generate("GEN_HKL", smin, smax, reflex, n)) return;

  if (ON_SCREEN && DETAILS_ON) {
    WRITE_INFO(" ");
    static const char* const text[5] = {" SinTheta/lambda (A-1) range: ", " Q (A-1) range: ", " d_hkl(A) range: ",
                                        " 2Theta (deg.) range: ", " Theta (deg.) range: "};
    const std::string lead = kind == RANGE_D ? "   Nb of reflections in the " : "   Number of reflections in the ";
    const std::string iw = count_field(n);
    // Angles are shown with two decimals, the other limits with five. The comparison relies on the
    // two angle kinds being the last of the RANGE_ constants.
    const int w = kind >= RANGE_2THETA ? 7 : 8, d = kind >= RANGE_2THETA ? 2 : 5;
    info_fmt("(4A," + iw + ")", {lead + listing_f(HKL_RANGE_MIN, w, d), " - ", listing_f(HKL_RANGE_MAX, w, d), text[kind], n});
    WRITE_INFO(" ");
  }
  // Must come before the index ranges below, which start from reflex[0].
  if (n == 0) return;
  if (ON_SCREEN && DETAILS_ON) {
    static const char* const name[3] = {"  h range: ", "  k range: ", "  l range: "};
    for (int c = 0; c < 3; ++c) {
      int lo = reflex[0].H[c], hi = lo;
      for (int j = 0; j < n; ++j) {
        lo = std::min(lo, reflex[static_cast<std::size_t>(j)].H[c]);
        hi = std::max(hi, reflex[static_cast<std::size_t>(j)].H[c]);
      }
      info_fmt("(A,2I4)", {name[c], lo, hi});
    }
    WRITE_INFO("");
  }
  if (!HKL_OUT && !HKL_PAT) return;
  // Opened before the two roads part, since both the plain list and generated_structure_factors
  // add their lines to it.
  if (HKL_PM2K) pm2k_header();

  std::vector<float> stl(static_cast<std::size_t>(n));
  std::vector<int> order(stl.size());
  for (int j = 0; j < n; ++j) stl[static_cast<std::size_t>(j)] = reflex[static_cast<std::size_t>(j)].Stl;
  // Gives the order of increasing sin(theta)/lambda, with positions from 1. It serves the plain
  // list below; the road with structure factors builds a list of its own.
  BRTL_Math_General::sort_r(stl, n, order);

  if (!(ON_SCREEN && HKL_OUT))
    info_fmt("(3A," + count_field(n) + ",A)", {"     ... calculation of (", trimmed(BEAM_TYPE.view()), ") structure factors for the ", n,
                           " reflections ..."});
  if (ATOM_COUNT != 0 && WAVE_KNOWN) return generated_structure_factors(n, smin, smax, kind);

  // The list without structure factors.
  const bool with_angle = WAVE_KNOWN || kind == RANGE_2THETA || kind == RANGE_THETA;
  if (kind == RANGE_THETA)
    info("   num    h   k   l     m           STL      Q(A-1)        d(A)    theta(deg).");
  else if (with_angle)
    info("   num    h   k   l     m           STL      Q(A-1)        d(A)   2theta(deg).");
  else
    info("   num    h   k   l     m           STL      Q(A-1)        d(A)");
  WRITE_INFO("");
  for (int j = 1; j <= n; ++j) {
    // Both the loop and the sorted positions count from 1, hence the two subtractions.
    const auto& r = reflex[static_cast<std::size_t>(order[static_cast<std::size_t>(j - 1)] - 1)];
    const float q = 12.566371f * r.Stl, d = 0.5f / r.Stl;
    if (with_angle) {
      // The angle follows directly from the stored value, without the 2theta shift applied in the
      // tables with structure factors. For a theta range it is halved, to match the header.
      float a = bragg_two_theta(r.Stl);
      if (kind == RANGE_THETA) a *= 0.5f;
      info_fmt("(" + count_field(n) + ",1X,3I4,I6,6X,F8.5,4X,F8.5,4X,F8.5,8X,F7.3)", {j, r.H[0], r.H[1], r.H[2], r.Mult, r.Stl, q, d, a});
    } else {
      info_fmt("(" + count_field(n) + ",1X,3I4,I6,6X,F8.5,4X,F8.5,4X,F8.5)", {j, r.H[0], r.H[1], r.H[2], r.Mult, r.Stl, q, d});
    }
    // Without structure factors there is no intensity, so each peak gets the fixed starting value.
    if (HKL_PM2K) CREATE_PM2K(j, r.H, -999.0f);
  }
  pm2k_close(true);
}

void OUTPUT_FC_MAX() {
  if (DEBUG_ON) WRITE_DEBUG_PROC_LEVEL(2, "output_FC_MAX");
  if (ATOM_COUNT == 0) return boxed("  !! No input atoms : structure factors can not be calculated !!");
  if (!mandatory_data(true)) return;
  boxed("     ... Ouput most intensive hkl reflections ...");
  // The limits are read as theta in degrees, whatever kind of range is set: 30 degrees at a
  // wavelength of 1 A gives 0.5.
  const float smin = std::sin(HKL_RANGE_MIN * pi_sp / 180.0f) / WAVELENGTH;
  const float smax = std::sin(HKL_RANGE_MAX * pi_sp / 180.0f) / WAVELENGTH;
  std::vector<ru::REFLECT_TYPE> reflex;
  int n = 0;
  // Serves to check the range and to count the reflections; the list itself is not used further,
  // and n becomes the capacity of the one with structure factors.
  if (!generate("FC_MAX", smin, smax, reflex, n)) return;
  if (n == 0) return boxed("  !! Zero reflection in the scattering range !!");
  const ATOM_LIST_TYPE atoms = build_atom_list();
  if (!atoms_scatter(atoms, "FC_MAX")) return;
  ru::REFLECTION_LIST_TYPE list;
  if (!unique_list_with_factors(smin, smax, n, atoms, list, nullptr)) return;
  info(sorted_header(std::string(head_other_1) + head_other_2));
  // Done before the sorted listing, which ranks by the Fcalc set here. HKL_OUT_NUMBER then limits
  // how many lines are shown.
  for (auto& r : list.Ref) hkl_structure_factor(r, atoms);
  write_sorted_plain(list);
}

}  // namespace tessor
