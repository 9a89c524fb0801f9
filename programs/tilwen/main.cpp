// tilwen: superstructure-cell and propagation-vector search in a text window.
#include "tilwen.h"

int main(int argc, char** argv) { return tilwen::tilwen_main(argc, argv); }
