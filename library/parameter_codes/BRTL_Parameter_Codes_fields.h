// Walks over the code and multiplier of every refinable quantity of a model
// object, for the routines that treat all of them alike (dropping a code,
// renumbering, clearing, checking that the codes are dense).  The one list
// of the fields of each record.
// fn(int& code, float& multiplier) is called once per quantity.
#pragma once

#include <algorithm>

#include "BRTL_Atom_TypeDef_magnetic.h"
#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes::detail {

template <class A, class F>
void for_each_atom_code(A& a, F&& fn) {
  for (int k = 0; k < 3; ++k) fn(a.Coords_Code[k], a.Coords_Mul[k]);
  fn(a.Biso_Code, a.Biso_Mul);
  fn(a.Occ_Code, a.Occ_Mul);
  for (int k = 0; k < 6; ++k) fn(a.Aniso_Code[k], a.Aniso_Mul[k]);
}

template <class L, class F>
void for_each_list_code(L& list, F&& fn) {
  const int n = std::min<int>(list.Atom_Count, static_cast<int>(list.Atoms.size()));
  for (int i = 0; i < n; ++i) for_each_atom_code(list.Atoms[i], fn);
}

template <class M, class F>
void for_each_molecule_code(M& m, F&& fn) {
  for (int k = 0; k < 3; ++k) fn(m.Centre_Code[k], m.Centre_Mult[k]);
  for (int k = 0; k < 3; ++k) fn(m.Orient_Code[k], m.Orient_Mult[k]);
  for (int k = 0; k < 6; ++k) fn(m.T_Code[k], m.T_Mult[k]);
  for (int k = 0; k < 6; ++k) fn(m.L_Code[k], m.L_Mult[k]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) fn(m.S_Code[i][j], m.S_Mult[i][j]);
  const int n = usable_molecule_atoms(m);
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) fn(m.Atom_Coord_Code[i][k], m.Atom_Coord_Mult[i][k]);
    fn(m.Atom_Biso_Code[i], m.Atom_Biso_Mult[i]);
    fn(m.Atom_Occ_Code[i], m.Atom_Occ_Mult[i]);
  }
}

template <class C, class F>
void for_each_molcrys_code(C& c, F&& fn) {
  const int nf = std::min<int>(c.N_Free_Atoms, static_cast<int>(c.Free_Atoms.size()));
  for (int i = 0; i < nf; ++i) for_each_atom_code(c.Free_Atoms[i], fn);
  const int nm = std::min<int>(c.N_Molecules, static_cast<int>(c.Molecules.size()));
  for (int i = 0; i < nm; ++i) for_each_molecule_code(c.Molecules[i], fn);
}

// All twelve vector columns of a magnetic atom, and of every atom of a list.
template <class A, class F>
void for_each_magnetic_atom_code(A& a, F&& fn) {
  for (int k = 0; k < BRTL_Atom_TypeDef::max_mag_kvectors; ++k) {
    for (int j = 0; j < 3; ++j) fn(a.Moment_Real_Code[k][j], a.Moment_Real_Mult[k][j]);
    for (int j = 0; j < 3; ++j) fn(a.Moment_Imag_Code[k][j], a.Moment_Imag_Mult[k][j]);
    fn(a.Phase_Code[k], a.Phase_Mult[k]);
    for (int c = 0; c < 12; ++c) fn(a.Coeff_Code[k][c], a.Coeff_Mult[k][c]);
  }
}

template <class L, class F>
void for_each_magnetic_code(L& list, F&& fn) {
  const int n = usable_magnetic_atoms(list);
  for (int i = 0; i < n; ++i) for_each_magnetic_atom_code(list.Atom[i], fn);
}

// Domain populations in use: the first of each domain, the second as well
// under chirality; `both` walks both parts whatever the flag says.
template <class D, class F>
void for_each_domain_code(D& d, F&& fn, bool both = false) {
  const int nd = usable_domains(d);
  const int nch = (both || d.Chirality) ? 2 : 1;
  for (int i = 0; i < nd; ++i)
    for (int c = 0; c < nch; ++c) fn(d.Population_Code[i][c], d.Population_Mult[i][c]);
}

template <class L, class F>
void for_each_nonatomic_code(L& list, F&& fn) {
  const int n = std::min<int>(list.Npar, static_cast<int>(list.Par.size()));
  for (int i = 0; i < n; ++i) fn(list.Par[i].Code, list.Par[i].Multiplier);
}

}  // namespace BRTL_Parameter_Codes::detail
