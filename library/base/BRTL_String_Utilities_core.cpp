/*
 * Resets the shared error flag and message together in one call.
 */
#include "BRTL_String_Utilities_core.h"

namespace BRTL_String_Utilities {

void init_err_string() { brtl::clear_error(err_string, err_string_mess); }

}  // namespace BRTL_String_Utilities
