// vireo-2006: the windowed plotting program of powder patterns.
#pragma once

namespace vireo2006 {

// Runs the program: argument 1 a file to open, arguments 2 and 3 the
// window's width and height.  Returns the exit status.
int vireo2006_main(int argc, char** argv);

}  // namespace vireo2006
