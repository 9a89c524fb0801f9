// The console program Trimmel.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "trimmel.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A run allocates and frees arrays of a few hundred kilobytes per phase
  // (ordering, key table, groups): kept in the heap and not handed back to
  // the system, the next phase reuses their pages instead of touching new
  // ones, each at the cost of a page fault.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  return TRIMMEL::trimmel_main(argc, argv);
}
