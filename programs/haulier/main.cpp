// Haulier: data-base retrieval of numors.
#include "haulier.h"

int main(int argc, char** argv) { return haulier::haulier_main(argc, argv); }
