// Symmetry-element symbols of operators (kind, screw or glide part and
// location), operator products of texts, and the generators that stand for
// the parts of a Hermann-Mauguin symbol.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// Coordinate triplet of a solution of a 3x3 system as returned by
// resolv_sist_3x3: coordinate i is c[i]*p(ix[i]) + s[i] ("0,0,z",
// "x,x,1/4", "x+1/2,-x,0").  Written into `text` (cut or padded to its size).
void get_string_resolv(const Vec3f& s, const Vec3f& c, const Vec3i& ix, std::string& text);

// Element symbol of x -> W x + t: "1", "t (1/2,1/2,0)", "-1 1/4,1/4,1/4",
// "m x,y,0", "n (1/2,1/2,0) x,y,1/4", "c x,1/4,z", "2 (0,0,1/2) 1/4,0,z",
// "4- 0,0,z", "-4+ 0,0,z; 0,0,0"; blank when W is no crystallographic
// rotation.  Clears the error state of the module and never sets it.
void symmetry_symbol_str(const Mat3i& W, const Vec3f& t, std::string& text);

// Product text of two operator texts, the first applied after the second
// (translation Ra.tb + ta, reduced into [0,1) unless ModLat is false).  The
// text goes into the first a.size() characters of `prod`, the rest is left
// as it is (prod is lengthened with blanks when shorter).
void sym_prod_st(std::string_view a, std::string_view b, std::string& prod,
                 std::optional<bool> ModLat = std::nullopt);

// Element symbol of an operator record, and of an operator text.
void symmetry_symbol_op(const SYM_OPER_TYPE& Op, std::string& Symb);
void symmetry_symbol_xyz(std::string_view text, std::string& Symb);

// One operator for each part of the Hermann-Mauguin symbol of SpG (parts
// beginning with "1" dropped, screw parts taken as their rotation).  For
// k = 1..ngen, idx[k-1] is the operator number chosen (0 when none matched)
// and gen[k-1] its text (blank when none matched).  Each part takes the
// first operator, in list order, whose element symbol contains it; when
// those operators and the centring translations do not generate the whole
// group, the first choice in the same order that does is taken instead,
// a part that no element symbol matches then taking an operator of its
// rotation kind.  gen and idx need room for 6 entries; entries beyond
// their size are not written.
void get_generators_from_spgsymbol(const SPACE_GROUP_TYPE& SpG, std::span<std::string> gen, std::span<int> idx,
                                   int& ngen);

}  // namespace BRTL_Crystallographic_Symmetry
