// vireo: the older windowed plotting program of powder patterns.
#include "vireo.h"

int main(int argc, char** argv) { return vireo::vireo_main(argc, argv); }
