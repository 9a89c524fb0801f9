/*
 * Carries the refinable-parameter vectors back into the model objects, and separately zeroes the
 * codes that link the two. Each update builds one Updater, which resets the module error pair and
 * fixes the mode, then hands the object's fields one by one to apply; the first false ends the
 * whole walk. The vectors are only read here, while model fields and the error pair are written.
 * Shift mode accumulates, so running it twice on the same shifts adds them twice; value mode can
 * be repeated with the same result.
 */
#include "BRTL_Parameter_Codes_update.h"

#include "BRTL_Parameter_Codes_fields.h"
#include "BRTL_Parameter_Codes_work.h"

namespace BRTL_Parameter_Codes {

namespace {

// One update pass: the mode and whether the quantities met so far were in
// range.
struct Updater {
  char mode = 's';
  // Latches to false at the first bad code, after which apply refuses every further quantity of
  // this pass.
  bool ok = true;

  // Empty text differs from absent text: it gives a blank, which selects neither shifts nor
  // values, while absent text keeps 's'.
  explicit Updater(std::optional<std::string_view> text) {
    init_err_codes();
    if (text) mode = text->empty() ? ' ' : (*text)[0];
  }
  bool shifts() const { return mode == 's' || mode == 'S'; }
  bool values() const { return mode == 'v' || mode == 'V'; }

  // Quantity q with code c and multiplier m; its deviation into *sigma when
  // given.  False once a code lies beyond the refinable parameters.
  bool apply(float& q, int c, float m, float* sigma = nullptr) {
    if (!ok) return false;
    // A fixed quantity counts as success and keeps both its value and its earlier deviation.
    if (c == 0) return true;
    // The length test covers a Num_Refinable larger than the vectors. Only Refinable_Values is
    // measured, so the shifts and sigmas must have the same length, as Allocate_Refinable_Vectors
    // gives them.
    if (c < 0 || c > Num_Refinable || c > static_cast<int>(Refinable_Values.size())) {
      brtl::set_error(err_codes, err_codes_mess, "Number of Refinable parameters is wrong");
      ok = false;
      return false;
    }
    // With code 3 and multiplier 0.5 the element is 2: a shift of 0.02 moves 0.25 to 0.26, whereas
    // a parameter value of 0.6 replaces it by 0.3.
    const std::size_t k = static_cast<std::size_t>(c - 1);
    if (shifts()) q = q + Refinable_Shifts[k] * m;
    else if (values()) q = Refinable_Values[k] * m;
    if (sigma) *sigma = m * Refinable_Sigmas[k];
    return true;
  }
};

bool update_atom(Updater& u, BRTL_Atom_TypeDef::ATOM_TYPE& a, bool sigmas) {
  for (int j = 0; j < 3; ++j)
    if (!u.apply(a.Coords[j], a.Coords_Code[j], a.Coords_Mul[j], sigmas ? &a.Coords_Std[j] : nullptr)) return false;
  if (!u.apply(a.Biso, a.Biso_Code, a.Biso_Mul, sigmas ? &a.Biso_Std : nullptr)) return false;
  if (!u.apply(a.Occ, a.Occ_Code, a.Occ_Mul, sigmas ? &a.Occ_Std : nullptr)) return false;
  for (int j = 0; j < 6; ++j)
    if (!u.apply(a.Aniso[j], a.Aniso_Code[j], a.Aniso_Mul[j], sigmas ? &a.Aniso_Std[j] : nullptr)) return false;
  return true;
}

// Passes no deviation pointers. The order of the groups matters only on failure, when it decides
// which terms already hold new values.
bool update_molecule(Updater& u, MOLECULE_TYPE& m) {
  const int n = detail::usable_molecule_atoms(m);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < 3; ++j)
      if (!u.apply(m.Atom_Coord[i][j], m.Atom_Coord_Code[i][j], m.Atom_Coord_Mult[i][j])) return false;
    if (!u.apply(m.Atom_Biso[i], m.Atom_Biso_Code[i], m.Atom_Biso_Mult[i])) return false;
    if (!u.apply(m.Atom_Occ[i], m.Atom_Occ_Code[i], m.Atom_Occ_Mult[i])) return false;
  }
  for (int j = 0; j < 3; ++j)
    if (!u.apply(m.Centre[j], m.Centre_Code[j], m.Centre_Mult[j])) return false;
  for (int j = 0; j < 3; ++j)
    if (!u.apply(m.Orient[j], m.Orient_Code[j], m.Orient_Mult[j])) return false;
  for (int j = 0; j < 6; ++j)
    if (!u.apply(m.L_Tensor[j], m.L_Code[j], m.L_Mult[j])) return false;
  for (int j = 0; j < 6; ++j)
    if (!u.apply(m.T_Tensor[j], m.T_Code[j], m.T_Mult[j])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!u.apply(m.S_Tensor[i][j], m.S_Code[i][j], m.S_Mult[i][j])) return false;
  return true;
}

}  // namespace

void Update_Model_From_State(ATOM_LIST_TYPE& atoms, std::optional<std::string_view> mode) {
  Updater u(mode);
  const int n = detail::usable_atoms(atoms);
  for (int i = 0; i < n; ++i)
    if (!update_atom(u, atoms.Atoms[i], true)) return;
}

void Update_Model_From_State_2(MAGNETIC_ATOM_LIST_TYPE& atoms, const MAGNETIC_MODEL_TYPE& model,
                               std::optional<std::string_view> mode, MAGNETIC_DOMAINS_TYPE* domains) {
  Updater u(mode);
  const bool sph = spherical_frame(model);
  // In any other mode the moment deviations stay as they were, though those of the phase and
  // coefficients are still written.
  const bool moment_sigmas = u.shifts() || u.values();
  const int n = detail::usable_magnetic_atoms(atoms);
  for (int i = 0; i < n; ++i) {
    auto& a = atoms.Atom[i];
    const int c = a.Num_Kvectors;
    // An atom with a column number out of range is skipped without an error, and the pass goes on.
    if (c < 1 || c > BRTL_Atom_TypeDef::max_mag_kvectors) continue;
    const std::size_t k = static_cast<std::size_t>(c - 1);
    // Both frames share one set of codes and multipliers; only the fields of the chosen frame are
    // updated, the other frame's are not recomputed here.
    brtl::Vec3f& re = sph ? a.Moment_Real_Sph[k] : a.Moment_Real[k];
    brtl::Vec3f& re_s = sph ? a.Moment_Real_Sph_Std[k] : a.Moment_Real_Std[k];
    brtl::Vec3f& im = sph ? a.Moment_Imag_Sph[k] : a.Moment_Imag[k];
    brtl::Vec3f& im_s = sph ? a.Moment_Imag_Sph_Std[k] : a.Moment_Imag_Std[k];
    for (int j = 0; j < 3; ++j)
      if (!u.apply(re[j], a.Moment_Real_Code[k][j], a.Moment_Real_Mult[k][j], moment_sigmas ? &re_s[j] : nullptr))
        return;
    for (int j = 0; j < 3; ++j)
      if (!u.apply(im[j], a.Moment_Imag_Code[k][j], a.Moment_Imag_Mult[k][j], moment_sigmas ? &im_s[j] : nullptr))
        return;
    if (!u.apply(a.Phase[k], a.Phase_Code[k], a.Phase_Mult[k], &a.Phase_Std[k])) return;
    for (int j = 0; j < 12; ++j)
      if (!u.apply(a.Coeff[k][j], a.Coeff_Code[k][j], a.Coeff_Mult[k][j], &a.Coeff_Std[k][j])) return;
  }
  if (!domains) return;
  const int nd = detail::usable_domains(*domains);
  // Without chirality the second population of a domain keeps its value and deviation.
  const int nch = domains->Chirality ? 2 : 1;
  for (int d = 0; d < nd; ++d)
    for (int ch = 0; ch < nch; ++ch)
      if (!u.apply(domains->Population[d][ch], domains->Population_Code[d][ch], domains->Population_Mult[d][ch],
                   &domains->Population_Std[d][ch]))
        return;
}

void Update_Model_From_State_3(MOLECULAR_CRYSTAL_TYPE& crystal, std::optional<std::string_view> mode) {
  Updater u(mode);
  const int nf = detail::usable_free_atoms(crystal);
  for (int i = 0; i < nf; ++i)
    if (!update_atom(u, crystal.Free_Atoms[i], false)) return;
  const int nm = detail::usable_molecules(crystal);
  for (int i = 0; i < nm; ++i)
    if (!update_molecule(u, crystal.Molecules[i])) return;
}

void Update_Model_From_State_4(MOLECULE_TYPE& molecule, std::optional<std::string_view> mode) {
  Updater u(mode);
  // The result can be dropped because nothing follows; a failure still shows in err_codes.
  update_molecule(u, molecule);
}

void Update_Model_From_State_5(NONATOMIC_PAR_LIST_TYPE& list, std::optional<std::string_view> mode) {
  Updater u(mode);
  // Keeps the loop inside the list: Npar of 5 with 3 entries visits 3, a negative Npar visits
  // none.
  const int n = std::clamp(list.Npar, 0, static_cast<int>(list.Par.size()));
  for (int i = 0; i < n; ++i) {
    auto& e = list.Par[i];
    if (!u.apply(e.Value, e.Code, e.Multiplier, &e.Sigma)) return;
  }
}

void Clear_Refinement_Codes(ATOM_LIST_TYPE* atoms, MAGNETIC_ATOM_LIST_TYPE* magnetic_atoms,
                            MAGNETIC_DOMAINS_TYPE* domains, MOLECULAR_CRYSTAL_TYPE* crystal, MOLECULE_TYPE* molecule,
                            NONATOMIC_PAR_LIST_TYPE* list) {
  const auto clear = [](int& code, float& mult) {
    code = 0;
    mult = 0.0f;
  };
  // Each pointer is tested on its own, so any combination of objects may be given, including none.
  if (atoms) detail::for_each_list_code(*atoms, clear);
  if (magnetic_atoms) detail::for_each_magnetic_code(*magnetic_atoms, clear);
  if (domains) detail::for_each_domain_code(*domains, clear, true);
  if (crystal) detail::for_each_molcrys_code(*crystal, clear);
  if (molecule) detail::for_each_molecule_code(*molecule, clear);
  if (list) detail::for_each_nonatomic_code(*list, clear);
}

}  // namespace BRTL_Parameter_Codes
