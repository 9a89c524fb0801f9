/*
 * Runs quenby_main through Run_Guarded and returns its result as exit status.
 */
#include "BRTL_PDF_Calc.h"
#include "quenby.h"

int main(int argc, char** argv) { return BRTL_PDF_Calc::Run_Guarded(quenby_main, argc, argv, "Quenby"); }
