/*
 * Prints the stored distance, angle and torsion restraints as three tables, each closed by its
 * cost. One template writes all three: the restraint type and its number of atoms are template
 * arguments, and the titles and the cost text come in a Section. Observed and calculated values
 * are taken as stored; nothing is recalculated here.
 */
#include <string>

#include "BRTL_Parameter_Codes_listing.h"
#include "BRTL_Parameter_Codes_work.h"
#include "brtl_format.h"

namespace BRTL_Parameter_Codes {

namespace {

// Label field of a restraint row: the atom's trimmed label, for a later atom
// followed at once by its symmetry code, in 14 characters.
std::string label_field(const ATOM_LIST_TYPE& atoms, int n, const brtl::FString<8>* code) {
  // An atom number outside the usable list leaves the label blank instead of reading past the
  // atoms.
  std::string t;
  if (n >= 1 && n <= detail::usable_atoms(atoms)) t = atoms.Atoms[static_cast<std::size_t>(n - 1)].Label.tstr();
  if (code) t += code->str();
  return brtl::pad(t, 14);
}

struct Section {
  int rule;
  std::string_view title, header, cost;
};

template <class R, std::size_t NA>
void section(int unit, const ATOM_LIST_TYPE& atoms, const Section& s, const std::vector<R>& list, int count) {
  namespace fmt = brtl::fmt;
  // The count and the list size can differ because lists are sized ahead of reading, so the
  // smaller one limits the rows; with none, not even the title is printed.
  const int n = std::min(count, static_cast<int>(list.size()));
  if (n < 1) return;
  const std::string rule = " " + std::string(static_cast<std::size_t>(s.rule), '=');
  fmt::write(unit, "(a)", {""});
  fmt::write(unit, "(a)", {rule});
  fmt::write(unit, "(a)", {s.title});
  fmt::write(unit, "(a)", {rule});
  fmt::write(unit, "(a)", {""});
  fmt::write(unit, "(a)", {s.header});
  float cost = 0.0f;
  for (int i = 0; i < n; ++i) {
    const R& r = list[static_cast<std::size_t>(i)];
    std::string labels = label_field(atoms, r.Atoms[0], nullptr);
    // The first atom has no symmetry code, so the code of atom k sits at k-1.
    for (std::size_t k = 1; k < NA; ++k) labels += label_field(atoms, r.Atoms[k], &r.Sym_Codes[k - 1]);
    const float delta = r.Obs - r.Calc;
    // The line readers raise Sigma to a positive floor, which this division relies on. For Obs
    // 1.98, Calc 2.00 and Sigma 0.02 the last column is -1 and the row adds 1 to the cost.
    fmt::write(unit, "(i6,4x,a,4f12.5)", {i + 1, labels, r.Obs, r.Calc, r.Sigma, delta / r.Sigma});
    cost = cost + delta * delta / (r.Sigma * r.Sigma);
  }
  fmt::write(unit, "(a)", {""});
  fmt::write(unit, "(a,f12.5)", {s.cost, cost});
}

}  // namespace

// Without a unit the tables go to unit 6.
void Write_Restraints_Report(const ATOM_LIST_TYPE& atoms, std::optional<int> unit) {
  const int u = unit.value_or(6);
  section<DISTANCE_RESTRAINT_TYPE, 2>(
      u, atoms,
      {60, "   Distance Restraints: Atoms, Dobs, Dcalc, Sigma, delt/Sigma",
       " Rest#    Atom1         Atom2              Dobs        Dcalc       Sigma   (Do-Dc)/Sigma",
       "   Distance Restraints Cost = Sum{[(dobs-dcalc)/Sigma]^2} = "},
      Distance_Restraints, Num_Distance_Restraints);
  section<ANGLE_RESTRAINT_TYPE, 3>(
      u, atoms,
      {61, "   Angle Restraints: Atoms, Angobs, Angcalc, Sigma, delt/Sigma",
       " Rest#    Atom1         Atom2          Atom3            Ang_obs    Ang_calc      Sigma   (Ao-Ac)/Sigma",
       "   Angle Restraints Cost = Sum{[(Ang_obs-Ang_calc)/Sigma]^2} = "},
      Angle_Restraints, Num_Angle_Restraints);
  section<TORSION_RESTRAINT_TYPE, 4>(
      u, atoms,
      {69, "   Torsion Angle Restraints: Atoms, Angobs, Angcalc, Sigma, delt/Sigma",
       " Rest#    Atom1         Atom2          Atom3          Atom4            Ang_obs    Ang_calc      Sigma   "
       "(Ao-Ac)/Sigma",
       "   Torsion Angle Restraints Cost = Sum{[(Ang_obs-Ang_calc)/Sigma]^2} = "},
      Torsion_Restraints, Num_Torsion_Restraints);
}

}  // namespace BRTL_Parameter_Codes
