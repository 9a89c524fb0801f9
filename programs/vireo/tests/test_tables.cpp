// The space-group symbols (each one built by the library's group builder
// with its own number), the atomic weights against the library's chemical
// table, and the molecular-weight dialogue answered with typed lines.
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "calculations/tables.h"
#include "vireo_fixture.h"

namespace {

namespace calc = vireo::calculations;
namespace sym = BRTL_Crystallographic_Symmetry;

using Tables = vireo_test::VireoShell;

TEST_F(Tables, EverySpaceGroupSymbolBuildsItsOwnGroup) {
  calc::definition_space_groups();
  EXPECT_EQ(calc::space_group_symbols[13], "P 21/C" + std::string(26, ' '));
  const std::vector<std::pair<int, std::string>> rows = {
      {1, "P 1"},     {2, "P -1"},   {39, "A B M 2"},   {41, "A B A 2"},      {62, "P N M A"},
      {64, "C M C A"}, {67, "C M M A"}, {68, "C C C A"}, {146, "R 3"},          {166, "R -3 M"},
      {194, "P 63/M M C"}, {225, "F M 3 M"}, {227, "F D 3 M"}, {230, "I A 3 D"}};
  for (const auto& [n, s] : rows) EXPECT_EQ(brtl::trim_right(calc::space_group_symbols[n - 1]), s) << n;
  for (int n = 1; n <= 230; ++n) {
    const std::string symbol(brtl::trim_right(calc::space_group_symbols[n - 1]));
    ASSERT_EQ(calc::space_group_symbols[n - 1].size(), 32u);
    sym::SPACE_GROUP_TYPE g;
    sym::init_err_symm();
    sym::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(sym::err_symm) << n << " " << symbol;
    EXPECT_EQ(g.Number, n) << symbol;
  }
}

TEST_F(Tables, AtomicWeightsAgreeWithTheChemicalTable) {
  calc::definition_data();
  EXPECT_EQ(calc::atomic_symbol[25], "FE");
  EXPECT_EQ(calc::atomic_symbol[102], "LW");
  EXPECT_EQ(calc::atomic_symbol[200], "D ");
  EXPECT_FLOAT_EQ(calc::atomic_weight[200], 2.0158f);
  EXPECT_EQ(calc::atomic_symbol[150], "  ");
  EXPECT_EQ(calc::atomic_weight[150], 0.0f);
  // The program's older weights stay within 0.05 g/mol of the library's for
  // the stable elements up to bismuth (beyond, mass numbers of isotopes).
  const auto& table = BRTL_Scattering_Chemical_Tables::Chemical_Table;
  for (int z = 1; z <= 83; ++z) {
    if (z == 43 || z == 61) continue;
    EXPECT_NEAR(calc::atomic_weight[z - 1], table[z - 1].Atomic_Weight, 0.05) << z;
  }
}

class MolecularWeight : public vireo_test::VireoShell {
 protected:
  std::vector<std::string> run(const std::vector<std::string>& typed) {
    for (const auto& l : typed) kit::test::queue_line(l);
    calc::molecular_weight();
    EXPECT_FALSE(realwin::window_exists(calc::molecular_weight_window));
    std::vector<std::string> out;
    for (const auto& l : kit::test::transcript_lines()) out.push_back(l);
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(MolecularWeight, WaterAndTheRepeatedQuestions) {
  // Blank and non-positive answers are asked again; "o" is oxygen.
  const auto t = run({"2", "", "h", "0", "-3", "x", "2", "o", "1", ""});
  // Formula and weight end in column 49: 27 columns of text, 22 of value.
  EXPECT_TRUE(has(t, "text=\" >> Molecular weight (g):  " + std::string(17, ' ') + "18.02\\n"));
  EXPECT_TRUE(has(t, "text=\" >> Molecular formula   :  " + std::string(17, ' ') + "H2 O1\\n"));
  EXPECT_TRUE(has(t, "text=\"H                   1.0079          2.00           66.67           11.19\\n"));
  EXPECT_TRUE(has(t, "text=\"O                  15.9994          1.00           33.33           88.81\\n"));
  EXPECT_TRUE(has(t, "  > Enter label for atom type # 1:"));
}

TEST_F(MolecularWeight, LabelsCountsAndRefusals) {
  const auto fe = run({"2", "fe", "2.5", "D", "1", ""});
  EXPECT_TRUE(has(fe, "Fe2 D1\\n"));
  EXPECT_TRUE(has(fe, "Fe                 55.8470          2.50"));
  EXPECT_TRUE(has(fe, "D                   2.0158"));
  for (const char* bad : {"Xx", "Fe2"}) {
    kit::test::clear_transcript();
    const auto t = run({"1", bad, "1", ""});
    EXPECT_TRUE(has(t, " >>> incorrect atomic symbol !!")) << bad;
    EXPECT_FALSE(has(t, "Molecular weight (g)")) << bad;
  }
  for (const char* first : {"11", "", "0"}) {
    kit::test::clear_transcript();
    const auto t = run({first});
    EXPECT_FALSE(has(t, "Enter label")) << first;
  }
  // Not a number: asked again; 10 is accepted.
  kit::test::clear_transcript();
  std::vector<std::string> ten = {"abc", "10"};
  for (int i = 0; i < 10; ++i) ten.insert(ten.end(), {"H", "1"});
  ten.push_back("");
  EXPECT_TRUE(has(run(ten), "Molecular weight (g)"));
  // A window from which no line can come ends the calculation.
  kit::test::clear_transcript();
  kit::test::refuse_child_windows(1);
  const auto t = run({});
  EXPECT_FALSE(has(t, "Enter label"));
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

}  // namespace
