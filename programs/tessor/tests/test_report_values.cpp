// The report values read from an archive CIF: a published archive against
// gemmi's reading, and hand-made archives for the reading rules.
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "report_values.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

namespace {

using namespace tessor;
using tessor_test::read_file;
using tessor_test::write_file;

const std::string lib_data = std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/";
const std::string report_data = std::string(BRTL_TEST_DATA) + "/report/";

struct ReportValues : tessor_test::OwnFolder {
  ReportValues() : OwnFolder("report_values_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    CIF_parameter = {};
    SPG = {};
  }
  // Reads `text` as the archive.
  void read(const std::string& text) {
    write_file("archive.cif", text);
    report_cif_file = "archive.cif";
    get_CIF_parameter();
  }
};

// Every item of the published archive as gemmi reads it, and the group of
// its operator list.
TEST_F(ReportValues, PublishedArchiveMatchesGemmi) {
  report_cif_file = lib_data + "cu3182sup1.cif";
  get_CIF_parameter();
  std::istringstream oracle(read_file(report_data + "cu3182sup1_values.txt"));
  std::string line;
  int n = 0;
  while (std::getline(oracle, line)) {
    const std::size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab), value = line.substr(tab + 1);
    if (name == "operators") {
      ASSERT_EQ(report_symm_op.size(), 4u);
      EXPECT_EQ(report_symm_op[1], "-x+1/2, -y, z+1/2");
      continue;
    }
    EXPECT_EQ(report_value(name), value) << name;
    ++n;
  }
  EXPECT_GT(n, 50);
  // The last block of the file is its global block.
  EXPECT_EQ(report_data_block.tstr(), "global");
  EXPECT_FALSE(report_SQUEEZE);
}

// The value rules: uncertainties kept, quotes removed, "?" kept, a text
// field's first content line (also on its opening line), names in capitals, the first synonym of the
// crystal system, the last of a repeated item, the colour as the whole rest
// of its line, the block name cut to 32 characters.
TEST_F(ReportValues, ValueRules) {
  read("data_abcdefghijklmnopqrstuvwxyz0123456789\n"
       "_cell_length_a 5.6402(3)\n"
       "_diffrn_radiation_type 'Mo K\\a'\n"
       "_cell_length_b ?\n"
       "_chemical_formula_moiety\n"
       ";\n"
       "C6 H12 O6\n"
       ";\n"
       "_chemical_formula_sum\n"
       ";C6 H12 O6 Na\n"
       ";\n"
       "_CELL_LENGTH_C 7.1\n"
       "_space_group_crystal_system monoclinic\n"
       "_symmetry_cell_setting triclinic\n"
       "_cell_angle_beta 91\n"
       "_cell_angle_beta 92.5(1)\n"
       "_exptl_crystal_colour pale 'yellow' \n"
       "_platon_squeeze_void_nr 1\n");
  EXPECT_EQ(report_value("_cell_length_a"), "5.6402(3)");
  EXPECT_EQ(report_value("_diffrn_radiation_type"), "Mo K\\a");
  EXPECT_EQ(report_value("_cell_length_b"), "?");
  EXPECT_EQ(report_value("_chemical_formula_moiety"), "C6 H12 O6");
  EXPECT_EQ(report_value("_chemical_formula_sum"), "C6 H12 O6 Na");
  EXPECT_EQ(report_value("_cell_length_c"), "7.1");
  EXPECT_EQ(report_value("_symmetry_cell_setting"), "monoclinic");
  EXPECT_EQ(report_value("_cell_angle_beta"), "92.5(1)");
  EXPECT_EQ(report_value("_exptl_crystal_colour"), "pale 'yellow'");
  EXPECT_EQ(report_data_block.tstr(), "abcdefghijklmnopqrstuvwxyz012345");
  EXPECT_TRUE(report_SQUEEZE);
  EXPECT_EQ(report_value("_refine_ls_hydrogen_treatment"), "constr");
}

// A data name with no value never takes the next item, loop, block or
// comment line as its value: that line is read in its turn.
TEST_F(ReportValues, NextItemIsNeverAValue) {
  read("data_x\n"
       "_chemical_formula_moiety\n"
       "_cell_length_a 5.64\n"
       "_chemical_formula_sum\n"
       "loop_\n"
       "_symmetry_equiv_pos_as_xyz\n"
       "x,y,z\n"
       "-x,-y,-z\n"
       "\n"
       "_cell_volume\n"
       "# a comment\n"
       "_cell_length_b\n"
       "data_y\n"
       "_cell_length_c\n"
       "   8.25\n");
  EXPECT_EQ(report_value("_chemical_formula_moiety"), "?");
  EXPECT_EQ(report_value("_cell_length_a"), "5.64");
  EXPECT_EQ(report_value("_chemical_formula_sum"), "?");
  EXPECT_EQ(report_symm_op.size(), 2u);
  EXPECT_EQ(report_value("_cell_volume"), "?");
  EXPECT_EQ(report_data_block.tstr(), "y");
  EXPECT_EQ(report_value("_cell_length_c"), "8.25");
}

// Operators: with identifiers and quotes, a blank line ends the list, the
// group is built from them when no symbol was given; a symbol met before
// the operators stays, operators met first win over a later symbol.
TEST_F(ReportValues, OperatorsAndTheGroup) {
  read("loop_\n"
       "_space_group_symop_id\n"
       "_space_group_symop_operation_xyz\n"
       "1 'x, y, z'\n"
       "2 '-x+1/2, y+1/2, -z+1/2'\n"
       "3 '-x, -y, -z'\n"
       "4 'x+1/2, -y+1/2, z+1/2'\n"
       "\n"
       "_symmetry_space_group_name_H-M 'P 1'\n"
       "_symmetry_cell_setting triclinic\n");
  ASSERT_EQ(report_symm_op.size(), 4u);
  EXPECT_EQ(report_symm_op[1], "-x+1/2, y+1/2, -z+1/2");
  EXPECT_EQ(report_value("_symmetry_space_group_name_H-M"), "P 1 21/n 1");
  EXPECT_EQ(report_value("_symmetry_cell_setting"), "Monoclinic");
  EXPECT_EQ(SPG.Number, 14);

  read("_symmetry_space_group_name_H-M 'P 1'\n"
       "_symmetry_equiv_pos_as_xyz\n"
       "'x, y, z'\n"
       "'-x, -y, -z'\n");
  ASSERT_EQ(report_symm_op.size(), 2u);
  EXPECT_EQ(report_symm_op[1], "-x, -y, -z");
  EXPECT_EQ(report_value("_symmetry_space_group_name_H-M"), "P 1");
  EXPECT_EQ(report_value("_symmetry_cell_setting"), "?");
}

// Each reading starts from the start values: a second archive shows none of
// the first one's items, its group or its wavelength.
TEST_F(ReportValues, SecondReadingKeepsNothingOfTheFirst) {
  read("data_first\n#  CIF produced by WinGX routine\n_symmetry_space_group_name_H-M 'P 21/c'\n"
       "_symmetry_cell_setting monoclinic\n_cell_length_a 5\n_diffrn_radiation_wavelength 0.71073\n"
       "_refine_ls_hydrogen_treatment mixed\n_platon_squeeze_void_nr 1\n_symmetry_equiv_pos_as_xyz\nx,y,z\n");
  EXPECT_TRUE(report_WinGX);
  read("data_second\n_symmetry_space_group_name_H-M 'P b c a'\n_cell_length_b 6\n");
  EXPECT_EQ(report_value("_symmetry_space_group_name_H-M"), "P b c a");
  EXPECT_EQ(report_value("_symmetry_cell_setting"), "?");
  EXPECT_EQ(report_value("_cell_length_a"), "?");
  EXPECT_EQ(report_value("_cell_length_b"), "6");
  EXPECT_EQ(report_value("_diffrn_radiation_wavelength"), "?");
  EXPECT_EQ(report_value("_refine_ls_hydrogen_treatment"), "constr");
  EXPECT_FALSE(report_WinGX);
  EXPECT_FALSE(report_SQUEEZE);
  EXPECT_TRUE(report_symm_op.empty());
  EXPECT_EQ(report_data_block.tstr(), "second");
}

// A line of 256 characters without a blank stops the reading with its
// message; what was read before stays.
TEST_F(ReportValues, UnreadableLineStopsTheReading) {
  tessor_test::Screen screen;
  read("_cell_length_a 5\n" + std::string(300, 'x') + "\n_cell_length_b 6\n");
  EXPECT_EQ(report_value("_cell_length_a"), "5");
  EXPECT_EQ(report_value("_cell_length_b"), "?");
  EXPECT_NE(screen.text().find(" !! Error reading archive.CIF file !!"), std::string::npos);
}

TEST_F(ReportValues, MissingArchiveStopsWithItsName) {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  report_cif_file = "none.cif";
  EXPECT_THROW(get_CIF_parameter(), brtl::StopRequested);
  EXPECT_NE(screen.text().find(" >>> none.cif does not exist !"), std::string::npos);
}

}  // namespace
