// Umbrella header of the module BRTL_Parameter_Codes: refinement codes,
// multipliers and refinable parameters of atoms, magnetic structures and
// molecular crystals.
#pragma once

#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_restraints.h"
#include "BRTL_Parameter_Codes_symmetry.h"
#include "BRTL_Parameter_Codes_atoms.h"
#include "BRTL_Parameter_Codes_magnetic.h"
#include "BRTL_Parameter_Codes_molcrys.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_molecule.h"
#include "BRTL_Parameter_Codes_update.h"
#include "BRTL_Parameter_Codes_listing.h"
