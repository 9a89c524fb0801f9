// Symmetry operators as "x,y,z" texts: reading, writing, the generator check
// and the translation and transformation symbols.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Reads the operator starting at position istart (1-based) of `info` into
// rot and, when given, tr.  A singular rotation is an error unless check is
// false.  Clears and sets err_symm.
void read_xsym(std::string_view info, int istart, Mat3i& rot, Vec3f* tr = nullptr, bool check = true);

// Writes a real rotation and translation as "x,y,z" text into `text`
// (blank padded or cut to its size).
void get_symsymbr(const Mat3f& rot, const Vec3f& tr, std::string& text);

// Accepts a generator text when its rotation is an integer matrix of
// determinant +1 or -1; `symbol`, when given, receives the kind of element.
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
