/*
 * Steps through the loaded profiles by switching flags in the shared plot state and redrawing.
 * Playing_Open must come first, since it saves the shown flags and the slot styles that
 * Playing_Close puts back. In between, Playing_Message turns timer ticks and button presses into
 * calls of step, which moves the current number, sets the flags, fills the dialog and refreshes
 * the plot. The position and the options live in one module-wide Player, so only one such run can
 * exist at a time.
 */
#include "dialogs/playing.h"

#include <vector>

#include "brtl_format.h"
#include "data_io/profile_store.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_dialog.h"
#include "preferences/preferences.h"
#include "shell/resources.h"

namespace vireo2006 {

namespace {

using K = kit::FieldKind;

constexpr int b_play = 1348, b_pause = 1349, b_first = 1350, b_leave = 1351, b_step = 1354;
constexpr int speed = 1347, box_repeat = 1353, box_reverse = 1355, box_keep = 1734, progress = 1221;

Player g_player;
// Copies taken by Playing_Open and written back by Playing_Close; they mean nothing outside that
// pair.
std::vector<bool> g_saved_shown;
std::array<Profile_Slot, 12> g_saved_slots{};

// Profile numbers count from 1 and the flags from 0. With keep set, the flags already on stay on,
// so the profiles pile up on the plot as the film runs.
void only(int k) {
  PlotState& p = plot();
  if (!g_player.keep) std::fill(p.Profile_Shown.begin(), p.Profile_Shown.end(), false);
  p.Profile_Shown[static_cast<std::size_t>(k - 1)] = true;
}

// The current profile in the dialog.
void show_current() {
  const ProfileStore& s = store();
  const int k = g_player.current;
  kit::WDialogSelect(dialog_playing);
  kit::WDialogPutInteger(progress, k);
  kit::WDialogPutString(1315, s.info(k).file_name.trimmed());
  kit::WDialogPutString(1352, s.pattern(k).Title.trimmed());
  const float t = s.pattern(k).T_Sample;
  if (t > 1.0e-4f) {
    kit::WDialogPutString(1735, brtl::fmt::edit_f(t, 8, 2) + (g_player.first_display ? " K   " : " K    ") +
                                    brtl::fmt::edit_f(t - 273.16f, 8, 2) + " C");
    g_player.first_display = false;
  }
}

// An interval of 0 stops timer 1. Play and Step were greyed when playing began, so they are given
// back here, whether the stop came from a button or from the end of the list.
void pause() {
  kit::WDialogSelect(dialog_playing);
  kit::WDialogFieldState(b_play, kit::FieldEnabled);
  kit::WDialogFieldState(b_step, kit::FieldEnabled);
  kit::WMessageTimer(0, 1);
  g_player.playing = false;
}

// One step on; false when the end was reached without auto repeat.
bool advance() {
  // With three profiles, going forward from 3 wraps to 1, and in reverse 1 wraps to 3. When false
  // is returned the current number has not changed.
  const int n = store().num_profiles;
  Player& p = g_player;
  if (!p.reverse) {
    if (p.current < n) {
      ++p.current;
      return true;
    }
  } else if (p.current > 1) {
    --p.current;
    return true;
  }
  if (!p.auto_repeat) return false;
  p.current = p.reverse ? n : 1;
  // A wrap clears the flags even when keep is set, so a new round starts from an empty plot
  // instead of one with all profiles still on.
  std::fill(plot().Profile_Shown.begin(), plot().Profile_Shown.end(), false);
  return true;
}

// At the end without repeat, a timer step also stops the timer, which would otherwise go on
// ticking for nothing; a step by hand simply does nothing.
void step(bool from_timer) {
  if (!advance()) {
    if (from_timer) pause();
    return;
  }
  only(g_player.current);
  show_current();
  Plot_Refresh();
}

}  // namespace

const Player& player() { return g_player; }

void register_playing_dialog() {
  kit::DialogResource d{dialog_playing, "Playing control", 0, 0, {}};
  kit::Field bar = field(speed, K::Trackbar, "Speed");
  // 10000 / position milliseconds: 0.2 to 10 files a second.
  bar.min = 2;
  bar.max = 100;
  kit::Field prog = field(progress, K::Progress);
  d.fields = {field(b_play, K::PushButton, "Play"),
              field(b_pause, K::PushButton, "Pause"),
              field(b_first, K::PushButton, "First"),
              field(b_step, K::PushButton, "Step"),
              field(b_leave, K::PushButton, "Leave"),
              field(1346, K::Label, "0.2 files/s"),
              bar,
              field(1345, K::Label, "10 files/s"),
              field(box_repeat, K::CheckBox, "Auto repeat"),
              field(box_reverse, K::CheckBox, "Reverse"),
              field(box_keep, K::CheckBox, "Keep"),
              prog,
              field(1315, K::Label, "Profile :"),
              field(1352, K::Label, "Title :"),
              field(1735, K::Label, "Temperature :")};
  kit::WDialogRegister(d);
}

void Playing_Open() {
  PlotState& p = plot();
  Preferences& pr = prefs();
  g_saved_shown = p.Profile_Shown;
  g_saved_slots = pr.Slots;
  // Every slot gets the style of the first, so a profile looks the same whichever slot draws it.
  // This must follow the saving of the slots above.
  for (std::size_t k = 1; k < pr.Slots.size(); ++k) pr.Slots[k] = pr.Slots[0];
  kit::WDialogLoad(dialog_playing);
  kit::WDialogRangeInteger(progress, 1, std::max(store().num_profiles, 1));
  kit::WMessageEnable(kit::FieldChanged, true);
  kit::WMessageEnable(kit::TimerExpired, true);
  // The defaults of a fresh Player must agree with the controls set below: repeat on, reverse and
  // keep off, and trackbar 10, which gives 10000 / 10 = 1000 ms.
  g_player = Player{};
  std::fill(p.Profile_Shown.begin(), p.Profile_Shown.end(), false);
  p.Profile_Shown[0] = true;
  kit::WDialogSelect(dialog_playing);
  kit::WDialogPutTrackbar(speed, 10);
  kit::WDialogPutCheckBox(box_repeat, 1);
  kit::WDialogPutCheckBox(box_reverse, 0);
  kit::WDialogPutCheckBox(box_keep, 0);
  show_current();
  Plot_Refresh();
  kit::WDialogSelect(dialog_playing);
  kit::WDialogShow(-1, -1, 0, kit::SemiModeless);
}

bool Playing_Message(int itype, const kit::WIN_MESSAGE& msg) {
  Player& p = g_player;
  // Timer ticks are handled before the test on the window below, so they do not depend on which
  // window the message names.
  if (itype == kit::TimerExpired && msg.value1 == 1) {
    step(true);
    return false;
  }
  if (itype == kit::Expose && msg.win == 0) {
    Redisplay_Plot();
    return false;
  }
  if (msg.win != dialog_playing) return false;
  kit::WDialogSelect(dialog_playing);
  if (itype == kit::CloseRequest) return true;
  if (itype == kit::FieldChanged) {
    int v = 0;
    switch (msg.value1) {
      case box_repeat: kit::WDialogGetCheckBox(box_repeat, v), p.auto_repeat = v == 1; break;
      case box_reverse: kit::WDialogGetCheckBox(box_reverse, v), p.reverse = v == 1; break;
      case box_keep: kit::WDialogGetCheckBox(box_keep, v), p.keep = v == 1; break;
      case speed:
        kit::WDialogGetTrackbar(speed, v);
        // The lower bound of 1 keeps a zero position from dividing by zero. Position 50 gives 200
        // ms.
        p.interval = 10000 / std::max(v, 1);
        // A running timer is set again at once with the new interval; while paused, the interval
        // is only stored for the next Play.
        if (p.playing) kit::WMessageTimer(p.interval, 1);
        break;
      default: break;
    }
    return false;
  }
  if (itype != kit::PushButton) return false;
  switch (msg.value1) {
    case b_play:
      kit::WDialogFieldState(b_play, kit::FieldDisabled);
      kit::WDialogFieldState(b_step, kit::FieldDisabled);
      kit::WMessageTimer(p.interval, 1);
      p.playing = true;
      break;
    case b_pause:
      pause();
      break;
    // The timer is stopped first, so the film does not run on from profile 1 until Play is pressed
    // again.
    case b_first:
      pause();
      p.current = 1;
      only(1);
      show_current();
      Plot_Refresh();
      break;
    case b_step:
      step(false);
      break;
    case b_leave:
    // Button 2 ends the dialog just as Leave does.
    case 2:
      return true;
    default:
      break;
  }
  return false;
}

void Playing_Close() {
  kit::WMessageEnable(kit::FieldChanged, false);
  // The timer is stopped before its messages are switched off and the dialog is unloaded, so no
  // tick is left to drive a dialog that is gone.
  kit::WMessageTimer(0, 1);
  kit::WMessageEnable(kit::TimerExpired, false);
  g_player.playing = false;
  if (kit::WDialogLoaded(dialog_playing)) kit::WDialogUnload(dialog_playing);
  plot().Profile_Shown = g_saved_shown;
  prefs().Slots = g_saved_slots;
}

void Playing_Control() {
  // Playing_Open switches on the flag of profile 1 and shows its data, so at least one profile
  // must be loaded.
  if (store().num_profiles < 1) return;  // the command is disabled then
  Playing_Open();
  for (;;) {
    int itype = kit::NoMessage;
    kit::WIN_MESSAGE msg;
    kit::WDialogWaitMessage(dialog_playing, itype, msg);
    if (Playing_Message(itype, msg)) break;
  }
  Playing_Close();
}

}  // namespace vireo2006
