// Molecules as atom lists, chemical formulas, and the Z-matrix placement of
// single atoms.
#include <cmath>
#include <string>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Molecular_Crystals_work.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"

namespace BRTL_Molecular_Crystals {

using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using namespace detail;
namespace CT = BRTL_Scattering_Chemical_Tables;

namespace {

// Builds chemical formulas with their weights, flattens molecules and whole crystals into atom
// lists, and converts single atoms between Cartesian positions and Z-matrix values. The three
// formula routines blank the caller's string, leave early with weight zero when there is nothing
// to count, and otherwise feed symbols to one Formula object that writes the result.
// Molecule_to_Atom_List converts a private copy of the molecule to the wanted coordinate kind and
// then copies it atom by atom. Molecular_Crystal_to_Atom_List calls it for the molecules placed in
// the crystal, always asking for fractional coordinates. Conversion failures are reported through
// the shared err_molec flag and its message.
std::string chem_symbol(std::string_view text) {
  std::string s(2, ' ');
  CT::Get_Chem_Symbol(text, s);
  return s;
}

// Counts symbols against the element table and writes the formula.  The
// table is loaded for the count and released afterwards only when the
// caller had not loaded it.
class Formula {
 public:
  explicit Formula(std::string& formula) : formula_(formula) {
    for (char& ch : formula_) ch = ' ';
    // The state of the table must be noted before Set_Chemical_Table loads it; otherwise the
    // destructor could not tell whether to release it.
    loaded_before_ = !CT::Chemical_Table.empty();
    CT::Set_Chemical_Table();
  }
  ~Formula() {
    if (!loaded_before_) CT::Remove_Chemical_Table();
  }
  // A copy would run the destructor a second time and could release the table while the other
  // object still counts with it.
  Formula(const Formula&) = delete;
  Formula& operator=(const Formula&) = delete;

  // The symbol is cut to two characters, upper-cased and blank-padded so that it compares equal to
  // a table entry: "c" becomes "C ". A symbol that matches no entry is dropped silently and adds
  // neither to the formula nor to the weight.
  void count(std::string_view symbol) {
    std::string s = BRTL_String_Utilities::u_case(symbol.substr(0, std::min<std::size_t>(2, symbol.size())));
    s.resize(2, ' ');
    for (std::size_t j = 0; j < CT::Chemical_Table.size() && j < counts_.size(); ++j)
      if (CT::Chemical_Table[j].Symbol.view() == std::string_view(s)) {
        ++counts_[j];
        return;
      }
  }

  // Walks the table rather than the atoms, so elements appear in table order whatever order they
  // were counted in. With C ahead of H in the table, counts of 2 and 6 give "C2H6".
  float finish() {
    std::string text;
    float w = 0.0f;
    for (std::size_t j = 0; j < CT::Chemical_Table.size() && j < counts_.size(); ++j) {
      if (counts_[j] <= 0) continue;
      std::string el(CT::Chemical_Table[j].Symbol.view());
      // The table entry is two characters wide, so index 1 exists even for a one-letter element,
      // where it holds a blank that is trimmed next.
      el[1] = static_cast<char>(std::tolower(static_cast<unsigned char>(el[1])));
      while (!el.empty() && el.back() == ' ') el.pop_back();
      std::string num = brtl::fmt::format("(i5)", {counts_[j]}).front();
      const std::size_t first = num.find_first_not_of(' ');
      num = num.substr(first == std::string::npos ? 0 : first);
      // The number is left-justified in five characters; its trailing blanks go when the next
      // element is appended.
      num.resize(5, ' ');
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += el + num;
      w += static_cast<float>(counts_[j]) * CT::Chemical_Table[j].Atomic_Weight;
    }
    // The caller's string keeps its length: a longer formula is cut off and a shorter one is
    // padded with blanks.
    for (std::size_t k = 0; k < formula_.size(); ++k) formula_[k] = k < text.size() ? text[k] : ' ';
    return w;
  }

 private:
  std::string& formula_;
  bool loaded_before_ = false;
  std::array<int, 108> counts_{};
};

void set_weight(float* weight, float w) {
  if (weight) *weight = w;
}

}  // namespace

void Get_Formula_Atom_List(const ATOM_LIST_TYPE& list, std::string& formula, float* weight) {
  for (char& ch : formula) ch = ' ';
  // Returning before Formula is built avoids loading the element table for an empty list.
  if (list.Atom_Count <= 0) return set_weight(weight, 0.0f);
  Formula f(formula);
  // Atom_Count may exceed the atoms really stored, so the smaller of the two bounds the loop.
  const int n = std::min<int>(list.Atom_Count, static_cast<int>(list.Atoms.size()));
  for (int i = 0; i < n; ++i) f.count(list.Atoms[static_cast<std::size_t>(i)].Chem_Symbol.view());
  set_weight(weight, f.finish());
}

void Get_Formula_Molecular_Crystal(const MOLECULAR_CRYSTAL_TYPE& molcrys, std::string& formula, float* weight) {
  for (char& ch : formula) ch = ' ';
  if (molcrys.N_Free_Atoms <= 0 && molcrys.N_Molecules <= 0) return set_weight(weight, 0.0f);
  Formula f(formula);
  const int nf = std::min<int>(molcrys.N_Free_Atoms, static_cast<int>(molcrys.Free_Atoms.size()));
  for (int i = 0; i < nf; ++i) f.count(molcrys.Free_Atoms[static_cast<std::size_t>(i)].Chem_Symbol.view());
  const int nm = std::min<int>(molcrys.N_Molecules, static_cast<int>(molcrys.Molecules.size()));
  // Molecules are counted as stored, one per atom, without regard to occupancy, symmetry copies or
  // In_Crystal.
  for (int j = 0; j < nm; ++j) {
    const MOLECULE_TYPE& m = molcrys.Molecules[static_cast<std::size_t>(j)];
    const int na = std::min<int>(m.N_Atoms, static_cast<int>(m.Atom_Symbol.size()));
    for (int i = 0; i < na; ++i) f.count(m.Atom_Symbol[static_cast<std::size_t>(i)].view().substr(0, 2));
  }
  set_weight(weight, f.finish());
}

void Get_Formula_Molecule(const MOLECULE_TYPE& molecule, std::string& formula, float* weight) {
  for (char& ch : formula) ch = ' ';
  if (molecule.N_Atoms <= 0) return set_weight(weight, 0.0f);
  Formula f(formula);
  const int na = std::min<int>(molecule.N_Atoms, static_cast<int>(molecule.Atom_Symbol.size()));
  for (int i = 0; i < na; ++i) f.count(chem_symbol(molecule.Atom_Symbol[static_cast<std::size_t>(i)].view()));
  set_weight(weight, f.finish());
}

void Zmatrix_Atom_to_Cartesian(const Vec3f& zvals, Vec3f& position, const Vec3f& p1, const Vec3f& p2,
                               const Vec3f& p3) {
  // The values are distance to P1, angle at P1 towards P2, and torsion about P1-P2 relative to P3,
  // with both angles in degrees. For P1=(0,0,0), P2=(1,0,0), P3=(1,1,0) and values (1,90,0) the
  // atom lands at (0,1,0), on the side of P3; a torsion of 90 puts it at (0,0,1).
  const float d = zvals[0], ca = BRTL_Math_General::cosd_sp(zvals[1]), t = zvals[2];
  const float ct = BRTL_Math_General::cosd_sp(t);
  // The absolute value keeps rounding in ca * ca from putting a tiny negative number under the
  // root.
  const float sa = std::sqrt(std::abs(1.0f - ca * ca));
  const Vec3f u = sub(p2, p1);
  const float lu = norm(u);
  // The cross product vanishes when the three reference atoms lie on one line, and then no torsion
  // plane exists.
  const Vec3f w = BRTL_Math_3D::cross_product_sp(u, sub(p3, p2));
  const float lw = norm(w);
  if (!(lu > 0.0f) || !(lw > 0.0f)) {
    // No frame: the atom goes along P1 -> P2 when that direction exists,
    // onto P1 otherwise.
    position = p1;
    if (lu > 0.0f)
      for (int k = 0; k < 3; ++k) position[k] += d * ca * u[k] / lu;
    return;
  }
  const Vec3f e = {u[0] / lu, u[1] / lu, u[2] / lu};
  const Vec3f n = {w[0] / lw, w[1] / lw, w[2] / lw};
  // This axis is perpendicular to the bond P1-P2 and points towards the side where P3 lies, so
  // torsion zero means the same side as P3.
  const Vec3f m = BRTL_Math_3D::cross_product_sp(n, e);
  // The root gives only the size of sin(angle) * sin(torsion); the next line takes the sign from
  // the torsion, which presumes a torsion between -180 and 180 degrees.
  float s = d * std::sqrt(std::abs((1.0f - ca * ca) - ct * ct * (1.0f - ca * ca)));
  if (t < 0.0f) s = -s;
  for (int k = 0; k < 3; ++k) position[k] = p1[k] + d * ca * e[k] + d * sa * ct * m[k] + s * n[k];
}

// Inverse of Zmatrix_Atom_to_Cartesian for atom a, with b, c and d as its distance, angle and
// torsion references.
void Cartesian_Atom_to_Zmatrix(Vec3f& zvals, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d) {
  const Vec3f p = sub(a, b), q = sub(c, b);
  const float lp = norm(p), lq = norm(q);
  zvals[0] = lp;
  // The angle is measured at b between the directions to a and c. Coinciding atoms would divide by
  // zero, so they get an angle of 0.
  zvals[1] = (lp > 0.0f && lq > 0.0f) ? BRTL_Math_General::acosd_sp(dot(p, q) / lp / lq) : 0.0f;
  float t = BRTL_Geometry_Calc::Dihedral_Angle(a, b, c, d);
  // -180 and 180 are the same torsion; values such as -179.9995 are folded to 180 so that one form
  // is reported.
  if (std::abs(t + 180.0f) <= 0.001f) t = 180.0f;
  zvals[2] = t;
}

void Molecule_to_Atom_List(const MOLECULE_TYPE& molecule, ATOM_LIST_TYPE& list, std::optional<std::string_view> kind,
                           const CRYSTAL_CELL_TYPE* cell) {
  list.Atoms.clear();
  list.Atom_Count = 0;
  if (molecule.N_Atoms <= 0) return;
  if (!arrays_sized(molecule)) {
    fail("Error in Molecule_to_Atom_List: the atom arrays do not match the number of atoms");
    return;
  }
  // Fractional is the default when no kind is given. A kind made only of blanks matches none of
  // the four letters, so the coordinates are then copied unconverted.
  char target = 'F';
  if (kind) {
    const std::size_t first = kind->find_first_not_of(' ');
    target = first == std::string_view::npos ? ' ' : (*kind)[first];
  }
  // The conversions below work in place, so they run on a copy and the caller's molecule stays as
  // it was.
  MOLECULE_TYPE w = molecule;
  const char own = w.Coordinates_Type[0];
  auto need_cell = [&]() {
    if (cell) return true;
    fail("You need the Cell_Type on this routine");
    return false;
  };
  bool ran = false, ok = true;
  if (own != target && (own == 'C' || own == 'F' || own == 'S' || own == 'Z') &&
      (target == 'C' || target == 'F' || target == 'S' || target == 'Z')) {
    // Going into or out of fractional coordinates needs the cell; Z-matrix targets from C or S
    // just pass the pointer on, null included.
    const bool cell_needed = (target == 'F') || own == 'F';
    const bool cell_optional = target == 'Z' && own != 'F';
    if (cell_needed && !cell_optional && !need_cell()) return;
    ran = true;
    switch (own) {
      case 'C':
        if (target == 'F') ok = c_to_f(w, *cell, nullptr);
        if (target == 'S') Cartesian_to_Spherical(w);
        if (target == 'Z') Cartesian_to_Zmatrix(w, nullptr, cell);
        break;
      case 'F':
        if (target == 'C') Fractional_to_Cartesian(w, *cell);
        if (target == 'S') Fractional_to_Spherical(w, *cell);
        if (target == 'Z') Fractional_to_Zmatrix(w, *cell);
        break;
      case 'S':
        if (target == 'C') Spherical_to_Cartesian(w);
        if (target == 'F') Spherical_to_Fractional(w, *cell);
        if (target == 'Z') Spherical_to_ZMatrix(w, nullptr, cell);
        break;
      default:
        if (target == 'C') Zmatrix_to_Cartesian(w);
        if (target == 'F') Zmatrix_to_Fractional(w, *cell);
        if (target == 'S') Zmatrix_to_Spherical(w);
        break;
    }
    // A conversion that failed leaves the copy in its own kind.
    ok = ok && w.Coordinates_Type[0] == target;
  }
  // The error flag is looked at only after a conversion ran, so a plain copy is not stopped by an
  // earlier error.
  if (ran && (!ok || err_molec)) return;
  BRTL_Atom_TypeDef::Allocate_Atom_List(w.N_Atoms, list);
  if (list.Atoms.size() != static_cast<std::size_t>(w.N_Atoms)) {
    list.Atoms.clear();
    list.Atom_Count = 0;
    return;
  }
  for (int i = 0; i < w.N_Atoms; ++i) {
    const auto k = static_cast<std::size_t>(i);
    ATOM_TYPE& a = list.Atoms[k];
    a.Label = w.Atom_Label[k].view();
    a.Scat_Symbol = w.Atom_Symbol[k].view();
    // The chemical symbol is derived from the scattering symbol just stored, so the two
    // assignments must stay in this order.
    a.Chem_Symbol = chem_symbol(a.Scat_Symbol.view());
    a.Atomic_Number = w.Atom_Z[k];
    a.Site_Mult = 1;
    a.Coords = w.Atom_Coord[k];
    a.Coords_Mul = w.Atom_Coord_Mult[k];
    a.Coords_Code = w.Atom_Coord_Code[k];
    a.Occ = w.Atom_Occ[k];
    a.Occ_Mul = w.Atom_Occ_Mult[k];
    a.Occ_Code = w.Atom_Occ_Code[k];
    a.Biso = w.Atom_Biso[k];
    a.Biso_Mul = w.Atom_Biso_Mult[k];
    a.Biso_Code = w.Atom_Biso_Code[k];
  }
}

void Molecular_Crystal_to_Atom_List(const MOLECULAR_CRYSTAL_TYPE& molcrys, ATOM_LIST_TYPE& list) {
  list.Atoms.clear();
  list.Atom_Count = 0;
  const int nf = std::min<int>(std::max(molcrys.N_Free_Atoms, 0), static_cast<int>(molcrys.Free_Atoms.size()));
  const int nm = std::min<int>(std::max(molcrys.N_Molecules, 0), static_cast<int>(molcrys.Molecules.size()));
  // First pass: count the room needed. Its test on N_Atoms and In_Crystal must match the second
  // pass, or next would run past the allocated atoms.
  long total = nf;
  for (int j = 0; j < nm; ++j) {
    const MOLECULE_TYPE& m = molcrys.Molecules[static_cast<std::size_t>(j)];
    if (m.N_Atoms > 0 && m.In_Crystal) total += m.N_Atoms;
  }
  // The upper limit also keeps the total within the int that the allocation takes.
  if (total <= 0 || total > 100000000L) return;
  BRTL_Atom_TypeDef::Allocate_Atom_List(static_cast<int>(total), list);
  if (list.Atoms.size() != static_cast<std::size_t>(total)) {
    list.Atoms.clear();
    list.Atom_Count = 0;
    return;
  }
  std::size_t next = 0;
  for (int i = 0; i < nf; ++i) list.Atoms[next++] = molcrys.Free_Atoms[static_cast<std::size_t>(i)];
  for (int j = 0; j < nm; ++j) {
    const MOLECULE_TYPE& m = molcrys.Molecules[static_cast<std::size_t>(j)];
    if (m.N_Atoms <= 0 || !m.In_Crystal) continue;
    ATOM_LIST_TYPE part;
    Molecule_to_Atom_List(m, part, "F", &molcrys.Cell);
    // Checking the size of each part keeps the running index in step with the total counted above.
    if (err_molec || part.Atoms.size() != static_cast<std::size_t>(m.N_Atoms)) return;
    for (const ATOM_TYPE& a : part.Atoms) list.Atoms[next++] = a;
  }
}

}  // namespace BRTL_Molecular_Crystals
