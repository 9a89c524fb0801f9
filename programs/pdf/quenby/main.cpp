#include "quenby.h"

int main(int argc, char** argv) { return quenby_main(argc, argv); }
