// The connectivity report of CONN: neighbour blocks, their statistics and
// filters, bond-length distributions, bond-valence sums, CIF rows and the
// work listing, and the Cartesian file keywords.  Neighbours, distances and
// distributions are compared with cctbx's full pair table
// (tools/make_tessor_geometry_fixtures.py wrote data/geometry_oracle.txt);
// bond valences, angles and statistics are closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "BRTL_Geometry_Calc.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_calculations.h"
#include "tessor_dist.h"
#include "tessor_io_console.h"
#include "tessor_keyword_driver.h"
#include "tessor_parser.h"
#include "tessor_state.h"
#include "tessor_test_util.h"

using namespace tessor;
namespace fs = std::filesystem;
using tessor_test::lines_of;

namespace {

std::vector<std::vector<std::string>> oracle(const std::string& key) {
  return tessor_test::oracle_rows("geometry_oracle.txt", key);
}

struct Connectivity : tessor_test::TypedKeywords {
  Connectivity() : TypedKeywords("connectivity_") {}
  // The oracle structure `name` typed in, with the atom types given.
  void structure(const std::string& name, const std::map<std::string, std::string>& types = {}) {
    for (const auto& s : oracle("structure"))
      if (s[0] == name) {
        std::string g = s[7];
        std::replace(g.begin(), g.end(), '_', ' ');
        kw("CELL " + s[1] + " " + s[2] + " " + s[3] + " " + s[4] + " " + s[5] + " " + s[6]);
        kw("SPGR " + g);
      }
    for (const auto& a : oracle("atom"))
      if (a[0] == name) {
        const auto t = types.find(a[1]);
        kw("ATOM " + a[1] + " " + (t == types.end() ? a[1].substr(0, a[1].find_first_of("0123456789")) : t->second) + " " +
           a[2] + " " + a[3] + " " + a[4]);
      }
    kw("");
  }
  void nacl(const std::string& na = "NA", const std::string& cl = "CL") {
    kw("CELL 5.64 5.64 5.64 90 90 90");
    kw("SPGR F m -3 m");
    kw("ATOM NA1 " + na + " 0 0 0");
    kw("ATOM CL1 " + cl + " 0.5 0.5 0.5");
    kw("");
  }
};

// The screen lines without the two blanks the output routine puts first.
std::vector<std::string> screen_lines(const std::string& out) {
  std::vector<std::string> v;
  for (const auto& l : lines_of(out)) v.push_back(brtl::trim(l).empty() ? std::string() : l.substr(2));
  return v;
}
// Bond lines of a listing: "( A )-( B ):", also when the line was trimmed.
std::vector<std::string> bond_lines(const std::string& out) {
  std::vector<std::string> v;
  for (const auto& l : screen_lines(out)) {
    const std::size_t p = l.find(")-(");
    if (p != std::string::npos && l.find(")-(", p + 1) == std::string::npos && l.find("):", p) != std::string::npos)
      v.push_back(l);
  }
  return v;
}
std::string distance_of(const std::string& bond_line) {
  std::string t = bond_line.substr(bond_line.find("):") + 2, 12);
  return std::string(brtl::trim(t.substr(0, t.find('('))));
}
bool has(const std::string& out, const std::string& line) {
  for (const auto& l : screen_lines(out))
    if (brtl::trim_right(l) == brtl::trim_right(line)) return true;
  return false;
}
std::size_t count_of(const std::string& out, const std::string& piece) {
  std::size_t n = 0;
  for (const auto& l : screen_lines(out))
    if (l.find(piece) != std::string::npos) ++n;
  return n;
}

// ---------------------------------------------------------------- against cctbx

TEST_F(Connectivity, NeighboursStatisticsAndDistributionsAgreeWithCctbx) {
  for (const auto& r : oracle("conn")) {
    TESSOR_INIT();
    structure(r[0]);
    const std::string out = kw("CONN " + r[1] + " MAX=" + r[2]);
    const auto bonds = bond_lines(out);
    ASSERT_EQ(bonds.size(), static_cast<std::size_t>(std::stoi(r[3]))) << r[0] << out;
    std::vector<std::string> got, want(r.begin() + 6, r.end());
    for (const auto& b : bonds) got.push_back(brtl::fmt::edit_f(std::stof(distance_of(b)), 7, 5));
    std::sort(got.begin(), got.end());
    for (auto& w : want) w = brtl::fmt::edit_f(std::stof(w), 7, 5);
    EXPECT_EQ(got, want) << r[0];
    EXPECT_TRUE(has(out, "    Mean distance        = " + brtl::fmt::edit_f(std::stof(r[4]), 8, 4))) << out;
    EXPECT_TRUE(has(out, "    Number of ligands    = " + brtl::fmt::edit_i(std::stoi(r[3]), 3))) << out;
    EXPECT_TRUE(has(out, "    Polyedron distorsion = " + brtl::fmt::edit_f(std::stof(r[5]), 8, 4))) << out;
  }
  // CONN ALL lists every neighbour of every atom, and every bond type with its groups
  for (const auto& r : oracle("conn_all")) {
    TESSOR_INIT();
    structure(r[0]);
    const std::string out = kw("CONN ALL MAX=" + r[1]);
    EXPECT_EQ(bond_lines(out).size(), static_cast<std::size_t>(std::stoi(r[2]))) << r[0];
    const auto lines = screen_lines(out);
    for (const auto& b : oracle("bonds")) {
      if (b[0] != r[0]) continue;
      const std::string head = "Bond type: " + brtl::pad(b[2], 2) + " - " + brtl::pad(b[3], 2) + "      Num: " +
                               brtl::fmt::edit_i(std::stoi(b[4]), 4);
      auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return brtl::trim(l) == head; });
      ASSERT_NE(at, lines.end()) << head << out;
      for (std::size_t g = 5; g < b.size(); ++g) {
        const auto colon = b[g].find(':');
        const std::string want = std::string(brtl::trim(brtl::fmt::edit_i(std::stoi(b[g].substr(0, colon)), 3) +
                                                        std::string(12, ' ') + brtl::fmt::edit_f(std::stof(b[g].substr(colon + 1)), 12, 4)));
        EXPECT_EQ(brtl::trim(*(at + 1 + static_cast<long>(g - 4))), want) << head;
      }
    }
  }
}

// ---------------------------------------------------------------- one atom

TEST_F(Connectivity, OneAtomBlockStatisticsDistributionsAndNoWorkFileLeft) {
  nacl();
  const std::string out = kw("CONN NA1");
  const auto l = screen_lines(out);
  auto at = std::find(l.begin(), l.end(), "   >> Atomic connectivity calculation (Wendle Vantle routine) : ");
  ASSERT_NE(at, l.end()) << out;
  EXPECT_EQ(std::vector<std::string>(at + 2, at + 6),
            (std::vector<std::string>{"    Min. distance (A) :    0.500", "    Max. distance (A) :    3.000", "",
                                      "    Distances less than  3.0000  to atom:  NA1    0.0000  0.0000  0.0000"}));
  const auto bonds = bond_lines(out);
  ASSERT_EQ(bonds.size(), 6u);
  // the library line, then the operator with its translation
  EXPECT_EQ(bonds[0], "    1   2  49  ( NA1  )-( CL1  ): 2.82000      0.0000  0.0000 -0.5000  (-1,-1,-1)   x+1/2,y+1/2,z"
                      "           (-1/2+x,-1/2+y,-1+z)");
  for (const char* line : {"    Mean distance        =   2.8200", "    Number of ligands    =   6",
                           "    Polyedron distorsion =   0.0000", "  {--- BONDS DISTRIBUTIONS (UP TO  3.000 ) ---}",
                           " Bond type: NA - CL      Num:    6", "     6                  2.8200", "  >> n_eff =    1",
                           "  >> r_eff =         2.82000", "  >> <r>   =         2.82000"})
    EXPECT_TRUE(has(out, line)) << line << out;
  // Cl bond types are not the centre's; no bond-valence section without BVS
  EXPECT_EQ(count_of(out, "Bond type: CL"), 0u);
  EXPECT_EQ(count_of(out, "BOND-VALENCE"), 0u);
  // the listing was a scratch file: nothing is left in the folder
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
  // kept on request, with the three listings
  keep_work_files = true;
  TESSOR_INIT();
  keep_work_files = true;
  nacl("NA+1", "CL-1");
  kw("CONN NA1 BVS");
  ASSERT_TRUE(fs::exists("vantle.out"));
  const std::string kept = tessor_test::read_file("vantle.out");
  for (const char* piece : {"Distances less than", "{--- BONDS DISTRIBUTIONS", "{--- BOND-VALENCE"})
    EXPECT_NE(kept.find(piece), std::string::npos) << piece;
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::current_path()), fs::directory_iterator()), 1);
}

// The connectivity listing of a coordinate too wide for its column: a
// transformation that takes the atoms far from the cell (z = -499.5) is no
// write fault of the run (the work file holding the listing was judged as a
// data file's, and the run ended with status 1 and "Error writing file
// (scratch)"), and the coordinate is shown whole after a blank (it was
// "********").
TEST_F(Connectivity, AListingOfCoordinatesTooWideForTheirColumnsIsNoWriteFault) {
  // In P 1, whose group follows the matrix (F m -3 m, which no setting of
  // the tables holds on these axes, is refused by CONN in the new cell).
  nacl();
  kw("SPGR P 1");
  kw("MATRIX 1 0 0 0 1 1000 0 0 1");
  brtl::units::clear_write_fault();
  const std::string out = kw("CONN");
  EXPECT_EQ(count_of(out, "to atom:  CL1    0.5000  0.5000 -499.5000"), 1u) << out;
  EXPECT_EQ(brtl::units::write_fault_message(), "");
}

TEST_F(Connectivity, StandardDeviationsAreAveragedToTheNearestUnit) {
  kw("CELL 10 10 10 90 90 90");
  kw("SPGR P 1");
  for (const char* a : {"C1 C 0 0 0", "O1 O 0.2 0 0", "O2 O 0 0.2 0", "O3 O 0 0 0.2"}) kw(std::string("ATOM ") + a);
  struct Case {
    std::array<float, 3> esd;  // of x of O1, y of O2, z of O3
    const char* mean;
  } cases[] = {{{2.2e-5f, 2.2e-5f, 2.2e-5f}, "    Mean distance        =   2.0000(2)"},
               {{3.1e-5f, 4.1e-5f, 4.1e-5f}, "    Mean distance        =   2.0000(4)"},
               {{0, 0, 0}, "    Mean distance        =   2.0000"}};
  for (const auto& c : cases) {
    for (int i = 0; i < 3; ++i) {
      ATOM_COORD_ESD[static_cast<std::size_t>(i + 2)] = {};
      ATOM_COORD_ESD[static_cast<std::size_t>(i + 2)][static_cast<std::size_t>(i)] = c.esd[static_cast<std::size_t>(i)];
    }
    const std::string out = kw("CONN C1 2.5");
    EXPECT_TRUE(has(out, c.mean)) << c.mean << out;
  }
  // a single ligand: no statistics
  EXPECT_EQ(count_of(kw("CONN O1 2.5"), "Mean distance"), 0u);
}

TEST_F(Connectivity, FiltersOfTheListing) {
  kw("CELL 10 10 10 90 90 90");
  kw("SPGR P 1");
  for (const char* a : {"CU1 CU 0 0 0", "O1 O 0.2 0 0", "H1 H 0.1 0 0", "O2 O 0 0.22 0", "CU2 CU 0 0 0.25"})
    kw(std::string("ATOM ") + a);
  // ligand labels of the bond lines of each listing (columns 26-31)
  auto ligands = [&](const std::string& line) {
    std::string s;
    for (const auto& b : bond_lines(kw(line))) {
      const std::size_t p = b.find(")-(") + 3;
      s += std::string(brtl::trim(b.substr(p, 6))) + " ";
    }
    return s;
  };
  struct Case {
    const char* line;
    const char* ligands;
  } cases[] = {
      {"CONN CU1", "O1 H1 O2 CU2 "},
      {"CONN CU1 NO_H 3", "O1 O2 CU2 "},
      {"CONN CU1 L=O 3", "O1 O2 "},
      {"CONN CU1 MIN=1.5 MAX=3", "O1 O2 CU2 "},
      // every block, the H atom's own too, without H ligands
      {"CONN ALL NO_H", "O1 O2 CU2 CU1 O2 CU1 O1 O2 CU2 CU1 O1 CU1 "},
      {"CONN ONLY_CU", "CU2 CU1 "},
  };
  for (const auto& c : cases) EXPECT_EQ(ligands(c.line), c.ligands) << c.line;
  // condensed lines: numbered, columns 16-45 and the operator
  std::string out = kw("CONN CU1 NO_H CONDENSED");
  EXPECT_EQ(count_of(out, "       1. ( CU1  )-( O1   ): 2.00000"), 1u) << out;
  EXPECT_EQ(count_of(out, "       2. ( CU1  )-( O2   ): 2.20000"), 1u) << out;
  EXPECT_EQ(count_of(out, "     (x,y,z)"), 3u) << out;
  EXPECT_EQ(count_of(out, "H1"), 0u);
  EXPECT_EQ(count_of(out, "Bond type"), 0u);
  out = kw("CONN ALL NO_H CONDENSED");
  EXPECT_EQ(count_of(out, ")-( H1"), 0u);
  EXPECT_TRUE(has(out, "    ..... Interatomic distances .....")) << out;
  // identical labels only
  out = kw("CONN CU1 SELF 3");
  EXPECT_TRUE(has(out, "    !! Only distances between identical labels are output !!"));
  EXPECT_EQ(bond_lines(out).size(), 0u);
  // an unknown ligand, an unknown centre
  out = kw("CONN CU1 L=BR1");
  EXPECT_TRUE(has(out, "    !! BR1 ligand is unknown in the structure !!")) << out;
  EXPECT_EQ(count_of(out, "BONDS DISTRIBUTIONS"), 0u);
  EXPECT_EQ(kw("CONN FE9"), tessor_test::info_line("") + tessor_test::info_line(" Wrong atom for connectivity calculations !") +
                                tessor_test::info_line(""));
  // ALL_x: every atom of the type, marked for the run
  out = kw("CONN ALL_CU");
  EXPECT_EQ(count_of(out, "Distances less than"), 2u);
  EXPECT_TRUE(atom_selected[1] && atom_selected[5] && !atom_selected[2]);
  EXPECT_EQ(conn_atom_label.trimmed(), "CU2");
}

TEST_F(Connectivity, AnglesTheirCondensedFormAndCifRows) {
  nacl();
  cif_output_on = true;
  std::string out = kw("CONN NA1 ANG");
  // 15 pairs of the six ligands: 12 right angles and 3 straight ones
  EXPECT_EQ(count_of(out, "( CL1  )-( NA1  )-( CL1  ): 90.0000"), 12u);
  EXPECT_EQ(count_of(out, "( CL1  )-( NA1  )-( CL1  ): 180.000"), 3u);
  ASSERT_EQ(conn_lines.size(), 6u);
  EXPECT_EQ(conn_lines[0].trimmed(), "NA1   CL1      2.82000  49_444 ?");
  ASSERT_EQ(conn_angle_lines.size(), 15u);
  EXPECT_EQ(conn_angle_lines[0].trimmed(), "CL1   NA1   CL1   180.000       .       .       ?");
  out = kw("CONN NA1 ANG CONDENSED");
  EXPECT_TRUE(has(out, "       1. ( CL1  )-( NA1  )-( CL1  ): 180.000")) << out;
  EXPECT_TRUE(has(out, "      15. ( CL1  )-( NA1  )-( CL1  ): 180.000")) << out;
  EXPECT_EQ(count_of(out, "( NA1  )-( CL1  )-( CL1  )"), 0u);
  EXPECT_EQ(conn_angle_lines.size(), 15u);
  cif_output_on = false;
}

TEST_F(Connectivity, BondValenceSumsWithTableAndUserParameters) {
  nacl("NA+1", "CL-1");
  auto sum = [](float d0) { return brtl::fmt::edit_f(6.0f * std::exp((d0 - 2.82f) / 0.37f), 8, 3); };
  std::string out = kw("CONN NA1 BVS");
  EXPECT_TRUE(has(out, "  {--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}")) << out;
  EXPECT_EQ(count_of(out, "=> Bond-valence and coordination of atom: NA1"), 1u);
  EXPECT_EQ(count_of(out, "=> Bond-valence and coordination of atom: CL1"), 0u);
  EXPECT_EQ(count_of(out, "Sums: " + sum(2.15f)), 1u) << out;  // Na-Cl: d0 2.15, b 0.37
  kw("BVPAR NA+1 CL-1 2.20 0.37");
  out = kw("CONN NA1 BVS");
  EXPECT_EQ(count_of(out, "Sums: " + sum(2.20f)), 1u) << out;
  // types without charge: the library's refusal, and no report
  TESSOR_INIT();
  nacl();
  out = kw("CONN NA1 BVS");
  EXPECT_EQ(count_of(out, "   Species on list: "), 1u) << out;
  EXPECT_TRUE(has(out, "    ==> PROGRAM VANTLE finished in error!"));
  EXPECT_EQ(count_of(out, "Atomic connectivity calculation"), 0u);
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

TEST_F(Connectivity, TooManyDistancesInABlockEndTheReport) {
  kw("CELL 3 3 3 90 90 90");
  kw("SPGR P 1");
  kw("ATOM C1 C 0 0 0");
  const std::string out = kw("CONN C1 MAX=20");
  EXPECT_TRUE(has(out, " !! Number of calculated distances too large (max=1000)."));
  EXPECT_TRUE(has(out, "    Try remove H atoms in the distances calculation (\"no_H\" argument) ?"));
  EXPECT_EQ(bond_lines(out).size(), 1000u);
  EXPECT_EQ(count_of(out, "Mean distance"), 0u);
  EXPECT_EQ(count_of(out, "BONDS DISTRIBUTIONS"), 0u);
}

// The program driven with a ";" list: the log of CONN on rock salt (a/2 =
// 2.82 A, the six neighbours of the cctbx oracle, right and straight angles).
TEST_F(Connectivity, RockSaltLogThroughTheProgram) {
  tessor_test::expect_golden("CELL 5.64 5.64 5.64 90 90 90;SPGR F m -3 m;ATOM NA1 NA+1 0 0 0;ATOM CL1 CL-1 0.5 0.5 0.5;"
                             "CONN NA1 ANG CONDENSED;CONN NA1 BVS",
                             "golden_conn_nacl.log");
  EXPECT_FALSE(fs::exists("vantle.out"));
}

// ---------------------------------------------------------------- the text routines

TEST_F(Connectivity, SpeciesAndChargesOfTypeTexts) {
  struct Case {
    const char* type;
    const char* species;
    int charge;
  } cases[] = {{"Fe3+", "Fe", 3}, {"O2-", "O", -2}, {"Na+1", "Na", 1}, {"O-2", "O", -2}, {"Ca+2", "Ca", 2},
               {"Cl", "Cl", 0},   {"K+", "", 0},    {"-O2", "", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(GET_SPECIE_FROM_TYPE(c.type), c.species) << c.type;
    EXPECT_EQ(GET_CHARGE_FROM_SPECIE(c.type), c.charge) << c.type;
  }
}

TEST_F(Connectivity, OperatorTextsAndCifRowsOfListingLines) {
  kw("SPGR P 1 21/c 1");
  struct Op {
    const char* tail;
    const char* text;
  } ops[] = {{"(1,0,0)      -x+1/2,y,-z", "(3/2-x,y,-z)"},
             {"(0,0,0)      x,y,z", "(x,y,z)"},
             {"(0,0,0)      -x+y,y,-z+0.05", "(-x+y,y,-z)"},
             {"(0,-1,0)     x-y,x,z+1/2", "(x-y,-1+x,1/2+z)"},
             {"(0,0,0)      x+1/3,y+2/3,z", "(1/3+x,2/3+y,z)"}};
  for (const auto& o : ops) EXPECT_EQ(GET_SYM_OP_LIGAND(o.tail), o.text) << o.tail;
  const std::string head = "   1   2   1  ( C1   )-( O1234567):";
  struct Row {
    std::string line;
    const char* row;
  } rows[] = {
      {"   1   2   1  ( C1   )-( O1   ): 1.3682(3)    0.2100  0.1500  0.2200  (0,0,0)      x,y,z", "C1    O1       1.36820       . ?"},
      {"   1   2   1  ( C1   )-( O1   ): 1.36820      0.2100  0.1500  0.2200  (1,0,-1)     x,y,z", "C1    O1       1.36820   1_654 ?"},
      {"   1   2   2  ( C1   )-( O1   ): 2.1150(12)   0.2100  0.1500  0.2200  (0,-1,0)     -x,y+1/2,-z+1/2",
       "C1    O1       2.11500   2_545 ?"},
      {head + " 2.0000       0.0000  0.0000  0.0000  (0,0,0)      x,y,z", "C1    O123     2.00000       . ?"},
      {"   1   2   1  ( C1   )-( O1   ) 1.3682", ""},
      {" Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(brtl::trim_right(DIST_CIF_ROW(r.line)), r.row) << r.line;
  EXPECT_EQ(ANG_CIF_ROW("    ( CL1  )-( NA1  )-( CL1  ): 90.0000(12)"), "CL1   NA1   CL1   90.0000(12)   .       .       ?");
  EXPECT_EQ(ANG_CIF_ROW("    ( CL1  )-( NA1  ) 90.0"), "");
  int n = 7;
  GET_SYM_OP_NB("-x,-y,-z", n);
  EXPECT_EQ(n, 3);
  GET_SYM_OP_NB("y,x,z", n);
  EXPECT_EQ(n, 3);
  std::array<std::string, 3> out{};
  GET_OPR({"-x+1/2", "y+1/4", "-z"}, {}, out, "s");
  EXPECT_EQ(out, (std::array<std::string, 3>{"-x", "y", "-z"}));
  out = {};
  GET_OPR({}, brtl::Mat3f{{{1, -1, 0}, {0, -1, 0}, {0, 0, 1}}}, out, "");
  EXPECT_EQ(out, (std::array<std::string, 3>{"x-y", "-y", "z"}));
}

TEST_F(Connectivity, DistributionGroupsAndSpeciesLimit) {
  // a hand-made neighbour table: atom 1 with two O neighbours
  auto run = [](int n_species, std::vector<float> d) {
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
    BRTL_Atom_TypeDef::Allocate_Atom_List(n_species + 1, atoms);
    for (int i = 0; i < n_species; ++i) atoms.Atoms[static_cast<std::size_t>(i)].Chem_Symbol = std::string(1, static_cast<char>('A' + i)) + "x";
    atoms.Atoms[static_cast<std::size_t>(n_species)].Chem_Symbol = "Ax";
    auto& t = BRTL_Geometry_Calc::Neighbour_Table;
    t = {};
    t.Num_Atoms = n_species + 1;
    t.Neigh_Num.assign(static_cast<std::size_t>(t.Num_Atoms), 0);
    t.Neigh_Atom = BRTL_Geometry_Calc::NeighbourMatrix<int>(t.Num_Atoms, 4);
    t.Neigh_Dist = BRTL_Geometry_Calc::NeighbourMatrix<float>(t.Num_Atoms, 4);
    t.Neigh_Num[0] = static_cast<int>(d.size());
    for (std::size_t c = 0; c < d.size(); ++c) {
      t.Neigh_Atom(0, static_cast<int>(c)) = n_species + 1;
      t.Neigh_Dist(0, static_cast<int>(c)) = d[c];
    }
    return unit_listing([&](int u) { CALC_PDB(atoms, 3.0f, u); });
  };
  using V = std::vector<std::string>;
  const V head{"", "  ---------------------------------------------", "  {--- BONDS DISTRIBUTIONS (UP TO  3.000 ) ---}",
               "  ---------------------------------------------"};
  auto with = [&](V tail) {
    V v = head;
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
  };
  EXPECT_EQ(run(1, {1.9879f, 1.9871f}),
            with({"", " Bond type: AX - AX      Num:    2", "  Num. Bonds         Distance", "     2                  1.9871"}));
  EXPECT_EQ(run(1, {1.9871f, 1.9885f}), with({"", " Bond type: AX - AX      Num:    2", "  Num. Bonds         Distance",
                                               "     1                  1.9871", "     1                  1.9885"}));
  EXPECT_EQ(run(21, {}), with({"", "Overflow the number of different species the program can use"}));
}

// ---------------------------------------------------------------- Cartesian files

TEST_F(Connectivity, CartesianFileKeywords) {
  kw("CELL 5 6 7 90 90 90");
  kw("ATOM O1 O 0.1 0.2 0.3");
  std::string out = kw("CREATE_XYZ OUT FILE=mol.xyz");
  EXPECT_TRUE(fs::exists("MOL_A.XYZ")) << out;
  EXPECT_TRUE(has(out, "O       0.500000    1.200000    2.100000")) << out;  // OUT shows the records
  out = kw("CREATE_XYZ");
  EXPECT_TRUE(fs::exists("MOL_A.XYZ") && !fs::exists("tessor_cart_A.xyz"));  // the name stays for later lines
  EXPECT_EQ(count_of(out, "O       0.500000"), 0u);
  EXPECT_FALSE(fs::exists("tessor_shape.dat"));
  kw("SPGR P 1");
  kw("CREATE_PDB");
  EXPECT_TRUE(fs::exists("tessor_cart_A.pdb"));
  out = kw("LST_ATOMS CART_C");
  EXPECT_EQ(CARTESIAN_FRAME.STRING.trimmed(), "x // c");
  EXPECT_TRUE(has(out, " Cartesian frame type : x // c")) << out;
  // the cell listing: the metric report with CART, else the cell listing
  out = kw("WRITE_CELL CART_A");
  EXPECT_EQ(CARTESIAN_FRAME.STRING.trimmed(), "a // x");
  EXPECT_GT(count_of(out, "Cartesian frame"), 0u) << out;
  out = kw("WRITE_CELL X");
  EXPECT_TRUE(has(out, "          Crystallographic unit cell ")) << out;
  // WC is an expert keyword
  kw("WC CART");
  EXPECT_TRUE(unknown_keyword);
  TESSOR_INIT();
  EXPECT_TRUE(has(kw("WRITE_CELL"), "  Cell parameters has to be known for WRITE_CELL keyword"));
  Expert_mode = true;
  kw("CELL 5 6 7 90 90 90");
  EXPECT_GT(count_of(kw("WC CART"), "Cartesian frame"), 0u);
}

}  // namespace
