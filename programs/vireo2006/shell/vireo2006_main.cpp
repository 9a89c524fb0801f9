#include "vireo2006.h"

namespace vireo2006 {

int vireo2006_main(int, char**) { return 0; }

}  // namespace vireo2006
