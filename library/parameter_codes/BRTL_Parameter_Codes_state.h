// The refinement-code state of one refinement job: the refinable-parameter
// vectors, the restraint lists, the relation count, the code-name tables, the
// magnetic-domain record, the module error pair, and the operations every
// code setter shares (allocation, appending, removal, dropping a code).
//
// Codes.  Every refinable quantity of a model object carries an int code and
// a float multiplier: code 0 means fixed, code k (1 to Num_Refinable) means
// the quantity equals multiplier times refinable parameter k.  The codes in
// use are numbered 1 to Num_Refinable without gaps.
//
// Indexing.  Parameter k (1-based) is element k-1 of each vector;
// Refinable_Bounds[k-1] holds lower bound, upper bound and step.  Entries
// above Num_Refinable hold zeros and blank names.  Restraint i is element
// i-1 of its list; a list is "allocated" when it is not empty.
//
// Errors.  err_codes / err_codes_mess; messages are a fixed text followed by
// the offending item without trailing blanks.  The state is global to the
// program and used from one thread.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_magnetic.h"
#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Molecular_Crystals.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Parameter_Codes {

using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_TYPE;
using BRTL_Atom_TypeDef::MAGNETIC_ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::MAGNETIC_ATOM_TYPE;
using BRTL_Molecular_Crystals::MOLECULAR_CRYSTAL_TYPE;
using BRTL_Molecular_Crystals::MOLECULE_TYPE;

// ---- restraint records ------------------------------------------------------
// Atoms are numbers in the asymmetric-unit atom list, in the order of the
// line; Sym_Codes[k-1] belongs to atom k+1 (blank: no symmetry operation).
struct DISTANCE_RESTRAINT_TYPE {
  float Obs = 0.0f;
  float Calc = 0.0f;
  float Sigma = 0.0f;
  std::array<int, 2> Atoms{};
  std::array<brtl::FString<8>, 1> Sym_Codes{};
};

struct ANGLE_RESTRAINT_TYPE {
  float Obs = 0.0f;
  float Calc = 0.0f;
  float Sigma = 0.0f;
  std::array<int, 3> Atoms{};
  std::array<brtl::FString<8>, 2> Sym_Codes{};
};

struct TORSION_RESTRAINT_TYPE {
  float Obs = 0.0f;
  float Calc = 0.0f;
  float Sigma = 0.0f;
  std::array<int, 4> Atoms{};
  std::array<brtl::FString<8>, 3> Sym_Codes{};
};

// ---- magnetic domains -------------------------------------------------------
// Part c (1 or 2) of domain d (1 to Num_Domains) is element [d-1][c-1]; each
// domain has two parts when Chirality is set, else one.
inline constexpr int max_mag_domains = 24;

struct MAGNETIC_DOMAINS_TYPE {
  int Num_Domains = 0;
  bool Chirality = false;
  std::array<std::array<float, 2>, 24> Population{};
  std::array<std::array<float, 2>, 24> Population_Std{};
  std::array<std::array<int, 2>, 24> Population_Code{};
  std::array<std::array<float, 2>, 24> Population_Mult{};
  std::array<std::array<brtl::FString<10>, 2>, 24> Domain_Label{};
};

// ---- code-names -------------------------------------------------------------
// Entry p (1-based) of a table is element p-1; the numbers are the code-name
// numbers the code setters and EQUAL readers use (0 = none).
inline const std::array<brtl::FString<6>, 21> Atom_Code_Names{
    "X_",   "Y_",   "Z_",   "B_",     "Occ_", "B11_", "B22_",  "B33_",  "B12_",  "B13_", "B23_",
    "Bns_", "Xc_",  "Yc_",  "Zc_",    "Theta_", "Phi_", "Chi_", "Th_L_", "Th_T_", "Th_S_"};

inline const std::array<brtl::FString<6>, 25> Magnetic_Code_Names{
    "Rx_",  "Ry_",  "Rz_",  "Ix_",  "Iy_",  "Iz_",  "Rm_",  "Rphi_", "Rth_",
    "Im_",  "Iphi_", "Ith_", "MagPh_", "C1_", "C2_", "C3_", "C4_",  "C5_",
    "C6_",  "C7_",  "C8_",  "C9_",  "C10_", "C11_", "C12_"};

// ---- module state -----------------------------------------------------------
inline int Num_Refinable = 0;  // parameters in use
inline int Max_Refinable = 0;  // length of the vectors
inline int Num_Relations = 0;  // EQUAL relations applied so far

inline std::vector<float> Refinable_Values;
inline std::vector<float> Refinable_Sigmas;
inline std::vector<float> Refinable_Shifts;
inline std::vector<brtl::FString<20>> Refinable_Names;
inline std::vector<std::array<float, 3>> Refinable_Bounds;  // lower, upper, step
inline std::vector<int> Refinable_Conditions;
inline std::vector<int> Refinable_Owners;

inline std::vector<DISTANCE_RESTRAINT_TYPE> Distance_Restraints;
inline std::vector<ANGLE_RESTRAINT_TYPE> Angle_Restraints;
inline std::vector<TORSION_RESTRAINT_TYPE> Torsion_Restraints;
inline int Num_Distance_Restraints = 0;
inline int Num_Angle_Restraints = 0;
inline int Num_Torsion_Restraints = 0;

inline bool err_codes = false;
inline brtl::Message err_codes_mess;
void init_err_codes();

// ---- the vectors ------------------------------------------------------------

// (Re)creates the seven vectors for n parameters, every entry zero or blank,
// and sets Max_Refinable to n; n <= 0 leaves them released and Max_Refinable
// 0.  Num_Refinable is not touched.
void Allocate_Refinable_Vectors(int n);

// The name of a parameter: the code-name and then the label, each without
// trailing blanks, cut at 20 characters.
brtl::FString<20> parameter_name(std::string_view code_name, std::string_view label);

// Fills entry k (1-based) of the vectors: value, name, bounds and step,
// condition, owner.  The vectors grow (Max_Refinable with them) when k lies
// beyond their length, so a job that creates more parameters than its
// allocation foresaw loses none.  k below 1 is ignored.
void set_refinable_entry(int k, float value, std::string_view name, float lower, float upper, float step,
                         int condition, int owner);

// Appends a parameter: Num_Refinable + 1 becomes k, entry k is filled as by
// set_refinable_entry; returns k.  The caller gives its quantity code k and
// multiplier 1.0.
int append_refinable_parameter(float value, std::string_view name, float lower, float upper, float step,
                               int condition, int owner);

// Deletes parameter N (1 to Num_Refinable) and closes the gap: the entries
// above it move one place down (sigmas and shifts stay), the old last entry
// is cleared and Num_Refinable drops by one.  N outside 1..Num_Refinable
// changes nothing.
void Remove_Refinable_Parameter(int N);

// ---- dropping a code --------------------------------------------------------
// Each member, for N in 1..Num_Refinable held by a field of the object (any
// other N changes nothing): every
// examined code equal to N becomes 0 with multiplier 0; every examined code
// above N is lowered by one; when a code equalled N, parameter N is removed
// (Remove_Refinable_Parameter).  Fields examined:
//   Drop_Code_Atoms    per atom x, y, z, Biso, occupancy, the six betas;
//   Drop_Code_MolCrys  the free atoms as above, then per molecule its centre,
//                      orientation, T, L and S terms and per molecule atom
//                      its coordinates, Biso and occupancy;
//   Drop_Code_Magnetic per magnetic atom and each of its 12 vector columns
//                      the real and imaginary moment codes, the phase and
//                      the twelve coefficients;
//   Drop_Code_Domains  per domain 1..Num_Domains (at most 24) its first
//                      population code, and the second under chirality.
void Drop_Code_Atoms(int N, ATOM_LIST_TYPE& atoms);
void Drop_Code_MolCrys(int N, MOLECULAR_CRYSTAL_TYPE& crystal);
void Drop_Code_Magnetic(int N, MAGNETIC_ATOM_LIST_TYPE& atoms);
void Drop_Code_Domains(int N, MAGNETIC_DOMAINS_TYPE& domains);

}  // namespace BRTL_Parameter_Codes
