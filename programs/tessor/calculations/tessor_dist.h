// Geometry of the current structure: atom labels resolved to coordinates,
// distances and their symmetry equivalents, new points along a bond,
// coordinate differences, angles and centroids.  The routines read the
// request lists of the job state (GEOMETRY_MODULE) and write their lines
// through WRITE_INFO.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Math_types.h"

namespace tessor {

// Empties the geometry requests (run by TESSOR_INIT).
void GEOMETRY_INIT();

// Resolves label `which` of entry `entry` of the list "dist", "diff" or
// "ang" (or "plane"); a label "C1_$3" names atom C1 under operator 3.  On success the
// coordinates are in label_coord, atom_number is the atom's index and found
// is raised; otherwise a message is written, atom_number is 0 and found is
// left as it was.
// The atom whose label is `label` (whole, case aside): its index, or 0.
// Where several atoms hold it (the repeated labels of a P 1 file) it names
// none, and `why` says so ("is the label of 2 atoms: it names no one
// atom"); where none does, `why` is empty.
int ATOM_OF_LABEL(std::string_view label, std::string& why);
void GET_LABEL_ATOM_COORD(std::string_view list, int entry, int which, int& atom_number, bool& found);
// Distance in A between two points given in fractional coordinates, in the
// metric of the current cell; scalar_product receives its square.
void DISTANCE_CALCULATION(const brtl::Vec3f& x1, const brtl::Vec3f& x2, float& d);
// scalar_product = (a2 - a1) . G . (b2 - b1), in A2.
void SCALAR_PRODUCT(const brtl::Vec3f& a1, const brtl::Vec3f& a2, const brtl::Vec3f& b1, const brtl::Vec3f& b2);

void CALCUL_DISTANCES();
void CALCUL_DIFFERENCES();
// Lists the operator and lattice images of atom `atom_number` around xyz_1
// ("dist": those between the distance limits; "diff": every image with its
// difference vector).
void GENERATE_EQUIV_ATOM(std::string_view label_1, std::string_view label_2, const brtl::Vec3f& xyz_1,
                         int atom_number, std::string_view mode);
// Angle p1-p2-p3 (p4 all below -98) or between the bonds p2->p1 and p3->p4.
// False when a bond has zero length (no angle is defined).
bool ANGLE_CALCULATION(const brtl::Vec3f& p1, const brtl::Vec3f& p2, const brtl::Vec3f& p3, const brtl::Vec3f& p4,
                       float& angle);
void CALCUL_ANGLES();
void CALCUL_BARYCENTRE();

// Least-squares planes of the plane list, in fractional coordinates.
void CALCUL_PLANE();
// Lengths of the stored vector pairs and their angle, space "direct" or
// "reciprocal".
void CALCUL_VECTOR_ANGLE(std::string_view space);
// The coordination polyhedron of the CONN centre: its neighbours up to
// dmax, with SHAPE the input file of the shape program and with VOL its
// volume.
void CALCUL_CONNECT();
// The CIF bond row of a ligand: "C1    O1       1.23456  .  ?" for the
// identity without shift, else " n_klm ?" with the operator number and 5 plus
// each lattice translation.
std::string CIF_BOND_ROW(std::string_view centre, std::string_view ligand, float d, int op, const std::array<int, 3>& t);
// "shape_" + label + ".dat", the label's path separators and dots made "_".
std::string SHAPE_FILE_NAME(std::string_view label);
// The connectivity report of CONN (one atom, the atoms of one type or
// species, or every atom), with bond-length distributions and bond-valence
// sums; the SHAPE and VOL polyhedra come first.
void CALCUL_CONNECTIVITY_ATOM();
// Bond-length distributions by pair of species from the neighbour table of
// the last distance listing of the same atoms, written on `unit`.
void CALC_PDB(const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atom_list, float d_max, int unit);
// GET_SPECIE_FROM_TYPE (the species of an atom type) is in tessor_calculations.h.
// "Fe3+" gives 3, "O2-" -2, "Ca+2" 2, "Cl" 0.
int GET_CHARGE_FROM_SPECIE(std::string_view type);
// The operator of a bond line's tail "(1,0,0)   -x+1/2,y,-z" as a text with
// the translation included: "(3/2-x,y,-z)".
std::string GET_SYM_OP_LIGAND(std::string_view text);
// Rows of the CIF loops _geom_bond and _geom_angle made of a bond or angle
// line of the distance listing; "" when the line is none.
std::string DIST_CIF_ROW(std::string_view line);
std::string ANG_CIF_ROW(std::string_view line);
// The row of a line added to conn_lines (bonds) or conn_angle_lines (angles).
void WRITE_DIST_CIF(std::string_view line);
void WRITE_ANG_CIF(std::string_view line);
// Number of the group operator whose symbol is `text` (unchanged when none).
void GET_SYM_OP_NB(std::string_view text, int& number);
// Mode "s": the rotation part of the components ("-x+1/2" gives "-x");
// otherwise each output component gets the rotation text of matrix row i.
void GET_OPR(const std::array<std::string, 3>& in, const brtl::Mat3f& m, std::array<std::string, 3>& out,
             std::string_view mode);
// Product of two 3x3 matrices typed at the prompt (MATMUL).
void MULTI_MATRIX();
// Tolman cone angle of the Tolman set.
void CALCUL_TOLMAN_CONE_ANGLE();

// Keyword side: what DIST, DIST_MULT, DIST_PLUS, DIST_DHA, DIFF, ANG, BARY,
// PLANE, DIR_ANG, REC_ANG and TOLMAN store, and their actions.  True when the keyword belongs here.
bool IDENTIFICATION_GEOMETRY_KEYWORDS(std::string_view keyword);
bool RUN_GEOMETRY_KEYWORD(std::string_view keyword);

}  // namespace tessor
