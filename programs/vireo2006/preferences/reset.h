// Reset of the root window: forgets every loaded profile and the state
// that hangs on them (the recent files and the preferences stay).
#pragma once

namespace vireo2006 {

void Clear_All_Profiles();

}  // namespace vireo2006
