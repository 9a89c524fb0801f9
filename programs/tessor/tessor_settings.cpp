// Reading of the settings file tessor.ini.
#include "tessor_settings.h"

#include "tessor_state.h"

namespace tessor {

void READ_TESSOR_INI() {
  // The sections are read in the next step; until then the defaults stand.
}

}  // namespace tessor
