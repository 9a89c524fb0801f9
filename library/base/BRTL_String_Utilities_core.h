// String utilities: the module error pair.
//
// A routine of the module that fails sets `err_string` and copies its message
// into `err_string_mess` (kept whole); the caller tests the flag
// right after the call.  Which routines clear the pair on entry is stated at
// each routine.
#pragma once

#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_String_Utilities {

inline bool err_string = false;
inline brtl::Message err_string_mess;

// Sets `err_string` false and `err_string_mess` blank.
void init_err_string();

}  // namespace BRTL_String_Utilities
