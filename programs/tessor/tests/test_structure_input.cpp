// Structure input: keyword lines against the job state they leave, the
// keyword file and the command line driven as a user drives them, chemical
// formulas, and the SHELX, PCR and CEL readers.  The four SHELX samples are
// compared with what an independent reader (cctbx) gives for them
// (tools/make_tessor_shelx_fixtures.py wrote data/shelx_cctbx.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_test_cif_atoms.h"
#include "tessor_test_util.h"
#include "tessor_test_oracles.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

// Each test works in a folder of its own, with the job state reset.
struct StructureInput : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  fs::path old_dir;
  fs::path dir;
  void SetUp() override {
    old_dir = fs::current_path();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = old_dir / (std::string("structure_") + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    TESSOR_INIT();
    keyword_source = KeywordSource::none;
  }
  void TearDown() override {
    keyword_source = KeywordSource::none;
    TESSOR_INIT();
    fs::current_path(old_dir);
  }
  // One line as a user types it: upper-cased, to the structure keywords.
  // Handles the line; gives back what it wrote.
  std::string kw(const std::string& line) {
    const std::size_t before = screen.text().size();
    not_library_keyword = false;
    IDENTIFICATION_QBF_KEYWORDS(brtl::pad(U_CASE_STRING(line), 256));
    return screen.text().substr(before);
  }
};

std::string sys() { return CELL_CRYSTAL_SYSTEM.tstr(); }

std::array<float, 6> cell6() {
  return {CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2],
          CELL_PARAM.angle[0], CELL_PARAM.angle[1], CELL_PARAM.angle[2]};
}

TEST_F(StructureInput, CellFormsCompleteTheCellAndNameItsSystem) {
  struct Row {
    const char* line;
    std::array<float, 6> cell;
    const char* system;
  } rows[] = {
      {"CELL 5.43", {5.43f, 5.43f, 5.43f, 90, 90, 90}, "cubic"},
      {"CELL 4 6", {4, 4, 6, 90, 90, 90}, "tetragonal"},
      {"CELL 5 6 7", {5, 6, 7, 90, 90, 90}, "orthorhombic"},
      {"CELL 5 6 7 101.5", {5, 6, 7, 90, 101.5f, 90}, "monoclinic"},
      {"CELL= 5 5 7 90 90 120", {5, 5, 7, 90, 90, 120}, "hexagonal"},
      {"CELL 5 5 5 80 80 80", {5, 5, 5, 80, 80, 80}, "rhomboedral"},
      {"cell_parameters 5 6 7 80 85 95", {5, 6, 7, 80, 85, 95}, "triclinic"},
      {"CELL 5 6 7 90 90 120", {5, 6, 7, 90, 90, 120}, "?"},
      {"CELL 5.4321(3) 5.4321(3) 5.4321(3) 90 90 90", {5.4321f, 5.4321f, 5.4321f, 90, 90, 90}, "cubic"},
      // Seven values: the wavelength first, with or without details.
      {"CELL 0.71073 5 5 5 90 90 90", {5, 5, 5, 90, 90, 90}, "cubic"},
      {"CELL 0.71073 5 6 7 90 90 90 NO_DETAILS", {5, 6, 7, 90, 90, 90}, "orthorhombic"},
      // More than seven: the cell is the first six values, no wavelength.
      {"CELL 5 6 7 90 90 90 90 90", {5, 6, 7, 90, 90, 90}, "orthorhombic"},
  };
  for (const Row& r : rows) {
    TESSOR_INIT();
    kw(r.line);
    EXPECT_TRUE(CELL_KNOWN) << r.line;
    EXPECT_EQ(cell6(), r.cell) << r.line;
    EXPECT_EQ(sys(), r.system) << r.line;
    EXPECT_EQ(CRYSTAL_SYSTEM.tstr(), r.system) << r.line;
  }
  TESSOR_INIT();
  kw("CELL 0.71073 5 6 7 90 90 90 NO_DETAILS");
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.71073f);
  EXPECT_TRUE(WAVE_KNOWN);
  EXPECT_FALSE(SHOW_DETAILS);
  TESSOR_INIT();
  const float wave = WAVELENGTH;
  EXPECT_NE(kw("CELL 5 6 7 90 90 90 90 90").find("  ! CELL: 8 values given: the values after the sixth are ignored !"),
            std::string::npos);
  EXPECT_FLOAT_EQ(WAVELENGTH, wave);
  kw("CELL 5.4321(3) 5.4321(3) 5.4321(3) 90 90 90");
  EXPECT_TRUE(CELL_ESD_KNOWN);
  EXPECT_NE(screen.text().find("  > CELL PARAMETERS:      5.43210     5.43210     5.43210    90.00000"),
            std::string::npos);
}

TEST_F(StructureInput, BadCellsAreRejectedAndTheCellHeldStays) {
  struct Row {
    const char* line;
    const char* message;
  } rows[] = {
      {"CELL 0.05 5 5 90 90 90", "  Wrong cell parameters values !!"},
      {"CELL 5 0.05 5 90 90 90", "  Wrong cell parameters values !!"},
      {"CELL 5 5 5 90 190 90", "  Wrong angles values !!"},
      {"CELL 5 5 5 90 -90 90", "  Wrong angles values !!"},
      {"CELL 5 5 5 0 90 90", "  Wrong angles values !!"},
      {"CELL 5 6 7 90 90", "  Warning: 6 arguments are mandatory for CELL keyword ..."},
      {"CELL", "  Warning: 6 arguments are mandatory for CELL keyword ..."},
      {"CELL 5 A 7", "   >> Error reading file at line: CELL !"},
      {"CELL MY.DATA.P4P", "   >>> Problem reading P4P file <<<"},
      {"CELL NOWHERE.INS", " >>> NOWHERE.INS does not exist !"},
  };
  for (const Row& r : rows) {
    TESSOR_INIT();
    kw("CELL 4 5 6");
    tessor_test::Screen s;
    kw(r.line);
    EXPECT_NE(s.text().find(r.message), std::string::npos) << r.line << "\n" << s.text();
    EXPECT_TRUE(CELL_KNOWN) << r.line;
    EXPECT_EQ(cell6(), (std::array<float, 6>{4, 5, 6, 90, 90, 90})) << r.line;
  }
  // The extension is the text after the last dot, in any case.
  EXPECT_EQ(cell_file_kind("MY.DATA.P4P"), CELL_FILE_P4P);
  EXPECT_EQ(cell_file_kind("job.res"), CELL_FILE_INS);
  EXPECT_EQ(cell_file_kind("a.b_red.sum"), CELL_FILE_SUM);
  EXPECT_EQ(cell_file_kind("5.43"), 0);
}

// A number that is not finite (or beyond single precision) is refused by
// every keyword that reads numbers, the keyword named; nothing is stored.
// Labels and titles are texts.
TEST_F(StructureInput, NonFiniteNumbersAreRefusedByEveryKeyword) {
  kw("CELL 4 5 6");
  kw("WAVE 1.5");
  kw("SIZE 0.1 0.2 0.3");
  kw("ATOM O1 O 0.1 0.2 0.3");
  kw("ZUNIT 2");
  const char* lines[] = {"CELL 5 6 NAN", "CELL 5 6 7 90 INF 90", "CELL 5.4(1) NAN(2) 6", "WAVE INF", "WAVE 1E39",
                         "WAVE -INFINITY", "ATOM NA1 NA NAN 0 0", "ATOM NA1 NA 0 0 0 INF", "ATOM NA1 NA 0 0 0 1 -NAN",
                         "SIZE 0.1 0.2 NAN", "ZUNIT INF", "HKL 1 2 NAN", "SF_HKL 1 2 INF", "QVEC 0 0 NAN",
                         "BEAM NEUTRONS WL=NAN", "GEN_HKL STL_MIN=0 STL_MAX=NAN OUT"};
  for (const char* line : lines) {
    const std::string out = kw(line);
    const std::string k = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_NE(out.find("  ! " + k + ": "), std::string::npos) << line << "\n" << out;
    EXPECT_NE(out.find(" is not a finite number: the keyword is not taken !"), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(KEYWORD_REFUSED) << line;
  }
  EXPECT_EQ(cell6(), (std::array<float, 6>{4, 5, 6, 90, 90, 90}));
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.5f);
  EXPECT_FLOAT_EQ(CRYSTAL_SIZE[2], 0.3f);
  EXPECT_EQ(ATOM_COUNT, 1);
  EXPECT_FLOAT_EQ(Z_UNIT_REAL, 2.0f);
  EXPECT_FALSE(NEUTRONS_BEAM);
  kw("ATOM INF O 0.5 0.5 0.5");
  EXPECT_FALSE(KEYWORD_REFUSED);
  EXPECT_EQ(ATOM_COUNT, 2);
  kw("TITL NAN and INF");
  EXPECT_EQ(JOB_TITLE.tstr(), "NAN AND INF");
}

TEST_F(StructureInput, CellFromShelxAndPcrFiles) {
  fs::copy_file(fs::path(BRTL_TEST_DATA) / "ags4.res", "AgS4.res");
  kw("CELL AGS4.RES");
  EXPECT_TRUE(CELL_KNOWN);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell6()[i], (std::array<float, 6>{8.381f, 8.381f, 6.661f, 90, 90, 90})[i], 1e-5);
  EXPECT_EQ(sys(), "tetragonal");
  EXPECT_EQ(LATTICE_SYMBOL.tstr(), "P");
  EXPECT_EQ(SPG.Number, 81);
  EXPECT_EQ(ATOM_COUNT, 0);  // the cell and the group only
  tessor_test::write_file("two.pcr",
                          "COMM two phases\n!     a          b         c        alpha      beta       gamma\n"
                          "  4.1  4.2  4.3  90.0  91.0  90.0\n");
  kw("CELL TWO.PCR");
  EXPECT_EQ(cell6(), (std::array<float, 6>{4.1f, 4.2f, 4.3f, 90, 91, 90}));
}

TEST_F(StructureInput, WaveAndBeam) {
  kw("WAVE X_MO");
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.70932f);
  EXPECT_TRUE(ANODE_KNOWN);
  // Locked to the Mo anode, and told so after the listing of the typed value.
  EXPECT_EQ(tessor_test::lines_of(kw("WAVE 0.7107")).back(),
            "      (lock_wave_value = 0 in the [OPTIONS] section of tessor.ini keeps a typed wavelength)");
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.70932f);
  EXPECT_TRUE(XRAY_ANODE[2].selected);
  EXPECT_NE(screen.text().find("    > WAVELENGTH (A):   0.71070\n"), std::string::npos);
  EXPECT_NE(screen.text().find("\n    > The wavelength 0.71070 is locked to the Mo K-alpha1 anode line: 0.70932 A is used "
                               "now.\n"),
            std::string::npos);
  // An anode value itself, and any value with the lock switched off, go without the line.
  EXPECT_EQ(kw("WAVE 0.70932").find("locked"), std::string::npos);
  const float lock = LOCK_WAVE_VALUE;
  LOCK_WAVE_VALUE = 0.0f;
  EXPECT_EQ(kw("WAVE 0.71073").find("locked"), std::string::npos);
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.71073f);
  LOCK_WAVE_VALUE = lock;
  kw("WAVE 1.2");  // near no anode
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
  EXPECT_FALSE(ANODE_KNOWN);
  kw("WAVE ABC");  // refused: the wavelength held stays
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
  EXPECT_TRUE(WAVE_KNOWN);
  EXPECT_NE(screen.text().find("   >> Error reading file at line: WAVE !"), std::string::npos);

  kw("BEAM NEUTRONS E=25");
  EXPECT_TRUE(NEUTRONS_BEAM);
  EXPECT_EQ(BEAM_TYPE.tstr(), "neutrons");
  EXPECT_FLOAT_EQ(BEAM_ENERGY, 25.0f);
  EXPECT_TRUE(ENERGY_KNOWN);
  EXPECT_FALSE(WAVE_KNOWN);
  EXPECT_NEAR(WAVELENGTH, 9.045f / 5.0f, 1e-5f);  // the energy gives the wavelength at once
  kw("BEAM NEUTRONS 2.4");
  EXPECT_FLOAT_EQ(WAVELENGTH, 2.4f);
  EXPECT_TRUE(WAVE_KNOWN);
  kw("BEAM NEUTRONS ABC");
  EXPECT_FLOAT_EQ(WAVELENGTH, 2.4f);
  EXPECT_FLOAT_EQ(BEAM_ENERGY, 25.0f);
  kw("WAVE 1.2");  // a neutron wavelength is taken as written
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
  EXPECT_TRUE(NEUTRONS_BEAM);
  kw("WAVE X_MO");  // an anode name is no neutron wavelength
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.2f);
  kw("BEAM ELECTRONS 0.025");
  kw("WAVE 0.0251");  // an electron wavelength is not locked to an anode
  EXPECT_TRUE(ELECTRONS_BEAM);
  EXPECT_FALSE(X_RAYS_BEAM);
  EXPECT_FLOAT_EQ(WAVELENGTH, 0.0251f);
  kw("BEAM X_CU");
  EXPECT_TRUE(X_RAYS_BEAM);
  EXPECT_FALSE(NEUTRONS_BEAM);
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.54059f);
  EXPECT_NE(screen.text().find("    . wavelength (A):   1.540590"), std::string::npos);
}

TEST_F(StructureInput, TitleGroupSizeAndZ) {
  kw("TITL  my compound");
  EXPECT_EQ(JOB_TITLE.tstr(), "MY COMPOUND");
  kw("SPGR P 21/c");
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 21/C");
  EXPECT_TRUE(SPGR_KNOWN);
  kw("SIZE 0.1 0.2 0.3");
  EXPECT_EQ(CRYSTAL_SIZE, (brtl::Vec3f{0.1f, 0.2f, 0.3f}));
  EXPECT_TRUE(SIZE_KNOWN);
  kw("CHEM C12H20O2");
  kw("ZUNIT 4.5");
  EXPECT_FLOAT_EQ(Z_UNIT_REAL, 4.5f);
  EXPECT_EQ(Z_UNIT, 4);
  EXPECT_EQ(DENSITY_Z, 4);
  EXPECT_FLOAT_EQ(SFAC_UNITS[1], 54.0f);  // 4.5 x 12 carbon atoms per cell
  EXPECT_NE(screen.text().find("  > Z (num. of molecular unit):   4.5"), std::string::npos);
}

TEST_F(StructureInput, ChemicalFormulas) {
  struct Row {
    const char* formula;
    float z;  // 0: no Z given
    std::vector<std::pair<std::string, float>> species;  // symbol, atoms per cell
  } rows[] = {
      {"C12H20O2", 0, {{"C", 12}, {"H", 20}, {"O", 2}}},
      {"C12H20O2", 4, {{"C", 48}, {"H", 80}, {"O", 8}}},
      {"C12 H20 O2", 0, {{"C", 12}, {"H", 20}, {"O", 2}}},
      {"Na Cl", 0, {{"Na", 1}, {"Cl", 1}}},
      {"NaCl", 0, {{"NaCl", 1}}},
      {"'C6 H6'", 0, {{"C", 6}, {"H", 6}}},
      {"\"C6 H6\"", 0, {{"C", 6}, {"H", 6}}},
      {"C~6 H6", 0, {{"C", 6}, {"H", 6}}},
      {"Fe0.5Co0.5", 0, {{"Fe", 0.5f}, {"Co", 0.5f}}},
  };
  for (const Row& r : rows) {
    TESSOR_INIT();
    if (r.z > 0) {
      Z_UNIT_REAL = r.z;
      Z_KNOWN = true;
    }
    std::string t = brtl::pad(r.formula, 256);
    int n = COUNT_WORDS(t);
    DECODE_CHEM_STRING(t, n);
    ASSERT_EQ(SPECIES_COUNT, static_cast<int>(r.species.size())) << r.formula;
    for (std::size_t i = 0; i < r.species.size(); ++i) {
      EXPECT_EQ(SFAC_TYPES[i + 1].tstr(), r.species[i].first) << r.formula;
      EXPECT_FLOAT_EQ(SFAC_UNITS[i + 1], r.species[i].second) << r.formula;
    }
    EXPECT_TRUE(CHEM_KNOWN);
    EXPECT_TRUE(Z_KNOWN);
  }
  EXPECT_FLOAT_EQ(Z_UNIT_REAL, 1.0f);
  // The rebuilt text: a blank, the symbol, a blank, the count in F8.2.
  TESSOR_INIT();
  SPECIES_COUNT = 2;
  SFAC_TYPES[1] = "C";
  SFAC_TYPES[2] = "H";
  SFAC_UNITS[1] = 48;
  SFAC_UNITS[2] = 80;
  GET_CONTENT();
  EXPECT_EQ(CHEM_FORMULA.tstr(), " C    48.00 H    80.00");
  // Wrong formulas keep the species held before.
  for (const char* bad : {"C 12 H 20", "12C", "C12x H2"}) {
    tessor_test::Screen s;
    kw("CHEM C2 H6");
    kw(std::string("CHEM ") + bad);
    EXPECT_EQ(SPECIES_COUNT, 2) << bad;
    EXPECT_EQ(SFAC_TYPES[1].tstr(), "C") << bad;
    EXPECT_TRUE(s.text().find("WRONG CHEMICAL FORMULA") != std::string::npos ||
                s.text().find(" Wrong molecular formula: C12X H2 !!") != std::string::npos)
        << bad << s.text();
  }
  // A count is a number of atoms above 0 and up to 10000: beyond it the
  // formula is refused with the count named (a count of 99999 left the
  // molecular weight in asterisks, -2 a negative weight).
  for (const char* bad : {"TI O99999", "TI O-2", "TI O1E30", "TI O0", "TIO-2147483648"}) {
    tessor_test::Screen s;
    kw("CHEM C2 H6");
    kw(std::string("CHEM ") + bad);
    EXPECT_EQ(SPECIES_COUNT, 2) << bad;
    EXPECT_EQ(SFAC_TYPES[1].tstr(), "C") << bad;
    EXPECT_NE(s.text().find("is not a number above 0 and up to 10000"), std::string::npos) << bad << s.text();
  }
  kw("CHEM TI O10000");
  EXPECT_EQ(SPECIES_COUNT, 2);
  EXPECT_FLOAT_EQ(CHEM_CONTENT[2], 10000.0f);
}

TEST_F(StructureInput, CoordinatesWithFractions) {
  struct Row {
    const char* words;
    brtl::Vec3f x;
    float biso, occ;
  } rows[] = {
      {"1/2 -1/4 0.125", {0.5f, -0.25f, 0.125f}, 0.2f, 1.0f},
      {"5/8 0 0", {0.625f, 0, 0}, 0.2f, 1.0f},
      {"1/5 +1/2 -2/3", {0.2f, 0.5f, -0.66667f}, 0.2f, 1.0f},
      {"1/3 0 0 0.8", {0.33333f, 0, 0}, 0.8f, 1.0f},
      {"1/3 0 0 0.8 0.5", {0.33333f, 0, 0}, 0.8f, 0.5f},
  };
  for (const Row& r : rows) {
    TESSOR_INIT();
    kw(std::string("ATOM A1 C ") + r.words);
    ASSERT_EQ(ATOM_COUNT, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ATOM_COORD[1][i], r.x[i], 1e-5) << r.words;
    EXPECT_FLOAT_EQ(ATOM_BISO[1], r.biso) << r.words;
    EXPECT_FLOAT_EQ(ATOM_OCC_PERC[1], r.occ) << r.words;
  }
  // A word that is neither a fraction nor a number leaves no old value.
  TESSOR_INIT();
  ATOM_COORD[1] = {0.7f, 0.7f, 0.7f};
  kw("ATOM A1 C 1/2 ABC 0");
  EXPECT_EQ(ATOM_COORD[1], (brtl::Vec3f{0, 0, 0}));
  EXPECT_NE(screen.text().find("  ! Wrong atomic coordinate: ABC !"), std::string::npos);
  kw("QVEC +1/2 0 1/3");
  EXPECT_NEAR(QVEC[0], 0.5f, 1e-6);
  EXPECT_NEAR(QVEC[2], 0.33333f, 1e-5);
  kw("QVEC 10/9 1/11 0");
  EXPECT_NEAR(QVEC[0], 1.11111f, 1e-5);
  EXPECT_NEAR(QVEC[1], 1.0f / 11.0f, 1e-6);
  kw("QVEC 0.5 0 0.333");
  EXPECT_EQ(QVEC, (brtl::Vec3f{0.5f, 0.0f, 0.333f}));
}

TEST_F(StructureInput, AtomsAndTheirSpecies) {
  kw("ATOM FE1 FE 0 0 0");
  EXPECT_FLOAT_EQ(ATOM_BISO[1], 0.2f);
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[1], 1.0f);
  EXPECT_EQ(SPECIES_COUNT, 1);
  kw("ATOM O1 O 0.1(2) 0.2 0.3");
  EXPECT_FLOAT_EQ(ATOM_COORD[2][0], 0.1f);
  kw("ATOM FE2 FE 1/2 1/2 0");
  EXPECT_EQ(SPECIES_COUNT, 2);
  EXPECT_EQ(SFAC_TYPES[1].tstr(), "FE");
  EXPECT_FLOAT_EQ(SFAC_UNITS[1], 2.0f);  // one site multiplicity per atom without a group
  kw("ATOM X1 C 0.1 ZZ 0.3");
  EXPECT_EQ(ATOM_COUNT, 4);  // the atom keeps its place
  EXPECT_NE(screen.text().find("... Wrong y atomic coordinate ..."), std::string::npos);
  kw("ATOM X1 C 0.1");
  EXPECT_EQ(ATOM_COUNT, 4);
  EXPECT_NE(screen.text().find("  Warning: 5 arguments are mandatory for ATOM keyword ..."), std::string::npos);
  // A restarted list does not add to the counts of an earlier content.
  TESSOR_INIT();
  SFAC_UNITS[1] = 24.0f;
  kw("ATOM O1 O 0.1 0.2 0.3");
  EXPECT_FLOAT_EQ(SFAC_UNITS[1], 1.0f);
  // In a space group: the site multiplicity counts the species and, with
  // occupancies given times the multiplicity, scales them to the first atom.
  TESSOR_INIT();
  atom_occ_type = 1;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("F m -3 m", SPG);
  {
    tessor_test::Screen s;
    kw("ATOM NA1 NA 0 0 0 0.5 0.5");
    kw("ATOM CL1 CL 0.5 0.5 0.5 0.8 0.25");
    EXPECT_NE(s.text().find("    > ATOM: NA1       NA  0.000000  0.000000  0.000000  0.500000   1.0000      m =   4"),
              std::string::npos)
        << s.text();
  }
  EXPECT_EQ(ATOM_MULT[1], 4);
  EXPECT_FLOAT_EQ(OCC_SCALE, 192.0f * 0.5f / 4.0f);
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[2], 0.5f);
  EXPECT_FLOAT_EQ(SFAC_UNITS[2], 4.0f);
  atom_occ_type = 0;
  SPG_INIT();
  // Uiso given.
  TESSOR_INIT();
  atom_adp_type = 1;
  kw("ATOM O1 O 0.1 0.2 0.3 0.01");
  EXPECT_FLOAT_EQ(ATOM_UISO[1], 0.01f);
  EXPECT_NEAR(ATOM_BISO[1], 0.7895684f, 1e-6);
  // No overrun past the last atom.
  TESSOR_INIT();
  ATOM_COUNT = MAX_ATOMS;
  tessor_test::Screen s;
  kw("ATOM O1 O 0.1 0.2 0.3");
  EXPECT_EQ(ATOM_COUNT, MAX_ATOMS);
  EXPECT_NE(s.text().find("at most 1200 ATOM lines are kept"), std::string::npos);
}

TEST_F(StructureInput, ContentKeywords) {
  kw("CONT C 24 H 40");
  EXPECT_EQ(SPECIES_COUNT, 2);
  EXPECT_FLOAT_EQ(SFAC_UNITS[2], 40.0f);
  EXPECT_TRUE(CONT_KNOWN);
  EXPECT_EQ(CHEM_FORMULA.tstr(), "CONT C 24 H 40");
  kw("CONT C 24 H");
  EXPECT_EQ(SPECIES_COUNT, 1);
  kw("CONT C 24 H 40");
  kw("CONT C X H 40");
  EXPECT_EQ(SPECIES_COUNT, 2);  // refused whole
  EXPECT_FLOAT_EQ(SFAC_UNITS[1], 24.0f);
  EXPECT_NE(screen.text().find(" ! Wrong format for CONT keyword !"), std::string::npos);
  // SFAC with no line to follow it is dropped (no wait, no stop).
  kw("SFAC SI O");
  EXPECT_EQ(SPECIES_COUNT, 2);
  EXPECT_EQ(SFAC_TYPES[1].tstr(), "C");
  EXPECT_NE(screen.text().find("  ! UNIT string is missing ! "), std::string::npos);
  // At the prompt the UNIT values are asked for; the end of the input drops SFAC.
  keyword_source = KeywordSource::keyboard;
  {
    tessor_test::Keyboard k("8 16\n");
    kw("SFAC SI O");
  }
  EXPECT_EQ(SFAC_TYPES[1].tstr(), "SI");
  EXPECT_FLOAT_EQ(SFAC_UNITS[2], 16.0f);
  EXPECT_TRUE(SFAC_UNIT_KNOWN);
  EXPECT_FALSE(CONT_KNOWN);
  {
    tessor_test::Keyboard k("");
    kw("SFAC NA CL");
  }
  EXPECT_EQ(SFAC_TYPES[1].tstr(), "SI");
  kw("MU");
  EXPECT_TRUE(MU_REQUESTED);
}

TEST_F(StructureInput, ReflectionRequestsKeepTwoLists) {
  kw("HKL 1 0 0");
  kw("SF_HKL 1 1 1");
  kw("HKL 2 0 0");
  EXPECT_EQ(HKL_COUNT, 2);
  EXPECT_EQ(SF_HKL_COUNT, 1);
  EXPECT_EQ(HKL_LIST[1], (brtl::Vec3f{1, 0, 0}));
  EXPECT_EQ(HKL_LIST[2], (brtl::Vec3f{2, 0, 0}));
  EXPECT_EQ(SF_HKL_LIST[1], (brtl::Vec3f{1, 1, 1}));
  EXPECT_TRUE(SF_HKL_REQUESTED);
  EXPECT_NE(screen.text().find("   CELL parameters have to be known for structure factor calculation ..."),
            std::string::npos);
  // A systematic absence is not kept.
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup("I m -3 m", SPG);
  kw("HKL 1 0 0");
  EXPECT_EQ(HKL_COUNT, 2);
  EXPECT_NE(screen.text().find("IS a SYSTEMATIC absence"), std::string::npos);
  kw("HKL 1 1 0");
  EXPECT_EQ(HKL_COUNT, 3);
  EXPECT_NE(screen.text().find("  > HKL:   1.00  1.00  0.00      mult =  12"), std::string::npos);
  kw("SUPERCELL 2 0 3 PCR");
  EXPECT_EQ(SUPERCELL_MULT, (std::array<int, 3>{2, 1, 3}));
  EXPECT_TRUE(SUPERCELL_KNOWN && SUPERCELL_PCR);
  kw("STAR_K OWN");
  EXPECT_TRUE(STAR_K_REQUESTED && STAR_K_OWN_ROUTINE);
}

// A standard deviation of the cell that is not a positive finite number (a
// file may hold one) is listed as unknown, not as a negative or endless
// count of digits.
TEST_F(StructureInput, CellSigmasThatAreNoPositiveNumbersAreListedAsUnknown) {
  kw("CELL 5 6 7");
  for (float bad : {-1.0f, -1.0e30f, std::nanf(""), 1.0e30f}) {
    SCOPED_TRACE(bad);
    UNIT_CELL.param_ESD = {bad, 0.001f, 0.001f};
    UNIT_CELL.angle_ESD = {0.0f, 0.0f, 0.0f};
    CELL_ESD_KNOWN = true;
    const std::size_t before = screen.text().size();
    VOLUME_CALCULATION("out");
    const std::string shown = screen.text().substr(before);
    EXPECT_NE(shown.find("     a =     5.0000 A\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("     b =     6.0000(10) A\n"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("(-"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("***"), std::string::npos) << shown;
  }
  CELL_ESD_KNOWN = false;
}

TEST_F(StructureInput, SymmetryOperatorsAsTextAndAsNumbers) {
  kw("SYMM -X, Y+1/2, -Z");
  ASSERT_EQ(SYMM_OP_COUNT, 1);
  EXPECT_EQ(SYMM_OP_XYZ[1][0].tstr(), "-x");
  EXPECT_EQ(SYMM_OP_XYZ[1][1].tstr(), "y+1/2");
  EXPECT_EQ(SYMM_OP_XYZ[1][2].tstr(), "-z");
  EXPECT_TRUE(SYMM_AS_TEXT);
  kw("SYMM -x y -z");
  EXPECT_EQ(SYMM_OP_COUNT, 2);
  EXPECT_NE(screen.text().find("   Bad input format of symmetry operator: use comma !!"), std::string::npos);
  kw("SYMM -1 0 0 0 0 1 0 0.5 0 0 -1 0");
  EXPECT_EQ(SYMM_OP_COUNT, 3);
  EXPECT_EQ(SYMM_OP_ROT[3], (brtl::Mat3f{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}));
  EXPECT_EQ(SYMM_OP_TRANS[3], (brtl::Vec3f{0, 0.5f, 0}));
  EXPECT_TRUE(SYMM_AS_MATRIX);
  EXPECT_FALSE(SYMM_AS_TEXT);
  kw("SYMM 1 0 0");
  EXPECT_NE(screen.text().find("   >> Error reading file at line: SYMM !"), std::string::npos);
  SYMM_OP_COUNT = MAX_SYMM_OPS;
  kw("SYMM x,y,z");
  EXPECT_EQ(SYMM_OP_COUNT, MAX_SYMM_OPS);
}

TEST_F(StructureInput, DetailsWordsAndUnknownKeywords) {
  kw("SPGR P 1 NO_DETAILS");
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 1");
  EXPECT_FALSE(SHOW_DETAILS);
  kw("CELL 5 NO_OUT 6");
  EXPECT_EQ(cell6(), (std::array<float, 6>{5, 5, 6, 90, 90, 90}));
  EXPECT_EQ(screen.text().find("CELL PARAMETERS"), std::string::npos);
  kw("CELL 5 6");
  EXPECT_TRUE(SHOW_DETAILS);
  EXPECT_FALSE(not_library_keyword);
  tessor_test::Screen s;
  kw("FOO 1 2");
  EXPECT_TRUE(not_library_keyword);
  EXPECT_EQ(s.text(), "");
}

TEST_F(StructureInput, KeywordFileReadWhole) {
  tessor_test::write_file("all.qbf",
                          "  cell 5.43 5.43 5.43 90 90 90 ! cubic\n! comment\n# comment\n\nfoo 1\n"
                          "sfac c h o\nunit 24 40 4\nspgr p 1\nSFAC C\n");
  namespace u = brtl::units;
  ASSERT_EQ(u::open(55, "all.qbf", {u::Status::Old, u::Action::Read}), u::io_ok);
  tessor_test::Screen s;
  READ_QBF_INPUT_FILE(55);
  u::close(55);
  EXPECT_EQ(cell6(), (std::array<float, 6>{5.43f, 5.43f, 5.43f, 90, 90, 90}));
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 1");
  ASSERT_EQ(SPECIES_COUNT, 3);  // the last SFAC line has no UNIT line and is dropped
  EXPECT_FLOAT_EQ(SFAC_UNITS[2], 40.0f);
  EXPECT_EQ(CHEM_FORMULA.tstr(), " C    24.00 H    40.00 O     4.00");
  const std::string t = s.text();
  EXPECT_NE(t.find("   \n    Input: FOO 1\n    Unknown TESSOR keyword !!\n   \n"), std::string::npos) << t;
  EXPECT_EQ(t.find("comment"), std::string::npos);
  EXPECT_NE(t.find("  ! UNIT string is missing ! \n"), std::string::npos);
  EXPECT_EQ(keyword_source, KeywordSource::none);
}

TEST_F(StructureInput, SmallRoutines) {
  std::string name = "unchanged";
  GET_CRYSTAL_SYSTEM_FROM_SP(62, name);
  EXPECT_EQ(brtl::trim(name), "orthorhombic");
  GET_CRYSTAL_SYSTEM_FROM_SP(74, name);
  EXPECT_EQ(brtl::trim(name), "orthorhombic");
  GET_CRYSTAL_SYSTEM_FROM_SP(231, name);
  EXPECT_EQ(brtl::trim(name), "orthorhombic");
  brtl::Mat3f m{{{1, 0, 0}, {0, 0.9995f, 0}, {0, 0, 2}}};
  CHECK_MATRICE(m);
  EXPECT_TRUE(MATRIX_INTEGRAL);
  m[1][1] = 0.998f;
  CHECK_MATRICE(m);
  EXPECT_FALSE(MATRIX_INTEGRAL);
  EXPECT_NEAR(MATRIX_DETERMINANT, 1.996f, 1e-5);
  WAVELENGTH = 1.3f;
  INCIDENT_BEAM();
  EXPECT_FALSE(ANODE_KNOWN);
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.3f);
  CELL_PARAM.param = {5, 6, 7};
  CELL_PARAM.angle = {90, 100, 90};
  CELL_PARAM_ESD.param_ESD = {0, 0, 0};
  CELL_PARAM_ESD.angle_ESD = {0, 0, 0};
  CREATE_CELL_OBJECT();
  EXPECT_NEAR(CURRENT_CELL.CellVol, 5 * 6 * 7 * std::sin(100.0 * M_PI / 180.0), 1e-3);
  EXPECT_EQ(CURRENT_CELL.Vol_Std, 0.0f);
}

// ---------------------------------------------------------------------------
// SHELX files against the independent reader.


std::string sample_path(const std::string& file) {
  if (file == "thpp.ins" || file == "sucrose_p1.res" || file == "sigi.ins") return std::string(BRTL_SOURCE_ROOT) + "/library/formats/tests/data/" + file;
  return std::string(BRTL_TEST_DATA) + "/" + file;
}

TEST_F(StructureInput, ShelxSamplesReadAsTheIndependentReaderSays) {
  const auto oracle = tessor_test::shelx_oracle(std::string(BRTL_TEST_DATA) + "/shelx_cctbx.txt");
  ASSERT_EQ(oracle.size(), 4u);
  for (const auto& [file, o] : oracle) {
    TESSOR_INIT();
    VERIF_SFAC_UNIT(sample_path(file));
    EXPECT_TRUE(FILE_READ_OK) << file;
    READ_INS_INPUT_FILE(sample_path(file), "ALL");
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell6()[static_cast<std::size_t>(i)], o.cell[static_cast<std::size_t>(i)], 1e-3) << file;
    // A file without LATT is centrosymmetric (LATT 1): P -1 where the
    // independent reader takes P 1.
    const bool no_latt = file == "sigi.ins";
    std::string hm = SPG_SYMBOL.tstr();
    hm.erase(std::remove(hm.begin(), hm.end(), ' '), hm.end());
    EXPECT_EQ(SPG.Number, no_latt ? 2 : o.group) << file;
    EXPECT_EQ(hm, no_latt ? std::string("P-1") : U_CASE_STRING(o.hm)) << file;
    std::string sfac, unit;
    for (int i = 1; i <= SPECIES_COUNT; ++i) {
      sfac += " " + SFAC_TYPES[static_cast<std::size_t>(i)].tstr();
      std::ostringstream u;
      u << " " << SFAC_UNITS[static_cast<std::size_t>(i)];
      unit += u.str();
    }
    EXPECT_EQ(U_CASE_STRING(sfac), o.sfac) << file;
    EXPECT_EQ(unit, o.unit) << file;
    ASSERT_EQ(ATOM_COUNT, static_cast<int>(o.atoms.size())) << file;
    for (int i = 1; i <= ATOM_COUNT; ++i) {
      const auto& a = o.atoms[static_cast<std::size_t>(i - 1)];
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_EQ(U_CASE_STRING(ATOM_LABEL[k].tstr()), a.label) << file;
      EXPECT_EQ(U_CASE_STRING(ATOM_SYMBOL[k].tstr()), U_CASE_STRING(a.element)) << file << " " << a.label;
      EXPECT_NEAR(ATOM_COORD[k][0], a.x, 1e-5) << file << " " << a.label;
      EXPECT_NEAR(ATOM_COORD[k][1], a.y, 1e-5) << file << " " << a.label;
      EXPECT_NEAR(ATOM_COORD[k][2], a.z, 1e-5) << file << " " << a.label;
      EXPECT_NEAR(ATOM_OCC_PERC[k], a.occ, 1e-4) << file << " " << a.label;
      EXPECT_NEAR(ATOM_UISO[k], a.ueq, 2e-5) << file << " " << a.label;
    }
  }
}

TEST_F(StructureInput, ShelxModesAndEdges) {
  // The residual peaks after END are read only with the Q_PEAKS option.
  Q_PEAKS_OPTION = true;
  READ_INS_INPUT_FILE(sample_path("ags4.res"), "ALL");
  EXPECT_EQ(ATOM_COUNT, 28);
  Q_PEAKS_OPTION = false;
  // Cell mode: cell and group only, nothing echoed.
  TESSOR_INIT();
  {
    tessor_test::Screen s;
    READ_INS_INPUT_FILE(sample_path("ags4.res"), "CELL");
    EXPECT_EQ(s.text(), "");
  }
  EXPECT_EQ(SPG.Number, 81);
  EXPECT_EQ(ATOM_COUNT, 0);
  // Silent mode: unique labels whose suffixes clash with no other atom.
  TESSOR_INIT();
  tessor_test::write_file("dup.ins",
                          "TITL dup\nCELL 0.71 5 5 5 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C\nUNIT 4\n"
                          "FVAR 1.0\nC1 1 0.1 0.1 0.1 11.0 0.02\nC1 1 0.2 0.2 0.2 11.0 0.02\n"
                          "C10 1 0.3 0.3 0.3 11.0 0.02\nC1 1 0.4 0.4 0.4 11.0 0.02\nSIZE 0.1 0.2 0.3\nHKLF 5\nEND\n");
  {
    tessor_test::Screen s;
    READ_INS_INPUT_FILE("dup.ins", "NO_OUT");
    EXPECT_EQ(s.text(), "   \n");  // the blank line before the atoms
  }
  ASSERT_EQ(CURRENT_ATOM_LIST.Atom_Count, 4);
  std::vector<std::string> labels;
  for (const auto& a : CURRENT_ATOM_LIST.Atoms) labels.push_back(a.Label.tstr());
  EXPECT_EQ(labels, (std::vector<std::string>{"C11", "C12", "C10", "C13"}));
  EXPECT_TRUE(SIZE_KNOWN);
  EXPECT_EQ(CRYSTAL_SIZE, (brtl::Vec3f{0.1f, 0.2f, 0.3f}));
  EXPECT_TRUE(HKLF5_FLAG);
  EXPECT_FALSE(HKLF4_FLAG);
  // SFAC and UNIT check.
  struct Row {
    const char* text;
    bool ok;
  } rows[] = {
      {"SFAC C H N O\nUNIT 24 30 2 4\n", true},
      {"SFAC C H N O\nUNIT 24 30 2\n", false},
      {"SFAC C H N O\nUNIT 24 30 2 4  ! four species\n", true},
      {"  SFAC C H\n  UNIT 1 2\n", true},
      {"SFAC C H\n", false},
      {"UNIT 1 2\n", false},
  };
  for (const Row& r : rows) {
    tessor_test::write_file("v.ins", r.text);
    VERIF_SFAC_UNIT("v.ins");
    EXPECT_EQ(FILE_READ_OK, r.ok) << r.text;
  }
  // Presence scans and the kept instruction lines.
  tessor_test::write_file("k.ins", "TITL k\nCELL 1 5 5 5 90 90 90\nL.S. 4\nlist 6\nPLAN 20\nFVAR 1\nPLAN 5\nC1 1 0 0 0 11 0.02\n");
  int plan = 0;
  INS_HAS_LS = INS_HAS_LIST6 = INS_HAS_PATT = false;
  for (const char* k : {"FVAR", "L.S.", "PATT", "LIST"}) READ_INS_TO_DETECT_KW("k.ins", k, plan);
  EXPECT_TRUE(INS_HAS_FVAR && INS_HAS_LS && INS_HAS_LIST6);
  EXPECT_FALSE(INS_HAS_PATT);
  EXPECT_EQ(plan, 5);
  READ_INS_SHELX_LINES();
  ASSERT_EQ(SHELX_LINE_COUNT, 4);
  EXPECT_EQ(SHELX_LINES[2].tstr(), "LIST 6");
  EXPECT_EQ(SHELX_LINES[4].tstr(), "FVAR 1");
  // A reflection file is refused before anything is read.
  TESSOR_INIT();
  tessor_test::Screen s;
  READ_INS_INPUT_FILE("data.hkl", "ALL");
  EXPECT_NE(s.text().find("  !! .hkl file is not comptabible with READ_INS keyword !! "), std::string::npos);
  EXPECT_FALSE(CELL_KNOWN);
}

// The SIZE and LIST lines of a SHELX file: a crystal dimension out of 0 to
// 100 mm, a list code that is no whole number of 0 to 8 and numbers past
// those the instruction takes are said with the file and line; a value
// refused is not taken, and the lines after it are read.
TEST_F(StructureInput, ShelxSizeAndListValuesAreChecked) {
  const std::string head = "TITL s\nCELL 0.71 5 5 5 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT -1\nSFAC C\nUNIT 4\n"
                           "FVAR 1.0\nC1 1 0.1 0.1 0.1 11.0 0.02\n";
  struct SizeCase {
    const char* line;
    bool taken;
    const char* message;  // "": none
  } sizes[] = {
      {"SIZE 0.1 0.2 0.3", true, ""},
      {"SIZE 0.1 0.2 0.3 ! mm", true, ""},
      {"SIZE 0 0.2 100", true, ""},
      {"SIZE 0.1 0.2 0.3 0.4", true, "  ! file s.ins, line 9: SIZE takes 3 numbers; ignored: 0.4 !"},
      {"SIZE -1 0.2 0.3", false,
       "  !! file s.ins, line 9: SIZE: a crystal dimension is not a number of 0 to 100 mm; the crystal size is not "
       "taken !!"},
      {"SIZE 0.1 0.2 1e30", false, "line 9: SIZE: a crystal dimension is not a number of 0 to 100 mm"},
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.line);
    TESSOR_INIT();
    tessor_test::write_file("s.ins", head + c.line + "\nHKLF 5\nEND\n");
    tessor_test::Screen s;
    READ_INS_INPUT_FILE("s.ins", "NO_OUT");
    EXPECT_EQ(SIZE_KNOWN, c.taken);
    if (c.taken) EXPECT_FLOAT_EQ(CRYSTAL_SIZE[1], 0.2f);
    EXPECT_TRUE(HKLF5_FLAG);  // the line after SIZE is read
    if (*c.message) EXPECT_NE(s.text().find(c.message), std::string::npos) << s.text();
    else EXPECT_EQ(s.text().find(" ! "), std::string::npos) << s.text();
  }
  struct ListCase {
    const char* line;
    bool list6;
    const char* message;
  } lists[] = {
      {"LIST 6", true, ""},
      {"LIST 6 1", true, ""},
      {"LIST 6 ! fcf", true, ""},
      {"LIST 4", false, ""},
      {"LIST", false, ""},
      {"LIST 6 1 7", true, "  ! file l.ins, line 2: LIST takes 2 numbers; ignored: 7 !"},
      {"LIST 6x", false,
       "  ! file l.ins, line 2: LIST: the list code is not a whole number of 0 to 8; the line is not taken !"},
      {"LIST 6.5", false, "LIST: the list code is not a whole number of 0 to 8"},
      {"LIST 16", false, "LIST: the list code is not a whole number of 0 to 8"},
      {"LIST nan", false, "LIST: the list code is not a whole number of 0 to 8"},
  };
  for (const ListCase& c : lists) {
    SCOPED_TRACE(c.line);
    tessor_test::write_file("l.ins", std::string("TITL l\n") + c.line + "\nFVAR 1\n");
    INS_HAS_LIST6 = false;
    int plan = 0;
    tessor_test::Screen s;
    READ_INS_TO_DETECT_KW("l.ins", "LIST", plan);
    EXPECT_EQ(INS_HAS_LIST6, c.list6);
    if (*c.message) EXPECT_NE(s.text().find(c.message), std::string::npos) << s.text();
    else EXPECT_EQ(s.text(), "");
  }
}

TEST_F(StructureInput, PcrAndCelFiles) {
  tessor_test::write_file(
      "nacl.pcr",
      "COMM NaCl test\n! lambda1  Lambda2    Ratio\n 1.54056  1.54439  0.5\n!Nat Dis Ang\n   2   0   0\n"
      "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
      "Na     NA     0.00000  0.00000  0.00000  0.50000  0.02083   0   0   0    0\n"
      "                 0.00     0.00     0.00     0.00      0.00\n"
      "Cl     CL     0.50000  0.50000  0.50000  0.60000  0.02083   0   0   2    0\n"
      "                 0.00     0.00     0.00     0.00      0.00\n"
      "  0.00100  0.00100  0.00100  0.00000  0.00000  0.00000\n"
      "     0.00     0.00     0.00     0.00     0.00     0.00\n"
      "F m -3 m                 <--Space group symbol\n"
      "!     a          b         c        alpha      beta       gamma\n"
      "  5.6400  5.6400  5.6400  90.0000  90.0000  90.0000\n"
      "COMM second phase\n!     a          b         c        alpha      beta       gamma\n"
      "  9.0  9.0  9.0  90.0  90.0  90.0\n");
  namespace u = brtl::units;
  ASSERT_EQ(u::open(60, "nacl.pcr", {u::Status::Old, u::Action::Read}), u::io_ok);
  READ_PCR_INPUT_FILE(60, "ALL");
  u::close(60);
  EXPECT_EQ(JOB_TITLE.tstr(), "NACL TEST");
  EXPECT_FLOAT_EQ(WAVELENGTH, 1.54056f);
  ASSERT_EQ(ATOM_COUNT, 2);
  EXPECT_EQ(ATOM_LABEL[2].tstr(), "Cl");
  EXPECT_EQ(ATOM_ADP_TYPE[1].tstr(), "isotr");
  EXPECT_EQ(ATOM_ADP_TYPE[2].tstr(), "aniso");
  EXPECT_TRUE(THERM_BETA);
  EXPECT_FALSE(ALL_ISOTROPIC);
  EXPECT_EQ(SPG.Number, 225);
  EXPECT_EQ(cell6(), (std::array<float, 6>{5.64f, 5.64f, 5.64f, 90, 90, 90}));
  EXPECT_NEAR(ATOM_UISO[1], 0.5f / 78.95684f, 1e-7);
  // beta = 2 pi^2 a*^2 U: U11 = 0.001 / (2 pi^2 / 5.64^2).
  EXPECT_NEAR(ATOM_ADP[2][0], 0.001 * 5.64 * 5.64 / (2 * M_PI * M_PI), 1e-6);
  EXPECT_NEAR(ATOM_UISO[2], ATOM_ADP[2][0], 1e-6);
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[1], 1.0f);
  EXPECT_EQ(ATOM_MULT[1], 4);

  tessor_test::write_file("a.cel",
                          "CELL 4.0 4.0 4.0 90 90 90\nNATOM 3\nFe1 26 0 0 0 1.0 0.3\nX1 150 0.5 0.5 0.5\n"
                          "O1 8 0.5 0 0 0.5\nRGNR 221\n");
  ATOM_BISO[2] = 0.9f;
  ASSERT_EQ(u::open(56, "a.cel", {u::Status::Old, u::Action::Read}), u::io_ok);
  READ_CEL_INPUT_FILE(56, "a.cel");
  EXPECT_FALSE(u::is_connected(56));
  ASSERT_EQ(ATOM_COUNT, 2);  // the atom of an unknown element is skipped
  EXPECT_EQ(ATOM_SYMBOL[1].tstr(), "Fe");
  EXPECT_FLOAT_EQ(ATOM_BISO[1], 0.3f);
  EXPECT_EQ(ATOM_SYMBOL[2].tstr(), "O");
  EXPECT_FLOAT_EQ(ATOM_OCC_PERC[2], 0.5f);
  EXPECT_EQ(SPG.Number, 221);
  EXPECT_TRUE(SPGR_KNOWN);
  EXPECT_NE(screen.text().find("a.cel, line 4: no element has the atomic number 150; the atom is skipped !"),
            std::string::npos);
  struct Bad {
    const char* text;
    const char* message;
  } bad[] = {
      {"CELLX 1 2\n", " Error reading a.cel at line 1 (CELL)."},
      {"CELL 4 4 4 90 90 90\nNATOM x\n", " Error reading a.cel at line 2 (natom)."},
      {"CELL 4 4 4 90 90 90\nFe1 26 0 0\n", "  > Problem reading a.cel file. Wrong format ?"},
      {"CELL 4 4 4 90 90 90\nFe1 26 0 0 0\n", " Error reading a.cel (rgnr): the file ends at line 2 without its space group (its rgnr line): it may be cut short."},
      {"CELL 4 4 4 90 90 90\nNATOM 1201\n", "at most 1200 can be kept"},
  };
  for (const Bad& b : bad) {
    tessor_test::Screen s;
    tessor_test::write_file("a.cel", b.text);
    ASSERT_EQ(u::open(56, "a.cel", {u::Status::Old, u::Action::Read}), u::io_ok);
    READ_CEL_INPUT_FILE(56, "a.cel");
    EXPECT_NE(s.text().find(b.message), std::string::npos) << b.text << s.text();
  }
  // A PCR file with more atoms than the list holds keeps the atoms held.
  TESSOR_INIT();
  ATOM_COUNT = 1;
  tessor_test::write_file("big.pcr", "COMM big\n!Nat Dis\n 1300 0\n!Atom Typ X\nA A 0 0 0 0 1 0 0 0\n");
  {
    tessor_test::Screen s;
    ASSERT_EQ(u::open(60, "big.pcr", {u::Status::Old, u::Action::Read}), u::io_ok);
    READ_PCR_INPUT_FILE(60, "ALL");
    u::close(60);
    EXPECT_NE(s.text().find("  ! The file holds 1300 atoms; at most 1200 can be kept: the atoms are not read !"),
              std::string::npos);
  }
  EXPECT_EQ(ATOM_COUNT, 1);
  std::string sym = "??";
  GET_ATOM_TYP(8, sym);
  EXPECT_EQ(sym, "O ");
  GET_ATOM_TYP(0, sym);
  EXPECT_EQ(sym, "O ");
}

// ---------------------------------------------------------------------------
// The program as a user runs it.

struct StructureRun : tessor_test::OwnFolder {
  StructureRun() : OwnFolder("structure_run_") {}
};

// What follows the banner of the log.
std::string after(const std::string& text, const std::string& from) {
  std::size_t p = text.find(from);
  return p == std::string::npos ? text : text.substr(p);
}

// Numbers that count things or become integers are refused beyond their
// bounds, and negative contents and Z with their value; a negative Biso and
// an occupancy outside 0 to 1 are kept with a warning.  Each message names
// the keyword file and its line.
TEST_F(StructureRun, KeywordFileNumbersOutOfTheirBounds) {
  tessor_test::write_file("job.qbf",
                          "ZUNIT 1e30\nZUNIT -4\nCONT C -4 H 2\nSF_HKL 2 2 1e30\nFC_MAX -1e30\nSFAC C H\n"
                          "UNIT 4294967296 2.0\nCELL 5 5 5\nSPGR P 1\nATOM C1 C 0 0 0 -1 1.5\nZUNIT 2\n"
                          "ATOM H1 H 0.1 0.1 0.1 0.5 -1\nCREATE_CIF\n");
  auto r = tessor_test::run_tessor({"job.qbf"});
  EXPECT_EQ(r.status, 0);
  const struct {
    const char* message;
    int line;
  } cases[] = {
      {"    ! ZUNIT: 1E30 is out of range (0 to 10000) !\n   \n", 1},
      {"    ! ZUNIT: -4 is not a number of formula units (Z > 0) !\n   \n", 2},
      {"    ! CONT: -4 atoms of C: a content is not negative !\n   \n", 3},
      {"    ! SF_HKL: 1E30 is out of range (-9999 to 9999) !\n   \n", 4},
      {"    ! FC_MAX: -1E30 is out of range (0 to 100000000) !\n   \n", 5},
      {"    ! UNIT: 0.429496730E+10 is out of range (0 to 1000000) !\n   \n", 7},
      {"    ! ATOM C1: negative ADP_iso -1 (kept) !\n", 10},
      {"    ! ATOM C1: site occupancy 1.5 outside 0 to 1 (kept) !\n", 10},
      // (a negative one went into the CIF written, which the CIF reader refused)
      {"    ! ATOM: -1 is out of range (0 to 10) !\n   \n", 12},
  };
  for (const auto& c : cases) {
    const std::string where = "     >> in file job.qbf, line " + std::to_string(c.line) + "\n";
    EXPECT_NE(r.screen.find(c.message + where), std::string::npos) << c.message << "\n" << r.screen;
  }
  // Nothing was taken from the refused lines; the last Z and the atom are.
  EXPECT_NE(r.screen.find("  > Z (num. of molecular unit):   2.0"), std::string::npos);
  EXPECT_EQ(r.screen.find("  > Z (num. of molecular unit): ****"), std::string::npos);
  EXPECT_EQ(r.screen.find("Structure factor calculation for"), std::string::npos);
  const std::string cif = tessor_test::read_file("tessor_.cif");
  EXPECT_NE(cif.find("C1 "), std::string::npos) << cif;
  EXPECT_EQ(cif.find("H1 "), std::string::npos) << cif;
}

// The numbers of the keywords that size a cell, a supercell, a crystal, an
// angle or an index are refused beyond their bounds, each with the keyword's
// message and, in a keyword file, its file and line, whether the file runs
// line by line, is parsed whole for a batch run or its lines are typed; the
// job keeps what it held, and nothing not finite is listed or written.
// A tab separates a keyword and its values as a blank does, on every road:
// kept in a word it joined two values ("5.593<TAB>6.2" read as 5.593) and
// shifted the others, or made the keyword unknown; in a SHELX file read as
// keywords the CELL line took its wavelength for a.
TEST_F(StructureRun, ATabSeparatesKeywordValuesOnEveryRoad) {
  const std::string job = "CELL\t5.593 6.2\t7.1 90 90 90\nSPGR P 1\nWAVE\t1.5406\nWRITE_CELL\n";
  tessor_test::write_file("tab.qbf", job);
  const auto file = tessor_test::run_tessor({"tab.qbf"});
  const auto batch = tessor_test::run_tessor({}, "x\n2\ntab.qbf\n\n0\n");
  const auto typed = tessor_test::run_tessor({}, job);
  for (const auto* r : {&file, &batch, &typed}) {
    EXPECT_NE(r->screen.find("    > CELL PARAMETERS:      5.59300     6.20000     7.10000    90.00000    90.00000    "
                             "90.00000\n"),
              std::string::npos)
        << r->screen;
    EXPECT_NE(r->screen.find("    > WAVELENGTH (A):   1.54060"), std::string::npos) << r->screen;
    EXPECT_EQ(r->screen.find("Unknown"), std::string::npos) << r->screen;
  }
  std::string res = tessor_test::read_file((fs::path(BRTL_TEST_DATA) / "ags4.res").string());
  res.replace(res.find("CELL 0.71073 8.381"), 18, "CELL 0.71073\t8.381");
  tessor_test::write_file("tab.res", res);
  const auto shelx = tessor_test::run_tessor({"tab.res"});
  EXPECT_NE(shelx.screen.find("    > CELL PARAMETERS:      8.38100     8.38100     6.66100"), std::string::npos)
      << shelx.screen;
  EXPECT_EQ(shelx.screen.find("    > CELL PARAMETERS:      0.71073"), std::string::npos) << shelx.screen;
}

// A SHELX file ends at its HKLF or END line: one cut before both (a broken
// download, an editor's lost tail) lost its last atoms, or the ZERR line
// that CELL takes the deviations from, which the run read without a word.
// It is told with the file, on the command line, by READ_INS and by CELL; a
// file cut after HKLF lost nothing.
TEST_F(StructureRun, AShelxFileWithoutItsEndLineIsToldAsCutShort) {
  const std::string res = tessor_test::read_file((fs::path(BRTL_TEST_DATA) / "ags4.res").string());
  auto head = [&](std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n && at != std::string::npos; ++i) at = res.find('\n', at) + 1;
    return res.substr(0, at);
  };
  const std::string told = "  >> cut.res, line ";
  const std::string why = ": the file ends without its HKLF or END line: it may be cut short.";
  const struct {
    const char* what;
    std::string text;
    bool cut;
  } cases[] = {
      {"whole", res, false},
      {"cut among the atoms", head(20), true},
      {"cut inside an atom line", head(20) + res.substr(head(20).size(), 30), true},
      {"cut after HKLF", head(33), false},
  };
  for (const auto& c : cases) {
    tessor_test::write_file("cut.res", c.text);
    const auto arg = tessor_test::run_tessor({"cut.res"});
    const auto typed = tessor_test::run_tessor({}, "READ_INS cut.res\nQUIT\n0\n");
    const auto cell = tessor_test::run_tessor({}, "CELL cut.res\nQUIT\n0\n");
    for (const auto* r : {&arg, &typed, &cell}) {
      EXPECT_EQ(r->status, 0) << c.what << "\n" << r->screen;
      const std::size_t at = r->screen.find(told);
      EXPECT_EQ(at != std::string::npos && r->screen.find(why, at) != std::string::npos, c.cut)
          << c.what << "\n" << r->screen;
    }
  }
}

// The cell of a PCR file comes after its atoms and profile: a file cut
// before that line read as a structure without a cell (or with the cell
// held before), without a word.  It is told with the file, on the command
// line and by READ_PCR; a file cut after the cell line lost nothing of it.
TEST_F(StructureRun, APcrFileEndingBeforeItsCellLineIsToldAsCutShort) {
  const std::string pcr = tessor_test::read_file((fs::path(BRTL_TEST_DATA) / "writers/thpp_INS.PCR").string());
  auto head = [&](std::size_t n) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) at = pcr.find('\n', at) + 1;
    return pcr.substr(0, at);
  };
  const std::string why = ": the file ends before its cell line: it may be cut short";
  const struct {
    std::size_t lines;  // kept (0: all)
    bool cut;
  } cases[] = {{0, false}, {100, true}, {107, true}, {108, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    tessor_test::write_file("cut.pcr", c.lines ? head(c.lines) : pcr);
    const auto arg = tessor_test::run_tessor({"cut.pcr"});
    const auto typed = tessor_test::run_tessor({}, "READ_PCR cut.pcr\nQUIT\n0\n");
    for (const auto* r : {&arg, &typed}) {
      const std::size_t at = r->screen.find("  >> cut.pcr, line ");
      EXPECT_EQ(at != std::string::npos && r->screen.find(why, at) != std::string::npos, c.cut) << r->screen;
    }
  }
}

TEST_F(StructureRun, KeywordNumbersBeyondTheirBoundsAreRefusedOnEveryRoad) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"SUPERCELL -1 1 1", "    ! SUPERCELL: -1 is out of range (0 to 100) !\n"},
      {"SUPERCELL 2147483648 1 1", "    ! SUPERCELL: 2147483648 is out of range (0 to 100) !\n"},
      {"SIZE -1 0.1 0.1", "    ! SIZE: -1 is out of range (0 to 100) !\n"},
      {"THETA 1e30", "    ! THETA_HKL: 1E30 is out of range (0 to 90) !\n"},
      {"2THETA -5", "    ! 2THETA_HKL: -5 is out of range (0 to 180) !\n"},
      {"STL 6", "    ! STL: 6 is out of range (0 to 5) !\n"},
      {"CELL_ESD 1e30", "    ! CELL_ESD: 1E30 is out of range (0 to 10000) !\n"},
      {"CELL_ESD -1", "    ! CELL_ESD: -1 is out of range (0 to 10000) !\n"},
      {"CELL_ESD 0.1 0.1 0.1 -1e30 0 0", "    ! CELL_ESD: -1E30 is out of range (0 to 180) !\n"},
      {"MATRIX 1e20 0 0 0 1 0 0 0 1", "    ! MATRIX: 1E20 is out of range (-1000 to 1000) !\n"},
      {"UB_MATRIX 1e30 0 0 0 1 0 0 0 1", "    ! UB_MATRIX: 1E30 is out of range (-10 to 10) !\n"},
      {"UB_MATRIX 0 0 0 0 0 0 0 0 0", "    ! UB_MATRIX: the matrix gives no cell ("},
      {"HKL 1e30 0 0", "    ! HKL: 1E30 is out of range (-9999 to 9999) !\n"},
      {"REC_ANG 1e30 0 0 1 0 0", "    ! REC_ANG: 1E30 is out of range (-9999 to 9999) !\n"},
      {"DIR_ANG 1 0 0 1e30 1 0", "    ! DIR_ANG: 1E30 is out of range (-1000 to 1000) !\n"},
      {"SYMM nan 0 0 0 0 1 0 0 0 0 1 0", "    ! SYMM: NAN is not a finite number: the keyword is not taken !\n"},
      {"SYMM 1e30 0 0 0 0 1 0 0 0 0 1 0", "    ! SYMM: 1E30 is out of range (-1000 to 1000) !\n"},
      {"WAVE 1e-30", "    Wrong wavelength value !!\n"},
      {"WAVE 0.005", "    Wrong wavelength value !!\n"},
      {"ATOM C2 C 1e30 0 0", "    ! ATOM: 1E30 is out of range (-1000 to 1000) !\n"},
      {"ATOM C3 C 0 0 0 1e30", "    ! ATOM: 1E30 is out of range (-789.5684 to 789.5684) !\n"},
      {"ATOM C4 C 0 0 0 1.2 -1e30", "    ! ATOM: -1E30 is out of range (0 to 10) !\n"},
      {"GEN_HKL 2THETA_MIN=-1e30 2THETA_MAX=60 PAT", "    ! GEN_HKL: -1E30 is out of range (0 to 180) !\n"},
      {"GEN_HKL STL_MIN=0 STL_MAX=1e30", "    ! GEN_HKL: 1E30 is out of range (0 to 5) !\n"},
      // an upper limit below the lower (the list and pattern were silently
      // not written)
      {"GEN_HKL 2THETA_MIN=10 2THETA_MAX=0 PAT", "    ! GEN_HKL: 0 is out of range (10 to 180) !\n"},
      {"GEN_HKL D_MIN=2 D_MAX=1e-30", "    ! GEN_HKL: 1E-30 is out of range (2 to 10000) !\n"},
      // Counts and multipliers given as reals that are not whole.
      {"SUPERCELL 2.5 1 1", "    ! SUPERCELL: 2.5 is not a whole number !\n"},
      {"SUPERCELL 1 0.5 1", "    ! SUPERCELL: 0.5 is not a whole number !\n"},
      {"SF_HKL 1.5 0 0", "    ! SF_HKL: 1.5 is not a whole number !\n"},
      {"FC_MAX 2.5", "    ! FC_MAX: 2.5 is not a whole number !\n"},
      {"GEN_HKL STL_MIN=0 STL_MAX=0.3 OUT_2.5", "    ! GEN_HKL: 2.5 is not a whole number !\n"},
      // B and U within the bound of every structure road.
      {"THERM B_ISO 1e5", "    ! THERM: 1E5 is out of range (-789.57 to 789.57 A2) !\n"},
      {"THERM U_ISO 0.1 -11", "    ! THERM: -11 is out of range (-10.00 to 10.00 A2) !\n"},
      // A line with more numbers than its keyword takes says so; a value
      // with a decimal comma is none, whichever parser reads the keyword
      // (CELL took 5 of "5,593" without a word, WAVE 1 of "1,5", DIR_ANG
      // and CELL_ESD the 593 as the next value and shifted the others).
      {"WAVE 1.5 2", "    ! WAVE: 2 values given: the values after the first are ignored !\n"},
      {"WAVE 1,5", "    ! WAVE: 1,5 is not a number here: it has a decimal comma (the decimal mark is a point, "
                   "values are separated by blanks): the keyword is not taken !\n"},
      {"CELL 5,593 5 5 90 90 90", "    ! CELL: 5,593 is not a number here: it has a decimal comma"},
      {"ZUNIT 2,5", "    ! ZUNIT: 2,5 is not a number here: it has a decimal comma"},
      {"DIR_ANG 1,593 0 0 0 1 0", "    ! DIR_ANG: 1,593 is not a number here: it has a decimal comma"},
      {"CELL_ESD 0,001 0.001 0.001 0.01 0.01 0.01", "    ! CELL_ESD: 0,001 is not a number here: it has a decimal comma"},
      {"ATOM C2 C 0,5 0.2 0.3", "    ! ATOM: 0,5 is not a number here: it has a decimal comma"},
      {"MATRIX 1,5 0 0 0 1 0 0 0 1", "    ! MATRIX: 1,5 is not a number here: it has a decimal comma"},
      {"SYMM 1,5 0 0 0 0 1 0 0 0 0 1 0", "    ! SYMM: 1,5 is not a number here: it has a decimal comma"},
  };
  const std::string head = "CELL 5 5 5\nSPGR P 1\nATOM C1 C 0.1 0.2 0.3\n";
  std::string job = head;
  for (const auto& c : cases) job += std::string(c.line) + "\n";
  // The job's own listings after the refused lines: whatever they show comes
  // from the first three lines.
  job += "WRITE_CELL\nLST_ATOMS\nCREATE_CIF\n";
  tessor_test::write_file("job.qbf", job);
  const auto lines = tessor_test::run_tessor({"job.qbf"});
  const auto batch = tessor_test::run_tessor({}, "x\n2\njob.qbf\n\n0\n");
  const auto typed = tessor_test::run_tessor({}, job);
  tessor_test::expect_each_told_at_its_line(cases, 4, lines, batch, typed);
  for (const auto* r : {&lines, &batch, &typed}) {
    for (const char* bad : {"NaN", "Infinity", "(Inf)", "> SUPERCELL:", "C1_1"})
      EXPECT_EQ(r->screen.find(bad), std::string::npos) << bad << "\n" << r->screen;
    EXPECT_EQ(r->screen.find("    > Crystal size (mm)"), std::string::npos) << r->screen;
    // The one atom of the job is listed, alone.
    EXPECT_NE(r->screen.find("       1   C1       C        0.10000   0.20000   0.30000"), std::string::npos) << r->screen;
    EXPECT_EQ(r->screen.find("       2   C"), std::string::npos) << r->screen;
  }
  int cifs = 0;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    if (L_CASE_STRING(e.path().extension().string()) != ".cif") continue;
    ++cifs;
    const std::string text = tessor_test::read_file(e.path().string());
    EXPECT_EQ(text.find("Infinity"), std::string::npos) << text;
    EXPECT_NE(text.find("5.00000"), std::string::npos) << text;
  }
  EXPECT_GT(cifs, 0);
}

// The arguments of a line are its blank-separated words, and the read of a
// value ends at a comma: "5,6,7" is one argument read as 5, and the rest of
// the word is said to be ignored, with the file and line, whatever the
// keyword and its parser.  The argument count comes first: "FIND_HKL 1,2 3"
// has two arguments.
TEST_F(StructureRun, ValuesJoinedByCommasAreOneArgument) {
  struct Case {
    const char* line;
    const char* message;
    const char* shown;  // what the line gave, "" for a refused line
  };
  const Case cases[] = {
      {"CELL 5,6,7",
       "    ! CELL: 5,6,7 is one argument (values are separated by blanks): its first value, 5, is read and the rest "
       "of the word, ,6,7, is ignored !\n",
       "    > CELL PARAMETERS:      5.00000     5.00000     5.00000    90.00000    90.00000    90.00000\n"},
      {"CELL 5.1,6.2,7.3 8 9",
       "    ! CELL: 5.1,6.2,7.3 is one argument (values are separated by blanks): its first value, 5.1, is read and "
       "the rest of the word, ,6.2,7.3, is ignored !\n",
       "    > CELL PARAMETERS:      5.10000     8.00000     9.00000    90.00000    90.00000    90.00000\n"},
      {"WAVE 1.5,2",
       "    ! WAVE: 1.5,2 is one argument (values are separated by blanks): its first value, 1.5, is read and the "
       "rest of the word, ,2, is ignored !\n",
       "    > WAVELENGTH (A):   1.50000\n"},
      {"HKL 1,0,0 2 3",
       "    ! HKL: 1,0,0 is one argument (values are separated by blanks): its first value, 1, is read and the rest "
       "of the word, ,0,0, is ignored !\n",
       "    > HKL:   1.00  2.00  3.00\n"},
      {"FIND_HKL 1,2 3", "    Warning: 3 arguments are mandatory for FIND_HKL keyword ...\n", ""},
      {"FIND_HKL 1 2", "    Warning: 3 arguments are mandatory for FIND_HKL keyword ...\n", ""},
      {"SIZE 0,1 0,2", "    Warning: 3 arguments are mandatory for SIZE keyword ...\n", ""},
      {"WAVE 1,5", "    ! WAVE: 1,5 is not a number here: it has a decimal comma", ""},
  };
  std::string job;
  for (const Case& c : cases) job += std::string(c.line) + "\n";
  tessor_test::write_file("job.qbf", job);
  const auto r = tessor_test::run_tessor({"job.qbf"});
  EXPECT_EQ(r.status, 0);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string where = "     >> in file job.qbf, line " + std::to_string(++n) + "\n";
    const std::size_t at = r.screen.find(c.message);
    ASSERT_NE(at, std::string::npos) << r.screen;
    // (the argument count warning is the keyword's own, of the line)
    if (c.message[4] == '!') EXPECT_NE(r.screen.find(where, at), std::string::npos) << r.screen.substr(at, 400);
    if (*c.shown) EXPECT_NE(r.screen.find(c.shown, at), std::string::npos) << r.screen.substr(at, 800);
    // At the prompt, without a file, the same words.
    const auto typed = tessor_test::run_tessor({}, std::string(c.line) + "\n");
    EXPECT_NE(typed.screen.find(c.message), std::string::npos) << typed.screen;
  }
  // A word of one number, or of numbers and blanks only, says nothing.
  const auto plain = tessor_test::run_tessor({";CELL 5 6 7;WAVE 1.5;APPLY_OP x,y,z;"});
  EXPECT_EQ(plain.screen.find("is one argument"), std::string::npos) << plain.screen;
  EXPECT_EQ(plain.screen.find("decimal comma"), std::string::npos) << plain.screen;
}

// Every cell up to the edge bound of 10000 A has its volume and its
// reciprocal cell (the singular matrices are judged whatever the scale); a
// cell with no volume is still refused.
TEST_F(StructureRun, CellsOfLargeEdgesAreTaken) {
  const auto r = tessor_test::run_tessor({";CELL 500 500 500;CELL 10000 10000 10000;CELL 1000 1000 1000 90 90 120;"
                                          "CELL 0.1 0.1 0.1;SPGR P 1;ATOM C1 C 0.1 0.2 0.3;CREATE_INS;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("Bad cell parameters"), std::string::npos) << r.screen;
  for (const char* shown : {"                   .     a =    500.00000 A\n", "                   .     a =  10000.00000 A\n",
                            "                   .     a* =    0.00010 (A-1)\n", "                   .     a =      0.10000 A\n"})
    EXPECT_NE(r.screen.find(shown), std::string::npos) << shown;
  EXPECT_NE(tessor_test::read_file("tessor.ins").find("CELL  0.71073   0.1000   0.1000   0.1000   90.000   90.000   90.000"),
            std::string::npos)
      << tessor_test::read_file("tessor.ins");
  for (const char* flat : {"CELL 5 5 5 60 60 120", "CELL 5 5 5 90 90 180"}) {
    const auto f = tessor_test::run_tessor({std::string(";") + flat + ";WRITE_CELL;"});
    EXPECT_NE(f.screen.find("Wrong angles values !!"), std::string::npos) << flat << "\n" << f.screen;
    EXPECT_EQ(f.screen.find("unit cell volume"), std::string::npos) << flat << "\n" << f.screen;
  }
}

// A refused CELL changes nothing of the job: every writer, on every road
// (a list, a keyword file line by line, a batch run), has the cell held
// before, with its volume and deviations from the file it came from.
TEST_F(StructureRun, ARefusedCellKeepsTheCellHeldForEveryWriter) {
  const std::string job = "CELL 100 100 100\nSPGR P 1\nATOM C1 C 0.1 0.2 0.3\nCELL 5 5 5 90 90 200\n"
                          "CREATE_INS\nCREATE_QOD\nCREATE_QBF\nCREATE_CIF\nCREATE_PCR\n";
  tessor_test::write_file("job.qbf", job);
  std::string list = ";" + job + ";";
  for (char& ch : list)
    if (ch == '\n') ch = ';';
  const std::vector<std::pair<std::vector<std::string>, std::string>> runs = {
      {{list}, ""}, {{"job.qbf"}, ""}, {{}, "x\n2\njob.qbf\n\n0\n"}};
  for (const auto& [args, typed] : runs) {
    const std::string what = args.empty() ? "batch" : args[0];
    for (const char* f : {"tessor.ins", "tessor.QOD", "tessor_.QBF", "tessor_.cif", "tessor.pcr"})
      std::filesystem::remove(f);
    const auto r = tessor_test::run_tessor(args, typed);
    EXPECT_NE(r.screen.find("    Wrong angles values !!\n"), std::string::npos) << what << "\n" << r.screen;
    EXPECT_EQ(r.screen.find("missing"), std::string::npos) << what << "\n" << r.screen;
    if (args.empty()) {
      // The batch run's cell step lists the cell held, once.
      EXPECT_EQ(tessor_test::count_of(r.screen, "                   .     a =    100.00000 A\n"), 1) << r.screen;
      EXPECT_EQ(r.screen.find("      5.00000 A\n"), std::string::npos) << r.screen;
      continue;
    }
    EXPECT_EQ(r.status, 0) << what;
    for (const char* f : {"tessor.ins", "tessor.QOD", "tessor_.QBF", "tessor_.cif", "tessor.pcr"}) {
      ASSERT_TRUE(std::filesystem::exists(f)) << what << " " << f;
      const std::string text = tessor_test::read_file(f);
      EXPECT_NE(text.find("100.0"), std::string::npos) << what << " " << f << "\n" << text;
      EXPECT_EQ(text.find("200.0"), std::string::npos) << what << " " << f << "\n" << text;
    }
  }
  // The cell of a CIF keeps the volume and the deviations the file gives.
  std::filesystem::copy_file(tessor_test::test_data + "cif/hashizume.cif", "hz.cif");
  tessor_test::run_tessor({";READ_CIF hz.cif;CREATE_CIF;"});
  const std::string kept = tessor_test::read_file("tessor_.cif");
  std::filesystem::remove("tessor_.cif");
  tessor_test::run_tessor({";READ_CIF hz.cif;CELL 5 5 5 90 90 200;CREATE_CIF;"});
  const std::string after_refusal = tessor_test::read_file("tessor_.cif");
  const auto items = [](const std::string& text) {
    std::string out;
    for (const std::string& l : tessor_test::lines_of(text))
      if (l.rfind("_cell_", 0) == 0) out += l + "\n";
    return out;
  };
  EXPECT_NE(items(kept).find("_cell_volume                         527.64001\n"), std::string::npos) << items(kept);
  EXPECT_EQ(items(after_refusal), items(kept));
}

// The listings of values at their bounds hold them whole: the indices of
// HKL (9999), a multiplier of 100, a Z of 10000, a B of 789.5 A^2 and the U
// of 10 A^2; a refused ZUNIT lists the Z that holds.
TEST_F(StructureRun, ListingsHoldTheValuesAtTheirBounds) {
  auto r = tessor_test::run_tessor({";CELL 5;HKL 9999 0 0;HKL -999 0 0;SUPERCELL 100 1 1;ZUNIT 10000;ZUNIT -4;"
                                    "THERM B_ISO 789.5 1;THERM U_ISO 10;"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen.find("**"), r.screen.find("*****************************************************************"))
      << r.screen;
  for (const char* shown : {"    > HKL:  9999.00  0.00  0.00\n", "    > HKL:  -999.00  0.00  0.00\n",
                            "         9999.00   0.00   0.00              0.0005       999.9001",
                            "         -999.00   0.00   0.00              0.0050        99.9000",
                            "    > SUPERCELL: 100a *  1b *  1c\n", "    > Z (num. of molecular unit):  10000.0\n",
                            "    ! ZUNIT: -4 is not a number of formula units (Z > 0) !\n   \n"
                            "    > Z (num. of molecular unit):  10000.0 is kept.\n",
                            "        789.5000       9.9991\n", "        10.0000      789.5684\n"})
    EXPECT_NE(r.screen.find(shown), std::string::npos) << shown << "\n" << r.screen;
  r = tessor_test::run_tessor({";ZUNIT -4;"});
  EXPECT_NE(r.screen.find("    > No Z is given: Z = 1 is used for the formula and the cell content.\n"), std::string::npos)
      << r.screen;
}

// Every listing shows a value the keyword took whole, at each bound the
// README lists (the field widens only for a value that does not fit).
TEST_F(StructureRun, ListingsShowEveryBoundWhole) {
  struct Case {
    const char* keywords;
    const char* shown;
  };
  const Case cases[] = {
      {"CELL 5 5 5;SPGR P 1;ATOM C1 C 1000 -1000 0.5 100",
       "    > ATOM: C1         C  1000.000000  -1000.000000  0.500000  100.000000   1.0000"},
      {"CELL 5 5 5;ATOM C1 C -1000 1000 0.5 -100", "    > ATOM: C1         C  -1000.000000  1000.000000  0.500000  -100.000000"},
      {"CELL 5 5 5;CELL_ESD 10000 10000 10000 180 180 180", "                   .     a =     5.0000(10000.0000) A\n"},
      {"CELL 5 5 5;CELL_ESD 10000 10000 10000 180 180 180", "                   .  alfa =    90.0000(180.0000) deg.\n"},
      {"CELL 5 5 5;DIR_ANG 1000 1000 1000 -1000 1000 1000",
       "   -> Vector 2:  -1000.0000 1000.0000 1000.0000 Length:  8660.2539 A\n"},
      {"CELL 5 5 5;REC_ANG 9999 9999 9999 -9999 9999 9999",
       "   -> Vector 2:  -9999.0000 9999.0000 9999.0000 Length:  3463.7554 A-1\n"},
      {"CELL 5 5 5;MATRIX 1000 0 0 0 -1000 0 0 0 1000", "            |   0.0000 -1000.0000   0.0000|\n"},
      {"CELL 5 5 5;MATRIX 1000 1000 1000 1000 -1000 1000 1000 1000 1000",
       "            TWIN  1000.00 1000.00 1000.00 1000.00 -1000.00 1000.00 1000.00 1000.00 1000.00\n"},
      {"CELL 5 5 5;MATRIX 1000 1000 1000 1000 -1000 1000 1000 1000 1000",
       "            | 1000.0000 -1000.0000 1000.0000|\n"},
      {"BEAM NEUTRONS;WAVE 0.01", "            . neutron energy      [(9.045/lambda)**2] :  818120.25000 meV\n"},
      {"SIZE 100 100 100", "              > Crystal size (mm)   :   100.000  100.000  100.000\n"},
      {"SIZE 100 100 100", "        . Crystal volume (mm3)             :  1000000.00000\n"},
      {"CELL 5 5 5;ZUNIT 1000;WRITE_Z", "    > Z unit number of molecular unit) = 1000\n"},
      {"CELL 5 5 5;SPGR P 1;GEN_HKL D_MIN=99 D_MAX=100", "     Nb of reflections in the 99.00000 -  100.00000 d_hkl(A) range:"},
      {"CHEM C10000", "     >> Molecular weight:  120110.00 g/mol\n"},
      {"CHEM C10000", "         C       6            12.0110            10000.00          120110.00        100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keywords);
    const auto r = tessor_test::run_tessor({std::string(";") + c.keywords + ";"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find(c.shown), std::string::npos) << r.screen;
    // No field of asterisks: the lines of stars are the banner's alone.
    for (const std::string& l : tessor_test::lines_of(r.screen))
      if (l.find("**") != std::string::npos && l.find(")**") == std::string::npos)
        EXPECT_EQ(l.find_first_not_of("* "), std::string::npos) << l;
  }
}

// A wavelength is met with its bounds as the float it was read in: WAVE
// 0.01, the lower bound itself, is taken (its float lies below the double
// 0.01); the next value below is not.
TEST_F(StructureRun, WavelengthAtItsBoundIsTaken) {
  for (const auto& [wave, taken] : {std::pair{"0.01", true}, std::pair{"100", true}, std::pair{"0.0099999", false},
                                    std::pair{"100.001", false}}) {
    SCOPED_TRACE(wave);
    const auto r = tessor_test::run_tessor({std::string(";WAVE ") + wave + ";"});
    EXPECT_EQ(r.screen.find("Wrong wavelength value") == std::string::npos, taken) << r.screen;
  }
}

// A keyword file with no keyword says so; a formula CHEM cannot read is
// named with the file and line.
TEST_F(StructureRun, EmptyKeywordFilesAndRefusedFormulas) {
  for (const char* text : {"", "! a comment only\n\n# and another\n"}) {
    tessor_test::write_file("job.qbf", text);
    auto r = tessor_test::run_tessor({"job.qbf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.screen.find("   \n    > job.qbf holds no keyword.\n   \n"), std::string::npos) << r.screen;
  }
  tessor_test::write_file("job.qbf", "CELL 5 5 5\nCHEM C6 H6 1O\nWAVE 1.5\n");
  auto r = tessor_test::run_tessor({"job.qbf"});
  EXPECT_NE(r.screen.find("     ... WRONG CHEMICAL FORMULA ...\n   \n     >> in file job.qbf, line 2\n"), std::string::npos)
      << r.screen;
  EXPECT_EQ(r.screen.find("holds no keyword"), std::string::npos);
}

TEST_F(StructureRun, KeywordFileWithContentAndBadLines) {
  tessor_test::write_file("job.qbf",
                          "! a job\n# and a comment\n\ncell 5.43 5.43 5.43 90 90 90 ! cubic\nSFAC si o\n"
                          "UNIT 8 16\nwave abc\nfoo 1\nspgr F d -3 m\nSFAC C\n");
  auto r = tessor_test::run_tessor({"job.qbf"});
  const std::string expected =
      std::string("  Input TESSOR file: job.qbf\n"
      "   \n   \n      >> Input command: CELL 5.43 5.43 5.43 90 90 90\n   \n"
      "   \n    > CELL PARAMETERS:      5.43000     5.43000     5.43000    90.00000    90.00000    90.00000\n") +
      tessor_test::cell_listing({5.43, 5.43, 5.43, 90, 90, 90}) +
      "   \n      >> Input command: SFAC SI O\n   \n   \n    > SFAC SI O\n    > UNIT 8 16\n   \n"
      "   \n      >> Input command: WAVE ABC\n   \n \n   >> Error reading file at line: WAVE !\n \n"
      "     >> in file job.qbf, line 7\n   \n"
      "   \n      >> Input command: FOO 1\n   \n   \n    > Unknown FOO keyword !\n   \n"
      "     >> in file job.qbf, line 8\n   \n"
      "   \n      >> Input command: SPGR F D -3 M\n   \n   \n    > SPACE GROUP : F D -3 M\n"
      "   \n            > HM symbol : F d -3 m            \n                   IT # : 227\n"
      "                centric : yes (-1 at origin)\n   general multiplicity : 192\n   \n"
      "      Enter SG_INFO [ALL] keyword for more details about selected space group.\n   \n"
      "   \n      >> Input command: SFAC C\n   \n   \n    > SFAC C\n    ! UNIT string is missing ! \n"
      "     >> in file job.qbf, line 10\n   \n   \n";
  // The content with a cell but without Z gives the atomic density and the
  // absorption, not the molecular weight or the density; that listing is
  // looked at on its own.
  std::string screen = after(r.screen, "  Input TESSOR file");
  const std::string unit = "    > UNIT 8 16\n   \n   \n";
  const std::size_t from = screen.find(unit) + unit.size(), to = screen.find("      >> Input command: WAVE ABC");
  ASSERT_TRUE(from != std::string::npos + unit.size() && to != std::string::npos && from <= to) << r.screen;
  const std::string chain = screen.substr(from, to - from);
  screen.erase(from, to - from);
  EXPECT_NE(chain.find("Atomic density"), std::string::npos) << chain;
  EXPECT_NE(chain.find("Absorption coefficient calculation"), std::string::npos) << chain;
  EXPECT_EQ(chain.find("Molecular features"), std::string::npos) << chain;
  EXPECT_EQ(chain.find("Density (g/cm3)"), std::string::npos) << chain;
  EXPECT_EQ(screen.substr(0, expected.size()), expected) << r.screen;
  EXPECT_EQ(r.status, 0);
  const std::string log = tessor_test::read_file("tessor.log");
  EXPECT_NE(log.find("  > UNIT 8 16\n"), std::string::npos);
  // A keyword file whose SFAC line is followed by another keyword stops.
  tessor_test::write_file("stop.qbf", "SFAC C H\nCELL 5\nCELL 6\n");
  r = tessor_test::run_tessor({"stop.qbf"});
  EXPECT_NE(r.screen.find("  ! UNIT string is missing ! "), std::string::npos);
  EXPECT_EQ(r.screen.find("CELL 6"), std::string::npos);
}

TEST_F(StructureRun, KeywordListOnTheCommandLine) {
  auto r = tessor_test::run_tessor({";TITL test; cell 4 6 NO_DETAILS; sfac c; atom c1 c 0 0 1/2; spgr p 4/m;"});
  const std::string expected =
      "   \n   ... TESSOR instruction: TITL TEST\n   \n   \n    . TITL: TEST\n"
      "   \n   ... TESSOR instruction: CELL 4 6 NO_DETAILS\n   \n"
      "   \n   ... TESSOR instruction: SFAC C\n   \n   \n    > SFAC C\n    ! UNIT string is missing ! \n"
      "   \n   ... TESSOR instruction: ATOM C1 C 0 0 1/2\n   \n   \n"
      "    > ATOM: C1         C  0.000000  0.000000  0.500000  0.200000   1.0000\n"
      "   \n   ... TESSOR instruction: SPGR P 4/M\n   \n   \n    > SPACE GROUP : P 4/M\n";
  EXPECT_EQ(after(r.screen, "   \n   ... TESSOR instruction: TITL").substr(0, expected.size()), expected) << r.screen;
  EXPECT_EQ(r.status, 0);
}

TEST_F(StructureRun, TypedLinesAreRecordedOnce) {
  auto r = tessor_test::run_tessor({}, "cell 5 no_details 6\nspgr p 1\nsfac c h\n1 2\nquit\n");
  EXPECT_EQ(tessor_test::read_file("tessor.qbf"), "CELL 5  6\nSPGR P 1\nSFAC C H\nUNIT 1 2\n");
  EXPECT_NE(r.screen.find("  > Enter UNIT values:  "), std::string::npos);
}

TEST_F(StructureRun, ShelxFileNamedOnTheCommandLine) {
  fs::copy_file(fs::path(BRTL_SOURCE_ROOT) / "library/formats/tests/data/sigi.ins", "SIGI.INS");
  auto r = tessor_test::run_tessor({"sigi.ins"});
  EXPECT_NE(r.screen.find("    . LATT:  1 (centric )\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("       >> SPACE GROUP : P -1\n"), std::string::npos);
  EXPECT_NE(r.screen.find("     11 C11  C     -0.26553   0.36133   0.63125   1.00000   0.02541     2   1.00000"),
            std::string::npos);
  tessor_test::write_file("bad.res", "TITL x\nCELL 1 5 5 5 90 90 90\nSFAC C H\nUNIT 1\n");
  r = tessor_test::run_tessor({"bad.res"});
  EXPECT_NE(r.screen.find("   !! Wrong SFAC/UNIT format in bad.res SHELX file !!"), std::string::npos);
}

// SFAC lines that give scattering coefficients (the long form, for
// neutrons or explicit f' and f"): one species a line, its name before its
// numbers, as the library's reader takes them; the file is read, not
// refused with "Wrong SFAC/UNIT format", and the CIF written after it holds
// its atoms and their species.  The short form and a UNIT line that counts
// other species than the SFAC lines are as before.
TEST_F(StructureRun, LongFormSfacLinesNameOneSpeciesEach) {
  const std::string head = "TITL long\nCELL 0.71073 7.1 8.2 9.3 90 100 90\nZERR 2 0.001 0.001 0.001 0 0.01 0\nLATT 1\n";
  const std::string atoms = "FVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.05\nO1 2 0.3 0.2 0.1 11.0 0.05\nHKLF 4\nEND\n";
  const std::string long_c = "SFAC C 2.3100 20.8439 1.0200 10.2075 1.5886 0.5687 0.8650 51.6512 0.2156 =\n"
                             "   0.0033 0.0016 1.15 0.77 12.011\n";
  const std::string long_o = "SFAC O 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.8670 32.9089 0.2508 0.0106 0.0060 "
                             "3.25 0.74 15.999\n";
  struct Case {
    std::string sfac, unit;
    bool read;
  };
  for (const Case& c : {Case{long_c + long_o, "UNIT 8 4\n", true}, Case{"SFAC C O\n", "UNIT 8 4\n", true},
                        Case{long_c + long_o, "UNIT 8 4 2\n", false}}) {
    SCOPED_TRACE(c.sfac + c.unit);
    tessor_test::write_file("long.ins", head + c.sfac + c.unit + atoms);
    fs::remove("out.cif");
    const auto r = tessor_test::run_tessor({";READ_INS long.ins;CREATE_CIF out;"});
    EXPECT_EQ(r.screen.find("Wrong SFAC/UNIT format") == std::string::npos, c.read) << r.screen;
    if (!c.read) continue;
    EXPECT_EQ(r.status, 0);
    const tessor_test::CifStructure cif = tessor_test::cif_structure(tessor_test::read_file("out.cif"));
    ASSERT_EQ(cif.atoms.size(), 2u) << r.screen;
    EXPECT_EQ(cif.atoms.at("C1").type, "C");
    EXPECT_EQ(cif.atoms.at("O1").type, "O");
    EXPECT_DOUBLE_EQ(cif.atoms.at("O1").x[0], 0.3);
  }
}

// The structure files of the SHELX, PCR and PowderCELL roads: a cell, a
// wavelength (0 stands for none), a content or an atom that the keyword of
// the same value refuses is named with its file, line and item; the job
// keeps the cell typed before, so that CONN and the files written later see
// no refused value.
const char* const small_ins =
    "TITL t\nCELL 0.71073 7.1 8.2 9.3 90 100 90\nZERR 2 0.001 0.001 0.001 0 0.01 0\nLATT 1\nSFAC C O\nUNIT 8 4\n"
    "FVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.05\nO1 2 0.3 0.2 0.1 11.0 0.05\nHKLF 4\nEND\n";
const char* const small_cel = "CELL 7.1 7.2 7.3 90 100 90\nNATOM 2\nC1 6 0.5 0 0 0.5\nO1 8 0.1 0.2 0.3 1 0.5\nRGNR 14\n";
const char* const small_pcr =
    "COMM t\n! lambda1  Lambda2    Ratio\n 1.54056  1.54439  0.5\n!Nat Dis Ang\n   1   0   0\n"
    "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    "Na     NA     0.10000  0.20000  0.30000  0.50000  1.00000   0   0   0    0\n"
    "                 0.00     0.00     0.00     0.00      0.00\n"
    "P 1                 <--Space group symbol\n"
    "!     a          b         c        alpha      beta       gamma\n"
    "  7.1000  8.2000  9.3000  90.0000  100.0000  90.0000\n";

// The value of a data item of a CIF text ("" when absent).
std::string cif_value(const std::string& cif, const std::string& item) {
  std::istringstream in(cif);
  for (std::string l; std::getline(in, l);)
    if (l.compare(0, item.size() + 1, item + " ") == 0) return std::string(brtl::trim(l.substr(item.size())));
  return {};
}

TEST_F(StructureRun, StructureFileValuesRefusedKeepTheJob) {
  struct Case {
    std::string file, roads, from, to, message;
  };
  const Case cases[] = {
      {"a.ins", "READ_INS a.ins|CELL a.ins", "90 100 90", "90 190 90", "    !! a.ins, line 2: CELL: Wrong angles values; the file is not read !!"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "7.1 8.2", "0.05 8.2", "line 2: CELL: Wrong cell parameters values"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "7.1 8.2", "1e30 8.2", "line 2: CELL: Wrong cell parameters values"},
      {"a.ins", "READ_INS a.ins", "90 100 90", "0 100 90", "line 2: CELL: Wrong angles values"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "0.71073 7.1", "nan 7.1", "line 2: CELL: Wrong cell parameters values"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "0.71073 7.1", "1e30 7.1",
       "line 2: CELL: wavelength 1e+30 is not 0 or between 0.01 and 100 A"},
      {"a.ins", "READ_INS a.ins", "0.71073 7.1", "150 7.1", "line 2: CELL: wavelength 150 is not 0 or between"},
      {"a.ins", "READ_INS a.ins", "0.71073 7.1", "-1 7.1", "line 2: CELL: wavelength -1 is not 0 or between"},
      {"a.ins", "READ_INS a.ins", "0 0.01 0\n", "0 1e30 0\n", "line 3: ZERR: a value is out of range"},
      {"a.ins", "READ_INS a.ins", "UNIT 8 4", "UNIT 8 1e30", "line 6: UNIT: a count is not a number of 0 to 1000000"},
      {"a.ins", "READ_INS a.ins", "UNIT 8 4", "UNIT 8 2000000000", "line 6: UNIT: a count is not a number of 0 to"},
      {"a.ins", "READ_INS a.ins", "UNIT 8 4", "UNIT -2147483649 4", "line 6: UNIT: a count is not a number of 0 to"},
      {"a.ins", "READ_INS a.ins", "UNIT 8 4", "UNIT 1e39 4", "line 6: UNIT: a count cannot be read as a number"},
      // A decimal comma reads as two numbers: the counts and deviations
      // after it were shifted without a word.
      {"a.ins", "READ_INS a.ins", "UNIT 8 4", "UNIT 8,5 4", "line 6: UNIT: a count cannot be read as a number"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "ZERR 2 0.001", "ZERR 2 0,001",
       "line 3: ZERR: the line does not read as Z and six deviations"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "LATT 1", "LATT 1,5", "line 4: LATT: the lattice type is not a whole number"},
      // An atom, ZERR or LATT line refused after the cell was read: the
      // file is not taken at all (neither its cell nor its other atoms).
      {"a.ins", "READ_INS a.ins", "C1 1 0.1", "C1 nan 0.1", "line 8, atom C1: nan is not a finite number; the file is not read !!"},
      {"a.ins", "READ_INS a.ins", "C1 1 0.1", "C1 inf 0.1", "line 8, atom C1: inf is not a finite number"},
      {"a.ins", "READ_INS a.ins", "11.0 0.05\nO1", "11.0 nan\nO1", "line 8, atom C1: nan is not a finite number"},
      {"a.ins", "READ_INS a.ins", "11.0 0.05\nO1", "11.0 1e30\nO1", "line 8, atom C1: displacement U 1e+30 beyond +-1000"},
      // 50 is a code of free variable 5, which the file does not define.
      {"a.ins", "READ_INS a.ins", "11.0 0.05\nO1", "11.0 50\nO1",
       "line 8, atom C1: the displacement 50 refers to free variable 5, which the file does not define (1 free variable); "
       "the file is not read !!"},
      // The bound of 10 A^2 on the U a code gives (20 times free variable 2).
      {"a.ins", "READ_INS a.ins", "FVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.05", "FVAR 1.0 20\nC1 1 0.1 0.2 0.3 11.0 21.0",
       "line 8, atom C1: the displacement 21 is a U of 20 A^2, beyond +-10; the file is not read !!"},
      // Occupancies that the free-variable rules leave coded (the library
      // reader keeps them as written).
      {"a.ins", "READ_INS a.ins", "FVAR 1.0\nC1 1 0.1 0.2 0.3 11.0", "FVAR 1.0 0.5\nC1 1 0.1 0.2 0.3 30.25",
       "line 8, atom C1: the occupancy 30.25 refers to free variable 3, which the file does not define (2 free variables); "
       "the file is not read !!"},
      {"a.ins", "READ_INS a.ins", "C1 1 0.1 0.2 0.3 11.0", "C1 1 0.1 0.2 0.3 -21.0",
       "line 8, atom C1: the occupancy -21 refers to free variable 2, which the file does not define (1 free variable)"},
      {"a.ins", "READ_INS a.ins", "O1 2 0.3", "O1 2 1e39", "line 9, atom O1: 1e39 is not a finite number"},
      // A number spoilt by a word glued to it or by a decimal comma: the
      // atom was dropped without a word; an SFAC symbol holding a NUL or a
      // byte beyond ASCII was told as an incorrect symbol that looked right.
      {"a.ins", "READ_INS a.ins", "C1 1 0.1", "C1 1 0.1x",
       "    !! file a.ins, line 8, atom C1: '0.1x' is no number; the file is not read !!"},
      {"a.ins", "READ_INS a.ins", "0.3 0.2 0.1", "0,3 0.2 0.1", "line 9, atom O1: '0,3' is no number"},
      {"a.ins", "READ_INS a.ins", "SFAC C O", "SFAC C\xe9 O", "SFAC: the symbol 'C<0xE9>' holds a character"},
      // A character pasted into a number of an instruction the reader does
      // not use (copied into the INS written as "MORE −3"), a unit after an
      // atom's number or a one typed as a letter (the atom passed over,
      // one atom fewer without a word).
      {"a.ins", "READ_INS a.ins", "HKLF 4", "MORE \u22123\nHKLF 4",
       "    !! a.ins, line 10: MORE: a pasted character U+2212 (minus sign) in the number '\u22123'; the file is not read !!"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "MORE \u20133\nHKLF 4",
       "line 10: MORE: a pasted character U+2013 (en dash) in the number '\u20133'"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "L.S. 4 \u00c5\nHKLF 4",
       "line 10: L.S.: a pasted character U+00C5 (letter A with ring) after the number '4'"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "PLAN 2O\nHKLF 4", "line 10: PLAN: a letter O for a zero in the number '2O'"},
      // The other pasted forms in the number of an instruction that takes
      // numbers only: a letter l for a one where the word begins with it
      // ("L.S. l0" was copied into the INS written as "L.S. L0"), a soft
      // hyphen, a degree sign.
      {"a.ins", "READ_INS a.ins", "HKLF 4", "L.S. l0\nHKLF 4",
       "    !! a.ins, line 10: L.S.: a letter l for a one in the number 'l0'; the file is not read !!"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "PLAN l5\nHKLF 4", "line 10: PLAN: a letter l for a one in the number 'l5'"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "L.S. 1\u00AD0\nHKLF 4",
       "line 10: L.S.: a pasted character U+00AD (soft hyphen) in the number '1<U+00AD>0'"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "L.S. 10\u00B0\nHKLF 4", "line 10: L.S.: a pasted character U+00B0 (degree sign)"},
      {"a.ins", "READ_INS a.ins", "HKLF 4", "L.S.\u00A010\nHKLF 4",
       "    !! file a.ins, line 10: the keyword 'L.S.<0xC2><0xA0>10' holds bytes that are no ASCII (no keyword has one); the "
       "file is not read !!"},
      {"a.ins", "READ_INS a.ins", "0.3 0.2 0.1", "0.3 \u00c5 0.2 0.1",
       "    !! file a.ins, line 9, atom O1: a pasted character U+00C5 (letter A with ring) after the number '0.3'; the file "
       "is not read !!"},
      {"a.ins", "READ_INS a.ins", "C1 1 0.1", "C1 l 0.1",
       "    !! file a.ins, line 8, atom C1: a letter l for a one in the number 'l'; the file is not read !!"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "ZERR 2 0.001", "ZERR 2 1e39", "line 3: ZERR: the line does not read as Z and six deviations"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "ZERR 2 0.001", "ZERR nan 0.001", "line 3: ZERR: the line does not read as Z and six deviations"},
      {"a.ins", "READ_INS a.ins|CELL a.ins", "LATT 1", "LATT 1e308", "line 4: LATT: the lattice type is not a whole number of 1 to 7 or -1 to -7"},
      {"a.ins", "READ_INS a.ins", "LATT 1", "LATT 9", "line 4: LATT: the lattice type is not a whole number"},
      {"a.cel", "READ_CEL a.cel", "90 100 90", "inf 100 90", "    !! a.cel, line 1: CELL: Wrong angles values; the file is not read !!"},
      {"a.cel", "READ_CEL a.cel", "7.3 90", "1e-7 90", "line 1: CELL: Wrong cell parameters values"},
      {"a.cel", "READ_CEL a.cel", "C1 6 0.5", "C1 6 nan", "line 3: atom C1: a coordinate is not a number within +-1000"},
      {"a.cel", "READ_CEL a.cel", "0.3 1 0.5", "0.3 1 1e30", "line 4: atom O1: the displacement parameter is not"},
      {"a.cel", "READ_CEL a.cel", "0.3 1 0.5", "0.3 inf 0.5", "line 4: atom O1: the occupancy is not a number"},
      // The count, a short atom line or the group line missing after the
      // first atom was read: the file is not taken at all.
      {"a.cel", "READ_CEL a.cel", "NATOM 2", "NATOM x", " Error reading a.cel at line 2 (natom)."},
      {"a.cel", "READ_CEL a.cel", "NATOM 2", "NATOM -1", "    !! a.cel, line 2: NATOM: the count of atoms is negative; the file is not read !!"},
      {"a.cel", "READ_CEL a.cel", "NATOM 2", "NATOM 2000000", " ! The file holds 2000000 atoms; at most"},
      {"a.cel", "READ_CEL a.cel", "O1 8 0.1 0.2 0.3 1 0.5", "O1 8 0.1", "  > Problem reading a.cel file. Wrong format ?"},
      {"a.cel", "READ_CEL a.cel", "RGNR 14\n", "", " Error reading a.cel (rgnr): the file ends at line 4 without its space group"},
      {"a.cel", "READ_CEL a.cel", "RGNR 14", "RGNR -1", "    !! a.cel, line 5: RGNR: the space group is not a number of 1 to 230; the file is not read !!"},
      {"a.cel", "READ_CEL a.cel", "RGNR 14", "RGNR 1e39", "line 5: RGNR: the space group is not a number of 1 to 230"},
      {"a.cel", "READ_CEL a.cel", "O1 8 0.1", "O1 8 1e39", "    !! a.cel, line 4: atom O1: the atom line cannot be read as a label, an atomic number and finite numbers; the file is not read !!"},
      {"a.cel", "READ_CEL a.cel", "C1 6 0.5", "C1 nan 0.5", "line 3: atom C1: the atom line cannot be read"},
      // A tab in the group text or in an atom's word (whose words end at a
      // blank) is refused, not read as the group "<TAB>14" or shifted.
      {"a.cel", "READ_CEL a.cel", "RGNR 14", "rgnr\t14",
       "    !! a.cel, line 5: RGNR: a tab in 'rgnr<TAB>14' (a tab does not separate words here); the file is not read !!"},
      {"a.cel", "READ_CEL a.cel", "O1 8 0.1 0.2", "O1 8 0.1\t0.2",
       "    !! a.cel, line 4: atom line: a tab in '0.1<TAB>0.2' (a tab does not separate words here); the file is not"},
      {"a.pcr", "READ_PCR a.pcr|CELL a.pcr", "90.0000  100.0000", "90.0000  190.0000", "line 11: CELL: Wrong angles values; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "  7.1000  8.2", "  nan  8.2", "line 11: CELL: Wrong cell parameters values"},
      // A damaged cell line read short (the "/" ended the read) gave a cell
      // of infinities, with no word.
      {"a.pcr", "READ_PCR a.pcr|CELL a.pcr", "90.0000  100.0000", "90/000000  100.0000",
       "line 11: CELL: the line does not read as six cell parameters; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", " 1.54056  1.54439", " 1e30  1.54439", "line 3: lambda1: wavelength 1e+30 is not 0"},
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "1e30  0.20000", "line 7: atom Na: a coordinate is not a number"},
      {"a.pcr", "READ_PCR a.pcr", "0.50000  1.00000", "nan  1.00000", "line 7: atom Na: the displacement parameter"},
      {"a.pcr", "READ_PCR a.pcr", "0.50000  1.00000", "0.50000  inf", "line 7: atom Na: the occupancy is not"},
      {"a.pcr", "READ_PCR a.pcr", "   1   0   0\n", "  -1   0   0\n", "    !! a.pcr, line 5: Nat: the count of atoms is negative; the file is not read !!"},
      // A number with a word glued to it: the values after it were taken as
      // 0, the wavelength and count passed over, without a word.
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "0.10000abc  0.20000",
       "    !! a.pcr, line 7: atom Na: '0.10000abc' is no number; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", " 1.54056  1.54439", " 1.54056abc  1.54439", "line 3: lambda1: '1.54056abc' is no number"},
      {"a.pcr", "READ_PCR a.pcr", "   1   0   0\n", "   1abc   0   0\n", "line 5: Nat: '1abc' is no number"},
      // A count that is no whole number did not read as an integer: the
      // atoms of the file were passed over, the rest taken, without a word.
      {"a.pcr", "READ_PCR a.pcr", "   1   0   0\n", "   1.5   0   0\n",
       "    !! a.pcr, line 5: Nat: the count of atoms is not a whole number; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "   1   0   0\n", "   nan   0   0\n", "line 5: Nat: the count of atoms is not a whole number"},
      // So is one with a decimal comma, which read as two numbers (the
      // wavelength 1 of "1,54056").
      {"a.pcr", "READ_PCR a.pcr", " 1.54056  1.54439", " 1,54056  1.54439", "line 3: lambda1: '1,54056' is no number"},
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "0,10000  0.20000", "line 7: atom Na: '0,10000' is no number"},
      // Characters pasted from a document: a minus sign, a soft hyphen (as
      // UTF-8 and as its single byte), a letter O for a zero in x and in the
      // occupancy (the atom loop went out of step, an atom made of the next
      // line, the last one lost, status 0), each told with the character.
      {"a.pcr", "READ_PCR a.pcr", "0.20000  0.30000", "0.20000  \u22120.30000",
       "    !! a.pcr, line 7: atom Na: '\u22120.30000' is no number: a pasted character U+2212 (minus sign) in the number"},
      {"a.pcr", "READ_PCR a.pcr", "0.20000  0.30000", "0.20000  \u00AD0.30000",
       "line 7: atom Na: '<U+00AD>0.30000' is no number: a pasted character U+00AD (soft hyphen)"},
      {"a.pcr", "READ_PCR a.pcr", "0.20000  0.30000", "0.20000  \xAD" "0.30000", "line 7: atom Na: '<0xAD>0.30000' is no number"},
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "O.10000  0.20000",
       "line 7: atom Na: 'O.10000' is no number: a letter O for a zero in the number 'O.10000'"},
      {"a.pcr", "READ_PCR a.pcr", "0.50000  1.00000", "0.50000  O.50000",
       "line 7: atom Na: 'O.50000' is no number: a letter O for a zero in the number 'O.50000'"},
      // The other pasted forms: an en dash, a unit after a number, a letter
      // l for a one, and a space that is no blank where the blanks between
      // the type or the label and the next word were (the type 'NA<U+00A0>0.1'
      // took x, every value after it one place early, status 0).
      {"a.pcr", "READ_PCR a.pcr", "0.20000  0.30000", "0.20000  \u20130.30000",
       "line 7: atom Na: '\u20130.30000' is no number: a pasted character U+2013 (en dash) in the number"},
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "0.10000 \u00C5  0.20000",
       "    !! a.pcr, line 7: atom Na: a pasted character U+00C5 (letter A with ring) after the number '0.10000'; the file is "
       "not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "0.10000  0.20000", "0.10000\u00B0  0.20000",
       "line 7: atom Na: '0.10000\u00B0' is no number: a pasted character U+00B0 (degree sign)"},
      {"a.pcr", "READ_PCR a.pcr", "0.50000  1.00000", "0.50000  l.00000",
       "line 7: atom Na: 'l.00000' is no number: a letter l for a one in the number 'l.00000'"},
      {"a.pcr", "READ_PCR a.pcr", "NA     0.10000", "NA\u00A00.10000",
       "    !! a.pcr, line 7: atom Na: a pasted character U+00A0 (no-break space) in the type 'NA<U+00A0>0.10000' (a name "
       "ends at a blank); the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "NA     0.10000", "NA\u20090.10000",
       "line 7: atom Na: a pasted character U+2009 (thin space) in the type 'NA<U+2009>0.10000'"},
      {"a.pcr", "READ_PCR a.pcr", "NA     0.10000", "NA    \u00A00.10000",
       "line 7: atom Na: '<U+00A0>0.10000' is no number: a pasted character U+00A0 (no-break space)"},
      {"a.pcr", "READ_PCR a.pcr", "Na     NA", "Na\u00A0NA",
       "    !! a.pcr, line 7: atom line: a pasted character U+00A0 (no-break space) in the label 'Na<U+00A0>NA' (a name "
       "ends at a blank); the file is not read !!"},
      // The betas of an anisotropic atom (N_t 2) that do not read: the file
      // is not taken (the atoms before it, the cell and group were).
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0   2    0\n                 0.00     0.00     0.00     0.00      0.00\n 0.01 0.01 nan 0 0 0\n 0 0 0 0 0 0\n",
       "    !! a.pcr, line 9: atom Na: the betas do not read as six numbers within +-10000; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0   2    0\n                 0.00     0.00     0.00     0.00      0.00\n 0.01 0.01 1e30 0 0 0\n 0 0 0 0 0 0\n",
       "line 9: atom Na: the betas do not read as six numbers within +-10000"},
      // Betas whose U, with the file's cell, lies beyond the bound by which
      // the CIF and SHELX files written from them are read back (a beta11
      // of 5 on a = 7.1 A is a U11 of 12.4 A2).
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0   2    0\n                 0.00     0.00     0.00     0.00      0.00\n 5.0 0.01 0.01 0 0 0\n 0 0 0 0 0 0\n",
       "    !! a.pcr, line 9: atom Na: the betas give a U of 12.38"},
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0   2    0\n                 0.00     0.00     0.00     0.00      0.00\n 0.01 -4.0 0.01 0 0 0\n 0 0 0 0 0 0\n",
       "line 9: atom Na: the betas give a U of -13."},
      // An N_t code that is a number but no whole one: it did not read, and
      // the atom was taken as isotropic without a word.
      {"a.pcr", "READ_PCR a.pcr", "1.00000   0   0   0    0", "1.00000   0   0   nan    0",
       "    !! a.pcr, line 7: atom Na: the N_t code nan is not a whole number (2 for an atom with betas); the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "1.00000   0   0   0    0", "1.00000   0   0   1e30    0",
       "line 7: atom Na: the N_t code 1e30 is not a whole number"},
      {"a.pcr", "READ_PCR a.pcr", "1.00000   0   0   0    0", "1.00000   0   0   2147483648    0",
       "line 7: atom Na: the N_t code 2147483648 is not a whole number"},
      {"a.pcr", "READ_PCR a.pcr", "1.00000   0   0   0    0", "1.00000   0   0   2.5    0",
       "line 7: atom Na: the N_t code 2.5 is not a whole number"},
      // An atom with betas whose code is not 2: its betas line was read as
      // the next atom (label 0.01, type 0.02), or passed over for the last.
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n 0.01 0.02 0.01 0 0 0\n 0 0 0 0 0 0\n",
       "    !! a.pcr, line 7: atom Na: the N_t code 0 is not 2, but line 9 holds six betas after its codes; the file is not read !!"},
      {"a.pcr", "READ_PCR a.pcr", "   0   0   0    0\n                 0.00     0.00     0.00     0.00      0.00\n",
       "   0   0  -1    0\n                 0.00     0.00     0.00     0.00      0.00\n 0.01 0.02 0.01 0 0 0\n 0 0 0 0 0 0\n",
       "line 7: atom Na: the N_t code -1 is not 2, but line 9 holds six betas"},
      {"a.pcr", "READ_PCR a.pcr",
       "   1   0   0\n!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
       "Na     NA     0.10000  0.20000  0.30000  0.50000  1.00000   0   0   0    0\n"
       "                 0.00     0.00     0.00     0.00      0.00\n",
       "   2   0   0\n!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
       "Na     NA     0.10000  0.20000  0.30000  0.50000  1.00000   0   0   4    0\n"
       "                 0.00     0.00     0.00     0.00      0.00\n 0.01 0.02 0.01 0 0 0\n 0 0 0 0 0 0\n"
       "C1     C      0.30000  0.20000  0.10000  0.50000  1.00000   0   0   0    0\n"
       "                 0.00     0.00     0.00     0.00      0.00\n",
       "line 7: atom Na: the N_t code 4 is not 2, but line 9 holds six betas"},
  };
  for (const Case& c : cases) {
    std::string text = c.file == "a.ins" ? small_ins : c.file == "a.cel" ? small_cel : small_pcr;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file(c.file, text);
    std::stringstream roads(c.roads);
    for (std::string road; std::getline(roads, road, '|');) {
      SCOPED_TRACE(road + ": " + c.to);
      auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;" + road + ";WRITE_CELL;CONN;CREATE_CIF b;"});
      EXPECT_EQ(r.status, 0) << r.screen;
      EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
      EXPECT_EQ(r.screen.find("Bad cell parameters"), std::string::npos) << r.screen;
      // The cell and the atoms are those held before.
      EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
      const std::string cif = tessor_test::read_file("b.cif");
      EXPECT_EQ(cif_value(cif, "_cell_length_c"), "5.00000") << cif;
      EXPECT_EQ(cif_value(cif, "_cell_volume"), "90.00000") << cif;
      EXPECT_EQ(cif.find("C1 "), std::string::npos) << cif;
    }
  }
  // A NUL byte: the file is no text file, refused with its line, and the
  // run ends with status 1 (the symbol 'C<NUL>' was told as an incorrect
  // symbol that looked right).
  std::string text = small_ins;
  text.replace(text.find("SFAC C O"), 8, std::string("SFAC C\0 O", 10));
  tessor_test::write_file("a.ins", text);
  auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;READ_INS a.ins;WRITE_CELL;"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find("Error reading file a.ins, line 5: a NUL byte (not a text file)"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
}

// A structure file that is no text file (a NUL byte anywhere, before the
// SFAC line, in it or after END; a UTF-16 file) is refused for that first,
// on every road that reads it: typed, and named on the command line (status
// 1).  It was told as a file without an SFAC line, its cause on standard
// error at the end of the run; a NUL after END left the file taken.
TEST_F(StructureRun, AStructureFileThatIsNoTextIsToldSoBeforeAnythingElse) {
  std::string utf16 = "\xFF\xFE";
  for (const char ch : std::string(small_ins)) utf16 += std::string{ch, '\0'};
  struct Case {
    std::string name, text, road, message;
  };
  const std::string ins(small_ins);
  const std::vector<Case> cases = {
      {"a.ins", ins.substr(0, ins.find("SFAC")) + std::string("\0", 1) + ins.substr(ins.find("SFAC")), "READ_INS a.ins",
       "    !! Error reading file a.ins, line 5: a NUL byte (not a text file); the file is not read !!"},
      {"a.ins", ins.substr(0, ins.find(" O\n")) + std::string("\0", 1) + ins.substr(ins.find(" O\n")), "READ_INS a.ins",
       "    !! Error reading file a.ins, line 5: a NUL byte (not a text file); the file is not read !!"},
      {"a.ins", ins + std::string("REM\0\n", 5), "READ_INS a.ins",
       "    !! Error reading file a.ins, line 12: a NUL byte (not a text file); the file is not read !!"},
      {"a.ins", utf16, "READ_INS a.ins",
       "    !! Error reading file a.ins: UTF-16 text (the file is read as text of single bytes); the file is not read !!"},
      {"a.ins", ins.substr(0, ins.find("SFAC")) + std::string("\0", 1) + ins.substr(ins.find("SFAC")), "CELL a.ins",
       "    !! Error reading file a.ins, line 5: a NUL byte (not a text file); the file is not read !!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road + ": " + c.message);
    tessor_test::write_file(c.name, c.text);
    auto r = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;" + c.road + ";WRITE_CELL;"});
    EXPECT_EQ(r.status, 1) << r.screen;
    const std::size_t told = r.screen.find(c.message);
    ASSERT_NE(told, std::string::npos) << r.screen;
    // Nothing of the file is told before its fault, and nothing after it
    // that would be a consequence told as a cause.
    EXPECT_EQ(r.screen.find("!!"), told + 4) << r.screen;
    EXPECT_EQ(r.screen.find("No SFAC line"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Wrong SFAC/UNIT"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("No lines can be read"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
  }
  tessor_test::write_file("a.ins", cases[0].text);
  const auto r = tessor_test::run_tessor({"a.ins"});
  EXPECT_EQ(r.status, 1) << r.screen;
  EXPECT_NE(r.screen.find(cases[0].message), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("No SFAC line"), std::string::npos) << r.screen;
}

// A refused structure file leaves the input the job had: the CIF written
// after it is named as for a typed job, never "_ins.CIF" of no name.
TEST_F(StructureRun, ARefusedFileNamesNoOutput) {
  std::string text = small_ins;
  text.replace(text.find("90 100 90"), 9, "90 190 90");
  tessor_test::write_file("a.ins", text);
  const auto r = tessor_test::run_tessor({";CELL 4 4.5 5;SPGR P 1;ATOM C1 C 0 0 0;READ_INS a.ins;CREATE_CIF;"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(r.screen.find("the file is not read !!"), std::string::npos) << r.screen;
  EXPECT_FALSE(std::filesystem::exists("_ins.CIF"));
  EXPECT_TRUE(std::filesystem::exists("tessor_.cif")) << r.screen;
  EXPECT_NE(r.screen.find("  Created CIF file : tessor_.cif"), std::string::npos) << r.screen;
}

// An operator of a CIF whose translation is no finite number of reasonable
// size (it was read as a translation of 0: P 1 1 2; then as no group
// without a word) refuses the file, named with its line, before anything of
// it is taken: the job keeps the cell typed before, and the file on the
// command line ends with status 1.  So does an operator loop cut inside a
// row (the operators out of step with their items were used as they fell).
TEST_F(StructureRun, CifOperatorsWithoutAFiniteTranslationRefuseTheFileWithTheirLine) {
  const std::string head =
      "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\n'x,y,z'\n";
  const std::string atoms =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\nC1 C 0.1 0.2 0.3\n";
  for (const char* op : {"-x,-y,z+nan", "-x,-y,z+inf", "-x,-y,z+1e30", "x+nan,y,z", "-x,-y,z+1/2"}) {
    SCOPED_TRACE(op);
    tessor_test::write_file("op.cif", head + "'" + op + "'\n" + atoms);
    const auto r = tessor_test::run_tessor({";CELL 4 4.5 5;READ_CIF op.cif;WRITE_CELL;"});
    EXPECT_EQ(r.status, 0) << r.screen;
    const bool good = std::string(op).find("1/2") != std::string::npos;
    EXPECT_EQ(r.screen.find(". SPACE GROUP: P 1 1 2\n"), std::string::npos) << r.screen;
    if (good) {
      EXPECT_NE(r.screen.find(". SPACE GROUP: P 1 1 21"), std::string::npos) << r.screen;
      EXPECT_EQ(tessor_test::run_tessor({"op.cif"}).status, 0);
      continue;
    }
    const std::string field = std::string(op).substr(0, 2) == "x+" ? "x+nan" : std::string(op).substr(6);
    EXPECT_NE(r.screen.find("    !! op.cif, line 11, _space_group_symop_operation_xyz: Invalid translation... " + field +
                            " in operator string"),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find("; the file is not read !!"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Space group can not be deduced"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(". CELL:     5.0000"), std::string::npos) << r.screen;
    EXPECT_NE(r.screen.rfind(".     c =      5.00000 A"), std::string::npos) << r.screen;
    EXPECT_EQ(tessor_test::run_tessor({"op.cif"}).status, 1);
  }
  tessor_test::write_file("op.cif", "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                    "loop_\n_space_group_symop_id\n_space_group_symop_operation_xyz\n1 'x,y,z'\n"
                                    "'-x,-y,z'\n" + atoms);
  const auto r = tessor_test::run_tessor({";READ_CIF op.cif;"});
  EXPECT_NE(r.screen.find("    !! op.cif: The symmetry-operator loop ending on line 9 has 3 values, not whole rows of 2 "
                          "items; the file is not read !!"),
            std::string::npos)
      << r.screen;
}

// The volume written after a SHELX file is the one of the cell read, not
// that of the cell typed before; the file's cell is taken whole.
TEST_F(StructureRun, ShelxFileCellGivesItsOwnVolume) {
  tessor_test::write_file("a.ins", small_ins);
  auto r = tessor_test::run_tessor({";CELL 5 6 7 90 90 90;READ_INS a.ins;CREATE_CIF b;"});
  ASSERT_EQ(r.status, 0) << r.screen;
  const std::string cif = tessor_test::read_file("b.cif");
  EXPECT_EQ(cif_value(cif, "_cell_angle_beta"), "100.00000") << cif;
  EXPECT_EQ(cif_value(cif, "_cell_volume"), "533.22021") << cif;
  // A wavelength of 0 stands for none and is taken.
  std::string zero = small_ins;
  zero.replace(zero.find("0.71073 7.1"), 7, "0");
  tessor_test::write_file("z.ins", zero);
  r = tessor_test::run_tessor({";READ_INS z.ins;CREATE_INS;"});
  EXPECT_EQ(r.screen.find("!!"), std::string::npos) << r.screen;
  EXPECT_NE(tessor_test::read_file("z.ins").find("CELL 0 7.1"), std::string::npos);
  // None is no wavelength of 0: an angle asks for the WAVE keyword (it gave
  // lengths of Infinity), a wavelength given before is kept, and the file's
  // CELL line read again as a keyword is not refused for its 0.
  r = tessor_test::run_tessor({";READ_INS z.ins;THETA 20;"});
  EXPECT_NE(r.screen.find("    !! WAVE keyword is a mandatory keyword !!"), std::string::npos) << r.screen;
  EXPECT_EQ(r.screen.find("Infinity"), std::string::npos) << r.screen;
  r = tessor_test::run_tessor({";WAVE 0.5;READ_INS z.ins;THETA 20;"});
  EXPECT_NE(r.screen.find("    . WAVE:    0.50000\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("         20.00000        0.73095"), std::string::npos) << r.screen;
  r = tessor_test::run_tessor({"z.ins"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("Wrong wavelength value"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("    > CELL PARAMETERS:      7.10000     8.20000     9.30000"), std::string::npos) << r.screen;
  // A tab after SFAC separates as a blank does: the first symbol is C, not
  // "<TAB>C" told as incorrect.
  std::string tabbed = small_ins;
  tabbed.replace(tabbed.find("SFAC C"), 6, "SFAC\tC");
  tessor_test::write_file("t.ins", tabbed);
  r = tessor_test::run_tessor({"t.ins"});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(r.screen.find("incorrect atomic symbol"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("   . SFAC:   C   O"), std::string::npos) << r.screen;
}

// A PCR file whose blanks are tabs reads as the same file with blanks: its
// cell, wavelength, group and atom (they were passed over without a word),
// on the READ_PCR road and as the cell of CELL x.pcr; a refused cell of such
// a file is refused as in the file with blanks.
TEST_F(StructureRun, PcrFileWithTabsReadsAsWithBlanks) {
  auto tabbed = [](std::string t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] != ' ') {
        out += t[i];
        continue;
      }
      while (i + 1 < t.size() && t[i + 1] == ' ') ++i;
      out += '\t';
    }
    return out;
  };
  tessor_test::write_file("b.pcr", small_pcr);
  tessor_test::write_file("t.pcr", tabbed(small_pcr));
  ASSERT_NE(tessor_test::read_file("t.pcr").find("\t<--Space\tgroup\tsymbol"), std::string::npos);
  auto blanks = tessor_test::run_tessor({";READ_PCR b.pcr;WRITE_CELL;WRITE_WAVE;LST_ATOMS;"});
  auto tabs = tessor_test::run_tessor({";READ_PCR t.pcr;WRITE_CELL;WRITE_WAVE;LST_ATOMS;"});
  for (const char* shown : {".     c =      9.30000 A", ".  beta =    100.00000 deg.", "1.54056", "P 1",
                            "       1   Na       NA       0.10000   0.20000   0.30000"}) {
    EXPECT_NE(blanks.screen.find(shown), std::string::npos) << shown << blanks.screen;
    EXPECT_NE(tabs.screen.find(shown), std::string::npos) << shown << tabs.screen;
  }
  tabs = tessor_test::run_tessor({";CELL 4 4.5 5 90 90 90;CELL t.pcr;WRITE_CELL;"});
  EXPECT_NE(tabs.screen.rfind(".     c =      9.30000 A"), std::string::npos) << tabs.screen;
  std::string bad = small_pcr;
  bad.replace(bad.find("100.0000"), 8, "190.0000");
  tessor_test::write_file("t.pcr", tabbed(bad));
  tabs = tessor_test::run_tessor({"t.pcr"}, "END\n");
  EXPECT_NE(tabs.status, 0);
  EXPECT_NE(tabs.screen.find("line 11: CELL: Wrong angles values; the file is not read !!"), std::string::npos) << tabs.screen;
}

// A structure file named on the command line that does not read ends the
// run with an error instead of going on to the menu.
TEST_F(StructureRun, AStructureFileThatDoesNotReadEndsTheRun) {
  std::string bad_ins = small_ins;
  bad_ins.replace(bad_ins.find("90 100 90"), 9, "90 190 90");
  tessor_test::write_file("a.ins", bad_ins);
  std::string bad_cel = small_cel;
  bad_cel.replace(bad_cel.find("90 100 90"), 9, "90 inf 90");
  tessor_test::write_file("a.cel", bad_cel);
  std::string bad_pcr = small_pcr;
  bad_pcr.replace(bad_pcr.find("100.0000"), 8, "190.0000");
  tessor_test::write_file("a.pcr", bad_pcr);
  tessor_test::write_file("a.cif", "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c nan\n"
                                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n");
  tessor_test::write_file("b.cif", "data_t\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n"
                                   "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                   "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                   "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                   "_atom_site_U_iso_or_equiv\nC1 C 0.1 0.2 0.3 nan\n");
  std::string tab_cel = small_cel;
  tab_cel.replace(tab_cel.find("RGNR 14"), 7, "rgnr\t166");
  tessor_test::write_file("t.cel", tab_cel);
  for (const char* file : {"a.ins", "a.cel", "t.cel", "a.pcr", "a.cif", "b.cif"}) {
    SCOPED_TRACE(file);
    auto r = tessor_test::run_tessor({file}, "END\n");
    EXPECT_NE(r.status, 0) << r.screen;
    EXPECT_NE(r.screen.find(std::string(file) == "b.cif" ? "Error reading atoms" : "the file is not read !!"),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(r.screen.find("Enter keyword"), std::string::npos) << r.screen;
  }
}

// A SHELX result file named on the command line: a line the structure
// reader refuses ends the run with status 1 and its message; its lines that
// begin with no keyword (atoms, instructions of the refinement program,
// the peaks after END) are passed over by the keyword pass without a word;
// a number that is not finite on any line before END refuses the file.
TEST_F(StructureRun, ShelxFileOnTheCommandLineEndsOnARefusedLine) {
  struct Case {
    std::string from, to;
    int status;
    std::string message;
  };
  const Case cases[] = {
      // (an atom continued on the next line: the line that holds the word,
      // where the last line of the atom was told)
      {"AS      3   0.5", "AS      nan   0.5", 1, "    !! file ags4.res, line 19, atom AS: nan is not a finite number; the file is not read !!"},
      {"S1      6   0.36841", "S1      6   1e39", 1, "line 21, atom S1: 1e39 is not a finite number"},
      {"11.00000   0.05667", "11.00000   inf", 1, "line 25, atom C: inf is not a finite number"},
      {"LATT -1", "LATT 1e39", 1, "line 4: LATT: the lattice type is not a whole number"},
      {"SYMM -Y, X, -Z", "SYMM -Y", 1, "    !! ags4.res, line 7: SYMM: the operator is not three components x, y, z; the file is not read !!"},
      {"SYMM -Y, X, -Z", "SYMM -Y, X,", 1, "line 7: SYMM: the operator is not three components x, y, z"},
      // (an operator with a word glued to a number was left out of the group)
      {"SYMM -Y, X, -Z", "SYMM -Y, X, 0.5abc-Z", 1,
       "line 7: SYMM: the operator cannot be read (Invalid character... a in operator string)"},
      {"ZERR 1 .002", "ZERR 1 1e308", 1, "line 3: ZERR: the line does not read as Z and six deviations"},
      // An instruction the reader does not use: the file is no valid file.
      {"L.S. 10", "L.S. -inf", 1, "    !! ags4.res, line 11: L.S.: -inf is not a finite number; the file is not read !!"},
      {"OMIT -2  3  1", "OMIT -2  nan  1", 1, "line 13: OMIT: nan is not a finite number"},
      {"WGHT    0.037000", "WGHT    1e308", 1, "line 15: WGHT: 1e308 is not a finite number"},
      // A letter l for a one in the count of cycles (written into the INS
      // as "L.S. L0", status 0); an instruction that takes atom names keeps
      // a name of that form.
      {"L.S. 10", "L.S. l0", 1, "    !! ags4.res, line 11: L.S.: a letter l for a one in the number 'l0'; the file is not read !!"},
      {"ACTA", "ACTA\nEXYZ l1 AG", 0, ""},
      // A character pasted beside a number of an atom (the atom was passed
      // over, one atom fewer without a word).
      {"-0.00685   0.01773", "-0.00685 \u00c5   0.01773", 1,
       "line 26, atom C: a pasted character U+00C5 (letter A with ring) after the number '-0.00685'"},
      // A no-break or thin space pasted after an instruction or an atom
      // name (the operator or the atom was passed over).
      {"SYMM -Y, X, -Z", "SYMM\u00a0 -Y, X, -Z", 1,
       "    !! file ags4.res, line 7: the keyword 'SYMM<0xC2><0xA0>' holds bytes that are no ASCII"},
      {"S1      6   0.36841", "S1\u20096      0.36841", 1,
       "    !! file ags4.res, line 21: the keyword 'S1<0xE2><0x80><0x89>6' holds bytes that are no ASCII"},
      // The peaks after END are no part of the structure.
      {"Q3    1   0.5695", "Q3    1   1e39", 0, ""},
      {"Q5    1   0.5848", "Q5    1   nan", 0, ""},
  };
  const std::string res = tessor_test::read_file(std::string(BRTL_TEST_DATA) + "/ags4.res");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = res;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), c.from.size(), c.to);
    tessor_test::write_file("ags4.res", text);
    auto r = tessor_test::run_tessor({"ags4.res"}, "END\n");
    EXPECT_EQ(r.status, c.status) << r.screen;
    if (!c.message.empty()) EXPECT_NE(r.screen.find(c.message), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("the keyword is not taken"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Unknown TESSOR keyword"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("Enter keyword"), std::string::npos) << r.screen;
  }
}

// Atoms known by their labels only (a standardisation listing) write
// "?" for their species, and CREATE_INS says so.
TEST_F(StructureRun, CreateInsSaysTheSpeciesAreUnknown) {
  tessor_test::write_file("stidy.out", "(a) P 21/C  - x\nCELL 5 6 7 100\nATOM C1 (4) 0.1 0.2 0.3 abcd\n");
  auto r = tessor_test::run_tessor({";READ_TIDY_OUT;CREATE_INS;"});
  ASSERT_EQ(r.status, 0) << r.screen;
  EXPECT_NE(tessor_test::read_file("tessor.ins").find("\nSFAC ?\nUNIT ?\n"), std::string::npos);
  EXPECT_NE(r.screen.find("        . the species of the atoms are unknown: SFAC, UNIT and the atom types are written \"?\"\n"),
            std::string::npos)
      << r.screen;
}

}  // namespace
