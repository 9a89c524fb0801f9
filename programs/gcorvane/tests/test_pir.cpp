// The PIR data-base module: reading, index, decoding, irrep matrices, the
// multiplication-table check, the unitary transformation, the listing and
// the irreps block of a job file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "brtl_env.h"
#include "brtl_units.h"
#include "pir/pir_data.h"
#include "testing/brtl_test_run.h"

namespace {

using namespace pir_data;

const std::string fixture_folder = std::string(BRTL_TEST_DATA) + "/";

std::string slurp(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& t) {
  std::vector<std::string> v;
  std::istringstream s(t);
  for (std::string l; std::getline(s, l);) v.push_back(l);
  return v;
}

void read_fixture() {
  pir_data_read(fixture_folder);
  ASSERT_FALSE(err_pir) << err_pir_mess;
}

// A small data base written by a test: header lines, then the blocks.
void read_text(const std::string& blocks) {
  pir_data_read_text("h1\nh2\nh3\n" + blocks, "test");
}

const char* const c_and_r_groups =
    // irrep 1000 in a C group, 1001 in an R group: identity only, k = 0.
    "1000 0 'C2/m' 'GM1' 1 1 1 1 1\n"
    "0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "1.0\n"
    "1001 0 'R-3' 'GM1' 1 1 1 1 1\n"
    "0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n"
    "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
    "1.0\n";

Op4 identity_plus(int t1, int t2, int t3, int d) {
  Op4 W{};
  for (int i = 0; i < 3; ++i) W[i][i] = d;
  W[0][3] = t1;
  W[1][3] = t2;
  W[2][3] = t3;
  W[3][3] = d;
  return W;
}

TEST(PirIndex, CoversEveryIrrepNumberWithoutGap) {
  EXPECT_EQ(pir_sg_index(1).first, 1);
  for (int g = 2; g <= 230; ++g) EXPECT_EQ(pir_sg_index(g).first, pir_sg_index(g - 1).last + 1) << g;
  EXPECT_EQ(pir_sg_index(230).last, 10294);
  EXPECT_EQ(pir_sg_index(14).symbol, "P2_1/c");
  EXPECT_EQ(pir_sg_index(14).first, 302);
  EXPECT_EQ(pir_sg_index(14).last, 327);
  EXPECT_EQ(pir_sg_index(230).symbol, "Ia-3d");
}

TEST(PirRead, FixtureTablesAndCodes) {
  read_fixture();
  const PIR_Tables& t = tables();
  EXPECT_EQ(t.ir_sg_symbol[302], "P2_1/c    ");
  EXPECT_EQ(t.ir_label[306].substr(0, 2), "Y1");
  EXPECT_EQ(t.ir_nr[306], 2);
  EXPECT_EQ(t.ir_nops[306], 4);
  EXPECT_TRUE(t.ir_kfixed[306]);
  // The general point of P-1 has free parameters and translation records.
  EXPECT_FALSE(t.ir_kfixed[14]);
  EXPECT_EQ(t.pir_optrans[14][1][3], 1);
  // Irrep 1 is not in the file.
  EXPECT_EQ(t.ir_nr[1], 0);
  EXPECT_TRUE(t.ir_kfixed[1]);
  EXPECT_EQ(t.ir_sg_symbol[1], std::string(10, ' '));
  // The screw operator of P2_1/c: denominator 2, signed codes.
  Op4 W{};
  pir_data_unpack_operatormatrix(302, 2, W);
  EXPECT_EQ(W[0][0], -2);
  EXPECT_EQ(W[1][3], 1);
  EXPECT_EQ(W[3][3], 2);
  double P[48 * 48] = {};
  irr_data_unpack_irmatrix_pointoperator(11, 2, P);  // P-1 GM2: the inversion
  EXPECT_EQ(P[0], -1.0);
}

TEST(PirRead, ConstantsAndFreeForm) {
  // 0.86602 is coded 8; a k record with zero parameter numerators but
  // non-zero denominators is fixed (no translation group); repeats, commas
  // and a group spread over two lines; the rest of a group's line skipped.
  read_text(
      "20, 0, \"P-1\", 'A B', 2, 1, 1, 1, 1 trailing words\n"
      "0 0 0 1 0 0 0 5 0 0 0 6\n 0 0 0 7\n"
      "1 3*0 0 1 3*0,0,1,0 0 0 0 1\n"
      "0.86602 -0.5 0.25 1 ignored\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  const PIR_Tables& t = tables();
  EXPECT_EQ(t.ir_label[20], "A B     ");
  EXPECT_TRUE(t.ir_kfixed[20]);
  EXPECT_EQ(t.pir_matcodes[t.pir_matstart[20][0]], 8);
  EXPECT_EQ(t.pir_matcodes[t.pir_matstart[20][0] + 1], 5);
  double P[48 * 48] = {};
  irr_data_unpack_irmatrix_pointoperator(20, 1, P);
  EXPECT_EQ(P[0], static_cast<double>(0.8660254f));
  EXPECT_EQ(P[48], -0.5);   // element (1, 2)
  EXPECT_EQ(P[1], 0.25);    // element (2, 1)

  std::uint8_t code = 14;
  double x = 0;
  pir_data_constant(1, code, x);
  EXPECT_EQ(x, static_cast<double>(0.6830127f));
  x = -0.18301;
  pir_data_constant(0, code, x);
  EXPECT_EQ(code, 17);
}

TEST(PirRead, DamagedDataBasesAreReportedNotFatal) {
  struct Case {
    const char* blocks;
    const char* says;
  } cases[] = {
      {"5 0 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n0.9\n",
       "pir_data_constant: value of x not found"},
      // A matrix element that is not finite: the message names the file and
      // line, not the value (it goes into the job file).
      {"5 0 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\ninf\n",
       "(line 7): pir_data_constant: value of x not found, irrep 5"},
      {"10295 0 'P1' 'GM1' 1 1 1 1 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n", "outside 1 to 10294"},
      {"5 0 'P1' 'GM1' 49 1 1 1 0\n\n", "dimension above 48"},
      {"5 0 'P1' 'GM1' 1 1 1 1 49\n\n", "more than 48 operators"},
      {"5 0 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0\n", "ends inside a group"},
      {"5 0 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 x 0 0 0 1 0 0 0 0 1\n1.0\n",
       "not an integer"},
  };
  for (const Case& c : cases) {
    read_text(c.blocks);
    EXPECT_TRUE(err_pir) << c.blocks;
    EXPECT_NE(err_pir_mess.find(c.says), std::string::npos) << err_pir_mess;
    EXPECT_EQ(err_pir_mess.find("inf"), std::string::npos) << err_pir_mess;
  }
  pir_data_read("no/such/folder/");
  EXPECT_TRUE(err_pir);
  EXPECT_NE(err_pir_mess.find("no/such/folder/PIR_data.txt"), std::string::npos);
  pir_data_read_text("h1\nh2\n", "short");
  EXPECT_TRUE(err_pir);
  // Bad numbers given to the decoders are reported, not fatal.
  read_fixture();
  Op4 W{};
  init_err_pir();
  pir_data_unpack_operatormatrix(0, 1, W);
  EXPECT_EQ(err_pir_mess, "Error in pir_data_unpack_operatormatrix: invalid value of irnumber");
  init_err_pir();
  pir_data_unpack_operatormatrix(302, 5, W);
  EXPECT_EQ(err_pir_mess, "Error in pir_data_unpack_operatormatrix: invalid value of opnumber");
  double D[4] = {};
  init_err_pir();
  irr_data_unpack_irmatrix_pointoperator_nr(306, 1, D, 1);
  EXPECT_EQ(err_pir_mess, "Error in irr_data_unpack_irmatrix_pointoperator: invalid value of nr");
}

TEST(PirMultiplicationTable, EveryFixtureIrrepPasses) {
  read_fixture();
  int tested = 0;
  for (int i = 1; i <= max_irreps; ++i) {
    if (tables().ir_nops[i] == 0) continue;
    bool ok = false;
    std::string m = "untouched";
    pir_data_test_multiplication_table(i, ok, m);
    EXPECT_TRUE(ok) << "irrep " << i << ": " << m;
    EXPECT_EQ(m, "untouched");
    ++tested;
  }
  EXPECT_GE(tested, 30);
}

TEST(PirMultiplicationTable, ChangedElementFailsWithItsMessage) {
  read_fixture();
  PIR_Tables& t = tables();
  // P2/m, irrep GM1: the two-fold axis gets -1 while the mirror keeps 1.
  t.pir_matcodes[t.pir_matstart[167][1]] = 3;
  bool ok = true;
  std::string m;
  pir_data_test_multiplication_table(167, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m,
            " Error in pir_data_test_multiplication_table: IR matrices do not have the same multiplication "
            "table as the operators");
  EXPECT_EQ(m.size(), 116u);
  // The two-dimensional irrep of P2_1/c with one element's sign changed.
  read_fixture();
  const int s = t.pir_matstart[306][1];
  for (int e = 0; e < 4; ++e)
    if (t.pir_matcodes[s + e] == 2 || t.pir_matcodes[s + e] == 3) {
      t.pir_matcodes[s + e] = t.pir_matcodes[s + e] == 2 ? 3 : 2;
      break;
    }
  pir_data_test_multiplication_table(306, ok, m);
  EXPECT_FALSE(ok);
  // A symbol without a centring letter.
  read_fixture();
  t.ir_sg_symbol[302][0] = 'Q';
  pir_data_test_multiplication_table(302, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, "Error in pir_data_get_test_multiplication_table:centering type not found");
}

TEST(PirMatrices, TranslationsAndLatticeTests) {
  read_fixture();
  double D[4] = {};
  bool ok = false;
  std::string m;
  // Two-dimensional irrep with k fixed at (0, 1/2, 0): t = (0, 1/4, 0) gives
  // phi = pi/4, cos on the diagonal, +sin at (1, 2), -sin at (2, 1).
  pir_data_get_irmatrix_translation(306, {0, 0, 0}, {0, 1, 0, 4}, D, 2, ok, m);
  ASSERT_TRUE(ok);
  EXPECT_DOUBLE_EQ(D[0], 0.7071067811865476);
  EXPECT_DOUBLE_EQ(D[2], 0.7071067811865475);   // (1, 2)
  EXPECT_DOUBLE_EQ(D[1], -0.7071067811865475);  // (2, 1)
  EXPECT_DOUBLE_EQ(D[3], 0.7071067811865476);
  // A whole lattice vector at a zone-boundary point: -1 times the identity.
  pir_data_get_irmatrix_translation(306, {0, 0, 0}, {0, 1, 0, 1}, D, 2, ok, m);
  EXPECT_EQ(D[0], -1.0);
  EXPECT_EQ(D[2], 0.0);
  pir_data_get_irmatrix_translation(306, {0, 0, 0}, {0, 1, 0, 0}, D, 2, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, "Error in pir_data_get_irmatrix_translation: invalid value of tvector(4)");
  pir_data_get_irmatrix_translation(306, {0, 0, 0}, {0, 1, 0, 1}, D, 1, ok, m);
  EXPECT_EQ(m, "Error in pir_data_get_irmatrix_translation: invalid value of nr");
  pir_data_get_irmatrix_translation(0, {0, 0, 0}, {0, 1, 0, 1}, D, 2, ok, m);
  EXPECT_EQ(m, "Error in pir_data_get_irmatrix_translation: invalid value of irnumber");

  // A stored operator itself gives its stored matrix; scaled by 2 the same.
  Op4 W{};
  pir_data_unpack_operatormatrix(306, 2, W);
  double S[48 * 48] = {};
  irr_data_unpack_irmatrix_pointoperator(306, 2, S);
  for (int scale : {1, 2}) {
    Op4 Ws = W;
    for (auto& r : Ws)
      for (int& v : r) v *= scale;
    pir_data_get_irmatrix(306, {0, 0, 0}, Ws, D, 2, ok, m);
    ASSERT_TRUE(ok) << m;
    EXPECT_EQ(D[0], S[0]);
    EXPECT_EQ(D[1], S[1]);
    EXPECT_EQ(D[2], S[48]);
    EXPECT_EQ(D[3], S[49]);
  }
  // Plus the lattice vector (0, 1, 0): the matrix changes sign (phi = pi).
  W[1][3] += W[3][3];
  pir_data_get_irmatrix(306, {0, 0, 0}, W, D, 2, ok, m);
  EXPECT_EQ(D[2], -S[48]);
  // A rotation the irrep has not.
  Op4 R{};
  R[0][1] = 1;
  R[1][0] = 1;
  R[2][2] = 1;
  R[3][3] = 1;
  pir_data_get_irmatrix(306, {0, 0, 0}, R, D, 2, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, "Error in pir_data_get_irmatrix: operator not found");
  pir_data_get_irmatrix(10295, {0, 0, 0}, R, D, 2, ok, m);
  EXPECT_EQ(m, "Error in pir_data_unpack_operatormatrix: invalid value of irnumber");

  // Lattice tests of the centred groups.
  read_text(c_and_r_groups);
  ASSERT_FALSE(err_pir) << err_pir_mess;
  struct Case {
    int ir;
    Op4 W;
    bool lattice;
  } cases[] = {
      {1000, identity_plus(1, 1, 0, 2), true},  {1000, identity_plus(1, 0, 0, 2), false},
      {1001, identity_plus(2, 1, 1, 3), true},  {1001, identity_plus(1, 1, 1, 3), false},
      {1000, identity_plus(0, 0, 1, 1), true},
  };
  for (const Case& c : cases) {
    double d1 = 0;
    pir_data_get_irmatrix(c.ir, {0, 0, 0}, c.W, &d1, 1, ok, m);
    EXPECT_EQ(ok, c.lattice) << c.ir << " " << c.W[0][3] << c.W[1][3] << c.W[2][3];
    if (!c.lattice) EXPECT_EQ(m, "Error in pir_data_get_irmatrix: translational part of operator is invalid");
  }
}

TEST(PirMatrices, IntegerHelpers) {
  struct Case {
    std::array<int, 4> in, out;
  } cases[] = {{{4, 6, 8, 2}, {2, 3, 4, 1}},
               {{0, 0, 0, 5}, {0, 0, 0, 1}},
               {{-2, 4, 0, 6}, {-1, 2, 0, 3}},
               {{0, 0, 0, 0}, {0, 0, 0, 0}}};
  for (auto c : cases) {
    pir_data_reduce_integers(4, c.in.data());
    EXPECT_EQ(c.in, c.out);
  }
  Trans4 r{};
  pir_data_add_translations({1, 0, 0, 2}, {1, 0, 0, 2}, r);
  EXPECT_EQ(r, (Trans4{1, 0, 0, 1}));
  pir_data_subtract_translations({1, 0, 0, 2}, {1, 1, 0, 4}, r);
  EXPECT_EQ(r, (Trans4{1, -1, 0, 4}));
  pir_data_transform_translation({{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}}, {1, 0, 1, 2}, r);
  EXPECT_EQ(r, (Trans4{0, 1, 2, 2}));
  // matmul into one of its operands.
  double A[4] = {1, 3, 2, 4};  // rows (1, 2), (3, 4)
  pir_data_matmul(A, A, A, 2, 2, 2, 2, 2, 2);
  EXPECT_EQ(A[0], 7);
  EXPECT_EQ(A[2], 10);
}

TEST(PirUnitary, UVIsTheIdentity) {
  // Header-only irreps: dim, type, arms, nk.
  read_text(
      "1 0 'P1' 'A' 2 1 1 1 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n"
      "2 0 'P1' 'B' 2 2 1 1 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n"
      "3 0 'P1' 'C' 4 3 2 2 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 1 0 0 2 0 0 0 1 0 0 0 1 0 0 0 1\n"
      "4 0 'P1' 'D' 4 2 2 1 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n"
      "5 0 'P1' 'E' 8 2 4 2 0\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1 1 0 0 2 0 0 0 1 0 0 0 1 0 0 0 1\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  const int N = 8;
  for (int ir = 1; ir <= 5; ++ir) {
    std::complex<double> U[N * N], V[N * N], P[N * N];
    pir_data_unitary_transform(ir, U, V, N);
    const int dim = tables().ir_nr[ir];
    pir_data_matmul_complex(U, V, P, dim, dim, dim, N, N, N);
    for (int i = 0; i < dim; ++i)
      for (int j = 0; j < dim; ++j)
        EXPECT_LE(std::abs(P[i + j * N] - (i == j ? 1.0 : 0.0)), 1e-15) << ir << " " << i << j;
  }
  std::complex<double> U[N * N], V[N * N];
  const double r = 1 / 1.4142135623730951;
  pir_data_unitary_transform(1, U, V, N);
  EXPECT_EQ(U[0], 1.0);
  EXPECT_EQ(U[N], 0.0);
  pir_data_unitary_transform(2, U, V, N);  // one arm: U = T
  EXPECT_EQ(U[0], r);
  EXPECT_EQ(U[N], std::complex<double>(0, -r));
  EXPECT_EQ(U[1], r);
  EXPECT_EQ(U[1 + N], std::complex<double>(0, r));
  pir_data_unitary_transform(3, U, V, N);  // two arms of two: rows 1, 3, 2, 4 of T
  EXPECT_EQ(U[1 + 2 * N], r);              // row 2 is T's row 3: (0, 0, 1, i)/sqrt 2
  EXPECT_EQ(U[1 + 3 * N], std::complex<double>(0, -r));
}

TEST(PirSymbol, CompactNotation) {
  const std::pair<const char*, const char*> cases[] = {
      {"P 21/c", "P2_1/c"}, {"P 42 21 2", "P4_22_12"}, {"P21/c", "P2_1/c"},
      {"p 21/c", "p2_1/c"}, {"P -1", "P-1"},            {"P 1 21/c 1", "P12_1/c1"},
      {"F d -3 m", "Fd-3m"}, {"P 2/m", "P2/m"},         {"P 63/m m c", "P6_3/mmc"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(pir_data_sg_symbol(in), out) << in;
}

TEST(PirListing, DecodedLayout) {
  read_text(
      "1 7 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n-1.0\n"
      "2 0 'P1' 'GM2' 2 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "0.5 -0.8660254 0.8660254 0.5\n"
      "3 0 'P1' 'GP' 4 1 1 1 1\n0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n0 0 0 1\n"
      "16*0.8660254\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  pir_data_write_listing();
  ASSERT_FALSE(err_pir);
  const auto l = lines_of(slurp("PIR_data2.txt"));
  ASSERT_GE(l.size(), 20u);
  EXPECT_EQ(l[0], "Physically Irreducible Representations of the 230 Crystallographic Space Groups");
  EXPECT_EQ(l[1], "2011 Version");
  EXPECT_EQ(l[3], "    1   7 \"P1        \" \"GM1     \"  1  1  1  1  1");
  EXPECT_EQ(l[4], "  0  0  0  1  0  0  0  1  0  0  0  1  0  0  0  1");
  EXPECT_EQ(l[5], "   1   0   0   0   0   1   0   0   0   0   1   0   0   0   0   1");
  EXPECT_EQ(l[6], " -1");
  EXPECT_EQ(l[10], " 0.50000 -0.86603 0.86603 0.50000");
  // Free parameters: the translation line; 16 elements wrapped at blanks.
  EXPECT_EQ(l[14], "  0  0  0  1");
  EXPECT_EQ(l[15].size(), 80u);
  EXPECT_EQ(l[15].substr(0, 9), " 0.86603 ");
  EXPECT_EQ(l[16], std::string(" 0.86603").append(" 0.86603 0.86603 0.86603 0.86603 0.86603"));
  // Irrep 4 is not in the file: zeros, blank texts and one empty line.
  EXPECT_EQ(l[17], "    4   0 \"          \" \"        \"  0  0  0  0  0");
  EXPECT_EQ(l[18], "");
  EXPECT_EQ(l.size(), 3u + 14u + 2u * (max_irreps - 3));
}

// A listing that cannot be made or written gives the system's reason.
TEST(PirListing, AListingThatCannotBeWrittenSaysWhy) {
  read_text("1 7 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n-1.0\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  struct Row {
    const char* what;
    bool (*make)();
    std::string message;
  };
  const Row rows[] = {
      {"a folder of its name",
       [] { return std::filesystem::create_directory("PIR_data2.txt"); },
       "Cannot open the file PIR_data2.txt for writing: Is a directory"},
      {"a full disk",
       [] { return std::filesystem::remove_all("PIR_data2.txt") >= 0 && brtl_test::make_full_device("PIR_data2.txt"); },
       "Cannot write the file PIR_data2.txt: No space left on device"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (!r.make()) GTEST_SKIP() << "cannot make " << r.what;
    brtl::units::clear_write_fault();
    err_pir = false;
    err_pir_mess.clear();
    pir_data_write_listing();
    EXPECT_TRUE(err_pir);
    EXPECT_EQ(err_pir_mess, r.message);
  }
  brtl::units::clear_write_fault();
}

class PirBlock : public ::testing::Test {
 protected:
  void SetUp() override { init_err_pir(); }
  std::string block(std::string_view symbol, std::array<float, 3> k, bool extended, bool& ok,
                    std::string& message) {
    std::string out;
    bool loaded = false;
    pir_data_write_irreps(out, fixture_folder, symbol, k, loaded, ok, message, extended);
    return out;
  }
};

TEST_F(PirBlock, TwoDimensionalIrrepOfP21c) {
  bool ok = false;
  std::string m;
  const std::string b = block("P 21/c", {0, 0.5, 0}, false, ok, m);
  ASSERT_TRUE(ok) << m;
  const auto l = lines_of(b);
  ASSERT_EQ(l.size(), 2u + 4u * 2u);
  EXPECT_EQ(l[0], "! Put the number of operators, irreps and dimensions of each irrep   P 21/c");
  EXPECT_EQ(l[1], "FULL_GROUP_IR    4   1  2");
  EXPECT_EQ(l[2], "SG_SYMM: x,y,z");
  EXPECT_EQ(l[3], "IRREPR#1(Y1):    1  0  0  1");
  EXPECT_EQ(l[4], "SG_SYMM: -x,y+1/2,-z+1/2");
  EXPECT_EQ(l[3].substr(0, 15), "IRREPR#1(Y1):  ");
  // The number and the symbol give the same block (the comment line holds
  // the symbol as typed).
  const std::string by_number = block("14", {0, 0.5, 0}, false, ok, m);
  EXPECT_TRUE(ok);
  EXPECT_EQ(by_number.substr(by_number.find('\n')), b.substr(b.find('\n')));
  // The full symbol is not in the index; a lower-case lattice letter never is.
  for (const char* s : {"P 1 21/c 1", "p 21/c", "   "}) {
    m = "kept";
    EXPECT_EQ(block(s, {0, 0.5, 0}, false, ok, m), "") << s;
    EXPECT_FALSE(ok);
    EXPECT_EQ(m, "kept");
  }
  // No irrep at this k.
  EXPECT_EQ(block("P 21/c", {0.5, 0.5, 0.5}, false, ok, m), "");
  EXPECT_FALSE(ok);
}

TEST_F(PirBlock, OneDimensionalIrrepsAndTheKMatch) {
  bool ok = false;
  std::string m;
  const auto l = lines_of(block("P m m m", {0.5, 0, 0}, false, ok, m));
  ASSERT_TRUE(ok) << m;
  EXPECT_EQ(l[1], "FULL_GROUP_IR    8   8  1  1  1  1  1  1  1  1");
  EXPECT_EQ(l[2], "SG_SYMM: x,y,z");
  EXPECT_EQ(l[3], "IRREPR#1(X1):    1");
  ASSERT_EQ(l.size(), 2u + 8u * 9u);
  // Near X the star of Pmmm has more arms than the irreps: no match.
  EXPECT_EQ(block("P m m m", {0.5f, 0.0f, 0.0009f}, false, ok, m), "");
}

TEST_F(PirBlock, ToleranceOfTheKMatchAndDecimalMatrices) {
  // Irreps of P1 (one arm for every k): one fixed at (1/2, 0, 0), one at
  // k = 0 with a matrix that is not integral.  The block takes its number
  // of operators from the group's first irrep.
  read_text(
      "1 0 'P1' 'GM1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1.0\n"
      "3 0 'P1' 'C1' 1 1 1 1 1\n1 0 0 2 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1.0\n"
      "4 0 'P1' 'D1' 2 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "0.5 -0.8660254 0.8660254 0.5\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  bool loaded = true, ok = false;
  std::string m, out;
  pir_data_write_irreps(out, "", "P 1", {0.5f, 0.3f, 0.0f}, loaded, ok, m);
  EXPECT_FALSE(ok);  // 0.3 away in y
  pir_data_write_irreps(out, "", "P 1", {0.5f, 0.0f, 0.0009f}, loaded, ok, m);
  EXPECT_TRUE(ok);
  EXPECT_NE(out.find("IRREPR#1(C1):    1\n"), std::string::npos) << out;
  out.clear();
  pir_data_write_irreps(out, "", "P 1", {0.5f, 0.0f, 0.0011f}, loaded, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "");
  pir_data_write_irreps(out, "", "P 1", {0, 0, 0}, loaded, ok, m);
  ASSERT_TRUE(ok) << m;
  EXPECT_NE(out.find("IRREPR#2(D1):     0.50000  -0.86603   0.86603   0.50000\n"), std::string::npos) << out;
}

TEST_F(PirBlock, TheGeneralPointOfPMinus1) {
  bool ok = false;
  std::string m;
  const auto l = lines_of(block("P -1", {0.1f, 0.2f, 0.3f}, false, ok, m));
  ASSERT_TRUE(ok) << m;
  EXPECT_EQ(l[1], "FULL_GROUP_IR    2   1  2");
  EXPECT_EQ(l[3], "IRREPR#1(GP1):    1  0  0  1");
  EXPECT_EQ(l[5], "IRREPR#1(GP1):    1  0  0 -1");
  // Extended form with -k not equivalent to k: the divisor is half the star.
  const auto e = lines_of(block("P -1", {0.1f, 0.2f, 0.3f}, true, ok, m));
  ASSERT_TRUE(ok) << m;
  EXPECT_EQ(e[1], "EXTENDED_LITTLE_GROUP    2   1  2");
}

TEST_F(PirBlock, FailuresOfTheDataBase) {
  bool ok = true;
  std::string m;
  std::string out;
  bool loaded = false;
  pir_data_write_irreps(out, "no/such/", "P -1", {0, 0, 0}, loaded, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(loaded);
  EXPECT_NE(m.find("no/such/PIR_data.txt"), std::string::npos);
  EXPECT_EQ(out, "");
  // Loaded once: a second call does not read again (a damaged table stays).
  loaded = false;
  pir_data_write_irreps(out, fixture_folder, "P -1", {0, 0, 0}, loaded, ok, m);
  EXPECT_TRUE(loaded);
  const std::string first = out;
  tables().ir_label[10] = "ZZ      ";
  out.clear();
  pir_data_write_irreps(out, "no/such/", "P -1", {0, 0, 0}, loaded, ok, m);
  EXPECT_TRUE(ok);
  EXPECT_NE(out.find("IRREPR#1(ZZ)"), std::string::npos);
}

TEST_F(PirBlock, MatrixFailureAndExtendedDivisorZero) {
  // Irreps of P1 (irnumbers 1..9): one without a centring letter, one at a
  // general k (one arm, -k not equivalent to k).
  read_text(
      "1 0 'X1' 'A1' 1 1 1 1 1\n0 0 0 1 0 0 0 1 0 0 0 1 0 0 0 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n1.0\n"
      "2 0 'P1' 'B1' 1 1 1 1 1\n0 0 0 1 1 0 0 1 0 1 0 1 0 0 1 1\n1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "0 0 0 1\n1.0\n");
  ASSERT_FALSE(err_pir) << err_pir_mess;
  bool loaded = true, ok = true;
  std::string m, out = "BASIR\n";
  pir_data_write_irreps(out, "", "P 1", {0, 0, 0}, loaded, ok, m);
  EXPECT_FALSE(ok);
  EXPECT_EQ(m, "Error in pir_data_get_irmatrix: centering type not found");
  const auto l = lines_of(out);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1], "! Put the number of operators, irreps and dimensions of each irrep   P 1");
  EXPECT_EQ(l[2], std::string(100, ' '));
  out.clear();
  m.clear();
  pir_data_write_irreps(out, "", "P 1", {0.1f, 0.2f, 0.3f}, loaded, ok, m, true);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "");
  EXPECT_NE(m.find("one arm"), std::string::npos);
  pir_data_write_irreps(out, "", "P 1", {0.1f, 0.2f, 0.3f}, loaded, ok, m, false);
  EXPECT_TRUE(ok) << m;
}

TEST(PirDialogue, TwoRoundsIntoTheJobFile) {
  // The data base is found through ONDREL: <ONDREL>/Databases/PIR_data.txt.
  std::filesystem::create_directories("suite/Databases");
  std::filesystem::copy_file(fixture_folder + "PIR_data.txt", "suite/Databases/PIR_data.txt");
  brtl::env::set_override("ONDREL", (std::filesystem::current_path() / "suite").string());
  std::istringstream in("P 21/c\n0 0.5 0\nFI\n2\n0 0 0\nelg\n\n");
  std::ostringstream out;
  pir_data_irreps_dialogue(in, out);
  brtl::env::clear_override("ONDREL");
  const std::string screen = out.str();
  EXPECT_NE(screen.find(" Irrep#    5: Y1       Dimension:  2 k-vector:   0.0000  0.5000  0.0000"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("        P(R)-matrix:"), std::string::npos);
  const auto l = lines_of(slurp("smb_file.smb"));
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[0], "  SPACE GROUP SYMBOL: P2_1/c");
  EXPECT_EQ(l[2], "FULL_GROUP_IR    4   1  2");
  const auto second = std::find(l.begin(), l.end(), "  SPACE GROUP SYMBOL: P-1");
  ASSERT_NE(second, l.end());
  EXPECT_EQ(*(second + 2), "EXTENDED_LITTLE_GROUP    2   2  1  1");
}

}  // namespace
