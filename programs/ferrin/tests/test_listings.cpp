// Ferrin's listings against texts made from the layouts and from the shipped
// data base's own columns (data/magnetic_data.txt; the BNS and OG numbers and
// symbols of the triclinic groups are those of the public table in
// ../shared/data/magnetic_space_groups).
#include <gtest/gtest.h>

#include "brtl_test_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_IO_Formats_maggroup.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "brtl_env.h"
#include "ferrin.h"
#include "ferrin_test_util.h"
#include "kit.h"
#include "kit_test.h"

namespace fs = std::filesystem;
using namespace ferrin;

namespace {

const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

std::vector<std::string> output_lines() {
  std::vector<std::string> out;
  const std::string& t = state.output;
  std::size_t p = 0;
  for (std::size_t q; (q = t.find("\r\n", p)) != std::string::npos; p = q + 2) out.push_back(t.substr(p, q - p));
  if (p < t.size()) out.push_back(t.substr(p));
  return out;
}


class FerrinListings : public ::testing::Test {
 protected:
  // The data base in the test's own folder.
  void SetUp() override {
    brtl::env::set_override("ONDREL", ferrin_test::install_data_base());
    BRTL_Magnetic_Group_Database::Read_Magnetic_Data();
    ASSERT_FALSE(BRTL_Magnetic_Group_Database::err_magdata);
    kit::WInitialise();
    kit::test::reset();
    state = Calculator_State{};
  }
  void go(const std::string& group) {
    BRTL_IO_Formats::Set_Magnetic_Group_From_BNS(group, "a,b,c;0,0,0", state.current_group, std::nullopt, std::nullopt,
                                                 true);
    ASSERT_FALSE(BRTL_IO_Formats::err_form) << BRTL_IO_Formats::err_form_mess.tstr();
  }
};

TEST_F(FerrinListings, TriclinicGroupsOfAllTypes) {
  List_Groups_By_System(1, 1);
  const std::vector<std::string> l = output_lines();
  ASSERT_GE(l.size(), 4u + 7u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], " List of Magnetic Space Group of all types for Crystal System: Triclinic   ");  // the name in 12 characters
  EXPECT_EQ(l[2], " " + std::string(71, '='));
  EXPECT_EQ(l[3], "");
  // (2(A,I4),A,A,I1) with texts of 12 and 14 characters.
  auto line = [](int n, const char* bns, const char* bsym, const char* og, const char* osym, int type) {
    auto pad = [](std::string s, std::size_t w) { s.resize(w, ' '); return s; };
    std::ostringstream s;
    s << "  #" << std::string(4 - std::to_string(n).size(), ' ') << n << " -> Number: "
      << std::string(4 - std::to_string(n).size(), ' ') << n << " BNS: " << pad(bns, 12) << " " << pad(bsym, 14)
      << "  OG: " << pad(og, 12) << " " << pad(osym, 14) << "  Type:" << type;
    return s.str();
  };
  std::vector<std::string> groups;
  for (std::size_t i = 4; i < l.size(); ++i)
    if (l[i].rfind("  #", 0) == 0) groups.push_back(l[i]);
  ASSERT_EQ(groups.size(), 7u);
  EXPECT_EQ(groups[0], line(1, "1.1", "P1", "1.1.1", "P1", 1));
  EXPECT_EQ(groups[1], line(2, "1.2", "P11'", "1.2.2", "P11'", 2));
  EXPECT_EQ(groups[3], line(4, "2.4", "P-1", "2.1.4", "P-1", 1));
  EXPECT_EQ(groups[5], line(6, "2.6", "P-1'", "2.3.6", "P-1'", 3));
  // Type 4 (groups 3 and 7) is followed by its OG-BNS transformation, no other.
  int transformations = 0;
  for (std::size_t i = 4; i < l.size(); ++i)
    if (l[i].rfind("           OG-BNS transformation: ", 0) == 0) {
      ++transformations;
      EXPECT_NE(l[i - 1].find("Type:4"), std::string::npos) << l[i - 1];
    }
  EXPECT_EQ(transformations, 2);
  // Type choice 5 (magnetic type 4) of the triclinic system: groups 3 and 7.
  List_Groups_By_System(1, 5);
  const std::vector<std::string> t = output_lines();
  EXPECT_EQ(t[1], " List of Magnetic Space Group of type: 4 for Crystal System: Triclinic   ");
  EXPECT_NE(t[4].find(" -> Number:    3 "), std::string::npos) << t[4];
}

TEST_F(FerrinListings, FamilyByNumberAndBySymbol) {
  List_Family("2", Family_Kind::BNS);
  const std::string by_number = state.output;
  const std::vector<std::string> l = output_lines();
  EXPECT_EQ(l[1], " List of the BNS Family of Magnetic Space Group: 2");
  EXPECT_EQ(l[2], " " + std::string(56, '='));
  List_Family("P-1'", Family_Kind::BNS);
  const std::vector<std::string> s = output_lines();
  EXPECT_EQ(s[1], " List of the BNS Family of Magnetic Space Group: P-1'");
  EXPECT_EQ(std::vector<std::string>(s.begin() + 2, s.end()), std::vector<std::string>(l.begin() + 2, l.end()));
  int members = 0;
  for (const auto& x : s) members += x.rfind("  #", 0) == 0;
  EXPECT_EQ(members, 4);  // groups 4 to 7
  // A symbol that no group has: the title and its line only.
  List_Family("Q9", Family_Kind::OG);
  EXPECT_EQ(output_lines().size(), 4u);
  // Nor has a text of two numbers (the family of the first was listed).
  for (const char* two : {"2 5", "2,5", "2 5.5"}) {
    List_Family(two, Family_Kind::BNS);
    EXPECT_EQ(output_lines().size(), 4u) << two;
  }
  // A number and a word after it is a number still.
  List_Family("2 triclinic", Family_Kind::BNS);
  const std::vector<std::string> w = output_lines();
  EXPECT_EQ(std::vector<std::string>(w.begin() + 2, w.end()), std::vector<std::string>(l.begin() + 2, l.end()));
}

TEST_F(FerrinListings, OperatorsWithTimeReversalArePrimed) {
  go("6");  // P-1': the inversion carries time reversal
  List_Operators();
  const std::vector<std::string> l = output_lines();
  EXPECT_EQ(l[1], " Full List of Symmetry Operators and Symbols of Group: P-1'");
  ASSERT_GE(l.size(), 6u);
  EXPECT_EQ(l[4].substr(0, 13), "SymmOp   1:  ");
  EXPECT_EQ(l[4].substr(13, 8), "x,y,z, 1");
  EXPECT_EQ(l[4].substr(44, 8), "Symbol: ");
  EXPECT_EQ(l[5].substr(13, 11), "-x,-y,-z,-1");
  EXPECT_EQ(l[5].substr(44, 11), "Symbol: -1'") << l[5];

  Show_Group_Info();
  EXPECT_EQ(state.fields.number, 6);
  EXPECT_EQ(state.fields.bns, "P-1'");
  EXPECT_EQ(state.fields.multiplicity, 2);
  // Primitive: no centring-vector line.
  EXPECT_EQ(state.output.find("Lattice centring vector"), std::string::npos);
  go("7");  // P_S-1: an anti-centring vector
  Show_Group_Info();
  EXPECT_NE(state.output.find("   Anti-centring vector #   1   "), std::string::npos) << state.output;
}

TEST_F(FerrinListings, OrbitListsTheConstrainedMoments) {
  go("6");
  // At the origin the site symmetry -1' allows no moment.
  ASSERT_TRUE(List_Orbit("0 0 0  1 2 3"));
  std::vector<std::string> l = output_lines();
  EXPECT_EQ(l[1], "  Equivalent positions and moments of the atom provided in Orbit of an Atom");
  EXPECT_EQ(l[2], "  " + std::string(73, '='));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[4], "  1:   0.000000  0.000000  0.000000  M=   0.000000  0.000000  0.000000");
  // A general position keeps the moment; its image (reduced into the cell)
  // carries the moment reversed by -1'.
  ASSERT_TRUE(List_Orbit("0.1,0.2,0.3,1,2,3"));
  l = output_lines();
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[4], "  1:   0.100000  0.200000  0.300000  M=   1.000000  2.000000  3.000000");
  EXPECT_EQ(l[5], "  2:   0.900000  0.800000  0.700000  M=  -1.000000 -2.000000 -3.000000");
  // Five numbers: the box, and the text stays.
  const std::string before = state.output;
  kit::test::queue_answer(kit::test::Answer::OK);
  EXPECT_FALSE(List_Orbit("0.1 0.2 0.3 1 2"));
  EXPECT_EQ(state.output, before);
  ASSERT_FALSE(kit::test::transcript().empty());
  EXPECT_EQ(kit::test::transcript().back().text, "The coordinates in (x,y,z)-field are not correct!");
}

TEST_F(FerrinListings, MetricsOfACell) {
  BRTL_Crystal_Metrics::set_crystal_cell({4.0f, 5.0f, 8.0f}, {90.0f, 90.0f, 90.0f}, state.cell);
  List_Metrics();
  const std::vector<std::string> l = output_lines();
  ASSERT_GE(l.size(), 25u);
  EXPECT_EQ(l[0], " => Direct cell parameters:");
  EXPECT_EQ(l[1], "         a =       4.0000      b =       5.0000      c =       8.0000");
  EXPECT_EQ(l[2], "     alpha =       90.000   beta =       90.000  gamma =       90.000");
  EXPECT_EQ(l[3], "                        Direct Cell Volume =     160.0000");
  EXPECT_EQ(l[4], "");
  EXPECT_EQ(l[6], "         a*=     0.250000      b*=     0.200000      c*=     0.125000");
  EXPECT_EQ(l[8], "                    Reciprocal Cell Volume =   0.00625000");
  EXPECT_EQ(l[11], "                   GD                                       GR");
  EXPECT_EQ(l[12], "     16.0000      0.0000      0.0000          0.062500    0.000000    0.000000");
  EXPECT_EQ(l[14], "      0.0000      0.0000     64.0000          0.000000    0.000000    0.015625");
}

TEST_F(FerrinListings, LongTextEndsWithACutNotice) {
  start_output("title\r\n");
  const std::string line(99, 'x');
  for (int i = 0; i < 4000; ++i) append_line(line);
  EXPECT_TRUE(state.output_cut);
  EXPECT_LE(state.output.size(), output_room);
  const std::string tail = std::string(cut_notice) + "\r\n";
  ASSERT_GE(state.output.size(), tail.size());
  EXPECT_EQ(state.output.substr(state.output.size() - tail.size()), tail);
  // The notice follows whole lines.
  const std::string before = state.output.substr(0, state.output.size() - tail.size());
  EXPECT_EQ(before.substr(before.size() - 2), "\r\n");
  EXPECT_EQ(before.substr(before.size() - 101, 99), line);
}

// Tick, untick, tick: written from the first tick to the untick, then never again.
TEST_F(FerrinListings, PellowFileTickUntickTick) {
  follow_file_box(false);
  EXPECT_FALSE(fs::exists("Pellow.txt"));
  follow_file_box(true);
  start_output("first listing\r\n");
  copy_output();
  follow_file_box(true);
  follow_file_box(false);
  start_output("second listing\r\n");
  copy_output();
  follow_file_box(true);
  start_output("third listing\r\n");
  copy_output();
  EXPECT_FALSE(state.file_open);
  EXPECT_EQ(brtl_test::read_file("Pellow.txt"),
            "  ---------------------------------------------\n        Output of the program Ferrin\n"
            "     Version 1.1 (December 2017)\n  ---------------------------------------------\n\n"
            "first listing\n");  // its lines, each ending in LF alone
}

}  // namespace
