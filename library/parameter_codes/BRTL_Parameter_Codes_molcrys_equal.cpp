/*
 * Makes quantities of a molecular crystal share one refinable parameter, each with its own factor.
 * The first word of the relation is the reference and must already have a code; every later label
 * gives up its own code and takes over that one. resolve splits a word into code-name, atom and
 * molecule selector, the element functions turn this into pointers to multiplier and code, and the
 * tie step writes through them. Labels are handled one by one, so an error in a later label leaves
 * the earlier ties in place.
 */
#include <string>
#include <vector>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_molecule.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

using BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE;

namespace {

// A label of an EQUAL line of a molecular crystal, resolved.
struct Label {
  std::string text;
  int code_name = 0;  // place in Atom_Code_Names, 0 when none
  int atom = 0;       // crystal atom number (free atoms first), 0 when none
  int molecule = 0;   // molecule holding the atom, 0 for a free atom
  int place = 0;      // place of the atom in its molecule, or free-atom number
  int selector = -1;  // molecule selector: -1 no "MOL", 0 all, >0 that one
  bool bad_selector = false;
};

// Clamping to the vector's size keeps loops up to this count inside the vector; a negative count
// becomes 0.
int free_atoms(const MOLECULAR_CRYSTAL_TYPE& c) {
  return std::clamp(c.N_Free_Atoms, 0, static_cast<int>(c.Free_Atoms.size()));
}
int molecules(const MOLECULAR_CRYSTAL_TYPE& c) {
  return std::clamp(c.N_Molecules, 0, static_cast<int>(c.Molecules.size()));
}

// Never sets an error: whatever was not found keeps its default, and the caller decides which gaps
// matter. Xc_MOL2 gives the code-name of Xc_ and selector 2, and its atom stays 0 unless some atom
// is labelled MOL2.
Label resolve(const std::string& word, const MOLECULAR_CRYSTAL_TYPE& c) {
  Label l;
  l.text = word;
  const std::size_t us = word.find('_');
  const std::string up = brtl::upper(word);
  if (auto m = up.find("MOL"); m != std::string::npos) {
    // Padding makes the two-character cut valid even when nothing follows MOL, which leaves
    // selector 0.
    const std::string after = brtl::adjustl(brtl::pad(up.substr(m + 3), 20));
    const std::string two(brtl::trim(after.substr(0, 2)));
    l.selector = 0;
    if (!two.empty()) {
      int v = 0;
      std::size_t used = 0;
      try {
        v = std::stoi(two, &used);
      } catch (...) {
        used = 0;
      }
      // Both characters must be part of the number: 2A stops after one and is marked bad. The
      // selector then stays 0, so callers have to look at bad_selector before they read 0 as all
      // molecules.
      if (used != two.size()) l.bad_selector = true;
      else l.selector = v;
    }
  }
  // Without an underscore there is no code-name to look up; callers recognise this case by
  // searching the text again.
  if (us == std::string::npos) return l;
  l.code_name = detail::code_name_number(word.substr(0, us + 1), Atom_Code_Names);
  const std::string six = word.substr(us + 1);
  const int nf = free_atoms(c);
  for (int i = 1; i <= nf && l.atom == 0; ++i)
    if (detail::label_matches(c.Free_Atoms[static_cast<std::size_t>(i - 1)].Label.view(), six)) {
      l.atom = i;
      l.place = i;
    }
  // Molecules are searched only when no free atom matched, so a free atom wins over an equal label
  // in a molecule.
  if (l.atom == 0) {
    int before = nf;
    for (int m = 1; m <= molecules(c); ++m) {
      const auto& mol = c.Molecules[static_cast<std::size_t>(m - 1)];
      const int na = detail::usable_molecule_atoms(mol);
      for (int k = 1; k <= na; ++k) {
        if (detail::label_matches(mol.Atom_Label[static_cast<std::size_t>(k - 1)].view(), six)) {
          l.atom = before + k;
          l.molecule = m;
          l.place = k;
          // Leaves only the loop over this molecule's atoms, so a match in a later molecule
          // replaces this one.
          break;
        }
      }
      before += std::max(mol.N_Atoms, 0);
    }
  }
  return l;
}

// Pointers into the crystal, not copies: writing through them changes the quantity, and reading
// the code again shows any renumbering.
struct Element {
  float* mult = nullptr;
  int* code = nullptr;
};

// Atom-level quantity c (1-11) of the label's atom.
Element atom_element(MOLECULAR_CRYSTAL_TYPE& cr, const Label& l, int c) {
  // Molecule 0 also marks a label without an atom, so callers must have refused atom 0 first;
  // place would be 0 and the index would wrap.
  if (l.molecule == 0) {
    auto& a = cr.Free_Atoms[static_cast<std::size_t>(l.place - 1)];
    if (c <= 3) return {&a.Coords_Mul[c - 1], &a.Coords_Code[c - 1]};
    if (c == 4) return {&a.Biso_Mul, &a.Biso_Code};
    if (c == 5) return {&a.Occ_Mul, &a.Occ_Code};
    return {&a.Aniso_Mul[c - 6], &a.Aniso_Code[c - 6]};
  }
  auto& m = cr.Molecules[static_cast<std::size_t>(l.molecule - 1)];
  const std::size_t k = static_cast<std::size_t>(l.place - 1);
  if (c <= 3) return {&m.Atom_Coord_Mult[k][c - 1], &m.Atom_Coord_Code[k][c - 1]};
  if (c == 4) return {&m.Atom_Biso_Mult[k], &m.Atom_Biso_Code[k]};
  // Callers refuse 6 to 11 for an atom of a molecule, so only 5 arrives here.
  return {&m.Atom_Occ_Mult[k], &m.Atom_Occ_Code[k]};
}

// Centre (13-15) or orientation (16-18) quantity of molecule m.
Element molecule_element(MOLECULAR_CRYSTAL_TYPE& cr, int m, int c) {
  auto& mol = cr.Molecules[static_cast<std::size_t>(m - 1)];
  if (c <= 15) return {&mol.Centre_Mult[c - 13], &mol.Centre_Code[c - 13]};
  return {&mol.Orient_Mult[c - 16], &mol.Orient_Code[c - 16]};
}

bool fail(const std::string& text) {
  brtl::set_error(err_codes, err_codes_mess, text);
  return false;
}

// The molecule a selector names; false (with the error set) when there is none.
bool selected_molecule(const MOLECULAR_CRYSTAL_TYPE& cr, const Label& l, int& m) {
  // A reference without a number, such as Xc_MOL, means molecule 1, because a reference has to be
  // a single quantity. A crystal without molecules fails too, since 1 exceeds 0. Negative
  // selectors are kept out by the callers.
  m = l.selector == 0 ? 1 : l.selector;
  if (l.bad_selector || m > molecules(cr)) return fail("Molecule not found for " + l.text);
  return true;
}

}  // namespace

void Read_Equal_Relation(std::string_view text, MOLECULAR_CRYSTAL_TYPE& crystal) {
  init_err_codes();
  const std::vector<std::string> w = detail::words_of(text, 30, 20);
  if (w.size() < 2) {
    fail("EQUAL keyword needs two labels: " + std::string(brtl::trim(text)));
    return;
  }
  const Label ref = resolve(w[0], crystal);
  if (ref.text.find('_') == std::string::npos) {
    fail("The name " + ref.text + " does not fit any known code-name of Brantle ");
    return;
  }
  if (ref.code_name == 0) {
    fail("Code-name not found for parameter name: " + ref.text);
    return;
  }
  const int cn = ref.code_name;
  // Names 1 to 12 belong to an atom, so one must have been found; 13 to 18 need a molecule
  // selector instead.
  if (cn <= 12 && ref.atom == 0) {
    fail("Incompatible option for parameter name: " + ref.text);
    return;
  }
  Element first;
  if (cn <= 5) {
    first = atom_element(crystal, ref, cn);
  } else if (cn <= 11) {
    if (ref.molecule != 0) {
      fail("Option no valid");
      return;
    }
    // Terms 6 to 11 exist for free atoms only, so a label found in a molecule has been refused
    // before this step.
    first = atom_element(crystal, ref, cn);
  } else if (cn == 12) {
    // Name 12 covers six terms and has no single code to follow, so it can't be the reference,
    // though it may be a later label.
    fail(ref.molecule == 0 ? "No refinable parameter was selected for " + ref.text : std::string("Option no valid"));
    return;
  } else if (cn <= 18) {
    if (ref.selector == -1) {
      fail("Option no valid");
      return;
    }
    if (ref.selector < -1) {
      fail("No refinable parameter was selected for " + ref.text);
      return;
    }
    int m = 0;
    if (!selected_molecule(crystal, ref, m)) return;
    first = molecule_element(crystal, m, cn);
  } else {
    fail("No refinable parameter was selected for " + ref.text);
    return;
  }
  if (*first.code == 0) {
    fail("No refinable parameter was selected for " + ref.text);
    return;
  }
  // Copied before any tie because a later label may name the reference again and overwrite its
  // multiplier, which would change the default factor of the labels after it.
  const float first_mult = *first.mult;

  // Ties one quantity to the first parameter.  A quantity that already
  // follows it only takes the factor: dropping its code would release the
  // first parameter itself.
  auto tie = [&](Element e, const int* to, float factor) {
    // The drop has to come before the target is read. With reference code 5, dropping code 3 may
    // lower the 5 to 4, and reading through the pointer afterwards picks up the new value.
    if (*e.code != 0 && *e.code != *to) Drop_Code_MolCrys(*e.code, crystal);
    *e.mult = factor;
    *e.code = *to;
  };

  for (std::size_t i = 1; i < w.size(); ++i) {
    const Label l = resolve(w[i], crystal);
    if (l.text.find('_') == std::string::npos) {
      fail("No Brantle code-name was found for " + l.text);
      return;
    }
    if (l.code_name == 0) {
      fail("Code-name not found for " + l.text);
      return;
    }
    const int c = l.code_name;
    if (c <= 12 && l.atom == 0) {
      fail("Incompatible option for parameter name: " + l.text);
      return;
    }
    float factor = first_mult;
    int ifactor = 0;
    // A number after a label is its factor and is skipped as a word: in X_C1 X_C2 0.5 the second
    // label gets 0.5 and the loop moves past it. Without a number the reference's multiplier
    // serves.
    if (i + 1 < w.size() && detail::one_number(w[i + 1], factor, ifactor)) ++i;
    int relations = 1;
    if (c <= 5) {
      tie(atom_element(crystal, l, c), first.code, factor);
    } else if (c <= 11) {
      if (l.molecule != 0) {
        fail("Option no valid");
        return;
      }
      tie(atom_element(crystal, l, c), first.code, factor);
    } else if (c == 12) {
      // Each of the six terms follows its counterpart, so both sides need a free atom. A reference
      // above 11 names a molecule quantity and may have no atom to take terms from.
      if (l.molecule != 0 || ref.molecule != 0 || cn > 11) {
        fail("Option no valid");
        return;
      }
      // The code is taken term by term from the reference atom, whichever of its quantities was
      // named; a term whose counterpart has code 0 ends with code 0 as well.
      for (int t = 6; t <= 11; ++t) {
        const Element from = atom_element(crystal, ref, t);
        tie(atom_element(crystal, l, t), from.code, factor);
      }
      // Together with the initial 1 this counts six relations, one for each term.
      relations += 5;
    } else if (c <= 18) {
      if (l.selector == -1) {
        fail("Option no valid");
        return;
      }
      // For a later label, no number means every molecule, unlike for the reference. The
      // reference's own molecule may be among them; it keeps its code and only takes the factor.
      if (l.selector == 0 && !l.bad_selector) {
        for (int m = 1; m <= molecules(crystal); ++m) tie(molecule_element(crystal, m, c), first.code, factor);
        relations = molecules(crystal);
      } else if (l.selector >= 1 || l.bad_selector) {
        int m = 0;
        // For an unreadable number this call serves only to set the error.
        if (!selected_molecule(crystal, l, m)) return;
        tie(molecule_element(crystal, m, c), first.code, factor);
      }
    }
    // Reached only when the label was accepted, so a refused label adds nothing to the count.
    Num_Relations += relations;
  }
}

}  // namespace BRTL_Parameter_Codes
