// Thermal parameters: isotropic B and U conversions and the analysis of an
// anisotropic tensor (principal axes, mean-square displacements, the tensor
// as betas, B_ij, U_ij, Ueq and Beq), and the atom-list table that uses it.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_core.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_structure.h"
#include "tessor_strings.h"
#include "tessor_stubs.h"

namespace tessor {

namespace cm = BRTL_Crystal_Metrics;
using brtl::fmt::edit_f;
using brtl::fmt::format_line;

namespace {
// Factor between the two isotropic forms, B = 8 pi^2 U; CHECK_ADP uses it as well to give Beq from
// Ueq.
constexpr float eight_pi2 = 78.95684f;
constexpr float pi = 3.1415927f;

// Arc cosine in degrees, computed in double precision and narrowed to float.
float acosd(float x) { return static_cast<float>(BRTL_Math_General::acosd_dp(x)); }

// A pair of the isotropic listing: each value in F8.4, or whole when it
// needs more (a B of 1000 A^2 and more).
std::string iso_pair(float a, float b) {
  return std::string(5, ' ') + brtl::fmt::free_field(a, 8, 4) + std::string(5, ' ') + brtl::fmt::free_field(b, 8, 4);
}
}  // namespace

// Converts therm_values[1] to therm_values[nb_therm_values], an array counted from 1, in the
// direction the flags choose: B is divided by 8 pi^2, U multiplied by it, so a U of 0.05 gives a B
// of 3.9478. The B flag wins when both are set, and with neither only the title is written.
void calc_therm_iso() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calc_therm_iso");
  WRITE_INFO("");
  WRITE_INFO("   >> ISOTROPIC THERMAL PARAMETERS CONVERSION:");
  WRITE_INFO("");
  if (therm_b_iso) {
    WRITE_INFO("         Biso         Uiso");
    for (int i = 1; i <= nb_therm_values; ++i) {
      float b = therm_values[static_cast<std::size_t>(i)];
      WRITE_INFO(iso_pair(b, b / eight_pi2));
    }
  } else if (therm_u_iso) {
    WRITE_INFO("         Uiso         Biso");
    for (int i = 1; i <= nb_therm_values; ++i) {
      float u = therm_values[static_cast<std::size_t>(i)];
      WRITE_INFO(iso_pair(u, u * eight_pi2));
    }
  }
}

// Brings the tensor to betas, turns it into a mean-square displacement tensor on orthogonal axes
// in A^2 and diagonalises that. On success `eig` holds the r.m.s. displacements in the solver's
// order, `msd` the mean squares from largest to smallest, and `message` is empty. `listing` only
// controls the printing; the results and the change of the THERM flags are the same without it.
void CHECK_ADP(const std::array<float, 6>& adp, brtl::Vec3f& eig, brtl::Vec3f& msd, std::string& message, bool listing) {
  CREATE_CELL_OBJECT();
  const brtl::Mat3f& M = CRYSTAL_CELL.Cr_Orth_cel;
  cm::Tensor6f beta = adp;
  // The THERM flags tell which form `adp` is in; with neither the U nor the B flag it is taken as
  // betas already. The flags are left on beta afterwards, so a caller passing another U or B
  // tensor has to set them again before the next call.
  if (THERM_UIJ || THERM_BIJ) {
    beta = THERM_UIJ ? cm::convert_u_betas(adp, CRYSTAL_CELL) : cm::convert_b_betas(adp, CRYSTAL_CELL);
    THERM_BETA = true;
    THERM_UIJ = THERM_BIJ = false;
  }
  // The six values are stored in the order 11, 22, 33, 12, 13, 23; the off-diagonal ones fill both
  // halves, since the solver needs a symmetric matrix.
  brtl::Mat3f bm{};
  bm[0][0] = beta[0];
  bm[1][1] = beta[1];
  bm[2][2] = beta[2];
  bm[0][1] = bm[1][0] = beta[3];
  bm[0][2] = bm[2][0] = beta[4];
  bm[1][2] = bm[2][1] = beta[5];
  // A beta is 2 pi^2 a*_i a*_j U_ij, so dividing by 2 pi^2 leaves U scaled by the reciprocal
  // lengths; the factor 10000 is taken out again from the eigenvalues. With orthogonal axes, a =
  // 10 and U_11 = 0.05, beta_11 is 0.00987 and the element becomes 5.
  for (auto& r : bm)
    for (float& v : r) v = v * 10000.0f * 0.5f / pi / pi;
  // uc = M bm M^T carries the tensor to orthogonal axes, where the eigenvalues are displacements
  // in A^2. In the case above it gives 10 x 5 x 10 = 500, which the factor 0.0001 below brings
  // back to 0.05.
  brtl::Mat3f uc{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0.0f;
      for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) s += M[i][p] * bm[p][q] * M[j][q];
      uc[i][j] = s;
    }
  brtl::Vec3f val{};
  brtl::Mat3f vec{};
  BRTL_Math_3D::matrix_diageigen(uc, val, vec);
  if (listing) WRITE_INFO("     U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
  message.clear();
  for (int i = 0; i < 3; ++i) {
    // Eigenvector i is column i of `vec`, so each printed row takes vec[0][i], vec[1][i] and
    // vec[2][i].
    eig[i] = val[i] * 0.0001f;
    if (eig[i] < 0.0f) message = "-> Matrix U non-positive definite!";
    if (listing)
      WRITE_INFO(format_line("(5X,F10.5,A,3(1X,F10.5))", {eig[i], "          ----", vec[0][i], vec[1][i], vec[2][i]}));
  }
  // A negative mean square has no root, so the function ends at the first one: `msd` is not
  // written, and entries of `eig` before it are already roots while the others are still mean
  // squares. Callers have to test `message` before using either. An eigenvalue of exactly 0
  // passes.
  for (int i = 0; i < 3; ++i) {
    if (eig[i] < 0.0f) {
      if (listing) {
        WRITE_INFO("");
        WRITE_INFO("   " + message);
        WRITE_INFO("");
      }
      return;
    }
    eig[i] = std::sqrt(eig[i]);
  }
  // The squares are sorted in a copy, because `eig` must stay in step with the columns of `vec`
  // for the angle table below. Mean squares of 0.02, 0.05 and 0.03 give msd = 0.05, 0.03, 0.02 and
  // a ratio of 2.5.
  std::array<float, 3> u2{eig[0] * eig[0], eig[1] * eig[1], eig[2] * eig[2]};
  std::sort(u2.begin(), u2.end(), std::greater<float>());
  msd = {u2[0], u2[1], u2[2]};
  if (!listing) return;
  WRITE_INFO("");
  WRITE_INFO("       Principal mean square atomic displacements U1:" + format_line("(2X,3F10.5)", {msd[0], msd[1], msd[2]}));
  float r = msd[0] / msd[2];
  // The limits are strict and tested from the highest down: a ratio of 8 gets three stars, one of
  // exactly 5 none.
  const char* flag = r > 10.0f ? " ****   " : r > 7.5f ? " ***    " : r > 5.0f ? " *      " : "        ";
  // A smallest displacement of 0 gives no ratio (shown as a dash).
  const std::string ratio = msd[2] > 0.0f && std::isfinite(r) ? listing_f(r, 8, 2) : std::string("       -");
  WRITE_INFO("      <u1>/<U3> = " + ratio + std::string(brtl::trim_right(flag)));
  WRITE_INFO("");
  WRITE_INFO("     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
  for (int i = 0; i < 3; ++i) {
    float ang[3];
    for (int k = 0; k < 3; ++k) {
      float len = CRYSTAL_CELL.Cell[k];
      // Column k of M is cell axis k on the orthogonal axes, so its scalar product with the
      // eigenvector, divided by the axis length, is the cosine of the angle between them. Rounding
      // can take it just past 1 for parallel directions, hence the clamp before the arc cosine.
      float c = (vec[0][i] * M[0][k] + vec[1][i] * M[1][k] + vec[2][i] * M[2][k]) / len;
      ang[k] = acosd(std::clamp(c, -1.0f, 1.0f));
    }
    WRITE_INFO(format_line("(5X,F10.5,A,3(1X,F10.3))", {eig[i], "          ----", ang[0], ang[1], ang[2]}));
  }
  WRITE_INFO("");
  WRITE_INFO("                        11        22        33        12        13        23");
  WRITE_INFO("");
  // B and U are both derived from the betas, whatever form the input had, so the three printed
  // rows describe the same tensor. The columns follow the storage order, 12 before 13 and 23.
  cm::Tensor6f b = cm::convert_betas_b(beta, CRYSTAL_CELL), u = cm::convert_betas_u(beta, CRYSTAL_CELL);
  float ueq = cm::u_equiv(CRYSTAL_CELL, u);
  WRITE_INFO("   >> Beta_ij:     " + format_line("(6F10.5)", {std::span<const float>(beta)}));
  WRITE_INFO("   >> B_ij (A2):   " + format_line("(6F10.5)", {std::span<const float>(b)}));
  WRITE_INFO("   >> U_ij (A2):   " + format_line("(6F10.5)", {std::span<const float>(u)}));
  WRITE_INFO("   >> Ueq  (A2):   " + edit_f(ueq, 10, 5));
  WRITE_INFO("   >> Beq  (A2):   " + edit_f(eight_pi2 * ueq, 10, 5));
  WRITE_INFO("");
}

// Hands therm_values[1] to [6] to CHECK_ADP as elements 0 to 5, with the listing on; the THERM
// flags must already say which form they are in. Only the message is kept, in adp_eigen_message,
// and adp_eigen_listing_on stays true after the return.
void calc_therm_aniso() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calc_therm_aniso");
  WRITE_INFO("");
  WRITE_INFO("   >> ANISOTROPIC THERMAL PARAMETERS CONVERSION:");
  WRITE_INFO("");
  adp_eigen_listing_on = true;
  brtl::Vec3f eig{}, msd{};
  std::array<float, 6> v{};
  for (std::size_t i = 0; i < 6; ++i) v[i] = therm_values[i + 1];
  std::string m;
  CHECK_ADP(v, eig, msd, m, adp_eigen_listing_on);
  adp_eigen_message = m;
}

// Eigenvalues and eigenvectors of the transformation matrix (the symmetric
// solver applied to the matrix as it stands).
void diag_matrice() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "diag_matrice");
  brtl::Vec3f val{};
  brtl::Mat3f vec{};
  BRTL_Math_3D::matrix_diageigen(current_matrix, val, vec);
  WRITE_INFO("      Eigen Value        ----      Eigen vector             ");
  for (int i = 0; i < 3; ++i)
    WRITE_INFO(format_line("(5X,F10.5,A,3(1X,F10.5))", {val[i], "          ----", vec[0][i], vec[1][i], vec[2][i]}));
  WRITE_INFO("");
}

// ---------------------------------------------------------------- atom list

void WRITE_ATOM_LIST() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atoms_list");
  WRITE_INFO("");
  WRITE_INFO("  > ATOMS LIST:");
  WRITE_INFO("");
  // Held in a string because it is written in two places: once above the table, or under each
  // anisotropic atom when the details are asked for.
  const std::string adp_header = std::string("   NAME     LABEL    U_11      U_22      U_33      U_23      U_13      U_12") +
                                 "       <U1>      <U2>      <U3>  <U1>/<U3>";
  const std::string in_a = "         x(A)      y(A)      z(A)";
  if (LIST_WRITE_ADP) {
    if (ALL_ISOTROPIC)
      WRITE_INFO("   NAME     LABEL    Ueq");
    else if (LIST_ISO)
      WRITE_INFO("   NAME     LABEL    U_iso");
    else if (!LIST_ADP_DETAILS)
      WRITE_INFO(adp_header);
  } else if (SPGR_KNOWN) {
    bool b = INPUT_QBF || INPUT_PCR || atom_adp_type == 0;
    WRITE_INFO(std::string("         NAME     LABEL          x         y         z      ") + (b ? "Biso" : "Uiso") +
               "       Occ    Occ(%)   Mult" + (LIST_IN_A ? in_a : ""));
  } else {
    WRITE_INFO(std::string("   NAME     LABEL          x         y         z       Beq       Occ") + (LIST_IN_A ? in_a : ""));
  }
  // With details the lines of each atom bring their own blank lines and header, so none is added
  // here.
  if (!(LIST_WRITE_ADP && LIST_ADP_DETAILS && !ALL_ISOTROPIC && !LIST_ISO)) WRITE_INFO("");
  auto a4 = [](const auto& t) { return brtl::pad(t.str(), 4).substr(0, 4); };
  // A label in a column of four, a longer one whole (two atoms of one
  // supercell differ past their fourth character).
  auto label4 = [](const auto& t) { return brtl::pad(t.tstr(), std::max<std::size_t>(4, t.len_trim())); };
  for (int i = 1; i <= ATOM_COUNT; ++i) {
    const auto a = static_cast<std::size_t>(i);
    std::string sym = ATOM_SYMBOL[a].tstr();
    // Only the exact symbol "H" is left out. The loop index still counts the skipped atoms, so the
    // numbers printed in the space group layout can have gaps.
    if (LIST_NO_H && sym == "H") continue;
    // Set again for every atom, since CHECK_ADP turns the flags to beta: without this the second U
    // tensor of an INS or CIF structure would be read as betas.
    if (INPUT_INS || INPUT_CIF) {
      THERM_UIJ = true;
      THERM_BIJ = THERM_BETA = false;
    } else if (INPUT_PCR) {
      THERM_BETA = true;
      THERM_UIJ = THERM_BIJ = false;
    }
    const std::string head = "   " + label4(ATOM_LABEL[a]) + "     " + a4(ATOM_SYMBOL[a]) + "  ";
    const auto& u = ATOM_ADP[a];
    // The table heading runs 23, 13, 12 while the tensor is stored as 12, 13, 23, so the last
    // three are reversed for printing only; CHECK_ADP gets `u` in the stored order.
    const std::array<float, 6> printed{u[0], u[1], u[2], u[5], u[4], u[3]};
    if (LIST_WRITE_ADP) {
      const bool iso = ATOM_ADP_TYPE[a].tstr() == "isotr";
      // The isotropic list passes over anisotropic atoms without a line and never reaches the
      // tensor analysis.
      if (LIST_ISO) {
        if (iso) WRITE_INFO(head + edit_f(ATOM_UEQ[a], 10, 5));
        continue;
      }
      if (iso) {
        if (!ALL_ISOTROPIC)
          WRITE_INFO(head + "   Uiso = " + edit_f(ATOM_UEQ[a], 10, 5));
        else if (!LIST_ADP_DETAILS)
          WRITE_INFO(head + edit_f(ATOM_UEQ[a], 10, 5));
        continue;
      }
      const std::string six = format_line("(6F10.5)", {std::span<const float>(printed)});
      if (LIST_ADP_DETAILS) {
        WRITE_INFO("");
        WRITE_INFO("  " + std::string(80, '-'));
        WRITE_INFO(head + six);
        WRITE_INFO("  " + std::string(80, '-'));
        WRITE_INFO("");
      }
      brtl::Vec3f eig{}, msd{};
      std::string text;
      CHECK_ADP(u, eig, msd, text, LIST_ADP_DETAILS);
      adp_eigen_message = text;
      if (LIST_ADP_DETAILS) {
        WRITE_INFO(adp_header);
        WRITE_INFO("");
      }
      // A message means that `msd` was not filled, so it takes the place of the displacements and
      // their ratio.
      if (!brtl::trim(text).empty()) {
        WRITE_INFO(head + six + "   " + std::string(brtl::trim(text)));
      } else {
        float r = msd[0] / msd[2];
        const char* flag = r > 10.0f ? "  *****" : r > 7.5f ? "  ***" : r > 5.0f ? "  *" : "";
        WRITE_INFO(head + six + format_line("(3(2X,F8.4),3X,F6.2,A)", {msd[0], msd[1], msd[2], r, flag}));
      }
      continue;
    }
    const brtl::Vec3f& x = ATOM_COORD[a];
    const float v = atom_adp_type == 0 ? ATOM_BISO[a] : ATOM_UISO[a];
    // Each value in its field, or whole after a blank where it does not
    // fit (a coordinate of -1000, the bound of a file's coordinates).
    using brtl::fmt::whole_field;
    auto fields = [&](std::initializer_list<float> v, int w, int d) {
      std::string t;
      for (float f : v) t += whole_field(f, w, d);
      return t;
    };
    std::string tail;
    // Fractional coordinates times the axis lengths: distances along the cell axes, not orthogonal
    // coordinates. An x of 0.25 with a = 10 gives 2.5.
    if (LIST_IN_A && CELL_KNOWN)
      tail = "   " + fields({x[0] * UNIT_CELL.param[0], x[1] * UNIT_CELL.param[1], x[2] * UNIT_CELL.param[2]}, 10, 5);
    if (!SPGR_KNOWN) {
      WRITE_INFO(head + fields({x[0], x[1], x[2], v}, 10, 5) + whole_field(ATOM_OCC_PERC[a], 10, 4) + tail);
      continue;
    }
    // Listing the atoms also updates them: the site multiplicity is stored here and, in the branch
    // below, the occupancy.
    ATOM_MULT[a] = BRTL_Crystallographic_Symmetry::get_multip_pos_crys(x, SPG);
    float occ = ATOM_OCC[a];
    // The site occupancy is the multiplicity of the position over that of the general one: 4 in a
    // group of 8 gives 0.5, which ATOM_OCC_PERC then scales for the printed value alone. As
    // ATOM_OCC is set afresh from the multiplicity, listing twice does not scale it twice. In the
    // other cases the stored occupancy is printed as it stands.
    if (!(INPUT_QBF || INPUT_PCR || atom_occ_type == 1)) {
      ATOM_OCC[a] = SPG.Multiplicity > 0 ? static_cast<float>(ATOM_MULT[a]) / static_cast<float>(SPG.Multiplicity) : 0.0f;
      occ = ATOM_OCC[a] * ATOM_OCC_PERC[a];
    }
    // (3X,I3,3X,A4,5X,A4,2X): 24 columns before the numbers, more for a
    // longer label (given whole with its type, never cut at column 24).
    const std::string named = format_line("(3X,I3,3X,A,5X,A4)", {i, label4(ATOM_LABEL[a]), a4(ATOM_SYMBOL[a])});
    WRITE_INFO(brtl::pad(named, std::max<std::size_t>(24, named.size() + 2)) +
               fields({x[0], x[1], x[2], v, occ}, 10, 5) + whole_field(ATOM_OCC_PERC[a], 10, 4) +
               format_line("(3X,I4)", {ATOM_MULT[a]}) + tail);
  }
  // Runs after the loop, when the multiplicities and occupancies are stored; the headers go out
  // before the atoms, and the anisotropic or plain set follows the same switch as the screen
  // table.
  if (CIF_OUTPUT) {
    CIF_ATOM_FIRST = 1;
    if (LIST_WRITE_ADP) {
      WRITE_CIF_FILE("ATOMS_ANISO_HEADER");
      WRITE_CIF_FILE("ATOMS_ANISO");
    } else {
      WRITE_CIF_FILE("ATOMS_HEADER");
      WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
      WRITE_CIF_FILE("ATOM");
    }
  }
}

// ---------------------------------------------------------------- feature lines

void WRITE_QVEC() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_QVEC");
  WRITE_INFO("");
  WRITE_INFO(format_line("(A,3F6.2)", {"  > Modulation wave vector Qvec = ", QVEC[0], QVEC[1], QVEC[2]}));
  WRITE_INFO("");
}

void WRITE_ZUNIT_FEATURES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_Zunit_features");
  if (!ON_SCREEN) return;
  WRITE_INFO("");
  const std::string z = brtl::fmt::edit_i(Z_UNIT, 3);  // I3, a Z from 1000 whole
  // A Z a change of setting left no whole number is given as it is.
  if (density_z() != static_cast<float>(Z_UNIT)) {
    WRITE_INFO("  > Z unit number of molecular unit) = " +
               std::string(brtl::trim(brtl::fmt::free_field(density_z(), 12, 4))) + " (no whole number in this cell)");
  } else {
    // A number too wide for its three columns comes back as asterisks, which is what the search
    // detects; 1000 is then written by std::to_string instead.
    WRITE_INFO("  > Z unit number of molecular unit) = " +
               (z.find('*') == std::string::npos ? z : std::to_string(Z_UNIT)));
  }
  WRITE_INFO("");
}

// Formula and weight are always written. The other lines appear only when there is a value: Z and
// the electron count not 0, a content that is not blank and does not begin with '?', a density
// above 0.01.
void WRITE_MOLECULAR_FEATURES() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_molecular_features");
  WRITE_INFO("");
  WRITE_INFO("  >> Molecular features:");
  WRITE_INFO("");
  WRITE_INFO("    . formula                                     : " + MOLECULE_FORMULA.tstr());
  if (Z_UNIT != 0) WRITE_INFO("    . number of formula units                     : " + brtl::fmt::edit_i(Z_UNIT, 3));
  std::string content(brtl::trim(MOLECULE_CONTENT.view()));
  if (!content.empty() && content[0] != '?') WRITE_INFO("    . content                                     : " + content);
  WRITE_INFO("    . weight                                      : " + edit_f(MOLECULE_WEIGHT, 8, 2));
  if (MOLECULE_DENSITY > 0.01f) WRITE_INFO("    . density                                     : " + edit_f(MOLECULE_DENSITY, 9, 3));
  if (MOLECULE_ELECTRONS != 0)
    WRITE_INFO("    . total number of electrons in the molecule   : " + brtl::fmt::edit_i(MOLECULE_ELECTRONS, 6));
  WRITE_INFO("");
}

}  // namespace tessor
