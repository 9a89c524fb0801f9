// vireo-2006: the windowed plotting program of powder patterns.
#include "vireo2006.h"

int main(int argc, char** argv) { return vireo2006::vireo2006_main(argc, argv); }
