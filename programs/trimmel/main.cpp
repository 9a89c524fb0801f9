// The console program Trimmel.
#include "trimmel.h"

int main(int argc, char** argv) { return TRIMMEL::trimmel_main(argc, argv); }
