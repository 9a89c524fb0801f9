/*
 * Looks up a code-name prefix in Atom_Code_Names and returns its 1-based place, keeping 0 for a
 * blank or unknown prefix.
 */
#include "BRTL_Parameter_Codes_lineutil.h"

#include "BRTL_Parameter_Codes_state.h"

namespace BRTL_Parameter_Codes::detail {

int code_name_number(std::string_view prefix) {
  const std::string p = brtl::upper(brtl::trim_right(prefix));
  if (p.empty()) return 0;
  for (std::size_t i = 0; i < Atom_Code_Names.size(); ++i)
    if (brtl::upper(Atom_Code_Names[i].trimmed()) == p) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace BRTL_Parameter_Codes::detail
