// Reciprocal-space asymmetric unit of each Laue class: the representative
// of an index (or of its Friedel mate) and the two-line description of the
// region.  Every region holds exactly one member of each set of indices
// equivalent under the Laue group (the group's point group with the
// inversion), given in the conventional axes of its class (hexagonal axes
// for the trigonal groups; the rhombohedral groups on rhombohedral axes use
// the regions of their obverse hexagonal cell).
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Reflections_Utilities_records.h"

namespace BRTL_Reflections_Utilities {

using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

// The representative of h in the asymmetric unit of the group's Laue class,
// or (0,0,0) when neither h nor -h lies in it (or the class is unknown).
Vec3i asu_hkl(const Vec3i& h, const SPACE_GROUP_TYPE& spg);

Vec3i asu_hkl_triclinic(const Vec3i& h);
// axis: "a", "b" or "c" (absent or blank: "b"; any case, leading blanks
// ignored); another letter gives (0,0,0).
Vec3i asu_hkl_monoclinic(const Vec3i& h, std::optional<std::string_view> axis = std::nullopt);
Vec3i asu_hkl_orthorhombic(const Vec3i& h);
Vec3i asu_hkl_tetragonal(const Vec3i& h, std::string_view laue);  // "4/m", "4/mmm"
Vec3i asu_hkl_trigonal(const Vec3i& h, std::string_view laue);    // "-3", "-3m", "-31m"
Vec3i asu_hkl_hexagonal(const Vec3i& h, std::string_view laue);   // "6/m", "6/mmm"
Vec3i asu_hkl_cubic(const Vec3i& h, std::string_view laue);       // "m-3", "m-3m"

// The representative of h found through the reduced operators.
Vec3i get_hequiv_asu(const Vec3i& h, const SPACE_GROUP_TYPE& spg);

// Description of the last region listed: " [" Laue class "]  " then the text.
inline brtl::FString<120> Asu_Text;

// Writes " => Reciprocal Asymmetric Unit " and the description on `unit`
// (6 when absent).  A group without a standard number whose Laue class is
// not recognised sets err_refl (" SpaceGroup Laue Wrong") and writes nothing.
void write_asu(const SPACE_GROUP_TYPE& spg, std::optional<int> unit = std::nullopt);

namespace detail {

// Region codes, resolved once per group by the generators.
enum class Asu_Rule {
  None,
  Triclinic,
  Mono_a,
  Mono_b,
  Mono_c,
  Ortho,
  Tetra_4m,
  Tetra_4mmm,
  Trig_3,
  Trig_3m,
  Trig_3_R,   // -3 and -3m on rhombohedral axes: the regions of the
  Trig_3m_R,  // hexagonal (obverse) axes, through H = h-k, K = k-l, L = h+k+l
  Trig_31m,
  Hexa_6m,
  Hexa_6mmm,
  Cubic_m3,
  Cubic_m3m,
  Orbit  // a group of no number whose axes are not those of its Laue class's
         // region (P 4 m m with its fourfold axis along b), or whose class is
         // not named (a fixed list of centred operators): the largest index
         // of each class under the group's rotations and the inversion
};

// The unique-axis letter of a monoclinic setting: first two characters of
// Setting_Choice, leading blanks removed, a leading "-" skipped.
char monoclinic_axis(const SPACE_GROUP_TYPE& spg);
Asu_Rule asu_rule(const SPACE_GROUP_TYPE& spg);
// Whether the group is a rhombohedral group described on rhombohedral axes
// (a primitive lattice with one of the numbers of the R groups).
bool rhombohedral_axes(const SPACE_GROUP_TYPE& spg);
// h, -h or (0,0,0), as h or its Friedel mate is the representative of the
// class of h in the region of `rule`; the rule Orbit takes the group's
// rotations (none given: (0,0,0)).
Vec3i asu_apply(Asu_Rule rule, const Vec3i& h, const SPACE_GROUP_TYPE* spg = nullptr);
// Starting values of the h, k, l loops (the upper bounds being m) that
// reach the region of `rule` for every reflection: the corner of the index
// box that holds it, the whole box for the rhombohedral rules and Orbit.
Vec3i loop_start(Asu_Rule rule, const Vec3i& m);

}  // namespace detail

}  // namespace BRTL_Reflections_Utilities
