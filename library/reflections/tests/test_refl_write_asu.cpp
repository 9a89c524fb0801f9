// The listing of the reciprocal asymmetric unit.
#include "refl_test_util.h"

using namespace refl_test;

namespace {

// Checks the region text write_asu prints for each Laue class and, in monoclinic groups, for the
// axis letter of Setting_Choice. asu_lines captures the output as a heading followed by the region
// line; on failure it is empty and the error pair err_refl and err_refl_mess is set.
std::vector<std::string> asu_lines(const SPACE_GROUP_TYPE& g) {
  return capture([&](int u) { write_asu(g, u); });
}

}  // namespace

TEST(WriteAsu, MonoclinicAxes) {
  SPACE_GROUP_TYPE g = symbol_group("P 1 21/c 1");
  ASSERT_EQ(g.Laue_Class.tstr(), "2/m");
  // Padded to the full 123 characters so that trailing blanks are compared too; the other checks
  // trim them.
  const std::string b = brtl::pad("    [2/m  ]  hkl: k >=0, l >=0   hk0: h >=0", 123);
  for (const char* sc : {"b1", "-b1"}) {
    g.Setting_Choice = sc;
    const std::vector<std::string> l = asu_lines(g);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0], " => Reciprocal Asymmetric Unit ");
    EXPECT_EQ(l[1], b) << sc;
  }
  g.Setting_Choice = "c1";
  EXPECT_EQ(brtl::trim_right(asu_lines(g)[1]), "    [2/m  ]  hkl: k >=0, l >=0   h0l: h >=0");
  g.Setting_Choice = "a1";
  EXPECT_EQ(brtl::trim_right(asu_lines(g)[1]), "    [2/m  ]  hkl: h >=0, l >=0   0kl: l >=0");
  // Another letter: the region of axis b, which the asymmetric unit uses.
  g.Setting_Choice = "x1";
  EXPECT_EQ(asu_lines(g)[1], b);
}

TEST(WriteAsu, ClassesAndNumbers) {
  const SPACE_GROUP_TYPE p1 = symbol_group("P 1");
  EXPECT_EQ(brtl::trim_right(asu_lines(p1)[1]), "    [-1   ]  hkl: l >=0    hk0: h >=0    0k0: k >=0");
  const SPACE_GROUP_TYPE g149 = symbol_group("P 3 1 2"), g150 = symbol_group("P 3 2 1");
  // The first 13 characters hold the indent and the class symbol; cutting them leaves the region,
  // which differs between these two trigonal settings.
  EXPECT_EQ(brtl::trim_right(asu_lines(g149)[1]).substr(13), "hkl: h >=0, h >=k >0   and  h0l: h >=0, l >=0");
  EXPECT_EQ(brtl::trim_right(asu_lines(g150)[1]).substr(13), "hkl: h >=0  h >=k  and   hhl: h >=0, l >=0");
  const SPACE_GROUP_TYPE g123 = symbol_group("P 4/m m m");
  EXPECT_EQ(brtl::trim_right(asu_lines(g123)[1]), "    [4/mmm]  hkl: h >=0, k >=0, l >=0 and h >=k");
  EXPECT_EQ(Asu_Text.view().substr(0, 10), " [4/mmm]  ");

  init_err_refl();
  SPACE_GROUP_TYPE odd;
  odd.Laue_Class = "6/mmm";
  // Numbers outside 1 to 230 still give a region here, found from Laue_Class.
  for (int number : {0, 231, 999, -1}) {
    odd.Number = number;
    const std::vector<std::string> l = asu_lines(odd);
    ASSERT_EQ(l.size(), 2u) << number;
    EXPECT_EQ(brtl::trim_right(l[1]), "    [6/mmm]  hkl: h >=0, k >=0, l >=0 with h >=k") << number;
  }
  EXPECT_FALSE(err_refl);
  odd.Number = 231;
  // With number 231 this class finds no region, so not even the heading is written.
  odd.Laue_Class = "-3m1";
  EXPECT_TRUE(asu_lines(odd).empty());
  EXPECT_TRUE(err_refl);
  EXPECT_EQ(err_refl_mess.tstr(), " SpaceGroup Laue Wrong");
  // The error pair is shared state and is cleared so that it does not reach later tests.
  init_err_refl();
  EXPECT_FALSE(err_refl);
  EXPECT_EQ(err_refl_mess.tstr(), "");
}
