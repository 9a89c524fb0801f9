// The program's numbered dialogs, registered with the kit once at start-up.
#pragma once

namespace orrery {

// Dialog numbers.
enum DialogId : int {
  DlgZoneAxis = 105,
  DlgSpaceGroup = 109,
  DlgResolution = 110,
  DlgLevels = 118,
  DlgTolerances = 119,
};

void Register_Dialogs();

}  // namespace orrery
