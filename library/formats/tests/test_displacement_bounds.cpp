// Every structure reader bounds the displacements of its atoms alike: U
// within +-100 A^2, B within +-8 pi^2 100 A^2, the edges accepted.
#include "formats_test_util.h"

#include <cstdio>
#include <sstream>

#include "brtl_bounds.h"

using namespace formats_test;

namespace {

// One route into a structure reader: a complete file of the given mode in which one line is
// rebuilt for each tested value as before + value + after. The text around the value has to be
// valid by itself, so that a refusal can come only from the value.
struct Road {
  const char* mode;
  const char* file;
  std::vector<std::string> lines;
  std::size_t atom_line;  // 0-based index of the line that carries the value
  std::string before, after;  // the atom line around the value
};

std::vector<Road> roads() {
  const std::vector<std::string> qbf = {"Title bounds", "Spgr P 1", "Cell 5 5 5 90 90 90", ""};
  const std::vector<std::string> cif = {"data_t", "_cell_length_a 5", "_cell_length_b 5", "_cell_length_c 5",
                                        "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
                                        "_symmetry_space_group_name_H-M 'P 1'", "loop_", "_atom_site_label",
                                        "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z",
                                        "_atom_site_B_iso_or_equiv", ""};
  std::vector<std::string> cif_u = cif;
  // Index 13 is the last tag of the loop, so this turns the fourth number of the atom row from B
  // into U while the row itself stays at index 14.
  cif_u[13] = "_atom_site_U_iso_or_equiv";
  const std::vector<std::string> pcr = {
      "COMM bounds",
      "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut",
      "   0   5   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   1",
      "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     3.45",
      "C",
      "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More",
      "   1   0   0 0.0 0.0 1.0   0   0   0   0   0        0.000   0   5   0",
      "P 1                      <--Space group symbol",
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes",
      "",
      "                  0.00     0.00     0.00     0.00      0.00",
      "!     a          b         c        alpha      beta       gamma      #Cell Info",
      "   5.000000   5.000000   5.000000  90.000000  90.000000  90.000000    #Cell Info",
  };
  std::vector<std::string> qbf_aniso = qbf;
  // The slot that took the tested atom line now holds a fixed, valid atom, because the
  // displacement line added at index 4 belongs to the atom before it.
  qbf_aniso[3] = "Atom C1 C 0.1 0.2 0.3 0.5 1.0";
  qbf_aniso.push_back("");
  // The B_ij road shares these lines; its row differs in the text set at index 4, where the value
  // is the sixth term instead of the third.
  std::vector<std::string> qbf_b = qbf_aniso;
  return {
      {"QBF", "b.qbf", qbf, 3, "Atom C1 C 0.1 0.2 0.3 ", " 1.0"},
      {"QBF", "u.qbf", qbf_aniso, 4, "U_ij 0.01 0.01 ", " 0 0 0"},
      {"QBF", "bij.qbf", qbf_b, 4, "B_ij 0.5 0.5 0.5 0 0 ", ""},
      {"PCR", "b.pcr", pcr, 9, "C1     C      0.10000  0.20000  0.30000  ", "   1.00000   0   0   0    0"},
      {"CIF", "b.cif", cif, 14, "C1 0.1 0.2 0.3 ", ""},
      {"CIF", "u.cif", cif_u, 14, "C1 0.1 0.2 0.3 ", ""},
  };
}

}  // namespace

TEST(DisplacementBounds, EveryStructureRoadUsesTheOneBoundOfBAndU) {
  // B is 8 pi^2 times U, so a bound of 10 on U becomes 78.9568 * 10 = 789.568 on B.
  EXPECT_DOUBLE_EQ(brtl::bounds::max_b_iso, 78.95683520871486 * 10.0);
  char edge_b[32];
  // Taking 0.005 off first makes the two-decimal rounding go down: 789.568 would print as 789.57,
  // which is already past the bound, while 789.563 prints as 789.56.
  std::snprintf(edge_b, sizeof edge_b, "%.2f", brtl::bounds::max_b_iso - 0.005);  // 789.56
  for (const Road& r : roads()) {
    // The first letter of the file name chooses the bound, so a new road must be named with u for
    // U and with another letter for B; bij.qbf is judged as B.
    const bool u = std::string(r.file).starts_with("u");
    const std::string edge = u ? "10" : edge_b;
    const std::string past = u ? "-10.5" : "790";
    // Both signs of the edge are taken. The value just past it is negative for U and positive for
    // B, and 1e5 adds a number in exponent form.
    for (const auto& [value, accepted] : {std::pair{edge, true}, std::pair{"-" + edge, true}, std::pair{past, false},
                                          std::pair{std::string("1e5"), false}}) {
      SCOPED_TRACE(std::string(r.file) + " " + value);
      std::vector<std::string> l = r.lines;
      l[r.atom_line] = r.before + value + r.after;
      write_file(r.file, l);
      // The error state is shared between calls, so a refusal of the value before must not be left
      // standing here.
      init_err_form();
      BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
      BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
      BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
      Read_Structure_File(r.file, cell, spg, atoms, r.mode);
      if (accepted) {
        EXPECT_FALSE(err_form) << msg();
        // The count shows that the atom was read, since a reader that skipped the line would raise
        // no error either.
        EXPECT_EQ(atoms.Atom_Count, 1);
      } else {
        EXPECT_TRUE(err_form);
        // The refusal names the file and the line of the value.
        EXPECT_NE(msg().find("file " + std::string(r.file) + ", line " + std::to_string(r.atom_line + 1)),
                  std::string::npos)
            << msg();
        // The message gives the bound in the unit of the value as written, so a refused B is told
        // 789.568 and not the 10 of U.
        EXPECT_NE(msg().find(u ? "beyond +-10" : "beyond +-789.568"), std::string::npos) << msg();
      }
    }
  }
}

// A program whose structure files have a tighter bound gives it to the
// atom-loop reader: U, each anisotropic term and B (8 pi^2 times it) are
// refused past it, with the line of the value; the bound itself is taken.
TEST(DisplacementBounds, ATighterBoundOfTheCallerIsCheckedWithTheLine) {
  const std::string head = "data_t\nloop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  const std::string aniso = "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                            "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n";
  struct Case {
    std::string text, message;  // message empty: taken
  };
  const Case cases[] = {
      {head + "_atom_site_U_iso_or_equiv\nC1 0.1 0.2 0.3 10\n", ""},
      {head + "_atom_site_U_iso_or_equiv\nC1 0.1 0.2 0.3 -10.001\n", "U(iso) of atom C1 beyond +-10: -10.001 (line 8)"},
      {head + "_atom_site_B_iso_or_equiv\nC1 0.1 0.2 0.3 789.5\n", ""},
      {head + "_atom_site_B_iso_or_equiv\nC1 0.1 0.2 0.3 790\n", "B(iso) of atom C1 beyond +-789.568: 790 (line 8)"},
      {head + "_atom_site_U_iso_or_equiv\nC1 0.1 0.2 0.3 0.02\n" + aniso + "C1 0.01 0.01 0.01 0 0 10.5\n",
       "U(aniso) of atom C1 beyond +-10: 10.5 (line 17)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> lines;
    std::istringstream in(c.text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    init_err_form();
    int first = 1, n = 0;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    // The bound is given in U, and the B cases are judged by its multiple: with 10.0, a B of 789.5
    // is taken and 790 is refused.
    READ_CIF_atom(lines, first, static_cast<int>(lines.size()), n, atoms, 10.0);
    if (c.message.empty()) {
      EXPECT_FALSE(err_form) << msg();
      EXPECT_EQ(n, 1);
    } else {
      EXPECT_TRUE(err_form);
      EXPECT_NE(msg().find(c.message), std::string::npos) << msg();
    }
  }
  // The library's own bound when none is given is the same, the suite's one
  // bound of a displacement.
  for (const auto& [u, accepted] : {std::pair{"10", true}, std::pair{"10.5", false}}) {
    std::vector<std::string> lines{"data_t", "loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                   "_atom_site_fract_z", "_atom_site_U_iso_or_equiv", std::string("C1 0.1 0.2 0.3 ") + u};
    init_err_form();
    int first = 1, n = 0;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    READ_CIF_atom(lines, first, static_cast<int>(lines.size()), n, atoms);
    EXPECT_EQ(err_form, !accepted) << msg();
  }
}
