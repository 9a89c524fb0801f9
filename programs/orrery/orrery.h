// Orrery: the windowed reciprocal-space visualiser.
#pragma once

namespace orrery {

// The whole program: settings, main window, message loop, settings again.
int orrery_main(int argc, char** argv);

}  // namespace orrery
