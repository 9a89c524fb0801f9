// Hall symbol of the reduced operator set of a space group and its
// identification in the settings table.
#pragma once

#include <string>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Builds the Hall symbol of the first Num_Ops operators of SpaceGroup
// (with Centred, Centre_Coord and Lattice_Type) and looks it up among the
// tabulated settings.  In a centrosymmetric group the proper member of each
// pair of inversion partners is named.  A symbol not found as spelled is
// looked up by the group's operators (the reduced set, its inversion
// partners and the centring copies of the lattice letter) among the groups
// of the tabulated Hall symbols, and then replaced by the table's symbol.
// Found: Number, HM_Symbol, Hall_Symbol, Setting_Choice, Asym_Unit,
// Laue_Class, Point_Group and Setting_Type ("Tabulated Setting") come from
// the table; not found: HM_Symbol "Unknown", Setting_Choice "Gen.",
// Setting_Type "Non-standard Setting".  hall, when given, receives the
// symbol (40 characters, a leading blank when it does not start with "-").
// More than four generator records fail with " Error in generators" and
// leave the record unchanged.  The lattice working set and the error state
// are left as they were by the look-up.
void get_hallsymb_from_gener(SPACE_GROUP_TYPE& SpaceGroup, std::string* hall = nullptr);

// The row of the settings table whose group has the operators of
// SpaceGroup (its first Num_Ops operators with their inversion partners by
// Centred and Centre_Coord and the centring copies of Lattice_Type), -1
// when none has, or the lattice letter is none of P, A, B, C, I, R, F.
// The lattice working set and the error state are left as they were.
int tabulated_setting_of(const SPACE_GROUP_TYPE& SpaceGroup);

}  // namespace BRTL_Crystallographic_Symmetry
