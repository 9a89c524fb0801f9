/*
 * Finds the two-fold axes of a lattice, builds a conventional cell from them, searches a zone for
 * its two shortest independent vectors, and classifies cells by their lengths and angles.
 * get_twofold_axes fills a list ordered by axis length, and get_conventional_cell depends on that
 * list, its order and the angular tolerance stored in it. Both use Cartesian vectors for lengths
 * and angles, and integer rows for exact tests such as determinants and common factors. The zone
 * search and the two classifiers work independently of the list.
 */
#include "BRTL_Crystal_Metrics_lattice.h"

#include <algorithm>
#include <cmath>

#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_integer.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_Math_General_sort.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Crystal_Metrics {

using BRTL_Math_3D::cross_product_sp;
using BRTL_Math_3D::determ_a_i;
using BRTL_Math_3D::determ_v_i;
using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::atand_sp;
using BRTL_Math_General::co_linear_i;
using BRTL_Math_General::co_prime;
using BRTL_Math_General::sind_sp;

namespace {

float dot(const Vec3f& u, const Vec3f& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
float norm(const Vec3f& u) { return std::sqrt(dot(u, u)); }

Vec3f combine(const Vec3f& a, const Vec3f& b, const Vec3f& c, int u, int v, int w) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i) r[i] = static_cast<float>(u) * a[i] + static_cast<float>(v) * b[i] + static_cast<float>(w) * c[i];
  return r;
}

Vec3i neg(const Vec3i& v) { return {-v[0], -v[1], -v[2]}; }
Vec3i add(const Vec3i& u, const Vec3i& v) { return {u[0] + v[0], u[1] + v[1], u[2] + v[2]}; }
// Serves as the centring test. When the sum of some rows has a common factor, a fraction of that
// sum is itself a lattice vector: rows (1,1,0) and (-1,1,0) add up to (0,2,0), so (a + b)/2 is a
// lattice point and the cell is C-centred.
bool has_common_factor(const Vec3i& v) { return !co_prime(v); }

// Cosine of the angle between two vectors.
float cosine(const Vec3f& u, const Vec3f& v) { return dot(u, v) / (norm(u) * norm(v)); }
float angle(const Vec3f& u, const Vec3f& v) { return acosd_sp(cosine(u, v)); }

// Working state of get_conventional_cell: the three rows and their Cartesian vectors.
struct Basis {
  // Held by reference, so the list must outlive the Basis.
  const TWOFOLD_LIST_TYPE& tw;
  Mat3i rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Vec3f cart(int r) const { return combine(tw.Cart_A, tw.Cart_B, tw.Cart_C, rows[r][0], rows[r][1], rows[r][2]); }
  // The sign tells the handedness of the rows, and the magnitude is the volume of the new cell in
  // units of the starting one. For a primitive starting cell that is the number of lattice points
  // per cell.
  int det() const { return determ_a_i(rows); }
};

}  // namespace

// A direct row t is taken as a two-fold axis when some reciprocal row s is parallel to it within
// tol and their dot product is 1 or 2 in magnitude. Indices up to 2 are tried for both rows, and
// the axes found are copied into the result in order of length.
void get_twofold_axes(const CRYSTAL_CELL_TYPE& cell, float tol, TWOFOLD_LIST_TYPE& twofold) {
  twofold = TWOFOLD_LIST_TYPE{};
  for (int i = 0; i < 3; ++i) {
    // The columns of Cr_Orth_cel are the cell edges in Cartesian components.
    twofold.Cart_A[i] = cell.Cr_Orth_cel[i][0];
    twofold.Cart_B[i] = cell.Cr_Orth_cel[i][1];
    twofold.Cart_C[i] = cell.Cr_Orth_cel[i][2];
  }
  const Vec3f& a = twofold.Cart_A;
  const Vec3f& b = twofold.Cart_B;
  const Vec3f& c = twofold.Cart_C;
  // Dividing b x c and its companions by the volume gives reciprocal vectors with a . a* = 1 and a
  // . b* = 0. The dot product of a direct and a reciprocal row is then the plain integer uh + vk +
  // wl. CellVol must not be zero and must belong to the same cell as Cr_Orth_cel.
  Vec3f as = cross_product_sp(b, c), bs = cross_product_sp(c, a), cs = cross_product_sp(a, b);
  for (int i = 0; i < 3; ++i) {
    as[i] /= cell.CellVol;
    bs[i] /= cell.CellVol;
    cs[i] /= cell.CellVol;
  }
  // The determinant of probe with two rows vanishes when the rows are parallel. The probe lies in
  // no plane spanned by two different rows with indices up to 2, so zero means the same axis.
  const Vec3i probe{17, 41, 71};

  // Found axes in discovery order.
  std::array<Vec3f, 12> cart{};
  std::array<Vec3i, 12> dir{}, rec{};
  std::array<int, 12> dots{};
  std::array<float, 12> angs{}, lens{};
  int n = 0;
  // The limit of 12 in the loop headers keeps n within the fixed arrays.
  for (int u = 2; u >= 0 && n < 12; --u)
    for (int v = 2; v >= -2 && n < 12; --v)
      for (int w = 2; w >= -2 && n < 12; --w) {
        const Vec3i row{u, v, w};
        if (!co_prime(row)) continue;
        const Vec3f t = combine(a, b, c, u, v, w);
        bool done = false;
        for (int h = 2; h >= 0 && !done; --h)
          for (int k = 2; k >= -2 && !done; --k)
            for (int l = 2; l >= -2 && !done; --l) {
              const Vec3i hkl{h, k, l};
              if (!co_prime(hkl)) continue;
              const int m = std::abs(u * h + v * k + w * l);
              if (m != 1 && m != 2) continue;
              const Vec3f s = combine(as, bs, cs, h, k, l);
              // With |t x s| = |t||s| sin and m = |t||s| cos, the quotient is the tangent of the
              // angle between the rows. This stays accurate for small angles, where an arc cosine
              // would lose digits.
              const float ang = atand_sp(norm(cross_product_sp(t, s)) / static_cast<float>(m));
              if (ang > tol) continue;
              // The row is a two-fold axis; later (h, k, l) would add nothing.
              done = true;
              bool listed = false;
              // Needed because u = 0 leaves both signs of a row in the scan: (0,-1,0) is dropped
              // once (0,1,0) is listed.
              for (int j = 0; j < n && !listed; ++j) listed = determ_v_i(probe, row, dir[j]) == 0;
              if (listed) continue;
              dir[n] = row;
              rec[n] = hkl;
              dots[n] = m;
              angs[n] = ang;
              cart[n] = t;
              lens[n] = norm(t);
              ++n;
            }
      }

  std::array<int, 12> idx{};
  BRTL_Math_General::sort_r(lens, n, idx);
  for (int j = 0; j < n; ++j) {
    // sort_r hands back positions counted from 1, and lens itself is still in discovery order.
    const int k = idx[j] - 1;
    twofold.Cart_Axis[j] = cart[k];
    twofold.Direct_Axis[j] = dir[k];
    twofold.Recip_Axis[j] = rec[k];
    twofold.Axis_Dot[j] = dots[k];
    twofold.Axis_Angle[j] = angs[k];
    twofold.Axis_Length[j] = lens[k];
  }
  twofold.Axis_Count = n;
  twofold.Angle_Tol = tol;
}

// The number of axes selects the system: 1 monoclinic, 3 orthorhombic or trigonal, 5 tetragonal, 7
// hexagonal, 9 cubic. Each branch picks three rows, reverses one if the determinant is negative,
// and reads the centring from the determinant and the common factors of row sums. The cell is then
// rebuilt from the rows.
void get_conventional_cell(const TWOFOLD_LIST_TYPE& twofold, CRYSTAL_CELL_TYPE& cell, Mat3i& tr,
                           std::string& message, bool& ok, std::optional<float> told) {
  ok = true;
  tr = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const float ltol = told ? *told : 0.2f;
  const float atol = twofold.Angle_Tol;
  const float sin_tol = sind_sp(atol);
  Basis bs{twofold};
  auto say = [&message](std::string_view text) { brtl::assign(message, text); };
  // A failure returns the rows chosen so far as the transformation.
  auto fail = [&](std::string_view text) {
    // An empty text leaves the caller's message as it was.
    if (!text.empty()) say(text);
    ok = false;
    tr = bs.rows;
  };
  // The cosine of 90 degrees plus or minus atol has magnitude sin(atol), so this is a test for a
  // right angle within atol that needs no arc cosine.
  auto perpendicular = [sin_tol](const Vec3f& u, const Vec3f& v) { return std::fabs(cosine(u, v)) < sin_tol; };
  auto near = [atol](float ang, float target) { return std::fabs(ang - target) < atol; };

  const int n = twofold.Axis_Count;
  const auto& ax = twofold.Direct_Axis;
  const auto& cx = twofold.Cart_Axis;
  const auto& lx = twofold.Axis_Length;

  // Rows (i, j, k), i and j from -3 to 3, k from 0 to 3, without common factor.
  auto for_each_row = [&](auto&& visit) {
    // Only k >= 0 is scanned, as a row and its opposite describe the same direction; in the plane
    // k = 0 both signs still turn up. The visitor returns true to go on and false to end the scan.
    for (int i = -3; i <= 3; ++i)
      for (int j = -3; j <= 3; ++j)
        for (int k = 0; k <= 3; ++k) {
          const Vec3i r{i, j, k};
          if (!co_prime(r)) continue;
          if (!visit(r, combine(twofold.Cart_A, twofold.Cart_B, twofold.Cart_C, i, j, k))) return;
        }
  };

  switch (n) {
    case 1: {
      // The single two-fold axis becomes b; a and c are then sought among the rows perpendicular
      // to it.
      bs.rows[1] = ax[0];
      std::array<Vec3i, 48> kept{};
      std::array<float, 48> klen{};
      int nk = 0;
      bool overflow = false;
      for_each_row([&](const Vec3i& r, const Vec3f& v) {
        if (!perpendicular(v, cx[0])) return true;
        // Rows without common factor are collinear only when equal or opposite, so this drops
        // (1,0,0) after (-1,0,0). Without it a and c could end up on one line.
        for (int q = 0; q < nk; ++q)
          if (co_linear_i(r, kept[q], 3)) return true;
        if (nk == 48) {
          overflow = true;
          return false;
        }
        kept[nk] = r;
        klen[nk] = norm(v);
        ++nk;
        return true;
      });
      if (overflow || nk < 2) {
        fail("Error in monoclinic cell: no basis perpendicular to the two-fold axis");
        return;
      }
      // The shortest kept row becomes a and the next shortest c; on equal lengths the row met
      // first wins.
      int ia = 0;
      for (int q = 1; q < nk; ++q)
        if (klen[q] < klen[ia]) ia = q;
      int ic = -1;
      for (int q = 0; q < nk; ++q)
        if (q != ia && (ic < 0 || klen[q] < klen[ic])) ic = q;
      bs.rows[0] = kept[ia];
      bs.rows[2] = kept[ic];
      if (bs.det() < 0) bs.rows[1] = neg(bs.rows[1]);
      // Makes beta 90 degrees or more. Two rows are reversed together because that leaves the
      // determinant positive, whereas reversing c alone would make the basis left-handed.
      if (cosine(bs.cart(0), bs.cart(2)) > 0.0f) {
        bs.rows[1] = neg(bs.rows[1]);
        bs.rows[2] = neg(bs.rows[2]);
      }
      const int d = bs.det();
      if (d == 1) {
        say("Monoclinic, primitive cell");
      } else if (d == 2) {
        const Vec3i &a = bs.rows[0], &b = bs.rows[1], &c = bs.rows[2];
        if (has_common_factor(add(b, c)))
          say("Monoclinic, A-centred cell");
        else if (has_common_factor(add(add(a, b), c)))
          say("Monoclinic, I-centred cell");
        else if (has_common_factor(add(a, b)))
          say("Monoclinic, C-centred cell");
      } else if (d >= 3) {
        fail("Error in monoclinic cell");
      }
      break;
    }
    case 3: {
      // The axes are put in order shortest, middle, longest. The indices add up to 3, so ia = 2
      // and ic = 0 leave 1 for the middle. When all three lengths are equal, ia and ic coincide
      // and the listed order stays.
      int ia = 0, ic = 0;
      for (int q = 1; q < 3; ++q) {
        if (lx[q] < lx[ia]) ia = q;
        if (lx[q] > lx[ic]) ic = q;
      }
      int order[3] = {0, 1, 2};
      if (ia != ic) {
        order[0] = ia;
        order[2] = ic;
        order[1] = 3 - ia - ic;
      }
      const Vec3f &va = cx[order[0]], &vb = cx[order[1]], &vc = cx[order[2]];
      // Three mutually perpendicular axes mean orthorhombic; otherwise the same three axes are
      // tried as those lying in the basal plane of a trigonal lattice.
      if (perpendicular(va, vb) && perpendicular(vb, vc) && perpendicular(va, vc)) {
        for (int r = 0; r < 3; ++r) bs.rows[r] = ax[order[r]];
        if (bs.det() < 0) bs.rows[2] = neg(bs.rows[2]);
        const int d = bs.det();
        const Vec3i &a = bs.rows[0], &b = bs.rows[1], &c = bs.rows[2];
        if (d == 1) {
          say("Orthorhombic, Primitive cell");
        } else if (d == 2) {
          if (has_common_factor(add(b, c)))
            say("Orthorhombic, A-centred cell");
          else if (has_common_factor(add(add(a, b), c)))
            say("Orthorhombic, I-centred cell");
          else if (has_common_factor(add(a, b)))
            say("Orthorhombic, C-centred cell");
          else if (has_common_factor(add(a, c)))
            say("Orthorhombic, B-centred cell");
        } else if (d >= 3) {
          say("Orthorhombic, F-centred cell");
        }
        break;
      }
      // Rhombohedral test: pairs (b', c'), (c', a'), (a', b'), each written
      // as (first row, second row) of the hexagonal basis.
      const int pairs[3][2] = {{order[1], order[2]}, {order[0], order[2]}, {order[0], order[1]}};
      // All pairs are tried for 120 degrees before any is tried for 60. Reversing the second axis
      // of a 60 degree pair turns the angle into 180 - 60 = 120, the gamma of a hexagonal basis.
      int chosen = -1;
      bool negate = false;
      for (int p = 0; p < 3 && chosen < 0; ++p)
        if (near(angle(cx[pairs[p][0]], cx[pairs[p][1]]), 120.0f)) chosen = p;
      if (chosen < 0)
        for (int p = 0; p < 3 && chosen < 0; ++p)
          if (near(angle(cx[pairs[p][0]], cx[pairs[p][1]]), 60.0f)) {
            chosen = p;
            negate = true;
          }
      constexpr std::string_view rh_fail = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";
      if (chosen < 0) {
        fail(rh_fail);
        return;
      }
      bs.rows[0] = ax[pairs[chosen][0]];
      bs.rows[1] = negate ? neg(ax[pairs[chosen][1]]) : ax[pairs[chosen][1]];
      const Vec3f v1 = bs.cart(0), v2 = bs.cart(1);
      bool found = false;
      // The first row at right angles to both basal vectors becomes c. Having no common factor, it
      // is the shortest lattice vector along that direction.
      for_each_row([&](const Vec3i& r, const Vec3f& v) {
        if (!perpendicular(v, v1) || !perpendicular(v, v2)) return true;
        bs.rows[2] = r;
        found = true;
        return false;
      });
      if (!found) {
        fail(rh_fail);
        return;
      }
      if (bs.det() < 0) bs.rows[2] = neg(bs.rows[2]);
      const int d = bs.det();
      if (d == 1) {
        say("Primitive hexagonal cell");
      } else if (d == 3) {
        const Vec3i &a = bs.rows[0], &b = bs.rows[1], &c = bs.rows[2];
        // In the obverse setting there is a lattice point at (2/3, 1/3, 1/3), which makes 2a + b +
        // c three times a lattice vector.
        const Vec3i s{2 * a[0] + b[0] + c[0], 2 * a[1] + b[1] + c[1], 2 * a[2] + b[2] + c[2]};
        say(has_common_factor(s) ? "Rhombohedral, obverse setting cell" : "Rhombohedral, reverse setting cell");
      }
      break;
    }
    case 5: {
      // Four of the five axes lie in the basal plane, 45 degrees apart, and the shorter one of
      // each such pair is a candidate for a or b. ia keeps the first and ib is overwritten up to
      // the last, which relies on the order by length: axes at 0, 90, 45 and 135 degrees numbered
      // 0 to 3 give the pairs (0,2), (0,3), (1,2), (1,3), hence ia = 0 and ib = 1.
      int ia = -1, ib = -1;
      bool marked[12] = {};
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
          const float ang = angle(cx[i], cx[j]);
          if (!near(ang, 45.0f) && !near(ang, 135.0f)) continue;
          marked[i] = marked[j] = true;
          const int shorter = lx[j] < lx[i] ? j : i;
          if (ia < 0)
            ia = shorter;
          else
            ib = shorter;
        }
      // The axis that makes no 45 or 135 degree angle with another is the four-fold direction c.
      int ic = -1;
      for (int i = 0; i < n && ic < 0; ++i)
        if (!marked[i]) ic = i;
      if (ia < 0 || ib < 0) {
        fail("Basis vectors a-b not found!");
        return;
      }
      if (ic < 0) {
        fail("Basis vector c of the tetragonal cell not found!");
        return;
      }
      bs.rows = {ax[ia], ax[ib], ax[ic]};
      if (bs.det() < 0) bs.rows[2] = neg(bs.rows[2]);
      const int d = bs.det();
      if (d == 1) {
        say("Tetragonal, Primitive cell");
      } else if (d == 2) {
        say("Tetragonal, I-centred cell");
      } else {
        fail("Error in tetragonal cell");
        return;
      }
      break;
    }
    case 7: {
      // Six of the seven axes lie in the basal plane in two sets of different length. As the list
      // is ordered by length, the first pair at 120 degrees comes from the shorter set.
      int ia = -1, ib = -1;
      for (int i = 0; i < n && ia < 0; ++i)
        for (int j = i + 1; j < n && ia < 0; ++j)
          if (near(angle(cx[i], cx[j]), 120.0f) && std::fabs(lx[i] - lx[j]) < ltol) {
            ia = i;
            ib = j;
          }
      if (ia < 0) {
        fail("");
        return;
      }
      // The remaining axis, at right angles to both a and b, is c.
      int ic = -1;
      for (int i = 0; i < n && ic < 0; ++i)
        if (near(angle(cx[i], cx[ia]), 90.0f) && near(angle(cx[i], cx[ib]), 90.0f)) ic = i;
      if (ic < 0) {
        fail("The c-axis of a hexagonal cell was not found!");
        return;
      }
      bs.rows = {ax[ia], ax[ib], ax[ic]};
      if (bs.det() < 0) bs.rows[2] = neg(bs.rows[2]);
      const int d = bs.det();
      if (d == 1)
        say("Hexagonal, Primitive cell");
      else if (d >= 2)
        say("Hexagonal, centred cell? possible mistake");
      break;
    }
    case 9: {
      constexpr std::string_view pseudo = "Pseudo-cubic but tolerance too small ... ";
      int t3[3] = {-1, -1, -1};
      for (int i = 0; i < n && t3[0] < 0; ++i)
        for (int j = i + 1; j < n && t3[0] < 0; ++j)
          for (int k = j + 1; k < n && t3[0] < 0; ++k) {
            if (!near(angle(cx[i], cx[j]), 90.0f) || !near(angle(cx[i], cx[k]), 90.0f) ||
                !near(angle(cx[j], cx[k]), 90.0f))
              continue;
            // Right angles alone do not single out the cube edges: two face diagonals and an edge,
            // such as (1,1,0), (1,-1,0) and (0,0,1), are also perpendicular. Their lengths differ
            // by a factor of about 1.414, so the length test rejects them when ltol is below that
            // difference.
            if (std::fabs(lx[i] - lx[j]) >= ltol || std::fabs(lx[i] - lx[k]) >= ltol ||
                std::fabs(lx[j] - lx[k]) >= ltol)
              continue;
            t3[0] = i;
            t3[1] = j;
            t3[2] = k;
          }
      if (t3[0] < 0) {
        fail(pseudo);
        return;
      }
      bs.rows = {ax[t3[0]], ax[t3[1]], ax[t3[2]]};
      if (bs.det() < 0) bs.rows[2] = neg(bs.rows[2]);
      const int d = bs.det();
      const Vec3i &a = bs.rows[0], &b = bs.rows[1], &c = bs.rows[2];
      if (d == 0) {
        fail(pseudo);
        return;
      } else if (d == 1) {
        say("Cubic, Primitive cell");
      } else if (d == 2) {
        if (has_common_factor(add(b, c)))
          say("Cubic, A-centred cell");
        else if (has_common_factor(add(add(a, b), c)))
          say("Cubic, I-centred cell");
        else if (has_common_factor(add(a, b)))
          say("Cubic, C-centred cell");
        else if (has_common_factor(add(a, c)))
          say("Cubic, B-centred cell");
      } else {
        say("Cubic, F-centred cell");
      }
      break;
    }
    default:
      // Reached for counts such as 0, a lattice without two-fold axes. No row has been chosen yet,
      // so tr comes back as the identity.
      fail("Wrong number of two-fold axes! " + brtl::fmt::edit_i(n, 3));
      return;
  }

  tr = bs.rows;
  // The chosen rows, applied to the Cartesian edges, give the new lengths and angles, with alpha
  // between b and c and so on round. The cell passed in is replaced.
  const Vec3f a = bs.cart(0), b = bs.cart(1), c = bs.cart(2);
  const Vec3f len{norm(a), norm(b), norm(c)};
  const Vec3f ang{acosd_sp(dot(b, c) / (len[1] * len[2])), acosd_sp(dot(c, a) / (len[2] * len[0])),
                  acosd_sp(dot(a, b) / (len[0] * len[1]))};
  set_crystal_cell(len, ang, cell, "CA");
}

// Runs over two indices of a candidate, solves the zone equation for the third, and keeps the two
// shortest vectors that are not collinear. Squared lengths come from the direct tensor when mode
// is given, otherwise from the reciprocal one with the limit 1/d^2.
void get_basis_from_uvw(float dmin, const Vec3i& uvw, const CRYSTAL_CELL_TYPE& cell, ZONE_BASIS_TYPE& zone_b,
                        bool& ok, std::optional<std::string_view> mode) {
  // The presence of mode decides; its text is not looked at.
  const bool direct_mode = mode.has_value();
  zone_b.Layer = 0;
  zone_b.Zone_Axis = uvw;
  ok = false;
  // Outside the domain: the search range comes from d and the cell lengths,
  // and the candidates are built from the indices in integers.
  auto refuse = [&](std::string_view why) {
    // The same pair the search starts from, so a refused call returns the vectors of a search that
    // found nothing.
    zone_b.Basis_1 = {71, 121, 113};
    zone_b.Basis_2 = {117, 91, -111};
    brtl::set_error(err_crys, err_crys_mess, why);
  };
  if (!(std::isfinite(dmin) && dmin > 0.0f)) {
    refuse(" get_basis_from_uvw: the limit d must be a positive number");
    return;
  }
  for (float a : cell.Cell)
    if (!(std::isfinite(a) && a > 0.0f)) {
      refuse(" get_basis_from_uvw: the cell lengths must be positive numbers");
      return;
    }
  // This bound keeps the integer arithmetic in range: with indices up to 1000, nmax is at most
  // 3000 and num at most 6 million in magnitude.
  for (int c : uvw)
    if (c < -max_zone_index || c > max_zone_index) {
      refuse(" get_basis_from_uvw: zone-axis indices are limited to 1000 in magnitude");
      return;
    }
  // m is the index of largest magnitude, which is the divisor below, so it is zero only for a zero
  // zone axis. p and q are the other two in rising order.
  int m = 0;
  for (int i = 1; i < 3; ++i)
    if (std::abs(uvw[i]) > std::abs(uvw[m])) m = i;
  const int p = m == 0 ? 1 : 0;
  const int q = m == 2 ? 1 : 2;
  // Reversing the axis leaves its zone unchanged and makes w, and with it nmax, non-negative.
  Vec3i row = uvw[m] < 0 ? neg(uvw) : uvw;
  const int w = row[m];
  const int nmax = 3 * w;
  const Mat3f& g = direct_mode ? cell.GD : cell.GR;
  const float lim = direct_mode ? dmin * dmin : 1.0f / (dmin * dmin);
  int np, nq;
  if (direct_mode) {
    np = std::min(nmax, brtl::nint(dmin / cell.Cell[p] + 1.0f));
    nq = std::min(nmax, brtl::nint(dmin / cell.Cell[q] + 1.0f));
  } else {
    // For an edge of 10 and d = 3 this gives nint(4.33) = 4, cut to nmax = 3 for the axis (0,0,1).
    np = std::min(nmax, brtl::nint(cell.Cell[p] / dmin + 1.0f));
    nq = std::min(nmax, brtl::nint(cell.Cell[q] / dmin + 1.0f));
  }
  Vec3i x{71, 121, 113}, y{117, 91, -111};
  float qx = 100000.0f, qy = 100000.0f;
  int kx = 0, ky = 0;
  if (w != 0) {
    for (int jp = np; jp >= -np; --jp)
      for (int jq = nq; jq >= -nq; --jq) {
        if (jp == 0 && jq == 0) continue;
        // For the axis (1,1,2), w is 2: jp = jq = 1 gives num = -2 and the candidate (1,1,-1),
        // while jp = 1, jq = 0 gives -1, which is not divisible, so no integer vector exists
        // there.
        const int num = -(row[p] * jp + row[q] * jq);
        if (num % w != 0) continue;
        Vec3i cand{};
        cand[p] = jp;
        cand[q] = jq;
        cand[m] = num / w;
        float qq = 0.0f;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) qq += static_cast<float>(cand[i]) * g[i][j] * static_cast<float>(cand[j]);
        if (qq < 1.0e-20f || qq > lim) continue;
        const bool collinear = co_linear_i(cand, x, 3);
        // A candidate no shorter than x can only replace y. On equal length the one found first
        // stays as x.
        if (qq >= qx) {
          if (!collinear && qq < qy) {
            y = cand;
            qy = qq;
            ++ky;
          }
        } else {
          // A shorter candidate pushes x down to y, unless both lie on one line; then y stays, as
          // the pair must remain independent.
          if (!collinear) {
            y = x;
            qy = qx;
            // While kx is 0 the vector pushed down is the starting one, which must not count as a
            // find.
            if (kx > 0) ++ky;
          }
          x = cand;
          qx = qq;
          ++kx;
        }
      }
  }
  ok = kx > 0 && ky > 0;
  // Fixes the sign of a basis vector: (-1,0,-1) becomes (1,0,1) and (-1,0,0) becomes (1,0,0),
  // while (-1,1,0) with its single minus stays.
  auto canonical = [](Vec3i v) {
    int negs = 0, nonzero = 0;
    for (int c : v) {
      if (c < 0) ++negs;
      if (c != 0) ++nonzero;
    }
    if (negs >= 2 || (nonzero == 1 && negs == 1)) v = neg(v);
    return v;
  };
  zone_b.Basis_1 = canonical(x);
  zone_b.Basis_2 = canonical(y);
}

// Classifies by the metric alone, comparing angles first and lengths only where the angles leave a
// choice. The tests depend on their order, since each relies on the earlier ones having failed.
// When the cell fits no branch, the three texts stay blank and the module error is set.
void get_cryst_family(const CRYSTAL_CELL_TYPE& cell, brtl::FString<12>& car_family, brtl::FString<1>& car_symbol,
                      brtl::FString<12>& car_system) {
  init_err_crys();
  car_family = "";
  car_symbol = "";
  car_system = "";
  constexpr float tol = 1.0e-4f;
  auto eq = [](float x, float y) { return std::fabs(x - y) <= tol; };
  const float a = cell.Cell[0], b = cell.Cell[1], c = cell.Cell[2];
  const float al = cell.Ang[0], be = cell.Ang[1], ga = cell.Ang[2];
  auto set = [&](std::string_view f, std::string_view s, std::string_view y) {
    car_family = f;
    car_symbol = s;
    car_system = y;
  };
  bool error = false;
  if (!eq(ga, al) && !eq(al, be)) {
    set("Triclinic", "a", "Triclinic");
  } else if (eq(ga, al) && !eq(al, be)) {
    if (eq(al, 90.0f))
      set("Monoclinic", "m", "Monoclinic");
    else
      error = true;
  } else if (eq(al, be) && !eq(al, ga)) {
    if (eq(ga, 120.0f)) {
      if (eq(a, b))
        set("Hexagonal", "h", "Hexagonal");
      else
        error = true;
    } else {
      set("Monoclinic", "m", "Monoclinic");
    }
  } else if (!eq(al, 90.0f)) {
    // Three equal angles other than 90 degrees need three equal edges: these are rhombohedral
    // axes, so the family is hexagonal but the system trigonal.
    if (eq(a, b) && eq(b, c))
      set("Hexagonal", "h", "Trigonal");
    else
      error = true;
  } else if (!eq(b, a) && !eq(c, a)) {
    set("Orthorhombic", "o", "Orthorhombic");
  } else if (eq(a, b) && !eq(a, c)) {
    set("Tetragonal", "t", "Tetragonal");
  } else if (eq(a, c) && !eq(a, b)) {
    // With right angles and two equal edges, tetragonal is accepted only with c as the unique
    // axis.
    error = true;
  } else {
    set("Cubic", "c", "Cubic");
  }
  if (error) brtl::set_error(err_crys, err_crys_mess, " Error obtaining Crystal Familiy");
}

char rhombohedral_group_axes(const std::array<float, 6>& c) {
  auto near = [](float x, float y, float tol) { return std::fabs(x - y) <= tol * std::max(std::fabs(x), 1.0f); };
  auto near_angle = [](float x, float y, float tol) { return std::fabs(x - y) <= tol; };
  if (near(c[0], c[1], 1.0e-3f) && near(c[1], c[2], 1.0e-3f) && near_angle(c[3], c[4], 0.05f) &&
      near_angle(c[4], c[5], 0.05f))
    return 'R';
  if (near(c[0], c[1], 1.0e-2f) && near_angle(c[3], 90.0f, 1.0f) && near_angle(c[4], 90.0f, 1.0f) &&
      near_angle(c[5], 120.0f, 1.0f))
    return 'H';
  return ' ';
}

}  // namespace BRTL_Crystal_Metrics
