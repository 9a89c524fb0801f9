/*
 * Gives refinement codes to the quantities of one molecule and takes them away again. A keyword
 * group enters through Read_Molecule_Code_Group, which turns its text into atoms, code-name
 * numbers and bounds and calls Fix_Or_Vary_Molecule_Parameter for them. That function expands the
 * key into a list of quantities, reaches their values, multipliers and codes through element, and
 * either drops a code or adds a parameter. Num_Refinable and the parameter vectors are shared with
 * the rest of the module, so a code read from a quantity may be stale once a parameter has been
 * dropped.
 */
#include "BRTL_Parameter_Codes_molecule.h"

#include <array>
#include <string>
#include <vector>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_molcrys.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_symmetry.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

using BRTL_Molecular_Crystals::MOLECULE_TYPE;

namespace {

int code_name_number(std::string_view prefix) { return detail::code_name_number(prefix, Atom_Code_Names); }

// One refinable quantity of a molecule.
struct Element {
  float* value = nullptr;
  float* mult = nullptr;
  int* code = nullptr;
};

// Quantity of code-name number c (1-5 of atom i, 13-18 of the molecule).
Element element(MOLECULE_TYPE& m, int i, int c) {
  // For c of 13 or more this index is not used; for the atom quantities i must be 1 or higher.
  const std::size_t a = static_cast<std::size_t>(i - 1);
  if (c >= 1 && c <= 3)
    return {&m.Atom_Coord[a][c - 1], &m.Atom_Coord_Mult[a][c - 1], &m.Atom_Coord_Code[a][c - 1]};
  if (c == 4) return {&m.Atom_Biso[a], &m.Atom_Biso_Mult[a], &m.Atom_Biso_Code[a]};
  if (c == 5) return {&m.Atom_Occ[a], &m.Atom_Occ_Mult[a], &m.Atom_Occ_Code[a]};
  if (c >= 13 && c <= 15) return {&m.Centre[c - 13], &m.Centre_Mult[c - 13], &m.Centre_Code[c - 13]};
  if (c >= 16 && c <= 18) return {&m.Orient[c - 16], &m.Orient_Mult[c - 16], &m.Orient_Code[c - 16]};
  // Null pointers for other numbers; the numbers that selections puts in its list are all covered
  // above.
  return {};
}

// How the name of a new parameter of the molecule as a whole is formed.
enum class Naming { Atom, Mol, Whole };

struct Selection {
  int code_name;
  Naming naming;
};

// The quantities that a key (or, for key 0, a code-name number) selects;
// false for a key or code-name that selects nothing valid.
bool selections(int key, int code_name, std::vector<Selection>& sel) {
  sel.clear();
  switch (key) {
    case 1: sel = {{1, Naming::Atom}, {2, Naming::Atom}, {3, Naming::Atom}}; return true;
    case 2: sel = {{5, Naming::Atom}}; return true;
    case 3: sel = {{4, Naming::Atom}}; return true;
    case 5:
      // The caller works through the list in order, so the occupancy is numbered before Biso, and
      // the six quantities of the molecule come after those of the atom.
      sel = {{1, Naming::Atom}, {2, Naming::Atom}, {3, Naming::Atom}, {5, Naming::Atom}, {4, Naming::Atom}};
      for (int c = 13; c <= 18; ++c) sel.push_back({c, Naming::Whole});
      return true;
    case 6: sel = {{13, Naming::Mol}, {14, Naming::Mol}, {15, Naming::Mol}}; return true;
    case 7: sel = {{16, Naming::Mol}, {17, Naming::Mol}, {18, Naming::Mol}}; return true;
    // An empty list with a true result is a valid request that changes nothing, as also for
    // code-names 19 to 21.
    case 8: return true;
    case 0:
      if (code_name >= 1 && code_name <= 5) sel = {{code_name, Naming::Atom}};
      else if (code_name >= 13 && code_name <= 18) sel = {{code_name, Naming::Mol}};
      else if (code_name >= 19 && code_name <= 21) return true;
      else return false;
      return true;
    default: return false;
  }
}

// The ending depends on how the quantity was selected: a centre coordinate ends in "Mol" under key
// 6 or its own code-name, but in "entre_Mol" under key 5.
brtl::FString<20> new_name(const MOLECULE_TYPE& m, int atom, Selection s) {
  const std::string_view prefix = Atom_Code_Names[static_cast<std::size_t>(s.code_name - 1)].trimmed();
  switch (s.naming) {
    case Naming::Atom: return parameter_name(prefix, m.Atom_Label[static_cast<std::size_t>(atom - 1)].view());
    case Naming::Mol: return parameter_name(prefix, "Mol");
    case Naming::Whole: return parameter_name(prefix, s.code_name <= 15 ? "entre_Mol" : "Orient_Mol");
  }
  return {};
}

// Coordinate j (1-3) of atom i becomes refinable under the site symmetry.
void vary_coordinate(MOLECULE_TYPE& m, int i, int j, const brtl::FString<20>& name, float lower, float upper,
                     float step, int condition, const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  const std::size_t a = static_cast<std::size_t>(i - 1);
  brtl::Vec3i& codes = m.Atom_Coord_Code[a];
  brtl::Vec3f& mults = m.Atom_Coord_Mult[a];
  // Only coordinate j is to be numbered: a multiplier left on another
  // uncoded coordinate would give it a number without a parameter.
  for (int k = 0; k < 3; ++k)
    if (k != j - 1 && codes[k] < 1) mults[k] = 0.0f;
  // Marks coordinate j as wanted before the symmetry restriction works on the three codes and
  // multipliers together.
  mults[j - 1] = 1.0f;
  Restrict_Codes_By_Stabilizer(m.Atom_Coord[a], group, Num_Refinable, codes, mults);
  // An entry is written when coordinate j holds the newest number; otherwise none is written and
  // the count steps back by one.
  if (codes[j - 1] == Num_Refinable && Num_Refinable > 0) {
    set_refinable_entry(Num_Refinable, m.Atom_Coord[a][j - 1], name.view(), lower, upper, step, condition, i);
  } else {
    --Num_Refinable;
  }
}

}  // namespace

void Drop_Code_Molecule(int n, MOLECULE_TYPE& molecule) {
  detail::drop_code(n, [&](detail::CodeDrop& d) { detail::visit_molecule(d, molecule); }, &molecule);
}

void Fix_Or_Vary_Molecule_Parameter(int key, std::string_view mode, int atom, int code_name, float lower,
                                    float upper, float step, int condition, MOLECULE_TYPE& molecule,
                                    const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  init_err_codes();
  // The atom must exist even for the centre and orientation keys, which make no use of it.
  if (atom < 1 || atom > detail::usable_molecule_atoms(molecule)) {
    brtl::set_error(err_codes, err_codes_mess, "Number of atom no defined");
    return;
  }
  std::vector<Selection> sel;
  if (!selections(key, code_name, sel)) {
    brtl::set_error(err_codes, err_codes_mess, "Option not defined");
    return;
  }
  const std::string_view md = brtl::trim_right(mode);
  if (md == "fix") {
    for (Selection s : sel) {
      // Read afresh for each quantity because a drop lowers the higher codes. With x, y and z at
      // 3, 3 and 4, dropping 3 leaves 0, 0 and 3: y is then skipped and z is dropped as 3.
      const int code = *element(molecule, atom, s.code_name).code;
      if (code != 0) Drop_Code_Molecule(code, molecule);
    }
  } else if (md == "var") {
    for (Selection s : sel) {
      Element e = element(molecule, atom, s.code_name);
      // A coded quantity keeps its parameter. The test belongs inside the loop because restricting
      // one coordinate may also change the code of another that is still to come.
      if (*e.code != 0) continue;
      const brtl::FString<20> name = new_name(molecule, atom, s);
      if (s.code_name <= 3) {
        vary_coordinate(molecule, atom, s.code_name, name, lower, upper, step, condition, group);
      } else {
        const bool whole = s.code_name >= 13;
        // An orientation angle chosen by its code-name gets condition 0 whatever the line says.
        // Quantities of the whole molecule are stored with atom number 0.
        const int cond = (key == 0 && s.code_name >= 16) ? 0 : condition;
        *e.code = append_refinable_parameter(*e.value, name.view(), lower, upper, step, cond, whole ? 0 : atom);
        *e.mult = 1.0f;
      }
    }
  }
}

void Read_Molecule_Code_Group(int key, std::string_view mode, std::string_view text, MOLECULE_TYPE& molecule,
                              const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group) {
  init_err_codes();
  const int na = detail::usable_molecule_atoms(molecule);
  const detail::SegmentItems seg = detail::read_segment(text);
  if (seg.blank || seg.numbers_only) {
    if (seg.numbers_only && (seg.count < 1 || seg.count > 4)) {
      brtl::set_error(err_codes, err_codes_mess, "Only numbers in " + std::string(brtl::trim(text)));
      return;
    }
    const detail::Bounds& b = seg.all;
    // Each pass applies the whole key, so the centre and orientation are dealt with at the first
    // atom; later passes find them already coded, or already released. Without usable atoms
    // nothing is changed.
    for (int i = 1; i <= na; ++i)
      Fix_Or_Vary_Molecule_Parameter(key, mode, i, 0, b.lower, b.upper, b.step, b.condition, molecule, group);
    return;
  }
  for (const detail::LabelItem& item : seg.labels) {
    const std::string& word = item.word;
    int code_name = 0;
    const std::size_t us = word.find('_');
    std::string label = word;
    // The first underscore ends the prefix and stays with it; later ones belong to the label. A
    // bare label leaves code_name at 0, which needs a key to be valid, and a nonzero key overrides
    // the code-name.
    if (us != std::string::npos) {
      code_name = code_name_number(word.substr(0, us + 1));
      if (code_name == 0) {
        brtl::set_error(err_codes, err_codes_mess, "Code-name not found for " + word);
        return;
      }
      label = word.substr(us + 1);
    }
    int atom = 0;
    for (int k = 1; k <= na && atom == 0; ++k)
      if (detail::label_matches(molecule.Atom_Label[static_cast<std::size_t>(k - 1)].view(), label)) atom = k;
    if (atom == 0) {
      brtl::set_error(err_codes, err_codes_mess, " Atom label not found for " + std::string(brtl::trim(text)));
      return;
    }
    const detail::Bounds& b = item.bounds;
    Fix_Or_Vary_Molecule_Parameter(key, mode, atom, code_name, b.lower, b.upper, b.step, b.condition, molecule,
                                   group);
    // Labels handled before a failure keep their changes.
    if (err_codes) return;
  }
}

void Read_Molecule_Equal_Relation(std::string_view text, MOLECULE_TYPE& molecule) {
  Read_Equal_Molecule(text, molecule);
}

}  // namespace BRTL_Parameter_Codes
