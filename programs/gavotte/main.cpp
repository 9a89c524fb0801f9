// gavotte: the windowed front end of the Fourier maps program fennet.
#include "gavotte.h"

int main(int argc, char** argv) { return gavotte::gavotte_main(argc, argv); }
