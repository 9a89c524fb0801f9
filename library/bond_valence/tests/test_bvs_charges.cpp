// Formal charges: the element tables, rock salt, magnetite (mixed valence
// 8/3) and ternary oxides against an independent code, the branches
// without anions or with one element, the failures (multiplicities, like
// first neighbours, no mixed-valence element, too many combinations) and the
// limit of 100 solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_BVS_Energy_Calc.h"
#include "BRTL_BVS_Tables.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_files.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "bv_test_util.h"

using namespace BRTL_BVS_Energy_Calc;
namespace tab = BRTL_BVS_Tables;

namespace {

struct Site {
  std::string label;
  std::string el;
  int mult;
  brtl::Vec3f x;
};

// Builds the atom list that the search reads and then fills with charges. Symbols are copied as
// given, so a test can pass odd capitals.
BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms_of(const std::vector<Site>& s, const bv_test::SPACE_GROUP_TYPE& g) {
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE l;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(s.size()), l);
  for (std::size_t i = 0; i < s.size(); ++i) {
    auto& a = l.Atoms[i];
    a.Label = s[i].label;
    a.Chem_Symbol = s[i].el;
    a.Site_Mult = s[i].mult;
    // Full occupancy is expressed as site multiplicity over group multiplicity: 4 of 192 for the
    // rock salt sites, 1 of 1 in P 1.
    a.Occ = static_cast<float>(s[i].mult) / static_cast<float>(g.Multiplicity);
    a.Coords = s[i].x;
    // A marker no solution would give: Failures checks that it is still there, and the zero-charge
    // test that it was overwritten.
    a.Charge = 99.0f;
  }
  return l;
}

// Runs the search with its listing in a file; the listing's lines.
std::vector<std::string> run(const bv_test::SPACE_GROUP_TYPE& g, const bv_test::CRYSTAL_CELL_TYPE& c,
                             BRTL_Atom_TypeDef::ATOM_LIST_TYPE& l) {
  int u = -1;
  BRTL_String_Utilities::get_logunit(u);
  // Every run reuses the same file name; Replace discards the previous listing, so the lines
  // returned belong to this run alone.
  brtl::units::open(u, "charges.out", {brtl::units::Status::Replace});
  Set_Formal_Charge_Values(g, c, l, std::nullopt, u);
  // The unit has to be closed before the file is read back, or lines still in a buffer could be
  // missing.
  brtl::units::close(u);
  return bv_test::text_lines("charges.out");
}

// Compares complete lines, leading blanks included, so the layout of the listing is tested along
// with its words.
bool has(const std::vector<std::string>& v, const std::string& l) { return std::find(v.begin(), v.end(), l) != v.end(); }

std::vector<float> charges(const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& l) {
  std::vector<float> q;
  for (const auto& a : l.Atoms) q.push_back(a.Charge);
  return q;
}

}  // namespace

// The three Set calls come first because the checks read the tables they fill. Rows are indexed by
// atomic number minus one, which rep and usu hide, while Electronegativity is indexed directly:
// [7] is oxygen.
TEST(BvsCharges, ElementTables) {
  tab::Set_Usual_Oxidation_States();
  tab::Set_Reported_Oxidation_States();
  tab::Set_Electronegativity_Table();
  ASSERT_EQ(tab::Usual_Oxidation_States.size(), 108u);
  auto rep = [](int z) -> const auto& { return tab::Reported_Oxidation_States[static_cast<std::size_t>(z - 1)]; };
  auto usu = [](int z) -> const auto& { return tab::Usual_Oxidation_States[static_cast<std::size_t>(z - 1)]; };
  EXPECT_EQ(usu(8)[0], -2);
  EXPECT_EQ(usu(8)[1], 0);
  // The fifth value, 0, shows that the list ends after the four reported states; unused places of
  // a row hold zeros, which is why the loop over all elements skips them.
  EXPECT_EQ((std::vector<int>(rep(8).begin(), rep(8).begin() + 5)), (std::vector<int>{-2, -1, 1, 2, 0}));
  EXPECT_EQ(rep(11)[0], -1);
  EXPECT_EQ(rep(12)[0], 1);
  for (int z : {2, 10, 18}) EXPECT_EQ(rep(z)[0], 0) << z;
  EXPECT_EQ(usu(6)[7], 4);  // carbon fills all eight
  EXPECT_EQ(usu(4)[0], 2);
  EXPECT_EQ(usu(4)[1], 1);
  EXPECT_EQ(rep(77)[10], 9);  // iridium fills all eleven
  EXPECT_EQ(usu(54)[0], 0);
  EXPECT_EQ(rep(54)[3], 8);
  EXPECT_EQ(usu(108)[0], 8);
  // Every usual state is reported.
  for (int z = 1; z <= 108; ++z)
    for (int u : usu(z))
      if (u != 0) {
        EXPECT_NE(std::find(rep(z).begin(), rep(z).end(), u), rep(z).end()) << z << " " << u;
      }
  // The expected values are float literals widened to double, since the table holds single
  // precision values: 3.44f widened differs from 3.44 by far more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(tab::Electronegativity[7], static_cast<double>(3.44f));
  EXPECT_DOUBLE_EQ(tab::Electronegativity[0], static_cast<double>(2.20f));
  EXPECT_EQ(tab::Electronegativity[1], 0.0);
  EXPECT_DOUBLE_EQ(tab::Electronegativity[96], static_cast<double>(1.30f));
  EXPECT_EQ(tab::Electronegativity[103], 0.0);
}

// Charges of binary and ternary compounds against pymatgen's most probable
// charge-balanced guess (fixture charges_pymatgen.txt), with the number of
// neutral choices and the mixed-valence lines of magnetite (iron at 8/3).
TEST(BvsCharges, ChargesAgreeWithAnIndependentCode) {
  // Keyed by the name in the first field of the fixture. The comparison of sizes catches a
  // compound added to only one of the two, and an unknown name makes at() throw.
  const std::map<std::string, int> solutions = {{"NaCl rock salt", 1},    {"Fe3O4 magnetite", 6},
                                                {"SrTiO3 perovskite", 1}, {"MgAl2O4 spinel", 1},
                                                {"FeTiO3 ilmenite", 4},   {"LiCoO2", 1}};
  const auto lines = bv_test::fixture_lines("charges_pymatgen.txt");
  ASSERT_EQ(lines.size(), solutions.size());
  for (const std::string& l : lines) {
    init_err_conf();
    const auto f = bv_test::split(l);
    // The fields are name, Hall symbol, six cell parameters, atoms and expected charges; the last
    // two are divided again at ';' and must match in number, because they are compared atom by
    // atom.
    ASSERT_EQ(f.size(), 5u);
    const std::string name = f[0];
    const auto g = bv_test::hall_group(f[1]);
    const auto p = bv_test::numbers<float>(f[2]);
    ASSERT_EQ(p.size(), 6u);
    const auto cell = bv_test::make_cell(p[0], p[1], p[2], p[3], p[4], p[5]);
    const auto at = bv_test::split(f[3], ';');
    const auto want = bv_test::split(f[4], ';');
    ASSERT_EQ(at.size(), want.size());
    std::vector<Site> sites;
    for (std::size_t i = 0; i < at.size(); ++i) {
      // An atom reads as label, element, multiplicity and three coordinates, separated by blanks.
      std::istringstream in(at[i]);
      Site s{};
      in >> s.label >> s.el >> s.mult >> s.x[0] >> s.x[1] >> s.x[2];
      sites.push_back(s);
    }
    auto list = atoms_of(sites, g);
    const auto out = run(g, cell, list);
    // Stops here on failure, because the atoms would still carry the marker charge and every
    // comparison below would fail as well.
    ASSERT_FALSE(err_conf) << name << err_conf_mess.tstr();
    for (std::size_t i = 0; i < at.size(); ++i)
      EXPECT_NEAR(list.Atoms[i].Charge, std::stod(want[i]), 1e-5) << name << " atom " << i + 1;
    EXPECT_TRUE(has(out, brtl::fmt::format_line("(4x,i10,a)", {solutions.at(name), " solutions found"}))) << name;
    // The search for non-integer valences has to run for magnetite and for no other compound; the
    // two lines checked next must appear exactly when it does. Three irons at 8/3 balance four
    // oxide ions: 8 against 8.
    const bool mixed = has(out, "    Trying solutions with non-integer valences (mixed valence)");
    EXPECT_EQ(mixed, name == "Fe3O4 magnetite") << name;
    EXPECT_EQ(has(out, " => WARNING: Non-integer valences found"), mixed) << name;
    EXPECT_EQ(has(out, "      6 equivalent solutions found."), mixed) << name;
  }
}

TEST(BvsCharges, ListingOfRockSalt) {
  init_err_conf();
  const auto g = bv_test::hall_group("-F 4 2 3");
  const auto cell = bv_test::make_cell(5.64f, 5.64f, 5.64f);
  // The symbols are given as "na" and "CL" on purpose: the search has to rewrite them as "Na" and
  // "Cl", which is checked before the listing.
  auto l = atoms_of({{"Na1", "na", 4, {0, 0, 0}}, {"Cl1", "CL", 4, {0.5f, 0.5f, 0.5f}}}, g);
  const auto out = run(g, cell, l);
  ASSERT_FALSE(err_conf);
  EXPECT_EQ(l.Atoms[0].Chem_Symbol.tstr(), "Na");
  EXPECT_EQ(l.Atoms[1].Chem_Symbol.tstr(), "Cl");
  EXPECT_EQ(l.Atoms[1].Atomic_Number, 17);
  const std::vector<std::string> want = {
      "             ====== FORMAL CHARGES ======",
      " => Number of elements found:  2",
      "    Na1          YES",
      "    Cl1          YES",
      "    Na1   Cl1         2.820",
      "    Na1       CATION",
      "    Cl1        ANION",
      "    ----------------------------------------------",
      "      Na    1 ",
      "      Cl   -1 ",
      "             1 solutions found",
      "             1 solutions with usual formal charges (penalty = 0)",
      "     " + std::string(39, '-'),
      "       Na       Cl  Energy (eV/atom) Penalty",
  };
  // Each line must occur somewhere; their order is not tested. The distance of 2.820 is half the
  // cell edge of 5.64.
  for (const auto& w : want) EXPECT_TRUE(has(out, w)) << w;
  // The energy expected in the solution row is not typed in but computed here by calling
  // Ewald_Energy directly on the full cell.
  double e = 0;
  {
    BRTL_Atom_TypeDef::ATOMS_CELL_TYPE s;
    // The four face-centring positions carry the sodium ions, and each chlorine is shifted by half
    // the cell along all three axes, which makes the 8 ions of Cell_Count. Sums of 1.0 are not
    // brought back into the cell.
    const brtl::Vec3f f[4] = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    for (const auto& p : f) {
      s.Cell_Coords.push_back(p);
      s.Cell_Charges.push_back(1);
      s.Cell_Coords.push_back({p[0] + 0.5f, p[1] + 0.5f, p[2] + 0.5f});
      s.Cell_Charges.push_back(-1);
    }
    s.Cell_Count = 8;
    Ewald_Energy(cell.Cr_Orth_cel, cell.CellVol, s, e);
  }
  // The row is put together with the edit descriptor f8.3,i9, so energy and penalty 0 must agree
  // to the printed digits.
  EXPECT_TRUE(has(out, "     1.00    -1.00         " + brtl::fmt::format_line("(f8.3,i9)", {e, 0})));
  EXPECT_FALSE(has(out, "    number of solutions too large"));
}

TEST(BvsCharges, ChargesSetToZeroWithoutAnionsOrForOneElement) {
  const auto g = bv_test::hall_group("P 1");
  const auto cell = bv_test::make_cell(4, 4, 4);
  struct Case {
    std::vector<Site> sites;
    std::vector<std::string> lines;
  };
  // Two iron atoms make a single element; magnesium with yttrium are two elements, neither of them
  // an anion. Both cases are ordinary results, so the error flag has to stay clear.
  const std::vector<Case> cases = {
      {{{"Fe1", "Fe", 1, {0, 0, 0}}, {"Fe2", "Fe", 1, {0.5f, 0.5f, 0.5f}}},
       {" => This is an element. All charges are have been set to zero"}},
      {{{"Mg1", "Mg", 1, {0, 0, 0}}, {"Y1", "Y", 1, {0.5f, 0.5f, 0.5f}}},
       {" => No anions candidates have been found", "    All charges have been set to zero"}},
  };
  for (const Case& c : cases) {
    init_err_conf();
    auto l = atoms_of(c.sites, g);
    const auto out = run(g, cell, l);
    EXPECT_FALSE(err_conf);
    for (float q : charges(l)) EXPECT_EQ(q, 0.0f);
    for (const auto& w : c.lines) EXPECT_TRUE(has(out, w)) << w;
  }
}

TEST(BvsCharges, Failures) {
  const auto p1 = bv_test::hall_group("P 1");
  const auto cell = bv_test::make_cell(10, 10, 10);
  // An oxide ion at the centre of a 10 A cell with cations at 2 A along the
  // axes, a second one near the origin with a seventh cation at 2 A: every
  // cation's first neighbour is an oxide ion.
  auto around_o = [](std::vector<const char*> els) {
    // In the 10 A cell a step of 0.2 is 2 A. The first six places surround the oxygen at the
    // centre; the seventh lies 2 A above (0.1, 0.1, 0.1).
    const brtl::Vec3f at[7] = {{0.7f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.5f}, {0.5f, 0.7f, 0.5f}, {0.5f, 0.3f, 0.5f},
                               {0.5f, 0.5f, 0.7f}, {0.5f, 0.5f, 0.3f}, {0.1f, 0.1f, 0.3f}};
    std::vector<Site> s = {{"O1", "O", 1, {0.5f, 0.5f, 0.5f}}};
    // Only a list of seven needs the second oxygen; with fewer cations it would have no cation at
    // 2 A.
    if (els.size() > 6) s.push_back({"O2", "O", 1, {0.1f, 0.1f, 0.1f}});
    for (std::size_t i = 0; i < els.size(); ++i) s.push_back({std::string(els[i]) + "1", els[i], 1, at[i]});
    return s;
  };
  struct Case {
    const char* what;
    bv_test::SPACE_GROUP_TYPE g;
    std::vector<Site> sites;
    const char* mess;
    const char* line;
  };
  // Each structure breaks one condition. In -P 1 the sodium at a general position has multiplicity
  // 2, not the 1 given; the lone Na and Cl are 8.66 A apart; the two sodium atoms are 1.5 A apart,
  // nearer than any chlorine; one Na with one O cannot be neutral, and neither is a transition
  // metal.
  const std::vector<Case> cases = {
      {"multiplicity", bv_test::hall_group("-P 1"), {{"Na1", "Na", 1, {0.1f, 0.2f, 0.3f}}, {"Cl1", "Cl", 1, {0.5f, 0.5f, 0.5f}}},
       "Error in multiplicities. Check space group (or increase epsg)", nullptr},
      {"no neighbour", p1, {{"Na1", "Na", 1, {0, 0, 0}}, {"Cl1", "Cl", 1, {0.5f, 0.5f, 0.5f}}},
       " => Error! Coordination for atom: Na is zero. Increase Dmax!", nullptr},
      {"like neighbours", p1,
       {{"Na1", "Na", 1, {0, 0, 0}}, {"Na2", "Na", 1, {0.15f, 0, 0}}, {"Cl1", "Cl", 1, {0.5f, 0.5f, 0.5f}},
        {"Cl2", "Cl", 1, {0.5f, 0.5f, 0.75f}}},
       " => Error in first-neighbor:  Cation-Cation or Anion-Anion first-neighbor pairs have been found",
       " => Error! The pair Na1-Na2 is an ANION-ANION pair"},
      {"main-group only", p1, around_o({"Na"}), " => No transition / earth-rare ion found. Unable to set charges",
       "    No solution found with integer valences "},
      {"too many combinations", p1, around_o({"Mn", "Os", "Ir", "Ru", "Re", "Cr", "Fe"}),
       " => Too many combinations of valences (more than 1000000). Unable to set charges", nullptr},
  };
  for (const Case& c : cases) {
    init_err_conf();
    // An unusual tolerance is set before each run so that the check below can tell that the search
    // leaves the caller's value in force even when it fails.
    BRTL_Math_General::set_epsg_sp(0.002f);
    auto l = atoms_of(c.sites, c.g);
    const auto out = run(c.g, cell, l);
    EXPECT_TRUE(err_conf) << c.what;
    EXPECT_EQ(err_conf_mess.tstr(), c.mess) << c.what;
    EXPECT_EQ(BRTL_Math_General::epss_val(), 0.002f) << c.what;
    // After a failure the atoms must keep the charges they came with.
    for (float q : charges(l)) EXPECT_EQ(q, 99.0f) << c.what;
    if (c.line) {
      EXPECT_TRUE(has(out, c.line)) << c.what;
    }
  }
  // The tolerance is global, so the default is put back before the good structure and for the
  // tests that follow.
  BRTL_Math_General::set_epsg_default();
  // A good structure after a failure: nothing of the failure remains.
  init_err_conf();
  const auto g = bv_test::hall_group("-F 4 2 3");
  auto l = atoms_of({{"Na1", "Na", 4, {0, 0, 0}}, {"Cl1", "Cl", 4, {0.5f, 0.5f, 0.5f}}}, g);
  run(g, bv_test::make_cell(5.64f, 5.64f, 5.64f), l);
  EXPECT_FALSE(err_conf);
  EXPECT_EQ(charges(l), (std::vector<float>{1, -1}));
}

// Mixed-valence solutions of N, P or S, Ti and one oxide ion: no integer
// choice is neutral (N + P + Ti is at least 3), so titanium balances each of
// the 5 x 5 x 4 = 100 combinations; with S (6 states) there are 120, and
// only those of the smallest penalty are kept.
TEST(BvsCharges, LimitOfOneHundredSolutions) {
  const auto g = bv_test::hall_group("P 1");
  const auto cell = bv_test::make_cell(10, 10, 10);
  struct Case {
    const char* third;
    int solutions;
    bool reduced;
  };
  // The pair lies on both sides of the limit: exactly 100 solutions must all be kept, 120 must be
  // reduced.
  for (const Case c : {Case{"P", 100, false}, Case{"S", 120, true}}) {
    init_err_conf();
    auto l = atoms_of({{"O1", "O", 1, {0.5f, 0.5f, 0.5f}},
                       {"N1", "N", 1, {0.7f, 0.5f, 0.5f}},
                       {"X1", c.third, 1, {0.5f, 0.7f, 0.5f}},
                       {"Ti1", "Ti", 1, {0.5f, 0.5f, 0.7f}}},
                      g);
    const auto out = run(g, cell, l);
    ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
    EXPECT_TRUE(has(out, brtl::fmt::format_line("(4x,i10,a)", {c.solutions, " solutions found"}))) << c.third;
    EXPECT_EQ(has(out, "    number of solutions too large"), c.reduced) << c.third;
    // Rows of the solution table: all of them, or those of one penalty.
    long rows = std::count_if(out.begin(), out.end(), [](const std::string& s) {
      // A row of the table is known by its shape: longer than 40 characters, four leading blanks
      // and the first decimal point at index 6, as in "     1.00". The heading has no point there.
      return s.size() > 40 && s.rfind("    ", 0) == 0 && s.find(".") == 6;
    });
    if (!c.reduced)
      EXPECT_EQ(rows, 100) << c.third;
    else
      EXPECT_LT(rows, 120) << c.third;
    // Charges: neutral.
    float sum = 0;
    // The charges are weighted with the occupancy, which is 1 for every atom here as all
    // multiplicities are 1 in P 1.
    for (const auto& a : l.Atoms) sum += a.Charge * a.Occ;
    EXPECT_NEAR(sum, 0.0f, 1e-4) << c.third;
  }
}

// Two atoms sharing a site (Fe0.5Mn0.5)O: one site of full occupancy whose
// charge is the mean valence; the usual choice Fe2+ Mn2+ wins over Fe3+ Mn1+
// (penalty 1) and Fe1+ Mn3+ (penalty 2).
TEST(BvsCharges, MixedSite) {
  init_err_conf();
  const auto g = bv_test::hall_group("-F 4 2 3");
  const auto cell = bv_test::make_cell(4.3f, 4.3f, 4.3f);
  auto l = atoms_of({{"Fe1", "Fe", 4, {0, 0, 0}}, {"Mn1", "Mn", 4, {0, 0, 0}}, {"O1", "O", 4, {0.5f, 0.5f, 0.5f}}}, g);
  // atoms_of fills each site completely, so both shares are halved; together iron and manganese
  // then occupy the site once.
  l.Atoms[0].Occ *= 0.5f;
  l.Atoms[1].Occ *= 0.5f;
  const auto out = run(g, cell, l);
  ASSERT_FALSE(err_conf) << err_conf_mess.tstr();
  // Both metals receive the mean of their shared site, 0.5 * 2 + 0.5 * 2 = 2, which balances the
  // oxide ion.
  EXPECT_EQ(charges(l), (std::vector<float>{2, 2, -2}));
  EXPECT_TRUE(has(out, "             3 solutions found"));
  EXPECT_TRUE(has(out, "             1 solutions with usual formal charges (penalty = 0)"));
  // The rows in order of penalty: 0, 1, 2.
  std::vector<int> pen;
  // Rows are recognised by the same shape as in LimitOfOneHundredSolutions; the last 9 characters
  // are the penalty column, and stoi skips its leading blanks.
  for (const auto& s : out)
    if (s.size() > 40 && s.rfind("    ", 0) == 0 && s.find('.') == 6) pen.push_back(std::stoi(s.substr(s.size() - 9)));
  EXPECT_EQ(pen, (std::vector<int>{0, 1, 2}));
}
