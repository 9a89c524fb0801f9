/*
 * Finds the reflections near the pointer, labels them on the plot, and collects Rietveld ones as
 * text in a dialog. Each search scans its list, compares the result with the set found last time,
 * and reports whether labels must be drawn or removed, so the plot is redrawn only when the set
 * changes. The Rietveld and hkl searches keep separate results, and the last Rietveld one stays
 * readable for a later click. The clipboard part shares only a flag that tells whether its dialog
 * is loaded.
 */
#include "mouse/reflection_id.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "brtl_format.h"
#include "brtl_text.h"
#include "data_io/profile_store.h"
#include "graphics/highlights.h"
#include "graphics/plot_engine.h"
#include "graphics/plot_state.h"
#include "kit_dialog.h"
#include "preferences/preferences.h"
#include "preferences/startup_config.h"

namespace vireo2006 {

namespace {

// Limits in bytes for the whole dialog text and for one added group.
constexpr std::size_t clipboard_size = 10000, group_size = 2000;
constexpr int clipboard_text = 1264, clipboard_clear = 1266, clipboard_close = 1267;
constexpr int hkl_label_width = 14;

// A search result and the one labelled on the screen.
struct Found {
  int count = 0;
  FoundReflections list{};
  // `previous` holds what the last comparison saw and is looked at only while previous_valid is
  // true, that is, when that set wasn't empty.
  FoundReflections previous{};
  int previous_count = 0;
  bool previous_valid = false;
};
Found g_prf, g_hkl;
bool g_clipboard_shown = false;

// Numbers past the 28th are dropped, so count never runs beyond the array.
void keep(Found& f, int j) {
  if (f.count < max_found_reflections) f.list[static_cast<std::size_t>(f.count++)] = j;
}

// The comparison with the labelled set, which the result then replaces.
void compare(Found& f, bool& changed, bool& cleared) {
  changed = cleared = false;
  if (!f.previous_valid) {
    changed = f.count > 0;
  } else if (f.count == 0) {
    cleared = true;
  } else {
    // Element by element is enough, since both searches add numbers in rising order. With 4 and 5
    // labelled, finding only 5 is a change; finding 4 and 5 again sets neither flag.
    changed = f.count != f.previous_count ||
              !std::equal(f.list.begin(), f.list.begin() + f.count, f.previous.begin());
  }
  f.previous = f.list;
  f.previous_count = f.count;
  // An empty result makes the set invalid, so `cleared` is reported once and not again for each
  // further move over empty space.
  f.previous_valid = f.count > 0;
}

void give(const Found& f, int& count, FoundReflections& list) {
  count = f.count;
  list = f.list;
}

// Leaves `previous` untouched for compare, and zeroes the list so entries past the count are 0.
void clear_result(Found& f) {
  f.count = 0;
  f.list.fill(0);
}

void find_prf(float x, float y) {
  clear_result(g_prf);
  const ProfileStore& s = store();
  if (s.prf_profile_index <= 0) {
    std::cout << "Fault: /dezev_win_root/ ProfilePRFactive=0\n";
    return;
  }
  if (s.prf_profile_index > s.num_profiles) {
    std::cout << "Fault: /dezev_win_root/ ProfilePRFactive>nperfiles\n";
    return;
  }
  const PRF_INFO_ADD_TYPE& e = s.info(s.prf_profile_index);
  const PlotState& p = plot();
  // Keeps the row index between 0 and 15.
  const int phases = std::clamp(p.Prf_Phases, 1, 16);
  // The band reaches from the bottom of the last phase's tick row to the top of the first one's; a
  // pointer elsewhere finds nothing.
  const float band_low = p.Tick_Base_Y + p.Tick_Bottom[static_cast<std::size_t>(phases - 1)];
  const float band_high = p.Tick_Base_Y + p.Tick_Top[0];
  const int n = std::min(e.num_reflections, static_cast<int>(e.refl_position.size()));
  if (n < 1 || x < p.Xwin_Min || x > p.Xwin_Max || y < band_low || y > band_high) return;
  // Two percent of the window width to either side, ends not included. In a window from 10 to 60
  // that is 1.0, so a pointer at 30 takes positions between 29 and 31.
  const float t = 0.02f * (p.Xwin_Max - p.Xwin_Min);
  for (int j = 1; j <= n && g_prf.count < max_found_reflections; ++j) {
    const float r = e.refl_position[static_cast<std::size_t>(j - 1)];
    if (x - t < r && r < x + t) keep(g_prf, j);
  }
}

void find_hkl(float x, float y) {
  clear_result(g_hkl);
  const PlotState& p = plot();
  const PeakLists& l = lists();
  if (x < p.Xwin_Min || x > p.Xwin_Max || y < p.Ywin_Min || y > p.Ywin_Max) return;
  const float t = 0.01f * (p.Xwin_Max - p.Xwin_Min);
  const int n = std::min(l.NHKLGen_Lines, static_cast<int>(l.HKLGen_Refl.size()));
  for (int j = 1; j <= n && g_hkl.count < max_found_reflections; ++j) {
    const HKLGEN_REFL_TYPE& m = l.HKLGen_Refl[static_cast<std::size_t>(j - 1)];
    // Half the tolerance of the Rietveld search, and the pointer must also be below the top of the
    // mark.
    if (x - t < m.position && m.position < x + t && m.height > y) keep(g_hkl, j);
  }
}

}  // namespace

// Each call replaces the remembered set, so the flags have to be acted on at once: a second call
// at the same point reports no change.
void Search_PRF_Refl(float x, float y, bool& changed, bool& cleared, int& count, FoundReflections& list) {
  find_prf(x, y);
  compare(g_prf, changed, cleared);
  give(g_prf, count, list);
}

void Search_HKLGen_Refl(float x, float y, bool& changed, bool& cleared, int& count, FoundReflections& list) {
  find_hkl(x, y);
  compare(g_hkl, changed, cleared);
  give(g_hkl, count, list);
}

void Identify_Reflections(float x, float y) {
  bool changed = false, cleared = false;
  int count = 0;
  FoundReflections list{};
  std::vector<std::string> labels;
  if (prefs().Refl_Live_Mode && store().prf_profile_shown && plot().Show_Reflections) {
    Search_PRF_Refl(x, y, changed, cleared, count, list);
    if (cleared) {
      Redisplay_Plot();
    } else if (changed && count > 0) {
      const PRF_INFO_ADD_TYPE& e = store().info(store().prf_profile_index);
      int width = 0;
      for (int k = 0; k < count; ++k) {
        const auto j = static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1);
        // A reflection without a label gets an empty one, so labels and list stay the same length.
        labels.emplace_back(j < e.refl_label.size() ? e.refl_label[j].trimmed() : std::string_view{});
        width = std::max(width, static_cast<int>(labels.back().size()));
      }
      // Redrawing comes first, since it has to take the old labels off before the new marks and
      // box are drawn.
      Redisplay_Plot();
      Mark_PRF_Reflections(count, list);
      Draw_Label_Box(x, y, count, width, labels);
    }
  }
  if (hklgen_tool_open() && lists().NHKLGen_Lines > 0) {
    Search_HKLGen_Refl(x, y, changed, cleared, count, list);
    if (cleared) {
      Redisplay_Plot();
    } else if (changed && count > 0) {
      // The vector may still hold the Rietveld labels from above.
      labels.clear();
      for (int k = 0; k < count; ++k)
        labels.emplace_back(lists().HKLGen_Refl[static_cast<std::size_t>(list[static_cast<std::size_t>(k)] - 1)].label.trimmed());
      Redisplay_Plot();
      Mark_HklGen_Lines(count, list);
      Draw_Label_Box(x, y, count, hkl_label_width, labels);
    }
  }
}

// Both give the live result of the latest search, so they are empty when the pointer was last off
// the tick rows.
int last_prf_count() { return g_prf.count; }
const FoundReflections& last_prf_list() { return g_prf.list; }

bool& clipboard_shown() { return g_clipboard_shown; }

void ClipBoard_Add_Reflections(int count, const FoundReflections& list) {
  if (count < 1) return;
  const ProfileStore& s = store();
  if (s.prf_profile_index < 1 || s.prf_profile_index > s.num_profiles) return;
  if (!g_clipboard_shown) {
    g_clipboard_shown = true;
    kit::WDialogLoad(dialog_clipboard);
    kit::WDialogShow(200, 100, 0, kit::Modeless);
  }
  kit::WDialogSelect(dialog_clipboard);
  const std::string& end = config().Line_End;
  std::string shown;
  kit::WDialogGetString(clipboard_text, shown);
  // The field may give its lines back with bare line feeds.
  std::string old;
  // Brings line ends to one form: carriage returns are dropped and each line feed becomes
  // Line_End, so repeated additions don't double them.
  for (char c : shown) {
    if (c == '\r') continue;
    if (c == '\n') old += end;
    else old += c;
  }
  const PRF_INFO_ADD_TYPE& e = s.info(s.prf_profile_index);
  std::string group;
  const int n = std::min(count, max_found_reflections);
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(list[static_cast<std::size_t>(k - 1)] - 1);
    // This also skips a list entry of 0, because 0 - 1 becomes a huge unsigned index.
    if (j >= e.refl_position.size()) continue;
    const std::string_view label = j < e.refl_label.size() ? e.refl_label[j].trimmed() : std::string_view{};
    // Each line goes in front of the earlier ones, so three reflections appear as 3, 2, 1. Cutting
    // at group_size therefore loses the first ones listed.
    group = brtl::fmt::edit_i(k, 4) + ") " + brtl::fmt::edit_f(e.refl_position[j], 10, 4) + std::string(label) + end +
            std::string(brtl::trim_right(group));
    if (group.size() > group_size) group.resize(group_size);
  }
  // The new group stands above the older text, so the cut at clipboard_size removes the oldest
  // entries.
  std::string text = std::string(brtl::trim_right(group)) + "---------" + end + std::string(brtl::trim_right(old));
  if (text.size() > clipboard_size) text.resize(clipboard_size);
  kit::WDialogPutString(clipboard_text, brtl::trim_right(text));
}

void Ihand_ClipBoard(int itype, const kit::WIN_MESSAGE& msg) {
  if ((itype == kit::PushButton && msg.value1 == clipboard_close) || itype == kit::CloseRequest) {
    kit::WDialogSelect(dialog_clipboard);
    kit::WDialogUnload(dialog_clipboard);
    // Without this the next addition would skip loading the dialog and select one that is gone.
    g_clipboard_shown = false;
  } else if (itype == kit::PushButton && msg.value1 == clipboard_clear) {
    kit::WDialogSelect(dialog_clipboard);
    kit::WDialogPutString(clipboard_text, " ");
  }
}

void register_clipboard_dialog() {
  kit::DialogResource d{dialog_clipboard, "Vireo ClipBoard", 420, 300, {}};
  // Editable, so what the user types here is read back and kept by the next addition.
  d.fields.push_back({.id = clipboard_text, .kind = kit::FieldKind::Text, .x = 10, .y = 10, .width = 400, .height = 240,
                      .editable = true});
  d.fields.push_back({.id = clipboard_clear, .kind = kit::FieldKind::PushButton, .text = "Clear", .x = 10, .y = 260,
                      .width = 80, .height = 28});
  d.fields.push_back({.id = clipboard_close, .kind = kit::FieldKind::PushButton, .text = "Close", .x = 330, .y = 260,
                      .width = 80, .height = 28});
  kit::WDialogRegister(d);
}

// Resets variables only and makes no kit call, so it doesn't unload an open dialog. The next
// search that finds something reports a change.
void reset_reflection_labels() {
  g_prf = Found{};
  g_hkl = Found{};
  g_clipboard_shown = false;
}

}  // namespace vireo2006
