/*
 * Resets reflection lists and prints them as a titled table, followed by the count and the index
 * extremes, through Fortran-style formats on a numbered unit.
 */
#include "BRTL_Reflections_Utilities_records.h"

#include <climits>

#include "brtl_format.h"

namespace BRTL_Reflections_Utilities {

namespace F = brtl::fmt;

void init_err_refl() { brtl::clear_error(err_refl, err_refl_mess); }

void init_reflist(REFLECTION_LIST_TYPE& reflex, std::optional<int> n) {
  // Assigning a new vector gives up the old storage, which clear() would keep.
  reflex.Ref = std::vector<REFLECTION_TYPE>();
  reflex.NRef = 0;
  if (!n) return;
  reflex.NRef = *n;
  if (*n <= 0) return;
  reflex.Ref.assign(static_cast<std::size_t>(*n), REFLECTION_TYPE{});
}

void write_reflist_info(const REFLECTION_LIST_TYPE& reflex, std::optional<int> unit,
                        std::optional<std::string_view> mode) {
  const int u = unit.value_or(6);
  if (mode) {
    // substr takes at most three characters, so a shorter mode is accepted and, like any other
    // text, selects the X-ray title.
    const std::string_view m3 = mode->substr(0, 3);
    if (m3 == "NUC" || m3 == "nuc") {
      F::write(u, "(/,/,A)", {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)"});
      F::write(u, "(A)", {"    ==================================================="});
    } else {
      F::write(u, "(/,/,A)", {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)"});
      F::write(u, "(A)", {"    ================================================="});
    }
  } else {
    F::write(u, "(A)", {"    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)"});
    F::write(u, "(A)", {"    ================================================="});
  }

  // The starting values are reversed so that the first reflection replaces both extremes.
  Vec3i hmax{INT_MIN, INT_MIN, INT_MIN}, hmin{INT_MAX, INT_MAX, INT_MAX};
  for (const REFLECTION_TYPE& r : reflex.Ref)
    for (int j = 0; j < 3; ++j) {
      hmax[j] = std::max(hmax[j], r.H[j]);
      hmin[j] = std::min(hmin[j], r.H[j]);
    }

  F::write(u, "(/,A,/)", {"   H   K   L   Mult  SinTh/Lda    |Fobs|      SFobs        |Fc|       Delta"});
  // NRef is a plain member that can disagree with the array, so the rows stop at the smaller of
  // the two and a negative NRef prints none. The total printed below is still NRef, and the
  // extremes above cover the whole of Ref.
  const int n = std::min<long long>(reflex.NRef, static_cast<long long>(reflex.Ref.size()));
  for (int i = 0; i < n; ++i) {
    const REFLECTION_TYPE& r = reflex.Ref[static_cast<std::size_t>(i)];
    F::write(u, "(3I4,I5,5F12.5)", {r.H[0], r.H[1], r.H[2], r.Mult, r.Stl, r.Fobs, r.SFobs, r.Fcalc, r.Fobs - r.Fcalc});
  }
  F::write(u, "(A)", {" "});
  F::write(u, "(A)", {" "});
  F::write(u, "(A,I6)", {" => Number of Reflections: ", reflex.NRef});
  F::write(u, "(A,I4,3X,A,I4,3X,A,I4)", {" => H_max: ", hmax[0], " K_max: ", hmax[1], " L_max: ", hmax[2]});
  F::write(u, "(A,I4,3X,A,I4,3X,A,I4)", {" => H_min: ", hmin[0], " K_min: ", hmin[1], " L_min: ", hmin[2]});
  F::write(u, "(A)", {" "});
}

}  // namespace BRTL_Reflections_Utilities
