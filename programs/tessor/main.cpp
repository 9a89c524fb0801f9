// tessor: the console crystallographic calculator.
#include "tessor_program.h"

int main(int argc, char** argv) { return tessor::run_program(argc, argv); }
