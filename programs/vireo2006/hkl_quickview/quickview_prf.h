// The Quick View PRF child window: a folder of profile files (.prf, .qfw)
// browsed one at a time in a plot of its own, with its own zoom, and the
// shown profile copied into the main window.
#pragma once

#include <string>

#include "data_io/profile_store.h"
#include "kit_core.h"

namespace vireo2006 {

inline constexpr int toolbar_qvprf = 30105;
inline constexpr int dialog_qvprf_progress = 120;
inline constexpr int qvprf_max_files = 2000;

void register_qvprf_resources();

// Opens the window (command 40030 disables its menu item and calls this).
void Open_Win_QVPRF();
// The handler of the window's messages.
void ihand_winqvprf(int itype, const kit::WIN_MESSAGE& msg);
// Draws the current file in the range.
void Plot_QVPRF(float xmin, float xmax, float ymin, float ymax);
void QVPRF_Clear_Window();

// Window handle (40 before the first opening), open flag, and what tests
// and the preferences dialog read.
int qvprf_handle();
bool QVPRF_Active();
int qvprf_file_count();
int qvprf_current();
std::string qvprf_file_name(int i);
const DIFFRACTION_PATTERN_TYPE& qvprf_pattern();
// Full range and the range drawn last: xmin, xmax, ymin, ymax.
std::array<float, 4> qvprf_full_range();
std::array<float, 4> qvprf_drawn_range();
void reset_qvprf();

}  // namespace vireo2006
