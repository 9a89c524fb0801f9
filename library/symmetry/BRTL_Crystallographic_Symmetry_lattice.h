// Lattice symbols, the lattice working set, lattice translations and the
// conventional lattice type of a set of centring vectors.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_records.h"

namespace BRTL_Crystallographic_Symmetry {

// The refusal of a set of centring vectors larger than the lattice working
// set holds (the origin takes one of its places).
inline constexpr std::string_view too_many_centring_vectors =
    " Too many centring vectors for the lattice working set (max. 191)";

// Sets the lattice working set (lattice_ws) from the first character of
// `symbol` that is neither a blank nor "-".  For the letters Z and X the
// centring translations are `ltr` (its size is the count n); without them
// the call fails.  More translations than the working set holds fail too.
void latsym(std::string_view symbol, std::optional<std::span<const Vec3f>> ltr = std::nullopt);
// The same with the explicit count n of the translations passed.
void latsym(std::string_view symbol, int n, std::span<const Vec3f> ltr);

// Names the lattice of the centring vectors vec[0 .. n-1], after removing
// duplicates and nulls and completing the set with the combinations of its
// vectors, in place.  The completion never writes beyond vec.size(); when it
// has no more room it stops appending.  `letter` receives "P", "A", "B",
// "C", "I", "R", "F" or "Z" (blank padded to its own length).
void max_conv_lattice_type(int& n, std::span<Vec3f> vec, std::string& letter);

// True when v is a lattice translation of the lattice named by `letter`
// (Z: the lattice working set).
bool lattice_trans(const Vec3f& v, std::string_view letter);

// Reduces vec[0 .. n-1] into [0,1); `centred` (when given) receives 2 - flag.
void mod_trans(int n, int flag, std::span<Vec3f> vec, int* centred = nullptr);

// Lattice letter of n centring vectors given reduced into [0,1).
void get_lattice_letter(int n, std::span<const Vec3f> vec, std::string& letter);

// Symmetry code "_n.abc" of operator n combined with a lattice translation;
// a component outside -4 .. 4 writes "*".  A translation that is not finite
// sets err_symm and leaves the code blank.
void write_symtrans_code(int n, const Vec3f& tr, std::string& code);
// Reads a symmetry code; a number or digits that cannot be read leave the
// initial values (operator 1, null translation).
void read_symtrans_code(std::string_view code, int& n, Vec3i& tr);

// Stored list of centring vectors.  Ltr holds Num_Lat columns of 3 (or 4)
// rows: Ltr[col] is a vector of the row count.
struct LATTICE_CENTRING_TYPE {
  int Num_Lat = 0;
  bool Set = false;
  std::vector<std::vector<float>> Ltr;
};

void allocate_lattice_centring(LATTICE_CENTRING_TYPE& L, int n, std::optional<bool> four_rows = std::nullopt);
// Lattice letter of n centring vectors (no null translation among them).
void get_lattice_type(int n, std::span<const Vec3f> vec, std::string& letter);
// True when v is an integer vector or differs from one of vec[0..n-1] by one;
// ic is the 1-based number of the vector used (0 for an integer vector).
bool is_lattice_vec(const Vec3f& v, std::span<const Vec3f> vec, int n, int& ic);

}  // namespace BRTL_Crystallographic_Symmetry
