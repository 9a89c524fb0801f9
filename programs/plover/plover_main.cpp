#include "plover.h"

namespace plover {

int plover_main(int, char**) { return 0; }

}  // namespace plover
