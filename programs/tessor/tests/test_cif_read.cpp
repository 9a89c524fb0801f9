// CIF reading: the item lookup over the file held in memory, and the
// structure reader on real CIF files (COD entries, SHELXL and journal CIFs)
// against what an independent reader (gemmi, tools/make_format_structure_fixtures.py)
// takes from them, driven as a user drives READ_CIF.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_cif.h"
#include "hkl_cif.h"
#include "tessor_fcf.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_test_cif_atoms.h"
#include "tessor_test_cif_text.h"
#include "tessor_test_util.h"
#include "tessor_test_oracles.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

const std::string lib_data = std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/";

struct CifRead : tessor_test::CifFolder {
  CifRead() : CifFolder("cifread_") {}
};

using tessor_test::text_of;

// The lookup: case folding, "/" in data names, value on the name's line or
// on the next, marks, the first of two lines, the value left as it was.
TEST_F(CifRead, ItemLookupFollowsTheLineRules) {
  const CIF_TEXT t = text_of(
      "data_x\n"
      "_CELL_Length_A 10.2(1)\n"
      "_cell_length_b\n"
      "  10.2\n"
      "_symmetry_space_group_name_H-M '?'\n"
      "_exptl_crystal_colour ?\n"
      "_diffrn_reflns_av_sigmaI/netI 0.0312\n"
      "_cell_length_c 7.5\n"
      "_cell_length_c 9.9\n"
      "   _exptl_crystal_density_meas .\n"
      "_space_group_name_H-M_alt 'P 21/c'\n"
      "_cell_measurement_reflns_used\n");
  struct Case {
    std::string item, value;
    bool found;
  };
  const Case cases[] = {
      {"_cell_length_a", "10.2(1)", true},
      {"_cell_length_b", "10.2", true},
      {"_symmetry_space_group_name_H-M", "'?'", true},
      {"_exptl_crystal_colour", "?", false},
      {"_diffrn_reflns_av_sigmaI/netI", "0.0312", true},
      {"_diffrn_reflns_av_sigmaI_netI", "0.0312", true},
      {"_cell_length_c", "7.5", true},
      {"_exptl_crystal_density_meas", ".", true},
      // The slash of a value stays: the symbol goes on as written.
      {"_space_group_name_H-M_alt", "'P 21/c'", true},
      // A name alone on the last line: nothing follows.
      {"_cell_measurement_reflns_used", "kept", false},
      {"_cell_length", "kept", false},
      {"_refine_ls_R_factor_gt", "kept", false},
  };
  for (const Case& c : cases) {
    std::string v = "kept";
    bool found = !c.found;
    GET_CHAMP_VALUE(t, c.item, v, found);
    EXPECT_EQ(v, c.value) << c.item;
    EXPECT_EQ(found, c.found) << c.item;
  }
  std::string v = "kept";
  bool found = true;
  GET_CHAMP_VALUE(text_of(""), "_cell_length_a", v, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(v, "kept");
}

// A line whose first word cannot be read (an open quote) is reported with
// the file and the line for the items past it, once for the file, and kept
// as the process's input fault; the lookup itself goes on.  A line of a
// text field (between lines that begin with a semicolon) is a value, and a
// line whose closing quote lies past the 256 characters kept is whole.
TEST_F(CifRead, UnreadableLineIsReportedOnceAsTheInputFault) {
  const std::string long_quoted = "  '" + std::string(300, 'x') + "'\n";
  struct Case {
    std::string body;
    bool refused;
  };
  const Case cases[] = {
      {"_cell_length_a 5\n'open quote\n_cell_length_b 6\n", true},
      {"_cell_length_a 5\n\"open quote\n_cell_length_b 6\n", true},
      {"_cell_length_a 5\n_publ_section_abstract\n;\na 'wrapped\n'quote' and\n'an open one\n;\n_cell_length_b 6\n",
       false},
      {"_cell_length_a 5\nloop_\n_publ_author_name\n" + long_quoted + "_cell_length_b 6\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.substr(0, 60));
    brtl::units::clear_input_fault();
    tessor_test::Screen screen;
    const CIF_TEXT t = text_of(c.body);
    std::string v;
    bool found = false;
    GET_CHAMP_VALUE(t, "_cell_length_a", v, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(v, "5");
    v = "kept";
    for (const char* item : {"_cell_length_b", "_cell_length_c"}) EXPECT_NO_THROW(GET_CHAMP_VALUE(t, item, v, found));
    const std::string said = screen.text();
    const std::string problem = "Problem reading CIF file items.cif at line 2. Please check the format !!!";
    if (c.refused) {
      EXPECT_FALSE(found);
      EXPECT_EQ(v, "kept");
      const auto at = said.find(problem);
      EXPECT_NE(at, std::string::npos) << said;
      EXPECT_EQ(said.find(problem, at + 1), std::string::npos) << "said twice:\n" << said;
      EXPECT_NE(brtl::units::input_fault_message().find(problem), std::string::npos);
    } else {
      EXPECT_EQ(v, "6");
      EXPECT_EQ(said.find("Problem reading"), std::string::npos) << said;
      EXPECT_TRUE(brtl::units::input_fault_message().empty());
    }
  }
  brtl::units::clear_input_fault();
}

// As a user runs it: a CIF with such a line named on the command line is
// read, the line said once, and the run stops there with status 1, as for
// any file refused; the same file with the line in a text field runs on.
TEST_F(CifRead, UnreadableLineOnTheCommandLineEndsTheRunWithStatusOne) {
  std::string cif = tessor_test::read_file(lib_data + "cod_NaCl.cif");
  const std::string author = "  'Wolfgang Schnick'\n";
  ASSERT_NE(cif.find(author), std::string::npos);
  tessor_test::write_file("bad.cif", std::string(cif).replace(cif.find(author), author.size(), "  'Wolfga\n"));
  tessor_test::write_file("good.cif", std::string(cif).replace(cif.find(author), author.size(),
                                                                "  'Wolfgang Schnick'\n_publ_section_comment\n;\n"
                                                                "'Wolfga\n;\n"));
  const auto bad = tessor_test::run_tessor({"bad.cif"});
  EXPECT_EQ(bad.status, 1) << bad.screen;
  const std::string problem = "Problem reading CIF file bad.cif at line 27. Please check the format !!!";
  const auto at = bad.screen.find(problem);
  EXPECT_NE(at, std::string::npos) << bad.screen;
  EXPECT_EQ(bad.screen.find(problem, at + 1), std::string::npos) << bad.screen;
  EXPECT_NE(bad.screen.find("a file is refused; what follows is not run"), std::string::npos) << bad.screen;
  const auto good = tessor_test::run_tessor({"good.cif"});
  EXPECT_EQ(good.status, 0) << good.screen;
  EXPECT_EQ(good.screen.find("Problem reading"), std::string::npos) << good.screen;
  EXPECT_NE(good.screen.find("SPACE GROUP: F m 3 m"), std::string::npos) << good.screen;
}


// Cell, group, labels, coordinates, occupancies and U terms of real files as
// gemmi reads them; Si with origin-1 operators under a bare symbol keeps its
// 8-fold site.
TEST_F(CifRead, RealFilesReadAsTheIndependentReaderReadsThem) {
  const auto blocks = tessor_test::gemmi_blocks(lib_data + "cif_structures_gemmi.txt");
  for (const char* f : {"cod_Si.cif", "cod_Si_setting2.cif", "cod_NaCl.cif", "cod_TiO2_rutile.cif", "cod_caffeine.cif",
                        "cod_paracetamol.cif", "thpp.cif", "cu3182sup1.cif"}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(blocks.count(f));
    const tessor_test::GemmiBlock& g = blocks.at(f);
    TESSOR_INIT();
    ON_SCREEN = false;
    READ_CIF_INPUT_FILE(lib_data + f, "?");
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(UNIT_CELL.param[i], g.cell[i], 1e-4 * g.cell[i]);
      EXPECT_NEAR(UNIT_CELL.angle[i], g.cell[i + 3], 1e-3);
    }
    EXPECT_EQ(SPG.Number, g.number);
    EXPECT_EQ(SPG.Multiplicity, g.order);
    EXPECT_TRUE(keyword_SPGR);
    ASSERT_EQ(ATOM_COUNT, static_cast<int>(g.sites.size()));
    for (int i = 1; i <= ATOM_COUNT; ++i) {
      const auto& s = g.sites[static_cast<std::size_t>(i - 1)];
      const std::size_t k = static_cast<std::size_t>(i);
      ASSERT_GE(s.size(), 14u);
      EXPECT_EQ(ATOM_LABEL[k].tstr(), s[0]);
      for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(ATOM_COORD[k][j], std::stod(s[2 + j]), 2e-5) << s[0];
      EXPECT_NEAR(ATOM_OCC_PERC[k], std::stod(s[5]), 1e-5) << s[0];
      if (s[7] == "1") {
        EXPECT_EQ(ATOM_ADP_TYPE[k].tstr(), "aniso");
        for (std::size_t j = 0; j < 6; ++j) EXPECT_NEAR(ATOM_ADP[k][j], std::stod(s[8 + j]), 2e-6) << s[0];
      } else {
        EXPECT_NEAR(ATOM_UEQ[k], std::stod(s[6]), 2e-6) << s[0];
      }
    }
  }
  // The site multiplicity of silicon on 8a (origin choice 1) and on 8a of
  // origin choice 2.
  for (const char* f : {"cod_Si.cif", "cod_Si_setting2.cif"}) {
    TESSOR_INIT();
    ON_SCREEN = false;
    READ_CIF_INPUT_FILE(lib_data + f, "?");
    EXPECT_EQ(ATOM_MULT[1], 8) << f;
    EXPECT_NEAR(ATOM_OCC[1], 8.0f / 192.0f, 1e-6) << f;
  }
}

void write_cif(const std::string& name, const std::string& symmetry, const std::string& atoms) {
  tessor_test::write_file(name, "data_t\n_cell_length_a 5.0(1)\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
                                "_cell_angle_alpha 90\n_cell_angle_beta 100\n_cell_angle_gamma 90\n" +
                                    symmetry + "_chemical_formula_sum 'C2 H4 Cl N'\n" + atoms);
}

const std::string atom_loop =
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
    "Cl1 Cl 0.1 0.2 0.3 0.02 1\nN1 N 0 0 0 0.05 1\nC1 C 0.5 0 0.5 0.03 1\n";

// The options and the symmetry sources: CELL and NO_OUT stop after the
// cell, a file without symmetry leaves group and atoms as they were, P21/c
// gains its blank, and the volume follows every new cell.
TEST_F(CifRead, OptionsSymmetrySourcesAndKeptState) {
  write_cif("p21c.cif", "_symmetry_space_group_name_H-M 'P21/c'\n", atom_loop);
  write_cif("nosym.cif", "", atom_loop);
  write_cif("hall.cif", "_symmetry_space_group_name_Hall '-P 2ybc'\n", atom_loop);
  write_cif("unquoted.cif", "_symmetry_space_group_name_H-M\n_symmetry_space_group_name_Hall '-P 2ybc'\n",
            atom_loop);
  ON_SCREEN = false;

  keyword_CELL = false;
  READ_CIF_INPUT_FILE("p21c.cif", "NO_OUT");
  EXPECT_FALSE(keyword_CELL);
  EXPECT_TRUE(keyword_CELL_ESD);
  EXPECT_FLOAT_EQ(UNIT_CELL.param_ESD[0], 0.1f);
  EXPECT_EQ(SPG.Number, 0);

  READ_CIF_INPUT_FILE("p21c.cif", "CELL");
  EXPECT_TRUE(keyword_CELL);
  EXPECT_EQ(SPG.Number, 0);
  EXPECT_EQ(ATOM_COUNT, 0);
  const float v1 = UNIT_CELL.volume;
  EXPECT_NEAR(v1, 5.0 * 6.0 * 7.0 * std::sin(100.0 * M_PI / 180.0), 0.01);

  READ_CIF_INPUT_FILE("p21c.cif", "?");
  EXPECT_EQ(SPG.Number, 14);
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 21/c");
  EXPECT_EQ(ATOM_COUNT, 3);
  EXPECT_EQ(SPECIES_COUNT, 4);
  EXPECT_EQ(SFAC_TYPES[3].tstr(), "Cl");
  // Occupancy 1 on the centre (multiplicity 2 of 4): half in the
  // refinement convention.
  EXPECT_EQ(ATOM_MULT[2], 2);
  EXPECT_FLOAT_EQ(ATOM_OCC[2], 0.5f);
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[2], 1.0f);
  EXPECT_NEAR(ATOM_BISO[1], 78.95684f * 0.02f, 1e-5);

  // A second file: a new cell gets its own volume.
  tessor_test::write_file("big.cif", "_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n");
  READ_CIF_INPUT_FILE("big.cif", "?");
  EXPECT_NEAR(UNIT_CELL.volume, 1000.0f, 0.01f);
  // No symmetry source: group and atoms stay.
  EXPECT_EQ(SPG.Number, 14);
  EXPECT_EQ(ATOM_COUNT, 3);

  for (const char* f : {"hall.cif", "unquoted.cif"}) {
    TESSOR_INIT();
    ON_SCREEN = false;
    READ_CIF_INPUT_FILE(f, "?");
    EXPECT_EQ(SPG.Number, 14) << f;
    EXPECT_TRUE(keyword_SPGR) << f;
  }
}

// Setting suffixes are kept: origin choice 1 of F d -3 m and the
// rhombohedral axes of R -3 m; a hexagonal suffix gives the default axes.
// The R groups are given on cells of their axes (a plain R symbol takes the
// axes of its cell).
TEST_F(CifRead, SettingSuffixesAreKept) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"'F d -3 m:1'", 192}, {"'F d -3 m:2'", 192}, {"'R -3 m:R'", 12}, {"'R -3 m:H'", 36}, {"'R -3 m'", 36}};
  const std::string hexagonal = "data_t\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 14\n"
                                "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
  const std::string rhombohedral = "data_t\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                                   "_cell_angle_alpha 60\n_cell_angle_beta 60\n_cell_angle_gamma 60\n";
  std::string first_fd;
  for (const auto& [sym, order] : cases) {
    const std::string item = "_symmetry_space_group_name_H-M " + sym + "\n";
    if (sym[1] != 'R') write_cif("g.cif", item, "");
    else tessor_test::write_file("g.cif", (order == 12 ? rhombohedral : hexagonal) + item);
    TESSOR_INIT();
    ON_SCREEN = false;
    READ_CIF_INPUT_FILE("g.cif", "?");
    EXPECT_EQ(SPG.Multiplicity, order) << sym;
    if (sym == "'F d -3 m:1'") first_fd = SPG.Hall_Symbol.tstr();
    if (sym == "'F d -3 m:2'") {
      EXPECT_NE(SPG.Hall_Symbol.tstr(), first_fd);
    }
  }
}

// A bad atom row or too many atoms: a message naming the file, no atoms
// taken, the next keyword still runs.
TEST_F(CifRead, BadAtomsAreReportedAndTheProgramGoesOn) {
  write_cif("bad.cif", "_symmetry_space_group_name_H-M 'P 21/c'\n",
            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
            "C1 0.1 0.2 0.3\nC2 0.1 abc 0.3\n");
  std::string many = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (int i = 1; i <= 1201; ++i) many += "C" + std::to_string(i) + " 0.1 0.2 0.3\n";
  write_cif("many.cif", "_symmetry_space_group_name_H-M 'P 21/c'\n", many);
  // Labels past the 16 characters of the job's labels: cut, the two atoms
  // had one label (and PLANE, DIST or CONN named as typed found neither).
  write_cif("long.cif", "_symmetry_space_group_name_H-M 'P 21/c'\n",
            "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
            "Carbon_long_label1 0.1 0.2 0.3\nCarbon_long_label2 0.3 0.2 0.3\n");
  const auto r = tessor_test::run_tessor({";READ_CIF bad.cif;READ_CIF many.cif;READ_CIF long.cif;WAVE 1.5;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("    > long.cif: Error reading atoms: the label Carbon_long_label1 holds 18 characters, "
                          "more than the 16 of an atom's label; the atoms are not read."),
            std::string::npos)
      << r.screen;
  const auto typed = tessor_test::run_tessor({";CELL 5 6 7 90 90 90;ATOM Carbon_long_label1 C 0.1 0.2 0.3;"
                                              "ATOM Carbon_long_la16 C 0.3 0.2 0.3;WRITE_ATOMS;"});
  EXPECT_NE(typed.screen.find("  ! ATOM CARBON_LONG_LABEL1: the label holds 18 characters, more than the 16 of an "
                              "atom's label: the atom is not taken !"),
            std::string::npos)
      << typed.screen;
  const std::string list = typed.screen.substr(std::min(typed.screen.size(), typed.screen.find("> ATOMS LIST:")));
  EXPECT_NE(list.find(" CARBON_LONG_LA16 "), std::string::npos) << typed.screen;
  EXPECT_EQ(list.find(" CARBON_LONG_LABE"), std::string::npos) << typed.screen;
  EXPECT_NE(r.screen.find("    > bad.cif: Error reading atoms: y of atom C2 is not a number: abc"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("    >   1201 atoms in the CIF file: at most  1200 can be kept; the atoms are not read."),
            std::string::npos);
  EXPECT_NE(r.screen.find("WAVE 1.5"), std::string::npos);
}

// A label past the 16 characters of an atom's label, on every road that
// takes labels: the CIF, SHELX, PCR, PowderCELL and TIDY files and the ATOM
// keyword refuse it with its length (they cut it, so that two labels cut
// alike named one atom), and a label of 16 characters is taken whole.
TEST_F(CifRead, ALabelPastItsBoundIsRefusedOnEveryRoad) {
  const std::string fits = "Ab_label_16chars", longer = "Ab_label_16chars_x";
  ASSERT_EQ(fits.size(), 16u);
  write_cif("p.cif", "_symmetry_space_group_name_H-M 'P 1'\n",
            "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n" + fits + " C 0.1 0.2 0.3 1.0\n");
  ASSERT_EQ(tessor_test::run_tessor({";READ_CIF p.cif;CREATE_PCR FILE=p;"}).status, 0);
  const auto with = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
  };
  const std::string pcr = tessor_test::read_file("p.PCR");
  ASSERT_NE(pcr.find(fits), std::string::npos) << pcr;
  const std::string ins = "TITL x\nCELL 0.71 5 6 7 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C\nUNIT 4\nFVAR 1\n" +
                          fits + " 1 0.1 0.2 0.3 11 0.05\nHKLF 4\nEND\n";
  const std::string cel = "CELL 5 6 7 90 90 90\n" + fits + " 6 0.1 0.2 0.3 1 0.5\nRGNR 1\n";
  const std::string tidy = "(a) P 1  - x\nCELL 5 6 7 90 90 90\nATOM " + fits + " (1) 0.1 0.2 0.3 abcd\n";
  const std::string cif = tessor_test::read_file("p.cif");
  struct Road {
    const char* file;
    std::string text;
    const char* keyword;
  };
  for (const Road& road : {Road{"l.cif", cif, "READ_CIF"}, Road{"l.ins", ins, "READ_INS"},
                           Road{"l.pcr", pcr, "READ_PCR"}, Road{"l.cel", cel, "READ_CEL"},
                           Road{"l.out", tidy, "READ_TIDY_OUT"}}) {
    SCOPED_TRACE(road.keyword);
    for (const std::string& label : {fits, longer}) {
      tessor_test::write_file(road.file, with(road.text, fits, label));
      const auto r = tessor_test::run_tessor({";" + std::string(road.keyword) + " " + road.file + ";WRITE_ATOMS;"});
      const std::string list = r.screen.substr(std::min(r.screen.size(), r.screen.find("> ATOMS LIST:")));
      if (label == fits) {
        EXPECT_EQ(r.screen.find("of an atom's label"), std::string::npos) << r.screen;
        // (the TIDY listing gives its labels in upper case)
        EXPECT_TRUE(list.find(" " + fits + " ") != std::string::npos ||
                    list.find(" " + brtl::upper(fits) + " ") != std::string::npos)
            << r.screen;
      } else {
        EXPECT_NE(r.screen.find("holds 18 characters, more than the 16 of an atom's label"), std::string::npos)
            << r.screen;
        EXPECT_EQ(list.find("Ab_label_16char"), std::string::npos) << r.screen;
      }
    }
  }
  const auto typed = tessor_test::run_tessor({";CELL 5 6 7 90 90 90;ATOM " + longer + " C 0.1 0.2 0.3;WRITE_ATOMS;"});
  EXPECT_NE(typed.screen.find("the label holds 18 characters, more than the 16 of an atom's label: the atom is not "
                              "taken !"),
            std::string::npos)
      << typed.screen;
}

// An operator row with zero denominators and no symbol to take first: the
// group is not built from it (the rotation check once multiplied matrix
// elements of int's range); the file is refused with the operator's line
// and the program goes on.
TEST_F(CifRead, OperatorRowsOverZeroAreRefused) {
  write_cif("ops.cif", "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'x0/0,-z/0,2y'\n", atom_loop);
  const auto r = tessor_test::run_tessor({";READ_CIF ops.cif;WAVE 1.5;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("_symmetry_equiv_pos_as_xyz: Invalid translation... x0/0 in operator string; the file is "
                          "not read !!"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("SPACE GROUP"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("WAVE 1.5"), std::string::npos);
}

// A group given as unknown ('?', as the calculator writes a setting no table
// names) is taken from the operators without the notice of a symbol that
// failed to read ("quotes are missing for the space group symbol"); a symbol
// that does not read still gets it.
TEST_F(CifRead, AnUnknownSymbolLeavesTheGroupToTheOperators) {
  const std::string ops = "loop_\n_space_group_symop_operation_xyz\n'x,y,z'\n'x,y+1/2,z'\n";
  write_cif("unknown.cif", "_space_group_name_H-M_alt                '?'\n" + ops, atom_loop);
  write_cif("bare.cif", "_space_group_name_H-M_alt ?\n" + ops, atom_loop);
  write_cif("next.cif", "_symmetry_space_group_name_H-M\n'?'\n" + ops, atom_loop);  // the mark on the next line
  write_cif("broken.cif", "_space_group_name_H-M_alt\n_space_group_IT_number 1\n" + ops, atom_loop);
  for (const char* f : {"unknown.cif", "bare.cif", "next.cif", "broken.cif"}) {
    SCOPED_TRACE(f);
    const auto r = tessor_test::run_tessor({std::string(";READ_CIF ") + f + ";WAVE 1.5;"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.screen.find("quotes are missing") == std::string::npos, std::string(f) != "broken.cif") << r.screen;
    EXPECT_NE(r.screen.find(". SPACE GROUP: the 2 operators of the file"), std::string::npos) << r.screen;
  }
}

// A truncated file: the cell items without a number are named.
TEST_F(CifRead, MissingCellItemsAreNamed) {
  // A cut cell is refused with the items it lacks, and the job keeps no 1 A
  // cell of it: a later CREATE_CIF has no structure to write.  A value on
  // the line after its name is read, as CIF allows (_cell_length_b 6).
  tessor_test::write_file("cut.cif", "data_t\n_cell_length_a 5\n_cell_length_b\n");
  tessor_test::write_file("full.cif", "data_t\n_cell_length_a 5.0(1)\n_cell_length_b\n 6\n_cell_length_c 7\n"
                                      "_cell_angle_alpha 90\n_cell_angle_beta 100.5(2)\n_cell_angle_gamma 90\n");
  auto r = tessor_test::run_tessor({";READ_CIF cut.cif;WRITE_CELL;"});
  EXPECT_NE(r.screen.find("  !! cut.cif: no value for _cell_length_b _cell_length_c _cell_angle_alpha _cell_angle_beta "
                          "_cell_angle_gamma: the cell cannot be read; the file is not read !!\n"),
            std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("taken as 1 A"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("a =     5.0000"), std::string::npos) << r.screen;
  r = tessor_test::run_tessor({";READ_CIF full.cif;WRITE_CELL;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("no value for"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(".     b =     6.0000 A"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(".  beta =   100.5000("), std::string::npos) << r.screen;
}

// Files as other programs write them, read and written again by CREATE_CIF:
// each site's element, coordinates, occupancy and U's against gemmi's parse
// and cctbx's conversions (tools/make_cif_dialect_fixtures.py): DDLm names,
// B_ij with B(iso) ".", beta_ij, labels without type symbols (OW1 an
// oxygen, no "Ow" and no "?" type).  A label that names no element, a
// displacement no row gives and a cell without lengths are refused.
TEST_F(CifRead, FilesOfOtherWritersAreReadAsTheirDictionariesSay) {
  const std::string data = std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/";
  std::ifstream oracle(data + "cif_dialects_cctbx.txt");
  ASSERT_TRUE(oracle.good());
  std::string line, file;
  std::map<std::string, std::vector<std::vector<std::string>>> sites;
  while (std::getline(oracle, line)) {
    std::istringstream w(line);
    std::vector<std::string> v;
    for (std::string x; w >> x;) v.push_back(x);
    if (!v.empty() && v[0] == "block") file = v[1];
    if (!v.empty() && v[0] == "site") sites[file].push_back(v);
  }
  ASSERT_EQ(sites.size(), 4u);
  for (const auto& [name, rows] : sites) {
    SCOPED_TRACE(name);
    fs::copy_file(data + name, name, fs::copy_options::overwrite_existing);
    const auto r = tessor_test::run_tessor({";READ_CIF " + name + ";CREATE_CIF out;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const tessor_test::CifStructure got = tessor_test::cif_structure(tessor_test::read_file("out.cif"));
    ASSERT_EQ(got.atoms.size(), rows.size()) << r.screen;
    for (const auto& v : rows) {
      SCOPED_TRACE(v[1]);
      ASSERT_TRUE(got.atoms.count(v[1]));
      const tessor_test::CifAtom& a = got.atoms.at(v[1]);
      std::string element = v[2].substr(0, 1);
      if (v[2].size() > 1 && std::isalpha(static_cast<unsigned char>(v[2][1]))) element += v[2][1];
      EXPECT_EQ(a.type, element);
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.x[k], std::stod(v[3 + k]), 1e-4);
      EXPECT_NEAR(a.occ, std::stod(v[6]), 1e-4);
      EXPECT_NEAR(a.u, std::stod(v[7]), 1.5e-4);
      EXPECT_EQ(a.adp, v[8] == "1" ? "Uani" : "Uiso");
      if (v[8] != "1") continue;
      // The writer's loop: U11 U22 U33 U23 U13 U12; the oracle's 11 22 33 12 13 23.
      ASSERT_EQ(a.uij.size(), 6u);
      const double want[6] = {std::stod(v[9]), std::stod(v[10]), std::stod(v[11]),
                              std::stod(v[14]), std::stod(v[13]), std::stod(v[12])};
      for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(a.uij[k], want[k], 1.5e-5) << k;
    }
    fs::remove("out.cif");
  }
  struct Refused {
    std::string name, from, to, message;
  };
  const Refused refused[] = {
      {"dialect_labels.cif", "OW1 ", "X1 ",
       "  > dialect_labels.cif: Error reading atoms: atom X1 has no type symbol and its label names no element (line 19)"},
      {"dialect_bij.cif", "O1 O2- 0.38(2) 0.38(2) 0.29(2) -0.17(2) 0 0\n", "",
       "  > dialect_bij.cif: Error reading atoms: atom O1 has no displacement: its B_iso_or_equiv is . and no "
       "anisotropic row gives it (line 25)"},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.to);
    const std::string& name = c.name;
    std::string text = tessor_test::read_file(data + name);
    ASSERT_NE(text.find(c.from), std::string::npos);
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file(name, text);
    const auto r = tessor_test::run_tessor({";READ_CIF " + name + ";CREATE_CIF out;"});
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    // The file gave the job nothing: the CIF written holds none of it.
    EXPECT_TRUE(tessor_test::cif_structure(tessor_test::read_file("out.cif")).atoms.empty());
    EXPECT_EQ(tessor_test::read_file("out.cif").find("Ti1"), std::string::npos);
  }
}

// In CIF a tab is blank space: a data name and its value separated by a
// tab (a cell edge, the group, Z, the wavelength, the loop names) are read
// on every road of the calculator that reads CIF items.
TEST_F(CifRead, ATabSeparatesAnItemFromItsValueOnEveryRoad) {
  const std::string cell = "_cell_length_a\t7.2057(3)\n_cell_length_b\t6\n_cell_length_c \t7\n"
                           "_cell_angle_alpha\t90\n_cell_angle_beta\t90\t# a comment\n_cell_angle_gamma\t90\n";
  const std::string structure = "data_t\n" + cell + "_cell_formula_units_Z\t4\n_symmetry_space_group_name_H-M\t'P 1'\n"
                                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1\tC\t0.1\t0.2\t0.3\t0.02\n";
  const std::string reflections = "data_r\n_diffrn_radiation_wavelength\t0.71073\n" + cell +
                                  "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                                  "_refln_F_squared_sigma\n_refln_scale_group_code\n"
                                  "   1    0    0   100.00     2.00    1\n";
  const std::string fcf = "data_a\n" + cell + "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                          "_refln_F_squared_calc\n_refln_F_squared_meas\n_refln_F_squared_sigma\n"
                          "\t_refln_observed_status\n1\t0\t0\t100.0\t81.0\t1.0\to\n\t\n9 9 9 1 1 1 o\n";
  struct Road {
    std::string keywords, file, text;
    std::vector<std::string> shown;
  };
  const Road roads[] = {
      {"READ_CIF t.cif;WRITE_CELL", "t.cif", structure,
       {".     a =     7.2057(3) A", ".     c =     7.0000 A", ". SPACE GROUP: P 1", "C1      C     0.10000"}},
      {"CELL t.cif;WRITE_CELL", "t.cif", structure, {".     a =     7.2057(3) A", ".  beta =    90.0000 deg"}},
      // theta from the file's wavelength and cell.
      {"FILE r.cif;WRITE_CELL", "r.cif", reflections,
       {".     a =     7.2057(3) A", "theta_min, theta_max (deg.):    2.83    2.83"}},
      {"READ_FCF a.fcf PLOT_STL", "a.fcf", fcf, {"FCF file name: a.fcf", "R1 =     0.1111"}},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.keywords);
    tessor_test::write_file(r.file, r.text);
    fs::remove("a_FCF_stl.pgf");
    const auto run = tessor_test::run_tessor({";" + r.keywords + ";"});
    EXPECT_EQ(run.status, 0);
    for (const std::string& s : r.shown) EXPECT_NE(run.screen.find(s), std::string::npos) << s << "\n" << run.screen;
    for (const char* refusal : {"cannot be read as a number", "No cell parameters", "holds no cell", "Problem reading"})
      EXPECT_EQ(run.screen.find(refusal), std::string::npos) << refusal << "\n" << run.screen;
    if (r.file == "a.fcf") {
      EXPECT_TRUE(fs::exists("a_FCF_stl.pgf"));
    }
    if (r.file == "r.cif") {
      EXPECT_EQ(tessor_test::read_file("import.hkl"), "   1   0   0  100.00    2.00   1\n   0   0   0    0.00    0.00   0\n");
    }
  }
}

// The species of a formula sum are words: a tab between them is the blank
// it stands for, on the road of the file named on the command line and on
// READ_CIF, and the job written is the one of the blank-separated formula
// ('Ti<TAB>O2' was one species: no scattering type for the atoms, SFAC
// "Ti<TAB>O" and UNIT 2.0, status 0).  A formula of one word is read as
// before.
TEST_F(CifRead, ATabBetweenTheSpeciesOfTheFormulaSumSeparatesThem) {
  auto cif = [](std::string_view formula) {
    return "data_ti\n_cell_length_a 4.5937(2)\n_cell_length_b 4.5937(2)\n_cell_length_c 2.9587(3)\n"
           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M 'P 42/m n m'\n_cell_formula_units_Z 2\n"
           "_chemical_formula_sum " +
           std::string(formula) +
           "\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
           "Ti1 Ti 0 0 0 0.006\nO1 O 0.3048 0.3048 0 0.008\n";
  };
  // The INS file the run writes (its name's case follows the settings).
  auto written_ins = [] {
    std::string text;
    for (const auto& e : fs::directory_iterator(".")) {
      std::string ext = e.path().extension().string();
      for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (ext == ".ins") text += tessor_test::read_file(e.path().string());
    }
    return text;
  };
  auto remove_ins = [] {
    std::vector<fs::path> old;
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().extension() == ".ins" || e.path().extension() == ".INS") old.push_back(e.path());
    for (const fs::path& p : old) fs::remove(p);
  };
  // The file named on the command line is written back as an INS file.
  tessor_test::write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 0\ncreate_INS = 1\n");
  for (const std::string& road : {std::string("ti.cif"), std::string(";READ_CIF ti.cif;CREATE_INS out;")}) {
    SCOPED_TRACE(road);
    std::string blank_ins;
    for (const char* formula : {"'Ti O2'", "'Ti\tO2'", "'Ti \t O2'", "Ti\tO2"}) {
      SCOPED_TRACE(formula);
      tessor_test::write_file("ti.cif", cif(formula));
      remove_ins();
      const auto r = tessor_test::run_tessor({road});
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_EQ(r.screen.find("no scattering type"), std::string::npos) << r.screen;
      const std::string ins = written_ins();
      EXPECT_NE(ins.find("UNIT    2.0    4.0"), std::string::npos) << r.screen;
      if (blank_ins.empty()) blank_ins = ins;
      else
        EXPECT_EQ(ins, blank_ins);
    }
  }
  remove_ins();
}

// A cell item whose value the cell cannot take, or that the CELL keyword
// refuses, is named with its file and line, and the job keeps its cell
// (READ_CIF and CELL x.cif): no later calculation sees the refused cell.
TEST_F(CifRead, RefusedCellItemsKeepTheCell) {
  struct Case {
    std::string item, value, message;
  };
  const Case cases[] = {
      {"_cell_length_c", "nan", "    !! odd.cif, line 4: _cell_length_c: the value cannot be read as a number; the file is not read !!"},
      {"_cell_length_c", "inf", "line 4: _cell_length_c: the value cannot be read as a number"},
      {"_cell_length_c", "2147483648", "line 4: _cell_length_c: the value cannot be read as a number"},
      {"_cell_length_c", "1e-7", "line 4: _cell_length_c: Wrong cell parameters values"},
      {"_cell_length_a", "0.05", "line 2: _cell_length_a: Wrong cell parameters values"},
      {"_cell_length_a", "1e30", "line 2: _cell_length_a: Wrong cell parameters values"},
      {"_cell_length_b", "-1", "line 3: _cell_length_b: Wrong cell parameters values"},
      {"_cell_angle_alpha", "1e39", "line 5: _cell_angle_alpha: the value cannot be read as a number"},
      {"_cell_angle_alpha", "0", "line 5: _cell_angle_alpha: Wrong angles values"},
      {"_cell_angle_beta", "190", "line 6: _cell_angle_beta: Wrong angles values"},
      {"_cell_angle_gamma", "-90", "line 7: _cell_angle_gamma: Wrong angles values"},
  };
  for (const Case& c : cases)
    for (const char* road : {"READ_CIF odd.cif", "CELL odd.cif"}) {
      SCOPED_TRACE(c.item + " " + c.value + " " + road);
      std::string text = "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\nC2 C 0.2 0.2 0.3 0.02\n";
      const std::size_t p = text.find(c.item + " ") + c.item.size() + 1;
      text.replace(p, text.find('\n', p) - p, c.value);
      tessor_test::write_file("odd.cif", text);
      auto r = tessor_test::run_tessor({std::string(";CELL 4 4.5 5 90 90 90;") + road + ";WRITE_CELL;CONN;"});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("taken as 1 A"), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("Bad cell parameters"), std::string::npos) << r.screen;
      // WRITE_CELL lists the cell typed before.
      EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find(".     c =      7.00000 A"), std::string::npos) << r.screen;
    }
}

// A data name joined to its value by a space pasted from a document is
// refused with its line and the character (READ_CIF, CELL x.cif): the item
// was taken as missing, a cell edge of 1 A or the Z of nothing.
TEST_F(CifRead, ADataNameJoinedToItsValueByAPastedSpaceIsRefused) {
  const struct {
    const char *from, *to, *message;
  } cases[] = {
      {"_cell_length_b 6\n", "_cell_length_b\u00A06\n",
       "    !! odd.cif, line 3: a value of _cell_length_b cannot be read as a number: a pasted character U+00A0 "
       "(no-break space) in the numbers '<U+00A0>6'; the file is not read !!"},
      {"_cell_angle_gamma 90\n", "_cell_angle_gamma\u200990\n",
       "    !! odd.cif, line 7: a value of _cell_angle_gamma cannot be read as a number: a pasted character U+2009"},
      {"_cell_angle_gamma 90\n", "_cell_angle_gamma 90\n_cell_formula_units_Z\u00A02\n",
       "    !! odd.cif, line 8: a value of _cell_formula_units_Z cannot be read as a number: a pasted character U+00A0"},
  };
  for (const auto& c : cases)
    for (const char* road : {"READ_CIF odd.cif", "CELL odd.cif"}) {
      SCOPED_TRACE(std::string(c.to) + road);
      std::string text = "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                         "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\n";
      text.replace(text.find(c.from), std::string(c.from).size(), c.to);
      tessor_test::write_file("odd.cif", text);
      auto r = tessor_test::run_tessor({std::string(";CELL 4 4.5 5 90 90 90;") + road + ";WRITE_CELL;"});
      EXPECT_EQ(r.status, 0);
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("taken as 1 A"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
    }
}

// Every space that is no blank, pasted between a data name and its value
// (or after a loop's data name, or before a name), refuses the file on every
// CIF road with its line and the character named: READ_CIF, CELL x.cif, the
// reflection CIF of FILE and a CIF named on the command line.  The item was
// taken as missing without its line: a cell edge of 1 A with status 0, the
// space group or an atom column of nothing; a value with its deviation
// ("7.2057(3)") or after a blank passed the check of the number.
TEST_F(CifRead, ASpacePastedAfterADataNameRefusesTheFileOnEveryRoad) {
  const struct {
    const char *bytes, *code, *name;
  } spaces[] = {
      {"\u00A0", "U+00A0", "no-break space"}, {"\u2009", "U+2009", "thin space"},
      {"\u202F", "U+202F", "narrow no-break space"}, {"\u2002", "U+2002", "en space"},
      {"\u3000", "U+3000", "ideographic space"}, {"\xA0", "U+00A0", "no-break space"},  // a Windows-1252 byte
  };
  const struct {
    const char *from, *to;  // the space stands for "@"
    int line;
    bool structure_only;
  } names[] = {
      {"_cell_length_a 7.2057(3)\n", "_cell_length_a@7.2057(3)\n", 2, false},
      {"_cell_length_c 7\n", "_cell_length_c@ 7\n", 4, false},
      {"_cell_angle_gamma 90\n", "_cell_angle_gamma@90\n", 7, false},
      {"_cell_formula_units_Z 2\n", "@_cell_formula_units_Z 2\n", 8, true},
      {"_symmetry_space_group_name_H-M 'P 1'\n", "_symmetry_space_group_name_H-M@'P 1'\n", 9, true},
      {"_atom_site_fract_x\n", "_atom_site_fract_x@\n", 13, true},
  };
  const std::string cell = "_cell_length_a 7.2057(3)\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                           "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
  const std::string structure = "data_t\n" + cell + "_cell_formula_units_Z 2\n_symmetry_space_group_name_H-M 'P 1'\n"
                                "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\n";
  const std::string reflections = "data_r\n" + cell + "_diffrn_radiation_wavelength 0.71073\n"
                                  "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                                  "_refln_F_squared_sigma\n_refln_scale_group_code\n"
                                  "   1    0    0   100.00     2.00    1\n";
  const struct {
    const char* road;  // "" for the file named on the command line
    bool structure;
  } roads[] = {{"READ_CIF t.cif", true}, {"CELL t.cif", true}, {"FILE t.cif", false}, {"", true}};
  for (const auto& space : spaces)
    for (const auto& n : names)
      for (const auto& road : roads) {
        if (n.structure_only && !road.structure) continue;
        std::string to = n.to;
        to.replace(to.find('@'), 1, space.bytes);
        SCOPED_TRACE(to + " " + space.code + " " + road.road);
        std::string text = road.structure ? structure : reflections;
        text.replace(text.find(n.from), std::string(n.from).size(), to);
        tessor_test::write_file("t.cif", text);
        const bool command_line = *road.road == '\0';
        const auto r = command_line ? tessor_test::run_tessor({"t.cif"})
                                    : tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;WAVE 1.5406;" +
                                                               std::string(road.road) + ";WRITE_CELL;WRITE_WAVE;"});
        const std::size_t told = r.screen.find("!! t.cif, line " + std::to_string(n.line) + ": ");
        if (told == std::string::npos) {
          ADD_FAILURE() << "not refused:\n" << r.screen;
          continue;
        }
        const std::string line = r.screen.substr(told, r.screen.find('\n', told) - told);
        EXPECT_NE(line.find("a pasted character " + std::string(space.code) + " (" + space.name + ")"),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find("; the file is not read !!"), std::string::npos) << line;
        // Said once, and no consequence told as a cause.
        EXPECT_EQ(r.screen.find("!!", told + 2), told + line.size() - 2) << r.screen;
        EXPECT_EQ(r.screen.find("!!", told + line.size()), std::string::npos) << r.screen;
        EXPECT_EQ(r.screen.find("taken as 1 A"), std::string::npos) << r.screen;
        EXPECT_EQ(r.screen.find("No lines can be read"), std::string::npos) << r.screen;
        if (command_line) {
          EXPECT_EQ(r.status, 1) << r.screen;
          EXPECT_FALSE(fs::exists("t_cif.INS"));
          continue;
        }
        EXPECT_EQ(r.status, 0) << r.screen;
        const std::string listed = r.screen.substr(r.screen.rfind("WRITE_CELL"));
        EXPECT_NE(listed.find(".     c =      5.00000 A"), std::string::npos) << listed;
        EXPECT_NE(listed.find("> WAVELENGTH (A):   1.54059"), std::string::npos) << listed;
      }
}

// An atom row that READ_CIF refuses: the file is not taken at all, neither
// its cell nor its group nor its other atoms; the job, its CONN and the CIF
// written after it are those of the cell typed before.
TEST_F(CifRead, RefusedAtomsKeepTheWholeJob) {
  struct Case {
    std::string from, to, message;
  };
  const Case cases[] = {
      {"0.3 0.02\nC2", "0.3 nan\nC2", "    > odd.cif: Error reading atoms: "},
      {"0.3 0.02\nC2", "0.3 1e30\nC2", "    > odd.cif: Error reading atoms: U(iso) of atom C1 beyond +-10: 1e30 (line 16)"},
      {"0.3 0.02\nC2", "0.3 50\nC2", "    > odd.cif: Error reading atoms: U(iso) of atom C1 beyond +-10: 50 (line 16)"},
      {"C2 C 0.2 0.2", "C2 C 1e30 0.2", "    > odd.cif: Error reading atoms: x of atom C2 beyond +-1000: 1e30 (line 17)"},
      {"C2 C 0.2 0.2 0.3 0.02\n", "C2 C 0.2 0.2\n", "    > odd.cif: Error reading atoms: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                       "_cell_angle_beta 100\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\nC2 C 0.2 0.2 0.3 0.02\n";
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file("odd.cif", text);
    auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;READ_CIF odd.cif;WRITE_CELL;CONN;CREATE_CIF b;"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(".     c =      7.00000 A"), std::string::npos) << r.screen;
    const std::string cif = tessor_test::read_file("b.cif");
    EXPECT_NE(cif.find("_cell_length_c                         5.00000"), std::string::npos) << cif;
    EXPECT_EQ(cif.find("_cell_angle_beta                       100"), std::string::npos) << cif;
    EXPECT_EQ(cif.find("C1 "), std::string::npos) << cif;
  }
}

// The displacement of a structure file is bounded below 10 A2 once, by the
// reader of the atom loops, whichever column or loop holds it: U, B (8 pi^2
// times the bound) and each term of the anisotropic loop, named with the
// line of the value (a quoted label gave line 0, an anisotropic term the
// line of the atom's site row); the values at the bound are taken.
TEST_F(CifRead, DisplacementsBeyondTheBoundOfStructureFilesNameTheirLine) {
  struct Case {
    std::string column, row, aniso, message;  // message empty: taken
  };
  const Case cases[] = {
      {"_atom_site_U_iso_or_equiv", "C1 C 0.1 0.2 0.3 10.0001", "",
       "    > odd.cif: Error reading atoms: U(iso) of atom C1 beyond +-10: 10.0001 (line 16)"},
      {"_atom_site_U_iso_or_equiv", "'C1' C 0.1 0.2 0.3 -50", "",
       "    > odd.cif: Error reading atoms: U(iso) of atom C1 beyond +-10: -50 (line 16)"},
      {"_atom_site_U_iso_or_equiv", "C1 C 0.1 0.2 0.3 10", "", ""},
      {"_atom_site_B_iso_or_equiv", "C1 C 0.1 0.2 0.3 790", "",
       "    > odd.cif: Error reading atoms: B(iso) of atom C1 beyond +-789.568: 790 (line 16)"},
      {"_atom_site_B_iso_or_equiv", "C1 C 0.1 0.2 0.3 789.5", "", ""},
      {"_atom_site_U_iso_or_equiv", "C1 C 0.1 0.2 0.3 0.02", "C1 0.01 0.01 20 0 0 0",
       "    > odd.cif: Error reading atoms: U(aniso) of atom C1 beyond +-10: 20 (line 26)"},
      {"_atom_site_U_iso_or_equiv", "C1 C 0.1 0.2 0.3 0.02", "C1 0.01 0.01 9.5 0 0 -9.5", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row + " " + c.aniso);
    std::string text = "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                       "_cell_angle_beta 100\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n" + c.column + "\n" + c.row + "\nC2 C 0.2 0.2 0.3 0.02\n";
    if (!c.aniso.empty())
      text += "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n"
              "_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n" + c.aniso + "\n";
    tessor_test::write_file("odd.cif", text);
    auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;READ_CIF odd.cif;"});
    EXPECT_EQ(r.status, 0);
    if (c.message.empty()) {
      EXPECT_EQ(r.screen.find("Error reading atoms"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.find("  . CELL:     5.0000    6.0000    7.0000"), std::string::npos) << r.screen;
      // The ratio of the displacements taken is shown whole (500 was "*****").
      const std::size_t ratio = r.screen.find("Ueq_max / Ueq_min =");
      ASSERT_NE(ratio, std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.substr(ratio, r.screen.find('\n', ratio) - ratio).find('*'), std::string::npos) << r.screen;
    } else {
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("  . CELL:     5.0000    6.0000    7.0000"), std::string::npos) << r.screen;
    }
  }
  // An occupancy beyond the file bound on a row whose label is quoted.
  tessor_test::write_file("odd.cif",
                          "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                          "_cell_angle_beta 100\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                          "_atom_site_fract_z\n_atom_site_occupancy\n'C1' C 0.1 0.2 0.3 -5\n");
  auto r = tessor_test::run_tessor({";READ_CIF odd.cif;"});
  EXPECT_NE(r.screen.find("    !! odd.cif, line 16: atom C1: the occupancy is not a number of 0 to 1000; the file is not read !!"),
            std::string::npos)
      << r.screen;
}

// Z, the counts of the formula sum and the deviations of the cell get the
// checks of ZUNIT, CHEM and CELL_ESD: a value beyond them refuses the file
// (the cell typed before stays, and a file on the command line ends with
// status 1); the values at the bounds are taken.
TEST_F(CifRead, ItemsThatKeywordsCheckRefuseTheFile) {
  struct Case {
    std::string item, value, message;  // message empty: taken
  };
  const Case cases[] = {
      {"_cell_formula_units_Z", "1e30",
       "    !! odd.cif, line 9: _cell_formula_units_Z: 1e30 is not a number of formula units (above 0, at most 10000); "
       "the file is not read !!"},
      {"_cell_formula_units_Z", "0", "line 9: _cell_formula_units_Z: 0 is not a number of formula units"},
      {"_cell_formula_units_Z", "-4", "line 9: _cell_formula_units_Z: -4 is not a number of formula units"},
      {"_cell_formula_units_Z", "nan", "line 9: _cell_formula_units_Z: nan is not a number of formula units"},
      {"_cell_formula_units_Z", "10000", ""},
      {"_cell_formula_units_Z", "?", ""},
      {"_chemical_formula_sum", "'Ti O99999'",
       "    !! odd.cif, line 10: _chemical_formula_sum: the count of O99999 is not a number above 0 and up to 10000; "
       "the file is not read !!"},
      {"_chemical_formula_sum", "'Ti O1e30'", "line 10: _chemical_formula_sum: the count of O1e30 is not a number above 0"},
      {"_chemical_formula_sum", "'Ti O-2147483648'", "line 10: _chemical_formula_sum: the count of O-2147483648 is not"},
      {"_chemical_formula_sum", "'Ti O-2'", "line 10: _chemical_formula_sum: the count of O-2 is not a number above 0"},
      // A species of more than two letters is no element with its count
      // (Onan was counted as O1 without a word); Z is whole.
      {"_chemical_formula_sum", "'Ti Oxx'", "line 10: _chemical_formula_sum: the species Oxx is not an element symbol"},
      {"_chemical_formula_sum", "'Ti Onan'", "line 10: _chemical_formula_sum: the species Onan is not an element symbol"},
      {"_cell_formula_units_Z", "2.5", "line 9: _cell_formula_units_Z: 2.5 is not a whole number of formula units"},
      {"_chemical_formula_sum", "'Ti O10000'", ""},
      {"_cell_length_b", "6(999999999)",
       "    !! odd.cif, line 3: _cell_length_b: the deviation is not a number of 0 to 10000 A; the file is not read !!"},
      {"_cell_angle_beta", "90.0(1900)", "line 6: _cell_angle_beta: the deviation is not a number of 0 to 180 deg."},
      {"_cell_length_b", "6.0(1)", ""},
      {"_exptl_crystal_size_max", "1e30", "line 11: _exptl_crystal_size_max: 1e30 is not a crystal size of 0 to 100 mm"},
      {"_exptl_crystal_size_max", "-0.2", "line 11: _exptl_crystal_size_max: -0.2 is not a crystal size"},
      {"_exptl_crystal_size_max", "0.3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item + " " + c.value);
    std::string text = "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                       "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
                       "_cell_formula_units_Z 2\n_chemical_formula_sum 'C2'\n_exptl_crystal_size_max 0.2\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                       "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\nC2 C 0.2 0.2 0.3 0.02\n";
    const std::size_t p = text.find(c.item + " ") + c.item.size() + 1;
    text.replace(p, text.find('\n', p) - p, c.value);
    tessor_test::write_file("odd.cif", text);
    auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;READ_CIF odd.cif;WRITE_CELL;"});
    EXPECT_EQ(r.status, 0);
    if (c.message.empty()) {
      EXPECT_EQ(r.screen.find("the file is not read"), std::string::npos) << r.screen;
      EXPECT_NE(r.screen.rfind(". unit cell volume =    210.000"), std::string::npos) << r.screen;
      continue;
    }
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(".     c =      7.00000 A"), std::string::npos) << r.screen;
    EXPECT_EQ(tessor_test::run_tessor({"odd.cif"}).status, 1);
  }
}

// A file of several data blocks is read from one: the first block other
// than data_global that holds a structure.  Cell, group and atoms (and the
// items: the bad Z of the first block is not seen) come from that block,
// and the listing says which block was read and how to split the file.
TEST_F(CifRead, MultiBlockFilesAreReadFromOneBlock) {
  // The paper layout: data_global first, 20 structures after it; the cell and
  // the 31 atom sites of data_ethyl98K as iotbx.cif reads them.
  auto r = tessor_test::run_tessor({";READ_CIF " + std::string(BRTL_TEST_DATA) + "/cif/hashizume.cif;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("hashizume.cif holds 21 data blocks: the structure of data_ethyl98K (line 119) is read.\n"
                          "      tessor EXTRACT_CIF "),
            std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("hashizume.cif (on the command line) writes each block in a file of its own."),
            std::string::npos);
  EXPECT_NE(r.screen.find("  . CELL:     8.7038   12.2040    4.9747   93.0210   90.6160   90.3190"), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  . SPACE GROUP: P -1"), std::string::npos);
  EXPECT_EQ(r.screen.find("No atoms founded"), std::string::npos);
  const std::size_t list = r.screen.find(". ATOM LIST:");
  ASSERT_NE(list, std::string::npos);
  int rows = 0;
  for (const std::string& l : tessor_test::lines_of(r.screen.substr(list)))
    if (l.size() > 40 && l.find("   1.00000   2 ") != std::string::npos) ++rows;
  EXPECT_EQ(rows, 31);

  const std::string atoms = "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                            "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 0.02\nC2 C 0.2 0.2 0.3 0.02\n";
  tessor_test::write_file("two.cif", "data_first\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                     "_cell_formula_units_Z 1e30\n"
                                     "data_second\n_cell_length_a 7\n_cell_length_b 8\n_cell_length_c 9\n"
                                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                     "_symmetry_space_group_name_H-M 'P 1'\n" + atoms);
  r = tessor_test::run_tessor({";READ_CIF two.cif;"});
  EXPECT_NE(r.screen.find("two.cif holds 2 data blocks: the structure of data_second (line 9) is read."), std::string::npos)
      << r.screen;
  EXPECT_NE(r.screen.find("  . CELL:     7.0000    8.0000    9.0000"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("the file is not read"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("         C1      C     0.10000"), std::string::npos) << r.screen;
  // One block: no word of blocks.
  tessor_test::write_file("one.cif", "data_second\n_cell_length_a 7\n_cell_length_b 8\n_cell_length_c 9\n"
                                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                     "_symmetry_space_group_name_H-M 'P 1'\n" + atoms);
  r = tessor_test::run_tessor({";READ_CIF one.cif;"});
  EXPECT_EQ(r.screen.find("data blocks"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("         C1      C     0.10000"), std::string::npos) << r.screen;
}

// The volume listed after READ_CIF is that of the cell read, with the
// deviation of that cell's deviations (none for a file that gives none),
// not the deviation the cell before left.
TEST_F(CifRead, VolumeAndItsDeviationFollowTheCellRead) {
  tessor_test::write_file("plain.cif", "data_t\n_cell_length_a 7\n_cell_length_b 8\n_cell_length_c 9\n"
                                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                       "_symmetry_space_group_name_H-M 'P 1'\n");
  tessor_test::write_file("esd.cif", "data_t\n_cell_length_a 7.000(2)\n_cell_length_b 8\n_cell_length_c 9\n"
                                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                     "_symmetry_space_group_name_H-M 'P 1'\n");
  auto r = tessor_test::run_tessor({";CELL 6 7 8;CELL_ESD 0.01 0.01 0.01 0 0 0;READ_CIF plain.cif;WRITE_CELL;"});
  EXPECT_NE(r.screen.find(". unit cell volume =    504.000 A3"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("504.000("), std::string::npos) << r.screen;
  // sigma(V) = V sigma(a) / a = 504 * 0.002 / 7 = 0.144.
  r = tessor_test::run_tessor({";CELL 6 7 8;CELL_ESD 0.01 0.01 0.01 0 0 0;READ_CIF esd.cif;WRITE_CELL;"});
  EXPECT_NE(r.screen.find(". unit cell volume =    504.000(144) A3"), std::string::npos) << r.screen;
}

// A reflection CIF whose reflections are refused (a row that does not read,
// an intensity that is not finite) gives back the wavelength and cell it
// replaced.
TEST_F(CifRead, RefusedReflectionsKeepTheCellAndWavelength) {
  const std::string hdr =
      "data_import\n_diffrn_radiation_wavelength 0.71073\n_cell_length_a 5.0\n_cell_length_b 6.0\n"
      "_cell_length_c 7.0\n_cell_angle_alpha 90\n_cell_angle_beta 100\n_cell_angle_gamma 90\nloop_\n"
      "_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n_refln_F_squared_sigma\n"
      "_refln_scale_group_code\n   1    0    0   100.00     2.00    1\n";
  for (const char* row : {"   x    1    0    5.0    1.0    1\n", "   0    1    0      nan     1.00    1\n"}) {
    SCOPED_TRACE(row);
    tessor_test::write_file("bad.cif", hdr + row);
    const auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;WAVE 1.5406;FILE bad.cif;WRITE_CELL;WRITE_WAVE;"});
    EXPECT_EQ(r.status, 0);
    const std::size_t after = r.screen.find("WRITE_CELL");
    ASSERT_NE(after, std::string::npos) << r.screen;
    const std::string listed = r.screen.substr(after);
    EXPECT_NE(listed.find(".     c =      5.00000 A"), std::string::npos) << listed;
    EXPECT_NE(listed.find(".  beta =     90.00000 deg."), std::string::npos) << listed;
    EXPECT_NE(listed.find("> WAVELENGTH (A):   1.54059"), std::string::npos) << listed;
  }
}

// The reflection CIF (FILE x.cif): a wavelength beyond any radiation's and a
// cell the CELL keyword refuses are named with their file, line and item;
// the wavelength and cell held stay.  The crystal system after every CIF
// road is the one of the cell read.
TEST_F(CifRead, ReflectionCifValuesAndTheSystemOfItsCell) {
  auto text = [](const std::string& wave, const std::string& beta) {
    return "data_x\n_diffrn_radiation_wavelength " + wave + "\n_cell_length_a 7.1\n_cell_length_b 8.2\n"
           "_cell_length_c 9.3\n_cell_angle_alpha 90\n_cell_angle_beta " + beta + "\n_cell_angle_gamma 90\n"
           "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
           "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
           "C1 C 0.1 0.2 0.3 0.02\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
           "_refln_F_squared_sigma\n_refln_scale_group_code\n   1    0    0   100.00     1.00    1\n";
  };
  const std::pair<std::string, std::string> refused[] = {
      {text("1e30", "101"), "    ... Bad value of _diffrn_radiation_wavelength in r.cif at line 2: wavelength 1e+30 is not 0 or"},
      {text("150", "101"), "    ... Bad value of _diffrn_radiation_wavelength in r.cif at line 2: wavelength 150 is not 0 or"},
      {text("0.71073", "190"), "    ... Wrong angles values: _cell_angle_beta in r.cif at line 7 !!"},
      {text("0.71073", "-1"), "    ... Wrong angles values: _cell_angle_beta in r.cif at line 7 !!"},
      // (read as 101.5 with an su of 0.0002, the word's length in its scale)
      {text("0.71073", "101.5abc(2)"), "    ... Bad value of _cell_angle_beta in r.cif at line 7 !!"},
  };
  for (const auto& [t, message] : refused) {
    SCOPED_TRACE(message);
    tessor_test::write_file("r.cif", t);
    auto r = tessor_test::run_tessor({";CELL 5 6 7 90 90 90;WAVE 1.2;FILE r.cif;WRITE_WAVE;WRITE_CELL;"});
    EXPECT_NE(r.screen.find(message), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("*****\n    > WAVELENGTH"), std::string::npos);
    if (message.find("wavelength") != std::string::npos) {
      EXPECT_NE(r.screen.rfind("WAVELENGTH (A):   1.20000"), std::string::npos) << r.screen;
    } else {
      EXPECT_NE(r.screen.rfind(".     c =      7.00000 A"), std::string::npos) << r.screen;
    }
  }
  tessor_test::write_file("r.cif", text("0.71073", "101"));
  for (const char* road : {"FILE r.cif", "READ_CIF r.cif", "CELL r.cif"}) {
    SCOPED_TRACE(road);
    auto r = tessor_test::run_tessor({std::string(";CELL 5 6 7 90 90 90;") + road + ";WRITE_CELL;"});
    EXPECT_NE(r.screen.rfind(">>> Crystal system:  monoclinic"), std::string::npos) << r.screen;
    EXPECT_LT(r.screen.rfind(">>> Crystal system:  orthorhombic"), r.screen.rfind(">>> Crystal system:  monoclinic"));
  }
  // A coordinate no cell description holds is refused, not listed as Infinity.
  for (const char* x : {"1e308", "1e30"}) {
    std::string t = text("0.71073", "101");
    t.replace(t.find("C1 C 0.1"), 8, std::string("C1 C ") + x);
    tessor_test::write_file("r.cif", t);
    auto r = tessor_test::run_tessor({";READ_CIF r.cif;LIST_ATOMS;"});
    EXPECT_NE(r.screen.find("   > No input atoms !"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Infinity"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find("atom C1"), std::string::npos) << r.screen;
  }
}

// READ_CIF reads only a name whose extension, from the last "." of the
// file's own name, is .CIF: a folder with a "." before it does not count,
// and a name with two points is a CIF by its last ("my.data.cif").
TEST_F(CifRead, ReadCifTakesOnlyCifExtensions) {
  write_cif("x.cif.bak", "_symmetry_space_group_name_H-M 'P 21/c'\n", atom_loop);
  write_cif("my.data.cif", "_symmetry_space_group_name_H-M 'P 21/c'\n", atom_loop);
  fs::create_directories("run.1/sub");
  write_cif("run.1/x.cif", "_symmetry_space_group_name_H-M 'P 21/c'\n", atom_loop);
  const std::string refused = "   \n   Only .CIF files can be read with READ_CIF keyword !!\n   \n";
  auto r = tessor_test::run_tessor({";READ_CIF x.cif.bak;READ_CIF my.data.cif;WAVE 1.5;"});
  EXPECT_EQ(r.status, 0);
  const std::size_t first = r.screen.find(refused);
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find(refused, first + refused.size()), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("  . CELL:"), r.screen.rfind("  . CELL:")) << r.screen;
  EXPECT_GT(r.screen.find("  . CELL:"), r.screen.find("READ_CIF MY.DATA.CIF")) << r.screen;
  EXPECT_NE(r.screen.find("WAVELENGTH (A):   1.50000"), std::string::npos);
  // A folder before the name, with its own ".", is no extension.
  const fs::path here = fs::current_path();
  fs::current_path("run.1/sub");
  r = tessor_test::run_tessor({";READ_CIF ../x.cif;"});
  fs::current_path(here);
  EXPECT_EQ(r.screen.find(refused), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("  . CELL:     5.0000    6.0000    7.0000"), std::string::npos) << r.screen;
}

const std::string cif_data = std::string(BRTL_TEST_DATA) + "/cif/";

std::map<std::string, std::array<double, 3>> fcf_oracle() {
  std::map<std::string, std::array<double, 3>> m;
  std::istringstream in(tessor_test::read_file(cif_data + "fcf_numpy.txt"));
  std::string l;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    std::istringstream w(l);
    std::string f;
    std::array<double, 3> v{};
    w >> f >> v[0] >> v[1] >> v[2];
    m[f] = v;
  }
  return m;
}

double listed(const std::string& screen, const std::string& label) {
  const std::size_t p = screen.find(label);
  return p == std::string::npos ? -1.0 : std::atof(screen.c_str() + p + label.size());
}

// R1 and wR2 of two real FCF files against numpy, with the reflection count
// and the SHELX-column copy; the count and the free copy of the second.
TEST_F(CifRead, FcfAgreementFactorsMatchNumpy) {
  for (const auto& [f, v] : fcf_oracle()) {
    SCOPED_TRACE(f);
    fs::copy_file(cif_data + f, f);
    const auto r = tessor_test::run_tessor({";READ_FCF " + f + " HKL;"});
    EXPECT_NEAR(listed(r.screen, " R1 = "), v[1], 6e-5);
    EXPECT_NEAR(listed(r.screen, "wR2 = "), v[2], 6e-5);
    const std::string copy = f.substr(0, f.find('.')) + "_fcf_sx.hkl";
    EXPECT_EQ(tessor_test::lines_of(tessor_test::read_file(copy)).size(), static_cast<std::size_t>(v[0]));
  }
  // In process: the arrays hold every reflection, Fc2 apart from Fo2.
  fs::copy_file(cif_data + "cu3182Isup2.hkl", "cu.fcf");
  FCF_file_name = "cu.fcf";
  tessor_test::Screen screen;
  READ_FCF_FILE();
  EXPECT_TRUE(status_ok);
  EXPECT_EQ(n_ref, 867);
  EXPECT_EQ(h(1), 2);
  EXPECT_FLOAT_EQ(F2c(1), 11593.84f);
  EXPECT_FLOAT_EQ(F2(1), 9744.94f);
  EXPECT_FLOAT_EQ(sig_F2(1), 256.49f);
}

// The small cases: leading blanks before the status name, a negative F2
// (no Fo for R1, full weight for wR2), the SHELX-column scaling, the free
// copy, the listing step, a LIST 3 file and a loop without reflections.
TEST_F(CifRead, FcfSmallCasesAndFaults) {
  const std::string head = "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_calc\n"
                           "_refln_F_squared_meas\n_refln_F_squared_sigma\n";
  tessor_test::write_file("a.fcf", head + "   _refln_observed_status  extra words\n"
                                          "1 0 0 100.0 81.0 1.0 o\n"
                                          "0 1 0 4.0 -4.0 2.0 o\n"
                                          "0 0 1 123456.0 123456.0 10.0 o\n\n"
                                          "9 9 9 1 1 1 o\n");
  tessor_test::write_file("list3.fcf", "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                                       "_refln_F_meas\n_refln_F_sigma\n1 0 0 10 1\n");
  tessor_test::write_file("empty.fcf", head + "_refln_observed_status\n\n");
  const auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL OUT_2;READ_FCF a.fcf HKL_FREE;"});
  // R1 = (|9-10| + |0-2| + 0) / (9 + 0 + 351.36); wR2 over the three.
  const double fo3 = std::sqrt(123456.0);
  const double r1 = 3.0 / (9.0 + fo3);
  const double wr2 = std::sqrt((19.0 * 19.0 + 8.0 * 8.0 / 4.0) / (81.0 * 81.0 + 16.0 / 4.0 + 123456.0 * 123456.0 / 100.0));
  EXPECT_NEAR(listed(r.screen, " R1 = "), r1, 6e-5);
  EXPECT_NEAR(listed(r.screen, "wR2 = "), wr2, 6e-5);
  EXPECT_NE(r.screen.find("           2     0   1   0           4.00          -4.00           2.00\n"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("           1     1   0   0"), std::string::npos);
  EXPECT_EQ(tessor_test::read_file("a_fcf_sx.hkl"),
            "   1   0   0    8.10    0.10\n   0   1   0   -0.40    0.20\n   0   0   112345.60    1.00\n");
  EXPECT_NE(r.screen.find("     (F2 and sigmas have been divided by 10)"), std::string::npos);
  EXPECT_EQ(tessor_test::read_file("a_fcf.hkl"),
            "   1   0   0          81.00           1.00\n   0   1   0          -4.00           2.00\n"
            "   0   0   1      123456.00          10.00\n");
  // A file that gives no reflection ends the run: each in a run of its own.
  const auto list3 = tessor_test::run_tessor({";READ_FCF list3.fcf;"});
  EXPECT_NE(list3.screen.find("list3.fcf is not a LIST 4 FCF file"), std::string::npos);
  const auto empty = tessor_test::run_tessor({";READ_FCF empty.fcf;"});
  for (const auto* run : {&r, &list3, &empty}) EXPECT_EQ(run->screen.find("nan"), std::string::npos);
  EXPECT_NE(empty.screen.find("R1 : no observed intensity"), std::string::npos);
}

// A reflection that the copies or the listings cannot hold refuses the
// whole file with its line (nothing is written); an F2 that fits only once
// divided, wide values of the free copy and of the plots, and a file whose
// cell is refused (no sin(theta)/lambda plot, no NaN).
TEST_F(CifRead, FcfRowsOutOfBoundsAndWideValues) {
  const std::string head = "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_calc\n"
                           "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_observed_status\n";
  const std::string good = "1 0 0 100.0 81.0 1.0 o\n";
  struct Case {
    std::string row, message;
  };
  const Case refused[] = {
      {"0 1 0 4.0 4.0 1e30 o", "a.fcf, line 10: the intensity or its sigma is not a number below 1e12"},
      {"0 1 0 4.0 nan 1.0 o", "a.fcf, line 10: h, k, l, Fc2, Fo2 and sigma cannot be read; the file is not read"},
      {"0 1 0 4.0 4.0 o", "a.fcf, line 10: h, k, l, Fc2, Fo2 and sigma cannot be read"},
      {"0 2147483648 0 4.0 4.0 1.0 o", "a.fcf, line 10: h, k, l, Fc2, Fo2 and sigma cannot be read"},
      {"0 10000 0 4.0 4.0 1.0 o", "a.fcf, line 10: an index does not fit the reflection line of the copies"},
      {"0 1 0 2e12 4.0 1.0 o", "a.fcf, line 10: the intensity or its sigma is not a number below 1e12"},
  };
  for (const auto& c : refused) {
    for (const char* f : {"a_fcf_sx.hkl", "a_FCF.pgf"}) fs::remove(f);
    tessor_test::write_file("a.fcf", head + good + c.row + "\n");
    const auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL PLOT;"});
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << c.row << "\n" << r.screen;
    EXPECT_EQ(r.screen.find(" R1 = "), std::string::npos) << c.row;
    EXPECT_FALSE(fs::exists("a_fcf_sx.hkl")) << c.row;
    EXPECT_FALSE(fs::exists("a_FCF.pgf")) << c.row;
  }
  // Divided by 10^4 the largest F2 fits F8.2, the negative one does not.
  tessor_test::write_file("a.fcf", head + "1 0 0 9.0e8 9.0e8 1.0 o\n0 1 0 4.0 -9.0e8 1.0 o\n");
  auto r = tessor_test::run_tessor({";READ_FCF a.fcf HKL;READ_FCF a.fcf HKL_FREE PLOT;"});
  EXPECT_NE(r.screen.find("a.fcf, line 10: F2 or sigma does not fit the SHELX reflection line once the largest F2 "
                          "does, a_fcf_sx.hkl is not written"),
            std::string::npos)
      << r.screen;
  EXPECT_FALSE(fs::exists("a_fcf_sx.hkl"));
  EXPECT_EQ(tessor_test::read_file("a_fcf.hkl"),
            "   1   0   0   900000000.00           1.00\n   0   1   0  -900000000.00           1.00\n");
  tessor_test::write_file("a.fcf", head + "1 0 0 1.0 5.0e11 1.0 o\n0 1 0 -5.0e11 4.0 1.0 o\n");
  r = tessor_test::run_tessor({";READ_FCF a.fcf HKL_FREE PLOT;"});
  const std::string copy = tessor_test::read_file("a_fcf.hkl"), plot = tessor_test::read_file("a_FCF.pgf");
  EXPECT_EQ(copy, "   1   0   0 499999997952.00           1.00\n   0   1   0           4.00           1.00\n");
  EXPECT_NE(plot.find("\n 499999997952.00000         1.00000     (   1   0   0)\n"), std::string::npos) << plot;
  EXPECT_NE(plot.find("\n        4.00000 -499999997952.00000     (   0   1   0)\n"), std::string::npos) << plot;
  for (const std::string& l : brtl::text_lines(plot))
    if (!l.starts_with("#")) EXPECT_EQ(l.find("**"), std::string::npos) << l;
  // A cell the file gives that makes none: the plot is not made.
  tessor_test::write_file("c.fcf", "data_c\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma -1\n" +
                                       head + good);
  fs::remove("c_FCF_stl.pgf");
  r = tessor_test::run_tessor({";READ_FCF c.fcf PLOT_STL;"});
  EXPECT_NE(r.screen.find("c.fcf holds no cell that is read: no sin(theta)/lambda plot."), std::string::npos)
      << r.screen;
  EXPECT_FALSE(fs::exists("c_FCF_stl.pgf"));
  EXPECT_NE(r.screen.find(" R1 = "), std::string::npos);
}

// The experiment readers of a reflection CIF: wavelength forms and the
// anode, the strict cell items and their uncertainties, the orientation
// matrix, crystal system and symbol, the loop start.
TEST_F(CifRead, ExperimentItemsOfAReflectionCif) {
  tessor_test::Screen screen;
  struct Wave {
    std::string body;
    float expected;
  };
  const Wave waves[] = {
      {"_diffrn_radiation_wavelength 0.71073\n", 0.71073f},
      {"_diffrn_radiation_wavelength 0\n_cell_measurement_wavelength 1.5418\n", 1.5418f},
      {"loop_\n_diffrn_radiation_wavelength\n_diffrn_radiation_wavelength_id\n1.54184 a\n", 1.54184f},
      {"_cell_length_a 5\n", 9.0f},
  };
  for (const Wave& w : waves) {
    float wl = 9.0f;
    GET_WAVELENGTH_FROM_CIF_FILE(text_of(w.body), wl);
    EXPECT_FLOAT_EQ(wl, w.expected) << w.body;
  }
  struct Param {
    std::string text;
    float value, esd;
  };
  for (const Param& p : {Param{"10.1234(12)", 10.1234f, 0.0012f}, Param{"90.000(3)", 90.0f, 0.003f},
                         Param{"120(1)", 120.0f, 1.0f}, Param{"7.5", 7.5f, 0.5f}}) {
    float v = 0, e = 0.5f;
    GET_CELL_PARAM(p.text, v, e);
    EXPECT_FLOAT_EQ(v, p.value) << p.text;
    EXPECT_NEAR(e, p.esd, 1e-7) << p.text;
  }
  const std::string six = "_cell_angle_gamma 90\n_cell_length_b 6.0(2)\nx\n_cell_length_a 5.0(1)\n"
                          "_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 100.5(5)\n";
  std::array<float, 6> c{}, e{};
  EXPECT_TRUE(GET_CELL_PARAMETERS_FROM_CIF_FILE(text_of(six), c, e));
  EXPECT_EQ(c, (std::array<float, 6>{5, 6, 7, 90, 100.5f, 90}));
  EXPECT_FLOAT_EQ(e[1], 0.2f);
  // Indented or upper-case items are not the program-written layout: the
  // cell stays and the program goes on.
  for (const std::string& bad : {" " + six.substr(0, six.find("_cell_length_c")) + "_cell_length_c 7\n",
                                 "_CELL_LENGTH_A 5\n" + six.substr(six.find("_cell_length_c"))}) {
    std::array<float, 6> k{1, 1, 1, 1, 1, 1}, ke{};
    EXPECT_NO_THROW(EXPECT_FALSE(GET_CELL_PARAMETERS_FROM_CIF_FILE(text_of(bad), k, ke)));
    EXPECT_EQ(k, (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  }
  brtl::Mat3f ub{};
  GET_UB_MATRIX_FROM_CIF_FILE(text_of("_diffrn_orient_matrix_UB_11      0.1\n_diffrn_orient_matrix_UB_23      -0.2\n"
                                      "_diffrn_orient_matrix_UB_33      0.3\n_diffrn_orient_matrix_UB_12      9\n"),
                              ub);
  EXPECT_TRUE(UB_matrix_read);
  EXPECT_FLOAT_EQ(ub[0][0], 0.1f);
  EXPECT_FLOAT_EQ(ub[1][2], -0.2f);
  EXPECT_FLOAT_EQ(ub[2][2], 0.3f);
  EXPECT_FLOAT_EQ(ub[0][1], 0.0f);
  std::string sys = "keep";
  GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(text_of("_symmetry_cell_setting 'MonoClinic'\n"), sys);
  EXPECT_EQ(sys, "MONO");
  EXPECT_EQ(input_crystal_system.tstr(), "Monoclinic");
  GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(text_of("_space_group_crystal_system orthorhombic\n"), sys);
  EXPECT_EQ(sys, "ORTHO");
  GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(text_of("_space_group_crystal_system rhombic\n"), sys);
  EXPECT_EQ(sys, "ORTHO");
  std::string hm;
  GET_HM_FROM_CIF_FILE(text_of("_symmetry_space_group_name_H-M 'P 21/c'\n"), hm);
  EXPECT_EQ(hm, "P 21/c");
  GET_HM_FROM_CIF_FILE(text_of("_cell_length_a 5\n"), hm);
  EXPECT_EQ(hm, "?");
  int row = -1;
  bool cos = true;
  READ_LINES_BEFORE_HKL(text_of("data_x\nloop_\n_refln_index_h\n_refln_F_squared_sigma\n _refln_a\n_refln_b\n"
                                "_refln_c\n_refln_d\n_refln_e\n1 2 3\n"),
                        row, cos);
  EXPECT_EQ(row, 9);
  EXPECT_FALSE(cos);
}

// FILE on a fixed-column import CIF (with a twin code and the job name)
// and, with FREE, on a real reflection CIF whose measured F2 is the fifth
// column: the reflections, the import copy and the flags.
TEST_F(CifRead, FileReadsReflectionLoops) {
  const std::string hdr =
      "data_import\n_chemical_name_common 'my sample 1'\n_diffrn_radiation_wavelength 0.71073\n"
      "_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
      "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_scale_group_code\n";
  //          h    k    l       F2    sigma code
  tessor_test::write_file("fixed.cif", hdr +
                                           "   1    0    0   100.00     2.00    1\n"
                                           "   0    1    0    50.50     1.50   -2\n"
                                           "   0    0    1    25.00     1.00    1\n"
                                           "   0    0    0     0.00     0.00    0\n");
  tessor_test::write_file("bad.cif", hdr + "   1    0    0   100.00     2.00    1\n   x    1    0    5.0    1.0    1\n");
  fs::copy_file(cif_data + "paracetamol_monomethanolate_data_single_crystal.cif", "para.cif");
  {
    // In process: the sample name, the anode of the wavelength, the flags.
    tessor_test::Screen screen;
    HKL_file_name = "fixed.cif";
    hkl_free_format = false;
    ALLOCATE_HKL_ARRAYS();
    int v = 0, domains = 0;
    EXPECT_TRUE(READ_CIF_REFLECTIONS(v, domains));
    EXPECT_EQ(CIF_job, "mysample1");
    EXPECT_EQ(anti_cathode.tstr(), "Mo");
    EXPECT_TRUE(keyword_WAVE);
    EXPECT_TRUE(keyword_CELL);
    EXPECT_NEAR(UNIT_CELL.volume, 210.0f, 1e-3f);
    EXPECT_EQ(n_ref, 3);
    EXPECT_EQ(domains, 2);
    // No wavelength and no cell in the file: both flags stay down.
    tessor_test::write_file("bare.cif", "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                                        "_refln_F_squared_meas\n_refln_F_squared_sigma\n   1    0    0   100.00     2.00    1\n");
    TESSOR_INIT();
    HKL_file_name = "bare.cif";
    ALLOCATE_HKL_ARRAYS();
    EXPECT_TRUE(READ_CIF_REFLECTIONS(v, domains));
    EXPECT_FALSE(keyword_WAVE);
    EXPECT_FALSE(keyword_CELL);
    EXPECT_EQ(n_ref, 1);
  }
  const auto r = tessor_test::run_tessor({";FILE fixed.cif EXTRACT_P4P;"});
  EXPECT_EQ(tessor_test::read_file("mysample1_import.hkl"),
            "   1   0   0  100.00    2.00   1\n   0   1   0   50.50    1.50  -2\n   0   0   1   25.00    1.00   1\n"
            "   0   0   0    0.00    0.00   0\n");
  EXPECT_NE(r.screen.find("Crystal is twinned and contains  2 domains."), std::string::npos) << r.screen;
  const auto b = tessor_test::run_tessor({";FILE bad.cif;WAVE 1.5;"});
  EXPECT_NE(b.screen.find(" !! Problem reading h,k,l,F2,sig from .CIF file. Is format correct ?"), std::string::npos);
  EXPECT_NE(b.screen.find("WAVE 1.5"), std::string::npos);
  EXPECT_EQ(tessor_test::read_file("import.hkl"), "   1   0   0  100.00    2.00   1\n");

  const auto f = tessor_test::run_tessor({";FILE para.cif FREE;"});
  EXPECT_NE(f.screen.find(">> Total number of reflections:              1650"), std::string::npos) << f.screen;
  const auto lines = tessor_test::lines_of(tessor_test::read_file("import.hkl"));
  // The reflections, then the zero record that ends a SHELX file.
  ASSERT_EQ(lines.size(), 1651u);
  EXPECT_EQ(lines[0], "   2   0   0 1436.12   41.04   0");
  EXPECT_EQ(lines[1649].substr(0, 12), "  -1   2  21");
  EXPECT_EQ(lines[1650], "   0   0   0    0.00    0.00   0");
}

// A row of a reflection loop that the SHELX copy cannot hold (indices or
// code beyond four columns, F2 or sigma beyond F8.2 (in the fixed columns as
// read, by the data names once the largest F2 is brought into F8.2), a
// direction cosine outside -1 to 1) is refused with its file and line: no
// asterisks are written into import.hkl.
TEST_F(CifRead, LoopRowsBeyondTheShelxLineAreRefused) {
  const std::string names = "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                            "_refln_F_squared_sigma\n_refln_scale_group_code\n";
  const std::string head = "data_r\n_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n"
                           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n" + names;
  const std::string cos_names = "_refln_nonius_incident_cos_astar\n_refln_nonius_diffracted_cos_astar\n"
                                "_refln_nonius_incident_cos_bstar\n_refln_nonius_diffracted_cos_bstar\n"
                                "_refln_nonius_incident_cos_cstar\n_refln_nonius_diffracted_cos_cstar\n";
  const std::string first = "   1    0    0   100.00     2.00    1\n";
  const std::string cosines = " 0.10000  0.20000  0.30000  0.40000  0.50000  0.60000\n";
  struct Case {
    std::string road, text, message;
  };
  //          h    k    l       F2    sigma code
  const Case cases[] = {
      {"FILE r.cif", head + first + "   199999    0   100.00     2.00    1\n", "r.cif, line 16: an index does not fit"},
      {"FILE r.cif", head + first + "   1    0-9999   100.00     2.00    1\n", "r.cif, line 16: an index does not fit"},
      {"FILE r.cif", head + first + "   1    0    0   100.00     2.0010000\n",
       "r.cif, line 16: the scale group code does not fit"},
      {"FILE r.cif", head + first + "   1    0    0999999.99     2.00    1\n", "r.cif, line 16: F2 or sigma does not fit"},
      {"FILE r.cif", head + first + "   1    0    0   100.00-99999.99    1\n", "r.cif, line 16: F2 or sigma does not fit"},
      {"FILE r.cif", head + cos_names + first + cosines + "   0    1    0    50.00     1.00    1\n"
           " 0.10000-99.00000  0.30000  0.40000  0.50000  0.60000\n",
       "r.cif, line 23: a direction cosine is not between -1 and 1"},
      // By the data names: one row a line.
      {"FILE r.cif FREE", head + "1 0 0 100 2 1\n0 99999 0 50 1 1\n", "r.cif, line 16: an index does not fit"},
      {"FILE r.cif FREE", head + "1 0 0 100 2 1\n0 1 0 50 1 -2000\n", "r.cif, line 16: the scale group code does not fit"},
      {"FILE r.cif FREE", head + "1 0 0 100 2 1\n0 1 0 50 1e9 1\n",
       "r.cif, line 16: F2 or sigma does not fit the SHELX reflection line once the largest F2 does"},
      {"FILE r.cif FREE", head + cos_names + "1 0 0 100 2 1 0.1 0.2 0.3 0.4 0.5 0.6\n0 1 0 50 1 1 0.1 0.2 3 0.4 0.5 0.6\n",
       "r.cif, line 22: a direction cosine is not between -1 and 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road + "\n" + c.text);
    fs::remove("import.hkl");
    fs::remove("import_cos.hkl");
    tessor_test::write_file("r.cif", c.text);
    const auto r = tessor_test::run_tessor({";" + c.road + ";"});
    EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    for (const char* out : {"import.hkl", "import_cos.hkl"}) {
      if (fs::exists(out)) {
        EXPECT_EQ(tessor_test::read_file(out).find("**"), std::string::npos) << tessor_test::read_file(out);
      }
    }
  }
  // The edges that fit are copied as read.
  tessor_test::write_file("r.cif", head + "-999 9999    0 99999.99 -9999.99 9999\n");
  auto r = tessor_test::run_tessor({";FILE r.cif;"});
  EXPECT_EQ(tessor_test::read_file("import.hkl"), "-9999999   099999.99-9999.999999\n   0   0   0    0.00    0.00   0\n")
      << r.screen;
  tessor_test::write_file("r.cif", head + "-999 9999 0 99999.99 99999.99 9999\n");
  r = tessor_test::run_tessor({";FILE r.cif FREE;"});
  EXPECT_EQ(tessor_test::read_file("import.hkl"), "-9999999   099999.9999999.999999\n   0   0   0    0.00    0.00   0\n")
      << r.screen;
}

// The descriptive items: a known text is kept (rule of the cell texts),
// the wavelength always replaced by its first word, the size read only in
// order, Z and the volume with its uncertainty, every item echoed.
TEST_F(CifRead, DescriptiveItemsTakeOverRules) {
  tessor_test::Screen screen;
  const CIF_TEXT t = text_of(
      "_chemical_name_mineral halite\n_exptl_crystal_colour 'pale yellow'\n_exptl_crystal_size_max 0.30\n"
      "_exptl_crystal_size_min 0.10\n_cell_formula_units_Z 4\n_chemical_formula_sum 'Na Cl'\n"
      "_cell_measurement_wavelength 0.71073 Mo\n_cell_length_a 5.6393(7)\n_cell_length_b 5.6393(7)\n"
      "_cell_volume 179.34(4)\n");
  CIF_parameter.cell_length_a = "5.64(1)";
  CIF_parameter.cell_measurement_wavelength = "1.54";
  keyword_SIZE = false;
  echo_CIF_extraction = true;
  READ_CIF_INPUT_FILE_OWN(t);
  EXPECT_EQ(CIF_parameter.chemical_name_mineral.tstr(), "halite");
  EXPECT_EQ(CIF_parameter.exptl_crystal_colour.tstr(), "'pale yellow'");
  EXPECT_EQ(CIF_parameter.cell_length_a.tstr(), "5.64(1)");
  EXPECT_EQ(CIF_parameter.cell_length_b.tstr(), "5.6393(7)");
  EXPECT_EQ(CIF_parameter.cell_measurement_wavelength.tstr(), "0.71073");
  EXPECT_EQ(CIF_parameter.chemical_formula_sum.tstr(), "Na Cl");
  EXPECT_EQ(CIF_parameter.database_code_ICSD.tstr(), "?");
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[0], 0.30f);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[2], 0.0f);  // the mid size is missing: min not looked up
  EXPECT_FALSE(keyword_SIZE);
  EXPECT_TRUE(keyword_ZUNIT);
  EXPECT_EQ(Z_UNIT, 4);
  EXPECT_FLOAT_EQ(UNIT_CELL.volume, 179.34f);
  EXPECT_NEAR(UNIT_CELL.volume_ESD, 0.04f, 1e-6);
  EXPECT_NE(screen.text().find("  > _chemical_name_mineral" + std::string(48 - 22, ' ') +
                               "extracted from items.cif [halite]"),
            std::string::npos)
      << screen.text();
  echo_CIF_extraction = false;
}

// SQUEEZE listings: the order of the candidates, a fresh count per reading,
// the bound on the lines; the transmission ratio and its fallback.
TEST_F(CifRead, SqueezeListingAndTransmissionRatio) {
  tessor_test::Screen screen;
  tessor_test::write_file("platon_sqr.sqf", "_platon_squeeze_void_nr 1\n_platon_squeeze_void_count_electrons 42\n");
  tessor_test::write_file("job.sqf", "other\n");
  SQUEEZE_file = "platon.sqf";
  include_squeeze = true;
  READ_SQUEEZE_FILE("job");
  READ_SQUEEZE_FILE("job");
  EXPECT_TRUE(SQUEEZE_used);
  EXPECT_EQ(SQUEEZE_file.tstr(), "platon_sqr.sqf");
  EXPECT_EQ(SQUEEZE_nb_lines, 2);
  EXPECT_EQ(SQUEEZE_lines[2].tstr(), "_platon_squeeze_void_count_electrons 42");
  std::string many;
  for (int i = 0; i < 600; ++i) many += "line " + std::to_string(i) + "\n";
  tessor_test::write_file("big.sqf", many);
  SQUEEZE_file = "big.sqf";
  EXPECT_NO_THROW(READ_SQUEEZE_FILE(""));
  EXPECT_EQ(SQUEEZE_nb_lines, 500);
  EXPECT_NE(screen.text().find("only the first  500 lines"), std::string::npos);
  include_squeeze = false;
  READ_SQUEEZE_FILE("");
  EXPECT_FALSE(SQUEEZE_used);
  include_squeeze = true;

  struct Case {
    std::string body;
    float ratio;
  };
  const Case cases[] = {
      {"# Ratio of minimum to maximum apparent transmission: 0.8542\n"
       "# Ratio of minimum to maximum apparent transmission: 0.9\n",
       0.9f},
      {"# Ratio of minimum to maximum apparent transmission: 1.23\n"
       "# Estimated minimum and maximum transmission: 0.6543 0.7456\n",
       0.6543f / 0.7456f},
      {"# Estimated minimum and maximum transmission: 0.5 0\n", -999.0f},
      {"_cell_length_a 5\n", -999.0f},
  };
  for (const Case& c : cases) {
    tessor_test::write_file("import.cif", c.body);
    SADABS_ratio = -999.0f;
    GET_SADABS_RATIO();
    EXPECT_FLOAT_EQ(SADABS_ratio, c.ratio) << c.body;
  }
}

// Loop columns of thpp.cif (its atom-site loop starts on line 24 with eight
// names), a name held by a longer one, and names without a loop before them.
TEST_F(CifRead, LoopColumnFinders) {
  CIF_TEXT t;
  ASSERT_TRUE(LOAD_CIF_TEXT(lib_data + "thpp.cif", t));
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(t, "_atom_site_fract_x"), 3);
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(t, "_atom_site_occupancy"), 8);
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(t, "_atom_site_aniso_U_23"), 7);
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(t, "_atom_site_disorder_group"), 0);
  int names = -1, line = -1;
  GET_CIF_CHAMP_NB(t, "_atom_site_label", names, line);
  EXPECT_EQ(names, 8);
  EXPECT_EQ(line, 24);
  GET_CIF_NUMORS(t);
  EXPECT_EQ(atom_site_columns[1], 2);
  EXPECT_EQ(atom_site_columns[4], 6);
  EXPECT_EQ(atom_site_columns[12], 0);
  // A data name before any "loop_": nothing, not the count from line 1.
  const CIF_TEXT u = text_of("_atom_site_label\n_atom_site_fract_x\nloop_\n_atom_site_fract_y\n");
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(u, "_atom_site_fract_x"), 0);
  EXPECT_EQ(GET_CIF_CHAMP_NUMOR(u, "_atom_site_fract_y"), 1);
  GET_CIF_CHAMP_NB(u, "_atom_site_label", names, line);
  EXPECT_EQ(names, 0);
  EXPECT_EQ(line, 0);
}

// The older readers: the first line with either name, a free-format value
// (quotes dropped, a bare value cut at the slash), the lower-case name.
TEST_F(CifRead, OlderSystemAndSymbolReaders) {
  tessor_test::Screen screen;
  struct Case {
    std::string body, code, system, symbol;
  };
  const Case cases[] = {
      {"_space_group_crystal_system 'Cubic'\n_symmetry_cell_setting monoclinic\n"
       "_symmetry_space_group_name_H-M 'P 21/c'\n",
       "CUB", "cubic", "P 21/c"},
      {"  _symmetry_cell_setting Trigonal\n_space_group_name_H-M_alt P21/c\n", "TRIG", "trigonal", "P21"},
      {"_symmetry_cell_setting\n_symmetry_space_group_name_H-M\n", "keep", "keep", "?"},
      {"_cell_length_a 5\n", "keep", "keep", "?"},
  };
  for (const Case& c : cases) {
    std::string code = "keep", hm = "x";
    input_crystal_system = "keep";
    const CIF_TEXT t = text_of(c.body);
    GET_CRYSTAL_SYSTEM_FROM_CIF_FILE_OLD(t, code);
    GET_H_M_FROM_CIF_FILE(t, hm);
    EXPECT_EQ(code, c.code) << c.body;
    EXPECT_EQ(input_crystal_system.tstr(), c.system) << c.body;
    EXPECT_EQ(hm, c.symbol) << c.body;
  }
  EXPECT_NE(screen.text().find(" ... Problem reading crystal_system !!"), std::string::npos);
}

// The Ueq report: atoms whose symbol begins with C (chlorine too), a zero
// minimum not shown, the warning marks of the ratio.
TEST_F(CifRead, UeqReportOfCarbonLikeAtoms) {
  struct Case {
    std::vector<std::pair<std::string, float>> atoms;  // symbol, Ueq
    std::string screen;
  };
  const std::string blank = "   \n";
  const Case cases[] = {
      {{{"N", 0.5f}, {"Cl", 0.02f}, {"Cl", 0.05f}},
       blank + "     Ueq_min =  0.02000  for atom A2\n     Ueq_max =  0.05000  for atom A3\n"
               "       Ueq_max / Ueq_min =  2.50\n"},
      {{{"C", 0.01f}, {"C", 0.07f}}, blank + "     Ueq_min =  0.01000  for atom A1\n     Ueq_max =  0.07000  for atom A2\n"
                                             "       Ueq_max / Ueq_min =  7.00 !\n"},
      {{{"C", 0.01f}, {"C", 0.2f}}, blank + "     Ueq_min =  0.01000  for atom A1\n     Ueq_max =  0.20000  for atom A2\n"
                                            "       Ueq_max / Ueq_min = 20.00 !!!!\n"},
      {{{"C", 0.0f}, {"C", 0.03f}}, "     Ueq_max =  0.03000  for atom A2\n"},
      {{{"N", 0.02f}}, ""},
  };
  ON_SCREEN = true;
  for (const Case& c : cases) {
    CURRENT_ATOM_LIST.Atoms.assign(c.atoms.size(), {});
    CURRENT_ATOM_LIST.Atom_Count = static_cast<int>(c.atoms.size());
    for (std::size_t i = 0; i < c.atoms.size(); ++i) {
      CURRENT_ATOM_LIST.Atoms[i].Chem_Symbol = c.atoms[i].first;
      CURRENT_ATOM_LIST.Atoms[i].Uequiv = c.atoms[i].second;
      ATOM_LABEL[i + 1] = "A" + std::to_string(i + 1);
    }
    tessor_test::Screen screen;
    GET_UEQ_C_MIN_MAX();
    EXPECT_EQ(screen.text(), c.screen);
    tessor_test::Screen quiet;
    GET_UEQ_C_MIN_MAX(false);
    EXPECT_EQ(quiet.text(), "");
  }
  CURRENT_ATOM_LIST = {};
}

// READ_CIF as a user gives it: the listing of the log, with the values
// gemmi reads from the file (cell 5.6393, group 225, Na on 0 0 0 and Cl on
// 0 1/2 0, both on 4-fold sites).
TEST_F(CifRead, ReadCifListingInTheLog) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  const auto r = tessor_test::run_tessor({";READ_CIF nacl.cif;"});
  ASSERT_EQ(r.status, 0);
  const std::string log = tessor_test::read_file("tessor.log");
  const std::size_t p = log.find("   ... TESSOR instruction: READ_CIF NACL.CIF\n");
  ASSERT_NE(p, std::string::npos) << log;
  const std::string golden =
      "   ... TESSOR instruction: READ_CIF NACL.CIF\n"
      "   \n"
      "   \n"
      "    . TITL: Trimerization of NaC2N3 to Na3C6N9 in the Solid: Ab Initio Crystal\n"
      "   \n"
      "    . CELL:     5.6393    5.6393    5.6393   90.0000   90.0000   90.0000\n"
      "                0.0007    0.0000    0.0000    0.0000    0.0000    0.0000\n"
      "   \n"
      "       >> SPACE GROUP extracted from \"_symmetry_space_group_name_H-M\"\n"
      "                                 or  \"_space_group_name_H-M_alt\" CIF field\n"
      "   \n"
      "    . SPACE GROUP: F m 3 m\n"
      "   \n"
      "    . ATOM LIST: \n"
      "   \n"
      "                       x         y         z         Occ(%) Mult   Ueq\n"
      "   \n"
      "        NA1     Na     0.00000   0.00000   0.00000   1.00000   4   0.00000\n"
      "        CL2     Cl     0.00000   0.50000   0.00000   1.00000   4   0.00000\n";
  EXPECT_EQ(log.substr(p, golden.size()), golden);
}

// The lookup on real CIFs gives the raw value gemmi's find_value gives (a
// value of "?" or "." unknown to both alike, an absent item absent).
TEST_F(CifRead, ItemLookupOnRealFilesMatchesGemmi) {
  std::istringstream in(tessor_test::read_file(cif_data + "cif_values_gemmi.txt"));
  std::map<std::string, CIF_TEXT> texts;
  std::string l;
  int compared = 0;
  while (std::getline(in, l)) {
    if (l.empty() || l[0] == '#') continue;
    const std::size_t a = l.find('\t'), b = l.find('\t', a + 1);
    const std::string f = l.substr(0, a), name = l.substr(a + 1, b - a - 1), expected = l.substr(b + 1);
    if (!texts.count(f)) {
      ASSERT_TRUE(LOAD_CIF_TEXT(lib_data + f, texts[f]));
    }
    std::string v = "-";
    bool found = false;
    GET_CHAMP_VALUE(texts[f], name, v, found);
    EXPECT_EQ(v, expected) << f << " " << name;
    EXPECT_EQ(found, expected != "-" && expected != "?") << f << " " << name;
    ++compared;
  }
  EXPECT_GT(compared, 80);
}

// The import-CIF line scan: items only in column 1 and case as written,
// texts replacing, words and sizes, a "?" word skipped, a bad size reported.
TEST_F(CifRead, ImportCifExperimentItems) {
  tessor_test::Screen screen;
  CIF_parameter = {};
  keyword_SIZE = false;
  CIF_PARAMETER.RADIATION_source = "old";
  GET_CIF_PARAMETERS_FROM_IMPORT_CIF(text_of(
      "_cell_measurement_temperature  100(2)\n"
      "_cell_measurement_reflns_used 'x'\n"
      "_cell_measurement_reflns_used   9876\n"
      " _cell_measurement_theta_min 2.5\n"
      "_CELL_MEASUREMENT_THETA_MAX 30\n"
      "_cell_measurement_theta_max ?\n"
      "_diffrn_radiation_source 'fine-focus sealed tube'\n"
      "_exptl_crystal_colour colourless\n"
      "_exptl_crystal_size_max 0.40\n_exptl_crystal_size_mid abc\n_exptl_crystal_size_min 0.10\n"));
  EXPECT_EQ(CIF_parameter.cell_measurement_temperature.tstr(), "100(2)");
  EXPECT_EQ(CIF_parameter.cell_measurement_reflns_used.tstr(), "9876");
  EXPECT_EQ(CIF_parameter.cell_measurement_theta_min.tstr(), "?");
  EXPECT_EQ(CIF_parameter.cell_measurement_theta_max.tstr(), "?");
  EXPECT_EQ(CIF_PARAMETER.RADIATION_source.tstr(), "'fine-focus sealed tube'");
  EXPECT_EQ(CIF_parameter.exptl_crystal_colour.tstr(), "colourless");
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[0], 0.40f);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[2], 0.10f);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[1], 0.0f);  // the unreadable value
  EXPECT_TRUE(keyword_SIZE);
  EXPECT_NE(screen.text().find(" Error reading '_exptl_crystal_size_mid' value !"), std::string::npos);
  CIF_parameter = {};
}

}  // namespace

namespace {

// While an archive is built, the data-collection and refinement items of a
// SHELXL CIF are taken over as gemmi's find_value reads them.
TEST_F(CifRead, ArchiveItemsOfARealCifMatchGemmi) {
  std::map<std::string, std::string> gemmi;
  std::istringstream in(tessor_test::read_file(cif_data + "cif_values_gemmi.txt"));
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("cu3182sup1.cif\t", 0) != 0) continue;
    const std::size_t a = l.find('\t'), b = l.find('\t', a + 1);
    gemmi[l.substr(a + 1, b - a - 1)] = l.substr(b + 1);
  }
  CIF_TEXT t;
  ASSERT_TRUE(LOAD_CIF_TEXT(lib_data + "cu3182sup1.cif", t));
  create_archive = true;
  READ_CIF_INPUT_FILE_OWN(t);
  create_archive = false;
  const CIF_PARAMETER_TYPE& c = CIF_parameter;
  const std::pair<std::string, std::string> cases[] = {
      {"_exptl_crystal_density_diffrn", c.exptl_crystal_density_diffrn.tstr()},
      {"_exptl_crystal_F_000", c.exptl_crystal_F_000.tstr()},
      {"_exptl_absorpt_coefficient_mu", c.exptl_absorpt_coefficient_mu.tstr()},
      {"_cell_measurement_temperature", c.cell_measurement_temperature.tstr()},
      {"_cell_measurement_reflns_used", c.cell_measurement_reflns_used.tstr()},
      {"_diffrn_measurement_device_type", c.MEASUREMENT_device_type.tstr()},
      {"_diffrn_radiation_type", c.DIFFRN_radiation_type.tstr()},
      {"_diffrn_reflns_av_R_equivalents", c.diffrn_reflns_av_R_equivalents.tstr()},
      {"_diffrn_reflns_av_sigmaI/netI", c.diffrn_reflns_av_sigmaI_netI.tstr()},
      {"_diffrn_reflns_number", c.diffrn_reflns_number.tstr()},
      {"_diffrn_reflns_limit_h_min", c.diffrn_reflns_limit_h_min.tstr()},
      {"_diffrn_reflns_theta_max", c.diffrn_reflns_theta_max.tstr()},
      {"_diffrn_measured_fraction_theta_full", c.DIFFRN_measured_fraction_theta_full.tstr()},
      {"_reflns_number_total", c.reflns_number_total.tstr()},
      {"_reflns_number_gt", c.reflns_number_gt.tstr()},
      {"_atom_sites_solution_primary", c.atom_sites_solution_primary.tstr()},
      {"_refine_ls_extinction_method", c.refine_ls_extinction_method.tstr()},
      {"_refine_ls_number_parameters", c.refine_ls_number_parameters.tstr()},
      {"_refine_ls_R_factor_all", c.refine_ls_R_factor_all.tstr()},
      {"_refine_ls_R_factor_gt", c.refine_ls_R_factor_gt.tstr()},
      {"_refine_ls_wR_factor_ref", c.refine_ls_wR_factor_ref.tstr()},
      {"_refine_ls_goodness_of_fit_ref", c.refine_ls_goodness_of_fit_ref.tstr()},
      {"_refine_ls_shift/su_max", c.refine_ls_shift_su_max.tstr()},
      {"_refine_ls_abs_structure_Flack", c.refine_ls_abs_structure_Flack.tstr()},  // "?": unknown stays
      {"_refine_diff_density_max", c.refine_diff_density_max.tstr()},
      {"_refine_diff_density_min", c.refine_diff_density_min.tstr()},
  };
  for (const auto& [name, value] : cases) {
    ASSERT_TRUE(gemmi.count(name)) << name;
    EXPECT_EQ(value, gemmi[name]) << name;
  }
  // Most hydrogen atoms ride ("calc"), those of the water molecules carry "d".
  EXPECT_EQ(c.refine_ls_hydrogen_treatment.tstr(), "mixed");
}

// Without an archive the refinement items are not read; with one, the
// first source wins for rule-A items, unetI/netI fills the same field, a
// quoted limit loses its quotes, the absolute-structure text field is kept
// line by line.
TEST_F(CifRead, ArchiveItemsRulesAndTextField) {
  const std::string body =
      "data_x\n_refine_ls_R_factor_gt 0.0412\n_refine_ls_wR_factor_ref 0.1010\n"
      "_diffrn_reflns_av_unetI/netI 0.021\n_diffrn_reflns_limit_h_min '-12'\n"
      "_refine_ls_abs_structure_details\n;\n Flack x determined using\n 1234 quotients\n [(I+)-(I-)]\n;\n";
  CIF_TEXT t = text_of(body);
  READ_CIF_INPUT_FILE_OWN(t);
  EXPECT_EQ(CIF_parameter.refine_ls_R_factor_gt.tstr(), "?");
  CIF_parameter.refine_ls_wR_factor_ref = "0.2";
  create_archive = true;
  READ_CIF_INPUT_FILE_OWN(t);
  EXPECT_EQ(CIF_parameter.refine_ls_R_factor_gt.tstr(), "0.0412");
  EXPECT_EQ(CIF_parameter.refine_ls_wR_factor_ref.tstr(), "0.2");
  EXPECT_EQ(CIF_parameter.diffrn_reflns_av_sigmaI_netI.tstr(), "0.021");
  EXPECT_EQ(CIF_parameter.diffrn_reflns_limit_h_min.tstr(), "-12");
  ASSERT_EQ(CIF_parameter.refine_ls_abs_structure_details_lines, 5);
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details[0].tstr(), ";");
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details[1].tstr(), "Flack x determined using");
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details[4].tstr(), ";");

  // A text field longer than the five kept lines stops at five, a one-line
  // value gives one line.
  CIF_parameter = {};
  READ_CIF_INPUT_FILE_OWN(text_of("_refine_ls_abs_structure_details\n;\na\nb\nc\nd\ne\n;\n"));
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details_lines, 5);
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details[4].tstr(), "d");
  CIF_parameter = {};
  READ_CIF_INPUT_FILE_OWN(text_of("_refine_ls_abs_structure_details 'Flack (1983)'\n"));
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details_lines, 1);
  EXPECT_EQ(CIF_parameter.refine_ls_abs_structure_details[0].tstr(), "'Flack (1983)'");
  create_archive = false;
}

// The hydrogen treatment from the calc flags of the atom-site loop.
TEST_F(CifRead, HydrogenTreatmentFromCalcFlags) {
  const std::string head =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_calc_flag\n";
  struct Case {
    std::string rows, expected;
  };
  const Case cases[] = {
      {"C1 C 0.1 d\nH1 H 0.2 calc\nH2 H 0.3 c\n", "constr"},
      {"C1 C 0.1 d\nH1 H 0.2 calc\nH2 H 0.3 d\n", "mixed"},
      {"D1 D 0.2 d\n", "constr"},
      {"C1 C 0.1 d\n# a comment\nH2 H 0.3 d\n", "mixed"},
      {"C1 C 0.1 d\n\nH2 H 0.3 d\n", "constr"},               // a blank line ends the loop
      {"C1 C 0.1 d\n_next_item 1\nH2 H 0.3 d\n", "constr"},   // fewer words: the loop has ended
  };
  for (const Case& c : cases) {
    brtl::FString<256> treatment = "before";
    DETERMINE_H_TREATMENT(text_of(head + c.rows), treatment);
    EXPECT_EQ(treatment.tstr(), c.expected) << c.rows;
  }
  brtl::FString<256> treatment = "before";
  DETERMINE_H_TREATMENT(text_of("_cell_length_a 5\n"), treatment);
  EXPECT_EQ(treatment.tstr(), "before");  // no atom-site loop
  DETERMINE_H_TREATMENT(text_of("loop_\n_atom_site_label\n_atom_site_fract_x\nH1 0.1\n"), treatment);
  EXPECT_EQ(treatment.tstr(), "constr");  // no calc flags
}

// The lookups of a further experiment CIF: known crystal texts kept, the
// device text always replaced, the size read in order.
TEST_F(CifRead, FurtherExperimentCifLookups) {
  CIF_parameter.exptl_crystal_description = "needle";
  CIF_parameter.MEASUREMENT_device_type = "'old device'";
  CRYSTAL_SIZE = {};
  keyword_SIZE = true;
  tessor_test::write_file("exp.cif",
                          "data_e\n_exptl_crystal_description block\n_exptl_crystal_colour red\n"
                          "_exptl_crystal_size_max 0.3\n_exptl_crystal_size_min 0.1\n"
                          "_cell_measurement_theta_min '2.5'\n_diffrn_measurement_device_type 'New CCD'\n"
                          "_diffrn_detector CCD\n_cell_measurement_temperature 150(2)\n");
  CIF_TEXT t;
  ASSERT_TRUE(GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2("exp.cif", t));
  EXPECT_EQ(CIF_parameter.exptl_crystal_description.tstr(), "needle");
  EXPECT_EQ(CIF_parameter.exptl_crystal_colour.tstr(), "red");
  EXPECT_EQ(CIF_parameter.cell_measurement_theta_min.tstr(), "2.5");
  EXPECT_EQ(CIF_parameter.MEASUREMENT_device_type.tstr(), "'New CCD'");
  EXPECT_EQ(CIF_parameter.MEASUREMENT_detector.tstr(), "CCD");
  EXPECT_EQ(CIF_parameter.cell_measurement_temperature.tstr(), "150(2)");
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[0], 0.3f);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[2], 0.0f);  // the mid size is missing: min not looked up
  EXPECT_TRUE(keyword_SIZE);               // kept from before
  EXPECT_FALSE(t.lines.empty());           // the file stays for the caller's next reader

  tessor_test::Screen screen;
  EXPECT_FALSE(GET_CIF_PARAMETERS_FROM_IMPORT_CIF_2("missing.cif", t));
  EXPECT_NE(screen.text().find("missing.cif cannot be read"), std::string::npos);
}

}  // namespace

namespace {

// A CIF named on the command line is read as READ_CIF reads it, and the
// files the settings ask for are written from its structure.
TEST_F(CifRead, CifGivenOnTheCommandLine) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  tessor_test::write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_QBF = 1\n");
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({"nacl.cif"});
  ASSERT_EQ(r.status, 0);
  const std::string log = tessor_test::read_file("tessor.log");
  EXPECT_NE(log.find("    Input TESSOR file: nacl.cif\n   \n   \n    . TITL: Trimerization of NaC2N3"), std::string::npos)
      << log;
  EXPECT_NE(log.find("    . SPACE GROUP: F m 3 m\n"), std::string::npos);
  EXPECT_NE(log.find("        CL2     Cl     0.00000   0.50000   0.00000   1.00000   4   0.00000\n"), std::string::npos);
  EXPECT_EQ(log.find("not available"), std::string::npos) << log;
  bool qbf = false;
  for (const auto& e : fs::directory_iterator("."))
    qbf = qbf || brtl::lower(e.path().extension().string()) == ".qbf";
  EXPECT_TRUE(qbf);
}

// A file the settings ask for that cannot be made from the structure read
// (an operator row that does not read leaves no group: no INS file) ends
// the command-line run with status 1; it ended with 0, the file missing.
TEST_F(CifRead, AFileTheCommandLineRunCannotMakeEndsItWithAnError) {
  const std::string good = tessor_test::read_file(lib_data + "cod_NaCl.cif");
  std::string broken = good;
  const std::string op = "-z,+y+1/2,-x+1/2";  // a decimal comma put into its translation
  const auto at = broken.find(op);
  ASSERT_NE(at, std::string::npos);
  broken.replace(at, op.size(), "-z,+y+1/2,-x+1,593/2");
  unsetenv("TESSOR");
  for (const bool fine : {true, false}) {
    SCOPED_TRACE(fine ? "operators read" : "an operator row that does not read");
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    tessor_test::write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_QBF = 1\ncreate_INS = 1\n");
    tessor_test::write_file("nacl.cif", fine ? good : broken);
    const auto r = tessor_test::run_tessor({"nacl.cif"});
    bool ins = false;
    for (const auto& e : fs::directory_iterator("."))
      ins = ins || brtl::lower(e.path().extension().string()) == ".ins";
    EXPECT_EQ(ins, fine);
    EXPECT_EQ(r.status, fine ? 0 : 1) << r.screen;
    EXPECT_EQ(r.screen.find("Space group is missing : CREATE_INS can not be performed !") == std::string::npos, fine)
        << r.screen;
  }
}

// An operator of the file's list altered ("+1/2" made "+0/2", or a
// translation of no crystallographic fraction, taken as 0) leaves a list
// that is no group: its closure, with a lattice translation the file never
// gave, was kept as the group (384 operators for NaCl, written into an INS
// file no reader takes; 32 for rutile, written as a CIF without symmetry
// and an INS file in P 1).  The file is refused with the line of its
// operator loop, status 1 and no file written.
TEST_F(CifRead, OperatorsThatFormNoGroupRefuseTheFile) {
  struct Case {
    const char* file;
    const char* op;
    const char* altered;
    const char* refusal;
  };
  unsetenv("TESSOR");
  for (const Case& c : {
           Case{"cod_NaCl.cif", "+z,+x+1/2,-y+1/2", "+z,+x+0/2,-y+1/2",
                "line 42, _symmetry_equiv_pos_as_xyz: The symmetry operators of the file form no group: their "
                "products make 384 operators, the file lists 192"},
           Case{"cod_NaCl.cif", "+z,+x+1/2,-y+1/2", "+z,+x+1/4294967297,-y+1/2",
                "line 42, _symmetry_equiv_pos_as_xyz: The symmetry operators of the file form no group: their "
                "products make 384 operators, the file lists 192"},
           Case{"cod_TiO2_rutile.cif", "'1/2-x,1/2+y,1/2-z'", "'1/2-x,1/2+y,0/2-z'",
                "line 28, _symmetry_equiv_pos_as_xyz: The symmetry operators of the file form no group: their "
                "products make 32 operators, the file lists 16"}}) {
    SCOPED_TRACE(c.altered);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    std::string cif = tessor_test::read_file(lib_data + c.file);
    ASSERT_NE(cif.find(c.op), std::string::npos);
    cif.replace(cif.find(c.op), std::string(c.op).size(), c.altered);
    tessor_test::write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\ncreate_INS = 1\n");
    tessor_test::write_file("in.cif", cif);
    const auto r = tessor_test::run_tessor({"in.cif"});
    EXPECT_EQ(r.status, 1) << r.screen;
    EXPECT_NE(r.screen.find("!! in.cif, " + std::string(c.refusal) + "; the file is not read !!"), std::string::npos)
        << r.screen;
    for (const auto& e : fs::directory_iterator(".")) {
      const std::string ext = brtl::lower(e.path().extension().string());
      EXPECT_TRUE(ext != ".ins" && e.path().filename() != "in_cif.cif") << e.path();
    }
    // Read at the prompt, the file is refused as well and the session goes on.
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "in.cif") fs::remove_all(e.path());
    const auto p = tessor_test::run_tessor({";READ_CIF in.cif;CREATE_INS out;WAVE 1.5;"});
    EXPECT_NE(p.screen.find("!! in.cif, " + std::string(c.refusal) + "; the file is not read !!"), std::string::npos)
        << p.screen;
    EXPECT_FALSE(fs::exists("out.ins") || fs::exists("out.INS") || fs::exists("out_CIF.INS"));
    EXPECT_NE(p.screen.find("WAVE 1.5"), std::string::npos);
  }
}

}  // namespace

namespace {

// The plots of an FCF file: Fc2 against Fo2, or their difference against
// sin(theta)/lambda from the file's own cell, shown through the plotting
// program's launcher (here absent: the warning).
TEST_F(CifRead, FcfPlots) {
  const std::string head = "data_a\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
                           "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                           "_symmetry_space_group_name_H-M 'P 1'\n"
                           "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_calc\n"
                           "_refln_F_squared_meas\n_refln_F_squared_sigma\n_refln_observed_status\n";
  tessor_test::write_file("a.fcf", head + "1 0 0 100.0 81.0 1.0 o\n0 2 0 4.0 -4.0 2.0 o\n");
  unsetenv("VIREO");
  const auto r = tessor_test::run_tessor({";READ_FCF a.fcf PLOT;READ_FCF a.fcf PLOT_STL;"});
  ASSERT_EQ(r.status, 0);
  const std::string plain = tessor_test::read_file("a_FCF.pgf"), stl = tessor_test::read_file("a_FCF_stl.pgf");
  for (const std::string* p : {&plain, &stl}) {
    EXPECT_NE(p->find("(   1   0   0)"), std::string::npos) << *p;
    EXPECT_NE(p->find("(   0   2   0)"), std::string::npos) << *p;
  }
  // The points: (81, 100) and (-4, 4); with PLOT_STL (0.05, 19) and (0.1, 8).
  const auto has_point = [](const std::string& text, double x, double y) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
      std::istringstream w(l);
      double a = 0, b = 0;
      if (w >> a >> b && std::fabs(a - x) < 1e-4 && std::fabs(b - y) < 1e-3) return true;
    }
    return false;
  };
  EXPECT_TRUE(has_point(plain, 81.0, 100.0)) << plain;
  EXPECT_TRUE(has_point(plain, -4.0, 4.0));
  EXPECT_TRUE(has_point(stl, 0.05, 19.0)) << stl;
  EXPECT_TRUE(has_point(stl, 0.1, 8.0));
  const std::size_t first = r.screen.find("   Warning: Vireo is not installed \n");
  ASSERT_NE(first, std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   Warning: Vireo is not installed \n", first + 1), std::string::npos);
}

}  // namespace
