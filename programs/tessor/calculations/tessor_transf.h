// Transformation matrices: the current matrix and its derived matrices, the
// matrix keywords and the transformations of the cell, the typed
// reflections, the atoms and the space group into the new basis.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <array>

#include "BRTL_Math_types.h"

namespace tessor {

namespace TRANSF_MODULE {

inline int matrix_number = 0;               // 0 typed, 1-36 built-in, 37-42 user matrices
inline bool matrix_defined = false;         // the request of the transformation sequence
inline brtl::Mat3f transf_matrix_inverse{};
inline brtl::Mat3f transf_matrix_inv_transp{};
inline std::array<float, 6> new_cell{};
// Standard deviations of the new cell: those of the old cell carried along
// when the matrix only exchanges and reverses axes, zero otherwise.
inline std::array<float, 6> new_cell_esd{};
// The atoms in the new basis (the job's atoms keep theirs unless the
// parameters are updated) and whether FIND_NEW_GROUP identified the group.
inline std::vector<brtl::Vec3f> new_atom_coord;
inline bool new_group_found = false;
// The group follows the cell: found in the tables, or held by its rewritten
// operators (a setting no table holds, |determinant| 1).
inline bool group_turned = false;
// Why the group could not follow a cell whose axes are lattice vectors: an
// operator that is no integral matrix on them (the cell's own lattice is
// not kept by the group's rotations); empty otherwise.
inline std::string group_not_integral;
// The listing switches: each holds while its own listing runs.
inline bool series_triclinic_on = false, series_monoclinic_on = false, series_twin_hexa_on = false,
            series_twin_pseudo_hexa_on = false, series_permutation_on = false;
inline std::array<std::array<float, 6>, 8> monoclinic_cells{};
// The operators of the group in the new basis, x,y,z texts.
inline std::vector<std::string> symm_op_full_text;
inline bool matrix_listing_on = false;  // the matrix-list request
inline std::array<float, 3> translation_vector{};
inline int translation_sign = 1;
inline bool translation_on = false;
inline int obv_rev_twin_law = 1;
inline bool hklf5_on = false;
inline std::array<float, 3> goniometer_angles{};
inline char reduction_centring = 'P';  // lattice letter of REDUCE
// The crystal faces held (indices and distances from the centre) and the
// file they came from.
inline std::vector<brtl::Vec3f> face_indices;
inline std::vector<float> face_distance;
inline std::string faces_file_name;

void TRANSF_INIT();

}  // namespace TRANSF_MODULE
using namespace TRANSF_MODULE;

// The matrix printout and its determinant.
void WRITE_MATRICE();
// The new cell of the current matrix; it replaces the cell when asked.
void TRANSF_CELL_PARAMETERS();
void WRITE_LIST_MATRICE();
// Determinant, inverse and transposed inverse of the current matrix; false
// (with the message) for a singular matrix.
bool GET_MATRICE_INVERSE_TRANSPOSEE();
void TRANSF_HKL();
void TRANSF_COORD();
// Whether the current matrix moves the atoms into the new cell (|determinant|
// up to 1) whatever the group, and gives a group held by its operators
// alone (|determinant| 1).
bool matrix_moves_atoms();
bool matrix_moves_group();
// After the cell: the structure's group rewritten in the new cell
// (FIND_NEW_GROUP, any determinant) unless `group_turned` says it was,
// the caller having lowered it before the transformation; with NO_UPDATE
// only listed, the structure keeping its group as its cell and atoms; the atoms, when `atoms_moved` is
// false, turned with a group that followed (a larger cell whose group the
// tables hold: R on rhombohedral axes to hexagonal ones).  What stays as it
// was in the old cell is said on the screen, and a group kept so is noted:
// the structure files refuse it in the new cell.
// Axes that are no lattice vectors of the structure (a row of the matrix
// neither integral nor integral plus a centring vector of its group, or of
// P with no group) make a cell that holds another crystal: the group is
// kept as it was, and the structure files are refused until a cell or a
// group is given anew.
void TURN_GROUP_AND_ATOMS(bool atoms_moved);
// The rows of the current matrix that are no lattice vectors of the
// structure's group (of P with no group), as "a' = 1/2 1/2 0"; none: empty.
std::vector<std::string> axes_off_lattice();
// The reflections held written in the new cell (file named after the
// reflection file with "_trans.HKL") and read back; false when a file
// could not be written.
bool TRANSF_HKL_FILE();
// Every operator of the group rewritten in the new basis and the group they
// generate identified.
void FIND_NEW_GROUP();
// The operator (W, w) in the basis whose axes are the rows of M: W' = Q W Q^-1
// and w' = Q w modulo 1 with Q = (M^-1)^T; `ok` false when W' is not integral.
void rewrite_operator(const brtl::Mat3f& M, const brtl::Mat3f& W, const brtl::Vec3f& w, brtl::Mat3f& W2,
                      brtl::Vec3f& w2, bool& ok);
// The three blank-free components of the operator (W, w), "x", "-y+1/2", ...
std::array<std::string, 3> operator_components(const brtl::Mat3f& W, const brtl::Vec3f& w);
// The translations of the lattice of the old cell inside the new cell
// (modulo 1, the origin first).
std::vector<brtl::Vec3f> new_cell_lattice_translations(const brtl::Mat3f& M);
// One new axis from a text such as A+B, -A+B, 2A or 1/2A-C (row of M).
bool GET_AXIS_INDEX(std::string_view text, brtl::Vec3f& row);

// The HKLF 5 file of the reflections held under the current matrix as twin
// law, and the obverse/reverse twin file with its class statistics.
void CREATE_HKLF5_FILE();
void TWIN_OBVERSE_REVERSE();
// Every atom becomes s x + t.
void TRANSL_COORD();
// Folds each coordinate once into [0, 1].
void INSIDE_COORD(brtl::Vec3f& x);
// INSIDE: the atoms brought into the unit cell (the list is changed).
void INSIDE_UNIT_CELL();
// Angles converted from mode "EULER" (phi, omega, chi) or "KAPPA" (phi,
// omega, kappa); all three below 0.001 ask for them.
void DIFFRACTOMETER_GEOMETRY(std::string_view mode, std::array<float, 3> angles);

// Primitive, Niggli and conventional cells of the current cell.
void REDUCE_CELL();

// Cell parameters (kind "CELL") or their deviations ("ESD_") from a line of
// 1, 2, 3 or 6 numbers; `ok` false with a message for other counts.
void GET_CELL_PARAM_FROM_LINE(std::string_view line, std::string_view kind, std::array<float, 6>& values, bool& ok);

// Helpers of the matrix actions: a matrix product, a line between two empty
// lines, and a label or type right-aligned in 6 columns (cut to 6).
brtl::Mat3f mat_product(const brtl::Mat3f& a, const brtl::Mat3f& b);
void transf_message(const std::string& text);
std::string field6(std::string_view text);

// The faces in the new cell, with a faces file of FACE cards (the smallest
// integral multiple of the new indices).
void TRANSF_FACES();
std::array<int, 3> integral_face_indices(const brtl::Vec3f& v);

bool IDENTIFICATION_TRANSF_KEYWORDS(std::string_view keyword);
bool RUN_TRANSF_KEYWORD(std::string_view keyword);

}  // namespace tessor
