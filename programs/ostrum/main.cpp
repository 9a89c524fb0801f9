// ostrum: propagation-vector search from satellite positions.
#include "ostrum.h"

int main(int argc, char** argv) { return ostrum::ostrum_main(argc, argv); }
