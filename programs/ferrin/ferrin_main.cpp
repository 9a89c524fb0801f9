/*
 * Gives a button handler that answers true and a run returning 0.
 */
#include "ferrin.h"

namespace ferrin {

bool Handle_Button(int) { return true; }
int ferrin_main(int, char**) { return 0; }

}  // namespace ferrin
