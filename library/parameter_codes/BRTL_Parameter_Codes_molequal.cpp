/*
 * Ties quantities of a molecule to the refinable parameter of a reference quantity. The first word
 * of the line names the reference, which must already carry a code; each later name takes over
 * that code with its own multiplier, after any other parameter it held has been dropped. A failure
 * is reported through err_codes and ends the line, while partners tied before it stay tied.
 */
#include <string>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_molcrys.h"
#include "BRTL_Parameter_Codes_molecule.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

namespace {

void fail(std::string_view text) { brtl::set_error(err_codes, err_codes_mess, text); }

struct MolRef {
  int* code = nullptr;
  float* mult = nullptr;
};

// Quantity p of the molecule: 1 to 5 of atom j (1-based), 13 to 18 of the
// molecule itself.
MolRef quantity(MOLECULE_TYPE& m, int p, int j) {
  // j may be 0 for p from 13 on, where this index is not used; for p from 1 to 5 the caller must
  // have found the atom.
  const std::size_t a = static_cast<std::size_t>(j - 1);
  if (p >= 1 && p <= 3) return {&m.Atom_Coord_Code[a][p - 1], &m.Atom_Coord_Mult[a][p - 1]};
  if (p == 4) return {&m.Atom_Biso_Code[a], &m.Atom_Biso_Mult[a]};
  if (p == 5) return {&m.Atom_Occ_Code[a], &m.Atom_Occ_Mult[a]};
  if (p >= 13 && p <= 15) return {&m.Centre_Code[p - 13], &m.Centre_Mult[p - 13]};
  if (p >= 16 && p <= 18) return {&m.Orient_Code[p - 16], &m.Orient_Mult[p - 16]};
  return {};
}

int find_label(const MOLECULE_TYPE& m, std::string_view label) {
  const int n = detail::usable_molecule_atoms(m);
  for (int j = 1; j <= n; ++j)
    if (detail::label_matches(m.Atom_Label[static_cast<std::size_t>(j - 1)].view(), label)) return j;
  return 0;
}

void drop_from_molecule(int N, MOLECULE_TYPE& m) {
  Drop_Code_Molecule(N, m);
}

}  // namespace

void Read_Equal_Molecule(std::string_view line, MOLECULE_TYPE& molecule) {
  init_err_codes();
  const auto w = detail::words_of(line, 30, 20);
  if (w.size() < 2) {
    fail("EQUAL keyword needs two labels: " + std::string(brtl::trim_right(line)));
    return;
  }
  const std::string& ref = w[0];
  const std::size_t us = ref.find('_');
  if (us == std::string::npos) {
    fail("The name " + ref + " does not fit any known code-name of Brantle ");
    return;
  }
  const int ref_p = detail::code_name_number(std::string_view(ref).substr(0, us + 1), Atom_Code_Names);
  if (ref_p == 0) {
    fail("Code-name not found for parameter name: " + ref);
    return;
  }
  if (ref_p >= 6 && ref_p <= 12) {
    fail("Incompatible Code-name for parameter name: " + ref);
    return;
  }
  const int ref_j = find_label(molecule, std::string_view(ref).substr(us + 1));
  if (ref_p <= 5 && ref_j == 0) {
    fail("Incompatible relation: " + ref);
    return;
  }
  // The range test has to come first, because quantity returns null pointers above 18.
  if (ref_p > 18 || *quantity(molecule, ref_p, ref_j).code == 0) {
    fail("No refinable parameter was selected for " + ref);
    return;
  }
  // Looked up at each use, since dropping a partner's old parameter lowers the higher codes. With
  // the reference at 5 and a partner at 3, the drop moves the reference to 4, and 4 is what the
  // partner receives.
  auto ref_code = [&]() { return *quantity(molecule, ref_p, ref_j).code; };
  const float ref_mult = *quantity(molecule, ref_p, ref_j).mult;
  std::size_t i = 1;
  while (i < w.size()) {
    const std::string& name = w[i++];
    const std::size_t u = name.find('_');
    if (u == std::string::npos) {
      fail("No Brantle code-name was found for " + name);
      return;
    }
    const int p = detail::code_name_number(std::string_view(name).substr(0, u + 1), Atom_Code_Names);
    if (p == 0) {
      fail("Code-name not found for " + name);
      return;
    }
    if ((p >= 6 && p <= 12) || p > 18) {
      fail("Incompatible Code-name for " + name);
      return;
    }
    const int j = find_label(molecule, std::string_view(name).substr(u + 1));
    if (p <= 5 && j == 0) {
      fail("Incompatible relation: " + name);
      return;
    }
    const float factor = detail::partner_factor(w, i, ref_mult);
    // A drop releases every quantity of the molecule that shares the old code, not just this
    // partner.
    const int current = *quantity(molecule, p, j).code;
    // A quantity that already follows the reference keeps its code.
    if (current != 0 && current != ref_code()) drop_from_molecule(current, molecule);
    // A partner that already shares the code still gets the new factor and is counted as a
    // relation.
    MolRef t = quantity(molecule, p, j);
    *t.code = ref_code();
    *t.mult = factor;
    ++Num_Relations;
  }
}

}  // namespace BRTL_Parameter_Codes
