// The windowed program gtrimmel.
#include "gtrimmel.h"

int main(int argc, char** argv) { return gtrimmel::gtrimmel_main(argc, argv); }
