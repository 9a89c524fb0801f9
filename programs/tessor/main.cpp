// tessor: the console crystallographic calculator.
#include "tessor_program.h"

int main(int argc, char** argv) { return tessor::main_routine(argc, argv); }
