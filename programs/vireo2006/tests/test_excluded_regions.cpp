// The excluded-region dialogs: the tree of dialog 110 with its deletions,
// and the insertion dialog 121 over every loaded profile.
#include "dialogs/excluded_regions.h"
#include "kit_dialog.h"
#include "mouse/mouse_general.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;
using kit::test::queue_dialog;

// n profiles of 5 points on 10..14, named p1.dat, p2.dat ...
void profiles(int n) {
  Set_Plot_Mode_None();
  ProfileStore& s = store();
  for (int i = 1; i <= n; ++i) {
    // Profile numbers start at 1, so the count and the slot being filled carry the same i.
    s.num_profiles = i;
    auto& p = s.pattern(i);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Scattering_Variable = "2theta";
    p.X = {10, 11, 12, 13, 14};
    p.Y = {1, 2, 3, 2, 1};
    p.Npts = 5;
    p.X_Min = 10, p.X_Max = 14, p.Y_Min = 1, p.Y_Max = 3;
    Clear_Profile_Extra(s.info(i));
    s.info(i).file_name = "p" + std::to_string(i) + ".dat";
    // Two kinds on purpose: the grid's second column then has to show PRF for row 1 and DATA for
    // the rest.
    s.info(i).file_kind = i == 1 ? "PRF" : "DATA";
  }
  Plot_ReMake();
}

// Appends straight to the store, past the dialogs and their checks: the old count is the index of
// the new slot, so a caller must stay below MAX_EXCLUDED. Nothing is sorted or merged.
void add_region(int p, float low, float high) {
  PRF_INFO_ADD_TYPE& e = store().info(p);
  e.excluded_low[static_cast<std::size_t>(e.num_excluded)] = low;
  e.excluded_high[static_cast<std::size_t>(e.num_excluded)] = high;
  ++e.num_excluded;
}

// Copies the first num_excluded entries alone; what lies in the slots behind them doesn't enter a
// comparison.
std::vector<float> lows(int p) {
  const auto& e = store().info(p);
  return {e.excluded_low.begin(), e.excluded_low.begin() + e.num_excluded};
}

class ExcludedRegionsTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    register_resources();
  }
  // The tree as "text" lines, children indented by two blanks.
  static std::vector<std::string> tree_lines() {
    std::vector<std::string> out;
    // Depth isn't measured: an item with any parent gets the same two blanks, which is enough for
    // a tree of profiles and their regions.
    for (const auto& it : kit::WDialogGetTreeItems(1319)) out.push_back((it.parent ? "  " : "") + it.text);
    return out;
  }
  // Scans the whole transcript and keeps the latest match, so it must be called before the same
  // dialog is shown again. The blank after the number keeps dialog 12 from matching 121. Without a
  // match the result is empty, and a find() on it gives npos, which fails the EXPECT_NE checks.
  static std::string last_dialog_line(int dialog) {
    std::string last;
    for (const auto& l : kit::test::transcript_lines())
      if (l.rfind("dialog " + std::to_string(dialog) + " ", 0) == 0) last = l;
    return last;
  }
};

TEST_F(ExcludedRegionsTest, InsertionOverEveryTickedProfile) {
  profiles(3);
  // Fills profile 3 to the limit, so that the insertion below has to refuse it while it still
  // serves profiles 1 and 2.
  for (int k = 0; k < MAX_EXCLUDED; ++k) add_region(3, 1.0f, 2.0f);
  // "Selec all", then the limits and OK: the full profile is named, the
  // others take the region.
  queue_dialog(dialog_insert_excluded, {}, 1332);
  // Field 1225 is the lower limit and 1224 the upper one: 10.5 must arrive in excluded_low and
  // 11.5 in excluded_high.
  queue_dialog(dialog_insert_excluded, {{1225, "10.5"}, {1224, "11.5"}}, 1);
  answer_boxes(1);
  // Starts at a value the test doesn't expect, so the 0 below must come from the call.
  int status = 9;
  std::string message;
  Insert_ExclReg(0.0f, 0.0f, status, message);
  // A full profile among the ticked ones doesn't fail the whole insertion: it is reported in a box
  // and the status stays 0.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Profile No     3 has too many Excluded Regions"}));
  for (int p : {1, 2}) {
    ASSERT_EQ(store().info(p).num_excluded, 1);
    EXPECT_FLOAT_EQ(store().info(p).excluded_low[0], 10.5f);
    EXPECT_FLOAT_EQ(store().info(p).excluded_high[0], 11.5f);
  }
  EXPECT_EQ(store().info(3).num_excluded, MAX_EXCLUDED);
  EXPECT_FALSE(kit::WDialogLoaded(dialog_insert_excluded));
  // The grid showed one row per profile: name, kind, an empty box.
  EXPECT_NE(last_dialog_line(dialog_insert_excluded).find("1228=\"p1.dat|PRF|0/p2.dat|DATA|0/p3.dat|DATA|0\""),
            std::string::npos);

  // A proposal in reverse order shows the smaller limit first; refusals.
  struct Case { std::vector<std::pair<int, std::string>> set; std::vector<kit::test::GridCellAnswer> cells; int press; std::string want; } cases[] = {
      {{}, {{1228, 3, 2, "1"}}, 1, ""},  // as proposed: 12..13 to profile 2
      {{{1225, "13"}, {1224, "12"}}, {{1228, 3, 2, "1"}}, 1, "ERROR: minimal X value >= maximal X value"},
      {{{1225, "12"}, {1224, "12"}}, {{1228, 3, 2, "1"}}, 1, "ERROR: minimal X value >= maximal X value"},
      {{}, {}, 1, "ERROR: No profile selected to add excluded region"},
      {{}, {{1228, 3, 2, "1"}}, 2, "Cancelled"},
  };
  // The cases share one store and run in order. The first adds 12..13 to profile 2; the other four
  // must add nothing, which the lists after the loop confirm.
  for (const auto& c : cases) {
    queue_dialog(dialog_insert_excluded, c.set, c.press, c.cells);
    Insert_ExclReg(13.0f, 12.0f, status, message);
    EXPECT_EQ(status, c.want.empty() ? 0 : -1) << c.want;
    EXPECT_EQ(message, c.want);
    // The same text is expected even where the case types other limits, so this checks the
    // proposal as shown: the arguments 13, 12 appear as upper 13 and lower 12.
    EXPECT_NE(last_dialog_line(dialog_insert_excluded).find("1224=\"13\" 1225=\"12\""), std::string::npos);
  }
  // 10.5 is left from the first insertion and 12 comes from the first case; profile 1, not ticked
  // in the loop, keeps its single region.
  EXPECT_EQ(lows(2), (std::vector<float>{10.5f, 12.0f}));
  EXPECT_EQ(lows(1), (std::vector<float>{10.5f}));

  // With no profile loaded nothing can be ticked.
  profiles(0);
  // The limits are valid here (1 below 2), so the refusal can't be about them.
  queue_dialog(dialog_insert_excluded, {{1225, "1"}, {1224, "2"}}, 1);
  Insert_ExclReg(0.0f, 0.0f, status, message);
  EXPECT_EQ(message, "ERROR: No profile selected to add excluded region");
}

TEST_F(ExcludedRegionsTest, GridHoldsEveryProfileBeyondThreeHundred) {
  profiles(350);
  // A cell answer is grid, column, row, text: column 3 is the tick box and the row is the profile
  // number. The last row and row 301 are ticked, and profile 300 is checked below as an unticked
  // neighbour.
  queue_dialog(dialog_insert_excluded, {{1225, "10"}, {1224, "11"}}, 1, {{1228, 3, 350, "1"}, {1228, 3, 301, "1"}});
  int status = 0;
  std::string message;
  Insert_ExclReg(0.0f, 0.0f, status, message);
  ASSERT_EQ(status, 0) << message;
  EXPECT_EQ(store().info(350).num_excluded, 1);
  EXPECT_EQ(store().info(301).num_excluded, 1);
  EXPECT_EQ(store().info(300).num_excluded, 0);
}

TEST_F(ExcludedRegionsTest, AdministrationTreeAndItsDeletions) {
  profiles(2);
  // The three regions overlap but stay separate entries, and their different limits show later
  // which one was deleted.
  add_region(1, 10.0f, 20.0f);
  add_region(1, 11.0f, 21.0f);
  add_region(1, 12.0f, 22.0f);
  // Each limit takes 12 columns with four decimals. A profile without regions still gets one child
  // line.
  const std::vector<std::string> full = {"p1.dat",
                                         "  ( 1)     10.0000 /     20.0000",
                                         "  ( 2)     11.0000 /     21.0000",
                                         "  ( 3)     12.0000 /     22.0000",
                                         "p2.dat",
                                         "  No excluded regions"};
  // Delete region 1 (OK), then region 2 of the rest (Cancel), the "No
  // excluded regions" line (nothing asked), and leave.
  queue_dialog(dialog_admin_excluded, {{1319, std::to_string(exclreg_tree_item(1, 1))}}, 1322);
  // Regions are renumbered after a deletion: with 10..20 gone, number 2 is now 12..22, the former
  // number 3.
  queue_dialog(dialog_admin_excluded, {{1319, std::to_string(exclreg_tree_item(1, 2))}}, 1322);
  // The id of the "No excluded regions" line lies MAX_EXCLUDED + 1 above its profile's item,
  // beyond the region numbers.
  queue_dialog(dialog_admin_excluded, {{1319, std::to_string(exclreg_tree_item(2, 0) + MAX_EXCLUDED + 1)}}, 1322);
  queue_dialog(dialog_admin_excluded, {}, 1);
  kit::test::queue_answer(kit::test::Answer::OK);
  // Two answers for three presses of 1322: the third selection must not ask, and the list of boxes
  // below would show it if it did.
  kit::test::queue_answer(kit::test::Answer::Cancel);
  // The tree is filled by hand here to compare it before any deletion; the dialog is unloaded
  // again so that Admin_ExclReg starts from its own load.
  kit::WDialogLoad(dialog_admin_excluded);
  Fill_ExclReg_Tree();
  EXPECT_EQ(tree_lines(), full);
  kit::WDialogUnload(dialog_admin_excluded);
  Admin_ExclReg();
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Do you want to delete the excluded region\rNo   1 of profile: p1.dat ?",
                                               "Do you want to delete the excluded region\rNo   2 of profile: p1.dat ?"}));
  // Deleting the first region moves the later ones down a slot, the upper limits together with the
  // lower: 22 is now at index 1.
  EXPECT_EQ(lows(1), (std::vector<float>{11.0f, 12.0f}));
  EXPECT_FLOAT_EQ(store().info(1).excluded_high[1], 22.0f);
  EXPECT_FALSE(kit::WDialogLoaded(dialog_admin_excluded));
  int p = 0, k = 0;
  // Turns an id back into its profile and region. Profile 7 isn't loaded, so the conversion must
  // not depend on the store.
  exclreg_tree_place(exclreg_tree_item(7, 100), p, k);
  EXPECT_EQ(p, 7);
  EXPECT_EQ(k, 100);

  // The profile item deletes all its regions; the tree then says so.
  kit::test::clear_transcript();
  // Region number 0 stands for the profile's own item.
  queue_dialog(dialog_admin_excluded, {{1319, std::to_string(exclreg_tree_item(1, 0))}}, 1322);
  queue_dialog(dialog_admin_excluded, {}, 2);
  answer_boxes(1);
  Admin_ExclReg();
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Do you want to delete ALL excluded regions\rof profile: p1.dat ?"}));
  EXPECT_EQ(store().info(1).num_excluded, 0);
  // The freed slots are cleared as well, not just the count: this one held 22 before.
  EXPECT_FLOAT_EQ(store().info(1).excluded_high[1], 0.0f);

  // Insert from the administration, then Delete all.
  kit::test::clear_transcript();
  queue_dialog(dialog_admin_excluded, {}, 1324);
  // Queued between two answers of dialog 110, in the order the dialogs open: button 1324 opens the
  // insertion, and the administration then goes on.
  queue_dialog(dialog_insert_excluded, {{1225, "10"}, {1224, "12"}}, 1, {{1228, 3, 2, "1"}});
  queue_dialog(dialog_admin_excluded, {}, 1323);
  queue_dialog(dialog_admin_excluded, {}, 1);
  // Refused first, so the region just inserted must survive; the second round below confirms and
  // removes it.
  kit::test::queue_answer(kit::test::Answer::Cancel);
  Admin_ExclReg();
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Do you want to delete ALL excluded regions\rof ALL profiles?"}));
  EXPECT_EQ(lows(2), (std::vector<float>{10.0f}));
  queue_dialog(dialog_admin_excluded, {}, 1323);
  queue_dialog(dialog_admin_excluded, {}, 1);
  answer_boxes(1);
  Admin_ExclReg();
  EXPECT_EQ(store().info(2).num_excluded, 0);
}

TEST_F(ExcludedRegionsTest, CommandsAndTheMouseBandOfSeveralProfiles) {
  profiles(2);
  EXPECT_TRUE(command_built(40034));
  EXPECT_TRUE(command_built(40151));
  queue_dialog(dialog_insert_excluded, {{1225, "11"}, {1224, "12"}}, 1, {{1228, 3, 1, "1"}});
  // Run as a command, the insertion has no message to hand back, so a refusal appears in a box, as
  // the next run shows.
  Run_Command(40151);
  EXPECT_EQ(lows(1), (std::vector<float>{11.0f}));
  answer_boxes(1);
  queue_dialog(dialog_insert_excluded, {{1225, "11"}, {1224, "12"}}, 1);
  Run_Command(40151);
  EXPECT_EQ(boxes().back(), "ERROR: No profile selected to add excluded region");

  // The band dragged right to left proposes its limits in order; Cancel
  // stores nothing and says nothing.
  const std::size_t shown = boxes().size();
  Run_Command(40110);
  float g1, g2, unused;
  // Mouse messages carry graphics coordinates, so the plot positions 13 and 11 are converted
  // before the drag.
  plot_to_graphics(13.0f, 2.0f, g1, unused);
  plot_to_graphics(11.0f, 2.0f, g2, unused);
  queue_dialog(dialog_insert_excluded, {}, 2);
  kit::WIN_MESSAGE m;
  m.value1 = 1, m.world_x = g1, m.world_y = 400;
  Ihand_WinRoot(kit::MouseButDown, m);
  // The same message is reused: the button goes down at 13, and both the move and the release
  // happen at 11.
  m.world_x = g2;
  Ihand_WinRoot(kit::MouseMove, m);
  Ihand_WinRoot(kit::MouseButUp, m);
  const std::string line = last_dialog_line(dialog_insert_excluded);
  EXPECT_NE(line.find("1224=\"13\" 1225=\"11\""), std::string::npos) << line;
  // Compared with the count taken before the drag, because the refusal above has already left a
  // box in the transcript.
  EXPECT_EQ(boxes().size(), shown);
  EXPECT_EQ(lows(2), std::vector<float>{});
  // The release ends the band even when the dialog it opened is cancelled.
  EXPECT_EQ(plot().Move_Mode, 0);
}

}  // namespace
