// pellow: information on the magnetic space groups.
#include "pellow.h"

int main(int argc, char** argv) { return pellow::pellow_main(argc, argv); }
