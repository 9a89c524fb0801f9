// Matrix keywords: the matrix forms, the transformation sequence on the
// cell, typed reflections and atoms, the space group in the new basis
// (against cctbx: tools/make_tessor_transf_fixtures.py wrote
// data/transf_oracle.txt), the series of fixed matrices and the matrix list.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_calculations.h"
#include "tessor_command_state.h"
#include "tessor_io_console.h"
#include "tessor_keyword_driver.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_test_util.h"
#include "tessor_transf.h"

using namespace tessor;

namespace {

struct Row {
  std::vector<std::string> f;  // the "|"-separated fields after the key
};

// Gives the rows in file order whose first field equals the key, each without that key. The file
// is opened and read again on each call, and a key found nowhere gives an empty vector, so a
// caller has to check the size before it indexes a row.
std::vector<Row> oracle(const std::string& key) {
  std::istringstream in(tessor_test::read_file(std::string(BRTL_SOURCE_ROOT) +
                                               "/programs/tessor/tests/data/transf_oracle.txt"));
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::size_t p = 0;
    // Empty fields are kept, the one after a final bar too: "a||b|" gives "a", "", "b", "". The
    // positions in f therefore stay fixed when a field is blank, which the tests rely on when they
    // index f[2] or f[4].
    while (true) {
      std::size_t q = line.find('|', p);
      f.emplace_back(brtl::trim(line.substr(p, q == std::string::npos ? std::string::npos : q - p)));
      if (q == std::string::npos) break;
      p = q + 1;
    }
    // The loop above pushes at least one field even for a blank line, so f[0] exists here. A line
    // that opens with other text, such as a remark, simply fails the comparison and is skipped.
    if (!f.empty() && f[0] == key) rows.push_back({{f.begin() + 1, f.end()}});
  }
  return rows;
}

// Reads blank-separated numbers and stops at the first word that is not one: "5 6 x 7" gives 5 and
// 6. The callers index the result by position, so the text has to hold as many numbers as they
// use.
std::vector<float> numbers(const std::string& s) {
  std::istringstream in(s);
  std::vector<float> v;
  float x;
  while (in >> x) v.push_back(x);
  return v;
}

// An empty piece between two separators is kept but one after the last separator is not: "a;;b;"
// gives "a", "", "b". An empty text gives no piece at all.
std::vector<std::string> split(const std::string& s, char c) {
  std::vector<std::string> out;
  std::string w;
  std::istringstream in(s);
  while (std::getline(in, w, c)) out.push_back(w);
  return out;
}

// An operator as integers: rotation and 12 times the translation modulo 12.
std::vector<int> op_key(const std::string& text) {
  // The key has twelve integers, three rotation elements and then the translation for each row, so
  // two texts of the same operator compare equal however they are written.
  auto c = split(text, ',');
  EXPECT_EQ(c.size(), 3u) << text;
  // The EXPECT above reports a wrong count but does not leave the function, so the resize makes
  // c[0] to c[2] exist in that case too.
  c.resize(3);
  std::array<std::string, 3> t{c[0], c[1], c[2]};
  brtl::Mat3f r{};
  brtl::Vec3f w{};
  EXPECT_TRUE(GET_OP_ROT_TRANS(t, r, w)) << text;
  std::vector<int> k;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) k.push_back(static_cast<int>(std::lround(r[i][j])));
    // The % of a negative number is negative in C++, hence the added 12 and the second %. A
    // translation of -1/4 gives -3, then 9, the same as 3/4; 1/3 gives 4 and 1/2 gives 6.
    k.push_back(((static_cast<int>(std::lround(w[i] * 12)) % 12) + 12) % 12);
  }
  return k;
}

// Drives the keywords inside the test process. The program's state is global, so it is reset
// before and after each test; a stop of the program arrives as brtl::StopRequested instead of
// ending the process, and the screen text is collected for the checks.
struct Transf : tessor_test::OwnFolder {
  tessor_test::ThrowOnStop stop;
  tessor_test::Screen screen;
  Transf() : OwnFolder("transf_") {}
  void SetUp() override {
    OwnFolder::SetUp();
    // The reset comes first so that it cannot undo the matrix table and the switches set after it.
    // A test that calls TESSOR_INIT again in a loop has to set again what it needs, as the group
    // and reflection file tests do.
    TESSOR_INIT();
    DEF_TRANSFORMATION_MATRIX();
    // User matrices are global and some tests define one or two of them; with the count at 0 each
    // test starts with none.
    USER_MATRIX_count = 0;
    ON_SCREEN = SHOW_DETAILS = true;
    Update_parameters = true;
  }
  // The state goes back to its start before the folder is given up, so that what a test left in
  // the globals does not reach the next one.
  void TearDown() override {
    TESSOR_INIT();
    OwnFolder::TearDown();
  }
  void kw(const std::string& text) { tessor_test::type_keyword(text); }
  // The text grows through the whole test. To check one keyword alone, a test notes the size
  // before it and searches the part after that; a search of the whole text can also match what an
  // earlier keyword wrote.
  std::string shown() { return screen.text(); }
};

// ---------------------------------------------------------------- oracles

TEST_F(Transf, GroupAndCellInTheNewBasisAgreeWithCctbx) {
  // The fields of a "group" row are the old symbol, the new axes, the six parameters of the new
  // cell, the number of the group and its operators in the new basis, separated by ";".
  auto rows = oracle("group");
  // Without this check a missing or shortened data file would leave the loop with few rows or
  // none, and the test would pass without comparing anything.
  ASSERT_GE(rows.size(), 8u);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.f[0] + " with " + r.f[1]);
    // Each row starts from an empty job, so no cell, group or matrix of the row before can help
    // it. The update switch is set after the reset because MAT has to replace the cell compared
    // below.
    TESSOR_INIT();
    Update_parameters = true;
    std::vector<float> cell = numbers(r.f[2]);
    (void)cell;
    // Turns the axes of the data file into the form MAT takes, upper-case words separated by
    // blanks with the factor against its letter: "1/2*a,b,c" becomes "1/2A B C".
    std::string axes = U_CASE_STRING(REMOVE_SUBSTRING(r.f[1], "*"));
    for (char& ch : axes)
      if (ch == ',') ch = ' ';
    // The row does not give the old cell, so it is chosen from the symbol, and the last CELL that
    // applies counts. The order matters: "P 21 21 21" also contains "21 21" and first gets the
    // square cell, which the next line replaces by 5 6 7. These cells must agree with those behind
    // the results in the data file.
    kw("CELL 5 6 7 90 100 90");
    if (r.f[0].find("4") != std::string::npos || r.f[0].find("21 21") != std::string::npos) kw("CELL 5 5 7 90 90 90");
    if (r.f[0] == "P 21 21 21") kw("CELL 5 6 7 90 90 90");
    if (r.f[0] == "P 63/m m c") kw("CELL 5 5 7 90 90 120");
    if (r.f[0] == "F m -3 m") kw("CELL 5.64 5.64 5.64 90 90 90");
    kw("SPGR " + r.f[0]);
    ASSERT_TRUE(SPACE_GROUP_DEFINED());
    kw("MAT " + axes);
    // Number 0 marks a matrix typed as axes or elements, not one taken from the list.
    ASSERT_EQ(matrix_number, 0);
    // The dispatcher turns the group for |det| = 1, and below 1 where the
    // new axes are lattice vectors (a primitive cell of I 4 or F m -3 m); the
    // routine serves any invertible matrix.
    const bool turned = group_turned;
    // When MAT left the group as it was, the routine is called directly, so that rows with other
    // determinants are compared with the oracle too. Calling it after a turn that MAT has already
    // made would turn the group twice.
    if (!turned) FIND_NEW_GROUP();
    std::vector<float> want = numbers(r.f[2]);
    // Lengths are allowed 0.002 and angles 0.02 degrees, room for single precision and for the
    // rounding of the numbers in the text file.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(unit_cell.param[i], want[static_cast<std::size_t>(i)], 2e-3f);
      EXPECT_NEAR(unit_cell.angle[i], want[static_cast<std::size_t>(i + 3)], 2e-2f);
    }
    // A group turned into a setting no table holds is known by its
    // operators alone (number 0); they are compared below.
    if (!turned || space_group.Number != 0) EXPECT_EQ(space_group.Number, std::stoi(r.f[3]));
    // Both lists go into sets of keys, so the order of the operators, their spelling and
    // whole-cell differences in the translations do not count.
    std::set<std::vector<int>> got, exp;
    for (const auto& t : symm_op_full_text) got.insert(op_key(t));
    for (const auto& t : split(r.f[4], ';')) exp.insert(op_key(t));
    EXPECT_EQ(got, exp);
  }
}

TEST_F(Transf, RhombohedralToHexagonalCellAgreesWithCctbxAndClosedForm) {
  // A missing row makes at(0) throw, which fails the test here. The first field is the hexagonal
  // cell, the second its c length and volume from the closed formulas.
  auto r = oracle("rhomb_hex").at(0);
  std::vector<float> want = numbers(r.f[0]), closed = numbers(r.f[1]);
  kw("CELL 5 5 5 60 60 60");
  // Taken now because RHOMB_HEX replaces the cell and its volume.
  float v0 = unit_cell.volume;
  kw("RHOMB_HEX");
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(unit_cell.param[i], want[static_cast<std::size_t>(i)], 1e-3f);
    EXPECT_NEAR(unit_cell.angle[i], want[static_cast<std::size_t>(i + 3)], 1e-2f);
  }
  // For a = 5 and alpha = 60 degrees, c is 5 * sqrt(3 + 6 cos 60) = 5 * sqrt(6) = 12.247.
  EXPECT_NEAR(unit_cell.param[2], closed[0], 1e-3f);
  EXPECT_NEAR(unit_cell.volume, closed[1], 0.05f);
  // The hexagonal cell holds three lattice points and the rhombohedral one a single point: 125 *
  // 0.7071 = 88.39 becomes 265.17.
  EXPECT_NEAR(unit_cell.volume, 3 * v0, 0.05f);
  EXPECT_NE(shown().find("  New Bravais latice : R"), std::string::npos);
  // Back to the rhombohedral cell.
  kw("HEX_RHOMB");
  EXPECT_NEAR(unit_cell.param[0], 5.0f, 1e-3f);
  EXPECT_NEAR(unit_cell.angle[0], 60.0f, 1e-2f);
}

// ---------------------------------------------------------------- matrix forms

TEST_F(Transf, MatrixFormsGiveTheirMatrixOrTheirMessage) {
  const struct {
    std::string line;
    // Above 0 it is the place in TRANSF_MATRIX, and 0 stands for a matrix typed as three axes or
    // nine numbers.
    int number;              // -1: no matrix defined
    std::vector<float> m;    // expected rows (empty: the list matrix)
    std::string message;     // expected on the screen
  } cases[] = {
      {"MAT I", 1, {}, ""},
      {"MAT -I", 2, {}, ""},
      {"MAT #36", 36, {}, ""},
      {"MAT P R", 8, {}, ""},
      {"MAT R P", 9, {}, ""},
      {"MAT R_REV R_OBV", 10, {}, ""},
      {"MAT R_OBVERSE R_REVERSE", 11, {}, ""},
      {"MAT F R", 35, {}, ""},
      {"MAT X Y", -1, {}, "  > Unknown matrix !! "},
      {"MAT #5 UPDATE", -1, {}, "  > Unknown matrix !! "},
      {"MAT #43", -1, {}, " ... Numor of matrix has to be in the 1-42 range..."},
      {"MAT #Q", -1, {}, " ... Incorrect way to input the matric. Please enter \"MAN MAT\" keyword for more details."},
      {"MAT Q", -1, {}, "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ..."},
      {"MAT 1 0 0 0", -1, {}, "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ..."},
      {"MAT A+B -A+B C", 0, {1, 1, 0, -1, 1, 0, 0, 0, 1}, ""},
      {"MAT 2A -B 1/2A+C", 0, {2, 0, 0, 0, -1, 0, 0.5f, 0, 1}, ""},
      {"MAT 0 1 0 1 0 0 0 0 -1", 0, {0, 1, 0, 1, 0, 0, 0, 0, -1}, ""},
      // Any fraction and decimal, not only the tabulated ones.
      {"MAT 3/2 0 0 0 1/12 0 0 0 10/9", 0, {1.5f, 0, 0, 0, 1.0f / 12, 0, 0, 0, 10.0f / 9}, ""},
      {"MAT -0.25 0 0 0 1 0 0 0 +1", 0, {-0.25f, 0, 0, 0, 1, 0, 0, 0, 1}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TESSOR_INIT();
    std::size_t before = shown().size();
    // A value that no case expects from a line that is taken. It shows that a refused line leaves
    // the number alone and that an accepted one really sets it.
    matrix_number = -7;
    kw(c.line);
    std::string out = shown().substr(before);
    // A refused line must give its message without the heading of the matrix display, so the
    // transformation has not begun. The elements are not compared for such a line.
    if (c.number < 0) {
      EXPECT_EQ(matrix_number, -7);
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
      EXPECT_EQ(out.find("Transformation matrix for metrics"), std::string::npos);
      continue;
    }
    EXPECT_EQ(matrix_number, c.number);
    brtl::Mat3f want = c.m.empty() ? TRANSF_MATRIX[static_cast<std::size_t>(c.number)] : brtl::Mat3f{};
    // The nine numbers are held row by row: element 5 goes to row 5 / 3 = 1 and column 5 % 3 = 2.
    if (!c.m.empty())
      for (int e = 0; e < 9; ++e) want[e / 3][e % 3] = c.m[static_cast<std::size_t>(e)];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(current_matrix[i][j], want[i][j], 1e-6f) << i << j;
    EXPECT_NE(out.find("  Transformation matrix for metrics:"), std::string::npos);
  }
}

// The word after the nine numbers sets the global switch, which stays for later matrices: the
// NO_UPDATE given here still holds for MAT #6 below, which has no such word.
TEST_F(Transf, UpdateWordsOnlyWithTheNineNumberForm) {
  Update_parameters = false;
  kw("MAT 1 0 0 0 1 0 0 0 1 UPDATE");
  EXPECT_TRUE(Update_parameters);
  kw("MAT 1 0 0 0 1 0 0 0 1 NO_UPDATE");
  EXPECT_FALSE(Update_parameters);
  kw("CELL 5 6 7 90 90 90");
  kw("MAT #6");
  EXPECT_FLOAT_EQ(unit_cell.param[0], 5.0f);  // the new cell is written, not kept
  // Matrix 6 takes the axes in the order b, c, a, so 5 6 7 is shown as 6 7 5 while the job keeps a
  // = 5.
  EXPECT_NE(shown().find("          6.0000   7.0000   5.0000  90.0000  90.0000  90.0000"), std::string::npos);
}

TEST_F(Transf, UserMatrixByNumberOrNameInAnyCase) {
  kw("USER_MAT #1");
  EXPECT_NE(shown().find(" ... No matrix provided by user in the setting.ini file !"), std::string::npos);
  // The user matrices and their names are numbered from 1 and come after the 36 built-in ones, so
  // user matrix 1 is number 37 and user matrix 2 is number 38.
  USER_MATRIX_count = 2;
  USER_MATRIX(1) = brtl::Mat3f{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
  USER_MATRIX(2) = brtl::Mat3f{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  USER_MATRIX_name[1] = "Swap";
  USER_MATRIX_name[2] = "Double_A";
  kw("CELL 5 6 7 90 90 90");
  // The "$" introduces a name, matched here without regard to case: "double_a" finds "Double_A".
  // Its matrix doubles a, from 5 to 10, with determinant 2.
  kw("USER_MAT $double_a");
  EXPECT_EQ(matrix_number, 38);
  EXPECT_NEAR(unit_cell.param[0], 10.0f, 1e-4f);
  EXPECT_NE(shown().find("  > Matrix determinant:    2.000"), std::string::npos);
  // Works on the cell the last matrix left, 10 6 7, and swaps a and b, so a becomes 6. The number
  // is taken with or without the "#".
  kw("MATRIX_USER 1");
  EXPECT_EQ(matrix_number, 37);
  EXPECT_NEAR(unit_cell.param[0], 6.0f, 1e-4f);
  kw("MAT #37");
  EXPECT_EQ(matrix_number, 37);
  kw("USER_MAT $NONE");
  EXPECT_NE(shown().find(" ... Matrix not defined in the setting file !"), std::string::npos);
  // The range in the message follows the count of matrices defined, two here, and not the room in
  // the table.
  kw("USER_MAT #3");
  EXPECT_NE(shown().find(" ... Numor of user matrix has to be in the 1-2 range..."), std::string::npos);
}

// ---------------------------------------------------------------- sequence

// A larger cell whose axes the group's rotations keep: P 4 in the
// C-centred cell no table holds is the group of its rewritten operators and
// the added lattice point, held by them, and the atoms follow the cell.
TEST_F(Transf, DeterminantTwoTransformsCellReflectionsAtomsAndGroup) {
  // Everything MAT has to carry over is given before it: the cell, the group, one atom and two
  // reflections. The cell is square because P 4 needs a = b.
  kw("CELL 5 5 7 90 90 90");
  kw("SPGR P 4");
  kw("ATOM C1 C 0.1 0.2 0.3");
  kw("HKL 1 0 0");
  kw("HKL 0 1 2");
  std::size_t before = shown().size();
  kw("MAT A+B -A+B C");
  std::string out = shown().substr(before);
  // The new a is the diagonal of the old square, 5 * sqrt(2) = 7.0711, and determinant 2 doubles
  // the volume from 5 * 5 * 7 = 175 to 350.
  EXPECT_NEAR(unit_cell.param[0], 7.0711f, 1e-3f);
  EXPECT_NE(out.find("  New cell volume    :       350.00 A3"), std::string::npos) << out;
  EXPECT_NE(out.find("  New Bravais latice : unknown"), std::string::npos);
  // Indices follow the rows of the matrix as the axes do: 1 0 0 gives h = 1 from a+b and k = -1
  // from -a+b, and 0 1 2 gives 1 1 2.
  EXPECT_NE(out.find("  h1 k1 l1 :   1.00  0.00  0.00            h2 k2 l2 :   1.00 -1.00  0.00"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  h1 k1 l1 :   0.00  1.00  2.00            h2 k2 l2 :   1.00  1.00  2.00"), std::string::npos);
  EXPECT_NE(out.find("New atomic coordinates"), std::string::npos);
  EXPECT_EQ(out.find("is kept as it was in the old cell"), std::string::npos) << out;
  EXPECT_NE(out.find("  > New Space group: the operators above, which no symbol of the tables names in this setting"),
            std::string::npos)
      << out;
  // Four rotations of P 4 times the two lattice points of the larger cell.
  EXPECT_EQ(SPG.Multiplicity, 8);
  // x' = (x + y)/2, y' = (y - x)/2.
  EXPECT_NEAR(atom_coord[1][0], 0.15f, 1e-5f);
  // With x = 0.1 and y = 0.2 this is (0.2 - 0.1) / 2 = 0.05; the line above has (0.1 + 0.2) / 2 =
  // 0.15.
  EXPECT_NEAR(atom_coord[1][1], 0.05f, 1e-5f);
}

TEST_F(Transf, AtomsFollowTheTransposedInverse) {
  kw("CELL 5 6 7 90 100 90");
  kw("SPGR P 1 21/c 1");
  kw("ATOM O1 O 0.1 0.2 0.3");
  std::size_t before = shown().size();
  kw("MAT #29");  // -a, -b, a+c: x' = -x + z, y' = -y, z' = z
  std::string out = shown().substr(before);
  // The atom 0.1 0.2 0.3 gives x' = -0.1 + 0.3 = 0.2, y' = -0.2 and z' = 0.3.
  EXPECT_NE(out.find("  ATOM     O1     O   0.200000  -0.200000   0.300000"), std::string::npos) << out;
  EXPECT_NE(out.find("      x2 =   -1.0000 * x1  +    0.0000 * y1  +    1.0000 * z1"), std::string::npos) << out;
  EXPECT_NEAR(atom_coord[1][0], 0.2f, 1e-6f);
  EXPECT_NE(out.find("  > New Space group: P 1 21/n 1"), std::string::npos);
  // Without update the atoms are only listed.
  Update_parameters = false;
  // Had the coordinates been kept, a second turn would give x' = -0.2 + 0.3 = 0.1; the 0.2 of the
  // first turn shows that they were not.
  kw("MAT #29");
  EXPECT_NEAR(atom_coord[1][0], 0.2f, 1e-6f);
}

TEST_F(Transf, SingularMatrixTransformsNothing) {
  kw("CELL 5 6 7 90 90 90");
  kw("SPGR P 21 21 21");
  kw("ATOM C1 C 0.1 0.2 0.3");
  // The third row is zero, so the determinant is 0 and the matrix has no inverse. The checks below
  // cover the cell, the group and the atom, which must all stay as they were typed.
  kw("MAT 1 0 0 0 1 0 0 0 0");
  EXPECT_NE(shown().find("  !!! matrix determinant equal to zero !!!"), std::string::npos);
  EXPECT_FLOAT_EQ(unit_cell.param[2], 7.0f);
  EXPECT_EQ(shown().find("New cell parameters"), std::string::npos);
  EXPECT_EQ(space_group.Number, 19);
  EXPECT_FLOAT_EQ(atom_coord[1][2], 0.3f);
}

TEST_F(Transf, RewrittenOperatorsGainTheLatticeOfASmallerOldCell) {
  // P 1 in the doubled cell 2a, b, c: the translation a becomes (1/2, 0, 0).
  brtl::Mat3f m{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  auto t = new_cell_lattice_translations(m);
  // One translation per old lattice point in the new cell, the null one included, so determinant 2
  // gives two. The test reads t[1], which needs the null translation to stand first.
  ASSERT_EQ(t.size(), 2u);
  EXPECT_FLOAT_EQ(t[1][0], 0.5f);
  // A 4-fold axis of P 4 in the C cell a+b, -a+b, c keeps its rotation.
  brtl::Mat3f c{{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, w{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, w2{};
  brtl::Vec3f tr{0.5f, 0, 0.25f}, t2{};
  // Starts as false, so that the check below shows the routine set it.
  bool ok = false;
  // Coordinates change as x' = (x + y)/2, y' = (y - x)/2, z' = z: the translation 1/2 0 1/4
  // becomes 1/4 -1/4 1/4, and the negative part is then brought into the cell. The rotation keeps
  // its form because the new a and b are also a quarter turn apart.
  rewrite_operator(c, w, tr, w2, t2, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(w2, w);
  EXPECT_FLOAT_EQ(t2[0], 0.25f);
  EXPECT_FLOAT_EQ(t2[1], 0.75f);  // -1/4 modulo 1
  EXPECT_FLOAT_EQ(t2[2], 0.25f);
  EXPECT_EQ(new_cell_lattice_translations(c).size(), 2u);
}

// The lattice translations of a new cell are found whatever the size of the
// matrix elements (a row sum of 1000 searched a box of 2001^3 vectors, for
// minutes): one for a shear of 1000, eight for 2a 2b 2c, and at most the
// operators a group holds for a cell of a billion old cells.
TEST_F(Transf, LatticeTranslationsOfLargeMatricesAreFoundAtOnce) {
  // The determinant of a shear is 1 whatever the size of its element, so the new cell holds one
  // lattice point, the origin. The next line does the same with two shears at once.
  EXPECT_EQ(new_cell_lattice_translations(brtl::Mat3f{{{1, 0, 0}, {0, 1, 0}, {1000, 0, 1}}}).size(), 1u);
  EXPECT_EQ(new_cell_lattice_translations(brtl::Mat3f{{{1, 0, 0}, {-1000, 1, 0}, {0, 1000, 1}}}).size(), 1u);
  const auto t = new_cell_lattice_translations(brtl::Mat3f{{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}});
  ASSERT_EQ(t.size(), 8u);
  // Twice each old axis puts lattice points at 0 and 1/2 along each new one, 2 * 2 * 2 = 8 in all.
  // The comparison is exact, since both values have an exact binary form.
  for (const auto& v : t)
    for (float x : v) EXPECT_TRUE(x == 0.0f || x == 0.5f) << x;
  // The determinant is 10^9, far more translations than a group can hold, so the list stops at
  // MAX_SYMM_OPS.
  EXPECT_EQ(new_cell_lattice_translations(brtl::Mat3f{{{1000, 0, 0}, {0, 1000, 0}, {0, 0, 1000}}}).size(),
            static_cast<std::size_t>(MAX_SYMM_OPS));
}

// ---------------------------------------------------------------- series

TEST_F(Transf, SeriesListTheirSettingsAndLeaveLaterMatricesFree) {
  kw("CELL 5 6 7 90 100 90");
  kw("PERMUT");
  kw("TRICLINIC");
  kw("MONOCLINIC");
  kw("HEXA_TWIN");
  kw("TWIN_PSEUDO_HEXA");
  // The five listings apply their matrices to the cell for display only. The update switch is on
  // in this fixture, so an unchanged cell shows that a series does not store its results.
  EXPECT_FLOAT_EQ(unit_cell.param[0], 5.0f);
  EXPECT_FLOAT_EQ(unit_cell.angle[1], 100.0f);
  std::string out = shown();
  for (const char* h : {" --------- Transformations -----------", " --------- Triclinic  transformations -----------",
                        " --------- Monoclinic transformations -----------",
                        " --------- Hexagonal transformations -----------",
                        " --------- Pseudo-hexagonal twinning in a monoclinic cell -----------",
                        "  *** M #7: a b c  ==>  c  a  b ***", "      C 2/c   ==> I 2/a  :   matrix M #28",
                        "        . cell #1:     5.0000    6.0000    7.0000   90.0000  100.0000   90.0000     "
                        "[Mat. #1,  #30, #32]"})
    EXPECT_NE(out.find(h), std::string::npos) << h;
  // The listings do move matrix_number, left at 34 after the last of them, although the cell is
  // untouched.
  EXPECT_EQ(matrix_number, 34);
  // A matrix after the listings still replaces the cell.
  kw("MAT #6");
  // The new a is the old b. This would stay 5 if a listing had left the update of the cell
  // switched off.
  EXPECT_FLOAT_EQ(unit_cell.param[0], 6.0f);
}

TEST_F(Transf, MatrixListShowsEveryMatrixWithItsInverse) {
  USER_MATRIX_count = 1;
  // The third row is zero, so this matrix has no inverse; the list has to say so in place of one
  // and still go on.
  USER_MATRIX(1) = brtl::Mat3f{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  USER_MATRIX_name[1] = "flat";
  kw("LIST_MATRIX");
  std::string out = shown();
  EXPECT_NE(out.find("  > List of transformation matrices implemented in TESSOR: "), std::string::npos);
  EXPECT_NE(out.find("  #19: F      ==>  P    (ex : cubic F ==> rhomb.)"), std::string::npos);
  // The matrix stands on the left and its inverse on the right, one row of each on a line. The
  // determinant 0.25 fits the four lattice points of an F cell.
  EXPECT_NE(out.find("     0.00000   0.50000   0.50000       -1.00000   1.00000   1.00000"), std::string::npos) << out;
  EXPECT_NE(out.find("          > det =  0.25"), std::string::npos);
  EXPECT_NE(out.find("  #37: flat"), std::string::npos);
  EXPECT_NE(out.find("  !!! matrix determinant equal to zero !!!"), std::string::npos);
  // Zero is shown as zero: a "-0" written in a matrix and the signed zeros
  // of an inverse.
  USER_MATRIX_count = 2;
  // A negative zero prints with its sign, "-0.00000", unless it is cleared first. The inverse of
  // this matrix has 0 1 0 as its first row, shown on the right of the line checked below.
  USER_MATRIX(2) = brtl::Mat3f{{{-0.0f, -1, 0}, {1, -0.0f, 0}, {0, 0, -1}}};
  USER_MATRIX_name[2] = "minus zero";
  kw("LIST_MATRIX");
  // The text holds both listings, so the search for "-0.00000" also covers the built-in matrices
  // and their inverses.
  out = shown();
  EXPECT_NE(out.find("  #38: minus zero"), std::string::npos);
  EXPECT_NE(out.find("     0.00000  -1.00000   0.00000        0.00000   1.00000   0.00000"), std::string::npos) << out;
  EXPECT_EQ(out.find("-0.00000"), std::string::npos) << out;
}

// ---------------------------------------------------------------- the program

TEST_F(Transf, KeywordListThroughTheProgram) {
  // Two matrices follow each other in one job, so the second one starts from what the first has
  // left. The text to compare with is kept in transf_sequence.log.
  tessor_test::expect_golden("CELL 5 6 7 90 100 90;SPGR P 1 21/c 1;ATOM O1 O 0.1 0.2 0.3;MAT #29;RHOMB_HEX",
                             "transf_sequence.log");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- files

const char* const three_reflections =
    "   1   0   0  100.00    2.00   1\n"
    "   2   2   1   50.00    1.00   1\n"
    "   1   1   3   20.00    1.50   2\n";

TEST_F(Transf, ReflectionFileInTheNewCellReadBack) {
  // The files of the SHELX layout end with their end line, as the input.
  const std::string end = "   0   0   0    0.00    0.00   0\n";
  // With B C A the indices stay integral and one new file is enough: 2 2 1 becomes 2 1 2. With a
  // halved, 2 2 1 becomes 1 2 1 but 1 0 0 and 1 1 3 get h = 0.5. Then x_trans holds the integral
  // ones, x_ini_1 and x_ini_2 the old indices of the integral and the other ones, and x_new_2 all
  // three with decimals and no end line.
  const struct {
    std::string matrix;
    std::map<std::string, std::string> files;  // every file written beside the input, with its text
  } cases[] = {
      {"MAT B C A",
       {{"d/x_trans.HKL",
         "   0   0   1  100.00    2.00   1\n   2   1   2   50.00    1.00   1\n   1   3   1   20.00    1.50   2\n" +
             end}}},
      {"MAT 1/2 0 0 0 1 0 0 0 1",
       {{"d/x_trans.HKL", "   1   2   1   50.00    1.00   1\n" + end},
        {"d/x_ini_1.HKL", "   2   2   1   50.00    1.00   1\n" + end},
        {"d/x_ini_2.HKL", "   1   0   0  100.00    2.00   1\n   1   1   3   20.00    1.50   2\n" + end},
        {"d/x_new_2.HKL",
         "   0.500   0.000   0.000   100.00    2.00   1\n"
         "   1.000   2.000   1.000    50.00    1.00   1\n"
         "   0.500   1.000   3.000    20.00    1.50   2\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matrix);
    // The folder is made anew for each case because the whole set of files in it is compared, and
    // a file of the case before would count as written.
    std::filesystem::remove_all("d");
    std::filesystem::create_directories("d");
    tessor_test::write_file("d/x.hkl", three_reflections);
    TESSOR_INIT();
    DEF_TRANSFORMATION_MATRIX();
    kw("FILE d/x.hkl");
    ASSERT_EQ(n_ref, 3);
    kw(c.matrix);
    std::set<std::string> written;
    for (const auto& e : std::filesystem::directory_iterator("d")) written.insert("d/" + e.path().filename().string());
    // The input is there from the start, so it is taken out before the comparison, which then
    // fails for a file too many as well as for one missing.
    written.erase("d/x.hkl");
    std::set<std::string> want;
    for (const auto& [name, text] : c.files) {
      want.insert(name);
      EXPECT_EQ(tessor_test::read_file(name), text) << name;
    }
    EXPECT_EQ(written, want);
    // The new file is the job's reflection file, read at once.
    EXPECT_EQ(std::string(brtl::trim(HKL_file_name.view())), "d/x_trans.HKL");
    // One line of the file is the end line and no reflection: four lines give 3 reflections in the
    // first case, two lines give 1 in the second.
    EXPECT_EQ(n_ref, static_cast<int>(std::count(c.files.at("d/x_trans.HKL").begin(),
                                                 c.files.at("d/x_trans.HKL").end(), '\n')) - 1);
    EXPECT_FALSE(std::filesystem::exists("x_trans.HKL"));  // nothing in the current folder
  }
}

}  // namespace

namespace {

// ---------------------------------------------------------------- twins

const char* const rhombohedral_reflections =
    "   1   0   0  100.00    2.00   1\n"   // neither class
    "   0   0   3   50.00    1.00   1\n"   // obverse and reverse
    "   1   1   0   20.00    1.50   2\n"   // obverse and reverse
    "   0   1   2   40.00    2.00   1\n"   // obverse only
    "   1   0   2    4.00    1.00   1\n";  // reverse only

// A reflection is obverse when -h + k + l is a multiple of 3 and reverse when h - k + l is: 0 1 2
// gives 3 and 1, so it is obverse only, while 1 0 0 gives -1 and 1 and belongs to neither.
TEST_F(Transf, ObverseReverseTwinFileUnderEitherLaw) {
  tessor_test::write_file("r.hkl", rhombohedral_reflections);
  kw("OBV_REV");
  EXPECT_NE(shown().find(" Please input hkl file !"), std::string::npos);
  kw("FILE r.hkl");
  // The file drops 1 0 0, which no component explains, and writes 0 0 3 and 1 1 0 twice, with
  // batch -2 for the second component and then 1 for the first. The minus sign tells SHELXL that
  // the next line belongs to the same measured intensity. The second law differs here in the sign
  // of l: 0 0 3 is paired with 0 0 -3.
  const struct {
    std::string line;
    std::string file;
  } cases[] = {
      {"OBV_REV",
       "   0   0   3   50.00    1.00  -2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   0   3   50.00    1.00   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "  -1  -1   0   20.00    1.50  -2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   1   1   0   20.00    1.50   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   1   2   40.00    2.00   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   1   0   2    4.00    1.00   2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"},
      {"TWIN_OBV_REV 2",
       "   0   0  -3   50.00    1.00  -2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   0   3   50.00    1.00   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "  -1  -1   0   20.00    1.50  -2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   1   1   0   20.00    1.50   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   0   1   2   40.00    2.00   1 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"
       "   1   0   2    4.00    1.00   2 0.00000 0.00000 0.00000 0.00000 0.00000 0.00000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    kw(c.line);
    EXPECT_EQ(tessor_test::read_file("r_hklf5.hkl"), c.file);
  }
  // The law stays; any number but 2 gives law 1.
  kw("OBVERSE_REVERSE");
  // The bare keyword keeps the law 2 given in the last case of the table.
  EXPECT_EQ(obv_rev_twin_law, 2);
  kw("OBVERSE_REVERSE 3");
  EXPECT_EQ(obv_rev_twin_law, 1);
  std::string out = shown();
  // Obverse: (0 0 3), (1 1 0), (0 1 2): mean 36.67; reverse (0 0 3), (1 1 0), (1 0 2): 24.67.
  EXPECT_NE(out.find("   ANALYSIS OF THE        5 reflections:"), std::string::npos);
  EXPECT_NE(out.find("       . mean intensity        :    36.67"), std::string::npos) << out;
  EXPECT_NE(out.find("       . mean intensity        :    24.67"), std::string::npos);
  // Neither mean 100 against 24.67: no estimate of the reverse fraction.
  EXPECT_EQ(out.find("Estimated fractionnal"), std::string::npos);
  EXPECT_NE(out.find("   >>>>> r_hklf5.hkl file has been created (HKLF5 format)"), std::string::npos);
}

TEST_F(Transf, HklfFiveFileOfATwinLaw) {
  // Nine valid numbers but no reflection file yet, so the message is about the file and not about
  // the matrix.
  kw("HKLF5 1 0 0 0 1 0 0 0 1");
  EXPECT_NE(shown().find("  >> hkl file not known !"), std::string::npos);
  tessor_test::write_file("t.hkl", rhombohedral_reflections);
  kw("FILE t.hkl");
  kw("HKLF5 1 0 0");
  EXPECT_NE(shown().find("  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ..."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("t_hklf5.hkl"));
  // The law -h, -k, 2h/3 + k/3 + l in fractions: (0 0 3) and (1 1 0) give
  // integral indices, the others are single.
  kw("HKLF5 -1 0 0 0 -1 0 2/3 1/3 1");
  // For 1 1 0 the third index is 2/3 + 1/3 + 0 = 1, so it pairs with -1 -1 1; for 1 0 0 it is 2/3,
  // so that one is written once, unchanged and with batch 1. Unlike OBV_REV, no reflection is
  // dropped: two pairs and three singles make seven lines.
  EXPECT_EQ(tessor_test::read_file("t_hklf5.hkl"),
            "   1   0   0  100.00    2.00   1\n"
            "   0   0   3   50.00    1.00  -2\n"
            "   0   0   3   50.00    1.00   1\n"
            "  -1  -1   1   20.00    1.50  -2\n"
            "   1   1   0   20.00    1.50   1\n"
            "   0   1   2   40.00    2.00   1\n"
            "   1   0   2    4.00    1.00   1\n");
  // Counts reflections and not lines: the two overlapped ones take four lines of the file.
  EXPECT_NE(shown().find("      . number of overlapped reflections=      2"), std::string::npos) << shown();
  EXPECT_NE(shown().find("      . number of single reflections=          3"), std::string::npos);
}

// ---------------------------------------------------------------- atoms, angles

TEST_F(Transf, TranslationWithInversion) {
  kw("ATOM C1 C 0.1 0.2 0.3");
  // The fourth number is the sign given to the coordinates before the shift is added: x = 0.5 -
  // 0.1 = 0.4. The other order would give -(0.1 + 0.5) = -0.6.
  kw("MOVE 0.5 0 0 -1");
  EXPECT_NE(shown().find("  Unit cell translation:   0.500000   0.000000   0.000000      -1"), std::string::npos);
  EXPECT_NE(shown().find("  ATOM     C1     C   0.400000  -0.200000  -0.300000"), std::string::npos);
  EXPECT_NEAR(atom_coord[1][0], 0.4f, 1e-6f);
  // Two numbers are refused as a whole, so the atom keeps the place the first move gave it.
  kw("TRANSLATION 1 2");
  EXPECT_NE(shown().find("  Warning: 3 arguments are mandatory for TRANSLATION keyword ..."), std::string::npos);
  EXPECT_NEAR(atom_coord[1][0], 0.4f, 1e-6f);
}

// A matrix, vector or angle written with a character pasted into a number
// (a degree sign, a minus sign or dash from a document, a soft hyphen, a
// thin space, the letter O for a zero) is refused with its line on every
// road: read as no number, UB_MATRIX was dropped without a word, MATRIX,
// DIAG_MATRIX and HKLF5 kept the element held, EULER took 0 and asked for
// the angles.  The job goes on with the lines after it.
TEST_F(Transf, NumbersWithAPastedCharacterAreRefusedWithTheirLine) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"UB_MATRIX 0.1 0 0 0\u00b0 0.1 0 0 0 0.1",
       "  ! UB_MATRIX: a value cannot be read as a number: a pasted character U+00B0 (degree sign) in the number "
       "'0\u00b0' !\n"},
      {"MATRIX 1 0 0 0 \u22121 0 0 0 1",
       "  ! MATRIX: a value cannot be read as a number: a pasted character U+2212 (minus sign) in the number "
       "'\u22121' !\n"},
      {"DIAG_MATRIX 1 0 0 0 1 0 0 0 O.5",
       "  ! DIAG_MATRIX: a value cannot be read as a number: a letter O for a zero in the number 'O.5' !\n"},
      {"HKLF5 1 0 0 0 -1 0 0 0 \u20131",
       "  ! HKLF5: a value cannot be read as a number: a pasted character U+2013 (en dash) in the number "
       "'\u20131' !\n"},
      {"TRANSLATION 0.5 0\u00ad5 0",
       "  ! TRANSLATION: a value cannot be read as a number: a pasted character U+00AD (soft hyphen)"},
      {"EULER 10 20\u2009 30",
       "  ! EULER: a value cannot be read as a number: a pasted character U+2009 (thin space) in the numbers "
       "'20<U+2009>' !\n"},
  };
  std::string job = "CELL 5 6 7 90 90 90\nATOM C1 C 0.1 0.2 0.3\n";
  for (const auto& c : cases) job += std::string(c.line) + "\n";
  // Good lines of two of the refused keywords close the job. They show that it went on, and their
  // output is the one that the counts below look for.
  job += "MATRIX 1 0 0 0 1 0 0 0 1\nEULER 10 20 30\n";
  tessor_test::write_file("job.qbf", job);
  // The same job goes in by three roads: as a file named on the command line, as a file named in
  // answer to the program's questions, and as lines typed at the keyboard. The last needs QUIT and
  // a further answer to end.
  const auto lines = tessor_test::run_tessor({"job.qbf"});
  const auto batch = tessor_test::run_tessor({}, "x\n2\njob.qbf\n\n0\n0\n");
  const auto typed = tessor_test::run_tessor({}, job + "QUIT\n0\n");
  tessor_test::expect_each_told_at_its_line(cases, 3, lines, batch, typed);
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t k = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++k;
    return k;
  };
  for (const auto* r : {&lines, &batch, &typed}) {
    EXPECT_EQ(r->status, 0) << r->screen;
    // Nothing of the refused lines is taken or run: the matrix and the
    // geometry shown are those of the last two lines.
    EXPECT_EQ(r->screen.find("UB_matrix 11 12 13"), std::string::npos) << r->screen;
    EXPECT_EQ(r->screen.find("Unit cell translation"), std::string::npos) << r->screen;
    EXPECT_EQ(r->screen.find("Enter Phi"), std::string::npos) << r->screen;
    // A single determinant of 1.000 comes from the closing MATRIX line. A second one would mean
    // that a refused matrix had been completed from elements held before and run.
    EXPECT_EQ(count(r->screen, "> Matrix determinant:    1.000"), 1u) << r->screen;
  }
  // (The batch run works out no geometry, refused or not.)
  for (const auto* r : {&lines, &typed}) {
    EXPECT_EQ(count(r->screen, "Diffractometer geometry : EULER"), 1u) << r->screen;
    EXPECT_NE(r->screen.find("                         10.000       20.000       30.000"), std::string::npos)
        << r->screen;
  }
}

TEST_F(Transf, EulerAndKappaAnglesBothWays) {
  const struct {
    std::string line, typed, want;
  } cases[] = {
      {"EULER 0 0 90", "", "                -57.045      -57.045      134.756"},
      {"EULER 0 0 90", "", "                  0.000        0.000       90.000       57.045"},
      {"KAPPA_TO_EULER 0 0 134.756", "", "                 57.045       57.045       90.000"},
      {"KAPPA 0 0 0", "0 0 0\n", "                  0.000        0.000        0.000        0.000"},
      {"EULER_TO_KAPPA", "10 20 30\n", "                 10.000       20.000       30.000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Answers the questions a keyword asks when its line has no angles, as for EULER_TO_KAPPA. It
    // lives for one case, so no answer is left over for the next.
    tessor_test::Keyboard keys(c.typed);
    std::size_t before = shown().size();
    kw(c.line);
    EXPECT_NE(shown().substr(before).find(c.want), std::string::npos) << shown().substr(before);
  }
  // The question cannot be answered at the end of the input: the run ends
  // as a failed one.
  tessor_test::Keyboard none("");
  tessor_test::ThrowOnStop stop;
  // Stays 0 if the keyword returns without a stop, so the check after the catch fails for a
  // missing stop as well as for one with status 0.
  int status = 0;
  try {
    kw("EULER");
  } catch (const brtl::StopRequested& e) {
    status = e.status;
  }
  EXPECT_NE(status, 0);
  EXPECT_NE(shown().find("   > No angles given: end of input."), std::string::npos);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- reduced cells

TEST_F(Transf, ReducedCellsAgreeWithCctbxAndGemmi) {
  // The fields of a "reduce" row are the input cell with its centring as the REDUCE test types it,
  // the Niggli cell, the number of two-fold axes and the name of the metric symmetry.
  for (const Row& r : oracle("reduce")) {
    SCOPED_TRACE(r.f[0]);
    TESSOR_INIT();
    kw("CELL " + r.f[0]);
    std::size_t before = shown().size();
    kw("REDUCE");
    std::string out = shown().substr(before);
    std::vector<float> want = numbers(r.f[1]);
    std::size_t p = out.find("            Niggli Cell  (AN): ");
    ASSERT_NE(p, std::string::npos) << out;
    // The label is 31 characters long and the reading starts at 32, one column into the number
    // fields, and ends with the line. The count of six checked next shows that the whole cell was
    // read.
    std::vector<float> got = numbers(out.substr(p + 32, out.find('\n', p) - p - 32));
    ASSERT_EQ(got.size(), 6u);
    // The Niggli cell up to the order of equal edges: compare sorted lengths and angles.
    std::vector<float> gl(got.begin(), got.begin() + 3), wl(want.begin(), want.begin() + 3);
    std::vector<float> ga(got.begin() + 3, got.end()), wa(want.begin() + 3, want.end());
    for (auto* v : {&gl, &wl, &ga, &wa}) std::sort(v->begin(), v->end());
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(gl[static_cast<std::size_t>(i)], wl[static_cast<std::size_t>(i)], 1e-3f);
      EXPECT_NEAR(ga[static_cast<std::size_t>(i)], wa[static_cast<std::size_t>(i)], 1e-2f);
    }
    int axes = std::stoi(r.f[2]);
    // Without a two-fold axis the cell is triclinic, and the program must not announce a cell of
    // higher symmetry. The checks after this block need at least one axis.
    if (axes == 0) {
      EXPECT_NE(out.find("  Cell (Triclinic, Niggli Cell): "), std::string::npos);
      EXPECT_EQ(out.find("The new Cell is"), std::string::npos);
      continue;
    }
    EXPECT_NE(out.find(" => There are " + brtl::fmt::edit_i(axes, 3) + " two-fold axes"), std::string::npos) << out;
    EXPECT_NE(out.find(" => The new Cell is Metrically " + r.f[3]), std::string::npos) << out;
    // One monoclinic block per axis.
    std::size_t blocks = 0;
    // Searching again from q + 1 finds the next heading after the one just counted.
    for (std::size_t q = out.find(" => Two-fold axis along monoclinic b-axis"); q != std::string::npos;
         q = out.find(" => Two-fold axis along monoclinic b-axis", q + 1))
      ++blocks;
    EXPECT_EQ(blocks, static_cast<std::size_t>(axes));
  }
}

TEST_F(Transf, ReducedCellOfACentredCellAndWithoutACell) {
  kw("REDUCE");
  EXPECT_NE(shown().find("  !! CELL keyword mandatory for the reduced cell procedure !!"), std::string::npos);
  EXPECT_EQ(shown().find("Input Cell"), std::string::npos);
  kw("CELL 5.64 5.64 5.64 90 90 90");
  // The primitive cell of an F cube has edges of half a face diagonal, 5.64 / sqrt(2) = 3.9881, at
  // 60 degrees to each other. The conventional cell found from it must be the cube again.
  kw("REDUCE F");
  EXPECT_NE(shown().find("   Primitive input Cell (Api):     3.9881    3.9881    3.9881   60.0000   60.0000   60.0000"),
            std::string::npos)
      << shown();
  EXPECT_NE(shown().find("  Conventional Cell:    5.64000   5.64000   5.64000   90.000   90.000   90.000"),
            std::string::npos);
  // An unknown letter reduces the cell as primitive.
  kw("REDUCE X");
  EXPECT_EQ(reduction_centring, 'P');
  // The text before this point holds the detailed output of the earlier REDUCE runs, so the check
  // is made on the part after it.
  std::size_t before = shown().size();
  kw("REDUCE F NO_DETAILS");
  EXPECT_EQ(shown().substr(before).find("MONOCLINIC CELLS"), std::string::npos);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- other matrix keywords

TEST_F(Transf, CellLinesOfOneTwoThreeOrSixNumbers) {
  // One number gives three equal edges, two give a = b and c, three give the edges, each with
  // angles of 90 degrees; six give the whole cell. Five fit none of these, and the values held
  // stay at 7.
  const struct {
    std::string line;
    bool ok;
    std::array<float, 6> want;
  } cases[] = {
      {"5.2", true, {5.2f, 5.2f, 5.2f, 90, 90, 90}},
      {"4.1 11.3", true, {4.1f, 4.1f, 11.3f, 90, 90, 90}},
      {"4 5 6", true, {4, 5, 6, 90, 90, 90}},
      {"4 5 6 80 95 100", true, {4, 5, 6, 80, 95, 100}},
      {"1 2 3 4 5", false, {7, 7, 7, 7, 7, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<float, 6> v{7, 7, 7, 7, 7, 7};
    // Starts as the opposite of what is expected, so a routine that leaves the flag alone fails in
    // each case.
    bool ok = !c.ok;
    GET_CELL_PARAM_FROM_LINE(c.line, "CELL", v, ok);
    EXPECT_EQ(ok, c.ok);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(v[i], c.want[i]) << i;
  }
  std::array<float, 6> e{};
  bool ok = false;
  // Under this name one number fills the three lengths as before, but the angles become 0 and not
  // 90: they are uncertainties and not angles of a cell.
  GET_CELL_PARAM_FROM_LINE("0.002", "ESD_", e, ok);
  EXPECT_TRUE(ok);
  EXPECT_FLOAT_EQ(e[2], 0.002f);
  EXPECT_FLOAT_EQ(e[3], 0.0f);
  // Written by the line of five numbers in the table above.
  EXPECT_NE(shown().find("  !! Wrong input cell parameters !!"), std::string::npos);
}

TEST_F(Transf, MatrixBetweenTwoTypedCells) {
  {
    // The two cells are the same edges in another order, so a matrix of determinant 1 joins them.
    // The block ends the typed input before the next one begins.
    tessor_test::Keyboard keys("5 6 7\n6 7 5\n");
    kw("GTM");
  }
  std::string out = shown();
  EXPECT_NE(out.find("  > Parameters for CELL #2:      6.00000     7.00000     5.00000    90.00000    90.00000    90.00000"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("   Transformation matrix from cell #1 to cell #2:  "), std::string::npos);
  {
    // The volumes are 210 and 270, and a matrix of determinant 1 keeps the volume, so none can
    // join these cells.
    tessor_test::Keyboard keys("5 6 7\n5 6 9\n");
    kw("GET_TRANSF_MAT");
  }
  EXPECT_NE(shown().find("   No transformation matrix (with det=1) from cell #1 to cell #2 has been founded."),
            std::string::npos);
  {
    // With no input at all the keyword returns after its message. A stop would come out of kw as
    // an exception and fail the test, unlike EULER, where the stop is expected.
    tessor_test::Keyboard keys("");
    kw("GET_TRANS_MAT");
  }
  EXPECT_NE(shown().find("   > No cell given: end of input."), std::string::npos);
}

TEST_F(Transf, UbMatrixByColumnsOrRowsAndDiagonalisation) {
  kw("UB_MAT 0.1 0.02 0.03 0.04 0.15 0.06 0.07 0.08 0.2");
  // The element in row 0, column 1 tells the two readings apart: by columns it is the fourth
  // number typed, 0.04, and by rows, with P4P, the second, 0.02.
  EXPECT_FLOAT_EQ(UB_matrix[0][1], 0.04f);  // column by column
  kw("UB_MATRIX 0.1 0.02 0.03 0.04 0.15 0.06 0.07 0.08 0.2 P4P");
  EXPECT_FLOAT_EQ(UB_matrix[0][1], 0.02f);  // row by row
  // A matrix that gives no cell (singular, or beyond the bound of a
  // reciprocal length) is refused, the matrix held kept.
  kw("UB_MAT 1 2 3 4 5 6 7 8 9");
  EXPECT_NE(shown().find("  ! UB_MATRIX: the matrix gives no cell (Wrong cell parameters values) !"), std::string::npos)
      << shown();
  kw("UB_MAT 1e30 0 0 0 1 0 0 0 1");
  EXPECT_NE(shown().find("  ! UB_MATRIX: 1E30 is out of range (-10 to 10) !"), std::string::npos);
  // Still the value of the P4P line, so neither the singular matrix nor the one out of range has
  // replaced it.
  EXPECT_FLOAT_EQ(UB_matrix[0][1], 0.02f);
  kw("UB_MAT 1 2");
  EXPECT_NE(shown().find("  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ..."),
            std::string::npos);
  kw("DIAG 2 0 0 0 3 0 0 0 1/2");
  std::string out = shown();
  EXPECT_NE(out.find("      Eigen Value        ----      Eigen vector             "), std::string::npos);
  // The matrix is diagonal, so its determinant is 2 * 3 * 1/2 = 3, which also shows that the
  // fraction was read.
  EXPECT_NE(out.find("  > Matrix determinant:    3.000"), std::string::npos) << out;
}

}  // namespace

namespace {

TEST_F(Transf, FacesInTheNewCellWithIntegralIndices) {
  // The faces are put into the state directly, with one distance for each face at the same place
  // in the second list. The file name serves to build the name of the new file.
  face_indices = {{1, 0, 0}, {0, 1, 1}};
  face_distance = {0.1f, 0.25f};
  faces_file_name = "crystal.faces";
  kw("CELL 5 6 7 90 90 90");
  kw("MAT 1/2 0 0 0 1 0 0 0 1 NO_UPDATE");
  EXPECT_NE(shown().find(" FACE #  1:  h1 k1 l1 :   1.00  0.00  0.00             h2 k2 l2 :   0.50  0.00  0.00"),
            std::string::npos)
      << shown();
  // The face 1 0 0 becomes 0.5 0 0 and is written as 1 0 0, since a face needs whole numbers and
  // its direction does not change with a common factor. The distances are copied as they are. The
  // cell line has the new a = 2.5 although NO_UPDATE keeps it out of the job.
  EXPECT_EQ(tessor_test::read_file("crystal_new.faces"),
            "# The unit cell upon which faces are based:\n"
            "# CELL     2.5000    6.0000    7.0000   90.0000   90.0000   90.0000\n"
            "FACE     1     0     0    0.1000\n"
            "FACE     0     1     1    0.2500\n");
  EXPECT_NE(shown().find("crystal_new.faces has been created."), std::string::npos);
  // The indices are multiplied until all are whole: 1/3 2/3 0 by 3, and 1/4 1/2 -1 by 4. Indices
  // that are whole already stay so and are not divided: 2 -2 0 does not become 1 -1 0.
  const struct {
    brtl::Vec3f v;
    std::array<int, 3> want;
  } cases[] = {{{0.5f, 0, 0}, {1, 0, 0}}, {{1.0f / 3, 2.0f / 3, 0}, {1, 2, 0}}, {{2, -2, 0}, {2, -2, 0}},
               {{0.25f, 0.5f, -1}, {1, 2, -4}}};
  for (const auto& c : cases) EXPECT_EQ(integral_face_indices(c.v), c.want);
}

// The cell line of the faces file keeps an edge of 10000 A apart from the
// one before it; it ran into it ("    2.500010000.0000").
TEST_F(Transf, FacesFileWritesAWideEdgeWhole) {
  face_indices = {{1, 0, 0}};
  face_distance = {0.1f};
  faces_file_name = "crystal.faces";
  // With four decimals, 10000.0000 takes ten characters, the whole width of a column, so a blank
  // has to be written between the columns for the edge to stand apart from 2.5000.
  kw("CELL 5 10000 7 90 90 90");
  kw("MAT 1/2 0 0 0 1 0 0 0 1 NO_UPDATE");
  const std::vector<std::string> lines = tessor_test::lines_of(tessor_test::read_file("crystal_new.faces"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "# CELL     2.5000 10000.0000    7.0000   90.0000   90.0000   90.0000");
}

}  // namespace
