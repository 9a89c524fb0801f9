// The space-group record as unformatted sequential records on a unit (on a
// stream unit the writer puts the same blocks one after the other, unframed)
// (32-bit little-endian integers and reals, logicals all bits set for true,
// texts at their full widths).  Generalized_Hall and the orbits'
// Multiplicity and Site are not stored.
#pragma once

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Largest operator list accepted by the reader: 48 point operations times
// the 192 lattice points of the lattice working set.
inline constexpr int max_bin_multiplicity = 48 * max_lattice_points;

// Widths of the symbol fields of the record (its layout, which stored maps
// keep).  A symbol longer than its field (a Hall symbol with an origin
// shift, "-P 2ybc (x,y,z-1/4)") is written blank, not cut: the record's
// operators carry the group, and a cut symbol would name another.
inline constexpr std::size_t bin_hm_width = 20, bin_hall_width = 16;

// Writes G on an open unformatted unit.  Returns the unit layer's status of
// the first failing write (0 when all went well).
int write_bin_spacegroup(const SPACE_GROUP_TYPE& G, int unit);

// Reads G back.  ok is false when a record is missing, has the wrong size, or
// holds a count outside the record's limits (Num_Lattice above 192,
// Multiplicity above max_bin_multiplicity, Num_Orbits above 26, Num_Points
// above 48), or an operator whose rotation is not crystallographic
// (crystallographic_rotation) or a translation (of an operator or of the
// lattice) that is not finite or exceeds max_operator_translation; the
// record then keeps what was read before, and nothing beyond its limits is
// allocated or stored.
void read_bin_spacegroup(SPACE_GROUP_TYPE& G, int unit, bool& ok);

}  // namespace BRTL_Crystallographic_Symmetry
