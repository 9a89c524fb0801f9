// Umbrella header of the module BRTL_Atom_TypeDef: the atom record and atom
// lists, the atoms of a cell, symmetry images, site constraints of
// second-rank tensors, the binary atom-list block, the atom listing and the
// extended atom record, and magnetic atoms.
#pragma once

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Atom_TypeDef_cell.h"
#include "BRTL_Atom_TypeDef_images.h"
#include "BRTL_Atom_TypeDef_constraints.h"
#include "BRTL_Atom_TypeDef_binary.h"
#include "BRTL_Atom_TypeDef_listing.h"
#include "BRTL_Atom_TypeDef_extended.h"
#include "BRTL_Atom_TypeDef_magnetic.h"
