// The model objects whose codes share the refinable-parameter numbering of a
// job.  Parameters are numbered over every object of the job (the atoms of
// each phase, the non-atomic list, molecules ...), so taking one out must
// lower the higher codes of all of them, not only of the object a line was
// read for.  A caller registers each object that holds codes once the object
// is in its final place (the registry keeps its address) and clears the
// registry when the job ends; an unregistered object is renumbered only by
// the routine called for it.  The code-line readers check, when the object
// they read for is registered, that the codes of all registered objects are
// dense; that check assumes that every object holding codes is registered.
#pragma once

#include <variant>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes {

void Register_Code_Holder(BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms);
void Register_Code_Holder(BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& crystal);
void Register_Code_Holder(BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule);
void Register_Code_Holder(NONATOMIC_PAR_LIST_TYPE& list);
void Register_Code_Holder(BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE& atoms);
void Register_Code_Holder(MAGNETIC_DOMAINS_TYPE& domains);
// Forgets one object (any registered kind) or all of them.
void Unregister_Code_Holder(const void* object);
void Clear_Code_Holders();
bool Is_Code_Holder(const void* object);

// Takes refinable parameter n out of the job: every registered object other
// than `done` (the object whose codes the caller has already released and
// renumbered; a molecule of a registered crystal is skipped there) loses its codes n (code and multiplier 0) and has its higher
// codes lowered by one; then the parameter leaves the vectors
// (Remove_Refinable_Parameter).  n outside 1 to Num_Refinable does nothing.
void Release_Refinable_Parameter(int n, const void* done = nullptr);

// Checks that the codes of the registered objects are dense: every code lies
// in 0 to Num_Refinable and every parameter 1 to Num_Refinable is held by at
// least one quantity.  A failure sets err_codes with the first fault found.
void Check_Refinement_Codes();

}  // namespace BRTL_Parameter_Codes
