// The bond-valence report of a structure: bond lines, sums and instability
// indices of rock salt, the summary file with and without a file code, user
// parameter lines and an atom without counter-ions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using namespace BRTL_BVS_Energy_Calc;

namespace {

struct AtomSpec {
  const char* label;
  const char* el;
  float q;
  int mult;
  brtl::Vec3f x;
};

// Configuration with species and d0/b tables, and the neighbour table of
// the same atoms.
ATOMS_CONF_LIST_TYPE prepare(const std::vector<AtomSpec>& atoms, const bv_test::CRYSTAL_CELL_TYPE& cell,
                             const bv_test::SPACE_GROUP_TYPE& spg, float dmax) {
  ATOMS_CONF_LIST_TYPE a;
  Allocate_Atoms_Conf_List(static_cast<int>(atoms.size()), a);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    auto& at = a.Atom[i];
    at.Label = atoms[i].label;
    at.Chem_Symbol = atoms[i].el;
    at.Charge = atoms[i].q;
    at.Site_Mult = atoms[i].mult;
    at.Occ = 1.0f;
    at.Coords = atoms[i].x;
  }
  SPECIES_ON_LIST(a, 1);
  SET_TABLE_D0_B(a);
  EXPECT_FALSE(err_conf) << err_conf_mess.tstr();
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
  list.Atom_Count = a.Num_Atoms;
  list.Atoms = a.Atom;
  BRTL_Geometry_Calc::Calc_Dist_Angle_Sigma(dmax, 0.0f, cell, spg, list);
  return a;
}

std::vector<std::string> run(const ATOMS_CONF_LIST_TYPE& a, const std::string& out,
                             std::optional<std::string_view> code = std::nullopt,
                             const std::vector<std::string>* lines = nullptr, std::string* info = nullptr) {
  int u = -1;
  BRTL_String_Utilities::get_logunit(u);
  EXPECT_EQ(brtl::units::open(u, out, {brtl::units::Status::Replace}), 0);
  if (lines)
    CALC_BVS(a, u, static_cast<int>(lines->size()), std::span<const std::string>(*lines), code, info);
  else
    CALC_BVS(a, u, std::nullopt, std::nullopt, code, info);
  brtl::units::close(u);
  return bv_test::text_lines(out);
}

bool has(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

long count_prefix(const std::vector<std::string>& v, const std::string& p) {
  return std::count_if(v.begin(), v.end(), [&](const std::string& l) { return l.rfind(p, 0) == 0; });
}

}  // namespace

TEST(BvsReport, RockSaltReportAndSummary) {
  init_err_conf();
  const auto cell = bv_test::make_cell(5.64f, 5.64f, 5.64f);
  const auto a = prepare({{"Na1", "Na", 1, 4, {0, 0, 0}}, {"Cl1xxxxx", "Cl", -1, 4, {0.5f, 0.5f, 0.5f}}}, cell,
                         bv_test::hall_group("-F 4 2 3"), 3.0f);
  std::string info;
  const auto rep = run(a, "nacl.out", std::nullopt, nullptr, &info);
  ASSERT_FALSE(err_conf);
  ASSERT_GE(rep.size(), 8u);
  EXPECT_EQ(rep[0], "");
  EXPECT_EQ(rep[1], "  ------------------------------------------------");
  EXPECT_EQ(rep[2], "  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}");
  EXPECT_EQ(rep[4], "");
  EXPECT_EQ(rep[6], "   (data read from internal table)");
  EXPECT_EQ(rep[8], "   Type  1: NA+1 with type  2: CL-1 d0= 2.150    B0= 0.370   => Reference: " +
                        BRTL_BVS_Tables::BV_Reference_List[2].tstr());
  EXPECT_EQ(rep[9].substr(0, 31), "   Cation (Eff. radius): NA+1( ");
  EXPECT_TRUE(has(rep, " => Bond-valence and coordination of atom: Na1  occupancy:  1.000(  0)"));
  // Six bonds of 2.82 A around each ion; labels cut to 4 characters.
  const double s = std::exp((2.15 - 2.82) / 0.37);
  const std::string bond = brtl::fmt::format_line("(f6.3)", {static_cast<float>(s)});
  EXPECT_EQ(count_prefix(rep, " (Na1 )-(Cl1x) :  2.8200(   0)  " + bond + "(  0)"), 6);
  EXPECT_EQ(count_prefix(rep, " (Cl1x)-(Na1 ) :  2.8200(   0)  " + bond + "(  0)"), 6);
  EXPECT_TRUE(has(rep, " Coordination number:     6      Eff.Coor. number:  6.00  for atom: Na1 "));
  // Equal bonds: no distortion, r2 = 0, predicted distance d0 - b ln(1/6).
  EXPECT_TRUE(has(rep, " Average distance  :  2.8200(   0)  Distortion:     0.000 xE-04"));
  EXPECT_TRUE(has(rep, brtl::fmt::format_line("(a,f8.4,a,f6.3)", {" Predicted distance:",
                                                                  2.15 - 0.37 * std::log(1.0 / 6.0),
                                                                  "        Single bond-valence S=", 1.0 / 6.0})));
  EXPECT_TRUE(has(rep, " Deviation from the Equal Valence Rule    (r2):   0.000"));
  const double r1 = 6 * s - 1;
  EXPECT_TRUE(has(rep, brtl::fmt::format_line("(a,2f8.3)", {" Deviation from the Valence Sum Rule (r1,%dev):", r1,
                                                            100 * std::fabs(r1)})));
  // All four indices are 100 |r1| here (GII(b) is the same percentage).
  const std::string g = brtl::fmt::format_line("(f7.2)", {100 * std::fabs(r1)});
  EXPECT_TRUE(has(rep, " =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =" + g +
                           " /100"));
  EXPECT_TRUE(has(rep, " =>  Normalized   GII(c)= SQRT{ SUM {|BVS-abs(q)|^2*mult}       /N_Atoms_UCell}=" + g +
                           " /100"));
  EXPECT_EQ(info, " Normalized   GII(c): " + g);

  const auto sum = bv_test::text_lines("summary.bvs");
  ASSERT_EQ(sum.size(), 3u + 2u + 4u);
  EXPECT_EQ(sum[1], "  Title: Summary of Bond-Valence calculations ");
  EXPECT_EQ(sum[2], "   Atom      Coord  D_aver Sigm   Distort(x10-4)    Valence    BVSum(Sigma)");
  EXPECT_EQ(sum[3], brtl::fmt::format_line("(4x,a4,4x,f6.2,f8.4,a,i4,a,f14.3,2f12.3,a,i3,a)",
                                           {"Na1 ", 6.0f, 2.82f, "(", 0, ")", 0.0f, 1.0f, 6 * s, "(", 0, ")"}));
  EXPECT_EQ(sum[8], rep[rep.size() - 1]);

  // A file code names the summary and its title; a second run replaces it.
  run(a, "nacl2.out", "test");
  run(a, "nacl2.out", "test");
  const auto sum2 = bv_test::text_lines("test_sum.bvs");
  EXPECT_EQ(sum2.size(), sum.size());
  EXPECT_EQ(sum2[1], "  Title: Summary of Bond-Valence calculations for file: test.qbf");

  // User lines override the table and are named in the header.
  const std::vector<std::string> lines = {"Na+1 Cl-1 2.20 0.40"};
  const auto rep3 = run(a, "nacl3.out", std::nullopt, &lines);
  EXPECT_EQ(rep3[6], "   (read from external conditions)");
  EXPECT_EQ(rep3[8], "   Type  1: NA+1 with type  2: CL-1 d0= 2.200    B0= 0.400   => Reference: " +
                         BRTL_BVS_Tables::BV_Reference_List[0].tstr());
  const std::vector<std::string> bad = {"Na+1 Cl-1 2.2x"};
  run(a, "nacl4.out", std::nullopt, &bad);
  EXPECT_TRUE(err_conf);  // reported, and the report still written
  EXPECT_FALSE(bv_test::text_lines("nacl4.out").empty());
}

// An atom whose neighbours all carry its own sign gets the warning lines
// and no summary line; the old index still divides by all atoms.
TEST(BvsReport, AtomWithoutCounterIons) {
  init_err_conf();
  const auto cell = bv_test::make_cell(6, 6, 6);
  const auto a = prepare({{"Na1", "Na", 1, 1, {0, 0, 0}}, {"Cl1", "Cl", -1, 1, {0.4f, 0, 0}},
                          {"Na2", "Na", 1, 1, {0, 0.45f, 0}}},
                         cell, bv_test::hall_group("P 1"), 3.0f);
  const auto rep = run(a, "lone.out");
  EXPECT_TRUE(has(rep, "  => Warning!! atom: Na2                  is non-coordinated"));
  EXPECT_TRUE(has(rep, "     Increase the tolerance factor for ionic radii"));
  EXPECT_EQ(count_prefix(rep, "  => Warning!!"), 1);
  const auto sum = bv_test::text_lines("summary.bvs");
  ASSERT_EQ(sum.size(), 3u + 2u + 4u);
  EXPECT_EQ(sum[3].substr(0, 8), "    Na1 ");
  EXPECT_EQ(sum[4].substr(0, 8), "    Cl1 ");
  const double r1 = std::exp((2.15 - 2.4) / 0.37) - 1;
  EXPECT_EQ(sum[5], " =>  Old Global Instability Index (  GII=SQRT{SUM{|BVS-abs(q)|^2}/Num_Atoms} ) =" +
                        brtl::fmt::format_line("(f7.2)", {100 * std::sqrt(2 * r1 * r1 / 3)}) + " /100");
}

// The tolerance factor of the radius limit: 0 stands for 20 per cent.
TEST(BvsReport, ToleranceOfTheRadiusLimit) {
  const auto cell = bv_test::make_cell(6, 6, 6);
  auto a = prepare({{"Na1", "Na", 1, 1, {0, 0, 0}}, {"Cl1", "Cl", -1, 1, {0.475f, 0, 0}}}, cell,
                   bv_test::hall_group("P 1"), 3.0f);
  // 2.85 A against (R(Na+) + 1.67) (1 + t): counted only when t is large enough.
  const float rr = a.Radius[0] + a.Radius[1];
  ASSERT_GT(2.85f, rr * 1.01f);
  ASSERT_LT(2.85f, rr * 1.2f);
  struct Case {
    float tol;
    bool counted;
  };
  for (const Case c : {Case{0.0f, true}, Case{0.01f, true}, Case{50.0f, true}, Case{1.0f, false}}) {
    a.Tolerance = c.tol;
    const auto rep = run(a, "tol.out");
    EXPECT_EQ(count_prefix(rep, "  => Warning!!") == 0, c.counted) << c.tol;
  }
}
