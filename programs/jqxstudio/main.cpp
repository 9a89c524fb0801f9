// jqx_studio: the structure viewer.
#include "jqxstudio.h"

int main(int argc, char** argv) { return jqxstudio::jqxstudio_main(argc, argv); }
