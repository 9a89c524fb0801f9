// ferrin: magnetic space groups, their operators, Wyckoff positions and orbits.
#include "ferrin.h"

int main(int argc, char** argv) { return ferrin::ferrin_main(argc, argv); }
