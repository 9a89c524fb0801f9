// marlow90: trial-and-error indexing of powder patterns.
#include "marlow.h"

int main(int argc, char** argv) { return marlow::marlow_main(argc, argv); }
