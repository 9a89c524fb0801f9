/*
 * Writes a molecular crystal as QBF text on a unit the caller has already opened. The full writer
 * puts out the cell and space group header and then hands over to the atoms-and-molecules writer,
 * which sends the free atoms through the ordinary atom block and adds one MOLEX block per
 * molecule. Free atoms are first copied into a plain atom list, so both kinds of file share one
 * atom format. Nothing is kept between calls, and the order of the calls is the order of the
 * lines.
 */
#include "BRTL_IO_Formats_write_molecules.h"

#include <algorithm>
#include <string>

#include "BRTL_IO_Formats_write.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_IO_Formats {

namespace MC = BRTL_Molecular_Crystals;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;

namespace {

// The stated count is held between zero and the number of atoms stored, so the copy cannot run
// past the vector: a count of 5 with 3 atoms stored gives a list of 3, and a negative count gives
// an empty one.
ATOM_LIST_TYPE free_atoms(const MC::MOLECULAR_CRYSTAL_TYPE& mc) {
  ATOM_LIST_TYPE list;
  const int n = std::clamp<int>(mc.N_Free_Atoms, 0, static_cast<int>(mc.Free_Atoms.size()));
  list.Atoms.assign(mc.Free_Atoms.begin(), mc.Free_Atoms.begin() + n);
  list.Atom_Count = n;
  return list;
}

// Writes one block in a fixed order: name line, position, codes, tensors, atom rows. Lines
// starting with "!" are column titles.
void write_molecule(int u, const MC::MOLECULE_TYPE& m) {
  std::string name = m.Molecule_Name.tstr();
  // A name with blanks is quoted so that it stays one word.
  if (name.find(' ') != std::string::npos || name.empty()) name = "\"" + name + "\"";
  brtl::units::write_line(u, "");
  // The name is free text: "MOLEX", 2x, i3, 2x come before it.
  const std::string molex = brtl::fmt::format_line("(a,2x,i3)", {"MOLEX", m.N_Atoms}) + "  ";
  brtl::units::write_line_with_text(u, molex, name, "  " + std::string(m.Coordinates_Type.view()));
  brtl::units::write_line(
      u, "!    Xc         Yc          Zc        Phi        Theta      Chi     TypeAngles TypeThermal");
  // The position line must hold eight words: a blank angle kind is written
  // as the polar "P" it reads as, a blank thermal code as "-" (no tensors).
  const std::string angles = m.Angles_Type == "" ? std::string("P") : std::string(m.Angles_Type.view());
  // Padded to three characters to fill the a3 field. Since none of its positions holds T, L or S,
  // the tensor tests below, which look at the stored code, agree with it and write nothing.
  const std::string thermal = m.Thermal_Type == "" ? std::string("-  ") : std::string(m.Thermal_Type.view());
  brtl::fmt::write(u, "(6f11.5,6x,a1,10x,a3)",
                   {m.Centre[0], m.Centre[1], m.Centre[2], m.Orient[0], m.Orient[1], m.Orient[2], angles, thermal});
  brtl::fmt::write(u, "(6i10,2x,a)",
                   {brtl::nint(m.Centre_Mult[0]), brtl::nint(m.Centre_Mult[1]), brtl::nint(m.Centre_Mult[2]),
                    brtl::nint(m.Orient_Mult[0]), brtl::nint(m.Orient_Mult[1]), brtl::nint(m.Orient_Mult[2]),
                    " ! Refinemencodes"});
  // The tensors the thermal code announces, each with its codes, so that the
  // block reads back.
  auto six = [&](const std::array<float, 6>& t) {
    brtl::fmt::write(u, "(6f11.5)", {t[0], t[1], t[2], t[3], t[4], t[5]});
  };
  // Nine values on one line with the second index running fastest, 9 x 11 = 99 columns.
  auto nine = [&](const brtl::Mat3f& s) {
    brtl::fmt::write(u, "(9f11.5)",
                     {s[0][0], s[0][1], s[0][2], s[1][0], s[1][1], s[1][2], s[2][0], s[2][1], s[2][2]});
  };
  // Each letter counts only at its own position: "TLS" writes six lines, values then codes for
  // each tensor, while "T  " writes two.
  if (m.Thermal_Type[0] == 'T') {
    six(m.T_Tensor);
    six(m.T_Mult);
  }
  if (m.Thermal_Type[1] == 'L') {
    six(m.L_Tensor);
    six(m.L_Mult);
  }
  if (m.Thermal_Type[2] == 'S') {
    nine(m.S_Tensor);
    nine(m.S_Mult);
  }
  // Only the titles depend on the coordinate kind; the atom rows below have the same layout for
  // each kind.
  switch (m.Coordinates_Type[0]) {
    case 'Z': case 'z':
      brtl::units::write_line(u, "!Atom   Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ");
      break;
    case 'S': case 's':
      brtl::units::write_line(u, "!Atom   Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ");
      break;
    case 'F': case 'f':
      brtl::units::write_line(u, "!Atom   Type        X           Y           Z     N1  N2  N3      Biso        Occ ");
      break;
    case 'C': case 'c':
      brtl::units::write_line(u, "!Atom   Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ");
      break;
    default:
      brtl::units::write_line(u, "!Atom   Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ");
      break;
  }
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number. The loop then lowers it to the shortest of the arrays read below: 6 atoms with only 5
  // occupancies give 5 rows.
  std::size_t na = static_cast<std::size_t>(std::max(m.N_Atoms, 0));
  for (std::size_t s : {m.Atom_Label.size(), m.Atom_Symbol.size(), m.Atom_Coord.size(), m.Ref_Atoms.size(),
                        m.Atom_Biso.size(), m.Atom_Occ.size()})
    na = std::min(na, s);
  for (std::size_t i = 0; i < na; ++i) {
    const auto& x = m.Atom_Coord[i];
    const auto& r = m.Ref_Atoms[i];
    // The label (the first 20 columns) is free text.
    const std::string line = brtl::fmt::format_line("(a20,2x,a4,3f12.5,3i4,2f12.5)",
                                                    {m.Atom_Label[i].view(), m.Atom_Symbol[i].view(), x[0], x[1], x[2],
                                                     r[0], r[1], r[2], m.Atom_Biso[i], m.Atom_Occ[i]});
    const brtl::units::TextSpan label[] = {{0, 20}};
    brtl::units::write_line_with_texts(u, line, label);
  }
}

}  // namespace

void Write_QBF_Molecular_Crystal(int lun, const MC::MOLECULAR_CRYSTAL_TYPE& molcrys,
                                 std::optional<std::string_view> title) {
  detail::write_qbf_header(lun, molcrys.Cell, molcrys.Space_Group, title);
  Write_QBF_Atoms_Molecules(molcrys, lun);
}

void Write_QBF_Atoms_Molecules(const MC::MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> lun) {
  const int u = lun.value_or(brtl::units::stdout_unit);
  // With a count of zero or less the atom block is left out altogether, so no "!  No atoms ..."
  // line appears before the molecules. The cell is passed on so that anisotropic atoms also get
  // their converted comment line.
  if (molcrys.N_Free_Atoms > 0) Write_QBF_Atoms(free_atoms(molcrys), u, &molcrys.Cell);
  const int nm = std::clamp<int>(molcrys.N_Molecules, 0, static_cast<int>(molcrys.Molecules.size()));
  for (int j = 0; j < nm; ++j) write_molecule(u, molcrys.Molecules[static_cast<std::size_t>(j)]);
}

// Calls the atom writer whatever the count, so an empty list leaves its "!  No atoms ..." line
// here.
void Write_QBF_Free_Atoms(const MC::MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> lun) {
  Write_QBF_Atoms(free_atoms(molcrys), lun.value_or(brtl::units::stdout_unit), &molcrys.Cell);
}

}  // namespace BRTL_IO_Formats
