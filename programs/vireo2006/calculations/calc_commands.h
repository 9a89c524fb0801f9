// The menu commands of the profile calculations (smoothing, arithmetic,
// the automatic searches) as the root window runs them.
#pragma once

#include <vector>

namespace vireo2006 {

// The commands handled here.
const std::vector<int>& calculation_commands();

// Runs one of them: the message of a failure in an error box (none for
// "Cancelled"), then the plot drawn again.  False for another command.
bool Run_Calculation_Command(int id);

void register_calculation_dialogs();

}  // namespace vireo2006
