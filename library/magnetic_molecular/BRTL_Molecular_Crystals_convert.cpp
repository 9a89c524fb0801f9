// Records, orientation matrix, the conversions between Cartesian, fractional
// and spherical coordinates, and the internal reference frame of a molecule.
#include <algorithm>
#include <cmath>

#include "BRTL_Math_3D_coords.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Molecular_Crystals_work.h"

namespace BRTL_Molecular_Crystals {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;

// Sets up molecule records and converts them between Cartesian, fractional and spherical
// coordinates, and moves a molecule into a frame defined by three of its own atoms. The public
// conversions go through convert, which checks the input, runs a step on a working copy and hands
// the copy over only if the step succeeded. Routes with two stages join their steps with chain and
// pass through Cartesian coordinates. Fractional coordinates of a molecule in a crystal depend on
// its centre and on the orientation matrix, which ensure_euler computes on demand. Failures are
// told by the steps' return values and recorded in the shared err_molec flag and message.
void init_err_molec() { brtl::clear_error(err_molec, err_molec_mess); }

// Gives the per-atom arrays one common length; a negative count becomes zero. Entries below the
// new length are kept. The same set of arrays is named in arrays_sized and each_array, so a new
// per-atom array has to be added in all three places.
void Size_Molecule_Atoms(MOLECULE_TYPE& m, int natoms) {
  const auto n = static_cast<std::size_t>(std::max(natoms, 0));
  m.N_Atoms = static_cast<int>(n);
  m.Atom_Label.resize(n);
  m.Atom_Symbol.resize(n);
  m.Atom_Z.resize(n, 0);
  m.Atom_Aux2.resize(n);
  m.Atom_Coord.resize(n);
  m.Atom_Coord_Mult.resize(n);
  m.Atom_Coord_Code.resize(n);
  m.Atom_Biso.resize(n, 0.0f);
  m.Atom_Biso_Mult.resize(n, 0.0f);
  m.Atom_Biso_Code.resize(n, 0);
  m.Atom_Occ.resize(n, 0.0f);
  m.Atom_Occ_Mult.resize(n, 0.0f);
  m.Atom_Occ_Code.resize(n, 0);
  m.Atom_Aux1.resize(n, 0);
  m.Atom_Aux10A.resize(n);
  m.Atom_Aux10B.resize(n);
  m.Ref_Atoms.resize(n);
}

// Resets the record completely first; with no count, or one that is not positive, the molecule is
// left without atoms.
void Init_Molecule(MOLECULE_TYPE& molecule, std::optional<int> natoms) {
  molecule = MOLECULE_TYPE{};
  if (!natoms || *natoms <= 0) return;
  Size_Molecule_Atoms(molecule, *natoms);
}

void Init_Molecular_Crystal(MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> nfree_atoms,
                            std::optional<int> nmolecules) {
  molcrys = MOLECULAR_CRYSTAL_TYPE{};
  if (nmolecules && *nmolecules > 0) {
    molcrys.N_Molecules = *nmolecules;
    // The molecules are created blank, with no atoms; each has to be sized separately with
    // Init_Molecule or Size_Molecule_Atoms.
    molcrys.Molecules.assign(static_cast<std::size_t>(*nmolecules), MOLECULE_TYPE{});
  }
  if (nfree_atoms && *nfree_atoms > 0) {
    molcrys.N_Free_Atoms = *nfree_atoms;
    molcrys.Free_Atoms.resize(static_cast<std::size_t>(*nfree_atoms));
    for (auto& a : molcrys.Free_Atoms) BRTL_Atom_TypeDef::Init_Atom_Type(a);
  }
}

// ---- work helpers -------------------------------------------------------------
namespace detail {

Vec3f mat_vec(const Mat3f& m, const Vec3f& x) {
  Vec3f y{};
  for (int i = 0; i < 3; ++i) y[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
  return y;
}
// Multiplies by the transpose, which for a rotation matrix is its inverse; conv_f_to_c uses this
// to undo the orientation.
Vec3f mat_t_vec(const Mat3f& m, const Vec3f& x) {
  Vec3f y{};
  for (int i = 0; i < 3; ++i) y[i] = m[0][i] * x[0] + m[1][i] * x[1] + m[2][i] * x[2];
  return y;
}
Mat3f mat_mul(const Mat3f& a, const Mat3f& b) {
  Mat3f c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}
Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
float dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm(const Vec3f& a) { return std::sqrt(dot(a, a)); }

// Demands exact equality, not just enough room, because the routines that follow index and rotate
// the arrays together by N_Atoms.
bool arrays_sized(const MOLECULE_TYPE& m) {
  const auto n = static_cast<std::size_t>(std::max(m.N_Atoms, 0));
  return m.Atom_Label.size() == n && m.Atom_Symbol.size() == n && m.Atom_Z.size() == n &&
         m.Atom_Aux2.size() == n && m.Atom_Coord.size() == n && m.Atom_Coord_Mult.size() == n &&
         m.Atom_Coord_Code.size() == n && m.Atom_Biso.size() == n && m.Atom_Biso_Mult.size() == n &&
         m.Atom_Biso_Code.size() == n && m.Atom_Occ.size() == n && m.Atom_Occ_Mult.size() == n &&
         m.Atom_Occ_Code.size() == n && m.Atom_Aux1.size() == n && m.Atom_Aux10A.size() == n &&
         m.Atom_Aux10B.size() == n && m.Ref_Atoms.size() == n;
}

void fail(std::string_view text) { brtl::set_error(err_molec, err_molec_mess, text); }

namespace {
// Entry i of the result is the old entry order[i], counted from zero: {a,b,c} with order {2,0,1}
// becomes {c,a,b}. The indices are not checked.
template <class V>
void reorder(V& v, const std::vector<int>& order) {
  V out;
  out.reserve(order.size());
  for (int k : order) out.push_back(v[static_cast<std::size_t>(k)]);
  v.swap(out);
}
// Moves element n up to position k, both counted from one with k <= n, and shifts those between
// down by one place. For {A,B,C,D}, n=3 and k=1 give {C,A,B,D}.
template <class V>
void move_to(V& v, int n, int k) {
  std::rotate(v.begin() + (k - 1), v.begin() + (n - 1), v.begin() + n);
}
// Applies f to each per-atom array so that an atom's data stay together. The arrays have different
// element types, so f has to be a generic callable.
template <class F>
void each_array(MOLECULE_TYPE& m, F f) {
  f(m.Atom_Label);
  f(m.Atom_Symbol);
  f(m.Atom_Z);
  f(m.Atom_Aux2);
  f(m.Atom_Coord);
  f(m.Atom_Coord_Mult);
  f(m.Atom_Coord_Code);
  f(m.Atom_Biso);
  f(m.Atom_Biso_Mult);
  f(m.Atom_Biso_Code);
  f(m.Atom_Occ);
  f(m.Atom_Occ_Mult);
  f(m.Atom_Occ_Code);
  f(m.Atom_Aux1);
  f(m.Atom_Aux10A);
  f(m.Atom_Aux10B);
  f(m.Ref_Atoms);
}
}  // namespace

// The rows of Ref_Atoms move with their atoms, but the atom numbers inside them are not rewritten
// here.
void permute_atoms(MOLECULE_TYPE& m, const std::vector<int>& order) {
  each_array(m, [&](auto& v) { reorder(v, order); });
}

}  // namespace detail

using namespace detail;

void Convert_Orientation_Angles(std::string_view kind, float angle1, float angle2, float angle3, Mat3f& m) {
  float a = angle1, b = angle2, c = angle3;
  // A kind starting with E shifts the first angle by +90 and the third by -90 degrees; other kinds
  // use the angles as given. The shifts cancel when all three angles are zero, so that case still
  // gives the unit matrix.
  if (!kind.empty() && kind[0] == 'E') {
    a = angle1 + 90.0f;
    c = angle3 - 90.0f;
  }
  const float ca = cosd_sp(a), sa = sind_sp(a), cb = cosd_sp(b), sb = sind_sp(b), cc = cosd_sp(c),
              sc = sind_sp(c);
  // The matrix is the product of rotations about z by a, about y by b and about z by c, acting on
  // column vectors. For a=0, b=90, c=0 the third column is (1,0,0), so the z axis is turned onto
  // x.
  m[0][0] = ca * cb * cc - sa * sc;
  m[1][0] = sa * cb * cc + ca * sc;
  m[2][0] = -sb * cc;
  m[0][1] = -ca * cb * sc - sa * cc;
  m[1][1] = ca * cc - sa * cb * sc;
  m[2][1] = sb * sc;
  m[0][2] = ca * sb;
  m[1][2] = sa * sb;
  m[2][2] = cb;
}

namespace detail {

// The matrix is computed once and then reused. Code that changes Orient or Angles_Type must clear
// Euler_Valid, or the old matrix stays in use.
void ensure_euler(MOLECULE_TYPE& w) {
  if (w.Euler_Valid) return;
  Convert_Orientation_Angles(w.Angles_Type.view(), w.Orient[0], w.Orient[1], w.Orient[2], w.Euler_Matrix);
  w.Euler_Valid = true;
}

bool conv_c_to_f(MOLECULE_TYPE& w, const CRYSTAL_CELL_TYPE& cell) {
  ensure_euler(w);
  // The order matters: rotate into the crystal's orthogonal axes, change to cell fractions, then
  // add the centre, which is itself fractional. Callers check In_Crystal beforehand.
  for (auto& x : w.Atom_Coord) x = add(mat_vec(cell.Orth_Cr_cel, mat_vec(w.Euler_Matrix, x)), w.Centre);
  w.Coordinates_Type = "F";
  return true;
}

bool conv_f_to_c(MOLECULE_TYPE& w, const CRYSTAL_CELL_TYPE& cell) {
  if (w.In_Crystal) {
    ensure_euler(w);
    // Exact reverse of conv_c_to_f: take off the centre, go to orthogonal axes, then undo the
    // rotation with the transpose.
    for (auto& x : w.Atom_Coord) x = mat_t_vec(w.Euler_Matrix, mat_vec(cell.Cr_Orth_cel, sub(x, w.Centre)));
  } else {
    // Without crystal data there is no centre or orientation to remove, so the frame is built from
    // the atoms themselves. This branch can fail, for example with fewer than three atoms.
    for (auto& x : w.Atom_Coord) x = mat_vec(cell.Cr_Orth_cel, x);
    if (!orient_in_place(w)) return false;
  }
  w.Coordinates_Type = "C";
  return true;
}

bool conv_c_to_s(MOLECULE_TYPE& w) {
  for (auto& x : w.Atom_Coord) {
    float r = 0, theta = 0, phi = 0;
    BRTL_Math_3D::get_spheric_coord_sp(x, r, theta, phi, "D");
    // The three slots now hold distance, polar angle from z and azimuth, with the angles in
    // degrees as conv_s_to_c expects.
    x = {r, theta, phi};
  }
  w.Coordinates_Type = "S";
  return true;
}

bool conv_s_to_c(MOLECULE_TYPE& w) {
  for (auto& x : w.Atom_Coord) {
    // The values are read out first because x is overwritten on the next line. For example
    // (2,90,0) becomes (2,0,0).
    const float r = x[0], theta = x[1], phi = x[2];
    x = {r * sind_sp(theta) * cosd_sp(phi), r * sind_sp(theta) * sind_sp(phi), r * cosd_sp(theta)};
  }
  w.Coordinates_Type = "C";
  return true;
}

// The shared frame: checks, a working copy, delivery.  `step` changes the
// copy and returns false (error set) on failure; the input is then left as it
// was and the output molecule empty.
bool convert(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, const char* accept,
             std::string_view kind_mess, std::string_view noatoms_mess,
             const std::function<bool(MOLECULE_TYPE&)>& step) {
  // Passing the input as its own output means conversion in place; without this test the reset
  // below would erase the input.
  if (new_molecule == &molecule) new_molecule = nullptr;
  // The output is emptied before the checks, so a failed call never leaves older contents in it.
  if (new_molecule) Init_Molecule(*new_molecule);
  if (!(molecule.Coordinates_Type == accept)) {
    fail(kind_mess);
    return false;
  }
  if (molecule.N_Atoms <= 0) {
    fail(noatoms_mess);
    return false;
  }
  if (!arrays_sized(molecule)) {
    // The part of the message before its first colon names the routine, so the same text can serve
    // as prefix here.
    fail(std::string(noatoms_mess.substr(0, noatoms_mess.find(':'))) +
         ": the atom arrays do not match the number of atoms");
    return false;
  }
  MOLECULE_TYPE w = molecule;
  if (!step(w)) return false;
  if (new_molecule)
    *new_molecule = std::move(w);
  else
    molecule = std::move(w);
  return true;
}

// Two steps on the working copy; a failed step replaces the message by the
// routine's own "(I)!" or "(II)!" message.  Success is told by the steps
// themselves, never by a flag an earlier call may have left set.
std::function<bool(MOLECULE_TYPE&)> chain(std::string_view routine, std::function<bool(MOLECULE_TYPE&)> first,
                                          std::function<bool(MOLECULE_TYPE&)> second) {
  // The name is copied into a string because the returned function may outlive the text behind the
  // view.
  std::string name(routine);
  return [name, first, second](MOLECULE_TYPE& w) {
    if (!first(w)) {
      fail("Error in " + name + ": Intermediate procedure fail (I)!");
      return false;
    }
    if (!second(w)) {
      fail("Error in " + name + ": Intermediate procedure fail (II)!");
      return false;
    }
    return true;
  };
}

}  // namespace detail

// Drops the success flag; c_to_f does the same work and returns it, which Molecule_to_Atom_List
// uses.
void Cartesian_to_Fractional(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  c_to_f(molecule, cell, new_molecule);
}

bool detail::c_to_f(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  return convert(molecule, new_molecule, "C",
                 "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates",
                 "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable",
                 [&](MOLECULE_TYPE& w) {
                   // The centre and orientation used by conv_c_to_f belong to a molecule placed in
                   // a crystal, so one without them is refused.
                   if (!w.In_Crystal) {
                     fail("Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
                     return false;
                   }
                   return conv_c_to_f(w, cell);
                 });
}

// In_Crystal is not required here; conv_f_to_c handles both cases.
void Fractional_to_Cartesian(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "F",
          "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates",
          "Error in Fractional_to_Cartesian: No atoms are defined",
          [&](MOLECULE_TYPE& w) { return conv_f_to_c(w, cell); });
}

void Cartesian_to_Spherical(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "C",
          "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates",
          "Error in Cartesian_to_Spherical: No atoms are defined", conv_c_to_s);
}

void Spherical_to_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "S",
          "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates",
          "Error in Spherical_to_Cartesian: No atoms are defined", conv_s_to_c);
}

void Fractional_to_Spherical(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "F",
          "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
          "Error in Fractional_to_Spherical: No atoms are defined",
          chain(
              "Fractional_to_Spherical", [&](MOLECULE_TYPE& w) { return conv_f_to_c(w, cell); }, conv_c_to_s));
}

void Spherical_to_Fractional(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "S",
          "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
          "Error in Spherical_to_Fractional: No atoms are defined",
          chain("Spherical_to_Fractional", conv_s_to_c, [&](MOLECULE_TYPE& w) {
            // conv_s_to_c always returns true, so this test is what can make the chain fail, and
            // the caller then sees the "(II)!" message.
            if (!w.In_Crystal) {
              fail("Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
              return false;
            }
            return conv_c_to_f(w, cell);
          }));
}

// ---- reference frame ----------------------------------------------------------

void Fix_Reference(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, std::optional<int> origin_atom,
                   std::optional<int> xaxis_atom, std::optional<int> xyplane_atom) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) Init_Molecule(*new_molecule);
  int a = origin_atom.value_or(1), b = xaxis_atom.value_or(2), c = xyplane_atom.value_or(3);
  // Clearing the flag here lets orient_in_place read err_molec right after the call as the outcome
  // of this call alone.
  init_err_molec();
  if (b == a) {
    fail("The atom defining origin and X axis is the same");
    return;
  }
  if (c == a || c == b) {
    fail("The atom defining the Plane XY is equal to the origin or that define the X axis");
    return;
  }
  const int n = molecule.N_Atoms;
  if (n > 0) {
    if (!arrays_sized(molecule)) {
      fail("Error in Fix_Reference: the atom arrays do not match the number of atoms");
      return;
    }
    // Reference atoms are numbered from one. An empty molecule skips this test.
    if (a < 1 || a > n || b < 1 || b > n || c < 1 || c > n) {
      fail("Error in Fix_Reference: a reference atom is not an atom of the molecule");
      return;
    }
  }
  MOLECULE_TYPE w = molecule;
  // Keeps atom numbers in Ref_Atoms valid after the atom at pos has moved up to k. For pos=3 and
  // k=1, 3 becomes 1, 1 becomes 2 and 2 becomes 3, while 0 and 4 stay.
  auto renumber = [&](int k, int pos) {
    for (auto& r : w.Ref_Atoms)
      for (int& e : r) {
        if (e == pos)
          e = k;
        else if (e >= k && e < pos)
          e = e + 1;
      }
  };
  auto move = [&](int pos, int k) {
    each_array(w, [&](auto& v) { move_to(v, pos, k); });
    // The rows have moved in any case; the numbers in them are adjusted only for a molecule marked
    // Connected.
    if (w.Connected) renumber(k, pos);
  };
  if (n > 0) {
    if (a != 1) {
      move(a, 1);
      // Atoms that stood before the moved one slid down a place, so the pending numbers must
      // follow. For a=3, b=1, c=2 the first move turns b into 2 and c into 3, and no further move
      // is needed.
      if (b < a) ++b;
      if (c < a) ++c;
    }
    if (b != 2) {
      move(b, 2);
      if (c < b) ++c;
    }
    // By now c is at least 3, because it differs from both other atoms, so this move also goes
    // upwards as move_to requires.
    if (c != 3) move(c, 3);
  }
  if (new_molecule) {
    if (w.N_Atoms <= 0) {
      fail("Error in Fix_Reference: The optional variable was not dimensioned!");
      return;
    }
    *new_molecule = std::move(w);
  } else {
    molecule = std::move(w);
  }
}

// Puts the origin atom at zero, the second atom on the positive x axis and the third in the xy
// plane with positive y. Atoms at (1,1,0), (1,3,0) and (0,1,0) become (0,0,0), (2,0,0) and
// (0,1,0). Works on a reordered copy, so w changes only on success.
bool detail::orient_in_place(MOLECULE_TYPE& w, std::optional<int> a, std::optional<int> b, std::optional<int> c,
                             Mat3f* rot_mat) {
  MOLECULE_TYPE r;
  Fix_Reference(w, &r, a, b, c);
  if (err_molec) return false;
  if (r.N_Atoms < 3) {
    fail("Error in Fix_Orient_Cartesian: at least three atoms are needed to fix the frame");
    return false;
  }
  auto& x = r.Atom_Coord;
  // The loop starts at the second atom because the first is the shift and must stay unchanged
  // until the others are done.
  for (std::size_t i = 1; i < x.size(); ++i) x[i] = sub(x[i], x[0]);
  x[0] = {0, 0, 0};
  const float l2 = norm(x[1]);
  const Vec3f w1 = BRTL_Math_3D::cross_product_sp(x[1], x[2]);
  const float lw = norm(w1);
  // The cross product's length is the product of both lengths and the sine of the angle between
  // them, so this rejects atoms nearly on one line at any scale. Written with negations, the test
  // also rejects NaN coordinates.
  if (!(l2 > 1.0e-5f) || !(lw > 1.0e-5f * l2 * std::max(norm(x[2]), 1.0e-5f))) {
    fail("Error in Fix_Orient_Cartesian: the three reference atoms do not define a plane");
    return false;
  }
  const Vec3f e1 = {x[1][0] / l2, x[1][1] / l2, x[1][2] / l2};
  const Vec3f w2 = BRTL_Math_3D::cross_product_sp(e1, x[2]);
  const float lw2 = norm(w2);
  // The test above guarantees a length greater than zero here.
  const Vec3f e3 = {w2[0] / lw2, w2[1] / lw2, w2[2] / lw2};
  const Vec3f e2 = BRTL_Math_3D::cross_product_sp(e3, e1);
  // The new axes are the rows, so multiplying by this matrix gives an atom's components along
  // them.
  const Mat3f rot = {e1, e2, e3};
  if (rot_mat) *rot_mat = rot;
  for (std::size_t i = 1; i < x.size(); ++i) x[i] = mat_vec(rot, x[i]);
  w = std::move(r);
  return true;
}

// Expects Cartesian coordinates, since the coordinate kind is not tested. On failure the input is
// kept, the output molecule stays empty and rot_mat is not written.
void Fix_Orient_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, std::optional<int> origin_atom,
                          std::optional<int> xaxis_atom, std::optional<int> xyplane_atom, Mat3f* rot_mat) {
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) Init_Molecule(*new_molecule);
  MOLECULE_TYPE w = molecule;
  if (!orient_in_place(w, origin_atom.value_or(1), xaxis_atom.value_or(2), xyplane_atom.value_or(3), rot_mat))
    return;
  if (new_molecule)
    *new_molecule = std::move(w);
  else
    molecule = std::move(w);
}

}  // namespace BRTL_Molecular_Crystals
