// Reciprocal-space and chemistry keywords: d-spacings and Bragg angles
// against cctbx, the six conversions against their closed forms, molecular
// weight and density against cctbx's element weights
// (tools/make_tessor_recip_fixtures.py wrote data/recip_oracle.txt), theta
// of loaded reflections, crystal size, absorption checked by hand, the
// estimate of Z, THERM parsing, and two listings driven through the program.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_element_data.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_recip_chem.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_keyword_driver.h"
#include "tessor_test_util.h"

using namespace tessor;
namespace fs = std::filesystem;

namespace {

// Rows come without their key, so r[0] is the first value after it.
std::vector<std::vector<std::string>> oracle(const std::string& key) {
  return tessor_test::oracle_rows("recip_oracle.txt", key);
}
// std::stod throws on text that is not a number, so an unreadable fixture value fails the test
// rather than counting as zero.
double num(const std::string& s) { return std::stod(s); }

// The numbers of a printed line.
std::vector<double> numbers(const std::string& line) {
  // Reading ends at the first word that is not a number. A line with a "?" in it therefore gives a
  // shorter vector, which the size checks of the callers catch.
  std::istringstream s(line);
  std::vector<double> v;
  double x;
  while (s >> x) v.push_back(x);
  return v;
}
// The lines of a text.
std::vector<std::string> lines(const std::string& text) {
  // A final newline adds no extra entry: "row\n   \n" gives two lines, so ls[ls.size() - 2] is the
  // row above the closing empty line.
  std::vector<std::string> out;
  std::istringstream s(text);
  std::string l;
  while (std::getline(s, l)) out.push_back(l);
  return out;
}

// Fixture that gives each test its own working directory, named after the test, so files written
// by one test cannot be read by another. reset, kw and typed are static and act on the program's
// global state, not on the fixture.
struct RecipChem : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  fs::path old_dir, dir;
  void SetUp() override {
    // Kept before the change of directory, since both the new path and the way back in TearDown
    // depend on it.
    old_dir = fs::current_path();
    dir = old_dir / (std::string("recip_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run are removed, so a test starts from an empty directory.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    reset();
  }
  void TearDown() override {
    // The state is reset while the test's directory is still the current one, and only then is the
    // old directory restored.
    TESSOR_INIT();
    fs::current_path(old_dir);
  }
  static void reset() {
    TESSOR_INIT();
    // Both switches are turned on because the tests compare printed text, which would be cut short
    // without them.
    ON_SCREEN = SHOW_DETAILS = true;
  }
  // A line as the interactive loop handles it.
  static void kw(const std::string& text) { tessor_test::type_keyword(text); }
  // What the lines print.
  static std::string typed(const std::vector<std::string>& ls) {
    // A new capture is opened for the call, so the result holds what these lines print and not the
    // earlier text of the test.
    tessor_test::Screen out;
    for (const auto& l : ls) kw(l);
    return out.text();
  }
};

// ---------------------------------------------------------------- oracles

TEST_F(RecipChem, DSpacingsAndBraggAnglesAgreeWithCctbx) {
  const auto rows = oracle("DHKL");
  ASSERT_EQ(rows.size(), 20u);
  for (const auto& r : rows) {
    // Each row starts from a fresh state, so a cell or wavelength from the row before cannot hide
    // one that failed to be read.
    reset();
    kw("CELL " + r[0] + " " + r[1] + " " + r[2] + " " + r[3] + " " + r[4] + " " + r[5]);
    kw("WAVE " + r[6]);
    // The reflection is stored directly, without the HKL keyword, and the list starts at index 1.
    HKL_COUNT = 1;
    HKL_LIST[1] = {static_cast<float>(num(r[7])), static_cast<float>(num(r[8])), static_cast<float>(num(r[9]))};
    tessor_test::Screen out;
    CALCUL_DHKL();
    const auto ls = lines(out.text());
    ASSERT_GE(ls.size(), 3u);
    // The eight numbers are h, k, l, d, sin(theta)/lambda, Q, theta and 2theta.
    const auto v = numbers(ls[ls.size() - 2]);  // the reflection line, before the closing empty line
    const std::string where = r[7] + " " + r[8] + " " + r[9] + " in " + r[0] + " " + r[3] + " " + r[4] + " " + r[5];
    ASSERT_EQ(v.size(), 8u) << where << "\n" << out.text();
    // The line prints four decimals, so rounding alone can cost 0.5e-4; the rest of the margin is
    // for single precision.
    EXPECT_NEAR(v[3], num(r[10]), 1.5e-4) << where;
    EXPECT_NEAR(v[4], num(r[11]), 1.5e-4) << where;
    EXPECT_NEAR(v[5], num(r[12]), 1.5e-4) << where;
    EXPECT_NEAR(v[7], num(r[13]), 3e-4) << where;
    // The oracle holds 2theta only, so the printed theta is compared with half of it.
    EXPECT_NEAR(v[6], num(r[13]) / 2, 2e-4) << where;
  }
}

TEST_F(RecipChem, ConversionsAgreeWithTheClosedForms) {
  // Columns of each kind, as indices into (stl, d, dstar, q, theta, 2theta).
  const std::map<std::string, std::vector<int>> columns = {
      {"STL", {0, 3, 1, 2, 4, 5}}, {"DHKL", {1, 2, 0, 3, 4, 5}}, {"DSTAR", {2, 1, 0, 3, 4, 5}},
      {"QHKL", {3, 1, 2, 0, 4, 5}}, {"THETA", {4, 1, 2, 3, 0}},   {"2THETA", {5, 1, 2, 3, 0}}};
  const auto rows = oracle("CONV");
  ASSERT_FALSE(rows.empty());
  kw("WAVE 1.5406");
  for (const auto& r : rows) {
    // The oracle names this kind DHKL, the program reads it as D_HKL; the other kinds have the
    // same name in both.
    const std::string out = typed({(r[0] == "DHKL" ? std::string("D_HKL") : r[0]) + " " + r[1]});
    const auto ls = lines(out);
    ASSERT_GE(ls.size(), 2u);
    const auto v = numbers(ls[ls.size() - 2]);
    const auto& c = columns.at(r[0]);
    // THETA and 2THETA list five numbers and the other kinds six, so a column that is lost or
    // added is caught before the comparison.
    ASSERT_EQ(v.size(), c.size()) << r[0] << " " << r[1] << "\n" << out;
    for (std::size_t i = 0; i < c.size(); ++i) {
      // The six quantities start at r[3]. For STL the second printed column has index 3, so it is
      // compared with r[6], which is Q.
      const double want = num(r[3 + static_cast<std::size_t>(c[i])]);
      // The margin has a fixed part for the printed decimals and a part that grows with the value:
      // for 100 it is 2e-5 + 2e-4 = 2.2e-4.
      EXPECT_NEAR(v[i], want, 2e-5 + 2e-6 * std::fabs(want)) << r[0] << " " << r[1] << " column " << i;
    }
  }
}

TEST_F(RecipChem, WeightElectronsAndDensityAgreeWithCctbxWeights) {
  const auto rows = oracle("CHEM");
  ASSERT_EQ(rows.size(), 2u);
  kw("CELL 5.64 5.64 5.64 90 90 90");
  // CONT gives the content of the whole cell. It is typed again after Z 4, so that the weight is
  // worked out for one formula unit, a quarter of that content.
  kw("CONT NA 4 CL 4");
  kw("Z 4");
  kw("CONT NA 4 CL 4");
  EXPECT_NEAR(MOLECULE_WEIGHT, num(rows[0][3]), 2e-3);
  EXPECT_NEAR(MOLECULE_DENSITY, num(rows[0][4]), 5e-4);
  EXPECT_EQ(MOLECULE_ELECTRONS, std::stoi(rows[0][5]));
  EXPECT_NE(screen.text().find("    >> Density (g/cm3)                      =     2.164\n"), std::string::npos);
  // The density example of a 1000 A3 cell with the phenol weight.
  reset();
  // With the cell and Z known beforehand, a single CHEM line is enough for weight, density and
  // electrons.
  kw("CELL 10 10 10 90 90 90");
  kw("Z 4");
  kw("CHEM C6 H6 O");
  EXPECT_NEAR(MOLECULE_WEIGHT, num(rows[1][3]), 2e-3);
  EXPECT_NEAR(MOLECULE_DENSITY, num(rows[1][4]), 5e-4);
  EXPECT_EQ(MOLECULE_ELECTRONS, std::stoi(rows[1][5]));
}

// ---------------------------------------------------------------- d-spacings

TEST_F(RecipChem, TwoThetaShiftMovesBothAngles) {
  kw("CELL 5 6 7 90 90 90");
  kw("WAVE 1.54056");
  WAVELENGTH = 1.54056f;  // the keyword takes the Cu line 1.54059
  HKL_COUNT = 1;
  // For d = 5, sin(theta)/lambda is 1 / (2 * 5) = 0.1 and Q is 4 pi * 0.1 = 1.2566, the fixed
  // columns of all cases.
  HKL_LIST[1] = {1, 0, 0};
  struct Case {
    const char* shift;  // SHIFT_2TH line, or none
    const char* said;   // what the keyword writes on the screen
    const char* line;   // the reflection line of HKL after it
  };
  const Case cases[] = {
      {"", "", "5.0000         0.1000         1.2566         8.8621        17.7241"},
      {"SHIFT_2TH 0.1", "  > Shift 2theta (deg):   0.10000\n       . cosTheta shift :   0.00000\n",
       "5.0000         0.1000         1.2566         8.9121        17.8241"},
      // An unreadable value keeps the shift of the line before.
      {"2THETA_SHIFT 0.2 X", "   >> Error reading file at line: SHIFT_2TH !",
       "5.0000         0.1000         1.2566         8.9121        17.8241"},
      {"SHIFT_2THETA", "  Warning: Argument(s) is(are) mandatory for SHIFT_2TH keyword ...",
       "5.0000         0.1000         1.2566         8.9121        17.8241"},
      // 2theta' = 2theta + p1 + p2 cos(2theta) + p3 sin(2theta) = 17.7241 + 0.05 * (0.95254 + 0.30442)
      {"2TH_SHIFT 0 0.05 0.05", "     . sinTheta shift :   0.05000\n",
       "5.0000         0.1000         1.2566         8.8935        17.7869"}};
  // The state is not reset between the cases: the refused lines are expected to show the 0.1 shift
  // set by the second case, so their order matters.
  for (const Case& c : cases) {
    // The first case types nothing and gives the unshifted angles the others are measured against.
    if (*c.shift) {
      const std::string said = typed({c.shift});
      EXPECT_NE(said.find(c.said), std::string::npos) << c.shift << "\n" << said;
    }
    tessor_test::Screen out;
    CALCUL_DHKL();
    EXPECT_NE(out.text().find(c.line), std::string::npos) << c.shift << "\n" << out.text();
  }
}

TEST_F(RecipChem, BraggAnglesOfLoadedReflections) {
  // Missing cell and wavelength: only the cell message, nothing computed.
  std::string out = typed({});
  {
    tessor_test::Screen s;
    CALCUL_THETA();
    out = s.text();
  }
  EXPECT_NE(out.find("  !! CELL keyword mandatory for the Rint calculation procedure !!"), std::string::npos);
  EXPECT_EQ(out.find("WAVE keyword"), std::string::npos);
  EXPECT_FALSE(THETA_DONE);

  kw("CELL 5.64 5.64 5.64 90 90 90");
  kw("WAVE 1.5406");
  ALLOCATE_HKL_ARRAYS();
  // The arrays are allocated and then grown to three reflections before they are filled through
  // h(i), k(i) and l(i), which count from 1.
  ASSERT_TRUE(GROW_HKL_ARRAYS(3));
  n_ref = 3;
  const int idx[3][3] = {{0, 0, 0}, {1, 1, 1}, {8, 8, 8}};
  for (int i = 1; i <= 3; ++i) {
    h(i) = idx[i - 1][0];
    k(i) = idx[i - 1][1];
    l(i) = idx[i - 1][2];
    // No Bragg angle is negative, so -7 still found afterwards proves that theta was not written.
    Theta_hkl(i) = -7.0f;
  }
  CALCUL_THETA();
  EXPECT_TRUE(THETA_DONE);
  // 0 0 0: sin(theta)/lambda 0, a finite d and the theta it had.
  EXPECT_EQ(sinTheta_lambda(1), 0.0f);
  EXPECT_TRUE(std::isfinite(d_hkl(1)));
  EXPECT_EQ(Theta_hkl(1), -7.0f);
  // d of 1 1 1 is 5.64 / sqrt(3) = 3.25626, and sin(theta)/lambda is 1 / (2d) = 0.153551.
  EXPECT_NEAR(d_hkl(2), 3.256256, 1e-4);                 // cctbx
  EXPECT_NEAR(Theta_hkl(2), 27.36702 / 2, 2e-4);
  EXPECT_NEAR(sinTheta_lambda(2), 0.153551, 1e-5);
  // For 8 8 8, d is 0.40703 and lambda / 2d = 1.8925, which has no arcsine, so theta is set to 90.
  EXPECT_EQ(Theta_hkl(3), 90.0f);                         // lambda / 2d above 1
  float tt = 0.0f;
  CALCUL_2THETA(0.153551f, tt);
  EXPECT_NEAR(tt, 27.36702, 3e-4);
  // Here 0.7 * 1.5406 = 1.078 is above 1 as well, and 2theta takes its upper limit.
  CALCUL_2THETA(0.7f, tt);
  EXPECT_EQ(tt, 180.0f);
  DEALLOCATE_HKL_ARRAYS();
}

// ---------------------------------------------------------------- keywords

TEST_F(RecipChem, KeywordRefusalsStoreNothing) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  // One value more than the 20 the keywords accept.
  const std::string twenty_one = " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
  const Case cases[] = {
      {{"STL"}, "  Warning: Argument(s) is(are) mandatory for STL keyword ..."},
      {{"2TH"}, "  Warning: Argument(s) is(are) mandatory for 2THETA_HKL keyword ..."},
      {{"STL 0.1 X"}, "   >> Error reading file at line: STL !"},
      {{"STL" + twenty_one}, "  !! Too many arguments for STL keyword (max = 20) !!"},
      {{"TRANSMISSION"}, "  Warning: Argument(s) is(are) mandatory for TRANSMISSION keyword ..."},
      {{"TRANSMISSION 0.1 ?"}, "   >> Error reading file at line: TRANSMISSION !"},
      {{"TRANSMISSION" + twenty_one}, "  !! Too many arguments for TRANSMISSION keyword (max = 20) !!"},
      {{"THETA 10"}, "  !! WAVE keyword is a mandatory keyword !!"},
      {{"HKL 1 0 0"}, "   CELL parameters have to be known for d_hkl calculation ..."},
      {{"MU"}, " Cell parameters are mandatory for a absorption coefficient calculation. Please enter CELL keyword"},
      {{"CELL 5 5 5 90 90 90", "MU"}, " Wavelength value of incident beam is mandatory for a absorption coefficient "
                                      "calculation. Please enter WAVE"},
      {{"CONT XX 4 O 2"}, "   !!! XX: incorrect atomic symbol !!"}};
  // Every case starts without cell and wavelength; the messages about them depend on that, and a
  // case that needs a cell types its own.
  for (const auto& c : cases) {
    reset();
    const std::string out = typed(c.lines);
    EXPECT_NE(out.find(c.message), std::string::npos) << c.lines.back() << "\n" << out;
  }
  // A refused conversion lists nothing, and a refused TRANSMISSION keeps the
  // thicknesses of the line before.
  reset();
  kw("TRANSMISSION 0.1 0.2");
  EXPECT_EQ(typed({"STL 0.1 X"}).find("STL(A-1)"), std::string::npos);
  kw("TRANSMISSION 0.5 X");
  EXPECT_EQ(nb_transmission_dims, 2);
  // This array counts from 0, so index 1 is the second thickness. Had the refused line been stored
  // up to its unreadable word, the count would be 1.
  EXPECT_FLOAT_EQ(transmission_dims[1], 0.2f);
  // The species chain stops at an unknown symbol.
  reset();
  // The cell is given so that the lack of one cannot be what keeps the atomic density from being
  // listed.
  kw("CELL 5 5 5 90 90 90");
  const std::string out = typed({"CONT XX 4 O 2"});
  EXPECT_EQ(out.find("Atomic density"), std::string::npos) << out;
  EXPECT_EQ(out.find("Absorption"), std::string::npos) << out;
}

TEST_F(RecipChem, ThermParsing) {
  struct Case {
    const char* line;
    bool stored;
    std::vector<float> values;  // as stored, 11 22 33 12 13 23 for tensors
    const char* message;
  };
  // The SHELX forms give the last three terms as 23 13 12, so 4 5 6 are stored as 6 5 4; the other
  // tensor forms are stored in the order typed.
  const Case cases[] = {
      {"THERM BISO 0.52 0.76 0.35", true, {0.52f, 0.76f, 0.35f}, ""},
      {"THERM B_ISO 1.0", true, {1.0f}, ""},
      {"ADP UISO 0.05", true, {0.05f}, ""},
      {"THERM_SHELXL U_IJ 1 2 3 4 5 6", true, {1, 2, 3, 6, 5, 4}, ""},
      {"ADP_SHELX BETA 1 2 3 4 5 6", true, {1, 2, 3, 6, 5, 4}, ""},
      {"THERM U_IJ 1 2 3 4 5 6", true, {1, 2, 3, 4, 5, 6}, ""},
      {"THERMAL UIJ_X 1 2 3 4 5 6", true, {1, 2, 3, 4, 5, 6}, ""},
      {"THERM U_IJ 1 2 3 4 5", false, {}, "  Warning: 6 arguments are mandatory for THERM keyword ..."},
      {"THERM X 1.0", false, {}, "    Wrong THERM argument #1: Please give ADP type !"},
      {"THERM BISO", false, {}, "  Warning: at least 2 arguments are mandatory for THERM keyword ..."},
      {"THERM BISO 0.5 Q", false, {}, "   >> Error reading file at line: THERM !"},
  };
  for (const Case& c : cases) {
    reset();
    // Tensors are refused without a cell, so it is typed before every case and each refusal has
    // its cause in the THERM line itself.
    kw("CELL 10 10 10 90 90 90");
    const std::string out = typed({c.line});
    EXPECT_EQ(therm_defined, c.stored) << c.line;
    if (c.stored) {
      // An ASSERT, since the loop below would otherwise compare values that were not stored by
      // this line.
      ASSERT_EQ(nb_therm_values, static_cast<int>(c.values.size())) << c.line;
      for (std::size_t i = 0; i < c.values.size(); ++i)
        EXPECT_FLOAT_EQ(therm_values[i + 1], c.values[i]) << c.line << " value " << i + 1;
    } else {
      EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << c.line << "\n" << out;
      EXPECT_EQ(out.find("THERMAL PARAMETERS CONVERSION"), std::string::npos) << c.line;
    }
  }
  // Tensors need a cell.
  reset();
  const std::string out = typed({"THERM U_IJ 0.01 0.01 0.01 0 0 0"});
  EXPECT_NE(out.find("  Cell parameters have to be known for anisotropic ADP calculations\n"), std::string::npos);
  EXPECT_FALSE(therm_defined);
}

TEST_F(RecipChem, GenHklLineWithAnUnreadableValueStoresNothing) {
  // Parsed only: the generation itself belongs to the structure factors.
  const auto parse = [](const std::string& text) {
    tessor_test::Screen out;
    IDENTIFICATION_KEYWORDS(brtl::pad(U_CASE_STRING(text), 256));
    return out.text();
  };
  parse("GEN_HKL D_MIN=0.5 D_MAX=5. OUT");
  ASSERT_TRUE(HKL_RANGE_KIND[RANGE_D]);
  // The valid line above has raised the request; it is cleared so that a refused line that raises
  // it again is noticed.
  GEN_HKL_REQUESTED = false;
  // The unreadable value stands in turn in the lower limit, the upper limit, the size and the
  // strain. In the last two both limits are valid, and still neither they nor PAT may be stored.
  for (const char* line : {"GEN_HKL STL_MIN=X STL_MAX=0.5 OUT", "GEN_HKL STL_MIN=0 STL_MAX=0.5Q OUT",
                           "GEN_HKL STL_MIN=0 STL_MAX=0.5 PAT SIZE=ABC", "GEN_HKL STL_MIN=0 STL_MAX=0.5 PAT STRAIN_U=?"}) {
    const std::string out = parse(line);
    EXPECT_NE(out.find("   >> Error reading file at line: GEN_HKL !"), std::string::npos) << line << "\n" << out;
    EXPECT_TRUE(HKL_RANGE_KIND[RANGE_D]) << line;
    EXPECT_FALSE(HKL_RANGE_KIND[RANGE_STL]) << line;
    EXPECT_FLOAT_EQ(HKL_RANGE_MAX, 5.0f) << line;
    EXPECT_FALSE(HKL_PAT) << line;
    EXPECT_FALSE(GEN_HKL_REQUESTED) << line;
  }
  // A first argument that names no kind keeps the kind chosen before.
  parse("GEN_HKL X_MIN=1 X_MAX=2 OUT");
  // The kind is still D from the first line, but the limits 1 and 2 are new and the request is
  // raised, so this line counts as accepted.
  EXPECT_TRUE(HKL_RANGE_KIND[RANGE_D]);
  EXPECT_FLOAT_EQ(HKL_RANGE_MIN, 1.0f);
  EXPECT_FLOAT_EQ(HKL_RANGE_MAX, 2.0f);
  EXPECT_TRUE(GEN_HKL_REQUESTED);
}

// ---------------------------------------------------------------- chemistry

TEST_F(RecipChem, FormulaPiecesAndNonHydrogenCount) {
  kw("CELL 10 10 10 90 90 90");
  kw("Z 4");
  // The line is typed three times to show that weight, electrons and atom counts are worked out
  // afresh and do not add up.
  for (int i = 0; i < 3; ++i) kw("CHEM C6 H6 O");
  EXPECT_EQ(MOLECULE_FORMULA.tstr(), " C6 H6 O1");
  EXPECT_NEAR(MOLECULE_WEIGHT, 94.11f, 0.005f);
  // 6 * 6 + 6 * 1 + 8 = 50 electrons in one formula unit.
  EXPECT_EQ(MOLECULE_ELECTRONS, 50);
  // Counted over the whole cell: Z 4 times 6 C and 1 O gives 28.
  EXPECT_EQ(nb_non_h_atoms, 28);
  // Counts that are not whole, and too large to be written.
  struct Case {
    float count;
    const char* piece;
  };
  // A count with a fraction gets two decimals, a whole one none. 999 is still written and 1000 is
  // not. Every ordered comparison with NAN is false, so a test that only looks for too large a
  // count would let it through.
  for (const Case& c : {Case{2.5f, " Fe2.50"}, Case{12.25f, " Fe12.25"}, Case{999.0f, " Fe999"}, Case{1000.0f, " ?"},
                        // Beyond any int (a content over a Z of 1e-30), and not a number.
                        Case{4.0e30f, " ?"}, Case{-4.0e30f, " ?"}, Case{NAN, " ?"}}) {
    reset();
    SPECIES_COUNT = 1;
    SFAC_TYPES[1] = "FE";
    CHEM_CONTENT[1] = c.count;
    CHEM_KNOWN = true;
    ATOMIC_IDENTIFICATION("");
    MOLECULAR_WEIGHT();
    EXPECT_EQ(MOLECULE_FORMULA.tstr(), c.piece);
  }
}

TEST_F(RecipChem, WhatCannotBeComputedShowsAQuestionMark) {
  // A cell content without weight or volume: no infinite density, volume or
  // fraction is printed.
  SPECIES_COUNT = 1;
  SFAC_TYPES[1] = "O";
  SFAC_UNITS[1] = 0.0f;
  ATOMIC_IDENTIFICATION("");
  MOLECULAR_WEIGHT();
  nb_non_h_atoms = 4;
  UNIT_CELL.volume = 0.0f;
  DENSITY_CALCULATION();
  ATOMIC_DENSITY_CALCULATION();
  const std::string out = screen.text();
  for (const char* l : {"0.00             0.00             ?             ?\n",
                        "    >> Density (g/cm3)                      =         ?\n",
                        "    >> Mean no H atomic volume (A3)         =         ?\n",
                        "       O                  ?\n", "=         ? E22 atoms/cm3\n"})
    EXPECT_NE(out.find(l), std::string::npos) << l << "\n" << out;
  // "nf" finds an infinity whether it is printed as inf or Inf, and "**" finds a number that did
  // not fit its field.
  EXPECT_EQ(out.find("nf"), std::string::npos) << out;
  EXPECT_EQ(out.find("**"), std::string::npos) << out;
  // The stored density is a plain 0; the question mark exists only in the print.
  EXPECT_EQ(MOLECULE_DENSITY, 0.0f);
}

TEST_F(RecipChem, EstimateOfZRoundsUp) {
  struct Case {
    float volume, weight, z;
  };
  // 1000 / 330 = 3.03 would round up to 4, yet 3 is expected, so the estimate is not the bare
  // ratio of volume to weight. A weight of 0 must give 1 and not a division by zero.
  for (const Case& c : {Case{1000, 300, 4}, Case{1000, 330, 3}, Case{1000, 0, 1}}) {
    reset();
    SPECIES_COUNT = 2;
    SFAC_TYPES[1] = "C";
    SFAC_TYPES[2] = "O";
    CHEM_CONTENT[1] = 6;
    CHEM_CONTENT[2] = 1;
    SFAC_UNITS[1] = 6;
    SFAC_UNITS[2] = 1;
    UNIT_CELL.volume = c.volume;
    MOLECULE_WEIGHT = c.weight;
    ESTIMATE_ZUNIT();
    EXPECT_EQ(Z_UNIT_REAL, c.z) << c.weight;
    // The units of each species are multiplied by the estimate: with Z 4, the 6 carbons become 24.
    EXPECT_EQ(SFAC_UNITS[1], 6 * c.z) << c.weight;
    EXPECT_EQ(Z_UNIT, 1) << "the whole-number Z stays";
  }
}

// ---------------------------------------------------------------- size and absorption

TEST_F(RecipChem, CrystalDimensionsSortAndGiveVolumeAndRadius) {
  struct Case {
    brtl::Vec3f size;
    float lo, mid, hi, volume, radius;
  };
  // The cases cover sorted and unsorted sizes, two and three equal edges, and an edge of zero. The
  // volume is the product of the edges, and the radius that of a sphere of equal volume: (3 *
  // 0.006 / (4 pi))^(1/3) = 0.11273.
  for (const Case& c : {Case{{0.1f, 0.2f, 0.3f}, 0.1f, 0.2f, 0.3f, 0.006f, 0.11273f},
                        Case{{0.3f, 0.1f, 0.2f}, 0.1f, 0.2f, 0.3f, 0.006f, 0.11273f},
                        Case{{0.2f, 0.2f, 0.1f}, 0.1f, 0.2f, 0.2f, 0.004f, 0.09847f},
                        Case{{0.2f, 0.2f, 0.2f}, 0.2f, 0.2f, 0.2f, 0.008f, 0.12407f},
                        Case{{0.0f, 0.2f, 0.3f}, 0.0f, 0.2f, 0.3f, 0.0f, 0.0f}}) {
    CRYSTAL_SIZE = c.size;
    GET_CRYSTAL_SIZE_MIN_MAX();
    CRYSTAL_VOLUME_CALCULATION("no_out");
    EXPECT_FLOAT_EQ(crystal_size_min, c.lo);
    EXPECT_FLOAT_EQ(crystal_size_mid, c.mid);
    EXPECT_FLOAT_EQ(crystal_size_max, c.hi);
    EXPECT_NEAR(crystal_volume, c.volume, 1e-7);
    EXPECT_NEAR(crystal_equivalent_radius, c.radius, 1e-5);
  }
  // With "no_out" none of the calls in the loop may print; the call with "OUT" below does.
  EXPECT_EQ(screen.text(), "");
  CRYSTAL_SIZE = {0.1f, 0.2f, 0.3f};
  CRYSTAL_VOLUME_CALCULATION("OUT");
  EXPECT_NE(screen.text().find("      . Crystal equiv. radius <Req> (mm) :  0.11273\n"), std::string::npos);
}

TEST_F(RecipChem, AbsorptionByHand) {
  // NaCl, a = 5.64: 4 / 179.406 A3 = 2.22958e22 atoms/cm3 of each species.
  // Cu K-alpha: total cross sections Na 1130 and Cl 6220 barn, so
  // mu = 2.22958e-2 * 7350 = 163.874 cm-1; F000 = 4 * (11 + 17) = 112.
  kw("CELL 5.64 5.64 5.64 90 90 90");
  kw("WAVE 1.5406");
  // CONT runs the absorption calculation itself, so cell and wavelength are typed before it and no
  // MU line is needed here.
  kw("CONT NA 4 CL 4");
  EXPECT_NEAR(absorption_mu, 163.874f, 0.01f);
  EXPECT_FLOAT_EQ(F000, 112.0f);
  // Neutrons at 1.2 A (v = 3952 / 1.2 = 3293.33 m/s):
  //   Na: 4 pi 0.363^2 = 1.6558 + 1.62 + 0.53 * 2200 / v = 0.3541 -> 3.6299 barn
  //   Cl: 4 pi 0.95770^2 = 11.5257 + 5.3 + 33.5 * 2200 / v = 22.3785 -> 39.2042 barn
  //   mu = 2.22958e-2 * 42.8341 = 0.95503 cm-1
  kw("BEAM NEUTRONS");
  kw("WAVE 1.2");
  kw("SIZE 0.1 0.2 0.3");
  kw("TRANSMISSION 0.1 1 10");
  // MU repeats the calculation with the new beam, wavelength, size and thicknesses, while the cell
  // content stays from the CONT line.
  const std::string out = typed({"MU"});
  EXPECT_NEAR(absorption_mu, 0.95503f, 2e-4f);
  EXPECT_EQ(F000, 112.0f) << "no F000 for neutrons";
  // The transmissions: exp(-0.0955 x) for x = 0.3 (min), 0.1 (max) and the list.
  for (const char* l : {"    . Min of transmission (for x =   0.3000 mm) =     0.9718\n",
                        "    . Max of transmission (for x =   0.1000 mm) =     0.9905\n",
                        "             1.0000                        0.9089\n",
                        "            10.0000                        0.3848\n"})
    EXPECT_NE(out.find(l), std::string::npos) << l << "\n" << out;
}

TEST_F(RecipChem, ElementWithoutCrossSectionGivesNoMu) {
  kw("CELL 5.64 5.64 5.64 90 90 90");
  kw("WAVE 1.5406");
  // The tables are filled first, since the record of CL is looked up and changed before any CONT
  // line is typed.
  FILL_ELEMENT_TABLES();
  const int cl = ATOMIC_DATA::FIND_ATOMIC_RECORD("CL");
  ASSERT_GT(cl, 0);
  // A reference into the global table, so the assignment below changes what the program itself
  // reads.
  auto& sig = ATOMIC_DATA::ATOMIC_FEATURES[static_cast<std::size_t>(cl)].X_SIG_TOTAL[2];  // Cu
  const float kept = sig;
  sig = -1.0f;
  const std::string out = typed({"CONT NA 4 CL 4"});
  // Put back straight after the run, because later tests in the same process use the same table.
  sig = kept;
  EXPECT_NE(out.find("  !! No X-ray cross section tabulated for CL at the Ka_Cu wavelength: mu cannot be calculated !!"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("> mu:"), std::string::npos) << out;
  // Na still has its cross section, so 0 shows that no partial sum is kept as mu.
  EXPECT_EQ(absorption_mu, 0.0f);
}

// ---------------------------------------------------------------- listings through the program

using tessor_test::expect_golden;

TEST_F(RecipChem, ConversionsAndSatellitesListing) {
  // The order of the lines is part of the test: THETA and STL come before any wavelength, HKL 1 0
  // 0 before the F lattice that forbids it, and HKL 1 1 1 before WAVE. D_HKL 0.5 and HKL 8 8 8
  // have lambda / 2d above 1, so they have no Bragg angle.
  expect_golden("THETA 10;STL 0.7 0.0005;CELL 5.64 5.64 5.64 90 90 90;HKL 1 0 0;SPGR F m -3 m;HKL 1 1 1;"
                "WAVE 1.5406;D_HKL 0.5 2.5;2TH 55;QVEC 0.1 0 0;HKL 8 8 8",
                "golden_recip.log");
}

TEST_F(RecipChem, ChemistrySizeAndAbsorptionListing) {
  // The edges are typed unsorted, and MU comes last because it needs the cell, the content and the
  // wavelength and also uses the size and the listed thicknesses.
  expect_golden("CELL 10 10 10 90 90 90;SIZE 0.3 0.1 0.2;TRANSMISSION 0.1 0.2 0.3;Z 4;CHEM C6 H6 O;WAVE 0.7;MU",
                "golden_chem.log");
}

}  // namespace
