// Quenby: refinement of the structure models of a QBF job's phases against
// the observed G(r) of its patterns, or (JUST_CALC, "calc") G(r) only.
#pragma once

int quenby_main(int argc, char** argv);
