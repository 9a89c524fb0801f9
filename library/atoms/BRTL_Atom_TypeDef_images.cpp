/*
 * Finds where the operators of a space group carry the atoms of a list and the peaks of a density
 * map. The three public routines share one path: check the counts handed in, apply the operators
 * to a position, reduce each image to [0, 1) and compare it with known positions.
 * Extend_Atom_List_To_Cell keeps an image as an atom or adds its occupancy to a kept one,
 * Set_Atom_Equiv_List records and optionally prints it, and Merge_Atoms_And_Peaks asks PeakMatcher
 * which atoms it touches. Each empties its output first, so a failed check leaves an empty result.
 */
#include "BRTL_Atom_TypeDef_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>

#include "BRTL_Atom_TypeDef_cell.h"
#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_orbits.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "brtl_format.h"
#include "brtl_numeric.h"

namespace BRTL_Atom_TypeDef {

namespace S = BRTL_Crystallographic_Symmetry;
using BRTL_Math_General::modulo_lat;

namespace {

// Distance of a - b from the nearest point of the integer lattice, per
// component.
inline float frac_dev(float d) { return d - static_cast<float>(std::nearbyint(d)); }

// a and b differ by a translation of `lattice` (its first vector the null
// one): the difference less the translation and its nearest integer vector
// is zero within the base library's comparison tolerance.
bool same_modulo(const Vec3f& a, const Vec3f& b, std::span<const Vec3f> lattice) {
  static constexpr std::array<float, 3> zero{0.0f, 0.0f, 0.0f};
  const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  const float tol = BRTL_Math_General::epss;
  for (const Vec3f& L : lattice) {
    // Rounding comes after the translation is taken off, so positions on opposite cell faces
    // compare as neighbours: a difference of 0.99999 with the null translation rounds to 1 and
    // leaves about -0.00001.
    const std::array<float, 3> e{frac_dev(d0 - L[0]), frac_dev(d1 - L[1]), frac_dev(d2 - L[2])};
    if (tol < std::fabs(e[0])) continue;  // the first test of equal_vector_r, inline
    if (BRTL_Math_General::equal_vector_r(e, zero, 3)) return true;
  }
  return false;
}

// Comparing against the null vector alone reduces same_modulo to whole-cell translations. The
// array sits at namespace scope because identifying_lattice returns a span that refers to it.
const Vec3f null_translation[1] = {Vec3f{0.0f, 0.0f, 0.0f}};

// The lattice translations that make two images one (see the header).
std::span<const Vec3f> identifying_lattice(const S::SPACE_GROUP_TYPE& SpG, bool conventional) {
  if (conventional || SpG.Num_Lattice <= 1 || SpG.Latt_trans.empty()) return null_translation;
  // The smaller of the count and the vector size bounds the span, so a count beyond the stored
  // translations is not followed. The span refers to storage inside SpG, which has to outlive it.
  const std::size_t n = std::min(static_cast<std::size_t>(SpG.Num_Lattice), SpG.Latt_trans.size());
  return std::span<const Vec3f>(SpG.Latt_trans.data(), n);
}

Vec3f cartesian(const Mat3f& m, const Vec3f& x) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i)
    r[static_cast<std::size_t>(i)] = m[static_cast<std::size_t>(i)][0] * x[0] +
                                     m[static_cast<std::size_t>(i)][1] * x[1] +
                                     m[static_cast<std::size_t>(i)][2] * x[2];
  return r;
}

// The width grows with k so that the number neither overflows its field nor gets leading blanks: 9
// takes one column, 10 two and 100 three.
int label_width(int k) { return k <= 9 ? 1 : (k <= 99 ? 2 : 3); }

// Finds the atoms (positions in [0, 1)) that lie within dmax of a point in
// [0, 1), each pair compared through the nearest lattice translation.  The
// Cartesian length of a fractional difference f is at least |f| divided by
// the Frobenius norm of the inverse of the crystal-to-orthonormal matrix, so
// no component of a difference within dmax exceeds rf = dmax times that
// norm: for rf below 1/2 only the nearest translation can bring a pair that
// close, and a grid of cells at least rf wide limits the search to the 27
// cells around the point.  Larger rf (tiny or degenerate cells) tries every
// atom and the 27 translations around the difference.
class PeakMatcher {
 public:
  PeakMatcher(const Mat3f& cr, float dmax, const std::vector<Vec3f>& atoms)
      : cr_(cr), d2max_(dmax * dmax), atoms_(atoms) {
    const float bound = inverse_frobenius(cr);
    // The factor 1.001 and the added 1.0e-6 widen the bound so that float rounding cannot reject a
    // pair lying just at dmax. For a cubic cell of 10 A the norm is 0.1 * sqrt(3) = 0.1732, and
    // dmax 0.25 gives rf_ of about 0.0433. A norm of 0 marks a singular matrix; rf_ = 1 then
    // selects the exhaustive search.
    rf_ = bound > 0.0f ? dmax * bound * 1.001f + 1.0e-6f : 1.0f;
    near_ = rf_ < 0.5f;
    // About one atom per cell, cells never narrower than rf.
    const int per_atoms = static_cast<int>(std::cbrt(static_cast<double>(atoms_.size())) + 0.5);
    for (std::size_t k = 0; k < 3; ++k) {
      int c = near_ ? static_cast<int>(std::floor(1.0f / rf_)) : 1;
      // In that 10 A cell 1 / rf_ allows 23 cells per axis, but 100 atoms have a rounded cube root
      // of 5, so the grid is 5 x 5 x 5. The lower limit 1 covers an empty atom list, whose cube
      // root is 0, and 48 bounds the size of start_.
      c = std::max(1, std::min({c, per_atoms, 48}));
      cells_[k] = c;
    }
    // Atoms sorted by cell: the atoms of cell b are order_[start_[b] .. start_[b+1]-1].
    const std::size_t nbins = static_cast<std::size_t>(cells_[0] * cells_[1] * cells_[2]);
    // A counting sort: counts are stored one slot ahead, so the running sum turns them into the
    // first index of each cell. Atoms in cells 1, 0, 1 of a two-cell grid give counts 0, 1, 2,
    // then starts 0, 1, 3, and order_ becomes 1, 0, 2.
    start_.assign(nbins + 1, 0);
    std::vector<std::size_t> bin(atoms_.size());
    for (std::size_t i = 0; i < atoms_.size(); ++i) ++start_[(bin[i] = bin_of(atoms_[i])) + 1];
    for (std::size_t b = 0; b < nbins; ++b) start_[b + 1] += start_[b];
    order_.resize(atoms_.size());
    // The copy serves as a write cursor per cell and leaves start_ intact for the searches. The
    // last entry, the total, belongs to no cell and is left out.
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < atoms_.size(); ++i) order_[static_cast<std::size_t>(fill[bin[i]]++)] = static_cast<int>(i);
  }

  // The atoms within dmax of y, in increasing order.
  void atoms_near(const Vec3f& y, std::vector<int>& out) const {
    out.clear();
    // The cells around y along each axis, each once.
    std::array<std::array<int, 3>, 3> idx{};
    std::array<int, 3> cnt{};
    for (std::size_t k = 0; k < 3; ++k) {
      const int c = cell_index(y[k], k);
      for (int dlt = -1; dlt <= 1; ++dlt) {
        const int v = brtl::imodulo(c + dlt, cells_[k]);
        // On an axis with one or two cells the neighbours wrap onto each other, and without this
        // test their atoms would be reported more than once. With two cells and c = 0 the offsets
        // -1, 0, 1 reach cells 1, 0, 1, and the second 1 is dropped.
        bool dup = false;
        for (int q = 0; q < cnt[k]; ++q) dup = dup || idx[k][static_cast<std::size_t>(q)] == v;
        if (!dup) idx[k][static_cast<std::size_t>(cnt[k]++)] = v;
      }
    }
    for (int a = 0; a < cnt[0]; ++a)
      for (int b = 0; b < cnt[1]; ++b)
        for (int d = 0; d < cnt[2]; ++d) {
          const int bin = (idx[0][static_cast<std::size_t>(a)] * cells_[1] + idx[1][static_cast<std::size_t>(b)]) *
                              cells_[2] +
                          idx[2][static_cast<std::size_t>(d)];
          for (int q = start_[static_cast<std::size_t>(bin)]; q < start_[static_cast<std::size_t>(bin) + 1]; ++q) {
            const int i = order_[static_cast<std::size_t>(q)];
            if (close(y, atoms_[static_cast<std::size_t>(i)])) out.push_back(i);
          }
        }
    // Cells are visited in grid order, which says nothing about atom numbers, so the promised
    // increasing order needs a sort.
    if (out.size() > 1) std::sort(out.begin(), out.end());
  }

 private:
  // Frobenius norm of the inverse, without forming the inverse: its elements are the cofactors,
  // transposed, over the determinant, and transposing leaves the sum of squares unchanged. Returns
  // 0 for a determinant near zero; the negated comparison also catches a NaN.
  static float inverse_frobenius(const Mat3f& m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                 h = m[2][1], k = m[2][2];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    if (!(std::fabs(det) > 1.0e-20)) return 0.0f;
    const double cof[9] = {e * k - f * h, f * g - d * k, d * h - e * g, c * h - b * k, a * k - c * g,
                           b * g - a * h, b * f - c * e, c * d - a * f, a * e - b * d};
    double s = 0.0;
    for (double v : cof) s += v * v;
    return static_cast<float>(std::sqrt(s) / std::fabs(det));
  }
  int cell_index(float v, std::size_t k) const {
    int i = static_cast<int>(v * static_cast<float>(cells_[k]));
    // The limits keep a coordinate of exactly 1 inside the grid: with 5 cells it would give index
    // 5 and is put in cell 4.
    return std::max(0, std::min(i, cells_[k] - 1));
  }
  // The third axis runs fastest, and atoms_near numbers the cells by the same formula, so the two
  // must change together. In a 5 x 5 x 5 grid, indices 1, 2, 3 give (1 * 5 + 2) * 5 + 3 = 38.
  std::size_t bin_of(const Vec3f& x) const {
    return static_cast<std::size_t>((cell_index(x[0], 0) * cells_[1] + cell_index(x[1], 1)) * cells_[2] +
                                    cell_index(x[2], 2));
  }
  bool within(const Vec3f& f) const {
    const Vec3f d = cartesian(cr_, f);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= d2max_;
  }
  // y and x0 within dmax through the nearest lattice translation.
  bool close(const Vec3f& y, const Vec3f& x0) const {
    const Vec3f d0{y[0] - x0[0], y[1] - x0[1], y[2] - x0[2]};  // each in (-1, 1)
    if (near_) {
      Vec3f e{};
      for (std::size_t k = 0; k < 3; ++k) {
        e[k] = d0[k] - static_cast<float>(std::nearbyint(d0[k]));
        // No pair within dmax has a component above rf_, so this cheap test drops most distant
        // atoms before the matrix product. For y 0.98 and x0 0.01 the difference 0.97 becomes
        // -0.03, which passes at rf_ 0.0433.
        if (std::fabs(e[k]) > rf_) return false;
      }
      return within(e);
    }
    // In a small or strongly oblique cell, rounding each component separately need not give the
    // shortest vector, so the neighbouring translations are measured too.
    for (int t0 = -1; t0 <= 1; ++t0)
      for (int t1 = -1; t1 <= 1; ++t1)
        for (int t2 = -1; t2 <= 1; ++t2)
          if (within(Vec3f{d0[0] + static_cast<float>(t0), d0[1] + static_cast<float>(t1),
                           d0[2] + static_cast<float>(t2)}))
            return true;
    return false;
  }

  Mat3f cr_;
  float d2max_;
  // Held by reference, while order_ stores indices into it: the caller's vector must outlive the
  // matcher and keep its contents unchanged.
  const std::vector<Vec3f>& atoms_;
  float rf_ = 1.0f;
  bool near_ = false;
  std::array<int, 3> cells_{1, 1, 1};
  std::vector<int> start_;
  std::vector<int> order_;
};

}  // namespace

void Extend_Atom_List_To_Cell(const S::SPACE_GROUP_TYPE& SpG, const ATOM_LIST_TYPE& A, ATOM_LIST_TYPE& C,
                              bool conventional) {
  // C is emptied before A is read, so the two must be different lists.
  C = ATOM_LIST_TYPE{};
  const int na = usable_atom_count(A, "Extend_Atom_List_To_Cell");
  const int nops = cell_operator_count(SpG, conventional, "Extend_Atom_List_To_Cell");
  if (na < 0 || nops < 0) return;
  const std::span<const Vec3f> lattice = identifying_lattice(SpG, conventional);
  std::vector<ATOM_TYPE> work;
  try {
    // The size is computed in double, where the product of the two counts cannot overflow an int.
    // It is an upper bound, one image per operator and atom. A refusal here, like a failed
    // reserve, returns with C empty and does not set the error pair.
    if (!storage_fits(static_cast<double>(na) * nops * sizeof(ATOM_TYPE))) return;
    work.reserve(static_cast<std::size_t>(na) * static_cast<std::size_t>(nops));
  } catch (const std::bad_alloc&) {
    return;
  } catch (const std::length_error&) {
    return;
  }
  std::vector<Vec3f> pos;
  pos.reserve(static_cast<std::size_t>(nops));
  for (int ia = 0; ia < na; ++ia) {
    const ATOM_TYPE& a = A.Atoms[static_cast<std::size_t>(ia)];
    if (!a.Is_Active) continue;
    // Image p of this atom is pos[p] and also work[first + p]; the two vectors have to grow
    // together for the occupancy below to reach the right record.
    const std::size_t first = work.size();
    const Vec3f x0 = modulo_lat(a.Coords);
    work.push_back(a);
    work.back().Coords = x0;
    pos.assign(1, x0);
    // The loop starts at the second operator because the reduced position itself stands for the
    // first one, taken as the identity.
    for (int j = 2; j <= nops; ++j) {
      const Vec3f y = modulo_lat(S::applyso(SpG.SymOp[static_cast<std::size_t>(j - 1)], x0));
      std::size_t p = 0;
      for (; p < pos.size(); ++p)
        if (same_modulo(y, pos[p], lattice)) break;
      if (p < pos.size()) {
        // The occupancies of an atom's images always add up to nops times its own. With 4
        // operators, 2 distinct images and Occ 0.25, each image ends at 0.5.
        work[first + p].Occ += a.Occ;
        continue;
      }
      pos.push_back(y);
      const int k = static_cast<int>(pos.size());
      ATOM_TYPE img = a;
      img.Label = image_label(a.Label.view(), k, label_width(k));
      img.Coords = y;
      img.Is_Active = true;
      img.Site_Mult = 1;
      work.push_back(std::move(img));
    }
  }
  // The count is taken before the move, which leaves work without its records.
  C.Atom_Count = static_cast<int>(work.size());
  C.Atoms = std::move(work);
}

void Set_Atom_Equiv_List(const S::SPACE_GROUP_TYPE& SpG, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                         const ATOM_LIST_TYPE& list, ATOM_EQUIV_LIST_TYPE& equiv, std::optional<int> unit) {
  equiv = ATOM_EQUIV_LIST_TYPE{};
  const int na = usable_atom_count(list, "Set_Atom_Equiv_List");
  const int nops = cell_operator_count(SpG, true, "Set_Atom_Equiv_List");
  if (na < 0 || nops < 0) return;
  // A negative count is copied as it stands, with an empty array.
  equiv.Equiv_Atom_Count = list.Atom_Count;
  equiv.Equiv_Atoms.resize(static_cast<std::size_t>(na));
  if (unit) {
    brtl::fmt::write(*unit, "(/,a)", {"     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL"});
    brtl::fmt::write(*unit, "(a,/)", {"     ==============================================="});
  }
  // Dereferences unit, so it may be called only when a unit was given.
  auto position_line = [&](const brtl::FString<20>& lab, const Vec3f& x) {
    const Vec3f xc = cartesian(cell.Cr_Orth_cel, x);
    brtl::fmt::write(*unit, "(3a,3f10.5,a,3f10.5)", {"       ", lab, "  ", x[0], x[1], x[2], "  ", xc[0], xc[1], xc[2]});
  };
  for (int ia = 0; ia < na; ++ia) {
    const ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(ia)];
    ATOM_EQUIV_TYPE& e = equiv.Equiv_Atoms[static_cast<std::size_t>(ia)];
    e.Chem_Symbol = a.Chem_Symbol;
    const Vec3f x0 = modulo_lat(a.Coords);
    e.Equiv_Coords.assign(1, x0);
    // Here the first position is numbered too, with the suffix _1, whereas
    // Extend_Atom_List_To_Cell leaves the first label alone.
    e.Equiv_Labels.assign(1, image_label(a.Label.view(), 1, 1));
    if (unit) {
      brtl::fmt::write(*unit, "(/,a,a)", {" => Equivalent positions of atom: ", a.Label});
      brtl::fmt::write(*unit, "(a)",
                       {"                                    x         y         z          Xc        Yc        Zc"});
      position_line(e.Equiv_Labels[0], x0);
    }
    for (int j = 2; j <= nops; ++j) {
      const Vec3f y = modulo_lat(S::applyso(SpG.SymOp[static_cast<std::size_t>(j - 1)], x0));
      bool copy = false;
      for (const Vec3f& p : e.Equiv_Coords) {
        // The limit applies to the sum, not to each component: 0.999 against 0 on one axis gives
        // 0.001 and is a copy, but 0.001 on each of three axes gives 0.003 and is a new position.
        const float s = std::fabs(frac_dev(y[0] - p[0])) + std::fabs(frac_dev(y[1] - p[1])) +
                        std::fabs(frac_dev(y[2] - p[2]));
        if (s < 0.002f) {
          copy = true;
          break;
        }
      }
      if (copy) continue;
      e.Equiv_Coords.push_back(y);
      const int k = static_cast<int>(e.Equiv_Coords.size());
      e.Equiv_Labels.push_back(image_label(a.Label.view(), k, label_width(k)));
      if (unit) position_line(e.Equiv_Labels.back(), y);
    }
    e.Equiv_Count = static_cast<int>(e.Equiv_Coords.size());
  }
  if (unit) brtl::fmt::write(*unit, "(/)");
}

void Merge_Atoms_And_Peaks(const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell, const ATOM_LIST_TYPE& A, int np,
                           std::span<const float> peaks, const S::SPACE_GROUP_TYPE& SpG, ATOM_LIST_TYPE& M) {
  M = ATOM_LIST_TYPE{};
  if (np < 0) np = 0;
  // Dividing the size avoids overflow in 4 * np. An incomplete last peak does not count: 11 values
  // hold 2 peaks.
  if (peaks.size() / 4 < static_cast<std::size_t>(np)) {
    brtl::set_error(err_atom, err_atom_mess,
                    "Merge_Atoms_And_Peaks: " + std::to_string(np) + " peaks announced, " +
                        std::to_string(peaks.size() / 4) + " given");
    return;
  }
  const int n = usable_atom_count(A, "Merge_Atoms_And_Peaks");
  const int nops = cell_operator_count(SpG, true, "Merge_Atoms_And_Peaks");
  if (n < 0 || nops < 0) return;
  auto peak = [&](int j) {  // 1-based
    const std::size_t b = 4 * static_cast<std::size_t>(j - 1);
    return Vec3f{peaks[b], peaks[b + 1], peaks[b + 2]};
  };
  // Holds the 1-based number of a peak for each atom; 0 means that no peak touched it.
  std::vector<int> mark(static_cast<std::size_t>(n), 0);
  std::vector<Vec3f> x0(static_cast<std::size_t>(n));
  // PeakMatcher expects positions in [0, 1), so reduced copies are matched while the atoms written
  // to M keep their own coordinates.
  for (int i = 0; i < n; ++i) x0[static_cast<std::size_t>(i)] = modulo_lat(A.Atoms[static_cast<std::size_t>(i)].Coords);
  const PeakMatcher match(cell.Cr_Orth_cel, 0.25f, x0);
  // A peak lies on atom i when one of its images does; the atom's mark is
  // the last such peak.
  std::vector<int> near;
  for (int j = 1; j <= np; ++j) {
    const Vec3f pj = peak(j);
    for (int s = 1; s <= nops; ++s) {
      const Vec3f y = modulo_lat(S::applyso(SpG.SymOp[static_cast<std::size_t>(s - 1)], pj));
      match.atoms_near(y, near);
      for (int i : near) mark[static_cast<std::size_t>(i)] = j;
    }
  }
  // Slot 0 takes the marks of untouched atoms, so the next loop needs no test; peaks use slots 1
  // to np.
  std::vector<bool> is_mark(static_cast<std::size_t>(np) + 1, false);
  for (int m : mark) is_mark[static_cast<std::size_t>(m)] = true;
  int free_peaks = 0;
  for (int j = 1; j <= np; ++j)
    if (!is_mark[static_cast<std::size_t>(j)]) ++free_peaks;
  Allocate_Atom_List(n + free_peaks, M);
  // A count of 0 after a request for more than 0 records means the allocation failed; M is then
  // left empty.
  if (M.Atom_Count == 0 && n + free_peaks > 0) return;
  std::size_t c = 0;
  // Marked atoms come first, then the others, then the peaks whose number marks no atom. With
  // marks 0, 2, 0 and 3 peaks, M holds atoms 2, 1, 3 and then peaks 1 and 3.
  for (int i = 0; i < n; ++i)
    if (mark[static_cast<std::size_t>(i)] != 0) {
      M.Atoms[c] = A.Atoms[static_cast<std::size_t>(i)];
      M.Atoms[c].Chem_Symbol = brtl::fmt::edit_i(mark[static_cast<std::size_t>(i)], 2);
      ++c;
    }
  for (int i = 0; i < n; ++i)
    if (mark[static_cast<std::size_t>(i)] == 0) M.Atoms[c++] = A.Atoms[static_cast<std::size_t>(i)];
  for (int j = 1; j <= np; ++j) {
    if (is_mark[static_cast<std::size_t>(j)]) continue;
    ATOM_TYPE& r = M.Atoms[c++];
    // c has already advanced, so the number is the record's 1-based position in M, not the peak
    // number: after 3 atoms the first added peak is numbered 4.
    r.Label = "Pk_" + std::string(brtl::trim(brtl::fmt::edit_i(static_cast<long long>(c), 4)));
    r.Chem_Symbol = "**";
    r.Is_Active = true;
    r.Coords = peak(j);
    r.Occ = peaks[4 * static_cast<std::size_t>(j - 1) + 3];
    r.Site_Mult = S::get_multip_pos_crys(r.Coords, SpG);
  }
}

}  // namespace BRTL_Atom_TypeDef
