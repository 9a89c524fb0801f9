// fennet: the Fourier maps console program.
#include "fennet.h"

int main(int argc, char** argv) { return fennet::fennet_main(argc, argv); }
