/*
 * Turns the ATOM lines of a line range into named points, reading each through Read_QBF_Atom and
 * packing the good ones into three parallel arrays.
 */
#include "BRTL_IO_Formats_points.h"

#include <algorithm>

#include "BRTL_IO_Formats_atoms.h"
#include "BRTL_IO_Formats_lines.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_IO_Formats {

void Read_QBF_Points(std::span<const std::string> lines, int first, int last,
                     BRTL_Geometry_Calc::POINT_LIST_TYPE& points) {
  const long end = std::min<long>(last, static_cast<long>(lines.size()));
  // A point is written to all three arrays, so the shortest sets the limit.
  const std::size_t room =
      std::min({points.Point_Name.size(), points.Point_Tag.size(), points.Point_Pos.size()});
  std::size_t count = 0;
  BRTL_Atom_TypeDef::ATOM_TYPE atom;
  for (long i = std::max(first, 1); i <= end; ++i) {
    const std::string& l = lines[static_cast<std::size_t>(i - 1)];
    if (brtl::upper(brtl::pad(l, 4)) != "ATOM") continue;
    // A word holding a tab would shift the words after it: the read ends.
    if (const std::string why = detail::tab_refusal(lines, static_cast<int>(i), static_cast<int>(i)); !why.empty()) {
      brtl::set_error(err_form, err_form_mess, why);
      break;
    }
    std::string work = brtl::adjustl(l);
    Read_QBF_Atom(work, atom);
    // Tested before the plain error: a spoilt number ends the read with a message naming its line,
    // whereas other errors only drop the line.
    if (err_form && !detail::atom_glued_word().empty()) {
      brtl::set_error(err_form, err_form_mess, detail::glued_refusal(static_cast<int>(i), atom));
      break;
    }
    // A dropped line uses no slot, so the points stay contiguous.
    if (err_form) continue;
    if (count >= room) {
      brtl::set_error(err_form, err_form_mess,
                      " Too many ATOM lines for the point list: room for " + std::to_string(room) + " points");
      break;
    }
    points.Point_Name[count] = atom.Label;
    points.Point_Tag[count] = 0;
    points.Point_Pos[count] = atom.Coords;
    ++count;
  }
  // Reached after a break too, so the points read before a refusal are still counted.
  points.Num_Points = static_cast<int>(count);
}

}  // namespace BRTL_IO_Formats
