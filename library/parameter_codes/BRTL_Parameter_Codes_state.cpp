/*
 * Manages the refinable parameters as parallel vectors, with parameter k at index k-1 in each of
 * them. Num_Refinable is the number in use and Max_Refinable the allocated size. New parameters go
 * to the end, and removing one moves the later ones down, so the codes in the model objects must
 * be lowered in step. The Drop_Code routines do that for one kind of object each, by handing a
 * walk over its codes to drop_code together with the object's address.
 */
#include "BRTL_Parameter_Codes_state.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "BRTL_Parameter_Codes_fields.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

void init_err_codes() { brtl::clear_error(err_codes, err_codes_mess); }

namespace {

// assign overwrites old entries as well, whereas grow_vectors uses resize and keeps them.
void size_vectors(std::size_t n) {
  Refinable_Values.assign(n, 0.0f);
  Refinable_Sigmas.assign(n, 0.0f);
  Refinable_Shifts.assign(n, 0.0f);
  Refinable_Names.assign(n, brtl::FString<20>{});
  Refinable_Bounds.assign(n, std::array<float, 3>{});
  Refinable_Conditions.assign(n, 0);
  Refinable_Owners.assign(n, 0);
}

void grow_vectors(int k) {
  // Takes the largest of the number needed, twice the old size and 16: empty vectors go to 16, and
  // a 17th parameter takes them to 32. All the vectors must get the same size, since
  // set_refinable_entry tests only Refinable_Values before it writes to the others.
  const std::size_t n = std::max<std::size_t>({static_cast<std::size_t>(k), 2 * Refinable_Values.size(), 16});
  Refinable_Values.resize(n, 0.0f);
  Refinable_Sigmas.resize(n, 0.0f);
  Refinable_Shifts.resize(n, 0.0f);
  Refinable_Names.resize(n, brtl::FString<20>{});
  Refinable_Bounds.resize(n, std::array<float, 3>{});
  Refinable_Conditions.resize(n, 0);
  Refinable_Owners.resize(n, 0);
  Max_Refinable = static_cast<int>(n);
}

}  // namespace

void Allocate_Refinable_Vectors(int n) {
  size_vectors(0);
  Refinable_Values.shrink_to_fit();
  Refinable_Sigmas.shrink_to_fit();
  Refinable_Shifts.shrink_to_fit();
  Refinable_Names.shrink_to_fit();
  Refinable_Bounds.shrink_to_fit();
  Refinable_Conditions.shrink_to_fit();
  Refinable_Owners.shrink_to_fit();
  // Empty vectors are still usable, because the first entry written makes them grow.
  if (n <= 0) {
    Max_Refinable = 0;
    return;
  }
  size_vectors(static_cast<std::size_t>(n));
  Max_Refinable = n;
}

// Trailing blanks of the code name are removed so that the label follows it directly.
brtl::FString<20> parameter_name(std::string_view code_name, std::string_view label) {
  std::string s(brtl::trim_right(code_name));
  s += brtl::trim_right(label);
  return brtl::FString<20>(s);
}

void set_refinable_entry(int k, float value, std::string_view name, float lower, float upper, float step,
                         int condition, int owner) {
  // Numbers start at 1; a 0, the code of a fixed quantity, would give an index below the vector.
  if (k < 1) return;
  if (static_cast<std::size_t>(k) > Refinable_Values.size()) grow_vectors(k);
  const std::size_t i = static_cast<std::size_t>(k - 1);
  Refinable_Values[i] = value;
  Refinable_Names[i] = name;
  Refinable_Bounds[i] = {lower, upper, step};
  Refinable_Conditions[i] = condition;
  Refinable_Owners[i] = owner;
}

int append_refinable_parameter(float value, std::string_view name, float lower, float upper, float step,
                               int condition, int owner) {
  // The returned number is what a quantity stores as its code. Num_Refinable goes up only once the
  // entry is filled.
  const int k = Num_Refinable + 1;
  set_refinable_entry(k, value, name, lower, upper, step, condition, owner);
  Num_Refinable = k;
  return k;
}

// Works on the vectors only; codes held by model objects are left to the caller. Removing 2 of 4
// moves entries 3 and 4 to places 2 and 3, blanks place 4 and leaves three parameters.
void Remove_Refinable_Parameter(int N) {
  if (N < 1 || N > Num_Refinable) return;
  // Num_Refinable could exceed the vectors, so the move stops at whichever ends first.
  const std::size_t last = std::min(static_cast<std::size_t>(Num_Refinable), Refinable_Values.size());
  for (std::size_t i = static_cast<std::size_t>(N); i < last; ++i) {
    Refinable_Values[i - 1] = Refinable_Values[i];
    Refinable_Names[i - 1] = Refinable_Names[i];
    Refinable_Bounds[i - 1] = Refinable_Bounds[i];
    Refinable_Conditions[i - 1] = Refinable_Conditions[i];
    Refinable_Owners[i - 1] = Refinable_Owners[i];
  }
  if (last >= 1 && last >= static_cast<std::size_t>(N)) {
    const std::size_t j = last - 1;
    Refinable_Values[j] = 0.0f;
    Refinable_Names[j].clear();
    Refinable_Bounds[j] = {0.0f, 0.0f, 0.0f};
    Refinable_Conditions[j] = 0;
    Refinable_Owners[j] = 0;
  }
  --Num_Refinable;
}

// ---- dropping a code --------------------------------------------------------

namespace detail {

// Pass 1 must cover all codes before pass 2 begins. With N = 3, the codes 2, 3, 4, 5 become 2, 0,
// 4, 5 and then 2, 0, 3, 4; in the opposite order the old 4 would turn into 3 and be zeroed too.
// dropped records that at least one quantity held N.
void CodeDrop::visit(int& code, float& mult) {
  if (pass == 1) {
    if (code == N) {
      code = 0;
      mult = 0.0f;
      dropped = true;
    }
  } else if (code > N) {
    --code;
  }
}



// The stated count is limited to the entries present and never falls below 0, so loops can index
// without further tests.
int usable_atoms(const ATOM_LIST_TYPE& atoms) {
  return std::max(0, std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size())));
}

int usable_free_atoms(const MOLECULAR_CRYSTAL_TYPE& crystal) {
  return std::max(0, std::min(crystal.N_Free_Atoms, static_cast<int>(crystal.Free_Atoms.size())));
}

int usable_molecules(const MOLECULAR_CRYSTAL_TYPE& crystal) {
  return std::max(0, std::min(crystal.N_Molecules, static_cast<int>(crystal.Molecules.size())));
}

int usable_molecule_atoms(const MOLECULE_TYPE& m) {
  // A molecule keeps its atom data in separate arrays; the shortest one sets the limit, so that an
  // index is valid in all of them.
  int n = m.N_Atoms;
  for (const std::size_t s : {m.Atom_Label.size(), m.Atom_Coord.size(), m.Atom_Coord_Mult.size(),
                              m.Atom_Coord_Code.size(), m.Atom_Biso.size(), m.Atom_Biso_Mult.size(),
                              m.Atom_Biso_Code.size(), m.Atom_Occ.size(), m.Atom_Occ_Mult.size(),
                              m.Atom_Occ_Code.size()})
    n = std::min(n, static_cast<int>(s));
  return std::max(0, n);
}

int usable_magnetic_atoms(const MAGNETIC_ATOM_LIST_TYPE& atoms) {
  return std::max(0, std::min(atoms.Natoms, static_cast<int>(atoms.Atom.size())));
}

int usable_domains(const MAGNETIC_DOMAINS_TYPE& domains) {
  return std::clamp(domains.Num_Domains, 0, max_mag_domains);
}

// The fields themselves are listed once, in BRTL_Parameter_Codes_fields.h.
void visit_atom(CodeDrop& d, ATOM_TYPE& a) {
  for_each_atom_code(a, [&](int& code, float& mult) { d.visit(code, mult); });
}

void visit_molecule(CodeDrop& d, MOLECULE_TYPE& m) {
  for_each_molecule_code(m, [&](int& code, float& mult) { d.visit(code, mult); });
}

void visit_magnetic_atom(CodeDrop& d, MAGNETIC_ATOM_TYPE& a) {
  for_each_magnetic_atom_code(a, [&](int& code, float& mult) { d.visit(code, mult); });
}

}  // namespace detail

using detail::CodeDrop;
using detail::drop_code;

void Drop_Code_Atoms(int N, ATOM_LIST_TYPE& atoms) {
  const int n = detail::usable_atoms(atoms);
  // The walk is passed as a function because CodeDrop needs to go over the same codes once per
  // pass.
  drop_code(N, [&](CodeDrop& d) {
    for (int i = 0; i < n; ++i) detail::visit_atom(d, atoms.Atoms[i]);
  }, &atoms);
}

void Drop_Code_MolCrys(int N, MOLECULAR_CRYSTAL_TYPE& crystal) {
  const int nf = detail::usable_free_atoms(crystal);
  const int nm = detail::usable_molecules(crystal);
  // Free atoms and molecules share the numbering, so both belong to the same walk.
  drop_code(N, [&](CodeDrop& d) {
    for (int i = 0; i < nf; ++i) detail::visit_atom(d, crystal.Free_Atoms[i]);
    for (int m = 0; m < nm; ++m) detail::visit_molecule(d, crystal.Molecules[m]);
  }, &crystal);
}

void Drop_Code_Magnetic(int N, MAGNETIC_ATOM_LIST_TYPE& atoms) {
  const int n = detail::usable_magnetic_atoms(atoms);
  drop_code(N, [&](CodeDrop& d) {
    for (int i = 0; i < n; ++i) detail::visit_magnetic_atom(d, atoms.Atom[i]);
  }, &atoms);
}

void Drop_Code_Domains(int N, MAGNETIC_DOMAINS_TYPE& domains) {
  const int nd = detail::usable_domains(domains);
  // The second population column is visited only when Chirality is set.
  const int nch = domains.Chirality ? 2 : 1;
  drop_code(N, [&](CodeDrop& d) {
    for (int i = 0; i < nd; ++i)
      for (int c = 0; c < nch; ++c) d.visit(domains.Population_Code[i][c], domains.Population_Mult[i][c]);
  }, &domains);
}

}  // namespace BRTL_Parameter_Codes
