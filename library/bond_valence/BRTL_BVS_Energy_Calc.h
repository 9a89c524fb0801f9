// Bond-valence energy module BRTL_BVS_Energy_Calc: electrostatic energy of
// point charges by Ewald summation.
#pragma once

#include "BRTL_Atom_TypeDef_cell.h"
#include "BRTL_Math_types.h"

namespace BRTL_BVS_Energy_Calc {

// Electrostatic energy per site, in eV, of the charges Cell_Charges at the
// fractional positions Cell_Coords (Cell_Count sites) of the cell whose
// lattice vectors are the columns of `lattice` (A), volume `volume` (A^3).
// Ewald split with alpha = 0.4 1/A, real-space cut-off 12 A, reciprocal
// cut-off 4 1/A (2 pi included).  The sum is that of a neutral cell; no
// background term is added.  No sites give 0.
void Ewald_Energy(const brtl::Mat3f& lattice, float volume,
                  const BRTL_Atom_TypeDef::ATOMS_CELL_TYPE& sites, double& energy);

}  // namespace BRTL_BVS_Energy_Calc
