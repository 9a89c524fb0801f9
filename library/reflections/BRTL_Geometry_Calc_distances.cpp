// Neighbour table, the distance and angle listing around atoms and the
// distance-search variants (P1 cell, printed list, fill and update).
#include <algorithm>
#include <cmath>
#include <new>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Geometry_Calc.h"
#include "BRTL_Geometry_Calc_search.h"
#include "brtl_bounds.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_units.h"

namespace BRTL_Geometry_Calc {

using BRTL_Crystallographic_Symmetry::applyso;
using BRTL_Math_General::acosd_sp;
namespace fmt = brtl::fmt;
namespace units = brtl::units;

namespace {

// Turns the fractional difference a - b into Cartesian components, row by row through m, and
// returns its length. Because only the difference is transformed, any shift common to both points
// drops out.
float dist_cart(const Mat3f& m, const Vec3f& a, const Vec3f& b) {
  float s = 0;
  for (int i = 0; i < 3; ++i) {
    const float r = m[i][0] * (a[0] - b[0]) + m[i][1] * (a[1] - b[1]) + m[i][2] * (a[2] - b[2]);
    s += r * r;
  }
  return std::sqrt(s);
}

// Calls keep(cd, d) for each image around x0 at a distance d in
// [0.001, dmax], in the search order, passing over an image within 0.001 of
// x0 or of an image already kept for the same partner.  An image counts as
// kept once keep returns true; keep returns false to stop the scan, and then
// so does this routine.
template <class Keep>
bool for_each_distinct_image(const detail::NeighbourSearch& ns, const Mat3f& m, const Vec3f& x0, float dmax,
                             std::vector<detail::Candidate>& cand, detail::DistinctImages& found, Keep&& keep) {
  ns.collect(x0, cand);
  // Partner atoms are numbered from 1, so -1 makes the first candidate trigger the reset below.
  // The reset at each change of cd.k relies on the candidates of one partner standing together in
  // cand.
  int cur_k = -1;
  for (const auto& cd : cand) {
    if (cd.k != cur_k) {
      cur_k = cd.k;
      found.reset(x0);
    }
    if (found.known(cd.x)) continue;
    const float d = dist_cart(m, cd.x, x0);
    // An image at exactly dmax is kept. The lower limit also catches an image of the atom on
    // itself, which would otherwise appear as a neighbour at distance zero and be divided by in
    // the angle step.
    if (d < 0.001f || d > dmax) continue;
    // The image is added to found after keep accepts it, so while keep runs, found does not yet
    // hold the current image. fill_row relies on this when it compares found.size() with its
    // capacity.
    if (!keep(cd, d)) return false;
    found.add(cd.x);
  }
  return true;
}

// The text is padded or cut to exactly 40 characters so that whatever follows the translation in a
// listing line keeps its column.
std::string frac40(const Vec3f& t) {
  std::string s = BRTL_String_Utilities::frac_trans_1dig(t);
  s.resize(40, ' ');
  return s;
}

std::string label5(const BRTL_Atom_TypeDef::ATOM_TYPE& a) { return std::string(a.Label.view().substr(0, 5)); }

}  // namespace

// Precondition check for the routines that take an atom list: on failure it sets the geometry
// error under the name of the calling routine and returns false. A negative Atom_Count passes and
// is treated as an empty list.
bool detail::atom_list_ok(const ATOM_LIST_TYPE& atoms, const char* routine) {
  if (atoms.Atom_Count > static_cast<int>(atoms.Atoms.size())) {
    brtl::set_error(err_geom, err_geom_mess,
                    std::string(" ") + routine + ": the atom list holds " + std::to_string(atoms.Atoms.size()) +
                        " atoms, not " + std::to_string(atoms.Atom_Count));
    return false;
  }
  // The search bins the images of each atom by the floor of their
  // fractional coordinates: every coordinate must be a finite number well
  // inside the range of the integers it becomes.
  constexpr float max_fractional = static_cast<float>(brtl::bounds::max_coordinate);
  for (int k = 0; k < std::max(atoms.Atom_Count, 0); ++k) {
    const auto& a = atoms.Atoms[static_cast<std::size_t>(k)];
    for (float x : a.Coords) {
      // Both tests are needed: an infinity or NaN has no usable floor, and a finite but huge value
      // would overflow the integer it is converted to.
      if (std::isfinite(x) && std::fabs(x) <= max_fractional) continue;
      brtl::set_error(err_geom, err_geom_mess,
                      std::string(" ") + routine + ": atom " + std::string(a.Label.trimmed()) +
                          (std::isfinite(x) ? " has a coordinate out of range (" + brtl::fmt::format_line("(G0)", {x}) + ")"
                                            : std::string(" has a coordinate that is not a finite number")));
      return false;
    }
  }
  return true;
}

namespace {

// Atoms the search may address: the count, limited by the array.
int atom_count(const ATOM_LIST_TYPE& atoms) {
  return std::max(0, std::min(atoms.Atom_Count, static_cast<int>(atoms.Atoms.size())));
}

// Operators used with the lattice loop: the reduced set, doubled for a
// centre at the origin; never more than the group holds.
int reduced_ops(const SPACE_GROUP_TYPE& spg) {
  // With Centred equal to 2 and Num_Ops 4, eight operators are used, provided SymOp holds that
  // many. Other values of Centred leave the count at Num_Ops.
  int n = spg.Centred == 2 ? 2 * spg.Num_Ops : spg.Num_Ops;
  return std::max(0, std::min(n, static_cast<int>(spg.SymOp.size())));
}
// Operators up to the full Multiplicity. The fill and update routines pair this count with a
// single lattice vector, whereas the listing routines pair reduced_ops with lattice_count; mixing
// the two schemes would change the set of images generated.
int all_ops(const SPACE_GROUP_TYPE& spg) {
  return std::max(0, std::min(spg.Multiplicity, static_cast<int>(spg.SymOp.size())));
}
// At least 1 even when Latt_trans is empty, so that each operator still yields one image;
// lattice_vector then supplies a zero vector for it.
int lattice_count(const SPACE_GROUP_TYPE& spg) {
  return std::max(1, std::min(spg.Num_Lattice, static_cast<int>(spg.Latt_trans.size())));
}
// The count of the images make_images makes (the bound of the candidates).
double images_of(const ATOM_LIST_TYPE& atoms, int nops, int nlat) {
  // The product starts as a double, so a large list times operators times lattice vectors cannot
  // overflow an int before search_ok judges it.
  return static_cast<double>(atom_count(atoms)) * nops * nlat;
}
Vec3f lattice_vector(const SPACE_GROUP_TYPE& spg, int l) {
  return l < static_cast<int>(spg.Latt_trans.size()) ? spg.Latt_trans[l] : Vec3f{};
}
// Operator numbers j start at 1. A number outside the symbol array gives an empty string, so a
// group without stored symbols can still be listed.
std::string op_symbol(const SPACE_GROUP_TYPE& spg, int j) {
  return j >= 1 && j <= static_cast<int>(spg.SymopSymb.size()) ? spg.SymopSymb[j - 1].tstr() : std::string();
}

// Images of all atoms under operators 1..nops, with lattice vectors 1..nlat.
std::vector<detail::Image> make_images(const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms, int nops,
                                       int nlat, bool use_ops = true) {
  std::vector<detail::Image> im;
  const int n = atom_count(atoms);
  im.reserve(static_cast<std::size_t>(n) * nops * nlat);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= nops; ++j) {
      // The operator is applied once for each atom and operator, and the lattice vectors share the
      // result. Each vector is stored beside the position rather than added to it, and k, j and l
      // are all numbered from 1, as the tables and listings expect.
      const Vec3f y = use_ops ? applyso(spg.SymOp[j - 1], atoms.Atoms[k - 1].Coords) : atoms.Atoms[k - 1].Coords;
      for (int l = 1; l <= nlat; ++l) im.push_back({k, j, l, y, lattice_vector(spg, l - 1)});
    }
  return im;
}

// Search range along each axis, from dmax over the cell edge. For dmax 4 and an edge of 10 the
// ratio is 0.4: add 2.5 gives nint(2.9) = 3, add 1.0 gives nint(1.4) = 1, and the truncating form
// gives 0 + 1 = 1. Callers run search_ok on the cell and dmax before coming here.
Vec3i ranges(const CRYSTAL_CELL_TYPE& cell, float dmax, float add, bool trunc_plus_one = false) {
  Vec3i n{};
  for (int m = 0; m < 3; ++m)
    n[m] = trunc_plus_one ? brtl::int_trunc(dmax / cell.Cell[m]) + 1 : brtl::nint(dmax / cell.Cell[m] + add);
  return n;
}

// Lists operators Num_Ops + 1 to 2 * Num_Ops in two columns. Callers use it when Centred is 2, the
// case in which reduced_ops takes in this second half of the operators.
void write_operator_block(int unit, const SPACE_GROUP_TYPE& spg, bool leading_blank) {
  if (leading_blank) units::write_line(unit, "");
  units::write_line(unit, " => Symmetry operators combined with inversion centre:");
  std::vector<std::string> lines(12, std::string(80, ' '));
  int line = 0, even = 0;
  for (int j = spg.Num_Ops + 1; j <= 2 * spg.Num_Ops; ++j) {
    // Twelve lines of two columns hold 24 operators; the listing ends there, which also keeps the
    // index into lines in range.
    if (line >= 12) break;
    std::string t = " => SYMM(" + fmt::edit_i(j, 2) + "): " + op_symbol(spg, j);
    // An odd number fills the left column and stays on the line; an even one fills the right
    // column and moves on. With Num_Ops 4, operators 5 and 6 share the first line, 7 and 8 the
    // second. Each text is padded or cut to its column width, so the line keeps its 80 characters.
    if (j % 2 == 1) {
      lines[line].replace(0, 34, (t + std::string(34, ' ')).substr(0, 34));
    } else {
      lines[line].replace(35, 35, (t + std::string(35, ' ')).substr(0, 35));
      ++even;
      ++line;
    }
  }
  // One line more than the even operators counted, which leaves a blank line after a full block:
  // for operators 5 to 8, even is 2 and three lines are written.
  const int l = std::min(12, 1 + even);
  for (int q = 0; q < l; ++q) units::write_line(unit, lines[q]);
}

}  // namespace

std::string detail::atom_header_line(float dmax, std::string_view label, const Vec3f& x) {
  return fmt::format_line("(a,f8.4,a,a)", {"    Distances less than", dmax, "  to atom: ", std::string(label)}) +
         fmt::whole_field(x[0], 8, 4) + fmt::whole_field(x[1], 8, 4) + fmt::whole_field(x[2], 8, 4);
}

namespace {

// Writes exactly 12 lines. Calc_Dist_Angle and Print_Distances take 12 from their listing budget
// before calling it, so a line added or removed here must be matched there.
void write_atom_header(int unit, float dmax, const std::string& label, const Vec3f& x, std::string_view colhdr) {
  const std::string dashes = "    " + std::string(67, '-');
  units::write_line(unit, "");
  units::write_line(unit, "");
  units::write_line(unit, dashes);
  units::write_line(unit, detail::atom_header_line(dmax, label, x));
  units::write_line(unit, dashes);
  for (int q = 0; q < 4; ++q) units::write_line(unit, "");
  units::write_line(unit, colhdr);
  units::write_line(unit, "");
  units::write_line(unit, "");
}

template <class T>
void alloc_matrix(NeighbourMatrix<T>& m, int rows, int cols) {
  m = NeighbourMatrix<T>(rows, cols);
}

}  // namespace

// Replaces the shared Neighbour_Table by an empty one and returns the row length in max_neigh. The
// length is the larger of atoms times multiplicity and the cube of dmax / 0.4: 10 atoms,
// multiplicity 8 and dmax 5 give 80 against 12.5 cubed = 1953.125, hence 1953. The old table is
// released first, so the two never take up memory together.
void Allocate_Neighbour_Table(int n_atoms, int multiplicity, float dmax, int& max_neigh) {
  Deallocate_Neighbour_Table();
  auto& t = Neighbour_Table;
  t.Num_Atoms = n_atoms;
  const double cube = std::pow(static_cast<double>(dmax) / 0.4, 3);
  // The size is tested before the cast because converting a double beyond the range of the integer
  // is undefined; a NaN fails the comparison too and ends at the cap.
  const long long byvol = cube < 2.0e9 ? static_cast<long long>(cube) : 2000000000LL;
  const long long byatoms = static_cast<long long>(n_atoms) * multiplicity;
  long long mx = std::max(byatoms, byvol);
  // Keeps the length within an int, the type of Max_Neigh and of the matrix dimensions.
  if (mx > 2000000000LL) mx = 2000000000LL;
  t.Max_Neigh = static_cast<int>(mx);
  const int rows = std::max(0, n_atoms), cols = std::max(0, t.Max_Neigh);
  try {
    // Each matrix has one row for an atom and one column for a neighbour, so memory grows with the
    // product of the two. Either exception a vector can raise for an impossible size leads to a
    // message on the error unit and brtl::stop(1).
    t.Neigh_Num.assign(static_cast<std::size_t>(rows), 0);
    alloc_matrix(t.Neigh_Atom, rows, cols);
    alloc_matrix(t.Neigh_Op, rows, cols);
    alloc_matrix(t.Neigh_Dist, rows, cols);
    alloc_matrix(t.Neigh_Dist_Std, rows, cols);
    alloc_matrix(t.Neigh_Trans, rows, cols);
  } catch (const std::bad_alloc&) {
    units::write_line(units::stderr_unit, " Allocate_Neighbour_Table: no storage for the neighbour table");
    brtl::stop(1);
  } catch (const std::length_error&) {
    units::write_line(units::stderr_unit, " Allocate_Neighbour_Table: no storage for the neighbour table");
    brtl::stop(1);
  }
  max_neigh = t.Max_Neigh;
}

// Zero counts go with the empty arrays: fill_row and Update_Neighbour_Table compare atom numbers
// with Num_Atoms, so after this call they report an error instead of indexing into nothing.
void Deallocate_Neighbour_Table() {
  auto& t = Neighbour_Table;
  t.Neigh_Num = {};
  t.Neigh_Atom = {};
  t.Neigh_Op = {};
  t.Neigh_Dist = {};
  t.Neigh_Dist_Std = {};
  t.Neigh_Trans = {};
  t.Num_Atoms = 0;
  t.Max_Neigh = 0;
}

// Rebuilds Neighbour_Table with the neighbours of each atom up to dmax and, given a positive unit,
// prints them, followed by the angles between neighbours no farther than dangl. Without a unit the
// table is still filled. An early return leaves the rows of the atoms already finished in place.
void Calc_Dist_Angle(float dmax, float dangl, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                     const ATOM_LIST_TYPE& atoms, std::optional<int> unit) {
  init_err_geom();
  if (!detail::atom_list_ok(atoms, "Calc_Dist_Angle") || !detail::search_ok(cell, dmax, images_of(atoms, reduced_ops(spg), lattice_count(spg)), "Calc_Dist_Angle"))
    return;
  const bool out = unit && *unit > 0;
  const int lun = out ? *unit : 0;
  const int n = atom_count(atoms);
  int max_neigh = 0;
  // This has to come before the scan: it discards the previous table and sets the Max_Neigh that
  // limits each row below.
  Allocate_Neighbour_Table(atoms.Atom_Count, spg.Multiplicity, dmax, max_neigh);
  auto& tab = Neighbour_Table;
  const int nops = reduced_ops(spg), nlat = lattice_count(spg);
  if (out && spg.Centred == 2) write_operator_block(lun, spg, true);
  // Angles are printed but not stored, so without a listing there is no reason to compute them.
  const bool angles = dangl > 0.001f && out;

  detail::NeighbourSearch ns;
  ns.build(make_images(spg, atoms, nops, nlat), ranges(cell, dmax, 2.5f), cell, dmax);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  // Runs parallel to the row being filled: pos[c - 1] is the position of the neighbour in column c
  // - 1. The angle step needs these positions for the distance between two neighbours, which the
  // table does not hold.
  std::vector<Vec3f> pos;
  const std::string colhdr =
      " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.";
  // Each take asks for as many lines as are about to be written: 12 for an atom header, 1 for a
  // distance, 6 for the angle heading and 6 for an angle. A refusal ends the whole routine, and
  // without a listing nothing is taken.
  detail::ListingBudget budget;
  for (int i = 1; i <= n && i <= tab.Num_Atoms; ++i) {
    const auto& ai = atoms.Atoms[i - 1];
    const Vec3f x0 = ai.Coords;
    if (out && !budget.take(12)) return;
    if (out) write_atom_header(lun, dmax, label5(ai), x0, colhdr);
    // The count stays zero until the scan of this atom has finished, so a row cut short by the
    // table limit or the budget reads as empty rather than as a complete list.
    tab.Neigh_Num[i - 1] = 0;
    int c = 0;
    pos.clear();
    const bool whole = for_each_distinct_image(ns, cell.Cr_Orth_cel, x0, dmax, cand, found,
                                               [&](const detail::Candidate& cd, float d) {
      ++c;
      // Tested before the writes below, since column c - 1 would lie outside the row once c
      // exceeds Max_Neigh.
      if (c > tab.Max_Neigh) {
        brtl::set_error(err_geom, err_geom_mess, " => Too many distances around atom: " + label5(ai));
        return false;
      }
      if (out && !budget.take(1)) return false;
      tab.Neigh_Dist(i - 1, c - 1) = d;
      tab.Neigh_Atom(i - 1, c - 1) = cd.k;
      tab.Neigh_Trans(i - 1, c - 1) = cd.T;
      pos.push_back(cd.x);
      if (out) {
        fmt::write(lun, "(a,3I4,a,a,a,a,a,f9.4,a,3F8.4,a,t85,a)",
                   {" ", i, cd.k, cd.j, "  (", label5(ai), ")-(", label5(atoms.Atoms[cd.k - 1]), "):", d, "   ",
                    cd.x[0], cd.x[1], cd.x[2], "  " + frac40(cd.T),
                    op_symbol(spg, cd.j)});
      }
      return true;
    });
    if (!whole) return;
    tab.Neigh_Num[i - 1] = c;
    if (!angles) continue;
    if (!budget.take(6)) return;
    const std::string dash3 = "   " + std::string(55, '-');
    units::write_line(lun, "");
    units::write_line(lun, "");
    units::write_line(lun, dash3);
    fmt::write(lun, "(a,a,3f8.4)", {"   -  Angles around atom: ", label5(ai), x0[0], x0[1], x0[2]});
    units::write_line(lun, dash3);
    units::write_line(lun, "");
    // Starting b above a visits each pair of neighbours once: four neighbours within dangl give
    // six angles.
    for (int a = 1; a <= c - 1; ++a) {
      const float da = tab.Neigh_Dist(i - 1, a - 1);
      if (da < 0.001f || da > dangl) continue;
      for (int b = a + 1; b <= c; ++b) {
        const float db = tab.Neigh_Dist(i - 1, b - 1);
        if (db < 0.001f || db > dangl) continue;
        if (!budget.take(6)) return;
        const float dab = dist_cart(cell.Cr_Orth_cel, pos[b - 1], pos[a - 1]);
        // Cosine rule with the division carried through: (da² + db² - dab²) / (2 da db). For da =
        // db = 1 and dab = 1.4142 the bracket is 1 + 1 - 2 = 0, so the angle at the central atom
        // is 90 degrees, and the same rule gives 45 at the second neighbour.
        const float ang_i = acosd_sp((da / db + db / da - dab * dab / da / db) * 0.5f);
        const float ang_b = acosd_sp((dab / db + db / dab - da * da / dab / db) * 0.5f);
        // Taken as the remainder, so the three printed angles add up to 180; in the example above,
        // 180 - 90 - 45 = 45.
        const float ang_a = 180.0f - ang_i - ang_b;
        const std::string la = label5(atoms.Atoms[tab.Neigh_Atom(i - 1, a - 1) - 1]);
        const std::string lb = label5(atoms.Atoms[tab.Neigh_Atom(i - 1, b - 1) - 1]);
        const std::string li = label5(ai);
        units::write_line(lun, "");
        fmt::write(lun, "(a,f8.4,a,f8.4,a,f8.4)",
                   {"     Atm-1   Atm-2   Atm-3            d12 =", da, "  d23 =", db, "   d13 =", dab});
        const Vec3f& pa = pos[a - 1];
        const Vec3f& pb = pos[b - 1];
        // One format writes four lines. In the first three the middle label is the vertex of the
        // angle; the last gives the positions of the two neighbours. With the blank line and the
        // distance line before it, that makes the 6 taken from the budget.
        fmt::write(lun, "(a,a,a,a,a,a,a,f8.3/a,a,a,a,a,a,a,f8.3/a,a,a,a,a,a,a,f8.3/a,a,a,3f8.4,a,a,a,3f8.4)",
                   {"    (", la, ")-(", li, ")-(", lb, "):", ang_i, "    (", li, ")-(", lb, ")-(", la, "):", ang_b,
                    "    (", li, ")-(", la, ")-(", lb, "):", ang_a, "         (", la, ") :", pa[0], pa[1], pa[2],
                    "  (", lb, ") :", pb[0], pb[1], pb[2]});
      }
    }
  }
}

// ---- variants ----------------------------------------------------------------

void P1_dist(float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, ATOMS_CELL_TYPE& ac,
             std::optional<int> lun) {
  // Finds the neighbours of each atom of a filled cell and stores them in the cell record ac, not
  // in Neighbour_Table. It also collects the distinct distances by species pair and, with a
  // positive unit, prints the distances and a matrix of contact counts.
  init_err_geom();
  const bool out = lun && *lun > 0;
  const int nat = std::max(0, std::min(ac.Cell_Count, static_cast<int>(std::min(ac.Cell_Coords.size(),
                                                                                    ac.Cell_Labels.size()))));
  // Upper limit on the neighbours of one atom, growing with the cube of dmax. For dmax 3.3 the
  // ratio is 3, so 0.74048 * 27 = 19.99 rounds to 20 and the limit is 60.
  const int lmax = 3 * brtl::nint(0.74048f * std::pow(dmax / 1.1f, 3.0f));
  const int nlat = lattice_count(spg);
  // Room the record has for the neighbours and the distinct distances.
  const int slots = std::min(ac.Neighbour_Index.cols, std::min(ac.Neighbour_Dist.cols, ac.Neighbour_Trans.cols));
  // The record's arrays may differ in size, so the smallest one decides. The test against nat
  // comes before any write, and a record that is too small is left untouched.
  const int rows = std::min({ac.Neighbour_Index.rows, ac.Neighbour_Dist.rows, ac.Neighbour_Trans.rows,
                             static_cast<int>(ac.Coordination.size())});
  const std::size_t distinct_cap = std::min(ac.Distinct_Dist.size(), ac.Distinct_Pair.size());
  if (rows < nat) {
    brtl::set_error(err_geom, err_geom_mess, " P1_dist: the neighbour arrays of the cell record hold fewer atoms than Cell_Count");
    return;
  }
  if (!detail::search_ok(cell, dmax, static_cast<double>(nat) * nlat, "P1_dist")) return;
  for (int k = 0; k < nat; ++k)
    for (float x : ac.Cell_Coords[static_cast<std::size_t>(k)])
      if (!brtl::bounds::coordinate_ok(x)) {
        brtl::set_error(err_geom, err_geom_mess,
                        " P1_dist: atom " + std::string(ac.Cell_Labels[static_cast<std::size_t>(k)].trimmed()) +
                            " has a coordinate beyond +-1000 or not finite");
        return;
      }
  std::vector<detail::Image> im;
  im.reserve(static_cast<std::size_t>(nat) * nlat);
  // The cell atoms are used as they stand: no operator is applied, j is fixed at 1, and only the
  // lattice vectors make further images.
  for (int k = 1; k <= nat; ++k)
    for (int l = 1; l <= nlat; ++l) im.push_back({k, 1, l, ac.Cell_Coords[k - 1], lattice_vector(spg, l - 1)});
  detail::NeighbourSearch ns;
  ns.build(std::move(im), ranges(cell, dmax, 3.0f), cell, dmax);
  // Row-major nat by nat counts: entry (i - 1) * nat + (k - 1) is the number of images of atom k
  // found around atom i.
  std::vector<int> matrix(static_cast<std::size_t>(nat) * nat, 0);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  int ndist = 0;
  auto lab6 = [&](int k) { return std::string(ac.Cell_Labels[k - 1].view().substr(0, 6)); };
  for (int i = 1; i <= nat; ++i) {
    const Vec3f x0 = ac.Cell_Coords[i - 1];
    if (out)
      write_atom_header(*lun, dmax, lab6(i), x0,
                        " Orig. extr.                    Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    int c = 0;
    const bool whole = for_each_distinct_image(ns, cell.Cr_Orth_cel, x0, dmax, cand, found,
                                               [&](const detail::Candidate& cd, float d) {
      if (out)
        fmt::write(*lun, "(a,2i4,a,a,a,a,a,f10.4,a,t62,3F8.4)",
                   {" ", i, cd.k, "   (", lab6(i), ")-(", lab6(cd.k), "):", d,
                    "  " + frac40(cd.T), cd.x[0], cd.x[1], cd.x[2]});
      ++matrix[static_cast<std::size_t>(i - 1) * nat + (cd.k - 1)];
      ++c;
      // Two separate limits, both tested before the record is written: lmax follows from dmax,
      // while slots is the number of columns the record really has.
      if (c > lmax) {
        brtl::set_error(err_geom, err_geom_mess, "Too many connected atoms! in sub. P1_dist");
        return false;
      }
      if (c > slots) {
        brtl::set_error(err_geom, err_geom_mess,
                        " P1_dist: more neighbours around atom " + ac.Cell_Labels[i - 1].tstr() +
                            " than the cell record has room for (" + std::to_string(slots) + ")");
        return false;
      }
      ac.Neighbour_Index(i - 1, c - 1) = cd.k;
      ac.Neighbour_Dist(i - 1, c - 1) = d;
      ac.Neighbour_Trans(i - 1, c - 1) = cd.T;
      // A distance is already known when it lies within 0.001 of a listed one and belongs to a
      // matching species pair. So 1.9500 and 1.9505 for the same pair count once, while equal
      // distances of different pairs are listed separately.
      bool known = false;
      for (int m = 0; m < ndist && !known; ++m)
        known = std::abs(d - ac.Distinct_Dist[m]) <= 0.001f &&
                BRTL_Atom_TypeDef::Match_Species_Pair(lab6(i), lab6(cd.k), ac.Distinct_Pair[m].view());
      if (!known) {
        if (static_cast<std::size_t>(ndist) >= distinct_cap) {
          brtl::set_error(err_geom, err_geom_mess,
                          " P1_dist: more distinct distances than the cell record has room for (" +
                              std::to_string(distinct_cap) + ")");
          return false;
        }
        ac.Distinct_Dist[ndist] = d;
        ac.Distinct_Pair[ndist] = BRTL_Atom_TypeDef::Get_Species_Pair(lab6(i), lab6(cd.k)).view();
        ++ndist;
      }
      return true;
    });
    // A stopped scan returns before Coordination of this atom and Distinct_Count are set, so both
    // are assigned only from completed scans.
    if (!whole) return;
    ac.Coordination[i - 1] = c;
  }
  ac.Distinct_Count = ndist;
  if (!out) return;
  units::write_line(*lun, "");
  units::write_line(*lun, "");
  units::write_line(*lun, " -------------------");
  units::write_line(*lun, " Neighbouring matrix");
  units::write_line(*lun, " -------------------");
  units::write_line(*lun, "");
  if (nat > 0) {
    // The repeat count nat is built into the format so that each matrix row comes out on a single
    // line whatever the size of the cell.
    const std::string f1 = "(a," + fmt::edit_i(nat, 4) + "i3)", f2 = "(i3,a," + fmt::edit_i(nat, 4) + "i3)";
    std::vector<fmt::Arg> a1{"     "};
    std::vector<int> idx(static_cast<std::size_t>(nat));
    for (int q = 0; q < nat; ++q) idx[q] = q + 1;
    a1.emplace_back(std::span<const int>(idx));
    fmt::write(*lun, f1, a1);
    units::write_line(*lun, "");
    for (int r = 1; r <= nat; ++r) {
      std::vector<fmt::Arg> a2{r, "  "};
      a2.emplace_back(std::span<const int>(matrix.data() + static_cast<std::size_t>(r - 1) * nat, nat));
      fmt::write(*lun, f2, a2);
    }
  }
  units::write_line(*lun, "");
}

// Prints the distances around each atom and leaves Neighbour_Table as it is. Unlike the other
// listing routines it takes the unit as required and does not test it for being positive.
void Print_Distances(int lun, float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                     const ATOM_LIST_TYPE& atoms) {
  if (!detail::atom_list_ok(atoms, "Print_Distances") || !detail::search_ok(cell, dmax, images_of(atoms, reduced_ops(spg), lattice_count(spg)), "Print_Distances"))
    return;
  const int n = atom_count(atoms);
  if (spg.Centred == 2) write_operator_block(lun, spg, false);
  detail::NeighbourSearch ns;
  ns.build(make_images(spg, atoms, reduced_ops(spg), lattice_count(spg)), ranges(cell, dmax, 1.0f), cell, dmax);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  detail::ListingBudget budget;
  for (int i = 1; i <= n; ++i) {
    const auto& ai = atoms.Atoms[i - 1];
    const Vec3f x0 = ai.Coords;
    if (!budget.take(12)) return;
    write_atom_header(lun, dmax, label5(ai), x0,
                      " Orig. extr. p.equiv.           Distance     tx   ty   tz       x_ext   y_ext   z_ext");
    const bool whole = for_each_distinct_image(ns, cell.Cr_Orth_cel, x0, dmax, cand, found,
                                               [&](const detail::Candidate& cd, float d) {
      if (!budget.take(1)) return false;
      fmt::write(lun, "(a,3i4,a,a,a,a,a,f10.4,a,t66,3F8.4)",
                 {" ", i, cd.k, cd.j, "   (", label5(ai), ")-(", label5(atoms.Atoms[cd.k - 1]), "):", d,
                  "  " + frac40(cd.T), cd.x[0], cd.x[1], cd.x[2]});
      return true;
    });
    // The callback refuses only when the budget is spent, so a partial scan here means the listing
    // has reached its limit.
    if (!whole) return;
  }
}

namespace {
// Recomputes the row of atom i; false (error set) when a capacity is exceeded.
bool fill_row(int i, int capacity, float dmax, const CRYSTAL_CELL_TYPE& cell, const ATOM_LIST_TYPE& atoms,
              const detail::NeighbourSearch& ns, bool write_trans, const char* routine,
              std::vector<detail::Candidate>& cand, detail::DistinctImages& found) {
  auto& tab = Neighbour_Table;
  // The table was sized by an earlier allocation, perhaps for a shorter list, so the row must be
  // known to exist before anything is written to it.
  if (i > tab.Num_Atoms || i > static_cast<int>(tab.Neigh_Num.size()) || i > tab.Neigh_Atom.rows) {
    brtl::set_error(err_geom, err_geom_mess,
                    std::string(" ") + routine + ": the neighbour table holds fewer atoms than the atom list");
    return false;
  }
  const Vec3f x0 = atoms.Atoms[i - 1].Coords;
  int c = 0;
  const bool whole = for_each_distinct_image(ns, cell.Cr_Orth_cel, x0, dmax, cand, found,
                                             [&](const detail::Candidate& cd, float d) {
    // found is reset for each partner atom, so capacity limits the images kept of one partner,
    // while the next test limits the length of the whole row.
    if (static_cast<int>(found.size()) >= capacity) {
      brtl::set_error(err_geom, err_geom_mess,
                      std::string(" ") + routine + ": more images than the capacity " + std::to_string(capacity) +
                          " around atom " + atoms.Atoms[i - 1].Label.tstr());
      return false;
    }
    ++c;
    if (c > tab.Max_Neigh || c > tab.Neigh_Atom.cols) {
      brtl::set_error(err_geom, err_geom_mess,
                      std::string(" ") + routine + ": more neighbours than the table has room for (" +
                          std::to_string(tab.Max_Neigh) + ") around atom " + atoms.Atoms[i - 1].Label.tstr());
      return false;
    }
    tab.Neigh_Atom(i - 1, c - 1) = cd.k;
    tab.Neigh_Op(i - 1, c - 1) = cd.j;
    tab.Neigh_Dist(i - 1, c - 1) = d;
    // Stores cd.t converted to float, where Calc_Dist_Angle stores cd.T. Fill_Neighbour_Table asks
    // for this write; Update_Neighbour_Table does not.
    if (write_trans) tab.Neigh_Trans(i - 1, c - 1) = Vec3f{float(cd.t[0]), float(cd.t[1]), float(cd.t[2])};
    return true;
  });
  if (!whole) return false;
  tab.Neigh_Num[i - 1] = c;
  return true;
}

// Fill and update share this search, so an operator number stored in Neigh_Op has the same meaning
// whichever of them wrote the row.
detail::NeighbourSearch fill_search(float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                                    const ATOM_LIST_TYPE& atoms) {
  detail::NeighbourSearch ns;
  ns.build(make_images(spg, atoms, all_ops(spg), 1), ranges(cell, dmax, 0.0f, true), cell, dmax);
  return ns;
}
}  // namespace

// Refills the rows of an existing table; it does not allocate one, so Allocate_Neighbour_Table or
// Calc_Dist_Angle must have run for at least this many atoms. The search is built once and serves
// all atoms, and the first failing row ends the work.
void Fill_Neighbour_Table(int capacity, float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                          const ATOM_LIST_TYPE& atoms) {
  init_err_geom();
  if (!detail::atom_list_ok(atoms, "Fill_Neighbour_Table") || !detail::search_ok(cell, dmax, images_of(atoms, all_ops(spg), 1), "Fill_Neighbour_Table"))
    return;
  const auto ns = fill_search(dmax, cell, spg, atoms);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  for (int i = 1; i <= atom_count(atoms); ++i)
    if (!fill_row(i, capacity, dmax, cell, atoms, ns, true, "Fill_Neighbour_Table", cand, found)) return;
}

// Brings the table up to date after atom iatom has changed: its own row is recomputed, then the
// row of each atom that was its neighbour before or is one now. With old neighbours 2 and 3 and
// new ones 3 and 5, rows 2, 3 and 5 follow.
void Update_Neighbour_Table(int iatom, int capacity, float dmax, const CRYSTAL_CELL_TYPE& cell,
                            const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms) {
  init_err_geom();
  if (!detail::atom_list_ok(atoms, "Update_Neighbour_Table") || !detail::search_ok(cell, dmax, images_of(atoms, all_ops(spg), 1), "Update_Neighbour_Table"))
    return;
  const int n = atom_count(atoms);
  auto& tab = Neighbour_Table;
  if (iatom < 1 || iatom > n || iatom > tab.Num_Atoms || iatom > static_cast<int>(tab.Neigh_Num.size())) {
    brtl::set_error(err_geom, err_geom_mess, " Update_Neighbour_Table: atom number outside the atom list or the table");
    return;
  }
  // Atom numbers start at 1, so element 0 is unused and the size is n + 1.
  std::vector<int> old_mark(static_cast<std::size_t>(n) + 1, 0), new_mark(static_cast<std::size_t>(n) + 1, 0);
  // The old neighbours must be read before fill_row overwrites the row; otherwise an atom that
  // iatom has moved away from would keep it in its list.
  for (int l = 1; l <= std::min(tab.Neigh_Num[iatom - 1], tab.Neigh_Atom.cols); ++l) {
    const int a = tab.Neigh_Atom(iatom - 1, l - 1);
    if (a >= 1 && a <= n) old_mark[a] = 1;
  }
  const auto ns = fill_search(dmax, cell, spg, atoms);
  std::vector<detail::Candidate> cand;
  detail::DistinctImages found;
  if (!fill_row(iatom, capacity, dmax, cell, atoms, ns, false, "Update_Neighbour_Table", cand, found)) return;
  old_mark[iatom] = 0;
  new_mark[iatom] = 0;
  for (int l = 1; l <= tab.Neigh_Num[iatom - 1]; ++l) new_mark[tab.Neigh_Atom(iatom - 1, l - 1)] = 1;
  for (int a = 1; a <= n; ++a)
    if (old_mark[a] == 1 || new_mark[a] == 1)
      if (!fill_row(a, capacity, dmax, cell, atoms, ns, false, "Update_Neighbour_Table", cand, found)) return;
}

}  // namespace BRTL_Geometry_Calc
