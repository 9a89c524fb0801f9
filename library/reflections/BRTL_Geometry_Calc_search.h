// Internal: the neighbour search shared by the distance routines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BRTL_Geometry_Calc.h"

namespace BRTL_Geometry_Calc::detail {

// The title line of an atom's distances, "    Distances less than  3.0000
// to atom: LABEL" and its coordinates in f8.4, each written whole when it
// does not fit (a coordinate of -1000, the bound of a file's coordinates).
std::string atom_header_line(float dmax, std::string_view label, const Vec3f& x);

// One image of a partner atom before the whole-cell translation:
// y = applyso(op j, x_k) and the lattice vector L that is added to it.
struct Image {
  int k = 0, j = 0, L = 0;  // 1-based partner, operator, lattice vector
  Vec3f y{};
  Vec3f lat{};
};

// A candidate that passed the plane-spacing rejection: x = y + T with
// T = lat + t.
struct Candidate {
  unsigned long long key;  // the loop order packed: k, j, t(1), t(2), t(3), L
  int k, j, L;
  Vec3i t;
  Vec3f x;
  Vec3f T;
};

// Finds, for a central position, every candidate x = y + lat + t with
// |t(m)| <= n(m) that passes |x(m) - x0(m)| * s(m) <= dmax, in the order of
// the loops k, j, t(1), t(2), t(3), L.  The images are binned once in the
// cell, so the work per central atom does not grow with the atom count.
class NeighbourSearch {
 public:
  // sub: cells per window width along each axis (at least 1).
  void build(std::vector<Image> images, const Vec3i& n, const CRYSTAL_CELL_TYPE& cell, float dmax, int sub = 1);
  void collect(const Vec3f& x0, std::vector<Candidate>& out) const;

 private:
  struct Binned {
    Image im;
    Vec3i f;   // floor of y + lat
    Vec3f zr;  // y + lat - f, in [0, 1)
  };
  std::vector<Binned> bin_;  // images in cell order
  std::vector<float> zx_, zy_, zz_;  // their reduced positions, for the coarse test
  std::vector<int> start_;
  Vec3i nb_{1, 1, 1}, n_{};
  unsigned long long mj_ = 1, mt_[3] = {1, 1, 1}, ml_ = 1;  // key radices
  Vec3f s_{}, w_{};
  float dmax_ = 0;
};

// The most cells of the lattice a search reaches around one atom (the box
// of the sphere of radius dmax): a million, with a few atoms each, bounds
// the candidates of one atom well within memory and seconds.
inline constexpr double max_search_cells = 1.0e6;

// What keeps a search over this cell and distance from running, empty when
// it can run: a cell the one cell check refuses (edges, angles, no volume),
// a reciprocal cell that is not finite, a distance that is not finite or
// negative, or more cells of the lattice within dmax than max_search_cells.
std::string search_fault(const CRYSTAL_CELL_TYPE& cell, float dmax);
// The same as the error pair of the routine: false, with " ROUTINE: fault".
bool search_ok(const CRYSTAL_CELL_TYPE& cell, float dmax, const char* routine);

// The most candidates the search of one central atom gathers: the images
// of the atoms times the cells of the box around it (some 300 MB of them).
// The box of a distance of 100 A in a cell of rock salt, with its 192
// operators, holds ten times as many.
inline constexpr double max_search_candidates = 5.0e6;

// search_fault, and then the candidates of `images` images of the atoms
// within dmax beyond max_search_candidates.
std::string search_fault(const CRYSTAL_CELL_TYPE& cell, float dmax, double images);
bool search_ok(const CRYSTAL_CELL_TYPE& cell, float dmax, double images, const char* routine);

// False, with the error pair set, when the list's array holds fewer atoms
// than its count.
bool atom_list_ok(const ATOM_LIST_TYPE& atoms, const char* routine);

// The positions of one partner atom kept around a central atom, and the
// test of an image against them: within 0.001 of one of them (the sum of
// the absolute differences of the fractional coordinates) it is the same
// position.  Past a few dozen positions the test looks only at those in
// the neighbouring cells of a fine grid, so that the work grows with the
// images and not with their square (the 120,000 images of an atom of
// F m -3 m within 30 A took seconds, those within 100 A hours).
class DistinctImages {
 public:
  void reset(const Vec3f& first);
  bool known(const Vec3f& x) const;
  void add(const Vec3f& x);
  std::size_t size() const { return kept_.size(); }

 private:
  using Key = std::array<long long, 3>;
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  static Key key_of(const Vec3f& x);
  void enter(std::uint32_t i);
  std::vector<Vec3f> kept_;
  std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> grid_;
  bool gridded_ = false;
};

// The lines a distance and angle listing writes at most, about 100 MB of
// text: the angles between all neighbours within some ten angstroms of a
// few atoms, or the distances out to the bound of the listed distances,
// would write gigabytes for minutes.  A listing that reaches it stops
// there, as one that finds more distances than its table holds.
inline constexpr long long max_listing_lines = 1000000;

// The lines one call of a listing has written.  take(n) counts n more and
// is true while they stay within max_listing_lines; once they would pass
// it, it is false and the error pair says where the listing stopped.
struct ListingBudget {
  long long lines = 0;
  bool take(long long n);
};

}  // namespace BRTL_Geometry_Calc::detail
