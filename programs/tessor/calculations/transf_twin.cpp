// Twin files of the reflections held (a twin law given as a matrix, and the
// obverse/reverse twin of a rhombohedral crystal), the translation of the
// atoms and the conversion between Euler and kappa goniometer angles.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>

#include "brtl_units.h"
#include "BRTL_Math_General_core.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_file_names.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_program.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_transf.h"
#include "tessor_output_file.h"

namespace tessor {

namespace {

namespace f = brtl::fmt;
namespace mg = BRTL_Math_General;


// One fixed-column line: three indices of 4 characters, intensity and sigma of 8, and the batch
// number of 4, 32 characters in all. With cosines, six more fields of 8 bring it to 80. The
// indices come from the caller and the rest from reflection j (counted from 1), so a twin mate can
// be written with the intensity of the reflection it overlaps.
std::string record(int a, int b, int c, int j, int batch, bool cosines) {
  std::string s = f::edit_i(a, 4) + f::edit_i(b, 4) + f::edit_i(c, 4) + f::edit_f(F2(j), 8, 2) +
                  f::edit_f(sig_F2(j), 8, 2) + f::edit_i(batch, 4);
  if (cosines)
    for (int i = 1; i <= 6; ++i) s += f::edit_f(cos_dir(j, i), 8, 5);
  return s;
}

// Both twin writers ask this first. A file that was read but left no reflections counts as not
// held, so the loops over 1..n_ref have at least one pass.
bool reflections_held() { return keyword_FILE && HKL_data_read && n_ref > 0; }


}  // namespace

// Applies the current matrix to each held reflection. When the result falls close enough to whole
// indices, the two twin domains overlap there and two lines are written, otherwise one. The output
// therefore has n_ref lines plus one for each overlapped reflection.
void CREATE_HKLF5_FILE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "Create_HKLF5");
  if (!matrix_defined) return transf_message("  >> Transformation matrix not known !");
  if (!reflections_held()) return transf_message("  >> hkl file not known !");
  std::string source(brtl::trim(HKL_file_name.view()));
  if (file_stem_rest(source).empty()) return transf_message("  >> Erroneous hkl file name !");
  const std::string name = derived_file_name(source, "_hklf5.hkl");
  brtl::units::OutputFile out(name, std::ios::trunc);
  if (!out) return transf_message("   >>> Error opening the " + name + " file <<<");
  // The user's tolerance counts only strictly between 0 and 0.25; anything else, such as 0 or 0.3,
  // falls back to 0.15.
  float crit = ref_overlap_criteria > 0.0f && ref_overlap_criteria < 0.25f ? ref_overlap_criteria : 0.15f;
  int overlapped = 0, single = 0;
  const brtl::Mat3f& m = current_matrix;
  for (int j = 1; j <= n_ref; ++j) {
    float v[3];
    int r[3];
    bool whole = true;
    // Each transformed index is compared with its nearest integer, and one index too far off makes
    // the reflection single. With a third matrix row of (0.5, 0, 1), the reflection 2 1 3 gives l
    // = 4 exactly and passes, while 3 1 3 gives 4.5, which is 0.5 away and fails.
    for (int i = 0; i < 3; ++i) {
      v[i] = m[i][0] * static_cast<float>(h(j)) + m[i][1] * static_cast<float>(k(j)) + m[i][2] * static_cast<float>(l(j));
      r[i] = static_cast<int>(std::lround(v[i]));
      if (std::fabs(v[i] - static_cast<float>(r[i])) >= crit) whole = false;
    }
    if (whole) {
      // The mate must come before the reflection itself: in the HKLF 5 format a negative batch
      // number says that the next line belongs to the same overlapped group, and the positive
      // number closes it. Swapping the two lines would tie the mate to the wrong reflection.
      out << record(r[0], r[1], r[2], j, -2, false) << '\n';
      ++overlapped;
    } else {
      ++single;
    }
    out << record(h(j), k(j), l(j), j, 1, false) << '\n';
  }
  // The summary announces a created file, so it is printed only once the close has succeeded.
  if (!closed_in_place(out, name)) return;
  WRITE_INFO("");
  WRITE_INFO("  >> " + name + " has been created (hklf5 format):");
  WRITE_INFO("      . reflections overlapping criteria= " + f::edit_f(crit, 6, 2));
  WRITE_INFO("      . number of overlapped reflections= " + f::edit_i(overlapped, 6));
  WRITE_INFO("      . number of single reflections=     " + f::edit_i(single, 6));
  WRITE_INFO("");
}

// Sorts the reflections by the two rhombohedral conditions, writes the HKLF 5 file for those
// meeting at least one, then prints statistics for four classes and, when the data allow it, an
// estimate of the reverse fraction. Reflections meeting neither condition enter the statistics but
// not the file.
void TWIN_OBVERSE_REVERSE() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "twin_obverse_reverse");
  if (!reflections_held()) return transf_message(" Please input hkl file !");
  transf_message(" Criteria: zero intensity criteria applied on reflections.");
  const std::string name = derived_file_name(brtl::trim(HKL_file_name.view()), "_hklf5.hkl");
  brtl::units::OutputFile out(name, std::ios::trunc);
  if (!out) return transf_message("   >>> Error opening the " + name + " file <<<");
  // Classes: obverse, reverse, both, neither.
  double count[4] = {0, 0, 0, 0}, sumI[4] = {0, 0, 0, 0}, sumIs[4] = {0, 0, 0, 0};
  // Adds reflection j to class c. A zero sigma contributes 0 to the intensity/sigma sum instead of
  // dividing by zero, yet the reflection still counts in the mean.
  auto add = [&](int c, int j) {
    count[c] += 1;
    sumI[c] += F2(j);
    sumIs[c] += sig_F2(j) != 0.0f ? F2(j) / sig_F2(j) : 0.0;
  };
  for (int j = 1; j <= n_ref; ++j) {
    // Worked cases: 1 0 1 gives o = 0 and r = 2, obverse; 0 1 1 gives o = 2 and r = 0, reverse; 1
    // 1 0 gives 0 and 0, both; 1 0 0 gives -1 and 1, neither. Negative sums need no care, since
    // the remainder is zero for any multiple of 3 whatever its sign.
    int o = -h(j) + k(j) + l(j), r = h(j) - k(j) + l(j);
    bool obv = o % 3 == 0, rev = r % 3 == 0;
    // The classes are not exclusive: a reflection meeting both conditions is added to obverse, to
    // reverse and to both, so the four counts can add up to more than n_ref.
    if (obv) add(0, j);
    if (rev) add(1, j);
    if (obv && rev) add(2, j);
    if (!obv && !rev) add(3, j);
    if (obv && rev) {
      // Law 2 maps h k l to -k -h -l, any other value to -h -k l: 1 4 3 becomes -4 -1 -3 or -1 -4
      // 3. Either mate meets both conditions again, because here l is a multiple of 3 and h and k
      // differ by one. It is written first, with the negative batch number that ties it to the
      // line after it.
      if (obv_rev_twin_law == 2)
        out << record(-k(j), -h(j), -l(j), j, -2, true) << '\n';
      else
        out << record(-h(j), -k(j), l(j), j, -2, true) << '\n';
      out << record(h(j), k(j), l(j), j, 1, true) << '\n';
    } else if (obv) {
      out << record(h(j), k(j), l(j), j, 1, true) << '\n';
    } else if (rev) {
      // Seen by the reverse domain alone: the indices stay as measured and batch 2 assigns the
      // intensity to the second component.
      out << record(h(j), k(j), l(j), j, 2, true) << '\n';
    }
  }
  // Closed before the report, with the result kept: the statistics come from memory and are
  // printed even when the file could not be completed, while the closing message depends on it.
  const bool written = closed_in_place(out, name);
  // From here on the sums hold means. An empty class is skipped and keeps 0, which the test for
  // the estimate relies on.
  for (int c = 0; c < 4; ++c)
    if (count[c] > 0) {
      sumI[c] /= count[c];
      sumIs[c] /= count[c];
    }
  WRITE_INFO("");
  WRITE_INFO("   ANALYSIS OF THE " + f::edit_i(n_ref, 8) + " reflections:");
  const char* heads[4] = {"   >> Obverse reflections (-h +k +l = 3n) :  ", "   >> Reverse reflections (+h -k +l = 3n) :  ",
                          "   >> Obverse and reverse reflections :  ",
                          "   >> Neither obverse nor reverse reflections :  "};
  for (int c = 0; c < 4; ++c) {
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO(heads[c]);
    WRITE_INFO("       . number of reflections : " + f::edit_i(static_cast<int>(count[c]), 8));
    WRITE_INFO("       . mean intensity        : " + f::edit_f(static_cast<float>(sumI[c]), 8, 2));
    WRITE_INFO("       . mean intensity/sigma  : " + f::edit_f(static_cast<float>(sumIs[c]), 8, 2));
  }
  // The weaker of the obverse and reverse means serves as the reference. With means of 100
  // obverse, 25 reverse and 2 for neither, the ratio is 2/25 = 0.08, below 0.1, and the estimated
  // reverse fraction is 25/125 = 0.2. The m > 0 test stands first so that the division is not
  // reached with a zero reference.
  double m = std::min(sumI[1], std::min(sumI[0], 999999.0));
  // An estimate only when the neither class is weak against a class that
  // is not empty: a zero or negative reference gives none.
  if (m > 0 && sumI[3] / m < 0.1) {
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("   >> Estimated fractionnal contribution of reverse component: ");
    double a = sumI[0] + sumI[1], b = sumIs[0] + sumIs[1];
    WRITE_INFO("       . from mean intensities:            " + f::edit_f(a != 0 ? static_cast<float>(sumI[1] / a) : 0.0f, 6, 3));
    WRITE_INFO("       . from mean intensity/sigma values: " + f::edit_f(b != 0 ? static_cast<float>(sumIs[1] / b) : 0.0f, 6, 3));
  }
  if (!written) return;
  WRITE_INFO("");
  WRITE_INFO("");
  WRITE_INFO("   >>>>> " + name + " file has been created (HKLF5 format)");
}

// Each coordinate becomes sign * x + t: with sign -1 and t = 0.5, 0.2 becomes 0.3. The new
// positions are listed in any case but stored only under Update_parameters. Once they are stored,
// the space group held is checked against the new origin.
void TRANSL_COORD() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "transl_coord");
  WRITE_INFO("");
  WRITE_INFO("  Unit cell translation:" + (" " + f::edit_f(translation_vector[0], 10, 6)) + " " +
             f::edit_f(translation_vector[1], 10, 6) + " " + f::edit_f(translation_vector[2], 10, 6) + "     " +
             f::edit_i(translation_sign, 3));
  WRITE_INFO(" ");
  WRITE_INFO("  ... new coordinates :");
  WRITE_INFO(" ");
  for (int i = 1; i <= nb_atoms; ++i) {
    auto n = static_cast<std::size_t>(i);
    brtl::Vec3f x{};
    for (int c = 0; c < 3; ++c)
      x[c] = static_cast<float>(translation_sign) * atom_coord[n][c] + translation_vector[static_cast<std::size_t>(c)];
    // A coordinate moved beyond the readers' bound is brought back by whole
    // lattice translations: the same atom of the crystal.
    for (float& c : x)
      if (std::fabs(c) > max_fractional_coordinate) c -= std::floor(c);
    WRITE_INFO("  ATOM " + field6(atom_label[n].view()) + field6(atom_type[n].view()) + " " + f::edit_f(x[0], 10, 6) +
               " " + f::edit_f(x[1], 10, 6) + " " + f::edit_f(x[2], 10, 6));
    if (Update_parameters) atom_coord[n] = x;
  }
  WRITE_INFO("");
  // Without stored changes the atoms still match the group, and without a group there is nothing
  // to compare.
  if (!Update_parameters || !STRUCTURE_HAS_SPACE_GROUP()) return;
  // The group of the moved atoms is the held one shifted, (W, s w + (I - W) t)
  // for each operator (W, w): where that is not the group held (modulo its
  // lattice), the operators no longer map the atoms onto each other.
  const int n = std::min<int>(space_group.Multiplicity, static_cast<int>(space_group.SymOp.size()));
  const float s = static_cast<float>(translation_sign);
  // Compares translations modulo whole cells by removing the nearest integer from the difference:
  // 0.999 and 0 differ by 0.001 and are equal within the 0.002 tolerance.
  auto same_mod_1 = [](float a, float b) {
    const float d = std::fabs((a - b) - std::round(a - b));
    return d < 2.0e-3f;
  };
  bool kept = true;
  for (int k = 0; k < n && kept; ++k) {
    const auto& op = space_group.SymOp[static_cast<std::size_t>(k)];
    std::array<float, 3> w{};
    for (int i = 0; i < 3; ++i) {
      // Builds s w + t, from which the inner loop takes W t. For an inversion at the origin and t
      // = (0.25, 0, 0), the result is 0.25 + 0.25 = 0.5, a different operator; with t = (0.5, 0,
      // 0) it is 1, the same as 0, and the inversion is kept.
      w[static_cast<std::size_t>(i)] = s * op.Tr[i] + translation_vector[static_cast<std::size_t>(i)];
      for (int j = 0; j < 3; ++j)
        w[static_cast<std::size_t>(i)] -= static_cast<float>(op.Rot[i][j]) * translation_vector[static_cast<std::size_t>(j)];
    }
    // The moved operator may match any stored one, not just its own position in the list. Rotation
    // parts must agree exactly, translations modulo 1. The first operator without a partner ends
    // the outer loop.
    kept = std::any_of(space_group.SymOp.begin(), space_group.SymOp.begin() + n, [&](const auto& o) {
      return o.Rot == op.Rot && same_mod_1(o.Tr[0], w[0]) && same_mod_1(o.Tr[1], w[1]) && same_mod_1(o.Tr[2], w[2]);
    });
  }
  if (kept) return;
  const std::string symbol(brtl::trim(space_group_symbol.view()));
  WRITE_INFO("  !! The space group " + symbol + " moved with the atoms is not the group held: it is kept as it was,");
  WRITE_INFO("  !! and SPGR of the group at the new origin gives it (the structure files are refused until then)");
  WRITE_INFO("");
  // The atoms have already been overwritten and the group is left untouched, so the mismatch is
  // recorded with its reason instead of being undone.
  note_structure_refusal("The atoms were moved to another origin, where the space group " + symbol +
                             " held is not theirs (SPGR gives the group at the new origin)");
}

void INSIDE_COORD(brtl::Vec3f& x) {
  // One step only: -1.3 becomes -0.3; 0 and 1 stay.
  for (int c = 0; c < 3; ++c) {
    if (x[c] < 0.0f)
      x[c] += 1.0f;
    else if (x[c] > 1.0f)
      x[c] -= 1.0f;
  }
}

void INSIDE_UNIT_CELL() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "inside_unit_cell");
  WRITE_INFO("");
  WRITE_INFO(" > List of atoms with atomic coordinates inside the unit cell");
  WRITE_INFO(" -------------------------------------------------------------");
  WRITE_INFO("");
  int moved = 0;
  for (int i = 1; i <= nb_atoms; ++i) {
    auto n = static_cast<std::size_t>(i);
    // A reference into the atom list: the shift is stored at once, without consulting
    // Update_parameters as the translation does.
    brtl::Vec3f& x = atom_coord[n];
    // Copied because INSIDE_COORD works in place and the comparison below needs the old values.
    const brtl::Vec3f before = x;
    INSIDE_COORD(x);
    for (int c = 0; c < 3; ++c)
      if (x[c] != before[c]) ++moved;
    const std::string label(atom_label[n].view().substr(0, 6));
    const std::string type(atom_type[n].view().substr(0, 4));
    WRITE_INFO("  ATOM   " + brtl::pad(label, 6) + brtl::pad(type, 4) + " " + f::edit_f(x[0], 9, 6) + " " +
               f::edit_f(x[1], 9, 6) + " " + f::edit_f(x[2], 9, 6));
  }
  WRITE_INFO("");
  if (moved != 0)
    WRITE_INFO("     " + f::edit_i(moved, 6) + "atoms were outside the unit cell !");
  else
    WRITE_INFO("     All atoms were inside the unit cell !");
}

// Converts one set of angles between the two goniometer descriptions and prints both. The mode
// must be exactly EULER or KAPPA; anything else returns without a message. Angles that are all
// practically zero are taken as not given and are asked for on the console.
void DIFFRACTOMETER_GEOMETRY(std::string_view mode, std::array<float, 3> angles) {
  const bool euler = mode == "EULER";
  if (!euler && mode != "KAPPA") return;
  // Fixed tilt of the kappa axis used by both conversions. It limits chi in the kappa direction:
  // kappa = 180 gives chi = 2 * 50 = 100.
  const float alpha = 50.0f;
  transf_message(euler ? " Diffractometer geometry : EULER" : " Diffractometer geometry : KAPPA");
  bool supplied = std::any_of(angles.begin(), angles.end(), [](float a) { return std::fabs(a) >= 0.001f; });
  if (!supplied) {
    WRITE_INFO_NO_ADVANCE(euler ? "   > Enter Phi, Omega and Chi (in deg.) : "
                                : "   > Enter Phi, Omega and Kappa (in deg.) : ");
    std::string line;
    if (!READ_INPUT_LINE(line)) {
      // No more input: the question cannot be answered, and the run ends as
      // a failed one.
      transf_message("   > No angles given: end of input.");
      END_OF_PROGRAM(1);
    }
    // Starts from the current angles, and only the n values read are copied back, so a short
    // answer leaves the remaining angles unchanged.
    float v[3] = {angles[0], angles[1], angles[2]};
    int n = 0;
    f::read_list(line, {v[0], v[1], v[2]}, &n);
    for (int i = 0; i < n && i < 3; ++i) angles[static_cast<std::size_t>(i)] = v[i];
  }
  auto line3 = [](std::initializer_list<float> v) {
    std::string s(16, ' ');
    for (float x : v) s += " " + f::edit_f(x, 12, 3);
    return s;
  };
  if (euler) {
    float phi = angles[0], om = angles[1], chi = angles[2];
    // Brings chi into the half turn the formulas work on: 270 becomes 90.
    if (chi > 180.0f) chi = 360.0f - chi;
    // For chi = 60, delta = asin(tan 30 / tan 50), about 28.98, and kappa = 2 asin(sin 30 / sin
    // 50), about 81.49. Delta is then subtracted from both phi and omega.
    float delta = mg::asind_sp(mg::tand_sp(chi / 2) / mg::tand_sp(alpha));
    float kappa = 2 * mg::asind_sp(mg::sind_sp(chi / 2) / mg::sind_sp(alpha));
    WRITE_INFO("");
    WRITE_INFO("     Eulerian geometry:   Phi           Om          Chi        Delta");
    WRITE_INFO("     ----------------- ");
    WRITE_INFO(line3({phi, om, chi, delta}));
    WRITE_INFO("");
    WRITE_INFO(" =>> Kappa geometry:      Phi           Om        Kappa");
    WRITE_INFO("     ----------------- ");
    WRITE_INFO(line3({phi - delta, om - delta, kappa}));
    WRITE_INFO("");
  } else {
    float phik = angles[0], omk = angles[1], kappa = angles[2];
    // The inverse of the Euler branch: kappa = 81.49 gives back chi = 60 and delta = 28.98, this
    // time added to phi and omega. Chi must be found first, since delta is derived from it.
    float chi = 2 * mg::asind_sp(mg::sind_sp(kappa / 2) * mg::sind_sp(alpha));
    float c = mg::cosd_sp(kappa / 2) / mg::cosd_sp(chi / 2);
    // Rounding can push the quotient slightly above 1, outside the domain of the arc cosine, hence
    // the clamp.
    float delta = std::fabs(mg::acosd_sp(std::clamp(c, -1.0f, 1.0f)));
    WRITE_INFO("");
    WRITE_INFO("     Kappa geometry:      Phi           Om        Kappa        Delta");
    WRITE_INFO("     ----------------- ");
    WRITE_INFO(line3({phik, omk, kappa, delta}));
    WRITE_INFO("");
    WRITE_INFO(" =>> Eulerian geometry:   Phi           Om          Chi");
    WRITE_INFO("     ----------------- ");
    WRITE_INFO(line3({phik + delta, omk + delta, chi}));
    WRITE_INFO("");
  }
}

}  // namespace tessor
