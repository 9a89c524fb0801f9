// Calculations, listings and CIF routines that the structure input calls and
// that other areas of the calculator own.  Until their owners build them they
// list nothing and write no file; those that only fill the job state do so
// quietly.  The cell and space-group routines are in
// calculations/tessor_calculations.h, the chemistry and reciprocal-space ones
// in calculations/tessor_recip_chem.h.
#pragma once

#include <string>
#include <string_view>

#include "tessor_calculations.h"
#include "tessor_recip_chem.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_beam_listings.h"

namespace tessor {


}  // namespace tessor
