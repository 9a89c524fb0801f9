// Cell and symmetry keywords: the cell listing, reduced cell, operator texts
// and kinds, the space-group summary and catalogue, SHELX cards, site
// symmetry with its displacement constraints and the star of k.  Numbers are
// compared with cctbx and spglib (tools/make_tessor_symmetry_fixtures.py
// wrote data/symmetry_oracle.txt); the listings are driven through the
// program as a user types them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "brtl_stop.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_io_console.h"
#include "tessor_parser.h"
#include "tessor_cif_write.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "brtl_format.h"
#include "tessor_tables.h"
#include "tessor_keyword_driver.h"
#include "tessor_test_util.h"

using namespace tessor;
using brtl::fmt::format_line;
namespace fs = std::filesystem;

namespace {

// Gives the fixture rows filed under key. Each row is a list of text fields that the tests pick by
// position, with the data starting at r[0]; a change in the column order must be followed in each
// test that reads that key.
std::vector<std::vector<std::string>> oracle(const std::string& key) {
  return tessor_test::oracle_rows("symmetry_oracle.txt", key);
}
float num(const std::string& s) { return std::stof(s); }

// Each test works on the program's global variables and in a folder of its own. SetUp and TearDown
// both reset the globals, so no test depends on what an earlier one left behind. Listing inherits
// the same handling.
struct CellSymmetry : ::testing::Test {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  fs::path old_dir, dir;
  void SetUp() override {
    old_dir = fs::current_path();
    // The folder name holds the test name without its suite, so tests of CellSymmetry and Listing
    // need different names to keep their folders apart.
    dir = old_dir / (std::string("cellsym_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Files left by an earlier run go first; an old log or CIF file could otherwise satisfy a test
    // that reads its output back.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    TESSOR_INIT();
    // Set after TESSOR_INIT, so that the reset cannot undo them. Tests that reset halfway and then
    // look at listings set them again in the same way.
    ON_SCREEN = SHOW_DETAILS = true;
  }
  void TearDown() override {
    TESSOR_INIT();
    // Going back matters for the next test: its SetUp takes the current folder as old_dir and
    // would otherwise nest its folder inside this one.
    fs::current_path(old_dir);
  }
  // A line as the interactive loop handles it.
  void kw(const std::string& text) { tessor_test::type_keyword(text); }
  // Installs a group straight through the globals, without the SPGR keyword. The symbol and
  // SPGR_KNOWN must be set before SPACE_GROUP_INFO reads them. Details are off during the call and
  // on afterwards, whatever they were before. The symbol may also be a group number, as the site
  // rows use it.
  void group(const std::string& symbol) {
    SPG_SYMBOL = symbol;
    SPGR_KNOWN = true;
    SHOW_DETAILS = false;
    SPACE_GROUP_INFO();
    SHOW_DETAILS = true;
  }
};

// ---------------------------------------------------------------- oracles

TEST_F(CellSymmetry, VolumeAndReciprocalCellAgreeWithCctbx) {
  // Columns 0 to 5 are the cell, 6 the volume and 7 to 12 the reciprocal cell. The volume
  // tolerance is relative, 1 part in 10000, because single precision cannot hold a fixed one over
  // small and large cells; the reciprocal lengths and angles have separate absolute tolerances.
  for (const auto& r : oracle("cell")) {
    UNIT_CELL.param = {num(r[0]), num(r[1]), num(r[2])};
    UNIT_CELL.angle = {num(r[3]), num(r[4]), num(r[5])};
    CELL_KNOWN = true;
    VOLUME_CALCULATION("no_out");
    // VOLUME_CALCULATION clears CELL_KNOWN for a cell it refuses, so this stops the test before
    // numbers of a refused cell are compared.
    ASSERT_TRUE(CELL_KNOWN);
    EXPECT_NEAR(UNIT_CELL.volume, num(r[6]), 1e-4 * num(r[6])) << r[0];
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(reciprocal_unit_cell[static_cast<std::size_t>(i)], num(r[7 + static_cast<std::size_t>(i)]),
                  i < 3 ? 1e-5 : 2e-3) << r[0] << " item " << i;
    EXPECT_NEAR(reciprocal_volume, 1.0f / num(r[6]), 1e-6);
  }
}

TEST_F(CellSymmetry, NiggliCellAgreesWithCctbxAndLeavesTheCell) {
  // Columns 0 to 5 are the input cell and 6 to 11 the reduced one, with 1e-3 allowed on lengths
  // and 2e-2 on angles.
  for (const auto& r : oracle("niggli")) {
    UNIT_CELL.param = {num(r[0]), num(r[1]), num(r[2])};
    UNIT_CELL.angle = {num(r[3]), num(r[4]), num(r[5])};
    Niggli_cell_BRTL();
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(niggli_cell[static_cast<std::size_t>(i)], num(r[6 + static_cast<std::size_t>(i)]), i < 3 ? 1e-3 : 2e-2)
          << r[0] << " " << r[1] << " " << r[2] << " item " << i;
    // The comparison is exact on purpose: the same text parsed twice gives the same float, so a
    // difference means that the reduction wrote its result into the user's cell.
    EXPECT_EQ(UNIT_CELL.param[0], num(r[0]));
    EXPECT_EQ(UNIT_CELL.angle[2], num(r[5]));
  }
}

TEST_F(CellSymmetry, CatalogueGivesTheOrderAndCentringOfEveryGroupAsCctbx) {
  auto rows = oracle("group");
  ASSERT_EQ(rows.size(), 230u);
  kw("LIST_SG MULT");
  std::string s = screen.text();
  std::map<int, int> mult;
  std::istringstream in(s);
  std::string line;
  // The number is the three characters after "IT# ", so "IT#   1." gives "  1" and stoi skips the
  // blanks. Lines without both marks, such as headings, are passed over. The map keeps one entry
  // per number, so its size counts distinct groups.
  while (std::getline(in, line)) {
    auto p = line.find("IT# ");
    auto m = line.find("mult.=");
    if (p != std::string::npos && m != std::string::npos)
      mult[std::stoi(line.substr(p + 4, 3))] = std::stoi(line.substr(m + 6));
  }
  ASSERT_EQ(mult.size(), 230u);
  for (const auto& r : rows) {
    // A group absent from the listing would read as 0 here, since operator[] inserts it. Column 1
    // is the order from cctbx and column 3 the one from spglib; the second check compares the two
    // references with each other, not with the program.
    EXPECT_EQ(mult[std::stoi(r[0])], std::stoi(r[1])) << r[0];
    EXPECT_EQ(std::stoi(r[1]), std::stoi(r[3])) << "spglib " << r[0];
  }
  // The centric filter keeps exactly the centrosymmetric groups.
  tessor_test::Screen centric;
  kw("LIST_SG CENTRIC");
  std::set<int> listed;
  std::istringstream c(centric.text());
  while (std::getline(c, line))
    if (auto p = line.find("IT# "); p != std::string::npos) listed.insert(std::stoi(line.substr(p + 4, 3)));
  std::set<int> expected;
  // Column 2 is "1" for a centrosymmetric group. Comparing whole sets catches a missing group as
  // well as one too many.
  for (const auto& r : rows)
    if (r[2] == "1") expected.insert(std::stoi(r[0]));
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(SPG.Number, 0) << "the catalogue leaves the job's group alone";
}

TEST_F(CellSymmetry, SiteMultiplicityAndAdpFreedomAgreeWithCctbx) {
  int last = 0;
  for (const auto& r : oracle("site")) {
    int n = std::stoi(r[0]);
    // The group is rebuilt only when the number changes from the row before. Unsorted rows would
    // still give right results, only more slowly.
    if (n != last) group(r[0]);
    last = n;
    brtl::Vec3f x{num(r[1]), num(r[2]), num(r[3])};
    int mult = 0;
    GET_SITE_MULTIPLICITY(x, mult);
    EXPECT_EQ(mult, std::stoi(r[4])) << n << " " << r[1] << " " << r[2] << " " << r[3];
    // All six elements start nonzero and with a code of 1, that is all free, so the zeros and
    // shared codes found afterwards come from the site symmetry.
    std::array<float, 6> betas{0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f}, codes{1, 1, 1, 1, 1, 1};
    int next = 0;
    GET_ATOMBET_CTR(x, betas, SPG, next, codes);
    // A code holds the parameter number in its tens and the multiplier in the rest: 11.00 is
    // parameter 1 and 21.00 parameter 2, each with multiplier 1. Dropping the sign and dividing by
    // ten makes elements tied to one parameter fall together, and a zero code is a fixed element.
    // The size of the set is thus the number of free displacement parameters.
    std::set<int> params;
    for (float c : codes)
      if (c != 0.0f) params.insert(static_cast<int>(std::fabs(c) / 10.0f));
    EXPECT_EQ(static_cast<int>(params.size()), std::stoi(r[5])) << n << " " << r[1] << " " << r[2] << " " << r[3];
  }
}

TEST_F(CellSymmetry, OperatorKindsFollowTheIntrinsicTranslationAsCctbx) {
  for (const auto& r : oracle("kind")) {
    std::array<std::string, 3> t;
    std::string s = r[0];
    // Cuts "x,y,z" at its commas. At the third piece find returns npos, substr(0, npos) takes all
    // that is left, and s becomes empty instead of being cut past its end.
    for (int c = 0; c < 3; ++c) {
      auto p = s.find(',');
      t[static_cast<std::size_t>(c)] = s.substr(0, p);
      s = p == std::string::npos ? "" : s.substr(p + 1);
    }
    brtl::Mat3f rot{};
    brtl::Vec3f tr{};
    ASSERT_TRUE(GET_OP_ROT_TRANS(t, rot, tr)) << r[0];
    std::string kind;
    GET_OPERATION(rot, tr, kind);
    int order = std::stoi(r[1]), det = std::stoi(r[2]);
    bool intrinsic = r[3] == "1";
    // Order 1 with a negative determinant is the operator -1, so the order column counts the
    // rotation without its inversion.
    bool minus_id = det < 0 && order == 1;
    // The expected name is built from the order, determinant and intrinsic flag. The operator -1
    // is called an inversion only with a zero translation, otherwise a rotoinversion. The other
    // improper operators are glide planes when they carry an intrinsic translation and
    // rotoinversions when not, so a plain mirror is also expected as "Rotoinversion".
    std::string want;
    if (minus_id)
      want = tr[0] + tr[1] + tr[2] < 1e-4f ? "Inversion" : "Rotoinversion";
    else if (det > 0 && order == 1)
      want = intrinsic ? "Pure translation" : "Identity";
    else if (det > 0)
      want = intrinsic ? "Screw axis" : "Pure rotation";
    else
      want = intrinsic ? "Glide plane" : "Rotoinversion";
    EXPECT_EQ(kind, want) << r[0];
  }
  // diag(2, 1, 1) has determinant 2, which no symmetry operator can have; the determinant must be
  // shown along with the refusal.
  brtl::Mat3f twice{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::string kind;
  GET_OPERATION(twice, {0, 0, 0}, kind);
  EXPECT_EQ(kind, "No valid symmetry operation");
  EXPECT_NE(screen.text().find("  Mat_det:  2.00"), std::string::npos);
}

TEST_F(CellSymmetry, StarArmsAreImagesKRModuloTheCentredReciprocalLattice) {
  for (const auto& r : oracle("star")) {
    group(r[0]);
    QVEC = {num(r[1]), num(r[2]), num(r[3])};
    // A fresh capture for each row, so that only the arms of this vector are counted.
    tessor_test::Screen out;
    STAR_K_OWN();
    std::string s = out.text();
    int arms = 0;
    for (std::size_t p = s.find(". arm #"); p != std::string::npos; p = s.find(". arm #", p + 1)) ++arms;
    EXPECT_EQ(arms, std::stoi(r[4])) << r[0] << " k = " << r[1] << " " << r[2] << " " << r[3];
  }
  // (1/4, 0, 0) in P 6: the images are k.R, such as (1/4, -1/4, 0) of x-y,x,z.
  group("P 6");
  QVEC = {0.25f, 0.0f, 0.0f};
  tessor_test::Screen out;
  STAR_K_OWN();
  // The first row of the rotation x-y,x,z is (1, -1, 0), and k.R takes a quarter of it. The column
  // product R.k would give (1/4, 1/4, 0), which is not in this star, so this line tells the two
  // conventions apart.
  EXPECT_NE(out.text().find(". K2   = [  0.25000 -0.25000  0.00000]"), std::string::npos) << out.text();
}

// ---------------------------------------------------------------- operator texts

TEST_F(CellSymmetry, OperatorTextsReadAndWrite) {
  // Only the first component varies; row and t are the matrix row and translation expected from
  // it. The second and third stay "y" and "z" so that the operator is complete.
  struct Case {
    const char* text;
    std::array<float, 3> row;
    float t;
  };
  // Number and letter may come in either order, capitals and blanks are accepted, and a
  // translation alone gives a zero row. Coefficients may have several digits, as in 12x.
  // Translations are not brought into the range 0 to 1: -1 and 3/2 stay as written.
  const Case cases[] = {
      {"x", {1, 0, 0}, 0},          {"-y+1/2", {0, -1, 0}, 0.5f}, {"1/2-y", {0, -1, 0}, 0.5f},
      {"x-y", {1, -1, 0}, 0},       {"-2x+y", {-2, 1, 0}, 0},     {"x+0.125", {1, 0, 0}, 0.125f},
      {"+1/4", {0, 0, 0}, 0.25f},   {"X + 1/8", {1, 0, 0}, 0.125f}, {"z-1/12", {0, 0, 1}, -1.0f / 12},
      {"12x-1", {12, 0, 0}, -1},    {"2*z+3/2", {0, 0, 2}, 1.5f}, {"-.5+y", {0, 1, 0}, -0.5f}};
  for (const auto& c : cases) {
    std::array<std::string, 3> t{c.text, "y", "z"};
    brtl::Mat3f rot{};
    brtl::Vec3f tr{};
    EXPECT_TRUE(GET_OP_ROT_TRANS(t, rot, tr)) << c.text;
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(rot[0][j], c.row[static_cast<std::size_t>(j)]) << c.text;
    EXPECT_NEAR(tr[0], c.t, 1e-6) << c.text;
  }
  // In order: a sign with nothing after it, an unknown letter, a zero denominator, a doubled
  // multiplication sign and an empty component.
  for (const char* bad : {"x+", "q", "1/0", "x**2", ""}) {
    std::array<std::string, 3> t{bad, "y", "z"};
    brtl::Mat3f rot{};
    brtl::Vec3f tr{};
    EXPECT_FALSE(GET_OP_ROT_TRANS(t, rot, tr)) << bad;
  }
  struct Out {
    std::array<float, 3> row;
    float t;
    const char* text;
  };
  // Translations of 1/2, 1/3 and 3/4 are written as fractions, while 1.5 and -0.125 come out with
  // three decimals. One of 0.0009 is dropped as zero, and a row whose only coefficient is 0.5
  // gives an empty text.
  const Out outs[] = {{{1, 0, 0}, 0, "+x"},          {{1, -1, 0}, 0.5f, "+x-y+1/2"}, {{0, 0.5f, 0}, 0, ""},
                      {{1, 0, 0}, 0.0009f, "+x"},    {{1, 0, 0}, 1.5f, "+x+ 1.500"}, {{1, 0, 0}, -0.125f, "+x-0.125"},
                      {{0, 0, 1}, 1.0f / 3, "+z+1/3"}, {{-2, 0, 0}, -0.75f, "-2x-3/4"}};
  for (const auto& o : outs) {
    // The other two rows stay zero, so only t[0] has a meaning to check.
    brtl::Mat3f rot{};
    rot[0] = o.row;
    std::array<std::string, 3> t;
    GET_OP_STRING(rot, {o.t, 0, 0}, t);
    EXPECT_EQ(t[0], o.text);
  }
}

// ---------------------------------------------------------------- refusals and mended faults

TEST_F(CellSymmetry, ImpossibleAndSingularCellsAreRefused) {
  // Three ways a cell can fail: angles adding up to 390, where a cell needs less than 360; angles
  // of 10, 10 and 100, where two together must exceed the third; and an axis of zero length.
  for (auto c : {std::array<float, 6>{10, 10, 10, 130, 130, 130}, std::array<float, 6>{10, 10, 10, 10, 10, 100},
                 std::array<float, 6>{0, 5, 5, 90, 90, 90}}) {
    UNIT_CELL.param = {c[0], c[1], c[2]};
    UNIT_CELL.angle = {c[3], c[4], c[5]};
    // Set to true by hand, so that the false found below is the work of the refusal.
    CELL_KNOWN = true;
    tessor_test::Screen out;
    VOLUME_CALCULATION("out");
    EXPECT_FALSE(CELL_KNOWN) << c[3];
    EXPECT_NE(out.text().find(" => Bad cell parameters!"), std::string::npos);
    EXPECT_EQ(out.text().find("Direct cell parameters"), std::string::npos);
    EXPECT_EQ(UNIT_CELL.angle[0], c[3]) << "the angles are not rewritten";
  }
}

TEST_F(CellSymmetry, ErroneousSymbolKeepsTheInstalledGroup) {
  kw("SPGR P 21/c");
  ASSERT_EQ(SPG.Number, 14);
  ASSERT_EQ(SYMM_OP_COUNT, 4);
  // A copy of the operators taken before the bad symbol, since the global array itself could be
  // overwritten by the attempt.
  auto ops = SYMM_OP_XYZ;
  tessor_test::Screen out;
  kw("SPGR Q 9 9");
  EXPECT_NE(out.text().find(" >>> Erroneous space group !!!"), std::string::npos);
  EXPECT_EQ(SPG.Number, 14);
  // The stored symbol is in capitals, although it was typed with a small c.
  EXPECT_EQ(SPG_SYMBOL.tstr(), "P 21/C");
  EXPECT_EQ(SYMM_OP_COUNT, 4);
  EXPECT_EQ(SYMM_OP_XYZ[2][1].tstr(), ops[2][1].tstr());
  // The same wrong symbol from a clean state: there is no earlier group to fall back on, so the
  // flag must stay false.
  TESSOR_INIT();
  kw("SPGR Q 9 9");
  EXPECT_FALSE(SPGR_KNOWN) << "with no group before, none is known";
}

TEST_F(CellSymmetry, ShelxCardsDescribeTheGroup) {
  struct Case {
    const char* symbol;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"P 21/c", {"LATT      1     ! Bravais P (centric)", "SYMM -x,y+1/2,-z+1/2"}},
      {"P 21 21 21", {"LATT     -1     ! Bravais P (acentric)", "SYMM x+1/2,-y+1/2,-z", "SYMM -x,y+1/2,-z+1/2",
                      "SYMM -x+1/2,-y,z+1/2"}},
      {"C 2/c", {"LATT      7     ! Bravais C (centric)", "SYMM -x,y,-z+1/2"}},
      // The centre away from the origin: a negative LATT and the inversion partners.
      {"P n n n:1", {"LATT     -1     ! Bravais P (centric, -1 not at origin)"}}};
  for (const auto& c : cases) {
    group(c.symbol);
    tessor_test::Screen out;
    WRITE_SHELX_SYMM_CARD();
    std::string s = out.text();
    // The line end is part of the search, so extra text at the end of a card makes the test fail.
    for (const auto& l : c.lines) EXPECT_NE(s.find(l + "\n"), std::string::npos) << c.symbol << ":\n" << s;
    int symm = 0;
    for (std::size_t p = s.find("SYMM "); p != std::string::npos; p = s.find("SYMM ", p + 1)) ++symm;
    // SYMM cards leave out the identity, hence the one added. They also leave out what LATT
    // implies: the lattice translations, and the inversion partners when the centre is at the
    // origin (Centred equal to 2). C 2/c has 8 / 2 / 2 = 2, so one card; P n n n:1 has 8 / 1 / 1 =
    // 8, so seven.
    EXPECT_EQ(symm + 1, SPG.Multiplicity / SPG.Num_Lattice / (SPG.Centred == 2 ? 2 : 1)) << c.symbol;
  }
}

TEST_F(CellSymmetry, SiteInfoTwiceAddsEachOrbitOnce) {
  kw("SPGR P 6");
  kw("ATOM O1 O 0.1 0.2 0.3");
  // One third and two thirds are typed with seven decimals, so the site on the threefold axis has
  // to be recognised within a tolerance.
  kw("ATOM N1 N 0.3333333 0.6666667 0.5");
  kw("SITE_INFO");
  kw("SITE_INFO");
  // O1 is in a general position of P 6 and gives 6 atoms, N1 on the threefold axis gives 2. A
  // second run that added its orbits again would give 16.
  EXPECT_EQ(cell_atoms.size(), 8u);
  EXPECT_EQ(ATOM_MULT[2], 2);
  // A known label beside an unknown one: the unknown one is reported, and N1 does not add its
  // orbit once more.
  kw("SITE_INFO N1 ZZ");
  EXPECT_NE(screen.text().find("        >> Wrong ZZ atom !!"), std::string::npos);
  EXPECT_EQ(cell_atoms.size(), 8u);
}

TEST_F(CellSymmetry, KeywordRefusals) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  // The lines of a case are typed in order and the message belongs to the last of them, the ones
  // before only supply what it needs. CELL_ESD refuses four values; one value or six are accepted
  // elsewhere in these tests. The LIST_SG entry is no refusal: it checks that the closing note is
  // printed even when the filter word selects no group.
  const Case cases[] = {
      {{"WRITE_SYM_OP"}, "    Please enter space group before using this keyword!!"},
      {{"SITE_INFO"}, "  ! No input space group !"},
      {{"SPGR P 1", "SITE_INFO"}, "  ! No input atoms !"},
      {{"NIGGLI"}, " CELL paramters has to be known"},
      {{"CELL_ESD 0.001"}, " ! Please first enter cell parameters !"},
      {{"CELL 5 6 7 90 90 90", "CELL_ESD 1 2 3 4"}, "  !! Wrong input ESD cell parameters !!"},
      {{"LIST_SG TRICLIN"}, "     [:1 setting 1 with inversion center (-1) not at origin]"}};
  for (const auto& c : cases) {
    // Each case starts without a cell, group or atoms, or an earlier case would supply what the
    // keyword is meant to miss.
    TESSOR_INIT();
    ON_SCREEN = SHOW_DETAILS = true;
    tessor_test::Screen out;
    for (const auto& l : c.lines) kw(l);
    EXPECT_NE(out.text().find(c.message + "\n"), std::string::npos) << c.lines.back() << "\n" << out.text();
  }
  EXPECT_FALSE(CELL_ESD_KNOWN);
}

// ---------------------------------------------------------------- listings through the program

struct Listing : CellSymmetry {};

using tessor_test::expect_golden;

// The string holds keyword lines separated by semicolons, and their order matters: CELL_ESD needs
// the cell, SITE_INFO needs both the group and the atoms.
TEST_F(Listing, NaClCellGroupAndSite) {
  expect_golden("CELL 5.6402 5.6402 5.6402 90 90 90;CELL_ESD 0.0003;SPGR F m -3 m;ATOM Na NA 0 0 0;"
                "ATOM Cl CL 0.5 0.5 0.5;SITE_INFO Na;WRITE_SYM_OP SPF;SG_EXTI",
                "golden_nacl.log");
}

TEST_F(Listing, P21cInformationOperatorsAndCards) {
  expect_golden("CELL 7.1 9.3 11.2 90 103.5 90;SPGR P 21/c;SG_INFO;WRITE_SYM_OP;WRITE_SYM_OP SHELX;"
                "WRITE_SYM_OP ONE_LINE;ATOM C1 C 0.1 0.2 0.3;SITE_INFO PCR;NIGGLI",
                "golden_p21c.log");
}

TEST_F(Listing, P6StarSubgroupsAndCatalogue) {
  expect_golden("CELL 6 6 4 90 90 120;SPGR P 6;SG_SUB;QVEC 0.25 0 0;STAR_K;LIST_SG hexagonal mult;LST_LAUE",
                "golden_p6.log");
}

TEST_F(Listing, P1OperatorsGivenByHand) {
  // The second SYMM gives its operator as twelve numbers. Taken as three matrix rows, each
  // followed by its translation, they are y+1/2,x,-z. The first operator has a translation of 1/8.
  expect_golden("SPGR P 1;SYMM -x+1/2,y+1/8,-z;SYMM 0 1 0 0.5 1 0 0 0 0 0 -1 0;WRITE_SYM_OP CONDENSED;"
                "ATOM O1 O 0.1 0.2 0.3",
                "golden_p1.log");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- supercell

TEST_F(CellSymmetry, SupercellCopiesInTheirOrderAndTheCellScaledOnce) {
  // In P 1 the atom is its own orbit (in another group the orbits are made
  // first: test_setting_changes.cpp).
  kw("CELL 4 5 6 90 90 90");
  kw("SPGR P 1");
  kw("ATOM C1 C 0.2 0.3 0.4");
  kw("SUPERCELL 2 2 2");
  // Two copies along each axis make 8. The assertion stops the test before the loop reads labels
  // that were never made.
  ASSERT_EQ(ATOM_COUNT, 8);
  const char* tags[8] = {"[1]", "[1+2]", "[1+2+3]", "[1+3]", "[1]", "[1+2]", "[1+2+3]", "[1+3]"};
  // Each coordinate is (x + n) / 2: 0.2 gives 0.1 and 0.6, 0.3 gives 0.15 and 0.65, 0.4 gives 0.2
  // and 0.7. In each half the copies go from the origin to b, b+c and c, then the same four follow
  // with the shift along a. The tags do not show the shift along a, so they repeat.
  const float pos[8][3] = {{0.1f, 0.15f, 0.2f}, {0.1f, 0.65f, 0.2f}, {0.1f, 0.65f, 0.7f}, {0.1f, 0.15f, 0.7f},
                           {0.6f, 0.15f, 0.2f}, {0.6f, 0.65f, 0.2f}, {0.6f, 0.65f, 0.7f}, {0.6f, 0.15f, 0.7f}};
  std::string s = screen.text();
  // The atom arrays count from 1, the tables of this test from 0.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(ATOM_LABEL[static_cast<std::size_t>(i)].tstr(), "C1_" + std::to_string(i));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ATOM_COORD[static_cast<std::size_t>(i)][c], pos[i - 1][c], 1e-6);
    EXPECT_NE(s.find("C1_" + std::to_string(i) + "             C" + format_line("(3F10.5)", {pos[i - 1][0], pos[i - 1][1], pos[i - 1][2]}) +
                     "   " + tags[i - 1]),
              std::string::npos)
        << i;
  }
  EXPECT_EQ(SPG.Number, 1);
  // Asking for the supercell again lists it, never scales it twice.
  kw("WRITE_SUPERCELL");
  kw("OUTPUT_SUPERCELL");
  // Doubled once, the 4 x 5 x 6 cell is 8 x 10 x 12 with a volume of 960. The second axis is read
  // from CRYSTAL_CELL, which has to follow UNIT_CELL.
  EXPECT_FLOAT_EQ(UNIT_CELL.param[0], 8.0f);
  EXPECT_FLOAT_EQ(UNIT_CELL.param[2], 12.0f);
  EXPECT_FLOAT_EQ(UNIT_CELL.volume, 960.0f);
  EXPECT_FLOAT_EQ(CRYSTAL_CELL.Cell[1], 10.0f);
}

TEST_F(CellSymmetry, SupercellOverTheLimitLeavesTheAtomsAndLongLabelsKeepTheirNumber) {
  kw("CELL 4 5 6 90 90 90");
  kw("SPGR P 1");
  // 151 atoms times 8 copies are 1208, just over the limit; 150 would give exactly 1200.
  for (int i = 1; i <= 151; ++i) kw("ATOM C" + std::to_string(i) + " C 0.1 0.2 0.3");
  const auto before = ATOM_LABEL;
  kw("SUPERCELL 2 2 2");
  EXPECT_NE(screen.text().find(" > Number of atoms in supercell is greater than allowed limit (1200) !!"), std::string::npos);
  EXPECT_EQ(ATOM_COUNT, 151);
  EXPECT_EQ(ATOM_LABEL[2].tstr(), before[2].tstr());
  EXPECT_EQ(SPG.Number, 1);
  struct Case {
    const char* label;
    int k;
    const char* want;
  };
  // A label has at most 16 characters and the number takes precedence: "_12" leaves room for 13
  // letters and "_1234" for 11. A number of five digits is not used at all, and the output keeps
  // the value it had.
  for (const Case& c : {Case{"C1", 7, "C1_7"}, Case{"ABCDEFGHIJKLMNOP", 12, "ABCDEFGHIJKLM_12"},
                        Case{"ABCDEFGHIJKLMN", 1234, "ABCDEFGHIJK_1234"}, Case{"Q", 10000, "unchanged"}}) {
    std::string out = "unchanged";
    GET_NEW_LABEL(c.label, c.k, out);
    EXPECT_EQ(out, c.want);
  }
}

TEST_F(CellSymmetry, SupercellAfterSiteInfoFillsFromTheGeneratedOrbits) {
  kw("CELL 4 4 4 90 90 90");
  kw("SPGR P 21/c");
  kw("ATOM O1 O 0.1 0.2 0.3");
  kw("SITE_INFO");
  kw("SITE_INFO");
  kw("SUPERCELL 1 1 2");
  // The general position of P 21/c has 4 atoms, and the second SITE_INFO must not double them. In
  // O1_1_2 the first number is that of the orbit position and the second that of the copy.
  EXPECT_EQ(ATOM_COUNT, 8) << "four orbit positions, two copies each";
  EXPECT_EQ(ATOM_LABEL[1].tstr(), "O1_1_1");
  EXPECT_EQ(ATOM_LABEL[2].tstr(), "O1_1_2");
}

// ---------------------------------------------------------------- other listings

TEST_F(CellSymmetry, CatalogueLineAndCurrentGroupLayouts) {
  kw("LIST_SG MULT laue_1");
  std::string s = screen.text();
  // \xA7 is a single byte, the section sign in Latin-1, not its two bytes in UTF-8. The listing
  // has to match byte for byte, blanks included.
  EXPECT_NE(s.find("        1     IT#   1.     + \xA7" "P 1                   (-1)           [1]         mult.=  1\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("        2     IT#   2.        P -1                  (-1)           [-1]        mult.=  2\n"),
            std::string::npos);
  kw("WRITE_SG");
  EXPECT_EQ(screen.text().find("  > Space group:"), std::string::npos) << "no group given";
  kw("SPGR I 41/a m d");
  tessor_test::Screen out;
  kw("WRITE_SG");
  for (const char* l : {"   .  Number of space group: 141", "   . Hermann-Mauguin symbol: I 41/a m d",
                        "   .             Laue class: 4/mmm", "   .   General multiplicity:  32"})
    EXPECT_NE(out.text().find(l), std::string::npos) << l << "\n" << out.text();
}

TEST_F(Listing, ExpertRunsLogTheirCommandLine) {
  // The settings file goes into the test's own folder, which is the current one when the program
  // starts. Expert mode turns the command log on, and the second run must append to it.
  tessor_test::write_file("tessor.ini", "[OPTIONS]\nexpert_mode = 1\n");
  tessor_test::run_tessor({"NO_OUT"}, "x\n");
  tessor_test::run_tessor({"NO_DETAILS"}, "x\n");
  std::string log = tessor_test::read_file("tessor_cmd.log");
  std::istringstream in(log);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  // Date and time, ten blanks, the program name and the command line.
  EXPECT_EQ(lines[0].size() > 33 ? lines[0].substr(10, 4) : "", " at ");
  // The date takes 10 characters, " at " 4 and the time 8, so the fixed text starts at 22. The
  // clock itself is not compared.
  EXPECT_EQ(lines[0].substr(22), std::string(10, ' ') + "TESSOR NO_OUT");
  EXPECT_EQ(lines[1].substr(22), std::string(10, ' ') + "TESSOR NO_DETAILS");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- thermal parameters

TEST_F(CellSymmetry, PrincipalDisplacementsAndUeqAgreeWithCctbx) {
  // Columns 0 to 5 are the cell, 6 to 11 the tensor U, 12 to 14 its principal values and 15 Ueq.
  for (const auto& r : oracle("adp")) {
    UNIT_CELL.param = {num(r[0]), num(r[1]), num(r[2])};
    UNIT_CELL.angle = {num(r[3]), num(r[4]), num(r[5])};
    std::array<float, 6> u{};
    for (std::size_t i = 0; i < 6; ++i) u[i] = num(r[6 + i]);
    // The flags tell CHECK_ADP in which convention u is given. They must be set again for every
    // row, because the call leaves THERM_BETA on and THERM_UIJ off.
    THERM_UIJ = true;
    THERM_BIJ = THERM_BETA = false;
    brtl::Vec3f eig{}, msd{};
    std::string message;
    tessor_test::Screen out;
    CHECK_ADP(u, eig, msd, message, true);
    EXPECT_TRUE(message.empty());
    EXPECT_TRUE(THERM_BETA && !THERM_UIJ);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(msd[i], num(r[12 + static_cast<std::size_t>(i)]), 2e-5) << r[6] << " " << i;
    std::string s = out.text();
    auto p = s.find(">> Ueq  (A2):   ");
    ASSERT_NE(p, std::string::npos);
    // The label is 16 characters long and the value follows it directly. The tensor line below is
    // built alike, with six fields of ten characters.
    EXPECT_NEAR(std::stof(s.substr(p + 16, 12)), num(r[15]), 2e-5) << r[6];
    p = s.find(">> U_ij (A2):   ");
    EXPECT_EQ(s.substr(p + 16, 60), format_line("(6F10.5)", {std::span<const float>(u)})) << "the tensor read back";
  }
}

TEST_F(CellSymmetry, ThermKeywordsConvertAndFlagTheirTensor) {
  kw("THERM B_ISO 1.0");
  kw("THERM U_ISO 0.05 0.1");
  // The two are related by B = 8 pi^2 U, a factor of about 78.957: B = 1 gives U = 0.0127 and U =
  // 0.05 gives B = 3.9478.
  std::string s = screen.text();
  for (const char* l : {"           Biso         Uiso\n         1.0000       0.0127\n",
                        "           Uiso         Biso\n         0.0500       3.9478\n         0.1000       7.8957\n"})
    EXPECT_NE(s.find(l), std::string::npos) << l;
  struct Case {
    const char* line;
    const char* flag;
  };
  // Principal values U 0.01 with ratios above 10, exactly 10, 7.5 and 5.
  for (const Case& c : {Case{"THERM U_IJ 0.11 0.05 0.01 0 0 0", "   11.00 ****\n"},
                        Case{"THERM U_IJ 0.1 0.05 0.01 0 0 0", "   10.00 ***\n"},
                        Case{"THERM U_IJ 0.075 0.05 0.01 0 0 0", "    7.50 *\n"},
                        Case{"THERM U_IJ 0.05 0.05 0.01 0 0 0", "    5.00\n"}}) {
    TESSOR_INIT();
    ON_SCREEN = SHOW_DETAILS = true;
    // With right angles and equal axes a diagonal tensor is already in its principal axes, so the
    // ratio can be read from the input: 0.11 / 0.01 = 11. A ratio of exactly 10 gets three stars,
    // not four.
    kw("CELL 10 10 10 90 90 90");
    tessor_test::Screen out;
    kw(c.line);
    EXPECT_NE(out.text().find(std::string(" <u1>/<U3> = ") + c.flag), std::string::npos) << c.line << "\n" << out.text();
  }
  // A tensor with a negative principal value stops after the eigenvalues.
  tessor_test::Screen out;
  // Uses the cell typed in the last pass of the loop above; there has been no reset since.
  kw("THERM U_IJ 0.01 0.01 -0.02 0 0 0");
  EXPECT_NE(out.text().find("     -> Matrix U non-positive definite!\n   \n"), std::string::npos) << out.text();
  EXPECT_EQ(out.text().find("Principal mean square"), std::string::npos);
  EXPECT_EQ(adp_eigen_message.tstr(), "-> Matrix U non-positive definite!");
  // An anisotropic tensor needs a cell.
  TESSOR_INIT();
  tessor_test::Screen none;
  kw("THERM U_IJ 0.01 0.01 0.01 0 0 0");
  EXPECT_NE(none.text().find("  Cell parameters have to be known for anisotropic ADP calculations"), std::string::npos);
  EXPECT_FALSE(therm_defined);
}

TEST_F(CellSymmetry, AtomTableShowsMultiplicityAndDerivedOccupancy) {
  kw("CELL 5 6 7 90 100 90");
  kw("SPGR P 2/c");
  kw("ATOM C1 C 0.1 0.2 0.3");
  kw("ATOM O1 O 0 0 0");
  kw("ATOM HB H 0.3 0.3 0.3");
  INPUT_QBF = false;
  INPUT_CIF = true;
  tessor_test::Screen out;
  kw("LIST_ATOMS NO_H IN_A");
  std::string s = out.text();
  // The columns in angstroms are the fractional coordinates times the axis lengths, 0.1 x 5, 0.2 x
  // 6 and 0.3 x 7. They are not Cartesian, although beta is 100 degrees here.
  EXPECT_NE(s.find("         NAME     LABEL          x         y         z      Biso       Occ    Occ(%)   Mult"
                   "         x(A)      y(A)      z(A)\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("       2   O1       O        0.00000   0.00000   0.00000   0.20000   0.50000    1.0000      2"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("0.30000   0.20000   1.00000    1.0000      4      0.50000   1.20000   2.10000\n"), std::string::npos);
  // O1 lies on an inversion centre: 2 of the 4 positions of P 2/c, so its occupancy is 2 / 4 =
  // 0.5, shown as a full 1.0 in the Occ(%) column.
  EXPECT_FLOAT_EQ(ATOM_OCC[2], 0.5f);
  EXPECT_EQ(s.find("   HB "), std::string::npos) << "NO_H leaves the one-letter symbol H out";
  TESSOR_INIT();
  tessor_test::Screen empty;
  kw("WRITE_ATOMS");
  EXPECT_NE(empty.text().find(" > No input atoms !"), std::string::npos);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- fixed tables

TEST(CalculatorTables, LaueClassesRulesAccentsAndCifCommentLines) {
  DEF_LAUE_CLASS();
  // The second call must leave the table as the first made it.
  DEF_LAUE_CLASS();
  EXPECT_EQ(LAUE_CLASS_text[7].str(), brtl::pad("trigonal                  -3 (hex. axes)", 48));
  EXPECT_EQ(LAUE_CLASS_text[14].str(), brtl::pad("cubic                     m-3m", 48));
  DEF_HKL_RULE();
  // A rule and its complement share an index: the first names the reflections that are absent, the
  // second those that remain.
  EXPECT_EQ(EXTI_RULE[1].str(), brtl::pad("  h00     h=2n+1  21 .  .", 32));
  EXPECT_EQ(EXTI_RULE_complement[1].str(), brtl::pad("  h00     h=2n", 32));
  EXPECT_EQ(EXTI_RULE[21].tstr(), "  h00     h/=4n  41 .  .");
  EXPECT_EQ(EXTI_RULE_complement[21].tstr(), "  h00     h=4n");
  EXPECT_EQ(EXTI_RULE_complement[35].tstr(), "  hkl    h-k+l=3n (Rrev)");
  DEF_ACCENTS();
  ASSERT_EQ(ACCENT_count, 14);
  EXPECT_EQ(ACCENT[13].letter.tstr(), "\xE7");
  EXPECT_EQ(ACCENT[13].markup.tstr(), "\\,c");
  EXPECT_EQ(ACCENT[3].markup.tstr(), "\\'e");
  struct Case {
    std::string text;
    std::string centred, left;
  };
  // 76 characters are the longest text that fits in a line of 80 with "# " before it and " #"
  // after it.
  const std::string t76(76, 'x');
  // Between the two # signs there are 78 characters. The blanks are halved and an odd one goes to
  // the right: "abc" leaves 75, so 37 before and 38 after. Leading blanks count as text. The left
  // form puts one blank after the #, except before a text that begins with "=".
  const Case cases[] = {
      {"", "#" + std::string(78, ' ') + "#", "#" + std::string(78, ' ') + "#"},
      {"EMBEDDED FILES", "#" + std::string(32, ' ') + "EMBEDDED FILES" + std::string(32, ' ') + "#",
       "# EMBEDDED FILES" + std::string(63, ' ') + "#"},
      {t76, "# " + t76 + " #", "# " + t76 + " #"},
      {"abc", "#" + std::string(37, ' ') + "abc" + std::string(38, ' ') + "#", "# abc" + std::string(74, ' ') + "#"},
      {"===END", "#" + std::string(36, ' ') + "===END" + std::string(36, ' ') + "#", "#===END" + std::string(72, ' ') + "#"},
      {"  two", "#" + std::string(36, ' ') + "  two" + std::string(37, ' ') + "#", "#   two" + std::string(72, ' ') + "#"}};
  for (const auto& c : cases) {
    EXPECT_EQ(centered_cif_line(c.text), c.centred) << "[" << c.text << "]";
    EXPECT_EQ(cif_comment_line(c.text), c.left) << "[" << c.text << "]";
    EXPECT_EQ(centered_cif_line(c.text).size(), 80u);
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- keyword switches

TEST_F(CellSymmetry, SpaceGroupKeywordsKeepTheListingSwitchesTheyDoNotName) {
  // The three flags describe the state after the last line: the information and subgroup listings
  // are looked up in its output, the extinction switch directly in SPGR_LISTING_SWITCHES.
  struct Case {
    std::vector<std::string> lines;
    bool info, extinctions, subgroups;
  };
  // SPGR turns the information and extinction listings off but keeps a subgroup listing asked for
  // earlier. SG_INFO ALL turns the subgroups off, while SG_EXTI leaves them on and drops the
  // information.
  const Case cases[] = {{{"SPGR P 21/c"}, false, false, false},
                        {{"SG_ALL", "SPGR P 21/c"}, false, false, true},
                        {{"SG_SUB", "SPGR P 21/c"}, false, false, true},
                        {{"SG_SUB", "SG_INFO ALL"}, true, true, false},
                        {{"SG_ALL", "SG_EXTI"}, false, true, true},
                        {{"SG_INFO", "SPGR P 21/c", "SG_EXTI"}, false, true, false}};
  for (const auto& c : cases) {
    TESSOR_INIT();
    ON_SCREEN = SHOW_DETAILS = true;
    kw("SPGR P 21/c");
    tessor_test::Screen out;
    for (const auto& l : c.lines) kw(l);
    std::string s = out.text();
    const std::string last = s.substr(s.rfind("TESSOR instruction") == std::string::npos ? 0 : 0);
    // Only what the last line's run printed counts: it starts after the last listing header.
    std::size_t from = 0;
    // The later of the two headers marks the start of the last listing. The cut is made at the
    // header and not after it, so the text searched for below is still inside.
    for (const char* mark : {"          > HM symbol", "Information on Space Group"})
      if (auto p = s.rfind(mark); p != std::string::npos) from = std::max(from, p);
    std::string run = s.substr(from);
    EXPECT_EQ(run.find("Information on Space Group") != std::string::npos, c.info) << c.lines.back();
    EXPECT_EQ(run.find("LIST of Translationengleische Subgroups") != std::string::npos, c.subgroups) << c.lines.back();
    EXPECT_EQ(SPGR_LISTING_SWITCHES[2], c.extinctions) << c.lines.back();
  }
}

TEST_F(CellSymmetry, CatalogueFiltersSelectTheirGroups) {
  // Returns the group numbers in the order printed, repeats included, so the checks on length and
  // equality also notice a group listed twice.
  auto listed = [&](const std::string& line) {
    tessor_test::Screen out;
    kw(line);
    std::vector<int> n;
    std::istringstream in(out.text());
    for (std::string l; std::getline(in, l);)
      if (auto p = l.find("IT# "); p != std::string::npos) n.push_back(std::stoi(l.substr(p + 4, 3)));
    return n;
  };
  EXPECT_EQ(listed("LIST_SG cubic enantio"), (std::vector<int>{212, 213}));
  EXPECT_EQ(listed("LIST_SG quadratique"), listed("LIST_SG tetragonal"));
  // The tetragonal groups are 75 to 142, which makes 68. The 22 enantiomorphic groups below are
  // the 11 pairs of mirror-related groups, 212 and 213 being the cubic one.
  EXPECT_EQ(listed("LIST_SG tetragonal").size(), 68u);
  EXPECT_EQ(listed("LIST_SG chiral").size(), 65u);
  EXPECT_EQ(listed("LIST_SG enantio").size(), 22u);
  EXPECT_EQ(listed("LIST_SG laue_4"), (std::vector<int>{75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88}));
  EXPECT_EQ(listed("LIST_SG laue_6"), listed("LIST_SG laue_7"));
  std::vector<int> tc = listed("LIST_SG tetragonal centric");
  EXPECT_EQ(tc.size(), 26u);
  // Two filters must both hold. The centric tetragonal groups are 83 to 88 (4/m, 6 groups) and 123
  // to 142 (4/mmm, 20 groups), together 26.
  for (int n : tc) EXPECT_TRUE((n >= 83 && n <= 88) || n >= 123) << n;
  std::vector<int> l8 = listed("LIST_SG laue_8");
  EXPECT_EQ(l8.size(), 19u);
  EXPECT_EQ(l8.front(), 149);
  EXPECT_EQ(listed("LIST_SG triclin").size(), 0u);
  EXPECT_EQ(listed("LIST_SG i cubic"), (std::vector<int>{197, 199, 204, 206, 211, 214, 217, 220, 229, 230}));
  tessor_test::Screen out;
  kw("LIST_SG cubic enantio");
  // Under the enantio filter both the star before a symbol and the note explaining it are left
  // out.
  EXPECT_EQ(out.text().find("[* enantiomorphic"), std::string::npos);
  EXPECT_EQ(out.text().find("*P 4"), std::string::npos);
}

TEST_F(CellSymmetry, OperatorListingOptionsTakeTheFirstWordThatMatches) {
  kw("SPGR P 21/c");
  {
    tessor_test::Screen out;
    // Two options on one line: CONDENSED comes first and wins, so there must be no SHELX cards.
    kw("WRITE_SYM_OP CONDENSED SHELX");
    EXPECT_NE(out.text().find("==> Screw axis"), std::string::npos);
    EXPECT_EQ(out.text().find("LATT"), std::string::npos);
    EXPECT_EQ(out.text().find("det ="), std::string::npos);
  }
  {
    tessor_test::Screen out;
    kw("WRITE_SYM_OP ONE_LINE");
    // Three separators for four operators: the whole group stands on a single line, without blanks
    // between the operators.
    EXPECT_NE(out.text().find("\n     x,y,z;-x,y+1/2,-z+1/2;-x,-y,-z;x,-y+1/2,z+1/2\n"), std::string::npos) << out.text();
  }
  {
    tessor_test::Screen out;
    kw("WRITE_SYM_OP SPF_X");
    EXPECT_NE(out.text().find("       -x1  x2+1/2 -x3+1/2\n"), std::string::npos) << out.text();
    EXPECT_NE(out.text().find("\n    0       0       0\n  endcenters"), std::string::npos) << out.text();
  }
}

TEST_F(CellSymmetry, SiteInfoArgumentsAndPcrLines) {
  struct Case {
    std::string line;
    bool all, pcr, mag;
    int labels;
  };
  // PCR and MAG count as options for all atoms only when they stand alone. After a label, PCR sets
  // its switch but is also kept as a label, which is why "O1 PCR" counts two.
  const Case cases[] = {{"SITE_INFO", true, false, false, 0},         {"SITE_INFO ALL", true, false, false, 0},
                        {"SITE_INFO PCR", true, true, false, 0},      {"SITE_INFO MAG", true, false, true, 0},
                        {"SITE_INFO O1 PCR", false, true, false, 2}, {"SITE_INFO O1 N2 C3", false, false, false, 3}};
  for (const auto& c : cases) {
    // No group has been given yet, so nothing is listed, but the arguments are read and their
    // switches set all the same.
    kw(c.line);
    EXPECT_EQ(site_info_all, c.all) << c.line;
    EXPECT_EQ(site_info_pcr, c.pcr) << c.line;
    EXPECT_EQ(site_info_pcr_mag, c.mag) << c.line;
    if (!c.all) EXPECT_EQ(site_info_label_count, c.labels) << c.line;
  }
  kw("SPGR P 21/c");
  kw("ATOM O1 O 0 0 0");
  tessor_test::Screen out;
  kw("SITE_INFO O1 PCR");
  std::string s = out.text();
  // The word PCR was kept as a label and no atom has that name, so it is reported while O1 is
  // still listed.
  EXPECT_NE(s.find("        >> Wrong PCR atom !!"), std::string::npos);
  // The screw operator -x,y+1/2,-z+1/2 takes the origin to (0, 1/2, 1/2). That makes 2 of 4
  // positions, hence the occupancy of 0.5. The site symmetry is -1, which restricts no element, so
  // the six codes are all different.
  EXPECT_NE(s.find("      O1_2   O  0.00000  0.50000  0.50000      0.300    1.000   0   0   0"), std::string::npos) << s;
  EXPECT_NE(s.find("     . site occupancy   :   2 /   4 =   0.50000000"), std::string::npos);
  EXPECT_NE(s.find("             11.00   21.00   31.00   41.00   51.00   61.00"), std::string::npos) << s;
}

TEST_F(CellSymmetry, StarOfKOwnListingOnlyInExpertMode) {
  kw("SPGR P 4/m");
  kw("QVEC 0.5 0 0");
  {
    tessor_test::Screen out;
    // Outside expert mode the word OWN has no effect and only the standard listing appears.
    kw("STAR_K OWN");
    EXPECT_EQ(out.text().find("Arms of the K star"), std::string::npos);
    EXPECT_NE(out.text().find("PROPAGATION VECTOR GROUP INFORMATION"), std::string::npos);
  }
  Expert_mode = true;
  tessor_test::Screen out;
  kw("STAR_K OW");
  std::string s = out.text();
  EXPECT_NE(s.find("          . arm #1  : K = [  0.50000  0.00000  0.00000]   (K1)"), std::string::npos) << s;
  // The fourfold axis takes (1/2, 0, 0) to (0, -1/2, 0). The opposite vectors differ from these by
  // a reciprocal lattice vector, so the star has two arms and not four.
  EXPECT_NE(s.find("          . arm #2  : K = [  0.00000 -0.50000  0.00000]   (K2)"), std::string::npos) << s;
  EXPECT_EQ(s.find("arm #3"), std::string::npos);
  EXPECT_LT(s.find("Arms of the K star"), s.find("PROPAGATION VECTOR GROUP INFORMATION"));
}

TEST_F(CellSymmetry, CellListingWithStandardDeviations) {
  kw("CELL 5.4321 6 7 90 95.5 90");
  tessor_test::Screen out;
  // A deviation is given in units of the last printed decimal: 0.0012 on four decimals is (12) and
  // 0.01 is (100). A deviation of zero prints no brackets.
  kw("CELL_ESD 0.0012 0.0012 0.0012 0 0.01 0");
  std::string s = out.text();
  for (const char* l : {"                 .     a =     5.4321(12) A\n", "                 .  alfa =    90.0000 deg\n",
                        "                 .  beta =    95.5000(100) deg\n"})
    EXPECT_NE(s.find(l), std::string::npos) << l << s;
  // A single value goes to all three lengths and sets the angles to zero; beta had 0.01 from the
  // line before, so leftovers would show here.
  kw("CELL_ESD 0.001");
  EXPECT_FLOAT_EQ(UNIT_CELL.param_ESD[2], 0.001f);
  EXPECT_FLOAT_EQ(UNIT_CELL.angle_ESD[1], 0.0f);
}

TEST_F(CellSymmetry, OperatorsAppliedToTheAtoms) {
  kw("ATOM C1 C 0.1 0.2 0.3");
  // Eleven operators make the suffix reach two digits, and the label must show it in full. The
  // images are not brought back into the cell: x becomes 1.1 and 11.1.
  for (int i = 1; i <= 11; ++i) kw("SYMM x+" + std::to_string(i) + ",-y,z");
  tessor_test::Screen out;
  kw("APPLY_OP");
  std::string s = out.text();
  EXPECT_NE(s.find("   * ATOM #  1: C1    :    0.10000   0.20000   0.30000\n"), std::string::npos) << s;
  EXPECT_NE(s.find("              ATOM:     C1_1     C  1.10000 -0.20000  0.30000\n"), std::string::npos) << s;
  EXPECT_NE(s.find("              ATOM:     C1_11     C 11.10000 -0.20000  0.30000\n"), std::string::npos) << s;
}

}  // namespace

namespace {

TEST_F(CellSymmetry, ImagesGoToTheCifFileAsAnAtomSiteLoop) {
  ASSERT_TRUE(OPEN_CIF_OUTPUT("images.cif"));
  CIF_OUTPUT = true;
  kw("ATOM O1 O 0.1 0.2 0.3");
  kw("SYMM -x,y+1/2,-z");
  kw("APPLY_OP");
  // Closed before the file is read, so that everything written has reached it.
  CLOSE_CIF_OUTPUT();
  std::string s = tessor_test::read_file("images.cif");
  // The images' loop takes the place of the atom loop written before it.
  EXPECT_NE(s.find("loop_\n_atom_site_label\n"), std::string::npos) << s;
  // The image of (0.1, 0.2, 0.3) under -x,y+1/2,-z is (-0.1, 0.7, -0.3), written without bringing
  // it into the cell.
  EXPECT_NE(s.find("_atom_site_symmetry_multiplicity\nO1_1     O -0.10000  0.70000 -0.30000  0.05   Uiso  1  1\n"),
            std::string::npos)
      << s;
}

TEST_F(CellSymmetry, UbMatrixListingTakesItsCellOver) {
  // The UB matrix of an orthorhombic 5 x 6 x 8 cell (the reciprocal axes on x, y, z).
  UB_matrix = {{{0.2f, 0.0f, 0.0f}, {0.0f, 1.0f / 6.0f, 0.0f}, {0.0f, 0.0f, 0.125f}}};
  tessor_test::Screen out;
  WRITE_UB_MATRIX();
  std::string s = out.text();
  EXPECT_NE(s.find("  UB_matrix 11 12 13:     0.20000    0.00000    0.00000\n"), std::string::npos) << s;
  // No CELL keyword was typed, so the cell can only come from the matrix: the diagonal holds 1/5,
  // 1/6 and 1/8, and inverting it gives axes of 5, 6 and 8 with right angles.
  EXPECT_TRUE(CELL_KNOWN) << s;
  EXPECT_NEAR(UNIT_CELL.param[0], 5.0f, 1e-3);
  EXPECT_NEAR(UNIT_CELL.param[2], 8.0f, 1e-3);
  EXPECT_NEAR(UNIT_CELL.angle[1], 90.0f, 1e-3);
  EXPECT_TRUE(fs::is_empty(fs::current_path()) || !fs::exists("tmp_ub.txt")) << "no work file in the folder";
}

}  // namespace

namespace {

TEST_F(CellSymmetry, TransformationMatrixDiagonalised) {
  // The upper block has the eigenvalues 2 - 1 = 1 and 2 + 1 = 3, and the third axis stands alone
  // with 5.
  current_matrix = {{{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}};
  tessor_test::Screen out;
  diag_matrice();
  std::string s = out.text();
  std::set<std::string> values;
  std::istringstream in(s);
  // Only the lines pairing a value with its vector are read, not the heading, and the value sits
  // in a fixed field of ten characters. A set is used because the order of the eigenvalues is not
  // part of the check.
  for (std::string l; std::getline(in, l);)
    if (l.find("          ----") != std::string::npos && l.find("Eigen") == std::string::npos) values.insert(l.substr(7, 10));
  EXPECT_EQ(values, (std::set<std::string>{"   1.00000", "   3.00000", "   5.00000"})) << s;
}

}  // namespace
