// The settings file tessor.ini.
#pragma once

namespace tessor {

// Finds tessor.ini (the current folder, else the folder named by TESSOR, else
// the one named by VIREO) and sets what it names over the current values.
// Called after TESSOR_INIT at start-up, again once the command line has been
// read, and by each reset.
void READ_TESSOR_INI();

}  // namespace tessor
