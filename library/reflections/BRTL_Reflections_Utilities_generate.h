// Reflection generation: unique reflections and every reflection of an
// index box within a sin(theta)/lambda shell, and unique lists sorted by
// sin(theta)/lambda.  Output arrays supplied by the caller are spans whose
// size is the capacity; a full array ends generation.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

// Index limits: hlim[0] the lower, hlim[1] the upper limits of h, k, l.
using Index_Limits = std::array<Vec3i, 2>;

// Upper bound of the number of reflections with sin(theta)/lambda up to
// SinTLMax (above SinTLMin when given), per set of Mult equivalents when
// Mult is given.
int get_maxnumref(float SinTLMax, float VolCell, std::optional<float> SinTLMin = std::nullopt,
                  std::optional<int> Mult = std::nullopt);

// One reflection per set of equivalents in loop order (h slowest).
void hkl_gen(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1, float value2,
             int& num_ref, std::span<REFLECT_TYPE> reflex);

// Every reflection of the box that is not absent.  ord: loop order, the
// outermost loop over component ord[2], the innermost over ord[0] (default
// (3,2,1)); an ord that is not a permutation of 1, 2, 3 counts as absent.
void hkl_gen_sxtal_reflection(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, float stlmin,
                              float stlmax, int& num_ref, std::span<REFLECT_TYPE> reflex,
                              const Vec3i* ord = nullptr, const Index_Limits* hlim = nullptr);
void hkl_gen_sxtal_list(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, float stlmin, float stlmax,
                        int& num_ref, REFLECTION_LIST_TYPE& reflex, const Vec3i* ord = nullptr,
                        const Index_Limits* hlim = nullptr);

// Unique reflections in a shell, sorted by sin(theta)/lambda (loop order
// with no_order true).  code: first character "r" or "R" means the limits
// are d-spacings in angstrom.  complete, when given, tells whether the
// capacity sufficed.  Without Friedel's law both members of a Friedel pair
// that are not equivalent under the group are listed, each with the
// multiplicity of its own orbit.
void hkl_uni_reflect(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                     float value2, std::string_view code, int& num_ref, std::span<REFLECT_TYPE> reflex,
                     std::optional<bool> no_order = std::nullopt, bool* complete = nullptr);
void hkl_uni_reflection(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                        float value2, std::string_view code, int& num_ref, std::span<REFLECTION_TYPE> reflex,
                        std::optional<bool> no_order = std::nullopt, bool* complete = nullptr);
void hkl_uni_refllist(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                      float value2, std::string_view code, int MaxNumRef, REFLECTION_LIST_TYPE& reflex,
                      std::optional<bool> no_order = std::nullopt, bool* complete = nullptr);

inline void hkl_uni(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                    float value2, std::string_view code, int& num_ref, std::span<REFLECT_TYPE> reflex,
                    std::optional<bool> no_order = std::nullopt, bool* complete = nullptr) {
  hkl_uni_reflect(cell, spg, friedel, value1, value2, code, num_ref, reflex, no_order, complete);
}
inline void hkl_uni(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                    float value2, std::string_view code, int& num_ref, std::span<REFLECTION_TYPE> reflex,
                    std::optional<bool> no_order = std::nullopt, bool* complete = nullptr) {
  hkl_uni_reflection(cell, spg, friedel, value1, value2, code, num_ref, reflex, no_order, complete);
}
inline void hkl_uni(const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, bool friedel, float value1,
                    float value2, std::string_view code, int MaxNumRef, REFLECTION_LIST_TYPE& reflex,
                    std::optional<bool> no_order = std::nullopt, bool* complete = nullptr) {
  hkl_uni_refllist(cell, spg, friedel, value1, value2, code, MaxNumRef, reflex, no_order, complete);
}

}  // namespace BRTL_Reflections_Utilities
