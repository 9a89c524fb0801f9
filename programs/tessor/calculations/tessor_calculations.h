// The cell, space-group and symmetry calculations of the calculator: cell
// metrics and the reduced cell, the operator converters and listings, the
// star of the propagation vector, the space-group summary and catalogue, site
// symmetry with its displacement constraints and the thermal conversions.
//
// Every routine works on the job state (tessor_state.h and the state block
// below) and writes its lines through WRITE_INFO.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <span>

#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"
#include "brtl_text.h"
#include "tessor_state.h"
#include "tessor_structure.h"

namespace tessor {

// ---------------------------------------------------------------------------
// Job state of the cell and symmetry keywords.
namespace CELL_SYMMETRY_MODULE {

// Derived cell quantities (VOLUME_CALCULATION).
inline std::array<float, 6> reciprocal_unit_cell{};   // a*, b*, c*, alpha*, beta*, gamma*
inline std::array<float, 6> reciprocal_cell{};        // a*, b*, c*, cos alpha*, cos beta*, cos gamma*
inline float reciprocal_volume = 0.0f;
inline brtl::Mat3f orth_matrix{}, reciprocal_orth_matrix{};
inline brtl::Mat3f metric_tensor{}, reciprocal_metric_tensor{};
inline std::array<float, 6> niggli_cell{};
inline bool niggli_requested = false;
inline brtl::Mat3f& UB_matrix = UB_MATRIX;     // the job's orientation matrix

// The symbol of the group last installed, kept when a later symbol is refused.
inline std::string installed_symbol;

// Space-group catalogue filters (LIST_SG).
inline std::array<bool, 7> list_sg_system{};   // triclinic .. cubic
inline std::array<bool, 7> list_sg_lattice{};  // P A B C I F R
inline std::array<bool, 14> list_sg_laue{};    // Laue classes 1 .. 14 (index - 1)
inline bool list_sg_on = false;

// Operator listing options (WRITE_SYM_OP).
inline bool write_symm_op_on = false, write_symm_op_shelx = false, write_symm_op_spf = false;
inline bool write_symm_op_spf_x = false, write_symm_op_one_line = false, write_symm_op_condensed = false;
inline bool apply_symm_op_on = false;

// Site information request (SITE_INFO).
inline constexpr int MAX_SITE_INFO_LABELS = 20;
inline bool site_info_on = false, site_info_pcr = false, site_info_pcr_mag = false, site_info_all = false;
inline int site_info_label_count = 0;
inline std::array<brtl::FString<32>, MAX_SITE_INFO_LABELS + 1> site_info_label;

// The generated atom list: orbits collected by SITE_INFO.
inline constexpr int MAX_CELL_ATOMS = 230400;
// Each holds the values of the atom whose orbit it belongs to, its U_ij
// turned by the operator that gives its position.
struct CELL_ATOM_TYPE {
  brtl::FString<16> label;
  brtl::FString<4> type;
  brtl::Vec3f coord{};
  ATOM_ENTRY atom;
};
inline std::vector<CELL_ATOM_TYPE> cell_atoms;

// The supercell: the sub-cell it was made from and the cell it gave.
inline bool supercell_made = false;
inline UNIT_CELL_TYPE supercell_sub_cell, supercell_cell;

// Thermal parameters of the THERM keyword.
inline bool therm_defined = false, therm_aniso = false;
inline bool therm_u_iso = false, therm_b_iso = false;  // with THERM_UIJ, THERM_BIJ, THERM_BETA
inline int nb_therm_values = 0;
inline std::array<float, 21> therm_values{};  // 1-based
inline bool adp_eigen_listing_on = false;
inline brtl::FString<48> adp_eigen_message;

// Start values (run by TESSOR_INIT).
void CELL_SYMMETRY_INIT();

}  // namespace CELL_SYMMETRY_MODULE
using namespace CELL_SYMMETRY_MODULE;

// ---------------------------------------------------------------------------
// Cell metrics.  VOLUME_CALCULATION("out") lists the cell; any other mode
// ("no_out") only brings the derived quantities up to date.
void VOLUME_CALCULATION(std::string_view mode);
// Whether a cell has a volume and a direct and a reciprocal Cartesian
// matrix that are not singular, judged whatever its scale (a cell of 10000 A
// edges as one of 1 A); the test VOLUME_CALCULATION makes, so that a cell
// the keyword takes is never refused when its quantities are computed.
bool CELL_HAS_VOLUME(const brtl::Vec3f& len, const brtl::Vec3f& ang);
void ORTHOG(const brtl::Vec3f& len, const brtl::Vec3f& ang, brtl::Mat3f& m);
void METRIC(const brtl::Vec3f& len, const brtl::Vec3f& ang, brtl::Mat3f& g);
void MATINV(const brtl::Mat3f& m, brtl::Mat3f& inv, int& status);
void CALCUL_CELL_STAR();
void CALCUL_Q_D_STL(const brtl::Vec3f& hkl, float& q, float& d, float& stl);
void WRITE_UB_MATRIX();
// Niggli cell of the current cell.
void Niggli_cell_BRTL();

// Small 3-D helpers.
float TRANSMISSION(float mu, float t);
void LENGTH(const brtl::Mat3f& m, const brtl::Vec3f& v, float& l);
void MATVEC(const brtl::Mat3f& m, const brtl::Vec3f& v, brtl::Vec3f& w);
void SCALPR(const brtl::Vec3f& u, const brtl::Vec3f& v, float& s);
void GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(const brtl::Mat3f& m, brtl::Mat3f& c);
void GET_MATRIX_TRANSPOSEE_33(const brtl::Mat3f& m, brtl::Mat3f& t);
float MATRIX_DETERMINANT_33(const brtl::Mat3f& m);
brtl::Vec3f MV_PRODUCT(const brtl::Vec3f& v, const brtl::Mat3f& m);
void GET_MAT_FROM_SETTING(std::string_view text, int row, char letter, brtl::Mat3f& m);

// ---------------------------------------------------------------------------
// Operators: texts and matrices of the job's operator list.
void DECODE_SYM_OP();
void GET_OP_MAT();
void GET_OP_XYZ();
// Texts "x-y+1/2" (cleaned in place) to the rows of rot and trans.  False
// when a component holds something that is no term.
bool GET_OP_ROT_TRANS(std::array<std::string, 3>& texts, brtl::Mat3f& rot, brtl::Vec3f& trans);
void GET_OP_STRING(const brtl::Mat3f& rot, const brtl::Vec3f& trans, std::array<std::string, 3>& texts);
void GET_OPERATION(const brtl::Mat3f& rot, const brtl::Vec3f& trans, std::string& kind);
void MATRICE_IDENTITY(const brtl::Mat3f& rot, bool& is_identity, bool& is_minus_identity);
void GET_NEW_COORD(int atom, int op, brtl::Vec3f& xyz);

// Listings and cards.
void WRITE_SYMM_OP_MAT();
void WRITE_SYMM_OP_XYZ();
void apply_symm();
void WRITE_SHELX_SYMM_CARD();
void WRITE_SPF_SYMM_CARD();
void WRITE_SYMM_ON_ONE_LINE();
void GET_SHELX_NLATT();

// The species of a chemical type: the type itself without a sign; with the
// sign ("+" first, else "-") as its last character, the type without its
// last two characters (Fe3+ gives Fe, O2- gives O); otherwise the part before
// the sign (Na+1 gives Na).
std::string GET_SPECIE_FROM_TYPE(std::string_view type);

// Star of the propagation vector.
void STAR_K_BRTL();
void STAR_K_OWN();
// True when ka - kb is a vector of the reciprocal lattice of the centred
// cell named by `lattice` (P A B C I F R), within 1e-4.
bool CHECK_EQUIV_K(const brtl::Vec3f& ka, const brtl::Vec3f& kb, char lattice);

// Space-group catalogue and tests.
void list_space_groups();
// Features of the current group (WRITE_SG).
void WRITE_CURRENT_SPACE_GROUP(std::string_view symbol);
void LIST_LAUE_CLASS();
void WRITE_SPACE_GROUP(int& listed, int first, int last, int& n_enantio, int& n_chiral, int& n_polar);
bool TEST_BRAVAIS(std::string_view symbol);
bool TEST_LAUE(std::string_view laue);
bool TEST_ENANTIO(int number);
bool TEST_CHIRAL(int number);
bool TEST_POLAR_2(std::string_view point_group);
bool TEST_POLAR(int number);
void TEST_HKL_EQUIV_CONDITION(int number);
void get_MOVE_string(std::string& text);

// Space-group information and site symmetry.  A group is defined when one
// has been given and built with its number of the tables; the structure has
// a group when it is defined or known by its operators alone (a setting no
// table numbers, such as a matrix leaves).
bool SPACE_GROUP_DEFINED();
bool STRUCTURE_HAS_SPACE_GROUP();
// The group of SPG_SYMBOL installed and listed.  A rhombohedral symbol is
// judged against the cell held, or `file_cell` where a file's group line
// comes before its cell (a PCR file): one that names the other axes is
// refused.
void SPACE_GROUP_INFO(const std::optional<std::array<float, 6>>& file_cell = std::nullopt);
// The symbol the written files name the group by: the one given
// (SPG_SYMBOL), in the Hall notation's case where it is the group's Hall
// symbol ("-P 2YBC (0 0 3)" read from a QBF job is written "-P 2ybc (0 0 3)").
std::string written_group_symbol();
// The job's operator list (the texts and matrices) made from SPG.
void SET_JOB_OPERATORS();
void WRITE_SYMM_OP_REDUCED_SET();
void GET_SITE_INFO(std::string_view mode);
void GET_ATOMBET_CTR(const brtl::Vec3f& x, std::array<float, 6>& betas,
                     const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& group, int& next_code,
                     std::array<float, 6>& codes);
void GET_SITE_MULTIPLICITY(const brtl::Vec3f& x, int& mult);

// Supercell.
void WRITE_SUPERCELL();
void GET_NEW_LABEL(std::string_view label, int k, std::string& new_label);
void WRITE_SUPERCELL_COORD(int k, int count, std::string_view label, std::string_view symbol, float occupation,
                           const brtl::Vec3f& x, std::string_view tag);
// Each copy of an atom takes all its values (type, displacement values and
// their kind, the fraction of the site), the new label and position; in the
// supercell (group P 1) every site is a general one, so the site-weighted
// occupancy of a copy is its fraction of the site.
void GENERATE_ATOMS_IN_SUPERCELL(std::span<const ATOM_ENTRY> atoms);
// The supercell filled from the generated atom list when it holds atoms,
// else from the atom list.
void SUPERCELL_ATOMS();

// Thermal parameters.
void calc_therm_iso();
void calc_therm_aniso();
void diag_matrice();
void CHECK_ADP(const std::array<float, 6>& adp, brtl::Vec3f& eig, brtl::Vec3f& msd, std::string& message,
               bool listing);

// The atom table (positions, or displacement parameters with WRITE_ADP).
void WRITE_ATOM_LIST();
// Feature lines.
void WRITE_QVEC();
void WRITE_ZUNIT_FEATURES();
void WRITE_MOLECULAR_FEATURES();

// Keyword side: the parse of the calculator keywords of this area (true
// when the keyword is one of them) and their actions.
bool IDENTIFICATION_CELL_SYMMETRY_KEYWORDS(std::string_view keyword);
bool RUN_CELL_SYMMETRY_KEYWORD(std::string_view keyword);

// Lines that a library routine writes on a unit, caught on a scratch unit.
template <class F>
std::vector<std::string> unit_listing(F&& writer);
std::vector<std::string> read_scratch_unit(int unit);
int open_scratch_unit();

template <class F>
std::vector<std::string> unit_listing(F&& writer) {
  int u = open_scratch_unit();
  if (u < 0) return {};
  writer(u);
  return read_scratch_unit(u);
}

}  // namespace tessor
