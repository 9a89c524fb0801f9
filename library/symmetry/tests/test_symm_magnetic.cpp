// Magnetic operator texts, magnetic operator symbols, the magnetic listing
// and the reset of a magnetic record.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "brtl_units.h"

using namespace BRTL_Crystallographic_Symmetry;

// Reads moment texts into a matrix with one row per component, plus the integer after the last
// comma. So u+v,-u,w gives the rows (1,1,0), (-1,0,0) and (0,0,1).
TEST(ReadMsymm, MatricesAndFinalInteger) {
  struct Case {
    const char* text;
    Mat3i rot;
    int ival;
  };
  // The first three rows are one operator written bare, after a keyword and a blank, and after a
  // lower-case keyword and a colon: the prefix must not change the result. Capitals, blanks after
  // commas and a final number with a decimal point are accepted too.
  const Case cases[] = {
      {"-u,v,-w,-1", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1},
      {"MSYM -u,v,-w,-1", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1},
      {"dsym:-u,v,-w,-1", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, -1},
      {"u+v,-u,w,1", {{{1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, 1},
      {"U, V, -W, 0.0", {{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, 0},
      {"u,-v,1", {{{1, 0, 0}, {0, -1, 0}, {0, -1, 0}}}, 1},  // last component repeated
      {"u,u,w,1", {{{1, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, 1},    // singular, not checked
  };
  for (const auto& c : cases) {
    Mat3i r{};
    // The start value 99 is no expected result, so a call that leaves the integer untouched is
    // noticed even where 0 is expected.
    int k = 99;
    read_msymm(c.text, r, k);
    EXPECT_FALSE(err_symm) << c.text << ": " << err_symm_mess.trimmed();
    EXPECT_EQ(r, c.rot) << c.text;
    EXPECT_EQ(k, c.ival) << c.text;
  }
}

TEST(ReadMsymm, Errors) {
  // A text without commas is reported as a blank field, just like an empty component. Coordinate
  // letters are refused because moments are written in u, v and w, and a digit in front of a
  // letter is refused as well.
  const std::pair<const char*, std::string> cases[] = {
      {"u,,w,1", " Blank operator field u,,w,1"},
      {"x,y,z,1", " Invalid character... x in Sym. Op."},
      {"u v w", " Blank operator field u v w"},
      {"u,2v,w,1", " Invalid character... 2 in Sym. Op."},
  };
  for (const auto& [text, mess] : cases) {
    Mat3i r{};
    int k = 0;
    read_msymm(text, r, k);
    EXPECT_TRUE(err_symm) << text;
    EXPECT_EQ(err_symm_mess.trimmed(), mess) << text;
  }
  Mat3i r{};
  int k = 0;
  // The last argument turns on the check of the matrix. Two equal rows make the determinant 0, so
  // this text fails here although the plain call accepts it.
  read_msymm("u,u,w,1", r, k, true);
  EXPECT_TRUE(err_symm);
  EXPECT_EQ(err_symm_mess.trimmed(), " The above operator is wrong u,u,w,1");
  // A proper operator passes the same check, and the call clears the error left by the one before.
  read_msymm("u,v,w,1", r, k, true);
  EXPECT_FALSE(err_symm);
}

// The time reversal is found by comparing the moment matrix with det(R) times R, the way an axial
// vector turns. Equal matrices give +1 and opposite ones give -1.
TEST(ShubnikovSymbol, BothFormsAndTimeReversal) {
  const Mat3i I = identity_rot;
  const Mat3i mI{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  std::string s(60, ' ');
  int tr = 0;
  get_shubnikov_operator_symbol(I, I, Vec3f{}, s, std::nullopt, &tr);
  EXPECT_EQ(brtl::trim_right(s), "(x,y,z;u,v,w)");
  EXPECT_EQ(tr, 1);
  get_shubnikov_operator_symbol(I, mI, Vec3f{}, s, std::nullopt, &tr);
  EXPECT_EQ(brtl::trim_right(s), "(x,y,z;-u,-v,-w)");
  EXPECT_EQ(tr, -1);
  // For the inversion det(R) is -1, and -1 times -I is I. An unchanged moment is therefore the
  // case without time reversal.
  get_shubnikov_operator_symbol(mI, I, Vec3f{}, s, std::nullopt, &tr);
  EXPECT_EQ(tr, 1);  // moments are axial
  get_shubnikov_operator_symbol(mI, mI, Vec3f{}, s, std::nullopt, &tr);
  EXPECT_EQ(tr, -1);
  // Magnetic-CIF form; the flag's value is not read.
  const Mat3i m{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  const Mat3i mm{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  get_shubnikov_operator_symbol(m, mm, Vec3f{0, 0, 0.5f}, s, false, &tr);
  EXPECT_EQ(brtl::trim_right(s), "x,-y,z+1/2 -mx,my,-mz +1");
  EXPECT_EQ(tr, 1);
  // An empty moment component is written 0.
  const Mat3i zero_row{{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Both optional arguments are left out here, which gives the bracketed form and returns no time
  // reversal. Each of the three positions is tried with an empty row, since a missing 0 would
  // leave two commas side by side or an open end.
  get_shubnikov_operator_symbol(I, zero_row, Vec3f{}, s);
  EXPECT_EQ(brtl::trim_right(s), "(x,y,z;0,v,w)");
  const Mat3i zero_mid{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
  get_shubnikov_operator_symbol(I, zero_mid, Vec3f{}, s);
  EXPECT_EQ(brtl::trim_right(s), "(x,y,z;u,0,w)");
  const Mat3i zero_last{{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}}};
  get_shubnikov_operator_symbol(I, zero_last, Vec3f{}, s);
  EXPECT_EQ(brtl::trim_right(s), "(x,y,z;u,v,0)");
}

namespace {

// Writes the record to a file through unit 31 and returns its lines. `full` is handed on as it is,
// so a test can also leave it unset.
std::vector<std::string> listing(const MAGNETIC_SPACE_GROUP_TYPE& M, std::optional<bool> full) {
  const std::string file = std::string("mag_listing_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  EXPECT_EQ(brtl::units::open(31, file, spec), 0);
  write_magnetic_space_group(M, 31, full);
  // Closing comes before reading so that all written lines are in the file.
  brtl::units::close(31);
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Fills a small primitive group by hand. The counts have to agree with the lengths of the arrays,
// because nothing here derives one from the other.
MAGNETIC_SPACE_GROUP_TYPE sample_group() {
  MAGNETIC_SPACE_GROUP_TYPE M;
  M.Sh_Number = 11;
  M.BNS_Number = "3.3";
  M.BNS_Symbol = "P2'";
  M.MagType = 3;
  M.Crystal_System = "Monoclinic";
  M.Lattice_Type = "P";
  M.Lattice_Symbol = "mP";
  // The zero translation counts as a lattice vector, so 1 means a primitive lattice and the
  // listing shows 0 centring vectors.
  M.Num_Lattice = 1;
  M.Latt = {Vec3f{}};
  M.Centre_Info = "Acentric";
  M.Centred = 0;
  M.Num_Ops = 2;
  M.Multiplicity = 2;
  M.Num_Generators = 1;
  M.SymopSymb = {brtl::FString<40>("x,y,z"), brtl::FString<40>("-x,y,-z")};
  SYM_OPER_TYPE a, b;
  a.Rot = identity_rot;
  b.Rot = Mat3i{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
  M.SymOp = {a, b};
  MSYM_OPER_TYPE ma, mb;
  ma.Rot = identity_rot;
  // The moment matrix already contains the time reversal: the twofold axis turns an axial vector
  // by diag(-1,1,-1), and the factor -1 makes it diag(1,-1,1).
  mb.Rot = Mat3i{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
  mb.Time_Reversal = -1.0f;
  M.MSymOp = {ma, mb};
  return M;
}

}  // namespace

TEST(MagneticListing, PrimitiveGroupHeaderAndOperators) {
  const auto lines = listing(sample_group(), std::nullopt);
  // Guards the fixed indices up to 30 that follow. The exact length is asserted only before the
  // two operator lines are read.
  ASSERT_GE(lines.size(), 31u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "        Information on Magnetic Space Group: ");
  EXPECT_EQ(lines[3], "        ------------------------------------ ");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], " =>              Shubnikov Number:   11");
  EXPECT_EQ(lines[6], " =>                    BNS Number: 3.3");
  EXPECT_EQ(lines[10], " =>        Type of Magnetic group:   3");
  EXPECT_EQ(lines[18], " =>                Crystal system: Monoclinic  ");
  EXPECT_EQ(lines[19], " =>                  Lattice type: P  ");
  EXPECT_EQ(lines[20], " =>           Lattice type Symbol: mP  ");
  EXPECT_EQ(lines[21], " =>    Number of centring vectors:   0");
  EXPECT_EQ(lines[25], " =>                       Centred:   0");
  EXPECT_EQ(lines[26], " =>                Centrosymmetry: " + brtl::pad("Acentric", 80));
  EXPECT_EQ(lines[27], " =>        Generators (exc. -1&L):   1");
  EXPECT_EQ(lines[28], "");
  EXPECT_EQ(lines[29], " => List of all Symmetry Operators and Symmetry Symbols");
  EXPECT_EQ(lines[30], "");
  ASSERT_EQ(lines.size(), 33u);
  EXPECT_EQ(lines[31], brtl::pad(" => SYMM(  1): x,y,z mx,my,mz +1", 59) + "Symbol: 1");
  // The operator part is padded to 59 columns. Time reversal -1 shows twice, as the closing -1 of
  // the operator text and as the prime on the symbol 2'.
  EXPECT_EQ(lines[32], brtl::pad(" => SYMM(  2): -x,y,-z mx,-my,mz -1", 59) + "Symbol: 2' 0,y,0");
}

// Starts from the primitive sample and switches on the optional blocks one by one: a centre off
// the origin, the paramagnetic note, centring vectors and anti-centring vectors.
TEST(MagneticListing, CentreParamagneticAndTranslationBlocks) {
  auto M = sample_group();
  M.Centred = 1;
  M.Centre_Coord = Vec3f{0.25f, 0, 0};
  M.MagType = 2;
  // Three vectors with the zero one included, so the listing announces two. The anti-centring
  // count below has no zero entry and is printed unchanged.
  M.Num_Lattice = 3;
  M.Latt = {Vec3f{}, Vec3f{2.0f / 3, 1.0f / 3, 1.0f / 3}, Vec3f{1.0f / 3, 2.0f / 3, 2.0f / 3}};
  M.Num_ALattice = 1;
  M.ALatt = {Vec3f{0, 0, 0.5f}};
  M.Multiplicity = 4;
  const auto lines = listing(M, std::nullopt);
  auto at = [&](const std::string& s) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return static_cast<int>(i);
    return -1;
  };
  const int centre = at(" =>                     Centre at: (1/4,0,0)");
  ASSERT_GT(centre, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(centre - 1)], " =>                       Centred:   1");
  const int para = at(" =>  This is a Paramagnetic Space Group: the number of cosets should be doubled with TimeReversal = +1");
  ASSERT_GT(para, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(para - 1)], "");
  const int cv = at(" => Centring vectors:  2");
  // The centring block follows the paramagnetic note directly, with no empty line between them.
  ASSERT_EQ(cv, para + 1);
  EXPECT_EQ(lines[static_cast<std::size_t>(cv + 1)],
            brtl::pad(" => Latt( 1): (2/3,1/3,1/3)", 50) + brtl::pad(" => Latt( 2): (1/3,2/3,2/3)", 50));
  // Two vectors fill a line of 100 columns, and a line of 100 blanks still follows before the
  // empty one.
  EXPECT_EQ(lines[static_cast<std::size_t>(cv + 2)], std::string(100, ' '));
  EXPECT_EQ(lines[static_cast<std::size_t>(cv + 3)], "");
  EXPECT_EQ(lines[static_cast<std::size_t>(cv + 4)], " => Anti-Centring vectors:  1");
  EXPECT_EQ(lines[static_cast<std::size_t>(cv + 5)], brtl::pad(" => aLatt( 1): (0,0,1/2)", 100));
  // The sample now has 4 operators in total but only 2 listed, and the title speaks of a reduced
  // set where the primitive group had the full list.
  EXPECT_GT(at(" => Reduced set (no centring) of Symmetry Operators and Symmetry Symbols"), 0);
}

TEST(MagneticListing, ResetKeepsPointGroupAndSetsMcif) {
  auto M = sample_group();
  M.MPG_Symbol = "2'";
  M.OG_Symbol = "P2'";
  M.Parent_Num = 3;
  M.Trn_To_Parent = "a,b,c;0,0,0";
  M.n_kv = 2;
  M.m_cell = true;
  // The reset works in place and is partial, so a caller must not take the result for a default
  // record.
  init_magnetic_space_group_type(M);
  EXPECT_EQ(M.MPG_Symbol.trimmed(), "2'");
  EXPECT_TRUE(M.mcif);
  EXPECT_FALSE(M.m_cell);
  EXPECT_EQ(M.Sh_Number, 0);
  EXPECT_EQ(M.Parent_Num, 0);
  // The total goes to 0 while the operator arrays keep their two entries. Code that loops after a
  // reset must not mix the two counts.
  EXPECT_EQ(M.Multiplicity, 0);
  EXPECT_EQ(M.n_kv, 0);
  EXPECT_EQ(M.OG_Symbol.len_trim(), 0u);
  EXPECT_EQ(M.Trn_To_Parent.len_trim(), 0u);
  EXPECT_EQ(M.Num_Ops, 2);  // operators are kept
  EXPECT_EQ(M.SymOp.size(), 2u);
}
