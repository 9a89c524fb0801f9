// Trimmel's twin-law module: the twin-law block of the control file, its
// report with the domain matrices, the domain indices of one reflection and
// the diffractometer geometry they need.  It lives in its own namespace
// because the library's single-crystal geometry has routines of the same
// names with other arguments.  Messages go through the console messages
// module.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "BRTL_Crystal_Metrics.h"
#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Math_types.h"

namespace Trimmel_Twin {

using brtl::Mat3f;
using brtl::Vec3f;

// Room for the domains of one law; a law with more is refused.
inline constexpr int max_domains = 24;
// Largest element of an index matrix (TWIN_mat, TWIN_trf).  The domains of a
// twin or a superlattice index each other through small numbers (0.5, -1,
// 3); the elements of a Cartesian direction only give its direction, so they
// can be scaled into the bound.
inline constexpr float max_law_element = 100.0f;
// The least determinant of an index matrix: a twin law of a cell a thousand
// times smaller still reads; a singular one maps the lattice onto a plane.
inline constexpr double min_law_determinant = 1.0e-3;

// The law of the run.  Every field starts at zero, blank or false.
struct Twin_Law_Type {
  std::string Twin_Name = std::string(80, ' ');
  int Twin_Type = 0;
  int N_Domains = 0;
  std::array<Mat3f, max_domains> Domain_Mat{};
  std::array<Mat3f, max_domains> Domain_Inv{};
  std::array<Vec3f, max_domains> Rot_Axis{};
  std::array<float, max_domains> Rot_Angle{};
  std::array<Mat3f, max_domains> Rot_Mat{};
  Mat3f UB{};
  Mat3f UB_Inv{};
  Mat3f Trf{};
  std::string Mac_Code = std::string(6, ' ');
  std::string Spg_Symbol = std::string(20, ' ');
  float Wavelength = 0.0f;
  int Setting = 0;
  bool Law_Read = false;
  // Per domain, whether it has matrices acting on (hkl), set by
  // Write_Twin_Law: built for types 2 and 3 (type 3 without a cell keeps
  // the matrices read), for type 4 from its rotations and the cell; read
  // for type 1 and for a type-4 domain given by TWIN_mat.  A domain without
  // one indexes no reflection.
  std::array<bool, max_domains> Indexed{};
  // Per domain: given by TWIN_rot (type 4), else by TWIN_mat.
  std::array<bool, max_domains> By_Rotation{};
  bool Spg_Given = false;
  bool UB_Given = false;
  bool Trf_Given = false;
  // What the reader refused: 0 nothing; 2 a law that cannot be used (a
  // line whose values do not read, a value that is not finite, an illegal
  // twin type, more than max_domains domains).
  int Fault = 0;
  // Lines of the block the reader took, the one it stopped at included.
  int Lines_Taken = 0;
  // Lines of the block holding more numbers than their keyword takes: the
  // line within the block (1 for the first after TWIN), the keyword, the
  // count it takes and the numbers left out, for the caller to say.
  struct Extra_Numbers {
    int line = 0;
    std::string key;
    int takes = 0;
    std::string ignored;
  };
  std::vector<Extra_Numbers> Extras;
};

// The module state.
inline Twin_Law_Type Twin_Law;

// Back to the starting state (tests and a new run).
void Reset_Twin_Law();

// Reads the block from the current line of the open text unit on.
void Read_Twin_Law(int unit);
// The same from lines held in memory, starting at lines[pos]; pos is left
// after the last line taken.
void Read_Twin_Law(const std::vector<std::string>& lines, std::size_t& pos);

// When a law was read: writes its report on `unit` and completes the
// direct and inverse domain matrices and the UB matrix with its inverse.
void Write_Twin_Law(int unit, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE* cell = nullptr);

// Domain indices hd (domains 1 .. N_Domains filled) and flags (1 the domain
// contributes, 0 not, -1 absent in the domain space group) of indices h.
// A domain whose indices are 0 0 0 (no reflection: the end line of the
// files written) never contributes, nor one of a law whose matrices acting
// on (hkl) could not be built.
void Twin_Domain_Indices(const Vec3f& h, std::array<Vec3f, max_domains>& hd, std::array<int, max_domains>& flags,
                         const std::array<float, 4>* angles = nullptr,
                         const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE* domain_group = nullptr);

// Bisecting four-circle angles (degrees) of h for the orientation matrix ub;
// all zero when they do not exist.
void Bisecting_Angles(const Mat3f& ub, const Vec3f& h, float wave, float& tth, float& om, float& ch, float& ph,
                      int setting);

// Scattering vector of normal-beam geometry in the laboratory frame, and in
// the frame of the sample turned back by omega.
void Z4_From_Gamma_Nu(float wave, float gamma, float nu, Vec3f& z);
void Z1_From_Gamma_Omega_Nu(float wave, float gamma, float omega, float nu, Vec3f& z);

// Rotation about the phi axis: rows (c, s, 0), (-s, c, 0), (0, 0, 1).
void Phi_Matrix(float phi, Mat3f& m);

}  // namespace Trimmel_Twin
