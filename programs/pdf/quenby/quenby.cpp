#include "quenby.h"

int quenby_main(int, char**) { return 0; }
