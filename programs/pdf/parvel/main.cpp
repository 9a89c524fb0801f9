/*
 * Runs parvel_main through Run_Guarded and returns its result as exit status.
 */
#include "BRTL_PDF_Calc.h"
#include "parvel.h"

int main(int argc, char** argv) { return BRTL_PDF_Calc::Run_Guarded(parvel_main, argc, argv, "Parvel"); }
