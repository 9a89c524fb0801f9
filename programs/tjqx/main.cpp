// The windowed program tjqx.
#include "tjqx.h"

int main(int argc, char** argv) { return tjqx::tjqx_main(argc, argv); }
