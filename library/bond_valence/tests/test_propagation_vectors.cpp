// Little group and star of k against an independent count over gemmi's
// operations; the report, the equivalence tests and the little group as a
// space group.
#include <algorithm>
#include <cmath>

#include "BRTL_Propagation_Vectors.h"
#include "BRTL_Reflections_Utilities.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using namespace BRTL_Propagation_Vectors;
using namespace bv_test;

namespace {

GROUP_K_TYPE build(const std::string& hall, const Vec3f& k, bool ext = false) {
  GROUP_K_TYPE gk;
  Build_K_Group(k, hall_group(hall), gk, ext);
  return gk;
}

// Sends the report through a file unit and reads it back as lines. The unit is closed before the
// file is read, and Replace lets each call start from an empty file.
std::vector<std::string> report(const GROUP_K_TYPE& gk) {
  const int lun = 31;
  EXPECT_EQ(brtl::units::open(lun, "kgroup.txt", {brtl::units::Status::Replace}), 0);
  Write_K_Group_Info(gk, lun);
  brtl::units::close(lun);
  return text_lines("kgroup.txt");
}

// Compares whole lines, so leading and trailing blanks in the expected text count.
bool has_line(const std::vector<std::string>& lines, const std::string& s) {
  return std::find(lines.begin(), lines.end(), s) != lines.end();
}

}  // namespace

TEST(PropagationVectors, LittleGroupAndStarMatchIndependentCount) {
  int cases = 0;
  for (const std::string& l : fixture_lines("kstar.txt")) {
    // Fields of a fixture line: Hall symbol, k, number of examined operators, order of the little
    // group, number of arms, and two 0/1 flags for -k being equivalent to k and being in the star.
    const auto f = split(l);
    ASSERT_EQ(f.size(), 7u) << l;
    const auto kv = numbers<float>(f[1]);
    const Vec3f k{kv[0], kv[1], kv[2]};
    const SPACE_GROUP_TYPE g = hall_group(f[0]);
    GROUP_K_TYPE gk;
    Build_K_Group(k, g, gk);
    // When Centred is not 1, Num_Ops counts only half of the operators examined, so the count is
    // doubled to include those combined with the inversion.
    const int examined = g.Centred == 1 ? g.Num_Ops : 2 * g.Num_Ops;
    SCOPED_TRACE(l);
    EXPECT_EQ(examined, std::stoi(f[2]));
    EXPECT_EQ(gk.Num_Little_Ops, std::stoi(f[3]));
    EXPECT_EQ(gk.Num_Arms, std::stoi(f[4]));
    // The arms correspond to the co-sets of the little group, so the two numbers multiply to the
    // group order. For -P 4 2 with k = (1/2, 0, 0) that is 8 * 2 = 16.
    EXPECT_EQ(gk.Num_Little_Ops * gk.Num_Arms, examined);
    EXPECT_EQ(gk.Minus_K_Equivalent, f[5] == "1");
    EXPECT_EQ(gk.Minus_K_In_Star, f[6] == "1");
    // G_k in increasing order from the identity, and every arm has its
    // representative; the co-set columns hold all examined operators once.
    EXPECT_EQ(gk.Op_List[0], 1);
    EXPECT_TRUE(std::is_sorted(gk.Op_List.begin(), gk.Op_List.begin() + gk.Num_Little_Ops));
    // Starts with the little group except the identity; the co-set columns are added below.
    // Together they should give every number from 2 to examined once.
    std::vector<int> seen(gk.Op_List.begin() + 1, gk.Op_List.begin() + gk.Num_Little_Ops);
    for (int a = 2; a <= gk.Num_Arms; ++a) {
      // Op_List is filled from both ends: little-group operators from the front, arm
      // representatives from the back. Arm a stands at index max_op_list - a and repeats the first
      // entry of its co-set column.
      EXPECT_EQ(gk.Op_List[static_cast<std::size_t>(max_op_list - a)], gk.Coset_Ops[0][static_cast<std::size_t>(a - 1)]);
      // Operators are numbered from 1, so a 0 ends a column; a full column ends at max_arms
      // instead.
      for (int r = 0; r < max_arms && gk.Coset_Ops[static_cast<std::size_t>(r)][static_cast<std::size_t>(a - 1)]; ++r)
        seen.push_back(gk.Coset_Ops[static_cast<std::size_t>(r)][static_cast<std::size_t>(a - 1)]);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(static_cast<int>(seen.size()), examined - 1);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i) + 2);
    ++cases;
  }
  // Without this an empty or shortened fixture would let the loop pass with little or nothing
  // compared.
  EXPECT_GT(cases, 200);
}

TEST(PropagationVectors, ReciprocalLatticeRules) {
  // Two vectors are equal when their difference is an integer vector allowed by the centring:
  // h+k+l even for I, one parity for all three indices for F, k+l even for A, h+l for B and h+k
  // for C. Either letter case works. 0.99998 is not taken as 1, and an unknown or blank symbol
  // gives false even for a zero difference.
  struct Case {
    Vec3f d;
    const char* lat;
    bool equal;
  } cases[] = {
      {{1, 1, 0}, "R", true},        {{1, 0, 0}, "R", false},    {{1, 1, 0}, "r", true},
      {{1, 0, 0}, "P", true},        {{0.99998f, 0, 0}, "P", false}, {{1, 0, 0}, "I", false},
      {{1, 1, 0}, "i", true},        {{1, 1, 0}, "F", false},    {{1, 1, 1}, "F", true},
      {{0, 1, 1}, "A", true},        {{1, 0, 0}, "A", true},     {{0, 1, 0}, "A", false},
      {{1, 0, 1}, "B", true},        {{1, 1, 0}, "C", true},     {{1, 0, 0}, "C", false},
      {{0, 0, 0}, "Z", false},       {{0, 0, 0}, " ", false},    {{2, 0, 0}, "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reciprocal_Lattice_Equal(c.d, {0, 0, 0}, c.lat), c.equal) << c.d[0] << c.d[1] << c.d[2] << c.lat;
  EXPECT_TRUE(Reciprocal_Lattice_Equal({1.25f, 0.5f, 0}, {0.25f, 0.5f, 0}, "P"));
  // k and -k differ by 2k, so that vector has to pass the lattice rule. (1/2, 0, 0) gives (1, 0,
  // 0), allowed for P but not for I; (1/2, 1/2, 0) gives (1, 1, 0), allowed for I.
  EXPECT_TRUE(Is_Minus_K_Equivalent({0.5f, 0, 0}, "P"));
  EXPECT_FALSE(Is_Minus_K_Equivalent({0.5f, 0, 0}, "I"));
  EXPECT_TRUE(Is_Minus_K_Equivalent({0.5f, 0.5f, 0}, "I"));
  EXPECT_FALSE(Is_Minus_K_Equivalent({0.5f, 0.5f, 0.5f}, "I"));
  EXPECT_FALSE(Is_Minus_K_Equivalent({0.25f, 0, 0}, "P"));
}

TEST(PropagationVectors, ReportOfZeroVectorListsEveryOperator) {
  const GROUP_K_TYPE gk = build("-P 4 2", {0, 0, 0});
  // Every operator leaves the zero vector unchanged, so all 16 belong to the little group and the
  // star has one arm.
  ASSERT_EQ(gk.Num_Little_Ops, 16);
  const auto lines = report(gk);
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "      PROPAGATION VECTOR GROUP INFORMATION");
  EXPECT_EQ(lines[2], "      ====================================");
  EXPECT_EQ(lines[4], " => The input propagation vector is: K=(  0.0000  0.0000  0.0000 )");
  EXPECT_EQ(lines[5], " =>  K .. IS .. equivalent to -K, the extended little group is G(k) ");
  EXPECT_EQ(lines[8], " => Numerals of the extended little group operators:  {  1,  2,  3,  4,  5,  6,  7,  8,  9, 10, "
                      "11, 12, 13, 14, 15, 16 }");
  EXPECT_EQ(lines[9], " => The star of K is formed by the following   1 vectors:");
  // The zero vector is its own negative, so its only arm carries the "Eqv. -K" mark.
  EXPECT_EQ(lines[12], "  Eqv. -K: k_1  = (  0.0000  0.0000  0.0000 )    Op: (  1) x,y,z");
  EXPECT_TRUE(has_line(lines, " => G_k has the following symmetry operators: "));
  EXPECT_TRUE(has_line(lines, "      1 SYMM(  1) = x,y,z"));
  EXPECT_TRUE(has_line(lines, "     16 SYMM( 16) = " + std::string(gk.Parent_Group.SymopSymb[15].trimmed())));
  // This text does appear in the next test, where -k is a separate arm of the star; it must stay
  // out when k is equivalent to -k.
  EXPECT_FALSE(has_line(lines, "    to be real values.   "));
}

TEST(PropagationVectors, MinusKArmInNonCentrosymmetricGroup) {
  // P4mm, k = (1/4, 0, 0): G_k = {1, m}, four arms, -k is one of them.
  for (bool ext : {false, true}) {
    const GROUP_K_TYPE gk = build("P 4 -2", {0.25f, 0, 0}, ext);
    ASSERT_EQ(gk.Num_Little_Ops, 2);
    ASSERT_EQ(gk.Num_Arms, 4);
    EXPECT_FALSE(gk.Minus_K_Equivalent);
    EXPECT_TRUE(gk.Minus_K_In_Star);
    const auto lines = report(gk);
    EXPECT_EQ(lines[5], " =>  K .. IS NOT .. equivalent to -K, the extended little group is G(k,-k) ");
    // The numeral line holds 2 Num_Little_Ops numbers whether or not the
    // build was extended.
    const std::string& num = lines[8];
    // Three commas separate four numbers, twice the little group of order 2.
    EXPECT_EQ(std::count(num.begin(), num.end(), ','), 3) << num;
    int eqv = 0;
    for (const auto& l : lines)
      if (l.rfind("  Eqv. -K: k_", 0) == 0) ++eqv;
    // Only the arm equal to -k is marked, out of the four.
    EXPECT_EQ(eqv, 1);
    EXPECT_TRUE(has_line(lines, "    to be real values.   "));
    if (ext) {
      // An extended build puts the operators that turn k into -k directly after the little group.
      // Two follow the first two here, and the 0 after them ends the list.
      EXPECT_NE(gk.Op_List[2], 0);
      EXPECT_NE(gk.Op_List[3], 0);
      EXPECT_EQ(gk.Op_List[4], 0);
      // Those operators carry k onto -k.
      for (int j = 2; j < 4; ++j) {
        // Op_List counts from 1 and SymOp from 0, hence the - 1.
        const Vec3f v = BRTL_Reflections_Utilities::hr_r(
            {0.25f, 0, 0}, gk.Parent_Group.SymOp[static_cast<std::size_t>(gk.Op_List[static_cast<std::size_t>(j)] - 1)]);
        EXPECT_TRUE(Reciprocal_Lattice_Equal(v, {-0.25f, 0, 0}, "P"));
      }
    } else {
      // Without the extension the list ends after the little group.
      EXPECT_EQ(gk.Op_List[2], 0);
    }
  }
}

TEST(PropagationVectors, MinusKOutsideStarAndTwoDigitLabels) {
  // The threefold axis runs along k, so all three rotations leave k unchanged and the star has one
  // arm. No rotation of the group reverses z, so -k is not in it.
  const GROUP_K_TYPE g3 = build("P 3", {0, 0, 0.25f});
  EXPECT_EQ(g3.Num_Little_Ops, 3);
  EXPECT_FALSE(g3.Minus_K_In_Star);
  const auto l3 = report(g3);
  EXPECT_EQ(l3[5], " => -K .. IS NOT .. in the star of k, the extended little group is G(k,-k)=G(k) ");
  EXPECT_TRUE(has_line(l3, " => The original space group is non-centrosymmetric and K is not equivalent to -K"));

  const GROUP_K_TYPE g48 = build("-P 4 2 3", {0.1f, 0.2f, 0.3f});
  // A general k in a group of 48 operators is left unchanged by the identity alone, so each
  // operator gives its own arm.
  ASSERT_EQ(g48.Num_Arms, 48);
  const auto lines = report(g48);
  int labelled = 0;
  for (const auto& l : lines) {
    // One-digit labels are padded by a blank, so "k_9  = (" and "k_10 = (" both start at column 11
    // and are equally wide.
    if (l.find("k_10 = (") == 11) ++labelled;
    if (l.find("k_48 = (") == 11) ++labelled;
    if (l.find("k_9  = (") == 11) ++labelled;
  }
  EXPECT_EQ(labelled, 3);
}

TEST(PropagationVectors, CosetLinesShowTheImages) {
  // -P 4 2, k = (1/2, 0, 0): arms (1/2,0,0) and (0,1/2,0); below each arm
  // its further operators with k.R (G_k under arm 1).
  const GROUP_K_TYPE gk = build("-P 4 2", {0.5f, 0, 0});
  ASSERT_EQ(gk.Num_Arms, 2);
  ASSERT_EQ(gk.Num_Little_Ops, 8);
  const auto lines = report(gk);
  int arm = 0, under[3] = {0, 0, 0};
  for (const auto& l : lines) {
    if (l.find("k_1  = (") != std::string::npos) arm = 1;
    if (l.find("k_2  = (") != std::string::npos) arm = 2;
    // Continuation lines leave blank the 49 columns that hold the vector on an arm's first line,
    // so "Op: (" lines up below it. They belong to the arm whose label came last.
    if (l.rfind(std::string(49, ' ') + "Op: (", 0) == 0) {
      ++under[arm];
      // For arm 1 the text also matches -0.5000, because the sign stands in front of it. For arm 2
      // the sign falls between two numbers, so both spellings have to be tried.
      const std::string img = arm == 1 ? "0.5000  0.0000  0.0000 )" : "0.0000 -0.5000  0.0000 )";
      const std::string img2 = arm == 1 ? img : "0.0000  0.5000  0.0000 )";
      EXPECT_TRUE(l.find(img) != std::string::npos || l.find(img2) != std::string::npos) << l;
      // After the 49 blanks come ten characters of "Op: (nnn) " and a symbol field at least eight
      // wide, so the arrow starts at column 67.
      EXPECT_EQ(l.find("  -> ( "), 49u + 10u + 8u) << l;  // padded to "-x,-y,-z"
    }
  }
  // Each co-set has eight operators; one is printed on the arm's own line and seven are left below
  // it.
  EXPECT_EQ(under[1], 7);
  EXPECT_EQ(under[2], 7);
}

TEST(PropagationVectors, EquivalentVectorsAreNotReducedModuloTheLattice) {
  const GROUP_K_TYPE gk = build("-P 4 2", {0, 0, 0});
  // The fourfold axis turns (1, 2, 3) into (-2, 1, 3). The next pair would need different lengths,
  // and the third differs by a whole reciprocal lattice vector, which this function does not
  // accept as equivalence.
  EXPECT_TRUE(Equivalent_K_Vectors({1, 2, 3}, {-2, 1, 3}, gk));
  EXPECT_FALSE(Equivalent_K_Vectors({1, 2, 3}, {2, 2, 3}, gk));
  EXPECT_FALSE(Equivalent_K_Vectors({0.1f, 0.2f, 0.3f}, {1.1f, 0.2f, 0.3f}, gk));
  // 4mm has no operator turning (1,2,3) into (-1,-2,-3): only Friedel's law does.
  const GROUP_K_TYPE acentric = build("P 4 -2", {0, 0, 0});
  EXPECT_FALSE(Equivalent_K_Vectors({1, 2, 3}, {-1, -2, -3}, acentric));
  EXPECT_FALSE(Equivalent_K_Vectors({1, 2, 3}, {-1, -2, -3}, acentric, false));
  EXPECT_TRUE(Equivalent_K_Vectors({1, 2, 3}, {-1, -2, -3}, acentric, true));
  // A default record has no operators, not even the identity, so a vector is not equivalent even
  // to itself.
  EXPECT_FALSE(Equivalent_K_Vectors({1, 2, 3}, {1, 2, 3}, GROUP_K_TYPE{}));
}

TEST(PropagationVectors, LittleGroupAsSpaceGroup) {
  // Clears the symmetry error first, so that the flag checked below belongs to this build.
  BRTL_Crystallographic_Symmetry::init_err_symm();
  SPACE_GROUP_TYPE little;
  Build_Little_Group(build("-P 4 2", {0.5f, 0, 0}), little);
  EXPECT_FALSE(BRTL_Crystallographic_Symmetry::err_symm) << BRTL_Crystallographic_Symmetry::err_symm_mess.tstr();
  EXPECT_EQ(little.Multiplicity, 8);  // mmm
  Build_Little_Group(build("-I 4 2", {0, 0, 0}), little);
  // The multiplicity includes the centring: 16 operators times two lattice points for I. The same
  // record is reused throughout, so each build has to replace the previous content.
  EXPECT_EQ(little.Multiplicity, 32);
  EXPECT_EQ(little.Lattice_Type.view(), "I");
  // Extended: P4mm, k = (1/4,0,0): G(k,-k) = mm2 in the plane of k.
  Build_Little_Group(build("P 4 -2", {0.25f, 0, 0}, true), little, true);
  EXPECT_EQ(little.Multiplicity, 4);
  // The group was built extended, but without the final argument only the two operators of G_k
  // itself are taken.
  Build_Little_Group(build("P 4 -2", {0.25f, 0, 0}, true), little);
  EXPECT_EQ(little.Multiplicity, 2);
}

TEST(PropagationVectors, IncompleteGroupRecordDoesNotReadPastItsOperators) {
  SPACE_GROUP_TYPE g = hall_group("-P 4 2");
  // Num_Ops still announces the full group while the lists now hold three operators. The build has
  // to stop at the list size, so the product below is 3.
  g.SymOp.resize(3);
  g.SymopSymb.resize(3);
  GROUP_K_TYPE gk;
  Build_K_Group({0.1f, 0.2f, 0.3f}, g, gk);
  EXPECT_EQ(gk.Num_Little_Ops * gk.Num_Arms, 3);
  EXPECT_FALSE(report(gk).empty());
  // A record that was never built must also give a report without failing.
  const GROUP_K_TYPE fresh;
  EXPECT_FALSE(report(fresh).empty());
}
