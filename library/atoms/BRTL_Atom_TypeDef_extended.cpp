/*
 * Resets single extended atom records and sizes or empties their list; a failed allocation ends
 * the program.
 */
#include "BRTL_Atom_TypeDef_extended.h"

#include <new>
#include <string>

#include "brtl_stop.h"
#include "brtl_units.h"

namespace BRTL_Atom_TypeDef {

void Init_Extended_Atom(EXTENDED_ATOM_TYPE& atom) {
  // Both blocks are saved before the whole record is overwritten, since the assignment would zero
  // them.
  const auto mul = atom.Free_Mul;
  const auto code = atom.Free_Code;
  atom = EXTENDED_ATOM_TYPE{};
  atom.Free_Mul = mul;
  atom.Free_Code = code;
}

void Allocate_Extended_Atom_List(int n, EXTENDED_ATOM_LIST_TYPE& list, std::optional<int> value,
                                 const Vec3f* direction) {
  // Count takes n even when it is negative, while Records is then empty.
  list.Count = n;
  list.Option_Set = false;
  list.Option_Value = 0;
  list.Direction = {0.0f, 0.0f, 1.0f};
  // Emptied first so that resize builds every record at its defaults instead of keeping old ones.
  list.Records = {};
  try {
    list.Records.resize(n > 0 ? static_cast<std::size_t>(n) : 0u);
  } catch (const std::exception&) {
    brtl::units::write_line(brtl::units::stderr_unit,
                            " Allocate_Extended_Atom_List: no storage for " + std::to_string(n) + " records");
    brtl::stop(1);
  }
  if (value) {
    list.Option_Set = true;
    list.Option_Value = *value;
  }
  if (direction) list.Direction = *direction;
}

void Deallocate_Extended_Atom_List(EXTENDED_ATOM_LIST_TYPE& list) { list.Records = {}; }

}  // namespace BRTL_Atom_TypeDef
