// Connectivity search and the conversions into and out of Z-matrices.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Geometry_Calc.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_core.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Molecular_Crystals_work.h"

namespace BRTL_Molecular_Crystals {

using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Math_General::acosd_sp;
using BRTL_Math_General::cosd_sp;
using BRTL_Math_General::sind_sp;
using namespace detail;

namespace {

// Symmetric tables stored row by row. Atoms are numbered from 1 in b and d: with n = 4 the pair
// (2, 3) is element 1 * 4 + 2 = 6.
struct Bonds {
  int n = 0;
  std::vector<char> bonded;  // n x n
  std::vector<float> dist;   // n x n, 0 where not bonded
  bool b(int i, int j) const { return bonded[static_cast<std::size_t>((i - 1) * n + (j - 1))] != 0; }
  float d(int i, int j) const { return dist[static_cast<std::size_t>((i - 1) * n + (j - 1))]; }
};

// The whole four-character field is compared, blanks included, so a longer symbol that begins with
// H does not count.
bool is_hydrogen(const brtl::FString<4>& s) { return s.view() == std::string_view("H   "); }

// Two atoms are bonded when their distance lies in dmin to dmax, limits included, unless both are
// hydrogens. Distances are taken straight from Atom_Coord, so the coordinates must be Cartesian.
Bonds find_bonds(const MOLECULE_TYPE& m, float dmin, float dmax) {
  Bonds bd;
  bd.n = m.N_Atoms;
  // Widened before multiplying, so that the square of a large atom count does not overflow int.
  const auto nn = static_cast<std::size_t>(bd.n) * static_cast<std::size_t>(bd.n);
  bd.bonded.assign(nn, 0);
  bd.dist.assign(nn, 0.0f);
  for (int i = 1; i <= bd.n; ++i)
    for (int j = i + 1; j <= bd.n; ++j) {
      const float d = norm(sub(m.Atom_Coord[i - 1], m.Atom_Coord[j - 1]));
      if (d < dmin || d > dmax) continue;
      if (is_hydrogen(m.Atom_Symbol[i - 1]) && is_hydrogen(m.Atom_Symbol[j - 1])) continue;
      // Both (i, j) and (j, i) are written, because lookups are made from either side.
      for (auto [p, q] : {std::pair{i, j}, std::pair{j, i}}) {
        bd.bonded[static_cast<std::size_t>((p - 1) * bd.n + (q - 1))] = 1;
        bd.dist[static_cast<std::size_t>((p - 1) * bd.n + (q - 1))] = d;
      }
    }
  return bd;
}

// Nearest atom bonded to x with an index below `below`, not ex1 or ex2; 0 if none.
int nearest(const Bonds& bd, int x, int below, int ex1 = 0, int ex2 = 0) {
  int best = 0;
  for (int j = 1; j < below; ++j) {
    if (j == x || j == ex1 || j == ex2 || !bd.b(x, j)) continue;
    // The strict comparison leaves a tie with the lower atom number, which keeps the result
    // repeatable.
    if (best == 0 || bd.d(x, j) < bd.d(x, best)) best = j;
  }
  return best;
}

// Fills Ref_Atoms with up to three earlier atoms for each atom. If some atom has no bond to an
// earlier one, the atoms of m are renumbered first, so indices a caller holds may no longer fit
// after this call.
bool connectivity(MOLECULE_TYPE& m, float dmin, float dmax) {
  if (!(m.Coordinates_Type == "C")) {
    fail("Error in Connectivity: the input molecule is not in Cartesian coordinates");
    return false;
  }
  const int n = m.N_Atoms;
  if (n <= 0) return true;
  if (!arrays_sized(m)) {
    fail("Error in Connectivity: the atom arrays do not match the number of atoms");
    return false;
  }
  Bonds bd = find_bonds(m, dmin, dmax);
  bool ordered = true;
  // The given order is kept if every atom from the second on is bonded to one before it.
  for (int a = 2; a <= n && ordered; ++a) ordered = nearest(bd, a, a) != 0;
  if (!ordered) {
    std::vector<int> list{1};
    std::vector<char> in(static_cast<std::size_t>(n) + 1, 0);
    in[1] = 1;
    // Starts from atom 1 and adds the neighbours of each atom r in turn, r running in the old
    // numbering. With bonds 1-3 and 2-3 the list becomes 1, 3, 2, and each atom then has a bonded
    // one before it.
    for (int r = 1; r <= n; ++r)
      for (int j = 1; j <= n; ++j)
        if (j != r && !in[static_cast<std::size_t>(j)] && bd.b(r, j)) {
          list.push_back(j);
          in[static_cast<std::size_t>(j)] = 1;
        }
    // Atoms bonded to no other atom follow in their own order.
    for (int j = 1; j <= n; ++j)
      if (!in[static_cast<std::size_t>(j)]) list.push_back(j);
    std::vector<int> order;
    // The list counts from 1, permute_atoms expects positions from 0.
    for (int k : list) order.push_back(k - 1);
    permute_atoms(m, order);
    // The tables are indexed by atom number, so the old ones are void after the renumbering.
    bd = find_bonds(m, dmin, dmax);
  }
  for (int a = 2; a <= n; ++a) {
    int n1 = nearest(bd, a, a);
    // An atom with no bond to an earlier one is still given a reference, atom 1.
    if (n1 == 0) n1 = 1;
    int n2 = 0, n3 = 0;
    if (a >= 3) {
      // Preferred is the nearest earlier neighbour of n1, then another neighbour of a, and last
      // the lower of atoms 1 and 2 that is not n1. n2 is thus below a and differs from n1.
      if (nearest(bd, n1, n1) != 0)
        n2 = nearest(bd, n1, n1);
      else if (nearest(bd, a, a, n1) != 0)
        n2 = nearest(bd, a, a, n1);
      else
        n2 = n1 == 1 ? 2 : 1;
    }
    if (a >= 4) {
      // Looks for the third reference around n2, then n1, then a itself. If all fail, the first
      // unused number is taken; with a at least 4, three earlier atoms exist and one is always
      // free.
      if ((n3 = nearest(bd, n2, n2, n1, n2)) == 0)
        if ((n3 = nearest(bd, n1, n1, n2, n1)) == 0)
          if ((n3 = nearest(bd, a, a, n1, n2)) == 0)
            for (int j = 1; j < a; ++j)
              if (j != n1 && j != n2) {
                n3 = j;
                break;
              }
    }
    m.Ref_Atoms[static_cast<std::size_t>(a - 1)] = {n1, n2, n3};
  }
  m.Ref_Atoms[0] = {0, 0, 0};
  return true;
}

// Angle at a, in degrees, between the directions to x and b. A zero-length arm gives 0 instead of
// a division by zero.
float bond_angle(const Vec3f& x, const Vec3f& a, const Vec3f& b) {
  const Vec3f u = sub(x, a), v = sub(b, a);
  const float nu = norm(u), nv = norm(v);
  if (nu <= 0.0f || nv <= 0.0f) return 0.0f;
  return acosd_sp(dot(u, v) / (nu * nv));
}

// Writes the Z-matrix form of mol into w, which must be a different object because mol's Cartesian
// positions are read to the end. mol itself may be renumbered and marked connected, even if a
// later step fails. On failure w is incomplete and callers drop it.
bool c_to_z(MOLECULE_TYPE& mol, const CRYSTAL_CELL_TYPE* cell, float dmin, float dmax, MOLECULE_TYPE& w) {
  if (!(mol.Coordinates_Type == "C")) {
    fail("Error in Cartesian_to_Zmatrix: the input molecule is not in Cartesian coordinates");
    return false;
  }
  if (mol.N_Atoms < 1) {
    fail("Error in Cartesian_to_Zmatrix: Not atoms are defined");
    return false;
  }
  if (mol.N_Atoms < 3) {
    fail("Error in Cartesian_to_Zmatrix: You need at least three atoms");
    return false;
  }
  if (!arrays_sized(mol)) {
    fail("Error in Cartesian_to_Zmatrix: the atom arrays do not match the number of atoms");
    return false;
  }
  // References that are already marked as connected are used as they are, and dmin and dmax then
  // play no part.
  if (!mol.Connected) {
    if (!connectivity(mol, dmin, dmax)) {
      fail("Error in Cartesian_to_Zmatrix: the connectivity is wrong");
      return false;
    }
    mol.Connected = true;
  }
  const int n = mol.N_Atoms;
  // Copied only now, so that w takes over any new atom order and references.
  w = mol;
  const auto& x = mol.Atom_Coord;
  const Vec3f x1 = x[0], x2 = x[1], x3 = x[2];
  w.Atom_Coord[0] = {0, 0, 0};
  w.Ref_Atoms[0] = {0, 0, 0};
  w.Atom_Coord[1] = {norm(sub(x2, x1)), 0, 0};
  w.Ref_Atoms[1] = {1, 0, 0};
  // Atom 3 is measured from atom 1 or else from atom 2. For atoms at (0,0,0), (1,0,0), (0,1,0) the
  // first choice gives distance 1 and angle 90, the second 1.414 and 45.
  if (mol.Ref_Atoms[2][0] == 1) {
    w.Ref_Atoms[2] = {1, 2, 0};
    w.Atom_Coord[2] = {norm(sub(x3, x1)), bond_angle(x3, x1, x2), 0};
  } else {
    w.Ref_Atoms[2] = {2, 1, 0};
    w.Atom_Coord[2] = {norm(sub(x3, x2)), bond_angle(x3, x2, x1), 0};
  }
  // The Z-matrix frame has atom 1 at the origin, atom 2 on x and atom 3 in the xy plane.
  // Orientation and centre must change with the frame, or the molecule would move in the crystal.
  if (mol.In_Crystal) {
    Mat3f e{};
    if (mol.Euler_Valid)
      e = mol.Euler_Matrix;
    else
      Convert_Orientation_Angles(mol.Angles_Type.view(), mol.Orient[0], mol.Orient[1], mol.Orient[2], e);
    const Vec3f d21 = sub(x2, x1);
    const Vec3f u = {d21[0] / norm(d21), d21[1] / norm(d21), d21[2] / norm(d21)};
    const Vec3f nw = BRTL_Math_3D::cross_product_sp(u, sub(x3, x1));
    const float lnw = norm(nw);
    // Coinciding atoms make u and lnw NaN. The negated comparisons are true for NaN as well, so
    // that case is caught here along with three atoms on a line.
    if (!(norm(d21) > 0.0f) || !(lnw > 1.0e-6f)) {
      fail("Error in Cartesian_to_Zmatrix: the first three atoms do not define a plane");
      return false;
    }
    const Vec3f nn = {nw[0] / lnw, nw[1] / lnw, nw[2] / lnw};
    const Vec3f mm = BRTL_Math_3D::cross_product_sp(nn, u);
    Mat3f f{};
    for (int i = 0; i < 3; ++i) {
      // The columns are the axes of the new frame in old coordinates, so f turns new coordinates
      // into old ones and e then applies as before.
      f[i][0] = u[i];
      f[i][1] = mm[i];
      f[i][2] = nn[i];
    }
    w.Euler_Matrix = mat_mul(e, f);
    w.Euler_Valid = true;
    BRTL_Geometry_Calc::Get_PhiTheChi(w.Euler_Matrix, w.Orient[0], w.Orient[1], w.Orient[2], 'D');
    if (!cell) {
      // Without a cell the centre cannot be moved, so atom 1 has to be at the origin already, to
      // within about 0.003.
      if (dot(x1, x1) > 1.0e-5f) {
        fail("Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided ");
        return false;
      }
    } else {
      // Atom 1 is the origin of the Z-matrix frame: the centre moves onto it.
      w.Centre = add(w.Centre, mat_vec(cell->Orth_Cr_cel, mat_vec(e, x1)));
    }
  }
  for (int i = 4; i <= n; ++i) {
    const Vec3i r = mol.Ref_Atoms[static_cast<std::size_t>(i - 1)];
    bool ok = true;
    // Guards the lookups below: zero, an out-of-range number or the atom itself is refused.
    for (int k : r) ok = ok && k >= 1 && k <= n && k != i;
    if (!ok) {
      fail("Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: " +
           std::string(mol.Atom_Label[static_cast<std::size_t>(i - 1)].view()));
      return false;
    }
    const Vec3f xi = x[static_cast<std::size_t>(i - 1)], a = x[static_cast<std::size_t>(r[0] - 1)],
                b = x[static_cast<std::size_t>(r[1] - 1)], c = x[static_cast<std::size_t>(r[2] - 1)];
    float tors = BRTL_Geometry_Calc::Dihedral_Angle(xi, a, b, c);
    // -180 and 180 are the same torsion; values at the lower end are stored as 180.
    if (std::abs(tors + 180.0f) < 0.001f) tors = 180.0f;
    w.Atom_Coord[static_cast<std::size_t>(i - 1)] = {norm(sub(xi, a)), bond_angle(xi, a, b), tors};
  }
  w.Coordinates_Type = "Z";
  return true;
}

// Replaces distance, angle and torsion by x, y, z in the same array, in rising atom order.
// References must therefore be earlier atoms, already converted when they are read.
bool z_to_c(MOLECULE_TYPE& w) {
  const int n = w.N_Atoms;
  auto& x = w.Atom_Coord;
  x[0] = {0, 0, 0};
  w.Ref_Atoms[0] = {0, 0, 0};
  if (n >= 2) {
    x[1] = {x[1][0], 0, 0};
    w.Ref_Atoms[1] = {1, 0, 0};
  }
  if (n >= 3) {
    const float d = x[2][0], th = x[2][1];
    if (w.Ref_Atoms[2][0] == 1) {
      w.Ref_Atoms[2] = {1, 2, 0};
      x[2] = {d * cosd_sp(th), d * sind_sp(th), 0};
    } else {
      w.Ref_Atoms[2] = {2, 1, 0};
      // Measured from atom 2, the angle opens back towards atom 1, hence 180 - th. With x2 at 1,
      // distance 1.414 and angle 45 this gives x = 1 - 1 = 0 and y = 1.
      x[2] = {x[1][0] + d * cosd_sp(180.0f - th), d * sind_sp(180.0f - th), 0};
    }
  }
  for (int i = 4; i <= n; ++i) {
    const Vec3i r = w.Ref_Atoms[static_cast<std::size_t>(i - 1)];
    bool ok = true;
    for (int k : r) ok = ok && k >= 1 && k <= n;
    if (!ok) continue;  // an atom without its three references keeps its values
    const Vec3f a = x[static_cast<std::size_t>(r[0] - 1)], b = x[static_cast<std::size_t>(r[1] - 1)],
                c = x[static_cast<std::size_t>(r[2] - 1)];
    const Vec3f ba = sub(b, a);
    const float lba = norm(ba);
    const Vec3f nw = BRTL_Math_3D::cross_product_sp(ba, sub(c, b));
    const float lnw = norm(nw);
    // The torsion is counted from the plane through a, b and c, which does not exist if two of
    // them coincide or all lie on one line.
    if (!(lba > 0.0f) || !(lnw > 0.0f)) {
      fail("Error in Zmatrix_to_Cartesian: the reference atoms of an atom lie on one line: " +
           std::string(w.Atom_Label[static_cast<std::size_t>(i - 1)].view()));
      return false;
    }
    const Vec3f u = {ba[0] / lba, ba[1] / lba, ba[2] / lba};
    const Vec3f nn = {nw[0] / lnw, nw[1] / lnw, nw[2] / lnw};
    // u points from a to b, nn is normal to the reference plane, and m lies in that plane on the
    // side of c. A torsion of 0 thus puts the atom on c's side, 180 opposite.
    const Vec3f m = BRTL_Math_3D::cross_product_sp(nn, u);
    const Vec3f v = x[static_cast<std::size_t>(i - 1)];
    const float d = v[0], ct = cosd_sp(v[1]), phi = v[2];
    // abs keeps a rounding error at angles near 0 or 180 from giving the root a negative argument.
    const float s = std::sqrt(std::abs(1.0f - ct * ct));
    const float p1 = d * ct, p2 = d * s * cosd_sp(phi), p3 = d * s * std::abs(sind_sp(phi)) * (phi >= 0 ? 1.0f : -1.0f);
    for (int k = 0; k < 3; ++k)
      x[static_cast<std::size_t>(i - 1)][k] = a[k] + p1 * u[k] + p2 * m[k] + p3 * nn[k];
  }
  // Set last, so that a failed conversion is still marked as a Z-matrix.
  w.Coordinates_Type = "C";
  return true;
}

// Cartesian_to_Zmatrix as a step on a working copy.
bool step_c_to_z(MOLECULE_TYPE& w, const CRYSTAL_CELL_TYPE* cell) {
  // A separate target is needed because c_to_z reads its input while writing; w is replaced only
  // on success.
  MOLECULE_TYPE z;
  if (!c_to_z(w, cell, 0.6f, 3.0f, z)) return false;
  w = std::move(z);
  return true;
}

}  // namespace

void Connectivity(MOLECULE_TYPE& molecule, std::optional<float> dmin, std::optional<float> dmax) {
  connectivity(molecule, dmin.value_or(0.6f), dmax.value_or(3.0f));
}

void Cartesian_to_Zmatrix(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, const CRYSTAL_CELL_TYPE* cell,
                          std::optional<float> dmin, std::optional<float> dmax) {
  // With both arguments the same object, the reset below would erase the input before it is read.
  if (new_molecule == &molecule) new_molecule = nullptr;
  if (new_molecule) Init_Molecule(*new_molecule);
  MOLECULE_TYPE w;
  // new_molecule is then left in its reset state, not with its former contents.
  if (!c_to_z(molecule, cell, dmin.value_or(0.6f), dmax.value_or(3.0f), w)) return;
  if (new_molecule)
    *new_molecule = std::move(w);
  else
    molecule = std::move(w);
}

void Zmatrix_to_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "Z", "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix",
          "Error in Zmatrix_to_Cartesian: Not atoms are defined", z_to_c);
}

// Goes through Cartesian coordinates. The cell serves both steps: first to leave fractional
// coordinates, then to shift the centre onto atom 1.
void Fractional_to_Zmatrix(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "F",
          "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
          "Error in Fractional_to_Zmatrix: No atoms are defined",
          chain(
              "Fractional_to_Zmatrix", [&](MOLECULE_TYPE& w) { return conv_f_to_c(w, cell); },
              [&](MOLECULE_TYPE& w) { return step_c_to_z(w, &cell); }));
}

// The cell may be null if the molecule is not in a crystal or its first atom comes out at the
// origin.
void Spherical_to_ZMatrix(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule, const CRYSTAL_CELL_TYPE* cell) {
  convert(molecule, new_molecule, "S",
          "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates",
          "Error in Spherical_to_ZMatrix: No atoms are defined",
          chain("Spherical_to_Zmatrix", conv_s_to_c, [&](MOLECULE_TYPE& w) { return step_c_to_z(w, cell); }));
}

// Both steps must succeed; on a failure the input stays as it was and the
// error state holds the failing step's message.
void Zmatrix_to_Fractional(MOLECULE_TYPE& molecule, const CRYSTAL_CELL_TYPE& cell, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "Z",
          "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
          "Error in Zmatrix_to_Fractional: No atoms found", [&](MOLECULE_TYPE& w) {
            // The Z-matrix is resolved before the crystal check, so collinear references are
            // reported first when both conditions fail.
            if (!z_to_c(w)) return false;
            if (!w.In_Crystal) {
              fail("Error in Cartesian_to_Fractional: the input molecule haven't crystal information");
              return false;
            }
            return conv_c_to_f(w, cell);
          });
}

void Zmatrix_to_Spherical(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule) {
  convert(molecule, new_molecule, "Z",
          "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
          "Error in Zmatrix_to_Spherical: No atoms are defined", chain("Zmatrix_to_Spherical", z_to_c, conv_c_to_s));
}

}  // namespace BRTL_Molecular_Crystals
