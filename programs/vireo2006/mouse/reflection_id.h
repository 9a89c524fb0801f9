// The reflections under the pointer: the Bragg reflections of the shown
// Rietveld profile (in its tick rows) and the marks of the hkl-generation
// tool, labelled next to the pointer while it moves; a click collects the
// Rietveld ones in the clipboard dialog 128.
#pragma once

#include <array>

#include "kit.h"

namespace vireo2006 {

inline constexpr int dialog_clipboard = 128;
inline constexpr int max_found_reflections = 28;
using FoundReflections = std::array<int, max_found_reflections>;  // 1-based numbers, 0 past the count

// One search: the reflections within the tolerance of (x, y) (plot units),
// at most 28 in list order.  changed: the found set differs from the one
// labelled now; cleared: labels are on the screen and nothing was found.
void Search_PRF_Refl(float x, float y, bool& changed, bool& cleared, int& count, FoundReflections& list);
void Search_HKLGen_Refl(float x, float y, bool& changed, bool& cleared, int& count, FoundReflections& list);

// Run for every pointer movement without a zoom box: both searches, and the
// labels and highlights redrawn when the found sets change.
void Identify_Reflections(float x, float y);

// The Rietveld reflections of the last search (for the click).
int last_prf_count();
const FoundReflections& last_prf_list();

// Adds the listed reflections of the active Rietveld profile in front of
// the text of dialog 128 (loaded and shown first when it is not).
void ClipBoard_Add_Reflections(int count, const FoundReflections& list);
// Whether dialog 128 is loaded.
bool& clipboard_shown();
// The handler of dialog 128: "Clear" (1266) blanks the text, "Close"
// (1267) or the frame unloads the dialog.
void Ihand_ClipBoard(int itype, const kit::WIN_MESSAGE& msg);
void register_clipboard_dialog();

// Whether the hkl-generation tool is open; its marks are searched only then.
// The tool answers it (no tool: never).
inline bool (*hklgen_tool_open)() = [] { return false; };

// Forgets what is labelled (a new run, or tests).
void reset_reflection_labels();

}  // namespace vireo2006
