// Calculations, listings and CIF routines that the structure input calls and
// that other areas of the calculator own.  Until their owners build them they
// list nothing and write no file; those that only fill the job state do so
// quietly (the species check).  The cell and space-group routines are in
// calculations/tessor_calculations.h.
#pragma once

#include <string>
#include <string_view>

#include "tessor_calculations.h"
#include "tessor_cif.h"

namespace tessor {

// Theta of the loaded reflections.
void CALCUL_THETA();
void DENSITY_CALCULATION();
void MOLECULAR_WEIGHT();
// SPECIES_IDENTIFIED when every SFAC_TYPES symbol is an element.
void ATOMIC_IDENTIFICATION(std::string_view option);
void WRITE_CIF_FILE(std::string_view item);
void WRITE_WAVE_FEATURES();
void GET_CRYSTAL_SIZE_MIN_MAX();
void CRYSTAL_VOLUME_CALCULATION(std::string_view option);

}  // namespace tessor
