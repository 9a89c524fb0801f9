// The dialogs on the list of loaded profiles (delete 138, sort 142, show
// 119) and on their numbers (offset 105, scaling 154 and 152, shift 143,
// normalisation 146, focus 193), answered as the user answers them.
#include <algorithm>

#include "dialogs/profile_lists.h"
#include "kit_dialog.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using kit::test::GridCellAnswer;

class ProfileDialogTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    register_resources();
    kit::WindowOpen({.width = 600, .height = 400, .title = "Vireo-2006"});
    install_kit_dialogs();
    Set_Plot_Mode_None();
  }
  // Profile "pK.dat" with x 10..19, y = 100 K, temperature T and one
  // excluded region K..K+1.
  static void add(int k, float temperature, const char* kind = "DATA") {
    ProfileStore& s = store();
    const int i = ++s.num_profiles;
    auto& p = s.pattern(i);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Scattering_Variable = "2theta";
    p.Title = "title " + std::to_string(k);
    p.T_Sample = temperature;
    p.Monitor = 1000.0f * static_cast<float>(k);
    for (int j = 0; j < 10; ++j) {
      p.X.push_back(10.0f + static_cast<float>(j));
      p.Y.push_back(100.0f * static_cast<float>(k));
    }
    p.Npts = 10;
    p.X_Min = 10, p.X_Max = 19, p.Y_Min = p.Y_Max = 100.0f * static_cast<float>(k);
    Clear_Profile_Extra(s.info(i));
    s.info(i).file_name = "p" + std::to_string(k) + ".dat";
    s.info(i).file_kind = kind;
    s.info(i).num_excluded = 1;
    s.info(i).excluded_low[0] = static_cast<float>(k);
    s.info(i).excluded_high[0] = static_cast<float>(k) + 1.0f;
    s.present_xspace = "2theta";
  }
  static void five() {
    for (int k = 1; k <= 5; ++k) add(k, 300.0f - 10.0f * static_cast<float>(k));
    Plot_ReMake();
  }
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 1; i <= store().num_profiles; ++i) v.emplace_back(store().info(i).file_name.trimmed());
    return v;
  }
  static GridCellAnswer tick(int grid, int column, int row, const char* text = "1") {
    return {grid, column, row, text};
  }
};

using Names = std::vector<std::string>;

TEST_F(ProfileDialogTest, DeleteTwoOfFiveKeepsTheOthersInOrderWithTheirRegionsAndFlags) {
  five();
  plot().Profile_Shown[2] = false;  // p3 hidden
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1, {tick(1220, 2, 2), tick(1220, 2, 4)});
  kit::test::queue_answer(kit::test::Answer::Yes);
  Run_Command(40037);
  EXPECT_EQ(names(), (Names{"p1.dat", "p3.dat", "p5.dat"}));
  EXPECT_EQ(deleted_profiles(), 2);
  for (int i = 1; i <= 3; ++i) {
    const float k = static_cast<float>(2 * i - 1);
    EXPECT_EQ(store().info(i).excluded_low[0], k);
    EXPECT_EQ(store().pattern(i).Y[0], 100.0f * k);
  }
  EXPECT_FALSE(plot().Profile_Shown[1]);  // the hidden p3 stays hidden
  EXPECT_TRUE(plot().Profile_Shown[2]);
  EXPECT_EQ(store().pattern(4).Npts, 0);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "The following profiles will be delete:\r\rp2.dat\rp4.dat\r\rAre you sure?");
  bool asked = false;
  for (const auto& e : kit::test::transcript())
    if (e.kind == kit::test::Entry::Kind::Box)
      asked = e.title == "Warning" && e.buttons == kit::YesNo && e.icon == kit::ExclamationIcon && e.default_button == 2;
  EXPECT_TRUE(asked);
}

TEST_F(ProfileDialogTest, DeleteAnsweredNoKeepsTheTicksAndNothingTickedAsksNothing) {
  five();
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1, {tick(1220, 2, 5)});
  kit::test::queue_answer(kit::test::Answer::No);
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1);  // OK again: the tick is still there
  kit::test::queue_answer(kit::test::Answer::Yes);
  Run_Command(40037);
  EXPECT_EQ(names(), (Names{"p1.dat", "p2.dat", "p3.dat", "p4.dat"}));

  kit::test::clear_transcript();
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1409);  // Select all
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1410);  // Deselect all
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1);
  Run_Command(40037);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(store().num_profiles, 4);
  EXPECT_EQ(deleted_profiles(), 0);

  kit::test::queue_dialog(dialog_delete_profiles, {}, 0, {tick(1220, 2, 1)});
  kit::test::queue_dialog(dialog_delete_profiles, {}, 2);  // the tick, then Cancel
  Run_Command(40037);
  EXPECT_EQ(store().num_profiles, 4);
}

TEST_F(ProfileDialogTest, DeletingEveryProfileEmptiesTheProgram) {
  five();
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1409);
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1);
  kit::test::queue_answer(kit::test::Answer::Yes);
  Run_Command(40037);
  EXPECT_EQ(store().num_profiles, 0);
  EXPECT_EQ(graph_mode(), "none");
  EXPECT_EQ(deleted_profiles(), 5);
}

TEST_F(ProfileDialogTest, SortByTemperatureAndByTheTypedKeys) {
  five();  // temperatures 290, 280, ..., 250
  kit::test::queue_dialog(dialog_sort_profiles, {{1022, "1"}, {1229, "1"}}, 1320);
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1);
  Run_Command(40025);
  EXPECT_EQ(names(), (Names{"p5.dat", "p4.dat", "p3.dat", "p2.dat", "p1.dat"}));
  EXPECT_EQ(store().info(1).excluded_low[0], 5.0f);
  EXPECT_EQ(graph_mode(), "multi");

  // Typed keys put p2 first and p4 last (ties keep their order); a second
  // Apply on the column, refilled with 1..n, changes nothing.
  kit::test::queue_dialog(dialog_sort_profiles, {{1023, "1"}, {1229, "1"}}, 1320,
                          {tick(1290, 4, 1, "3"), tick(1290, 4, 2, "9"), tick(1290, 4, 3, "3"),
                           tick(1290, 4, 4, "0.5"), tick(1290, 4, 5, "3")});
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1320);
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1);
  Run_Command(40025);
  EXPECT_EQ(names(), (Names{"p2.dat", "p5.dat", "p3.dat", "p1.dat", "p4.dat"}));
  // Descending by the typed keys.
  kit::test::queue_dialog(dialog_sort_profiles, {{1023, "1"}, {1291, "1"}}, 1320,
                          {tick(1290, 4, 1, "1"), tick(1290, 4, 5, "7")});
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1);
  Run_Command(40025);
  EXPECT_EQ(names(), (Names{"p4.dat", "p1.dat", "p3.dat", "p5.dat", "p2.dat"}));
}

TEST_F(ProfileDialogTest, ShowChangesTheShownProfilesOnlyAtApply) {
  five();
  // Deselect all and Return: nothing changes.
  kit::test::queue_dialog(dialog_show_profiles, {}, 1408);
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(plot().Profile_Shown[static_cast<std::size_t>(i)]);
  // Deselect all, tick p2, Apply: only p2 drawn.
  kit::test::queue_dialog(dialog_show_profiles, {}, 1408);
  kit::test::queue_dialog(dialog_show_profiles, {}, 1, {tick(1033, 3, 2)});
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plot().Profile_Shown[static_cast<std::size_t>(i)], i == 1) << i;
  // Without a Rietveld profile the curve flags are not read.
  kit::test::queue_dialog(dialog_show_profiles, {{1040, "0"}}, 1);
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  EXPECT_TRUE(plot().Show_Ycalc);
  for (int id : {40037, 40025, 40023}) EXPECT_TRUE(command_built(id)) << id;
}

}  // namespace
