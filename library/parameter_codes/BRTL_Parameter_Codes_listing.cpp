/*
 * Prints the state of a refinement as fixed-column tables of parameters, constraint relations and
 * restraints. Model objects hold codes, which are 1-based parameter numbers; the parameter tables
 * gather an object's codes and multipliers with their row names, and Writer uses each code to
 * fetch the parameter's name, value, bounds, condition and owner from the module's shared
 * Refinable_ vectors. Constraint rows come from scanning such a list once per parameter and
 * picking the quantities that share its code. Codes, counters and vectors must already agree when
 * a listing is asked for.
 */
#include "BRTL_Parameter_Codes_listing.h"

#include <string>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Parameter_Codes_work.h"
#include "brtl_format.h"

namespace BRTL_Parameter_Codes {

namespace {

namespace fmt = brtl::fmt;

// The t positions are absolute columns that line up with column_header, so a change to one needs a
// matching change in the other.
constexpr std::string_view row_format = "(t5,a,t16,i3,t27,a,t33,4(tr6,f8.4),tr8,i2,tr6,f8.3,i9)";
constexpr std::string_view constraint_format = "(t10,i3,t21,a,t31,a,t39,f8.4)";
constexpr std::string_view column_header =
    "    Name      N.Param   Code-Name       Value        L.Bound       "
    "U.Bound         Step    Condition   Multiplier    N.Atom";

// Takes the 1-based numbers kept in Quantity and those used in molecule_quantities. The number is
// not range-checked, so callers must stay within Atom_Code_Names.
std::string code_name(int c) { return Atom_Code_Names[static_cast<std::size_t>(c - 1)].tstr(); }

// Name of a model quantity: prefix and label, cut at 20 characters.
std::string quantity_name(std::string_view prefix, std::string_view label) {
  return parameter_name(prefix, label).tstr();
}

// The father is recognised by name alone, so a row name must be built exactly as the parameter's
// own name was. Case counts and trailing blanks do not. The caller must pass a valid parameter
// number, since k is not checked.
bool is_father(const std::string& name, int k) {
  return brtl::trim_right(name) == Refinable_Names[static_cast<std::size_t>(k - 1)].trimmed();
}

struct Writer {
  int unit;

  void line(std::string_view text) const { fmt::write(unit, "(a)", {text}); }
  void count(std::string_view title, int n) const { fmt::write(unit, "(a,i5)", {title, n}); }

  // The parameter-table header; `title` with its count, `blanks` lines of one
  // blank after it.
  void table_header(std::string_view title, int blanks = 1) const {
    line(" ");
    count(title, Num_Refinable);
    for (int i = 0; i < blanks; ++i) line(" ");
    line(column_header);
    line(" " + std::string(123, '='));
  }

  // One parameter row: a model quantity that follows parameter k.
  void row(std::string_view name, int k, float mult) const {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // For k = 0 the index above wraps to a huge value, so it is used only after this test.
    // Negative codes, and codes beyond the counter or the vector, give no row; callers may
    // therefore pass any nonzero code.
    if (k < 1 || k > Num_Refinable || i >= Refinable_Values.size()) return;
    fmt::write(unit, row_format,
               {brtl::trim_right(name), k, Refinable_Names[i].trimmed(), Refinable_Values[i], Refinable_Bounds[i][0],
                Refinable_Bounds[i][1], Refinable_Bounds[i][2], Refinable_Conditions[i], mult, Refinable_Owners[i]});
  }

  void constraints_header() const {
    line(" ");
    // The number shown is the module's relation counter, not a count of the rows written below it.
    count(" => Constraints relations: ", Num_Relations);
    line(" ");
    line("       N.Constr     Name      Father    Factor");
    line("    " + std::string(45, '='));
  }

  void constraint(int& counter, std::string_view name, int k, float mult) const {
    // The counter belongs to the caller, so the numbering runs on over several parameters and
    // lists instead of restarting at each call.
    ++counter;
    fmt::write(unit, constraint_format,
               {counter, brtl::trim_right(name), Refinable_Names[static_cast<std::size_t>(k - 1)].trimmed(), mult});
  }
};

Writer writer(std::optional<int> unit) { return Writer{unit.value_or(6)}; }

// The eleven quantities of an atom: code-name number, code, multiplier, in
// the order of the parameter table (x, y, z, occupancy, Biso, betas).
struct Quantity {
  // 1-based place in Atom_Code_Names, from which the row name is built.
  int name_number;
  // Number of the parameter that this quantity follows; 0 when it follows none.
  int code;
  float mult;
};

// The flag biso_first changes only the order: the parameter tables pass false to get occupancy
// before Biso, the constraint lists pass true. The name number travels with its entry, so 4 stays
// with Biso and 5 with occupancy in both orders.
std::vector<Quantity> atom_quantities(const ATOM_TYPE& a, bool biso_first) {
  std::vector<Quantity> q;
  for (int j = 0; j < 3; ++j) q.push_back({j + 1, a.Coords_Code[j], a.Coords_Mul[j]});
  if (biso_first) {
    q.push_back({4, a.Biso_Code, a.Biso_Mul});
    q.push_back({5, a.Occ_Code, a.Occ_Mul});
  } else {
    q.push_back({5, a.Occ_Code, a.Occ_Mul});
    q.push_back({4, a.Biso_Code, a.Biso_Mul});
  }
  // Name numbers 6 to 11 go with the six anisotropic terms, so j = 2 gives 8.
  for (int j = 0; j < 6; ++j) q.push_back({6 + j, a.Aniso_Code[j], a.Aniso_Mul[j]});
  return q;
}

// The five quantities of atom i of a molecule, in the same orders.
std::vector<Quantity> molecule_atom_quantities(const MOLECULE_TYPE& m, std::size_t i, bool biso_first) {
  // The index i must lie below usable_molecule_atoms, because the arrays are read without a check.
  std::vector<Quantity> q;
  for (int j = 0; j < 3; ++j) q.push_back({j + 1, m.Atom_Coord_Code[i][j], m.Atom_Coord_Mult[i][j]});
  if (biso_first) {
    q.push_back({4, m.Atom_Biso_Code[i], m.Atom_Biso_Mult[i]});
    q.push_back({5, m.Atom_Occ_Code[i], m.Atom_Occ_Mult[i]});
  } else {
    q.push_back({5, m.Atom_Occ_Code[i], m.Atom_Occ_Mult[i]});
    q.push_back({4, m.Atom_Biso_Code[i], m.Atom_Biso_Mult[i]});
  }
  return q;
}

// The 27 quantities of a molecule as a whole with their row names.
struct Named {
  // Complete row name; is_father compares it with the parameter's name.
  std::string name;
  int code;
  float mult;
};

std::vector<Named> molecule_quantities(const MOLECULE_TYPE& m) {
  std::vector<Named> q;
  // Name numbers 13 to 15 go with the three centre codes and 16 to 18 with the three orientation
  // codes, each joined to a fixed label.
  for (int j = 0; j < 3; ++j) q.push_back({quantity_name(code_name(13 + j), "entre"), m.Centre_Code[j], m.Centre_Mult[j]});
  for (int j = 0; j < 3; ++j) q.push_back({quantity_name(code_name(16 + j), "Orient"), m.Orient_Code[j], m.Orient_Mult[j]});
  // All elements of L share one fixed row name, and so do those of T and of S, so a row does not
  // show which element it stands for. S is listed with its second index running fastest.
  for (int j = 0; j < 6; ++j) q.push_back({"Th_L_", m.L_Code[j], m.L_Mult[j]});
  for (int j = 0; j < 6; ++j) q.push_back({"Th_T_", m.T_Code[j], m.T_Mult[j]});
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) q.push_back({"Th_S_", m.S_Code[i][j], m.S_Mult[i][j]});
  return q;
}

// Rows of a molecule: its atoms, a line of one blank, the molecule as a whole.
void molecule_rows(const Writer& w, const MOLECULE_TYPE& m) {
  const int na = detail::usable_molecule_atoms(m);
  for (int i = 0; i < na; ++i)
    for (const Quantity& q : molecule_atom_quantities(m, static_cast<std::size_t>(i), false))
      if (q.code != 0) w.row(quantity_name(code_name(q.name_number), m.Atom_Label[i].view()), q.code, q.mult);
  // Written even when no atom row came before it.
  w.line(" ");
  for (const Named& q : molecule_quantities(m))
    if (q.code != 0) w.row(q.name, q.code, q.mult);
}

// Constraint rows of parameter k among quantities, when more than one of
// them follows it; the quantity named as the parameter is its father.
void constraint_rows(const Writer& w, int& counter, int k, const std::vector<Named>& q) {
  int n = 0;
  for (const Named& x : q) n += x.code == k;
  // A parameter followed by a single quantity is no constraint. If k = 3 is followed by two
  // quantities and one of them bears the parameter's own name, n is 2 and one row is written, for
  // the other quantity.
  if (n <= 1) return;
  for (const Named& x : q)
    if (x.code == k && !is_father(x.name, k)) w.constraint(counter, x.name, k, x.mult);
}

std::vector<Named> free_atom_quantities(std::span<const ATOM_TYPE> atoms) {
  // Quantities with code 0 stay in the list. They match nothing, because constraint_rows is called
  // only for k from 1 upwards.
  std::vector<Named> q;
  for (const ATOM_TYPE& a : atoms)
    for (const Quantity& x : atom_quantities(a, true))
      q.push_back({quantity_name(code_name(x.name_number), a.Label.view()), x.code, x.mult});
  return q;
}

// Label of atom n (1-based) of the list; blank outside it.
std::string label_of(const ATOM_LIST_TYPE& atoms, int n) {
  // Returning blanks lets a restraint with an atom number outside the list still print its row.
  if (n < 1 || n > detail::usable_atoms(atoms)) return std::string(20, ' ');
  return atoms.Atoms[static_cast<std::size_t>(n - 1)].Label.str();
}

// A later atom of a restraint: its label, a colon and the operator that the
// symmetry code names.
std::string atom_with_operator(const ATOM_LIST_TYPE& atoms, int n, const brtl::FString<8>& code,
                               const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  // A blank code leaves op blank, and the result is then the label followed by a bare colon.
  std::string op(25, ' ');
  if (!code.blank()) {
    int nop = 1;
    brtl::Vec3i tr{};
    BRTL_Crystallographic_Symmetry::read_symtrans_code(brtl::adjustl(code.view()), nop, tr);
    // Operators count from 1, and the number read from the code must lie within the group's list
    // before it can serve as an index.
    if (nop >= 1 && nop <= static_cast<int>(group.SymOp.size())) {
      const auto& s = group.SymOp[static_cast<std::size_t>(nop - 1)];
      // The operator's own translation and the integer shift from the code add up: 0.5 in the
      // group and a shift of 1 give 1.5 on that axis.
      const brtl::Vec3f t{s.Tr[0] + tr[0], s.Tr[1] + tr[1], s.Tr[2] + tr[2]};
      BRTL_Crystallographic_Symmetry::get_symsymbi(s.Rot, t, op);
    } else {  // an operator the group does not have: the code as written
      op = brtl::pad(code.trimmed(), 25);
    }
  }
  const std::string text = brtl::pad(": " + op, 25);
  return std::string(brtl::trim_right(label_of(atoms, n))) + std::string(brtl::trim_right(text));
}

void restraint_tables(const Writer& w, const ATOM_LIST_TYPE& atoms,
                      const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  // The smaller of the counter and the vector length bounds the loop, so a counter ahead of its
  // vector cannot lead to a read past the end. The title still prints the counter itself.
  const int nd = std::min(Num_Distance_Restraints, static_cast<int>(Distance_Restraints.size()));
  if (nd > 0) {
    w.line(" ");
    w.count(" => Distance Restraints relations: ", Num_Distance_Restraints);
    w.line(" ");
    w.line("   N.Rest  Distance    Sigma    Atom1     Atom2: Symmetry_Op");
    w.line(" " + std::string(63, '='));
    for (int i = 0; i < nd; ++i) {
      // The first atom is printed without an operator, so the symmetry codes lag the atoms by one:
      // Sym_Codes[0] belongs to Atoms[1].
      const auto& r = Distance_Restraints[static_cast<std::size_t>(i)];
      fmt::write(w.unit, "(i7,tr3,f8.4,tr4,f6.3,t34,a,t43,a)",
                 {i + 1, r.Obs, r.Sigma, brtl::trim_right(label_of(atoms, r.Atoms[0])),
                  atom_with_operator(atoms, r.Atoms[1], r.Sym_Codes[0], group)});
    }
  }
  const int na = std::min(Num_Angle_Restraints, static_cast<int>(Angle_Restraints.size()));
  if (na > 0) {
    w.line(" ");
    w.count(" => Angle Restraints relations: ", Num_Angle_Restraints);
    w.line(" ");
    w.line("   N.Rest   Atom1        Atom2: Symmetry_Op      Atom3: Symmetry_Op              Angle   Sigma");
    w.line(" " + std::string(94, '='));
    for (int i = 0; i < na; ++i) {
      const auto& r = Angle_Restraints[static_cast<std::size_t>(i)];
      fmt::write(w.unit, "(i7,tr5,a,t22,a,t50,a,t75,f12.4,tr3,f7.4)",
                 {i + 1, label_of(atoms, r.Atoms[0]), atom_with_operator(atoms, r.Atoms[1], r.Sym_Codes[0], group),
                  atom_with_operator(atoms, r.Atoms[2], r.Sym_Codes[1], group), r.Obs, r.Sigma});
    }
  }
  const int nt = std::min(Num_Torsion_Restraints, static_cast<int>(Torsion_Restraints.size()));
  if (nt > 0) {
    w.line(" ");
    w.count(" => Torsion Angle Restraints relations: ", Num_Torsion_Restraints);
    w.line(" ");
    w.line("   N.Rest   Atom1        Atom2: Symmetry_Op      Atom3: Symmetry_Op      Atom4: Symmetry_Op"
           "              Angle   Sigma");
    w.line(" " + std::string(118, '='));
    for (int i = 0; i < nt; ++i) {
      // Atoms 1, 2 and 3, counted from 0, take symmetry codes 0, 1 and 2, the same offset as in
      // the tables above.
      const auto& r = Torsion_Restraints[static_cast<std::size_t>(i)];
      fmt::write(w.unit, "(i7,t13,a,t26,a,t50,a,t74,a,t99,f12.4,tr3,f7.4)",
                 {i + 1, brtl::trim_right(label_of(atoms, r.Atoms[0])),
                  atom_with_operator(atoms, r.Atoms[1], r.Sym_Codes[0], group),
                  atom_with_operator(atoms, r.Atoms[2], r.Sym_Codes[1], group),
                  atom_with_operator(atoms, r.Atoms[3], r.Sym_Codes[2], group), r.Obs, r.Sigma});
    }
  }
}

}  // namespace

void Write_Refinable_Parameters(const ATOM_LIST_TYPE& atoms,
                                const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group,
                                std::optional<int> unit) {
  const Writer w = writer(unit);
  const int n = detail::usable_atoms(atoms);
  // This is a view of the usable atoms, not a copy, so the list must stay unchanged in size while
  // it is in use.
  const std::span<const ATOM_TYPE> list(atoms.Atoms.data(), static_cast<std::size_t>(n));
  if (Num_Refinable > 0) {
    w.table_header(" => Refinable Parameters: ");
    // Rows follow the atoms and not the parameter numbers, so a parameter shared by several
    // quantities appears once for each of them, with that quantity's multiplier.
    for (const ATOM_TYPE& a : list)
      for (const Quantity& q : atom_quantities(a, false))
        if (q.code > 0) w.row(quantity_name(code_name(q.name_number), a.Label.view()), q.code, q.mult);
  }
  if (Num_Relations > 0) {
    w.constraints_header();
    // When relations are counted but there are no parameters or no atoms, the header stands alone.
    if (Num_Refinable > 0 && n > 0) {
      int counter = 0;
      // The list is built once and scanned for each parameter; having k in the outer loop keeps
      // the followers of one father together.
      const std::vector<Named> q = free_atom_quantities(list);
      for (int k = 1; k <= Num_Refinable; ++k) constraint_rows(w, counter, k, q);
    }
  }
  // Restraints do not depend on refinable parameters, so their tables are tried whatever the two
  // counters above hold.
  restraint_tables(w, atoms, group);
}

void Write_Refinable_Parameters_MolCrys(const MOLECULAR_CRYSTAL_TYPE& crystal, std::optional<int> unit) {
  const Writer w = writer(unit);
  const int nf = detail::usable_free_atoms(crystal);
  const int nm = detail::usable_molecules(crystal);
  const std::span<const ATOM_TYPE> free(crystal.Free_Atoms.data(), static_cast<std::size_t>(nf));
  if (Num_Refinable > 0) {
    w.table_header(" =>  Refinable Parameters: ");
    for (const ATOM_TYPE& a : free)
      for (const Quantity& q : atom_quantities(a, false))
        if (q.code != 0) w.row(quantity_name(code_name(q.name_number), a.Label.view()), q.code, q.mult);
    for (int m = 0; m < nm; ++m) molecule_rows(w, crystal.Molecules[static_cast<std::size_t>(m)]);
  }
  if (Num_Relations > 0) {
    w.constraints_header();
    if (Num_Refinable > 0) {
      // One counter serves the free atoms and the molecules, so the constraint numbers run through
      // the whole table.
      int counter = 0;
      const std::vector<Named> q = free_atom_quantities(free);
      for (int k = 1; k <= Num_Refinable; ++k) constraint_rows(w, counter, k, q);
      // Each molecule has a list of its own, holding the quantities of the molecule as a whole, so
      // constraint_rows counts followers within one molecule at a time.
      std::vector<std::vector<Named>> mq;
      for (int m = 0; m < nm; ++m) mq.push_back(molecule_quantities(crystal.Molecules[static_cast<std::size_t>(m)]));
      for (int k = 1; k <= Num_Refinable; ++k)
        for (const auto& q2 : mq) constraint_rows(w, counter, k, q2);
    }
  }
}

void Write_Refinable_Parameters_Molecule(const MOLECULE_TYPE& molecule, std::optional<int> unit) {
  const Writer w = writer(unit);
  if (Num_Refinable > 0) {
    // This table asks for two blank lines between its title and the column header, where the
    // others take the default of one.
    w.table_header(" => Refinable Parameters: ", 2);
    molecule_rows(w, molecule);
  }
  if (Num_Relations > 0) {
    w.constraints_header();
    if (Num_Refinable > 0) {
      int counter = 0;
      std::vector<Named> atoms;
      const int na = detail::usable_molecule_atoms(molecule);
      for (int i = 0; i < na; ++i)
        for (const Quantity& x : molecule_atom_quantities(molecule, static_cast<std::size_t>(i), true))
          atoms.push_back({quantity_name(code_name(x.name_number), molecule.Atom_Label[i].view()), x.code, x.mult});
      for (int k = 1; k <= Num_Refinable; ++k) constraint_rows(w, counter, k, atoms);
      // The atoms are finished for every k before the quantities of the whole molecule start, and
      // followers are counted in each list separately.
      const std::vector<Named> q = molecule_quantities(molecule);
      for (int k = 1; k <= Num_Refinable; ++k) constraint_rows(w, counter, k, q);
    }
  }
}

void Write_Refinable_Parameters_Magnetic(const MAGNETIC_ATOM_LIST_TYPE& atoms, const MAGNETIC_DOMAINS_TYPE* domains,
                                         const MAGNETIC_MODEL_TYPE& model, std::optional<int> unit) {
  // Without parameters nothing is written, not even a header.
  if (Num_Refinable <= 0) return;
  const Writer w = writer(unit);
  w.table_header(" => Refinable Parameters: ");
  const int n = detail::usable_magnetic_atoms(atoms);
  auto column = [&](const MAGNETIC_ATOM_TYPE& a) {
    // Num_Kvectors picks one column per atom: 3 gives index 2. A value outside 1 to
    // max_mag_kvectors gives -1, and the loops below pass over that atom, which keeps k a valid
    // index.
    return (a.Num_Kvectors >= 1 && a.Num_Kvectors <= BRTL_Atom_TypeDef::max_mag_kvectors) ? a.Num_Kvectors - 1 : -1;
  };
  auto mag_name = [](int p) { return Magnetic_Code_Names[static_cast<std::size_t>(p - 1)].trimmed(); };
  for (int i = 0; i < n; ++i) {
    const MAGNETIC_ATOM_TYPE& a = atoms.Atom[static_cast<std::size_t>(i)];
    const int k = column(a);
    if (k < 0) continue;
    // Both frames share the same code and multiplier arrays. The frame decides only which names
    // are printed: 7 to 12 when spherical_frame holds, otherwise 1 to 6.
    const bool sph = spherical_frame(model);
    for (int j = 0; j < 3; ++j)
      if (a.Moment_Real_Code[k][j] != 0)
        w.row(quantity_name(mag_name(sph ? 7 + j : 1 + j), a.Lab.view()), a.Moment_Real_Code[k][j],
              a.Moment_Real_Mult[k][j]);
    for (int j = 0; j < 3; ++j)
      if (a.Moment_Imag_Code[k][j] != 0)
        w.row(quantity_name(mag_name(sph ? 10 + j : 4 + j), a.Lab.view()), a.Moment_Imag_Code[k][j],
              a.Moment_Imag_Mult[k][j]);
    if (a.Phase_Code[k] != 0) w.row(quantity_name("MagPh_", a.Lab.view()), a.Phase_Code[k], a.Phase_Mult[k]);
  }
  // A second pass puts the basis coefficients after the moments and phases of all atoms. Name
  // numbers 14 to 25 go with coefficients 0 to 11.
  for (int i = 0; i < n; ++i) {
    const MAGNETIC_ATOM_TYPE& a = atoms.Atom[static_cast<std::size_t>(i)];
    const int k = column(a);
    if (k < 0) continue;
    for (int c = 0; c < 12; ++c)
      if (a.Coeff_Code[k][c] != 0) w.row(quantity_name(mag_name(14 + c), a.Lab.view()), a.Coeff_Code[k][c], a.Coeff_Mult[k][c]);
  }
  // Domains are optional; a null pointer ends the table after the atom rows.
  if (!domains) return;
  const int nd = detail::usable_domains(*domains);
  const int nch = domains->Chirality ? 2 : 1;
  for (int d = 0; d < nd; ++d)
    for (int c = 0; c < nch; ++c)
      if (domains->Population_Code[d][c] != 0)
        w.row(domains->Domain_Label[d][c].trimmed(), domains->Population_Code[d][c], domains->Population_Mult[d][c]);
}

void Write_NonAtomic_Parameters(const NONATOMIC_PAR_LIST_TYPE& list, std::optional<int> unit) {
  if (Num_Refinable <= 0) return;
  const Writer w = writer(unit);
  w.line("");
  w.count(" => Non-atomic refinable Parameters: ", list.Npar);
  w.line("");
  w.line("    Name      N.Param   Code-Name       Value        L.Bound       "
         "U.Bound         Step    Condition   Multiplier   Order in Model");
  w.line(" " + std::string(66, '=') + std::string(59, '='));
  // A negative Npar becomes 0 and one beyond the list is cut to its length, while the title above
  // prints Npar as stored.
  const int n = std::clamp(list.Npar, 0, static_cast<int>(list.Par.size()));
  for (int i = 0; i < n; ++i) {
    const NONATOMIC_PAR_TYPE& e = list.Par[static_cast<std::size_t>(i)];
    // The last column of the row comes from Refinable_Owners, not from the place i in this list.
    if (e.Code > 0) w.row(e.Name.trimmed(), e.Code, e.Multiplier);
  }
}

void Write_Refinable_Summary(std::optional<int> unit) {
  if (Num_Refinable <= 0) return;
  const Writer w = writer(unit);
  w.line("");
  w.count(" => Number of Refinable Parameters: ", Num_Refinable);
  w.line("");
  // The length of Refinable_Values limits the loop for all the vectors read below, so the others
  // must be at least as long.
  const int n = std::min(Num_Refinable, static_cast<int>(Refinable_Values.size()));
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The name is written at its full width, untrimmed, which keeps the number columns aligned.
    fmt::write(w.unit, "(i6,5x,a,4f14.5,i4,i6)",
               {i + 1, Refinable_Names[k].view(), Refinable_Values[k], Refinable_Bounds[k][0], Refinable_Bounds[k][1],
                Refinable_Bounds[k][2], Refinable_Conditions[k], Refinable_Owners[k]});
  }
}

}  // namespace BRTL_Parameter_Codes
