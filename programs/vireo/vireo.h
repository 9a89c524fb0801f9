// The older windowed plotting program: its callable main routine.
#pragma once

namespace vireo {

// Runs the program: start-up, main window and its loop; the exit status.
int vireo_main(int argc, char** argv);

}  // namespace vireo
