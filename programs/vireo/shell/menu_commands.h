// The menu and toolbar commands of the plot's appearance, printing, the
// colour and font choosers, the toolbar navigation and the outside
// programs started by name.
#pragma once

namespace vireo {

// Carries out command `id` with its log lines; false for an id it does not
// carry.
bool menu_command(int id);

}  // namespace vireo
