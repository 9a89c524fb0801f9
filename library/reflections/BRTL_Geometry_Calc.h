// Module BRTL_Geometry_Calc: distances, angles and torsions (with standard
// deviations), neighbour tables and listings, restraint and CIF geometry
// output, rotation and Euler angles, point lists and structures in a new
// setting.
//
// Conventions: atom i, neighbour c and point k are 1-based in the comments
// and stored at index i-1, c-1, k-1.  The neighbour table holds one row per
// central atom: Neigh_Dist(i-1, c-1) is the distance to neighbour c of atom i.
// Routines that can fail report through err_geom / err_geom_mess.  The
// routines keep work values in module state and are not reentrant.
#pragma once

#include <array>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BRTL_Atom_TypeDef.h"
#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_types.h"
#include "brtl_error.h"
#include "brtl_text.h"

namespace BRTL_Geometry_Calc {

using brtl::Mat3f;
using brtl::Vec3d;
using brtl::Vec3f;
using brtl::Vec3i;
using BRTL_Atom_TypeDef::ATOM_EQUIV_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOM_LIST_TYPE;
using BRTL_Atom_TypeDef::ATOMS_CELL_TYPE;
using BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE;
using BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE;

// ---- error state ----------------------------------------------------------
inline bool err_geom = false;
inline brtl::Message err_geom_mess;
void init_err_geom();

// ---- records --------------------------------------------------------------

// Storage of the neighbour table: a rows x cols matrix of a trivial type
// whose elements are zero when it is made.  m(i, j) is element (i+1, j+1);
// the elements are stored column by column (neighbour 1 of every atom,
// then neighbour 2, ...).  The zeros come from calloc, and the columns in
// use lie together, so a table sized for many neighbours (2,000 atoms give
// 2,000 x 2,000 entries) costs only the few pages that are written.
template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  using value_type = T;
  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}  // NOLINT
  T* allocate(std::size_t n) {
    void* p = std::calloc(n ? n : 1, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}  // the block is zero already
  template <class U, class A, class... Rest>
  void construct(U* p, A&& a, Rest&&... rest) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a), std::forward<Rest>(rest)...);
  }
  bool operator==(const ZeroedAllocator&) const noexcept { return true; }
};

template <class T>
struct NeighbourMatrix {
  int rows = 0;
  int cols = 0;
  std::vector<T, ZeroedAllocator<T>> elems;
  NeighbourMatrix() = default;
  NeighbourMatrix(int r, int c)
      : rows(r < 0 ? 0 : r), cols(c < 0 ? 0 : c),
        elems(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols)) {}
  T& operator()(int i, int j) { return elems[static_cast<std::size_t>(j) * rows + i]; }
  const T& operator()(int i, int j) const { return elems[static_cast<std::size_t>(j) * rows + i]; }
};

struct NEIGHBOUR_TABLE_TYPE {
  int Num_Atoms = 0;
  int Max_Neigh = 0;
  std::vector<int> Neigh_Num;           // Num_Atoms
  NeighbourMatrix<int> Neigh_Atom;        // Num_Atoms x Max_Neigh
  NeighbourMatrix<int> Neigh_Op;          // Num_Atoms x Max_Neigh
  NeighbourMatrix<float> Neigh_Dist;      // Num_Atoms x Max_Neigh
  NeighbourMatrix<float> Neigh_Dist_Std;  // Num_Atoms x Max_Neigh
  NeighbourMatrix<Vec3f> Neigh_Trans;     // Num_Atoms x Max_Neigh
};
inline NEIGHBOUR_TABLE_TYPE Neighbour_Table;

struct POINT_LIST_TYPE {
  int Num_Points = 0;
  std::vector<brtl::FString<20>> Point_Name;
  std::vector<int> Point_Tag;
  std::vector<Vec3f> Point_Pos;
};

// ---- primitives -----------------------------------------------------------
float Dihedral_Angle(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4);
float Dihedral_Angle_Bonds(const Vec3f& b1, const Vec3f& b2, const Vec3f& b3);
// G: n x n metric (row-major), absent when empty.
float Angle_Between_Vectors(std::span<const float> u, std::span<const float> v,
                            brtl::MatrixView<const float> g = {});
float Angle_Between_Vectors_Int(std::span<const int> u, std::span<const int> v,
                                brtl::MatrixView<const float> g = {});
float Distance_In_Cell(const Vec3f& x0, const Vec3f& x1, const CRYSTAL_CELL_TYPE& cell);
double Distance_In_Cell_Dp(const Vec3d& x0, const Vec3d& x1, const CRYSTAL_CELL_TYPE& cell);
float Distance_Coord_Kind(const Vec3f& p1, const Vec3f& p2, std::optional<char> kind = std::nullopt);
Mat3f Rotation_Matrix_X(float angle, std::optional<char> flag = std::nullopt);
Mat3f Rotation_Matrix_Y(float angle, std::optional<char> flag = std::nullopt);
Mat3f Rotation_Matrix_Z(float angle, std::optional<char> flag = std::nullopt);
Mat3f Euler_Rotation_Matrix(float a, float b, float c, std::optional<char> flag = std::nullopt);
float Angle_Mod(float x);
std::vector<float> Angle_Mod_Vector(std::span<const float> x);
float Lattice_Mod(float x);
std::vector<float> Lattice_Mod_Vector(std::span<const float> x);
void Allocate_Point_List(int n, POINT_LIST_TYPE& pl, int& status);
void Deallocate_Point_List(POINT_LIST_TYPE& pl);

// ---- rotations --------------------------------------------------------------
void Get_Angle_Axis_From_Rotation(const Mat3f& r, Vec3f& axis, float& angle);
void Get_PhiTheChi(const Mat3f& m, float& phi, float& theta, float& chi, std::optional<char> flag = std::nullopt);
void Get_OmegaChiPhi(const Mat3f& m, float& omega, float& chi, float& phi, std::optional<char> flag = std::nullopt);
void Get_Frame_Euler_Angles(const Vec3f& p1, const Vec3f& p2, const Vec3f& p0, const Mat3f& m, float& phi,
                            float& theta, float& chi, Mat3f* frame = nullptr,
                            std::optional<char> flag = std::nullopt);
void Rotation_Between_Vectors(const Vec3f& u, const Vec3f& v, Mat3f& r, Vec3f* axis = nullptr,
                              float* angle = nullptr);
Mat3f Matrix_From_PhiTheChi(const Vec3f& angles);
inline void Matrix_From_PhiTheChi(const Vec3f& angles, Mat3f& m) { m = Matrix_From_PhiTheChi(angles); }

// ---- standard deviations ---------------------------------------------------
void Distance_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const std::array<Mat3f, 6>& deriv, const Vec3f& x0,
                         const Vec3f& x1, const Vec3f& s0, const Vec3f& s1, float& dis, float& s);
// Angle at xb and its propagated standard deviation, degrees.
void Angle_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const std::array<Mat3f, 6>& deriv, const Vec3f& xa,
                      const Vec3f& xb, const Vec3f& xc, const Vec3f& sa, const Vec3f& sb, const Vec3f& sc,
                      float& ang, float& s);
// Standard deviation (degrees) of the angle of a triangle at the apex between
// sides a and b, c the opposite side, from the three sides' deviations:
// sigma(cos)/|sin|, at most sqrt(2 sigma(cos)) (near 0 and 180 degrees).
float angle_sigma_from_sides(float a, float sa, float b, float sb, float c, float sc, float angle_deg);
void Torsion_With_Sigma(const CRYSTAL_CELL_TYPE& cell, const Vec3f& x0, const Vec3f& x1, const Vec3f& x2,
                        const Vec3f& x3, const Vec3f& s0, const Vec3f& s1, const Vec3f& s2, const Vec3f& s3,
                        float& tor, float& stor);

// ---- neighbour tables and listings ----------------------------------------
void Allocate_Neighbour_Table(int n_atoms, int multiplicity, float dmax, int& max_neigh);
void Deallocate_Neighbour_Table();
void Calc_Dist_Angle(float dmax, float dangl, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                     const ATOM_LIST_TYPE& atoms, std::optional<int> unit = std::nullopt);
// Capacities of the restraint and CIF line lists.
inline constexpr int max_restraint_lines = 3500;
inline constexpr int max_cif_bond_lines = 1500;
inline constexpr int max_cif_angle_lines = 6000;
void Calc_Dist_Angle_Sigma(float dmax, float dangl, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                           const ATOM_LIST_TYPE& atoms, std::optional<int> lun = std::nullopt,
                           std::optional<int> lun_cons = std::nullopt, std::optional<int> lun_cif = std::nullopt,
                           std::optional<std::string_view> filen = std::nullopt,
                           std::optional<float> rdmax = std::nullopt, std::optional<float> ramin = std::nullopt);
void P1_dist(float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg, ATOMS_CELL_TYPE& ac,
             std::optional<int> lun = std::nullopt);
void Print_Distances(int lun, float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                     const ATOM_LIST_TYPE& atoms);
void Fill_Neighbour_Table(int capacity, float dmax, const CRYSTAL_CELL_TYPE& cell, const SPACE_GROUP_TYPE& spg,
                          const ATOM_LIST_TYPE& atoms);
void Update_Neighbour_Table(int iatom, int capacity, float dmax, const CRYSTAL_CELL_TYPE& cell,
                            const SPACE_GROUP_TYPE& spg, const ATOM_LIST_TYPE& atoms);

// ---- point lists and settings -----------------------------------------------
void Transform_Point_List(const Mat3f& m, const Vec3f& origin, const POINT_LIST_TYPE& points,
                          POINT_LIST_TYPE& new_points, int& ierr);
void Set_Point_Orbits(const SPACE_GROUP_TYPE& spg, POINT_LIST_TYPE& points);
void Change_Setting_SG(const SPACE_GROUP_TYPE& spg, const ATOM_EQUIV_LIST_TYPE& atoms, const Mat3f& matrix,
                       const Vec3f& origin, ATOM_LIST_TYPE& atoms_out,
                       std::optional<std::string_view> convention = std::nullopt, bool debug = false);

}  // namespace BRTL_Geometry_Calc
