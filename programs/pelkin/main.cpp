// pelkin06: powder pattern indexing by successive dichotomy.
#include "pelkin.h"

int main(int argc, char** argv) { return pelkin::pelkin_main(argc, argv); }
