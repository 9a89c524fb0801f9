// Magnetic space groups from the magnetic data base (by sequential number,
// BNS or OG symbol, optionally in another setting) and from the lines of a
// QBF or PCR file (the SHUBNIKOV keyword, the data-base group block of a PCR
// file, or a PCR block that lists the operators explicitly).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_IO_Formats_lines.h"

namespace BRTL_IO_Formats {

// Builds group `spg_text` of the data base (a number 1..1651, or a BNS or OG
// symbol spelt as the data base spells it) into mgp, in the standard setting
// or, when `setting` is neither blank nor "a,b,c;0,0,0", changed to that
// setting by Setting_Change_MagGroup (whose failures stay in err_symm).
// `parent`: parent symbol [number] transformation-from-parent.  The data
// base is released at the end unless keep_database is present.  Failures
// (mgp in its default state): " => The number of the Shubnikov group: nnnn
// is illegal!", " => The BNS symbol: <text> is illegal! ", and the data-base
// reader's message when the data base cannot be read.
void Set_Magnetic_Group_From_BNS(std::string_view spg_text, std::string_view setting,
                                 BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp,
                                 std::optional<std::string_view> parent = std::nullopt,
                                 std::optional<bool> mcif = std::nullopt, std::optional<bool> keep_database = std::nullopt,
                                 std::optional<bool> setting_to_standard = std::nullopt);

// Reads a magnetic group from lines n_ini..n_end (1-based) in the layout of
// `mode` ("qbf", "database" or "pcr"; a block with "transform to standard:"
// and "<--nonmagnetic" is read as "database" whatever the mode).  mgp is set
// to its default state and then reset by init_magnetic_space_group_type.
// moment_form: QBF layout, "mx" asks for magnetic CIF symbols; explicit PCR
// layout, present means u,v,w symbols.  Besides the messages of the layouts
// (see the implementation), an explicit block with fewer operator lines
// than announced fails with " The PCR file holds fewer Shubnikov operators
// than announced: <k> of <r> " and a centring code above 2 with " Wrong
// centring code in the PCR file: <c> (0, 1 or 2 expected) ".
void Read_Magnetic_Space_Group(std::span<const std::string> lines, int n_ini, int n_end,
                               BRTL_Crystallographic_Symmetry::MAGNETIC_SPACE_GROUP_TYPE& mgp, std::string_view mode,
                               std::optional<std::string_view> moment_form = std::nullopt);

}  // namespace BRTL_IO_Formats
