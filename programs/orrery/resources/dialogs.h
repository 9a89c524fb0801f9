// The program's numbered dialogs, registered with the kit once at start-up.
#pragma once

namespace orrery {

// Dialog numbers.
enum DialogId : int {
  DlgCircles = 103,
  DlgZoneAxis = 105,
  DlgCellSettings = 106,
  DlgSpaceGroup = 109,
  DlgResolution = 110,
  DlgCells = 111,
  DlgEdAngles = 112,
  DlgCellChange = 115,
  DlgXyzLimits = 116,
  DlgLevels = 118,
  DlgTolerances = 119,
};

// Rows of the plane grid of dialog 112.
inline constexpr int ed_grid_rows = 40;

void Register_Dialogs();

}  // namespace orrery
