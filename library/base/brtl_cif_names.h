// CIF data names as the suite's readers look them up.
//
// A CIF may name its items in the DDLm form, category and object joined by
// a dot ("_cell.length_a", "_refln.index_h", "_pd_proc.2theta_corrected"),
// or in the form of the older dictionaries ("_cell_length_a"). Every CIF
// reader of the suite (structures, reflections, powder profiles) looks a
// name up in the older form, lower case, through ddl1_name, so that both
// forms read alike and no reader keeps a mapping of its own.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "brtl_text.h"

namespace brtl {

// The name in lower case and in the older form: the dot becomes an
// underscore. The few DDLm names whose older twin is not made so are
// mapped whole: the wavelength's value ("_diffrn_radiation_wavelength.value",
// and the macromolecular dictionary's ".wavelength") is the older
// "_diffrn_radiation_wavelength" itself.
inline std::string ddl1_name(std::string_view name) {
  std::string s = lower(name);
  if (s == "_diffrn_radiation_wavelength.value" || s == "_diffrn_radiation_wavelength.wavelength")
    return "_diffrn_radiation_wavelength";
  std::replace(s.begin(), s.end(), '.', '_');
  return s;
}

}  // namespace brtl
