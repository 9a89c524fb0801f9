// The printed atom listing.
#include "atom_test_util.h"

using namespace atom_test;

TEST(AtomListing, EmptyList) {
  const auto lines = captured([](int u) { Print_Atom_List(ATOM_LIST_TYPE{}, std::nullopt, u); });
  EXPECT_EQ(lines, (std::vector<std::string>{"", "  => No atoms provided!", ""}));
}

TEST(AtomListing, LevelsZeroAndOneWithoutTensors) {
  ATOM_LIST_TYPE l = list_of({atom("Fe1", {0.1f, 0.25f, 0.5f}, 0.5f), atom("O123456789012345", {0, 0, 0})});
  l.Atoms[0].Biso = 0.75f;
  l.Atoms[0].Site_Mult = 4;
  l.Atoms[0].Info = "from file";
  l.Atoms[1].Is_Active = false;
  l.Atoms[1].Chem_Symbol = "O";
  auto lines = captured([&](int u) { Print_Atom_List(l, 0, u); });
  ASSERT_EQ(lines.size(), 8u);  // no tensor section
  EXPECT_EQ(lines[1], "        Atoms information:");
  EXPECT_EQ(lines[2], "        ------------------");
  EXPECT_EQ(lines[4], "    Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult");
  EXPECT_EQ(lines[5], "    " + std::string(75, '='));
  EXPECT_EQ(lines[6], "    Fe1        Fe       0.1000    0.2500    0.5000    0.7500    0.5000        4  from file");
  // A label longer than its columns is written whole, one blank before the
  // symbol (the symbol was written over its twelfth character), the
  // columns after it moving on.
  EXPECT_EQ(lines[7], "    O123456789012345 O     0.0000    0.0000    0.0000    0.0000    1.0000        0  None");
  lines = captured([&](int u) { Print_Atom_List(l, 1, u); });
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5], "    " + std::string(102, '='));
  EXPECT_EQ(lines[6].substr(95, 1), " ");  // the active mark in column 96
  EXPECT_EQ(lines[6].substr(96, 9), "        4");
  EXPECT_NE(lines[7].find("    0.0000    0.0000     -        0  None"), std::string::npos) << lines[7];
  lines = captured([&](int u) { Print_Atom_List(l, 2, u); });
  EXPECT_EQ(lines[5], "    " + std::string(111, '='));
  EXPECT_EQ(lines[6].substr(111, 1), " ");
  EXPECT_EQ(lines[7].substr(lines[7].size() - 7), "-  None") << lines[7];
  lines = captured([&](int u) { Print_Atom_List(l, 5, u); });
  EXPECT_EQ(lines.size(), 4u);  // another level: the title only
}

TEST(AtomListing, TensorsAndPrincipalAxes) {
  ATOM_LIST_TYPE l = list_of({atom("Cu", {0, 0, 0})});
  l.Atoms[0].Thermal_Kind = "aniso";
  l.Atoms[0].Aniso_Kind = "u_ij";
  l.Atoms[0].Aniso = {0.01f, 0.01f, 0.01f, 0, 0, 0};
  const auto cl = cell(4, 4, 4);
  auto lines = captured([&](int u) { Print_Atom_List(l, 0, u, &cl); });
  // Title 4 lines, table 3, tensor heading 4, three tensor rows, axes 7.
  ASSERT_EQ(lines.size(), 7u + 4u + 3u + 7u);
  EXPECT_EQ(lines[9], "    Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23");
  EXPECT_EQ(lines[10], "    " + std::string(85, '='));
  EXPECT_EQ(lines[11], "    Cu         u_ij    0.010000    0.010000    0.010000    0.000000    0.000000    0.000000");
  EXPECT_EQ(lines[12], "               B_ij    0.789568    0.789568    0.789568    0.000000    0.000000    0.000000");
  EXPECT_EQ(lines[13].substr(0, 19), "               Beta");
  EXPECT_EQ(lines[14],
            "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)");
  EXPECT_EQ(lines[15].substr(0, 40), "                  0.01000          ---( ");
  EXPECT_EQ(lines[15].substr(lines[15].size() - 14), "       0.10000");
  EXPECT_EQ(lines[18], "               Isotropic temperature factor Uequiv(A**2):  0.0100");
  EXPECT_EQ(lines[19], "               Isotropic temperature factor Bequiv(A**2):  0.7896");
  EXPECT_EQ(lines[20], "");
  // Without a cell: no beta and no axes.
  lines = captured([&](int u) { Print_Atom_List(l, 0, u); });
  EXPECT_EQ(lines.size(), 13u);  // the U and B rows only
  // A tensor that is not positive definite.
  l.Atoms[0].Aniso = {0.01f, 0.01f, -0.01f, 0, 0, 0};
  lines = captured([&](int u) { Print_Atom_List(l, 0, u, &cl); });
  bool flagged = false;
  for (const auto& s : lines)
    if (s.find("   -> Matrix U non-positive definite!") != std::string::npos) flagged = true;
  EXPECT_TRUE(flagged);
}
