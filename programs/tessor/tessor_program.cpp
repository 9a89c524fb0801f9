#include "tessor_program.h"

namespace tessor {

int run_program(int argc, char** argv) {
  (void)argc;
  (void)argv;
  return 0;
}

}  // namespace tessor
