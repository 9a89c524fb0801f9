// Helpers shared by the files of the module (not part of its interface).
#pragma once

#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes::detail {

// One drop of code N over the fields of objects: pass 1 clears the codes
// equal to N, pass 2 lowers the codes above N.
struct CodeDrop {
  int N = 0;
  int pass = 1;
  bool dropped = false;
  void visit(int& code, float& mult);
};

// Drops code N from the fields that visit_all hands to the CodeDrop, then
// removes parameter N, renumbering every registered object other than
// `object` (the one visit_all walks) as well.  An N outside 1..Num_Refinable, or one that no field
// holds, changes nothing (lowering the higher codes without removing N would
// point them at the wrong parameters).
template <typename F>
void drop_code(int N, F&& visit_all, const void* object) {
  if (N < 1 || N > Num_Refinable) return;
  CodeDrop d{N};
  visit_all(d);
  if (!d.dropped) return;
  d.pass = 2;
  visit_all(d);
  Release_Refinable_Parameter(N, object);
}

void visit_atom(CodeDrop& d, ATOM_TYPE& atom);
void visit_molecule(CodeDrop& d, MOLECULE_TYPE& molecule);
void visit_magnetic_atom(CodeDrop& d, MAGNETIC_ATOM_TYPE& atom);

// Numbers of records a routine may address: the stated count, never more
// than the arrays hold, never below 0.
int usable_atoms(const ATOM_LIST_TYPE& atoms);
int usable_free_atoms(const MOLECULAR_CRYSTAL_TYPE& crystal);
int usable_molecules(const MOLECULAR_CRYSTAL_TYPE& crystal);
int usable_molecule_atoms(const MOLECULE_TYPE& molecule);
int usable_magnetic_atoms(const MAGNETIC_ATOM_LIST_TYPE& atoms);
int usable_domains(const MAGNETIC_DOMAINS_TYPE& domains);

}  // namespace BRTL_Parameter_Codes::detail
