// Playing the profiles on the kit's timer (dialog 147) and the spectral
// lines: the wavelengths dialog 191, the commands and the markers of a drag.
#include <cmath>

#include "dialogs/playing.h"
#include "dialogs/spectral_lines.h"
#include "draw.h"
#include "kit_dialog.h"
#include "mouse/mouse_general.h"
#include "shell/resources.h"
#include "shell/root_window.h"
#include "vireo_test_support.h"

namespace {

using namespace vireo2006;

class PlayTest : public vireo_test::VireoTest {
 protected:
  void SetUp() override {
    VireoTest::SetUp();
    vireo_test::open_root_window();
    spectral_lines() = SpectralLines{};
    Set_Plot_Mode_None();
    for (int k = 1; k <= 3; ++k) {
      ProfileStore& s = store();
      const int i = ++s.num_profiles;
      auto& p = s.pattern(i);
      p = DIFFRACTION_PATTERN_TYPE{};
      p.Scattering_Variable = "2theta";
      p.Title = "run " + std::to_string(k);
      p.T_Sample = k == 2 ? 0.0f : 280.0f + 10.0f * static_cast<float>(k);
      p.Wavelengths = {1.5406f, 1.5444f, 0.5f, 1.3922f, 0.0f};
      for (int j = 0; j < 41; ++j) {
        p.X.push_back(20.0f + 0.5f * static_cast<float>(j));
        p.Y.push_back(100.0f * static_cast<float>(k));
      }
      p.Npts = 41;
      p.X_Min = 20, p.X_Max = 40, p.Y_Min = p.Y_Max = 100.0f * static_cast<float>(k);
      Clear_Profile_Extra(s.info(i));
      s.info(i).file_name = "run" + std::to_string(k) + ".dat";
      s.present_xspace = "2theta";
    }
    Plot_ReMake();
  }
  static std::vector<bool> shown() { return {plot().Profile_Shown[0], plot().Profile_Shown[1], plot().Profile_Shown[2]}; }
  // The next message the loop would take, handled by the player.
  static bool next() {
    int itype = 0;
    kit::WIN_MESSAGE m;
    do kit::WMessagePeek(itype, m);
    while (itype != kit::NoMessage && itype != kit::TimerExpired && m.win != dialog_playing);
    return itype != kit::NoMessage && !Playing_Message(itype, m);
  }
  static void press(int button) { Playing_Message(kit::PushButton, {.win = dialog_playing, .value1 = button}); }
  static void changed(int field) {
    Playing_Message(kit::FieldChanged, {.win = dialog_playing, .value1 = field, .value2 = field});
  }
  static std::string field(int id) { return kit::test::dialog_field(dialog_playing, id); }
};

using Shown = std::vector<bool>;

TEST_F(PlayTest, PlaysOnTheTimerAndRestoresTheViewOnLeaving) {
  prefs().Slots[1].Line_Colour = 12345;
  const auto slots = prefs().Slots;
  plot().Profile_Shown[2] = false;
  Playing_Open();
  EXPECT_EQ(shown(), (Shown{true, false, false}));
  EXPECT_EQ(prefs().Slots[1], prefs().Slots[0]);  // every profile in the style of slot 1
  EXPECT_EQ(field(1315), "run1.dat");
  EXPECT_EQ(field(1735), "  290.00 K      16.84 C");
  EXPECT_EQ(field(1221), "1");

  press(1348);  // play
  EXPECT_EQ(kit::test::timer_interval(1), 1000);
  kit::WDialogSelect(dialog_playing);
  EXPECT_EQ(kit::WDialogGetFieldState(1348), kit::FieldDisabled);
  ASSERT_TRUE(kit::test::tick_timer());
  ASSERT_TRUE(next());
  EXPECT_EQ(player().current, 2);
  EXPECT_EQ(shown(), (Shown{false, true, false}));
  EXPECT_EQ(field(1352), "run 2");
  EXPECT_EQ(field(1735), "  290.00 K      16.84 C");  // no temperature: the text stays

  // Faster: 10000 / 20 ms, the running timer restarted.
  kit::WDialogPutTrackbar(1347, 20);
  changed(1347);
  EXPECT_EQ(kit::test::timer_interval(1), 500);

  // Without auto repeat the end stops the timer and frees play again.
  kit::WDialogPutCheckBox(1353, 0);
  changed(1353);
  ASSERT_TRUE(kit::test::tick_timer());
  ASSERT_TRUE(next());
  EXPECT_EQ(player().current, 3);
  EXPECT_EQ(field(1735), "  310.00 K       36.84 C");
  ASSERT_TRUE(kit::test::tick_timer());
  ASSERT_TRUE(next());
  EXPECT_EQ(player().current, 3);
  EXPECT_FALSE(player().playing);
  EXPECT_EQ(kit::test::timer_interval(1), 0);
  kit::WDialogSelect(dialog_playing);
  EXPECT_EQ(kit::WDialogGetFieldState(1348), kit::FieldEnabled);

  // Keep: the profiles stay drawn as they come.
  kit::WDialogPutCheckBox(1734, 1);
  changed(1734);
  press(1350);  // first: 1 added to the 3 on the plot
  EXPECT_EQ(shown(), (Shown{true, false, true}));
  press(1354);  // step
  EXPECT_EQ(shown(), (Shown{true, true, true}));
  // Reverse with auto repeat: from 1 back to the last.
  kit::WDialogPutCheckBox(1734, 0);
  changed(1734);
  kit::WDialogPutCheckBox(1355, 1);
  changed(1355);
  kit::WDialogPutCheckBox(1353, 1);
  changed(1353);
  press(1350);
  press(1354);
  EXPECT_EQ(player().current, 3);
  EXPECT_EQ(shown(), (Shown{false, false, true}));

  EXPECT_TRUE(Playing_Message(kit::PushButton, {.win = dialog_playing, .value1 = 1351}));
  Playing_Close();
  EXPECT_EQ(shown(), (Shown{true, true, false}));
  EXPECT_EQ(prefs().Slots, slots);
  EXPECT_FALSE(kit::WDialogLoaded(dialog_playing));
  EXPECT_EQ(kit::test::timer_interval(1), 0);
}

TEST_F(PlayTest, TheCommandRunsTheLoopOnTheUsersAnswers) {
  kit::test::queue_dialog(dialog_playing, {}, 1354);
  kit::test::queue_dialog(dialog_playing, {{1734, "1"}}, 0);  // Keep ticked: a field change
  kit::test::queue_dialog(dialog_playing, {}, 1354);
  kit::test::queue_dialog(dialog_playing, {}, 1351);
  Run_Command(40158);
  EXPECT_EQ(player().current, 3);
  EXPECT_TRUE(player().keep);
  EXPECT_EQ(shown(), (Shown{true, true, true}));  // restored
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

// ---------------------------------------------------------- spectral lines

TEST_F(PlayTest, SettingsStartFromTheAnodeOfProfileOneAndStoreOnlyOnOK) {
  auto& w = store().pattern(1).Wavelengths;
  // Copper within 0.01: its three values are shown, and OK takes them.
  kit::test::queue_dialog(dialog_spectral_lines, {}, 1);
  Run_Command(40222);
  EXPECT_EQ(w[0], 1.54059f);
  EXPECT_EQ(w[1], 1.54431f);
  EXPECT_EQ(w[3], 1.39220f);
  // 1.60 is no anode: "User define" and an empty grid; OK keeps the values.
  w = {1.60f, 1.61f, 0.5f, 1.45f, 0.0f};
  kit::test::queue_dialog(dialog_spectral_lines, {}, 1);
  Run_Command(40222);
  EXPECT_EQ(w[0], 1.60f);
  EXPECT_EQ(w[3], 1.45f);
  // Choosing Cr fills the grid; a text that is no number and a zero are
  // refused with the dialog open; Cancel then changes nothing.
  answer_boxes(2);
  kit::test::queue_dialog(dialog_spectral_lines, {}, 0);
  kit::test::queue_dialog(dialog_spectral_lines, {{1712, "2"}}, 0);
  kit::test::queue_dialog(dialog_spectral_lines, {}, 1, {{1713, 1, 2, "abc"}});
  kit::test::queue_dialog(dialog_spectral_lines, {}, 1, {{1713, 1, 2, "0"}});
  kit::test::queue_dialog(dialog_spectral_lines, {}, 2);
  kit::test::clear_transcript();
  Run_Command(40222);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Some values were undefined", "One or more values were zeros!"}));
  EXPECT_EQ(w[0], 1.60f);
  EXPECT_EQ(w[1], 1.61f);
  // Cr and OK (the first answer is taken as the dialog shows, before its
  // loop reads the field changes: the user first looks).
  kit::test::queue_dialog(dialog_spectral_lines, {}, 0);
  kit::test::queue_dialog(dialog_spectral_lines, {{1712, "2"}}, 1);
  Run_Command(40222);
  EXPECT_EQ(w[0], 2.28988f);
  EXPECT_EQ(w[1], 2.29428f);
  EXPECT_EQ(w[3], 2.08480f);
}

TEST_F(PlayTest, EnableAsksForWavelengthsOnlyWhenOneIsMissing) {
  kit::test::clear_transcript();
  Run_Command(40220);  // 1.5406, 1.5444, 1.3922: no dialog
  EXPECT_TRUE(spectral_lines().display);
  EXPECT_TRUE(menu::enabled(40221));
  EXPECT_FALSE(menu::enabled(40220));
  EXPECT_TRUE(menu::enabled(40216));
  Run_Command(40217);
  EXPECT_EQ(spectral_lines().shown, (std::array<int, 4>{0, 1, 0, 0}));
  EXPECT_TRUE(menu::checked(40217));
  Run_Command(40217);
  EXPECT_EQ(spectral_lines().shown[1], 0);
  Run_Command(40221);
  EXPECT_FALSE(spectral_lines().display);
  EXPECT_FALSE(menu::enabled(40216));
  store().pattern(1).Wavelengths[3] = 0.05f;
  kit::test::queue_dialog(dialog_spectral_lines, {}, 2);
  Run_Command(40220);
  EXPECT_EQ(kit::test::pending_answers(), 0u);
}

TEST_F(PlayTest, DragWithTheLinesOnDrawsMarkersAndNeverZooms) {
  spectral_lines().display = true;
  spectral_lines().shown = {1, 1, 0, 1};
  const float x1 = plot().Xwin_Min, x2 = plot().Xwin_Max;
  const float lambda_a2 = store().pattern(1).Wavelengths[1];
  float gx = 0, gy = 0;
  plot_to_graphics(30.0f, 200.0f, gx, gy);
  auto send = [](int itype, int button, float x, float y) {
    kit::WIN_MESSAGE m;
    m.value1 = button;
    m.world_x = x, m.world_y = y;
    Ihand_WinRoot(itype, m);
  };
  send(kit::MouseButDown, 1, gx, gy);
  const auto lines = draw::dump_lines(draw::list_of_window(0));
  const double expect = 2.0 * std::asin(std::sin(15.0 * M_PI / 180.0) * lambda_a2 / 1.5406) * 180.0 / M_PI;
  EXPECT_NEAR(Spectral_Line_Position(30.0f, 1.5406f, lambda_a2), expect, 1e-4);
  int magenta = 0, cyan = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    magenta += lines[i] == "colour 255,0,255" && lines[i + 1].rfind("line ", 0) == 0;
    cyan += lines[i] == "colour 0,255,255" && lines[i + 1].rfind("line ", 0) == 0;
  }
  EXPECT_EQ(magenta, 1);
  EXPECT_EQ(cyan, 1);
  float gx2 = 0;
  plot_to_graphics(35.0f, 200.0f, gx2, gy);
  send(kit::MouseMove, 1, gx2, gy);
  send(kit::MouseButUp, 1, gx2, gy);
  EXPECT_EQ(plot().Xwin_Min, x1);
  EXPECT_EQ(plot().Xwin_Max, x2);
  EXPECT_EQ(zoom_box().state, 0);
}

}  // namespace
