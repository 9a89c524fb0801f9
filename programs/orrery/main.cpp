// orrery: the windowed reciprocal-space visualiser.
#include "orrery.h"

int main(int argc, char** argv) { return orrery::orrery_main(argc, argv); }
