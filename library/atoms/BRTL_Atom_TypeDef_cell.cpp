/*
 * Builds the contents of a whole cell from an atom list, and converts between the cell record and
 * such a list. Allocate_Atoms_Cell has to come first, because Fill_Atoms_Cell and the two
 * conversions write into arrays that already exist and compare their sizes with what they need.
 * Fill_Atoms_Cell applies the group's operators to each atom and stores the images that no lattice
 * translation joins. Lack of memory stops the program, while arrays or operator lists that are too
 * short set the shared error pair err_atom and err_atom_mess and return.
 */
#include "BRTL_Atom_TypeDef_cell.h"

#include <cstdint>
#include <new>
#include <string>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_stop.h"
#include "brtl_units.h"

namespace BRTL_Atom_TypeDef {

namespace S = BRTL_Crystallographic_Symmetry;

namespace {

[[noreturn]] void out_of_storage(const std::string& what) {
  brtl::units::write_line(brtl::units::stderr_unit, " Allocate_Atoms_Cell: no storage for " + what);
  brtl::stop(1);
}

// A vector that already has elements keeps its size whatever n is, so a second allocation for more
// atoms does not enlarge it. A negative n counts as 0 and leaves the vector empty, which is the
// same as absent. resize throws length_error for a size beyond the vector's limit and bad_alloc
// when memory runs out; both end the program.
template <class V>
void size_if_absent(V& v, std::int64_t n, const char* name) {
  if (!v.empty()) return;
  if (n < 0) n = 0;
  try {
    v.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    out_of_storage(name);
  } catch (const std::length_error&) {
    out_of_storage(name);
  }
}

template <class T>
void size_matrix_if_absent(brtl::Matrix<T>& m, std::int64_t rows, std::int64_t cols, const char* name) {
  if (!m.elems.empty()) return;
  if (rows < 0) rows = 0;
  if (cols < 0) cols = 0;
  // The matrix is built from int dimensions, so larger values are refused before the casts below
  // could change them.
  if (rows > INT32_MAX || cols > INT32_MAX) out_of_storage(name);
  try {
    m = brtl::Matrix<T>(static_cast<int>(rows), static_cast<int>(cols));
  } catch (const std::bad_alloc&) {
    out_of_storage(name);
  } catch (const std::length_error&) {
    out_of_storage(name);
  }
}

// Atoms the record can hold: the shortest of its per-atom arrays.
std::size_t atom_capacity(const ATOMS_CELL_TYPE& ac) {
  // Cell_Values is not counted here; a caller that uses it has to test its size separately.
  std::size_t n = ac.Cell_Labels.size();
  n = std::min(n, ac.Cell_Coords.size());
  n = std::min(n, ac.Cell_Charges.size());
  n = std::min(n, ac.Cell_Moments.size());
  return n;
}

Vec3f diff(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

}  // namespace

// The product is formed in 64 bits and capped at INT32_MAX, so it cannot overflow. For 4 atoms and
// 8 operators nt is 32: dmax = 3.3 gives r = 3 and nint(19.99) = 20, so 32 is returned, while dmax
// = 11 gives r = 10 and 740.
int atoms_cell_neighbour_capacity(int n, int m, float dmax) {
  const std::int64_t nt = static_cast<std::int64_t>(n) * m;
  const float r = dmax / 1.1f;
  const int nn = brtl::nint(0.74048f * (r * r * r));
  if (nn < nt) return nt > INT32_MAX ? INT32_MAX : static_cast<int>(nt);
  return nn;
}

// Works in three passes: add up the memory for the absent arrays, size those arrays, then clear
// everything. The total comes first so that a hopeless request ends before any array has been
// created.
void Allocate_Atoms_Cell(int n, int m, float dmax, ATOMS_CELL_TYPE& ac) {
  const std::int64_t nt = static_cast<std::int64_t>(n) * m;
  if (nt > INT32_MAX || nt < INT32_MIN) out_of_storage("the atoms of the cell");
  const std::int64_t nn = atoms_cell_neighbour_capacity(n, m, dmax);
  const std::int64_t ntp = nt < 0 ? 0 : nt;
  // Every array still to be created, in bytes: refused at once when the
  // machine cannot hold it (the neighbour arrays grow with the square of the
  // number of atoms).
  double bytes = 0.0;
  // The total is kept in double because the pair count grows quickly. With n = 100 and m = 192
  // there are 19200 atoms with at least 19200 neighbours each, about 3.7e8 pairs at 44 bytes, or
  // some 16 GB. An array already held adds nothing, since it will not be resized.
  const double na = static_cast<double>(ntp), nb = na * static_cast<double>(nn);
  if (ac.Cell_Labels.empty()) bytes += na * 20;
  if (ac.Cell_Coords.empty()) bytes += na * 12;
  if (ac.Cell_Charges.empty()) bytes += na * 4;
  if (ac.Cell_Moments.empty()) bytes += na * 4;
  if (ac.Cell_Values.empty()) bytes += na * 40;
  if (ac.Coordination.empty()) bytes += na * 4;
  if (ac.Neighbour_Index.elems.empty()) bytes += nb * 4;
  if (ac.Neighbour_Dist.elems.empty()) bytes += nb * 4;
  if (ac.Neighbour_Trans.elems.empty()) bytes += nb * 12;
  if (ac.Distinct_Dist.empty()) bytes += nb * 4;
  if (ac.Distinct_Pair.empty()) bytes += nb * 20;
  if (!storage_fits(bytes))
    out_of_storage(std::to_string(ntp) + " atoms with " + std::to_string(nn) + " neighbours each");
  size_if_absent(ac.Cell_Labels, nt, "Cell_Labels");
  size_if_absent(ac.Cell_Coords, nt, "Cell_Coords");
  size_if_absent(ac.Cell_Charges, nt, "Cell_Charges");
  size_if_absent(ac.Cell_Moments, nt, "Cell_Moments");
  size_if_absent(ac.Cell_Values, nt, "Cell_Values");
  size_if_absent(ac.Coordination, nt, "Coordination");
  size_matrix_if_absent(ac.Neighbour_Index, ntp, nn, "Neighbour_Index");
  size_matrix_if_absent(ac.Neighbour_Dist, ntp, nn, "Neighbour_Dist");
  size_matrix_if_absent(ac.Neighbour_Trans, ntp, nn, "Neighbour_Trans");
  size_if_absent(ac.Distinct_Dist, nn * ntp, "Distinct_Dist");
  size_if_absent(ac.Distinct_Pair, nn * ntp, "Distinct_Pair");
  // This is the number of atoms asked for, not the number stored; Fill_Atoms_Cell replaces it with
  // its own count.
  ac.Cell_Count = static_cast<int>(nt);
  // Arrays kept from an earlier call still carry old contents, so all of them are cleared, not
  // just the new ones.
  for (auto& s : ac.Cell_Labels) s.clear();
  for (auto& v : ac.Cell_Coords) v = {};
  for (auto& v : ac.Cell_Charges) v = 0.0f;
  for (auto& v : ac.Cell_Moments) v = 0.0f;
  for (auto& v : ac.Cell_Values) v = {};
  for (auto& v : ac.Coordination) v = 0;
  for (auto& v : ac.Neighbour_Index.elems) v = 0;
  for (auto& v : ac.Neighbour_Dist.elems) v = 0.0f;
  for (auto& v : ac.Neighbour_Trans.elems) v = {};
  for (auto& v : ac.Distinct_Dist) v = 0.0f;
  for (auto& s : ac.Distinct_Pair) s.clear();
}

// Emptying the arrays is what lets the next Allocate_Atoms_Cell choose new sizes, because it
// leaves non-empty ones as they are.
void Deallocate_Atoms_Cell(ATOMS_CELL_TYPE& ac) {
  ac.Cell_Labels = {};
  ac.Cell_Coords = {};
  ac.Cell_Charges = {};
  ac.Cell_Moments = {};
  ac.Cell_Values = {};
  ac.Coordination = {};
  ac.Neighbour_Index = {};
  ac.Neighbour_Dist = {};
  ac.Neighbour_Trans = {};
  ac.Distinct_Dist = {};
  ac.Distinct_Pair = {};
}

int cell_operator_count(const S::SPACE_GROUP_TYPE& SpG, bool conventional, std::string_view routine) {
  int nops = conventional ? SpG.Multiplicity : (SpG.Centred != 1 ? 2 * SpG.Num_Ops : SpG.Num_Ops);
  if (nops < 1) nops = 1;  // the identity alone
  // Callers index SymOp up to the returned number without a further test, so a short list is
  // refused here. With Num_Ops = 4 and Centred other than 1 the primitive case needs 8 operators;
  // a list of 6 gives -1.
  if (static_cast<std::size_t>(nops) > SpG.SymOp.size()) {
    brtl::set_error(err_atom, err_atom_mess,
                    std::string(routine) + ": the space group needs " + std::to_string(nops) +
                        " operators but holds " + std::to_string(SpG.SymOp.size()));
    return -1;
  }
  return nops;
}

// For each atom the original position is stored first, followed by every operator image that
// matches none of the positions kept so far. The counter c runs over the whole cell, k over the
// images of one atom. Both counts are checked before anything is written, so a bad list or group
// leaves the record unchanged.
void Fill_Atoms_Cell(int unit, bool print, bool conventional, const S::SPACE_GROUP_TYPE& SpG,
                     ATOM_LIST_TYPE& list, ATOMS_CELL_TYPE& ac) {
  const int natoms = usable_atom_count(list, "Fill_Atoms_Cell");
  const int nops = cell_operator_count(SpG, conventional, "Fill_Atoms_Cell");
  if (natoms < 0 || nops < 0) return;
  // Conventional cell: only whole-cell translations make two images one.
  const std::string lattice = conventional ? std::string("P") : std::string(SpG.Lattice_Type.view());
  const std::size_t capacity = atom_capacity(ac);
  if (print) {
    if (conventional) {
      brtl::fmt::write(unit, "(/,a)", {"     LIST OF ATOMS INSIDE THE CONVENTIONAL UNIT CELL"});
      brtl::fmt::write(unit, "(a,/)", {"     ==============================================="});
    } else {
      brtl::fmt::write(unit, "(/,a)", {"     LIST OF ATOMS CONTAINED IN A PRIMITIVE CELL"});
      brtl::fmt::write(unit, "(a,/)", {"     ==========================================="});
    }
  }
  // Takes the 1-based atom number and reads the record itself, so it may only be called after
  // store has succeeded.
  auto image_line = [&](int c) {
    const std::size_t i = static_cast<std::size_t>(c - 1);
    const Vec3f& x = ac.Cell_Coords[i];
    brtl::fmt::write(unit, "(a,a,a,3f10.5,2(a,f6.3))",
                     {"       ", brtl::sub(ac.Cell_Labels[i].view(), 1, 5), "  ", x[0], x[1], x[2], "   M = ",
                      ac.Cell_Moments[i], " Q = ", ac.Cell_Charges[i]});
  };
  int c = 0;
  std::vector<Vec3f> pos;
  pos.reserve(static_cast<std::size_t>(nops));
  bool full = false;
  for (int ia = 0; ia < natoms && !full; ++ia) {
    ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(ia)];
    // The original coordinates are stored as given; only the images made by operators are reduced
    // with modulo_lat.
    const Vec3f x0 = a.Coords;
    pos.assign(1, x0);
    int k = 1;
    // Captures k by reference, so the label gets the image number current at the call. The
    // capacity test comes before c is raised, so c stays equal to the number of atoms really
    // written.
    auto store = [&](const Vec3f& y) {
      if (static_cast<std::size_t>(c) >= capacity) {
        brtl::set_error(err_atom, err_atom_mess,
                        "Fill_Atoms_Cell: the record holds room for " + std::to_string(capacity) +
                            " atoms, the cell has more");
        full = true;
        return false;
      }
      ++c;
      const std::size_t i = static_cast<std::size_t>(c - 1);
      ac.Cell_Labels[i] = image_label(a.Label.view(), k, k < 10 ? 1 : 2);
      ac.Cell_Coords[i] = y;
      ac.Cell_Charges[i] = a.Charge;
      ac.Cell_Moments[i] = a.Moment;
      return true;
    };
    if (!store(x0)) break;
    if (print) {
      brtl::fmt::write(unit, "(/,a,a)", {" => Equivalent positions of atom: ", brtl::sub(a.Label.view(), 1, 5)});
      image_line(c);
    }
    // Starts at 2 because the first operator is taken to be the identity, whose image x0 is
    // already stored.
    for (int j = 2; j <= nops; ++j) {
      const Vec3f y = BRTL_Math_General::modulo_lat(S::applyso(SpG.SymOp[static_cast<std::size_t>(j - 1)], x0));
      bool copy = false;
      // The test covers all images kept, not just x0, since two operators can lead to the same new
      // position. Under inversion in a P lattice, (0.1, 0.2, 0.3) gives (0.9, 0.8, 0.7), a new
      // image; (0.5, 0.5, 0.5) comes back to itself and is skipped, so k stays 1.
      for (const Vec3f& p : pos)
        if (S::lattice_trans(diff(p, y), lattice)) {
          copy = true;
          break;
        }
      if (copy) continue;
      ++k;
      pos.push_back(y);
      if (!store(y)) break;
      if (print) image_line(c);
    }
    if (full) break;
    // Reached only when all images of the atom found room; an atom cut off by a full record keeps
    // its former Site_Mult.
    a.Site_Mult = k;
  }
  if (print) brtl::fmt::write(unit, "(/)");
  ac.Cell_Count = c;
}

// All sizes are tested before the first write. Only the fields assigned below change; the rest of
// each list atom keeps its earlier contents. Occupancy, Biso, multiplicity and atomic number have
// no source in the record and get fixed values.
void Atoms_Cell_To_Atom_List(const ATOMS_CELL_TYPE& ac, ATOM_LIST_TYPE& list) {
  const int n = ac.Cell_Count < 0 ? 0 : ac.Cell_Count;
  const std::size_t need = static_cast<std::size_t>(n);
  if (list.Atoms.size() < need || atom_capacity(ac) < need || ac.Cell_Values.size() < need) {
    brtl::set_error(err_atom, err_atom_mess,
                    "Atoms_Cell_To_Atom_List: " + std::to_string(n) + " atoms do not fit the arrays given");
    return;
  }
  list.Atom_Count = ac.Cell_Count;
  for (std::size_t i = 0; i < need; ++i) {
    ATOM_TYPE& a = list.Atoms[i];
    a.Label = ac.Cell_Labels[i];
    a.Chem_Symbol = brtl::sub(ac.Cell_Labels[i].view(), 1, 2);
    a.Coords = ac.Cell_Coords[i];
    a.Occ = 1.0f;
    a.Biso = 0.0f;
    a.Site_Mult = 1;
    a.Atomic_Number = 0;
    a.Charge = ac.Cell_Charges[i];
    a.Moment = ac.Cell_Moments[i];
    for (std::size_t v = 0; v < 10; ++v) a.Free_Values[v] = ac.Cell_Values[i][v];
  }
}

// Tests just the three arrays it writes. Charges, moments and neighbour data in the record stay as
// they were.
void Atom_List_To_Atoms_Cell(const ATOM_LIST_TYPE& list, ATOMS_CELL_TYPE& ac) {
  const int n = usable_atom_count(list, "Atom_List_To_Atoms_Cell");
  if (n < 0) return;
  const std::size_t need = static_cast<std::size_t>(n);
  if (ac.Cell_Labels.size() < need || ac.Cell_Coords.size() < need || ac.Cell_Values.size() < need) {
    brtl::set_error(err_atom, err_atom_mess,
                    "Atom_List_To_Atoms_Cell: " + std::to_string(n) + " atoms do not fit the record's arrays");
    return;
  }
  ac.Cell_Count = list.Atom_Count;
  for (std::size_t i = 0; i < need; ++i) {
    const ATOM_TYPE& a = list.Atoms[i];
    ac.Cell_Labels[i] = a.Label;
    ac.Cell_Coords[i] = a.Coords;
    for (std::size_t v = 0; v < 10; ++v) ac.Cell_Values[i][v] = a.Free_Values[v];
  }
}

namespace {
// A label without "_" is its own species.
std::string_view species_of(std::string_view label) {
  const std::size_t p = label.find('_');
  return p == std::string_view::npos ? label : label.substr(0, p);
}
}  // namespace

// Each species is cut to four characters and laid over blanks at offsets 0 and 4, so the second
// always starts at character 5. Labels "Fe_1" and "O_12" give "Fe", two blanks, "O", three blanks.
brtl::FString<8> Get_Species_Pair(std::string_view label1, std::string_view label2) {
  std::string code(8, ' ');
  const std::string_view s1 = species_of(label1).substr(0, std::min<std::size_t>(4, species_of(label1).size()));
  const std::string_view s2 = species_of(label2).substr(0, std::min<std::size_t>(4, species_of(label2).size()));
  code.replace(0, s1.size(), s1);
  code.replace(4, s2.size(), s2);
  return brtl::FString<8>(code);
}

bool Match_Species_Pair(std::string_view label1, std::string_view label2, std::string_view code) {
  const std::size_t p1 = label1.find('_');
  const std::size_t p2 = label2.find('_');
  if (p1 == std::string_view::npos || p2 == std::string_view::npos) return false;
  const std::string_view s1 = label1.substr(0, p1);
  const std::string_view s2 = label2.substr(0, p2);
  // Positions are 1-based with an inclusive end, matching the fields at characters 1 and 5. For
  // "Fe_1" and "O_2" against a code with O first and Fe second, the first test fails and the
  // swapped one holds.
  auto at = [&](std::size_t from, std::size_t len) { return brtl::sub(code, from, from + len - 1); };
  if (s1 == at(1, s1.size()) && s2 == at(5, s2.size())) return true;
  if (s1 == at(5, s1.size()) && s2 == at(1, s2.size())) return true;
  return false;
}

}  // namespace BRTL_Atom_TypeDef
