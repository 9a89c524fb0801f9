#include "tessor_stubs.h"

#include <string>

#include "tessor_state.h"

namespace tessor {


}  // namespace tessor
