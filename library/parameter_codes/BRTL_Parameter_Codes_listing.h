// Listings of the refinement: the refinable parameters of each kind of model
// object in one common row layout, the constraint relations (quantities that
// follow a parameter named after another quantity), the restraints and their
// costs.  Every routine writes to the given unit, standard output (6) when
// none is given, and changes nothing.
#pragma once

#include <optional>

#include "BRTL_Atom_TypeDef_magnetic.h"
#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_update.h"

namespace BRTL_Parameter_Codes {

// Atom list: parameter table, constraints table, and the distance, angle and
// torsion restraints with the atoms' labels and symmetry operators.
void Write_Refinable_Parameters(const ATOM_LIST_TYPE& atoms, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group,
                                std::optional<int> unit = std::nullopt);
// Molecular crystal: free atoms, atoms of the molecules and the molecules as
// rigid bodies; constraints among the free atoms and within each molecule.
void Write_Refinable_Parameters_MolCrys(const MOLECULAR_CRYSTAL_TYPE& crystal, std::optional<int> unit = std::nullopt);
// One molecule: its atoms and the molecule as a whole, with constraints.
void Write_Refinable_Parameters_Molecule(const MOLECULE_TYPE& molecule, std::optional<int> unit = std::nullopt);
// Magnetic atoms (moment components, phases, then basis coefficients of each
// atom's vector column) and domain populations; no constraints.
void Write_Refinable_Parameters_Magnetic(const MAGNETIC_ATOM_LIST_TYPE& atoms, const MAGNETIC_DOMAINS_TYPE* domains,
                                         const MAGNETIC_MODEL_TYPE& model, std::optional<int> unit = std::nullopt);
// The coded entries of a non-atomic list.
void Write_NonAtomic_Parameters(const NONATOMIC_PAR_LIST_TYPE& list, std::optional<int> unit = std::nullopt);
// One compact line per refinable parameter, from the vectors alone.
void Write_Refinable_Summary(std::optional<int> unit = std::nullopt);

// Observed against calculated value of every restraint, and the restraint
// cost of each kind; labels from the atom list.
void Write_Restraints_Report(const ATOM_LIST_TYPE& atoms, std::optional<int> unit = std::nullopt);

}  // namespace BRTL_Parameter_Codes
