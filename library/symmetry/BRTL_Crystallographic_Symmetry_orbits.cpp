/*
 * Applies a group's operators to a point and keeps the images that differ, which yields
 * multiplicities, orbits, carried moments and the split of an orbit under a subgroup; a separate
 * search finds the operators that bring the point back onto itself. Each search enters x as the
 * result of operator 1 and loops from operator 2, so the first operator of a group has to be the
 * identity. Images are compared by their difference, modulo whole cells or also modulo centring,
 * so x can stay unreduced. Only the multiplicity count changes the module tolerance, and it
 * restores it on leaving.
 */
#include "BRTL_Crystallographic_Symmetry_orbits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

Vec3f diff(const Vec3f& a, const Vec3f& b) { return Vec3f{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

std::string letter_of(std::string_view l) { return l.empty() ? std::string("P") : std::string(1, l[0]); }

// Comparison tolerance 0.001 for the duration of a multiplicity count.
struct Tolerance_Guard {
  // Initialised before the constructor body runs, so it holds the caller's tolerance and not the
  // new one.
  float saved = BRTL_Math_General::epss_val();
  Tolerance_Guard() { BRTL_Math_General::set_epsg_sp(0.001f); }
  ~Tolerance_Guard() { BRTL_Math_General::set_epsg_sp(saved); }
};

int multiplicity(const Vec3f& x, std::span<const SYM_OPER_TYPE> ops, int nops, const std::string& letter, int nlat) {
  Tolerance_Guard guard;
  // The distinct images, on the stack for every real group (at most 192
  // operators); a primitive lattice needs no centring test beyond the
  // integral difference that lattice_trans starts with.
  const int n = std::min<int>(nops, static_cast<int>(ops.size()));
  // Left uninitialised on purpose of speed or not, only the first `count` entries are read, each
  // written before.
  std::array<Vec3f, 192> fixed;
  std::vector<Vec3f> more;
  Vec3f* list = fixed.data();
  if (n > static_cast<int>(fixed.size())) {
    more.resize(static_cast<std::size_t>(n));
    // The vector is not resized after this, so the pointer stays valid. One slot per operator is
    // enough, as each operator adds at most one image.
    list = more.data();
  }
  const bool primitive = letter == "P" || letter == "p";
  int count = 1;
  list[0] = x;
  for (int k = 2; k <= n; ++k) {
    const Vec3f y = BRTL_Math_General::modulo_lat(applyso(ops[static_cast<std::size_t>(k - 1)], x));
    bool seen = false;
    for (int q = 0; q < count && !seen; ++q) {
      const Vec3f d = diff(list[q], y);
      // The cheap test for a whole-cell difference comes first; centring is examined only when it
      // fails.
      seen = BRTL_Math_General::zbelongv(d) || (!primitive && lattice_trans(d, letter));
    }
    if (!seen) list[count++] = y;
  }
  return count * nlat;
}

// Limits the loop to operators that are really in the lists, whatever Multiplicity says. A count
// below 2 leaves x as the only position.
int count_of(int n, std::size_t a, std::size_t b) { return std::min<int>(n, static_cast<int>(std::min(a, b))); }

}  // namespace

int get_multip_pos_crys(const Vec3f& x, const SPACE_GROUP_TYPE& SpG) {
  return multiplicity(x, SpG.SymOp, SpG.Multiplicity, letter_of(SpG.Lattice_Type.view()), SpG.Num_Lattice);
}

int get_multip_pos_mag(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG) {
  return multiplicity(x, SpG.SymOp, SpG.Multiplicity, letter_of(SpG.Lattice_Type.view()), SpG.Num_Lattice);
}

// Ratio of the site's multiplicity to the general one: a site of 4 positions in a group of 8 gives
// 0.5. Multiplicity is the divisor and must not be 0.
float get_occ_site(const Vec3f& x, const SPACE_GROUP_TYPE& SpG) {
  return static_cast<float>(get_multip_pos_crys(x, SpG)) / static_cast<float>(SpG.Multiplicity);
}

void get_orbit(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, int& Mult, std::span<Vec3f> orb,
               std::optional<std::span<int>> ptr, std::optional<bool> lat_equiv, std::optional<bool> box_centred,
               std::optional<bool> keep_translations) {
  Mult = 0;
  if (orb.empty()) return;
  const std::string lat = letter_of(SpG.Lattice_Type.view());
  // By default two images count as one only if they differ by whole cells, so centred copies are
  // listed separately. With lat_equiv present the second test uses the real lattice and merges
  // them.
  const std::string equiv = lat_equiv ? lat : std::string("P");
  Mult = 1;
  orb[0] = x;
  if (ptr && !ptr->empty()) (*ptr)[0] = 1;
  const int n = count_of(SpG.Multiplicity, SpG.SymOp.size(), SpG.SymOp.size());
  for (int k = 2; k <= n; ++k) {
    Vec3f y = applyso(SpG.SymOp[static_cast<std::size_t>(k - 1)], x);
    // Keeping the translations changes only what is stored; repeats are still recognised modulo
    // the lattice.
    if (!keep_translations) y = BRTL_Math_General::modulo_lat(y);
    bool repeat = false;
    for (int j = 0; j < Mult && !repeat; ++j) {
      const Vec3f d = diff(orb[static_cast<std::size_t>(j)], y);
      repeat = lattice_trans(d, lat) && lattice_trans(d, equiv);
    }
    if (repeat) continue;
    // A full span ends the search, so Mult then equals the capacity and not the true orbit length.
    if (static_cast<std::size_t>(Mult) >= orb.size()) break;
    orb[static_cast<std::size_t>(Mult)] = y;
    ++Mult;
    // Mult is already raised here, hence the index Mult - 1. A pointer list shorter than the orbit
    // just stops being filled.
    if (ptr && static_cast<std::size_t>(Mult) <= ptr->size()) (*ptr)[static_cast<std::size_t>(Mult - 1)] = k;
  }
  // Runs after the search, over x as well. One cell is subtracted once: 0.75 becomes -0.25 and 0.5
  // becomes -0.5, but an unreduced 1.75 only reaches 0.75.
  if (box_centred)
    for (int j = 0; j < Mult; ++j)
      for (float& c : orb[static_cast<std::size_t>(j)])
        if (c >= 0.5f) c -= 1.0f;
}

namespace {

// Common search for positions with and without moments; a null m leaves morb untouched.
void morbit(const Vec3f& x, const Vec3f* m, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Mult, std::span<Vec3f> orb,
            std::span<Vec3f> morb, std::optional<std::span<int>> ptr) {
  Mult = 0;
  if (orb.empty()) return;
  Mult = 1;
  orb[0] = x;
  if (m && !morb.empty()) morb[0] = *m;
  if (ptr && !ptr->empty()) (*ptr)[0] = 1;
  // The moment matrices are indexed by the same operator number, so their list limits the loop too
  // when moments are wanted.
  const int n = count_of(SpG.Multiplicity, SpG.SymOp.size(), m ? SpG.MSymOp.size() : SpG.SymOp.size());
  for (int k = 2; k <= n; ++k) {
    const Vec3f y = BRTL_Math_General::modulo_lat(applyso(SpG.SymOp[static_cast<std::size_t>(k - 1)], x));
    bool repeat = false;
    // Compared as primitive whatever the lattice, so centred copies remain separate entries with
    // moments of their own.
    for (int j = 0; j < Mult && !repeat; ++j) repeat = lattice_trans(diff(orb[static_cast<std::size_t>(j)], y), "P");
    if (repeat) continue;
    if (static_cast<std::size_t>(Mult) >= orb.size()) break;
    orb[static_cast<std::size_t>(Mult)] = y;
    if (m && static_cast<std::size_t>(Mult) < morb.size()) {
      // The moment comes from the original m through the first operator that reaches this
      // position. Later operators giving the same position are skipped, so nothing is averaged
      // over the site symmetry.
      const Mat3i& q = SpG.MSymOp[static_cast<std::size_t>(k - 1)].Rot;
      Vec3f v{};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) v[static_cast<std::size_t>(i)] += static_cast<float>(q[i][j]) * (*m)[static_cast<std::size_t>(j)];
      morb[static_cast<std::size_t>(Mult)] = v;
    }
    ++Mult;
    if (ptr && static_cast<std::size_t>(Mult) <= ptr->size()) (*ptr)[static_cast<std::size_t>(Mult - 1)] = k;
  }
}

}  // namespace

void get_morbit_pos(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Mult, std::span<Vec3f> orb,
                    std::optional<std::span<int>> ptr) {
  morbit(x, nullptr, SpG, Mult, orb, {}, ptr);
}

void get_morbit_mom(const Vec3f& x, const Vec3f& m, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Mult,
                    std::span<Vec3f> orb, std::span<Vec3f> morb, std::optional<std::span<int>> ptr) {
  morbit(x, &m, SpG, Mult, orb, morb, ptr);
}

void get_suborbits(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, std::span<const int> sub_ops, int& Mult,
                   std::span<Vec3f> orb, std::span<int> ind, std::optional<bool> p_equiv,
                   std::optional<bool> keep_translations) {
  const std::string letter = p_equiv ? std::string("P") : letter_of(SpG.Lattice_Type.view());
  Mult = 0;
  // Zero means "not yet in any suborbit" in the second half, so old contents must go first.
  for (int& v : ind) v = 0;
  if (orb.empty()) return;
  Mult = 1;
  orb[0] = x;
  const int n = count_of(SpG.Multiplicity, SpG.SymOp.size(), SpG.SymOp.size());
  // Used for building the orbit and for applying the subgroup, so both reduce their images in the
  // same way.
  auto image = [&](int k, const Vec3f& v) {
    Vec3f y = applyso(SpG.SymOp[static_cast<std::size_t>(k - 1)], v);
    if (!keep_translations) y = BRTL_Math_General::modulo_lat(y);
    return y;
  };
  for (int k = 2; k <= n; ++k) {
    const Vec3f y = image(k, x);
    bool repeat = false;
    for (int j = 0; j < Mult && !repeat; ++j) repeat = lattice_trans(diff(orb[static_cast<std::size_t>(j)], y), letter);
    if (repeat) continue;
    if (static_cast<std::size_t>(Mult) >= orb.size()) break;
    orb[static_cast<std::size_t>(Mult++)] = y;
  }
  // Positions without a slot in ind take no part in the numbering.
  const int nl = std::min<int>(Mult, static_cast<int>(ind.size()));
  int s = 1;
  for (int i = 0; i < nl; ++i) {
    // Each position still unnumbered starts a new suborbit, and its images under the subgroup
    // receive the number s. With four positions where the first reaches itself and the third, ind
    // becomes 1,0,1,0 before the second starts number 2.
    if (ind[static_cast<std::size_t>(i)] != 0) continue;
    const std::size_t ns = std::min<std::size_t>(sub_ops.size(), static_cast<std::size_t>(std::max(SpG.Multiplicity, 0)));
    for (std::size_t e = 0; e < ns; ++e) {
      const int op = sub_ops[e];
      if (op == 0) break;
      if (op < 1 || op > n) continue;
      const Vec3f y = image(op, orb[static_cast<std::size_t>(i)]);
      for (int j = 0; j < nl; ++j) {
        // The starting position has no special treatment: it gets its number when a listed
        // operator maps it onto itself, so sub_ops should contain the identity.
        if (ind[static_cast<std::size_t>(j)] != 0) continue;
        if (lattice_trans(diff(orb[static_cast<std::size_t>(j)], y), letter)) {
          ind[static_cast<std::size_t>(j)] = s;
          break;
        }
      }
    }
    ++s;
  }
}

namespace {

// Looks for operators whose image of x differs from x by a whole lattice vector, within tol summed
// over the three axes.
void stabilizer(const Vec3f& x, std::span<const SYM_OPER_TYPE> ops, int nops, float tol, int& Order, std::span<int> Ptr,
                std::span<Vec3f> Atr) {
  for (int& p : Ptr) p = 0;
  for (auto& a : Atr) a = Vec3f{};
  Order = 1;
  if (!Ptr.empty()) Ptr[0] = 1;
  const int n = std::min<int>(nops, static_cast<int>(ops.size()));
  // Each operator fixes x for at most one lattice translation: the nearest
  // whole vector to x - y.  Taking it directly also finds the elements of
  // a point outside the cell, whose translations may reach +-2 and more
  // (y = -y maps (1/2, 1, 0) onto itself with L = (0, 2, 0)).  The elements
  // are listed translation by translation (first component slowest), and
  // within one translation by operator number.
  struct Element {
    std::array<int, 3> L;
    int op;
  };
  std::vector<Element> found;
  for (int l = 2; l <= n; ++l) {
    const Vec3f y = applyso(ops[static_cast<std::size_t>(l - 1)], x);
    std::array<int, 3> L{};
    float d = 0.0f;
    for (int c = 0; c < 3; ++c) {
      const float diff = x[c] - y[c];
      if (!(std::fabs(diff) < 1.0e6f)) {  // also NaN
        // Forces a rejection, and keeps values too large for the integer conversion away from
        // lround.
        d = tol + 1.0f;
        break;
      }
      L[c] = static_cast<int>(std::lround(diff));
      d += std::fabs(y[c] + static_cast<float>(L[c]) - x[c]);
    }
    // The residues add up: 0.0002 on each axis makes 0.0006, which fails a tol of 0.0004 but
    // passes 0.001.
    if (d <= tol) found.push_back({L, l});
  }
  // Only L is compared, and the elements were collected by rising operator number, so a stable
  // sort is what keeps that order within one translation.
  std::stable_sort(found.begin(), found.end(), [](const Element& a, const Element& b) { return a.L < b.L; });
  for (const Element& e : found) {
    // Both lists must have room for an element; otherwise Order stays at the number stored so far.
    if (static_cast<std::size_t>(Order) >= Ptr.size() || static_cast<std::size_t>(Order) >= Atr.size()) return;
    Ptr[static_cast<std::size_t>(Order)] = e.op;
    Atr[static_cast<std::size_t>(Order)] =
        Vec3f{static_cast<float>(e.L[0]), static_cast<float>(e.L[1]), static_cast<float>(e.L[2])};
    ++Order;
  }
}

}  // namespace

void get_stabilizerc(const Vec3f& x, const SPACE_GROUP_TYPE& SpG, int& Order, std::span<int> Ptr,
                     std::span<Vec3f> Atr) {
  stabilizer(x, SpG.SymOp, SpG.Multiplicity, 0.0004f, Order, Ptr, Atr);
}

void get_stabilizerm(const Vec3f& x, const MAGNETIC_SPACE_GROUP_TYPE& SpG, int& Order, std::span<int> Ptr,
                     std::span<Vec3f> Atr) {
  stabilizer(x, SpG.SymOp, SpG.Multiplicity, 0.001f, Order, Ptr, Atr);
}

}  // namespace BRTL_Crystallographic_Symmetry
