// Construction of a space-group record from a number, a Hermann-Mauguin or
// Hall symbol, generators or a fixed operator list, and the Wyckoff orbits of
// a position.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Capacity of the working operator list of Set_SpaceGroup.
inline constexpr int max_work_ops = 384;

// Builds SpaceGroup from scratch.
//  SpaceGen  number, Hermann-Mauguin or Hall symbol (first 20 characters),
//            with an optional ":" choice; for mode "FIX" its first character
//            is the lattice letter; may be blank with "GEN" or "FIX".
//  Gen, NGen generators ("GEN") or all reduced operators ("FIX").
//  Mode      "HMS", "ITC", "HAL", "GEN" or "FIX" (first three characters, any
//            case); absent: recognised from SpaceGen.
//  Use_Hall  presence only: a Hermann-Mauguin symbol of the table is built
//            from its tabulated Hall symbol.
// A setting suffix is honoured with and without Mode, after a symbol or a
// number: ":1" origin choice 1, ":2" origin choice 2 (the entry written
// without suffix), ":R" rhombohedral and ":H" hexagonal axes ("P N N N:1",
// "R -3:R", "48:1", "148:R"; no suffix: origin choice 2, hexagonal axes).
// After a symbol, a suffix its group does not have is dropped; after a
// number it is refused (":2" or a text that is not a number needs a second
// setting, ":R" rhombohedral axes, ":H" hexagonal ones).  Mode "ITC" builds
// origin choice 1 and rhombohedral axes from the entry's Hall symbol, the
// tabulated generators being those of the other setting.
// Failures set err_symm / err_symm_mess.  NGen above max_work_ops or above
// the size of Gen is refused.  A group "GEN" closes whose Hall symbol is not
// found is built all the same, with a blank Hall symbol.  Not re-entrant.
void Set_SpaceGroup(std::string_view SpaceGen, SPACE_GROUP_TYPE& SpaceGroup,
                    std::optional<std::span<const std::string>> Gen = std::nullopt,
                    std::optional<int> NGen = std::nullopt, std::optional<std::string_view> Mode = std::nullopt,
                    std::optional<std::string_view> Use_Hall = std::nullopt);

// Builds SpaceGroup from SpaceGen as Set_SpaceGroup does, aside from the
// group a caller holds: err_symm, err_symm_mess and hexa_symm are left as
// they were.  Returns the reason of a failure (err_symm_mess without its
// margin), empty when the group was built.
std::string Set_SpaceGroup_Aside(std::string_view SpaceGen, SPACE_GROUP_TYPE& SpaceGroup);

// Coordinate triplets of the orbit of the position text `pos` (for example
// "x,1/4,z") under the operators of SpaceGroup without centring
// translations, centring-equivalent triplets dropped.  Every element of orb
// is first set to 40 blanks; n triplets are then written, each blank padded
// to 40 characters, never more than orb.size().  A blank text gives n = 0.
// The error flag set by reading a special position is cleared.
void wyckoff_orbit(const SPACE_GROUP_TYPE& SpaceGroup, std::string_view pos, int& n, std::span<std::string> orb);

// A Hall symbol in the case of its notation, as the tables spell it: the
// lattice letter upper case, the rotation, axis and translation letters and
// the change of basis lower case ("-p 2YBC (X,Y,Z-1/4)" gives "-P 2ybc
// (x,y,z-1/4)"), whatever case it was typed or kept in; its blanks stay.
// The caller gives it a Hall symbol (a Hermann-Mauguin one would lose the
// case of its ":H"): only a text without a lattice letter, after an
// optional '-', followed by a blank ("unknown") is given back as it is.
std::string hall_symbol_in_notation_case(std::string_view hall);

// A plain rhombohedral symbol ("R -3 c", "R3c") against the file's cell
// (a, b, c, alpha, beta, gamma): on rhombohedral axes it becomes the ":R"
// setting (`hm` changed); one that names ":H" on such a cell, or ":R" on
// hexagonal axes, gives the reason it is refused, as does a plain one on a
// cell of neither axes when `neither_refused`.  Empty when the symbol is
// taken; any other symbol is left as it is.
std::string rhombohedral_symbol_on_cell(std::string& hm, const std::array<float, 6>& cell, bool neither_refused);

// Where G is a rhombohedral group read on hexagonal axes (a plain symbol:
// the table's first entry) and the cell (a, b, c, alpha, beta, gamma) is on
// rhombohedral axes: the symbol that gives the group on the cell's axes
// ("R -3 c:R"), for the note of a program that keeps the group as read.
// Empty in every other case.
std::string rhombohedral_axes_symbol(const SPACE_GROUP_TYPE& G, const std::array<float, 6>& cell);

}  // namespace BRTL_Crystallographic_Symmetry
