// Parvel: the G(r) of the first phase of a QBF job on the grid of its first
// pattern, written as a pair list, an XYDATA file and a ".prf" file beside
// the listing.
#pragma once

int parvel_main(int argc, char** argv);
