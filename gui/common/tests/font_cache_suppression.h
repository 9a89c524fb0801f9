// The font library keeps caches for the life of the process, which the leak
// checker of the sanitizer build would report; the kit's own programs get
// the same suppression from the kit (gui/kit_core.cpp).  Included once by
// each test program of gui/common, which does not link the kit.
#pragma once

#include "../../kit_sanitizer.h"

#if BRTL_KIT_ASAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
