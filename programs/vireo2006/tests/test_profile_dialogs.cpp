// The dialogs on the list of loaded profiles (delete 138, sort 142, show
// 119) and on their numbers (offset 105, scaling 154 and 152, shift 143,
// normalisation 146, focus 193), answered as the user answers them.
#include <algorithm>

#include "dialogs/profile_arith.h"
#include "dialogs/profile_lists.h"
#include "kit_dialog.h"
#include "mouse/mouse_shift.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using kit::test::GridCellAnswer;

// Fixture for the profile dialogs. Each test fills the store with synthetic profiles, queues the
// dialog and box answers, and only then calls Run_Command, because the dialogs take their answers
// from that queue while the command runs. The checks afterwards read the store, the plot state and
// the transcript. Profiles are numbered from 1 in the store, while Profile_Shown and the selection
// vectors count from 0.
class ProfileDialogTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    vireo_test::open_root_window();
    Set_Plot_Mode_None();
  }
  // Profile "pK.dat" with x 10..19, y = 100 K, temperature T and one
  // excluded region K..K+1.
  static void add(int k, float temperature, const char* kind = "DATA") {
    ProfileStore& s = store();
    // The count is raised first, so the new profile takes the 1-based slot equal to the new count.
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
    // The extra record is cleared before the name, kind and region are written, so that nothing
    // from an earlier holder of the slot mixes with them.
    Clear_Profile_Extra(s.info(i));
    s.info(i).file_name = "p" + std::to_string(k) + ".dat";
    s.info(i).file_kind = kind;
    s.info(i).num_excluded = 1;
    s.info(i).excluded_low[0] = static_cast<float>(k);
    s.info(i).excluded_high[0] = static_cast<float>(k) + 1.0f;
    s.present_xspace = "2theta";
  }
  // Temperatures fall as the number rises, 290 for p1 down to 250 for p5, so an ascending sort by
  // temperature must reverse the list. The plot is remade once, after the last profile is in.
  static void five() {
    for (int k = 1; k <= 5; ++k) add(k, 300.0f - 10.0f * static_cast<float>(k));
    Plot_ReMake();
  }
  // Names in store order, which is how the tests see the order of the profiles after a deletion or
  // a sort.
  static std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 1; i <= store().num_profiles; ++i) v.emplace_back(store().info(i).file_name.trimmed());
    return v;
  }
  // Text "1" ticks a checkbox cell; the sort test passes other text to type a key into its column.
  static GridCellAnswer tick(int grid, int column, int row, const char* text = "1") {
    return {grid, column, row, text};
  }
};

using Names = std::vector<std::string>;

TEST_F(ProfileDialogTest, DeleteTwoOfFiveKeepsTheOthersInOrderWithTheirRegionsAndFlags) {
  five();
  plot().Profile_Shown[2] = false;  // p3 hidden
  // Rows are profile numbers: this ticks p2 and p4 and closes with OK. The Yes queued next answers
  // the confirmation box.
  kit::test::queue_dialog(dialog_delete_profiles, {}, 1, {tick(1220, 2, 2), tick(1220, 2, 4)});
  kit::test::queue_answer(kit::test::Answer::Yes);
  Run_Command(40037);
  EXPECT_EQ(names(), (Names{"p1.dat", "p3.dat", "p5.dat"}));
  EXPECT_EQ(deleted_profiles(), 2);
  for (int i = 1; i <= 3; ++i) {
    // Slots 1, 2, 3 must now hold the old profiles 1, 3, 5, that is 2i - 1. Region and intensities
    // are both checked, since they live in separate records that have to move together.
    const float k = static_cast<float>(2 * i - 1);
    EXPECT_EQ(store().info(i).excluded_low[0], k);
    EXPECT_EQ(store().pattern(i).Y[0], 100.0f * k);
  }
  EXPECT_FALSE(plot().Profile_Shown[1]);  // the hidden p3 stays hidden
  EXPECT_TRUE(plot().Profile_Shown[2]);
  // Three profiles remain, so slot 4 must be emptied and not keep a copy of what it held.
  EXPECT_EQ(store().pattern(4).Npts, 0);
  const auto b = boxes();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], "The following profiles will be delete:\r\rp2.dat\rp4.dat\r\rAre you sure?");
  bool asked = false;
  // Each box entry overwrites the result, so it tells about the last one; the check above has
  // already made sure there is only one.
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

  // Drops the boxes of the first half, so that the empty check below speaks only of the run that
  // follows.
  kit::test::clear_transcript();
  // The select buttons leave the dialog open, so each press needs its own queued entry, and the
  // final OK another. With all ticks removed again, OK must delete nothing and ask nothing.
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

// Unlike a partial deletion, removing the last profile must also take the graph back to mode
// "none".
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
  // Apply (1320) sorts and keeps the dialog open; the second entry closes it.
  kit::test::queue_dialog(dialog_sort_profiles, {{1022, "1"}, {1229, "1"}}, 1320);
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1);
  Run_Command(40025);
  EXPECT_EQ(names(), (Names{"p5.dat", "p4.dat", "p3.dat", "p2.dat", "p1.dat"}));
  // The excluded region travels with its profile: p5 now stands first and its region began at 5.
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
  // The list stood as p5, p4, p3, p2, p1 and got the keys 3, 9, 3, 0.5, 3. So p2 (0.5) leads, p5,
  // p3 and p1 (all 3) stay in that order, and p4 (9) ends.
  EXPECT_EQ(names(), (Names{"p2.dat", "p5.dat", "p3.dat", "p1.dat", "p4.dat"}));
  // Descending by the typed keys.
  kit::test::queue_dialog(dialog_sort_profiles, {{1023, "1"}, {1291, "1"}}, 1320,
                          {tick(1290, 4, 1, "1"), tick(1290, 4, 5, "7")});
  kit::test::queue_dialog(dialog_sort_profiles, {}, 1);
  Run_Command(40025);
  // Rows 2 to 4 keep their row numbers as keys, so the keys are 1, 2, 3, 4, 7 and the descending
  // sort turns the whole list round.
  EXPECT_EQ(names(), (Names{"p4.dat", "p1.dat", "p3.dat", "p5.dat", "p2.dat"}));
}

TEST_F(ProfileDialogTest, ShowChangesTheShownProfilesOnlyAtApply) {
  five();
  // Deselect all and Return: nothing changes.
  kit::test::queue_dialog(dialog_show_profiles, {}, 1408);
  // Apply does not close this dialog, so each run in this test ends with a queued Return (2).
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(plot().Profile_Shown[static_cast<std::size_t>(i)]);
  // Deselect all, tick p2, Apply: only p2 drawn.
  kit::test::queue_dialog(dialog_show_profiles, {}, 1408);
  kit::test::queue_dialog(dialog_show_profiles, {}, 1, {tick(1033, 3, 2)});
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  // Index 1 is profile 2, as the flags count from 0.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plot().Profile_Shown[static_cast<std::size_t>(i)], i == 1) << i;
  // Without a Rietveld profile the curve flags are not read.
  kit::test::queue_dialog(dialog_show_profiles, {{1040, "0"}}, 1);
  kit::test::queue_dialog(dialog_show_profiles, {}, 2);
  Run_Command(40023);
  EXPECT_TRUE(plot().Show_Ycalc);
  for (int id : {40037, 40025, 40023}) EXPECT_TRUE(command_built(id)) << id;
}

}  // namespace

namespace {

using namespace vireo2006;
using kit::test::GridCellAnswer;

// Adds nothing to the fixture; it gives the tests on the numbers a suite name of their own.
class ArithTest : public ProfileDialogTest {};

// Returns a copy, so a result kept before a command is not changed by that command and can be
// compared afterwards.
std::vector<float> xs(int k) { return store().pattern(k).X; }

TEST_F(ArithTest, OffsetMovesTheTickedProfilesAndTheirRegions) {
  five();
  kit::test::queue_dialog(dialog_offset, {{1343, "0"}, {1341, "1.5"}, {1342, "-10"}}, 1,
                          {tick(1340, 3, 2), tick(1340, 3, 3)});
  // The outputs start at values the checks below reject, so the test passes only if the dialog
  // really writes them.
  bool manual = true;
  std::vector<int> selection;
  int status = -1;
  std::string message;
  Offset_Align_Dialog(manual, selection, status, message);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(manual);
  EXPECT_EQ(xs(1).front(), 10.0f);
  EXPECT_EQ(xs(2).front(), 11.5f);
  // Limits and regions move with the points: X_Max 19 + 1.5 = 20.5, y of profile 3 300 - 10 = 290,
  // and its region start 3 + 1.5 = 4.5.
  EXPECT_EQ(store().pattern(2).X_Max, 20.5f);
  EXPECT_EQ(store().pattern(3).Y[0], 290.0f);
  EXPECT_EQ(store().pattern(3).Y_Min, 290.0f);
  EXPECT_EQ(store().info(3).excluded_low[0], 4.5f);
  EXPECT_EQ(selection, (std::vector<int>{0, 1, 1, 0, 0}));
}

TEST_F(ArithTest, ManualChoiceChangesNoDataAndNeverTicksARietveldProfile) {
  for (int k = 1; k <= 3; ++k) add(k, 300.0f, k == 2 ? "PRF" : "DATA");
  Plot_ReMake();
  const auto before = xs(1);
  kit::test::queue_dialog(dialog_scale_x, {}, 1332);  // Select all
  // The Rietveld profile is tried both ways, by Select all and by a tick on its own row, and must
  // stay unselected. The manual box is left as it opens, so the typed values are not applied and
  // the command hands over to the mouse.
  kit::test::queue_dialog(dialog_scale_x, {{1418, "10"}, {1419, "20"}, {1420, "30"}}, 1, {tick(1416, 3, 2)});
  Run_Command(40124);
  EXPECT_EQ(mouse_selection(), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(xs(1), before);
  EXPECT_EQ(plot().Move_Mode, 5);
  EXPECT_EQ(kit::test::status_text(0, 1), "Select pivot reference point to scaling X");
}

TEST_F(ArithTest, ScalingKeepsTheReferenceAndMovesThePresentValue) {
  five();
  // Puts the region inside the data, so that its scaling can be followed next to that of the
  // points.
  store().info(1).excluded_low[0] = 15.0f, store().info(1).excluded_high[0] = 20.0f;
  kit::test::queue_dialog(dialog_scale_x, {{1417, "0"}, {1418, "10"}, {1419, "20"}, {1420, "30"}}, 1,
                          {tick(1416, 3, 1)});
  Run_Command(40124);
  // The factor is (30 - 10) / (20 - 10) = 2 about the reference 10, so 10 stays, 15 becomes 20 and
  // the last point 19 becomes 28. The region 15 to 20 becomes 20 to 30.
  EXPECT_EQ(xs(1).front(), 10.0f);
  EXPECT_EQ(xs(1)[5], 20.0f);  // 15 -> 20
  EXPECT_EQ(store().pattern(1).X_Max, 28.0f);
  EXPECT_EQ(store().info(1).excluded_low[0], 20.0f);
  EXPECT_EQ(store().info(1).excluded_high[0], 30.0f);
  EXPECT_EQ(xs(2).front(), 10.0f);
  // A mirror (factor below 0) keeps the points ascending.
  kit::test::queue_dialog(dialog_scale_x, {{1417, "0"}, {1418, "0"}, {1419, "1"}, {1420, "-1"}}, 1,
                          {tick(1416, 3, 2)});
  Run_Command(40124);
  // Factor -1 about 0 turns 10..19 into -10..-19. The points are then put back in ascending order,
  // so the old last point comes first.
  EXPECT_EQ(xs(2).front(), -19.0f);
  EXPECT_EQ(xs(2).back(), -10.0f);
  EXPECT_EQ(store().pattern(2).X_Min, -19.0f);
  // y of profile 3 (300 everywhere): reference 0, 100 -> 50 halves it.
  kit::test::queue_dialog(dialog_scale_y, {{1411, "0"}, {1413, "0"}, {1414, "100"}, {1415, "50"}}, 1,
                          {tick(1412, 3, 3)});
  Run_Command(40115);
  EXPECT_EQ(store().pattern(3).Y[0], 150.0f);
  EXPECT_EQ(store().pattern(3).Y_Max, 150.0f);
}

// Equal reference and present values would divide by zero, and a new value equal to the reference
// would squeeze all points into one; both are refused, as is an empty selection. Each row must
// give exactly one box and leave the data and the mouse mode alone.
TEST_F(ArithTest, RefusalsKeepTheProfiles) {
  five();
  const auto x1 = xs(1);
  struct Row {
    int command, dialog, grid, box;
    std::vector<std::pair<int, std::string>> set;
    bool ticked;
    std::string message;
  } rows[] = {
      {40124, dialog_scale_x, 1416, 1417, {{1418, "10"}, {1419, "10"}, {1420, "30"}}, true, scaling_same_message},
      {40124, dialog_scale_x, 1416, 1417, {{1418, "10"}, {1419, "20"}, {1420, "10"}}, true, scaling_zero_message},
      {40115, dialog_scale_y, 1412, 1411, {{1413, "5"}, {1414, "5"}, {1415, "6"}}, true, scaling_same_message},
      {40124, dialog_scale_x, 1416, 1417, {}, false, "No files have been selected for scaling X. Operation cancelled"},
      {40115, dialog_scale_y, 1412, 1411, {}, false, "No files have been selected for scaling Y. Operation cancelled"},
      {40149, dialog_offset, 1340, 1343, {}, false,
       "No files have been selected for offset/align. Operation cancelled"},
  };
  for (const Row& r : rows) {
    auto set = r.set;
    // Switches the manual box off, so that the typed values are the ones judged and the command
    // does not go on to the mouse.
    set.insert(set.begin(), {r.box, "0"});
    std::vector<GridCellAnswer> cells;
    if (r.ticked) cells.push_back(tick(r.grid, 3, 1));
    kit::test::clear_transcript();
    answer_boxes(1);
    kit::test::queue_dialog(r.dialog, set, 1, cells);
    Run_Command(r.command);
    ASSERT_EQ(boxes().size(), 1u) << r.message;
    EXPECT_EQ(boxes()[0], r.message);
    EXPECT_EQ(xs(1), x1);
    EXPECT_EQ(store().pattern(1).Y[0], 100.0f);
    EXPECT_EQ(plot().Move_Mode, 0);
  }
  // Cancel says nothing.
  kit::test::clear_transcript();
  kit::test::queue_dialog(dialog_offset, {{1343, "0"}, {1341, "5"}}, 2, {tick(1340, 3, 1)});
  Run_Command(40149);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(xs(1), x1);
}

TEST_F(ArithTest, TheGridHoldsEveryLoadedProfile) {
  for (int k = 1; k <= 350; ++k) add(k, 300.0f);
  Plot_ReMake();
  // Ticks the last of 350 rows, first with the manual choice and then with the typed one, to show
  // that neither the grid nor the selection vector stops at a smaller size.
  kit::test::queue_dialog(dialog_offset, {{1341, "1"}}, 1, {tick(1340, 3, 350)});
  Run_Command(40149);  // left to the mouse
  ASSERT_EQ(mouse_selection().size(), 350u);
  EXPECT_EQ(mouse_selection()[349], 1);
  EXPECT_EQ(plot().Move_Mode, 3);
  kit::test::queue_dialog(dialog_offset, {{1343, "0"}, {1341, "1"}}, 1, {tick(1340, 3, 350)});
  Run_Command(40149);
  EXPECT_EQ(xs(350).front(), 11.0f);
}

TEST_F(ArithTest, ShiftStandsEachProfileAtItsNumberTimesTheLastShift) {
  five();
  // The last shift is kept outside the store and outlives a test; a leftover value would falsify
  // the difference applied here.
  shift_state() = ShiftState{};
  kit::test::queue_dialog(dialog_shift, {{1334, "1"}, {1335, "0"}}, 1);
  Run_Command(40141);
  kit::test::queue_dialog(dialog_shift, {{1334, "3"}, {1335, "10"}}, 1);
  Run_Command(40141);
  EXPECT_EQ(xs(1).front(), 10.0f);  // profile 1 never moves
  // Profile k stands at (k - 1) times the last shift from its original place: 2 x 3 = 6 for
  // profile 3. Adding both shifts up would give 2 x 1 + 2 x 3 = 8. In y it stands at 300 + 2 x 10
  // = 320.
  EXPECT_EQ(xs(3).front(), 16.0f);  // +6, not +8
  EXPECT_EQ(store().pattern(3).X_Max, 25.0f);
  EXPECT_EQ(store().pattern(3).Y_Min, 320.0f);
  EXPECT_EQ(store().info(3).excluded_low[0], 9.0f);
  EXPECT_EQ(shift_state().last_x, 3.0f);
  // A Rietveld profile in memory refuses it.
  store().prf_profile_shown = true;
  kit::test::clear_transcript();
  answer_boxes(1);
  Run_Command(40141);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], "Profile PRF in memory. Operation not permitted");
}

TEST_F(ArithTest, NormalisationNeedsUniformProfilesWithMonitors) {
  five();  // monitors 1000 .. 5000
  // Set by hand, since add() does not work out whether the profiles share one grid.
  store().profiles_uniform = true;
  kit::test::queue_dialog(dialog_normalise, {{1346, "2000"}}, 1);
  Run_Command(40026);
  EXPECT_EQ(store().pattern(1).Y[0], 200.0f);  // 100 x 2000 / 1000
  EXPECT_EQ(store().pattern(4).Y[0], 200.0f);  // 400 x 2000 / 4000
  EXPECT_EQ(store().pattern(4).Y_Max, 200.0f);
  // The monitor keeps its value, which is why the same normalisation applied again multiplies once
  // more.
  EXPECT_EQ(store().pattern(4).Monitor, 4000.0f);
  kit::test::queue_dialog(dialog_normalise, {{1346, "2000"}}, 1);
  Run_Command(40026);
  EXPECT_EQ(store().pattern(1).Y[0], 400.0f);  // twice: twice the factor
  // Below 1 the average monitor (3000) is used.
  kit::test::queue_dialog(dialog_normalise, {{1346, "0"}}, 1);
  Run_Command(40026);
  // The average of 1000 to 5000 is 3000, so the factor for profile 1 is 3 and 400 becomes 1200.
  EXPECT_EQ(store().pattern(1).Y[0], 1200.0f);

  for (auto [uniform, monitor, message] :
       {std::tuple{false, 1000.0f, "Normalization impossible: non-uniform profiles"},
        std::tuple{true, 0.5f, "Normalization impossible: some profile has no valid monitor"}}) {
    store().profiles_uniform = uniform;
    // One profile with a monitor below 1 is enough to refuse all of them; the first case has a
    // valid monitor, so only the uniform flag can cause its refusal.
    store().pattern(2).Monitor = monitor;
    kit::test::clear_transcript();
    answer_boxes(1);
    const float y = store().pattern(1).Y[0];
    Run_Command(40026);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], message);
    EXPECT_EQ(store().pattern(1).Y[0], y);
  }
}

TEST_F(ArithTest, FocusSetsTheViewWindowOnOK) {
  five();
  kit::test::queue_dialog(dialog_focus, {{1716, "12"}, {1717, "15"}, {1714, "0"}, {1715, "900"}}, 1);
  Run_Command(40036);
  EXPECT_EQ(plot().Xwin_Min, 12.0f);
  EXPECT_EQ(plot().Xwin_Max, 15.0f);
  EXPECT_EQ(plot().Ywin_Max, 900.0f);
  // Cancel must drop the typed 1 and keep the window that the OK before it set.
  kit::test::queue_dialog(dialog_focus, {{1716, "1"}}, 2);
  Run_Command(40036);
  EXPECT_EQ(plot().Xwin_Min, 12.0f);
  answer_boxes(1);
  // A lower limit above the upper one is refused with a box, and the old window stays.
  kit::test::queue_dialog(dialog_focus, {{1716, "20"}, {1717, "15"}}, 1);
  Run_Command(40036);
  EXPECT_EQ(plot().Xwin_Min, 12.0f);
  EXPECT_EQ(boxes().back(), focus_limits_message);
  for (int id : {40149, 40124, 40115, 40141, 40026, 40036}) EXPECT_TRUE(command_built(id)) << id;
}

}  // namespace
