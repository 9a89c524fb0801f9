// The reflections under the pointer: labels of the Rietveld ticks and of the
// generated marks, and the clipboard dialog that collects them.
#include <algorithm>

#include "brtl_format.h"
#include "data_io/open_files.h"
#include "draw.h"
#include "kit_dialog.h"
#include "mouse/mouse_general.h"
#include "mouse/reflection_id.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "mouse_messages.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

using vireo_test::send;
void move_to(float x, float y) { vireo_test::send_at(kit::MouseMove, 0, x, y); }
using vireo_test::click_at;

std::vector<std::string> window_lines() { return draw::dump_lines(draw::list_of_window(0)); }
// The texts drawn on the window, in order.
std::vector<std::string> window_texts() {
  std::vector<std::string> out;
  for (const draw::Op& op : draw::list_of_window(0).ops)
    if (op.kind == draw::OpKind::Text) out.push_back(op.text);
  return out;
}
std::size_t window_ops() { return draw::list_of_window(0).ops.size(); }

class ReflectionIdTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    reset_reflection_labels();
    hklgen_tool_open = [] { return false; };
    register_resources();
    kit::WindowOpen({.flags = 0, .width = 1200, .height = 800, .title = "Vireo-2006"});
  }
  void TearDown() override {
    hklgen_tool_open = [] { return false; };
    reset_reflection_labels();
    VireoTest::TearDown();
  }
  // A Rietveld profile with two reflections 0.2 apart at 30 and 30.2,
  // one alone at 40 and one near the right end (the view 20..50:
  // tolerance 0.6).
  void rietveld() {
    Set_Plot_Mode_None();
    ProfileStore& s = store();
    s.num_profiles = 1;
    auto& p = s.pattern(1);
    p = DIFFRACTION_PATTERN_TYPE{};
    p.Scattering_Variable = "2theta";
    for (int j = 0; j <= 300; ++j) {
      p.X.push_back(20.0f + 0.1f * static_cast<float>(j));
      p.Y.push_back(100.0f + static_cast<float>(j % 7));
    }
    p.Y_Calc = p.Y;
    p.Npts = static_cast<int>(p.X.size());
    p.X_Min = 20, p.X_Max = 50, p.Y_Min = 100, p.Y_Max = 106;
    PRF_INFO_ADD_TYPE& e = s.info(1);
    Clear_Profile_Extra(e);
    e.file_name = "a.prf";
    e.file_kind = "PRF";
    e.num_phases = 1;
    e.num_reflections = 4;
    e.refl_position = {30.0f, 30.2f, 40.0f, 49.5f};
    e.refl_phase = {1, 1, 1, 1};
    e.refl_code = {0, 0, 0, 0};
    e.refl_vector_index = {1, 1, 1, 1};
    e.refl_label = {"(  1  1  0)", "(  1  0  1)", "(  2  0  0)  long label", "(  4  4  4)  a longer label"};
    s.prf_profile_index = 1;
    s.prf_profile_shown = true;
    s.profile_has_calc[0] = true;
    Plot_ReMake();
    prefs().Refl_Live_Mode = true;
  }
  // The middle of the tick band.
  static float tick_y() {
    const PlotState& p = plot();
    return p.Tick_Base_Y + 0.5f * (p.Tick_Top[0] + p.Tick_Bottom[0]);
  }
};

TEST_F(ReflectionIdTest, SearchesWithinTheToleranceAndTheTickBand) {
  rietveld();
  const PlotState& p = plot();
  ASSERT_GT(p.Prf_Phases, 0);
  ASSERT_FLOAT_EQ(p.Xwin_Max - p.Xwin_Min, 30.0f);
  bool changed = false, cleared = false;
  int count = 0;
  FoundReflections list{};
  struct Case { float x, y; int want_count, first; bool changed, cleared; } cases[] = {
      {30.1f, tick_y(), 2, 1, true, false},    // both near ones
      {30.1f, tick_y(), 2, 1, false, false},   // the same set again: no change
      {29.5f, tick_y(), 1, 1, true, false},    // 30.2 is 0.7 away: one left, a change
      {30.1f, 103.0f, 0, 0, false, true},      // above the band: nothing, labels cleared
      {30.1f, 103.0f, 0, 0, false, false},     // still nothing: no more clearing
      {40.59f, tick_y(), 1, 3, true, false},   // strictly inside the tolerance
      {40.61f, tick_y(), 0, 0, false, true},
      {55.0f, tick_y(), 0, 0, false, false},   // outside the view
  };
  for (const auto& c : cases) {
    Search_PRF_Refl(c.x, c.y, changed, cleared, count, list);
    EXPECT_EQ(count, c.want_count) << c.x << " " << c.y;
    EXPECT_EQ(list[0], c.first) << c.x;
    EXPECT_EQ(changed, c.changed) << c.x;
    EXPECT_EQ(cleared, c.cleared) << c.x;
    EXPECT_EQ(list[static_cast<std::size_t>(count)], 0);
  }
  // More than 28 under the pointer: the first 28 in list order.
  PRF_INFO_ADD_TYPE& e = store().info(1);
  e.refl_position.assign(40, 35.0f);
  e.refl_phase.assign(40, 1);
  e.refl_label.assign(40, "(  1  1  1)");
  e.num_reflections = 40;
  Search_PRF_Refl(35.0f, tick_y(), changed, cleared, count, list);
  EXPECT_EQ(count, 28);
  EXPECT_EQ(list[27], 28);
  // A bad active profile finds nothing.
  testing::internal::CaptureStdout();
  store().prf_profile_index = 0;
  Search_PRF_Refl(35.0f, tick_y(), changed, cleared, count, list);
  store().prf_profile_index = 2;
  Search_PRF_Refl(35.0f, tick_y(), changed, cleared, count, list);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Fault: /dezev_win_root/ ProfilePRFactive=0\nFault: /dezev_win_root/ ProfilePRFactive>nperfiles\n");
  EXPECT_EQ(count, 0);
}

TEST_F(ReflectionIdTest, LabelsFollowTheFoundSetAndVanishOnce) {
  rietveld();
  move_to(30.1f, tick_y());
  EXPECT_EQ(window_texts(), (std::vector<std::string>{"(  1  1  0)", "(  1  0  1)"}));
  const auto lines = window_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "colour 255,0,0"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "linewidth 3"), lines.end());
  // The box: 11 characters wide, two lines tall, at the pointer.
  float gx, gy;
  plot_to_graphics(30.1f, tick_y(), gx, gy);
  bool found_box = false;
  for (const draw::Op& op : draw::list_of_window(0).ops)
    if (op.kind == draw::OpKind::Rectangle && op.v.size() == 4)
      found_box = found_box || (std::abs(op.v[0] - gx) < 1e-2f && std::abs(op.v[2] - gx - 110.0f) < 1e-2f &&
                                std::abs(op.v[3] - gy - 40.0f) < 1e-2f);
  EXPECT_TRUE(found_box);
  // The next pointer positions are read in page units again (the window's
  // pixels map to 0..1200 by 0..800), else a click after a label would be
  // taken for a drag.
  const auto& window = draw::list_of_window(0);
  float wx = 0, wy = 0;
  draw::window_pixels_to_units(0, 0.5f * static_cast<float>(window.width), 0.25f * static_cast<float>(window.height), wx, wy);
  EXPECT_NEAR(wx, 600.0f, 1.0f);
  EXPECT_NEAR(wy, 600.0f, 1.0f);
  // Moving with the same two under the pointer draws nothing more.
  const std::size_t ops = window_ops();
  move_to(30.12f, tick_y());
  EXPECT_EQ(window_ops(), ops);
  // Onto one of them: one label, at the new place.
  move_to(29.5f, tick_y());
  EXPECT_EQ(window_texts(), (std::vector<std::string>{"(  1  1  0)"}));
  // Off all: the plain picture again, once.
  move_to(25.0f, tick_y());
  EXPECT_TRUE(window_texts().empty());
  const std::size_t plain = window_ops();
  move_to(24.0f, tick_y());
  EXPECT_EQ(window_ops(), plain);
  // Near the right edge the box moves left by half the page.
  move_to(49.5f, tick_y());
  plot_to_graphics(49.5f, tick_y(), gx, gy);
  ASSERT_GT(gx + 270.0f, 1200.0f);  // 27 characters
  bool moved = false;
  for (const draw::Op& op : draw::list_of_window(0).ops)
    if (op.kind == draw::OpKind::Rectangle && op.v.size() == 4)
      moved = moved || (std::abs(op.v[0] - (gx - 600.0f)) < 1e-2f && std::abs(op.v[1] - gy) < 1e-2f);
  EXPECT_TRUE(moved);
  // The live mode off: no labels at all.
  move_to(25.0f, tick_y());
  prefs().Refl_Live_Mode = false;
  move_to(30.1f, tick_y());
  EXPECT_TRUE(window_texts().empty());
}

TEST_F(ReflectionIdTest, ClicksCollectGroupsNewestFirstInTheClipboard) {
  rietveld();
  for (int k = 0; k < 3; ++k) {
    move_to(25.0f, tick_y());
    click_at(30.1f, tick_y());
  }
  ASSERT_TRUE(clipboard_shown());
  ASSERT_TRUE(kit::WDialogShown(dialog_clipboard));
  kit::WDialogSelect(dialog_clipboard);
  std::string text;
  kit::WDialogGetString(1264, text);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  const std::string group = "   2)    30.2000(  1  0  1)\n   1)    30.0000(  1  1  0)\n---------\n";
  // Blanks are trimmed, line ends are not: the text ends with one.
  EXPECT_EQ(text, group + group + group);
  // A click on nothing adds nothing.
  click_at(25.0f, tick_y());
  kit::WDialogSelect(dialog_clipboard);
  std::string same;
  kit::WDialogGetString(1264, same);
  same.erase(std::remove(same.begin(), same.end(), '\r'), same.end());
  EXPECT_EQ(same, text);
  // "Clear" blanks it; "Close" unloads it and the next click loads it empty.
  kit::WIN_MESSAGE m;
  m.win = dialog_clipboard;
  m.value1 = 1266;
  Ihand_ClipBoard(kit::PushButton, m);
  kit::WDialogSelect(dialog_clipboard);
  kit::WDialogGetString(1264, same);
  EXPECT_EQ(same, "");
  m.value1 = 1267;
  Ihand_ClipBoard(kit::PushButton, m);
  EXPECT_FALSE(clipboard_shown());
  EXPECT_FALSE(kit::WDialogLoaded(dialog_clipboard));
  click_at(40.0f, tick_y());
  kit::WDialogSelect(dialog_clipboard);
  kit::WDialogGetString(1264, text);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(text, "   1)    40.0000(  2  0  0)  long label\n---------\n");
}

TEST_F(ReflectionIdTest, GeneratedMarksAreFoundBelowTheirTopOnly) {
  rietveld();
  prefs().Refl_Live_Mode = false;
  PeakLists& l = lists();
  l.HKLGen_Refl = {{25.0f, 104.0f, " 1 0 0"}, {25.1f, 102.0f, " 0 1 0"}, {45.0f, 105.0f, " 2 1 1"}};
  l.NHKLGen_Lines = 3;
  bool changed = false, cleared = false;
  int count = 0;
  FoundReflections list{};
  // The tool closed: the marks are not searched by the movement.
  move_to(25.05f, 101.0f);
  EXPECT_TRUE(window_texts().empty());
  hklgen_tool_open = [] { return true; };
  move_to(25.05f, 101.0f);
  EXPECT_EQ(window_texts(), (std::vector<std::string>{" 1 0 0", " 0 1 0"}));
  const auto lines = window_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "colour 255,0,255"), lines.end());
  struct Case { float x, y; int want; } cases[] = {
      {25.05f, 103.0f, 1},  // above the top of the second mark
      {25.05f, 104.5f, 0},  // above both
      {25.45f, 101.0f, 0},  // 0.35 from 25.1: outside 1% of the view (0.3)
      {45.0f, 101.0f, 1},
      {19.0f, 101.0f, 0},   // left of the view
  };
  for (const auto& c : cases) {
    Search_HKLGen_Refl(c.x, c.y, changed, cleared, count, list);
    EXPECT_EQ(count, c.want) << c.x << " " << c.y;
  }
}

}  // namespace
