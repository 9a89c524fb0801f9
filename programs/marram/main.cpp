// marram: six picture buttons that start calculation programs.
#include "marram.h"

int main(int argc, char** argv) { return marram::marram_main(argc, argv); }
