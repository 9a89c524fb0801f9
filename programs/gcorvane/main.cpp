// The windowed program gcorvane.
#include "gcorvane.h"

int main(int argc, char** argv) { return gcorvane::gcorvane_main(argc, argv); }
