#include "parvel.h"

int main(int argc, char** argv) { return parvel_main(argc, argv); }
