// The refined state back into the model: every quantity with a code takes its
// refinable parameter, scaled by its own multiplier, and (where the member
// says so) its standard deviation; and the clearing of all codes before the
// code lines of a job are read.
//
// Mode: only the first character of the text counts, "s" when absent; "S"/"s"
// adds Refinable_Shifts, "V"/"v" takes Refinable_Values, anything else leaves
// the quantities (standard deviations are still set).  A code above
// Num_Refinable stops the update with "Number of Refinable parameters is
// wrong" in err_codes_mess; quantities before it keep their new values.
#pragma once

#include <optional>
#include <string_view>

#include "BRTL_Atom_TypeDef_magnetic.h"
#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Parameter_Codes_nonatomic.h"
#include "BRTL_Parameter_Codes_state.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes {

// The description of a magnetic model, as far as the refinement codes need
// it: "Spherical_Frame" when the moments are refined as modulus, phi and
// theta, any other text for components along the crystal axes.
struct MAGNETIC_MODEL_TYPE {
  brtl::FString<15> Frame;
};

// The spherical frame is meant (exact case, trailing blanks ignored).
inline bool spherical_frame(const MAGNETIC_MODEL_TYPE& model) { return model.Frame == "Spherical_Frame"; }

// Atoms: x, y, z, Biso, occupancy, the six anisotropic terms; deviations set.
void Update_Model_From_State(BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms,
                             std::optional<std::string_view> mode = std::nullopt);
// Magnetic atoms, in the vector column given by each atom's Num_Kvectors:
// the real and imaginary moment components (spherical fields when the model's
// frame is spherical; deviations only in the modes s and v), the phase and
// the twelve coefficients; then, when given, the domain populations.
void Update_Model_From_State_2(MAGNETIC_ATOM_LIST_TYPE& atoms, const MAGNETIC_MODEL_TYPE& model,
                               std::optional<std::string_view> mode = std::nullopt,
                               MAGNETIC_DOMAINS_TYPE* domains = nullptr);
// Free atoms, then each molecule; no deviations.
void Update_Model_From_State_3(BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& crystal,
                               std::optional<std::string_view> mode = std::nullopt);
// Atoms of the molecule, centre, orientation, L, T and S terms; no deviations.
void Update_Model_From_State_4(BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule,
                               std::optional<std::string_view> mode = std::nullopt);
// Value of each entry; deviations into Sigma.
void Update_Model_From_State_5(NONATOMIC_PAR_LIST_TYPE& list, std::optional<std::string_view> mode = std::nullopt);

inline void Update_Model_From_State(MAGNETIC_ATOM_LIST_TYPE& atoms, const MAGNETIC_MODEL_TYPE& model,
                                    std::optional<std::string_view> mode = std::nullopt,
                                    MAGNETIC_DOMAINS_TYPE* domains = nullptr) {
  Update_Model_From_State_2(atoms, model, mode, domains);
}
inline void Update_Model_From_State(BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE& crystal,
                                    std::optional<std::string_view> mode = std::nullopt) {
  Update_Model_From_State_3(crystal, mode);
}
inline void Update_Model_From_State(BRTL_Molecular_Crystals::MOLECULE_TYPE& molecule,
                                    std::optional<std::string_view> mode = std::nullopt) {
  Update_Model_From_State_4(molecule, mode);
}
inline void Update_Model_From_State(NONATOMIC_PAR_LIST_TYPE& list, std::optional<std::string_view> mode = std::nullopt) {
  Update_Model_From_State_5(list, mode);
}

// Sets to zero the code and multiplier of every refinable quantity of each
// object given (values, deviations and the refinable vectors are kept):
// magnetic atoms in all twelve vector columns, domains in both parts.
void Clear_Refinement_Codes(BRTL_Atom_TypeDef::ATOM_LIST_TYPE* atoms = nullptr,
                            MAGNETIC_ATOM_LIST_TYPE* magnetic_atoms = nullptr,
                            MAGNETIC_DOMAINS_TYPE* domains = nullptr,
                            BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE* crystal = nullptr,
                            BRTL_Molecular_Crystals::MOLECULE_TYPE* molecule = nullptr,
                            NONATOMIC_PAR_LIST_TYPE* list = nullptr);

}  // namespace BRTL_Parameter_Codes
