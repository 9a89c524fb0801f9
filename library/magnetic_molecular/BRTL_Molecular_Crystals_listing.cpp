// Listings of free atoms, molecules and molecular crystals.
#include <algorithm>
#include <cmath>
#include <string>

#include "BRTL_Crystal_Metrics_io.h"
#include "BRTL_Crystallographic_Symmetry_listing.h"
#include "BRTL_Molecular_Crystals.h"
#include "brtl_format.h"

namespace BRTL_Molecular_Crystals {

using BRTL_Atom_TypeDef::ATOM_TYPE;
namespace fmt = brtl::fmt;

namespace {

// Writes readable listings of free atoms, single molecules and whole molecular crystals to a
// numbered output unit, 6 unless the caller names another. Print_Molecular_Crystal prints the cell
// and space group, then passes its free atoms to Print_Free_Atoms and its molecules one by one to
// Print_Molecule, all on the same unit. The layouts are Fortran format strings, so headings and
// row formats have to be changed together. The data are only read, and row counts are limited to
// what the arrays hold.
void line(int u, std::string_view text) { fmt::write(u, "(a)", {text}); }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void Print_Free_Atoms(std::span<const ATOM_TYPE> atoms, int n, std::optional<int> unit) {
  const int u = unit.value_or(6);
  line(u, " ");
  // Prints the count as given by the caller, even when fewer atoms were supplied and fewer rows
  // follow.
  fmt::write(u, "(a,i4)", {" => Number of Free Atoms: ", n});
  line(u, " ");
  fmt::write(u, "(t5,a)", {" Atom      Chem        x/a        y/b        z/c       Occ     Biso"});
  fmt::write(u, "(t5,a)", {std::string(68, '=')});
  // Never past the atoms the caller gave.
  const int m = std::min<int>(n, static_cast<int>(atoms.size()));
  for (int i = 0; i < m; ++i) {
    const ATOM_TYPE& a = atoms[static_cast<std::size_t>(i)];
    // The label field is 20 wide, but t16 moves back and lays the chemical symbol over it, so only
    // the label's first eleven characters are sure to show; the numbers start at column 21.
    fmt::write(u, "(t5,a20,t16,a2,t21,5f11.4)",
               {a.Label.view(), a.Chem_Symbol.view(), a.Coords[0], a.Coords[1], a.Coords[2], a.Occ, a.Biso});
  }
}

void Print_Molecule(const MOLECULE_TYPE& molecule, std::optional<int> unit) {
  const int u = unit.value_or(6);
  const MOLECULE_TYPE& m = molecule;
  const std::string name = m.Molecule_Name.tstr();
  line(u, "");
  line(u, "");
  line(u, " =>  MOLECULE of name :  " + name);
  // Upper-casing lets a lower-case kind letter select the same headings below.
  const char kind = upper(m.Coordinates_Type[0]);
  switch (kind) {
    case 'C': line(u, "            Type of Molecular description: CARTESIAN COORDINATES"); break;
    case 'F': line(u, "            Type of Molecular description: FRACTIONAL COORDINATES"); break;
    case 'S': line(u, "            Type of Molecular description: SPHERICAL COORDINATES"); break;
    case 'Z': line(u, "            Type of Molecular description: Z-MATRIX"); break;
    default: line(u, "            Type of Molecular description: UNKNOWN "); break;
  }
  fmt::write(u, "(a,i3)", {"                          Number of atoms: ", m.N_Atoms});
  const char* codes = "                         Refinement codes: ";
  // Centre, orientation and thermal tensors are listed only for a molecule placed in a crystal.
  if (m.In_Crystal) {
    fmt::write(u, "(a,3f11.5)", {"         Fractional coordinates of centre: ", m.Centre[0], m.Centre[1], m.Centre[2]});
    fmt::write(u, "(a,3f11.5)", {codes, m.Centre_Mult[0], m.Centre_Mult[1], m.Centre_Mult[2]});
    // Orientation angles are stored in degrees and shown in both units: 90 is followed by 1.57080
    // in radians.
    const double d2r = 3.14159265358979323846 / 180.0;
    fmt::write(u, "(a,3f11.5,a,3f9.5,a)",
               {m.Angles_Type[0] == 'E' ? "   Orientation EULER angles (alp,bet,gam): "
                                        : "   Orientation POLAR angles (PHI,THE,CHI): ",
                m.Orient[0], m.Orient[1], m.Orient[2], " (radians:", m.Orient[0] * d2r, m.Orient[1] * d2r,
                m.Orient[2] * d2r, ")"});
    fmt::write(u, "(a,3f11.5)", {codes, m.Orient_Mult[0], m.Orient_Mult[1], m.Orient_Mult[2]});
    // Prints the six independent elements of a symmetric tensor; calling it again with the codes
    // title lists the matching refinement codes beneath.
    auto six = [&](const char* text, const std::array<float, 6>& t) {
      fmt::write(u, "(a,6f11.5)", {text, t[0], t[1], t[2], t[3], t[4], t[5]});
    };
    // Each of the three letters has its own fixed position, so the tensors are switched
    // independently: "TLS" lists all three, while a T followed by blanks lists only the first.
    if (m.Thermal_Type[0] == 'T') {
      six("       T-tensor (T11,T22,T33,T12,T13,T23): ", m.T_Tensor);
      six(codes, m.T_Mult);
    }
    if (m.Thermal_Type[1] == 'L') {
      six("       L-tensor (L11,L22,L33,L12,L13,L23): ", m.L_Tensor);
      six(codes, m.L_Mult);
    }
    // The S tensor is printed in full, three rows of three, with the refinement codes to the right
    // of the values in the same row.
    if (m.Thermal_Type[2] == 'S') {
      const char* rows[3] = {"       S-tensor             (S11,S12,S13): ",
                             "     + Refinement codes     (S21,S22,S23): ",
                             "                            (S31,S32,S33): "};
      for (int r = 0; r < 3; ++r)
        fmt::write(u, "(a,3f11.5,5x,3f11.5)",
                   {rows[r], m.S_Tensor[r][0], m.S_Tensor[r][1], m.S_Tensor[r][2], m.S_Mult[r][0], m.S_Mult[r][1],
                    m.S_Mult[r][2]});
    }
  }
  std::string head;
  switch (kind) {
    case 'C': head = "Atom    Type        XC          YC          ZC    N1  N2  N3 "; break;
    case 'F': head = "Atom    Type        X           Y           Z     N1  N2  N3 "; break;
    case 'S': head = "Atom    Type    distance      Theta       Phi     N1  N2  N3 "; break;
    case 'Z': head = "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3 "; break;
    default: head = "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3 "; break;
  }
  // These two columns are appended under the same condition that selects the longer row format
  // below.
  if (m.In_Crystal) head += "     Biso        Occ ";
  fmt::write(u, "(t29,a)", {head});
  // Only the atoms every array holds are listed.
  std::size_t na = static_cast<std::size_t>(std::max(m.N_Atoms, 0));
  for (std::size_t s : {m.Atom_Label.size(), m.Atom_Symbol.size(), m.Atom_Coord.size(), m.Ref_Atoms.size(),
                        m.Atom_Biso.size(), m.Atom_Occ.size(), m.Atom_Coord_Mult.size(), m.Atom_Biso_Mult.size(),
                        m.Atom_Occ_Mult.size()})
    na = std::min(na, s);
  for (std::size_t i = 0; i < na; ++i) {
    const Vec3f& x = m.Atom_Coord[i];
    const Vec3i& r = m.Ref_Atoms[i];
    if (m.In_Crystal) {
      fmt::write(u, "(t29,a20,2x,a4,3f12.5,3i4,2f12.5)",
                 {m.Atom_Label[i].view(), m.Atom_Symbol[i].view(), x[0], x[1], x[2], r[0], r[1], r[2], m.Atom_Biso[i],
                  m.Atom_Occ[i]});
      const Vec3f& c = m.Atom_Coord_Mult[i];
      // The largest code in absolute value decides whether a second line is needed, so an atom
      // whose codes are all practically zero takes just one line.
      const float big = std::max({std::abs(c[0]), std::abs(c[1]), std::abs(c[2]), std::abs(m.Atom_Biso_Mult[i]),
                                  std::abs(m.Atom_Occ_Mult[i])});
      if (big > 0.00001f)
        fmt::write(u, "(t41,3f12.5,12x,2f12.5)", {c[0], c[1], c[2], m.Atom_Biso_Mult[i], m.Atom_Occ_Mult[i]});
    } else {
      fmt::write(u, "(t29,a20,2x,a4,3f12.5,3i4)",
                 {m.Atom_Label[i].view(), m.Atom_Symbol[i].view(), x[0], x[1], x[2], r[0], r[1], r[2]});
    }
  }
  // A mean position makes sense only for Cartesian or fractional coordinates; averaging distances
  // and angles would give no centre.
  if (kind == 'C' || kind == 'F') {
    // Atoms with this symbol are left out of the centre. The comparison covers all four
    // characters, trailing blanks included, and the symbol depends on whether the molecule is in a
    // crystal.
    const char* dummy = m.In_Crystal ? "ZE  " : "DU  ";
    Vec3f sum{};
    int count = 0;
    for (std::size_t i = 0; i < na; ++i) {
      if (m.Atom_Symbol[i].view() == std::string_view(dummy)) continue;
      for (int k = 0; k < 3; ++k) sum[k] += m.Atom_Coord[i][k];
      // Only atoms that entered the sums are counted, and the mean has no mass or occupancy
      // weights. Two atoms at x=0 and x=2 plus a skipped one at x=9 give 2/2 = 1.
      ++count;
    }
    // No atom entered the sums: the centre is shown at zero.
    if (count > 0)
      for (float& s : sum) s /= static_cast<float>(count);
    line(u, "");
    line(u, "");
    fmt::write(u, "(a,a,a,3f10.5)", {"  => Geometrical centre of molecule ( ", name, " ):", sum[0], sum[1], sum[2]});
  }
  line(u, "");
  fmt::write(u, "(a,a,a)", {"  => Euler Matrix of molecule ( ", name, " ):"});
  // The matrix is printed as stored, row by row; nothing is recomputed from the orientation angles
  // here.
  for (int r = 0; r < 3; ++r)
    fmt::write(u, "(t29,3f10.5)", {m.Euler_Matrix[r][0], m.Euler_Matrix[r][1], m.Euler_Matrix[r][2]});
}

void Print_Molecular_Crystal(const MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> unit) {
  const int u = unit.value_or(6);
  line(u, "");
  line(u, "");
  line(u, "      Molecular Crystal Information  ");
  line(u, "      ----------------------------- ");
  line(u, " ");
  BRTL_Crystal_Metrics::write_crystal_cell(molcrys.Cell, u);
  line(u, " ");
  line(u, " ");
  BRTL_Crystallographic_Symmetry::write_spacegroup(molcrys.Space_Group, u);
  line(u, " ");
  // With no free atoms the whole table is left out, heading included.
  if (molcrys.N_Free_Atoms > 0) {
    line(u, " ");
    Print_Free_Atoms(molcrys.Free_Atoms, molcrys.N_Free_Atoms, u);
    line(u, " ");
  }
  // N_Molecules may be larger than the vector, so the smaller number limits the loop; a negative
  // one prints no molecules.
  const int nm = std::min<int>(molcrys.N_Molecules, static_cast<int>(molcrys.Molecules.size()));
  for (int j = 0; j < nm; ++j) {
    line(u, " ");
    Print_Molecule(molcrys.Molecules[static_cast<std::size_t>(j)], u);
    line(u, " ");
  }
}

}  // namespace BRTL_Molecular_Crystals
