/*
 * Manages the storage of atom lists and supplies the checks that other routines of the module run
 * before touching one. Allocate_Atom_List keeps count and array in step, and Deallocate_Atom_List
 * drops only the array. usable_atom_count detects a count that the array cannot back and sets the
 * error pair, and callers stop on its negative result.
 */
#include "BRTL_Atom_TypeDef_records.h"

#include <unistd.h>

#include <new>
#include <string>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "brtl_format.h"

namespace BRTL_Atom_TypeDef {

void init_err_atom() { brtl::clear_error(err_atom, err_atom_mess); }

void Init_Atom_Type(ATOM_TYPE& atom) { atom = ATOM_TYPE{}; }

void Allocate_Atom_List(int n, ATOM_LIST_TYPE& list, int* status) {
  list.Atom_Count = n;
  if (status) *status = 0;
  // The old records are released before the new ones are requested, so both never occupy memory
  // together, and a failure does not bring them back.
  list.Atoms.clear();
  list.Atoms.shrink_to_fit();
  try {
    // Throwing here sends a refused size through the same handler as a real allocation failure. A
    // negative n gives a negative size, which passes.
    if (!storage_fits(static_cast<double>(n) * sizeof(ATOM_TYPE))) throw std::bad_alloc();
    list.Atoms.resize(n > 0 ? static_cast<std::size_t>(n) : 0u);  // every record at its defaults
  } catch (const std::bad_alloc&) {
    list.Atoms = {};
    list.Atom_Count = 0;
    if (status) *status = -1;
  } catch (const std::length_error&) {
    list.Atoms = {};
    list.Atom_Count = 0;
    if (status) *status = -1;
  }
}

void Deallocate_Atom_List(ATOM_LIST_TYPE& list) { list.Atoms = {}; }

void Clone_Atom_List(const ATOM_LIST_TYPE& source, ATOM_LIST_TYPE& dest) {
  // The copy is built aside and moved in at the end, so dest is replaced only once the copy is
  // complete.
  ATOM_LIST_TYPE out;
  const int n = usable_atom_count(source, "Clone_Atom_List");
  if (n < 0) {
    dest = ATOM_LIST_TYPE{};
    return;
  }
  try {
    out.Atoms.assign(source.Atoms.begin(), source.Atoms.begin() + n);
  } catch (const std::bad_alloc&) {
    dest = ATOM_LIST_TYPE{};
    return;
  }
  out.Atom_Count = source.Atom_Count;  // a negative count is kept, with an empty array
  dest = std::move(out);
}

void Set_Atom_List_Uequiv(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, ATOM_LIST_TYPE& list) {
  const int n = usable_atom_count(list, "Set_Atom_List_Uequiv");
  // A result of -1 ends the loop before it starts, so no Uequiv changes.
  for (int i = 0; i < n; ++i) {
    ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(i)];
    a.Uequiv = BRTL_Crystal_Metrics::u_equiv(cell, a.Aniso);
  }
}

int usable_atom_count(const ATOM_LIST_TYPE& list, std::string_view routine) {
  if (list.Atom_Count <= 0) return 0;
  if (static_cast<std::size_t>(list.Atom_Count) > list.Atoms.size()) {
    brtl::set_error(err_atom, err_atom_mess,
                    std::string(routine) + ": the atom list counts " + std::to_string(list.Atom_Count) +
                        " atoms but holds " + std::to_string(list.Atoms.size()));
    return -1;
  }
  return list.Atom_Count;
}

bool storage_fits(double bytes) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page <= 0) return true;  // unknown: let the allocator decide
  return bytes <= static_cast<double>(pages) * static_cast<double>(page);
}

brtl::FString<20> image_label(std::string_view label, int k, int w) {
  // Label "Na1" with k = 12 and w = 2 gives "Na1_12".
  return brtl::FString<20>(std::string(brtl::trim_right(label)) + "_" + brtl::fmt::edit_i(k, w));
}

}  // namespace BRTL_Atom_TypeDef
