/*
 * Resets the module's shared error flag together with its message.
 */
#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

void init_err_symm() { brtl::clear_error(err_symm, err_symm_mess); }

}  // namespace BRTL_Crystallographic_Symmetry
