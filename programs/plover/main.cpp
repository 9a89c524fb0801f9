// plover: powder diffraction patterns calculated from a structure.
#include "plover.h"

int main(int argc, char** argv) { return plover::plover_main(argc, argv); }
