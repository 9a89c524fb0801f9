/*
 * Turns fix and vary requests for a molecular crystal into changes of its refinement codes,
 * multipliers and the shared parameter list. A line goes through read_molcrys_fix_vary, which
 * finds the molecule selector and cuts the segments, then Fix_Vary_MolCrys, which finds the atoms,
 * then Set_MolCrys_Codes, which picks the quantities. A code of 0 means not refined; any other
 * code refers to an entry of the list counted by Num_Refinable. Fixing goes through
 * Drop_Code_MolCrys, while varying adds an entry only where the code is still 0. Atoms are
 * numbered through the whole crystal, and locate turns such a number into its place.
 */
#include "BRTL_Parameter_Codes_molcrys.h"

#include <algorithm>
#include <array>
#include <string>

#include "BRTL_Parameter_Codes_atoms.h"
#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_molcrys_work.h"
#include "BRTL_Parameter_Codes_symmetry.h"
#include "BRTL_Parameter_Codes_work.h"
#include "BRTL_String_Utilities_words.h"

namespace BRTL_Parameter_Codes {

namespace {

void fail(std::string_view text) { brtl::set_error(err_codes, err_codes_mess, text); }
void option_not_defined() { fail("Option Not defined"); }

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Molecule number in a name: 1 to 99 as digits, larger ones do not fit.
std::string molecule_number(int m) { return m >= 1 && m <= 99 ? std::to_string(m) : std::string("**"); }

// Limits, step and condition that a new entry of the parameter list receives; fixing never reads
// them. Fix_Vary_MolCrys gets the separate type detail::Bounds from the segment parser and hands
// its members over one by one.
struct Bounds {
  float lower, upper, step;
  int condition;
};

// Where an atom of the crystal's sequence lives: a free atom (molecule 0),
// atom j of molecule m, or nowhere (m < 0).
struct AtomPlace {
  int m = -1;
  int j = 0;
};

// The free atoms come first, then each molecule takes off its own atom count until the remainder
// fits. With 3 free atoms and molecules of 4 and 5 atoms, atom 9 leaves 6, which exceeds 4, then
// 2, giving atom 2 of molecule 2.
AtomPlace locate(const MOLECULAR_CRYSTAL_TYPE& c, int atom) {
  const int nf = detail::usable_free_atoms(c);
  if (atom <= nf) return {0, atom};
  int r = atom - nf;
  const int nm = detail::usable_molecules(c);
  for (int m = 1; m <= nm; ++m) {
    const int na = detail::usable_molecule_atoms(c.Molecules[static_cast<std::size_t>(m - 1)]);
    if (r <= na) return {m, r};
    r -= na;
  }
  // Past the last atom m stays -1, which callers must test before they index with it.
  return {};
}

// One quantity with its value, code, multiplier, name and owner.
struct Quantity {
  // The pointers reach into the crystal itself, so a Quantity may be used only while its atom and
  // molecule vectors keep their size.
  float* value;
  int* code;
  float* mult;
  std::string name;
  // Positive for an atom (its crystal number), negative for a molecule (-m), so the two kinds of
  // owner cannot collide in the parameter list.
  int owner;
};

// The code comes by pointer because dropping one parameter may renumber the others. With codes 4
// and 5, dropping 4 may turn the 5 into a 4, and a copy taken earlier would then name the wrong
// parameter.
void fix_quantity(MOLECULAR_CRYSTAL_TYPE& c, int* code) {
  if (*code != 0) Drop_Code_MolCrys(*code, c);  // read only now: earlier drops may have lowered it
}

// A quantity that already has a code is left as it is. Set_MolCrys_Codes runs once for each atom
// of a selection, so this test also keeps a molecule's centre or angle from being entered again
// for every further atom.
void vary_plain(const Quantity& q, const Bounds& b) {
  if (*q.code != 0) return;
  *q.code = append_refinable_parameter(*q.value, q.name, b.lower, b.upper, b.step, b.condition, q.owner);
  *q.mult = 1.0f;
}

// Coordinate k (0-based) of a position under the site symmetry.
void vary_coordinate(brtl::Vec3f& x, brtl::Vec3i& codes, brtl::Vec3f& mult, int k, std::string_view name,
                     int owner, const SPACE_GROUP_TYPE& group, const Bounds& b) {
  if (codes[k] != 0) return;
  // Among the coordinates without a code only k goes into the symmetry call with a nonzero
  // multiplier; coded ones keep theirs. With codes 5, 0, 0 and k = 1 the multipliers become old,
  // 1, 0.
  for (int j = 0; j < 3; ++j)
    if (codes[j] == 0) mult[j] = 0.0f;
  mult[k] = 1.0f;
  const int before = Num_Refinable;
  Restrict_Codes_By_Stabilizer(x, group, Num_Refinable, codes, mult);
  // An entry is written only when the symmetry call raised the count and k itself holds the newest
  // number. Otherwise the count goes back to its earlier value, so no number is used up without an
  // entry that describes it.
  if (Num_Refinable > before && codes[k] == Num_Refinable) {
    Num_Refinable = before + 1;
    set_refinable_entry(Num_Refinable, x[k], name, b.lower, b.upper, b.step, b.condition, owner);
  } else {
    Num_Refinable = before;
  }
}

// Same scheme as vary_coordinate for the six anisotropic terms, but the count is kept as the
// symmetry call leaves it. Names of these terms start at index 5 of Atom_Code_Names, so k = 0 is
// quantity 6.
void vary_beta(ATOM_TYPE& a, int k, int owner, const SPACE_GROUP_TYPE& group, const Bounds& b) {
  if (a.Aniso_Code[k] != 0) return;
  for (int j = 0; j < 6; ++j)
    if (a.Aniso_Code[j] == 0) a.Aniso_Mul[j] = 0.0f;
  a.Aniso_Mul[k] = 1.0f;
  const int before = Num_Refinable;
  Restrict_Betas_By_Stabilizer(a.Coords, a.Aniso, group, Num_Refinable, a.Aniso_Code, a.Aniso_Mul);
  if (Num_Refinable > before)
    set_refinable_entry(Num_Refinable, a.Aniso[k], parameter_name(Atom_Code_Names[5 + k].view(), a.Label.view()),
                        b.lower, b.upper, b.step, b.condition, owner);
}

// Atom quantity p (1 to 12 of Atom_Code_Names) of the located atom.
// Returns false when the quantity does not exist for an atom of a molecule.
bool handle_atom_quantity(MOLECULAR_CRYSTAL_TYPE& c, int atom, int p, bool fix, const Bounds& b) {
  const AtomPlace at = locate(c, atom);
  if (at.m < 0) return true;  // beyond the last atom: nothing to do
  if (at.m == 0) {
    ATOM_TYPE& a = c.Free_Atoms[static_cast<std::size_t>(at.j - 1)];
    const auto nm = [&](int q) { return parameter_name(Atom_Code_Names[q - 1].view(), a.Label.view()); };
    if (p >= 1 && p <= 3) {
      if (fix) fix_quantity(c, &a.Coords_Code[p - 1]);
      else vary_coordinate(a.Coords, a.Coords_Code, a.Coords_Mul, p - 1, nm(p).view(), atom, c.Space_Group, b);
    } else if (p == 4 || p == 5) {
      Quantity q = p == 4 ? Quantity{&a.Biso, &a.Biso_Code, &a.Biso_Mul, nm(4).tstr(), atom}
                          : Quantity{&a.Occ, &a.Occ_Code, &a.Occ_Mul, nm(5).tstr(), atom};
      if (fix) fix_quantity(c, q.code);
      else vary_plain(q, b);
    } else if (p >= 6 && p <= 12) {
      // Quantity 12 stands for all six terms, 6 to 11 for one each: p = 8 gives k = 2 alone, p =
      // 12 gives k = 0 to 5. In the loop, a term that got a code through symmetry from an earlier
      // one is skipped by vary_beta.
      const int first = p == 12 ? 0 : p - 6, last = p == 12 ? 5 : p - 6;
      for (int k = first; k <= last; ++k) {
        if (fix) fix_quantity(c, &a.Aniso_Code[k]);
        else vary_beta(a, k, atom, c.Space_Group, b);
      }
    }
    return true;
  }
  // The false return makes the caller set the error; nothing has been changed for this quantity.
  if (p >= 6) return false;  // atoms of molecules carry no anisotropic terms
  MOLECULE_TYPE& mol = c.Molecules[static_cast<std::size_t>(at.m - 1)];
  const std::size_t j = static_cast<std::size_t>(at.j - 1);
  const auto nm = [&](int q) { return parameter_name(Atom_Code_Names[q - 1].view(), mol.Atom_Label[j].view()); };
  if (p >= 1 && p <= 3) {
    if (fix) fix_quantity(c, &mol.Atom_Coord_Code[j][p - 1]);
    else
      vary_coordinate(mol.Atom_Coord[j], mol.Atom_Coord_Code[j], mol.Atom_Coord_Mult[j], p - 1, nm(p).view(), atom,
                      c.Space_Group, b);
  } else {
    // Only 4 and 5 are left at this point, so everything that is not 4 is the occupancy.
    Quantity q = p == 4 ? Quantity{&mol.Atom_Biso[j], &mol.Atom_Biso_Code[j], &mol.Atom_Biso_Mult[j], nm(4).tstr(), atom}
                        : Quantity{&mol.Atom_Occ[j], &mol.Atom_Occ_Code[j], &mol.Atom_Occ_Mult[j], nm(5).tstr(), atom};
    if (fix) fix_quantity(c, q.code);
    else vary_plain(q, b);
  }
  return true;
}

// Centre coordinate (which 0..2) or orientation angle (3..5) of molecule m.
void handle_molecule_quantity(MOLECULAR_CRYSTAL_TYPE& c, int m, int which, bool fix, bool short_name,
                              const Bounds& b) {
  MOLECULE_TYPE& mol = c.Molecules[static_cast<std::size_t>(m - 1)];
  const bool centre = which < 3;
  const int i = centre ? which : which - 3;
  int* code = centre ? &mol.Centre_Code[i] : &mol.Orient_Code[i];
  // Fixing needs the code alone, so it leaves before a name is built.
  if (fix) {
    fix_quantity(c, code);
    return;
  }
  // The index is 0-based: which = 0 takes the 13th code-name and which = 5 the 18th, matching name
  // numbers 13 to 18 in Set_MolCrys_Codes.
  const std::string cn(Atom_Code_Names[12 + which].trimmed());
  const std::string name = cn + (centre ? (short_name ? "Mol" : "entre_Mol") : "Orient_Mol") + molecule_number(m);
  Quantity q = centre ? Quantity{&mol.Centre[i], code, &mol.Centre_Mult[i], name, -m}
                      : Quantity{&mol.Orient[i], code, &mol.Orient_Mult[i], name, -m};
  vary_plain(q, b);
}

// The molecules a selector chooses; false (with the error set) for the free
// atoms' selector and for a molecule the crystal does not hold.
bool selected_molecules(const MOLECULAR_CRYSTAL_TYPE& c, int selector, int& from, int& to) {
  const int nm = detail::usable_molecules(c);
  // The range starts out empty (1 to 0), so a crystal without molecules makes the callers' loops
  // run zero times instead of failing.
  from = 1;
  to = 0;
  if (selector == -1 || selector > nm) {
    option_not_defined();
    return false;
  }
  if (selector == 0) to = nm;
  else if (selector > 0) from = to = selector;
  return true;
}

}  // namespace

void Set_MolCrys_Codes(int kind, std::string_view mode, int atom, int name_number, float lower, float upper,
                       float step, int condition, MOLECULAR_CRYSTAL_TYPE& crystal, int selector) {
  init_err_codes();
  if (atom <= 0) {
    fail("Number of atom no defined");
    return;
  }
  // Only trailing blanks are removed and the comparison is case-sensitive. Any other mode returns
  // with the crystal unchanged and no error set.
  const std::string md = trimmed(mode);
  if (md != "fix" && md != "var") return;
  const bool fix = md == "fix";
  const Bounds b{lower, upper, step, condition};
  const int nf = detail::usable_free_atoms(crystal);

  // Stops at the first refused quantity; those handled before it in the list keep their changes.
  // An atom number past the end is not a refusal, since handle_atom_quantity returns true for it.
  auto atom_part = [&](std::initializer_list<int> ps) {
    for (const int p : ps)
      if (!handle_atom_quantity(crystal, atom, p, fix, b)) {
        option_not_defined();
        return false;
      }
    return true;
  };
  // Molecule quantities `whichs` (0..2 centre, 3..5 orientation) of the
  // selected molecules, molecule by molecule.
  auto molecule_part = [&](std::initializer_list<int> whichs, bool short_name) {
    int from = 0, to = 0;
    if (!selected_molecules(crystal, selector, from, to)) return;
    for (int m = from; m <= to; ++m)
      for (const int w : whichs) handle_molecule_quantity(crystal, m, w, fix, short_name, b);
  };

  switch (kind) {
    case 1: atom_part({1, 2, 3}); break;
    case 2: atom_part({5}); break;
    case 3: atom_part({4}); break;
    case 4:
      if (atom > nf) option_not_defined();
      else atom_part({12});
      break;
    // Everything at once: the atom's own quantities, then those of the selected molecules. The
    // list order decides the order of new parameters, with occupancy (5) ahead of the isotropic
    // term (4). Atoms of molecules leave out 12, which would be refused.
    case 5: {
      if (atom <= nf) atom_part({1, 2, 3, 5, 4, 12});
      else atom_part({1, 2, 3, 5, 4});
      // Needed because atom_part's result is not used here; a refused atom quantity must keep the
      // molecules from being changed.
      if (err_codes) return;
      if (fix) {
        molecule_part({0, 1, 2, 3, 4, 5}, false);
      } else {  // all centres before all angles
        // Two passes set the parameter order. With two uncoded molecules, the three centre
        // coordinates of each are entered first, six in all, and the six angles follow.
        int from = 0, to = 0;
        if (!selected_molecules(crystal, selector, from, to)) return;
        for (int m = from; m <= to; ++m)
          for (int w = 0; w < 3; ++w) handle_molecule_quantity(crystal, m, w, false, false, b);
        for (int m = from; m <= to; ++m)
          for (int w = 3; w < 6; ++w) handle_molecule_quantity(crystal, m, w, false, false, b);
      }
      break;
    }
    case 6: molecule_part({0, 1, 2}, false); break;
    case 7: molecule_part({3, 4, 5}, false); break;
    // A single named quantity. Numbers 13 to 18 map to 0 to 5, so 16 becomes 3, the first angle.
    // The short form of the name is used just for a centre coordinate chosen for all molecules.
    case 0:
      if (name_number == 0) {
        option_not_defined();
      } else if (name_number >= 1 && name_number <= 5) {
        atom_part({name_number});
      } else if (name_number >= 6 && name_number <= 12) {
        if (atom > nf) option_not_defined();
        else atom_part({name_number});
      } else if (name_number >= 13 && name_number <= 18) {
        const bool centre = name_number <= 15;
        molecule_part({name_number - 13}, centre && selector == 0);
      }
      break;
    default: break;  // kind 8 (thermal terms) and others change nothing
  }
}

namespace detail {

// Crystal atom numbers in rising order. The base moves on for molecules that are not chosen too:
// with 3 free atoms and molecules of 4 and 5 atoms, selector 2 gives 8 to 12.
std::vector<int> molcrys_selection(const MOLECULAR_CRYSTAL_TYPE& c, int selector) {
  std::vector<int> atoms;
  const int nf = usable_free_atoms(c);
  const int nm = usable_molecules(c);
  if (selector == -1) {
    for (int i = 1; i <= nf; ++i) atoms.push_back(i);
    return atoms;
  }
  int base = nf;
  for (int m = 1; m <= nm; ++m) {
    const int na = usable_molecule_atoms(c.Molecules[static_cast<std::size_t>(m - 1)]);
    if (selector == 0 || selector == m)
      for (int j = 1; j <= na; ++j) atoms.push_back(base + j);
    base += na;
  }
  return atoms;
}

// Gives a crystal atom number, or 0 when no label matches. Only the atoms the selector allows are
// searched, and the first match within the free atoms or within one molecule counts.
int molcrys_find_label(const MOLECULAR_CRYSTAL_TYPE& c, int selector, std::string_view label) {
  const int nf = usable_free_atoms(c);
  const int nm = usable_molecules(c);
  if (selector == -1) {
    for (int i = 1; i <= nf; ++i)
      if (label_matches(c.Free_Atoms[static_cast<std::size_t>(i - 1)].Label.view(), label)) return i;
    return 0;
  }
  int found = 0, base = nf;
  for (int m = 1; m <= nm; ++m) {
    const MOLECULE_TYPE& mol = c.Molecules[static_cast<std::size_t>(m - 1)];
    const int na = usable_molecule_atoms(mol);
    if (selector == 0 || selector == m)
      for (int j = 1; j <= na; ++j)
        if (label_matches(mol.Atom_Label[static_cast<std::size_t>(j - 1)].view(), label)) {
          found = base + j;  // a later molecule replaces an earlier one
          break;
        }
    base += na;
  }
  return found;
}

// The word after the keyword chooses the target: MOL2 gives 2, MOL without one readable number
// gives 0, any other word gives -1.
void read_molcrys_fix_vary(std::string_view work_line, bool fix, MOLECULAR_CRYSTAL_TYPE& crystal) {
  std::string rest = rest_after_first_word(work_line);
  int selector = -1;
  if (brtl::upper(rest.substr(0, 3)) == "MOL") {
    const std::size_t blank = rest.find(' ');
    const std::string num = rest.substr(3, blank == std::string::npos ? std::string::npos : blank - 3);
    std::array<float, 2> v{};
    std::array<int, 2> iv{};
    int n = 0;
    BRTL_String_Utilities::GETNUM(num, v, iv, n);
    selector = (!BRTL_String_Utilities::err_string && n == 1) ? iv[0] : 0;
    // A failed number only means all molecules here, so the string module's error must not outlive
    // this step.
    BRTL_String_Utilities::init_err_string();
  }
  rest = rest_after_first_word(rest);  // the selector word, whatever it is
  std::array<std::string, max_code_segments> segments;
  for (auto& s : segments) s.assign(132, ' ');
  int n = 0;
  Get_Code_Keyword(rest, n, segments);
  // The count is used as an index below, so it may not exceed the array.
  n = std::min(n, max_code_segments);
  for (int s = 0; s < n; ++s) {
    std::string seg = segments[static_cast<std::size_t>(s)];
    const int kind = segment_kind(seg);
    // Kinds from 1 up begin with their keyword, which has done its work. In kind 0 the first word
    // is already a code-name and must stay.
    if (kind >= 1) seg = rest_after_first_word(seg);
    Fix_Vary_MolCrys(kind, fix ? "fix" : "var", seg, crystal, selector);
    // Later segments are dropped after an error; changes made by earlier ones remain.
    if (err_codes) return;
  }
}

}  // namespace detail

void Fix_Vary_MolCrys(int kind, std::string_view mode, std::string_view segment, MOLECULAR_CRYSTAL_TYPE& crystal,
                      int selector) {
  init_err_codes();
  // Only too large a number is refused here; -1 and 0 pass, as they stand for the free atoms and
  // for all molecules.
  if (selector > detail::usable_molecules(crystal)) {
    fail("Molecule number out of range: MOL" + std::to_string(selector));
    return;
  }
  // The parser gets three callbacks: one applies the kind to all selected atoms, one turns a label
  // into an atom number, and one sets a single numbered quantity of one atom. The first passes
  // name number 0, which Set_MolCrys_Codes reads only for kind 0.
  detail::apply_fix_vary_segment(
      segment, Atom_Code_Names,
      [&](const detail::Bounds& b) {
        for (const int a : detail::molcrys_selection(crystal, selector))
          Set_MolCrys_Codes(kind, mode, a, 0, b.lower, b.upper, b.step, b.condition, crystal, selector);
      },
      [&](std::string_view label) { return detail::molcrys_find_label(crystal, selector, label); },
      [&](int iat, int number, const detail::Bounds& b) {
        Set_MolCrys_Codes(kind, mode, iat, number, b.lower, b.upper, b.step, b.condition, crystal, selector);
      });
}

}  // namespace BRTL_Parameter_Codes
