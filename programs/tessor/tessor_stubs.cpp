#include "tessor_stubs.h"

#include <string>

#include "tessor_state.h"

namespace tessor {

void WRITE_WAVE_FEATURES() {}

}  // namespace tessor
