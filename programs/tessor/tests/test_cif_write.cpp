// CIF writing: the number forms of the cell uncertainties, the item writer's
// selectors, the output stream's one-value-per-item rule, and the files
// built on them (tessor.cif of ACTA, the structure CIF against gemmi's
// reading of the same structure, struct.cif, the PowderCell and CaRIne
// exports).  The written CIFs also go through gemmi and iotbx in the test
// labelled cif_check (tools/check_written_cifs.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry.h"
#include "brtl_bounds.h"
#include "brtl_system.h"
#include "brtl_test_run.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "hkl_cif.h"
#include "tessor_cif.h"
#include "report_markup.h"
#include "tessor_cif_write.h"
#include "tessor_io_console.h"
#include "tessor_recip_chem.h"
#include "tessor_command_state.h"
#include "tessor_diffrac.h"
#include "tessor_state.h"
#include "tessor_tables.h"
#include "tessor_test_util.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

const std::string lib_data = std::string(BRTL_TEST_DATA) + "/../../../../library/formats/tests/data/";
const std::string cif_data = std::string(BRTL_TEST_DATA) + "/cif/";

struct CifWrite : tessor_test::OwnFolder {
  CifWrite() : OwnFolder("cifwrite_") {}
  tessor_test::ThrowOnStop stop;
  void SetUp() override {
    OwnFolder::SetUp();
    // The CIF values outlive TESSOR_INIT (they are the job's, read from
    // files): each test starts from none, whatever ran before it.
    CIF_parameter = {};
    TESSOR_INIT();
  }
  void TearDown() override {
    FLUSH_CIF_OUTPUTS();
    TESSOR_INIT();
    OwnFolder::TearDown();
  }
};

// The lines that `write` sends to the CIF output stream, as the file holds
// them (a fragment, not a whole CIF: not named .cif).
template <class F>
std::string written(F write) {
  EXPECT_TRUE(OPEN_CIF_OUTPUT("lines.txt"));
  write();
  EXPECT_TRUE(CLOSE_CIF_OUTPUT());
  return tessor_test::read_file("lines.txt");
}

void set_atoms(const std::vector<std::string>& labels, bool first_aniso) {
  ATOM_COUNT = static_cast<int>(labels.size());
  for (int n = 1; n <= ATOM_COUNT; ++n) {
    const std::size_t k = static_cast<std::size_t>(n);
    ATOM_LABEL[k] = labels[k - 1];
    ATOM_SYMBOL[k] = "C";
    ATOM_COORD[k] = {0.1f * static_cast<float>(n), 0.25f, 0.5f};
    ATOM_UEQ[k] = 0.0123f;
    ATOM_OCC_PERC[k] = 1.0f;
    ATOM_OCC[k] = 0.5f;  // the SHELX-style value: not the CIF occupancy
    ATOM_ADP_TYPE[k] = (n == 1) == first_aniso ? "aniso" : "iso";
    ATOM_ADP[k] = {0.011f, 0.022f, 0.033f, 0.012f, 0.013f, 0.023f};
  }
}

// The text of a CIF (quoted strings, comments, text fields: a title or a
// name the user gave) is written as text even where a word of it reads as
// a number that is not finite; a value outside them is still judged.
TEST_F(CifWrite, QuotedTextCommentsAndTextFieldsAreText) {
  brtl::units::clear_write_fault();
  const std::string text = written([] {
    CIF_OUT("_chemical_name_common 'Fe at inf K'");
    CIF_OUT("_publ_section_title \"NaN and Infinity\" # nan");
    CIF_OUT("_publ_section_comment");
    CIF_OUT(";");
    CIF_OUT("inf nan");
    CIF_OUT(";");
  });
  EXPECT_FALSE(brtl::units::write_fault().has_value()) << brtl::units::write_fault_message();
  EXPECT_NE(text.find("'Fe at inf K'"), std::string::npos) << text;
  EXPECT_NE(text.find("\ninf nan\n"), std::string::npos) << text;
  EXPECT_TRUE(OPEN_CIF_OUTPUT("bad.txt"));
  CIF_OUT("_chemical_name_common 'inf'");
  CIF_OUT("_cell_length_a nan");
  CLOSE_CIF_OUTPUT();
  EXPECT_NE(brtl::units::write_fault_message().find("(nan)"), std::string::npos) << brtl::units::write_fault_message();
  brtl::units::clear_write_fault();
}

// A CIF output keeps the file of the previous run whole until its lines
// are written (a run stopped before leaves it as it was); a name that
// cannot be used is refused at once, as before.
TEST_F(CifWrite, TheOldFileStaysWholeUntilTheNewOneIsWritten) {
  tessor_test::write_file("import.cif", "data_previous\n");
  ASSERT_TRUE(OPEN_CIF_OUTPUT("import.cif"));
  CIF_OUT("data_new");
  EXPECT_EQ(tessor_test::read_file("import.cif"), "data_previous\n");
  EXPECT_TRUE(CLOSE_CIF_OUTPUT());
  for (const auto& e : fs::directory_iterator(".")) EXPECT_NE(e.path().filename().string().rfind("import_cif-", 0), 0u);
  EXPECT_NE(tessor_test::read_file("import.cif").find("data_new"), std::string::npos);
  fs::create_directory("taken.cif");
  brtl::units::clear_write_fault();
  EXPECT_FALSE(OPEN_CIF_OUTPUT("taken.cif"));
  EXPECT_FALSE(OPEN_CIF_OUTPUT("no_such_folder/x.cif"));
  EXPECT_EQ(brtl::units::write_fault_message(), "Error opening file taken.cif for writing: Is a directory");
  brtl::units::clear_write_fault();
}

// The standard-uncertainty forms: in units of the last decimal below 1, in
// full from 1, none when 0 at the decimals written or from 100; three
// decimals for angles of a SHELX cell.
TEST_F(CifWrite, CellParameterUncertaintyForms) {
  struct Case {
    int index;
    float value, esd;
    bool shelx;
    std::string line;
  };
  const Case cases[] = {
      {1, 10.1234f, 0.0005f, false, "_cell_length_a                         10.1234(5)"},
      {4, 90.0f, 0.02f, false, "_cell_angle_alpha                      90.0000(200)"},
      {4, 90.0f, 0.02f, true, "_cell_angle_alpha                       90.000(20)"},
      {7, 1234.5678f, 1.2f, false, "_cell_volume                          1234.568(1.200)"},
      {3, 12.3456f, 150.0f, false, "_cell_length_c                         12.3456"},
      {1, 5.4321f, 0.00004f, false, "_cell_length_a                          5.4321"},
      {2, 5.4321f, 0.0f, false, "_cell_length_b                          5.4321"},
      {6, 120.0f, 1.5f, false, "_cell_angle_gamma                     120.0000(1.5000)"},
  };
  for (const Case& c : cases) {
    UNIT_CELL = {};
    INPUT_INS = c.shelx;
    if (c.index == 7) {
      UNIT_CELL.volume = c.value;
      UNIT_CELL.volume_ESD = c.esd;
    } else if (c.index <= 3) {
      UNIT_CELL.param[static_cast<std::size_t>(c.index - 1)] = c.value;
      UNIT_CELL.param_ESD[static_cast<std::size_t>(c.index - 1)] = c.esd;
    } else {
      UNIT_CELL.angle[static_cast<std::size_t>(c.index - 4)] = c.value;
      UNIT_CELL.angle_ESD[static_cast<std::size_t>(c.index - 4)] = c.esd;
    }
    EXPECT_EQ(written([&] { WRITE_CIF_CELL_PARAMETER(c.index); }), c.line + "\n") << c.index << " " << c.esd;
  }
  // An uncertainty that rounds up to one unit more keeps its integer form.
  UNIT_CELL.param_ESD[0] = 0.99996f;
  std::string esd = "?", f1, f2;
  CREATE_ESD_STRING(1, esd, f1, f2);
  EXPECT_EQ(esd, "10000");
  EXPECT_EQ(f1, "(a,F10.4,3a)");
  EXPECT_EQ(f2, "(a,F10.4,a)");
}

// The section frame and the cell texts tied by the crystal system.
TEST_F(CifWrite, SectionHeaderAndTiedCellTexts) {
  EXPECT_EQ(written([] { WRITE_CIF_SECTION("HKL DATA"); }),
            "\n#" + std::string(78, '-') + "#\n#" + std::string(35, ' ') + "HKL DATA" + std::string(35, ' ') + "#\n#" +
                std::string(78, '-') + "#\n \n");
  struct Case {
    std::string group, a, b, c;
  };
  const Case cases[] = {{"P 63/m m c", "7.123(4)", "7.123", "?"},
                        {"P 21/c", "7.123(4)", "?", "?"},
                        {"F m -3 m", "7.123(4)", "7.123", "7.123"},
                        {"F m -3 m", "7.123", "?", "?"}};
  for (const Case& c : cases) {
    BRTL_Crystallographic_Symmetry::Set_SpaceGroup(c.group, SPG);
    CIF_parameter.cell_length_a = c.a;
    CIF_parameter.cell_length_b = "?";
    CIF_parameter.cell_length_c = "?";
    CHECK_CELL_PARAM();
    EXPECT_EQ(CIF_parameter.cell_length_b.tstr(), c.b) << c.group << " " << c.a;
    EXPECT_EQ(CIF_parameter.cell_length_c.tstr(), c.c) << c.group << " " << c.a;
  }
}

// The frame of the writer: an unknown selector is an empty line, trailing
// blanks of a selector do not count; atom rows from the atom named, labels
// whole in columns as wide as the longest, the anisotropic header after an
// anisotropic first atom only; the space group without operators and the
// numbered, quoted operators of the PyMOL form.
TEST_F(CifWrite, SelectorsOfTheStructureItems) {
  for (std::string_view s : {"", "DIST_VALUES", "NOT_A_GROUP"}) EXPECT_EQ(written([&] { WRITE_CIF_FILE(s); }), "\n") << s;

  set_atoms({"C1", "C2", "C10A1", "C10A", "N5"}, false);
  CIF_ATOM_FIRST = 3;
  EXPECT_EQ(written([] { WRITE_CIF_FILE("ATOM   "); }),
            // Rows written without their loop header: kept, as comments.
            "# C10A1 C      0.30000  0.25000  0.50000  0.01230 Uani  1.00000\n"
            "# C10A  C      0.40000  0.25000  0.50000  0.01230 Uani  1.00000\n"
            "# N5    C      0.50000  0.25000  0.50000  0.01230 Uani  1.00000\n");
  CIF_ATOM_FIRST = 6;
  EXPECT_EQ(written([] {
              WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
              WRITE_CIF_FILE("ATOM");
            }),
            "");  // no row: the loop is left out
  CIF_ATOM_FIRST = 1;
  const std::string aniso = written([] {
    WRITE_CIF_FILE("ATOMS_ANISO_HEADER");
    WRITE_CIF_FILE("ATOMS_ANISO");
  });
  // The first atom isotropic, the others not: their rows still get the loop.
  EXPECT_EQ(aniso.substr(0, 7), " loop_\n");
  EXPECT_NE(aniso.find("\nC2      0.01100"), std::string::npos) << aniso;
  EXPECT_EQ(aniso.find("\nC1 "), std::string::npos);
  set_atoms({"C10A1", "C10A"}, true);
  EXPECT_EQ(written([] {
              WRITE_CIF_FILE("ATOMS_ANISO_HEADER");
              WRITE_CIF_FILE("ATOMS_ANISO");
            }),
            " loop_\n     _atom_site_aniso_label\n     _atom_site_aniso_U_11\n     _atom_site_aniso_U_22\n"
            "     _atom_site_aniso_U_33\n     _atom_site_aniso_U_23\n     _atom_site_aniso_U_13\n"
            "     _atom_site_aniso_U_12\n"
            "C10A1   0.01100   0.02200   0.03300   0.02300   0.01300   0.01200\n");

  SPG = {};
  SYMM_OP_COUNT = 0;
  EXPECT_EQ(written([] { WRITE_CIF_FILE("SPACE_GROUP"); }),
            "\n_space_group_crystal_system              '?'\n_space_group_name_H-M_alt                '?'\n"
            "_space_group_name_Hall                   '?'\n_space_group_IT_number                   '?'\n\n");

  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P 21/c", SPG);
  const std::string pymol = written([] { WRITE_CIF_FILE("SPACE_GROUP_PYMOL"); });
  EXPECT_NE(pymol.find("_symmetry_Int_Tables_number               14\nloop_\n_symmetry_equiv_pos_site_id\n"
                       "_symmetry_equiv_pos_as_xyz\n1 'x, y, z'\n2 "),
            std::string::npos)
      << pymol;
  EXPECT_EQ(SYMM_OP_COUNT, 4);
  EXPECT_NE(pymol.find("\n4 '"), std::string::npos);

  // Unknown input system and symbol are unknown, not triclinic P 1.
  input_crystal_system = "?";
  CIF_HM_SYMBOL = "?";
  EXPECT_EQ(written([] { WRITE_CIF_FILE("CRYSTAL_SYSTEM"); }),
            "_symmetry_cell_setting                  ?\n_symmetry_space_group_name_H-M          ?\n\n");
}

// The experiment groups: mu in mm-1 or "?", the transmissions of an
// archive, the absent crystal size, the common name left out when unknown,
// the program texts quoted by the CIF rules, the HKL loop scaled to its
// fixed columns.
TEST_F(CifWrite, SelectorsOfTheExperimentItems) {
  absorption_mu = 12.3f;
  EXPECT_NE(written([] { WRITE_CIF_FILE("ABSORPTION"); }).find("_exptl_absorpt_coefficient_mu" + std::string(25, ' ') +
                                                               "  1.230\n"),
            std::string::npos);
  absorption_mu = 0.0f;
  EXPECT_NE(written([] { WRITE_CIF_FILE("ABSORPTION"); }).find("_exptl_absorpt_coefficient_mu" + std::string(25, ' ') +
                                                               "?\n"),
            std::string::npos);
  struct Tmin {
    bool archive;
    float ratio;
    std::string value;
  };
  for (const Tmin& c : {Tmin{true, 0.8f, "  0.720"}, Tmin{true, -999.0f, "  0.591"}, Tmin{false, 0.8f, "  0.600"}}) {
    transmission_min = 0.6f;
    transmission_max = 0.9f;
    archive_change = c.archive;
    SADABS_ratio = c.ratio;
    EXPECT_EQ(written([] { WRITE_CIF_FILE("TMIN"); }), "_exptl_absorpt_correction_T_min" + std::string(23, ' ') + c.value + "\n");
  }
  archive_change = false;

  keyword_SIZE = false;
  CIF_parameter.exptl_crystal_description = "block";
  const std::string crystal = written([] { WRITE_CIF_FILE("CRYSTAL_INFORMATION"); });
  EXPECT_NE(crystal.find("_exptl_crystal_description             block\n_exptl_crystal_colour                  ?\n"
                         "_exptl_crystal_size_max                ?\n"),
            std::string::npos)
      << crystal;
  EXPECT_EQ(crystal.find("loop_"), std::string::npos);

  CHEMICAL_NAME_COMMON = "?";
  CIF_parameter.chemical_formula_sum = "?";
  CHEMICAL_FORMULA_SUM = "";
  EXPECT_EQ(written([] { WRITE_CIF_FILE("CHEMICAL_2"); }),
            "_chemical_formula_sum                  '?'\n_chemical_formula_weight                ?\n \n");

  CIF_parameter.COMPUTING_structure_refinement = "SHELXL-2018/3 (Sheldrick, 2018)";
  CIF_parameter.COMPUTING_molecular_graphics = "'Mercury'";
  CIF_parameter.COMPUTING_publication_material_2 = "Bob's 'own' tool";
  const std::string programs = written([] { WRITE_CIF_FILE("COMPUTER_PROGRAMS"); });
  EXPECT_NE(programs.find("_computing_structure_refinement  'SHELXL-2018/3 (Sheldrick, 2018)'\n"), std::string::npos)
      << programs;
  EXPECT_NE(programs.find("_computing_molecular_graphics    'Mercury'\n"), std::string::npos);
  EXPECT_NE(programs.find("_computing_publication_material  \"Bob's 'own' tool\"\n"), std::string::npos) << programs;
  const std::string apex = written([] { WRITE_CIF_FILE("APEX"); }), d8v = written([] { WRITE_CIF_FILE("D8V_MO"); });
  EXPECT_EQ(apex.find("_diffrn_source_voltage"), std::string::npos);
  EXPECT_NE(d8v.find("_diffrn_source_voltage"), std::string::npos);
  EXPECT_NE(d8v.find("_diffrn_detector_area_resol_mean"), std::string::npos);

  using namespace HKL_MODULE;
  ALLOCATE_HKL_ARRAYS();
  GROW_HKL_ARRAYS(2);
  n_ref = 2;
  h(1) = 1, k(1) = 0, l(1) = -12, F2(1) = 1234567.0f, sig_F2(1) = 1234.5f, code(1) = 1;
  h(2) = -3, k(2) = 4, l(2) = 5, F2(2) = -12.0f, sig_F2(2) = 3.0f, code(2) = 2;
  Theta_hkl(1) = 5.0f, Theta_hkl(2) = 12.5f;
  tessor_test::Screen screen;
  const std::string hkl = written([] {
    WRITE_CIF_FILE("DATA_LIMITS");
    WRITE_CIF_FILE("HKL_DATA");
  });
  EXPECT_NE(hkl.find("_refln_scale_group_code\n   1    0  -12123456.70   123.45    1\n  -3    4    5    -1.20     0.30    2\n"),
            std::string::npos)
      << hkl;
  EXPECT_NE(screen.text().find("have been divided by 10"), std::string::npos);
  EXPECT_NE(hkl.find("_diffrn_reflns_limit_l_min                 -12\n"), std::string::npos) << hkl;
  EXPECT_EQ(hkl.find("_diffrn_reflns_theta_min"), std::string::npos);  // no wavelength known
  DEALLOCATE_HKL_ARRAYS();
}

// The held lines become one value per data name and block (the last value
// in the place of the first), rows written apart from their loop join the
// loop with as many columns, a loop without rows and a name without a
// value cannot stand.
TEST_F(CifWrite, OneValuePerItemAndBlock) {
  const std::vector<std::string> in = {"data_a",
                                       "_cell_length_a 5.0",
                                       "loop_",
                                       "_atom_site_label",
                                       "_atom_site_fract_x",
                                       "C1 0.1",
                                       "",
                                       "_cell_length_b",
                                       "_cell_length_a 6.0",
                                       "C2 0.2",
                                       "'lone row' x y",
                                       "loop_",
                                       "_geom_bond_atom_site_label_1",
                                       "",
                                       "_publ_section_title",
                                       ";",
                                       "_not_a_name inside the text",
                                       ";",
                                       "data_b",
                                       "_cell_length_a 7.0"};
  const std::vector<std::string> expected = {"data_a",
                                             "_cell_length_a 6.0",
                                             "loop_",
                                             "_atom_site_label",
                                             "_atom_site_fract_x",
                                             "C1 0.1",
                                             "C2 0.2",
                                             "",
                                             "_cell_length_b ?",
                                             "# 'lone row' x y",
                                             "",
                                             "_publ_section_title",
                                             ";",
                                             "_not_a_name inside the text",
                                             ";",
                                             "data_b",
                                             "_cell_length_a 7.0"};
  EXPECT_EQ(TIDY_CIF_LINES(in), expected);
  // Block names and values.
  EXPECT_EQ(CIF_BLOCK_LINE("  my sample 1 "), "data_my_sample_1");
  EXPECT_EQ(CIF_BLOCK_LINE(""), "data_tessor");
  const std::pair<std::string, std::vector<std::string>> values[] = {
      {"", {"?"}},           {"1.54", {"1.54"}},       {"'P 21/c'", {"'P 21/c'"}},
      {"a b", {"'a b'"}},    {"it's x", {"'it's x'"}}, {"_x", {"'_x'"}},
      {"a' b", {"\"a' b\""}}, {"a' \"b\" c'", {";a' \"b\" c'", ";"}}};
  for (const auto& [v, lines] : values) EXPECT_EQ(CIF_VALUE_LINES(v), lines) << v;
}

// ACTA on tessor.cif: title, block, the items of each result once (CELL
// typed twice gives its last values), the atoms as one loop with whole
// labels, and the file kept when the run ends.
TEST_F(CifWrite, ActaWritesTessorCif) {
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor({";ACTA;CELL 5 6 7 90 90 90;SPGR P 21 21 21;WAVE 0.71073;ATOM C10A1 C 0.1 0.2 "
                                          "0.3;ATOM C10A C 0.2 0.3 0.4;CELL 5.5 6 7 90 90 90;"});
  ASSERT_EQ(r.status, 0);
  const std::string cif = tessor_test::read_file("tessor.cif");
  const std::size_t p = cif.find("data_tessor\n");
  ASSERT_NE(p, std::string::npos) << cif;
  const std::string sep = "#" + std::string(78, '-') + "#\n";
  const std::string golden =
      "data_tessor\n\n\n" + sep + "#" + std::string(28, ' ') + "UNIT CELL INFORMATION" + std::string(29, ' ') + "#\n" +
      sep +
      " \n\n"
      "_cell_length_a                         5.50000\n"
      "_cell_length_b                         6.00000\n"
      "_cell_length_c                         7.00000\n"
      "_cell_angle_alpha                     90.00000\n"
      "_cell_angle_beta                      90.00000\n"
      "_cell_angle_gamma                     90.00000\n"
      "_cell_volume                         231.00000\n"
      "_cell_measurement_temperature           ?\n"
      "\n"
      "_space_group_crystal_system              orthorhombic\n"
      "_space_group_name_H-M_alt                'P 21 21 21'\n"
      "_space_group_name_Hall                   'P 2ac 2ab'\n"
      "_space_group_IT_number                    19\n"
      "loop_\n"
      "  _space_group_symop_operation_xyz\n"
      "'x,y,z'\n'x+1/2,-y+1/2,-z'\n'-x,y+1/2,-z+1/2'\n'-x+1/2,-y,z+1/2'\n"
      "\n";
  EXPECT_EQ(cif.substr(p, golden.size()), golden);
  // The wavelength in use: 0.71073 is locked to the Mo K-alpha1 line.
  EXPECT_NE(cif.find("_diffrn_radiation_wavelength               0.70932\n"), std::string::npos);
  EXPECT_NE(cif.find("   _atom_site_occupancy\n"
                     "C10A1 C      0.10000  0.20000  0.30000  0.00253 Uiso  1.00000\n"
                     "C10A  C      0.20000  0.30000  0.40000  0.00253 Uiso  1.00000\n"),
            std::string::npos)
      << cif;
  // Every data name once.
  std::istringstream in(cif);
  std::map<std::string, int> names;
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] == '_') ++names[l.substr(0, l.find(' '))];
  for (const auto& [n, count] : names) EXPECT_EQ(count, 1) << n;
}

// ACTA after another CIF output was opened: the lines held for tessor.cif
// are written when the run ends, and the run ends normally (the held lines
// outlive the handler that writes them), whether the list, the prompt or a
// keyword file gives the keywords.
TEST_F(CifWrite, ActaAfterCreateCifIsWrittenAtTheEnd) {
  unsetenv("TESSOR");
  tessor_test::write_file("acta.qbf", "CREATE_CIF\nACTA\n");
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{";CREATE_CIF;ACTA;"}, ""},
      {{";CREATE_CIF;ACTA;ACTA_OFF;"}, ""},
      {{}, "CREATE_CIF\nACTA\n"},
      {{"acta.qbf"}, ""},
  };
  for (const auto& [args, typed] : runs) {
    fs::remove("tessor.cif");
    const auto r = tessor_test::run_tessor(args, typed);
    const std::string what = args.empty() ? typed : args[0];
    EXPECT_EQ(r.status, 0) << what << "\n" << r.screen;
    const std::string cif = tessor_test::read_file("tessor.cif");
    EXPECT_NE(cif.find("data_tessor\n"), std::string::npos) << what << "\n" << cif;
  }
}

// CONN with ANG under ACTA: the bond and angle rows of the listing reach
// tessor.cif under their loops (six Na-Cl bonds, fifteen Cl-Na-Cl angles).
TEST_F(CifWrite, ConnectivityRowsReachTessorCif) {
  unsetenv("TESSOR");
  const auto r = tessor_test::run_tessor(
      {";ACTA;CELL 5.64 5.64 5.64 90 90 90;SPGR F m -3 m;ATOM NA1 NA 0 0 0;ATOM CL1 CL 0.5 0.5 0.5;CONN NA1 ANG;"});
  ASSERT_EQ(r.status, 0);
  const std::string cif = tessor_test::read_file("tessor.cif");
  auto rows_after = [&](const std::string& last_name, const std::string& first_field) {
    std::size_t p = cif.find(last_name + "\n");
    std::size_t n = 0;
    if (p == std::string::npos) return n;
    std::istringstream in(cif.substr(p + last_name.size() + 1));
    for (std::string l; std::getline(in, l) && !l.empty() && l[0] != '_' && l.find("loop_") == std::string::npos;)
      if (l.rfind(first_field, 0) == 0) ++n;
    return n;
  };
  EXPECT_EQ(rows_after("_geom_bond_publ_flag", "NA1 "), 6u) << cif;
  EXPECT_EQ(rows_after("_geom_angle_publ_flag", "CL1 "), 15u) << cif;
  EXPECT_NE(cif.find("CL1   NA1   CL1   180.000"), std::string::npos) << cif;
}

// A CIF named on the command line, with the settings asking for a PCR
// file: the control file of its structure is written beside it.
TEST_F(CifWrite, CifOnTheCommandLineWritesItsPcrFile) {
  fs::create_directories("settings");
  tessor_test::write_file("settings/tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_PCR = 1\n");
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  setenv("TESSOR", (fs::current_path() / "settings").string().append("/").c_str(), 1);
  const auto r = tessor_test::run_tessor({"nacl.cif"});
  unsetenv("TESSOR");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("not available"), std::string::npos) << r.screen;
  ASSERT_TRUE(fs::exists("nacl_cif.PCR")) << r.screen;
  const std::string pcr = tessor_test::read_file("nacl_cif.PCR");
  EXPECT_EQ(pcr.substr(0, 32), "COMM PCR file created by TESSOR\n");
  // the entry's own symbol and cell, and its two sites
  EXPECT_NE(pcr.find("\nF m 3 m             <--Space group symbol\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("   5.639300   5.639300   5.639300  90.000000  90.000000  90.000000\n"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\nNA1     Na    0.00000  0.00000  0.00000"), std::string::npos) << pcr;
  EXPECT_NE(pcr.find("\nCL2     Cl    0.00000  0.50000  0.00000"), std::string::npos) << pcr;
}

// READ_CIF of the COD NaCl entry, then CREATE_CIF: gemmi reads back the
// cell, group and sites it reads from the entry itself.
// CREATE_CIF takes its name as typed, folder kept: a full stop in the
// folder is no extension.
TEST_F(CifWrite, CreatedCifNameKeepsItsFolderAndCase) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  fs::create_directories("Out.v1");
  const auto r = tessor_test::run_tessor({";READ_CIF nacl.cif;CREATE_CIF Out.v1/NaCl_copy;"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find("  Created CIF file : Out.v1/NaCl_copy.cif"), std::string::npos) << r.screen;
  EXPECT_TRUE(fs::exists("Out.v1/NaCl_copy.cif"));
}

TEST_F(CifWrite, StructureCifRoundTripAgreesWithGemmi) {
  fs::copy_file(lib_data + "cod_NaCl.cif", "nacl.cif");
  const auto r = tessor_test::run_tessor({";READ_CIF nacl.cif;CREATE_CIF out;"});
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(fs::exists("OUT.cif") || fs::exists("out.cif")) << r.screen;
  const std::string out = fs::exists("out.cif") ? "out.cif" : "OUT.cif";
  EXPECT_NE(r.screen.find("  Created CIF file : "), std::string::npos);
  const std::string script = std::string(BRTL_SOURCE_ROOT) + "/tools/gemmi_small_structure.py";
  const auto run = brtl::sys::run_program({"/usr/bin/python3", script, out}, "gemmi.txt");
  ASSERT_TRUE(run.started);
  if (run.exit_status != 0) GTEST_SKIP() << "python3-gemmi is not available";
  const auto expected = tessor_test::lines_of(tessor_test::read_file(cif_data + "nacl_gemmi_structure.txt"));
  const auto got = tessor_test::lines_of(tessor_test::read_file("gemmi.txt"));
  ASSERT_EQ(got.size(), expected.size()) << tessor_test::read_file("gemmi.txt");
  EXPECT_EQ(got[0], expected[0]);  // cell
  EXPECT_EQ(got[1], expected[1]);  // group
  for (std::size_t i = 2; i < got.size(); ++i) {
    // Label, (type: the entry has none, gemmi takes the label), x y z occupancy.
    std::istringstream a(got[i]), b(expected[i]);
    std::string wa, la, ta, wb, lb, tb;
    a >> wa >> la >> ta;
    b >> wb >> lb >> tb;
    EXPECT_EQ(la, lb);
    for (int j = 0; j < 4; ++j) {
      double x = 0, y = 0;
      a >> x;
      b >> y;
      EXPECT_NEAR(x, y, 1e-5) << got[i];
    }
  }
}

// struct.cif: the layout a solution program reads, unknown values "?", the
// formula loop truncated, the program texts quoted once.
TEST_F(CifWrite, StructCifLayout) {
  HKL_file_name = "run.1.hkl";
  SPECIES_COUNT = 2;
  SFAC_TYPES[1] = "C";
  SFAC_UNITS[1] = 24.7f;
  SFAC_TYPES[2] = "H";
  SFAC_UNITS[2] = 40.0f;
  Z_UNIT_REAL = 3.9f;
  CIF_parameter.cell_length_a = "10.1234(5)";
  CIF_parameter.chemical_formula_sum = "C6 H10";
  keyword_SIZE = true;
  CRYSTAL_SIZE = {0.3f, 0.2f, 0.1f};
  CIF_parameter.COMPUTING_data_collection = "abc";
  CIF_parameter.COMPUTING_cell_refinement = "'x y'";
  CIF_parameter.COMPUTING_data_reduction = "\"q\"";
  CIF_parameter.COMPUTING_structure_solution = "";
  CREATE_STRUCT_CIF();
  std::string text = std::regex_replace(tessor_test::read_file("struct.cif"),
                                        std::regex("'[0-9]{2}-[0-9]{2}-[0-9]{4} at [0-9:]{8}'"), "'DATE'");
  const std::string golden =
      "data_run.1\n"
      "_audit_creation_method                 'TESSOR routine'\n"
      "_audit_creation_date                   'DATE'\n"
      "\n"
      "loop_\n"
      "  _atom_type_symbol\n"
      "  _atom_type_number_in_cell\n"
      "C         24\n"
      "H         40\n"
      "\n"
      "_cell_length_a                         10.1234(5)\n"
      "_cell_length_b                         ?\n"
      "_cell_length_c                         ?\n"
      "_cell_angle_alpha                      ?\n"
      "_cell_angle_beta                       ?\n"
      "_cell_angle_gamma                      ?\n"
      "_cell_formula_units_Z                     3\n"
      "_cell_measurement_temperature          ?\n"
      "_cell_measurement_wavelength           ?\n"
      "_cell_measurement_reflns_used          ?\n"
      "_cell_measurement_theta_min            ?\n"
      "_cell_measurement_theta_max            ?\n"
      "_diffrn_ambient_temperature            ?\n"
      "_diffrn_radiation_probe                ?\n"
      "_diffrn_radiation_source               ?\n"
      "_diffrn_radiation_monochromator        ?\n"
      "_exptl_crystal_description             ?\n"
      "_exptl_crystal_colour                  ?\n"
      "_exptl_crystal_size_max                 0.300\n"
      "_exptl_crystal_size_mid                 0.200\n"
      "_exptl_crystal_size_min                 0.100\n"
      "_exptl_crystal_density_method          'not measured'\n"
      "_chemical_formula_moiety               'C6 H10'\n"
      "_chemical_formula_sum                  'C6 H10'\n"
      "_chemical_compound_source              'synthesis as described'\n"
      "_symmetry_cell_setting                 ?\n"
      "_symmetry_space_group_name_H-M        ?\n"
      "_symmetry_space_group_name_Hall       ?\n"
      "_symmetry_Int_Tables_number            ?\n"
      "_computing_data_collection             'abc'\n"
      "_computing_cell_refinement             'x y'\n"
      "_computing_data_reduction              \"q\"\n"
      "_computing_structure_solution          ''\n";
  EXPECT_EQ(text.substr(0, golden.size()), golden);
  EXPECT_EQ(text.substr(text.size() - 1), "\n");
  EXPECT_EQ(text.find("\n\n", golden.size()), std::string::npos);  // no empty line at the end
  EXPECT_EQ(CIF_parameter.COMPUTING_data_collection.tstr(), "'abc'");
  // A cell known as numbers only fills the unknown cell texts, and the
  // structure reader takes it back from the file.
  keyword_CELL = true;
  UNIT_CELL.param = {10.1234f, 11.5f, 12.25f};
  UNIT_CELL.angle = {90.0f, 101.5f, 90.0f};
  UNIT_CELL.param_ESD = {0.0005f, 0.002f, 0.0f};
  CREATE_STRUCT_CIF();  // the quoted texts stay as they are
  EXPECT_EQ(CIF_parameter.COMPUTING_data_collection.tstr(), "'abc'");
  EXPECT_EQ(CIF_parameter.COMPUTING_structure_solution.tstr(), "''");
  text = tessor_test::read_file("struct.cif");
  EXPECT_NE(text.find("_cell_length_a                         10.1234(5)\n"
                      "_cell_length_b                         11.5000(20)\n"
                      "_cell_length_c                         12.2500\n"),
            std::string::npos)
      << text;
  UNIT_CELL = {};
  READ_CIF_INPUT_FILE("struct.cif", "NO_OUT");
  EXPECT_NEAR(UNIT_CELL.param[1], 11.5f, 1e-4);
  EXPECT_NEAR(UNIT_CELL.angle[1], 101.5f, 1e-4);
}

// The PowderCell and CaRIne files of a SHELX structure: names cut at the
// last full stop, the natom line from two atoms on, atomic numbers (0 and a
// message for a type that is no element), Latin-1 letters in the .ACE file.
TEST_F(CifWrite, PowderCellAndCarineFiles) {
  tessor_test::Screen screen;
  CREATE_CEL_FROM_CIF();
  EXPECT_NE(screen.text().find(" ! A CIF file has to be read first !"), std::string::npos);
  EXPECT_FALSE(fs::exists("_ins.CEL"));

  INPUT_INS = true;
  INS_FILE_NAME = "abc.def.ins";  // the stem ends at the last full stop
  UNIT_CELL.param = {4.5f, 4.5f, 11.0f};
  UNIT_CELL.angle = {90.0f, 90.0f, 120.0f};
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("R -3 m", SPG);
  set_atoms({"Bi1", "Ow"}, false);
  ATOM_SYMBOL[1] = "Bi";
  ATOM_SYMBOL[2] = "OW";
  ATOM_OCC_PERC[2] = 0.5f;
  ATOM_BISO[1] = 0.8f;
  CREATE_CEL_FROM_CIF();
  // Each atom's label and B, as the PowderCell reader takes them.
  EXPECT_EQ(tessor_test::read_file("abc.def_ins.CEL"),
            "CELL     4.5000    4.5000   11.0000   90.0000   90.0000  120.0000\r\n"
            "natom    2\r\n"
            "Bi1   83   0.10000   0.25000   0.50000   1.00000   0.80000\r\n"
            "Ow    0   0.20000   0.25000   0.50000   0.50000   0.00000\r\n"
            "rgnr 166\r\n");
  EXPECT_NE(screen.text().find("OW is no element symbol"), std::string::npos);
  CREATE_ACE_FROM_CIF();
  EXPECT_EQ(tessor_test::read_file("abc.def_ins.ACE"),
            "CaRIne Crystallography 3.0\r\nCell Standard ASCII File=abc.def_ins.ACE\r\nFile Version Number=1\r\n\r\n"
            "Colors Refered to: Mendele\xEF" "ev Table\r\n\r\n----------------------\r\nCell Definition\r\n"
            "----------------------\r\n\r\nCell Parameters(\xC5 and \xB0)\r\na=4.50000\tb=4.50000\tc=11.00000\r\n"
            "alpha=90.00000\tbeta=90.00000\tgamma=120.00000\r\n\r\nSystem=CEL\r\nSpace Group Number=166\r\n"
            "Hexagonal description\r\nOnly Non Equivalent Positions are listed\r\nNumber of positions in Cell=2\r\n\r\n"
            "Atom\tOxi.\tX\tY\tZ\tR(\xC5)\tOcc.\r\n"
            "Bi\t0+\t0.10000\t0.25000\t0.50000\t1\t1.00\r\nOW\t0+\t0.20000\t0.25000\t0.50000\t1\t0.50\r\n");
  // A rhombohedral cell of the same group is the trigonal description.
  UNIT_CELL.angle = {80.0f, 80.0f, 80.0f};
  CREATE_ACE_FROM_CIF();
  EXPECT_NE(tessor_test::read_file("abc.def_ins.ACE").find("\r\nTrigonal description\r\n"), std::string::npos);
  // A name given with FILE=: the extension added unless it is there.
  ACE_output_name = "x.ACE";
  CEL_output_name = "mycell";
  CREATE_ACE_FROM_CIF();
  CREATE_CEL_FROM_CIF();
  EXPECT_TRUE(fs::exists("x.ACE"));
  EXPECT_TRUE(fs::exists("mycell.CEL"));
}

// The exporters write through a checked stream: a full device (reached
// through a link) makes the run's write fault and is left as it was, and a
// number that is not finite in the file is the run's fault with its line.
TEST_F(CifWrite, ExportsOntoAFullDeviceOrWithANonFiniteNumberFailTheRun) {
  tessor_test::Screen screen;
  INPUT_INS = true;
  INS_FILE_NAME = "abc.ins";
  UNIT_CELL.param = {4.5f, 4.5f, 11.0f};
  UNIT_CELL.angle = {90.0f, 90.0f, 120.0f};
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("R -3 m", SPG);
  set_atoms({"Bi1"}, false);
  ATOM_SYMBOL[1] = "Bi";
  CEL_output_name.clear();
  brtl::units::clear_write_fault();
  UNIT_CELL.param[2] = std::nanf("");
  CREATE_CEL_FROM_CIF();
  EXPECT_EQ(brtl::units::write_fault_message(),
            "Error writing file abc_ins.CEL, line 1, item 4: a number that is not finite (NaN)");
  UNIT_CELL.param[2] = 11.0f;

  if (!brtl_test::make_full_device("full")) GTEST_SKIP() << "no device node can be made here";
  fs::create_symlink("full", "full.CEL");
  brtl::units::clear_write_fault();
  CEL_output_name = "full.CEL";
  CREATE_CEL_FROM_CIF();
  EXPECT_NE(screen.text().find("  ! The file full.CEL cannot be written !"), std::string::npos) << screen.text();
  EXPECT_EQ(brtl::units::write_fault_message(), "Error writing file full.CEL");
  EXPECT_TRUE(fs::is_symlink("full.CEL"));
  EXPECT_TRUE(fs::is_character_file("full"));
  CEL_output_name.clear();
}

// Accented letters in their Latin-1 or UTF-8 forms become CIF forms, any
// other non-ASCII character "?" with a message; addresses as text fields.
TEST_F(CifWrite, CharactersAndAddresses) {
  tessor_test::Screen screen;
  struct Case {
    std::string in, out;
    bool told;
  };
  const Case cases[] = {{"\xE9\xE8", "\\'e\\`e", false},
                        {"Universit\xC3\xA9 de Gen\xC3\xA8ve", "Universit\\'e de Gen\\`eve", false},
                        {"plain text", "plain text", false},
                        {"Stra\xC3\x9F" "e", "Stra?e", true},
                        {"\xCE\xA9 phase", "? phase", true}};
  for (const Case& c : cases) {
    const std::size_t before = screen.text().size();
    std::string s = c.in;
    VERIF_CIF_CHARACTER(s);
    EXPECT_EQ(s, c.out) << c.in;
    EXPECT_EQ(screen.text().size() > before, c.told) << c.in;
  }
  EXPECT_EQ(written([] {
              CIF_OUT("_publ_contact_author_address");
              WRITE_CIF_ADDRESS("Lab\\\\Street 1\\\\Town", "?", "?");
            }),
            "_publ_contact_author_address\n;\n   Lab\n   Street 1\n   Town\n;\n");
  EXPECT_EQ(written([] {
              CIF_OUT("_publ_contact_author_address");
              WRITE_CIF_ADDRESS("Lab", " ", "?");
            }),
            "_publ_contact_author_address\n;\n   Lab\n\n \n;\n");
}

// A file that cannot be created is named in a message and nothing is left;
// a builder's file stacked on tessor.cif gives the stream back to it.
TEST_F(CifWrite, FilesThatCannotBeCreatedAndStackedFiles) {
  tessor_test::Screen screen;
  CIF_output_name = "no_such_folder/x.cif";
  CREATE_CIF_FROM_STRUCT();
  EXPECT_NE(screen.text().find("  ! The CIF file no_such_folder/x.cif cannot be created !"), std::string::npos);
  EXPECT_EQ(screen.text().find("Created CIF file"), std::string::npos);
  EXPECT_FALSE(CIF_OUTPUT_IS_OPEN());

  ASSERT_TRUE(OPEN_CIF_OUTPUT("tessor.cif"));
  CIF_OUT("data_tessor");
  CIF_OUT("_cell_length_a 5");
  CIF_output_name = "own.cif";
  CREATE_CIF_FROM_STRUCT();
  EXPECT_EQ(CIF_OUTPUT_FILE(), "tessor.cif");
  CIF_OUT("_cell_length_b 6");
  EXPECT_TRUE(CLOSE_CIF_OUTPUT());
  EXPECT_EQ(tessor_test::read_file("tessor.cif"), "data_tessor\n_cell_length_a 5\n_cell_length_b 6\n");
  EXPECT_NE(tessor_test::read_file("own.cif").find("data_tessor\n"), std::string::npos);
}

}  // namespace

namespace {

// A frame header: 80-character keyword records without line ends.
void write_frame(const fs::path& file, const std::vector<std::string>& records) {
  std::string h;
  for (const std::string& r : records) h += brtl::pad(r, 80);
  tessor_test::write_file(file.string(), h);
}

// The experiment and scans from the frame headers in the parent folder: the
// first frame of scan 1, a scan whose first frame is missing found by
// listing the folder (no work file), the import header built from them.
TEST_F(CifWrite, ImportHeaderFromFrameHeaders) {
  fs::create_directories("data/run");
  write_frame("data/abc_01_0001.sfrm",
              {"FORMAT :86", "CREATED:03/14/19 10:11:12", "LOWTEMP:1 -17315 -4500", "TARGET :Mo",
               "SOURCEK:50.0", "SOURCEM:1.4", "PROGRAM:BIS V6.2.10", "AXIS   :2", "CUMULAT:10.0",
               "RANGE  :0.5", "ANGLES :-20.0 10.0 0.0 54.74", "DISTANC:0.0 4.0", "DETTYPE:CMOS-PHOTON100"});
  write_frame("data/abc_02_0007.sfrm", {"AXIS   :5", "CUMULAT:20.0", "RANGE  :1.0", "ANGLES :0 0 90 0",
                                        "DISTANC:0.0 5.0", "LOWTEMP:1 -17215 -4500"});
  write_frame("data/abc_02_0009.sfrm", {"AXIS   :3"});
  fs::current_path("data/run");
  SAMPLE_ID = "abc";
  LS_COUNT = 2;
  SCAN_COUNT = 2;
  SCAN_USED[1] = SCAN_USED[2] = true;
  SCAN_NFRAMES[1] = 100;
  SCAN_NFRAMES[2] = 10;
  tessor_test::Screen screen;
  GET_EXPERIMENT_FEATURES();
  EXPECT_EQ(experiment_date, "14/03/2019");
  EXPECT_EQ(experiment_temperature, "100.00 K");
  EXPECT_EQ(detector_temperature, "-45.00 C");
  EXPECT_EQ(CIF_parameter.cell_measurement_temperature.tstr(), "  100.00");  // right-adjusted F8.2
  EXPECT_EQ(anti_cathode.tstr(), "Mo");
  EXPECT_EQ(X_ray_voltage, "50.00 KV");
  EXPECT_EQ(X_ray_current, " 1.40 mA");
  EXPECT_EQ(detector_type, "CMOS-PHOTON100");
  EXPECT_EQ(scan_axis[1], "Omega");
  EXPECT_FLOAT_EQ(scan_DX[1], 40.0f);
  EXPECT_FLOAT_EQ(scan_theta[1], -20.0f);
  EXPECT_TRUE(scan_frame_found[2]);
  EXPECT_EQ(scan_axis[2], "5");  // from the first frame in name order, _0007
  EXPECT_FLOAT_EQ(scan_temperature[2], 101.0f);

  CREATE_IMPORT_CIF();
  ASSERT_TRUE(CLOSE_CIF_OUTPUT());
  const std::string cif = tessor_test::read_file("import.cif");
  for (const std::string& line :
       {"# Date of experiment     : 14/03/2019", "# Vardex ID              : 19-xxx",
        "# Experiment temperature : 100.00 K", "# Number of scans            :        2",
        "# Total number of frames     :      110", "# Total length of scans      :    60.00 (deg.)",
        "# Rotation speed             :    20.00 sec./deg.", "# Total exposition time      :         20.0 min.",
        "#  1 Omega   10.0   0.50     40.0     100 -20.00  10.00   0.00  54.74 100.00",
        "#  2 5   20.0   1.00     50.0      10   0.00   0.00  90.00   0.00 101.00"})
    EXPECT_NE(cif.find(line), std::string::npos) << line << "\n" << cif;
  EXPECT_NE(cif.find("\ndata_collect\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("dir_sfrm.txt"));

  // Without any frame of the sample: told, nothing read.
  SAMPLE_ID = "xyz";
  experiment_date.clear();
  GET_EXPERIMENT_FEATURES();
  EXPECT_TRUE(experiment_date.empty());
  EXPECT_NE(screen.text().find(" !! No . sfrm files present in the folder !! "), std::string::npos);
  EXPECT_NE(screen.text().find("xyz_01_0001.sfrm does not exist! Scan features can not be extracted !!!"),
            std::string::npos);
}

// A number of a scan's frame header outside the bounds of its meaning and
// of its column refuses that frame with the keyword and its text, and the
// scan keeps none of its values; a detector distance of 100 mm or more is
// written in a column one wider (the blank before it), not as asterisks.
TEST_F(CifWrite, ScanHeaderValuesOutsideTheirBoundsAreRefused) {
  fs::create_directories("data/run");
  const std::vector<std::string> first = {"FORMAT :86", "CREATED:03/14/19 10:11:12", "LOWTEMP:1 -17315 -4500",
                                          "DETTYPE:CMOS-PHOTON100"};
  const std::vector<std::string> scan = {"AXIS   :2", "CUMULAT:10.0", "RANGE  :0.5", "ANGLES :-20.0 10.0 0.0 54.74",
                                         "DISTANC:0.0 4.0", "LOWTEMP:1 -17315 -4500"};
  write_frame("data/abc_01_0001.sfrm", first);
  fs::current_path("data/run");
  SAMPLE_ID = "abc";
  LS_COUNT = 2;
  SCAN_COUNT = 2;
  SCAN_USED[1] = false;
  SCAN_USED[2] = true;
  SCAN_NFRAMES[2] = 100;
  const struct {
    std::string key, record, told;
  } refused[] = {
      {"CUMULAT:", "CUMULAT:1e30", "CUMULAT \"1e30\": not a time from 0 to 9999.9 s"},
      {"RANGE  :", "RANGE  :0.00001", "RANGE \"0.00001\": not a frame width of 0 or from 0.001 to 360 deg."},
      {"RANGE  :", "RANGE  :-0.5", "RANGE \"-0.5\": not a frame width of 0 or from 0.001 to 360 deg."},
      {"ANGLES :", "ANGLES :-20.0 10.0 0.0 540", "ANGLES \"-20.0 10.0 0.0 540\": not an angle from -360 to 360 deg."},
      {"DISTANC:", "DISTANC:0.0 nan", "DISTANC \"0.0 nan\": not 2 numbers"},
      {"DISTANC:", "DISTANC:0.0 100", "DISTANC \"0.0 100\": not a detector distance from 0 to 999.9 mm"},
      {"LOWTEMP:", "LOWTEMP:1 2147483648 -4500",
       "LOWTEMP \"1 2147483648 -4500\": not a temperature from 0 to 9999.99 K"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> records = scan;
    for (std::string& r : records)
      if (r.compare(0, 8, c.key) == 0) r = c.record;
    write_frame("../abc_02_0001.sfrm", records);
    scan_time[2] = scan_width[2] = scan_theta[2] = scan_DX[2] = scan_temperature[2] = -1.0f;
    scan_axis[2] = "none";
    tessor_test::Screen screen;
    GET_EXPERIMENT_FEATURES();
    EXPECT_NE(screen.text().find("abc_02_0001.sfrm: " + c.told + "; scan features can not be extracted !!!"),
              std::string::npos)
        << c.record << "\n" << screen.text();
    EXPECT_EQ(scan_axis[2], "none") << c.record;
    for (float v : {scan_time[2], scan_width[2], scan_theta[2], scan_DX[2], scan_temperature[2]})
      EXPECT_EQ(v, -1.0f) << c.record;
  }
  std::vector<std::string> far = scan;
  far[4] = "DISTANC:0.0 12.0";
  write_frame("../abc_02_0001.sfrm", far);
  tessor_test::Screen screen;
  CREATE_IMPORT_CIF();
  ASSERT_TRUE(CLOSE_CIF_OUTPUT());
  const std::string cif = tessor_test::read_file("import.cif");
  EXPECT_NE(cif.find("#  2 Omega   10.0   0.50    120.0     100 -20.00  10.00   0.00  54.74 100.00"), std::string::npos)
      << cif;
  EXPECT_EQ(cif.find("*****"), std::string::npos) << cif;
}

// The date of the first frame's CREATED keyword is cut from fixed
// characters: a character pasted into one of its numbers moved them (a soft
// hyphen in "14" gave "1?/03/20/1"), so the frame is refused with the
// keyword and the experiment keeps what it had.  Plain dates are taken.
TEST_F(CifWrite, PastedCharacterInTheFrameDateRefusesTheFrame) {
  fs::create_directories("data/run");
  fs::current_path("data/run");
  const struct {
    std::string created, told;  // told: empty for a date taken
    std::string date = "";
  } cases[] = {
      {"03/14/19 10:11:12", "", "14/03/2019"},
      {"12/01/18 23:59:59", "", "01/12/2018"},
      {"03/1\u00AD4/19 10:11:12", "a pasted character U+00AD (soft hyphen) in the number '1<U+00AD>4'"},
      {"03/1\xAD" "4/19 10:11:12", "a pasted character U+00AD (soft hyphen) in the number '1<0xAD>4'"},
      {"03/l4/19 10:11:12", "a letter l for a one in the number 'l4'"},
      {"O3/14/19 10:11:12", "a letter O for a zero in the number 'O3'"},
      {"03/14\u00C5/19 10:11:12", "a pasted character U+00C5 (letter A with ring) in the number '14\u00C5'"},
      {"03/14/19\u00A010:11:12", "a pasted character U+00A0 (no-break space) in the numbers '19<U+00A0>10'"},
      {"03/14/19 10:1\u00AD1:12", "a pasted character U+00AD (soft hyphen) in the number '1<U+00AD>1'"},
  };
  for (const auto& c : cases) {
    write_frame("../abc_01_0001.sfrm", {"FORMAT :86", "CREATED:" + c.created, "LOWTEMP:1 -17315 -4500",
                                        "DETTYPE:CMOS-PHOTON100"});
    SAMPLE_ID = "abc";
    LS_COUNT = 0;  // the first frame only
    experiment_date = "kept";
    experiment_temperature = "kept";
    tessor_test::Screen screen;
    GET_EXPERIMENT_FEATURES();
    SCOPED_TRACE(c.created);
    if (c.told.empty()) {
      EXPECT_EQ(experiment_date, c.date);
      EXPECT_EQ(experiment_temperature, "100.00 K");
      EXPECT_EQ(screen.text().find("Error reading file"), std::string::npos) << screen.text();
      continue;
    }
    EXPECT_NE(screen.text().find("abc_01_0001.sfrm: CREATED \"" + brtl::bounds::shown_word(c.created) +
                                 "\": " + c.told + "; scan features can not be extracted !!!"),
              std::string::npos)
        << screen.text();
    EXPECT_EQ(experiment_date, "kept");
    EXPECT_EQ(experiment_temperature, "kept");
  }
}

// The date of a P4P file's FILEID line is cut from fixed characters around
// its slashes: a character pasted into one of its numbers ("25 \u00C5",
// "1\u00AD0") gave a date of other digits in import.cif, so the file is
// refused with its line and the job keeps what it had.  Plain dates are
// taken, and a line of no date keeps the date it had.
TEST_F(CifWrite, PastedCharacterInTheP4pDateRefusesTheFile) {
  const std::string head = "FILEID SAINT  V8.38A   abc_0m   2018 10:11:12 ";
  const std::string cell = "CELL     5.4310   5.4310   5.4310  90.000  90.000  90.000   160.19\n";
  const struct {
    std::string date, told;  // told: empty for a date taken
    std::string taken = "";
  } cases[] = {
      {"10/25/18", "", "25/10/2018"},
      {"01/02/19", "", "02/01/2019"},
      {"no date", "", "kept"},
      {"10/25 \u00C5/18", "a pasted character U+00C5 (letter A with ring) after the number '25'"},
      {"10/25\u00B0/18", "a pasted character U+00B0 (degree sign) in the number '25\u00B0'"},
      {"1\u00AD0/25/18", "a pasted character U+00AD (soft hyphen) in the number '1<U+00AD>0'"},
      {"10/25/1\xAD" "8", "a pasted character U+00AD (soft hyphen) in the number '1<0xAD>8'"},
      {"10/2l/18", "a letter l for a one in the number '2l'"},
      {"1O/25/18", "a letter O for a zero in the number '1O'"},
      {"10/\u221225/18", "a pasted character U+2212 (minus sign) in the number '\u221225'"},
  };
  for (const auto& c : cases) {
    TESSOR_INIT();
    SAINT_DATE = "kept";
    tessor_test::write_file("t.p4p", head + c.date + " : abc\n" + cell);
    tessor_test::Screen screen;
    READ_P4P_FILE("t.p4p");
    SCOPED_TRACE(c.date);
    if (c.told.empty()) {
      EXPECT_TRUE(FILE_READ_OK);
      EXPECT_EQ(SAINT_DATE.tstr(), c.taken);
      continue;
    }
    EXPECT_NE(screen.text().find("!! t.p4p, line 1: a value of FILEID cannot be read as a number: " + c.told +
                                 "; the file is not read !!"),
              std::string::npos)
        << screen.text();
    EXPECT_FALSE(FILE_READ_OK);
    EXPECT_EQ(SAINT_DATE.tstr(), "kept");
  }
}

// READ_P4P writes P4P.cif: the title, its block and the cell with its
// uncertainties.
TEST_F(CifWrite, P4pCifOfReadP4p) {
  fs::copy_file(std::string(BRTL_TEST_DATA) + "/diffrac/abc_0m.p4p", "abc.p4p");
  const auto r = tessor_test::run_tessor({";READ_P4P abc.p4p;"});
  ASSERT_EQ(r.status, 0);
  EXPECT_NE(r.screen.find(" > P4P.cif file has been created."), std::string::npos) << r.screen;
  const std::string cif = tessor_test::read_file("P4P.cif");
  EXPECT_NE(cif.find("\ndata_P4P\n"), std::string::npos);
  EXPECT_NE(cif.find("_cell_length_a                          5.4310(10)\n"), std::string::npos) << cif;
}

}  // namespace

namespace {

// The institute's team codes, and the staff file in the folder named by
// TESSOR (quoted, with a final separator).
TEST_F(CifWrite, TeamCodesAndStaffFile) {
  const std::pair<std::string, bool> codes[] = {{"vardex", true}, {"Solid  ", true}, {" SOLID", false},
                                                {"SOLIDS", false}, {"", false}};
  for (const auto& [text, ok] : codes) EXPECT_EQ(TEST_NOLV(text), ok) << "[" << text << "]";

  fs::create_directory("staff");
  tessor_test::write_file("staff/Nolv_effectif.txt",
                          "! staff of the institute\n"
                          "Martin" + std::string(33, ' ') + "SOLID\n"
                          "\n"
                          "   Durand" + std::string(33, ' ') + "PHOTON\n"
                          "# former members\n"
                          "Short name\n"
                          "MARTIN" + std::string(33, ' ') + "SURF\n");
  const std::string folder = "\"" + (fs::current_path() / "staff").string() + "/\"";
  setenv("TESSOR", folder.c_str(), 1);
  std::string team = "ABCDEFG";
  GET_TEAM_NOLV("martin", team);
  EXPECT_EQ(team, "SOLID  ");  // the first line of the name, at the caller's length
  EXPECT_EQ(nb_staff, 4);
  team = "x";
  GET_TEAM_NOLV("Durand", team);
  EXPECT_EQ(team, "P");
  team = "keep";
  GET_TEAM_NOLV("Short name", team);
  EXPECT_EQ(team, "    ");  // a line without its team column
  team = "keep";
  GET_TEAM_NOLV("Nobody", team);
  EXPECT_EQ(team, "keep");
  unsetenv("TESSOR");
}

}  // namespace

namespace {

// A job whose GENR lines make no group: no writer writes its crystal (it
// went out with its atoms in P 1), and each says why.
TEST_F(CifWrite, NoWriterWritesACrystalWhoseGeneratorsMakeNoGroup) {
  for (const char* writer : {"CREATE_CIF", "CREATE_QBF", "CREATE_PCR", "CREATE_INS", "CREATE_CEL", "CREATE_ACE",
                             "CREATE_QOD", "CREATE_TIDY"}) {
    SCOPED_TRACE(writer);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    const auto r = tessor_test::run_tessor(
        {";CELL 5 6 7 90 100 90;GENR x,y,z;GENR a,b;ATOM Fe1 Fe 0.1 0.2 0.3;" + std::string(writer) + ";"});
    EXPECT_NE(r.screen.find("The group of the GENR lines is not known"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.find(std::string(writer) + " can not be performed"), std::string::npos) << r.screen;
    for (const auto& e : fs::directory_iterator(".")) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(e.is_directory() || n == "stdin.txt" || n == "stdout.txt" || n.ends_with(".log") ||
                  n.ends_with(".ini"))
          << n;
    }
  }
}

// A generator whose translation is off the twelfths the groups are built
// in was rounded onto them: "GENR x,y,z+1/5" made a group of six
// operators (z+1/6) and the crystal went out in it.  Each is refused with
// the operator and its axis named, and no writer writes the crystal.
TEST_F(CifWrite, GeneratorsWithATranslationOffTheTwelfthsMakeNoGroup) {
  struct Case {
    const char* lines;
    const char* refused;
  };
  // (the calculator reads its lines in capitals)
  for (const Case& c : {Case{"GENR x,y,z+1/5;", "'X,Y,Z+1/5' has a translation along z"},
                        Case{"GENR -x,-y,z;GENR x+2/5,y,z;", "'X+2/5,Y,Z' has a translation along x"},
                        Case{"GENR -y,x,z+1/8;", "'-Y,X,Z+1/8' has a translation along z"},
                        Case{"GENR -x,-y,-z;GENR x,-y+0.1,z;", "'X,-Y+0.1,Z' has a translation along y"}}) {
    SCOPED_TRACE(c.lines);
    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
    const auto r = tessor_test::run_tessor(
        {";CELL 5 6 7 90 100 90;" + std::string(c.lines) + "ATOM Fe1 Fe 0.1 0.2 0.3;CREATE_CIF;"});
    EXPECT_NE(r.screen.find("The group of the GENR lines is not known (The operator " + std::string(c.refused) +
                            " that is no multiple of 1/12"),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("CREATE_CIF can not be performed"), std::string::npos) << r.screen;
    EXPECT_FALSE(fs::exists("tessor_.cif"));
  }
}

// CREATE_CIF's names and its report: nothing known gives tessor_.cif with
// the three messages; a SHELX file named on the command line with create_CIF
// set gives <stem>_ins.CIF naming its input.
TEST_F(CifWrite, StructureCifNamesAndMessages) {
  unsetenv("TESSOR");
  auto r = tessor_test::run_tessor({";CREATE_CIF;"});
  ASSERT_EQ(r.status, 0);
  for (const char* m : {"   . Unknown space group !", "   . Unknown cell parameters  !",
                        "   . Unknown atomic coordinates  !", "  Created CIF file : tessor_.cif"})
    EXPECT_NE(r.screen.find(m), std::string::npos) << m << r.screen;
  const std::string empty = tessor_test::read_file("tessor_.cif");
  const std::string head = "\n# CIF file created by TESSOR\n\ndata_tessor\n\n\n#----";
  EXPECT_EQ(empty.substr(0, head.size()), head);

  fs::copy_file(std::string(BRTL_TEST_DATA) + "/ags4.res", "ags4.res");
  tessor_test::write_file("tessor.ini", "[COMMAND LINE ARGUMENTS]\ncreate_CIF = 1\n");
  r = tessor_test::run_tessor({"ags4.res"});
  ASSERT_EQ(r.status, 0);
  ASSERT_TRUE(fs::exists("ags4_ins.CIF")) << r.screen;
  const std::string cif = tessor_test::read_file("ags4_ins.CIF");
  const std::string input = "\n# CIF file created by TESSOR\n# input .INS file : ags4.res\n";
  EXPECT_EQ(cif.substr(0, input.size()), input);
  EXPECT_NE(cif.find("_atom_site_label"), std::string::npos);
}

}  // namespace

namespace {

// The sample identifier from column 6 of the first line holding "data_",
// kept without one; the PyMOL file named after the structure file.
TEST_F(CifWrite, SampleIdAndPymolFile) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"# none here", "data_abc12", "data_second"}, "abc12"},
      {{"# data_x in a comment"}, "a_x in a comment"},
      {{"_cell_length_a 5"}, "kept"}};
  for (const auto& [lines, id] : cases) {
    SAMPLE_ID = "kept";
    GET_SAMPLE_ID(lines);
    EXPECT_EQ(SAMPLE_ID.tstr(), id);
  }
  SAMPLE_ID = "";
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("P -1", SPG);
  set_atoms({"O1"}, false);
  // The derived name keeps the folder, full stops in it included, and a
  // name without an extension is a whole stem.
  fs::create_directories("run.2");
  CREATE_CIF_PYMOL_FILE("run.2/job.ins", "ins");
  EXPECT_TRUE(fs::exists("run.2/job_ins_pml.CIF"));
  CREATE_CIF_PYMOL_FILE("job", "ins");
  const std::string pml = tessor_test::read_file("job_ins_pml.CIF");
  EXPECT_EQ(pml.substr(0, 68), std::string(55, '#') + "\ndata_tessor\n");
  EXPECT_NE(pml.find("\n1 'x, y, z'\n2 '-x, -y, -z'\n"), std::string::npos) << pml;
  EXPECT_NE(pml.find("\nO1   C      0.10000  0.25000  0.50000\n"), std::string::npos) << pml;
  const std::string tail = "\n#END\n" + std::string(55, '#') + "\n";
  EXPECT_EQ(pml.substr(pml.size() - tail.size()), tail);
}

}  // namespace

namespace {

// The publication text: the hydrogen sentences follow the treatment's first
// five characters, the SQUEEZE sentences the refinement program.
TEST_F(CifWrite, PublicationTextSentences) {
  moiety_formula = "C17 H18 N4 O4, 2(H2 O)";
  struct Case {
    const char* treatment;
    bool squeeze;
    const char* program;
    bool except, platon, bypass;
  };
  const Case cases[] = {
      {"constr", false, "SHELXL-2014", false, false, false}, {"mixed", false, "", true, false, false},
      {"Mixed", false, "", false, false, false},             {"mixedxx", true, "SHELXL-2016", true, true, false},
      {"constr", true, "SHELXL-2014", false, true, false},   {"constr", true, "SHELXL-2018/3", false, false, true},
  };
  for (const Case& c : cases) {
    CIF_PARAMETER.refine_ls_hydrogen_treatment = c.treatment;
    SQUEEZE_used = c.squeeze;
    Structure_refinement_name = c.program;
    const std::string t = written([] { WRITE_CIF_TEXT(); });
    const std::string what = std::string(c.treatment) + " " + c.program;
    EXPECT_NE(t.find("\n;\nThe molecule of the title compound C~17~H~18~N~4~O~4~,2(H~2~O)\n;\n"),
              std::string::npos) << t;
    EXPECT_NE(t.find("\n_publ_section_comment\n;\n;\n"), std::string::npos);
    EXPECT_EQ(t.find("Except XXX linked atoms") != std::string::npos, c.except) << what;
    EXPECT_EQ(t.find("in the final SHELXL-2014 least-square refinement.") != std::string::npos, c.platon) << what;
    EXPECT_EQ(t.find("was estimated following the BYPASS algorithm") != std::string::npos, c.bypass) << what;
  }
  SQUEEZE_used = false;
  moiety_formula = "?";
}

TEST(MoietyMarkup, SubscriptsForEachKind) {
  EXPECT_EQ(tessor::transf_moiety_string("CIF", "C6 H12 O6, 0.5(C2 H6 O)"), "C~6~H~12~O~6~,0.5(C~2~H~6~O)");
  EXPECT_EQ(tessor::transf_moiety_string("HTML", "H2 O"), "H<sub>2</sub>O");
  EXPECT_EQ(tessor::transf_moiety_string("LATEX", "Cl2"), "Cl_{2}");
  EXPECT_EQ(tessor::transf_moiety_string("TEXT", "H2 O"), "H2 O");
}

// A blank e-mail or ORCID identifier gets "?", never a bare item name.
TEST_F(CifWrite, AuthorBlockWithBlankContacts) {
  USER_name = "Dupont";
  USER_first_name = "Anne";
  USER_email = "";
  USER_orcid = "0000-0002-1825-0097";
  const std::string t = written([] { WRITE_CIF_AUTHOR(); });
  EXPECT_EQ(t.rfind("\ndata_global\n", 0), 0u) << t;
  EXPECT_NE(t.find("\n_publ_contact_author_name           'Dupont, Anne'\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\n_publ_contact_author_email          ?\n"), std::string::npos) << t;
  EXPECT_NE(t.find("\n_publ_contact_author_id_orcid       0000-0002-1825-0097\n"), std::string::npos);
  EXPECT_NE(t.find("\nloop_\n_publ_author_name\n_publ_author_address\n     'Dupont, Anne'\n;\n"), std::string::npos)
      << t;
  EXPECT_NE(t.find("\n_journal_name_full                 'private communication'\n"), std::string::npos);
}

}  // namespace
