// Crystals built of free atoms and rigid molecules: the two records, the
// coordinate conversions of a molecule (Cartesian "C", fractional "F",
// spherical "S", Z-matrix "Z"), the connectivity search and the internal
// reference frame of a molecule.
//
// Owned per-atom arrays are std::vector, atom i at index i-1, empty when
// absent; a record copies deeply by plain assignment.  Matrices are the
// brtl::Mat3* arrays: m[i-1][j-1] is element (i, j), applied to column
// vectors.
//
// Failures go to the module's error pair err_molec / err_molec_mess; the
// caller clears it with init_err_molec before a call and tests it after.
// The routines are for one thread at a time.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"
#include "BRTL_Crystal_Metrics_cell.h"
#include "BRTL_Crystallographic_Symmetry_records.h"
#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Molecular_Crystals {

using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;
using brtl::Vec3i;

struct MOLECULE_TYPE {
  brtl::FString<80> Molecule_Name;
  int N_Atoms = 0;
  bool In_Crystal = false;
  bool Euler_Valid = false;
  bool Connected = false;
  brtl::FString<1> Angles_Type;
  brtl::FString<1> Coordinates_Type;
  brtl::FString<3> Thermal_Type;
  Vec3f Centre{};
  Vec3f Centre_Mult{};
  Vec3i Centre_Code{};
  Vec3f Orient{};
  Vec3f Orient_Mult{};
  Vec3i Orient_Code{};
  std::array<float, 6> T_Tensor{};
  std::array<float, 6> T_Mult{};
  std::array<int, 6> T_Code{};
  std::array<float, 6> L_Tensor{};
  std::array<float, 6> L_Mult{};
  std::array<int, 6> L_Code{};
  Mat3f S_Tensor{};
  Mat3f S_Mult{};
  Mat3i S_Code{};
  Mat3f Euler_Matrix{};
  // The seventeen owned per-atom arrays, each N_Atoms long or empty.
  std::vector<brtl::FString<20>> Atom_Label;
  std::vector<brtl::FString<4>> Atom_Symbol;
  std::vector<int> Atom_Z;
  std::vector<std::array<int, 2>> Atom_Aux2;
  std::vector<Vec3f> Atom_Coord;
  std::vector<Vec3f> Atom_Coord_Mult;
  std::vector<Vec3i> Atom_Coord_Code;
  std::vector<float> Atom_Biso;
  std::vector<float> Atom_Biso_Mult;
  std::vector<int> Atom_Biso_Code;
  std::vector<float> Atom_Occ;
  std::vector<float> Atom_Occ_Mult;
  std::vector<int> Atom_Occ_Code;
  std::vector<int> Atom_Aux1;
  std::vector<std::array<int, 10>> Atom_Aux10A;
  std::vector<std::array<int, 10>> Atom_Aux10B;
  std::vector<Vec3i> Ref_Atoms;
};

struct MOLECULAR_CRYSTAL_TYPE {
  int N_Free_Atoms = 0;
  int N_Molecules = 0;
  int N_Extra1 = 0;
  int N_Extra2 = 0;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE Cell = zero_cell();
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE Space_Group{};
  std::vector<BRTL_Atom_TypeDef::ATOM_TYPE> Free_Atoms;
  std::vector<MOLECULE_TYPE> Molecules;

  // The cell of a new crystal: every field zero, its frame code included.
  static BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE zero_cell() {
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE c{};
    c.CarType = "";
    return c;
  }
};

// Error pair of the module.
inline bool err_molec = false;
inline brtl::Message err_molec_mess;
void init_err_molec();

// ---- records ----------------------------------------------------------------
void Init_Molecule(MOLECULE_TYPE& molecule, std::optional<int> natoms = std::nullopt);
// The atom arrays of a molecule resized to natoms (N_Atoms with them):
// entries kept, new ones at their defaults.
void Size_Molecule_Atoms(MOLECULE_TYPE& m, int natoms);
void Init_Molecular_Crystal(MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> nfree_atoms = std::nullopt,
                            std::optional<int> nmolecules = std::nullopt);

// ---- orientation and conversions --------------------------------------------
// M = Rz(a) Ry(b) Rz(c); kind "E" (upper case) uses a+90 and c-90.
void Convert_Orientation_Angles(std::string_view kind, float angle1, float angle2, float angle3, Mat3f& m);

void Cartesian_to_Fractional(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                             MOLECULE_TYPE* new_molecule = nullptr);
void Fractional_to_Cartesian(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                             MOLECULE_TYPE* new_molecule = nullptr);
void Cartesian_to_Spherical(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr);
void Spherical_to_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr);
void Fractional_to_Spherical(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                             MOLECULE_TYPE* new_molecule = nullptr);
void Spherical_to_Fractional(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                             MOLECULE_TYPE* new_molecule = nullptr);

// ---- Z-matrix and connectivity ----------------------------------------------
void Connectivity(MOLECULE_TYPE& molecule, std::optional<float> dmin = std::nullopt,
                  std::optional<float> dmax = std::nullopt);
void Cartesian_to_Zmatrix(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr,
                          const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr,
                          std::optional<float> dmin = std::nullopt, std::optional<float> dmax = std::nullopt);
void Zmatrix_to_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr);
void Fractional_to_Zmatrix(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                           MOLECULE_TYPE* new_molecule = nullptr);
void Spherical_to_ZMatrix(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr,
                          const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);
void Zmatrix_to_Fractional(MOLECULE_TYPE& molecule, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell,
                           MOLECULE_TYPE* new_molecule = nullptr);
void Zmatrix_to_Spherical(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr);

// ---- reference frame --------------------------------------------------------
// Atom numbers outside 1..N_Atoms are rejected with an error.
void Fix_Reference(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr,
                   std::optional<int> origin_atom = std::nullopt, std::optional<int> xaxis_atom = std::nullopt,
                   std::optional<int> xyplane_atom = std::nullopt);
void Fix_Orient_Cartesian(MOLECULE_TYPE& molecule, MOLECULE_TYPE* new_molecule = nullptr,
                          std::optional<int> origin_atom = std::nullopt, std::optional<int> xaxis_atom = std::nullopt,
                          std::optional<int> xyplane_atom = std::nullopt, Mat3f* rot_mat = nullptr);

// ---- molecules as atom lists and chemical formulas ----------------------------
// The formula is written into `formula`, whose size() is its length.  The
// element table is used and left loaded or absent as the caller had it.
void Get_Formula_Atom_List(const BRTL_Atom_TypeDef::ATOM_LIST_TYPE& list, std::string& formula,
                           float* weight = nullptr);
void Get_Formula_Molecular_Crystal(const MOLECULAR_CRYSTAL_TYPE& molcrys, std::string& formula,
                                   float* weight = nullptr);
void Get_Formula_Molecule(const MOLECULE_TYPE& molecule, std::string& formula, float* weight = nullptr);
void Zmatrix_Atom_to_Cartesian(const Vec3f& zvals, Vec3f& position, const Vec3f& p1, const Vec3f& p2,
                               const Vec3f& p3);
void Cartesian_Atom_to_Zmatrix(Vec3f& zvals, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d);
void Molecule_to_Atom_List(const MOLECULE_TYPE& molecule, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& list,
                           std::optional<std::string_view> kind = std::nullopt,
                           const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);
void Molecular_Crystal_to_Atom_List(const MOLECULAR_CRYSTAL_TYPE& molcrys, BRTL_Atom_TypeDef::ATOM_LIST_TYPE& list);

// ---- readers -----------------------------------------------------------------
// Free-atom block from an open unit into atoms 1..n of the array; a count
// larger than the array is an error and nothing past it is written.
void Read_Free_Atoms(int unit, std::span<BRTL_Atom_TypeDef::ATOM_TYPE> atoms, int& n);
// One molecule block, from an open unit or from lines n_ini..n_end (1-based;
// n_ini returns the last line read, n_end + 1 when the lines ran out).
void Read_Molecule_File(int unit, MOLECULE_TYPE& molecule);
void Read_Molecule_FileList(std::span<const std::string> lines, int& n_ini, int n_end, MOLECULE_TYPE& molecule);

// ---- listings (unit 6 when none is given) -------------------------------------
// Atoms 1 to n of the array, never more than it holds.
void Print_Free_Atoms(std::span<const BRTL_Atom_TypeDef::ATOM_TYPE> atoms, int n,
                      std::optional<int> unit = std::nullopt);
void Print_Molecule(const MOLECULE_TYPE& molecule, std::optional<int> unit = std::nullopt);
void Print_Molecular_Crystal(const MOLECULAR_CRYSTAL_TYPE& molcrys, std::optional<int> unit = std::nullopt);

}  // namespace BRTL_Molecular_Crystals
