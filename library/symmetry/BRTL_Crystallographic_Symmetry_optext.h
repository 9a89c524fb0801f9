// Symmetry operators as "x,y,z" texts: reading, writing, the generator check
// and the translation and transformation symbols.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Largest translation component an operator text may hold, in cell edges.
inline constexpr float max_operator_translation = 1000.0f;

// Reads the operator starting at position istart (1-based) of `info` into
// rot and, when given, tr.  A singular rotation is an error unless check is
// false.  A denominator is the whole run of digits after "/" (x+1/12).  A
// translation component that is not finite (1/0) or exceeds
// max_operator_translation in magnitude is refused with " Invalid
// translation... <field> in operator string".  Clears and sets err_symm.
void read_xsym(std::string_view info, int istart, Mat3i& rot, Vec3f* tr = nullptr, bool check = true);

// Writes a real rotation and translation as "x,y,z" text into `text`
// (blank padded or cut to its size).
void get_symsymbr(const Mat3f& rot, const Vec3f& tr, std::string& text);

// Largest magnitude of an element of a rotation matrix that the library
// accepts from outside (generators, binary records): far beyond what any
// crystallographic basis needs, small enough for exact integer products.
inline constexpr int max_rotation_element = 100;

// True when every element of rot lies within +-max_rotation_element and
// rot^n is the identity for n = 1, 2, 3, 4 or 6: the rotation (proper or
// improper) of a crystallographic symmetry operation.
bool crystallographic_rotation(const Mat3i& rot);

// True when every rotation is crystallographic_rotation and together they
// generate a finite group of at most 48 rotations (a crystallographic point
// group); two rotations of finite order may have a product of infinite order.
bool crystallographic_point_group(std::span<const Mat3i> rots);

// True when t is within 1e-3 of a multiple of 1/12: a translation the group
// builders hold exactly (they close operators in twelfths), which takes
// every multiple of 1/2, 1/3, 1/4 and 1/6 and the origins moved by twelfths
// that the Hall symbols and the setting changes write.  A fifth is none
// (rounded, z+1/5 would be taken as z+1/6: a lattice of six points that no
// group of the given operators has).  Not finite: false.
bool crystallographic_translation(float t);

// Reads an operator text that a group is built from (a generator, an
// operator of a full list, a file's operator loop): read_xsym, then each
// component of its translation checked by crystallographic_translation,
// one off the twelfths refused with " The operator '<text>' has a
// translation along <axis> that is no multiple of 1/12..." (an inversion,
// "-x+0.1,-y,-z", is kept by its centre, which may be any point: it is not
// refused).  Clears and sets err_symm.
void read_group_operator(std::string_view text, Mat3i& rot, Vec3f& tr);

// Accepts a generator text when its rotation is an integer matrix of
// determinant +1 or -1 and of finite order (crystallographic_rotation), and
// its translation is readable (read_xsym); `symbol`, when given, receives
// the kind of element.  A coefficient over a zero denominator (x/0) or
// beyond +-max_rotation_element is refused with " Invalid rotation...
// <text> in operator string: a coefficient is not a number within +-100".
void check_generator(std::string_view generator, bool& ok, std::string* symbol = nullptr);

// Writes an integer rotation and a real translation as "x,y,z" text.
void get_symsymbi(const Mat3i& rot, const Vec3f& tr, std::string& text);
template <std::size_t N>
void get_symsymbi(const Mat3i& rot, const Vec3f& tr, brtl::FString<N>& text) {
  std::string t(N, ' ');
  get_symsymbi(rot, tr, t);
  text = t;
}

// Writes a translation as "(a,b,c)" (a blank where each "+" was).
void get_transl_symbol(const Vec3f& tr, std::string& text);

// Writes a setting change: "(origin; axes)", or "(axes; origin)" when
// `axes_first` is present (whatever its value).
void get_trasfm_symbol(const Mat3i& mat, const Vec3f& origin, std::string& text,
                       std::optional<bool> axes_first = std::nullopt);

}  // namespace BRTL_Crystallographic_Symmetry
