// Reflection records and lists of BRTL_Reflections_Utilities, and the
// module error state.
//
// Conventions of the whole module:
//  * An index is Vec3i (integer members, names ending in i) or Vec3f (real
//    members, ending in r); component 1 is h.
//  * Lists that the caller supplies for output are spans whose size is the
//    capacity; lists that a routine allocates are std::vector (an empty
//    vector is the unallocated list).  Element i (1-based in the
//    documentation) is [i - 1].
//  * Output units are the numbered units of brtl_units.h; an absent unit is
//    std::nullopt.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Reflections_Utilities {

using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

// A reflection with observed and calculated structure-factor values.
struct REFLECTION_TYPE {
  Vec3i H{};
  int Mult = 0;
  float Fobs = 0.0f;
  float Fcalc = 0.0f;
  float SFobs = 0.0f;
  float Stl = 0.0f;
  float Aux1 = 0.0f;
  float Phase = 0.0f;
  float FReal = 0.0f;
  float FImag = 0.0f;
  float Aux2 = 0.0f;
  float Aux3 = 0.0f;
};

// Counted list; the routines that fill it keep Ref.size() == NRef.
struct REFLECTION_LIST_TYPE {
  int NRef = 0;
  std::vector<REFLECTION_TYPE> Ref;
};

// A short reflection.  Kind: 0 nuclear only, 1 magnetic only, 2 both.
struct REFLECT_TYPE {
  Vec3i H{};
  int Mult = 0;
  float Stl = 0.0f;
  int Kind = 0;
};

struct REFLECT_LIST_TYPE {
  int NRef = 0;
  std::vector<REFLECT_TYPE> Ref;
};

// Module error pair: set only by write_asu.
inline bool err_refl = false;
inline brtl::Message err_refl_mess;
void init_err_refl();

// Releases the list; with n given, NRef = n and, for n > 0, n zeroed
// reflections.  A negative n leaves NRef = n and no array.
void init_reflist(REFLECTION_LIST_TYPE& reflex, std::optional<int> n = std::nullopt);

// Listing of a list on `unit` (6 when absent).  mode "NUC" or "nuc" (first
// three characters) gives the neutron title.
void write_reflist_info(const REFLECTION_LIST_TYPE& reflex, std::optional<int> unit = std::nullopt,
                        std::optional<std::string_view> mode = std::nullopt);

}  // namespace BRTL_Reflections_Utilities
